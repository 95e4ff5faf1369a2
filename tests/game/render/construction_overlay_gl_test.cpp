/*
 * Builds a real App and World, floors a 12 x 8 map with concrete and composes the sprite banks. It
 * then sets the interface so each cell covers 32 window pixels, renders the world's frame through
 * the renderer and samples the pixels read back. The test proposes a brick wall with a refused
 * first cell and marks one cell outside the proposal as a planned concrete wall. It checks for a
 * green tint on accepted cells, red on the refused one and a blue ghost over the planned cell,
 * while an unplanned neighbour shows no blue.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <vector>

#include "app.h"
#include "preferences.h"
#include "render/gl_test_window.h"
#include "render/world_renderer.h"
#include "renderer_gl_fixture.h"
#include "source_paths.h"
#include "world/build_modes.h"
#include "world/material_library.h"
#include "world/work/construction_system.h"
#include "world/world.h"

// A wall proposal and a plan drawn by the world renderer's frame over a
// concrete floor at 32 pixels a cell, read back.
namespace
{

constexpr int kCell = 32;
constexpr int kMapW = 12;
constexpr int kMapH = 8;

class ConstructionOverlayGlTest : public RendererGlFixture
{
protected:
    void SetUp() override
    {
        // Changes to the source root before anything loads, so the relative data paths used by the
        // renderer resolve against the source tree.
        ASSERT_EQ(chdir(HALVORN_SOURCE_ROOT), 0);
        RendererGlFixture::SetUp();
        // The halved atlas: quicker to compose, with the same sprites.
        g_preferences.m_safeMode = true;
        // Set before the world is built. TearDown clears it after deleting the world, so the
        // global never outlives this fixture's App.
        g_app = &m_app;
        m_app.m_world = new World;
        m_app.m_world->Initialise(kMapW, kMapH);
        for (int y = 0; y < kMapH; ++y)
        {
            for (int x = 0; x < kMapW; ++x)
                m_app.m_world->GetCell(x, y)->m_material = MaterialLibrary::MaterialConcreteFloor;
        }
        m_app.m_world->ScratchAll(true);
        // Whatever sprite bank setup prints to stderr is captured and discarded, keeping the test
        // log quiet.
        testing::internal::CaptureStderr();
        m_app.m_worldRenderer.SetupSpriteBanks();
        testing::internal::GetCapturedStderr();
        m_app.m_worldRenderer.m_terrainSecondLayer = false;
        Interface& view = m_app.m_interface;
        view.m_screenW = GlTestWindow::kWidth;
        view.m_screenH = GlTestWindow::kHeight;
        // With a zoom of 1/32 and the camera at the window's middle measured in cells, the view
        // spans exactly the window. The test then reads cell x at pixels 32x to 32x + 31.
        view.m_zoom = view.m_targetZoom = 1.0f / kCell;
        view.m_camera.x = GlTestWindow::kWidth / 2.0f / kCell;
        view.m_camera.y = GlTestWindow::kHeight / 2.0f / kCell;
        view.m_mode = BuildModes::ModeConstruction;
    }
    void TearDown() override
    {
        delete m_app.m_world;
        m_app.m_world = nullptr;
        g_app = nullptr;
        g_preferences.m_safeMode = false;
        RendererGlFixture::TearDown();
    }

    // The world's frame as the application draws it, read back.
    std::vector<Colour> Frame()
    {
        GlTestWindow::StartPixelFrame();
        float left, right, top, bottom;
        m_app.m_interface.GetViewBounds(left, right, top, bottom);
        // The projection is taken from the interface's own view bounds, so the renderer draws in
        // world units as the application does.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(left, right, bottom, top, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        m_app.m_worldRenderer.Render();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return GlTestWindow::ReadFrame();
    }

    static Colour At(const std::vector<Colour>& frame, int px, int py)
    {
        // The frame is row-major with kWidth pixels per row.
        return frame[static_cast<size_t>(py) * GlTestWindow::kWidth + px];
    }
    static Colour CellCentre(const std::vector<Colour>& frame, int x, int y)
    {
        // Samples a cell's middle pixel; for example, cell (3, 2) reads pixel (112, 80).
        return At(frame, x * kCell + kCell / 2, y * kCell + kCell / 2);
    }

    App m_app;
};

TEST_F(ConstructionOverlayGlTest, ProposedCellsShowGreenRejectedOnesRedAndPlansAsBlueGhosts)
{
    ConstructionSystem& construction = *m_app.m_world->m_constructionSystem;
    // The map's left column is kept clear: the wall's first cell is refused.
    construction.Propose_Construction(MaterialLibrary::MaterialBrickWall, 0, 2, 6, 1);
    // Six cells are asked for, x 0 to 5 in row 2. One goes to m_blockedCells and the other five to
    // m_cells.
    ASSERT_EQ(construction.m_proposal.m_blockedCells.Size(), 1);
    ASSERT_EQ(construction.m_proposal.m_cells.Size(), 5);
    // Marks cell (7, 1), which lies away from the proposed row, as a planned concrete wall. Its
    // ghost is what the pixel count below looks for.
    construction.LookupPlanningJob(7, 1)->m_material = MaterialLibrary::MaterialConcreteWall;

    const std::vector<Colour> frame = Frame();
    for (int x = 1; x <= 5; ++x)
    {
        const Colour c = CellCentre(frame, x, 2);
        EXPECT_GE(c.m_g - c.m_r, 80) << "cell " << x;
    }
    const Colour rejected = CellCentre(frame, 0, 2);
    EXPECT_GE(rejected.m_r - rejected.m_g, 80);

    int blue = 0;
    // Counts over the whole planned cell, rows 32 to 63 and columns 224 to 255, because a ghost
    // sprite need not cover the centre. A tenth of the cell, 102 pixels, must show blue leading
    // red by 40.
    for (int py = kCell; py < 2 * kCell; ++py)
    {
        for (int px = 7 * kCell; px < 8 * kCell; ++px)
        {
            const Colour c = At(frame, px, py);
            blue += c.m_b - c.m_r >= 40;
        }
    }
    EXPECT_GE(blue, kCell * kCell / 10) << "the planned cell's ghost";
    // Cell (6, 1) sits beside the plan on the same floor. It shows that the blue comes from the
    // plan and not from the floor.
    const Colour floor = CellCentre(frame, 6, 1);
    EXPECT_LT(floor.m_b - floor.m_r, 10) << "an unplanned cell shows its floor";
}

}  // namespace
