/*
 * Tests the escape tunnel manager on a prisoner fixture. It covers each cell's digging cost, the
 * swept cost field that points toward the map's edge, and when a prisoner may start a dig. It also
 * covers how needs ticks dig the head cell by cell, the breakout, returning and rumbled paths, how
 * discovery spreads along dug cells, and the save round trip, including damaged saves. Every test
 * works on a small map with one cell whose toilet sits over the tunnel entrance. Helpers place the
 * inmate, run enough sweep slices to settle the cost field, and write a digger record into a
 * "Tunnels" directory so a test can start from any state. Table tests that need a clean world call
 * MakeWorld again for each case and rebuild the room.
 */
#include <cfloat>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "people/prisoner_fixture.h"
#include "render/effects_system.h"
#include "save_text.h"
#include "tosser/directory.h"
#include "world/facilities/water_system.h"
#include "world/security/contraband_system.h"
#include "world/security/escape_map.h"
#include "world/security/escape_tunnel_manager.h"

namespace
{

using Digger = EscapeTunnelDigger;

// A 20 x 16 map with one prison cell against its west edge:
//
//   x:  0   4
//   y4  #####      walls, indoors to the walls; the cell's floor is
//       #T  #      x 1..3, y 5..7, its toilet (T) at (1, 5)
//       #   #
//       #   #
//   y8  #####
//
// The cheapest way out of the toilet's cell runs west through the wall at
// (0, 5) to the map's edge.
class EscapeTunnelTest : public PrisonerFixture
{
protected:
    // The toilet cell, which the cost field cases expect to cost 23 and to point west through the
    // wall.
    static constexpr int kToiletX = 1, kToiletY = 5;
    // Handed to the inmate as contraband so the breakout test can check the tool comes back to his
    // hand.
    static constexpr int kScrewdriver = MaterialLibrary::EquipmentScrewdriver;
    // One needs tick.
    static constexpr float kStep = EscapeTunnelManager::StepTime;

    void SetUp() override
    {
        PrisonerFixture::SetUp();
        // Builds the walled room of the map drawing; tests that remake the world repeat this call
        // after MakeWorld.
        IndoorRoom(0, 4, 4, 8);
    }

    EscapeTunnelManager& Tunnels() { return *m_world->m_escapeTunnelManager; }
    // Unlike EditCell, GetCell also answers for cells off the grid: the field test reads a blank
    // cell at (-1, 5) through it.
    const EscapeTunnelCell& Cell(int x, int y) { return *Tunnels().GetCell(x, y); }
    // Tests compare this count before and after a call, so only the difference matters.
    int Effects() { return m_world->m_effectsSystem->NumEffects(); }
    // The digger's state; -1 without one.
    int State(const ObjectId& prisoner)
    {
        // After a returning digger reaches his cell, or after a breakout, the record is gone and
        // this reads -1.
        const Digger* digger = Tunnels().GetDigger(prisoner);
        return digger ? digger->m_state : -1;
    }

    // The inmate of the cell, with its toilet unless told otherwise.
    Prisoner* CellInmate(bool toilet = true, int zone = MaterialLibrary::ZoneCell)
    {
        if (toilet)
            Place(WorldObject::TypeToilet, kToiletX + 0.5f, kToiletY + 0.5f);
        // His spot in the cell's middle is the bed position that DummyAt later checks for the
        // decoy.
        Prisoner* prisoner = Inmate(2.5f, 6.5f);
        // The zone covers the cell's floor, x 1..3 and y 5..7; the start test passes solitary here
        // to show only a cell zone counts.
        Room* room = Zone(1, 5, 3, 3, zone);
        // The inmate is returned even when no room was made, so callers check only the prisoner.
        if (prisoner && room)
            m_world->AssignPrisonerToCell(prisoner->m_id, room->m_id);
        return prisoner;
    }

    // Enough slices of the cost field's sweep to settle this small map.
    void SweepCosts()
    {
        // Each Update with zero elapsed time advances the cost sweep by one slice; the field
        // test's costs depend on twelve slices settling this 20 x 16 map.
        for (int i = 0; i < 12; ++i)
            Tunnels().Update(0.0f);
    }

    // The escape map counts the cell as a way out.
    void Unsecure(int x, int y) { m_world->m_escapeMap->GetValue(x, y)->m_distance = 3.0f; }

    // Needs ticks of five minutes, the first starting the dig, until the
    // digger's route has that many cells or the digger is gone; false after
    // the tick limit.
    bool DigUntilRoute(const ObjectId& id, size_t cells, int ticks = 1000)
    {
        for (int i = 0; i < ticks; ++i)
        {
            // The first call starts the dig with a route of only the toilet cell; later calls dig
            // the head.
            Tunnels().ProgressTunnel(id, kStep);
            const Digger* digger = Tunnels().GetDigger(id);
            // A vanished digger also returns true, so callers check the state or route afterwards.
            if (!digger || digger->m_route.size() >= cells)
                return true;
        }
        return false;
    }

    // The "Tunnels" section of a save holding dug cells and one digger.
    static void SaveDigger(Directory& section, const ObjectId& prisoner, const char* state,
                           const std::vector<WorldPosition>& route)
    {
        // Each route cell becomes an "x y" child holding Dug 1, the same key form the save test
        // looks for as "12 12".
        for (const WorldPosition& cell : route)
            section.AddDirectory(std::to_string(cell.x) + " " + std::to_string(cell.y))->CreateData("Dug", 1.0f);
        Directory* diggers = section.AddDirectory("Diggers");
        // A Size of 1 with element 0 forms a one-element list; the hostile save test swaps in an
        // oversized Size.
        diggers->CreateData("Size", 1);
        Directory* saved = diggers->AddDirectory(Directory::ElementName(0));
        // The prisoner's ObjectId is kept as its index and unique id, which Read must match to
        // find him.
        saved->CreateData("Id.i", prisoner.m_index);
        saved->CreateData("Id.u", prisoner.m_uniqueId);
        saved->CreateData("Timer", 0.0f);
        // The state is stored by name, such as "Digging"; a name Read does not know is loaded as
        // StateStarted.
        saved->CreateData("State", state);
        Directory* savedRoute = saved->AddDirectory("Route");
        for (const WorldPosition& cell : route)
        {
            // Every step child is named "i" and they are read back in order; the hostile test
            // shows an off-map step is dropped while the others keep their order.
            Directory* step = savedRoute->AddDirectory("i");
            step->CreateData("Pos.x", cell.x);
            step->CreateData("Pos.y", cell.y);
        }
    }

    // A fresh tunnel grid holding that digger's route, dug through.
    void LoadDigger(const ObjectId& prisoner, const char* state, const std::vector<WorldPosition>& route)
    {
        // Clears the grid and diggers first, so each load starts from nothing and earlier loads
        // leave no dug cells or records behind.
        Tunnels().Initialise();
        Directory section;
        SaveDigger(section, prisoner, state, route);
        Tunnels().Read(&section);
    }

    // The decoy left where he lay.
    bool DummyAt(const Vector2& pos)
    {
        // Truncates the position to its cell and looks for a dummy object there.
        return m_world->LookupObject(static_cast<int>(pos.x), static_cast<int>(pos.y), WorldObject::TypeDummy)
            .IsValid();
    }
};

TEST_F(EscapeTunnelTest, DiggingCostFollowsTheMaterialPipesDiggingAndSecurity)
{
    struct Case
    {
        const char* name;
        int material;
        bool indoor;
        int pipe;
        float dug;
        bool secure;
        float cost;
    };
    const int ground = MaterialLibrary::MaterialDirt;
    const int brick = MaterialLibrary::MaterialBrickWall;
    const int perimeter = MaterialLibrary::MaterialPerimeterWall;
    const int none = WaterSystemCell::PipeNone;
    // Digging time in minutes is cost times 45: a cost-10 floor gains kStep / 450 per five-minute
    // tick, so the 200 of an indoor perimeter wall takes 9000 minutes.
    const Case cases[] = {
        {"outdoor ground", ground, false, none, 0.0f, true, 1.0f},
        {"indoor floor", ground, true, none, 0.0f, true, 10.0f},
        {"outdoor wall", brick, false, none, 0.0f, true, 5.0f},
        {"indoor wall", brick, true, none, 0.0f, true, 13.0f},
        {"outdoor perimeter wall", perimeter, false, none, 0.0f, true, 20.0f},
        {"indoor perimeter wall: 9000 minutes", perimeter, true, none, 0.0f, true, 200.0f},
        {"under a large pipe", perimeter, true, WaterSystemCell::PipeLarge, 0.0f, true, 80.0f},
        {"under a small pipe", ground, true, WaterSystemCell::PipeSmall, 0.0f, true, 6.0f},
        {"half dug", ground, true, none, 0.5f, true, 5.25f},
        {"outside the secure area", ground, false, none, 0.0f, false, 0.1f},
    };
    // One cell serves every case; each case sets all five inputs, so nothing carries over from the
    // case before.
    const int x = 10, y = 10;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetMaterial(x, y, c.material);
        m_world->GetCell(x, y)->m_indoor = c.indoor;
        m_world->m_waterSystem->GetCell(x, y)->m_pipeType = c.pipe;
        Tunnels().EditCell(x, y)->m_dug = c.dug;
        // FLT_MAX marks the cell as inside the secure area; a finite distance such as 3 makes the
        // escape map count it as a way out, which drops the cost to 0.1.
        m_world->m_escapeMap->GetValue(x, y)->m_distance = c.secure ? FLT_MAX : 3.0f;
        EXPECT_FLOAT_EQ(Tunnels().DetermineCellCost(x, y), c.cost);
    }
}

TEST_F(EscapeTunnelTest, TheCostFieldPointsToTheNearestEdgeAndNothingWritesTheEdgeCell)
{
    // Before any sweep no cell is reached, so the direction is (0, 0) and no tunnel is feasible.
    EXPECT_EQ(Tunnels().DetermineBestDirection(10, 10), WorldPosition(0, 0)) << "nothing reached before a sweep";
    EXPECT_FALSE(Tunnels().TunnelFeasable(10, 10));
    SweepCosts();

    struct Case
    {
        int x, y;
        float cost;
        WorldPosition direction;
    };
    // A cell's cost is its own cost summed along the cheapest way to the edge. (8, 6) goes up
    // through seven outdoor cells at 1 each, rather than west through the room. The toilet adds
    // its floor's 10 to the wall's 13.
    const Case cases[] = {
        {10, 0, 1.0f, {0, -1}},   // off the top edge
        {19, 10, 1.0f, {1, 0}},   // off the east edge
        {10, 15, 1.0f, {0, 1}},   // off the south edge
        {0, 0, 1.0f, {-1, 0}},    // a corner: west is tried first
        {8, 6, 7.0f, {0, -1}},    // up rather than further along
        {1, 5, 23.0f, {-1, 0}},   // the toilet: floor 10, through the wall's 13
        {0, 5, 13.0f, {-1, 0}},   // the cell's wall, at the edge
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_FLOAT_EQ(Cell(c.x, c.y).m_cost, c.cost);
        EXPECT_EQ(Tunnels().DetermineBestDirection(c.x, c.y), c.direction);
    }
    EXPECT_TRUE(Tunnels().TunnelFeasable(1, 5));

    // EditCell refuses any cell off the grid, on either side.
    EXPECT_EQ(Tunnels().EditCell(-1, 5), nullptr);
    EXPECT_EQ(Tunnels().EditCell(20, 0), nullptr);
    const EscapeTunnelCell& edge = Cell(-1, 5);
    EXPECT_EQ(edge.m_cost, 0.0f);
    EXPECT_EQ(edge.m_dug, 0.0f);
    EXPECT_FALSE(edge.m_entrance || edge.m_discovered);
}

TEST_F(EscapeTunnelTest, ADigStartsOnlyUnderTheToiletOfHisOwnCell)
{
    struct Case
    {
        const char* name;
        bool toilet;
        int zone;
        bool toiletFound;
        bool starts;
    };
    const Case cases[] = {
        {"no toilet", false, MaterialLibrary::ZoneCell, false, false},
        {"not a cell", true, MaterialLibrary::ZoneSolitary, false, false},
        {"the tunnel under his toilet was found", true, MaterialLibrary::ZoneCell, true, false},
        {"his cell's toilet", true, MaterialLibrary::ZoneCell, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeWorld(kWidth, kHeight);
        IndoorRoom(0, 4, 4, 8);
        Prisoner* prisoner = CellInmate(c.toilet, c.zone);
        ASSERT_NE(prisoner, nullptr);
        // A toilet cell already marked discovered must stop a start even in his own cell.
        Tunnels().EditCell(kToiletX, kToiletY)->m_discovered = c.toiletFound;

        // ProgressTunnel returns true only when a dig is under way after the call.
        EXPECT_EQ(Tunnels().ProgressTunnel(prisoner->m_id, kStep), c.starts);
        EXPECT_EQ(Tunnels().IsDiggingTunnel(prisoner->m_id), c.starts) << "a failed start leaves no record";
        EXPECT_EQ(Cell(kToiletX, kToiletY).m_entrance, c.starts);
        if (const Digger* digger = Tunnels().GetDigger(prisoner->m_id))
        {
            EXPECT_EQ(digger->m_state, Digger::StateDigging);
            EXPECT_EQ(digger->m_route, std::vector<WorldPosition>{WorldPosition(kToiletX, kToiletY)});
        }
    }
    // An unknown prisoner id starts nothing.
    EXPECT_FALSE(Tunnels().ProgressTunnel(ObjectId(999, 999), kStep)) << "nobody to dig";
    // Only the last case started a digger, and the unknown id added none.
    EXPECT_EQ(Tunnels().NumDiggers(), 1);
}

TEST_F(EscapeTunnelTest, EachCellIsDugThroughBeforeTheNextIsBegun)
{
    Prisoner* prisoner = CellInmate();
    SweepCosts();
    const ObjectId id = prisoner->m_id;
    // The first call only starts the dig; the second does the first five minutes of digging.
    ASSERT_TRUE(Tunnels().ProgressTunnel(id, kStep));
    Tunnels().ProgressTunnel(id, kStep);
    // Five minutes on a cost-10 floor at 45 minutes per cost unit gives 5 / 450 of the cell.
    EXPECT_FLOAT_EQ(Cell(kToiletX, kToiletY).m_dug, kStep / (10.0f * 45.0f));
    EXPECT_FALSE(Tunnels().IsTunneled(kToiletX, kToiletY));

    // The route grows to two cells only after the toilet cell reaches a full 1.0.
    ASSERT_TRUE(DigUntilRoute(id, 2));
    EXPECT_EQ(Cell(kToiletX, kToiletY).m_dug, 1.0f);
    EXPECT_TRUE(Tunnels().IsTunneled(kToiletX, kToiletY));
    // A new head is shown at 0.1 before any real progress on it.
    EXPECT_FLOAT_EQ(Cell(0, 5).m_dug, 0.1f) << "the new head shows a start";
    EXPECT_FALSE(Tunnels().IsTunneled(0, 5));
    EXPECT_TRUE(Tunnels().IsDiggerInCell(0, 5));
    EXPECT_FALSE(Tunnels().IsDiggerInCell(kToiletX, kToiletY));
    // The crawl back takes five minutes per route cell: two cells give 10.
    EXPECT_FLOAT_EQ(Tunnels().CalculateReturnTime(id), 10.0f);
    // While he digs, he is not yet hidden.
    EXPECT_FALSE(prisoner->m_hidden) << "still under his blanket as far as anyone knows";
}

TEST_F(EscapeTunnelTest, ADiggerPastTheSecureAreaOrTheMapsEdgeComesUpAtTheHead)
{
    struct Case
    {
        const char* name;
        bool headSecure;
    };
    // At the map's edge the way on leads off the grid.
    const Case cases[] = {{"the head is past the secure area", false}, {"the way on leads off the map", true}};
    // In the first case (0, 5) lies outside the secure area; in the second the cheapest step from
    // (0, 5) is (-1, 5), off the grid.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeWorld(kWidth, kHeight);
        IndoorRoom(0, 4, 4, 8);
        Prisoner* prisoner = CellInmate();
        ASSERT_NE(prisoner, nullptr);
        const ObjectId id = prisoner->m_id;
        const Vector2 bed = prisoner->m_pos;
        // The screwdriver is given so the breakout can be seen handing it back.
        m_world->m_contrabandSystem->GivePrisonerContraband(prisoner, kScrewdriver);
        if (!c.headSecure)
            Unsecure(0, 5);
        SweepCosts();
        // A route of two cells means the head is (0, 5), under the cell's west wall.
        ASSERT_TRUE(DigUntilRoute(id, 2));

        int effects = Effects();
        // Digging stops once the head cannot go on, which switches the state to finished.
        for (int i = 0; i < 1000 && State(id) == Digger::StateDigging; ++i)
            Tunnels().ProgressTunnel(id, kStep);
        // On finishing, a decoy stays at his bed and he is hidden at the head's centre, which is
        // marked discovered.
        ASSERT_EQ(State(id), Digger::StateFinished);
        EXPECT_TRUE(DummyAt(bed));
        EXPECT_TRUE(prisoner->m_hidden);
        EXPECT_EQ(prisoner->m_pos, Vector2(0.5f, 5.5f));
        EXPECT_TRUE(Cell(0, 5).m_discovered);
        const EscapeTunnelCell& edge = Cell(-1, 5);
        EXPECT_TRUE(edge.m_dug == 0.0f && edge.m_cost == 0.0f && !edge.m_entrance && !edge.m_discovered);

        // The next call does the breakout: it returns true, yet the record is removed.
        EXPECT_TRUE(Tunnels().ProgressTunnel(id, kStep));
        EXPECT_FALSE(Tunnels().IsDiggingTunnel(id));
        // The wall cell he comes up through becomes dirt and is marked as a tunnel entrance.
        EXPECT_EQ(m_world->GetCell(0, 5)->m_material, MaterialLibrary::MaterialDirt);
        EXPECT_TRUE(Cell(0, 5).m_entrance);
        EXPECT_EQ(Effects() - effects, EscapeTunnelManager::BreakoutDustEffects);
        EXPECT_EQ(prisoner->m_misbehavior, Prisoner::MisbehaviorEscaping);
        EXPECT_FALSE(prisoner->m_hidden);
        EXPECT_EQ(prisoner->m_equipment, kScrewdriver) << "the tool comes out in his hand";
    }
}

TEST_F(EscapeTunnelTest, AReturningDiggerCrawlsBackACellEveryFiveMinutesUnlessFoundOut)
{
    Prisoner* prisoner = CellInmate();
    const ObjectId id = prisoner->m_id;
    // A three-cell route going north from the toilet cell.
    const std::vector<WorldPosition> route = {{1, 5}, {1, 4}, {1, 3}};

    struct Case
    {
        const char* name;
        const char* state;
    };
    // Digging, failed and finished diggers all accept a call back.
    for (const Case& c : {Case{"digging", "Digging"}, Case{"failed", "Failed"}, Case{"finished", "Finished"}})
    {
        SCOPED_TRACE(c.name);
        LoadDigger(id, c.state, route);
        // Three route cells at five minutes each give 15.
        EXPECT_FLOAT_EQ(Tunnels().CalculateReturnTime(id), 15.0f);
        Tunnels().RequestReturn(id);
        ASSERT_EQ(State(id), Digger::StateReturning);
        // Each tick drops the last route cell, from 3 to 2 and then 1; the call after that ends
        // the crawl.
        for (size_t left = route.size() - 1; left > 0; --left)
        {
            EXPECT_TRUE(Tunnels().ProgressTunnel(id, kStep));
            ASSERT_EQ(Tunnels().GetDigger(id)->m_route.size(), left);
        }
        EXPECT_TRUE(Tunnels().ProgressTunnel(id, kStep));
        EXPECT_FALSE(Tunnels().IsDiggingTunnel(id)) << "back in his cell";
        // Crawling back drops cells from the route but leaves them dug.
        EXPECT_EQ(Cell(1, 3).m_dug, 1.0f) << "the tunnel stays";
        EXPECT_EQ(prisoner->m_misbehavior, Prisoner::MisbehaviorNone);
    }

    LoadDigger(id, "Failed", route);
    // Without a call back a failed digger makes no progress, yet his record stays.
    EXPECT_FALSE(Tunnels().ProgressTunnel(id, kStep));
    EXPECT_TRUE(Tunnels().IsDiggingTunnel(id)) << "a failed digger with a route waits to be called back";

    LoadDigger(id, "Rumbled", route);
    // A rumbled digger refuses the call back and keeps his state.
    Tunnels().RequestReturn(id);
    EXPECT_EQ(State(id), Digger::StateRumbled);
}

TEST_F(EscapeTunnelTest, ACaughtDiggerUnderAWallBacksDownTheTunnelAndComesUpBeyondIt)
{
    Prisoner* prisoner = CellInmate();
    const ObjectId id = prisoner->m_id;
    const Vector2 bed = prisoner->m_pos;
    // The route runs from (1, 6) through the toilet cell to (0, 5), under the west wall.
    LoadDigger(id, "Digging", {{1, 6}, {1, 5}, {0, 5}});
    Tunnels().NotifyRumbled(ObjectId(999, 999), true);

    // A guard searching his bed finds the decoy; the tunnel is found from its entrance.
    Tunnels().NotifyRumbled(id, true);
    // Being rumbled leaves a decoy at his bed and hides him at the head, (0, 5).
    EXPECT_TRUE(DummyAt(bed));
    EXPECT_TRUE(prisoner->m_hidden);
    EXPECT_EQ(prisoner->m_pos, Vector2(0.5f, 5.5f));

    // Three spread intervals let discovery run along the route until it reaches the head at (0,
    // 5).
    for (int i = 0; i < 3; ++i)
        Tunnels().Update(EscapeTunnelManager::DiscoverySpreadTime);
    ASSERT_TRUE(Cell(0, 5).m_discovered);
    // With the head found, the next tick brings him up and removes the digger.
    EXPECT_TRUE(Tunnels().ProgressTunnel(id, kStep));
    EXPECT_FALSE(Tunnels().IsDiggingTunnel(id));
    EXPECT_EQ(prisoner->m_pos, Vector2(1.5f, 5.5f)) << "up at the last cell clear of the wall";
    // He comes up in the last route cell not under a wall, so (0, 5) keeps its wall and (1, 5)
    // becomes dirt.
    EXPECT_EQ(m_world->GetCell(0, 5)->m_material, kWall);
    EXPECT_EQ(m_world->GetCell(1, 5)->m_material, MaterialLibrary::MaterialDirt);
    EXPECT_EQ(prisoner->m_misbehavior, Prisoner::MisbehaviorEscaping);
    // The decoy is counted over the whole map; neither the rumble nor his coming up adds a second
    // one.
    LList<ObjectId> dummies;
    m_world->GetObjectsInZone(0, 0, kWidth, kHeight, dummies, WorldObject::TypeDummy);
    EXPECT_EQ(dummies.Size(), 1) << "one decoy";
}

TEST_F(EscapeTunnelTest, DiscoveryRunsAlongEveryBranchACellPerSpreadWithDust)
{
    Prisoner* prisoner = CellInmate();
    // A tunnel east along row 10 from (5, 10), with a branch south at (6, 10).
    LoadDigger(prisoner->m_id, "Returning", {{5, 10}, {6, 10}, {7, 10}, {8, 10}, {6, 11}});

    Tunnels().DiscoverTunnels(5, 10);
    // The repeated call and the off-map call add nothing: the first update shows dust for one cell
    // only.
    Tunnels().DiscoverTunnels(5, 10);
    Tunnels().DiscoverTunnels(-1, 10);
    struct Step
    {
        float elapsed;
        std::vector<WorldPosition> found;
    };
    // Elapsed times add up between updates. The 0.3 alone reveals nothing, but together with the
    // next 0.1 it reveals the second cell. The last update finds nothing left.
    const Step steps[] = {
        {0.0f, {{5, 10}}},
        {0.3f, {}},
        {0.1f, {{6, 10}}},
        {0.35f, {{7, 10}, {6, 11}}},
        {0.35f, {{8, 10}}},
        {0.35f, {}},
    };
    for (const Step& step : steps)
    {
        const int effects = Effects();
        Tunnels().Update(step.elapsed);
        EXPECT_EQ(Effects() - effects, EscapeTunnelManager::DiscoveryDustEffects * static_cast<int>(step.found.size()));
        for (const WorldPosition& cell : step.found)
        {
            EXPECT_TRUE(Cell(cell.x, cell.y).m_discovered) << cell.x << ", " << cell.y;
            // Each cell found has its condition set to 0.
            EXPECT_EQ(m_world->GetCell(cell.x, cell.y)->m_condition, 0.0f);
        }
    }
    // Discovery stops at the route's last dug cell.
    EXPECT_FALSE(Cell(9, 10).m_discovered) << "undug ground is no tunnel";
}

TEST_F(EscapeTunnelTest, FillingInACellBringsItsHiddenNeighboursToLight)
{
    Prisoner* prisoner = CellInmate();
    LoadDigger(prisoner->m_id, "Returning", {{5, 10}, {6, 10}, {7, 10}, {6, 11}});
    // The filled cell is made a found entrance first, to show which flags filling keeps.
    Tunnels().EditCell(6, 10)->m_entrance = true;
    Tunnels().EditCell(6, 10)->m_discovered = true;

    // Filling empties the cell and clears discovered, but the entrance flag stays.
    MaterialLibrary::ApplyMaterial(6, 10, MaterialLibrary::MaterialRemoveTunnels, false);
    const EscapeTunnelCell& filled = Cell(6, 10);
    EXPECT_EQ(filled.m_dug, 0.0f);
    EXPECT_FALSE(filled.m_discovered);
    EXPECT_TRUE(filled.m_entrance);
    // The next update marks all three dug neighbours of the filled cell as discovered.
    Tunnels().Update(0.0f);
    for (const WorldPosition& cell : {WorldPosition(5, 10), WorldPosition(7, 10), WorldPosition(6, 11)})
        EXPECT_TRUE(Cell(cell.x, cell.y).m_discovered) << cell.x << ", " << cell.y;
}

TEST_F(EscapeTunnelTest, TunnelsSaveAndLoadAlike)
{
    Prisoner* prisoner = CellInmate();
    SweepCosts();
    const ObjectId id = prisoner->m_id;
    ASSERT_TRUE(DigUntilRoute(id, 2));
    // One more tick leaves the new head part dug, so the save holds a fraction as well as whole
    // cells.
    Tunnels().ProgressTunnel(id, kStep);
    Tunnels().EditCell(1, 5)->m_discovered = true;
    Tunnels().EditCell(12, 12)->m_discovered = true;  // neither dug nor an entrance: not kept

    Directory first;
    // The test writes, reads into a fresh manager and writes again. The two texts must match,
    // which covers dug values, flags and the digger.
    Tunnels().Write(&first);
    EXPECT_EQ(first.GetDirectory("12 12"), nullptr);
    EscapeTunnelManager loaded;
    loaded.Initialise();
    loaded.Read(&first);
    Directory second;
    loaded.Write(&second);
    // An empty result from FirstDifference means the two texts match.
    EXPECT_EQ(FirstDifference(PlainText(first), PlainText(second)), "");

    const Digger before = *Tunnels().GetDigger(id);
    // A full world reload must read the tunnels section along with the rest of the world.
    Reload();
    const Digger* after = Tunnels().GetDigger(id);
    ASSERT_NE(after, nullptr) << "the section is read with the world";
    EXPECT_EQ(after->m_state, before.m_state);
    EXPECT_EQ(after->m_timer, before.m_timer);
    EXPECT_EQ(after->m_route, before.m_route);
    EXPECT_TRUE(Cell(1, 5).m_entrance && Cell(1, 5).m_discovered);
    EXPECT_EQ(Cell(1, 5).m_dug, 1.0f);
}

TEST_F(EscapeTunnelTest, HostileSavesLoadWithALogLine)
{
    Prisoner* prisoner = CellInmate();
    const ObjectId id = prisoner->m_id;
    struct Case
    {
        const char* name;
        const char* cell;
        float dug;
        const char* log;
        float loadedDug;
    };
    // Dug values are clamped to 0..1. A key off the map, or one that is not "x y", loads nothing,
    // so (3, 3) stays empty.
    const Case cases[] = {
        {"dug past whole", "3 3", 7.0f, "", 1.0f},
        {"dug below nothing", "3 3", -2.0f, "", 0.0f},
        {"a cell off the map", "40 3", 1.0f, "off the map", 0.0f},
        {"a name of no cell", "Tunnel", 1.0f, "names no cell", 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tunnels().Initialise();
        Directory section;
        section.AddDirectory(c.cell)->CreateData("Dug", c.dug);
        testing::internal::CaptureStderr();
        Tunnels().Read(&section);
        EXPECT_NE(testing::internal::GetCapturedStderr().find(c.log), std::string::npos);
        // Every case starts from Initialise, so (3, 3) holds only what this case loaded.
        EXPECT_EQ(Cell(3, 3).m_dug, c.loadedDug);
    }

    Tunnels().Initialise();
    Directory text;
    // A Dug stored as text rather than a number must not change the cell.
    text.AddDirectory("3 3")->CreateData("Dug", "deep");
    Tunnels().Read(&text);
    EXPECT_EQ(Cell(3, 3).m_dug, 0.0f) << "a Dug that is no number is left alone";

    Directory section;
    // An unknown state name and an off-map step, together with the oversized Size below, each log
    // a line but still load the one digger.
    SaveDigger(section, id, "Burrowing", {{1, 5}, {-4, 5}, {0, 5}});
    Directory* diggers = section.GetDirectory("Diggers");
    diggers->CreateData("Size", 2000000000);
    Tunnels().Initialise();
    testing::internal::CaptureStderr();
    Tunnels().Read(&section);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("\"Size\""), std::string::npos) << log;
    EXPECT_NE(log.find("(-4, 5) lies off the map"), std::string::npos) << log;
    ASSERT_EQ(Tunnels().NumDiggers(), 1);
    const Digger* digger = Tunnels().GetDigger(id);
    ASSERT_NE(digger, nullptr);
    EXPECT_EQ(digger->m_state, Digger::StateStarted) << "an unknown state starts over";
    // The off-map step is dropped and the remaining steps keep their order.
    EXPECT_EQ(digger->m_route, (std::vector<WorldPosition>{{1, 5}, {0, 5}}));

    Directory routeless;
    SaveDigger(routeless, id, "Digging", {});
    // The Route child is removed entirely, not just left empty.
    routeless.GetDirectory("Diggers")->GetDirectory(Directory::ElementName(0))->RemoveDirectory("Route");
    Tunnels().Initialise();
    Tunnels().Read(&routeless);
    // On his first tick a digger with no route returns false, and his record is removed.
    EXPECT_FALSE(Tunnels().ProgressTunnel(id, kStep));
    EXPECT_FALSE(Tunnels().IsDiggingTunnel(id)) << "a digger without a route goes on its first step";
}

}  // namespace
