#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dialog/dialog_blueprint.h"
#include "dialog/dialog_component.h"
#include "text/language_table.h"

namespace
{

// The layouts of the minimap, squad panel, status toolbar and supply table
// name what their windows look up, with the types the code expects.
TEST(PanelsData, LayoutsNameEveryElementTheWindowsUse)
{
    const struct
    {
        const char* file;
        const char* window;
        bool panel;
        std::map<std::string, int> components;
    } layouts[] = {
        {"minimap.txt", "MiniMap", false, {{"Map", DialogComponent::TypeCustom}}},
        {"squads.txt", "Squads", true, {}},
        {"status-toolbar.txt", "StatusToolbar", true, {{"IconBox", DialogComponent::TypeIconBox}}},
        {"supply-chain.txt",
         "SupplyChain",
         false,
         {{"TitleBar", DialogComponent::TypeCustom}, {"List", DialogComponent::TypeSelectionList}}},
    };
    LanguageTable language;
    language.Load("data/language/english.txt", false);
    for (const auto& layout : layouts)
    {
        SCOPED_TRACE(layout.file);
        DialogBlueprint blueprint;
        ASSERT_TRUE(blueprint.LoadBlueprint(layout.file));
        EXPECT_EQ(blueprint.m_name, layout.window);
        EXPECT_EQ(blueprint.m_panel, layout.panel);
        if (!blueprint.m_caption.empty())
        {
            EXPECT_TRUE(language.DoesPhraseExist(blueprint.m_caption)) << blueprint.m_caption;
        }
        std::map<std::string, int> found;
        for (int i = 0; i < blueprint.m_components.Size(); ++i)
            found[blueprint.m_components[i]->m_name] = blueprint.m_components[i]->m_type;
        EXPECT_EQ(found, layout.components);
    }
}

TEST(PanelsData, EveryPhraseThePanelsLookUpIsShipped)
{
    LanguageTable language;
    language.Load("data/language/english.txt", false);
    const struct
    {
        const char* key;
        const char* flags;
    } phrases[] = {
        {"contraband_owner", "*X"},
        {"contraband_ownerunknown", ""},
        {"contraband_smuggledthrough", "*X*Y"},
        {"contraband_stolenfrom", "*X*Y"},
        {"contraband_smuggledin", "*Y"},
        {"shakedown_underway", ""},
        {"shakedown_found", ""},
        {"statustoolbar_deliveries", ""},
        {"statustoolbar_stats", ""},
        {"statustoolbar_jobs", ""},
        {"statustoolbar_gangs", ""},
    };
    for (const auto& phrase : phrases)
    {
        ASSERT_TRUE(language.DoesPhraseExist(phrase.key)) << phrase.key;
        // The values the game fills in need their marks.
        const std::string text = LStringToString(language.LookupPhrase(phrase.key));
        for (const char* flag = phrase.flags; *flag; flag += 2)
            EXPECT_NE(text.find(std::string(flag, 2)), std::string::npos) << phrase.key << " lacks " << flag;
    }
}

}  // namespace
