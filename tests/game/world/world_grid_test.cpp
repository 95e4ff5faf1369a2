/*
 * Exercises the world's cell grid. Every off-grid coordinate must resolve to the shared
 * WorldCell::s_outsideCell, and a stray write to that cell must be undone before the next reader
 * sees it. CreateZone, NotifyScratched and the neighbour, edge and blocking queries must clip to
 * the grid, even at INT_MIN and INT_MAX. Further tests check that refused sizes leave a 0 x 0
 * grid, that a cell's Write stores only fields that differ from defaults and Read restores them
 * (earlier material names included), and that scratch flags and the change map rise and clear
 * together.
 */
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "tosser/directory.h"
#include "world/material_library.h"
#include "world/room.h"
#include "world_fixture.h"

namespace
{

class WorldGridTest : public WorldFixture
{
protected:
    // Checks identity and contents together: the pointer must be the single static outside cell,
    // and its fields must still hold dirt, condition 70, outdoor, no room and no objects. A write
    // that leaked into the shared cell therefore fails whichever test calls this.
    void ExpectPristineOutside(const WorldCell* cell)
    {
        EXPECT_EQ(cell, &WorldCell::s_outsideCell);
        EXPECT_EQ(cell->m_material, MaterialLibrary::MaterialDirt);
        EXPECT_FLOAT_EQ(cell->m_condition, 70.0f);
        EXPECT_FALSE(cell->m_indoor);
        EXPECT_FALSE(cell->m_room.IsValid());
        EXPECT_EQ(cell->m_objects.Size(), 0);
    }

    // Walks every cell of the current grid, so on a 0 x 0 grid it returns 0 without calling
    // IsScratched at all.
    int CountScratched()
    {
        int count = 0;
        for (int x = 0; x < m_world->m_numCellsX; ++x)
            for (int y = 0; y < m_world->m_numCellsY; ++y)
                count += m_world->IsScratched(x, y) ? 1 : 0;
        return count;
    }
};

// The INT_MIN and INT_MAX pairs catch a bounds check that overflows, or computes an index, before
// it rejects the coordinate; each pair must fail ValidCell and still get the outside cell.
TEST_F(WorldGridTest, EveryCoordinateOffTheGridAnswersTheOutsideCell)
{
    const int coordinates[][2] = {
        {-1, 0}, {kWidth, 0}, {0, kHeight}, {-1, -1}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {-100000, 5},
    };
    for (const auto& c : coordinates)
    {
        // All pairs run through the same assertions, so the trace tags each failure with the
        // coordinate that caused it.
        SCOPED_TRACE(testing::Message() << c[0] << "," << c[1]);
        EXPECT_FALSE(m_world->ValidCell(c[0], c[1]));
        ExpectPristineOutside(m_world->GetCell(c[0], c[1]));
    }
    // The two corners show the bound is exclusive: kWidth - 1 and kHeight - 1 are on the grid
    // while kWidth and kHeight were refused above.
    EXPECT_TRUE(m_world->ValidCell(0, 0));
    EXPECT_TRUE(m_world->ValidCell(kWidth - 1, kHeight - 1));
    EXPECT_NE(m_world->GetCell(kWidth - 1, kHeight - 1), &WorldCell::s_outsideCell);
}

TEST_F(WorldGridTest, AStrayWriteToTheOutsideCellNeverReachesAReader)
{
    // GetCell hands out a writable pointer even off the grid, so a caller can scribble on the
    // shared cell; every field that ExpectPristineOutside checks is changed here.
    WorldCell* outside = m_world->GetCell(-1, -1);
    outside->m_material = MaterialLibrary::MaterialConcreteWall;
    outside->m_indoor = true;
    outside->m_room = ObjectId(2, 3);
    outside->m_objects.PutData(ObjectId(0, 0));

    // The log is captured around one off-grid GetCell only. That call must notice the damage, log
    // it and return the cell with its defaults back.
    testing::internal::CaptureStderr();
    const WorldCell* again = m_world->GetCell(kWidth + 3, 2);
    std::string log = testing::internal::GetCapturedStderr();
    ExpectPristineOutside(again);
    EXPECT_NE(log.find("outside the grid was changed"), std::string::npos) << log;
    // The queries that read off-grid cells see the defaults too.
    EXPECT_FALSE(m_world->IsBuildingEdge(-1, -1, false));
}

// With corner -2 and size 4, the test expects the zone to span -2..2 on each axis with its border
// on the outer ring. On the grid only columns and rows 0..2 change, and (3,3) stays dirt.
TEST_F(WorldGridTest, CreateZoneOverTheEdgeChangesOnlyCellsOnTheGrid)
{
    testing::internal::CaptureStderr();
    CreateZone(-2, -2, 4, 4, MaterialLibrary::MaterialConcreteTiles, MaterialLibrary::MaterialConcreteWall,
               MaterialLibrary::ZoneKitchen);
    std::string log = testing::internal::GetCapturedStderr();

    // Border x = 2 or y = 2 inside the grid; everything else in 0..1 is inner.
    EXPECT_EQ(m_world->GetCell(2, 0)->m_material, MaterialLibrary::MaterialConcreteWall);
    EXPECT_EQ(m_world->GetCell(0, 2)->m_material, MaterialLibrary::MaterialConcreteWall);
    EXPECT_EQ(m_world->GetCell(1, 1)->m_material, MaterialLibrary::MaterialConcreteTiles);
    ASSERT_NE(m_world->GetCell(0, 0)->GetRoom(), nullptr);
    EXPECT_EQ(m_world->GetCell(0, 0)->GetRoom()->m_roomType, MaterialLibrary::ZoneKitchen);
    EXPECT_EQ(m_world->GetCell(3, 3)->m_material, MaterialLibrary::MaterialDirt);
    // Checked directly as well as through the log, so a clipped write that reached the outside
    // cell fails even if no change message was printed.
    ExpectPristineOutside(&WorldCell::s_outsideCell);
    EXPECT_EQ(log.find("outside the grid was changed"), std::string::npos) << log;
}

// Passing -1 for the floor material or the zone type leaves that part alone. (5,5) is the inner
// cell of the 4..6 zone, so it keeps its grass and gets no room, while the ring around it becomes
// brick wall.
TEST_F(WorldGridTest, CreateZoneLeavesPartsGivenAsMinusOne)
{
    m_world->GetCell(5, 5)->m_material = MaterialLibrary::MaterialGrass;
    CreateZone(4, 4, 2, 2, -1, MaterialLibrary::MaterialBrickWall, -1);
    EXPECT_EQ(m_world->GetCell(5, 5)->m_material, MaterialLibrary::MaterialGrass);
    EXPECT_EQ(m_world->GetCell(5, 5)->GetRoom(), nullptr);
    EXPECT_EQ(m_world->GetCell(4, 5)->m_material, MaterialLibrary::MaterialBrickWall);
    EXPECT_EQ(m_world->GetCell(6, 6)->m_material, MaterialLibrary::MaterialBrickWall);

    // A rectangle of negative size, or one far off the grid, changes nothing.
    CreateZone(10, 10, -3, -3, MaterialLibrary::MaterialGrass, MaterialLibrary::MaterialGrass, -1);
    // INT_MAX - 1 plus INT_MAX overflows int, so this call catches an extent computed by plain
    // addition; (10,10) staying dirt shows that neither call wrote anything.
    CreateZone(INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX, MaterialLibrary::MaterialGrass,
               MaterialLibrary::MaterialGrass, -1);
    EXPECT_EQ(m_world->GetCell(10, 10)->m_material, MaterialLibrary::MaterialDirt);
}

TEST_F(WorldGridTest, RefusedSizesGiveAnEmptyGrid)
{
    // Each size is negative, exceeds World::MaxCellsPerSide, or is INT_MAX on both sides.
    // MakeWorld must log the refusal and leave a 0 x 0 grid, on which even (0,0) is off the grid.
    const int sizes[][2] = {{-5, 10}, {10, -1}, {World::MaxCellsPerSide + 1, 4}, {INT_MAX, INT_MAX}};
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        testing::internal::CaptureStderr();
        MakeWorld(size[0], size[1]);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("World ERROR : refused a grid"), std::string::npos) << log;
        EXPECT_EQ(m_world->m_numCellsX, 0);
        EXPECT_EQ(m_world->m_numCellsY, 0);
        ExpectPristineOutside(m_world->GetCell(0, 0));
        // There is no cell to mark on the empty grid, so scratching (0,0) must leave nothing
        // scratched.
        m_world->NotifyScratched(0, 0, true, true, true);
        EXPECT_FALSE(m_world->IsScratched(0, 0));
    }
}

TEST_F(WorldGridTest, CellsSaveOnlyWhatDiffersFromTheDefaults)
{
    // A cell with every field at its default writes no data item and no subdirectory.
    Directory untouched;
    m_world->GetCell(1, 1)->Write(&untouched);
    EXPECT_EQ(untouched.NumDataSlots(), 0);
    EXPECT_EQ(untouched.NumDirectorySlots(), 0);

    // Only condition and room differ from their defaults. The directory should therefore hold Con
    // and the two halves of the room id under Room.i and Room.u, but no Mat.
    WorldCell* cell = m_world->GetCell(2, 3);
    cell->m_condition = 50.0f;
    cell->m_room = ObjectId(4, 9);
    Directory changed;
    cell->Write(&changed);
    EXPECT_EQ(changed.GetData("Mat"), nullptr);
    EXPECT_FLOAT_EQ(changed.GetDataFloat("Con"), 50.0f);
    EXPECT_EQ(changed.GetDataInt("Room.i"), 4);
    EXPECT_EQ(changed.GetDataInt("Room.u"), 9);

    // Reading into a different, default cell restores the two written fields; the material, absent
    // from the directory, stays dirt.
    WorldCell* copy = m_world->GetCell(7, 7);
    copy->Read(&changed);
    EXPECT_FLOAT_EQ(copy->m_condition, 50.0f);
    EXPECT_TRUE(copy->m_room == ObjectId(4, 9));
    EXPECT_EQ(copy->m_material, MaterialLibrary::MaterialDirt);
}

TEST_F(WorldGridTest, OldMaterialNamesLoadAsTheirNewNames)
{
    // Each row pairs a saved material name with the material Read must give. Wall1 and Wall2 both
    // load as concrete wall, while BrickWall keeps its own name.
    const struct
    {
        const char* saved;
        int material;
    } cases[] = {
        {"Wall1", MaterialLibrary::MaterialConcreteWall},    {"Wall2", MaterialLibrary::MaterialConcreteWall},
        {"Floor", MaterialLibrary::MaterialConcreteTiles},   {"TiledFloor", MaterialLibrary::MaterialPavingStone},
        {"New1", MaterialLibrary::MaterialWhiteTiles},       {"New2", MaterialLibrary::MaterialMarbleTiles},
        {"BrickWall", MaterialLibrary::MaterialBrickWall},
    };
    for (const auto& c : cases)
    {
        Directory saved;
        saved.CreateData("Mat", c.saved);
        // The same cell is reused for every row, so each Read must overwrite the material left by
        // the row before it.
        WorldCell* cell = m_world->GetCell(0, 0);
        cell->Read(&saved);
        EXPECT_EQ(cell->m_material, c.material) << c.saved;
    }
}

TEST_F(WorldGridTest, NeighboursHaveSameMaterialLooksAtTheWholeBlock)
{
    // On a fresh grid every cell is dirt, and off-grid neighbours answer with the outside cell's
    // dirt, so the first three calls are all true.
    EXPECT_TRUE(m_world->NeighboursHaveSameMaterial(5, 5));
    // Off the grid the outside cell answers: dirt, like a fresh grid.
    EXPECT_TRUE(m_world->NeighboursHaveSameMaterial(0, 0));
    EXPECT_TRUE(m_world->NeighboursHaveSameMaterial(INT_MAX, INT_MIN));
    // (6,6) lies in the block looked at for (5,5) but outside the one for (4,4), which is why only
    // the first answer changes.
    m_world->GetCell(6, 6)->m_material = MaterialLibrary::MaterialGrass;
    EXPECT_FALSE(m_world->NeighboursHaveSameMaterial(5, 5));
    EXPECT_TRUE(m_world->NeighboursHaveSameMaterial(4, 4));
    // With (0,0) turned to grass, the answer there becomes false even though its off-grid
    // neighbours still read dirt.
    m_world->GetCell(0, 0)->m_material = MaterialLibrary::MaterialGrass;
    EXPECT_FALSE(m_world->NeighboursHaveSameMaterial(0, 0));
}

TEST_F(WorldGridTest, BuildingEdges)
{
    // An indoor block of 3 x 3 walls in the top-left corner of the grid.
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            m_world->GetCell(x, y)->m_indoor = true;
    // Only (0,1) and (2,1) are walls, so the wallsOnly cases separate wall edges from the indoor
    // floor cell at (2,2).
    m_world->GetCell(0, 1)->m_material = MaterialLibrary::MaterialConcreteWall;
    m_world->GetCell(2, 1)->m_material = MaterialLibrary::MaterialConcreteWall;

    const struct
    {
        int x, y;
        bool wallsOnly;
        bool edge;
    } cases[] = {
        {0, 1, false, true},  // at the grid's border: off-grid is never indoor
        {0, 1, true, true},   // and a wall
        {1, 1, false, false}, // surrounded by indoor cells
        {2, 2, false, true},  // next to outdoor cells
        {2, 2, true, false},  // not a wall
        {2, 1, true, true},
        {5, 5, false, false}, // outdoors
        {-1, 0, false, false},
    };
    // All cases share one assertion, so each failure prints its coordinates and the wallsOnly
    // flag.
    for (const auto& c : cases)
        EXPECT_EQ(m_world->IsBuildingEdge(c.x, c.y, c.wallsOnly), c.edge) << c.x << "," << c.y << " " << c.wallsOnly;
}

TEST_F(WorldGridTest, WallsBlockCells)
{
    // A brick wall blocks and its plain neighbour does not. An off-grid cell reads the outside
    // cell's dirt and is not blocked. Each call passes nullptr as the third argument.
    m_world->GetCell(3, 3)->m_material = MaterialLibrary::MaterialBrickWall;
    EXPECT_TRUE(m_world->IsCellBlocked(3, 3, nullptr));
    EXPECT_FALSE(m_world->IsCellBlocked(4, 3, nullptr));
    EXPECT_FALSE(m_world->IsCellBlocked(-10, 3, nullptr));
}

TEST_F(WorldGridTest, RoadPositionFollowsTheOrigin)
{
    // x and y are outputs. Both start at 0, so the expected values depend only on the origin
    // fields set here.
    int x = 0;
    int y = 0;
    m_world->m_originX = 0;
    m_world->m_originW = 100;
    m_world->GetRoadPosition(x, y);
    EXPECT_EQ(x, 89);
    EXPECT_EQ(y, 5);

    // Origins come from files; a wild one must not overflow.
    m_world->m_originX = INT_MAX;
    m_world->m_originW = INT_MAX;
    m_world->GetRoadPosition(x, y);
    // With both origin fields at INT_MAX, x is expected to stop at INT_MAX rather than wrap to a
    // negative column.
    EXPECT_EQ(x, INT_MAX);
}

TEST_F(WorldGridTest, NotifyScratchedMarksOnlyValidCellsOfTheBlock)
{
    // The first call raises only m_cellsChanged and marks the on-grid part of the block at (0,0),
    // the four cells 0..1 x 0..1, so the count is 4.
    m_world->ClearScratched();
    m_world->NotifyScratched(0, 0, true, false, false);
    EXPECT_EQ(CountScratched(), 4);
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            EXPECT_TRUE(m_world->IsScratched(x, y));
    EXPECT_TRUE(m_world->m_cellsChanged);
    EXPECT_FALSE(m_world->m_wallsChanged);
    EXPECT_FALSE(m_world->m_materialsChanged);

    // With the cells flag false and the other two true, exactly one more cell is counted, and the
    // walls and materials flags rise.
    m_world->NotifyScratched(5, 5, false, true, true);
    EXPECT_EQ(CountScratched(), 5);
    EXPECT_TRUE(m_world->m_wallsChanged);
    EXPECT_TRUE(m_world->m_materialsChanged);

    m_world->ClearScratched();
    // Blocks wholly off the grid, one of them at INT_MIN and INT_MAX, mark no cell and raise no
    // flag on the freshly cleared state.
    m_world->NotifyScratched(-2, -2, true, true, true);
    m_world->NotifyScratched(INT_MIN, INT_MAX, true, true, true);
    EXPECT_EQ(CountScratched(), 0);
    EXPECT_FALSE(m_world->m_cellsChanged);
    EXPECT_FALSE(m_world->m_wallsChanged);
}

TEST_F(WorldGridTest, ClearScratchedAfterScratchAllLowersEverything)
{
    // ScratchAll(true) marks every cell and raises the walls and rooms flags. ClearScratched must
    // then lower all four flags and zero every change map entry.
    m_world->ScratchAll(true);
    EXPECT_EQ(CountScratched(), kWidth * kHeight);
    EXPECT_TRUE(m_world->m_wallsChanged);
    EXPECT_TRUE(m_world->m_roomsChanged);
    m_world->ClearScratched();
    EXPECT_FALSE(m_world->m_cellsChanged);
    EXPECT_FALSE(m_world->m_wallsChanged);
    EXPECT_FALSE(m_world->m_materialsChanged);
    EXPECT_FALSE(m_world->m_roomsChanged);
    for (int i = 0; i < kWidth * kHeight; ++i)
        ASSERT_EQ(m_world->m_changeMap[i], 0) << i;

    // With false, ScratchAll leaves m_wallsChanged down, and the rooms flag can still be raised on
    // its own through NotifyRoomScratched.
    m_world->ScratchAll(false);
    EXPECT_FALSE(m_world->m_wallsChanged);
    m_world->NotifyRoomScratched();
    EXPECT_TRUE(m_world->m_roomsChanged);
}

}  // namespace
