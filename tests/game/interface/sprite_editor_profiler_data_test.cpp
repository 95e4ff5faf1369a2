#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dialog/dialog_blueprint.h"
#include "dialog/dialog_component.h"
#include "text/language_table.h"

namespace
{

// The sprite-bank editor's and the profile window's layouts name every
// component their windows look up, with the kinds the code expects, and
// their captions are shipped texts.
TEST(SpriteEditorProfilerData, LayoutsNameEveryComponentTheWindowsUse)
{
    using C = DialogComponent;
    const struct
    {
        const char* file;
        const char* window;
        std::map<std::string, int> components;
    } layouts[] = {
        {"sprite-bank-editor.txt",
         "SpriteBankEditor",
         {{"List", C::TypeSelectionList},
          {"Canvas", C::TypeCanvas},
          {"Name", C::TypeInputField},
          {"MarkerMode", C::TypeCheckBox},
          {"Rotate", C::TypeDropDownMenu},
          {"Save", C::TypeButton},
          {"Create", C::TypeButton},
          {"Delete", C::TypeButton},
          {"Sort", C::TypeButton}}},
        {"profiler.txt",
         "Profiler",
         {{"Container", C::TypeCanvas},
          {"FrameTimes", C::TypeCustom},
          {"glFinish", C::TypeCheckBox},
          {"Mode", C::TypeDropDownMenu},
          {"Reset", C::TypeButton}}},
    };
    LanguageTable language;
    language.Load("data/language/english.txt", false);
    for (const auto& layout : layouts)
    {
        SCOPED_TRACE(layout.file);
        DialogBlueprint blueprint;
        ASSERT_TRUE(blueprint.LoadBlueprint(layout.file));
        EXPECT_EQ(blueprint.m_name, layout.window);
        EXPECT_TRUE(language.DoesPhraseExist(blueprint.m_caption)) << blueprint.m_caption;
        std::map<std::string, int> found;
        for (int i = 0; i < blueprint.m_components.Size(); ++i)
        {
            const DialogComponentBlueprint* component = blueprint.m_components[i];
            found[component->m_name] = component->m_type;
            if (component->m_type == C::TypeButton || component->m_type == C::TypeCheckBox)
            {
                EXPECT_TRUE(language.DoesPhraseExist(component->m_caption)) << component->m_name;
            }
        }
        EXPECT_EQ(found, layout.components);
    }
}

}  // namespace
