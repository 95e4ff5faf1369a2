/*
 * Checks shipped data for the hardware survey window and for the texts of the performance panel,
 * loading the English language table from the data directory. The first test compares the survey
 * layout with its five named components, then checks its background, its panel flag and its
 * captions. The second checks that the plain phrases exist and that each figure phrase contains
 * *T.
 */
#include <gtest/gtest.h>

#include <string>

#include "dialog/dialog_blueprint.h"
#include "dialog/dialog_component.h"
#include "dialog/layout_expectations.h"
#include "interface/hardware_compat_window.h"
#include "text/language_table.h"

// The survey's shipped layout and the texts of the survey and the
// performance test's panel.
namespace
{

TEST(DeveloperToolsData, TheSurveyIsAPaperPanelWithEveryPartItDraws)
{
    LanguageTable language;
    language.Load("data/language/english.txt", false);
    ExpectLayout(HardwareCompatWindow::LayoutName, "HardwareCompat",
                 {{"Title", DialogComponent::TypeCustom},
                  {"Message", DialogComponent::TypeCanvas},
                  {"Info", DialogComponent::TypeCustom},
                  {"Accept", DialogComponent::TypeButton},
                  {"Decline", DialogComponent::TypeButton}},
                 Listed::All, [&](const DialogBlueprint& layout) {
                     // The background and the panel flag are checked inside the callback that
                     // ExpectLayout is given.
                     EXPECT_EQ(layout.m_background, "papersheet.bmp");
                     EXPECT_TRUE(layout.m_panel);
                     for (int i = 0; i < layout.m_components.Size(); ++i)
                     {
                         const std::string& caption = layout.m_components[i]->m_caption;
                         // A component may have no caption, but every caption that is set must be
                         // a known phrase.
                         EXPECT_TRUE(caption.empty() || language.DoesPhraseExist(caption)) << caption;
                     }
                 });
}

TEST(DeveloperToolsData, EveryPhraseIsShippedAndTheFiguresHaveTheirPlace)
{
    LanguageTable language;
    language.Load("data/language/english.txt", false);
    // These phrases only need to exist.
    for (const char* key : {"hardware_compat_title", "hardware_compat_message", "codex_performance_running"})
        EXPECT_TRUE(language.DoesPhraseExist(key)) << key;
    for (const char* key : {"codex_performance_time", "codex_performance_current", "codex_performance_min",
                            "codex_performance_avg", "codex_performance_max"})
        EXPECT_NE(LStringToString(language.LookupPhrase(key)).find("*T"), std::string::npos) << key;
}

}  // namespace
