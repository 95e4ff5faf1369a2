#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "generated_prison.h"
#include "navigation_fixture.h"
#include "plain_route.h"
#include "stepped_clock.h"
#include "world/facilities/door.h"

namespace
{

using Nav = GridNavigationSystem;
using NavRoute = GridNavigationRoute;

// Routes led by the landmark tables, against a plain A* over the same cell
// rules. The clock moves on at every reading, so the tables are built and
// the searches sliced the same way on every machine.
class GridNavigationLandmarksTest : public NavigationFixture
{
protected:
    static constexpr double kSecondsPerReading = 0.0001;

    void UseSteppedClock() { Nav()->SetClock(m_clock); }

    // The route to the end, or null when it was not found.
    NavRoute* RouteToEnd(const Vector2& from, const Vector2& to, int flags)
    {
        ObjectId id = Nav()->NewRoute(from, to, ObjectId(), flags, 1.0f);
        RunRoutes();
        NavRoute* route = Route(id);
        return route && route->m_result == NavRoute::ResultFound ? route : nullptr;
    }

    // A first route for walkers of these flags, and the idle frames in which
    // their tables are built; the route is released.
    void BuildTables(int flags)
    {
        ObjectId id = Nav()->NewRoute(Vector2(0.5f, 0.5f), Vector2(1.5f, 0.5f), ObjectId(), flags, 1.0f);
        RunRoutes();
        Nav()->ReleaseRoute(id);
        for (int frames = 0; Nav()->BuildsLandmarks() && frames < kMaxFrames; ++frames)
            Nav()->Update();
        ASSERT_FALSE(Nav()->BuildsLandmarks());
    }

    // The sum of the step costs along a found route's cells.
    float RouteCost(const NavRoute& route, int flags)
    {
        int x = static_cast<int>(route.m_from.x);
        int y = static_cast<int>(route.m_from.y);
        float total = 0.0f;
        for (const WorldPosition& cell : PathCells(route))
        {
            float cost = 0.0f;
            EXPECT_TRUE(Nav()->CanEnterCell(cell.x, cell.y, x, y, route.m_destCellX, route.m_destCellY, flags, cost));
            total += cost;
            x = cell.x;
            y = cell.y;
        }
        return total;
    }

    // The kept tables' guesses from every cell to every cell, in order.
    std::vector<float> Estimates(int flags)
    {
        const GridNavigationLandmarks::Tables* tables = Nav()->Landmarks().KeptTablesFor(flags);
        EXPECT_TRUE(tables && tables->IsReady());
        std::vector<float> estimates;
        if (!tables || !tables->IsReady())
            return estimates;
        for (int target = 0; target < kWidth * kHeight; ++target)
        {
            GridNavigationLandmarks::Target aim =
                tables->TargetAt(target % kWidth, target / kWidth, Blocks(target % kWidth, target / kWidth));
            for (int cell = 0; cell < kWidth * kHeight; ++cell)
                estimates.push_back(tables->Estimate(cell % kWidth, cell / kWidth, aim));
        }
        return estimates;
    }

    // The plain form of a pass of the tables: a walk from a cell (or, not
    // outward, to it) over CanEnterCell with the route finder's corner
    // rule, ending in blocking cells; the cost of every cell.
    std::vector<float> PlainWalk(int source, bool outward, int flags)
    {
        const int width = m_world->m_numCellsX;
        const GridNavigationLandmarks& landmarks = Nav()->Landmarks();
        const int walkFlags = flags | Nav::FlagEnterDestination;
        std::vector<float> costs(static_cast<size_t>(width) * m_world->m_numCellsY, GridNavigationLandmarks::Unreached);
        using Entry = std::pair<float, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        costs[source] = 0.0f;
        open.emplace(0.0f, source);
        while (!open.empty())
        {
            auto [cost, index] = open.top();
            open.pop();
            if (cost > costs[index])
                continue;
            const int x = index % width;
            const int y = index / width;
            for (int dx = -1; dx <= 1; ++dx)
            {
                for (int dy = -1; dy <= 1; ++dy)
                {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if ((dx == 0 && dy == 0) || !m_world->ValidCell(nx, ny) ||
                        (dx != 0 && dy != 0 && (Blocks(nx, y) || Blocks(x, ny))))
                        continue;
                    float step = 0.0f;
                    bool allowed = outward ? Nav()->CanEnterCell(nx, ny, x, y, nx, ny, walkFlags, step)
                                           : Nav()->CanEnterCell(x, y, nx, ny, x, y, walkFlags, step);
                    const int neighbour = nx + ny * width;
                    if (!allowed || cost + step >= costs[neighbour])
                        continue;
                    costs[neighbour] = cost + step;
                    if (!landmarks.Blocks(neighbour))
                        open.emplace(costs[neighbour], neighbour);
                }
            }
        }
        return costs;
    }

    // The kept tables of these flags, seeded at the map's first open cell,
    // hold exactly what the plain walks give: each landmark the open cell
    // farthest from the seed or from the landmarks before it, and the costs
    // from and to it.
    void ExpectTablesAsPlainWalks(int flags, const std::string& what)
    {
        const GridNavigationLandmarks& landmarks = Nav()->Landmarks();
        const GridNavigationLandmarks::Tables* tables = landmarks.KeptTablesFor(flags);
        ASSERT_TRUE(tables && tables->IsReady()) << what;
        const int cells = m_world->m_numCellsX * m_world->m_numCellsY;
        int seed = 0;
        while (seed < cells && landmarks.Blocks(seed))
            ++seed;
        std::vector<float> nearest = PlainWalk(seed, true, flags);
        for (int i = 0; i <= GridNavigationLandmarks::Count; ++i)
        {
            int farthest = -1;
            for (int cell = 0; cell < cells; ++cell)
            {
                if (!landmarks.Blocks(cell) && nearest[cell] < GridNavigationLandmarks::Unreached &&
                    nearest[cell] > (farthest < 0 ? 0.0f : nearest[farthest]))
                    farthest = cell;
            }
            if (farthest < 0 || i == GridNavigationLandmarks::Count)
            {
                EXPECT_EQ(tables->Landmarks(), i) << what;
                return;
            }
            ASSERT_LT(i, tables->Landmarks()) << what;
            ASSERT_EQ(tables->Landmark(i), farthest) << what << " landmark " << i;
            std::vector<float> from = PlainWalk(farthest, true, flags);
            std::vector<float> to = PlainWalk(farthest, false, flags);
            int wrong = 0;
            for (int cell = 0; cell < cells; ++cell)
                wrong += tables->FromLandmark(i, cell) != from[cell] || tables->ToLandmark(i, cell) != to[cell];
            EXPECT_EQ(wrong, 0) << what << " landmark " << i;
            for (int cell = 0; cell < cells; ++cell)
                nearest[cell] = i == 0 ? from[cell] : std::min(nearest[cell], from[cell]);
        }
    }

    // The idle frames in which the whole map is checked against the tables.
    void CheckWholeMap()
    {
        for (int i = 0; i < GridNavigationLandmarks::FramesPerCheck; ++i)
            Nav()->Update();
    }

    SteppedClock m_clock{kSecondsPerReading};
};

// Generated prisons of several sizes; prisoners, guards, staff, workmen and
// misbehaving prisoners with metal on them between random floor cells, and
// workers whose job lies in a wall. Every route is found as the plain A*
// finds it, and costs no more.
TEST_F(GridNavigationLandmarksTest, RoutesCostNoMoreThanThePlainSearchOnGeneratedPrisons)
{
    struct Map
    {
        int width;
        int height;
        unsigned seed;
    } const maps[] = {{50, 44, 1u}, {100, 60, 2u}, {76, 120, 3u}};
    const int flagSets[] = {
        0,
        Nav::FlagGuardDoors | Nav::FlagStaffOnlyZone | Nav::FlagPriority,
        Nav::FlagStaffDoors | Nav::FlagAvoidIndoors | Nav::FlagStaffOnlyZone,
        Nav::FlagDoorsDouble | Nav::FlagMetalMedium | Nav::FlagStaffOnlyZone,
    };
    constexpr int kPairs = 12;
    for (const Map& map : maps)
    {
        MakeWorld(map.width, map.height);
        UseSteppedClock();
        GeneratedPrison prison(m_world, map.seed);
        RebuildSectors();
        // Wall cells beside a floor cell: the ends of workers' walks.
        std::vector<Vector2> wallsBesideFloor;
        for (int x = 1; x + 1 < map.width; ++x)
        {
            for (int y = 0; y < map.height; ++y)
            {
                if (Blocks(x, y) && !Blocks(x - 1, y) && !Blocks(x + 1, y))
                    wallsBesideFloor.emplace_back(x + 0.5f, y + 0.5f);
            }
        }
        ASSERT_FALSE(wallsBesideFloor.empty());
        std::mt19937 random(map.seed);
        for (int flags : flagSets)
        {
            BuildTables(flags);
            for (int pair = 0; pair < kPairs; ++pair)
            {
                Vector2 from = prison.RandomOpenPoint();
                Vector2 to = prison.RandomOpenPoint();
                int routeFlags = flags;
                if (pair % 4 == 3)
                {
                    to = wallsBesideFloor[random() % wallsBesideFloor.size()];
                    routeFlags |= Nav::FlagEnterDestination;
                }
                std::string what = std::to_string(map.width) + "x" + std::to_string(map.height) + " flags " +
                                   std::to_string(routeFlags) + " from " + std::to_string(from.x) + "," +
                                   std::to_string(from.y) + " to " + std::to_string(to.x) + "," +
                                   std::to_string(to.y);
                PlainRoute plain = FindPlainRoute(*m_world, from, to, routeFlags);
                NavRoute* route = RouteToEnd(from, to, routeFlags);
                ASSERT_EQ(route != nullptr, plain.m_found) << what;
                if (!route)
                    continue;
                ExpectWholePath(*route, WorldPosition(static_cast<int>(from.x), static_cast<int>(from.y)),
                                WorldPosition(static_cast<int>(to.x), static_cast<int>(to.y)),
                                routeFlags & Nav::FlagEnterDestination);
                EXPECT_LE(RouteCost(*route, routeFlags), plain.m_cost * 1.0001f) << what;
            }
        }
    }
}

// The tables are dropped once any rule of a cell changes, and kept while
// nothing does.
TEST_F(GridNavigationLandmarksTest, TablesAreDroppedWhenACellsRulesChange)
{
    UseSteppedClock();
    for (int y = 0; y < kHeight; ++y)
    {
        if (y != 5)
            Wall(10, y);
    }
    Door* door = static_cast<Door*>(Place(WorldObject::TypeJailDoor, 10.5f, 5.5f));
    struct Case
    {
        const char* change;
        std::function<void()> apply;
    } const cases[] = {
        {"a floor walled", [this] { Wall(12, 3); }},
        {"a cell made indoor", [this] { m_world->GetCell(3, 12)->m_indoor = true; }},
        {"a door locked open", [door] { door->m_mode = Door::ModeLockedOpen; }},
        {"bars put up", [this] { Place(WorldObject::TypeJailBars, 15.5f, 7.5f); }},
        {"only guards open doors no more", [this] { m_world->m_onlyGuardsOpenDoors = false; }},
        {"the outside taken by prisoners", [this] { Sectors()->GetSector(0)->m_controller = -100.0f; }},
        // Last: nobody gets through any more.
        {"a door locked shut", [door] { door->m_mode = Door::ModeLockedShut; }},
    };
    RebuildSectors();
    for (const Case& c : cases)
    {
        BuildTables(0);
        ASSERT_TRUE(Nav()->KeepsLandmarks()) << c.change;
        CheckWholeMap();
        EXPECT_TRUE(Nav()->KeepsLandmarks()) << c.change << ": nothing changed yet";
        c.apply();
        CheckWholeMap();
        EXPECT_FALSE(Nav()->KeepsLandmarks()) << c.change;
    }
}

// Generated prisons with a metal detector somewhere: the tables of several
// kinds of walker hold what plain walks over the cell rules give.
TEST_F(GridNavigationLandmarksTest, TablesHoldWhatPlainWalksGive)
{
    struct Map
    {
        int width;
        int height;
        unsigned seed;
    } const maps[] = {{50, 44, 4u}, {100, 60, 5u}};
    const int flagSets[] = {
        0,
        Nav::FlagGuardDoors | Nav::FlagStaffOnlyZone,
        Nav::FlagDoorsDouble | Nav::FlagMetalMedium | Nav::FlagAvoidIndoors,
    };
    for (const Map& map : maps)
    {
        MakeWorld(map.width, map.height);
        UseSteppedClock();
        GeneratedPrison prison(m_world, map.seed);
        Vector2 detector = prison.RandomOpenPoint();
        Place(WorldObject::TypeMetalDetector, detector.x, detector.y);
        RebuildSectors();
        for (int flags : flagSets)
        {
            BuildTables(flags);
            ExpectTablesAsPlainWalks(flags, std::to_string(map.width) + "x" + std::to_string(map.height) + " flags " +
                                                std::to_string(flags));
        }
    }
}

// Walkers whose flags differ only in what the map does not hold share one
// set of tables, which guesses exactly as the set built for either alone;
// a flag that some step on the map weighs keeps them apart.
TEST_F(GridNavigationLandmarksTest, WalkersShareTablesOnlyWhereTheirFlagsMakeNoDifference)
{
    // A wall across the map with one gap, and what stands in the gap.
    auto gap = [this](int type) {
        return [this, type] {
            if (type >= 0)
                Place(type, 10.5f, 5.5f);
            RebuildSectors();
        };
    };
    const int everyMapBoundFlag = Nav::FlagEnterDominated | Nav::FlagGuardDoors | Nav::FlagStaffDoors |
                                  Nav::FlagAvoidIndoors | Nav::FlagDoorsDouble | Nav::FlagStaffOnlyZone |
                                  Nav::FlagMetalLow | Nav::FlagMetalMedium | Nav::FlagMetalHigh;
    struct Case
    {
        const char* map;
        std::function<void()> lay;
        int first;
        int second;
        bool shared;
    } const cases[] = {
        {"bare", gap(-1), 0, everyMapBoundFlag, true},
        {"bare", gap(-1), Nav::FlagStaffOnlyZone, Nav::FlagMetalHigh | Nav::FlagPriority, true},
        {"metal detector", gap(WorldObject::TypeMetalDetector), 0, Nav::FlagMetalLow, false},
        {"metal detector", gap(WorldObject::TypeMetalDetector), 0, Nav::FlagDoorsDouble, true},
        {"jail door", gap(WorldObject::TypeJailDoor), 0, Nav::FlagMetalHigh | Nav::FlagStaffDoors, true},
        {"jail door", gap(WorldObject::TypeJailDoor), 0, Nav::FlagDoorsDouble, false},
        {"jail door", gap(WorldObject::TypeJailDoor), 0, Nav::FlagGuardDoors, false},
        {"staff door", gap(WorldObject::TypeStaffDoor), Nav::FlagDoorsDouble, Nav::FlagDoorsDouble | Nav::FlagGuardDoors,
         true},
        {"staff door", gap(WorldObject::TypeStaffDoor), 0, Nav::FlagStaffDoors, false},
        {"jail door anybody opens",
         [this, gap] {
             gap(WorldObject::TypeJailDoor)();
             m_world->m_onlyGuardsOpenDoors = false;
         },
         0, Nav::FlagGuardDoors, true},
        {"indoor room",
         [this] {
             IndoorRoom(12, 2, 17, 8);
             RebuildSectors();
         },
         0, Nav::FlagAvoidIndoors, false},
        {"outside taken by prisoners", [this] { Sectors()->GetSector(0)->m_controller = -100.0f; }, 0,
         Nav::FlagEnterDominated, false},
        {"staff only outside", [this] { Sectors()->GetSector(0)->m_zone = Sector::ZoneStaffOnly; }, 0,
         Nav::FlagStaffOnlyZone, false},
    };
    auto layMap = [this](const Case& c) {
        MakeWorld(kWidth, kHeight);
        UseSteppedClock();
        for (int y = 0; y < kHeight; ++y)
        {
            if (y != 5)
                Wall(10, y);
        }
        RebuildSectors();
        c.lay();
    };
    for (const Case& c : cases)
    {
        std::string what = std::string(c.map) + " " + std::to_string(c.first) + " and " + std::to_string(c.second);
        layMap(c);
        BuildTables(c.first);
        const GridNavigationLandmarks& landmarks = Nav()->Landmarks();
        EXPECT_EQ(landmarks.KeptTablesFor(c.second) == landmarks.KeptTablesFor(c.first), c.shared) << what;
        if (!c.shared)
            continue;
        std::vector<float> shared = Estimates(c.second);
        layMap(c);
        BuildTables(c.second);
        EXPECT_TRUE(Estimates(c.second) == shared) << what;
    }
}

// Walkers who share tables while the map holds no metal detector get their
// own once one is put down.
TEST_F(GridNavigationLandmarksTest, SharedTablesPartWhenTheMapStartsToWeighTheirFlags)
{
    UseSteppedClock();
    RebuildSectors();
    // Asked for before the map is scanned, merged after.
    ObjectId first = Nav()->NewRoute(Vector2(0.5f, 0.5f), Vector2(1.5f, 0.5f), ObjectId(), 0, 1.0f);
    ObjectId second = Nav()->NewRoute(Vector2(0.5f, 0.5f), Vector2(1.5f, 0.5f), ObjectId(), Nav::FlagMetalHigh, 1.0f);
    RunRoutes();
    Nav()->ReleaseRoute(first);
    Nav()->ReleaseRoute(second);
    BuildTables(Nav::FlagMetalHigh);
    const GridNavigationLandmarks& landmarks = Nav()->Landmarks();
    ASSERT_NE(landmarks.KeptTablesFor(0), nullptr);
    EXPECT_EQ(landmarks.KeptTablesFor(Nav::FlagMetalHigh), landmarks.KeptTablesFor(0));

    Place(WorldObject::TypeMetalDetector, 6.5f, 6.5f);
    CheckWholeMap();
    EXPECT_FALSE(Nav()->KeepsLandmarks());
    BuildTables(0);
    BuildTables(Nav::FlagMetalHigh);
    ASSERT_NE(landmarks.KeptTablesFor(Nav::FlagMetalHigh), nullptr);
    EXPECT_NE(landmarks.KeptTablesFor(Nav::FlagMetalHigh), landmarks.KeptTablesFor(0));
    EXPECT_NE(Estimates(Nav::FlagMetalHigh), Estimates(0));
}

// A wall knocked through while a guided search is suspended between frames:
// the search starts again on new tables and takes the new way. The map is
// narrow, so that a frame's budget holds a few nodes and the search spans
// many frames, more than checking the whole map takes.
TEST_F(GridNavigationLandmarksTest, SuspendedSearchStartsAgainWhenTheMapChanges)
{
    MakeWorld(6, 400);
    UseSteppedClock();
    // A wall across the map, open only at its east end.
    for (int x = 0; x < 5; ++x)
        Wall(x, 200);
    RebuildSectors();
    BuildTables(0);

    const Vector2 from(0.5f, 100.5f);
    const Vector2 to(0.5f, 300.5f);
    ObjectId id = Nav()->NewRoute(from, to, ObjectId(), 0, 1.0f);
    Nav()->Update();
    Nav()->Update();
    ASSERT_EQ(Route(id)->m_state, NavRoute::StateRouting);
    for (int x = 0; x < 3; ++x)
        SetMaterial(x, 200, MaterialLibrary::MaterialConcreteFloor);
    RebuildSectors();
    RunRoutes();
    NavRoute* route = Route(id);
    ASSERT_EQ(route->m_result, NavRoute::ResultFound);
    ExpectWholePath(*route, WorldPosition(0, 100), WorldPosition(0, 300));
    std::vector<WorldPosition> cells = PathCells(*route);
    EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [](const WorldPosition& c) { return c.y == 200 && c.x < 3; }));
    EXPECT_LE(RouteCost(*route, 0), FindPlainRoute(*m_world, from, to, 0).m_cost * 1.0001f);
}

// More kinds of walker than tables are kept for, one after another: those
// without tables go by the straight line, and all are found. A jail door
// and a metal detector make each kind's steps cost differently.
TEST_F(GridNavigationLandmarksTest, WalkersBeyondTheKeptTablesAreStillRouted)
{
    UseSteppedClock();
    WallBox(4, 4, 14, 12);
    SetMaterial(4, 8, MaterialLibrary::MaterialConcreteFloor);
    Place(WorldObject::TypeJailDoor, 4.5f, 8.5f);
    Place(WorldObject::TypeMetalDetector, 7.5f, 8.5f);
    RebuildSectors();
    const int kindBits[] = {Nav::FlagDoorsDouble, Nav::FlagGuardDoors, Nav::FlagMetalLow, Nav::FlagMetalMedium,
                            Nav::FlagMetalHigh};
    for (int round = 0; round < 2; ++round)
    {
        for (int kind = 0; kind < 24; ++kind)
        {
            int flags = 0;
            for (int bit = 0; bit < 5; ++bit)
                flags |= (kind >> bit & 1) ? kindBits[bit] : 0;
            BuildTables(flags);
            NavRoute* route = RouteToEnd(Vector2(1.5f, 1.5f), Vector2(9.5f, 8.5f), flags);
            ASSERT_NE(route, nullptr) << flags;
            ExpectWholePath(*route, WorldPosition(1, 1), WorldPosition(9, 8));
        }
    }
}

}  // namespace
