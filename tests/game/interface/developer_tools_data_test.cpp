#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dialog/dialog_blueprint.h"
#include "dialog/dialog_component.h"
#include "interface/hardware_compat_window.h"
#include "text/language_table.h"

// The survey's shipped layout and the texts of the survey and the
// performance test's panel.
namespace
{

TEST(DeveloperToolsData, TheSurveyIsAPaperPanelWithEveryPartItDraws)
{
    DialogBlueprint blueprint;
    ASSERT_TRUE(blueprint.LoadBlueprint(HardwareCompatWindow::LayoutName));
    EXPECT_EQ(blueprint.m_name, "HardwareCompat");
    EXPECT_EQ(blueprint.m_background, "papersheet.bmp");
    EXPECT_TRUE(blueprint.m_panel);
    std::map<std::string, int> found;
    LanguageTable language;
    language.Load("data/language/english.txt", false);
    for (int i = 0; i < blueprint.m_components.Size(); ++i)
    {
        const auto* component = blueprint.m_components[i];
        found[component->m_name] = component->m_type;
        if (!component->m_caption.empty())
        {
            EXPECT_TRUE(language.DoesPhraseExist(component->m_caption)) << component->m_caption;
        }
    }
    const std::map<std::string, int> expected = {
        {"Title", DialogComponent::TypeCustom},  {"Message", DialogComponent::TypeCanvas},
        {"Info", DialogComponent::TypeCustom},   {"Accept", DialogComponent::TypeButton},
        {"Decline", DialogComponent::TypeButton},
    };
    EXPECT_EQ(found, expected);
}

TEST(DeveloperToolsData, EveryPhraseIsShippedAndTheFiguresHaveTheirPlace)
{
    LanguageTable language;
    language.Load("data/language/english.txt", false);
    for (const char* key : {"hardware_compat_title", "hardware_compat_message", "codex_performance_running"})
        EXPECT_TRUE(language.DoesPhraseExist(key)) << key;
    for (const char* key : {"codex_performance_time", "codex_performance_current", "codex_performance_min",
                            "codex_performance_avg", "codex_performance_max"})
        EXPECT_NE(LStringToString(language.LookupPhrase(key)).find("*T"), std::string::npos) << key;
}

}  // namespace
