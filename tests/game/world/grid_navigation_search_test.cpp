/*
 * Checks the grid navigation system's searches against a plain best-first search built only on the
 * world's per-cell rules, and checks that searches by room type end the same whether worked
 * through in one frame or over many. ReferenceSearch walks a dense node array, asks
 * GridNavigationSystem::CanEnterCell for each step and returns the cells after the start up to the
 * goal. Each test lays out a world and queues routes aimed at room cells so that those cells count
 * as taken. It then runs the routes to the end and compares the system's route with the reference,
 * or one clock's run with another's. Stepped clocks set how much work a frame does, and the real
 * clock is put back before each test ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <vector>

#include "navigation_fixture.h"
#include "stepped_clock.h"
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
    // Cells from the first step after the start through the goal, in walking order; empty both
    // when nothing is found and when the start is already the destination.
    std::vector<WorldPosition> m_cells;
};

// A negative roomType asks for the cell holding `to`. Otherwise the goal is any cell of a room of
// that type with at most one route already counted toward its centre. For room searches the
// callers pass `from` again as `to`, so the start node's estimate is zero and every later node is
// ordered by cost alone.
ReferenceResult ReferenceSearch(World& world, const Vector2& from, const Vector2& to, int roomType, int flags)
{
    // state is 0 for a cell not yet reached, 1 once opened and -1 once expanded; prev is the cell
    // it was opened from, g the summed step cost and f the key the open list is sorted by.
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
    // Positions are cut down to whole cells, so (5.5, 4.5) starts at cell (5, 4).
    const WorldPosition start(static_cast<int>(from.x), static_cast<int>(from.y));
    // A room search has no fixed destination cell, so (-1, -1) stands in and can never equal the
    // start.
    const WorldPosition dest = toPoint ? WorldPosition(static_cast<int>(to.x), static_cast<int>(to.y))
                                       : WorldPosition(-1, -1);
    ReferenceResult result;
    // Starting on the destination counts as found with an empty cell list, before any region or
    // entry check.
    if (dest == start)
    {
        result.m_found = true;
        return result;
    }
    // CanEnterCell writes the step cost here; the value from the check below is thrown away, and
    // only the values from the neighbour checks are added into g.
    float cost = 0.0f;
    // A destination in another region, or one that cannot be entered at all, ends the search as
    // not found without opening a cell.
    if (!world.m_sectorSystem->SameRegionColour(dest.x, dest.y, start.x, start.y) ||
        !nav.CanEnterCell(dest.x, dest.y, start.x, start.y, dest.x, dest.y, flags, cost))
        return result;

    // One node per cell at index x + y * width; in a world 20 cells wide, cell (3, 2) is node 43.
    std::vector<Node> nodes(static_cast<size_t>(width) * world.m_numCellsY);
    auto node = [&](const WorldPosition& cell) -> Node& { return nodes[static_cast<size_t>(cell.x + cell.y * width)]; };
    auto blocks = [&](int x, int y) { return world.GetCell(x, y)->GetMaterial()->m_blockMovement; };
    std::vector<WorldPosition> open;
    // Inserts before the first entry whose f is not smaller, so a cell joins ahead of older
    // entries with equal f. With f values [2, 3, 3], a new 3 lands at position 1, and it is popped
    // before both older 3s.
    auto addOpen = [&](const WorldPosition& cell) {
        size_t at = 0;
        while (at < open.size() && node(open[at]).f < node(cell).f)
            ++at;
        open.insert(open.begin() + static_cast<long>(at), cell);
    };
    // The start's f is the straight-line distance from `from` to `to`, which is zero for room
    // searches.
    node(start) = Node{1, WorldPosition(-1, -1), (to - from).Mag(), 0.0f};
    addOpen(start);
    WorldPosition goal(-1, -1);
    // The loop ends the moment a goal is set; the goal is tested when a cell is opened, not when
    // it is expanded, and the route finder must match exactly this.
    while (!open.empty() && goal.x < 0)
    {
        WorldPosition cell = open.front();
        open.erase(open.begin());
        if (node(cell).state == -1)
            continue;
        node(cell).state = -1;
        // The neighbour order (dx outer, dy inner, each from -1 to 1) decides which of two equal-f
        // cells is newer and so popped first; changing it changes which of several equally cheap
        // paths is found.
        for (int dx = -1; dx <= 1 && goal.x < 0; ++dx)
        {
            for (int dy = -1; dy <= 1 && goal.x < 0; ++dy)
            {
                WorldPosition next(cell.x + dx, cell.y + dy);
                // A cell is opened only once, so its first parent and g stand even if a cheaper
                // way reaches it later.
                if ((dx == 0 && dy == 0) || !world.ValidCell(next.x, next.y) || node(next).state != 0)
                    continue;
                if (!nav.CanEnterCell(next.x, next.y, cell.x, cell.y, dest.x, dest.y, flags, cost))
                    continue;
                // A diagonal step must not cut a corner: moving from (5, 5) to (6, 6) needs both
                // (6, 5) and (5, 6) free of movement-blocking material.
                if (dx != 0 && dy != 0 && (blocks(cell.x + dx, cell.y) || blocks(cell.x, cell.y + dy)))
                    continue;
                Node& opened = node(next);
                opened = Node{1, cell, 0.0f, node(cell).g + cost};
                // The estimate is measured to the cell's centre, so cell (3, 4) is aimed from
                // (3.5, 4.5).
                float aimX = to.x - (next.x + 0.5f);
                float aimY = to.y - (next.y + 0.5f);
                opened.f = toPoint ? opened.g + std::sqrt(aimX * aimX + aimY * aimY) : opened.g;
                addOpen(next);
                const Room* room = world.GetCell(next.x, next.y)->GetRoom();
                // A room cell is a goal only while CountRoutesTo its centre is at most one, so a
                // cell with two routes already aimed at it is passed over as taken.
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
    // Follows prev back from the goal, inserting each cell at the front, and stops before the
    // start, so the start itself is never listed.
    for (WorldPosition cell = goal; !(cell == start); cell = node(cell).prev)
        result.m_cells.insert(result.m_cells.begin(), cell);
    return result;
}

class GridNavigationSearchTest : public NavigationFixture
{
protected:
    // The type of the extra room made in Lay; one case searches for it by this value.
    static constexpr int kOddRoomType = 300;

    // Covers the inclusive rectangle, marking each cell on both the world cell and the room; (12,
    // 2) to (15, 5) gives 16 cells.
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
        // The door's cell gets plain floor before the door is placed on it.
        SetMaterial(11, 3, MaterialLibrary::MaterialConcreteFloor);
        static_cast<Door*>(Place(doorType, 11.5f, 3.5f))->m_mode = doorMode;
        Place(WorldObject::TypeJailBars, 12.5f, 4.5f);
        Place(WorldObject::TypeBed, 13.5f, 2.5f);
        MakeRoom(MaterialLibrary::ZoneKitchen, 2, 12, 4, 14);
        MakeRoom(kOddRoomType, 17, 12, 18, 13);
        // The wall at x = 8 runs from y = 0 to 10, so the only way across in the lower half is at
        // y = 11, where the metal detector and a prisoner stand.
        for (int y = 0; y < 11; ++y)
            Wall(8, y);
        Place(WorldObject::TypeMetalDetector, 8.5f, 11.5f);
        Place(WorldObject::TypeEntityPrisoner, 8.5f, 11.5f);
        Place(WorldObject::TypeEntityPrisoner, 6.5f, 6.5f);
        Place(WorldObject::TypeBench, 7.5f, 12.5f)->m_damage = WorldObject::BrokenDamage;
        Place(WorldObject::TypeEntityPrisoner, 7.5f, 12.5f);
        // Sectors are rebuilt after everything is placed, so the region check in ReferenceSearch
        // sees the finished layout.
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
    // Marks a point search; it matches ReferenceSearch's negative roomType.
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
    // Each case starts with a fresh world, so routes and door modes from one case never reach the
    // next.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeWorld(kWidth, kHeight);
        Lay(c.doorType, c.doorMode);
        // Two routes per taken cell raise CountRoutesTo there above one, which makes the reference
        // skip the cell.
        for (const WorldPosition& cell : c.taken)
        {
            for (int i = 0; i < 2; ++i)
                Nav()->NewRoute(left, Vector2(cell.x + 0.5f, cell.y + 0.5f), ObjectId(), 0, 1.0f);
        }
        // The taken routes are run to the end first so that they count before the tested search
        // starts.
        RunRoutes();

        ReferenceResult expected =
            ReferenceSearch(*m_world, c.from, c.roomType == toPoint ? c.to : c.from, c.roomType, c.flags);
        ObjectId id = c.roomType == toPoint ? Nav()->NewRoute(c.from, c.to, ObjectId(), c.flags, 0.5f)
                                            : Nav()->NewRoute(c.from, c.roomType, ObjectId(), c.flags);
        RunRoutes();
        const NavRoute& route = *Route(id);
        // A guided route may take another of several equally cheap ways, so these cases require
        // the search to run without guidance.
        ASSERT_FALSE(route.m_guided);
        ASSERT_EQ(route.m_result == NavRoute::ResultFound, expected.m_found);
        if (expected.m_found)
        {
            EXPECT_EQ(PathCells(route), expected.m_cells);
        }
    }
}

// A frame remembers a room type found full, for the many who ask after it,
// but no longer than until some route aimed at one of its cells aims
// elsewhere: here a search for the canteen that starts in the kitchen
// leaves a kitchen cell free between two searches for the kitchen.
TEST_F(GridNavigationSearchTest, ARoomFreedWithinAFrameIsFoundByTheNextSearch)
{
    // A two-cell kitchen at (2, 2) and (3, 2) and a two-cell canteen at (12, 10) and (13, 10).
    MakeRoom(MaterialLibrary::ZoneKitchen, 2, 2, 3, 2);
    MakeRoom(MaterialLibrary::ZoneCanteen, 12, 10, 13, 10);
    RebuildSectors();
    // Every request below is worked through in one frame.
    SteppedClock clock(1.0e-9);
    Nav()->SetClock(clock);
    const Vector2 away(16.5f, 5.5f);
    const Vector2 kitchen(2.5f, 2.5f);
    // Two routes lead to (3, 2) and one to (2, 2); the test expects the first kitchen search below
    // to find the kitchen full.
    for (int i = 0; i < 2; ++i)
        Nav()->NewRoute(away, Vector2(3.5f, 2.5f), ObjectId(), 0, 0.5f);
    Nav()->NewRoute(away, kitchen, ObjectId(), 0, 0.5f);
    RunRoutes();

    ObjectId full = Nav()->NewRoute(away, MaterialLibrary::ZoneKitchen, ObjectId(), 0);
    ObjectId leaving = Nav()->NewRoute(kitchen, MaterialLibrary::ZoneCanteen, ObjectId(), 0);
    ObjectId freed = Nav()->NewRoute(away, MaterialLibrary::ZoneKitchen, ObjectId(), 0);
    Nav()->Update();
    // All three requests must have been worked through in this single Update, so any memory of the
    // full kitchen is still from the same frame.
    ASSERT_EQ(Nav()->QueueSize(), 0);
    EXPECT_EQ(Route(full)->m_result, NavRoute::ResultFailed);
    EXPECT_EQ(Route(leaving)->m_result, NavRoute::ResultFound);
    ASSERT_EQ(Route(freed)->m_result, NavRoute::ResultFound);
    // The freed search must end at cell (2, 2).
    EXPECT_EQ(static_cast<int>(Route(freed)->m_to.x), 2);
    EXPECT_EQ(static_cast<int>(Route(freed)->m_to.y), 2);
    // Put back before the local SteppedClock goes out of scope.
    Nav()->SetClock(SliceClock::Real());
}

// Searches by room type worked through all in one frame, where what a frame
// learns of full rooms is kept from one request to the next, end just as
// when every frame makes only a step or two. Some start inside a room of the
// other type and so free its cell as they go.
TEST_F(GridNavigationSearchTest, RoomSearchesInOneFrameEndAsWithAFrameForEachStep)
{
    struct Outcome
    {
        int result;
        Vector2 to;
        int waypoints;
    };
    const int types[] = {MaterialLibrary::ZoneKitchen, MaterialLibrary::ZoneCanteen};
    int frames = 0;
    int found = 0;
    // Runs one seeded world and 24 room searches under a clock that advances secondsPerReading at
    // each reading; the same seed gives the same layout, routes and draws in both calls.
    auto run = [&](unsigned seed, double secondsPerReading) {
        std::mt19937 layout(seed);
        // A draw in [0, n) from the layout generator.
        auto below = [&layout](int n) { return static_cast<int>(layout() % static_cast<unsigned>(n)); };
        MakeWorld(kWidth, kHeight);
        for (int i = 0; i < 12; ++i)
            Wall(below(kWidth), below(kHeight));
        std::vector<WorldPosition> roomCells;
        // Four rooms, kitchens and canteens in turn, each 1 to 3 cells on a side.
        const WorldPosition corners[] = {{1, 1}, {12, 2}, {2, 10}, {14, 11}};
        for (int r = 0; r < 4; ++r)
        {
            const WorldPosition& at = corners[r];
            MakeRoom(types[r % 2], at.x, at.y, at.x + below(3), at.y + below(3));
            // Scans the full 3 by 3 square at each corner and keeps only cells that ended up in a
            // room.
            for (int x = at.x; x < at.x + 3; ++x)
            {
                for (int y = at.y; y < at.y + 3; ++y)
                {
                    if (m_world->GetCell(x, y)->GetRoom())
                        roomCells.emplace_back(x, y);
                }
            }
        }
        RebuildSectors();
        for (const WorldPosition& cell : roomCells)
        {
            // Zero to two routes are aimed at each room cell, so some cells are already taken
            // before the searches start.
            for (int n = below(3); n > 0; --n)
                Nav()->NewRoute(Vector2(9.5f, 7.5f), Vector2(cell.x + 0.5f, cell.y + 0.5f), ObjectId(), 0, 0.5f);
        }
        RunRoutes();

        SteppedClock clock(secondsPerReading);
        Nav()->SetClock(clock);
        // Seeded here as well, so both runs draw the same values from g_random.
        g_random.Seed(seed);
        std::vector<ObjectId> ids;
        for (int i = 0; i < 24; ++i)
        {
            // Odd requests start inside a room cell; even ones start anywhere.
            WorldPosition from = i % 2 ? roomCells[static_cast<size_t>(below(static_cast<int>(roomCells.size())))]
                                       : WorldPosition(below(kWidth), below(kHeight));
            ids.push_back(Nav()->NewRoute(Vector2(from.x + 0.5f, from.y + 0.5f), types[below(2)], ObjectId(), 0));
        }
        frames = RunRoutes();
        std::vector<Outcome> outcomes;
        for (const ObjectId& id : ids)
            outcomes.push_back({Route(id)->m_result, Route(id)->m_to, Route(id)->m_path.Size()});
        Nav()->SetClock(SliceClock::Real());
        return outcomes;
    };
    for (unsigned seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE(seed);
        // A reading far from the budget's end, and one past it at once.
        std::vector<Outcome> oneFrame = run(seed, 1.0e-9);
        ASSERT_EQ(frames, 1);
        std::vector<Outcome> stepByStep = run(seed, 1.0);
        // With a one-second reading each frame runs out at once, so 24 searches take more than 24
        // frames.
        ASSERT_GT(frames, 24);
        for (size_t i = 0; i < oneFrame.size(); ++i)
        {
            SCOPED_TRACE(i);
            found += oneFrame[i].result == NavRoute::ResultFound;
            EXPECT_EQ(oneFrame[i].result, stepByStep[i].result);
            EXPECT_EQ(oneFrame[i].to.x, stepByStep[i].to.x);
            EXPECT_EQ(oneFrame[i].to.y, stepByStep[i].to.y);
            EXPECT_EQ(oneFrame[i].waypoints, stepByStep[i].waypoints);
        }
    }
    // Rooms fill up as the searches go: some end in one, some find none.
    EXPECT_GT(found, 12 * 24 / 4);
    EXPECT_LT(found, 12 * 24);
}

// Small worlds of random walls, doors, furniture and people, changed between
// searches as a prison changes between frames: objects placed, moved,
// carried, broken and removed, doors switched, props turned on and off. Each
// search must find what the plain rules find, and a search for a kitchen
// whose cells are mostly taken must still find the free ones.
TEST_F(GridNavigationSearchTest, SearchesAgreeWithThePlainRulesAsTheWorldChanges)
{
    // A fixed seed makes every round repeat exactly.
    std::mt19937 random(20261215);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const int flagSets[] = {0,
                            GridNavigationSystem::FlagGuardDoors | GridNavigationSystem::FlagStaffOnlyZone,
                            GridNavigationSystem::FlagDoorsDouble | GridNavigationSystem::FlagStaffDoors,
                            GridNavigationSystem::FlagEnterDestination | GridNavigationSystem::FlagGuardDoors,
                            GridNavigationSystem::FlagMetalMedium | GridNavigationSystem::FlagAvoidIndoors};
    const int types[] = {WorldObject::TypeJailBars,         WorldObject::TypeBed,       WorldObject::TypeBench,
                         WorldObject::TypeMetalDetector,    WorldObject::TypeBox,       WorldObject::TypeTable,
                         WorldObject::TypeEntityPrisoner,   WorldObject::TypeEntityGuard, WorldObject::TypeDoor,
                         WorldObject::TypeStaffDoor,        WorldObject::TypeJailDoor,  WorldObject::TypeProp};
    auto anyCell = [&]() { return Vector2(pick(kWidth) + 0.5f, pick(kHeight) + 0.5f); };
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE(round);
        MakeWorld(kWidth, kHeight);
        // Six straight wall runs, across or down; the length bound 3 + pick(6) is drawn anew at
        // every check, and ValidCell drops cells past the edge.
        for (int i = 0; i < 6; ++i)
        {
            const bool across = pick(2) == 0;
            const int x = pick(kWidth);
            const int y = pick(kHeight);
            for (int k = 0; k < 3 + pick(6); ++k)
            {
                if (m_world->ValidCell(across ? x + k : x, across ? y : y + k))
                    Wall(across ? x + k : x, across ? y : y + k);
            }
        }
        // A 4 by 3 kitchen placed so that it always fits inside the world.
        const int roomX = pick(kWidth - 4);
        const int roomY = pick(kHeight - 3);
        MakeRoom(MaterialLibrary::ZoneKitchen, roomX, roomY, roomX + 3, roomY + 2);
        RebuildSectors();

        std::vector<ObjectId> live;
        std::vector<ObjectId> people;
        for (int step = 0; step < 40; ++step)
        {
            SCOPED_TRACE(step);
            // Until 12 non-person objects are live only placing happens; after that one of six
            // actions is drawn.
            const int action = live.size() < 12 ? 0 : pick(6);
            // People only come and move about.
            const std::vector<ObjectId>& pool = action == 1 && pick(2) == 0 && !people.empty() ? people : live;
            WorldObject* object =
                action == 0 ? nullptr : m_world->GetObject(pool[static_cast<size_t>(pick(static_cast<int>(pool.size())))]);
            ASSERT_TRUE(action == 0 || object);
            if (action == 0)
            {
                const Vector2 at = anyCell();
                // People go to their own list, so removal at action 5 never takes one.
                object = Place(types[pick(static_cast<int>(std::size(types)))], at.x, at.y);
                ASSERT_NE(object, nullptr);
                (WorldObject::IsEntity(object->m_type) ? people : live).push_back(object->m_id);
            }
            else if (action == 1)
            {
                object->m_pos = anyCell();
                // Recomputes the moved object's obstruction at its new position.
                object->m_obstruction.Update();
            }
            else if (action == 2)
            {
                // Doors get a random mode; props toggle whether they block movement; other objects
                // are left as they are.
                if (auto* door = dynamic_cast<Door*>(object))
                    door->m_mode = pick(Door::NumModes);
                else if (auto* prop = dynamic_cast<Prop*>(object))
                    prop->m_blockMovement = !prop->m_blockMovement;
            }
            else if (action == 3)
            {
                // Flips between unbroken and broken.
                object->m_damage = object->IsBroken() ? 0.0f : WorldObject::BrokenDamage;
            }
            else if (action == 4 && !people.empty())
            {
                // Drops an object being carried, or hands it to a random person.
                if (object->IsBeingCarried())
                    object->NotifyDropped();
                else
                    object->NotifyCarried(people[static_cast<size_t>(pick(static_cast<int>(people.size())))]);
            }
            else if (action == 5)
            {
                live.erase(std::find(live.begin(), live.end(), object->m_id));
                m_world->RemoveObject(object->m_id);
            }

            // Two routes already lead to most of the kitchen's cells.
            std::vector<ObjectId> aims;
            for (int x = roomX; x <= roomX + 3; ++x)
            {
                for (int y = roomY; y <= roomY + 2; ++y)
                {
                    // The loop stops at the first pick(4) that returns 0, so a cell gets two
                    // routes with chance 9/16, one with 3/16 and none with 1/4.
                    for (int i = 0; i < 2 && pick(4) != 0; ++i)
                        aims.push_back(Nav()->NewRoute(anyCell(), Vector2(x + 0.5f, y + 0.5f), ObjectId(), 0, 1.0f));
                }
            }
            const int flags = flagSets[pick(static_cast<int>(std::size(flagSets)))];
            const Vector2 from = anyCell();
            const Vector2 to = anyCell();
            // Both references are worked out on the world as it stands now, before any route runs.
            ReferenceResult toPoint = ReferenceSearch(*m_world, from, to, -1, flags);
            ObjectId pointId = Nav()->NewRoute(from, to, ObjectId(), flags, 0.5f);
            ReferenceResult toKitchen = ReferenceSearch(*m_world, from, from, MaterialLibrary::ZoneKitchen, flags);
            ObjectId kitchenId = Nav()->NewRoute(from, MaterialLibrary::ZoneKitchen, ObjectId(), flags);
            RunRoutes();
            for (const auto& [id, expected] : {std::pair(pointId, &toPoint), std::pair(kitchenId, &toKitchen)})
            {
                const NavRoute& route = *Route(id);
                ASSERT_EQ(route.m_result == NavRoute::ResultFound, expected->m_found)
                    << (id == pointId ? "to a point" : "to the kitchen");
                // Landmark tables, built as the clock allows, may lead a
                // later search to another of several equally cheap ways.
                if (expected->m_found && !route.m_guided)
                {
                    EXPECT_EQ(PathCells(route), expected->m_cells);
                }
                // Released so the next step's counts toward kitchen cells start again from only
                // the new aims.
                Nav()->ReleaseRoute(id);
            }
            for (const ObjectId& id : aims)
                Nav()->ReleaseRoute(id);
        }
    }
}

}  // namespace
