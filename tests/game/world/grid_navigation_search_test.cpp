#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "navigation_fixture.h"
#include "world/facilities/door.h"
#include "world/room.h"

namespace
{

using NavRoute = GridNavigationRoute;

// The search as the route finder defines it, asked of the world's plain cell
// rules at every step: a sorted open list, newest first among equal f, the
// goal tested as each cell is opened. The route finder's caches must find
// the very same goal by the very same cells.
struct ReferenceResult
{
    bool m_found = false;
    std::vector<WorldPosition> m_cells;
};

ReferenceResult ReferenceSearch(World& world, const Vector2& from, const Vector2& to, int roomType, int flags)
{
    struct Node
    {
        int state = 0;
        WorldPosition prev;
        float f = 0.0f;
        float g = 0.0f;
    };
    GridNavigationSystem& nav = *world.m_navigationSystem;
    const bool toPoint = roomType < 0;
    const int width = world.m_numCellsX;
    const WorldPosition start(static_cast<int>(from.x), static_cast<int>(from.y));
    const WorldPosition dest = toPoint ? WorldPosition(static_cast<int>(to.x), static_cast<int>(to.y))
                                       : WorldPosition(-1, -1);
    ReferenceResult result;
    if (dest == start)
    {
        result.m_found = true;
        return result;
    }
    float cost = 0.0f;
    if (!world.m_sectorSystem->SameRegionColour(dest.x, dest.y, start.x, start.y) ||
        !nav.CanEnterCell(dest.x, dest.y, start.x, start.y, dest.x, dest.y, flags, cost))
        return result;

    std::vector<Node> nodes(static_cast<size_t>(width) * world.m_numCellsY);
    auto node = [&](const WorldPosition& cell) -> Node& { return nodes[static_cast<size_t>(cell.x + cell.y * width)]; };
    auto blocks = [&](int x, int y) { return world.GetCell(x, y)->GetMaterial()->m_blockMovement; };
    std::vector<WorldPosition> open;
    auto addOpen = [&](const WorldPosition& cell) {
        size_t at = 0;
        while (at < open.size() && node(open[at]).f < node(cell).f)
            ++at;
        open.insert(open.begin() + static_cast<long>(at), cell);
    };
    node(start) = Node{1, WorldPosition(-1, -1), (to - from).Mag(), 0.0f};
    addOpen(start);
    WorldPosition goal(-1, -1);
    while (!open.empty() && goal.x < 0)
    {
        WorldPosition cell = open.front();
        open.erase(open.begin());
        if (node(cell).state == -1)
            continue;
        node(cell).state = -1;
        for (int dx = -1; dx <= 1 && goal.x < 0; ++dx)
        {
            for (int dy = -1; dy <= 1 && goal.x < 0; ++dy)
            {
                WorldPosition next(cell.x + dx, cell.y + dy);
                if ((dx == 0 && dy == 0) || !world.ValidCell(next.x, next.y) || node(next).state != 0)
                    continue;
                if (!nav.CanEnterCell(next.x, next.y, cell.x, cell.y, dest.x, dest.y, flags, cost))
                    continue;
                if (dx != 0 && dy != 0 && (blocks(cell.x + dx, cell.y) || blocks(cell.x, cell.y + dy)))
                    continue;
                Node& opened = node(next);
                opened = Node{1, cell, 0.0f, node(cell).g + cost};
                float aimX = to.x - (next.x + 0.5f);
                float aimY = to.y - (next.y + 0.5f);
                opened.f = toPoint ? opened.g + std::sqrt(aimX * aimX + aimY * aimY) : opened.g;
                addOpen(next);
                const Room* room = world.GetCell(next.x, next.y)->GetRoom();
                bool isGoal = toPoint ? next == dest
                                      : room && room->m_roomType == roomType &&
                                            nav.CountRoutesTo(Vector2(next.x + 0.5f, next.y + 0.5f)) <= 1;
                if (isGoal)
                    goal = next;
            }
        }
    }
    if (goal.x < 0)
        return result;
    result.m_found = true;
    for (WorldPosition cell = goal; !(cell == start); cell = node(cell).prev)
        result.m_cells.insert(result.m_cells.begin(), cell);
    return result;
}

class GridNavigationSearchTest : public NavigationFixture
{
protected:
    static constexpr int kOddRoomType = 300;

    Room* MakeRoom(int type, int x0, int y0, int x1, int y1)
    {
        Room* room = m_world->CreateRoom();
        room->m_roomType = type;
        for (int x = x0; x <= x1; ++x)
        {
            for (int y = y0; y <= y1; ++y)
            {
                m_world->GetCell(x, y)->m_room = room->m_id;
                room->AddCell(x, y);
            }
        }
        return room;
    }

    // A walled kitchen at the top right behind a door at (11, 3), with jail
    // bars and a bed inside; an open kitchen at the bottom left; a wall
    // down the middle with a gap, a metal detector in it under a prisoner;
    // people standing about, one on a broken bench; a room of a type no
    // zone has.
    void Lay(int doorType, int doorMode)
    {
        IndoorRoom(11, 1, 16, 6);
        MakeRoom(MaterialLibrary::ZoneKitchen, 12, 2, 15, 5);
        SetMaterial(11, 3, MaterialLibrary::MaterialConcreteFloor);
        static_cast<Door*>(Place(doorType, 11.5f, 3.5f))->m_mode = doorMode;
        Place(WorldObject::TypeJailBars, 12.5f, 4.5f);
        Place(WorldObject::TypeBed, 13.5f, 2.5f);
        MakeRoom(MaterialLibrary::ZoneKitchen, 2, 12, 4, 14);
        MakeRoom(kOddRoomType, 17, 12, 18, 13);
        for (int y = 0; y < 11; ++y)
            Wall(8, y);
        Place(WorldObject::TypeMetalDetector, 8.5f, 11.5f);
        Place(WorldObject::TypeEntityPrisoner, 8.5f, 11.5f);
        Place(WorldObject::TypeEntityPrisoner, 6.5f, 6.5f);
        Place(WorldObject::TypeBench, 7.5f, 12.5f)->m_damage = WorldObject::BrokenDamage;
        Place(WorldObject::TypeEntityPrisoner, 7.5f, 12.5f);
        RebuildSectors();
    }
};

TEST_F(GridNavigationSearchTest, SearchesFindTheSameGoalByTheSameCellsAsThePlainRules)
{
    const int prisoner = 0;
    const int guard = GridNavigationSystem::FlagGuardDoors | GridNavigationSystem::FlagStaffOnlyZone;
    const int rioter = GridNavigationSystem::FlagDoorsDouble | GridNavigationSystem::FlagStaffOnlyZone;
    const int toObject = GridNavigationSystem::FlagEnterDestination;
    const int smuggler = GridNavigationSystem::FlagMetalHigh | GridNavigationSystem::FlagMetalLow;
    const int toPoint = -1;
    struct Case
    {
        const char* name;
        int doorType;
        int doorMode;
        int flags;
        Vector2 from;
        int roomType;
        Vector2 to;
        // Room cells that two routes already lead to.
        std::vector<WorldPosition> taken;
    };
    const Vector2 left(2.5f, 2.5f);
    const Case cases[] = {
        {"prisoner to a kitchen", WorldObject::TypeJailDoor, Door::ModeNormal, prisoner, Vector2(5.5f, 4.5f),
         MaterialLibrary::ZoneKitchen, {}, {}},
        {"guard through the jail door", WorldObject::TypeJailDoor, Door::ModeNormal, guard, Vector2(9.5f, 3.5f),
         MaterialLibrary::ZoneKitchen, {}, {}},
        {"rioter at a plain door", WorldObject::TypeDoor, Door::ModeNormal, rioter, Vector2(9.5f, 3.5f),
         MaterialLibrary::ZoneKitchen, {}, {}},
        {"cells by the door taken", WorldObject::TypeDoor, Door::ModeNormal, guard, Vector2(9.5f, 3.5f),
         MaterialLibrary::ZoneKitchen, {}, {{12, 3}, {12, 2}, {12, 4}}},
        {"locked door sends him to the open kitchen", WorldObject::TypeDoor, Door::ModeLockedShut, guard,
         Vector2(9.5f, 3.5f), MaterialLibrary::ZoneKitchen, {}, {}},
        {"locked door with the open kitchen taken", WorldObject::TypeDoor, Door::ModeLockedShut, guard,
         Vector2(9.5f, 3.5f), MaterialLibrary::ZoneKitchen, {}, {{2, 12}, {3, 12}, {4, 12}, {2, 13}, {3, 13}}},
        {"from inside the kitchen", WorldObject::TypeDoor, Door::ModeNormal, prisoner, Vector2(14.5f, 4.5f),
         MaterialLibrary::ZoneKitchen, {}, {{13, 4}, {13, 5}, {14, 5}}},
        {"from inside a wall", WorldObject::TypeDoor, Door::ModeNormal, prisoner, Vector2(8.5f, 5.5f),
         MaterialLibrary::ZoneKitchen, {}, {}},
        {"a room type no zone has", WorldObject::TypeDoor, Door::ModeNormal, prisoner, left, kOddRoomType, {}, {}},
        {"a type no room has", WorldObject::TypeDoor, Door::ModeNormal, prisoner, left,
         MaterialLibrary::ZoneLaundry, {}, {}},
        {"to the bars for a job", WorldObject::TypeJailDoor, Door::ModeNormal, toObject | guard, left, toPoint,
         Vector2(12.5f, 4.5f), {}},
        {"to a point past the bars", WorldObject::TypeJailDoor, Door::ModeNormal, guard, left, toPoint,
         Vector2(12.5f, 5.5f), {}},
        {"to the bars without leave", WorldObject::TypeJailDoor, Door::ModeNormal, guard, left, toPoint,
         Vector2(12.5f, 4.5f), {}},
        {"smuggler to a kitchen past the detector", WorldObject::TypeJailDoor, Door::ModeNormal, smuggler,
         Vector2(5.5f, 4.5f), MaterialLibrary::ZoneKitchen, {}, {}},
        {"smuggler to a point past the detector", WorldObject::TypeDoor, Door::ModeNormal,
         smuggler | GridNavigationSystem::FlagMetalMedium, Vector2(6.5f, 9.5f), toPoint, Vector2(10.5f, 13.5f), {}},
        {"into a locked room for a job", WorldObject::TypeDoor, Door::ModeLockedShut, toObject, left, toPoint,
         Vector2(11.5f, 3.5f), {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeWorld(kWidth, kHeight);
        Lay(c.doorType, c.doorMode);
        for (const WorldPosition& cell : c.taken)
        {
            for (int i = 0; i < 2; ++i)
                Nav()->NewRoute(left, Vector2(cell.x + 0.5f, cell.y + 0.5f), ObjectId(), 0, 1.0f);
        }
        RunRoutes();

        ReferenceResult expected =
            ReferenceSearch(*m_world, c.from, c.roomType == toPoint ? c.to : c.from, c.roomType, c.flags);
        ObjectId id = c.roomType == toPoint ? Nav()->NewRoute(c.from, c.to, ObjectId(), c.flags, 0.5f)
                                            : Nav()->NewRoute(c.from, c.roomType, ObjectId(), c.flags);
        RunRoutes();
        const NavRoute& route = *Route(id);
        ASSERT_FALSE(route.m_guided);
        ASSERT_EQ(route.m_result == NavRoute::ResultFound, expected.m_found);
        if (expected.m_found)
        {
            EXPECT_EQ(PathCells(route), expected.m_cells);
        }
    }
}

}  // namespace
