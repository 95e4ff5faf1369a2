#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <string>

#include "dialog/dialog_blueprint.h"
#include "dialog/dialog_component.h"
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
    using Kinds = std::map<std::string, int>;
    const Kinds debugger = {{ScriptDebuggerWindow::ListName, DialogComponent::TypeSelectionList},
                            {ScriptDebuggerWindow::ModeName, DialogComponent::TypeDropDownMenu},
                            {ScriptDebuggerWindow::InputFieldName, DialogComponent::TypeInputField}};
    const Kinds editor = {{DataRegistryEditor::ListName, DialogComponent::TypeSelectionList}};
    const std::map<std::string, std::pair<std::string, Kinds>> windowsByLayout = {
        {ScriptDebuggerWindow::LayoutName, {ScriptDebuggerWindow::WindowName, debugger}},
        {DataRegistryEditor::LayoutName, {DataRegistryEditor::WindowName, editor}},
    };
    LanguageTable texts;
    texts.Load("data/language/english.txt", false);
    for (const auto& [file, window] : windowsByLayout)
    {
        DialogBlueprint layout;
        ASSERT_TRUE(layout.LoadBlueprint(file)) << file;
        EXPECT_EQ(layout.m_name, window.first);
        EXPECT_TRUE(texts.DoesPhraseExist(layout.m_caption)) << file << " " << layout.m_caption;
        Kinds kinds;
        for (int i = 0; i < layout.m_components.Size(); ++i)
            kinds.emplace(layout.m_components[i]->m_name, layout.m_components[i]->m_type);
        EXPECT_EQ(kinds, window.second) << file;
    }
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
