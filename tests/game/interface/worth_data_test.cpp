/*
 * Checks the data behind the report screens. The contraband layout must list seven named custom
 * components under the reports window's name, and the English language file must hold a label for
 * every valuation category and for the total.
 */
#include <gtest/gtest.h>

#include <string>

#include "dialog/dialog_component.h"
#include "dialog/layout_expectations.h"
#include "interface/reports_window.h"
#include "interface/valuation_report.h"
#include "text/language_table.h"

namespace
{

// The contraband screen finds its header, rows and key by name in the report frame's window.
TEST(WorthReportData, ContrabandLayoutNamesEveryRowTheScreenDraws)
{
    ExpectLayout("report-contraband.txt", ReportsWindow::WindowName,
                 {{"Title", DialogComponent::TypeCustom},
                  {"SupplyDemand", DialogComponent::TypeCustom},
                  {"Weapons", DialogComponent::TypeCustom},
                  {"Tools", DialogComponent::TypeCustom},
                  {"Narcotics", DialogComponent::TypeCustom},
                  {"Luxuries", DialogComponent::TypeCustom},
                  {"Key", DialogComponent::TypeCustom}},
                 Listed::All);
}

TEST(WorthReportData, EveryValuationRowAndTheTotalHaveALabel)
{
    LanguageTable language;
    language.Load("data/language/english.txt", false);
    // Covers every entry of s_categories, so a category added without a "valuation_" phrase fails
    // here, named in the message.
    for (const ValuationWindow::Category& category : ValuationWindow::s_categories)
        EXPECT_TRUE(language.DoesPhraseExist(std::string("valuation_") + category.name)) << category.name;
    EXPECT_TRUE(language.DoesPhraseExist("valuation_total"));
}

}  // namespace
