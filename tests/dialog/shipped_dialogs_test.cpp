#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dialog/dialog_blueprint.h"
#include "dialog/dialog_component.h"
#include "filesys/file_system.h"
#include "source_paths.h"
#include "text/language_table.h"

namespace
{

// A layout the game ships, the components its window looks up by name,
// and the language keys of its title and buttons.
struct ShippedDialog
{
    const char* m_layout;
    const char* m_window;
    std::vector<std::pair<const char*, int>> m_components;
    std::vector<const char*> m_phrases;
};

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
};

const DialogComponentBlueprint* FindEntry(const DialogBlueprint& blueprint, const std::string& name)
{
    for (int i = 0; i < blueprint.m_components.Size(); ++i)
    {
        if (blueprint.m_components[i]->m_name == name)
            return blueprint.m_components[i];
    }
    return nullptr;
}

}  // namespace

// The windows find their parts by name and kind, so a layout edited by hand
// must keep both.
class ShippedDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_fileSystem.AddSearchPath(HALVORN_SOURCE_ROOT "/");
        g_fileSystem = &m_fileSystem;
    }
    void TearDown() override { g_fileSystem = nullptr; }

    FileSystem m_fileSystem;
};

TEST_F(ShippedDialogs, LayoutsHoldEveryComponentTheirWindowLooksUp)
{
    for (const ShippedDialog& dialog : kShipped)
    {
        SCOPED_TRACE(dialog.m_layout);
        DialogBlueprint blueprint;
        ASSERT_TRUE(blueprint.LoadBlueprint(dialog.m_layout));
        EXPECT_EQ(blueprint.m_name, dialog.m_window);
        for (const auto& [name, type] : dialog.m_components)
        {
            const DialogComponentBlueprint* entry = FindEntry(blueprint, name);
            ASSERT_NE(entry, nullptr) << name;
            EXPECT_EQ(DialogComponent::GetTypeName(entry->m_type), DialogComponent::GetTypeName(type)) << name;
        }
    }

    // The file list takes whatever height the window gains.
    DialogBlueprint fileDialog;
    ASSERT_TRUE(fileDialog.LoadBlueprint("file-dialog.txt"));
    EXPECT_EQ(FindEntry(fileDialog, "FileList")->m_height.m_type, DialogPosition::ModeRelative);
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
