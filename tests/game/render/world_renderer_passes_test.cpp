#include <gtest/gtest.h>

#include <string>

#include "../world/world_fixture.h"
#include "math/random.h"
#include "render/vertex_array.h"
#include "render/world_renderer.h"
#include "world/material_library.h"
#include "world/people/prisoner.h"

// The passes' bookkeeping without a window: which cells and objects a frame
// looks at, counted and compared rather than drawn.
namespace
{

class WorldRendererPassesTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // The whole 20 x 16 map in view.
        m_app.m_interface.m_camera.x = kWidth / 2.0f;
        m_app.m_interface.m_camera.y = kHeight / 2.0f;
        m_app.m_interface.m_zoom = 0.05f;
    }

    WorldRenderer& Renderer() { return m_app.m_worldRenderer; }

    // One frame's ground bookkeeping, then the world's flags lowered as the
    // application does after drawing.
    int RetexturedCells()
    {
        Renderer().m_frameStats = WorldRendererFrameStats();
        Renderer().UpdateCellTypes();
        Renderer().UpdateCellSecondLayer();
        Renderer().UpdateCellEdges();
        m_world->ClearScratched();
        return Renderer().m_frameStats.m_cellsRetextured;
    }
};

TEST_F(WorldRendererPassesTest, GroundLayersTextureEveryCellOnceThenOnlyChangedOnes)
{
    EXPECT_EQ(RetexturedCells(), kWidth * kHeight);
    ASSERT_NE(Renderer().GetCellTypesLayer(), nullptr);
    EXPECT_EQ(Renderer().GetCellTypesLayer()->GetNumVertexes(), kWidth * kHeight * 6);
    EXPECT_EQ(Renderer().GetSecondLayer()->GetNumVertexes(), kWidth * kHeight * 6);

    // A layer made in a frame that no longer flags every cell still gets
    // every cell's tile.
    Renderer().Reset();
    m_world->ClearScratched();
    EXPECT_EQ(RetexturedCells(), kWidth * kHeight);

    EXPECT_EQ(RetexturedCells(), 0) << "an unchanged frame touches no cell";
    EXPECT_EQ(Renderer().m_frameStats.m_edgeLayerBuilds, 0);

    MaterialLibrary::ApplyMaterial(5, 5, MaterialLibrary::MaterialConcreteFloor, false);
    EXPECT_EQ(RetexturedCells(), 9) << "the cell and its eight neighbours";
    EXPECT_EQ(Renderer().m_frameStats.m_edgeLayerBuilds, 1);
}

TEST_F(WorldRendererPassesTest, ChoosingTilesLeavesTheGamesRandomSequenceAlone)
{
    // Dirt varies its tiles at random; drawing must not draw from g_random,
    // or a game's course would depend on whether it is watched.
    g_random.Seed(77);
    uint64_t expected = FastRandom(g_random).Next();
    RetexturedCells();
    EXPECT_EQ(g_random.Next(), expected);
}

TEST_F(WorldRendererPassesTest, ReplacingTheWorldRebuildsLayersAtItsSize)
{
    RetexturedCells();
    Renderer().BuildVisibleObjectList();
    MakeWorld(9, 7);
    // The layers of the old map would index past this one.
    Renderer().BeginFrame();
    RetexturedCells();
    EXPECT_EQ(Renderer().GetCellTypesLayer()->GetNumVertexes(), 9 * 7 * 6);
    EXPECT_EQ(Renderer().GetSecondLayer()->GetNumVertexes(), 9 * 7 * 6);
}

TEST_F(WorldRendererPassesTest, TooManyObjectsAreLoggedOncePerMap)
{
    // One object a cell, all in view.
    constexpr int kSide = 102;
    MakeWorld(kSide, kSide);
    m_app.m_interface.m_camera.x = m_app.m_interface.m_camera.y = kSide / 2.0f;
    m_app.m_interface.m_zoom = 1.0f;
    // The world's slot array grows a slot at a time; doubling keeps ten
    // thousand additions quick.
    m_world->m_objects.SetGrowthStep(-1);
    for (int i = 0; i < WorldRenderer::kMaxVisibleObjects + 1; ++i)
        AddProbe(0.5f + static_cast<float>(i % kSide), 0.5f + static_cast<float>(i / kSide));

    testing::internal::CaptureStderr();
    Renderer().BuildVisibleObjectList();
    Renderer().BuildVisibleObjectList();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Renderer().GetNumVisibleObjects(), WorldRenderer::kMaxVisibleObjects);
    const std::string warning = "WorldRenderer WARNING : Too many objects on screen : max is 10240";
    size_t first = log.find(warning);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << "logged every frame";

    // A new map may warn again.
    Renderer().Reset();
    testing::internal::CaptureStderr();
    Renderer().BuildVisibleObjectList();
    EXPECT_NE(testing::internal::GetCapturedStderr().find(warning), std::string::npos);
}

TEST_F(WorldRendererPassesTest, TheListFollowsTheViewAndTheSlots)
{
    WorldObject* inside = AddProbe(4.5f, 4.5f, WorldObject::TypeBed);
    WorldObject* hidden = AddProbe(5.5f, 4.5f, WorldObject::TypeBed);
    hidden->m_hidden = true;
    // A view of cells 2 to 6 across and 2.9 to 5.1 down, widened by one cell.
    m_app.m_interface.m_camera.x = 4.0f;
    m_app.m_interface.m_camera.y = 4.0f;
    m_app.m_interface.m_zoom = 2.0f / 640.0f;
    WorldObject* outside = AddProbe(15.5f, 12.5f, WorldObject::TypeBed);

    Renderer().BuildVisibleObjectList();
    ASSERT_EQ(Renderer().GetNumVisibleObjects(), 1);
    EXPECT_EQ(Renderer().GetVisibleObject(0), inside);
    ASSERT_NE(Renderer().GetRenderCache(outside->m_id.m_index), nullptr) << "every occupied slot has a cache";
    EXPECT_FALSE(Renderer().GetRenderCache(outside->m_id.m_index)->m_visible);

    // An emptied slot loses its cache; another object in the slot gets a
    // new one rather than the old drawing.
    int slot = inside->m_id.m_index;
    m_world->RemoveObject(inside->m_id);
    Renderer().BuildVisibleObjectList();
    EXPECT_EQ(Renderer().GetRenderCache(slot), nullptr);
}

TEST_F(WorldRendererPassesTest, AnUnchangedFrameMakesAndRebuildsNoCaches)
{
    // A bed in every cell of a map far larger than the view.
    constexpr int kSide = 45;
    MakeWorld(kSide, kSide);
    m_world->m_objects.SetGrowthStep(-1);
    for (int i = 0; i < kSide * kSide; ++i)
        AddProbe(0.5f + static_cast<float>(i % kSide), 0.5f + static_cast<float>(i / kSide), WorldObject::TypeBed);
    m_app.m_interface.m_camera.x = 4.0f;
    m_app.m_interface.m_camera.y = 4.0f;
    m_app.m_interface.m_zoom = 2.0f / 640.0f;
    auto frame = [this] {
        Renderer().BeginFrame();
        Renderer().BuildVisibleObjectList();
        Renderer().UpdateObjectBatch();
        return Renderer().m_frameStats;
    };

    WorldRendererFrameStats first = frame();
    int inView = Renderer().GetNumVisibleObjects();
    ASSERT_GT(inView, 0);
    ASSERT_LT(inView * 10, kSide * kSide) << "most objects must lie outside the view";
    EXPECT_EQ(first.m_objectCachesMade, kSide * kSide);
    EXPECT_EQ(first.m_objectCachesRebuilt, inView);

    WorldRendererFrameStats still = frame();
    EXPECT_EQ(still.m_objectCachesMade, 0);
    EXPECT_EQ(still.m_objectCachesRebuilt, 0);
    EXPECT_EQ(Renderer().GetNumVisibleObjects(), inView);

    // Another object in a freed slot in view gets a cache of its own, drawn afresh.
    WorldObject* leaving = Renderer().GetVisibleObject(0);
    int slot = leaving->m_id.m_index;
    Vector2 at = leaving->m_pos;
    m_world->RemoveObject(leaving->m_id);
    WorldObject* arriving = AddProbe(at.x, at.y, WorldObject::TypeBed);
    ASSERT_EQ(arriving->m_id.m_index, slot);
    WorldRendererFrameStats replaced = frame();
    EXPECT_EQ(replaced.m_objectCachesMade, 1);
    EXPECT_EQ(replaced.m_objectCachesRebuilt, 1);
    EXPECT_EQ(Renderer().GetRenderCache(slot)->m_objectId, arriving->m_id);
}

TEST_F(WorldRendererPassesTest, TheLowerObjectIsDrawnLater)
{
    // The world keeps the depth key: layer first, then y, then x leftwards.
    WorldObject* bed = Place(WorldObject::TypeBed, 5.5f, 5.0f);
    WorldObject* upper = Place(WorldObject::TypeEntityPrisoner, 5.5f, 5.2f);
    WorldObject* lower = Place(WorldObject::TypeEntityPrisoner, 5.5f, 5.6f);
    WorldObject* tree = Place(WorldObject::TypeTree, 5.5f, 4.0f);
    for (WorldObject* object : {bed, upper, lower, tree})
        object->WorldObject::Update(0.0f);
    Renderer().BuildVisibleObjectList();
    ASSERT_EQ(Renderer().GetNumVisibleObjects(), 4);
    EXPECT_EQ(Renderer().GetVisibleObject(0), bed);
    EXPECT_EQ(Renderer().GetVisibleObject(1), upper);
    EXPECT_EQ(Renderer().GetVisibleObject(2), lower);
    EXPECT_EQ(Renderer().GetVisibleObject(3), tree);
}

TEST(PrisonerUniformTest, CategoriesHaveTheirColours)
{
    struct Case
    {
        int category;
        Colour colour;
    };
    const Case cases[] = {
        {Prisoner::CategoryMinSec, Colour(159, 148, 167, 255)},
        {Prisoner::CategoryNormal, Colour(247, 148, 29, 255)},
        {Prisoner::CategoryMaxSec, Colour(247, 75, 29, 255)},
        {Prisoner::CategoryNone, White},
        {99, White},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Prisoner::GetUniformColour(c.category), c.colour) << c.category;
}

}  // namespace
