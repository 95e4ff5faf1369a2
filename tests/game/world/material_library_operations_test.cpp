/*
 * Exercises the static MaterialLibrary operations on the small world that MaterialWorldFixture
 * builds: laying materials, painting zones, placing objects, spawning deliveries and equipment,
 * vehicle callouts, and choosing sprite variants. Each test sets up cells directly, calls one
 * library operation, then checks cells, rooms and the world's object list. Cell state is set with
 * Lay, which bypasses ApplyMaterial, so a test controls neighbours without triggering rubble or
 * wall updates. Sprite checks depend on the catalogue that the fixture loads, and two tests swap
 * in odd_sprites.txt to reach the edge cases.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "material_library_test_world.h"
#include "math/random.h"
#include "world/container.h"
#include "world/people/entity_needs_library.h"
#include "world/equipment.h"
#include "world/work/finance_system.h"
#include "world/people/prisoner.h"
#include "world/security/squad_system.h"
#include "world/stack.h"
#include "world/work/supply_chain.h"

namespace
{

using Library = MaterialLibrary;

// Two helpers on top of the fixture. Lay writes the material field alone, so later ApplyMaterial
// calls see a plain prior state. Sprite runs the sprite chooser and reads back the variant pair it
// stored on the cell.
class MaterialOperationsTest : public MaterialWorldFixture
{
protected:
    // Lays a material without rubble, sounds or its side effects.
    void Lay(int x, int y, int material) { Cell(x, y)->m_material = material; }

    void Sprite(int x, int y, int& sx, int& sy)
    {
        // ChooseMaterialSprite stores its result on the cell rather than returning it, so it must
        // run before the two reads below.
        Library::ChooseMaterialSprite(x, y);
        sx = Cell(x, y)->m_spriteVariantX;
        sy = Cell(x, y)->m_spriteVariantY;
    }
};

TEST_F(MaterialOperationsTest, ApplyingTheSameMaterialChangesNothing)
{
    Lay(4, 4, Library::MaterialConcreteWall);
    Cell(4, 4)->m_condition = 33.0f;
    // Scratch marks are cleared first so that any mark set by the repeated apply would show. The
    // object count catches any rubble that might be spawned.
    m_world->ClearScratched();
    int objects = m_world->m_objects.Size();

    Library::ApplyMaterial(4, 4, Library::MaterialConcreteWall, true);
    EXPECT_EQ(Cell(4, 4)->m_condition, 33.0f);
    EXPECT_FALSE(m_world->IsScratched(4, 4));
    EXPECT_EQ(m_world->m_objects.Size(), objects);
}

TEST_F(MaterialOperationsTest, WritersLeaveTheOutsideCellAlone)
{
    // Each point lies one step past an edge; kWidth and kHeight are the first indices off the
    // grid.
    const int offGrid[][2] = {{-1, 0}, {0, -1}, {kWidth, 0}, {0, kHeight}};
    for (const auto& p : offGrid)
    {
        Library::ApplyMaterial(p[0], p[1], Library::MaterialConcreteWall, true);
        Library::ApplyMaterial(p[0], p[1], Library::MaterialDemolish, true);
        Library::ApplyZone(p[0], p[1], Library::ZoneYard, false);
        Library::ClearZone(p[0], p[1]);
        Library::ChooseMaterialSprite(p[0], p[1]);
        // Every off-grid lookup lands on the one shared outside cell, so a write from any of these
        // calls would leave it no longer pristine.
        EXPECT_TRUE(WorldCell::s_outsideCell.IsPristine()) << p[0] << ", " << p[1];
    }
    // A rectangle wholly off the grid makes no room; one across the edge
    // takes only its cells on the grid.
    Library::SetZone(-5, -5, 3, 3, Library::ZoneYard);
    EXPECT_TRUE(WorldCell::s_outsideCell.IsPristine());
    EXPECT_EQ(CountRooms(), 0);
    Library::SetZone(-1, -1, 2, 2, Library::ZoneYard);
    EXPECT_TRUE(WorldCell::s_outsideCell.IsPristine());
    ASSERT_EQ(CountRooms(), 1);
    // Of the 2x2 rectangle from (-1, -1), only (0, 0) is on the grid, so the room has exactly one
    // cell.
    EXPECT_EQ(Cell(0, 0)->GetRoom()->m_cells.Size(), 1);
}

TEST_F(MaterialOperationsTest, BuildingAWallSetsTheCellAndTellsItsNeighbours)
{
    // The cooker's centre at (6.5, 5.5) puts it in cell (6, 5), directly to the +x side of the
    // wall about to be built at (5, 5).
    WorldObject* cooker = Place(WorldObject::TypeCooker, 6.5f, 5.5f);
    m_world->ClearScratched();

    Library::ApplyMaterial(5, 5, Library::MaterialConcreteWall, false);
    EXPECT_EQ(Cell(5, 5)->m_material, Library::MaterialConcreteWall);
    // A new wall's condition is accepted anywhere from 90 to 100, so it need not start at exactly
    // 100.
    EXPECT_GE(Cell(5, 5)->m_condition, 90.0f);
    EXPECT_LE(Cell(5, 5)->m_condition, 100.0f);
    // The cooker beside the new wall now knows it stands against it.
    EXPECT_EQ(cooker->m_walls.x, -1.0f);
    // The whole 3x3 block around the changed cell must be marked, because neighbouring sprites and
    // joins depend on it.
    for (int dx = -1; dx <= 1; ++dx)
    {
        for (int dy = -1; dy <= 1; ++dy)
            EXPECT_TRUE(m_world->IsScratched(5 + dx, 5 + dy));
    }
    EXPECT_TRUE(m_world->m_wallsChanged);
    EXPECT_TRUE(m_world->m_materialsChanged);
}

TEST_F(MaterialOperationsTest, AWallClearsTheRoomOfItsCell)
{
    // The yard covers (2, 2) and (3, 2). Walling the first cell must drop it from the room and
    // leave a one-cell room at (3, 2).
    Library::SetZone(2, 2, 2, 1, Library::ZoneYard);
    Library::ApplyMaterial(2, 2, Library::MaterialBrickWall, false);
    EXPECT_FALSE(Cell(2, 2)->m_room.IsValid());
    Room* room = Cell(3, 2)->GetRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->m_cells.Size(), 1);
}

TEST_F(MaterialOperationsTest, DemolishingAnIndoorRoomCellLeavesOutdoorDirt)
{
    Library::SetZone(3, 3, 1, 1, Library::ZoneYard);
    Lay(3, 3, Library::MaterialConcreteTiles);
    // Indoor is set by hand. Demolishing must reset it, leave low-condition dirt and dissolve the
    // one-cell room.
    Cell(3, 3)->m_indoor = true;

    Library::ApplyMaterial(3, 3, Library::MaterialDemolish, false);
    EXPECT_EQ(Cell(3, 3)->m_material, Library::MaterialDirt);
    EXPECT_FALSE(Cell(3, 3)->m_indoor);
    EXPECT_LT(Cell(3, 3)->m_condition, 10.0f);
    EXPECT_FALSE(Cell(3, 3)->m_room.IsValid());
    // The room lost its only cell and is gone.
    EXPECT_EQ(CountRooms(), 0);
}

TEST_F(MaterialOperationsTest, DemolishingWallsLeavesAFloorIndoorsAndDirtOutside)
{
    Lay(2, 2, Library::MaterialConcreteWall);
    Cell(2, 2)->m_indoor = true;
    Lay(7, 7, Library::MaterialConcreteWall);

    // The indoor flag decides the result: the indoor wall becomes concrete floor and stays indoor,
    // while the outdoor wall becomes dirt.
    Library::ApplyMaterial(2, 2, Library::MaterialDemolishWalls, false);
    Library::ApplyMaterial(7, 7, Library::MaterialDemolishWalls, false);
    EXPECT_EQ(Cell(2, 2)->m_material, Library::MaterialConcreteFloor);
    EXPECT_TRUE(Cell(2, 2)->m_indoor);
    EXPECT_EQ(Cell(7, 7)->m_material, Library::MaterialDirt);
}

TEST_F(MaterialOperationsTest, RemovingTunnelsKeepsTheMaterialButRechoosesItsSprite)
{
    Lay(4, 4, Library::MaterialConcreteTiles);
    // 99 is a marker that no real variant uses. Seeing 2, 0 afterwards proves the sprite was
    // chosen again even though the material stayed.
    Cell(4, 4)->m_spriteVariantX = 99;
    Library::ApplyMaterial(4, 4, Library::MaterialRemoveTunnels, false);
    EXPECT_EQ(Cell(4, 4)->m_material, Library::MaterialConcreteTiles);
    EXPECT_EQ(Cell(4, 4)->m_spriteVariantX, 2);
    EXPECT_EQ(Cell(4, 4)->m_spriteVariantY, 0);
}

TEST_F(MaterialOperationsTest, KnockingDownWallsLeavesRubbleAtTheirCorners)
{
    // A fixed seed makes the rubble count repeatable. The walls fill the first rows cell by cell,
    // with x = i % kWidth and y = i / kWidth.
    g_random.Seed(7);
    const int numWalls = 40;
    for (int i = 0; i < numWalls; ++i)
    {
        Lay(i % kWidth, i / kWidth, Library::MaterialConcreteWall);
        Library::ApplyMaterial(i % kWidth, i / kWidth, Library::MaterialConcreteTiles, false);
    }
    int rubble = 0;
    // Slots that are no longer valid are skipped. The assert requires every live object to be
    // rubble, so the fixture world must start without objects.
    for (int i = 0; i < m_world->m_objects.Size(); ++i)
    {
        if (!m_world->m_objects.ValidIndex(i))
            continue;
        WorldObject* object = m_world->m_objects[i];
        ASSERT_EQ(object->m_type, WorldObject::TypeRubble);
        ++rubble;
        EXPECT_TRUE(object->m_garbage);
        EXPECT_GE(object->m_subType, 0);
        EXPECT_LT(object->m_subType, 5);
        // Rounding finds the nearest grid corner. For example, a rubble x of 4.82 rounds to 5 and
        // is 0.18 away, within the 0.3 allowed.
        float cornerX = std::round(object->m_pos.x);
        float cornerY = std::round(object->m_pos.y);
        EXPECT_LE(std::fabs(object->m_pos.x - cornerX), 0.3f);
        EXPECT_LE(std::fabs(object->m_pos.y - cornerY), 0.3f);
        // The orientation must be a unit vector.
        EXPECT_NEAR(object->m_or.Mag(), 1.0f, 1e-4f);
    }
    // Three in four walls leave some.
    EXPECT_GT(rubble, numWalls / 2);
    // With the bounds above, the count must fall strictly between 20 and 40, so some walls leave
    // nothing and most leave something.
    EXPECT_LT(rubble, numWalls);

    // A fence comes down clean.
    int before = m_world->m_objects.Size();
    // Row 10 is clear of the walls above. Each fence is replaced with grass, and the object count
    // must not grow.
    for (int x = 0; x < kWidth; ++x)
    {
        Lay(x, 10, Library::MaterialFence);
        Library::ApplyMaterial(x, 10, Library::MaterialGrass, false);
    }
    EXPECT_EQ(m_world->m_objects.Size(), before);
}

TEST_F(MaterialOperationsTest, SpritesFollowTheMaterialsSpriteType)
{
    // The expected values come from the fixture's catalogue. Dirt has one fixed variant, while
    // grass and gravel pick at random, so the loop samples twenty cells to cover their ranges.
    int sx = 0;
    int sy = 0;
    Lay(1, 1, Library::MaterialDirt);
    Sprite(1, 1, sx, sy);
    EXPECT_EQ(sx, 1);
    EXPECT_EQ(sy, 1);

    for (int i = 0; i < 20; ++i)
    {
        Lay(i, 2, Library::MaterialGrass);
        Sprite(i, 2, sx, sy);
        EXPECT_GE(sx, 0);
        EXPECT_LE(sx, 2);
        EXPECT_EQ(sy, 5);

        Lay(i, 3, Library::MaterialGravel);
        Sprite(i, 3, sx, sy);
        EXPECT_GE(sx, 4);
        EXPECT_LE(sx, 6);
        EXPECT_GE(sy, 4);
        EXPECT_LE(sy, 5);

        // An area without a size picks its corner.
        Lay(i, 4, Library::MaterialStone);
        Sprite(i, 4, sx, sy);
        EXPECT_EQ(sx, 6);
        EXPECT_EQ(sy, 6);
    }

    // Aligned tiles repeat with the grid: 2 across, 3 down.
    Lay(5, 7, Library::MaterialPavingStone);
    // Paving stone is aligned, so the chosen variant depends on the cell's position within the
    // 2-by-3 repeat and not on the random generator.
    Sprite(5, 7, sx, sy);
    EXPECT_EQ(sx, 9);
    EXPECT_EQ(sy, 9);
}

TEST_F(MaterialOperationsTest, AMaterialWithoutSpritesShowsTheFirstTileCell)
{
    // In this catalogue gravel has no sprites, so the stale 5 must give way to the first tile
    // cell, 0, 0.
    Library::ReadMaterials("odd_sprites.txt");
    Lay(3, 3, Library::MaterialGravel);
    Cell(3, 3)->m_spriteVariantX = 5;
    int sx = -1;
    int sy = -1;
    Sprite(3, 3, sx, sy);
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(sy, 0);
}

using MaterialOperationsDeathTest = MaterialOperationsTest;

TEST_F(MaterialOperationsDeathTest, AnAreaNeedsACornerAndASize)
{
    Library::ReadMaterials("odd_sprites.txt");
    Lay(3, 3, Library::MaterialStone);
    // In odd_sprites.txt stone is an area without both a corner and a size, so choosing its sprite
    // must hit the assertion with this text.
    EXPECT_DEATH(Library::ChooseMaterialSprite(3, 3), "spriteTemplate.m_numSprites == 2");
}

TEST_F(MaterialOperationsTest, LinkedWallsPickTheirShape)
{
    int sx = 0;
    int sy = 0;
    // Alone: shape 0.
    Lay(5, 5, Library::MaterialConcreteWall);
    // A lone wall gives shape 0 on row 10.
    Sprite(5, 5, sx, sy);
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(sy, 10);

    // Between walls left and right: shape 11 plus an offset within entry 12.
    Lay(4, 5, Library::MaterialBrickWall);
    Lay(6, 5, Library::MaterialConcreteWall);
    // The offset within entry 12 is random, so ten draws check that x stays within 11 to 13.
    for (int i = 0; i < 10; ++i)
    {
        Sprite(5, 5, sx, sy);
        EXPECT_GE(sx, 11);
        EXPECT_LE(sx, 13);
        EXPECT_EQ(sy, 10);
    }

    // A fence beside a wall does not join it, but the fence joins the wall.
    Lay(6, 5, Library::MaterialFence);
    // The wall still has the brick wall on its left, so it gives shape 4 rather than the lone
    // shape 0. The fence on its right is ignored.
    Sprite(5, 5, sx, sy);
    EXPECT_EQ(sx, 4);
    Sprite(6, 5, sx, sy);
    // Seen from the fence, the wall to its left counts as a link.
    EXPECT_EQ(sx, 30);

    // A connected wall adds the shape's offset to its first sprite.
    Lay(10, 10, Library::MaterialBrickWall);
    Lay(10, 9, Library::MaterialBrickWall);
    Sprite(10, 10, sx, sy);
    EXPECT_EQ(sx, 20 + 0);
    EXPECT_EQ(sy, 20 + 2);
}

TEST_F(MaterialOperationsTest, ApplyObjectPlacesTheFootprintFromTheCorner)
{
    // Both beds start from a corner cell. Facing (0, 1) centres the bed at (6, 5.5), so it spans
    // two cells in x and one in y. Facing (1, 0) centres it at (10.5, 6), swapping the footprint
    // to one by two.
    ObjectId along = Library::ApplyObject(5, 5, Vector2(0.0f, 1.0f), WorldObject::TypeBed, false);
    ObjectId sideways = Library::ApplyObject(10, 5, Vector2(1.0f, 0.0f), WorldObject::TypeBed, false);
    WorldObject* a = m_world->GetObject(along);
    WorldObject* b = m_world->GetObject(sideways);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(a->m_pos.x, 6.0f);
    EXPECT_FLOAT_EQ(a->m_pos.y, 5.5f);
    EXPECT_FLOAT_EQ(b->m_pos.x, 10.5f);
    EXPECT_FLOAT_EQ(b->m_pos.y, 6.0f);
    EXPECT_EQ(b->m_or.x, 1.0f);

    int before = m_world->m_objects.Size();
    // Type 0 and a negative type are both refused: no valid id is returned and no object is added.
    EXPECT_FALSE(Library::ApplyObject(1, 1, Vector2(0.0f, 1.0f), 0, false).IsValid());
    EXPECT_FALSE(Library::ApplyObject(1, 1, Vector2(0.0f, 1.0f), -3, false).IsValid());
    EXPECT_EQ(m_world->m_objects.Size(), before);

    // A prisoner placed through ApplyObject is expected to arrive shackled.
    WorldObject* prisoner =
        m_world->GetObject(Library::ApplyObject(2, 2, Vector2(0.0f, 1.0f), WorldObject::TypeEntityPrisoner, false));
    ASSERT_NE(prisoner, nullptr);
    EXPECT_TRUE(static_cast<Prisoner*>(prisoner)->m_shackled);
}

TEST_F(MaterialOperationsTest, ADoorCutsItsOpeningThroughWalls)
{
    for (int x = 3; x <= 6; ++x)
        Lay(x, 8, Library::MaterialConcreteWall);
    // The door at (4, 8) facing (0, 1) clears two cells, (4, 8) and (5, 8), to tiles. The walls at
    // 3 and 6 remain.
    Library::ApplyObject(4, 8, Vector2(0.0f, 1.0f), WorldObject::TypeJailDoor, false);
    EXPECT_EQ(Cell(3, 8)->m_material, Library::MaterialConcreteWall);
    EXPECT_EQ(Cell(4, 8)->m_material, Library::MaterialConcreteTiles);
    EXPECT_EQ(Cell(5, 8)->m_material, Library::MaterialConcreteTiles);
    EXPECT_EQ(Cell(6, 8)->m_material, Library::MaterialConcreteWall);
}

TEST_F(MaterialOperationsTest, DeliveriesArriveAsPilesBoxesOrPeople)
{
    // Bricks at (3, 4) arrive as a registered stack of 8, centred on that cell at (3.5, 4.5).
    WorldObject* bricks = Library::SpawnObjectAsMaterial(3.0f, 4.0f, WorldObject::TypeBrick);
    ASSERT_NE(bricks, nullptr);
    ASSERT_EQ(bricks->m_type, WorldObject::TypeStack);
    EXPECT_EQ(static_cast<Stack*>(bricks)->m_contents, WorldObject::TypeBrick);
    EXPECT_EQ(static_cast<Stack*>(bricks)->m_quantity, 8);
    EXPECT_FLOAT_EQ(bricks->m_pos.x, 3.5f);
    EXPECT_FLOAT_EQ(bricks->m_pos.y, 4.5f);
    EXPECT_TRUE(bricks->m_id.IsValid());

    // Furniture arrives boxed with its type as the contents, while an entity type arrives as
    // itself.
    WorldObject* box = Library::SpawnObjectAsMaterial(5.0f, 4.0f, WorldObject::TypeBed);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->m_type, WorldObject::TypeBox);
    EXPECT_EQ(static_cast<Container*>(box)->m_contents, WorldObject::TypeBed);

    WorldObject* fireman = Library::SpawnObjectAsMaterial(6.0f, 4.0f, WorldObject::TypeEntityFireman);
    ASSERT_NE(fireman, nullptr);
    EXPECT_EQ(fireman->m_type, WorldObject::TypeEntityFireman);
}

TEST_F(MaterialOperationsTest, IngredientsGoToTheScarcestVarietyTheRegimeServes)
{
    // counts points at the four per-variety counters, and each delivery adds 6. At level 2,
    // variety 1 (count 2) is chosen and rises to 8.
    int* counts = m_world->m_supplyChain->m_ingredientCounts;
    const int start[] = {5, 2, 2, 7};
    std::copy(start, start + 4, counts);
    m_world->m_foodVariation = 2;
    WorldObject* first = Library::SpawnObjectAsMaterial(1.0f, 1.0f, WorldObject::TypeIngredients);
    EXPECT_EQ(first->m_subType, 1);
    EXPECT_EQ(counts[1], 2 + 6);

    // Variety 3 is out of the regime's range at level 1.
    counts[3] = 0;
    m_world->m_foodVariation = 1;
    // At level 1, variety 2 still holds only 2 yet variety 0 with 5 is chosen, so variety 2 lies
    // outside level 1's range.
    WorldObject* second = Library::SpawnObjectAsMaterial(1.0f, 2.0f, WorldObject::TypeIngredients);
    EXPECT_EQ(second->m_subType, 0);
    EXPECT_EQ(counts[3], 0);

    // A saved level beyond the four counters reaches only the last of them.
    m_world->m_foodVariation = 9;
    WorldObject* third = Library::SpawnObjectAsMaterial(1.0f, 3.0f, WorldObject::TypeIngredients);
    // Level 9 reaches variety 3, which at 0 is the scarcest and rises to 6.
    EXPECT_EQ(third->m_subType, 3);
    EXPECT_EQ(counts[3], 6);
}

TEST_F(MaterialOperationsTest, DroppedEquipmentKeepsItsMotion)
{
    // The spawn must keep its position, facing, velocity and auto-remove flag exactly, and it must
    // be findable by id.
    Equipment* baton = Library::SpawnEquipment(Library::EquipmentBaton, Vector2(4.0f, 5.0f), Vector2(1.0f, 0.0f),
                                                Vector2(0.5f, -0.5f), true);
    ASSERT_NE(baton, nullptr);
    EXPECT_EQ(baton->m_equipmentType, Library::EquipmentBaton);
    EXPECT_EQ(baton->m_pos, Vector2(4.0f, 5.0f));
    EXPECT_EQ(baton->m_or, Vector2(1.0f, 0.0f));
    EXPECT_EQ(baton->m_vel, Vector2(0.5f, -0.5f));
    EXPECT_TRUE(baton->m_autoRemove);
    EXPECT_EQ(m_world->GetObject(baton->m_id), baton);
}

TEST_F(MaterialOperationsTest, ACalloutNeedsMoneyAndSeatsForItsCrew)
{
    // No money: nothing comes and nothing is paid.
    m_world->m_financeSystem->m_balance = 0;
    EXPECT_FALSE(Library::ApplyVehicleCallout(Library::CalloutFireEngine).IsValid());
    EXPECT_EQ(CountObjects(WorldObject::TypeFireEngine), 0);
    EXPECT_EQ(m_world->m_financeSystem->m_balance, 0);

    // Going from 1000 to 900 shows the fire engine costs 100 in this catalogue.
    m_world->m_financeSystem->m_balance = 1000;
    ObjectId engineId = Library::ApplyVehicleCallout(Library::CalloutFireEngine);
    WorldObject* engine = m_world->GetObject(engineId);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->m_type, WorldObject::TypeFireEngine);
    EXPECT_EQ(m_world->m_financeSystem->m_balance, 900);
    int roadX = 0;
    int roadY = 0;
    m_world->GetRoadPosition(roadX, roadY);
    // The engine appears 4 units along x from the road position, at y 0.
    EXPECT_FLOAT_EQ(engine->m_pos.x, roadX + 4.0f);
    EXPECT_FLOAT_EQ(engine->m_pos.y, 0.0f);
    // All four seats hold a loaded fireman.
    for (int slot = 0; slot < 4; ++slot)
    {
        WorldObject* crew = m_world->GetObject(engine->m_slots[slot]);
        ASSERT_NE(crew, nullptr) << slot;
        EXPECT_EQ(crew->m_type, WorldObject::TypeEntityFireman);
        EXPECT_TRUE(crew->m_loaded);
    }

    // The riot van of the test catalogue seats two of the six: nobody is
    // sent, nothing is paid.
    EXPECT_FALSE(Library::ApplyVehicleCallout(Library::CalloutRiotPolice).IsValid());
    EXPECT_EQ(CountObjects(WorldObject::TypeRiotVan), 0);
    EXPECT_EQ(CountObjects(WorldObject::TypeEntityRiotGuard), 0);
    EXPECT_EQ(m_world->m_financeSystem->m_balance, 900);

    // CalloutNone and 17, which is out of range, both return an invalid id.
    EXPECT_FALSE(Library::ApplyVehicleCallout(Library::CalloutNone).IsValid());
    EXPECT_FALSE(Library::ApplyVehicleCallout(17).IsValid());

    // With both fire crews out, a third call sends nobody and costs nothing.
    m_world->m_squadSystem->NewSquad(Library::CalloutFireEngine);
    EXPECT_FALSE(Library::ApplyVehicleCallout(Library::CalloutFireEngine).IsValid());
    EXPECT_EQ(CountObjects(WorldObject::TypeFireEngine), 1);
    // The counts are still those of the first call: one engine and its four firemen.
    EXPECT_EQ(CountObjects(WorldObject::TypeEntityFireman), 4);
    EXPECT_EQ(m_world->m_financeSystem->m_balance, 900);
}

TEST_F(MaterialOperationsTest, SpawnRangeTurnsWithTheFacing)
{
    int cellX = 0;
    int cellY = 0;
    int w = 0;
    int h = 0;
    // The point (5.9, 7.2) is floored to cell (5, 7). Facing (1, 0) gives a footprint one wide and
    // two high.
    Library::GetObjectSpawnRange(WorldObject::TypeBed, 5.9f, 7.2f, Vector2(1.0f, 0.0f), cellX, cellY, w, h);
    EXPECT_EQ(cellX, 5);
    EXPECT_EQ(cellY, 7);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 2);
    Library::GetObjectSpawnRange(WorldObject::TypeBed, 5.9f, 7.2f, Vector2(0.0f, -1.0f), cellX, cellY, w, h);
    // Facing (0, -1) swaps the footprint to two by one, matching the bed placed along y in
    // ApplyObject.
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
}

TEST_F(MaterialOperationsTest, ApplyZoneMakesJoinsAndMergesRooms)
{
    Library::ApplyZone(5, 5, Library::ZoneYard, false);
    Room* room = Cell(5, 5)->GetRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->m_roomType, Library::ZoneYard);
    EXPECT_EQ(room->m_cells.Size(), 1);

    // Painting the same type again changes nothing.
    Library::ApplyZone(5, 5, Library::ZoneYard, false);
    EXPECT_EQ(room->m_cells.Size(), 1);
    EXPECT_EQ(CountRooms(), 1);

    // A neighbour joins the room.
    Library::ApplyZone(6, 5, Library::ZoneYard, false);
    EXPECT_EQ(Cell(6, 5)->m_room, room->m_id);
    EXPECT_EQ(room->m_cells.Size(), 2);

    // A second yard two cells along, then the gap between: the left one wins.
    Library::ApplyZone(8, 5, Library::ZoneYard, false);
    EXPECT_EQ(CountRooms(), 2);
    // The gap cell at (7, 5) joins the two yards. The room on the left keeps its id and takes the
    // cell at (8, 5), giving 4 cells.
    Library::ApplyZone(7, 5, Library::ZoneYard, false);
    EXPECT_EQ(CountRooms(), 1);
    EXPECT_EQ(room->m_cells.Size(), 4);
    for (int x = 5; x <= 8; ++x)
        EXPECT_EQ(Cell(x, 5)->m_room, room->m_id) << x;

    // Another type takes the cell out of the yard.
    Library::ApplyZone(8, 5, Library::ZoneKitchen, false);
    EXPECT_EQ(room->m_cells.Size(), 3);
    EXPECT_EQ(Cell(8, 5)->GetRoom()->m_roomType, Library::ZoneKitchen);
    EXPECT_EQ(CountRooms(), 2);
}

TEST_F(MaterialOperationsTest, PaintingNoneOnlyErases)
{
    // ZoneNone removes the yard and makes no rooms, either on an empty cell or across a rectangle.
    Library::ApplyZone(5, 5, Library::ZoneYard, false);
    Library::ApplyZone(5, 5, Library::ZoneNone, false);
    Library::ApplyZone(9, 9, Library::ZoneNone, false);
    Library::SetZone(1, 1, 3, 3, Library::ZoneNone);
    EXPECT_EQ(CountRooms(), 0);
    EXPECT_FALSE(Cell(5, 5)->m_room.IsValid());

    // A room type out of the table changes nothing.
    Library::ApplyZone(5, 5, Library::ZoneYard, false);
    // NumZones and -1 both lie outside the zone table. Neither call may replace or clear the yard.
    Library::ApplyZone(5, 5, Library::NumZones, false);
    Library::SetZone(5, 5, 1, 1, -1);
    EXPECT_EQ(Cell(5, 5)->GetRoom()->m_roomType, Library::ZoneYard);
}

TEST_F(MaterialOperationsTest, SetZoneMakesOneRoomOfTheRectangle)
{
    Library::ApplyZone(2, 2, Library::ZoneKitchen, false);
    // The 3x2 rectangle covers the kitchen's only cell, so the kitchen disappears and one cell
    // room of 6 cells remains.
    Library::SetZone(2, 2, 3, 2, Library::ZoneCell);
    // The kitchen lost its only cell.
    ASSERT_EQ(CountRooms(), 1);
    Room* cell = Cell(2, 2)->GetRoom();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->m_roomType, Library::ZoneCell);
    EXPECT_EQ(cell->m_cells.Size(), 6);
    // The room's bounds are expected to cover the rectangle inclusively: x from 2 to 4 and y up to
    // 3.
    EXPECT_EQ(cell->m_minX, 2);
    EXPECT_EQ(cell->m_maxX, 4);
    EXPECT_EQ(cell->m_maxY, 3);
    for (int x = 2; x <= 4; ++x)
    {
        for (int y = 2; y <= 3; ++y)
            EXPECT_EQ(Cell(x, y)->m_room, cell->m_id);
    }

    // An empty rectangle makes no room.
    Library::SetZone(8, 8, 0, 3, Library::ZoneCell);
    Library::SetZone(8, 8, 3, -1, Library::ZoneCell);
    EXPECT_EQ(CountRooms(), 1);
}

TEST_F(MaterialOperationsTest, NewRoomsAreInitialised)
{
    // A yard offers exercise from the moment it is painted, and stops when
    // it is erased.
    EntityNeedsLibrary* needs = m_world->m_entityNeedsLibrary.get();
    // Painting a yard registers at least one need provider, and erasing it must return the count
    // to exactly its earlier value.
    int before = needs->NumProviders();
    Library::SetZone(2, 2, 3, 3, Library::ZoneYard);
    EXPECT_GT(needs->NumProviders(), before);
    Library::SetZone(2, 2, 3, 3, Library::ZoneNone);
    EXPECT_EQ(needs->NumProviders(), before);
    Library::ApplyZone(8, 8, Library::ZoneYard, false);
    EXPECT_GT(needs->NumProviders(), before);
}

TEST_F(MaterialOperationsTest, ClearZoneRemovesARoomWithItsLastCell)
{
    // A two-cell yard on (2, 2) and (3, 2). Clearing one cell keeps the room; clearing the other
    // removes it.
    Library::SetZone(2, 2, 2, 1, Library::ZoneYard);
    Library::ClearZone(2, 2);
    EXPECT_FALSE(Cell(2, 2)->m_room.IsValid());
    EXPECT_EQ(CountRooms(), 1);
    Library::ClearZone(3, 2);
    EXPECT_EQ(CountRooms(), 0);
    // A stale room id on a cell is cleared too.
    Cell(4, 4)->m_room = ObjectId(7, 12345);
    // No room matches this id, yet ClearZone must still reset the cell's room id.
    Library::ClearZone(4, 4);
    EXPECT_FALSE(Cell(4, 4)->m_room.IsValid());
}

}  // namespace
