/*
 * Checks rooms on the material-library test world: how cells join and leave a room and move its
 * bounds, the per-cell tests of size, ground, roof, walls and escape distance, the room type's
 * requirements, stack placement in storage, a cell's prisoner link, saving, and the prisoner
 * category taken from the sector of the room's first cell. The fixture helpers paint zones through
 * the library, set cell materials and ring rectangles with walls. Each test builds its map first
 * and then asks the room, and the Evaluate calls read the cells as they stand at call time, so
 * later edits to a cell change the answer.
 */
#include <gtest/gtest.h>

#include "material_library_test_world.h"
#include "tosser/directory.h"
#include "world/security/escape_map.h"
#include "world/people/prisoner.h"
#include "world/security/sector_system.h"
#include "world/stack.h"

namespace
{

using Library = MaterialLibrary;

// Helpers that shape the map around the rooms under test; only Paint makes rooms, and it does so
// through the library's zone painting.
class RoomTest : public MaterialWorldFixture
{
protected:
    // A room of the type over the rectangle, as the player paints it.
    Room* Paint(int x, int y, int w, int h, int zone)
    {
        // Painting the zone is what creates or extends the room; the room is then looked up from
        // the top-left cell, which is why callers check the result against null.
        Library::SetZone(x, y, w, h, zone);
        return Cell(x, y)->GetRoom();
    }

    // Sets the floor material and the roof flag on every cell of the rectangle, with no bounds
    // check, so the rectangle must lie on the grid.
    void SetMaterial(int x, int y, int w, int h, int material, bool indoor)
    {
        for (int cx = x; cx < x + w; ++cx)
        {
            for (int cy = y; cy < y + h; ++cy)
            {
                Cell(cx, cy)->m_material = material;
                Cell(cx, cy)->m_indoor = indoor;
            }
        }
    }

    // Walls on the ring around the rectangle, where it lies on the grid.
    void WallAround(int x, int y, int w, int h)
    {
        // Walks the rectangle grown by one cell on each side: for a 2 x 2 room at (5,5) that is x
        // and y from 4 to 7, sixteen cells, of which the twelve outside the room become walls.
        for (int cx = x - 1; cx <= x + w; ++cx)
        {
            for (int cy = y - 1; cy <= y + h; ++cy)
            {
                // A cell is on the ring when it falls outside the room's own rectangle on either
                // axis.
                bool ring = cx < x || cx >= x + w || cy < y || cy >= y + h;
                // Ring cells off the grid, such as x = -1 around a room at the map edge, are
                // skipped rather than written.
                if (ring && m_world->ValidCell(cx, cy))
                    Cell(cx, cy)->m_material = Library::MaterialConcreteWall;
            }
        }
    }
};

TEST_F(RoomTest, CellsAreListedAsAddedAndRemovedWhole)
{
    Room* room = m_world->CreateRoom();
    // Clearing the scratched flags right after creation means the changed flag checked below is
    // raised by the adds.
    m_world->ClearScratched();
    room->AddCell(3, 4);
    // Adding the same cell twice lists it twice, which is why three adds give a size of three.
    room->AddCell(3, 4);
    room->AddCell(6, 2);
    EXPECT_TRUE(m_world->m_roomsChanged);
    EXPECT_EQ(room->m_cells.Size(), 3);
    EXPECT_EQ(room->m_minX, 3);
    EXPECT_EQ(room->m_minY, 2);
    EXPECT_EQ(room->m_maxX, 6);
    EXPECT_EQ(room->m_maxY, 4);

    // Removing (3,4) drops both copies and leaves only (6,2); the bounds are recomputed from the
    // cells that remain, so the minimum x moves from 3 to 6.
    room->RemoveCell(3, 4);
    ASSERT_EQ(room->m_cells.Size(), 1);
    EXPECT_EQ(room->m_minX, 6);
    EXPECT_EQ(room->m_maxY, 2);

    room->RemoveCell(6, 2);
    EXPECT_EQ(room->m_cells.Size(), 0);
    // With no cells left the bounds fall back to 99999 for the minimums and 0 for the maximums.
    EXPECT_EQ(room->m_minX, 99999);
    EXPECT_EQ(room->m_minY, 99999);
    EXPECT_EQ(room->m_maxX, 0);
    EXPECT_EQ(room->m_maxY, 0);
}

TEST_F(RoomTest, MinimumSizeHoldsEitherWayRound)
{
    Room* room = Paint(2, 2, 3, 4, Library::ZoneYard);
    ASSERT_NE(room, nullptr);
    // A 3 x 4 room meets a 4 x 3 minimum as well, so both orientations are tried; 4 x 4 fails on
    // the three-cell side.
    EXPECT_TRUE(room->Evaluate_MinimumSize(4, 3));
    EXPECT_TRUE(room->Evaluate_MinimumSize(3, 4));
    EXPECT_FALSE(room->Evaluate_MinimumSize(4, 4));

    Room* empty = m_world->CreateRoom();
    // An empty room fails any size minimum yet passes every per-cell check below, since no cell
    // disproves them.
    EXPECT_FALSE(empty->Evaluate_MinimumSize(1, 1));
    EXPECT_TRUE(empty->Evaluate_Indoor());
    EXPECT_TRUE(empty->Evaluate_SolidGround());
    EXPECT_TRUE(empty->Evaluate_Secure());
    EXPECT_TRUE(empty->Evaluate_Enclosed());
}

TEST_F(RoomTest, GroundAndRoofAreCheckedCellByCell)
{
    SetMaterial(2, 2, 3, 3, Library::MaterialConcreteTiles, true);
    Room* room = Paint(2, 2, 3, 3, Library::ZoneYard);
    EXPECT_TRUE(room->Evaluate_SolidGround());
    EXPECT_TRUE(room->Evaluate_Indoor());

    // One grass cell and one unroofed cell are each enough to fail their test; the switch to dirt
    // shows dirt is not solid ground either.
    Cell(3, 3)->m_material = Library::MaterialGrass;
    Cell(4, 4)->m_indoor = false;
    EXPECT_FALSE(room->Evaluate_SolidGround());
    EXPECT_FALSE(room->Evaluate_Indoor());
    Cell(3, 3)->m_material = Library::MaterialDirt;
    EXPECT_FALSE(room->Evaluate_SolidGround());
}

TEST_F(RoomTest, ARoomIsEnclosedByWallsAndDoors)
{
    Room* room = Paint(5, 5, 2, 2, Library::ZoneYard);
    WallAround(5, 5, 2, 2);
    // The wall ring put a wall on (7,5); it is set back to floor so the door placed in that cell
    // closes the gap.
    Cell(7, 5)->m_material = Library::MaterialConcreteTiles;
    WorldObject* door = Place(WorldObject::TypeDoor, 7.5f, 5.5f);
    EXPECT_TRUE(room->Evaluate_Enclosed());

    m_world->RemoveObject(door->m_id);
    // Without the door, (7,5) is an opening in the ring and the room is no longer enclosed.
    EXPECT_FALSE(room->Evaluate_Enclosed());

    // The ring of a 2 x 2 room is the twelve cells around it.
    LList<WorldPosition> ring;
    room->GetNeighbourCells(ring);
    EXPECT_EQ(ring.Size(), 12);
    LList<WorldPosition> boundary;
    // The boundary list has four cells here, as many as the room itself holds.
    room->GetBoundaryCells(boundary);
    EXPECT_EQ(boundary.Size(), 4);
}

TEST_F(RoomTest, TheEdgeOfTheMapIsNoWall)
{
    Room* room = Paint(0, 0, 1, 1, Library::ZoneYard);
    WallAround(0, 0, 1, 1);
    LList<WorldPosition> ring;
    room->GetNeighbourCells(ring);
    // Off-grid cells count as neighbours, and they are open ground.
    EXPECT_EQ(ring.Size(), 8);
    // Five of the eight ring cells lie off the grid and get no walls, so a room in the map corner
    // never counts as enclosed.
    EXPECT_FALSE(room->Evaluate_Enclosed());
}

TEST_F(RoomTest, RequirementsOfTheRoomType)
{
    // The test catalogue's Cell: at least 3 x 4, indoor and enclosed.
    SetMaterial(3, 3, 3, 4, Library::MaterialConcreteTiles, true);
    WallAround(3, 3, 3, 4);
    Room* cell = Paint(3, 3, 3, 4, Library::ZoneCell);
    // A freshly painted room starts out failed until its requirements are evaluated.
    EXPECT_TRUE(cell->m_requirementsFailed);
    cell->EvaluateRequirements();
    EXPECT_FALSE(cell->m_requirementsFailed);
    for (bool result : cell->m_requirementResults)
        EXPECT_TRUE(result);

    Cell(4, 4)->m_indoor = false;
    cell->EvaluateRequirements();
    EXPECT_TRUE(cell->m_requirementsFailed);
    // Results follow the order of the type's requirements: size holds, while the unroofed cell at
    // (4,4) fails indoor.
    EXPECT_TRUE(cell->m_requirementResults[0]);
    EXPECT_FALSE(cell->m_requirementResults[1]);

    // A requirement type the data file misspelt never holds.
    Room* workshop = Paint(12, 2, 2, 2, Library::ZoneWorkshop);
    workshop->EvaluateRequirements();
    EXPECT_TRUE(workshop->m_requirementsFailed);
    EXPECT_FALSE(workshop->m_requirementResults[0]);
}

TEST_F(RoomTest, AnObjectRequirementLooksAtTheRoomsObjects)
{
    Room* kitchen = Paint(10, 10, 3, 2, Library::ZoneKitchen);
    // The bed stands inside the kitchen but is not the type it requires; the cooker placed next
    // is.
    Place(WorldObject::TypeBed, 11.0f, 10.5f);
    kitchen->EvaluateRequirements();
    EXPECT_TRUE(kitchen->m_requirementsFailed);

    Place(WorldObject::TypeCooker, 12.5f, 11.5f);
    kitchen->EvaluateRequirements();
    EXPECT_FALSE(kitchen->m_requirementsFailed);
    // Evaluate_ObjectType answers for any type present in the room, the bed included, not only for
    // required types.
    EXPECT_TRUE(kitchen->Evaluate_ObjectType(WorldObject::TypeBed));
    // A type the data file misspelt (-1) is not "any type".
    EXPECT_FALSE(kitchen->Evaluate_ObjectType(-1));
    EXPECT_FALSE(kitchen->Evaluate_ObjectType(WorldObject::TypeLight));
}

TEST_F(RoomTest, StackPositionsFillEmptyCellsAndPilesWithRoom)
{
    Room* storage = Paint(3, 3, 2, 1, Library::ZoneStorage);
    WorldPosition first = storage->GetStackPosition(WorldObject::TypeBrick);
    // In an empty storage room the first cell, (3,3), is offered.
    EXPECT_EQ(first, WorldPosition(3, 3));

    // A full pile of bricks: the next cell.
    Stack* bricks = static_cast<Stack*>(Place(WorldObject::TypeStack, 3.5f, 3.5f));
    bricks->m_contents = WorldObject::TypeBrick;
    // A quantity of 8 makes this pile full, so the next cell is offered; at 5 the same pile takes
    // more bricks.
    bricks->m_quantity = 8;
    EXPECT_EQ(storage->GetStackPosition(WorldObject::TypeBrick), WorldPosition(4, 3));
    // A pile with room takes more.
    bricks->m_quantity = 5;
    EXPECT_EQ(storage->GetStackPosition(WorldObject::TypeBrick), WorldPosition(3, 3));
    // But not of another type; and a cell with anything else is taken.
    EXPECT_EQ(storage->GetStackPosition(WorldObject::TypeIngredients), WorldPosition(4, 3));
    Place(WorldObject::TypeCooker, 4.5f, 3.5f);
    // The brick pile holds the first cell for another type and the cooker holds the second, so no
    // cell is left and (-1,-1) comes back.
    EXPECT_EQ(storage->GetStackPosition(WorldObject::TypeIngredients), WorldPosition(-1, -1));

    LList<WorldPosition> empty;
    // With the pile on one cell and the cooker on the other, neither cell counts as empty.
    storage->GetEmptyCells(empty);
    EXPECT_EQ(empty.Size(), 0);
    m_world->RemoveObject(bricks->m_id);
    storage->GetEmptyCells(empty);
    ASSERT_EQ(empty.Size(), 1);
    EXPECT_EQ(empty[0], WorldPosition(3, 3));
}

TEST_F(RoomTest, ACellForgetsAPrisonerWhoIsNotThere)
{
    Room* cell = Paint(2, 2, 3, 2, Library::ZoneCell);
    WorldObject* prisoner = Place(WorldObject::TypeEntityPrisoner, 3.5f, 2.5f);
    WorldObject* bed = Place(WorldObject::TypeBed, 10.0f, 10.5f);

    cell->m_entity = prisoner->m_id;
    // Initialise keeps the link while it names a prisoner; PrisonerInCell then checks where he
    // stands, so moving him to (8.5, 8.5) makes it false.
    cell->Initialise();
    EXPECT_EQ(cell->m_entity, prisoner->m_id);
    EXPECT_TRUE(cell->PrisonerInCell());
    prisoner->m_pos.Set(8.5f, 8.5f);
    EXPECT_FALSE(cell->PrisonerInCell());

    // A link to an object that is not a prisoner, or to an id the world holds no object for, is
    // cleared by Initialise.
    cell->m_entity = bed->m_id;
    cell->Initialise();
    EXPECT_FALSE(cell->m_entity.IsValid());
    cell->m_entity = ObjectId(40, 999999);
    cell->Initialise();
    EXPECT_FALSE(cell->m_entity.IsValid());

    // Only cells are checked.
    Room* solitary = Paint(12, 2, 1, 1, Library::ZoneSolitary);
    solitary->m_entity = bed->m_id;
    solitary->Initialise();
    // In solitary the link to the bed survives Initialise, yet PrisonerInCell still answers false.
    EXPECT_EQ(solitary->m_entity, bed->m_id);
    EXPECT_FALSE(solitary->PrisonerInCell());
}

TEST_F(RoomTest, SaveKeepsTypeNameAndPrisoner)
{
    Room* room = Paint(2, 2, 1, 1, Library::ZoneKitchen);
    room->m_name = "Larder";
    room->m_entity = ObjectId(3, 44);
    Directory saved;
    room->Write(&saved);
    // The type is saved by its name, not by its number.
    EXPECT_EQ(saved.GetDataString("RoomType"), "Kitchen");

    Room loaded;
    loaded.Read(&saved);
    EXPECT_EQ(loaded.m_roomType, Library::ZoneKitchen);
    EXPECT_EQ(loaded.m_name, "Larder");
    EXPECT_EQ(loaded.m_id, room->m_id);
    EXPECT_EQ(loaded.m_entity, ObjectId(3, 44));
    // Cells are not saved with the room, so a loaded room starts with none.
    EXPECT_EQ(loaded.m_cells.Size(), 0);

    // A saved room without a type is taken for a cell.
    Directory untyped;
    // Only the id is written, as the two keys Id.i and Id.u, with no RoomType key.
    untyped.CreateData("Id.i", 5);
    untyped.CreateData("Id.u", 77);
    Room repaired;
    repaired.Read(&untyped);
    EXPECT_EQ(repaired.m_roomType, Library::ZoneCell);
}

TEST_F(RoomTest, ARoomIsSecureOnlyWhereNobodyCanWalkOut)
{
    Room* room = Paint(4, 4, 2, 2, Library::ZoneCell);
    EXPECT_TRUE(room->Evaluate_Secure());
    // An escape distance of 6 on one cell of the room is enough to make it insecure.
    m_world->m_escapeMap->GetValue(5, 5)->m_distance = 6.0f;
    EXPECT_FALSE(room->Evaluate_Secure());
    // A closed door on the way out is as good as a wall.
    m_world->m_escapeMap->GetValue(5, 5)->m_doors = 1;
    EXPECT_TRUE(room->Evaluate_Secure());
}

TEST_F(RoomTest, TheSectorOfTheFirstCellGivesThePrisonerCategory)
{
    Room* room = m_world->CreateRoom();
    // A room with no cells has no first cell and answers -1.
    EXPECT_EQ(room->GetPrisonerCategory(), -1);
    room = Paint(4, 4, 2, 2, Library::ZoneCell);
    // No sector map yet.
    EXPECT_EQ(room->GetPrisonerCategory(), -1);

    SectorSystem* sectors = m_world->m_sectorSystem.get();
    // Raising m_wallsChanged for one update starts the sector rebuild; lowering it again lets the
    // later updates only finish the broadcast, bounded at 1000 frames.
    m_world->m_wallsChanged = true;
    sectors->Update(0.0f);
    m_world->m_wallsChanged = false;
    for (int frame = 0; frame < 1000 && sectors->IsBroadcastRunning(); ++frame)
        sectors->Update(0.0f);
    Sector* sector = sectors->GetSector(4, 4);
    ASSERT_NE(sector, nullptr);

    const int categories[][2] = {
        {Sector::ZoneNone, Prisoner::CategoryNormal},     {Sector::ZoneMinSec, Prisoner::CategoryMinSec},
        {Sector::ZoneMaxSec, Prisoner::CategoryMaxSec},   {Sector::ZoneStaffOnly, Prisoner::CategoryNone},
        {Sector::ZoneUnlocked, Prisoner::CategoryNormal},
    };
    // Each sector zone is set on the sector under (4,4) and read back through the room: staff-only
    // gives no category, while none and unlocked both give normal.
    for (const auto& c : categories)
    {
        sector->m_zone = c[0];
        EXPECT_EQ(room->GetPrisonerCategory(), c[1]) << Sector::s_sectorZoneNames[c[0]];
    }
}

}  // namespace
