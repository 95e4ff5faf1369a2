/*
 * Loads the dialog layouts the game ships from the source tree and checks them against the code
 * that uses them. For each layout it checks that the window is named and that every component the
 * window looks up exists with the right type. It also checks that the file list stretches with the
 * window, that the dialog editor's controls stay out of its preview and inside the window, and
 * that English has each title and button phrase. SetUp points the global file system at the source
 * root before any load and TearDown clears it again. The table of dialogs feeds both the layout
 * check and the phrase check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/dialog_blueprint.h"
#include "dialog/dialog_component.h"
#include "dialog/layout_expectations.h"
#include "filesys/file_system.h"
#include "source_paths.h"
#include "text/language_table.h"

namespace
{

// A layout the game ships, the components its window looks up by name,
// and the language keys of its title and buttons.
struct ShippedDialog
{
    // The layout file name, looked up through the global file system.
    const char* m_layout;
    // The window name the layout must declare.
    const char* m_window;
    // Only the components the window looks up. The layout may hold more.
    std::vector<Expected> m_components;
    // Phrase keys that must exist in the English table.
    std::vector<const char*> m_phrases;
};

// One entry per shipped layout. A new layout added here is picked up by both the component test
// and the phrase test.
const ShippedDialog kShipped[] = {
    {"file-dialog.txt",
     "FileDialog",
     {{"Filename", DialogComponent::TypeInputField},
      {"Filter", DialogComponent::TypeInputField},
      {"FileList", DialogComponent::TypeSelectionList},
      {"Directory", DialogComponent::TypeCaption},
      {"Ok", DialogComponent::TypeButton},
      {"Cancel", DialogComponent::TypeButton}},
     {"filedialog_title", "filedialog_ok", "filedialog_cancel"}},
    {"input-window.txt",
     "InputWindow",
     {{"InputField", DialogComponent::TypeInputField},
      {"Ok", DialogComponent::TypeButton},
      {"Cancel", DialogComponent::TypeButton}},
     {"inputwindow_title", "inputwindow_ok", "inputwindow_cancel"}},
    {"dialog-editor.txt",
     "DialogEditor",
     {{"New", DialogComponent::TypeButton},
      {"Load", DialogComponent::TypeButton},
      {"Save", DialogComponent::TypeButton},
      {"SaveAs", DialogComponent::TypeButton},
      {"Delete", DialogComponent::TypeButton},
      {"MoveToBack", DialogComponent::TypeButton},
      {"MoveToFront", DialogComponent::TypeButton},
      {"Test", DialogComponent::TypeButton},
      {"ReloadLanguage", DialogComponent::TypeButton},
      {"Create", DialogComponent::TypeButton},
      {"Select", DialogComponent::TypeButton},
      {"SelectBgImage", DialogComponent::TypeButton},
      {"InputWidth", DialogComponent::TypeInputField},
      {"InputHeight", DialogComponent::TypeInputField},
      {"InputWindowName", DialogComponent::TypeInputField},
      {"InputWindowCaption", DialogComponent::TypeInputField},
      {"InputBackground", DialogComponent::TypeInputField},
      {"InputWindowPanel", DialogComponent::TypeCheckBox},
      {"InputGridSize", DialogComponent::TypeInputField},
      {"InputName", DialogComponent::TypeInputField},
      {"InputCaption", DialogComponent::TypeInputField},
      {"InputType", DialogComponent::TypeDropDownMenu},
      {"InputXtype", DialogComponent::TypeDropDownMenu},
      {"InputYtype", DialogComponent::TypeDropDownMenu},
      {"InputWtype", DialogComponent::TypeDropDownMenu},
      {"InputHtype", DialogComponent::TypeDropDownMenu},
      {"captionId", DialogComponent::TypeContainer}},
     {"dialogeditor_title", "dialogeditor_new", "dialogeditor_load", "dialogeditor_save", "dialogeditor_saveas",
      "dialogeditor_delete", "dialogeditor_movetoback", "dialogeditor_movetofront", "dialogeditor_test",
      "dialogeditor_reloadlanguage", "dialogeditor_create", "dialogeditor_select", "dialogeditor_selectbgimage",
      "dialogeditor_panel"}},
};

}  // namespace

// The windows find their parts by name and kind, so a layout edited by hand
// must keep both.
class ShippedDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Layouts and the language file are found relative to the source root, not an installed
        // copy.
        m_fileSystem.AddSearchPath(HALVORN_SOURCE_ROOT "/");
        // LoadBlueprint and the language table read through this global, so it must be set before
        // the tests run.
        g_fileSystem = &m_fileSystem;
    }
    void TearDown() override { g_fileSystem = nullptr; }

    FileSystem m_fileSystem;
};

TEST_F(ShippedDialogs, LayoutsHoldEveryComponentTheirWindowLooksUp)
{
    for (const ShippedDialog& dialog : kShipped)
        ExpectLayout(dialog.m_layout, dialog.m_window, dialog.m_components);

    // The file list takes whatever height the window gains.
    DialogBlueprint fileDialog;
    ASSERT_TRUE(fileDialog.LoadBlueprint("file-dialog.txt"));
    const DialogComponentBlueprint* fileList = FindInLayout(fileDialog, "FileList");
    ASSERT_NE(fileList, nullptr);
    // A relative height lets the list grow or shrink with the window.
    EXPECT_EQ(fileList->m_height.m_type, DialogPosition::ModeRelative);
}

// The layout editor's preview takes the window from (220, 80) on.
TEST_F(ShippedDialogs, TheDialogEditorsControlsKeepClearOfThePreview)
{
    DialogBlueprint editor;
    ASSERT_TRUE(editor.LoadBlueprint("dialog-editor.txt"));
    EXPECT_EQ(editor.m_width, 400.0f);
    EXPECT_EQ(editor.m_height, 500.0f);
    for (int i = 0; i < editor.m_components.Size(); ++i)
    {
        const DialogComponentBlueprint* control = editor.m_components[i];
        // GetPosition turns each measure into pixels against the window's size, whether it is
        // fixed or relative.
        float right = control->m_x.GetPosition(editor.m_width) + control->m_width.GetPosition(editor.m_width);
        float bottom = control->m_y.GetPosition(editor.m_height) + control->m_height.GetPosition(editor.m_height);
        // A control may lie anywhere left of x = 220 or above y = 80, but not in the corner below
        // and right of both.
        EXPECT_TRUE(right <= 220.0f || bottom <= 80.0f) << control->m_name;
        // Every control must also end inside the 400 × 500 window.
        EXPECT_TRUE(right <= editor.m_width && bottom <= editor.m_height) << control->m_name;
    }
}

TEST_F(ShippedDialogs, EnglishNamesTheirTitlesAndButtons)
{
    LanguageTable english;
    english.Load("data/language/english.txt", false);
    for (const ShippedDialog& dialog : kShipped)
    {
        for (const char* phrase : dialog.m_phrases)
            EXPECT_TRUE(english.DoesPhraseExist(phrase)) << phrase;
    }
}
