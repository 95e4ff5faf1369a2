#include <gtest/gtest.h>

#include <string>

#include "dialog/dialog_blueprint.h"
#include "dialog/dialog_component.h"
#include "dialog/layout_expectations.h"
#include "text/language_table.h"

namespace
{

// The layouts of the minimap, squad panel, status toolbar and supply table
// name what their windows look up, with the types the code expects.
TEST(PanelsData, LayoutsNameEveryElementTheWindowsUse)
{
    LanguageTable language;
    language.Load("data/language/english.txt", false);
    // Whether the window is a panel, and its title when it has one.
    auto panelAndTitle = [&](bool panel) {
        return [&language, panel](const DialogBlueprint& layout) {
            EXPECT_EQ(layout.m_panel, panel);
            EXPECT_TRUE(layout.m_caption.empty() || language.DoesPhraseExist(layout.m_caption)) << layout.m_caption;
        };
    };
    ExpectLayout("minimap.txt", "MiniMap", {{"Map", DialogComponent::TypeCustom}}, Listed::All, panelAndTitle(false));
    ExpectLayout("squads.txt", "Squads", {}, Listed::All, panelAndTitle(true));
    ExpectLayout("status-toolbar.txt", "StatusToolbar", {{"IconBox", DialogComponent::TypeIconBox}}, Listed::All,
                 panelAndTitle(true));
    ExpectLayout("supply-chain.txt", "SupplyChain",
                 {{"TitleBar", DialogComponent::TypeCustom}, {"List", DialogComponent::TypeSelectionList}},
                 Listed::All, panelAndTitle(false));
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
