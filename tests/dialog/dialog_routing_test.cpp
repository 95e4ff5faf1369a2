/*
 * Scripted input runs frame by frame through the dialog manager, and the test checks which window
 * and component each routed event reaches. Every RecordingWindow appends to the fixture's one
 * shared log, so a case's expected list also fixes the order across windows. The parameterised
 * cases go through Run, where each step except WaitFor queues input and runs one update. WaitFor
 * only moves the still clock forward. The remaining tests set manager or window state directly
 * (focus, fullscreen, closing, ignored pop-ups, joypads) and then query or update it.
 */
#include <memory>
#include <vector>

#include "dialog_fixture.h"
#include "gucci/joypad.h"
#include "gucci/joypad_manager.h"
#include "gucci/key_codes.h"

// Raw frame events with their times in, the events the windows received
// out. Window 0 lies at (100, 100), 200 x 150, with buttons "A" at
// (120, 140) and "B" at (200, 140), 40 x 20 each; window 1 lies in front of
// it at (400, 100).
namespace
{

// Each kind except WaitFor ends in one Frame(). WaitFor lets time pass between frames with no
// update in between, which is how the cases time presses and click gaps.
enum StepKind
{
    Move,
    Down,
    Up,
    WaitFor,
    Wheel,
    KeyDown,
    KeyUp,
};

// m_a holds the button, key, wheel delta, x or seconds, depending on m_kind. m_b is read only as
// the y of Move. Both are floats so that seconds fit, and Run casts them to int for everything
// else.
struct Step
{
    StepKind m_kind;
    float m_a = 0.0f;
    float m_b = 0.0f;
};

// Window ids in the order SetUp opens the windows: the back one first, then the one in front.
constexpr int kBack = 0;
constexpr int kFront = 1;
constexpr int kA = 2;  // the title-bar buttons take ids 0 and 1
constexpr int kB = 3;

using E = DialogInputEvent;

// m_name becomes the instantiated test's name, so it must stay a valid gtest name: letters, digits
// and underscores only.
struct RoutingCase
{
    const char* m_name;
    std::vector<Step> m_steps;
    std::vector<ReceivedEvent> m_expected;
};

// The first click of a pair and its events.
const std::vector<Step> kClickA = {{Move, 130, 150}, {Down, 0}, {WaitFor, 0.1f}, {Up, 0}};

// Concatenates the parts in order. For example, kClickA, one wait and kClickA give 4 + 1 + 4 = 9
// steps.
std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts)
{
    std::vector<Step> steps;
    for (const auto& part : parts)
        steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}

// Mouse events carry their button in the key field, and wheel events carry -1 there. A component
// id of -1 means no component was under the mouse. Across these cases a hold of 0.2 s still clicks
// but 0.3 s does not, a 0.3 s gap between clicks pairs them into a double but 0.6 s does not, and
// the click after a double starts over as a single.
const RoutingCase kCases[] = {
    {"QuickReleaseClicks",
     {{Move, 130, 150}, {Down, 0}, {WaitFor, 0.2f}, {Up, 0}},
     {{kBack, E::TypeMouseDown, kA, 0}, {kBack, E::TypeMouseUp, kA, 0}, {kBack, E::TypeMouseClick, kA, 0}}},
    {"SlowReleaseIsNoClick",
     {{Move, 130, 150}, {Down, 0}, {WaitFor, 0.3f}, {Up, 0}},
     {{kBack, E::TypeMouseDown, kA, 0}, {kBack, E::TypeMouseUp, kA, 0}}},
    {"RightButtonClicks",
     {{Move, 130, 150}, {Down, 2}, {Up, 2}},
     {{kBack, E::TypeMouseDown, kA, 2}, {kBack, E::TypeMouseUp, kA, 2}, {kBack, E::TypeMouseClick, kA, 2}}},
    {"SecondQuickClickIsDoubleAndThirdIsSingle",
     Join({kClickA, {{WaitFor, 0.3f}}, kClickA, {{WaitFor, 0.1f}}, kClickA}),
     {{kBack, E::TypeMouseDown, kA, 0},
      {kBack, E::TypeMouseUp, kA, 0},
      {kBack, E::TypeMouseClick, kA, 0},
      {kBack, E::TypeMouseDown, kA, 0},
      {kBack, E::TypeMouseUp, kA, 0},
      {kBack, E::TypeMouseDoubleClick, kA, 0},
      {kBack, E::TypeMouseDown, kA, 0},
      {kBack, E::TypeMouseUp, kA, 0},
      {kBack, E::TypeMouseClick, kA, 0}}},
    {"ClicksOnTwoComponentsAreTwoClicks",
     Join({kClickA, {{Move, 210, 150}, {Down, 0}, {Up, 0}}}),
     {{kBack, E::TypeMouseDown, kA, 0},
      {kBack, E::TypeMouseUp, kA, 0},
      {kBack, E::TypeMouseClick, kA, 0},
      {kBack, E::TypeMouseDown, kB, 0},
      {kBack, E::TypeMouseUp, kB, 0},
      {kBack, E::TypeMouseClick, kB, 0}}},
    {"ClicksFarApartAreSingle",
     Join({kClickA, {{WaitFor, 0.6f}}, kClickA}),
     {{kBack, E::TypeMouseDown, kA, 0},
      {kBack, E::TypeMouseUp, kA, 0},
      {kBack, E::TypeMouseClick, kA, 0},
      {kBack, E::TypeMouseDown, kA, 0},
      {kBack, E::TypeMouseUp, kA, 0},
      {kBack, E::TypeMouseClick, kA, 0}}},
    {"PressDraggedOffIsNoClick",
     {{Move, 130, 150}, {Down, 0}, {Move, 135, 150}, {Move, 250, 200}, {Up, 0}},
     {{kBack, E::TypeMouseDown, kA, 0},
      {kBack, E::TypeMouseDrag, kA, 0},
      {kBack, E::TypeMouseDrag, kA, 0},
      {kBack, E::TypeMouseUp, kA, 0}}},
    {"PressOnTheBodyIsNoClick", {{Move, 150, 220}, {Down, 0}, {Up, 0}, {Down, 2}, {Up, 2}}, {}},
    {"WheelOverTheBodyNamesNoComponent", {{Move, 150, 220}, {Wheel, 1}}, {{kBack, E::TypeMouseWheel, -1, -1}}},
    {"WheelOverAComponentNamesIt", {{Move, 130, 150}, {Wheel, -2}}, {{kBack, E::TypeMouseWheel, kA, -1}}},
    {"WheelOutsideEveryWindowGoesNowhere", {{Move, 20, 20}, {Wheel, 1}}, {}},
    {"KeysGoToTheFrontWindow",
     {{Move, 20, 20}, {KeyDown, KEY_A}, {KeyUp, KEY_A}},
     {{kFront, E::TypeKeyDown, -1, KEY_A}, {kFront, E::TypeKeyUp, -1, KEY_A}}},
    {"KeysGoToTheHeldWindowEvenBehindAnother",
     {{Move, 130, 150}, {Down, 0}, {Move, 430, 150}, {KeyDown, KEY_A}},
     {{kBack, E::TypeMouseDown, kA, 0},
      {kBack, E::TypeMouseDrag, kA, 0},
      {kBack, E::TypeKeyDown, -1, KEY_A}}},
};

// Each case starts from the same two windows, so its expected ids are fixed.
class DialogRoutingTest : public DialogFixture, public ::testing::WithParamInterface<RoutingCase>
{
protected:
    // The buttons are added after the title-bar buttons, which is what gives "A" and "B" the ids
    // kA and kB.
    void SetUp() override
    {
        DialogFixture::SetUp();
        RecordingWindow* back = OpenWindow(100, 100, 200, 150, "Back");
        AddButton(back, "A", 20, 40);
        AddButton(back, "B", 100, 40);
        OpenWindow(400, 100, 200, 150, "Front");
    }

    // Steps run strictly in order, and each one sees the clock and the pointer that the steps
    // before it left.
    void Run(const std::vector<Step>& steps)
    {
        for (const Step& step : steps)
        {
            switch (step.m_kind)
            {
                case Move:
                    MoveTo(static_cast<int>(step.m_a), static_cast<int>(step.m_b));
                    break;
                case Down:
                    Press(static_cast<int>(step.m_a));
                    break;
                case Up:
                    Release(static_cast<int>(step.m_a));
                    break;
                case WaitFor:
                    Wait(step.m_a);
                    break;
                case Wheel:
                    // The delta goes on the input manager before the event is queued, because the
                    // queued event carries no delta of its own.
                    m_input.m_mouseVelZ = static_cast<int>(step.m_a);
                    m_input.Add(InputMouseWheel);
                    Frame();
                    break;
                case KeyDown:
                    m_input.Add(InputKeyDown, static_cast<int>(step.m_a));
                    Frame();
                    break;
                case KeyUp:
                    m_input.Add(InputKeyUp, static_cast<int>(step.m_a));
                    Frame();
                    break;
            }
        }
    }
};

// The whole log is compared, so any extra, missing or reordered event fails the case.
TEST_P(DialogRoutingTest, WindowsReceiveTheirEvents)
{
    Run(GetParam().m_steps);
    EXPECT_EQ(m_log, GetParam().m_expected);
}

// Each case is named after its m_name in the test output.
INSTANTIATE_TEST_SUITE_P(Routing, DialogRoutingTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.m_name); });

using DialogManagerTest = DialogFixture;

// At (130, 150) only the back window is under the mouse, since the front one begins at x 150.
TEST_F(DialogManagerTest, PressRaisesTheWindowBeforeItsEventArrives)
{
    RecordingWindow* back = OpenWindow(100, 100, 200, 150, "Back");
    int button = AddButton(back, "A", 20, 40);
    OpenWindow(150, 120, 200, 150, "Front");
    ASSERT_EQ(m_manager.GetWindowFocus(), 1);

    // Over the back window only, on its button.
    MoveTo(130, 150);
    // Update is called directly so the log can be checked after exactly one update. Within that
    // update the back window is expected to be already at index 0 and to have received the press.
    m_input.Add(InputMouseDown, 0);
    m_manager.Update();
    EXPECT_EQ(m_manager.m_windows[0], back);
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_EQ(m_log[0], (ReceivedEvent{0, DialogInputEvent::TypeMouseDown, button, 0}));
}

// Windows hidden from the player (a scene plays over them) must not take
// the clicks and keys meant for the scene; the windows still step.
TEST_F(DialogManagerTest, AManagerThatTakesNoInputRoutesNothing)
{
    RecordingWindow* window = OpenWindow(100, 100, 200, 150, "Hidden");
    AddButton(window, "A", 20, 40);
    // With input off, the press, release and key below must all leave the log empty, while the
    // close still takes effect in the next frame.
    m_manager.m_takesInput = false;
    MoveTo(130, 150);
    Press();
    Release();
    m_input.Add(InputKeyDown, KEY_A);
    Frame();
    EXPECT_EQ(m_log, std::vector<ReceivedEvent>{});
    m_manager.CloseWindow(window->m_id);
    Frame();
    EXPECT_EQ(m_manager.NumWindows(), 0);

    // The mouse is still at (130, 150), over the new window's button, so a single press logs
    // exactly one event.
    m_manager.m_takesInput = true;
    AddButton(OpenWindow(100, 100, 200, 150, "Shown"), "A", 20, 40);
    Press();
    EXPECT_EQ(m_log.size(), 1u);
}

TEST_F(DialogManagerTest, FocusFollowsItsOrder)
{
    // With no windows open there is no focus.
    EXPECT_EQ(m_manager.GetWindowFocus(), -1);
    RecordingWindow* back = OpenWindow(0, 0, 300, 300, "Back");
    RecordingWindow* front = OpenWindow(400, 0, 300, 300, "Front");
    EXPECT_EQ(m_manager.GetWindowFocus(), front->m_id);

    // Pop-ups that ignore input never take the keys.
    front->m_ignoreInput = true;
    // Setting the flag alone moves the focus, with no update in between.
    EXPECT_EQ(m_manager.GetWindowFocus(), back->m_id);
    front->m_ignoreInput = false;

    // A window pressed on keeps the keys while held.
    m_manager.m_pressedWindowId = back->m_id;
    EXPECT_EQ(m_manager.GetWindowFocus(), back->m_id);
    m_manager.m_pressedWindowId = -1;

    // The fullscreen window takes them only while the mouse is over it.
    m_manager.WindowFullscreen(back->m_id);
    MoveTo(500, 100);
    EXPECT_EQ(m_manager.GetWindowFocus(), front->m_id);
    MoveTo(500, 400);
    EXPECT_EQ(m_manager.GetWindowFocus(), back->m_id);
}

TEST_F(DialogManagerTest, KeysReachOnlyTheFocusComponent)
{
    // Counts key presses only, so the counts show exactly which component received each key.
    class KeyCounter : public DialogComponent
    {
    public:
        void InputEvent(DialogInputEvent* event) override
        {
            if (event->m_type == DialogInputEvent::TypeKeyDown)
                ++m_keys;
        }
        int m_keys = 0;
    };
    RecordingWindow* window = OpenWindow(100, 100, 300, 200);
    auto* first = new KeyCounter;
    auto* second = new KeyCounter;
    window->AddComponent(first);
    // Only the second counter is made the focus component, so it alone should see the key.
    window->m_focusComponentId = window->AddComponent(second);

    m_input.Add(InputKeyDown, KEY_A);
    Frame();
    EXPECT_EQ(first->m_keys, 0);
    EXPECT_EQ(second->m_keys, 1);

    // A press on any component of the window takes the focus away.
    AddButton(window, "Other", 20, 40);
    // The button "Other" lies at (120, 140) to (160, 160) on screen, so (130, 150) presses on it.
    MoveTo(130, 150);
    Press();
    Release();
    m_input.Add(InputKeyDown, KEY_A);
    Frame();
    EXPECT_EQ(second->m_keys, 1);
}

TEST_F(DialogManagerTest, JoypadButtonsReachTheFocusWindow)
{
    // A pad with device id 3 is registered globally for this test only; the global is cleared
    // right after the frame that reads it.
    JoypadManager joypads;
    auto* pad = new JoypadInstance;
    pad->Initialise(3);
    joypads.AddJoypad(pad);
    g_joypadManager = &joypads;
    OpenWindow(100, 100, 200, 150);

    auto addEvent = [pad](int type, int button) {
        auto* event = new InputEvent(type, button);
        event->m_deviceId = 3;
        pad->m_events.PutDataAtEnd(event);
    };
    addEvent(InputJoypadButtonDown, 4);
    addEvent(InputJoypadButtonUp, 4);
    // Any other kind still reaches the window, typed -1.
    addEvent(InputMouseDown, 4);
    Frame();
    g_joypadManager = nullptr;

    EXPECT_EQ(m_log, (std::vector<ReceivedEvent>{{0, DialogInputEvent::TypeJoypadButtonDown, -1, 4},
                                                 {0, DialogInputEvent::TypeJoypadButtonUp, -1, 4},
                                                 {0, -1, -1, 4}}));
}

TEST_F(DialogManagerTest, LookUnderMouseSkipsDisabledComponentsAndIgnoredWindows)
{
    RecordingWindow* back = OpenWindow(100, 100, 200, 150, "Back");
    int button = AddButton(back, "Button", 20, 40);
    // The caption shares the button's rectangle, so it matters which of the two the lookup
    // reports.
    auto* caption = DialogComponent::CreateDialogComponent(DialogComponent::TypeCaption);
    caption->SetProperties("Caption", 20, 40, 40, 20);
    back->AddComponent(caption);
    // The pop-up covers the back window exactly, but it ignores input, so the lookup must see
    // through it.
    RecordingWindow* popup = OpenWindow(100, 100, 200, 150, "Popup");
    popup->m_ignoreInput = true;

    int windowId = -1;
    int componentId = -1;
    MoveTo(130, 150);
    m_manager.LookUnderMouse(windowId, componentId);
    EXPECT_EQ(windowId, back->m_id);
    EXPECT_EQ(componentId, button);

    // Edges count as inside.
    MoveTo(300, 250);
    m_manager.LookUnderMouse(windowId, componentId);
    EXPECT_EQ(windowId, back->m_id);
    EXPECT_EQ(componentId, -1);
    MoveTo(301, 250);
    m_manager.LookUnderMouse(windowId, componentId);
    EXPECT_EQ(windowId, -1);
}

TEST_F(DialogManagerTest, ClosedWindowsGoInTheNextUpdate)
{
    RecordingWindow* window = OpenWindow(100, 100, 200, 150, "Closing");
    // GetComponent by name is used instead of a hard-coded id for the close button.
    int close = window->GetComponent(DialogWindow::CloseButtonName)->m_id;
    EXPECT_EQ(m_manager.LookupWindowId("Closing"), 0);

    // A click on the close button shuts the window; the same update deletes it.
    MoveTo(100 + 200 - 22 + 5, 110);
    Press();
    Release();
    EXPECT_EQ(m_log.back(), (ReceivedEvent{0, DialogInputEvent::TypeMouseClick, close, 0}));
    EXPECT_EQ(m_manager.GetWindow(0), nullptr);
    EXPECT_EQ(m_manager.LookupWindowId("Closing"), -1);
    EXPECT_EQ(m_manager.GetWindow(-1), nullptr);

    // Ids are never reused.
    EXPECT_EQ(OpenWindow(0, 0, 50, 50)->m_id, 1);
    m_manager.CloseAllWindows();
    Frame();
    EXPECT_EQ(m_manager.NumWindows(), 0);

    // Until the next update a closed window keeps its name, but is no
    // longer open.
    RecordingWindow* closed = OpenWindow(0, 0, 50, 50, "Closing");
    closed->Close();
    RecordingWindow* behind = OpenWindow(0, 0, 50, 50, "Closing");
    // The open "Closing" window is sent behind the closed one with the same name. The name lookup
    // still returns the closed window, while the open-window search passes over it.
    m_manager.WindowToBack(behind->m_id);
    EXPECT_EQ(m_manager.LookupWindowId("Closing"), closed->m_id);
    EXPECT_EQ(m_manager.FindOpenWindow("Closing"), behind);
    Frame();
    EXPECT_EQ(m_manager.FindOpenWindow("Closing"), behind);
    m_manager.CloseAllWindows();
    Frame();
    EXPECT_EQ(m_manager.FindOpenWindow("Closing"), nullptr);
}

// After the window is closed mid-press, both the manager's mouse mode and its pressed-window id
// are expected to be back at their idle values once the button is released.
TEST_F(DialogManagerTest, PressedWindowThatGoesEndsTheDrag)
{
    RecordingWindow* window = OpenWindow(100, 100, 200, 150);
    AddButton(window, "A", 20, 40);
    MoveTo(130, 150);
    Press();
    window->Close();
    Frame();
    MoveTo(140, 150);
    Release();
    EXPECT_EQ(m_manager.m_mouseMode, MouseModeNone);
    EXPECT_EQ(m_manager.m_pressedWindowId, -1);
}

}  // namespace
