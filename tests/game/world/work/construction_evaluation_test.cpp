/*
 * Builds a ConstructionJob for each kind of order (materials, rooms, objects, dismantling, staff,
 * patrols, clones, cancelling), lets the construction system evaluate it and checks the cells
 * taken, the cells refused, the cost and the status against a table of cases. Each test first lays
 * out a row or spot of cells on the fixture's world, then loops over its cases under SCOPED_TRACE,
 * so a failing row is named in the output. Money comes from the finance system's balance, which
 * SetUp fills and some cases overwrite, and stock comes from the supply chain's available and
 * on-site counts. Only the objects test rebuilds the world for each case; the others share one
 * layout across their cases. The last test commits proposals and counts the failure sounds
 * recorded.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "construction_fixture.h"
#include "sound/sound_fixture.h"
#include "world/build_modes.h"
#include "world/work/supply_chain.h"

// What a proposal will do and cost before it is committed: the cells taken
// and refused, the price and the refusal of every kind of order.
namespace
{

using Modes = BuildModes::Mode;
using Library = MaterialLibrary;
using Cells = std::vector<std::pair<int, int>>;

// The balance every test starts with; cases that test refusal for price set the balance to 0
// instead.
constexpr int kMoney = 10000;
// Today's income, enough for anyone's daily wages.
constexpr int kGrant = 1000;
// The facing passed to object orders and to placement requests: one unit along +y.
const Vector2 kFacingDown(0.0f, 1.0f);

// Adds typed access to the finance system and the supply chain, and helpers that turn evaluated
// cell lists into comparable (x, y) vectors.
class ConstructionEvaluationTest : public ConstructionFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp must come first, because Finance() reads the finance system through
        // m_world.
        ConstructionFixture::SetUp();
        Finance().m_balance = kMoney;
    }

    // Both return references, so tests write balances, income and stock straight into the live
    // systems.
    FinanceSystem& Finance() { return *m_world->m_financeSystem; }
    Supplychain& Supplies() { return *m_world->m_supplyChain; }

    // The order as evaluation leaves it.
    ConstructionJob Evaluated(ConstructionJob job)
    {
        // The job is taken by value, so EvaluateJob fills in this copy and the caller's job is
        // left as it was.
        Construction().EvaluateJob(job);
        return job;
    }

    static Cells CellsOf(const LList<WorldPosition>& list)
    {
        // Pairs keep the list's order, so comparisons also check the order cells were taken in,
        // e.g. desks as (10, 10) then (12, 10).
        Cells cells;
        for (int i = 0; i < list.Size(); ++i)
            cells.emplace_back(list[i].x, list[i].y);
        return cells;
    }

    // Cells (x, y) of one row.
    static Cells Row(int y, std::initializer_list<int> xs)
    {
        // Row(10, {11, 14, 15}) gives (11, 10), (14, 10), (15, 10); an empty list gives no cells.
        Cells cells;
        for (int x : xs)
            cells.emplace_back(x, y);
        return cells;
    }

    void AddFoundations(int x, int y, int w, int h)
    {
        // The foundations job goes straight into the job list, skipping proposal and commit; its
        // footprint is x, y, w, h.
        Construction().m_jobs.PutDataAtEnd(new ConstructionJob(ConstructionJob(Modes::ModeFoundations, 1, x, y, w, h)));
    }

    // The drag began on the cell; (-1, -1) leaves the anchor unset.
    void DragFrom(int x, int y)
    {
        // The anchor sits at the centre of the cell, like the mouse positions set in the tests.
        m_app.m_interface.m_anchor = x < 0 ? Vector2() : Vector2(x + 0.5f, y + 0.5f);
    }

    // Expected costs are derived from the library's prices, so the tests hold whatever those
    // prices are.
    static int MaterialPrice(int material) { return Library::GetMaterial(material).m_price; }
    static int ObjectPrice(int type) { return Library::GetObject(type).m_price; }
};

// The drag covers x 9 to 16 of the row; a cell that already holds the material, or a wall a floor
// must leave alone, ends in neither list.
TEST_F(ConstructionEvaluationTest, MaterialsTakeTheCellsTheirDragAndGroundAllowAndPayForWhatIsNotInStock)
{
    // Row 10: water, dirt, floor, brick wall, indoor tiles, dirt with a
    // floor already ordered, dirt under foundations, dirt.
    constexpr int kRow = 10;
    SetMaterial(9, kRow, Library::MaterialWater);
    SetMaterial(11, kRow, Library::MaterialConcreteFloor);
    Wall(12, kRow);
    SetMaterial(13, kRow, Library::MaterialConcreteTiles);
    m_world->GetCell(13, kRow)->m_indoor = true;
    Queue().Request_Construction(14, kRow, Library::MaterialConcreteFloor);
    AddFoundations(15, kRow, 1, 1);

    // A floor cell costs its material plus one concrete object; a wall cell costs its material
    // plus one brick unless a brick is in stock.
    const int floorCell = MaterialPrice(Library::MaterialConcreteFloor) + ObjectPrice(WorldObject::TypeConcrete);
    const int wallPrice = MaterialPrice(Library::MaterialBrickWall);
    const int brickPrice = ObjectPrice(WorldObject::TypeBrick);
    struct Case
    {
        const char* name;
        int material;
        // With an anchor, the anchor's cell decides what the drag replaces: from the ground a
        // floor skips walls, from a wall it takes only walls.
        int anchorX;  // -1: no anchor, the mouse's cell counts
        int mouseX;
        int bricks;
        int balance;
        // The x values of cells taken and refused on the row, in order.
        std::initializer_list<int> taken;
        std::initializer_list<int> refused;
        int cost;
        int status;
    };
    // With 3 bricks in stock over 5 wall cells, only 2 bricks are paid for: 5 * wallPrice + 2 *
    // brickPrice. The wooden floor takes only the indoor cell 13. Water at 9 and foundations at 15
    // are refused by every case that refuses anything.
    const Case cases[] = {
        {"a floor dragged from the ground leaves walls alone", Library::MaterialConcreteFloor, 10, 0, 0, kMoney,
         {10, 13, 16}, {9, 15}, 3 * floorCell, ConstructionJob::StatusValid},
        {"a floor dragged from a wall replaces only walls", Library::MaterialConcreteFloor, 12, 0, 0, kMoney, {12},
         {9}, floorCell, ConstructionJob::StatusValid},
        {"without an anchor the mouse's cell counts", Library::MaterialConcreteFloor, -1, 12, 0, kMoney, {12}, {9},
         floorCell, ConstructionJob::StatusValid},
        {"a wall goes over everything", Library::MaterialBrickWall, 10, 0, 0, kMoney, {10, 11, 13, 14, 16}, {9, 15},
         5 * (wallPrice + brickPrice), ConstructionJob::StatusValid},
        {"three bricks in stock serve the first three cells", Library::MaterialBrickWall, 10, 0, 3, kMoney,
         {10, 11, 13, 14, 16}, {9, 15}, 5 * wallPrice + 2 * brickPrice, ConstructionJob::StatusValid},
        {"a wall beyond the balance", Library::MaterialBrickWall, 10, 0, 0, 0, {10, 11, 13, 14, 16}, {9, 15},
         5 * (wallPrice + brickPrice), ConstructionJob::StatusCantAfford},
        {"an indoor floor refuses the outdoor cells", Library::MaterialWoodenFloor, 10, 0, 0, kMoney, {13},
         {9, 10, 11, 14, 15, 16}, MaterialPrice(Library::MaterialWoodenFloor), ConstructionJob::StatusValid},
        {"demolition takes walls and indoor cells", Library::MaterialDemolish, 10, 0, 0, kMoney, {12, 13},
         {9, 10, 11, 14, 15, 16}, 0, ConstructionJob::StatusValid},
        {"demolishing walls takes the walls only", Library::MaterialDemolishWalls, 10, 0, 0, kMoney, {12}, {9}, 0,
         ConstructionJob::StatusValid},
        {"no tunnel to fill", Library::MaterialRemoveTunnels, 10, 0, 0, kMoney, {}, {9}, 0,
         ConstructionJob::StatusNothingToDo},
    };
    // Each case sets anchor, mouse, brick stock and balance itself, so none of them carries over
    // from the case before.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DragFrom(c.anchorX, kRow);
        // The mouse cell only matters when no anchor is set, as in the third case.
        m_app.m_interface.m_mousePos = Vector2(c.mouseX + 0.5f, kRow + 0.5f);
        Supplies().m_available[WorldObject::TypeBrick] = c.bricks;
        Finance().m_balance = c.balance;

        // An 8 by 1 drag from (9, 10) covers x 9 to 16.
        const ConstructionJob job = Evaluated(ConstructionJob(Modes::ModeConstruction, c.material, 9, kRow, 8, 1));
        EXPECT_EQ(CellsOf(job.m_cells), Row(kRow, c.taken));
        EXPECT_EQ(CellsOf(job.m_blockedCells), Row(kRow, c.refused));
        EXPECT_EQ(job.m_cost, c.cost);
        EXPECT_EQ(job.m_status, c.status);
    }
}

TEST_F(ConstructionEvaluationTest, RoomsTakeCellsNotYetOfTheirTypeWhereTheyMayLie)
{
    // Row 12: a wall, outdoor ground, an indoor cell, a canteen, a cell block.
    constexpr int kRow = 12;
    // Row 12 runs from a wall at 9, outdoor ground at 10, indoor cells at 11 to 13, of which 12 is
    // a canteen and 13 a cell block.
    Wall(9, kRow);
    for (int x = 11; x <= 13; ++x)
        m_world->GetCell(x, kRow)->m_indoor = true;
    // The canteen at 12 is taken by a cell-block room, since it is not yet of that type; 13
    // already is and is skipped.
    Library::ApplyZone(12, kRow, Library::ZoneCanteen, true);
    Library::ApplyZone(13, kRow, Library::ZoneCell, true);

    struct Case
    {
        const char* name;
        int zone;
        int x;
        int w;
        std::initializer_list<int> taken;
        std::initializer_list<int> refused;
        int status;
    };
    // A room that must be indoors refuses the wall and the outdoor cell; the yard refuses only the
    // wall. Removing rooms takes the two zoned cells, and a cell block laid over the cell block at
    // 13 has nothing to do.
    const Case cases[] = {
        {"an indoor room", Library::ZoneCell, 9, 5, {11, 12}, {9, 10}, ConstructionJob::StatusValid},
        {"a room that may lie outdoors", Library::ZoneYard, 9, 5, {10, 11, 12, 13}, {9}, ConstructionJob::StatusValid},
        {"removing rooms", -1, 9, 5, {12, 13}, {}, ConstructionJob::StatusValid},
        {"a room over itself", Library::ZoneCell, 13, 1, {}, {}, ConstructionJob::StatusNothingToDo},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A zone of -1 stands for removing rooms; the drag covers x c.x to c.x + w - 1.
        const ConstructionJob job = Evaluated(ConstructionJob(Modes::ModeDesignation, c.zone, c.x, kRow, c.w, 1));
        EXPECT_EQ(CellsOf(job.m_cells), Row(kRow, c.taken));
        EXPECT_EQ(CellsOf(job.m_blockedCells), Row(kRow, c.refused));
        // Designating rooms costs nothing in every case.
        EXPECT_EQ(job.m_cost, 0);
        EXPECT_EQ(job.m_status, c.status);
    }
}

TEST_F(ConstructionEvaluationTest, ObjectsTileTheirFootprintsAndStopAtWhatBlocksThem)
{
    const int deskPrice = ObjectPrice(WorldObject::TypeOfficeDesk);
    const int cablePrice = ObjectPrice(WorldObject::TypeElectricalCable);
    const int showerPrice = ObjectPrice(WorldObject::TypeShowerHead);
    struct Case
    {
        const char* name;
        int type;
        int x;
        int y;
        int w;
        int h;
        // Runs after the world is rebuilt for the case, so what it changes is seen by that case
        // only.
        std::function<void()> prepare;
        Cells taken;
        Cells refused;
        int cost;
        int status;
    };
    // A 4-wide desk drag takes (10, 10) and (12, 10): the 2 x 1 footprint steps by its width. With
    // two desks in stock, three desks cost one deskPrice. A drag from x -2 over 3 cells refuses
    // only (0, 5); cells past the edge are in neither list.
    const Case cases[] = {
        {"a line of cables", WorldObject::TypeElectricalCable, 10, 10, 1, 4, [] {},
         {{10, 10}, {10, 11}, {10, 12}, {10, 13}}, {}, 4 * cablePrice, ConstructionJob::StatusValid},
        {"2 x 1 desks step by their width", WorldObject::TypeOfficeDesk, 10, 10, 4, 1, [] {}, {{10, 10}, {12, 10}},
         {}, 2 * deskPrice, ConstructionJob::StatusValid},
        {"two desks of three in stock", WorldObject::TypeOfficeDesk, 10, 10, 6, 1,
         [this] { Supplies().m_available[WorldObject::TypeOfficeDesk] = 2; }, {{10, 10}, {12, 10}, {14, 10}}, {},
         deskPrice, ConstructionJob::StatusValid},
        {"a wall under a desk's second cell", WorldObject::TypeOfficeDesk, 10, 10, 4, 1, [this] { Wall(13, 10); },
         {{10, 10}}, {{12, 10}}, deskPrice, ConstructionJob::StatusValid},
        {"a light goes on a fence but not on a brick wall", WorldObject::TypeLight, 10, 10, 2, 1,
         [this] {
             // The fence cell is taken and the brick wall next to it refused.
             SetMaterial(10, 10, Library::MaterialFence);
             Wall(11, 10);
         },
         {{10, 10}}, {{11, 10}}, ObjectPrice(WorldObject::TypeLight), ConstructionJob::StatusValid},
        {"a tree stays outdoors", WorldObject::TypeTree, 10, 10, 2, 1,
         [this] { m_world->GetCell(11, 10)->m_indoor = true; }, {{10, 10}}, {{11, 10}},
         ObjectPrice(WorldObject::TypeTree), ConstructionJob::StatusValid},
        {"a standing bed blocks, a carried one does not", WorldObject::TypeShowerHead, 10, 11, 2, 1,
         [this] {
             // A bed at (10.5, 11) stands on cell (10, 11) and refuses the shower head there.
             Place(WorldObject::TypeBed, 10.5f, 11.0f);
             // This bed is given a carrier and a carried state, and (11, 11) is then taken despite
             // it.
             WorldObject* carried = Place(WorldObject::TypeBed, 11.5f, 11.0f);
             carried->m_carrierId = Place(WorldObject::TypeEntityWorkman, 11.5f, 12.5f)->m_id;
             carried->m_carried = WorldObject::CarriedUpdates;
         },
         {{11, 11}}, {{10, 11}}, showerPrice, ConstructionJob::StatusValid},
        {"a wall on order blocks, an object on order is skipped", WorldObject::TypeShowerHead, 10, 10, 2, 1,
         [this] {
             // The object already ordered at (10, 10) lands in neither list; the wall ordered at
             // (11, 10) is refused, so nothing is taken and the cost is 0.
             Queue().Request_PlaceObject(10, 10, kFacingDown, WorldObject::TypeShowerHead);
             Queue().Request_Construction(11, 10, Library::MaterialBrickWall);
         },
         {}, {{11, 10}}, 0, ConstructionJob::StatusNothingToDo},
        {"no utility on a perimeter wall", WorldObject::TypeElectricalCable, 10, 10, 2, 1,
         [this] { SetMaterial(11, 10, Library::MaterialPerimeterWall); }, {{10, 10}}, {{11, 10}}, cablePrice,
         ConstructionJob::StatusValid},
        {"nothing on the map's edge or past it", WorldObject::TypeElectricalCable, -2, 5, 3, 1, [] {}, {},
         {{0, 5}}, 0, ConstructionJob::StatusNothingToDo},
        {"desks beyond the balance", WorldObject::TypeOfficeDesk, 10, 10, 2, 1, [this] { Finance().m_balance = 0; },
         {{10, 10}}, {}, deskPrice, ConstructionJob::StatusCantAfford},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh world per case, because prepare lambdas change cells, objects, orders and stock.
        MakeWorld(kMapW, kMapH);
        // The balance is set before prepare, so the last case can still set it to 0.
        Finance().m_balance = kMoney;
        c.prepare();
        const ConstructionJob job =
            Evaluated(ConstructionJob(Modes::ModeObjects, c.type, c.x, c.y, c.w, c.h, kFacingDown));
        EXPECT_EQ(CellsOf(job.m_cells), c.taken);
        EXPECT_EQ(CellsOf(job.m_blockedCells), c.refused);
        EXPECT_EQ(job.m_cost, c.cost);
        EXPECT_EQ(job.m_status, c.status);
    }
}

TEST_F(ConstructionEvaluationTest, DismantlingShowsTheFootprintsOfWhatStandsOnTheCell)
{
    // The bed at (10.5, 11) covers (10, 10) and (10, 11), and clicking (10, 10) takes both, column
    // by column.
    Place(WorldObject::TypeBed, 10.5f, 11.0f);
    // The cable sits on cell (12, 10).
    Place(WorldObject::TypeElectricalCable, 12.5f, 10.5f);
    struct Case
    {
        const char* name;
        int order;
        int x;
        Cells taken;
    };
    const Case cases[] = {
        {"a bed, column by column", WorldObject::TypeDismantleObject, 10, {{10, 10}, {10, 11}}},
        {"a bed is no utility", WorldObject::TypeDismantleUtility, 10, {}},
        {"a cable", WorldObject::TypeDismantleUtility, 12, {{12, 10}}},
        {"a cable is no object", WorldObject::TypeDismantleObject, 12, {}},
        {"bare ground", WorldObject::TypeDismantleObject, 14, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One cell clicked on row 10; the order type chooses whether objects or utilities are
        // found there.
        const ConstructionJob job = Evaluated(ConstructionJob(Modes::ModeObjects, c.order, c.x, 10, 1, 1));
        EXPECT_EQ(CellsOf(job.m_cells), c.taken);
        EXPECT_EQ(job.m_cost, 0);
        // An evaluation that finds nothing reports StatusNothingToDo; otherwise StatusValid, and
        // dismantling is always free here.
        EXPECT_EQ(job.m_status, c.taken.empty() ? ConstructionJob::StatusNothingToDo : ConstructionJob::StatusValid);
    }
}

TEST_F(ConstructionEvaluationTest, StaffAreRefusedForTheCellTheMoneyTheUpkeepOrASecondUniqueHead)
{
    constexpr int kOpen = 10;
    constexpr int kInWall = 12;
    // A column left of the map, so the staff member has no cell.
    constexpr int kOffMap = -1;
    Wall(kInWall, 10);
    struct Case
    {
        const char* name;
        int type;
        int x;
        int balance;
        int todaysGrant;
        int onSite;  // of the type
        int status;
    };
    // The last two cases show the order of checks: with money but no income the wages are refused,
    // and with no money the price is refused first. A second warden is refused but a second
    // psychologist is not.
    const Case cases[] = {
        {"a workman on open ground", WorldObject::TypeEntityWorkman, kOpen, kMoney, kGrant, 0,
         ConstructionJob::StatusValid},
        {"a workman in a wall", WorldObject::TypeEntityWorkman, kInWall, kMoney, kGrant, 0,
         ConstructionJob::StatusBlocked},
        {"a workman off the map", WorldObject::TypeEntityWorkman, kOffMap, kMoney, kGrant, 0,
         ConstructionJob::StatusBlocked},
        {"a second warden", WorldObject::TypeEntityWarden, kOpen, kMoney, kGrant, 1,
         ConstructionJob::StatusOneAdministratorMax},
        {"a second psychologist", WorldObject::TypeEntityPsychologist, kOpen, kMoney, kGrant, 1,
         ConstructionJob::StatusValid},
        {"wages beyond today's income", WorldObject::TypeEntityWorkman, kOpen, kMoney, 0, 0,
         ConstructionJob::StatusCantAffordUpkeep},
        {"a price beyond the balance, whatever the wages", WorldObject::TypeEntityWorkman, kOpen, 0, 0, 0,
         ConstructionJob::StatusCantAfford},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Finance().m_balance = c.balance;
        // Today's federal grant is the income against which the new wages are checked.
        Finance().m_today.m_amounts[FinanceReport::CategoryFederalGrant] = c.todaysGrant;
        // How many of this type are already on site; reset after the case so later ones start with
        // none.
        Supplies().m_onSite[c.type] = c.onSite;

        // Staff orders take -1 as width and height.
        const ConstructionJob job = Evaluated(ConstructionJob(Modes::ModeStaff, c.type, c.x, 10, -1, -1));
        // Only the open column places the member; there the cost is the object's price, otherwise
        // 0 with the cell refused.
        const bool placed = c.x == kOpen;
        EXPECT_EQ(CellsOf(job.m_cells), placed ? Row(10, {c.x}) : Cells());
        EXPECT_EQ(CellsOf(job.m_blockedCells), placed ? Cells() : Row(10, {c.x}));
        EXPECT_EQ(job.m_cost, placed ? ObjectPrice(c.type) : 0);
        EXPECT_EQ(job.m_status, c.status);
        Supplies().m_onSite[c.type] = 0;
    }
}

TEST_F(ConstructionEvaluationTest, PatrolsAreLaidOffWallsAndClearedOnlyWhereARouteRuns)
{
    // The wall at 12 lies inside the 4-cell drag from x 10.
    Wall(12, 10);
    struct Case
    {
        int code;
        std::initializer_list<int> taken;
        std::initializer_list<int> refused;
        int status;
    };
    // No route is laid yet, so clearing finds nothing.
    const Case cases[] = {
        {ConstructionSystem::LayPatrol, {10, 11, 13}, {12}, ConstructionJob::StatusValid},
        {ConstructionSystem::LayDogPatrol, {10, 11, 13}, {12}, ConstructionJob::StatusValid},
        {ConstructionSystem::ClearPatrol, {}, {}, ConstructionJob::StatusNothingToDo},
        {ConstructionSystem::ClearDogPatrol, {}, {}, ConstructionJob::StatusNothingToDo},
    };
    for (const Case& c : cases)
    {
        // The trace prints the patrol code's number.
        SCOPED_TRACE(c.code);
        // A 4 by 1 drag covering x 10 to 13.
        const ConstructionJob job = Evaluated(ConstructionJob(Modes::ModeDeployment, c.code, 10, 10, 4, 1));
        EXPECT_EQ(CellsOf(job.m_cells), Row(10, c.taken));
        EXPECT_EQ(CellsOf(job.m_blockedCells), Row(10, c.refused));
        EXPECT_EQ(job.m_status, c.status);
    }
}

TEST_F(ConstructionEvaluationTest, ClonesLandWhereIndoorMatchesOnTheMapAndOffBlockedGround)
{
    // A 3 x 2 zone outdoors whose middle column is indoor, and a spot of
    // the opposite pattern.
    Construction().Propose_SetCloneZone(5, 5, 3, 2);
    // The zone's middle column, x 6, is indoor on both rows.
    for (int y : {5, 6})
        m_world->GetCell(6, y)->m_indoor = true;
    // Columns 20 and 22 indoor with 21 outdoor: the opposite of the zone's pattern.
    for (int x : {20, 22})
    {
        for (int y : {10, 11})
            m_world->GetCell(x, y)->m_indoor = true;
    }
    struct Case
    {
        const char* name;
        int x;
        int y;
        Cells taken;
        Cells refused;
        int status;
    };
    // At x 10 the zone's indoor middle meets outdoor ground at x 11, so that column is refused and
    // the outer ones taken. At x 20 every cell differs and the status is StatusBlocked. At x 38
    // only column 38 is taken; 39 and 40 are refused.
    const Case cases[] = {
        {"onto open ground, column by column", 10, 10, {{10, 10}, {10, 11}, {12, 10}, {12, 11}},
         {{11, 10}, {11, 11}}, ConstructionJob::StatusValid},
        {"where every indoor flag differs", 20, 10, {}, {{20, 10}, {20, 11}, {21, 10}, {21, 11}, {22, 10}, {22, 11}},
         ConstructionJob::StatusBlocked},
        {"reaching past the map's side", 38, 10, {{38, 10}, {38, 11}}, {{39, 10}, {39, 11}, {40, 10}, {40, 11}},
         ConstructionJob::StatusValid},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Propose_Clone evaluates into the proposal, which is read by reference rather than passed
        // through Evaluated.
        Construction().Propose_Clone(c.x, c.y);
        const ConstructionJob& job = Construction().m_proposal;
        EXPECT_EQ(CellsOf(job.m_cells), c.taken);
        EXPECT_EQ(CellsOf(job.m_blockedCells), c.refused);
        EXPECT_EQ(job.m_status, c.status);
    }
}

TEST_F(ConstructionEvaluationTest, CancellingTakesShownJobsAndFoundationsOnly)
{
    // Two floor orders on row 10; only the one at 11 is marked as shown below.
    Queue().Request_Construction(11, 10, Library::MaterialConcreteFloor);
    Queue().Request_Construction(12, 10, Library::MaterialConcreteFloor);
    // Only what the player was shown in the last frame can be cancelled.
    Queue().LookupJob(11, 10, WorkQueueItem::TypeConstruct, -1)->m_rendered = true;
    // Foundations covering x 14 to 15 and rows 10 to 12; only their row-10 cells fall inside the
    // first drag.
    AddFoundations(14, 10, 2, 3);

    // Drag covers x 10 to 17 on row 10: the unshown order at 12 is not taken, while foundations
    // cells are.
    ConstructionJob job = Evaluated(ConstructionJob(ConstructionSystem::TypeCancel, 0, 10, 10, 8, 1));
    EXPECT_EQ(CellsOf(job.m_cells), Row(10, {11, 14, 15}));
    EXPECT_EQ(job.m_status, ConstructionJob::StatusValid);

    // Rows 20 to 22 hold no orders or foundations, so nothing is taken or refused.
    job = Evaluated(ConstructionJob(ConstructionSystem::TypeCancel, 0, 10, 20, 8, 3));
    EXPECT_TRUE(job.m_cells.Size() == 0 && job.m_blockedCells.Size() == 0);
    EXPECT_EQ(job.m_status, ConstructionJob::StatusNothingToDo);
}

TEST_F(ConstructionEvaluationTest, BlockedAndUnaffordableOrdersSoundOrderFailedAndEmptyOnesNothing)
{
    // The sound system is started for a test game so the failure sounds can be counted.
    TestGame game;
    RecordingSoundSystem sound;
    sound.Start(&game);

    Wall(12, 10);
    SetMaterial(20, 10, Library::MaterialConcreteFloor);
    struct Case
    {
        const char* name;
        std::function<void()> propose;
        int status;
        // The count builds across the cases: the empty floor order adds no sound, so it stays at 1
        // until the wall adds a second.
        int sounds;  // so far
    };
    const Case cases[] = {
        {"staff into a wall", [this] { Construction().Propose_HireStaff(WorldObject::TypeEntityWorkman, 12, 10); },
         ConstructionJob::StatusBlocked, 1},
        {"a floor where it lies already",
         [this] { Construction().Propose_Construction(Library::MaterialConcreteFloor, 20, 10, 1, 1); },
         ConstructionJob::StatusNothingToDo, 1},
        {"a wall beyond the balance",
         [this] {
             Finance().m_balance = 0;
             Construction().Propose_Construction(Library::MaterialBrickWall, 10, 15, 5, 1);
         },
         ConstructionJob::StatusCantAfford, 2},
    };
    // Today's income is set so the staff case fails only for its wall cell, not for wages.
    Finance().m_today.m_amounts[FinanceReport::CategoryFederalGrant] = kGrant;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.propose();
        // Committing a refused or empty proposal must add no job, checked on the next lines.
        Construction().Commit();
        EXPECT_EQ(Construction().m_proposal.m_status, c.status);
        EXPECT_EQ(Construction().m_jobs.Size(), 0);
        // The count is read through g_soundSystem for the order-failed event.
        EXPECT_EQ(g_soundSystem->NumInstances(SoundObjectId(), "_Construction OrderFailed"), c.sounds);
    }
    // Stops the recording sound system the test started.
    sound.Stop();
}

}  // namespace
