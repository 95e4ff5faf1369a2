/*
 * Drives the layout editor through the fixture's simulated mouse, keyboard and still clock, then
 * checks the editor's children, its blueprint entries, saved files and opened windows. Helpers in
 * the anonymous namespace read geometry relative to the preview, pick out DialogComponentEditor
 * children, and find controls under the name EditorNameModifier gives them. DialogEditorTest adds
 * Draw, PressOn, ChooseMode and Retype, built from fixture clicks, strokes and keys, so most steps
 * take the same event path a user's would. Several tests rely on the editor rebuilding its
 * children at the next Update, after which older component pointers are no longer used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "dialog/components/drop_down_menu.h"
#include "dialog/components/input_field.h"
#include "dialog/dialog_input_event.h"
#include "dialog/file_dialog.h"
#include "dialog_editor_fixture.h"
#include "read_whole_file.h"

namespace
{

// A position and size compared exactly, so the expected values must be ones the editor lands on
// exactly, such as grid-snapped or whole numbers.
struct Geometry
{
    float m_x, m_y, m_w, m_h;

    bool operator==(const Geometry&) const = default;
};

// Lets failed comparisons print as "(x, y) w x h".
std::ostream& operator<<(std::ostream& out, const Geometry& g)
{
    return out << "(" << g.m_x << ", " << g.m_y << ") " << g.m_w << " x " << g.m_h;
}

// The component editors of the editor, the newest (drawn on top) first.
std::vector<DialogComponentEditor*> ComponentEditors(const DialogEditor& editor)
{
    std::vector<DialogComponentEditor*> found;
    for (int i = 0; i < editor.m_components.Size(); ++i)
    {
        // Controls and the preview are not DialogComponentEditor, so the cast leaves them out.
        if (auto* component = dynamic_cast<DialogComponentEditor*>(editor.m_components[i]))
            found.push_back(component);
    }
    return found;
}

// Where the component lies on the preview.
Geometry OnPreview(const DialogEditor& editor, const DialogComponent& component)
{
    // Both positions are in the editor's coordinates. A component at m_x 320 with the preview at
    // 220 lies at x 100 on the preview.
    const DialogWindowEditor* preview = editor.GetPreview();
    return {component.m_x - preview->m_x, component.m_y - preview->m_y, component.m_w, component.m_h};
}

// The value is compared within a few float steps, since scaled values come from a division.
void ExpectPosition(const DialogPosition& position, int mode, float value)
{
    EXPECT_EQ(position.m_type, mode);
    EXPECT_FLOAT_EQ(position.m_value, value);
}

// Gives null if no control has that name or its class differs. Callers dereference the result
// directly, so the name and class must be right.
template <class T>
T* Control(const DialogEditor& editor, const std::string& name)
{
    return dynamic_cast<T*>(editor.GetComponent(DialogEditor::EditorNameModifier(name)));
}

}  // namespace

class DialogEditorTest : public DialogEditorFixture
{
protected:
    // A component drawn with the Create tool from (x, y) on the preview,
    // w x h, left selected; the tool goes back to Select.
    DialogComponentEditor* Draw(DialogEditor& editor, int x, int y, int w, int h)
    {
        // Each call switches to Create, strokes, then switches back. The tool therefore starts
        // from Select no matter how the test left it.
        ClickControl(editor, "Create");
        StrokeOnPreview(editor, x, y, x + w, y + h);
        ClickControl(editor, "Select");
        // The stroke leaves the new component selected, so m_selected identifies it.
        return editor.GetComponentEditor(editor.m_selected);
    }
    // A fresh press on the component at a point relative to it.
    void PressOn(const DialogEditor& editor, const DialogComponent& component, float x, float y)
    {
        // Moving the clock on by DoubleClickTime keeps this press from pairing with an earlier
        // click as a double click.
        m_clock.m_now += DialogManager::DoubleClickTime;
        PressAt(static_cast<int>(editor.m_x + component.m_x + x), static_cast<int>(editor.m_y + component.m_y + y));
    }
    // The selected component's position mode chosen in a menu as the
    // option list would choose it.
    static void ChooseMode(const DialogEditor& editor, const char* menu, int mode)
    {
        // Calls SelectOption directly instead of opening the menu and clicking an entry.
        Control<DropDownMenu>(editor, menu)->SelectOption(mode);
    }
    // Clears the field through the keyboard and types the text with Enter.
    void Retype(const DialogEditor& editor, const std::string& field, const std::string& text)
    {
        ClickControl(editor, field);
        auto* input = Control<InputField>(editor, field);
        // One Backspace per character of the current text empties the field. The new text is then
        // typed and Return commits it.
        for (size_t i = input->m_text.size(); i > 0; --i)
            Key(SDLK_BACKSPACE);
        Type(text);
        Key(SDLK_RETURN);
    }
};

TEST_F(DialogEditorTest, ANewEditorShowsAnEmptyLayoutBesideItsControls)
{
    DialogEditor* editor = OpenEditor();
    // The editor opens at the screen's corner at 680 x 500, which is also its minimum size.
    EXPECT_EQ(Geometry({editor->m_x, editor->m_y, editor->m_w, editor->m_h}), Geometry({0, 0, 680, 500}));
    EXPECT_EQ(editor->m_minW, 680.0f);
    EXPECT_EQ(editor->m_minH, 500.0f);
    const DialogWindowEditor* preview = editor->GetPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->m_name, "Window (editor)");
    // A new layout previews at 400 x 300, placed at (220, 80) inside the editor.
    EXPECT_EQ(Geometry({preview->m_x, preview->m_y, preview->m_w, preview->m_h}), Geometry({220, 80, 400, 300}));
    EXPECT_EQ(editor->m_gridSize, 5);
    EXPECT_EQ(editor->m_tool, DialogEditor::ToolSelect);
    EXPECT_EQ(editor->m_selected, -1);
    EXPECT_EQ(editor->m_blueprint->m_components.Size(), 0);
    EXPECT_EQ(LStringToString(editor->m_title), "Dialog Editor");
    // The component controls wait for a selection.
    EXPECT_FALSE(Control<InputField>(*editor, "InputName")->m_enabled);
    EXPECT_FALSE(Control<DropDownMenu>(*editor, "InputXtype")->m_enabled);
}

TEST_F(DialogEditorTest, TheCreateToolDrawsComponentsOnTheGrid)
{
    DialogEditor* editor = OpenEditor();
    ClickControl(*editor, "Create");
    ASSERT_EQ(editor->m_tool, DialogEditor::ToolCreate);

    // With a grid of 5, the stroke from (12, 13) to (63, 38) gives a component at (10, 10) sized
    // 50 x 25.
    StrokeOnPreview(*editor, 12, 13, 63, 38);
    std::vector<DialogComponentEditor*> drawn = ComponentEditors(*editor);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(OnPreview(*editor, *drawn[0]), Geometry({10, 10, 50, 25}));
    EXPECT_EQ(editor->m_selected, drawn[0]->m_id);
    ASSERT_EQ(editor->m_blueprint->m_components.Size(), 1);
    const DialogComponentBlueprint* entry = editor->m_blueprint->m_components[0];
    EXPECT_EQ(entry->m_id, drawn[0]->m_blueprintId);
    EXPECT_EQ(entry->m_type, DialogComponent::TypeButton);
    // All four blueprint positions start absolute, holding the preview geometry.
    for (const auto& [position, value] :
         {std::pair{&entry->m_x, 10.0f}, {&entry->m_y, 10.0f}, {&entry->m_width, 50.0f}, {&entry->m_height, 25.0f}})
        ExpectPosition(*position, DialogPosition::ModeAbsolute, value);

    // Too short a stroke makes nothing and leaves nothing selected.
    StrokeOnPreview(*editor, 12, 13, 13, 13);
    // A one-pixel stroke creates nothing and also clears the selection.
    EXPECT_EQ(ComponentEditors(*editor).size(), 1u);
    EXPECT_EQ(editor->m_selected, -1);

    // Up and to the left: the start moves by the snapped, negative size.
    StrokeOnPreview(*editor, 200, 150, 163, 122);
    // The stroke is -37 x -28, which becomes 35 x 25 with the start moved back to (165, 125).
    DialogComponentEditor* upLeft = editor->GetComponentEditor(editor->m_selected);
    ASSERT_NE(upLeft, nullptr);
    EXPECT_EQ(OnPreview(*editor, *upLeft), Geometry({165, 125, 35, 25}));

    // Starting on a component draws a new one rather than grabbing it.
    StrokeOnPreview(*editor, 20, 20, 80, 60);
    // The earlier two components remain, and the blueprint holds three entries.
    ASSERT_EQ(ComponentEditors(*editor).size(), 3u);
    EXPECT_EQ(OnPreview(*editor, *editor->GetComponentEditor(editor->m_selected)), Geometry({20, 20, 60, 40}));
    EXPECT_EQ(editor->m_blueprint->m_components.Size(), 3);
}

TEST_F(DialogEditorTest, WithoutAGridStrokesFollowTheMouseExactly)
{
    DialogEditor* editor = OpenEditor();
    Retype(*editor, "InputGridSize", "1");
    ASSERT_EQ(editor->m_gridSize, 1);
    // With a grid of 1, fractional values pass through unchanged.
    EXPECT_EQ(editor->SnapToGrid(13.7f), 13.7f);
    EXPECT_EQ(OnPreview(*editor, *Draw(*editor, 12, 13, 51, 26)), Geometry({12, 13, 51, 26}));
}

TEST_F(DialogEditorTest, WhereTheSelectToolGrabsDecidesMoveOrResize)
{
    // The grab point is relative to the component, followed by the expected drag mode and the
    // geometry after the drag.
    struct Case
    {
        const char* m_what;
        float m_grabX, m_grabY;
        int m_mode;
        Geometry m_after;
    };
    // A 50 x 40 component at (100, 100), dragged 20 right and 10 down.
    const Case cases[] = {
        {"bottom-right corner", 47, 37, DialogComponentEditor::DragBoth, {100, 100, 65, 45}},
        {"right edge higher up", 46, 10, DialogComponentEditor::DragWidth, {100, 100, 65, 40}},
        {"bottom edge", 10, 37, DialogComponentEditor::DragHeight, {100, 100, 50, 45}},
        {"elsewhere", 10, 10, DialogComponentEditor::DragMove, {120, 110, 50, 40}},
        {"just clear of the handles", 45, 35, DialogComponentEditor::DragMove, {120, 110, 50, 40}},
    };
    // Grabs past 45 across or 35 down hit the handles, while (45, 35) still moves. A corner grab
    // at (47, 37) dragged by (20, 10) puts the pointer at (67, 47), which snaps to 65 x 45.
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_what);
        DialogEditor* editor = OpenEditor();
        DialogComponentEditor* component = Draw(*editor, 100, 100, 50, 40);
        ASSERT_NE(component, nullptr);
        // Deselecting first makes the press itself select the component and set its drag mode.
        editor->SelectComponent(-1);

        PressOn(*editor, *component, test.m_grabX, test.m_grabY);
        EXPECT_EQ(editor->m_selected, component->m_id);
        EXPECT_EQ(component->m_dragMode, test.m_mode);
        // The drag is relative to wherever the press left the pointer.
        MoveMouse(m_input->m_mouseX + 20, m_input->m_mouseY + 10);
        Button(false);
        EXPECT_EQ(component->m_dragMode, DialogComponentEditor::DragNone);
        EXPECT_EQ(OnPreview(*editor, *component), test.m_after);
        // The blueprint entry must store the same numbers as the moved editor component.
        const DialogComponentBlueprint* entry = editor->m_blueprint->GetComponent(component->m_blueprintId);
        EXPECT_EQ(Geometry({entry->m_x.m_value, entry->m_y.m_value, entry->m_width.m_value, entry->m_height.m_value}),
                  test.m_after);
        // The frame after Close lets the manager remove the editor before the next case opens
        // another.
        editor->Close();
        Frame();
    }
}

TEST_F(DialogEditorTest, AResizeStopsAtFivePixelsAndAtTheEditorsWidth)
{
    DialogEditor* editor = OpenEditor();
    DialogComponentEditor* component = Draw(*editor, 100, 100, 50, 40);
    PressOn(*editor, *component, 48, 38);
    ASSERT_EQ(component->m_dragMode, DialogComponentEditor::DragBoth);
    // Dragging the corner above and left of the component's own corner clamps it at 5 x 5 instead
    // of going negative.
    MoveMouse(static_cast<int>(component->m_x - 30), static_cast<int>(component->m_y - 30));
    EXPECT_EQ(OnPreview(*editor, *component), Geometry({100, 100, 5, 5}));
    // The pointer at the screen's right edge caps the width at the editor's width of 680, while
    // the height follows the pointer to 20.
    MoveMouse(kScreenW - 1, static_cast<int>(component->m_y + 20));
    EXPECT_EQ(component->m_w, editor->m_w);
    EXPECT_EQ(component->m_h, 20.0f);
    Button(false);
    // The clamped width is written to the blueprint when the button is released.
    EXPECT_EQ(editor->m_blueprint->GetComponent(component->m_blueprintId)->m_width.m_value, 680.0f);
}

TEST_F(DialogEditorTest, ChangingAModeReexpressesTheSamePlace)
{
    DialogEditor* editor = OpenEditor();
    DialogComponentEditor* component = Draw(*editor, 100, 40, 50, 20);
    ChooseMode(*editor, "InputXtype", DialogPosition::ModeScaled);
    const DialogComponentBlueprint* entry = editor->m_blueprint->GetComponent(component->m_blueprintId);
    // x = 100 on a 400-wide preview is 100 / 400 = 0.25, stored as 2500. The component stays where
    // it was.
    ExpectPosition(entry->m_x, DialogPosition::ModeScaled, 2500.0f);
    EXPECT_EQ(OnPreview(*editor, *component).m_x, 100.0f);
    ChooseMode(*editor, "InputWtype", DialogPosition::ModeRelative);
    // A relative width of 50 on the 400 preview is stored as 50 - 400 = -350.
    ExpectPosition(entry->m_width, DialogPosition::ModeRelative, -350.0f);

}

// A layout that failed to load previews at 0 x 0, which has no share to
// give: 0 is stored, not the infinity of a division by it.
TEST_F(DialogEditorTest, AScaledPlaceOnAPreviewWithoutSizeIsZero)
{
    DialogEditor* editor = OpenEditor();
    Draw(*editor, 100, 40, 50, 20);
    // A width of 0 rebuilds the editor at the next frame, so the component is fetched again below.
    Retype(*editor, "InputWidth", "0");
    ASSERT_EQ(editor->GetPreview()->m_w, 0.0f);
    DialogComponentEditor* component = ComponentEditors(*editor).at(0);
    // The rebuild leaves nothing selected, so the component is selected again before the menus are
    // used.
    editor->SelectComponent(component->m_id);
    ChooseMode(*editor, "InputXtype", DialogPosition::ModeScaled);
    ChooseMode(*editor, "InputWtype", DialogPosition::ModeScaled);
    const DialogComponentBlueprint* entry = editor->m_blueprint->GetComponent(component->m_blueprintId);
    ExpectPosition(entry->m_x, DialogPosition::ModeScaled, 0.0f);
    ExpectPosition(entry->m_width, DialogPosition::ModeScaled, 0.0f);
    // y was never re-expressed, so it keeps its absolute 40.
    ExpectPosition(entry->m_y, DialogPosition::ModeAbsolute, 40.0f);
}

TEST_F(DialogEditorTest, SizesStayWithinWhatTheLayoutReaderTakes)
{
    DialogEditor* editor = OpenEditor();
    Retype(*editor, "InputWidth", "99999");
    // Widths are clamped to MaxWindowSize, and negative heights to 0.
    EXPECT_EQ(editor->m_blueprint->m_width, DialogBlueprint::MaxWindowSize);
    Retype(*editor, "InputHeight", "-5");
    EXPECT_EQ(editor->m_blueprint->m_height, 0.0f);
}

TEST_F(DialogEditorTest, AMissingLayoutLoadsAsAnEmptyPreview)
{
    DialogEditor* editor = OpenEditor();
    // A failed load reports to stderr, which is captured to check the message.
    testing::internal::CaptureStderr();
    editor->LoadBlueprint("no-such-layout.txt");
    Frame();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ERROR loading DialogBlueprint"), std::string::npos);
    EXPECT_EQ(editor->GetPreview()->m_w, 0.0f);
    EXPECT_EQ(editor->GetPreview()->m_h, 0.0f);
    // The editor shrinks to 400 x 500 around the empty preview, and the title still names the
    // missing file.
    EXPECT_EQ(editor->m_w, 400.0f);
    EXPECT_EQ(editor->m_h, 500.0f);
    EXPECT_EQ(LStringToString(editor->m_title), "Dialog Editor - 'no-such-layout.txt'");
}

TEST_F(DialogEditorTest, BackspaceEditsAFocusedNameAndOtherwiseDeletes)
{
    DialogEditor* editor = OpenEditor();
    DialogComponentEditor* component = Draw(*editor, 100, 100, 50, 40);
    const int entryId = component->m_blueprintId;
    // With the name field focused, Backspace removes the last typed letter, and Return writes the
    // name to the blueprint.
    ClickControl(*editor, "InputName");
    Type("okay");
    Key(SDLK_BACKSPACE);
    EXPECT_EQ(component->m_name, "oka");
    Key(SDLK_RETURN);
    EXPECT_EQ(editor->m_blueprint->GetComponent(entryId)->m_name, "oka");

    // Clicking the component moves focus off the field, so Backspace now deletes the selection and
    // its blueprint entry.
    ClickOn(*editor, *component);
    Key(SDLK_BACKSPACE);
    EXPECT_TRUE(ComponentEditors(*editor).empty());
    EXPECT_EQ(editor->m_blueprint->GetComponent(entryId), nullptr);
    EXPECT_EQ(editor->m_selected, -1);
    EXPECT_FALSE(Control<InputField>(*editor, "InputName")->m_enabled);
    // With nothing selected the key does nothing.
    Key(SDLK_DELETE);
    EXPECT_EQ(editor->m_blueprint->m_components.Size(), 0);
}

TEST_F(DialogEditorTest, ANewWidthRebuildsTheEditorAtTheNextUpdate)
{
    DialogEditor* editor = OpenEditor();
    DialogComponentEditor* component = Draw(*editor, 100, 40, 50, 20);
    ChooseMode(*editor, "InputXtype", DialogPosition::ModeScaled);
    const int widthId = Control<InputField>(*editor, "InputWidth")->m_id;

    // The field that reports the change outlives its own event.
    DialogInputEvent changed;
    changed.m_type = DialogInputEvent::TypeValueChanged;
    changed.m_componentId = widthId;
    // The event is handled while the field still exists. The rebuild waits for Update, after which
    // the field's id is gone.
    editor->InputEvent(&changed);
    EXPECT_NE(editor->GetComponent(widthId), nullptr);
    editor->Update();
    EXPECT_EQ(editor->GetComponent(widthId), nullptr);

    // A 1000-wide preview makes the editor 1280 wide, the screen's width.
    Retype(*editor, "InputWidth", "1000");
    EXPECT_EQ(editor->m_w, 1280.0f);
    EXPECT_EQ(editor->GetPreview()->m_w, 1000.0f);
    EXPECT_EQ(editor->m_selected, -1);
    component = ComponentEditors(*editor).at(0);
    // The scaled x of 2500 now resolves to 0.25 x 1000 = 250.
    EXPECT_EQ(OnPreview(*editor, *component).m_x, 250.0f);
}

TEST_F(DialogEditorTest, MoveToFrontDrawsTheComponentAboveTheOthers)
{
    DialogEditor* editor = OpenEditor();
    DialogComponentEditor* under = Draw(*editor, 100, 100, 60, 40);
    const int underEntry = under->m_blueprintId;
    Draw(*editor, 120, 110, 60, 40);
    editor->SelectComponent(under->m_id);

    // Moving to the front clears the selection and moves the entry to the blueprint's last index.
    ClickControl(*editor, "MoveToFront");
    EXPECT_EQ(editor->m_selected, -1);
    EXPECT_EQ(editor->m_blueprint->m_components[1]->m_id, underEntry);
    std::vector<DialogComponentEditor*> drawn = ComponentEditors(*editor);
    ASSERT_EQ(drawn.size(), 2u);
    // The newest component is drawn last and hit first.
    EXPECT_EQ(drawn[0]->m_blueprintId, underEntry);
    // The point (130, 120) lies inside both overlapping components, so the lookup shows which one
    // is hit first.
    MoveMouse(static_cast<int>(editor->m_x + drawn[0]->m_x + 30), static_cast<int>(editor->m_y + drawn[0]->m_y + 20));
    int windowId = -1;
    int componentId = -1;
    m_manager.LookUnderMouse(windowId, componentId);
    EXPECT_EQ(componentId, drawn[0]->m_id);

    editor->SelectComponent(drawn[0]->m_id);
    // Moving to the back puts the entry at the blueprint's index 0.
    ClickControl(*editor, "MoveToBack");
    EXPECT_EQ(editor->m_blueprint->m_components[0]->m_id, underEntry);
}

TEST_F(DialogEditorTest, ALayoutSavedThroughTheFileChooserReadsBackTheSame)
{
    DialogEditor* editor = OpenEditor();
    // Component i gets all four positions in modes[i], so each mode is saved and read back.
    const int modes[] = {DialogPosition::ModeAbsolute, DialogPosition::ModeRelative, DialogPosition::ModeScaled};
    for (int i = 0; i < 3; ++i)
    {
        Draw(*editor, 20 + 100 * i, 40, 60, 30);
        for (const char* menu : {"InputXtype", "InputYtype", "InputWtype", "InputHtype"})
            ChooseMode(*editor, menu, modes[i]);
    }
    Retype(*editor, "InputWindowName", "trial");

    ClickControl(*editor, "SaveAs");
    // SaveAs opens a file chooser; typing a name and clicking Ok saves under data/dialogs and
    // retitles the editor.
    auto* chooser = dynamic_cast<FileDialog*>(m_manager.FindOpenWindow("FileDialog"));
    ASSERT_NE(chooser, nullptr);
    ClickOn(*chooser, *chooser->GetComponent("Filename"));
    Type("trial-layout.txt");
    ClickOn(*chooser, *chooser->GetComponent("Ok"));
    EXPECT_EQ(LStringToString(editor->m_title), "Dialog Editor - 'trial-layout.txt'");
    const std::string saved = ReadWholeFile(m_folder + "data/dialogs/trial-layout.txt");
    // The file holds exactly what Write produces for the current blueprint.
    EXPECT_EQ(saved, editor->m_blueprint->Write());

    // With a name known, Save writes at once.
    editor->m_blueprint->m_caption = "trial_caption";
    // With a file name already known, Save writes the changed caption at once and opens no
    // chooser.
    ClickControl(*editor, "Save");
    EXPECT_EQ(m_manager.FindOpenWindow("FileDialog"), nullptr);
    EXPECT_EQ(ReadWholeFile(m_folder + "data/dialogs/trial-layout.txt"), editor->m_blueprint->Write());

    DialogEditor* second = OpenEditor();
    ClickControl(*second, "Load");
    chooser = dynamic_cast<FileDialog*>(m_manager.FindOpenWindow("FileDialog"));
    ASSERT_NE(chooser, nullptr);
    // The name is set directly rather than typed, to load the file just saved.
    chooser->m_filename = "trial-layout.txt";
    ClickOn(*chooser, *chooser->GetComponent("Ok"));
    const DialogBlueprint& a = *editor->m_blueprint;
    const DialogBlueprint& b = *second->m_blueprint;
    EXPECT_EQ(b.m_name, "trial");
    EXPECT_EQ(b.m_caption, a.m_caption);
    EXPECT_EQ(b.m_width, a.m_width);
    EXPECT_EQ(b.m_height, a.m_height);
    EXPECT_EQ(b.m_panel, a.m_panel);
    ASSERT_EQ(b.m_components.Size(), 3);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const DialogComponentBlueprint& x = *a.m_components[i];
        const DialogComponentBlueprint& y = *b.m_components[i];
        EXPECT_EQ(y.m_type, x.m_type);
        EXPECT_EQ(y.m_name, x.m_name);
        EXPECT_EQ(y.m_caption, x.m_caption);
        for (const auto& [p, q] : {std::pair{&x.m_x, &y.m_x}, {&x.m_y, &y.m_y}, {&x.m_width, &y.m_width},
                                   {&x.m_height, &y.m_height}})
        {
            EXPECT_EQ(q->m_type, modes[i]);
            // Read-back values equal the originals truncated toward zero, so a scaled 1234.5 would
            // read as 1234.
            EXPECT_EQ(q->m_value, std::trunc(p->m_value));
        }
    }
    EXPECT_EQ(ComponentEditors(*second).size(), 3u);
    EXPECT_EQ(LStringToString(second->m_title), "Dialog Editor - 'trial-layout.txt'");
}

TEST_F(DialogEditorTest, NewStartsAnEmptyLayoutAtTheNextUpdate)
{
    DialogEditor* editor = OpenEditor();
    Draw(*editor, 20, 20, 50, 50);
    // Saving gives the editor a file name, which New must then clear along with the title.
    editor->SaveBlueprint("kept.txt");
    ClickControl(*editor, "New");
    EXPECT_EQ(editor->m_blueprint->m_components.Size(), 0);
    EXPECT_TRUE(ComponentEditors(*editor).empty());
    EXPECT_EQ(editor->m_filename, "");
    EXPECT_EQ(LStringToString(editor->m_title), "Dialog Editor");
}

TEST_F(DialogEditorTest, TestOpensTheLayoutAsAWorkingWindow)
{
    DialogEditor* editor = OpenEditor();
    Draw(*editor, 20, 40, 60, 30);
    Retype(*editor, "InputWindowName", "trial");
    ClickControl(*editor, "Test");

    DialogWindow* trial = m_manager.FindOpenWindow("trial");
    ASSERT_NE(trial, nullptr);
    // The tried window is a child of the editor and takes the preview's width of 400.
    EXPECT_EQ(trial->m_parentId, editor->m_id);
    EXPECT_EQ(trial->m_w, 400.0f);
    // Its components know their window, so they can reach it.
    for (int i = 0; i < trial->m_components.Size(); ++i)
        EXPECT_EQ(trial->m_components[i]->m_windowId, trial->m_id);
    // Edits after the test leave the tried window as it was.
    editor->EditorRemoveComponent(ComponentEditors(*editor).at(0)->m_id);
    // Removing the editor's component leaves the tried window's unnamed component in place.
    EXPECT_NE(trial->GetComponent(""), nullptr);
    // The close button of the tried window closes it.
    ClickOn(*trial, *trial->GetComponent(DialogWindow::CloseButtonName));
    EXPECT_EQ(m_manager.FindOpenWindow("trial"), nullptr);
}

TEST_F(DialogEditorTest, TheWindowCaptionKeyRetitlesThePreview)
{
    DialogEditor* editor = OpenEditor();
    editor->m_blueprint->m_caption = "filedialog_title";
    // Refresh pushes the blueprint's caption key to the preview, and the English table turns the
    // key into its text.
    Control<InputField>(*editor, "InputWindowCaption")->Refresh();
    EXPECT_EQ(LStringToString(editor->GetPreview()->m_caption), "Choose a File");
}
