/*
 * Draws the world view's sector-control pass and the sector system's deployment view into the GL
 * test window at four pixels a cell, reads the frame back and checks the colour at the centre of
 * chosen cells. The fixture marks a rectangle of cells indoor, lets the sector system lay its
 * sectors and keeps the sector found at the rectangle's top-left cell. Each test then changes that
 * sector's controller value, zone or the interface tool before drawing, so the colour read back
 * shows how that one value is drawn.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cmath>
#include <string>
#include <utility>

#include "render/gl_test_window.h"
#include "render/render_pass.h"
#include "render/world_renderer.h"
#include "world/build_modes.h"
#include "world/material_library.h"
#include "world/security/sector_system.h"
#include "world/world_cell.h"
#include "world_gl_fixture.h"

// The world view's sector-control pass drawn at four pixels a cell over a
// green ground and read back.
namespace
{

constexpr int kCell = 4;
// With kMapW = kWidth / 4 and kMapH = kHeight / 4, one cell of the map is exactly four pixels of
// the window and the map fills it.
constexpr int kMapW = GlTestWindow::kWidth / kCell;
constexpr int kMapH = GlTestWindow::kHeight / kCell;
// An indoor floor with no walls: stepping onto it from the open ground
// starts a sector of its own.
constexpr int kLeft = 6, kTop = 4, kRight = 29, kBottom = 27;
// The ground is drawn at full alpha with no red or blue, so any red or blue read back comes from
// the overlay's blended tint.
const Colour kGround(0, 200, 0, 255);

class SectorOverlayGlTest : public WorldGlFixture
{
protected:
    SectorOverlayGlTest() : WorldGlFixture(kMapW, kMapH) {}

    void SetUp() override
    {
        WorldGlFixture::SetUp();
        // A fatal failure in the base SetUp has already been reported, and building the sector on
        // the map it was to prepare would only add noise.
        if (HasFatalFailure())
            return;
        m_sector = Indoors(kLeft, kTop, kRight, kBottom);
        ASSERT_NE(m_sector, nullptr);
        ASSERT_NE(m_sector->m_id, 0);
    }

    // The inclusive rectangle made indoor floor, the sectors laid again; its sector.
    Sector* Indoors(int left, int top, int right, int bottom)
    {
        for (int x = left; x <= right; ++x)
        {
            for (int y = top; y <= bottom; ++y)
                TheMap().GetCell(x, y)->m_indoor = true;
        }
        SectorSystem& sectors = *TheMap().m_sectorSystem;
        // The walls-changed flag is raised for a single Update and lowered before the loop, which
        // then calls Update until the broadcast that Update started is over.
        TheMap().m_wallsChanged = true;
        sectors.Update(0.0f);
        TheMap().m_wallsChanged = false;
        while (sectors.IsBroadcastRunning())
            sectors.Update(0.0f);
        return sectors.GetSector(left, top);
    }

    // The normal view's control pass alone, over the green ground.
    std::vector<Colour> DrawControl()
    {
        GlTestWindow::StartPixelFrame();
        // After this scale, drawing is in cell units: cell (x, y) covers pixels 4x to 4x+3 across
        // and 4y to 4y+3 down.
        glScalef(kCell, kCell, 1.0f);
        // The ground goes down before the pass, so the pass blends over a known colour.
        g_renderer->RectFill(0.0f, 0.0f, static_cast<float>(kMapW), static_cast<float>(kMapH), kGround);
        RenderPassSet passes;
        // Only the control pass is enabled, so no other layer of the world renderer touches the
        // pixels.
        passes[PassSectorControl] = true;
        m_app.m_worldRenderer.RenderPasses(passes);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return GlTestWindow::ReadFrame();
    }

    // The deployment view of the sectors with the tool given, over black.
    std::vector<Colour> DrawDeployment(int tool)
    {
        // The deployment view reads the current tool while drawing, so the tool is set before the
        // frame starts.
        m_app.m_interface.m_tool = tool;
        GlTestWindow::StartPixelFrame();
        glScalef(kCell, kCell, 1.0f);
        TheMap().m_sectorSystem->RenderDeploymentDebug();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return GlTestWindow::ReadFrame();
    }

    static Colour CellPixel(const std::vector<Colour>& frame, int x, int y)
    {
        // Picks the middle pixel of a cell: cell (3, 2) gives row 2 * 4 + 2 = 10 and column 3 * 4
        // + 2 = 14 in the frame as ReadFrame returns it.
        return frame[static_cast<size_t>(y * kCell + kCell / 2) * GlTestWindow::kWidth + x * kCell + kCell / 2];
    }

    Sector* m_sector = nullptr;
};

TEST_F(SectorOverlayGlTest, PrisonerHeldGroundIsReddenedAllOverAndNothingElse)
{
    m_sector->m_controller = -100.0f;
    const std::vector<Colour> frame = DrawControl();
    const int cx = static_cast<int>(m_sector->m_centre.x);
    const int cy = static_cast<int>(m_sector->m_centre.y);
    const Colour centre = CellPixel(frame, cx, cy);
    // The ground's red is 0, so this needs red of at least 60.
    EXPECT_GE(centre.m_r, kGround.m_r + 60) << "red over the green by 60 at the centre";
    EXPECT_LT(centre.m_g, kGround.m_g);
    for (int x = cx - 10; x <= cx + 10; ++x)
    {
        for (int y = cy - 10; y <= cy + 10; ++y)
        {
            // Only cells within a radius of 10 cells of the centre are checked, a disc that stays
            // inside the 24 x 24 cell rectangle.
            if (std::hypot(x - cx, y - cy) > 10.0)
                continue;
            const Colour c = CellPixel(frame, x, y);
            EXPECT_GE(c.m_r, kGround.m_r + 60) << "untinted at " << x << ", " << y;
        }
    }
    // The open ground around it holds nobody's control: its own green.
    for (int x : {1, kRight + 6})
    {
        // Cell 1 lies left of the indoor rectangle, which starts at 6, and kRight + 6 = 35 lies
        // right of it, both on the centre's row.
        const Colour outside = CellPixel(frame, x, cy);
        EXPECT_NEAR(outside.m_r, kGround.m_r, 10) << x;
        EXPECT_NEAR(outside.m_g, kGround.m_g, 10) << x;
    }
}

TEST_F(SectorOverlayGlTest, StaffHeldGroundIsLightenedAndUncontestedGroundLeftAlone)
{
    struct Case
    {
        float control;
        bool lightened;
    };
    const Case cases[] = {{100.0f, true}, {0.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.control);
        m_sector->m_controller = c.control;
        const Colour centre =
            CellPixel(DrawControl(), static_cast<int>(m_sector->m_centre.x), static_cast<int>(m_sector->m_centre.y));
        // The ground has no blue, so blue of 60 or more can only come from a lighter tint, which
        // must also raise green above 210.
        EXPECT_EQ(centre.m_b >= 60, c.lightened) << static_cast<int>(centre.m_b);
        EXPECT_EQ(centre.m_g > kGround.m_g + 10, c.lightened) << static_cast<int>(centre.m_g);
    }
}

// The deployment view: the job tool shows only sectors whose room takes
// job slots, the others show their zones.
TEST_F(SectorOverlayGlTest, DeploymentShowsJobRoomsForTheJobToolAndZonesForTheOthers)
{
    // The zone covers the whole indoor rectangle: 29 - 6 + 1 = 24 cells each way.
    MaterialLibrary::SetZone(kLeft, kTop, kRight - kLeft + 1, kBottom - kTop + 1, MaterialLibrary::ZoneKitchen);
    // This second area starts at column 35, leaving open ground in columns 30 to 34 so it forms a
    // sector apart from the kitchen.
    Sector* bare = Indoors(kRight + 6, kTop, kMapW - 4, kBottom);
    ASSERT_NE(bare, nullptr);
    // The kitchen's sector is looked up again rather than the pointer from SetUp being relied on
    // after the sectors were laid again.
    m_sector = TheMap().m_sectorSystem->GetSector(kLeft, kTop);
    // The job tool case rests on the kitchen taking prisoner jobs and the bare room taking none.
    ASSERT_GT(m_sector->GetMaxPrisonerJobs(), 0);
    ASSERT_EQ(bare->GetMaxPrisonerJobs(), 0);
    bare->m_zone = Sector::ZoneMaxSec;

    struct Case
    {
        int tool;
        Colour kitchen;
        Colour bare;
    };
    // Alpha blended over black: the colour scaled by its alpha.
    const Case cases[] = {
        {BuildModes::DeploymentJobs, Colour(0, 255, 0, 255), Colour(0, 0, 0, 255)},
        {BuildModes::DeploymentGuards, Colour(100, 100, 100, 255), Colour(125, 0, 0, 255)},
        {BuildModes::DeploymentPatrols, Colour(100, 100, 100, 255), Colour(100, 100, 100, 255)},
    };
    // Row 7 lies inside both indoor areas.
    const int y = kTop + 3;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tool);
        const std::vector<Colour> frame = DrawDeployment(c.tool);
        // Cell 9 is inside the kitchen and cell 38 inside the bare room.
        for (const auto& [x, expected] : {std::pair{kLeft + 3, c.kitchen}, std::pair{kRight + 9, c.bare}})
        {
            const Colour pixel = CellPixel(frame, x, y);
            EXPECT_NEAR(pixel.m_r, expected.m_r, 3) << "cell " << x;
            EXPECT_NEAR(pixel.m_g, expected.m_g, 3) << "cell " << x;
            EXPECT_NEAR(pixel.m_b, expected.m_b, 3) << "cell " << x;
        }
    }
}

}  // namespace
