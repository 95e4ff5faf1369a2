#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "app.h"
#include "render/gl_test_window.h"
#include "render/world_renderer.h"
#include "renderer_gl_fixture.h"
#include "source_paths.h"
#include "world/people/prisoner.h"
#include "world/security/danger_map.h"
#include "world/security/escape_map.h"
#include "world/security/gang_system.h"
#include "world/security/influence_system.h"
#include "world/world.h"

// The developer overlays drawn by the world renderer's passes, at eight
// pixels a cell over a black window, read back.
namespace
{

constexpr int kPixelsPerCell = 8;
constexpr int kMapW = 20;
constexpr int kMapH = 16;

// The cells a drawing may touch, inclusive.
struct CellBox
{
    int m_x0, m_y0, m_x1, m_y1;

    bool HoldsPixel(int px, int py) const
    {
        return px >= m_x0 * kPixelsPerCell && px < (m_x1 + 1) * kPixelsPerCell && py >= m_y0 * kPixelsPerCell &&
               py < (m_y1 + 1) * kPixelsPerCell;
    }
};

bool IsBlack(const Colour& c)
{
    return c.m_r == 0 && c.m_g == 0 && c.m_b == 0;
}

class WorldOverlaysGlTest : public RendererGlFixture
{
protected:
    void SetUp() override
    {
        // The world reads the material file from the source tree.
        ASSERT_EQ(chdir(HALVORN_SOURCE_ROOT), 0);
        RendererGlFixture::SetUp();
        g_app = &m_app;
        m_app.m_world = new World;
        m_app.m_world->Initialise(kMapW, kMapH);
        // The whole map in view.
        m_app.m_interface.m_camera.x = kMapW / 2.0f;
        m_app.m_interface.m_camera.y = kMapH / 2.0f;
    }
    void TearDown() override
    {
        delete m_app.m_world;
        m_app.m_world = nullptr;
        g_app = nullptr;
        RendererGlFixture::TearDown();
    }

    World& TheMap() { return *m_app.m_world; }
    WorldRenderer& Passes() { return m_app.m_worldRenderer; }

    // The overlay passes this frame chooses, drawn over a black window.
    std::vector<Colour> DrawOverlays(float pixelsPerCell = kPixelsPerCell)
    {
        GlTestWindow::StartPixelFrame();
        glScalef(pixelsPerCell, pixelsPerCell, 1.0f);
        RenderPassSet overlays;
        for (RenderPass pass :
             {PassDangerMap, PassInfluence, PassEntityStats, PassNeedProviders, PassEscapeMap, PassOverlays})
            overlays[pass] = true;
        Passes().RenderPasses(Passes().ChoosePasses(Passes().CurrentFrameState()) & overlays);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return GlTestWindow::ReadFrame();
    }

    // The pixel at (dx, dy) within the cell.
    static Colour InCell(const std::vector<Colour>& frame, int x, int y, int dx, int dy)
    {
        return frame[static_cast<size_t>(y * kPixelsPerCell + dy) * GlTestWindow::kWidth + x * kPixelsPerCell + dx];
    }

    static bool CellIsBlack(const std::vector<Colour>& frame, int x, int y)
    {
        for (int dy = 0; dy < kPixelsPerCell; ++dy)
        {
            for (int dx = 0; dx < kPixelsPerCell; ++dx)
            {
                if (!IsBlack(InCell(frame, x, y, dx, dy)))
                    return false;
            }
        }
        return true;
    }

    App m_app;
};

// Guards standing on the cell, each flooding only it until the next cycle.
void PushGuards(World& world, int x, int y, int guards)
{
    for (int guard = 0; guard < guards; ++guard)
        world.m_influenceSystem->PushInfluence(x, y, InfluenceCell::TypeGuards, 0, ObjectId(x * 100 + guard, 1));
}

// A way out from (5, 5) through (6, 5): no door on the first, five on the second.
void TwoCellsWithAWayOut(World& world)
{
    *world.m_escapeMap->GetValue(5, 5) = EscapeMapCell{3.0f, 0};
    *world.m_escapeMap->GetValue(6, 5) = EscapeMapCell{2.0f, 5};
}

// Prisoners hold (5, 5) and (6, 5), staff (5, 6); (8, 5) is too weakly held to count.
void Territory(World& world)
{
    GangSystem& gangs = *world.m_gangSystem;
    gangs.SetGangControl(5, 5, GangSystem::PrisonerGang);
    gangs.SetGangControl(6, 5, GangSystem::PrisonerGang);
    gangs.SetGangControl(5, 6, GangSystem::StaffGang);
    gangs.SetGangControl(8, 5, GangSystem::PrisonerGang);
    gangs.GetCell(8, 5)->m_strength = GangSystem::ControlStrength - 0.01f;
}

void ShowTerritory(App& app, bool on)
{
    app.m_interface.m_mode = Interface::ModeOverlays;
    app.m_interface.m_tool = on ? Interface::OverlayTerritory : Interface::OverlayNone;
}

WorldObject* ObjectAt(World& world, int type, float x, float y)
{
    WorldObject* object = WorldObject::Create(type);
    object->m_pos.Set(x, y);
    world.AddObject(object);
    return object;
}

Prisoner* PrisonerAt(World& world, float x, float y)
{
    return static_cast<Prisoner*>(ObjectAt(world, WorldObject::TypeEntityPrisoner, x, y));
}

struct OverlayCase
{
    const char* m_name;
    void (*m_fill)(World& world);
    void (*m_show)(App& app, bool on);
    // The cells it may touch.
    CellBox m_region;
};

const OverlayCase kOverlayCases[] = {
    {"Danger", [](World& world) { world.m_dangerMap->AddDanger(5, 5, 1.0f); },
     [](App& app, bool on) { app.m_worldRenderer.m_danger = on; }, {5, 5, 5, 5}},
    {"EscapeMap", TwoCellsWithAWayOut, [](App& app, bool on) { app.m_worldRenderer.m_escapeMap = on; },
     {5, 5, 6, 5}},
    {"SecurityOverlay", TwoCellsWithAWayOut,
     [](App& app, bool on) {
         app.m_interface.m_mode = Interface::ModeOverlays;
         app.m_interface.m_tool = on ? Interface::OverlaySecurity : Interface::OverlayNone;
     },
     {5, 5, 6, 5}},
    // A guard's flood of radius 1 reaches the ring of cells around him; the
    // outlines, three pixels wide at any zoom, spill a pixel further.
    {"Influence",
     [](World& world) {
         world.m_enabledMisconduct = true;
         world.m_influenceSystem->PushInfluence(5, 5, InfluenceCell::TypeGuards, 1, ObjectId(1, 1));
         // One ring, then the cycle counts the floods.
         world.m_influenceSystem->Update(InfluenceSystem::CycleTime);
     },
     [](App& app, bool on) { app.m_worldRenderer.m_influence = on; }, {3, 3, 7, 7}},
    // The panel stands right of him, centred on him, and points back at him.
    {"NeedsPanel", [](World& world) { PrisonerAt(world, 5.5f, 5.5f); },
     [](App& app, bool on) { app.m_worldRenderer.m_stats = on; }, {5, 4, 6, 6}},
    // A television's one provider, marked where its viewer stands.
    {"NeedProviders", [](World& world) { ObjectAt(world, WorldObject::TypeTv, 5.5f, 5.5f); },
     [](App& app, bool on) { app.m_worldRenderer.m_needProviders = on; }, {5, 5, 5, 5}},
    // The borders, two pixels wide, straddle the held cells' outer edges.
    {"Territory", Territory, ShowTerritory, {4, 4, 7, 7}},
};

void PrintTo(const OverlayCase& overlay, std::ostream* out)
{
    *out << overlay.m_name;
}

class WorldOverlayCaseGlTest : public WorldOverlaysGlTest, public ::testing::WithParamInterface<OverlayCase>
{
};

TEST_P(WorldOverlayCaseGlTest, DrawsInItsRegionOnlyWhileItsOptionIsOn)
{
    const OverlayCase& overlay = GetParam();
    overlay.m_fill(TheMap());

    overlay.m_show(m_app, false);
    std::vector<Colour> off = DrawOverlays();
    EXPECT_TRUE(std::all_of(off.begin(), off.end(), IsBlack)) << "drawn with its option off";

    overlay.m_show(m_app, true);
    std::vector<Colour> on = DrawOverlays();
    int inside = 0, outside = 0;
    for (int py = 0; py < GlTestWindow::kHeight; ++py)
    {
        for (int px = 0; px < GlTestWindow::kWidth; ++px)
        {
            if (!IsBlack(on[static_cast<size_t>(py) * GlTestWindow::kWidth + px]))
                ++(overlay.m_region.HoldsPixel(px, py) ? inside : outside);
        }
    }
    EXPECT_GT(inside, 0) << "nothing drawn with its option on";
    EXPECT_EQ(outside, 0) << "drawn beyond its cells";
}

INSTANTIATE_TEST_SUITE_P(Overlays, WorldOverlayCaseGlTest, ::testing::ValuesIn(kOverlayCases),
                         [](const ::testing::TestParamInfo<OverlayCase>& info) { return info.param.m_name; });

TEST_F(WorldOverlaysGlTest, DangerShowsFromATenthUpAndDeepensWithIt)
{
    DangerMap& danger = *TheMap().m_dangerMap;
    danger.AddDanger(2, 2, 0.09f);
    danger.AddDanger(4, 2, 0.5f);
    danger.AddDanger(6, 2, 1.0f);
    Passes().m_danger = true;
    std::vector<Colour> frame = DrawOverlays();

    EXPECT_TRUE(CellIsBlack(frame, 2, 2));
    // The lower left corner: clear of the centre mark and of the line, which
    // leads to the first open neighbour, up and left.
    Colour half = InCell(frame, 4, 2, 1, 6);
    Colour full = InCell(frame, 6, 2, 1, 6);
    EXPECT_NEAR(half.m_r, 77, 2);
    EXPECT_NEAR(full.m_r, 155, 2);
    EXPECT_EQ(full.m_g, 0);
    // The white mark at the centre.
    EXPECT_GT(InCell(frame, 6, 2, 4, 4).m_g, 200);
}

TEST_F(WorldOverlaysGlTest, AWayOutTurnsFromRedToGreenWithTheDoorsOnItAndPointsAlongIt)
{
    TwoCellsWithAWayOut(TheMap());
    Passes().m_escapeMap = true;
    std::vector<Colour> frame = DrawOverlays();

    Colour noDoor = InCell(frame, 5, 5, 1, 1);
    Colour fiveDoors = InCell(frame, 6, 5, 1, 1);
    EXPECT_NEAR(noDoor.m_r, 180, 2);
    EXPECT_EQ(noDoor.m_g, 0);
    EXPECT_NEAR(fiveDoors.m_g, 180, 2);
    EXPECT_EQ(fiveDoors.m_r, 0);
    // The darker arrow of (5, 5) points right: wide at its left, narrow at
    // its right, where the cell shows beside its tip.
    EXPECT_LT(InCell(frame, 5, 5, 1, 5).m_r, noDoor.m_r);
    EXPECT_LT(InCell(frame, 5, 5, 3, 3).m_r, noDoor.m_r);
    EXPECT_EQ(InCell(frame, 5, 5, 6, 2).m_r, noDoor.m_r);
    // A cell with no way out shows nothing.
    EXPECT_TRUE(CellIsBlack(frame, 8, 8));
}

TEST_F(WorldOverlaysGlTest, MoreThanSixSourcesFillTheRingFewerOutlineIt)
{
    TheMap().m_enabledMisconduct = true;
    PushGuards(TheMap(), 3, 3, 7);
    PushGuards(TheMap(), 8, 3, 6);
    TheMap().m_influenceSystem->Update(InfluenceSystem::CycleTime);
    Passes().m_influence = true;
    std::vector<Colour> frame = DrawOverlays();

    EXPECT_GT(InCell(frame, 3, 3, 4, 4).m_b, 200);
    EXPECT_TRUE(IsBlack(InCell(frame, 8, 3, 4, 4)));
    EXPECT_FALSE(CellIsBlack(frame, 8, 3));
    EXPECT_TRUE(CellIsBlack(frame, 10, 3));
}

TEST_F(WorldOverlaysGlTest, ANeedsBarFillsToItsValueWithATickAtItsActionPoint)
{
    Prisoner* prisoner = PrisonerAt(TheMap(), 0.5f, 1.0f);
    NeedSlots& needs = prisoner->m_needs.m_needs;
    for (EntityNeed& need : needs)
        need.m_charge = 0.0f;
    // Nearly full: a full bar blinks.
    ASSERT_TRUE(needs.ValidIndex(0));
    needs[0].m_charge = 96.0f;
    needs[0].m_actionPoint = 50.0f;
    Passes().m_stats = true;
    // Forty pixels a cell: the bars run from x = 28 to 68, each 4 high.
    std::vector<Colour> frame = DrawOverlays(40.0f);
    auto at = [&](int px, int py) { return frame[static_cast<size_t>(py) * GlTestWindow::kWidth + px]; };

    // Near its end only the nearly full bar is red; the empty ones and the
    // action, half filled, are not.
    std::vector<int> redRows;
    for (int py = 0; py < GlTestWindow::kHeight; ++py)
    {
        if (at(64, py).m_r > 60 && at(64, py).m_g == 0)
            redRows.push_back(py);
    }
    ASSERT_FALSE(redRows.empty());
    EXPECT_LE(redRows.back() - redRows.front(), 4);
    int row = redRows[redRows.size() / 2];
    EXPECT_GT(std::max(at(47, row).m_g, at(48, row).m_g), 200) << "the tick at its action point, half way";
    EXPECT_EQ(at(40, row).m_g, 0);
}

TEST_F(WorldOverlaysGlTest, TerritoryIsTintedByItsGangAndBorderedWhereTheHolderChanges)
{
    Territory(TheMap());
    ShowTerritory(m_app, true);
    std::vector<Colour> frame = DrawOverlays();

    // Prisoners' red at alpha 150 over black, inside and across the edge
    // between their two cells, where nothing changes hands.
    for (Colour inside : {InCell(frame, 5, 5, 4, 4), InCell(frame, 5, 5, 7, 4), InCell(frame, 6, 5, 0, 4)})
    {
        EXPECT_NEAR(inside.m_r, 88, 2);
        EXPECT_EQ(inside.m_g, 0);
    }
    // The staff's white, tinted the same.
    EXPECT_NEAR(InCell(frame, 5, 6, 4, 4).m_g, 150, 2);
    // Opaque borders against open ground, over a pixel either side of the
    // edge, and the staff's white over the edge they share.
    EXPECT_NEAR(std::max(InCell(frame, 5, 5, 4, 0).m_r, InCell(frame, 5, 5, 4, 1).m_r), 150, 2);
    EXPECT_NEAR(std::max(InCell(frame, 6, 5, 6, 4).m_r, InCell(frame, 6, 5, 7, 4).m_r), 150, 2);
    EXPECT_GT(std::max(InCell(frame, 5, 6, 4, 0).m_b, InCell(frame, 5, 5, 4, 7).m_b), 250);
    EXPECT_TRUE(CellIsBlack(frame, 8, 5)) << "a cell held too weakly to count";
}

TEST_F(WorldOverlaysGlTest, APrisonersPanelWaitsForNeedsToBeEnabled)
{
    PrisonerAt(TheMap(), 5.5f, 5.5f);
    TheMap().m_enabledNeeds = false;
    Passes().m_stats = true;
    std::vector<Colour> frame = DrawOverlays();
    EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), IsBlack));
}

}  // namespace
