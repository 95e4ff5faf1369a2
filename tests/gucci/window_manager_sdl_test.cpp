/*
 * Runs the real SDL window manager and input manager on the test's X display, with the fixture
 * creating both globals for each test and deleting them afterwards. Windows are opened with stderr
 * captured so the log can be checked. A square is drawn and read back to prove the OpenGL context
 * works. Synthetic SDL events are pushed to check how Flip and PollForMessages route keys, focus
 * and pointer motion. Folders and addresses are opened through a fake xdg-open from a changed
 * working folder.
 */
#include "gucci/window_manager_sdl.h"

#include <GL/glew.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "gucci/fake_xdg_open.h"
#include "gucci/input_sdl.h"
#include "gucci/key_codes.h"
#include "render/polygon_renderer.h"
#include "source_paths.h"

namespace
{
// The real window manager and input manager on the test's X display.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_windowManager = WindowManager::Create();
        g_inputManager = InputManager::Create();
    }
    void TearDown() override
    {
        // Deleted in the reverse order of creation and set to null so no later test reaches a
        // freed manager through the globals.
        delete g_inputManager;
        g_inputManager = nullptr;
        delete g_windowManager;
        g_windowManager = nullptr;
    }

    // Opens a window and gives what was logged.
    static std::string Open(int width, int height, bool windowed = true)
    {
        testing::internal::CaptureStderr();
        // The 32 is the colour depth that appears in the opening log line.
        bool opened = g_windowManager->CreateWin(width, height, windowed, 32, 60, 24, "Halvorn");
        std::string log = testing::internal::GetCapturedStderr();
        // A failed open prints the captured log with the failure.
        EXPECT_TRUE(opened) << log;
        return log;
    }

    static bool Contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }

    // Draws a white square over the middle of the window and reads the
    // centre pixel and a corner pixel back.
    static void DrawSquareAndRead(unsigned char centre[4], unsigned char corner[4])
    {
        int w = g_windowManager->m_screenW, h = g_windowManager->m_screenH;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // An orthographic projection matching the window size maps one unit to one pixel, with the
        // origin at the bottom left.
        glOrtho(0, w, 0, h, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor4f(1, 1, 1, 1);
        PolygonRenderer square;
        square.BeginPolygon(Vector3(0, 0, 1), 4);
        // The square spans a quarter to three quarters of each side, so at 640 x 480 it covers x
        // 160 to 480 and y 120 to 360. The centre (320, 240) lies inside and should read white.
        // The pixel at (2, 2) lies outside and should read the black clear colour.
        square.AddVertex(Vector3(w / 4.0f, h / 4.0f, 0));
        square.AddVertex(Vector3(3 * w / 4.0f, h / 4.0f, 0));
        square.AddVertex(Vector3(3 * w / 4.0f, 3 * h / 4.0f, 0));
        square.AddVertex(Vector3(w / 4.0f, 3 * h / 4.0f, 0));
        square.EndPolygon();
        square.Render();
        // glFinish waits until the square is drawn before the pixels are read.
        glFinish();
        glReadPixels(w / 2, h / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
        glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
    }
};

// Never reset; only one test registers the handler, and it pushes exactly one user event.
long s_userEvents = 0;
long CountUserEvents(unsigned int type, unsigned int, long, void*)
{
    if (type == SDL_USEREVENT)
        ++s_userEvents;
    return 0;
}

// Queues a key-down in SDL's event queue; it takes effect only when the window manager next pumps
// events.
void PushKey(SDLKey sym, Uint16 unicode)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.unicode = unicode;
    SDL_PushEvent(&e);
}

// Queues a gain or loss of input focus for the window manager to see on its next poll.
void PushFocus(bool gained)
{
    SDL_Event e{};
    e.type = SDL_ACTIVEEVENT;
    e.active.state = SDL_APPINPUTFOCUS;
    e.active.gain = gained ? 1 : 0;
    SDL_PushEvent(&e);
}
} // namespace

TEST_F(WindowTest, OpensWithCaptionAndDriverLinesThenReopensWithANewContext)
{
    std::string log = Open(800, 600);
    EXPECT_TRUE(Contains(log, "Opening window 800 x 600 x 32, windowed\n")) << log;
    for (const char* line : {"OpenGL Vendor     : ", "OpenGL Renderer   : ", "OpenGL Version    : ", "OpenGL GLSL       : "})
        EXPECT_TRUE(Contains(log, line)) << line;
    EXPECT_FALSE(Contains(log, "GLEW failed")) << log;

    char* title = nullptr;
    char* icon = nullptr;
    SDL_WM_GetCaption(&title, &icon);
    EXPECT_STREQ(title, "Halvorn");
    EXPECT_STREQ(icon, "Halvorn");
    EXPECT_TRUE(g_windowManager->Windowed());
    EXPECT_EQ(SDL_GetVideoSurface()->w, 800);
    // The size just opened is listed, so its id is not -1.
    EXPECT_EQ(g_windowManager->GetResolutionId(800, 600) >= 0, true);

    // A second window replaces the first; the new context draws and its
    // extension entry points are found again.
    Open(640, 480);
    EXPECT_EQ(SDL_GetVideoSurface()->w, 640);
    EXPECT_EQ(SDL_GetVideoSurface()->h, 480);
    EXPECT_EQ(g_windowManager->m_screenW, 640);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);
    // A null pointer here would mean the extension entry points were not loaded for the new
    // context.
    EXPECT_NE(glGenBuffers, nullptr);

    unsigned char centre[4], corner[4];
    DrawSquareAndRead(centre, corner);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(corner[0], 0);
    g_windowManager->Flip();
}

// A display that turns every connection away ends start-up with the reason
// once the retries are spent; SDL must not fall back to a driver without
// OpenGL, which would start and leave the game without a picture.
TEST(WindowStartDeathTest, AnUnreachableDisplayIsFatalNotAFallbackDriver)
{
    // The threadsafe style runs the death test in a freshly started copy of the test program, so
    // the child sets up SDL from nothing instead of inheriting this process's state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "halvorn_window_start_death";
    EXPECT_DEATH(
        {
            setenv("HOME", home.c_str(), 1);
            unsetenv("SDL_VIDEODRIVER");
            setenv("DISPLAY", ":9987", 1);
            WindowManager::Create();
        },
        "Couldn't initialise SDL");
    // Removes whatever the child may have left under the substitute home folder.
    std::filesystem::remove_all(home);
}

TEST_F(WindowTest, EmptyPreferencesOpenTheSuggestedSize)
{
    // The desktop is read when the manager is made: make it again with the
    // suggestion in place.
    delete g_windowManager;
    setenv("TALLOWBY_SUGGESTED_WIDTH", "800", 1);
    setenv("TALLOWBY_SUGGESTED_HEIGHT", "600", 1);
    g_windowManager = WindowManager::Create();
    unsetenv("TALLOWBY_SUGGESTED_WIDTH");
    unsetenv("TALLOWBY_SUGGESTED_HEIGHT");

    testing::internal::CaptureStderr();
    // A width and height of zero give no saved size, so the suggested size is used and logged.
    g_windowManager->OpenGameWindow(0, 0, true, false, "Halvorn");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Contains(log, "Suggested resolution : 800 x 600\n")) << log;
    ASSERT_NE(SDL_GetVideoSurface(), nullptr) << log;
    EXPECT_EQ(SDL_GetVideoSurface()->w, g_windowManager->m_screenW);
}

TEST_F(WindowTest, FlipPumpsEventsToTheInputManagerAndTheSecondaryHandler)
{
    Open(320, 240);
    g_windowManager->RegisterMessageHandler(CountUserEvents);
    PushKey(SDLK_q, 'q');
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    SDL_PushEvent(&user);
    g_windowManager->Flip();

    // Letter keys are taken as consecutive from KEY_A, so q is KEY_A + 16; the key state and the
    // typed character both come from the pushed event.
    EXPECT_EQ(g_keys[KEY_A + ('q' - 'a')], 1);
    EXPECT_EQ(g_inputManager->GetKeyAscii(KEY_A + ('q' - 'a')), 'q');
    // The user event reached the registered secondary handler exactly once.
    EXPECT_EQ(s_userEvents, 1);
    // The display may add pointer and focus events of its own.
    g_inputManager->Advance();
    bool keyEventQueued = false;
    for (int i = 0; i < g_inputManager->m_events.Size(); ++i)
        keyEventQueued |= g_inputManager->m_events[i]->m_type == InputKeyDown;
    EXPECT_TRUE(keyEventQueued);
}

TEST_F(WindowTest, MouseGrabWaitsForFocusAndHoldsInFullScreen)
{
    Open(320, 240);
    PushFocus(false);
    // Polling first lets the manager see the focus loss before the grab is asked for, so the grab
    // is held back.
    g_windowManager->PollForMessages();
    g_windowManager->CaptureMouse();
    EXPECT_FALSE(g_windowManager->Captured());
    EXPECT_EQ(SDL_WM_GrabInput(SDL_GRAB_QUERY), SDL_GRAB_OFF);

    PushFocus(true);
    g_windowManager->PollForMessages();
    EXPECT_TRUE(g_windowManager->Captured()) << "the grab asked for is taken once focus returns";
    EXPECT_EQ(SDL_WM_GrabInput(SDL_GRAB_QUERY), SDL_GRAB_ON);

    g_windowManager->UncaptureMouse();
    EXPECT_FALSE(g_windowManager->Captured());

    // Opening with windowed false gives full screen, where UncaptureMouse leaves the grab in
    // place.
    Open(320, 240, false);
    g_windowManager->CaptureMouse();
    g_windowManager->UncaptureMouse();
    EXPECT_TRUE(g_windowManager->Captured()) << "full screen keeps its grab";

    // A new window takes the grab again.
    Open(320, 240, false);
    EXPECT_EQ(SDL_WM_GrabInput(SDL_GRAB_QUERY), SDL_GRAB_ON);
}

TEST_F(WindowTest, PointerWarpsOnlyWhileFreeAndStopsAtTheEdge)
{
    Open(320, 240);
    // The warp shows up as a motion event that PollForMessages hands to the input manager.
    g_windowManager->SetMousePos(100, 50);
    g_windowManager->PollForMessages();
    EXPECT_EQ(g_inputManager->m_mouseX, 100);
    EXPECT_EQ(g_inputManager->m_mouseY, 50);

    // SDL's motion coordinates are unsigned 16-bit, so -5 passed through unchanged would read as
    // 65531.
    g_windowManager->SetMousePos(-5, 60);
    g_windowManager->PollForMessages();
    EXPECT_EQ(g_inputManager->m_mouseX, 0) << "a negative position must not wrap to the far side";
    EXPECT_EQ(g_inputManager->m_mouseY, 60);

    // Once the mouse is captured, SetMousePos has no effect, so the pointer stays where the
    // capture left it.
    g_windowManager->CaptureMouse();
    g_windowManager->PollForMessages();
    int x = g_inputManager->m_mouseX, y = g_inputManager->m_mouseY;
    g_windowManager->SetMousePos(200, 200);
    g_windowManager->PollForMessages();
    EXPECT_EQ(g_inputManager->m_mouseX, x);
    EXPECT_EQ(g_inputManager->m_mouseY, y);
}

namespace
{
class OpenOutsideTest : public FakeXdgOpenTest
{
protected:
    void SetUp() override
    {
        FakeXdgOpenTest::SetUp();
        // The starting folder is kept so TearDown can return to it.
        m_previousFolder = std::filesystem::current_path();
        // The website script is found in the program's folder.
        std::filesystem::copy_file(std::string(HALVORN_SOURCE_ROOT) + "/xdg-open.sh", m_folder + "xdg-open.sh");
        std::filesystem::current_path(m_folder);
        // Created after the change of folder, as this fixture's own window manager instead of the
        // global one.
        m_window.reset(WindowManager::Create());
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the window manager goes first, then the folder is restored
        // before the base fixture tears down.
        m_window.reset();
        std::filesystem::current_path(m_previousFolder);
        FakeXdgOpenTest::TearDown();
    }

    std::filesystem::path m_previousFolder;
    std::unique_ptr<WindowManager> m_window;
};
} // namespace

TEST_F(OpenOutsideTest, FoldersAndAddressesReachXdgOpenUnchanged)
{
    for (const char* argument : kAwkwardArguments)
    {
        SCOPED_TRACE(argument);
        std::filesystem::remove(m_record);
        // Each argument must reach xdg-open unchanged, both as a folder and, through the copied
        // script, as a website; OpenWebsite also logs the address in quotes.
        m_window->OpenFolder(argument);
        EXPECT_EQ(WaitForRecord(), ExpectedRecord(argument));

        std::filesystem::remove(m_record);
        testing::internal::CaptureStderr();
        m_window->OpenWebsite(argument);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("OpenWebsite '") + argument + "'\n");
        EXPECT_EQ(WaitForRecord(), ExpectedRecord(argument));
    }
}
