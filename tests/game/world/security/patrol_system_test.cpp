/*
 * Tests the patrol system: guard and dog route flags on grid cells, stations that guards attach
 * to, and each guard's controller, which hands out the next cell to walk. The fixture lays routes
 * cell by cell and places guards by type. It drives the game clock through m_timeIndex, which also
 * supplies visit stamps and station renewal times, and it captures stderr to check warnings. The
 * cases cover choosing the next cell, detaching when a station or route is lost, station lease
 * timing, and calls made off the grid. They also cover the "Patrols" save section: round trips,
 * damaged station lists, older saves and grown maps.
 */
#include "world/security/patrol_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "save_text.h"
#include "tosser/directory.h"
#include "world/people/guard.h"
#include "world/security/patrol_controller.h"
#include "world_fixture.h"

// Routes, stations and the controller that walks a guard along them; the
// guards are placed by hand at each cell their controller names.
namespace
{

class PatrolSystemTest : public WorldFixture
{
protected:
    // The patrol system is dereferenced without a check, so this is only usable once a world
    // exists. Tests that call MakeWorld again reach the new world's system through m_world.
    PatrolSystem& Patrols() { return *m_world->m_patrolSystem; }

    // A guard route along the row from x0 to x1, inclusive.
    void GuardRow(int x0, int x1, int y)
    {
        // The bounds are inclusive: GuardRow(5, 7, 5) marks the three cells (5,5), (6,5) and
        // (7,5).
        for (int x = x0; x <= x1; ++x)
            Patrols().SetGuardRoute(x, y, true);
    }

    // Place returns a generic object, and dynamic_cast gives null if it is not a Guard. Callers
    // dereference the result, so they rely on TypeEntityGuard producing one.
    Guard* NewGuard(float x, float y) { return dynamic_cast<Guard*>(Place(WorldObject::TypeEntityGuard, x, y)); }

    void SetMinutes(double minutes) { m_world->m_timeIndex = minutes; }

    // The cells his controller names, one a game minute, with him set down
    // at each as soon as it is named.
    std::vector<WorldPosition> Walk(Guard& guard, int steps)
    {
        std::vector<WorldPosition> walked;
        // The loop stops as soon as the controller goes inactive, so the list can be shorter than
        // steps. Callers compare the whole string, so an early stop shows up as a shorter path.
        for (int step = 0; step < steps && guard.m_patrol.IsActive(); ++step)
        {
            // The target is asked for before the guard moves, so each call sees him standing on
            // the previous answer.
            const WorldPosition target = guard.m_patrol.GetTarget();
            walked.push_back(target);
            // Adding 0.5 puts him at the cell's centre, so his cell is exactly the target just
            // named.
            guard.m_pos.Set(target.x + 0.5f, target.y + 0.5f);
            // Each step is a minute later, so visit stamps from different steps differ and the
            // least-visited rule can tell them apart.
            SetMinutes(m_world->m_timeIndex + 1.0);
        }
        return walked;
    }

    static std::string Cells(const std::vector<WorldPosition>& cells)
    {
        std::string text;
        for (const WorldPosition& cell : cells)
            text += "(" + std::to_string(cell.x) + "," + std::to_string(cell.y) + ")";
        return text;
    }

    static std::string CapturedLog(const std::function<void()>& action)
    {
        // Everything the action writes to stderr between these gtest helper calls is returned as
        // one string.
        testing::internal::CaptureStderr();
        action();
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(PatrolSystemTest, AGuardWalksAStraightRouteToItsEndTurnsAndWalksBack)
{
    GuardRow(5, 7, 5);
    Patrols().CreateStation(5, 5);
    Guard* guard = NewGuard(2.5f, 2.5f);
    guard->m_patrol.AttachToPatrol(5, 5);
    ASSERT_TRUE(guard->m_patrol.IsActive());
    // The first answer is the station itself, as he is not there yet.
    EXPECT_EQ(Cells(Walk(*guard, 8)), "(5,5)(6,5)(7,5)(6,5)(5,5)(6,5)(7,5)(6,5)");
    EXPECT_TRUE(guard->m_patrol.IsActive());
    // The far end of the route was reached on the third step, and its visit record names this
    // guard.
    EXPECT_EQ(Patrols().GetCell(7, 5)->m_lastVisitor, guard->m_id);
}

TEST_F(PatrolSystemTest, TheNextCellIsTheLeastVisitedRouteNeighbourOfTheWalkersKind)
{
    // A crossing at (5, 5): west (4, 5), north (5, 4), south (5, 6), east (6, 5).
    struct Case
    {
        const char* name;
        bool dogRoute;
        // Per neighbour in the order west, north, south, east: route kind
        // ('g' guard, 'd' dog, 'b' both, '-' none) and Visit.
        const char* kinds;
        float visits[4];
        WorldPosition expected;
    };
    // Tracing two rows: with visits {3, 1, 2, 4}, north (5,4) has the lowest stamp and wins. With
    // all zero, east (6,5) wins as the last in the order. When no neighbour has the walker's kind,
    // the answer is (9,9), the cell passed in as the one he came from.
    const Case cases[] = {
        {"ties go to the later neighbour", false, "gggg", {0, 0, 0, 0}, {6, 5}},
        {"the least visited wins", false, "gggg", {3, 1, 2, 4}, {5, 4}},
        {"a guard never takes a dog-only cell", false, "dgdg", {0, 5, 0, 6}, {5, 4}},
        {"a cell on both routes is a guard's too", false, "bg--", {1, 2, 0, 0}, {4, 5}},
        {"a dog handler keeps to dog cells", true, "gdgb", {0, 7, 0, 7}, {6, 5}},
        {"with no neighbour of his kind he goes back", false, "d-d-", {0, 0, 0, 0}, {9, 9}},
    };
    const WorldPosition neighbours[] = {{4, 5}, {5, 4}, {5, 6}, {6, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh grid, so route flags and visits from the case before cannot leak
        // in.
        MakeWorld(kWidth, kHeight);
        for (int i = 0; i < 4; ++i)
        {
            const char kind = c.kinds[i];
            // The two flags are set independently, so 'b' raises both and '-' clears both.
            Patrols().SetGuardRoute(neighbours[i].x, neighbours[i].y, kind == 'g' || kind == 'b');
            Patrols().SetDogRoute(neighbours[i].x, neighbours[i].y, kind == 'd' || kind == 'b');
            // The stamp takes the current clock, so this sets the neighbour's visit value to the
            // case's number.
            SetMinutes(c.visits[i]);
            // A default ObjectId is passed as the visitor; only the time matters for the choice.
            Patrols().StampVisit(neighbours[i], ObjectId());
        }
        const WorldPosition next = Patrols().GetNextCell({5, 5}, {9, 9}, true, c.dogRoute);
        EXPECT_EQ(Cells({next}), Cells({c.expected}));
    }
}

TEST_F(PatrolSystemTest, AControllerDetachesWhenItsStationOrRouteIsLost)
{
    struct Case
    {
        const char* name;
        // Each loss gets the patrol system and a second guard, so one case can take the station
        // with the rival and the others can edit the grid.
        std::function<void(PatrolSystem&, Guard& rival)> loss;
    };
    const Case cases[] = {
        {"another guard takes the station", [](PatrolSystem&, Guard& rival) { rival.m_patrol.AttachToPatrol(5, 5); }},
        {"the station is removed", [](PatrolSystem& patrols, Guard&) { patrols.RemoveStation(5, 5); }},
        {"the cell he heads for is cleared", [](PatrolSystem& patrols, Guard&) { patrols.SetGuardRoute(6, 5, false); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeWorld(kWidth, kHeight);
        GuardRow(5, 7, 5);
        Patrols().CreateStation(5, 5);
        Guard* guard = NewGuard(5.5f, 5.5f);
        Guard* rival = NewGuard(2.5f, 2.5f);
        guard->m_patrol.AttachToPatrol(5, 5);
        // Standing on the station already, he gets the next route cell first. In the first test he
        // starts away from it and is sent to (5,5).
        ASSERT_EQ(Cells({guard->m_patrol.GetTarget()}), "(6,5)");
        c.loss(Patrols(), *rival);
        EXPECT_EQ(Cells({guard->m_patrol.GetTarget()}), "(6,5)") << "he is told the cell he had";
        // After the loss the controller is inactive, although GetTarget still repeated (6,5).
        EXPECT_FALSE(guard->m_patrol.IsActive());
    }
}

TEST_F(PatrolSystemTest, AttachingWhereNoStationStandsLogsAndChangesNothing)
{
    GuardRow(5, 7, 5);
    Guard* guard = NewGuard(5.5f, 5.5f);
    // (6,5) is a route cell, but no station was ever created there.
    const std::string log = CapturedLog([&] { guard->m_patrol.AttachToPatrol(6, 5); });
    EXPECT_NE(log.find("WARNING: Tried to attach to patrol but not a valid start position"), std::string::npos);
    EXPECT_FALSE(guard->m_patrol.IsActive());
    // Both positions keep (-1,-1), the controller's unattached value.
    EXPECT_EQ(Cells({guard->m_patrol.m_thisPos, guard->m_patrol.m_stationPos}), "(-1,-1)(-1,-1)");
}

TEST_F(PatrolSystemTest, AStationIsFreeFiveGameMinutesAfterItsGuardLastRenewedIt)
{
    // A new station's renewal time is 0, so at 4.9 it is still taken and at 5.0 it is free: five
    // minutes on the dot.
    SetMinutes(4.9);
    Patrols().CreateStation(3, 3);
    Patrols().CreateStation(8, 3);
    // The duplicate on (3,3) adds no entry, which is why (8,3) is found once (3,3) is held.
    Patrols().CreateStation(3, 3);  // one station a cell
    WorldPosition found(-1, -1);
    EXPECT_FALSE(Patrols().FindEmptyStation(found)) << "a new station counts as renewed at minute 0";
    SetMinutes(5.0);
    ASSERT_TRUE(Patrols().FindEmptyStation(found));
    EXPECT_EQ(Cells({found}), "(3,3)") << "the first made is found first";

    Guard* guard = NewGuard(3.5f, 3.5f);
    // Naming a guard holds the station, so the search skips (3,3) and returns (8,3).
    Patrols().NotifyGuardAttached(3, 3, guard->m_id);
    ASSERT_TRUE(Patrols().FindEmptyStation(found));
    EXPECT_EQ(Cells({found}), "(8,3)");
    SetMinutes(9.5);
    // A renewal at 9.5 frees the station at 14.5: at 14.4 it is still held, and at 14.5 it is
    // free.
    EXPECT_TRUE(Patrols().OccupyStation({3, 3}, guard->m_id)) << "renewed at 9.5";
    EXPECT_FALSE(Patrols().OccupyStation({8, 3}, ObjectId())) << "no guard matches an empty station";
    EXPECT_FALSE(Patrols().OccupyStation({4, 3}, guard->m_id));
    Patrols().RemoveStation(8, 3);
    SetMinutes(14.4);
    // (8,3) is gone, so the only candidate left is (3,3).
    EXPECT_FALSE(Patrols().FindEmptyStation(found));
    SetMinutes(14.5);
    EXPECT_TRUE(Patrols().FindEmptyStation(found));
    // Once the lease lapses, the station reads as free to the search but still records its last
    // guard.
    EXPECT_EQ(Patrols().GetStation(3, 3).m_guard, guard->m_id);
    // Asking for a removed station gives an entry at (-1,-1).
    EXPECT_EQ(Cells({{Patrols().GetStation(8, 3).m_x, Patrols().GetStation(8, 3).m_y}}), "(-1,-1)");
}

TEST_F(PatrolSystemTest, NothingDoneOffTheGridShowsOnTheSharedOffGridCell)
{
    // These are one column left of 0, one past the last column (kWidth), and one past the last row
    // (kHeight).
    for (const WorldPosition& off : {WorldPosition(-1, 0), WorldPosition(kWidth, 3), WorldPosition(2, kHeight)})
    {
        Patrols().SetGuardRoute(off.x, off.y, true);
        Patrols().SetDogRoute(off.x, off.y, true);
        SetMinutes(600.0);
        Patrols().StampVisit(off, ObjectId(1, 1));
    }
    for (const WorldPosition& off : {WorldPosition(-5, -5), WorldPosition(kWidth, 3)})
    {
        // GetCell hands back a shared cell for any off-grid position, even one never written, such
        // as (-5,-5). Writes made off the grid must leave it blank.
        const PatrolSystemCell* cell = Patrols().GetCell(off.x, off.y);
        EXPECT_FALSE(cell->m_set || cell->m_dog || Patrols().IsPatrolRoute(off.x, off.y));
        EXPECT_EQ(cell->m_visit, 0.0f);
        EXPECT_FALSE(cell->m_lastVisitor.IsValid());
    }
}

// --- saving ----------------------------------------------------------------------------------

class PatrolSaveTest : public PatrolSystemTest
{
protected:
    // A guard attached at the west end of a route along row 4 from x 2 to 6,
    // standing there and already heading for (3, 4).
    ObjectId PatrollingGuard()
    {
        GuardRow(2, 6, 4);
        Patrols().CreateStation(2, 4);
        Guard* guard = NewGuard(2.5f, 4.5f);
        guard->m_patrol.AttachToPatrol(2, 4);
        // As an EXPECT this records a failure but still returns the id, so the calling test
        // carries on.
        EXPECT_EQ(Cells({guard->m_patrol.GetTarget()}), "(3,4)");
        return guard->m_id;
    }

    // The world replaced by one read from the save tree, as loading a map does.
    bool LoadInPlace(Directory& root)
    {
        // Both the app's pointer and the fixture's pointer move to the new world, so neither is
        // left pointing at the deleted one.
        delete m_app.m_world;
        m_app.m_world = m_world = new World;
        return m_world->Read(&root);
    }

    // The section as the world writes it.
    Directory* Written(Directory& root)
    {
        Directory* section = root.AddDirectory("Patrols");
        Patrols().Write(section);
        return section;
    }
};

TEST_F(PatrolSaveTest, RoutesVisitsAndStationsComeBackAndSaveAlike)
{
    GuardRow(2, 6, 4);
    Patrols().SetDogRoute(4, 4, true);
    Patrols().SetDogRoute(4, 5, true);
    // Creating (6,4) before (2,4) lets the test check that the order survives the round trip.
    Patrols().CreateStation(6, 4);
    Patrols().CreateStation(2, 4);
    Guard* guard = NewGuard(2.5f, 4.5f);
    const ObjectId guardId = guard->m_id;
    // Setting the clock first makes both the attach renewal and the visit on (3,4) carry 612.25.
    SetMinutes(612.25);
    guard->m_patrol.AttachToPatrol(2, 4);
    Patrols().StampVisit({3, 4}, guardId);

    Directory before;
    const std::string text = PlainText(*Written(before));
    // Reading into a fresh world keeps the loaded section from merging with the state that wrote
    // it.
    MakeWorld(kWidth, kHeight);
    Patrols().Read(before.GetDirectory("Patrols"));
    Directory after;
    // The section is written, read, and written again; FirstDifference returns "" when the two
    // texts match.
    EXPECT_EQ(FirstDifference(PlainText(*Written(after)), text), "");

    EXPECT_TRUE(Patrols().GetCell(4, 4)->m_set && Patrols().GetCell(4, 4)->m_dog);
    EXPECT_TRUE(Patrols().GetCell(4, 5)->m_dog && !Patrols().GetCell(4, 5)->m_set);
    EXPECT_FLOAT_EQ(Patrols().GetCell(3, 4)->m_visit, 612.25f);
    ASSERT_EQ(Patrols().GetStations().Size(), 2);
    EXPECT_EQ(Patrols().GetStations()[0].m_x, 6) << "stations keep their order";
    EXPECT_EQ(Patrols().GetStation(2, 4).m_guard, guardId);
    EXPECT_FLOAT_EQ(Patrols().GetStation(2, 4).m_lastOccupied, 612.25f);
}

TEST_F(PatrolSaveTest, DamagedStationListsLoadWhatTheyCanWithALogLine)
{
    struct Case
    {
        const char* name;
        int size;
        // Entries as (x, y) under "[i n]" for n = 0, 1, ...
        std::vector<WorldPosition> entries;
        const char* logged;  // empty: nothing
        const char* stations;
    };
    // A huge size still reads the two entries present and logs a line. A negative size reads none.
    // Extra entries past the size are ignored quietly. An off-map station is dropped with a log
    // line. A second station on the same cell is dropped quietly.
    const Case cases[] = {
        {"a size no map could hold", 2000000000, {{1, 1}, {2, 2}}, "\"Size\" 2000000000", "(1,1)(2,2)"},
        {"a negative size", -3, {{1, 1}}, "\"Size\" -3", ""},
        {"entries past the size", 1, {{1, 1}, {2, 2}}, "", "(1,1)"},
        {"a station off the map", 2, {{1, 1}, {kWidth, 0}}, "lies off the map", "(1,1)"},
        {"two stations on one cell", 2, {{3, 3}, {3, 3}}, "", "(3,3)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeWorld(kWidth, kHeight);
        Directory section;
        Directory* stations = section.AddDirectory("Stations");
        stations->CreateData("Size", c.size);
        for (size_t i = 0; i < c.entries.size(); ++i)
        {
            Directory* entry = stations->AddDirectory(Directory::ElementName(static_cast<int>(i)));
            entry->CreateData("x", c.entries[i].x);
            entry->CreateData("y", c.entries[i].y);
        }
        const std::string log = CapturedLog([&] { Patrols().Read(&section); });
        // An empty logged text means stderr must stay completely empty.
        if (*c.logged)
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        else
            EXPECT_EQ(log, "");
        std::vector<WorldPosition> read;
        for (int i = 0; i < Patrols().GetStations().Size(); ++i)
            read.push_back({Patrols().GetStations()[i].m_x, Patrols().GetStations()[i].m_y});
        EXPECT_EQ(Cells(read), c.stations);
    }
}

TEST_F(PatrolSaveTest, AnOlderSaveWithoutStationsLoadsRoutesAndDetachesItsPatrols)
{
    const ObjectId guardId = PatrollingGuard();
    std::string text = SavedText(*m_world);
    // As a save from before stations and station positions were kept.
    for (const char* key : {"Patrol.StationPos.x", "Patrol.StationPos.y"})
    {
        const size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        // Prefixing "Old" hides both keys from the reader while leaving the rest of the text
        // intact.
        text.replace(at, std::string(key).size(), std::string("Old") + key);
    }
    const size_t stations = text.find("Stations");
    ASSERT_NE(stations, std::string::npos);
    // This renames only the first "Stations", keeping the length at 8 characters so the text still
    // parses.
    text.replace(stations, 8, "Unknowns");

    Directory root;
    ASSERT_TRUE(ParseTree(text, root));
    ASSERT_TRUE(LoadInPlace(root));
    EXPECT_TRUE(Patrols().GetCell(6, 4)->m_set);
    EXPECT_EQ(Patrols().GetStations().Size(), 0);
    auto* loaded = dynamic_cast<Guard*>(m_world->GetObject(guardId));
    ASSERT_NE(loaded, nullptr);
    // The controller is still active straight after loading; the first GetTarget then detaches it,
    // because no station stands at its position.
    EXPECT_TRUE(loaded->m_patrol.IsActive());
    loaded->m_patrol.GetTarget();
    EXPECT_FALSE(loaded->m_patrol.IsActive());
}

TEST_F(PatrolSaveTest, OnAMapGrownLeftAndUpThePatrolWalksOnFromItsMovedStation)
{
    const ObjectId guardId = PatrollingGuard();
    Directory root;
    m_world->Write(&root);

    // The map grows 5 columns left and 2 rows up, which shifts content by (5, 2). The station at
    // (2,4) moves to (7,6), the route end (6,4) to (11,6), and the target (3,4) to (8,6).
    World::ResizedSavedWorld(&root, kWidth + 5, kHeight + 2, 5, 2);
    ASSERT_TRUE(LoadInPlace(root));
    EXPECT_TRUE(Patrols().IsStation(7, 6));
    EXPECT_TRUE(Patrols().GetCell(11, 6)->m_set);
    auto* moved = dynamic_cast<Guard*>(m_world->GetObject(guardId));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(Cells({moved->m_patrol.GetTarget()}), "(8,6)");
    EXPECT_TRUE(moved->m_patrol.IsActive());
}

}  // namespace
