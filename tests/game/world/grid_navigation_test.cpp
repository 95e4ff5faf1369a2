#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "generated_prison.h"
#include "navigation_fixture.h"
#include "stepped_clock.h"
#include "world/facilities/door.h"
#include "world/room.h"

namespace
{

using NavRoute = GridNavigationRoute;

class GridNavigationTest : public NavigationFixture
{
protected:
    // A pocket at (10..14, 4..8) whose only opening, at (10, 6), is a door
    // locked shut: same region, no way in.
    void BuildLockedPocket()
    {
        WallBox(10, 4, 14, 8);
        SetMaterial(10, 6, MaterialLibrary::MaterialConcreteFloor);
        WorldObject* door = Place(WorldObject::TypeDoor, 10.5f, 6.5f);
        static_cast<Door*>(door)->m_mode = Door::ModeLockedShut;
        RebuildSectors();
    }
};

// A wall across the map with one gap at (10, 8).
TEST_F(GridNavigationTest, RoutesAroundAWallThroughItsOneGap)
{
    for (int y = 0; y < kHeight; ++y)
    {
        if (y != 8)
            Wall(10, y);
    }
    RebuildSectors();

    ObjectId id = Nav()->NewRoute(Vector2(2.5f, 2.5f), Vector2(17.5f, 2.5f), ObjectId(), 0, 1.0f);
    RunRoutes();
    NavRoute* route = Route(id);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->m_state, NavRoute::StateDone);
    ASSERT_EQ(route->m_result, NavRoute::ResultFound);
    ExpectWholePath(*route, WorldPosition(2, 2), WorldPosition(17, 2));
    std::vector<WorldPosition> cells = PathCells(*route);
    EXPECT_NE(std::find(cells.begin(), cells.end(), WorldPosition(10, 8)), cells.end());
    // The path ends at the exact point asked for, and the node buffer is free again.
    EXPECT_FLOAT_EQ(route->m_path[route->m_path.Size() - 1].m_pos.x, 17.5f);
    EXPECT_EQ(route->m_nodes, nullptr);
}

// A wall across the map with a door at (10, 5) and, unless closed, a gap at
// (10, 8): a short way through the door and a longer one round by the gap.
// Who takes which depends on the door and on who walks.
TEST_F(GridNavigationTest, DoorsByModeAndByPerson)
{
    enum Way
    {
        ThroughDoor,
        ThroughGap,
        NoWay
    };
    struct Case
    {
        int doorType;
        int mode;
        int person;
        bool onlyGuardsOpenDoors;
        bool gap;
        Way way;
    } const cases[] = {
        {WorldObject::TypeJailDoor, Door::ModeNormal, WorldObject::TypeEntityGuard, true, true, ThroughDoor},
        {WorldObject::TypeJailDoor, Door::ModeNormal, WorldObject::TypeEntityPrisoner, true, true, ThroughGap},
        {WorldObject::TypeJailDoor, Door::ModeNormal, WorldObject::TypeEntityPrisoner, false, true, ThroughDoor},
        {WorldObject::TypeJailDoor, Door::ModeLockedOpen, WorldObject::TypeEntityPrisoner, true, true, ThroughDoor},
        {WorldObject::TypeJailDoor, Door::ModeLockedShut, WorldObject::TypeEntityGuard, true, true, ThroughGap},
        {WorldObject::TypeJailDoor, Door::ModeLockedShut, WorldObject::TypeEntityGuard, true, false, NoWay},
        {WorldObject::TypeStaffDoor, Door::ModeNormal, WorldObject::TypeEntityWorkman, true, true, ThroughDoor},
        {WorldObject::TypeStaffDoor, Door::ModeNormal, WorldObject::TypeEntityPrisoner, true, true, ThroughGap},
        {WorldObject::TypeDoor, Door::ModeNormal, WorldObject::TypeEntityPrisoner, true, true, ThroughDoor},
    };
    for (const Case& c : cases)
    {
        MakeWorld(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
        {
            if (y != 5 && (y != 8 || !c.gap))
                Wall(10, y);
        }
        static_cast<Door*>(Place(c.doorType, 10.5f, 5.5f))->m_mode = c.mode;
        m_world->m_onlyGuardsOpenDoors = c.onlyGuardsOpenDoors;
        Entity* person = static_cast<Entity*>(Place(c.person, 1.5f, 14.5f));
        RebuildSectors();

        ObjectId id = Nav()->NewRoute(Vector2(6.5f, 5.5f), Vector2(14.5f, 5.5f), person->m_id,
                                      person->DetermineRoutingFlags(), 1.0f);
        RunRoutes();
        NavRoute* route = Route(id);
        ASSERT_NE(route, nullptr);
        std::string what = std::string(WorldObject::s_objectNames[c.doorType]) + " mode " + std::to_string(c.mode) +
                           " for " + WorldObject::s_objectNames[c.person];
        if (c.way == NoWay)
        {
            EXPECT_EQ(route->m_result, NavRoute::ResultFailed) << what;
            continue;
        }
        ASSERT_EQ(route->m_result, NavRoute::ResultFound) << what;
        ExpectWholePath(*route, WorldPosition(6, 5), WorldPosition(14, 5));
        std::vector<WorldPosition> cells = PathCells(*route);
        bool door = std::find(cells.begin(), cells.end(), WorldPosition(10, 5)) != cells.end();
        EXPECT_EQ(door, c.way == ThroughDoor) << what;
    }
}

// People standing in the way neither refuse a step nor make it dearer, so a
// crowd in a gap leaves the route as it was; a locked door in the gap still
// shuts it, though a man stands in the doorway.
TEST_F(GridNavigationTest, PeopleInTheWayLeaveTheRouteButNotADoorAmongThem)
{
    auto route = [this](bool crowd, bool lockedDoor) {
        MakeWorld(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
        {
            if (y != 8)
                Wall(10, y);
        }
        if (crowd)
        {
            for (float x : {9.5f, 10.2f, 10.8f, 11.5f})
                Place(WorldObject::TypeEntityPrisoner, x, 8.5f);
        }
        if (lockedDoor)
            static_cast<Door*>(Place(WorldObject::TypeJailDoor, 10.5f, 8.5f))->m_mode = Door::ModeLockedShut;
        RebuildSectors();
        ObjectId id = Nav()->NewRoute(Vector2(6.5f, 5.5f), Vector2(14.5f, 5.5f), ObjectId(), 0, 1.0f);
        RunRoutes();
        return Route(id);
    };
    NavRoute* empty = route(false, false);
    ASSERT_EQ(empty->m_result, NavRoute::ResultFound);
    std::vector<WorldPosition> emptyWay = PathCells(*empty);
    NavRoute* crowded = route(true, false);
    ASSERT_EQ(crowded->m_result, NavRoute::ResultFound);
    EXPECT_EQ(PathCells(*crowded), emptyWay);
    EXPECT_EQ(route(true, true)->m_result, NavRoute::ResultFailed);
}

// An indoor hall across the way, open at both ends: the way through is
// shorter than the way round. Who may take it depends on the hall's zone
// and on who walks; a walker who avoids indoor cells pays double in it and
// so goes round.
TEST_F(GridNavigationTest, RoutesKeepToSectorRulesAndAvoidIndoorCells)
{
    struct Case
    {
        int zone;
        int flags;
        bool throughHall;
    } const cases[] = {
        {Sector::ZoneNone, 0, true},
        {Sector::ZoneStaffOnly, 0, false},
        {Sector::ZoneStaffOnly, GridNavigationSystem::FlagStaffOnlyZone, true},
        {Sector::ZoneNone, GridNavigationSystem::FlagAvoidIndoors, false},
    };
    for (const Case& c : cases)
    {
        MakeWorld(kWidth, kHeight);
        WallBox(4, 3, 15, 7);
        SetMaterial(4, 5, MaterialLibrary::MaterialConcreteFloor);
        SetMaterial(15, 5, MaterialLibrary::MaterialConcreteFloor);
        for (int x = 5; x <= 14; ++x)
        {
            for (int y = 4; y <= 6; ++y)
                m_world->GetCell(x, y)->m_indoor = true;
        }
        RebuildSectors();
        Sector* hall = Sectors()->GetSector(10, 5);
        ASSERT_NE(hall, nullptr);
        ASSERT_NE(hall->m_id, Sectors()->GetCell(1, 5).m_sectorId);
        hall->m_zone = c.zone;

        ObjectId id = Nav()->NewRoute(Vector2(1.5f, 5.5f), Vector2(18.5f, 5.5f), ObjectId(), c.flags, 1.0f);
        RunRoutes();
        NavRoute* route = Route(id);
        std::string what = "zone " + std::to_string(c.zone) + " flags " + std::to_string(c.flags);
        ASSERT_EQ(route->m_result, NavRoute::ResultFound) << what;
        ExpectWholePath(*route, WorldPosition(1, 5), WorldPosition(18, 5));
        std::vector<WorldPosition> cells = PathCells(*route);
        bool inHall = std::any_of(cells.begin(), cells.end(), [](const WorldPosition& p) {
            return p.x >= 5 && p.x <= 14 && p.y >= 4 && p.y <= 6;
        });
        EXPECT_EQ(inHall, c.throughHall) << what;
    }
}

TEST_F(GridNavigationTest, WaypointsKeepTheStartsPlaceInsideEachCell)
{
    ObjectId id = Nav()->NewRoute(Vector2(2.1f, 2.4f), Vector2(5.5f, 2.5f), ObjectId(), 0, 1.0f);
    RunRoutes();
    NavRoute* route = Route(id);
    ASSERT_EQ(route->m_result, NavRoute::ResultFound);
    for (int i = 0; i + 1 < route->m_path.Size(); ++i)
    {
        const Vector2& p = route->m_path[i].m_pos;
        EXPECT_NEAR(p.x - static_cast<int>(p.x), 0.35f, 1e-4f);
        EXPECT_NEAR(p.y - static_cast<int>(p.y), 0.65f, 1e-4f);
        EXPECT_EQ(route->m_path[i].m_door, -1);
    }
}

// The only way from (0, 3) to (3, 0) runs through cell (0, 0); the path
// must not stop there as if the chain had ended.
TEST_F(GridNavigationTest, RouteThroughTheOriginCellIsWhole)
{
    for (int y = 1; y <= 5; ++y)
        Wall(1, y);
    for (int x = 1; x <= 5; ++x)
        Wall(x, 1);
    RebuildSectors();

    ObjectId id = Nav()->NewRoute(Vector2(0.5f, 3.5f), Vector2(3.5f, 0.5f), ObjectId(), 0, 1.0f);
    RunRoutes();
    NavRoute* route = Route(id);
    ASSERT_EQ(route->m_result, NavRoute::ResultFound);
    ExpectWholePath(*route, WorldPosition(0, 3), WorldPosition(3, 0));
    std::vector<WorldPosition> cells = PathCells(*route);
    EXPECT_NE(std::find(cells.begin(), cells.end(), WorldPosition(0, 0)), cells.end());
}

// Requests that cannot be answered fail in the frame they are first worked
// on, without a search: no nearest point is offered and no direction given.
TEST_F(GridNavigationTest, SealedAreaAndInvalidRequestsFailAtOnceWithoutSearching)
{
    struct Case
    {
        Vector2 from;
        Vector2 to;
    };
    const Case cases[] = {
        {Vector2(1.5f, 1.5f), Vector2(7.5f, 7.5f)},  // inside a sealed area
        {Vector2(-3.5f, 2.5f), Vector2(5.5f, 5.5f)},
        {Vector2(2.5f, 2.5f), Vector2(5.5f, 99.5f)},
        {Vector2(2.5f, 2.5f), Vector2(1.0e30f, 5.5f)},
        {Vector2(2.5f, 2.5f), Vector2(12.5f, 2.5f)},  // a wall at the destination
    };
    WallBox(5, 5, 9, 9);
    Wall(12, 2);
    RebuildSectors();
    ASSERT_FALSE(Sectors()->SameRegionColour(1, 1, 7, 7));
    for (const Case& c : cases)
    {
        ObjectId id = Nav()->NewRoute(c.from, c.to, ObjectId(), 0, 1.0f);
        NavRoute* route = Route(id);
        ASSERT_NE(route, nullptr);
        // Refused in the first step, without a search.
        Nav()->AdvanceRoute(route);
        EXPECT_EQ(route->m_state, NavRoute::StateClosing);
        RunRoutes();
        EXPECT_EQ(route->m_state, NavRoute::StateDone);
        EXPECT_EQ(route->m_result, NavRoute::ResultFailed);
        EXPECT_EQ(route->m_path.Size(), 0);
        EXPECT_EQ(route->GetNavDirection(c.from).MagSquared(), 0.0f);
    }
}

TEST_F(GridNavigationTest, SameCellIsFoundWithAnEmptyPathAndNeighbourWithTwoWaypoints)
{
    ObjectId same = Nav()->NewRoute(Vector2(3.2f, 3.2f), Vector2(3.8f, 3.7f), ObjectId(), 0, 1.0f);
    ObjectId next = Nav()->NewRoute(Vector2(3.5f, 3.5f), Vector2(4.5f, 3.5f), ObjectId(), 0, 1.0f);
    RunRoutes();
    ASSERT_EQ(Route(same)->m_result, NavRoute::ResultFound);
    EXPECT_EQ(Route(same)->m_path.Size(), 0);
    Vector2 aim = Route(same)->GetNavDirection(Vector2(3.2f, 3.2f));
    EXPECT_FLOAT_EQ(aim.x, 3.8f);
    EXPECT_FLOAT_EQ(aim.y, 3.7f);
    ASSERT_EQ(Route(next)->m_result, NavRoute::ResultFound);
    EXPECT_EQ(Route(next)->m_path.Size(), 2);
}

TEST_F(GridNavigationTest, ExhaustedSearchEndsAtTheNearestReachedCell)
{
    BuildLockedPocket();
    ASSERT_TRUE(Sectors()->SameRegionColour(2, 2, 12, 6));

    ObjectId id = Nav()->NewRoute(Vector2(2.5f, 6.5f), Vector2(12.5f, 6.5f), ObjectId(), 0, 1.0f);
    RunRoutes();
    NavRoute* route = Route(id);
    EXPECT_EQ(route->m_result, NavRoute::ResultFailed);
    ASSERT_EQ(route->m_path.Size(), 2);
    EXPECT_FLOAT_EQ(route->m_path[0].m_pos.x, 9.5f);
    EXPECT_FLOAT_EQ(route->m_path[0].m_pos.y, 6.5f);
    EXPECT_FLOAT_EQ(route->m_path[1].m_pos.x, 12.5f);
    // A failed route gives no direction.
    EXPECT_EQ(route->SteeringPoint(Vector2(2.5f, 6.5f)).MagSquared(), 0.0f);
    EXPECT_EQ(route->GetNavDirection(Vector2(2.5f, 6.5f)).MagSquared(), 0.0f);
}

TEST_F(GridNavigationTest, SteeringLeadsAWalkerAlongThePathToItsEnd)
{
    ObjectId id = Nav()->NewRoute(Vector2(1.5f, 1.5f), Vector2(6.5f, 1.5f), ObjectId(), 0, 1.0f);
    RunRoutes();
    NavRoute* route = Route(id);
    ASSERT_EQ(route->m_result, NavRoute::ResultFound);

    Vector2 pos(1.5f, 1.5f);
    Vector2 first = route->GetNavDirection(pos);
    Vector2 again = route->GetNavDirection(pos);
    EXPECT_FLOAT_EQ(first.x, again.x);
    EXPECT_FLOAT_EQ(first.y, again.y);
    // One cell ahead, towards the first waypoint.
    EXPECT_NEAR((first - pos).Mag(), 1.0f, 1e-4f);

    int waypoints = route->m_path.Size();
    for (int step = 0; step < 200 && route->m_path.Size() > 0; ++step)
    {
        // Reading the steering point drops nothing and agrees with steering.
        const int before = route->m_path.Size();
        const Vector2 read = route->SteeringPoint(pos);
        EXPECT_EQ(route->m_path.Size(), before);
        Vector2 aim = route->GetNavDirection(pos);
        EXPECT_EQ(read, aim);
        Vector2 towards = aim - pos;
        if (towards.Mag() > 0.1f)
            towards.SetLength(0.1f);
        pos += towards;
        EXPECT_LE(route->m_path.Size(), waypoints);
        waypoints = route->m_path.Size();
    }
    EXPECT_EQ(route->m_path.Size(), 0);
    EXPECT_NEAR((pos - Vector2(6.5f, 1.5f)).Mag(), 0.0f, 0.1f);
    // Once the path is used up the walker is sent to the destination itself.
    EXPECT_FLOAT_EQ(route->GetNavDirection(pos).x, 6.5f);
}

TEST_F(GridNavigationTest, SearchByRoomTypeFindsTheNearestFreeRoomCell)
{
    // Region checks must not refuse a search that has no destination cell
    // yet, wherever it starts.
    Room* room = m_world->CreateRoom();
    room->m_roomType = MaterialLibrary::ZoneKitchen;
    for (int x = 12; x <= 13; ++x)
    {
        for (int y = 2; y <= 3; ++y)
        {
            m_world->GetCell(x, y)->m_room = room->m_id;
            room->AddCell(x, y);
        }
    }
    RebuildSectors();

    ObjectId first = Nav()->NewRoute(Vector2(2.5f, 2.5f), MaterialLibrary::ZoneKitchen, ObjectId(), 0);
    RunRoutes();
    NavRoute* route = Route(first);
    ASSERT_EQ(route->m_result, NavRoute::ResultFound);
    EXPECT_EQ(route->m_mode, NavRoute::ModeToRoomType);
    EXPECT_EQ(static_cast<int>(route->m_to.x), 12);
    EXPECT_NEAR(route->m_to.y, 2.5f, 0.3001f);

    // Two more routes to the same search: the cell with two routes is passed over.
    ObjectId second = Nav()->NewRoute(Vector2(2.5f, 2.5f), MaterialLibrary::ZoneKitchen, ObjectId(), 0);
    RunRoutes();
    ObjectId third = Nav()->NewRoute(Vector2(2.5f, 2.5f), MaterialLibrary::ZoneKitchen, ObjectId(), 0);
    RunRoutes();
    Vector2 a = Route(first)->m_to;
    Vector2 c = Route(third)->m_to;
    EXPECT_FALSE(static_cast<int>(a.x) == static_cast<int>(c.x) && static_cast<int>(a.y) == static_cast<int>(c.y));
    EXPECT_EQ(Route(second)->m_result, NavRoute::ResultFound);

    ObjectId none = Nav()->NewRoute(Vector2(2.5f, 2.5f), MaterialLibrary::ZoneLaundry, ObjectId(), 0);
    RunRoutes();
    EXPECT_EQ(Route(none)->m_result, NavRoute::ResultFailed);
    EXPECT_EQ(Route(none)->m_path.Size(), 0);
}

// A kitchen of two floor cells, a wall cell and a locked door, searched for
// from the left of the map. Only the floor cells can ever end a walk from
// open ground: once two routes aim at each, a search cannot succeed, and
// fails in its first step instead of walking the whole map first.
TEST_F(GridNavigationTest, SearchByRoomTypeWithEveryEnterableCellTakenFailsWithoutSearching)
{
    Room* room = m_world->CreateRoom();
    room->m_roomType = MaterialLibrary::ZoneKitchen;
    const WorldPosition floorA(12, 2);
    const WorldPosition floorB(13, 2);
    for (const WorldPosition& cell : {floorA, floorB, WorldPosition(12, 3), WorldPosition(13, 3)})
    {
        m_world->GetCell(cell.x, cell.y)->m_room = room->m_id;
        room->AddCell(cell.x, cell.y);
    }
    Wall(12, 3);
    Wall(12, 4);
    static_cast<Door*>(Place(WorldObject::TypeDoor, 13.5f, 3.5f))->m_mode = Door::ModeLockedShut;
    RebuildSectors();
    auto aimAt = [this](const WorldPosition& cell) {
        return Nav()->NewRoute(Vector2(2.5f, 8.5f), Vector2(cell.x + 0.5f, cell.y + 0.5f), ObjectId(), 0, 1.0f);
    };
    aimAt(floorA);
    aimAt(floorA);
    aimAt(floorB);
    ObjectId lastToB = aimAt(floorB);
    RunRoutes();

    ObjectId full = Nav()->NewRoute(Vector2(2.5f, 2.5f), MaterialLibrary::ZoneKitchen, ObjectId(), 0);
    NavRoute* route = Route(full);
    Nav()->AdvanceRoute(route);
    EXPECT_EQ(route->m_state, NavRoute::StateClosing);
    EXPECT_EQ(route->m_result, NavRoute::ResultFailed);
    RunRoutes();
    EXPECT_EQ(route->m_path.Size(), 0);

    // A cell freed by a released route is found by the next search.
    Nav()->ReleaseRoute(lastToB);
    ObjectId freed = Nav()->NewRoute(Vector2(2.5f, 2.5f), MaterialLibrary::ZoneKitchen, ObjectId(), 0);
    RunRoutes();
    ASSERT_EQ(Route(freed)->m_result, NavRoute::ResultFound);
    EXPECT_EQ(static_cast<int>(Route(freed)->m_to.x), floorB.x);
    EXPECT_EQ(static_cast<int>(Route(freed)->m_to.y), floorB.y);
    EXPECT_EQ(Nav()->CountRoutesTo(Vector2(13.5f, 2.5f)), 2);
    EXPECT_EQ(Nav()->CountRoutesTo(Vector2(2.5f, 2.5f)), 1);
}

// A search by room type has no destination cell until it finds one: it is
// tested as the cell (-1, -1), the outside. So it is refused at once from a
// region the outside does not reach, and from a room while prisoners hold
// the outside, unless the walker may enter their sectors.
TEST_F(GridNavigationTest, SearchByRoomTypeIsTestedAgainstTheOutside)
{
    auto kitchen = [this](int x0, int y0) {
        Room* room = m_world->CreateRoom();
        room->m_roomType = MaterialLibrary::ZoneKitchen;
        for (int x = x0; x <= x0 + 1; ++x)
        {
            for (int y = y0; y <= y0 + 1; ++y)
            {
                m_world->GetCell(x, y)->m_room = room->m_id;
                room->AddCell(x, y);
            }
        }
    };
    // A room with a door, a sector of its own, and a sealed room.
    WallBox(8, 2, 14, 9);
    SetMaterial(8, 5, MaterialLibrary::MaterialConcreteFloor);
    Place(WorldObject::TypeStaffDoor, 8.5f, 5.5f);
    kitchen(12, 7);
    WallBox(1, 10, 6, 15);
    kitchen(4, 12);
    RebuildSectors();
    const Vector2 sealed(2.5f, 11.5f);
    const Vector2 behindDoor(10.5f, 4.5f);
    ASSERT_NE(Sectors()->GetCell(2, 12).m_regionColour, 0);
    ASSERT_NE(Sectors()->GetCell(10, 4).m_sectorId, 0);

    struct Case
    {
        Vector2 from;
        bool prisonersHoldTheOutside;
        int flags;
        bool found;
    } const cases[] = {
        {sealed, false, 0, false},
        {behindDoor, false, 0, true},
        {behindDoor, true, 0, false},
        {behindDoor, true, GridNavigationSystem::FlagEnterDominated, true},
    };
    for (const Case& c : cases)
    {
        Sectors()->GetSector(0)->m_controller = c.prisonersHoldTheOutside ? -100.0f : 0.0f;
        ObjectId id = Nav()->NewRoute(c.from, MaterialLibrary::ZoneKitchen, ObjectId(), c.flags);
        NavRoute* route = Route(id);
        Nav()->AdvanceRoute(route);
        std::string what = std::to_string(c.from.x) + "," + std::to_string(c.from.y) + " flags " +
                           std::to_string(c.flags);
        if (!c.found)
        {
            // Refused in the first step, without a search.
            EXPECT_EQ(route->m_state, NavRoute::StateClosing) << what;
            EXPECT_EQ(route->m_result, NavRoute::ResultFailed) << what;
            RunRoutes();
            continue;
        }
        RunRoutes();
        ASSERT_EQ(route->m_result, NavRoute::ResultFound) << what;
        int x = static_cast<int>(route->m_to.x);
        EXPECT_TRUE(x == 12 || x == 13) << what << ": " << x;
        Nav()->ReleaseRoute(id);
    }
}

TEST_F(GridNavigationTest, PriorityRouteIsSearchedBeforeEarlierRequests)
{
    ObjectId plain = Nav()->NewRoute(Vector2(1.5f, 1.5f), Vector2(5.5f, 5.5f), ObjectId(), 0, 1.0f);
    ObjectId urgent = Nav()->NewRoute(Vector2(1.5f, 1.5f), Vector2(6.5f, 5.5f), ObjectId(),
                                      GridNavigationSystem::FlagPriority, 1.0f);
    RunRoutes();
    ASSERT_EQ(Route(plain)->m_result, NavRoute::ResultFound);
    ASSERT_EQ(Route(urgent)->m_result, NavRoute::ResultFound);
    // Searches take their buffer stamps in the order they start.
    EXPECT_LT(Route(urgent)->m_search, Route(plain)->m_search);
}

TEST_F(GridNavigationTest, ReleasedRoutesAreGoneAndTheirQueuedIdsAreDropped)
{
    ObjectId kept = Nav()->NewRoute(Vector2(1.5f, 1.5f), Vector2(8.5f, 8.5f), ObjectId(), 0, 1.0f);
    ObjectId dropped = Nav()->NewRoute(Vector2(1.5f, 1.5f), Vector2(9.5f, 8.5f), ObjectId(), 0, 1.0f);
    Nav()->ReleaseRoute(dropped);
    Nav()->ReleaseRoute(dropped);  // stale: nothing happens
    EXPECT_EQ(Route(dropped), nullptr);
    EXPECT_EQ(Nav()->QueueSize(), 2);
    RunRoutes();
    EXPECT_EQ(Route(kept)->m_result, NavRoute::ResultFound);

    // The freed slot is reused under a new id; the old id stays stale.
    ObjectId reused = Nav()->NewRoute(Vector2(1.5f, 1.5f), Vector2(2.5f, 1.5f), ObjectId(), 0, 1.0f);
    EXPECT_EQ(reused.m_index, dropped.m_index);
    EXPECT_EQ(Route(dropped), nullptr);
    EXPECT_NE(Route(reused), nullptr);
    EXPECT_EQ(Nav()->GetRoute(ObjectId(-5, 3)), nullptr);
    EXPECT_EQ(Nav()->GetRoute(ObjectId(900, 3)), nullptr);
}

// Released routes are made again for later requests. Nothing of a route
// walked part-way, of one that failed with a partial path, or of a search by
// room type may show in the route made after them.
TEST_F(GridNavigationTest, RouteMadeAgainAfterReleasesMatchesAFreshOne)
{
    BuildLockedPocket();
    // Along one row: the only cheapest way, so whether landmark tables were
    // built in between cannot pick another of equal cost.
    auto request = [this] { return Nav()->NewRoute(Vector2(1.3f, 1.6f), Vector2(9.5f, 1.5f), ObjectId(), 0, 1.0f); };
    auto waypoints = [](const NavRoute& route) {
        std::vector<std::pair<float, float>> points;
        for (int i = 0; i < route.m_path.Size(); ++i)
            points.emplace_back(route.m_path[i].m_pos.x, route.m_path[i].m_pos.y);
        return points;
    };

    ObjectId fresh = request();
    RunRoutes();
    const std::vector<std::pair<float, float>> expected = waypoints(*Route(fresh));
    ASSERT_GT(expected.size(), 4u) << "long enough to leave the part held in the route";
    NavRoute* walked = Route(fresh);
    walked->m_ownerTag = 3;
    walked->GetNavDirection(Vector2(expected[0].first, expected[0].second));
    ASSERT_LT(walked->m_path.Size(), static_cast<int>(expected.size()));
    Nav()->ReleaseRoute(fresh);

    ObjectId failed = Nav()->NewRoute(Vector2(2.5f, 6.5f), Vector2(12.5f, 6.5f), ObjectId(), 0, 1.0f);
    RunRoutes();
    ASSERT_EQ(Route(failed)->m_path.Size(), 2);
    Nav()->ReleaseRoute(failed);
    ObjectId room = Nav()->NewRoute(Vector2(2.5f, 2.5f), MaterialLibrary::ZoneKitchen, ObjectId(), 0);
    Nav()->ReleaseRoute(room);  // still queued

    ObjectId again = request();
    RunRoutes();
    NavRoute* route = Route(again);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->m_mode, NavRoute::ModeToPoint);
    EXPECT_EQ(route->m_roomType, -1);
    EXPECT_EQ(route->m_ownerTag, -1);
    EXPECT_EQ(route->m_result, NavRoute::ResultFound);
    EXPECT_EQ(route->m_nodes, nullptr);
    EXPECT_EQ(waypoints(*route), expected);

    // A route found at once after them has no waypoints left over.
    Nav()->ReleaseRoute(again);
    ObjectId near = Nav()->NewRoute(Vector2(3.2f, 3.2f), Vector2(3.8f, 3.7f), ObjectId(), 0, 1.0f);
    RunRoutes();
    EXPECT_EQ(Route(near)->m_path.Size(), 0);
}

TEST_F(GridNavigationTest, CountsRoutesToACellAndReportsItsBacklog)
{
    int backlog = -1;
    float latency = -1.0f;
    Nav()->GetInternalStats(backlog, latency);
    EXPECT_EQ(backlog, 0);
    EXPECT_EQ(latency, 0.0f);  // nothing to average: no division by zero

    Nav()->NewRoute(Vector2(1.5f, 1.5f), Vector2(4.2f, 4.9f), ObjectId(), 0, 1.0f);
    Nav()->NewRoute(Vector2(1.5f, 1.5f), Vector2(4.7f, 4.1f), ObjectId(), 0, 1.0f);
    EXPECT_EQ(Nav()->CountRoutesTo(Vector2(4.0f, 4.0f)), 2);
    EXPECT_EQ(Nav()->CountRoutesTo(Vector2(5.0f, 4.0f)), 0);
    // Off the map too, cells are compared truncated.
    ObjectId outside = Nav()->NewRoute(Vector2(1.5f, 1.5f), Vector2(-3.2f, 40.9f), ObjectId(), 0, 1.0f);
    EXPECT_EQ(Nav()->CountRoutesTo(Vector2(-3.9f, 40.1f)), 1);
    Nav()->ReleaseRoute(outside);
    EXPECT_EQ(Nav()->CountRoutesTo(Vector2(-3.9f, 40.1f)), 0);
    // A search by room type aims at its start until it finds a room cell.
    Room* room = m_world->CreateRoom();
    room->m_roomType = MaterialLibrary::ZoneKitchen;
    m_world->GetCell(4, 4)->m_room = room->m_id;
    room->AddCell(4, 4);
    ObjectId search = Nav()->NewRoute(Vector2(9.5f, 9.5f), MaterialLibrary::ZoneKitchen, ObjectId(), 0);
    EXPECT_EQ(Nav()->CountRoutesTo(Vector2(9.5f, 9.5f)), 1);
    Nav()->GetInternalStats(backlog, latency);
    EXPECT_EQ(backlog, 3);
    EXPECT_GE(latency, 0.0f);

    m_app.m_worldRenderer.m_navigation = true;
    RunRoutes();
    Nav()->GetInternalStats(backlog, latency);
    EXPECT_EQ(backlog, 0);
    EXPECT_GE(latency, 0.0f);
    m_app.m_worldRenderer.m_navigation = false;
    // Two routes led to (4, 4) already: the search passed it over and failed.
    EXPECT_EQ(Route(search)->m_result, NavRoute::ResultFailed);
    EXPECT_EQ(Nav()->CountRoutesTo(Vector2(9.5f, 9.5f)), 1);
    // Counts survive the route finder being set up again for the world.
    Nav()->Initialise();
    EXPECT_EQ(Nav()->CountRoutesTo(Vector2(4.5f, 4.5f)), 2);
    EXPECT_EQ(Nav()->CountRoutesTo(Vector2(9.5f, 9.5f)), 1);
}

TEST_F(GridNavigationTest, RouteForANonEntityOwnerIsFatal)
{
    WorldObject* box = Place(WorldObject::TypeBox, 1.5f, 1.5f);
    Nav()->NewRoute(Vector2(2.5f, 2.5f), Vector2(8.5f, 8.5f), box->m_id, 0, 1.0f);
    EXPECT_DEATH(RunRoutes(), "IsEntity");
}

// The open list hands out cells as a list kept sorted by f would, the newest
// first among equals, and keeps that order for any float, negative ones too.
TEST(GridNavigationOpenListTest, HandsOutAscendingFNewestFirstAmongEquals)
{
    GridNavigationOpenList list;
    const float fs[] = {3.0f, 1.5f, 3.0f, -2.0f, 1.5f, 0.0f, 1.5f, 7.25f, -0.5f};
    for (int i = 0; i < static_cast<int>(sizeof(fs) / sizeof(fs[0])); ++i)
        list.Push(WorldPosition(i, 0), fs[i]);
    const int order[] = {3, 8, 5, 6, 4, 1, 2, 0, 7};
    for (int expected : order)
    {
        ASSERT_GT(list.Size(), 0);
        EXPECT_EQ(list.Pop().x, expected);
    }
    EXPECT_EQ(list.Size(), 0);

    // Cleared between searches: the order starts again.
    list.Push(WorldPosition(1, 1), 2.0f);
    list.Clear();
    list.Push(WorldPosition(2, 2), 2.0f);
    list.Push(WorldPosition(3, 3), 2.0f);
    EXPECT_EQ(list.Pop().x, 3);
    EXPECT_EQ(list.Pop().x, 2);
}

// Reading the clock costs about as much as a short route: a frame reads it
// every so many steps of its work, not for every route.
TEST_F(GridNavigationTest, AFrameOfShortRoutesReadsTheClockLessThanOnceARoute)
{
    constexpr double kSecondsPerReading = 1.0e-9;
    constexpr int kRoutes = 200;
    SteppedClock clock(kSecondsPerReading);
    Nav()->SetClock(clock);
    // The walkers' landmark tables are built first, in frames of their own.
    Nav()->NewRoute(Vector2(1.5f, 1.5f), Vector2(12.5f, 9.5f), ObjectId(), 0, 0.5f);
    RunRoutes();
    for (int frames = 0; Nav()->BuildsLandmarks() && frames < kMaxFrames; ++frames)
        Nav()->Update();
    for (int i = 0; i < kRoutes; ++i)
    {
        // Some found at once, some after a few steps, some failing at once.
        Vector2 from(1.5f + i % 15, 1.5f + i % 7);
        Vector2 to = i % 3 == 0 ? from : i % 3 == 1 ? from + Vector2(2.0f, 3.0f) : Vector2(-5.0f, 1.5f);
        Nav()->NewRoute(from, to, ObjectId(), 0, 0.5f);
    }
    const double before = clock.Now();
    Nav()->Update();
    const double readings = (clock.Now() - before) / kSecondsPerReading - 1.0;
    EXPECT_EQ(Nav()->QueueSize(), 0);
    EXPECT_LT(readings, kRoutes / 4);
    Nav()->SetClock(SliceClock::Real());
}

// A narrow, tall map: the search for its far end cannot finish in one frame
// of its small budget, so the route is suspended between frames. The clock
// moves on at every reading, so a frame holds the same work in every build.
class GridNavigationSliceTest : public NavigationFixture
{
protected:
    // A frame's budget on this map lasts eight readings of the clock.
    static constexpr double kSecondsPerReading = 0.00005;

    void SetUp() override
    {
        MakeWorld(4, 1000);
        Nav()->SetClock(m_clock);
    }

    SteppedClock m_clock{kSecondsPerReading};
};

TEST_F(GridNavigationSliceTest, RouteAskedWhileAnotherIsSuspendedFinishesBoth)
{
    ObjectId longRoute = Nav()->NewRoute(Vector2(0.5f, 0.5f), Vector2(3.5f, 999.5f), ObjectId(), 0, 1.0f);
    Nav()->Update();
    ASSERT_EQ(Route(longRoute)->m_state, NavRoute::StateRouting);

    ObjectId shortRoute = Nav()->NewRoute(Vector2(0.5f, 0.5f), Vector2(2.5f, 3.5f), ObjectId(), 0, 1.0f);
    // A priority request waits behind the suspended search, whose nodes
    // would otherwise be wiped under it.
    ObjectId urgent =
        Nav()->NewRoute(Vector2(3.5f, 0.5f), Vector2(0.5f, 4.5f), ObjectId(), GridNavigationSystem::FlagPriority, 1.0f);
    Nav()->Update();
    ASSERT_EQ(Route(longRoute)->m_state, NavRoute::StateRouting);
    EXPECT_EQ(Route(urgent)->m_state, NavRoute::StateInitialising);
    EXPECT_GT(RunRoutes(), 2);
    ASSERT_EQ(Route(longRoute)->m_result, NavRoute::ResultFound);
    ExpectWholePath(*Route(longRoute), WorldPosition(0, 0), WorldPosition(3, 999));
    ASSERT_EQ(Route(shortRoute)->m_result, NavRoute::ResultFound);
    ExpectWholePath(*Route(shortRoute), WorldPosition(0, 0), WorldPosition(2, 3));
    ASSERT_EQ(Route(urgent)->m_result, NavRoute::ResultFound);
    ExpectWholePath(*Route(urgent), WorldPosition(3, 0), WorldPosition(0, 4));
}

TEST_F(GridNavigationSliceTest, ReleasingTheSuspendedSearchLetsTheNextOneRun)
{
    ObjectId first = Nav()->NewRoute(Vector2(0.5f, 0.5f), Vector2(3.5f, 999.5f), ObjectId(), 0, 1.0f);
    ObjectId second = Nav()->NewRoute(Vector2(0.5f, 0.5f), Vector2(0.5f, 5.5f), ObjectId(), 0, 1.0f);
    Nav()->Update();
    ASSERT_EQ(Route(first)->m_state, NavRoute::StateRouting);
    Nav()->ReleaseRoute(first);
    RunRoutes();
    EXPECT_EQ(Route(second)->m_result, NavRoute::ResultFound);
    ExpectWholePath(*Route(second), WorldPosition(0, 0), WorldPosition(0, 5));
}

// A generated prison of cell blocks on a large map, with a thousand requests
// queued at once: prisoners, staff and priority calls mixed.
class GridNavigationLargeMapTest : public NavigationFixture
{
protected:
    static constexpr int kRoutes = 1000;
    // A frame's budget on this map lasts two hundred readings of the clock.
    static constexpr double kSecondsPerReading = 0.0001;
    // A frame reads the clock past its budget once, to find the deadline
    // passed.
    static constexpr int kReadingsPastTheBudget = 1;

    void SetUp() override
    {
        MakeWorld(200, 160);
        Nav()->SetClock(m_clock);
    }

    SteppedClock m_clock{kSecondsPerReading};
};

TEST_F(GridNavigationLargeMapTest, ThousandQueuedRoutesAllFinishWithinTheFrameBudget)
{
    GeneratedPrison prison(m_world, 7u);
    RebuildSectors();
    const int flags[] = {0, GridNavigationSystem::FlagGuardDoors | GridNavigationSystem::FlagStaffOnlyZone,
                         GridNavigationSystem::FlagStaffDoors | GridNavigationSystem::FlagPriority};
    std::vector<ObjectId> ids;
    std::vector<Vector2> starts;
    for (int i = 0; i < kRoutes; ++i)
    {
        Vector2 from = prison.RandomOpenPoint();
        starts.push_back(from);
        ids.push_back(Nav()->NewRoute(from, prison.RandomOpenPoint(), ObjectId(), flags[i % 3], 1.0f));
    }

    // The test reads the clock once before and once after each frame; half
    // a reading more allows for the rounding of the sums.
    const double allowed = Nav()->FrameBudget() + (kReadingsPastTheBudget + 2.5) * kSecondsPerReading;
    int frames = 0;
    while (Nav()->QueueSize() > 0 && frames < kMaxFrames)
    {
        double start = m_clock.Now();
        Nav()->Update();
        ASSERT_LE(m_clock.Now() - start, allowed) << "frame " << frames;
        ++frames;
    }
    EXPECT_EQ(Nav()->QueueSize(), 0);
    EXPECT_GT(frames, 1);

    for (size_t i = 0; i < ids.size(); ++i)
    {
        NavRoute* route = Route(ids[i]);
        ASSERT_NE(route, nullptr);
        ASSERT_EQ(route->m_state, NavRoute::StateDone);
        // Every floor cell of the prison can be reached by everybody.
        ASSERT_EQ(route->m_result, NavRoute::ResultFound) << "route " << i;
        if (route->m_path.Size() > 0)
        {
            const Vector2& to = route->m_to;
            ExpectWholePath(*route, WorldPosition(static_cast<int>(starts[i].x), static_cast<int>(starts[i].y)),
                            WorldPosition(static_cast<int>(to.x), static_cast<int>(to.y)));
        }
        Nav()->ReleaseRoute(ids[i]);
    }
}

}  // namespace
