/*
 * Draws the patrol system's debug view, and a guard's own patrol line, into the test window and
 * judges the pixels read back. Each test first sets route cells, stations or guards on the map,
 * then starts a fresh cell frame before every draw so that two draws in one test never pile up.
 * Guard routes show blue, dog routes green and cells on both yellow. The fade passed to the
 * drawing scales how strong each route square is.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <vector>

#include "render/gl_test_window.h"
#include "render/sprite_bank.h"
#include "resource/image.h"
#include "world/people/guard.h"
#include "world/security/patrol_system.h"
#include "world/world.h"
#include "world_sprites_gl_fixture.h"

// The patrol routes and stations of the deployment mode and a patrolling
// guard's line, drawn at sixteen pixels a cell over a black window, read back.
namespace
{

class PatrolOverlayGlTest : public WorldSpritesGlFixture
{
protected:
    PatrolSystem& Patrols() { return *TheMap().m_patrolSystem; }

    // Starts a new cell frame on each call, so the full and half fade frames of one test are drawn
    // apart, and checks that the drawing left no GL error.
    std::vector<Colour> Drawn(float fade)
    {
        StartCellFrame();
        Patrols().RenderDebug(fade);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return GlTestWindow::ReadFrame();
    }

    static Colour CellCentre(const std::vector<Colour>& frame, int x, int y)
    {
        // Reads the middle pixel of a cell: at sixteen pixels a cell, cell (2, 2) reads pixel (40,
        // 40).
        return Pixel(frame, x * kCell + kCell / 2, y * kCell + kCell / 2);
    }

    // The most blue in pure blue pixels halfway along the line from (3.5, 3.5) to (10.5, 3.5).
    static int BluestOnLine(const std::vector<Colour>& frame)
    {
        int bluest = 0;
        // Scans five pixel rows around the line's centre row in the column at x 7.0 cells, so a
        // thin line drawn on either side of row 3.5 is still found. Pixels with any red or green
        // are skipped.
        for (int py = 3 * kCell + kCell / 2 - 2; py <= 3 * kCell + kCell / 2 + 2; ++py)
        {
            const Colour c = Pixel(frame, 7 * kCell, py);
            if (c.m_r == 0 && c.m_g == 0)
                bluest = std::max<int>(bluest, c.m_b);
        }
        return bluest;
    }
};

TEST_F(PatrolOverlayGlTest, RouteCellsShowTheirKindInAFadedSquareInsideTheCell)
{
    // A guard route at x 2, a dog route at x 4 and both at x 6, all on row 2, match the three
    // cases below in order.
    Patrols().SetGuardRoute(2, 2, true);
    Patrols().SetDogRoute(4, 2, true);
    Patrols().SetGuardRoute(6, 2, true);
    Patrols().SetDogRoute(6, 2, true);
    struct Case
    {
        int x;
        Colour full;  // the fill at fade 1 over black
    };
    // Alpha 120 of 255 over black.
    const Case cases[] = {{2, Colour(0, 0, 70, 255)}, {4, Colour(0, 47, 0, 255)}, {6, Colour(70, 70, 0, 255)}};
    const std::vector<Colour> full = Drawn(1.0f);
    const std::vector<Colour> half = Drawn(0.5f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "cell x " << c.x);
        const Colour centre = CellCentre(full, c.x, 2);
        EXPECT_NEAR(centre.m_r, c.full.m_r, 3);
        EXPECT_NEAR(centre.m_g, c.full.m_g, 3);
        EXPECT_NEAR(centre.m_b, c.full.m_b, 3);
        const Colour faded = CellCentre(half, c.x, 2);
        // Sums are compared because fading halves the whole fill: the guard cell's 70 of blue
        // should read about 35 at fade 0.5.
        EXPECT_NEAR(faded.m_r + faded.m_g + faded.m_b, (c.full.m_r + c.full.m_g + c.full.m_b) / 2, 4);
        // The square leaves a margin of 0.15 of the cell all round.
        EXPECT_TRUE(IsBlack(Pixel(full, c.x * kCell + 1, 2 * kCell + 1)));
    }
    // Cell 3 lies between the guard and dog routes and is on neither.
    EXPECT_TRUE(IsBlack(CellCentre(full, 3, 2))) << "a cell on no route";
}

TEST_F(PatrolOverlayGlTest, AStationShowsItsIconAndAnotherWhenNobodyRenewsIt)
{
    // The interface's icons, as the application loads them.
    Image* ui = g_resource->GetImage("ui.png");
    ASSERT_NE(ui, nullptr);
    // The image is cut into 32 by 32 sprites and the "interface" set is loaded from them, which
    // the station icon is drawn from.
    ui->MakeTexture(true, true);
    SpriteBank& icons = m_app.m_interface.m_spriteBank;
    icons.LoadImage(ui, 32, 32);
    icons.Load("interface");

    TheMap().m_timeIndex = 600.0;
    Patrols().SetGuardRoute(8, 4, true);
    Patrols().CreateStation(8, 4);
    const std::vector<Colour> vacant = Drawn(1.0f);
    Guard* guard = dynamic_cast<Guard*>(WorldObject::Create(WorldObject::TypeEntityGuard));
    ASSERT_NE(guard, nullptr);
    guard->m_pos.Set(8.5f, 4.5f);
    TheMap().AddObject(guard);
    // Attaching the guard is the only change between the vacant and the manned frames.
    Patrols().NotifyGuardAttached(8, 4, guard->m_id);
    const std::vector<Colour> manned = Drawn(1.0f);

    // The icon spans 2.5 cells round the station's cell.
    int drawnVacant = 0;
    int differing = 0;
    // Covers cells 7 to 9 across and 2 to 6 down, the area around the station at cell (8, 4).
    for (int py = 2 * kCell; py < 7 * kCell; ++py)
    {
        for (int px = 7 * kCell; px < 10 * kCell; ++px)
        {
            drawnVacant += !IsBlack(Pixel(vacant, px, py));
            const Colour a = Pixel(vacant, px, py);
            const Colour b = Pixel(manned, px, py);
            differing += a.m_r != b.m_r || a.m_g != b.m_g || a.m_b != b.m_b;
        }
    }
    // More than one whole cell's worth of pixels must be lit for the vacant icon.
    EXPECT_GT(drawnVacant, kCell * kCell);
    EXPECT_GT(differing, kCell) << "a manned station looks as a vacant one";
    // Cell (5, 4) is left of the scanned area, so anything lit there lies outside the icon's
    // reach.
    EXPECT_TRUE(IsBlack(Pixel(vacant, 5 * kCell, 4 * kCell))) << "the icon reaches past its 2.5 cells";
}

TEST_F(PatrolOverlayGlTest, APatrollingGuardsLineRunsToTheCellHeHeadsFor)
{
    Patrols().SetGuardRoute(10, 3, true);
    Patrols().CreateStation(10, 3);
    Guard* guard = dynamic_cast<Guard*>(WorldObject::Create(WorldObject::TypeEntityGuard));
    ASSERT_NE(guard, nullptr);
    guard->m_pos.Set(3.5f, 3.5f);
    TheMap().AddObject(guard);
    // The guard stands at (3.5, 3.5) and the station's cell centre is (10.5, 3.5), so his line
    // runs level along row 3.5 through the column BluestOnLine reads.
    guard->m_patrol.AttachToPatrol(10, 3);
    ASSERT_TRUE(guard->m_patrol.IsActive());

    StartCellFrame();
    guard->m_patrol.RenderDebug();
    EXPECT_GT(BluestOnLine(GlTestWindow::ReadFrame()), 100);

    // Once detached, the same drawing call must leave no blue on the line.
    guard->m_patrol.Detach();
    StartCellFrame();
    guard->m_patrol.RenderDebug();
    EXPECT_EQ(BluestOnLine(GlTestWindow::ReadFrame()), 0) << "drawn after he left the patrol";
}

}  // namespace
