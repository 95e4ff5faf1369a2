/*
 * Checks the key name tables, the mapping from SDL keys to game key codes, and how InputManagerSDL
 * turns raw SDL events into frame input. The fixture builds SDL events by hand and passes them to
 * EventHandler. Held-key and button flags change at once, but the frame's event list, key deltas
 * and click edges only appear after Advance, and the next Advance clears them. Each test publishes
 * its manager, and sometimes a fake window, through globals that TearDown resets.
 */
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gucci/fake_window_manager.h"
#include "gucci/input_sdl.h"
#include "gucci/key_codes.h"

TEST(KeyTablesTest, NamesAndIdsOfKeyCodes)
{
    struct Case
    {
        int code;
        const char* name;
    };
    // The cases take both ends of each run of keys (digits, letters, keypad digits, F1 to F12) and
    // some gaps, so a table that slips by one entry fails here.
    const Case cases[] = {
        {0, "unknown 0"},       {8, "BACKSPACE"},        {32, "SPACE"},     {48, "0"},
        {57, "9"},              {65, "A"},               {90, "Z"},         {96, "0_PAD"},
        {105, "9_PAD"},         {112, "F1"},             {123, "F12"},      {147, "unknown 146-185"},
        {192, "QUOTE"},         {200, "unknown 193-218"}, {222, "unknown 222"}, {223, "TILDE"},
        {224, "META"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_STREQ(GetKeyName(c.code), c.name);
    }
    EXPECT_EQ(g_keyNames[225], "");

    EXPECT_EQ(GetKeyId("space"), KEY_SPACE);
    EXPECT_EQ(GetKeyId("f12"), KEY_F12);
    // The manager makes META itself, so a binding to it must survive.
    EXPECT_EQ(GetKeyId("META"), KEY_META);
    // A gap's name maps back to the first code of the gap: 147 is named "unknown 146-185", and
    // that name gives 146.
    EXPECT_EQ(GetKeyId("unknown 146-185"), 146);
    EXPECT_EQ(GetKeyId("NOSUCHKEY"), -1);
}

TEST(KeyTablesDeathTest, NameOutsideTheTableIsFatal)
{
    // Codes past the last entry and negative codes both end the process; the output must contain
    // "_keyId".
    EXPECT_DEATH(GetKeyName(225), "_keyId");
    EXPECT_DEATH(GetKeyName(-1), "_keyId");
}

TEST(KeyTablesTest, SdlKeysBecomeKeyCodes)
{
    // Left and right variants fold into one code, the keypad's equals and enter keys join the main
    // ones, semicolon becomes KEY_COLON, and keys with no game code give KEY_UNMAPPED.
    const std::pair<int, int> cases[] = {
        {SDLK_BACKSPACE, KEY_BACKSPACE}, {SDLK_ESCAPE, KEY_ESC},       {SDLK_SPACE, KEY_SPACE},
        {SDLK_0, KEY_0},                 {SDLK_a, KEY_A},              {SDLK_z, KEY_Z},
        {SDLK_QUOTE, KEY_QUOTE},         {SDLK_SEMICOLON, KEY_COLON},  {SDLK_KP_EQUALS, KEY_EQUALS},
        {SDLK_BACKQUOTE, KEY_TILDE},     {SDLK_DELETE, KEY_DEL},       {SDLK_KP0, KEY_0_PAD},
        {SDLK_KP9, KEY_9_PAD},           {SDLK_KP_ENTER, KEY_ENTER},   {SDLK_UP, KEY_UP},
        {SDLK_LEFT, KEY_LEFT},           {SDLK_F1, KEY_F1},            {SDLK_F12, KEY_F12},
        {SDLK_LSHIFT, KEY_SHIFT},        {SDLK_RCTRL, KEY_CONTROL},    {SDLK_LMETA, KEY_META},
        {SDLK_HOME, KEY_UNMAPPED},       {SDLK_NUMLOCK, KEY_UNMAPPED}, {SDLK_WORLD_5, KEY_UNMAPPED},
    };
    for (const auto& [sdl, code] : cases)
        EXPECT_EQ(SdlKeyToKeyCode(sdl), code) << "SDL key " << sdl;
}

namespace
{
// Feeds hand-made SDL events to a fresh input manager, as Flip would.
class InputManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_input = std::make_unique<InputManagerSDL>();
        g_inputManager = m_input.get();
    }
    // Both globals are cleared because some tests point g_windowManager at a window on their own
    // stack, which no longer exists once the test ends.
    void TearDown() override
    {
        g_inputManager = nullptr;
        g_windowManager = nullptr;
    }

    // Every event sent this way must be taken, with a result of 0. The test that expects -1 calls
    // EventHandler directly.
    void Send(SDL_Event event) { EXPECT_EQ(m_input->EventHandler(event.type, 0, 0, &event), 0); }
    void Key(bool down, SDLKey sym, Uint16 unicode = 0)
    {
        // Value-initialised, so any field that is not set reads as zero.
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.keysym.unicode = unicode;
        Send(e);
    }
    void Button(bool down, Uint8 button)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        Send(e);
    }
    void Motion(Uint16 x, Uint16 y, Sint16 relX, Sint16 relY)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = relX;
        e.motion.yrel = relY;
        Send(e);
    }
    // The frame's events as "type:code" words.
    std::vector<std::string> Events() const
    {
        // Events with no key code show -1, as in "3:-1".
        std::vector<std::string> out;
        for (int i = 0; i < m_input->m_events.Size(); ++i)
            out.push_back(std::to_string(m_input->m_events[i]->m_type) + ":" +
                          std::to_string(m_input->m_events[i]->m_keyCode));
        return out;
    }

    std::unique_ptr<InputManagerSDL> m_input;
};

using Words = std::vector<std::string>;
} // namespace

// Both shift keys share KEY_SHIFT, so the down count stays at 1. Each press is still listed.
TEST_F(InputManagerTest, BothShiftKeysCountAsOneKey)
{
    Key(true, SDLK_LSHIFT);
    Key(true, SDLK_RSHIFT);
    EXPECT_EQ(m_input->m_numKeysDown, 1);
    m_input->Advance();
    EXPECT_EQ(g_keyDeltas[KEY_SHIFT], 1);
    EXPECT_EQ(Events(), (Words{"5:16", "5:16"}));

    // Releasing the right shift clears the shared key even though the left shift is still held.
    Key(false, SDLK_RSHIFT);
    EXPECT_EQ(g_keys[KEY_SHIFT], 0) << "releasing either shift clears the key";
    EXPECT_EQ(m_input->m_numKeysDown, 0);
    m_input->Advance();
    EXPECT_EQ(g_keyDeltas[KEY_SHIFT], 0);
}

TEST_F(InputManagerTest, KeyPressedAndReleasedBetweenPollsStillCounts)
{
    // Press and release come before any poll. The key already reads up, but the next Advance still
    // reports a delta of 1 and both events, 5:65 then 6:65.
    Key(true, SDLK_a, 'a');
    Key(false, SDLK_a);
    EXPECT_EQ(g_keys[KEY_A], 0);
    EXPECT_TRUE(m_input->m_events.Size() == 0) << "events wait for the next Advance";

    m_input->Advance();
    EXPECT_EQ(g_keyDeltas[KEY_A], 1);
    EXPECT_EQ(Events(), (Words{"5:65", "6:65"}));

    m_input->Advance();
    EXPECT_EQ(g_keyDeltas[KEY_A], 0);
    EXPECT_TRUE(Events().empty());
}

TEST_F(InputManagerTest, KeysTypeTheCharacterTheSystemReports)
{
    struct Case
    {
        SDLKey sym;
        Uint16 unicode;
        int code;
        int typed;
    };
    // The typed character is the one the system reports, so shifted characters reach GetKeyAscii.
    // Enter reports '\r' but types 0. A key with no game code still types its character under
    // KEY_UNMAPPED.
    const Case cases[] = {
        {SDLK_a, 'a', KEY_A, 'a'},
        {SDLK_a, 'A', KEY_A, 'A'},           // with shift
        {SDLK_1, '!', KEY_0 + 1, '!'},       // with shift
        {SDLK_PERIOD, '.', KEY_STOP, '.'},
        {SDLK_MINUS, '-', KEY_MINUS, '-'},
        {SDLK_WORLD_86, 0xF6, KEY_UNMAPPED, 0xF6},
        {SDLK_RETURN, '\r', KEY_ENTER, 0},
        {SDLK_LSHIFT, 0, KEY_SHIFT, 0},
        {SDLK_F1, 0, KEY_F1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        Key(true, c.sym, c.unicode);
        EXPECT_EQ(m_input->GetKeyAscii(c.code), c.typed);
        Key(false, c.sym);
    }
    EXPECT_EQ(m_input->GetKeyAscii(KEY_Z), 0) << "a key never pressed types nothing";
    // A code outside the table types nothing and does not fail.
    EXPECT_EQ(m_input->GetKeyAscii(-1), 0);
}

TEST_F(InputManagerTest, ControlClickIsTheRightButton)
{
    Key(true, SDLK_LCTRL);
    Button(true, SDL_BUTTON_LEFT);
    EXPECT_FALSE(m_input->m_lmb);
    EXPECT_TRUE(m_input->m_rmb);
    m_input->Advance();
    EXPECT_TRUE(m_input->m_rmbClicked);
    EXPECT_FALSE(m_input->m_lmbClicked);
    EXPECT_EQ(Events(), (Words{"5:17", "1:0"})) << "the event still names the left button";

    // Releasing the left button ends the emulated right press.
    Button(false, SDL_BUTTON_LEFT);
    EXPECT_FALSE(m_input->m_rmb);
    m_input->Advance();
    EXPECT_TRUE(m_input->m_rmbUnClicked);

    // With emulation off, the left press made while control is still held sets neither button
    // flag.
    m_input->m_emulateRmb = false;
    Button(true, SDL_BUTTON_LEFT);
    EXPECT_FALSE(m_input->m_rmb);
    EXPECT_FALSE(m_input->m_lmb);
}

TEST_F(InputManagerTest, ButtonEdgesAndTheSilentMiddleButton)
{
    // The middle button sets its edge flags but adds no event. Only the right button lists 1:2 and
    // 2:2.
    Button(true, SDL_BUTTON_MIDDLE);
    Button(true, SDL_BUTTON_RIGHT);
    m_input->Advance();
    EXPECT_TRUE(m_input->m_mmbClicked);
    EXPECT_TRUE(m_input->m_rmbClicked);
    EXPECT_EQ(Events(), (Words{"1:2"}));

    Button(false, SDL_BUTTON_MIDDLE);
    Button(false, SDL_BUTTON_RIGHT);
    m_input->Advance();
    EXPECT_FALSE(m_input->m_mmbClicked);
    EXPECT_TRUE(m_input->m_mmbUnClicked);
    EXPECT_TRUE(m_input->m_rmbUnClicked);
    EXPECT_EQ(Events(), (Words{"2:2"}));
}

// A click quicker than a frame leaves no polled edge, but it still went down.
TEST_F(InputManagerTest, APressReleasedWithinTheFrameStillWentDown)
{
    // Press and release happen within one frame, so there is no polled edge. ButtonWentDown
    // reports true for that one Advance only.
    Button(true, SDL_BUTTON_LEFT);
    Button(false, SDL_BUTTON_LEFT);
    m_input->Advance();
    EXPECT_FALSE(m_input->m_lmbClicked);
    EXPECT_TRUE(m_input->ButtonWentDown(InputManager::MouseLeft));
    EXPECT_FALSE(m_input->ButtonWentDown(InputManager::MouseRight));
    m_input->Advance();
    EXPECT_FALSE(m_input->ButtonWentDown(InputManager::MouseLeft));

    Button(true, SDL_BUTTON_RIGHT);
    m_input->Advance();
    EXPECT_TRUE(m_input->ButtonWentDown(InputManager::MouseRight));
    m_input->Advance();
    EXPECT_FALSE(m_input->ButtonWentDown(InputManager::MouseRight)) << "held is not a new press";
}

TEST_F(InputManagerTest, WheelClicksAndMovesMakeOneEventEachAfterTheButtons)
{
    // Three wheel-up presses and one wheel-down give a wheel velocity of 3 - 1 = 2, and the
    // wheel-up release adds nothing. The mouse velocity sums the relative moves: 10 + 5 = 15 and
    // 20 + 2 = 22.
    Button(true, SDL_BUTTON_WHEELUP);
    Button(false, SDL_BUTTON_WHEELUP);
    Button(true, SDL_BUTTON_WHEELUP);
    Button(true, SDL_BUTTON_WHEELUP);
    Button(true, SDL_BUTTON_WHEELDOWN);
    Motion(10, 20, 10, 20);
    Motion(15, 22, 5, 2);
    Button(true, SDL_BUTTON_LEFT);
    m_input->Advance();

    EXPECT_EQ(m_input->m_mouseVelZ, 2);
    EXPECT_EQ(m_input->m_mouseVelX, 15);
    EXPECT_EQ(m_input->m_mouseVelY, 22);
    // The left button event comes first, although the moves came before it. Then the wheel steps
    // and the two moves each collapse into one event.
    EXPECT_EQ(Events(), (Words{"1:0", "3:-1", "4:-1"}));

    m_input->Advance();
    EXPECT_EQ(m_input->m_mouseVelZ, 0);
    EXPECT_TRUE(Events().empty());
}

TEST_F(InputManagerTest, CapturedPointerStaysOnTheWindow)
{
    FakeWindowManager window(640, 480);
    g_windowManager = &window;
    window.CaptureMouse();

    // While the mouse is captured, the position follows the relative moves and ignores the event's
    // coordinates. It is clamped to 0..width-1 and 0..height-1: -50 gives 0, and 5000 gives 639.
    Motion(0, 0, -50, -70);
    EXPECT_EQ(m_input->m_mouseX, 0);
    EXPECT_EQ(m_input->m_mouseY, 0);
    Motion(0, 0, 5000, 300);
    EXPECT_EQ(m_input->m_mouseX, 639);
    EXPECT_EQ(m_input->m_mouseY, 300);

    // Free again, the event's own position counts.
    window.UncaptureMouse();
    // Without capture, 700 is taken as it stands, with no clamp to the 640-wide window.
    Motion(700, 10, 0, 0);
    EXPECT_EQ(m_input->m_mouseX, 700);
}

TEST_F(InputManagerTest, SetMousePosKeepsTheFramesMovement)
{
    FakeWindowManager window(640, 480);
    g_windowManager = &window;
    Motion(100, 100, 0, 0);
    m_input->Advance();
    Motion(110, 95, 10, -5);
    // The warp goes to the window manager at once. After Advance the position is the warp target,
    // while the velocity keeps the frame's 10, -5.
    m_input->SetMousePos(300, 200);
    ASSERT_EQ(window.m_warps.size(), 1u);
    EXPECT_EQ(window.m_warps[0], std::make_pair(300, 200));

    m_input->Advance();
    EXPECT_EQ(m_input->m_mouseX, 300);
    EXPECT_EQ(m_input->m_mouseVelX, 10);
    EXPECT_EQ(m_input->m_mouseVelY, -5);
}

TEST_F(InputManagerTest, FocusFollowsTheWindowAndOtherEventsAreNotOurs)
{
    SDL_Event e{};
    e.type = SDL_ACTIVEEVENT;
    // Only the input-focus bit decides focus. Gaining mouse focus alone leaves it false, and a
    // mask that includes input focus sets it again.
    e.active.state = SDL_APPINPUTFOCUS;
    e.active.gain = 0;
    Send(e);
    EXPECT_FALSE(m_input->m_windowHasFocus);

    e.active.state = SDL_APPMOUSEFOCUS;
    e.active.gain = 1;
    Send(e);
    EXPECT_FALSE(m_input->m_windowHasFocus) << "only input focus counts";

    e.active.state = SDL_APPINPUTFOCUS | SDL_APPACTIVE;
    Send(e);
    EXPECT_TRUE(m_input->m_windowHasFocus);

    SDL_Event other{};
    other.type = SDL_VIDEORESIZE;
    // Event types the manager does not handle return -1, which leaves them to other code.
    EXPECT_EQ(m_input->EventHandler(other.type, 0, 0, &other), -1);
}

TEST_F(InputManagerTest, ClosingTheWindowAsksTheGameToEndAfterTheFrame)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(m_input->m_quitRequested);
    // The quit event only sets a flag, so the frame in progress is not cut short.
    Send(quit);
    EXPECT_TRUE(m_input->m_quitRequested);
}
