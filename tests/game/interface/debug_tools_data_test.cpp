#include <gtest/gtest.h>

#include "dialog/dialog_blueprint.h"
#include "dialog/dialog_component.h"
#include "dialog/layout_expectations.h"
#include "interface/data_registry_editor.h"
#include "interface/script_debugger_window.h"
#include "text/language_table.h"

namespace
{

// The script debugger's and the registry editor's layouts name what the
// windows look up, with the kinds the code takes them for, and their titles
// are shipped texts.
TEST(DebugToolsData, LayoutsNameEveryComponentTheWindowsUse)
{
    LanguageTable texts;
    texts.Load("data/language/english.txt", false);
    auto titleShips = [&](const DialogBlueprint& layout) {
        EXPECT_TRUE(texts.DoesPhraseExist(layout.m_caption)) << layout.m_caption;
    };
    ExpectLayout(ScriptDebuggerWindow::LayoutName, ScriptDebuggerWindow::WindowName,
                 {{ScriptDebuggerWindow::ListName, DialogComponent::TypeSelectionList},
                  {ScriptDebuggerWindow::ModeName, DialogComponent::TypeDropDownMenu},
                  {ScriptDebuggerWindow::InputFieldName, DialogComponent::TypeInputField}},
                 Listed::All, titleShips);
    ExpectLayout(DataRegistryEditor::LayoutName, DataRegistryEditor::WindowName,
                 {{DataRegistryEditor::ListName, DialogComponent::TypeSelectionList}}, Listed::All, titleShips);
}

// The registry's list grows with the window, so a bigger window shows more
// rows.
TEST(DebugToolsData, TheRegistryListTakesTheWindowsSize)
{
    DialogBlueprint blueprint;
    ASSERT_TRUE(blueprint.LoadBlueprint(DataRegistryEditor::LayoutName));
    ASSERT_EQ(blueprint.m_components.Size(), 1);
    const DialogComponentBlueprint* list = blueprint.m_components[0];
    EXPECT_EQ(list->m_width.m_type, DialogPosition::ModeRelative);
    EXPECT_EQ(list->m_height.m_type, DialogPosition::ModeRelative);
}

}  // namespace
