/*
 * Drives the game's Interface frame by frame through the fixture's SDL events, checking scrolling,
 * zooming, camera limits, dragging, following and keyboard handling. On the 200 x 160 map in a
 * 1280 x 720 window, each test starts with the camera at the map's centre and the zoom at 0.05
 * cells per pixel. The tests cover key scrolling, wheel and E/Q zoom limits with easing, clamping
 * to the map plus a 5-cell margin, middle-drag, following an object, Space's remembered speed,
 * wheels and keys taken by windows, the Escape chain, reopening the HUD, and frames without a
 * world. Several tests change static or global state and restore it before they end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "campaign.h"
#include "dialog/dialog_window.h"
#include "gucci/key_codes.h"
#include "interface/build_toolbar.h"
#include "interface/codex/codex_window.h"
#include "interface/reports_window.h"
#include "interface_fixture.h"
#include "world/work/construction_system.h"

// The camera, the keyboard and the mouse's place in the world, driven
// frame by frame as the player drives them.
namespace
{

// Adds plain dialog windows, the world point under the mouse, and a single wheel notch to the
// interface fixture.
class InterfaceCameraTest : public InterfaceFixture
{
protected:
    // A window over the top left corner of the screen.
    DialogWindow* OpenWindow(const char* name)
    {
        auto* window = new DialogWindow;
        window->SetName(name);
        window->SetPosition(0.0f, 0.0f);
        window->SetSize(300.0f, 200.0f);
        g_dialogManager->RegisterWindow(window, nullptr);
        return window;
    }

    // The world point under the mouse, from the view as it stands.
    Vector2 PointUnderMouse()
    {
        float left, right, top, bottom;
        Ui().GetViewBounds(left, right, top, bottom);
        // The zoom is in cells per window pixel, so the point is the view's top-left corner plus
        // the mouse pixel times the zoom. With the camera at x 100 and zoom 0.05 the view is 64
        // cells wide, so left is 68, and mouse x 600 gives 68 + 30 = 98.
        return Vector2(left + Ui().m_zoom * static_cast<float>(m_input->m_mouseX),
                       top + Ui().m_zoom * static_cast<float>(m_input->m_mouseY));
    }

    void Wheel(Uint8 button)
    {
        // Press and release arrive before the same frame, so each call is exactly one wheel notch.
        Button(button, true);
        Button(button, false);
    }
};

TEST_F(InterfaceCameraTest, KeysScrollFiveHundredWindowPixelsASecondAtAnyZoom)
{
    struct Case
    {
        SDLKey key;
        float dx, dy;
    };
    const Case cases[] = {
        {SDLK_d, 1, 0}, {SDLK_RIGHT, 1, 0}, {SDLK_a, -1, 0}, {SDLK_LEFT, -1, 0},
        {SDLK_s, 0, 1}, {SDLK_DOWN, 0, 1},  {SDLK_w, 0, -1}, {SDLK_UP, 0, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        Ui().m_camera.Set(kMapW / 2.0f, kMapH / 2.0f);
        const Vector2 start = Ui().m_camera;
        Key(c.key, true);
        // Fifteen frames of 1/30 s each make half a second. At 500 pixels a second that is 250
        // pixels, and 250 × 0.05 gives 12.5 cells.
        Frames(15);
        Key(c.key, false);
        // The release is handled in this frame, and the 12.5-cell expectation shows no extra
        // movement follows it.
        Frame();
        // Half a second at 0.05 cells a pixel.
        EXPECT_NEAR(Ui().m_camera.x - start.x, 12.5f * c.dx, 0.001f);
        EXPECT_NEAR(Ui().m_camera.y - start.y, 12.5f * c.dy, 0.001f);
    }
}

TEST_F(InterfaceCameraTest, TheWheelEasesTheZoomAndStopsAtFiveCellsAcross)
{
    // From 0.1, one notch up sets the target to 0.08, a factor of 0.8.
    Ui().m_zoom = Ui().m_targetZoom = 0.1f;
    Wheel(SDL_BUTTON_WHEELUP);
    Frame();
    EXPECT_NEAR(Ui().m_targetZoom, 0.08f, 1e-6f);
    EXPECT_GT(Ui().m_zoom, 0.08f) << "the zoom eases rather than jumps";
    // Together with the first frame, 60 frames (two seconds) bring the eased zoom within 1e-4 of
    // its target.
    Frames(59);
    EXPECT_NEAR(Ui().m_zoom, 0.08f, 1e-4f);

    // Forty notches at 0.8 each would take 0.08 far below 5/1280 (about 0.0039), so the limit is
    // reached. On no click may the zoom or its target pass it.
    for (int click = 0; click < 40; ++click)
    {
        Wheel(SDL_BUTTON_WHEELUP);
        Frame();
        ASSERT_GE(Ui().m_zoom, 5.0f / kScreenW) << "click " << click;
        ASSERT_GE(Ui().m_targetZoom, 5.0f / kScreenW) << "click " << click;
    }
    Frames(60);
    // Easing stops a millionth short of its target.
    EXPECT_NEAR(Ui().m_zoom, 5.0f / kScreenW, 1e-6f);
}

TEST_F(InterfaceCameraTest, HoldingEZoomsOutUntilTheMapAndItsMarginFillTheWindow)
{
    // 5 cells of margin on each side of a map whose prison plot is empty:
    // the window's width is the tighter limit.
    const float maxZoom = std::fmin((200.0f + 10.0f) / kScreenW, (160.0f + 10.0f) / kScreenH);
    Key(SDLK_e, true);
    Frames(120);
    EXPECT_NEAR(Ui().m_zoom, maxZoom, 1e-6f);
    EXPECT_FLOAT_EQ(Ui().m_targetZoom, maxZoom);
    Key(SDLK_e, false);
    Key(SDLK_q, true);
    Frame();
    // Once held at the limit, the target must drop on the very first frame of Q.
    EXPECT_LT(Ui().m_targetZoom, maxZoom) << "a target held at the limit answers Q at once";
}

TEST_F(InterfaceCameraTest, TheCameraIsClampedToTheMapAndItsMargin)
{
    struct Case
    {
        float zoom;
        float x, y;
        float expectZoom, expectX, expectY;
    };
    // At the closest zoom the window shows 5 cells across; at the farthest it shows the 210 cells
    // of the map and its margin.
    constexpr float kClosest = 5.0f / 1280.0f;
    constexpr float kFarthest = 210.0f / 1280.0f;
    // The centre comes no nearer an edge than half the view less the 5
    // cells of margin: at zoom 0.1 the view is 128 x 72 cells.
    const Case cases[] = {
        {0.1f, 100.0f, 80.0f, 0.1f, 100.0f, 80.0f},
        {0.1f, -50.0f, -50.0f, 0.1f, 59.0f, 31.0f},
        {0.1f, 500.0f, 500.0f, 0.1f, 141.0f, 129.0f},
        {0.001f, -100.0f, -100.0f, kClosest, 640.0f * kClosest - 5.0f, 360.0f * kClosest - 5.0f},
        {0.001f, 300.0f, 300.0f, kClosest, 205.0f - 640.0f * kClosest, 165.0f - 360.0f * kClosest},
        // The whole map and its margin across: the view cannot move sideways.
        {1.0f, 0.0f, 0.0f, kFarthest, 100.0f, 360.0f * kFarthest - 5.0f},
        {1.0f, 150.0f, 80.0f, kFarthest, 100.0f, 80.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.zoom << " at " << c.x << ", " << c.y);
        Ui().m_zoom = Ui().m_targetZoom = c.zoom;
        Ui().m_camera.Set(c.x, c.y);
        Ui().ClampCameraToWorld();
        EXPECT_FLOAT_EQ(Ui().m_zoom, c.expectZoom);
        EXPECT_FLOAT_EQ(Ui().m_targetZoom, c.expectZoom);
        EXPECT_NEAR(Ui().m_camera.x, c.expectX, 1e-3f);
        EXPECT_NEAR(Ui().m_camera.y, c.expectY, 1e-3f);
    }
}

TEST_F(InterfaceCameraTest, MiddleDragKeepsTheWorldPointUnderTheCursorWhileKeysScroll)
{
    // The mouse moves and a frame passes before the grab, so the grabbed point is read from the
    // settled view.
    MoveMouse(600, 300);
    Frame();
    const Vector2 grabbed = PointUnderMouse();
    Button(SDL_BUTTON_MIDDLE, true);
    // D is held during the drag. The point under the cursor must still stay put, so the drag
    // overrides key scrolling.
    Key(SDLK_d, true);
    for (int step = 1; step <= 10; ++step)
    {
        MoveMouse(600 + 10 * step, 300);
        Frame();
        const Vector2 under = PointUnderMouse();
        ASSERT_NEAR(under.x, grabbed.x, 1e-3f) << "step " << step;
        ASSERT_NEAR(under.y, grabbed.y, 1e-3f) << "step " << step;
    }
    // A hundred pixels to the right pulled the world with the mouse.
    EXPECT_NEAR(Ui().m_camera.x, kMapW / 2.0f - 100.0f * 0.05f, 1e-3f);
    Button(SDL_BUTTON_MIDDLE, false);
    Key(SDLK_d, false);
}

TEST_F(InterfaceCameraTest, FollowingEndsOnFAClickOrTheObjectsDeletion)
{
    struct Case
    {
        const char* how;
        std::function<void(WorldObject&)> end;
    };
    // Each case ends the following in a different way. Only the deletion case uses the object it
    // is given.
    const Case cases[] = {
        {"F", [this](WorldObject&) { TapKey(SDLK_f); }},
        {"left click", [this](WorldObject&) { Click(SDL_BUTTON_LEFT); }},
        {"right click", [this](WorldObject&) { Click(SDL_BUTTON_RIGHT); }},
        {"deletion", [this](WorldObject& followed) { m_world->RemoveObject(followed.m_id); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        WorldObject* prisoner = Place(WorldObject::TypeEntityPrisoner, 120.5f, 90.5f);
        Ui().m_camera.Set(100.0f, 80.0f);
        Ui().SetCameraTrack(prisoner->m_id);
        // Ninety frames of 1/30 s make three seconds, enough for the camera to settle on the
        // prisoner.
        Frames(90);
        EXPECT_NEAR(Ui().m_camera.x, 120.5f, 0.1f) << "three seconds of following";
        EXPECT_NEAR(Ui().m_camera.y, 90.5f, 0.1f);
        // The id is copied before the case runs, because the deletion case removes the object.
        const ObjectId followed = prisoner->m_id;
        c.end(*prisoner);
        Frame();
        EXPECT_FALSE(Ui().m_tracked.IsValid());
        // This removes the prisoner before the next case places a new one.
        m_world->RemoveObject(followed);
    }
}

TEST_F(InterfaceCameraTest, SpaceRemembersTheSpeedItPaused)
{
    // Pausing from speed 3 stores 3, and the next Space restores it.
    m_world->m_gameSpeed = 3.0f;
    TapKey(SDLK_SPACE);
    EXPECT_EQ(m_world->m_gameSpeed, 0.0f);
    TapKey(SDLK_SPACE);
    EXPECT_EQ(m_world->m_gameSpeed, 3.0f);
    // Paused from elsewhere, Space brings back the last speed it paused.
    m_world->m_gameSpeed = 0.0f;
    TapKey(SDLK_SPACE);
    EXPECT_EQ(m_world->m_gameSpeed, 3.0f);
}

TEST_F(InterfaceCameraTest, TheWheelScrollsAWindowUnderTheMouseInsteadOfZooming)
{
    // The window covers pixels 0 to 300 across and 0 to 200 down, so the mouse at 100, 100 is over
    // it.
    OpenWindow("List");
    MoveMouse(100, 100);
    Frame();
    const float zoom = Ui().m_zoom;
    Wheel(SDL_BUTTON_WHEELUP);
    // Thirty frames give any easing time to show, and none must.
    Frames(30);
    EXPECT_EQ(Ui().m_targetZoom, zoom);
    EXPECT_EQ(Ui().m_zoom, zoom);

    // The point 800, 500 lies outside the window.
    MoveMouse(800, 500);
    Wheel(SDL_BUTTON_WHEELUP);
    Frame();
    EXPECT_LT(Ui().m_targetZoom, zoom) << "off the window the wheel zooms again";
}

TEST_F(InterfaceCameraTest, TypingIntoAFieldScrollsNothingAndPausesNothingButEscapeStillWorks)
{
    DialogWindow* window = OpenWindow("Name");
    // Setting a focus component makes the window take the keyboard; -1 in the later step gives it
    // back.
    window->m_focusComponentId = 0;
    m_world->m_gameSpeed = 1.0f;
    const Vector2 camera = Ui().m_camera;
    const float zoom = Ui().m_targetZoom;
    for (SDLKey key : {SDLK_d, SDLK_w, SDLK_e})
        Key(key, true);
    Frames(10);
    TapKey(SDLK_SPACE);
    EXPECT_EQ(Ui().m_camera, camera);
    EXPECT_EQ(Ui().m_targetZoom, zoom);
    EXPECT_EQ(m_world->m_gameSpeed, 1.0f);

    // While the field has the keys, Escape must still leave the object mode.
    Ui().SelectMode(Interface::ModeObjects);
    TapKey(SDLK_ESCAPE);
    EXPECT_EQ(Ui().m_mode, Interface::ModeTopLevel);

    window->m_focusComponentId = -1;
    Frame();
    // D is still held, so once focus is released the next frame scrolls right.
    EXPECT_GT(Ui().m_camera.x, camera.x) << "the field let go of the keys";
    for (SDLKey key : {SDLK_d, SDLK_w, SDLK_e})
        Key(key, false);
}

TEST_F(InterfaceCameraTest, EscapeLeavesAToolForTheTopLevelAndItsSubWindows)
{
    // Escape must close the first three windows and leave Clock open.
    for (const char* name : {"SubToolbar", "Research", "Staff", "Clock"})
        OpenWindow(name);
    WorldObject* guard = Place(WorldObject::TypeEntityGuard, 100.5f, 80.5f);
    Ui().SelectMode(Interface::ModeObjects);
    Ui().m_selection.push_back(guard->m_id);
    // A pending cancel proposal must also be cleared by the same Escape.
    m_world->m_constructionSystem->Propose_Cancel(1, 1, 2, 2);
    TapKey(SDLK_ESCAPE);
    // The dialog manager updates here so the closed windows are gone before their ids are looked
    // up.
    g_dialogManager->Update();
    EXPECT_EQ(Ui().m_mode, Interface::ModeTopLevel);
    EXPECT_TRUE(Ui().m_selection.empty());
    EXPECT_EQ(m_world->m_constructionSystem->m_proposal.m_type, ConstructionSystem::TypeNone);
    for (const char* name : {"SubToolbar", "Research", "Staff"})
        EXPECT_EQ(g_dialogManager->LookupWindowId(name), -1) << name;
    EXPECT_NE(g_dialogManager->LookupWindowId("Clock"), -1);
}

TEST_F(InterfaceCameraTest, EscapeAtTheTopLevelClosesThePapersThenOpensTheBookWhichKeepsTheGamePaused)
{
    OpenWindow("Biography");
    OpenWindow("Rapsheet");
    TapKey(SDLK_ESCAPE);
    g_dialogManager->Update();
    EXPECT_EQ(g_dialogManager->LookupWindowId("Biography"), -1);
    EXPECT_EQ(g_dialogManager->LookupWindowId("Rapsheet"), -1);
    EXPECT_FALSE(CodexWindow::IsCodexRunning()) << "one Escape, one step back";

    // Opening the book pauses the game, dropping the speed from 2 to 0.
    m_world->m_gameSpeed = 2.0f;
    TapKey(SDLK_ESCAPE);
    ASSERT_TRUE(CodexWindow::IsCodexRunning());
    EXPECT_EQ(m_world->m_gameSpeed, 0.0f);
    const Vector2 camera = Ui().m_camera;
    // While the book is open, neither a held D nor Space changes the camera or the speed.
    Key(SDLK_d, true);
    TapKey(SDLK_SPACE);
    Key(SDLK_d, false);
    EXPECT_EQ(m_world->m_gameSpeed, 0.0f) << "Space leaves the book's pause alone";
    EXPECT_EQ(Ui().m_camera, camera);

    // A third Escape closes the book, and the update removes it.
    TapKey(SDLK_ESCAPE);
    g_dialogManager->Update();
    EXPECT_FALSE(CodexWindow::IsCodexRunning());
}

// A scene hides the windows, so Escape opens no book behind it.
TEST_F(InterfaceCameraTest, EscapeOpensNoBookWhileAScenePlays)
{
    // The campaign is given a queued pause to play as its scene.
    m_app.m_campaign = new Campaign("Test");
    m_app.m_campaign->Queue_Pause(5.0f);
    TapKey(SDLK_ESCAPE);
    EXPECT_FALSE(CodexWindow::IsCodexRunning());

    delete m_app.m_campaign;
    m_app.m_campaign = nullptr;
    TapKey(SDLK_ESCAPE);
    EXPECT_TRUE(CodexWindow::IsCodexRunning());
    // The book is closed so it does not stay open past this test.
    TapKey(SDLK_ESCAPE);
    g_dialogManager->Update();
}

TEST_F(InterfaceCameraTest, ReopeningTheHudClosesEveryWindowAndDocksTheReports)
{
    for (const char* name : {"Letter", "Biography"})
        OpenWindow(name);
    // While the reports are attached, reopening the HUD keeps them open but minimised.
    ReportsWindow::s_attached = true;
    Ui().ReopenHud();
    g_dialogManager->Update();
    EXPECT_EQ(g_dialogManager->LookupWindowId("Letter"), -1);
    EXPECT_EQ(g_dialogManager->LookupWindowId("Biography"), -1);
    EXPECT_TRUE(ReportsWindow::AreReportsOpen());
    EXPECT_TRUE(ReportsWindow::AreReportsMinimised()) << "only the tabs show";

    // While they are detached, the HUD reopens without reports but with the toolbar, objectives,
    // top bar and clock.
    ReportsWindow::s_attached = false;
    Ui().ReopenHud();
    g_dialogManager->Update();
    EXPECT_FALSE(ReportsWindow::AreReportsOpen());
    for (const char* name : {BuildToolbar::ModesBarName, "Objectives", "TopBar", "Clock"})
        EXPECT_NE(g_dialogManager->LookupWindowId(name), -1) << name;
    // Maximising resets the reports' static state for later tests.
    ReportsWindow::MaximiseReports();
}

TEST_F(InterfaceCameraTest, WithoutAWorldAFrameChangesNothing)
{
    // Once the world is deleted, neither held keys nor a held button may move the camera or set a
    // hover.
    delete m_app.m_world;
    m_app.m_world = nullptr;
    const Vector2 camera = Ui().m_camera;
    Key(SDLK_d, true);
    Button(SDL_BUTTON_LEFT, true);
    Frames(5);
    EXPECT_EQ(Ui().m_camera, camera);
    EXPECT_FALSE(Ui().m_hover.IsValid());
    Key(SDLK_d, false);
    Button(SDL_BUTTON_LEFT, false);
}

}  // namespace
