#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dialog/components/drop_down_menu.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "game_window.h"
#include "gucci/window_manager.h"
#include "interface/codex/codex_options_graphics_window.h"
#include "interface/codex/codex_window.h"
#include "interface/graphics_confirm_window.h"
#include "still_clock.h"
#include "text/lstring.h"
#include "world/world.h"

// Another listed display size chosen from the book's graphics page, in the
// game's real window: the window is made again at that size, the world and the
// confirmation show in its first frame, and "Revert" brings the old window
// back over the same ground.
namespace
{

constexpr uint64_t kSeed = 27;
constexpr int kWindowW = 1280;
constexpr int kWindowH = 720;
// Close enough over the middle of the map that ground fills every window.
constexpr float kZoom = 1.0f / 20.0f;
// How far, in cells, the view's centre may move when the window changes.
constexpr float kCentreDrift = 8.0f;
// Of the cells seen in two frames, the part that must look alike for the
// same ground: a few show the edge of an object or person.
constexpr double kSameGround = 0.9;

// A rectangle of the window, in pixels.
struct Area
{
    float m_x = 0.0f, m_y = 0.0f, m_w = 0.0f, m_h = 0.0f;

    bool Contains(int x, int y) const { return x >= m_x && x < m_x + m_w && y >= m_y && y < m_y + m_h; }
};

Area AreaOf(const DialogWindow& window)
{
    return {window.m_x, window.m_y, window.m_w, window.m_h};
}

Area AreaOf(const DialogWindow& window, const DialogComponent& component)
{
    return {window.m_x + component.m_x, window.m_y + component.m_y, component.m_w, component.m_h};
}

// The band of the frame where ground shows, clear of the panels at its top
// and bottom edges.
Area GroundBand(const Frame& frame)
{
    return {0.0f, 0.25f * frame.m_height, static_cast<float>(frame.m_width), 0.6f * frame.m_height};
}

// Whether the world position shows in the frame's ground band, away from
// the covered area.
bool ShowsGround(const Frame& frame, float x, float y, const Area& covered = {})
{
    if (!frame.Contains(x, y))
        return false;
    const int px = frame.PixelX(x);
    const int py = frame.PixelY(y);
    return GroundBand(frame).Contains(px, py) && !covered.Contains(px, py);
}

// The part of the cells whose centres both frames show as ground, the
// second away from the covered area, that look alike in both.
double SameGround(const Frame& a, const Frame& b, const Area& covered = {})
{
    int seen = 0;
    int alike = 0;
    for (int y = static_cast<int>(a.m_top); y < a.m_bottom; ++y)
    {
        for (int x = static_cast<int>(a.m_left); x < a.m_right; ++x)
        {
            const float cx = x + 0.5f;
            const float cy = y + 0.5f;
            if (!ShowsGround(a, cx, cy) || !ShowsGround(b, cx, cy, covered))
                continue;
            ++seen;
            alike += Near(a.At(cx, cy), b.At(cx, cy), 24) ? 1 : 0;
        }
    }
    EXPECT_GT(seen, 100) << "cells both frames show";
    return seen ? static_cast<double>(alike) / seen : 0.0;
}

// How many pixels of the area differ between the frames.
int CountDiffering(const Frame& a, const Frame& b, const Area& area)
{
    int differing = 0;
    for (int y = static_cast<int>(area.m_y); y < area.m_y + area.m_h; ++y)
        for (int x = static_cast<int>(area.m_x); x < area.m_x + area.m_w; ++x)
            differing += Near(a.Pixel(x, y), b.Pixel(x, y), 40) ? 0 : 1;
    return differing;
}

class GraphicsResizeViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_home = StartWindowedGame(kWindowW, kWindowH);
        g_app->NewMap(1);
        g_app->m_world->GenerateNewWorld(kSeed);
        // Drawn without the shaders and the fog: the light map has not swept
        // the new map yet, and nobody has seen the land.
        g_app->m_worldRenderer.m_lighting = false;
        g_preferences.m_safeMode = true;
        g_app->m_world->m_enabledVisibility = false;
        // Frames neither move the world nor count the confirmation down.
        g_app->m_clock = [] { return 0.0; };
        g_dialogManager->SetClock(&m_dialogClock);
    }
    void TearDown() override
    {
        g_dialogManager->SetClock(nullptr);
        EndWindowedGame(m_home);
    }

    // The smallest size the window manager lists other than the window's:
    // a smaller one where the screen has smaller modes; under a virtual
    // screen, which lists only its own size, that size.
    static const WindowResolution* OtherListedSize()
    {
        const WindowResolution* best = nullptr;
        for (int i = 0; const WindowResolution* size = g_windowManager->GetResolution(i); ++i)
        {
            const bool other = size->m_width != kWindowW || size->m_height != kWindowH;
            if (other && (!best || size->m_width * size->m_height < best->m_width * best->m_height))
                best = size;
        }
        return best;
    }

    // A left click on the component, as the dialog manager hands it over.
    static void Click(DialogWindow& window, const char* name)
    {
        DialogComponent* component = window.GetComponent(name);
        ASSERT_NE(component, nullptr) << name;
        DialogInputEvent click;
        click.m_type = DialogInputEvent::TypeMouseClick;
        click.m_key = 0;
        click.m_componentId = component->m_id;
        click.m_component = component;
        window.InputEvent(&click);
    }

    static GraphicsConfirmWindow* Confirmation()
    {
        return dynamic_cast<GraphicsConfirmWindow*>(g_dialogManager->FindOpenWindow("GraphicsConfirm"));
    }

    StillClock m_dialogClock;
    std::string m_home;
};

TEST_F(GraphicsResizeViewTest, AnotherSizeShowsTheWorldAndTheCountdownAndRevertBringsTheOldWindowBack)
{
    const World& world = *g_app->m_world;
    const Frame before = Show(world.m_numCellsX / 2.0f, world.m_numCellsY / 2.0f, kZoom);
    ASSERT_EQ(before.m_width, kWindowW);
    ASSERT_EQ(before.m_height, kWindowH);
    const WindowResolution* other = OtherListedSize();
    ASSERT_NE(other, nullptr) << "the window manager lists no other size";
    const int width = other->m_width;
    const int height = other->m_height;

    CodexWindow::PushCodexScreen(CodexScreenMain);
    CodexWindow::PushCodexScreen(CodexScreenOptions);
    CodexWindow::PushCodexScreen(CodexScreenGraphics);
    RunFrame();
    auto* page = dynamic_cast<CodexOptionsGraphicsWindow*>(g_dialogManager->FindOpenWindow(CodexWindow::WindowName));
    ASSERT_NE(page, nullptr);
    auto* resolution = dynamic_cast<DropDownMenu*>(page->GetComponent("Resolution"));
    ASSERT_NE(resolution, nullptr);
    ASSERT_TRUE(resolution->SelectOption2(ToLString("%dX%d", width, height)));
    ASSERT_TRUE(page->m_windowed);
    Click(*page, "Apply");

    // The window itself was made again at the new size.
    const SDL_Surface* surface = SDL_GetVideoSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, width);
    EXPECT_EQ(surface->h, height);
    EXPECT_FALSE(CodexWindow::IsCodexRunning());
    GraphicsConfirmWindow* confirm = Confirmation();
    ASSERT_NE(confirm, nullptr);

    // Its first frame: the world about the same middle, the same ground
    // round the confirmation, and between the panels nowhere the bare clear
    // colour.
    const Frame resized = CaptureFrame();
    ASSERT_EQ(resized.m_width, width);
    ASSERT_EQ(resized.m_height, height);
    EXPECT_NEAR((resized.m_left + resized.m_right) / 2, (before.m_left + before.m_right) / 2, kCentreDrift);
    EXPECT_NEAR((resized.m_top + resized.m_bottom) / 2, (before.m_top + before.m_bottom) / 2, kCentreDrift);
    const Area dialog = AreaOf(*confirm);
    EXPECT_GE(SameGround(before, resized, dialog), kSameGround);
    const Area band = GroundBand(resized);
    int clear = 0;
    for (int y = 0; y < height; y += 8)
        for (int x = 0; x < width; x += 8)
            clear += Near(resized.Pixel(x, y), kClearGrey, 2) && band.Contains(x, y) && !dialog.Contains(x, y);
    EXPECT_EQ(clear, 0) << "samples showing the clear colour";

    // The message is written in the confirmation: its count moving from 15
    // to 14 redraws a few of the message's pixels and nothing else there.
    const DialogComponent* message = confirm->GetComponent("Message");
    ASSERT_NE(message, nullptr);
    const Area text = AreaOf(*confirm, *message);
    m_dialogClock.m_now += 1.0;
    const Frame counted = CaptureFrame();
    EXPECT_GT(CountDiffering(resized, counted, text), 10) << "the seconds in the message";
    EXPECT_EQ(CountDiffering(resized, counted, dialog) - CountDiffering(resized, counted, text), 0);

    Click(*confirm, "Revert");
    surface = SDL_GetVideoSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, kWindowW);
    EXPECT_EQ(surface->h, kWindowH);
    const Frame reverted = CaptureFrame();
    EXPECT_EQ(Confirmation(), nullptr);
    ASSERT_EQ(reverted.m_width, kWindowW);
    ASSERT_EQ(reverted.m_height, kWindowH);
    EXPECT_GE(SameGround(before, reverted), kSameGround);
    EXPECT_EQ(g_preferences.m_screenW, kWindowW);
    EXPECT_EQ(g_preferences.m_screenH, kWindowH);
    EXPECT_TRUE(g_preferences.m_screenWindowed);
}

}  // namespace
