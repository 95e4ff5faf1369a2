#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dialog/dialog_blueprint.h"
#include "dialog/dialog_component.h"
#include "interface/reports_window.h"
#include "interface/valuation_report.h"
#include "text/language_table.h"

namespace
{

// The contraband screen finds its header, rows and key by name in the report frame's window.
TEST(WorthReportData, ContrabandLayoutNamesEveryRowTheScreenDraws)
{
    DialogBlueprint blueprint;
    ASSERT_TRUE(blueprint.LoadBlueprint("report-contraband.txt"));
    EXPECT_EQ(blueprint.m_name, ReportsWindow::WindowName);
    std::map<std::string, int> found;
    for (int i = 0; i < blueprint.m_components.Size(); ++i)
        found[blueprint.m_components[i]->m_name] = blueprint.m_components[i]->m_type;
    const std::map<std::string, int> expected = {
        {"Title", DialogComponent::TypeCustom},     {"SupplyDemand", DialogComponent::TypeCustom},
        {"Weapons", DialogComponent::TypeCustom},   {"Tools", DialogComponent::TypeCustom},
        {"Narcotics", DialogComponent::TypeCustom}, {"Luxuries", DialogComponent::TypeCustom},
        {"Key", DialogComponent::TypeCustom}};
    EXPECT_EQ(found, expected);
}

TEST(WorthReportData, EveryValuationRowAndTheTotalHaveALabel)
{
    LanguageTable language;
    language.Load("data/language/english.txt", false);
    for (const ValuationWindow::Category& category : ValuationWindow::s_categories)
        EXPECT_TRUE(language.DoesPhraseExist(std::string("valuation_") + category.name)) << category.name;
    EXPECT_TRUE(language.DoesPhraseExist("valuation_total"));
}

}  // namespace
