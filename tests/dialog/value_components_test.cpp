/*
 * Tests the scroll bar, input slider, check box and progress bar on their numbers, on their own
 * and inside windows. Scroll bar cases are a table of steps, run through setters or built input
 * events, that must end at a given value. Separate tests check where the thumb is drawn for many
 * sizes. Slider tests bind char, int and float variables and check how a mouse x maps into the
 * range, including ranges at the ends of int. A slider in a window must report each change of
 * value once. Check boxes toggle a bound bool on single left clicks only, and progress is held
 * between 0 and 100.
 */
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "dialog/components/check_box.h"
#include "dialog/components/input_slider.h"
#include "dialog/components/progress_bar.h"
#include "dialog/components/scroll_bar.h"
#include "dialog_drawing_fixture.h"

// The check box, slider, progress bar and scroll bar: what each does with
// its number, alone and inside a window.
namespace
{

using E = DialogInputEvent;

// A mouse event at pos along the given axis; the other axis lies far off,
// so that reading the wrong one shows.
DialogInputEvent MouseAt(int type, float pos, bool horizontal = false)
{
    // Only the fields that the bar and slider read are set.
    DialogInputEvent event;
    event.m_type = type;
    event.m_key = 0;
    // −1000 lies far outside any bar, so reading the wrong axis gives a clamped or ignored value
    // that shows.
    event.m_localMouseX = horizontal ? pos : -1000.0f;
    event.m_localMouseY = horizontal ? -1000.0f : pos;
    return event;
}

// The bar's setters in the order Apply lists them, then its input.
enum ScrollOp
{
    // The first four entries index the setter array in Apply, and Down to Up index its mouse
    // types. Reordering the enum breaks both.
    SetRows,
    SetWin,
    SetValue,
    Change,
    Wheel,
    Down,
    Drag,
    Up,
};

struct ScrollStep
{
    ScrollOp m_op;
    double m_arg = 0.0;
};

struct ScrollCase
{
    const char* m_name;
    int m_numRows;
    int m_winSize;
    float m_length;
    std::vector<ScrollStep> m_steps;
    int m_expected;
    bool m_horizontal = false;
};

void PrintTo(const ScrollCase& test, std::ostream* out)
{
    *out << test.m_name;
}

void Apply(ScrollBar& bar, const ScrollStep& step)
{
    using Setter = void (ScrollBar::*)(int);
    const Setter setters[] = {&ScrollBar::SetNumRows, &ScrollBar::SetWinSize, &ScrollBar::SetCurrentValue,
                              &ScrollBar::ChangeCurrentValue};
    // SetRows through Change call a setter with the argument cut to int.
    if (step.m_op <= Change)
    {
        (bar.*setters[step.m_op])(static_cast<int>(step.m_arg));
        return;
    }
    auto pos = static_cast<float>(step.m_arg);
    DialogInputEvent event;
    if (step.m_op == Wheel)
    {
        event.m_type = E::TypeMouseWheel;
        // The wheel keeps the fraction, so a case can check how the bar rounds −2.5.
        event.m_wheel = pos;
    }
    else
    {
        const int mouseTypes[] = {E::TypeMouseDown, E::TypeMouseDrag, E::TypeMouseUp};
        // Down, Drag and Up map to the three mouse types by their offset from Down.
        event = MouseAt(mouseTypes[step.m_op - Down], pos, bar.m_horizontal);
    }
    bar.InputEvent(&event);
}

// A 100-row bar 200 pixels long with a 10-row window shows rows 20 to 29
// as the bar from 40 to 60.
const ScrollCase kScrollCases[] = {
    {"WindowAsLargeAsTheRowsKeepsZero", 10, 10, 200,
     {{SetValue, 5}, {Change, 3}, {Wheel, -3}, {Down, 150}, {Drag, 190}, {Up}}, 0},
    {"SetPastTheEndStopsAtTheLastPage", 100, 10, 200, {{SetValue, 95}}, 90},
    {"ChangeFarBackStopsAtTheFirstRow", 100, 10, 200, {{SetValue, 50}, {Change, -200}}, 0},
    {"HugeChangeSaturates", 100, 10, 200, {{SetValue, 50}, {Change, INT_MAX}}, 90},
    {"PressBesideTheBarJumps", 100, 10, 200, {{Down, 150}}, 75},
    {"PressBesideWithWindow25Jumps", 100, 25, 200, {{Down, 150}}, 75},
    {"PressBesideWithWindow26StopsAtTheLastPage", 100, 26, 200, {{Down, 150}}, 74},
    {"PressBesideWithWindow50StopsAtTheLastPage", 100, 50, 200, {{Down, 150}}, 50},
    {"PressOnTheBarKeepsTheValue", 100, 10, 200, {{SetValue, 20}, {Down, 55}}, 20},
    {"GrabbedBarFollowsWithItsOffset", 100, 10, 200, {{SetValue, 20}, {Down, 50}, {Drag, 110}}, 50},
    {"GrabbedBarDraggedPastTheEnd", 100, 10, 200, {{SetValue, 20}, {Down, 50}, {Drag, 300}}, 90},
    {"GrabbedBarDraggedAboveTheTop", 100, 10, 200, {{SetValue, 20}, {Down, 50}, {Drag, -50}}, 0},
    {"ReleasedBarJumpsOnTheNextDrag", 100, 10, 200, {{SetValue, 20}, {Down, 50}, {Up}, {Drag, 150}}, 75},
    {"UngrabbedDragOverTheBarKeepsTheValue", 100, 10, 200, {{Down, 150}, {Drag, 160}}, 75},
    {"UngrabbedDragBesideTheBarJumps", 100, 10, 200, {{Down, 150}, {Drag, 10}}, 5},
    {"WheelUpScrollsBack", 100, 10, 200, {{SetValue, 50}, {Wheel, 3}}, 47},
    {"WheelDownTakesTheWholePart", 100, 10, 200, {{SetValue, 50}, {Wheel, -2.5f}}, 52},
    {"HorizontalBarReadsX", 100, 10, 200, {{Down, 150}}, 75, true},
    {"ShrinkingRowsClamp", 100, 10, 200, {{SetValue, 90}, {SetRows, 50}}, 40},
    {"GrowingWindowResets", 100, 10, 200, {{SetValue, 90}, {SetWin, 100}}, 0},
    {"NegativeWindowDoesNotOverflow", INT_MAX, -1, 200, {{SetValue, INT_MAX}}, INT_MAX},
    {"BarWithoutLengthIgnoresInput", 100, 10, 0, {{SetValue, 30}, {Down, 5}, {Drag, 100}, {Wheel, 3}}, 30},
    {"BarWithoutRowsIgnoresInput", 0, 0, 200, {{Down, 150}, {Drag, 10}, {Wheel, -3}, {Up}}, 0},
    {"ReleaseWhileRowlessLetsGo", 100, 10, 200,
     {{SetValue, 20}, {Down, 50}, {SetRows, 0}, {Up}, {SetRows, 100}, {Drag, 150}}, 75},
};

// At 2 pixels per row, a press at 150 jumps to row 75. A bar grabbed at 50, 10 pixels into the
// thumb at 40, and dragged to 110 puts the thumb top at 100, row 50. Values always stay within 0
// to rows − window, so 100 rows with a window of 26 stop at 74. A wheel turn of −2.5 moves 2 rows.
// A release with no rows still lets go, so the next drag jumps.
class ScrollBarCases : public ::testing::TestWithParam<ScrollCase>
{
};

TEST_P(ScrollBarCases, EndsAtTheExpectedValue)
{
    const ScrollCase& test = GetParam();
    ScrollBar bar;
    bar.m_horizontal = test.m_horizontal;
    // The bar runs along its length on the axis it reads, and is 16 across.
    bar.SetProperties("Bar", 0, 0, test.m_horizontal ? test.m_length : 16, test.m_horizontal ? 16 : test.m_length);
    // Set as owners set them, before first use.
    bar.m_numRows = test.m_numRows;
    bar.m_winSize = test.m_winSize;
    for (const ScrollStep& step : test.m_steps)
        Apply(bar, step);
    EXPECT_EQ(bar.m_currentValue, test.m_expected);
}

// The case name becomes the test name, so it must be a valid identifier.
INSTANTIATE_TEST_SUITE_P(Table, ScrollBarCases, ::testing::ValuesIn(kScrollCases),
                         [](const auto& info) { return info.param.m_name; });

TEST(ScrollBarPosition, SpansTheVisibleRowsWithinAPixelOfEitherEnd)
{
    struct
    {
        int m_numRows;
        int m_value;
        float m_start;
        float m_end;
    } cases[] = {
        {100, 20, 40, 60},
        {100, 0, 1, 20},
        {100, 90, 180, 199},
        {0, 0, 1, 199},  // nothing to scroll: a full bar
    };
    // Both axes use the same numbers, as the bar reads its length along its own axis.
    for (bool horizontal : {false, true})
    {
        for (const auto& test : cases)
        {
            ScrollBar bar;
            bar.m_horizontal = horizontal;
            bar.SetProperties("Bar", 0, 0, horizontal ? 200 : 16, horizontal ? 16 : 200);
            bar.m_numRows = test.m_numRows;
            bar.m_winSize = 10;
            bar.SetCurrentValue(test.m_value);
            float start = -1;
            float end = -1;
            bar.GetBarPosition(&start, &end);
            EXPECT_EQ(start, test.m_start) << test.m_numRows << " rows at " << test.m_value;
            EXPECT_EQ(end, test.m_end) << test.m_numRows << " rows at " << test.m_value;
        }
    }
}

TEST(ScrollBarPosition, NeverLeavesTheBarsInnerPixels)
{
    for (float length : {0.0f, 1.0f, 7.0f, 200.0f})
        for (int numRows : {0, 1, 3, 100})
            for (int winSize : {-2, 0, 1, 10, 200})
                for (int value = -1; value <= numRows + 1; ++value)
                {
                    ScrollBar bar;
                    bar.m_h = length;
                    bar.m_numRows = numRows;
                    bar.m_winSize = winSize;
                    bar.SetCurrentValue(value);
                    float start = 0;
                    float end = 0;
                    bar.GetBarPosition(&start, &end);
                    SCOPED_TRACE(testing::Message() << length << " px, " << numRows << " rows, window " << winSize
                                                    << ", value " << value);
                    // Zero rows or a zero length must not yield a NaN or infinite end.
                    ASSERT_TRUE(std::isfinite(start) && std::isfinite(end));
                    EXPECT_GE(start, 1.0f);
                    EXPECT_LE(end, length - 1.0f);
                }
}

TEST_F(DialogDrawingFixture, BarMadeFromALayoutDrawsWholeAndIgnoresTheMouse)
{
    RecordingWindow* window = OpenWindow(100, 100, 300, 300);
    // A layout makes the bar by its type and gives it no rows.
    auto* bar =
        dynamic_cast<ScrollBar*>(DialogComponent::CreateDialogComponent(DialogComponent::GetTypeId("Scrollbar")));
    ASSERT_NE(bar, nullptr);
    bar->SetProperties("ListScroll", 250, 40, 20, 200);
    window->AddComponent(bar);

    // The window is at (100, 100), so (360, 300) lies on the bar at (350, 140), 20 × 200.
    MoveTo(360, 300);
    Press();
    MoveTo(360, 150);
    m_input.m_mouseVelZ = -3;
    m_input.Add(InputMouseWheel);
    Frame();
    Release();
    m_manager.Render();

    EXPECT_EQ(bar->m_currentValue, 0);
    // −1 means not grabbed: a bar with no rows does not take the press.
    EXPECT_EQ(bar->m_grabOffset, -1.0f);
    float start = 0;
    float end = 0;
    bar->GetBarPosition(&start, &end);
    EXPECT_EQ(start, 1.0f);
    EXPECT_EQ(end, 199.0f);
    bool drawn = false;
    for (const Shape& shape : m_screenRecorder.m_shapes)
        drawn = drawn || (shape.kind == Shape::KindRectFill && shape.from == Vector2(350, 140) &&
                          shape.to == Vector2(20, 200));
    EXPECT_TRUE(drawn);
}

// One slider of each data type, 100 pixels wide, bound to its own variable.
class InputSliderTest : public ::testing::Test
{
protected:
    // Pressing at x along 100 pixels maps x / 100 of the way from min to max.
    InputSliderTest() { m_slider.SetProperties("Slider", 0, 0, 100, 16); }

    // Presses at x and returns the bound value.
    float PressAt(float x, int type = E::TypeMouseDown)
    {
        DialogInputEvent event;
        event.m_type = type;
        event.m_localMouseX = x;
        m_slider.InputEvent(&event);
        return m_slider.GetValue();
    }

    InputSlider m_slider;
    unsigned char m_char = 0;
    int m_int = 0;
    float m_float = 0.0f;
};

TEST_F(InputSliderTest, FloatRangeIsTruncatedToWholeNumbers)
{
    // The float bounds are truncated to the slider's integer min and max, so 0.5 becomes 0 and 2.5
    // becomes 2.
    m_slider.RegisterData(&m_float, 0.5f, 2.5f);
    EXPECT_EQ(m_slider.m_min, 0);
    EXPECT_EQ(m_slider.m_max, 2);
    // 25 / 100 of the range 0 to 2 is 0.5. The value is not rounded to a whole number.
    EXPECT_FLOAT_EQ(PressAt(25), 0.5f);
    EXPECT_FLOAT_EQ(PressAt(100), 2.0f);
    // A press left of the slider clamps to the minimum.
    EXPECT_FLOAT_EQ(PressAt(-30), 0.0f);
    EXPECT_EQ(m_float, 0.0f);
}

TEST_F(InputSliderTest, CharRangeIsHeldToAByteAndNeverWraps)
{
    // Bounds outside a byte are cut to 0 and 255 when the char is bound.
    m_slider.RegisterData(&m_char, -20, 300);
    EXPECT_EQ(m_slider.m_min, 0);
    EXPECT_EQ(m_slider.m_max, 255);
    EXPECT_EQ(PressAt(100), 255.0f);
    EXPECT_EQ(PressAt(500), 255.0f);
    // Half of 255 is 127.5, truncated to 127.
    EXPECT_EQ(PressAt(50), 127.0f);
    EXPECT_EQ(PressAt(0), 0.0f);
    // Public bounds set past a byte still never wrap the value.
    m_slider.m_max = 300;
    // Even with m_max raised to 300 after binding, the written value is held to 255.
    EXPECT_EQ(PressAt(100), 255.0f);
}

TEST_F(InputSliderTest, IntRangeAcrossAllIntsNeitherOverflowsNorLosesItsEnds)
{
    m_slider.RegisterData(&m_int, INT_MIN, INT_MAX);
    PressAt(100);
    EXPECT_EQ(m_int, INT_MAX);
    PressAt(0);
    EXPECT_EQ(m_int, INT_MIN);
    PressAt(50);
    // INT_MIN + 0.5 × (INT_MAX − INT_MIN) is −0.5, which can only come out right if the span is
    // computed wider than int.
    EXPECT_EQ(m_int, 0) << "-0.5 truncates toward zero";
}

TEST_F(InputSliderTest, OnlyPressesAndDragsOfABoundSliderWrite)
{
    EXPECT_FALSE(m_slider.IsAttached());
    // An unbound slider writes nothing and reports 0, with the defaults min 0 and max 999.
    EXPECT_EQ(PressAt(50), 0.0f);
    EXPECT_EQ(m_slider.m_max, 999);

    m_slider.RegisterData(&m_int, 10, 20);
    EXPECT_TRUE(m_slider.IsAttached());
    // A drag writes like a press: 10 + 0.5 × 10 = 15.
    EXPECT_EQ(PressAt(50, E::TypeMouseDrag), 15.0f);
    for (int type : {E::TypeMouseUp, E::TypeMouseClick, E::TypeMouseWheel, E::TypeKeyDown})
        EXPECT_EQ(PressAt(100, type), 15.0f) << type;

    m_slider.m_w = 0;
    // A zero width maps every press to the minimum instead of dividing by zero.
    EXPECT_EQ(PressAt(50), 10.0f) << "a slider without width sits at its minimum";

    m_slider.DetachData();
    EXPECT_FALSE(m_slider.IsAttached());
    EXPECT_EQ(m_slider.m_dataType, InputSlider::DataNone);
    EXPECT_EQ(m_slider.m_min, 0);
    EXPECT_EQ(m_slider.m_max, 999);
    // After DetachData, presses no longer reach the variable, which keeps its last value of 10.
    EXPECT_EQ(PressAt(100), 0.0f);
    EXPECT_EQ(m_int, 10);
}

TEST_F(DialogFixture, SliderDraggedPastItsEndTellsItsWindowOfEachChangeOnce)
{
    unsigned char byte = 0;
    int whole = 0;
    float fraction = 0.0f;
    auto bindChar = [&](InputSlider* slider) { slider->RegisterData(&byte, 0, 10); };
    auto bindInt = [&](InputSlider* slider) { slider->RegisterData(&whole, 0, 10); };
    auto bindFloat = [&](InputSlider* slider) { slider->RegisterData(&fraction, 0.0f, 10.0f); };
    const std::function<void(InputSlider*)> bindings[] = {bindChar, bindInt, bindFloat};
    int row = 0;
    for (const auto& bind : bindings)
    {
        SCOPED_TRACE(row);
        m_log.clear();
        // Each window sits 150 lower than the last, so a press cannot land on an earlier one.
        RecordingWindow* window = OpenWindow(100, 50 + 150 * row++, 200, 100);
        auto* slider =
            dynamic_cast<InputSlider*>(DialogComponent::CreateDialogComponent(DialogComponent::TypeInputSlider));
        slider->SetProperties("Slider", 20, 40, 100, 16);
        bind(slider);
        int id = window->AddComponent(slider);

        // 45 below the window top falls within the slider's band from 40 to 56.
        const int y = static_cast<int>(window->m_y) + 45;
        // The window at 100 plus the slider at 20 puts x = 170 at 50 along the slider, which is 5
        // in 0 to 10.
        MoveTo(170, y);  // x = 50 along the slider
        Press();
        EXPECT_EQ(slider->GetValue(), 5.0f);
        for (int x : {220, 260, 400, 799})  // the end and beyond
            MoveTo(x, y);
        // At x = 220 the slider reaches its end at 10, and the moves beyond it do not go further.
        EXPECT_EQ(slider->GetValue(), 10.0f);
        Release();

        std::vector<ReceivedEvent> changes;
        for (const ReceivedEvent& event : m_log)
            if (event.m_type == E::TypeValueChanged)
                changes.push_back(event);
        const ReceivedEvent changed{window->m_id, E::TypeValueChanged, id, -1};
        // One change at the press (0 to 5) and one at reaching the end (5 to 10). The moves past
        // the end repeat no event.
        EXPECT_EQ(changes, (std::vector<ReceivedEvent>{changed, changed}));
    }
}

TEST(CheckBox, UnboundBoxTakesClicksAndChangesNothing)
{
    CheckBox box;
    DialogInputEvent click;
    click.m_type = E::TypeMouseClick;
    click.m_key = 0;
    box.InputEvent(&click);
    // With nothing bound the click is taken but the value stays false.
    EXPECT_FALSE(box.GetValue());
    EXPECT_EQ(box.m_value, nullptr);
}

TEST_F(DialogFixture, CheckBoxClickedInItsWindowTogglesTheBoundBool)
{
    bool flag = false;
    RecordingWindow* window = OpenWindow(100, 100, 200, 150);
    auto* box = dynamic_cast<CheckBox*>(DialogComponent::CreateDialogComponent(DialogComponent::TypeCheckBox));
    box->SetProperties("Flag", 20, 40, 20, 20);
    box->m_enabled = false;
    box->RegisterBool(&flag);
    // Binding a bool enables the box even if it was disabled before.
    EXPECT_TRUE(box->m_enabled);
    window->AddComponent(box);
    // The window at (100, 100) puts (130, 150) at (30, 50), inside the box from (20, 40) to (40,
    // 60).
    MoveTo(130, 150);

    Press();
    Release();
    EXPECT_TRUE(flag);
    EXPECT_TRUE(box->GetValue());
    // A second apart, the clicks count as separate single clicks.
    Wait(1.0);
    Press(2);
    Release(2);
    // Button 2 is not counted as a toggle.
    EXPECT_TRUE(flag) << "a right click";
    Wait(1.0);
    Press();
    Release();
    EXPECT_FALSE(flag);
    // A second click in quick succession is a double click.
    Wait(0.1);
    Press();
    Release();
    // Only the first click of the quick pair toggled, and the double click leaves the flag as it
    // was.
    EXPECT_FALSE(flag);
}

TEST(ProgressBar, ProgressIsHeldToAPercentage)
{
    const struct
    {
        float m_set;
        float m_stored;
    } cases[] = {{150, 100}, {-3, 0}, {42.5f, 42.5f}, {100, 100}, {0, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 100}};
    ProgressBar bar;
    for (const auto& test : cases)
    {
        bar.SetProgress(test.m_set);
        // Each case runs on the same bar, so a stored value does not carry over into the next
        // check.
        EXPECT_EQ(bar.m_progress, test.m_stored) << test.m_set;
    }
}

}  // namespace
