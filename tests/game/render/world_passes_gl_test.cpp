/*
 * Builds a small concrete-floor map through the fixture, places objects on it, renders one frame
 * with Frame() and judges the pixels read back, mostly against the tileset texel each cell should
 * show. TilesetTexel reads the whole tileset texture back once per test and keeps the copy, so
 * every later lookup compares against the same texels the ground pass drew from. Other checks read
 * the renderer's per-frame counters, object render caches and vertex arrays to show what was
 * rebuilt or emitted. Each test first sets up the world and the pass switches, then calls Frame(),
 * then inspects the result.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../world/people/equipment_in_use.h"
#include "app.h"
#include "filesys/file_system.h"
#include "preferences.h"
#include "render/gl_test_window.h"
#include "render/renderer.h"
#include "render/vertex_array.h"
#include "render/world_renderer.h"
#include "resource/font_set.h"
#include "resource/resource.h"
#include "source_paths.h"
#include "still_clock.h"
#include "world/equipment.h"
#include "world/facilities/electrical.h"
#include "world/facilities/light_map.h"
#include "world/material_library.h"
#include "world/people/guard.h"
#include "world/people/prisoner.h"
#include "world/prop.h"
#include "world/render_queries.h"
#include "world/security/escape_tunnel_manager.h"
#include "world/security/misconduct_system.h"
#include "world/stack.h"
#include "world/world.h"
#include "world/world_cell.h"
#include "world_frame_gl_fixture.h"

// The world drawn by its ground and object passes in a window and judged by
// its pixels: 32 pixels a cell, so a tile's texels land on pixels one to one.
namespace
{

// Twelve by eight cells; DirtLeftOfFloor paints every row of this height, and the debug-edge test
// limits its rows to it.
constexpr int kMapW = 12;
constexpr int kMapH = 8;
// The colour at the middle of any wall piece; kWallFloor is the floor seen beside a wall's band.
// Both are compared through Near with its default tolerance.
const Colour kWallColour(175, 175, 170, 255);
const Colour kWallFloor(95, 95, 90, 255);

// Every test starts from a fresh concrete floor; NewWorld replaces the map when a test needs
// another material or size.
class WorldPassesGlTest : public WorldFrameGlFixture
{
protected:
    WorldPassesGlTest() : WorldFrameGlFixture(kMapW, kMapH, MaterialLibrary::MaterialConcreteFloor) {}

    void SetUp() override
    {
        // The fixture runs first so that Passes() exists before its shadow switches are turned
        // off.
        WorldFrameGlFixture::SetUp();
        // Tiles are read texel by texel; walls' shadows have tests of their own.
        Passes().m_depthShadows = false;
        Passes().m_sunShadows = false;
    }

    // The tileset's texel that a pixel at that fraction of a cell shows:
    // pixels and texels are one to one.
    Colour TilesetTexel(int tileX, int tileY, float fx, float fy)
    {
        const SpriteBank& tileset = Passes().GetTileset();
        // Read back at most once per test: m_tileset stays filled for the fixture's lifetime, so
        // later calls only index into it.
        if (m_tileset.empty())
        {
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(tileset.GetTextureId()));
            // Only the width is queried and the buffer is side by side, so the lookup assumes a
            // square texture; the size check below guards the side.
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &m_tilesetSide);
            m_tileset.resize(static_cast<size_t>(m_tilesetSide) * m_tilesetSide);
            // Packing of one byte keeps the rows tightly packed in the buffer, matching the
            // side-times-row indexing below.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_tileset.data());
        }
        // If the tileset is not kTilesetCells tiles of kCell texels a side, pixel-to-texel
        // matching breaks and every comparison would be off.
        EXPECT_EQ(m_tilesetSide, WorldRenderer::kTilesetCells * kCell);
        // At 32 texels a tile, tile 2 sampled at fx 0.5 gives column 2 * 32 + 16 = 80; fy picks
        // the row the same way before it is flipped.
        int column = tileX * kCell + static_cast<int>(fx * kCell);
        int row = tileY * kCell + static_cast<int>(fy * kCell);
        // The texture's rows count from the picture's bottom.
        return m_tileset[static_cast<size_t>(m_tilesetSide - 1 - row) * m_tilesetSide + column];
    }

    // Dirt left of column 4, floor from it.
    void DirtLeftOfFloor()
    {
        // Column 4 is the first floor column, so the dirt-to-floor border runs down the left edge
        // of cell 4 in every row.
        for (int y = 0; y < kMapH; ++y)
        {
            for (int x = 0; x < 4; ++x)
                TheMap()->GetCell(x, y)->m_material = MaterialLibrary::MaterialDirt;
        }
        // The materials are written straight into the cells; ScratchAll runs once, after every row
        // is painted.
        TheMap()->ScratchAll(false);
    }

    // The prisoner's orange: red above 180, green between 90 and 170, blue below 80. A
    // minimum-security grey of red 120 to 170 fails it on red.
    static bool IsOrange(const Colour& c) { return c.m_r > 180 && c.m_g > 90 && c.m_g < 170 && c.m_b < 80; }

    // Empty until the first TilesetTexel call, then the whole tileset in top-down rows;
    // m_tilesetSide is its width.
    std::vector<Colour> m_tileset;
    int m_tilesetSide = 0;
};

TEST_F(WorldPassesGlTest, AGrassMapShowsItsTilesAndTheSecondLayerShowsOverThem)
{
    // A grass map, so the tile variants differ from cell to cell.
    NewWorld(kMapW, kMapH, MaterialLibrary::MaterialGrass);
    std::vector<Colour> frame = Frame();
    for (int y = 0; y < kViewH; ++y)
    {
        for (int x = 0; x < kViewW; ++x)
        {
            const WorldCell* cell = TheMap()->GetCell(x, y);
            // Three points on the cell's diagonal, each compared with the texel its own variant
            // picks, within 1.
            for (float f : {0.2f, 0.5f, 0.8f})
            {
                Colour texel = TilesetTexel(cell->m_spriteVariantX, cell->m_spriteVariantY, f, f);
                EXPECT_TRUE(Near(At(frame, x + f, y + f), texel, 1))
                    << x << ", " << y << " shows " << Describe(At(frame, x + f, y + f)) << " for " << Describe(texel);
            }
        }
    }

    // Made whole when its pass first runs, over the same tiles.
    Passes().m_terrainSecondLayer = true;
    // The same view with the second layer drawn over it; more than a tenth of the pixels must move
    // by more than 2.
    std::vector<Colour> layered = Frame();
    int differing = 0;
    for (size_t i = 0; i < frame.size(); ++i)
        differing += Near(frame[i], layered[i], 2) ? 0 : 1;
    EXPECT_GT(differing, static_cast<int>(frame.size()) / 10) << "the second layer hardly shows";
}

TEST_F(WorldPassesGlTest, ARingOfWallShowsWallAtEveryPieceAndFloorBesideTheBand)
{
    // A ring round cells 2..5 x 1..2.
    for (int x = 1; x <= 6; ++x)
    {
        for (int y = 0; y <= 3; ++y)
        {
            // Only the border of the 6 by 4 block turns to wall; cells 2..5 x 1..2 inside keep
            // their floor.
            if (x == 1 || x == 6 || y == 0 || y == 3)
                MaterialLibrary::ApplyMaterial(x, y, MaterialLibrary::MaterialConcreteWall, false);
        }
    }
    std::vector<Colour> frame = Frame();
    for (int x = 1; x <= 6; ++x)
    {
        for (int y = 0; y <= 3; ++y)
        {
            if (!(x == 1 || x == 6 || y == 0 || y == 3))
                continue;
            EXPECT_TRUE(Near(At(frame, x + 0.5f, y + 0.5f), kWallColour)) << x << ", " << y;
            // Each piece joins two neighbours; the corner away from both
            // lies outside the band.
            float fx = x == 6 ? 0.9f : 0.1f;
            float fy = y == 3 ? 0.9f : 0.1f;
            if (x == 1 || x == 6)
                fx = x == 1 ? 0.1f : 0.9f;
            if (y == 0 || y == 3)
                fy = y == 0 ? 0.1f : 0.9f;
            EXPECT_TRUE(Near(At(frame, x + fx, y + fy), kWallFloor))
                << x << ", " << y << " shows " << Describe(At(frame, x + fx, y + fy));
        }
    }
    // Outside the ring, floor tiles.
    const WorldCell* floor = TheMap()->GetCell(0, 1);
    // Cell (0, 1) lies left of the ring, so it shows its own floor tile.
    EXPECT_TRUE(Near(At(frame, 0.5f, 1.5f), TilesetTexel(floor->m_spriteVariantX, floor->m_spriteVariantY, 0.5f, 0.5f)));
}

TEST_F(WorldPassesGlTest, SoftEdgesSmearDirtOverFloorOnlyWhileSwitchedOn)
{
    // The light map's noise varies the reach, so the strip shows in some
    // rows at least.
    DirtLeftOfFloor();
    // Drawn without the edges first, to serve as the baseline for column 4.
    Passes().m_softEdges = false;
    std::vector<Colour> hard = Frame();
    // The edge layer is made whole when its pass first runs; the tiles stay.
    Passes().m_softEdges = true;
    std::vector<Colour> soft = Frame();

    // Counts the rows where the floor's left edge no longer matches its own texel.
    int smeared = 0;
    for (int y = 0; y < kViewH; ++y)
    {
        const WorldCell* cell = TheMap()->GetCell(4, y);
        // A twentieth of a cell in, which is pixel 1 or 2 of the floor cell, right beside the dirt
        // border.
        Colour floor = TilesetTexel(cell->m_spriteVariantX, cell->m_spriteVariantY, 0.05f, 0.5f);
        EXPECT_TRUE(Near(At(hard, 4.05f, y + 0.5f), floor))
            << "no edges while switched off, row " << y << ": " << Describe(At(hard, 4.05f, y + 0.5f)) << " for "
            << Describe(floor);
        smeared += Near(At(soft, 4.05f, y + 0.5f), floor) ? 0 : 1;
        // Floor is hard-edged: nothing of it reaches into the dirt.
        const WorldCell* dirt = TheMap()->GetCell(3, y);
        Colour dirtTexel = TilesetTexel(dirt->m_spriteVariantX, dirt->m_spriteVariantY, 0.95f, 0.5f);
        // Tolerance 8 allows for slight blending, but the dirt's right edge must not take on the
        // floor's colour.
        EXPECT_TRUE(Near(At(soft, 3.95f, y + 0.5f), dirtTexel, 8)) << "row " << y;
    }
    EXPECT_GT(smeared, 0);
}

TEST_F(WorldPassesGlTest, DebugEdgesReachAsFarAsTheNoiseSaysAndLeaveFacesFilled)
{
    // Drawn without the cached edges.
    DirtLeftOfFloor();
    Passes().m_softEdges = false;
    // The callback draws the debug edges on top of the ordinary frame.
    std::vector<Colour> frame = Frame([&] { Passes().RenderCellEdgesDebug(); });

    int smeared = 0;
    for (int y = 0; y < std::min(kViewH, kMapH); ++y)
    {
        // No condition factor: the reach is the noise's alone.
        float reach = 0.4f + 0.4f * TheMap()->m_lightMap->GetValue(3, y).m_noise;
        const WorldCell* cell = TheMap()->GetCell(4, y);
        // A tenth of a cell past the reach must be plain floor; clamping at zero keeps that sample
        // inside cell 4. For example, noise 0.5 gives a reach of 0.6, so the sample is at x 4.7.
        float past = std::max(reach, 0.0f) + 0.1f;
        Colour floor = TilesetTexel(cell->m_spriteVariantX, cell->m_spriteVariantY, past, 0.5f);
        EXPECT_TRUE(Near(At(frame, 4.0f + past, y + 0.5f), floor))
            << "row " << y << " reach " << reach << ": " << Describe(At(frame, 4.0f + past, y + 0.5f));
        // Short reaches may leave too little of the strip at 0.03 to tell apart, so only rows
        // reaching 0.3 or more count as smeared.
        if (reach < 0.3f)
            continue;
        // Next to the border the strip is nearly opaque dirt.
        Colour plain = TilesetTexel(cell->m_spriteVariantX, cell->m_spriteVariantY, 0.03f, 0.5f);
        EXPECT_FALSE(Near(At(frame, 4.03f, y + 0.5f), plain)) << "row " << y << " reach " << reach;
        ++smeared;
    }
    EXPECT_GT(smeared, 0);

    // With line mode set beforehand, the debug draw must still leave both faces in fill mode
    // afterwards.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    Passes().RenderCellEdgesDebug();
    // GL_POLYGON_MODE returns two values, the front and the back mode.
    GLint modes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_FILL);
    EXPECT_EQ(modes[1], GL_FILL);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WorldPassesGlTest, UnchangedFramesRebuildNothingAndAWalkerIsDrawnWhereHeIs)
{
    Place(WorldObject::TypeBed, 2.5f, 2.0f);
    WorldObject* prisoner = Place(WorldObject::TypeEntityPrisoner, 5.5f, 2.5f, Vector2(0.0f, -1.0f));
    // The first frame builds everything: the ground cells and one cache each for the bed and the
    // prisoner.
    Frame();
    EXPECT_GT(Passes().m_frameStats.m_cellsRetextured, 0);
    EXPECT_EQ(Passes().m_frameStats.m_objectCachesRebuilt, 2);
    // Nothing changed, so the counters must all read zero, the edge layer included.
    std::vector<Colour> still = Frame();
    EXPECT_EQ(Passes().m_frameStats.m_cellsRetextured, 0);
    EXPECT_EQ(Passes().m_frameStats.m_objectCachesRebuilt, 0);
    EXPECT_EQ(Passes().m_frameStats.m_edgeLayerBuilds, 0);
    // Right of his centre, where his body shows.
    EXPECT_TRUE(IsOrange(At(still, 5.8f, 2.5f))) << Describe(At(still, 5.8f, 2.5f));

    // One step up and right: the key (x + y + ...) stays where it was.
    prisoner->m_pos.Set(6.5f, 1.5f);
    // A cache key that stays the same does not hide the move: only his cache is rebuilt, and the
    // old spot loses his orange.
    std::vector<Colour> moved = Frame();
    EXPECT_EQ(Passes().m_frameStats.m_objectCachesRebuilt, 1);
    EXPECT_TRUE(IsOrange(At(moved, 6.8f, 1.5f))) << Describe(At(moved, 6.8f, 1.5f));
    EXPECT_FALSE(IsOrange(At(moved, 5.8f, 2.5f)));

    // One cell changed to grass retextures nine cells, the count of the 3 by 3 block around (1,
    // 1), all of which lies on the map.
    MaterialLibrary::ApplyMaterial(1, 1, MaterialLibrary::MaterialGrass, false);
    Frame();
    EXPECT_EQ(Passes().m_frameStats.m_cellsRetextured, 9);
    EXPECT_EQ(Passes().m_frameStats.m_objectCachesRebuilt, 0);
}

TEST_F(WorldPassesGlTest, ABedLiesOnItsCellsTurnsWithItsFacingAndGoesWhenRemoved)
{
    // Two cells long, down the screen: cells (3, 1) and (3, 2).
    WorldObject* bed = Place(WorldObject::TypeBed, 3.5f, 2.0f);
    std::vector<Colour> frame = Frame();
    // True where the pixel matches the tileset texel of the cell under that point, at the point's
    // fraction within the cell.
    auto isFloor = [&](float x, float y) {
        const WorldCell* cell = TheMap()->GetCell(static_cast<int>(x), static_cast<int>(y));
        Colour texel = TilesetTexel(cell->m_spriteVariantX, cell->m_spriteVariantY, x - std::floor(x),
                                    y - std::floor(y));
        return Near(At(frame, x, y), texel);
    };
    EXPECT_FALSE(isFloor(3.5f, 1.5f));
    EXPECT_FALSE(isFloor(3.5f, 2.5f));
    // The cells to either side of the bed's column still show their floor.
    EXPECT_TRUE(isFloor(2.5f, 2.0f));
    EXPECT_TRUE(isFloor(4.5f, 2.0f));

    // Turned sideways it lies across: cells (2, 2) and (3, 2).
    bed->m_or.Set(1.0f, 0.0f);
    // Moved onto the border between columns 2 and 3 so that, lying across, it covers both cells.
    bed->m_pos.Set(3.0f, 2.5f);
    frame = Frame();
    EXPECT_FALSE(isFloor(2.5f, 2.5f));
    EXPECT_FALSE(isFloor(3.5f, 2.5f));
    // Above the row it now lies in.
    EXPECT_TRUE(isFloor(3.0f, 1.3f));

    // A tree takes the emptied slot at the same place: the bed's drawing
    // must not stay.
    int slot = bed->m_id.m_index;
    TheMap()->RemoveObject(bed->m_id);
    frame = Frame();
    EXPECT_TRUE(isFloor(2.5f, 2.5f));
    WorldObject* tree = Place(WorldObject::TypeTree, 3.0f, 2.5f, Vector2(1.0f, 0.0f));
    ASSERT_EQ(tree->m_id.m_index, slot);
    frame = Frame();
    // Green above both other channels means the tree's drawing replaced the bed's.
    Colour leaves = At(frame, 3.0f, 2.5f);
    EXPECT_TRUE(leaves.m_g > leaves.m_r && leaves.m_g > leaves.m_b) << Describe(leaves);
}

TEST_F(WorldPassesGlTest, DepthPutsPeopleOnBedsTheLowerPersonInFrontAndTreesOverPeople)
{
    Place(WorldObject::TypeBed, 1.5f, 2.0f);
    Place(WorldObject::TypeEntityPrisoner, 1.5f, 2.0f, Vector2(0, -1));
    std::vector<Colour> frame = Frame();
    // Orange at the prisoner's right, over the bed at the same place, so the person is drawn above
    // the bed.
    EXPECT_TRUE(IsOrange(At(frame, 1.8f, 2.0f))) << "the bed hides the prisoner";

    // Two prisoners overlapping: the lower one, drawn later, shows where
    // they overlap; swapping their rows flips it.
    auto* minSec = static_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 4.5f, 2.0f, Vector2(0, -1)));
    auto* maxSec = static_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 4.5f, 2.1f, Vector2(0, -1)));
    // The two categories give different colours: maximum security passes the red test below,
    // minimum security's grey does not.
    minSec->m_category = Prisoner::CategoryMinSec;
    maxSec->m_category = Prisoner::CategoryMaxSec;
    // Set so that their caches are rebuilt with the new category colours.
    for (Prisoner* p : {minSec, maxSec})
        p->m_redraw = true;
    auto maxSecShows = [&](const std::vector<Colour>& f) {
        // Between their centres, where their sprites overlap.
        Colour c = At(f, 4.8f, 2.05f);
        return c.m_r > 180 && c.m_g < 90;
    };
    frame = Frame();
    EXPECT_TRUE(maxSecShows(frame)) << Describe(At(frame, 4.8f, 2.05f));
    minSec->m_pos.y = 2.1f;
    maxSec->m_pos.y = 2.0f;
    // Only the base update, with zero time, after their rows are swapped.
    for (Prisoner* p : {minSec, maxSec})
        p->WorldObject::Update(0.0f);
    frame = Frame();
    EXPECT_FALSE(maxSecShows(frame)) << Describe(At(frame, 4.8f, 2.05f));

    // A tree on the bed and prisoner at (1.5, 2.0): its green must win over the orange.
    Place(WorldObject::TypeTree, 1.5f, 2.0f);
    frame = Frame();
    Colour leaves = At(frame, 1.8f, 2.0f);
    EXPECT_TRUE(leaves.m_g > leaves.m_r) << Describe(leaves);
}

TEST_F(WorldPassesGlTest, TintsDamageAndWhatPeopleHold)
{
    auto* minSec = static_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 1.5f, 1.5f, Vector2(0, -1)));
    minSec->m_category = Prisoner::CategoryMinSec;
    minSec->m_redraw = true;
    WorldObject* bed = Place(WorldObject::TypeBed, 4.5f, 2.0f);
    std::vector<Colour> frame = Frame();
    Colour grey = At(frame, 1.8f, 1.5f);
    // Minimum security draws grey: blue above green, red within 120 to 170.
    EXPECT_TRUE(grey.m_b > grey.m_g && grey.m_r > 120 && grey.m_r < 170) << Describe(grey);
    Colour undamaged = At(frame, 4.5f, 2.0f);

    // Damage tints red, pulsing with the clock: red stays full, green and
    // blue fall together.
    bed->m_damage = 0.9f;
    frame = Frame();
    Colour damaged = At(frame, 4.5f, 2.0f);
    EXPECT_LE(damaged.m_g, undamaged.m_g) << Describe(damaged) << " was " << Describe(undamaged);
    Colour tint;
    // The bed's tint is read from the first vertex of its cache.
    Passes().GetRenderCache(bed->m_id.m_index)->m_vertexArray->GetVertex(0, nullptr, nullptr, nullptr, nullptr,
                                                                           &tint);
    EXPECT_EQ(tint.m_r, 255);
    EXPECT_EQ(tint.m_g, tint.m_b);

    // A guard at an incident, baton in hand: the baton and his hand appear beside him.
    auto* guard = Place<Guard>(WorldObject::TypeEntityGuard, 6.5f, 2.5f);
    guard->m_active = true;
    guard->m_equipment = MaterialLibrary::EquipmentNone;  // he comes with it: empty his hands first
    std::vector<Colour> emptyHanded = Frame();
    // His body's vertex count, taken with his hands empty, as the base for the check below.
    int bodyVertexes = Passes().GetRenderCache(guard->m_id.m_index)->m_vertexArray->GetNumVertexes();
    guard->m_equipment = MaterialLibrary::EquipmentBaton;
    frame = Frame();
    // Twelve more vertexes, the size of two six-vertex quads.
    EXPECT_EQ(Passes().GetRenderCache(guard->m_id.m_index)->m_vertexArray->GetNumVertexes(), bodyVertexes + 12)
        << "the baton and one hand";
    int changed = 0;
    // One-pixel steps over a box left of him, 0.8 cells wide and 0.9 cells high. More than 10
    // pixels must move by more than 10.
    for (float dx = -0.8f; dx < 0.0f; dx += 1.0f / kCell)
    {
        for (float dy = -0.3f; dy < 0.6f; dy += 1.0f / kCell)
            changed += Near(At(frame, 6.5f + dx, 2.5f + dy), At(emptyHanded, 6.5f + dx, 2.5f + dy), 10) ? 0 : 1;
    }
    EXPECT_GT(changed, 10);
}

TEST_F(WorldPassesGlTest, NamePlatesShowAtPlayZoomAndFadeWhenZoomedOut)
{
    auto* prisoner = static_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 3.5f, 1.5f, Vector2(0, -1)));
    prisoner->m_bio.m_forename = "Amos";
    prisoner->m_bio.m_surname = "Tell";
    // The plate lies under his feet: 0.5 to 0.78 cells below his centre.
    m_app->m_interface.m_zoom = 1.0f / kCell;
    EXPECT_GT(Passes().NameplateStrength(prisoner, false), 0.9f);
    std::vector<Colour> frame = Frame();
    const WorldCell* cell = TheMap()->GetCell(3, 2);
    // Cell (3, 2) at a tenth down is y 2.1, inside the plate, so the plate must darken the floor
    // by over 60 summed.
    Colour floor = TilesetTexel(cell->m_spriteVariantX, cell->m_spriteVariantY, 0.5f, 0.1f);
    Colour plate = At(frame, 3.5f, 2.1f);
    EXPECT_LT(plate.m_r + plate.m_g + plate.m_b, floor.m_r + floor.m_g + floor.m_b - 60) << Describe(plate);

    Passes().m_names = false;
    frame = Frame();
    EXPECT_TRUE(Near(At(frame, 3.5f, 2.1f), floor)) << "no name, no status: no plate";
    Passes().m_names = true;

    // Zoomed far out the plate fades to 0, unless the second argument is true or he is hurt.
    m_app->m_interface.m_zoom = 0.05f;
    EXPECT_EQ(Passes().NameplateStrength(prisoner, false), 0.0f);
    EXPECT_EQ(Passes().NameplateStrength(prisoner, true), 1.0f);
    prisoner->m_damage = 0.5f;
    EXPECT_EQ(Passes().NameplateStrength(prisoner, false), 1.0f) << "the hurt always show";
}

// With names off a plate shows only for a status: a released prisoner's
// blinks in the first half of every second, and office staff show what
// they research while they research.
TEST_F(WorldPassesGlTest, StatusPlatesShowWithNamesOff)
{
    // The plate's letters need a loaded default font.
    g_resource->GetFontSet("verdana")->LoadBitmapFont("data/fonts/verdana-bold.bmp", 0, 0.0f);
    g_renderer->SetDefaultFont("verdana");
    // A clock held still, so each case sets the exact time within the second.
    StillClock blink;
    Passes().m_blinkClock = &blink;
    Passes().m_names = false;
    auto* released = Place<Prisoner>(WorldObject::TypeEntityPrisoner, 3.5f, 1.5f, Vector2(0, -1));
    // Served equal to the sentence, so IsReleased holds.
    released->m_bio.m_served = static_cast<float>(released->m_bio.m_sentence);
    ASSERT_TRUE(released->IsReleased());
    struct Case
    {
        const char* what;
        int type;  // 0: the released prisoner
        EquipmentInUse::Setter set;
        double clock;
        bool plate;
    };
    const Case cases[] = {
        {"released, first half of the second", 0, nullptr, 100.25, true},
        {"released, second half", 0, nullptr, 100.75, false},
        {"a researching warden", WorldObject::TypeEntityWarden, EquipmentInUse::Researching(), 100.75, true},
        {"a researching accountant", WorldObject::TypeEntityAccountant, EquipmentInUse::Researching(), 100.25, true},
        {"an idle warden", WorldObject::TypeEntityWarden, nullptr, 100.25, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Entity* person = released;
        if (c.type != 0)
        {
            person = Place<Entity>(c.type, 6.5f, 1.5f, Vector2(0, -1));
            if (c.set)
                c.set(*person);
        }
        // 100.25 falls in the first half of second 100 and 100.75 in the second half.
        blink.m_now = c.clock;
        // The plate lies under his feet, 0.5 to 0.78 below his middle.
        const Vector2 plate = person->m_pos + Vector2(0.0f, 0.64f);
        // A frame with him hidden, so the only differences are his sprite and plate.
        person->m_hidden = true;
        const std::vector<Colour> bare = Frame();
        person->m_hidden = false;
        const std::vector<Colour> frame = Frame();
        int shaded = 0;
        int letters = 0;
        int changed = 0;
        // The box is 1.4 cells wide and 0.28 high around the plate's middle, sampled pixel by
        // pixel.
        for (float x = plate.x - 0.7f; x < plate.x + 0.7f; x += 1.0f / kCell)
        {
            for (float y = plate.y - 0.14f; y < plate.y + 0.14f; y += 1.0f / kCell)
            {
                const float now = Luminance(At(frame, x, y));
                const float floor = Luminance(At(bare, x, y));
                shaded += now < floor - 20.0f ? 1 : 0;
                letters += now > 200.0f && now > floor + 40.0f ? 1 : 0;
                changed += Near(At(frame, x, y), At(bare, x, y)) ? 0 : 1;
            }
        }
        if (c.plate)
        {
            EXPECT_GT(shaded, 50) << "the plate's shade";
            EXPECT_GT(letters, 5) << "its white letters";
        }
        else
        {
            EXPECT_EQ(changed, 0);
        }
        // Each staff member is removed after his case, so the next one placed at (6.5, 1.5) stands
        // there alone.
        if (person != released)
            TheMap()->RemoveObject(person->m_id);
    }
}

TEST_F(WorldPassesGlTest, StatsShowUnpunishedMisconductInRedLeftOfThePrisonerUntilServed)
{
    auto* prisoner = static_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 6.5f, 2.5f));
    auto* victim = static_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 10.5f, 5.5f));
    // Zone 5..7 x 1..3 holds (6, 2), so its room becomes his cell.
    MaterialLibrary::SetZone(5, 1, 3, 3, MaterialLibrary::ZoneCell);
    TheMap()->AssignPrisonerToCell(prisoner->m_id, TheMap()->GetCell(6, 2)->m_room);
    MisconductSystem& misconduct = *TheMap()->m_misconductSystem;
    // He damages the other prisoner, which leaves an unpunished misconduct on his record.
    misconduct.NotifyDamaged(prisoner, victim, 0.3f);
    // The fonts the application starts with.
    g_resource->GetFontSet("handwriting")->LoadBitmapFont("data/fonts/catalogue.bmp", 0, 0.0f);
    g_resource->GetFontSet("verdana")->LoadBitmapFont("data/fonts/verdana-bold.bmp", 0, 0.0f);
    g_renderer->SetDefaultFont("handwriting");

    // The share of strong red in the box the record's first lines fill:
    // 1.6 cells wide ending 0.4 left of him, 0.6 high from his centre down.
    auto redShare = [&](const std::vector<Colour>& frame) {
        int red = 0;
        int total = 0;
        // x runs from 4.5 to 6.1 and y from 2.5 to 3.1.
        for (float x = 6.5f - 2.0f; x < 6.5f - 0.4f; x += 1.0f / kCell)
        {
            for (float y = 2.5f; y < 3.1f; y += 1.0f / kCell)
            {
                const Colour c = At(frame, x, y);
                red += c.m_r >= 200 && c.m_g <= 60 && c.m_b <= 60 ? 1 : 0;
                ++total;
            }
        }
        return static_cast<float>(red) / static_cast<float>(total);
    };
    EXPECT_EQ(redShare(Frame()), 0.0f) << "the view is off";
    Passes().m_stats = true;
    // At least 2% of the box is strong red once the view is on.
    EXPECT_GE(redShare(Frame()), 0.02f);

    misconduct.DeterminePunishments(prisoner);
    // Sixty-one steps of 1.0 after the punishment is set, enough for it to be served.
    for (int minute = 0; minute <= 60; ++minute)
        misconduct.Update(1.0f);
    ASSERT_FALSE(misconduct.GetReport(prisoner)->HasOutstandingMisconduct());
    EXPECT_EQ(redShare(Frame()), 0.0f) << "served, the record shows nothing";
}

TEST_F(WorldPassesGlTest, DamagedValuesDrawNothingRatherThanNaN)
{
    // A zero facing vector must still draw a finite bed.
    WorldObject* still = Place(WorldObject::TypeBed, 1.5f, 2.0f, Vector2(0.0f, 0.0f));
    auto* prop = static_cast<Prop*>(Place(WorldObject::TypeProp, 3.5f, 1.5f));
    prop->m_scale = 0.0f;
    WorldObject* variant = Place(WorldObject::TypeTree, 4.5f, 1.5f);
    // A subtype beyond any variant; the prop's zero scale and this both draw zero vertexes instead
    // of NaN positions.
    variant->m_subType = 999;
    auto* headless = static_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 5.5f, 2.5f));
    headless->m_bio.m_headType = 0;
    WorldObject* stack = Place(WorldObject::TypeStack, 6.5f, 1.5f);
    static_cast<Stack*>(stack)->m_contents = WorldObject::TypeNone;
    Frame();

    VertexArray* batch = Passes().GetObjectBatch();
    ASSERT_NE(batch, nullptr);
    // Every position and texture coordinate in the object batch must be finite.
    for (int i = 0; i < batch->GetNumVertexes(); ++i)
    {
        Vector3 pos;
        float u, v;
        batch->GetVertex(i, &pos, nullptr, &u, &v, nullptr);
        ASSERT_TRUE(std::isfinite(pos.x) && std::isfinite(pos.y) && std::isfinite(u) && std::isfinite(v)) << i;
    }
    EXPECT_EQ(Passes().GetRenderCache(prop->m_id.m_index)->m_vertexArray->GetNumVertexes(), 0);
    EXPECT_EQ(Passes().GetRenderCache(variant->m_id.m_index)->m_vertexArray->GetNumVertexes(), 0);
    EXPECT_GT(Passes().GetRenderCache(still->m_id.m_index)->m_vertexArray->GetNumVertexes(), 0);

    // A map of another size replaces this one cleanly.
    NewWorld(20, 5, MaterialLibrary::MaterialGrass);
    Frame();
    // Six vertexes for each of the 20 by 5 cells.
    EXPECT_EQ(Passes().GetCellTypesLayer()->GetNumVertexes(), 20 * 5 * 6);
    EXPECT_EQ(Passes().GetNumVisibleObjects(), 0);
}

TEST_F(WorldPassesGlTest, ASwitchShowsItsOffFrameBelowTheOnFrame)
{
    WorldObject* power = Place(WorldObject::TypePowerSwitch, 2.5f, 1.5f);
    Frame();
    // Held across both frames: the same cache array is read again after the switch turns on.
    VertexArray* drawn = Passes().GetRenderCache(power->m_id.m_index)->m_vertexArray;
    ASSERT_GE(drawn->GetNumVertexes(), 6);
    Sprite sprite = Passes().GetObjectSprites().GetSprite(MaterialLibrary::GetObject(WorldObject::TypePowerSwitch).m_sprite);
    float u, v, uw, vh;
    // The atlas coordinates of the switch's sprite, which the off and on frames are checked
    // against.
    Passes().GetObjectSprites().GetTexCoords(sprite, u, v, uw, vh);
    float firstV;
    Vector3 pos;
    float firstU;
    drawn->GetVertex(0, &pos, nullptr, &firstU, &firstV, nullptr);
    // vh is negative: one frame down the atlas.
    EXPECT_FLOAT_EQ(firstV, v + vh);

    // Running, it shows the on frame.
    dynamic_cast<Electrical*>(power)->m_on = true;
    Frame();
    drawn->GetVertex(0, &pos, nullptr, &firstU, &firstV, nullptr);
    EXPECT_FLOAT_EQ(firstV, v);
}

TEST_F(WorldPassesGlTest, ADugTunnelLooksLikeUntouchedFloorUntilFoundAndShowsAfter)
{
    const std::vector<Colour> untouched = Frame();
    EscapeTunnelManager& tunnels = *TheMap()->m_escapeTunnelManager;
    // A tunnel from an entrance at (1, 3) east to (4, 3).
    const int row = 3, first = 1, last = 4;
    // Cells 1..4 of row 3 fully dug, with the entrance at the west end.
    for (int x = first; x <= last; ++x)
        tunnels.EditCell(x, row)->m_dug = 1.0f;
    tunnels.EditCell(first, row)->m_entrance = true;
    // Counts differing samples on a 10 by 10 grid in each cell from x0 to x1, so each cell gives
    // at most 100.
    auto differing = [&](const std::vector<Colour>& a, const std::vector<Colour>& b, int x0, int x1) {
        int count = 0;
        for (int x = x0; x <= x1; ++x)
            for (float fy = 0.05f; fy < 1.0f; fy += 0.1f)
                for (float fx = 0.05f; fx < 1.0f; fx += 0.1f)
                    count += Near(At(a, x + fx, row + fy), At(b, x + fx, row + fy)) ? 0 : 1;
        return count;
    };
    // A hidden tunnel may not change a single sample anywhere in the view.
    EXPECT_EQ(differing(untouched, Frame(), 0, kViewW - 1), 0) << "a hidden tunnel shows nothing";

    tunnels.DiscoverTunnels(first, row);
    // Four updates after discovering at the entrance, so that discovery spreads to the last cell.
    for (int spread = 0; spread <= last - first; ++spread)
        tunnels.Update(EscapeTunnelManager::DiscoverySpreadTime);
    ASSERT_TRUE(tunnels.GetCell(last, row)->m_discovered);
    // Without the dust, what differs is the tunnel.
    TheMap()->m_effectsSystem.reset(NewEffectsSystem(TheMap()->m_timeIndex));
    const std::vector<Colour> found = Frame();
    for (int x = first; x <= last; ++x)
        EXPECT_GT(differing(untouched, found, x, x), 30) << "cell " << x << " of 100 samples";
    // Columns from last + 2 on must stay untouched; column last + 1 is not checked.
    EXPECT_EQ(differing(untouched, found, last + 2, kViewW - 1), 0) << "beyond the tunnel";
}

}  // namespace
