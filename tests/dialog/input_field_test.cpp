/*
 * Tests the dialog input field and the input window by driving them through the drawing fixture,
 * where each click or keystroke runs one frame. After each step the tests read the field's shown
 * text, the variable bound to it, the logged value-change events and the window's focus.
 * TypingFixture turns text into key strokes, and InputFieldTest adds fields to a window opened in
 * SetUp, commits text with Enter and sends scroller steps as callback events. Table-driven suites
 * bind an int, float or unsigned char through BoundNumber and check what Enter or one step stores.
 * InputWindowTest checks what the input window's Ok and Cancel send and when the window closes.
 */
#include "dialog/components/input_field.h"

#include <cctype>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "dialog/components/input_scroller.h"
#include "dialog/components/input_window.h"
#include "dialog_drawing_fixture.h"
#include "filesys/file_system.h"
#include "gucci/key_codes.h"
#include "source_paths.h"

// The window lies at (100, 100), 300 x 200; fields sit in it 200 x 20.
namespace
{

// Maps a character to a key code. Letters of either case map onward from KEY_A by their upper-case
// offset, so 'b' gives KEY_A + 1. Digits map onward from KEY_0, '-' maps to KEY_MINUS, and
// anything else, space and '.' included, maps to KEY_STOP.
int KeyOf(char c)
{
    // The cast to unsigned char keeps isalpha, isdigit and toupper defined for chars with the high
    // bit set.
    if (std::isalpha(static_cast<unsigned char>(c)))
        return KEY_A + std::toupper(static_cast<unsigned char>(c)) - 'A';
    if (std::isdigit(static_cast<unsigned char>(c)))
        return KEY_0 + c - '0';
    return c == '-' ? KEY_MINUS : KEY_STOP;
}

}  // namespace

// Clicks and keystrokes, one frame each, and the shapes drawn.
class TypingFixture : public DialogDrawingFixture
{
protected:
    // Queues one stroke with its character, 0 for keys that type nothing, and runs a frame so the
    // focused component handles it before the next stroke.
    void Key(int keyCode, int character = 0)
    {
        m_input.AddKeyStroke(keyCode, character);
        Frame();
    }
    // Each character becomes its own stroke and frame; the key comes from KeyOf and the character
    // is passed as it is.
    void Type(const std::string& text)
    {
        for (char c : text)
            Key(KeyOf(c), c);
    }
};

class InputFieldTest : public TypingFixture
{
protected:
    void SetUp() override
    {
        TypingFixture::SetUp();
        m_window = OpenWindow(100, 100, 300, 200);
    }

    // Places a field named "Field" at (20, y) inside the window, 200 x 20, and hands it to the
    // window through AddComponent; the test keeps only the raw pointer.
    InputField* AddField(float y = 40.0f)
    {
        auto* field = new InputField;
        field->SetProperties("Field", 20.0f, y, 200.0f, 20.0f);
        m_window->AddComponent(field);
        return field;
    }
    void Click(const DialogComponent& component) { ClickOn(*m_window, component); }
    // Clicks the field, rubs out what it shows, types the text and Enter.
    void Enter(InputField& field, const std::string& text)
    {
        Click(field);
        // Backspaces once per character shown at the time of the click, so typing starts from
        // empty text; a float bound at 7 shows "7.00" and takes four.
        for (size_t i = field.m_text.size(); i > 0; --i)
            Key(KEY_BACKSPACE);
        Type(text);
        Key(KEY_ENTER);
    }
    // Hands the field a scroller's step.
    void Step(const InputField& field, float amount)
    {
        // The event carries the field's id and the amount and goes to the window, which passes it
        // on to the field with that id.
        DialogInputEvent step;
        step.m_type = DialogInputEvent::TypeCallback;
        step.m_componentId = field.m_id;
        step.m_amount = amount;
        m_manager.SendEvent(m_window->m_id, &step);
    }
    // Each matching event adds its bool as 0 or 1.
    int CountValueChanges(int componentId) const
    {
        int count = 0;
        for (const ReceivedEvent& event : m_log)
            count += event.m_type == DialogInputEvent::TypeValueChanged && event.m_componentId == componentId;
        return count;
    }

    RecordingWindow* m_window = nullptr;
};

namespace
{

// Chooses which Register call BoundNumber makes and which member Value reads.
enum Binding
{
    BindInt,
    BindFloat,
    BindChar,
};

// A number of the binding's type, bound to the field within the bounds.
class BoundNumber
{
public:
    // Sets the bounds before registering, then stores the start value in the member of the bound
    // type and registers that member's address. Copying is deleted because the field keeps
    // pointing at this object's member.
    BoundNumber(InputField& field, Binding binding, float low, float high, double start) : m_binding(binding)
    {
        field.m_lowBound = low;
        field.m_highBound = high;
        switch (binding)
        {
            case BindInt:
                // The start is truncated toward zero, so 7.0 gives 7.
                m_int = static_cast<int>(start);
                field.RegisterInt(&m_int);
                break;
            case BindFloat:
                m_float = static_cast<float>(start);
                field.RegisterFloat(&m_float);
                break;
            case BindChar:
                m_char = static_cast<unsigned char>(start);
                field.RegisterChar(&m_char);
                break;
        }
    }
    BoundNumber(const BoundNumber&) = delete;
    BoundNumber& operator=(const BoundNumber&) = delete;

    // Exact for every type: an int never passes through a float.
    double Value() const
    {
        switch (m_binding)
        {
            case BindInt:
                return m_int;
            case BindFloat:
                return m_float;
            default:
                return m_char;
        }
    }

private:
    Binding m_binding;
    int m_int = 0;
    float m_float = 0.0f;
    unsigned char m_char = 0;
};

// m_typed is typed after clearing the field; m_stored and m_shown are the value and text expected
// after Enter.
struct CommitCase
{
    const char* m_name;
    Binding m_binding;
    float m_low;
    float m_high;
    const char* m_typed;
    double m_stored;
    const char* m_shown;
};

constexpr float kLow = InputField::DefaultLowBound;
constexpr float kHigh = InputField::DefaultHighBound;

// "123" with bounds 0 to 100 stores 100, and "12abc" keeps the leading digits, 12. Bounds of ±3e9
// lie beyond int, so eleven nines saturate at INT_MAX. A non-finite float becomes 0 before the
// bounds apply, so "nan" with 10 to 20 gives 10. An unsigned char is held to 0 to 255.
const CommitCase kCommitCases[] = {
    {"IntHeldToItsBounds", BindInt, 0, 100, "123", 100, "100"},
    {"IntLeadingDigits", BindInt, kLow, kHigh, "12abc", 12, "12"},
    {"IntWithoutDigits", BindInt, kLow, kHigh, "abc", 0, "0"},
    {"IntTooLongMeetsTheBound", BindInt, kLow, kHigh, "99999999999", 999999, "999999"},
    {"IntTooLongSaturates", BindInt, -3e9f, 3e9f, "99999999999", INT_MAX, "2147483647"},
    {"IntTooNegativeSaturates", BindInt, -3e9f, 3e9f, "-99999999999", INT_MIN, "-2147483648"},
    {"FloatTwoDecimals", BindFloat, kLow, kHigh, "0.5", 0.5, "0.50"},
    {"FloatNanIsZero", BindFloat, kLow, kHigh, "nan", 0, "0.00"},
    {"FloatInfinityIsZero", BindFloat, kLow, kHigh, "inf", 0, "0.00"},
    {"FloatOverflowIsZero", BindFloat, kLow, kHigh, "1e999", 0, "0.00"},
    {"FloatNanThenBounds", BindFloat, 10, 20, "nan", 10, "10.00"},
    {"CharAbove255", BindChar, kLow, kHigh, "300", 255, "255"},
    {"CharBelowZero", BindChar, kLow, kHigh, "-5", 0, "0"},
    {"CharTooLong", BindChar, kLow, kHigh, "99999999999", 255, "255"},
};

class InputFieldCommitTest : public InputFieldTest, public ::testing::WithParamInterface<CommitCase>
{
};

}  // namespace

// Each commit is expected to raise exactly one value-change event and to clear the window's focus
// to -1.
TEST_P(InputFieldCommitTest, EnterStoresTheTextWithinTheBoundsAndReportsIt)
{
    const CommitCase& c = GetParam();
    InputField* field = AddField();
    // The start value 7 differs from every expected stored value, so a commit that stored nothing
    // would fail.
    BoundNumber number(*field, c.m_binding, c.m_low, c.m_high, 7);
    Enter(*field, c.m_typed);
    EXPECT_EQ(number.Value(), c.m_stored);
    EXPECT_EQ(field->m_text, c.m_shown);
    EXPECT_EQ(CountValueChanges(field->m_id), 1);
    EXPECT_EQ(m_window->m_focusComponentId, -1);
}

// The case's m_name becomes the test name, so names must stay unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Texts, InputFieldCommitTest, ::testing::ValuesIn(kCommitCases),
                         [](const auto& info) { return std::string(info.param.m_name); });

// A bound number is shown again at each Render, but the text being edited stays as typed. Click
// does not clear it, so "5" is appended to "2.00" and the variable is left alone until a commit.
TEST_F(InputFieldTest, ANumberShowsItsValueExceptWhileEdited)
{
    InputField* field = AddField();
    float value = 0.5f;
    field->RegisterFloat(&value);
    EXPECT_EQ(field->m_text, "0.50");
    value = 2.0f;
    m_manager.Render();
    EXPECT_EQ(field->m_text, "2.00");

    Click(*field);
    Type("5");
    m_manager.Render();
    EXPECT_EQ(field->m_text, "2.005");
    EXPECT_EQ(value, 2.0f);
    // A click on another component ends the editing unsaved.
    Click(*m_window->GetComponent(AddButton(m_window, "Other", 20, 80)));
    m_manager.Render();
    EXPECT_EQ(field->m_text, "2.00");
}

// Shows that the bound string is written on each keystroke, with the length given at registration
// as its cap.
TEST_F(InputFieldTest, AStringFollowsEveryKeystrokeUpToItsLength)
{
    InputField* field = AddField();
    std::string value;
    field->RegisterString(&value, 32);
    Click(*field);
    // Space, '~' and '%' all get KEY_STOP from KeyOf, yet they are stored, so the text comes from
    // the character passed with the stroke.
    Type("a b~%");
    EXPECT_EQ(value, "a b~%");
    Key(KEY_BACKSPACE);
    EXPECT_EQ(value, "a b~");

    // "a b~" already holds 4 characters, so only 28 of the 40 x's fit within 32.
    Type(std::string(40, 'x'));
    EXPECT_EQ(value, "a b~" + std::string(28, 'x'));
    Key(KEY_ENTER);
    EXPECT_EQ(value.size(), 32u);
    EXPECT_EQ(field->m_text, value);
    EXPECT_EQ(CountValueChanges(field->m_id), 1);
}

TEST_F(InputFieldTest, ANumberTakesAtMost32Characters)
{
    InputField* field = AddField();
    int value = 0;
    field->RegisterInt(&value);
    Click(*field);
    Type(std::string(40, '1'));
    // The field began by showing "0", and typing appends to it, so 31 ones fill the 32 characters.
    EXPECT_EQ(field->m_text, "0" + std::string(31, '1'));
}

TEST_F(InputFieldTest, KeysThatTypeNothingAreIgnored)
{
    struct Stroke
    {
        int m_key;
        int m_character;
    };
    // What the platform may hand over for keys that are no text.
    const Stroke strokes[] = {{KEY_DEL, 0},   {KEY_DEL, 127}, {KEY_HOME, 0},   {KEY_F1, 0},    {KEY_TAB, '\t'},
                              {KEY_ESC, 27},  {KEY_LEFT, 0},  {KEY_SHIFT, 0},  {KEY_ALT, 0},   {KEY_A, 0xE9},
                              {KEY_A, 0x263A}};
    InputField* field = AddField();
    std::string value = "ab";
    field->RegisterString(&value, 32);
    Click(*field);
    for (const Stroke& stroke : strokes)
    {
        Key(stroke.m_key, stroke.m_character);
        EXPECT_EQ(value, "ab") << "key " << stroke.m_key << " character " << stroke.m_character;
    }
    // Nor is anything typed while Ctrl is held.
    g_keys[KEY_CONTROL] = 1;
    Type("c");
    g_keys[KEY_CONTROL] = 0;
    EXPECT_EQ(value, "ab");
}

TEST_F(InputFieldTest, BackspaceOnNoTextDoesNothing)
{
    InputField* field = AddField();
    std::string value;
    field->RegisterString(&value, 32);
    Click(*field);
    Key(KEY_BACKSPACE);
    EXPECT_EQ(field->m_text, "");
    EXPECT_EQ(value, "");
}

TEST_F(InputFieldTest, TheFieldClickedLastTakesTheKeys)
{
    InputField* first = AddField(40);
    InputField* second = AddField(80);
    std::string firstValue;
    std::string secondValue;
    first->RegisterString(&firstValue, 32);
    second->RegisterString(&secondValue, 32);
    Click(*first);
    Click(*second);
    EXPECT_EQ(m_window->m_focusComponentId, second->m_id);
    Type("hi");
    EXPECT_EQ(firstValue, "");
    EXPECT_EQ(secondValue, "hi");
}

TEST_F(InputFieldTest, TheCaretStaysLitWhileTypingThenBlinks)
{
    InputField* field = AddField();
    std::string value;
    field->RegisterString(&value, 32);
    auto caretShown = [&] {
        // Clearing first makes only the shapes of this Render count; the caret is found as a white
        // line.
        m_screenRecorder.m_shapes.clear();
        m_manager.Render();
        for (const Shape& shape : m_screenRecorder.m_shapes)
        {
            if (shape.kind == Shape::KindLine && shape.colour == White)
                return true;
        }
        return false;
    };
    // Expected timeline: no caret before focus, and none 0.2 s after the click with nothing typed.
    // A keystroke lights it, it is still lit 0.9 s later, off at 1.1 s and lit again at 1.6 s.
    EXPECT_FALSE(caretShown());
    Click(*field);
    Wait(0.2);
    EXPECT_FALSE(caretShown());
    Type("a");
    EXPECT_TRUE(caretShown());
    Wait(0.9);
    EXPECT_TRUE(caretShown());
    Wait(0.2);
    EXPECT_FALSE(caretShown());
    Wait(0.5);
    EXPECT_TRUE(caretShown());
}

namespace
{

struct StepCase
{
    const char* m_name;
    Binding m_binding;
    float m_low;
    float m_high;
    double m_start;
    float m_step;
    double m_result;
};

// Worked cases: unsigned char 250 + 10 stops at 255 rather than wrapping to 4, and 5 - 10 stops at
// 0. Int 5 + 2.9 gives 7. INT_MAX + 10 with bounds beyond int stays INT_MAX. 9 + 5 with bounds 0
// to 10 gives 10. A float keeps 1.5 + 0.25 = 1.75.
const StepCase kStepCases[] = {
    {"CharStepIsClampedNotWrapped", BindChar, kLow, kHigh, 250, 10, 255},
    {"CharStepBelowZero", BindChar, kLow, kHigh, 5, -10, 0},
    {"IntStepTakesTheWholePart", BindInt, kLow, kHigh, 5, 2.9f, 7},
    {"IntStepPastTheTypeSaturates", BindInt, -3e9f, 3e9f, INT_MAX, 10, INT_MAX},
    {"IntStepMeetsTheBound", BindInt, 0, 10, 9, 5, 10},
    {"FloatStepKeepsFractions", BindFloat, kLow, kHigh, 1.5, 0.25f, 1.75},
};

class InputFieldStepTest : public InputFieldTest, public ::testing::WithParamInterface<StepCase>
{
};

}  // namespace

TEST_P(InputFieldStepTest, AStepIsAddedWithinTheBounds)
{
    const StepCase& c = GetParam();
    InputField* field = AddField();
    BoundNumber number(*field, c.m_binding, c.m_low, c.m_high, c.m_start);
    Step(*field, c.m_step);
    EXPECT_EQ(number.Value(), c.m_result);
    EXPECT_EQ(CountValueChanges(field->m_id), 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, InputFieldStepTest, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.m_name); });

// Steps change only numbers; a string keeps its text and no event is raised.
TEST_F(InputFieldTest, AStringIgnoresSteps)
{
    InputField* field = AddField();
    std::string value = "12";
    field->RegisterString(&value, 32);
    Step(*field, 1);
    EXPECT_EQ(value, "12");
    EXPECT_EQ(CountValueChanges(field->m_id), 0);
}

TEST_F(InputFieldTest, AHeldScrollerStepsEveryFifthOfASecondAndFiveTimesWithShift)
{
    InputField* field = AddField();
    int value = 0;
    field->RegisterInt(&value);
    auto* scroller = new InputScroller;
    // The scroller sits at (230, 40) in the window, so on screen it covers 330 to 350 by 140 to
    // 160, and MoveTo(340, 150) lands on its centre.
    scroller->SetProperties("More", 230, 40, 20, 20);
    scroller->m_targetId = field->m_id;
    scroller->m_step = 1;
    m_window->AddComponent(scroller);

    // Shift is held before the press, so the very first step is five times the step of 1.
    g_keys[KEY_SHIFT] = 1;
    MoveTo(340, 150);
    Press();
    m_manager.Render();
    // The press steps at once; 0.1 s later nothing more has happened, and at 0.25 s the second
    // step has come.
    EXPECT_EQ(value, 5);
    Wait(0.1);
    m_manager.Render();
    EXPECT_EQ(value, 5);
    Wait(0.15);
    m_manager.Render();
    EXPECT_EQ(value, 10);
    // Letting go of Shift during the hold makes the next step single, giving 11.
    g_keys[KEY_SHIFT] = 0;
    Wait(0.25);
    m_manager.Render();
    EXPECT_EQ(value, 11);

    Release();
    Wait(0.25);
    m_manager.Render();
    EXPECT_EQ(value, 11);
}

TEST_F(InputFieldTest, DisablingEmptiesTheFieldAndStopsItBeingHit)
{
    // The field is never added to a window, so the unique_ptr keeps it; a field made by the
    // factory is expected to start disabled.
    std::unique_ptr<DialogComponent> made(DialogComponent::CreateDialogComponent(DialogComponent::TypeInputField));
    auto* field = dynamic_cast<InputField*>(made.get());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->m_type, DialogComponent::TypeInputField);
    EXPECT_FALSE(field->m_enabled);

    int value = 3;
    field->RegisterInt(&value);
    EXPECT_TRUE(field->m_enabled);
    EXPECT_EQ(field->m_text, "3");
    // Registering null is expected to disable the field, reset its data type to none and empty its
    // text.
    field->RegisterInt(nullptr);
    EXPECT_FALSE(field->m_enabled);
    EXPECT_EQ(field->m_dataType, InputField::DataNone);
    EXPECT_EQ(field->m_text, "");
}

namespace
{

// Takes down the text of every callback it receives.
class TextReceiver : public RecordingWindow
{
public:
    using RecordingWindow::RecordingWindow;

    // Records the callback's string before handing the event on, so RecordingWindow still logs it.
    void InputEvent(DialogInputEvent* event) override
    {
        if (event->m_type == DialogInputEvent::TypeCallback)
            m_received.push_back(event->m_string);
        RecordingWindow::InputEvent(event);
    }

    std::vector<std::string> m_received;
};

}  // namespace

// The input window built from the game's own layout, asking for the name
// of a button of another window.
class InputWindowTest : public TypingFixture
{
protected:
    // The global file system is set, with a search path at the source root, before the input
    // window is made, because its layout must already be there when the tests run.
    void SetUp() override
    {
        TypingFixture::SetUp();
        m_fileSystem.AddSearchPath(HALVORN_SOURCE_ROOT "/");
        g_fileSystem = &m_fileSystem;
        m_receiver = new TextReceiver(&m_log);
        m_receiver->SetSize(200, 100);
        m_manager.RegisterWindow(m_receiver, nullptr);
        // The button's id is the callback target used by the Ok tests.
        m_targetId = AddButton(m_receiver, "Name", 20, 40);
        m_asker = new InputWindow;
        m_asker->SetPosition(200, 300);
        m_manager.RegisterWindow(m_asker, nullptr);
    }
    void TearDown() override
    {
        // m_fileSystem dies with the fixture, so the global is cleared so that no later code
        // reaches a destroyed object.
        g_fileSystem = nullptr;
        TypingFixture::TearDown();
    }
    // A failed ASSERT returns only from this helper, and the calling test goes on.
    void ClickNamed(const std::string& name)
    {
        const DialogComponent* component = m_asker->GetComponent(name);
        ASSERT_NE(component, nullptr) << name;
        ClickOn(*m_asker, *component);
    }

    FileSystem m_fileSystem;
    TextReceiver* m_receiver = nullptr;
    int m_targetId = -1;
    InputWindow* m_asker = nullptr;
};

TEST_F(InputWindowTest, TheLayoutGivesAFieldOkAndCancel)
{
    EXPECT_EQ(m_asker->m_name, "InputWindow");
    EXPECT_EQ(m_asker->m_w, 320.0f);
    EXPECT_EQ(m_asker->m_h, 110.0f);
    EXPECT_NE(dynamic_cast<InputField*>(m_asker->GetComponent("InputField")), nullptr);
    EXPECT_NE(m_asker->GetComponent("Ok"), nullptr);
    EXPECT_NE(m_asker->GetComponent("Cancel"), nullptr);
}

TEST_F(InputWindowTest, OkSendsAtMost32CharactersToTheTargetAndCloses)
{
    // "ab" plus 40 x's is held to 32 characters, so 30 x's are sent.
    m_asker->SetInitialInput("ab");
    m_asker->SetCallback(m_receiver->m_id, m_targetId);
    m_manager.Render();
    ClickNamed("InputField");
    Type(std::string(40, 'x'));
    // The id is read before Ok, because Ok closes the window and the window is then looked up only
    // by id.
    int askerId = m_asker->m_id;
    ClickNamed("Ok");
    EXPECT_EQ(m_receiver->m_received, std::vector<std::string>{"ab" + std::string(30, 'x')});
    EXPECT_EQ(m_manager.GetWindow(askerId), nullptr);
}

TEST_F(InputWindowTest, OkWithoutItsTargetLeavesTheWindowOpenAndCancelClosesIt)
{
    // 99 names no component of the receiver, so Ok leaves the window open.
    m_asker->SetCallback(m_receiver->m_id, 99);
    ClickNamed("Ok");
    EXPECT_FALSE(m_asker->HasShutdown());
    m_asker->SetCallback(m_receiver->m_id, m_targetId);
    int askerId = m_asker->m_id;
    ClickNamed("Cancel");
    EXPECT_TRUE(m_receiver->m_received.empty());
    EXPECT_EQ(m_manager.GetWindow(askerId), nullptr);
}
