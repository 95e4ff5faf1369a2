/*
 * Tests the registry editor window against a Gadget whose constructor registers thirty fields into
 * one DataRegistry, following a pattern of ten kinds that repeats three times. Each test opens a
 * DataRegistryEditor on a gadget's registry through the fixture. The fixture registers the window
 * with the dialog manager and runs one frame. The tests then look up each visible row's editor by
 * the name EditorName gives that row. They check each row's editor type and geometry, that edits
 * land in the gadget's arrays, that a wheel step changes which items the rows show, and that
 * deleting a gadget removes its editors while another window keeps editing its own object.
 */
#include "interface/data_registry_editor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data_registry.h"
#include "developer_tools_fixture.h"
#include "dialog/components/check_box.h"
#include "dialog/components/drop_down_menu.h"
#include "dialog/components/input_field.h"
#include "dialog/components/input_slider.h"
#include "dialog/components/selection_list.h"
#include "math/colour.h"

namespace
{

// Every enum field gets these three option texts, and ProvideEnum is passed the count 3 alongside
// them; the drop-down on row 2 is expected to list them, with Star third.
const char* const kShapeNames[] = {"Round", "Square", "Star"};

// An object with 30 registered fields: every ten a category, then an int, an
// enum, a free float, a float with a range, a string, a bool, a char and two
// read-only fields, an int and a string.
class Gadget
{
public:
    // Sizes every value array and bounds the constructor loop, so the ten-kind pattern runs three
    // times.
    static constexpr int NumItems = 30;
    // The enumerators are compared with i % 10, so their order fixes what each index holds:
    // KindCategory is 0, KindChar 7, KindReadOnlyInt 8 and KindReadOnlyString 9.
    enum Kind
    {
        KindCategory,
        KindInt,
        KindEnum,
        KindFloat,
        KindRangedFloat,
        KindString,
        KindBool,
        KindChar,
        KindReadOnlyInt,
        KindReadOnlyString,
    };

    // The index i both names the field and picks its slot in the array of its kind; for example, i
    // = 14 leaves remainder 4 and becomes a float bound to m_floats[14] with the range 0 to 100.
    Gadget()
    {
        for (int i = 0; i < NumItems; ++i)
        {
            std::string name = "Field" + std::to_string(i);
            switch (i % 10)
            {
            case KindCategory:
                // Categories carry no data, and their names come from i / 10: index 0 gives Part0,
                // 10 gives Part1 and 20 gives Part2.
                m_registry.RegisterCategory("Part" + std::to_string(i / 10));
                break;
            case KindInt:
            case KindReadOnlyInt:
                // The read-only flag is true only for remainder 8, so fields 1, 11 and 21 are
                // editable and 8, 18 and 28 are read-only, all in m_ints.
                m_registry.RegisterData(name, &m_ints[i], i % 10 == KindReadOnlyInt);
                break;
            case KindEnum:
                m_registry.RegisterData(name, &m_ints[i]);
                // The options are attached by the same name after the field has been registered as
                // an int.
                m_registry.ProvideEnum(name, 3, kShapeNames);
                break;
            case KindFloat:
                m_registry.RegisterData(name, &m_floats[i]);
                break;
            case KindRangedFloat:
                m_registry.RegisterData(name, &m_floats[i]);
                m_registry.ProvideRange(name, 0, 100);
                break;
            case KindString:
            case KindReadOnlyString:
                m_registry.RegisterData(name, &m_strings[i], i % 10 == KindReadOnlyString);
                break;
            case KindBool:
                m_registry.RegisterData(name, &m_bools[i]);
                break;
            // Only remainder 7, KindChar, has no case of its own.
            default:
                m_registry.RegisterData(name, &m_chars[i]);
                break;
            }
        }
    }

    // The arrays are indexed by field number rather than by position within a kind, so most slots
    // go unused; the zero initialisers give each field a known start of 0 or false.
    int m_ints[NumItems] = {};
    float m_floats[NumItems] = {};
    std::string m_strings[NumItems];
    bool m_bools[NumItems] = {};
    char m_chars[NumItems] = {};
    DataRegistry m_registry;
};

class DataRegistryEditorTest : public DeveloperToolsFixture
{
protected:
    // A window on the gadget's registry at (x, 100).
    DataRegistryEditor& Open(Gadget& gadget, float x = 100.0f)
    {
        // The test never deletes the window itself; it is handed to the dialog manager, and
        // TearDown closes all windows.
        auto* window = new DataRegistryEditor(&gadget.m_registry);
        window->SetPosition(x, 100.0f);
        m_dialogs.RegisterWindow(window, nullptr);
        // One update and render pass, so the window has run once before the caller inspects its
        // components or the recorded text.
        Frame();
        return *window;
    }
    // The names of the window's editors.
    static std::vector<std::string> EditorNames(const DialogWindow& window)
    {
        std::vector<std::string> names;
        for (int i = 0; i < window.m_components.Size(); ++i)
        {
            // rfind(prefix, 0) == 0 is a starts-with test, so only components named with
            // EditorPrefix are counted.
            if (window.m_components[i]->m_name.rfind(DataRegistryEditor::EditorPrefix, 0) == 0)
                names.push_back(window.m_components[i]->m_name);
        }
        return names;
    }
    template <class T>
    static T* Editor(const DialogWindow& window, int row)
    {
        // Returns null both for a row without an editor and for an editor of another type, because
        // of the dynamic_cast.
        return dynamic_cast<T*>(window.GetComponent(DataRegistryEditor::EditorName(row)));
    }

    Gadget m_gadget;
};

// Ten rows of 29 pixels from y 35, narrowed by the scroll bar to 380: each
// editor ends at 352, the middle of its row less 10 is its top.
TEST_F(DataRegistryEditorTest, EachVisibleEditableRowGetsTheEditorOfItsKind)
{
    // The read-only int on row 8 gets a value that can be found among the drawn texts.
    m_gadget.m_ints[8] = 1234;
    DataRegistryEditor& window = Open(m_gadget);
    // Rows 0, 7, 8 and 9 (the category, the char and the two read-only fields) expect no editor.
    // The check box is narrower but ends at the same place as the others: 268 + 84 = 352 = 212 +
    // 140.
    const struct
    {
        int row;
        int type;  // -1 for no editor
        float x;
        float w;
    } rows[] = {
        {0, -1, 0, 0},
        {1, DialogComponent::TypeInputField, 212, 140},
        {2, DialogComponent::TypeDropDownMenu, 212, 140},
        {3, DialogComponent::TypeInputField, 212, 140},
        {4, DialogComponent::TypeInputSlider, 212, 140},
        {5, DialogComponent::TypeInputField, 212, 140},
        {6, DialogComponent::TypeCheckBox, 268, 84},
        {7, -1, 0, 0},
        {8, -1, 0, 0},
        {9, -1, 0, 0},
    };
    for (const auto& expected : rows)
    {
        SCOPED_TRACE(expected.row);
        const DialogComponent* editor = window.GetComponent(DataRegistryEditor::EditorName(expected.row));
        if (expected.type == -1)
        {
            EXPECT_EQ(editor, nullptr);
            continue;
        }
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->m_type, expected.type);
        EXPECT_EQ(editor->m_x, expected.x);
        // Row 0 is expected at y 37 and row 6 at 37 + 174 = 211.
        EXPECT_EQ(editor->m_y, 37.0f + 29.0f * static_cast<float>(expected.row));
        EXPECT_EQ(editor->m_w, expected.w);
        EXPECT_EQ(editor->m_h, 20.0f);
    }
    // Only rows 1 to 6 have editors, so no editor exists for any item beyond the ten visible rows.
    EXPECT_EQ(EditorNames(window).size(), 6u);

    // Each is bound to its own field.
    EXPECT_EQ(Editor<InputField>(window, 1)->m_intValue, &m_gadget.m_ints[1]);
    const auto* shape = Editor<DropDownMenu>(window, 2);
    EXPECT_EQ(shape->m_value, &m_gadget.m_ints[2]);
    ASSERT_EQ(shape->GetNumOptions(), 3);
    EXPECT_EQ(LStringToString(shape->m_options[2].m_text), "Star");
    EXPECT_EQ(Editor<InputField>(window, 3)->m_floatValue, &m_gadget.m_floats[3]);
    const auto* level = Editor<InputSlider>(window, 4);
    EXPECT_EQ(level->m_data, &m_gadget.m_floats[4]);
    EXPECT_EQ(level->m_max, 100);
    EXPECT_EQ(Editor<InputField>(window, 5)->m_stringValue, &m_gadget.m_strings[5]);
    // The string editor's upper bound is 32.
    EXPECT_EQ(Editor<InputField>(window, 5)->m_highBound, 32.0f);
    EXPECT_EQ(Editor<CheckBox>(window, 6)->m_value, &m_gadget.m_bools[6]);

    // Read-only values are written beside their names; categories head
    // their rows in white.
    const RecordedText* serial = m_renderer.FindText("1234");
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(serial->colour, Colour(150, 200, 150, 200));
    const RecordedText* part = m_renderer.FindText("Part0");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->colour, White);
}

TEST_F(DataRegistryEditorTest, EditorsWriteStraightIntoTheObject)
{
    DataRegistryEditor& window = Open(m_gadget);
    ClickOn(window, *window.GetComponent(DataRegistryEditor::EditorName(1)));
    // The backspace clears the text the field starts with before 42 is typed.
    Key(SDLK_BACKSPACE, 0, true);
    Key(SDLK_BACKSPACE, 0, false);
    Type("42");
    // Typing alone does not change the int; only Enter commits it.
    EXPECT_EQ(m_gadget.m_ints[1], 0);
    Enter();
    EXPECT_EQ(m_gadget.m_ints[1], 42);

    // One click turns the check box from false to true.
    ClickOn(window, *window.GetComponent(DataRegistryEditor::EditorName(6)));
    EXPECT_TRUE(m_gadget.m_bools[6]);
}

TEST_F(DataRegistryEditorTest, AScrollStepRebindsTheEditorsToTheItemsNowShown)
{
    DataRegistryEditor& window = Open(m_gadget);
    // The mouse is moved over the window first, so the wheel events that follow are aimed at it.
    MoveMouse(static_cast<int>(window.m_x + 100), static_cast<int>(window.m_y + 100));
    Wheel(true);
    Frame();
    // One wheel step moves the list down by exactly one item.
    ASSERT_EQ(window.m_scrollPos, 1);

    // Rows 0 to 9 show items 1 to 10: six editors, shifted up a row.
    EXPECT_EQ(EditorNames(window).size(), 6u);
    EXPECT_EQ(Editor<InputField>(window, 0)->m_intValue, &m_gadget.m_ints[1]);
    EXPECT_EQ(Editor<DropDownMenu>(window, 1)->m_value, &m_gadget.m_ints[2]);
    EXPECT_EQ(Editor<CheckBox>(window, 5)->m_value, &m_gadget.m_bools[6]);
    // Row 6 now shows item 7, the char, which gets no editor.
    EXPECT_EQ(window.GetComponent(DataRegistryEditor::EditorName(6)), nullptr);
}

TEST_F(DataRegistryEditorTest, ADeletedOwnerTakesItsEditorAndNoFieldIsWrittenAfter)
{
    // Held in a unique_ptr so it can be destroyed in the middle of the test; the second window, at
    // x 700, edits the fixture's own gadget.
    auto doomed = std::make_unique<Gadget>();
    DataRegistryEditor& window = Open(*doomed);
    DataRegistryEditor& other = Open(m_gadget, 700.0f);
    ClickOn(window, *window.GetComponent(DataRegistryEditor::EditorName(1)));
    // Typed but not committed, so the field is still being edited when its object dies.
    Type("7");

    // The object dies with its field being typed into: Enter writes nowhere.
    doomed.reset();
    // No frame runs between the reset and this check, so the editors must already be gone at the
    // moment of deletion.
    EXPECT_TRUE(EditorNames(window).empty());
    Enter();
    // The doomed window is closed by the time Enter's frames have run, leaving only the other one
    // registered.
    EXPECT_EQ(m_dialogs.FindOpenWindow(DataRegistryEditor::WindowName), &other);
    EXPECT_EQ(m_dialogs.NumWindows(), 1);

    // The other window still edits its own object.
    ClickOn(other, *other.GetComponent(DataRegistryEditor::EditorName(6)));
    EXPECT_TRUE(m_gadget.m_bools[6]);
}

}  // namespace
