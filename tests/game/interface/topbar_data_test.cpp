/*
 * Checks the data files behind the top bar, clock and objectives windows. Each layout file must
 * list named components of the expected types, and the English language file must hold every
 * phrase key those windows build. The layout checks go through ExpectLayout with Listed::All and a
 * callback that asserts the blueprint is a panel. The phrase check builds one key list from fixed
 * strings, element and objective name loops, prisoner category names and regime activity names,
 * then tests each key. Each tension factor's phrase must also begin with one of three marker
 * characters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/dialog_blueprint.h"
#include "dialog/dialog_component.h"
#include "dialog/layout_expectations.h"
#include "text/language_table.h"
#include "world/people/prisoner.h"
#include "world/people/thermometer.h"
#include "world/work/regime.h"

namespace
{

// The layouts of the top bar, clock and objectives sheet name what the code
// looks up, with types that let the player click them.
TEST(HeadlineWindowData, LayoutsNameEveryElementTheWindowsUse)
{
    // Passed to all three ExpectLayout calls, so every layout checked here must have m_panel set.
    auto isPanel = [](const DialogBlueprint& layout) { EXPECT_TRUE(layout.m_panel); };
    ExpectLayout("topbar.txt", "TopBar",
                 {{"Objectives", DialogComponent::TypeButton},
                  {"Balance", DialogComponent::TypeCustom},
                  {"Budget", DialogComponent::TypeCustom},
                  {"Clock", DialogComponent::TypeCustom},
                  {"Prisoners", DialogComponent::TypeCustom},
                  {"Guards", DialogComponent::TypeCustom},
                  {"Cctv", DialogComponent::TypeCustom},
                  {"Tension", DialogComponent::TypeCustom}},
                 Listed::All, isPanel);
    ExpectLayout("clock.txt", "Clock",
                 {{"ClockFace", DialogComponent::TypeCustom},
                  {"TimeNow", DialogComponent::TypeCustom},
                  {"Status", DialogComponent::TypeCustom},
                  {"Speed_0", DialogComponent::TypeButton},
                  {"Speed_Half", DialogComponent::TypeButton},
                  {"Speed_1", DialogComponent::TypeButton},
                  {"Speed_3", DialogComponent::TypeButton},
                  {"Speed_5", DialogComponent::TypeButton},
                  {"AddHour", DialogComponent::TypeButton}},
                 Listed::All, isPanel);
    // The objectives layout gets an empty component list, so the panel callback and ExpectLayout's
    // own checks are all that apply to it.
    ExpectLayout("objectives.txt", "Objectives", {}, Listed::All, isPanel);
}

TEST(HeadlineWindowData, EveryPhraseTheWindowsLookUpIsShipped)
{
    LanguageTable language;
    // The path is relative, so the test only finds the language file when run from a directory
    // that contains data/language.
    language.Load("data/language/english.txt", false);
    std::vector<std::string> keys = {
        "interfacetopbar_todo", "interfacetopbar_income", "interfacetopbar_expenses", "interfacetopbar_day",
        "interfacetopbar_budget_moneyin", "interfacetopbar_budget_moneyout", "interfacetopbar_cctv_current",
        "interfacetopbar_cctv_cap", "interfacetopbar_prisoners_types", "interfacetopbar_prisoners_capacity",
        "interfacetopbar_tooltip_totalguards", "interfacetopbar_tooltip_guardincapacitated",
        "interfacetopbar_tooltip_guardstationed", "interfacetopbar_tooltip_guardpatrolling",
        "interfacetopbar_tooltip_guardavailable", "interfacetopbar_tension_currentlevel",
        "interfacetopbar_tension_increasing", "interfacetopbar_tension_decreasing",
        "interfacetopbar_tension_description", "objective_caption_prisoners", "objective_caption_meals",
        "objective_intake_arrivals", "objective_intake_specials", "objective_intake_closed",
        "objective_intake_closed2", "objective_visitors_waiting", "objective_visitors_onsite"};
    // Each element name adds a title key and a tooltip key. For example, "Budget" gives
    // interfacetopbar_title_Budget and interfacetopbar_tooltip_Budget, so the 13 names add 26
    // keys.
    for (const char* element : {"Objectives", "Balance", "Budget", "Income", "Expenses", "Regime", "Clock", "Day",
                                "Prisoners", "Guards", "Cctv", "Tension", "Counters"})
    {
        keys.push_back(std::string("interfacetopbar_title_") + element);
        keys.push_back(std::string("interfacetopbar_tooltip_") + element);
    }
    // Each daily objective adds a name key and a description key, such as objective_Visitors and
    // objective_Visitors_description.
    for (const char* daily : {"ReadCeosLetter", "FeedAllPrisoners", "ActionRequired", "PrisonerIntake", "Outgoing",
                              "Visitors"})
    {
        keys.push_back(std::string("objective_") + daily);
        keys.push_back(std::string("objective_") + daily + "_description");
    }
    // The range is inclusive at both ends, CategoryMinSec through CategoryMaxSec; category indices
    // outside it are not checked.
    for (int category = Prisoner::CategoryMinSec; category <= Prisoner::CategoryMaxSec; ++category)
        keys.push_back(std::string("rapsheet_category_") + Prisoner::s_prisonerCategoryNames[category]);
    // Adds one key per activity index, from 0 up to NumActivities - 1, using the regime's own name
    // for each.
    for (int activity = 0; activity < Regime::NumActivities; ++activity)
        keys.push_back(std::string("regime_") + Regime::GetRegimeName(activity));
    // EXPECT rather than ASSERT, so a single run reports every missing key, each named in its
    // failure message.
    for (const std::string& key : keys)
        EXPECT_TRUE(language.DoesPhraseExist(key)) << key;

    // Each factor's phrase starts with the mark that colours it.
    for (int factor = 0; factor < Thermometer::NumFactors; ++factor)
    {
        const std::string key = "interfacetopbar_tension_" + Thermometer::GetFactorName(factor);
        // ASSERT here, because the lookup and the phrase[0] read below depend on the phrase
        // existing.
        ASSERT_TRUE(language.DoesPhraseExist(key)) << key;
        const LString phrase = language.LookupPhrase(key);
        // Stops before phrase[0] could be read from an empty string.
        ASSERT_FALSE(phrase.empty()) << key;
        // find returns npos for any first character other than '+', '=' or '-', so a phrase
        // starting with a letter fails.
        EXPECT_NE(std::u32string(U"+=-").find(phrase[0]), std::u32string::npos) << key;
    }
}

}  // namespace
