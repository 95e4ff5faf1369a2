/*
 * Tests the per-cell rules of GridNavigationSystem on a fixture world reset to open ground of move
 * cost 1: the cost of one step into a cell, or its refusal, by distance, material, indoors, walls,
 * doors, metal detectors and sector control, then which obstructions block a cell, straight-line
 * walks, group destinations and neighbour pruning. Most checks go through StepCost, a step from
 * the west neighbour with no job cell, so 1 is the baseline and any other number is what a rule
 * added. Objects are put down with Place, and a test that reuses a cell removes its object before
 * the next case.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "navigation_fixture.h"
#include "world/facilities/door.h"
#include "world/people/prisoner.h"
#include "world/prop.h"

namespace
{

using Nav = GridNavigationSystem;

// Open ground of move cost 1 everywhere, so costs read plainly.
class CellRulesTest : public NavigationFixture
{
protected:
    // Roof is used as the floor because its move cost is 1; SetUp asserts this so the expected
    // costs can be plain numbers.
    static constexpr int kFloor = MaterialLibrary::MaterialRoof;

    void SetUp() override
    {
        NavigationFixture::SetUp();
        ASSERT_FLOAT_EQ(MaterialLibrary::GetMaterial(kFloor).m_moveCost, 1.0f);
        ASSERT_TRUE(MaterialLibrary::GetMaterial(kWall).m_blockMovement);
        // Every cell is overwritten, so nothing the fixture laid before takes part in these tests.
        for (int x = 0; x < kWidth; ++x)
        {
            for (int y = 0; y < kHeight; ++y)
                SetMaterial(x, y, kFloor);
        }
    }

    // A step from the west neighbour into (x, y); the cost or -1 when refused.
    float StepCost(int x, int y, int flags)
    {
        float cost = 0.0f;
        // The destination -1, -1 matches no cell, so no step counts as entering the job's cell;
        // cost is read only when the step is allowed.
        return Nav()->CanEnterCell(x, y, x - 1, y, -1, -1, flags, cost) ? cost : -1.0f;
    }

    Door* PlaceDoor(int type, int mode, int x, int y)
    {
        Door* door = static_cast<Door*>(Place(type, x + 0.5f, y + 0.5f));
        door->m_mode = mode;
        return door;
    }

    // A prisoner who is misbehaving as far as the cell rules can tell.
    Prisoner* PlaceMisbehavingPrisoner()
    {
        // Misconduct must be enabled in the world for the rioting state to count; the EXPECT
        // confirms IsMisbehaving before any test relies on it.
        m_world->m_enabledMisconduct = true;
        Prisoner* prisoner = static_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 1.5f, 1.5f));
        prisoner->m_misbehavior = Prisoner::MisbehaviorRioting;
        EXPECT_TRUE(prisoner->IsMisbehaving());
        return prisoner;
    }
};

TEST_F(CellRulesTest, StepCostsByDistanceMaterialAndIndoors)
{
    float cost = 0.0f;
    EXPECT_TRUE(Nav()->CanEnterCell(5, 5, 4, 5, -1, -1, 0, cost));
    EXPECT_FLOAT_EQ(cost, 1.0f);
    // A diagonal step costs 2, not its length.
    EXPECT_TRUE(Nav()->CanEnterCell(5, 5, 4, 4, -1, -1, 0, cost));
    EXPECT_FLOAT_EQ(cost, 2.0f);
    // A step from the cell into itself still counts as 1.
    EXPECT_TRUE(Nav()->CanEnterCell(5, 5, 5, 5, -1, -1, 0, cost));
    EXPECT_FLOAT_EQ(cost, 1.0f);
    // A step two across and one down costs its length, the square root of 5.
    EXPECT_TRUE(Nav()->CanEnterCell(5, 5, 3, 4, -1, -1, 0, cost));
    EXPECT_FLOAT_EQ(cost, std::sqrt(5.0f));

    SetMaterial(6, 5, MaterialLibrary::MaterialConcreteTiles);
    const float tilesMoveCost = MaterialLibrary::GetMaterial(MaterialLibrary::MaterialConcreteTiles).m_moveCost;
    // The step cost divides by the material's move cost: tiles of move cost m give 1 divided by m.
    EXPECT_FLOAT_EQ(StepCost(6, 5, 0), 1.0f / tilesMoveCost);

    m_world->GetCell(7, 5)->m_indoor = true;
    EXPECT_FLOAT_EQ(StepCost(7, 5, 0), 1.0f);
    // An indoor cell costs double, but only to walkers with FlagAvoidIndoors.
    EXPECT_FLOAT_EQ(StepCost(7, 5, Nav::FlagAvoidIndoors), 2.0f);
}

TEST_F(CellRulesTest, MaterialWithoutAPositiveMoveCostCountsAsOrdinaryGround)
{
    // The shared library template is edited in place and set back to 1 after the loop; EXPECT
    // failures do not return, so the restore always runs.
    MaterialTemplate& floor = const_cast<MaterialTemplate&>(MaterialLibrary::GetMaterial(kFloor));
    // Zero, negative and NaN move costs each give the plain cost of 1, never an infinite or NaN
    // cost.
    for (float moveCost : {0.0f, -2.0f, NAN})
    {
        floor.m_moveCost = moveCost;
        float cost = StepCost(5, 5, 0);
        EXPECT_TRUE(std::isfinite(cost));
        EXPECT_FLOAT_EQ(cost, 1.0f) << "move cost " << moveCost;
    }
    floor.m_moveCost = 1.0f;
}

TEST_F(CellRulesTest, WallsRefuseUnlessLeavingAWallOrReachingTheJobsCell)
{
    Wall(5, 5);
    Wall(6, 5);
    float cost = 0.0f;
    // Without FlagEnterDestination a wall is refused even when it is the destination.
    EXPECT_FALSE(Nav()->CanEnterCell(5, 5, 4, 5, 5, 5, 0, cost));
    // Leaving a wall into another wall is allowed, so a walker standing in a wall can get out.
    EXPECT_TRUE(Nav()->CanEnterCell(6, 5, 5, 5, -1, -1, 0, cost));
    EXPECT_TRUE(Nav()->CanEnterCell(5, 5, 4, 5, 5, 5, Nav::FlagEnterDestination, cost));
    // FlagEnterDestination admits only the destination cell; with the destination at (6, 5), the
    // wall at (5, 5) stays refused.
    EXPECT_FALSE(Nav()->CanEnterCell(5, 5, 4, 5, 6, 5, Nav::FlagEnterDestination, cost));

    Place(WorldObject::TypeJailBars, 8.5f, 5.5f);
    // Bars refuse like a wall does, and the same flag lets the step into them when they are the
    // destination.
    EXPECT_FALSE(Nav()->CanEnterCell(8, 5, 7, 5, 8, 5, 0, cost));
    EXPECT_TRUE(Nav()->CanEnterCell(8, 5, 7, 5, 8, 5, Nav::FlagEnterDestination, cost));
}

TEST_F(CellRulesTest, DoorsByModeTypeAndPerson)
{
    // Each flag set stands for one kind of walker: guard, staff, prisoner, or a rioting prisoner,
    // whose doors cost double.
    const int guard = Nav::FlagGuardDoors | Nav::FlagStaffOnlyZone;
    const int staff = Nav::FlagStaffDoors | Nav::FlagStaffOnlyZone;
    const int prisoner = 0;
    const int rioter = Nav::FlagDoorsDouble | Nav::FlagStaffOnlyZone;
    // Every door template is a static object of 1 x 1: 2 is added after the factors.
    struct Case
    {
        int type;
        int mode;
        int flags;
        bool onlyGuardsOpenDoors;
        float cost;  // -1: refused
    } const cases[] = {
        {WorldObject::TypeJailDoor, Door::ModeNormal, prisoner, true, 12.0f},
        {WorldObject::TypeJailDoor, Door::ModeNormal, guard, true, 3.0f},
        {WorldObject::TypeJailDoor, Door::ModeNormal, staff, true, 12.0f},
        {WorldObject::TypeJailDoor, Door::ModeNormal, prisoner, false, 3.0f},
        {WorldObject::TypeJailDoor, Door::ModeNormal, rioter, true, 22.0f},
        {WorldObject::TypeStaffDoor, Door::ModeNormal, staff, true, 3.0f},
        {WorldObject::TypeStaffDoor, Door::ModeNormal, guard, true, 12.0f},
        {WorldObject::TypeStaffDoor, Door::ModeNormal, prisoner, true, 12.0f},
        {WorldObject::TypeDoor, Door::ModeNormal, prisoner, true, 3.0f},
        {WorldObject::TypeDoor, Door::ModeNormal, rioter, true, 4.0f},
        {WorldObject::TypeJailDoor, Door::ModeLockedOpen, prisoner, true, 3.0f},
        {WorldObject::TypeJailDoor, Door::ModeLockedShut, guard, true, -1.0f},
        {WorldObject::TypeDoor, Door::ModeLockedShut, staff, false, -1.0f},
    };
    for (const Case& c : cases)
    {
        Door* door = PlaceDoor(c.type, c.mode, 5, 5);
        // The world setting is changed for each case before the step is costed.
        m_world->m_onlyGuardsOpenDoors = c.onlyGuardsOpenDoors;
        EXPECT_FLOAT_EQ(StepCost(5, 5, c.flags), c.cost)
            << WorldObject::s_objectNames[c.type] << " mode " << c.mode << " flags " << c.flags;
        // Removing the door keeps cell (5, 5) holding only the next case's door.
        m_world->RemoveObject(door->m_id);
    }
}

TEST_F(CellRulesTest, PeopleTakeDoorsByTheirOwnRoutingFlags)
{
    WorldObject* guard = Place(WorldObject::TypeEntityGuard, 1.5f, 1.5f);
    Prisoner* prisoner = static_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 2.5f, 1.5f));
    WorldObject* workman = Place(WorldObject::TypeEntityWorkman, 3.5f, 1.5f);
    PlaceDoor(WorldObject::TypeJailDoor, Door::ModeNormal, 5, 5);
    PlaceDoor(WorldObject::TypeStaffDoor, Door::ModeNormal, 7, 5);
    // Each person's own flags are used, not hand-made ones: the guard passes jail doors at 3, and
    // the workman opens staff doors but pays 12 at jail doors.
    const int guardFlags = static_cast<Entity*>(guard)->DetermineRoutingFlags();
    const int prisonerFlags = prisoner->DetermineRoutingFlags();
    const int workmanFlags = static_cast<Entity*>(workman)->DetermineRoutingFlags();
    EXPECT_FLOAT_EQ(StepCost(5, 5, guardFlags), 3.0f);
    EXPECT_FLOAT_EQ(StepCost(5, 5, prisonerFlags), 12.0f);
    EXPECT_FLOAT_EQ(StepCost(5, 5, workmanFlags), 12.0f);
    EXPECT_FLOAT_EQ(StepCost(7, 5, workmanFlags), 3.0f);
    EXPECT_FLOAT_EQ(StepCost(7, 5, prisonerFlags), 12.0f);

    // A rioting prisoner pays double at every door, and may go where staff go.
    PlaceMisbehavingPrisoner();
    // The earlier prisoner is set rioting as well; its flags now cost 22 at the jail door, while
    // prisonerFlags, taken before, still lacks FlagStaffOnlyZone.
    prisoner->m_misbehavior = Prisoner::MisbehaviorRioting;
    EXPECT_FLOAT_EQ(StepCost(5, 5, prisoner->DetermineRoutingFlags()), 22.0f);
    EXPECT_TRUE(prisoner->DetermineRoutingFlags() & Nav::FlagStaffOnlyZone);
    EXPECT_FALSE(prisonerFlags & Nav::FlagStaffOnlyZone);
}

TEST_F(CellRulesTest, BlockingPropStopsRoutesAndWalkersAlike)
{
    Prop* prop = static_cast<Prop*>(Place(WorldObject::TypeProp, 5.5f, 5.5f));
    bool slow = false;
    ASSERT_TRUE(prop->m_blockMovement);
    EXPECT_EQ(StepCost(5, 5, 0), -1.0f);
    EXPECT_TRUE(Nav()->ObstructionsImpassable(*m_world->GetCell(5, 5), slow, nullptr));
    // The prop's flag is read at each call, so clearing it frees the cell for both checks at once,
    // with no rebuild in between.
    prop->m_blockMovement = false;
    EXPECT_FLOAT_EQ(StepCost(5, 5, 0), 1.0f);
    EXPECT_FALSE(Nav()->ObstructionsImpassable(*m_world->GetCell(5, 5), slow, nullptr));
}

// A route passes over broken objects; the question whether a cell is blocked
// still counts them, as they still stand there.
TEST_F(CellRulesTest, BrokenObjectsArePassedByRoutesButStillBlockTheCell)
{
    Door* door = PlaceDoor(WorldObject::TypeJailDoor, Door::ModeLockedShut, 5, 5);
    WorldObject* bars = Place(WorldObject::TypeJailBars, 5.5f, 5.5f);
    bool slow = false;
    EXPECT_EQ(StepCost(5, 5, 0), -1.0f);
    EXPECT_TRUE(Nav()->ObstructionsImpassable(*m_world->GetCell(5, 5), slow, nullptr));

    // Broken damage on the door and damage on the bars drop both out of the step cost, leaving the
    // floor's 1.
    door->m_damage = WorldObject::BrokenDamage;
    bars->m_damage = 1.0f;
    EXPECT_FLOAT_EQ(StepCost(5, 5, 0), 1.0f);
    EXPECT_TRUE(Nav()->ObstructionsImpassable(*m_world->GetCell(5, 5), slow, nullptr));
    // The bars alone, broken, block the cell too.
    door->m_mode = Door::ModeNormal;
    EXPECT_TRUE(Nav()->ObstructionsImpassable(*m_world->GetCell(5, 5), slow, nullptr));
}

TEST_F(CellRulesTest, ObstructionsImpassableBlocksAndSlows)
{
    // slow starts true so that the test sees the call reset it on an empty cell.
    bool slow = true;
    EXPECT_FALSE(Nav()->ObstructionsImpassable(*m_world->GetCell(5, 5), slow, nullptr));
    EXPECT_FALSE(slow);

    PlaceDoor(WorldObject::TypeJailDoor, Door::ModeNormal, 5, 5);
    EXPECT_FALSE(Nav()->ObstructionsImpassable(*m_world->GetCell(5, 5), slow, nullptr));
    EXPECT_TRUE(slow);  // a door's move speed factor is below 1

    // Materials are not the obstructions' business.
    Wall(6, 6);
    EXPECT_FALSE(Nav()->ObstructionsImpassable(*m_world->GetCell(6, 6), slow, nullptr));

    PlaceDoor(WorldObject::TypeJailDoor, Door::ModeLockedShut, 7, 7);
    // A locked-shut door makes the cell impassable.
    EXPECT_TRUE(Nav()->ObstructionsImpassable(*m_world->GetCell(7, 7), slow, nullptr));

    // A carried object blocks nothing.
    WorldObject* bars = Place(WorldObject::TypeJailBars, 8.5f, 8.5f);
    EXPECT_TRUE(Nav()->ObstructionsImpassable(*m_world->GetCell(8, 8), slow, nullptr));
    WorldObject* carrier = Place(WorldObject::TypeEntityWorkman, 9.5f, 9.5f);
    // Both the carrier id and the carried state are set so that IsBeingCarried holds; after that
    // the bars no longer count in their cell.
    bars->m_carrierId = carrier->m_id;
    bars->m_carried = WorldObject::CarriedUpdates;
    ASSERT_TRUE(bars->IsBeingCarried());
    EXPECT_FALSE(Nav()->ObstructionsImpassable(*m_world->GetCell(8, 8), slow, nullptr));
}

TEST_F(CellRulesTest, MisbehavingPrisonerAtADoorIsAnsweredByTheDoorRuleAlone)
{
    Prisoner* prisoner = PlaceMisbehavingPrisoner();
    PlaceDoor(WorldObject::TypeJailDoor, Door::ModeNormal, 5, 5);
    Place(WorldObject::TypeJailBars, 5.5f, 5.5f);
    bool slow = false;
    m_world->m_onlyGuardsOpenDoors = true;
    // While only guards open doors, the misbehaving prisoner is let through this cell and the bars
    // are not consulted; with the setting off, the same cell is impassable to him.
    EXPECT_FALSE(Nav()->ObstructionsImpassable(*m_world->GetCell(5, 5), slow, prisoner));
    m_world->m_onlyGuardsOpenDoors = false;
    EXPECT_TRUE(Nav()->ObstructionsImpassable(*m_world->GetCell(5, 5), slow, prisoner));
    // Anybody else meets the bars.
    m_world->m_onlyGuardsOpenDoors = true;
    EXPECT_TRUE(Nav()->ObstructionsImpassable(*m_world->GetCell(5, 5), slow, nullptr));
}

TEST_F(CellRulesTest, MetalDetectorCostsByTheChanceOfCarryingMetal)
{
    Place(WorldObject::TypeMetalDetector, 5.5f, 5.5f);
    // Each level of metal raises the step by 10, 50 and 200 above the 3 a walker without metal
    // pays.
    EXPECT_FLOAT_EQ(StepCost(5, 5, 0), 3.0f);
    EXPECT_FLOAT_EQ(StepCost(5, 5, Nav::FlagMetalLow), 13.0f);
    EXPECT_FLOAT_EQ(StepCost(5, 5, Nav::FlagMetalMedium), 53.0f);
    EXPECT_FLOAT_EQ(StepCost(5, 5, Nav::FlagMetalHigh), 203.0f);
}

TEST_F(CellRulesTest, SectorsHeldByPrisonersAndStaffOnlyZones)
{
    // A room whose only door splits it into a sector of its own.
    WallBox(8, 4, 14, 10);
    // The opening at (8, 7) holds the room's only door, which makes the room a sector apart from
    // the ground outside.
    SetMaterial(8, 7, kFloor);
    Place(WorldObject::TypeDoor, 8.5f, 7.5f);
    RebuildSectors();
    Sector* inside = Sectors()->GetSector(11, 7);
    Sector* outside = Sectors()->GetSector(2, 2);
    ASSERT_NE(inside, nullptr);
    ASSERT_NE(outside, nullptr);
    ASSERT_NE(inside, outside);

    float cost = 0.0f;
    // At -100 the room counts as dominated: entering from outside is refused unless
    // FlagEnterDominated is set, and the step then costs five times its length, the root of 81
    // plus 25 for nine across and five down.
    inside->m_controller = -100.0f;
    EXPECT_FALSE(Nav()->CanEnterCell(11, 7, 2, 2, -1, -1, 0, cost));
    EXPECT_TRUE(Nav()->CanEnterCell(11, 7, 2, 2, -1, -1, Nav::FlagEnterDominated, cost));
    EXPECT_FLOAT_EQ(cost, std::sqrt(81.0f + 25.0f) * 5.0f);
    EXPECT_TRUE(Nav()->CanEnterCell(11, 7, 10, 7, -1, -1, 0, cost));
    // A step made inside the dominated room is not refused but still costs five times 1.
    EXPECT_FLOAT_EQ(cost, 5.0f);
    // At -80 entry is allowed, yet the sector still counts as prisoner-controlled.
    inside->m_controller = -80.0f;  // held but not dominated
    EXPECT_TRUE(Nav()->CanEnterCell(11, 7, 2, 2, -1, -1, 0, cost));
    EXPECT_TRUE(Sectors()->IsPrisonerControlled(11, 7));
    // Control is cleared so that the staff-only checks below stand alone.
    inside->m_controller = 0.0f;

    inside->m_zone = Sector::ZoneStaffOnly;
    EXPECT_FALSE(Nav()->CanEnterCell(11, 7, 2, 2, -1, -1, 0, cost));
    EXPECT_TRUE(Nav()->CanEnterCell(11, 7, 2, 2, -1, -1, Nav::FlagStaffOnlyZone, cost));
    // Staff-only refuses only steps coming in from outside the sector; a step within the room is
    // allowed without the flag.
    EXPECT_TRUE(Nav()->CanEnterCell(11, 7, 10, 7, -1, -1, 0, cost));
    // So does a walk in a straight line, by the walker's own flags.
    Entity* guard = static_cast<Entity*>(Place(WorldObject::TypeEntityGuard, 6.5f, 7.5f));
    Entity* prisoner = static_cast<Entity*>(Place(WorldObject::TypeEntityPrisoner, 6.5f, 8.5f));
    // The guard's own flags include FlagStaffOnlyZone and the prisoner's do not, so only the
    // guard's walk into the room passes.
    EXPECT_TRUE(Nav()->IsDirectWalkable(Vector2(6.5f, 7.5f), Vector2(11.5f, 7.5f), guard));
    EXPECT_FALSE(Nav()->IsDirectWalkable(Vector2(6.5f, 7.5f), Vector2(11.5f, 7.5f), prisoner));

    // Routes follow the same rules.
    ObjectId refused = Nav()->NewRoute(Vector2(2.5f, 2.5f), Vector2(11.5f, 7.5f), ObjectId(), 0, 1.0f);
    ObjectId staff =
        Nav()->NewRoute(Vector2(2.5f, 2.5f), Vector2(11.5f, 7.5f), ObjectId(), Nav::FlagStaffOnlyZone, 1.0f);
    RunRoutes();
    EXPECT_EQ(Route(refused)->m_result, GridNavigationRoute::ResultFailed);
    EXPECT_EQ(Route(staff)->m_result, GridNavigationRoute::ResultFound);
}

TEST_F(CellRulesTest, DirectWalkTestsEveryCellTheSegmentCrosses)
{
    // Equal points test the one cell they lie in. Someone inside a wall may
    // step out of it, so only an object can refuse him there.
    EXPECT_TRUE(Nav()->IsDirectWalkable(Vector2(3.5f, 3.5f), Vector2(3.5f, 3.5f), nullptr));
    Wall(3, 3);
    EXPECT_TRUE(Nav()->IsDirectWalkable(Vector2(3.2f, 3.2f), Vector2(3.8f, 3.7f), nullptr));
    Place(WorldObject::TypeJailBars, 4.5f, 4.5f);
    EXPECT_FALSE(Nav()->IsDirectWalkable(Vector2(4.2f, 4.2f), Vector2(4.8f, 4.7f), nullptr));

    // Through corners exactly, the walk steps in x first.
    Wall(0, 1);
    EXPECT_TRUE(Nav()->IsDirectWalkable(Vector2(0.5f, 0.5f), Vector2(2.5f, 2.5f), nullptr));
    Wall(1, 0);
    // Only the x neighbour (1, 0) is tested at the exact corner, so the wall at (0, 1) alone lets
    // the walk pass.
    EXPECT_FALSE(Nav()->IsDirectWalkable(Vector2(0.5f, 0.5f), Vector2(2.5f, 2.5f), nullptr));

    // Row 3 crosses the wall at (3, 3) from outside; only a walk that starts in a wall may pass
    // through it.
    EXPECT_FALSE(Nav()->IsDirectWalkable(Vector2(1.5f, 3.5f), Vector2(6.5f, 3.5f), nullptr));
    EXPECT_TRUE(Nav()->IsDirectWalkable(Vector2(10.5f, 8.5f), Vector2(10.5f, 1.5f), nullptr));
    // A NaN coordinate makes the walk unwalkable instead of testing some cell.
    EXPECT_FALSE(Nav()->IsDirectWalkable(Vector2(10.5f, 8.5f), Vector2(NAN, 1.5f), nullptr));
}

TEST_F(CellRulesTest, GroupDestinationFillsFreeCellsNearestFirst)
{
    LList<Vector2> list;
    // Five places around (10, 8), starting with the centre cell itself; west comes next and east
    // is the fifth.
    EXPECT_TRUE(Nav()->CalculateGroupDestination(Vector2(10.5f, 8.5f), 5, list));
    ASSERT_EQ(list.Size(), 5);
    EXPECT_FLOAT_EQ(list[0].x, 10.5f);
    EXPECT_FLOAT_EQ(list[0].y, 8.5f);
    EXPECT_FLOAT_EQ(list[1].x, 9.5f);  // west first
    EXPECT_FLOAT_EQ(list[4].x, 11.5f);

    // Three free cells walled in: all three, and not enough.
    WallBox(2, 2, 6, 4);
    list.Empty();
    // The box leaves three free cells inside it, (3..5, 3): false because five were asked for, yet
    // the list keeps the three found.
    EXPECT_FALSE(Nav()->CalculateGroupDestination(Vector2(4.5f, 3.5f), 5, list));
    EXPECT_EQ(list.Size(), 3);

    // Nobody is sent off the map, however large the group.
    list.Empty();
    // A corner centre still gives true for six, every place inside the map.
    EXPECT_TRUE(Nav()->CalculateGroupDestination(Vector2(0.5f, 15.5f), 6, list));
    for (int i = 0; i < list.Size(); ++i)
        EXPECT_TRUE(m_world->ValidCell(static_cast<int>(list[i].x), static_cast<int>(list[i].y)));
    list.Empty();
    // A centre off the map gives false and adds nothing.
    EXPECT_FALSE(Nav()->CalculateGroupDestination(Vector2(-3.5f, 40.5f), 2, list));
    EXPECT_EQ(list.Size(), 0);
    // A blocking object takes its cell out.
    Place(WorldObject::TypeJailBars, 10.5f, 8.5f);
    list.Empty();
    // Bars on the centre leave no free cell for even one member.
    EXPECT_FALSE(Nav()->CalculateGroupDestination(Vector2(10.5f, 8.5f), 1, list));
}

TEST_F(CellRulesTest, NeighbourPruningClosesTheTwoCellsBesideAStep)
{
    ObjectId id = Nav()->NewRoute(Vector2(1.5f, 1.5f), Vector2(12.5f, 12.5f), ObjectId(), 0, 1.0f);
    GridNavigationRoute* route = Route(id);
    // One advance sets up the node grid that pruning works on.
    Nav()->AdvanceRoute(route);
    ASSERT_NE(route->m_nodes, nullptr);

    // A step east from (5, 5) to (6, 5) closes (6, 4) and (6, 6), the cells on both sides of the
    // entered cell, and leaves the entered cell unvisited.
    Nav()->PerformNeighbourPruning(route, 5, 5, 6, 5);
    EXPECT_EQ(route->Node(6, 4).m_state, GridNavigationNode::Closed);
    EXPECT_EQ(route->Node(6, 6).m_state, GridNavigationNode::Closed);
    EXPECT_FALSE(route->IsVisited(6, 5));
    Nav()->PerformNeighbourPruning(route, 5, 5, 5, 5);  // no step: nothing
    EXPECT_FALSE(route->IsVisited(5, 5));
    // A jump of two cells has no neighbour direction, so the assertion on entryIndex ends the
    // process; EXPECT_DEATH checks this in a child process.
    EXPECT_DEATH(Nav()->PerformNeighbourPruning(route, 5, 5, 7, 5), "entryIndex != -1");
}

}  // namespace
