/*
 * Reads the shipped files behind the staff, regime and policy reports the way the game does, and
 * checks them against the code's names. Each layout must sit on the papersheet.bmp background and
 * list its components in the order and of the types given. Every language key the reports look up
 * must have an English phrase. That includes keys built from regime activity names, misconduct
 * report names and the captions stored in the regime layout itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/dialog_blueprint.h"
#include "dialog/dialog_component.h"
#include "dialog/layout_expectations.h"
#include "interface/policy_report.h"
#include "interface/regime_report.h"
#include "interface/reports_window.h"
#include "interface/staff_report.h"
#include "text/language_table.h"
#include "world/security/misconduct_system.h"
#include "world/work/regime.h"

// What the game ships for the staff, regime and policy reports, read the
// way the game reads it.
namespace
{

// A report's layout is the report frame's window on its paper, holding just
// these components in this order.
void ExpectReportLayout(const char* file, const std::vector<Expected>& components)
{
    // InOrder checks the order of the components, and the extra check makes every report layout's
    // background the paper sheet.
    ExpectLayout(file, ReportsWindow::WindowName, components, Listed::InOrder,
                 [](const DialogBlueprint& layout) { EXPECT_EQ(layout.m_background, "papersheet.bmp"); });
}

TEST(RulesReportData, LayoutsHoldTheirComponentsOfTheirTypes)
{
    constexpr int custom = DialogComponent::TypeCustom;
    constexpr int list = DialogComponent::TypeSelectionList;
    constexpr int menu = DialogComponent::TypeDropDownMenu;
    ExpectReportLayout(StaffWindow::LayoutName, {{"Title", custom}, {"Canvas", DialogComponent::TypeCanvas}});
    // The regime layout has three components named Caption, so only their places in the order tell
    // them apart.
    ExpectReportLayout(RegimeWindow::LayoutName, {{"Title", custom},
                                                  {RegimeWindow::HoursName, list},
                                                  {RegimeWindow::ToolsName, list},
                                                  {"Caption", custom},
                                                  {RegimeWindow::QuantityName, menu},
                                                  {"Caption", custom},
                                                  {RegimeWindow::VarietyName, menu},
                                                  {"Caption", custom},
                                                  {"MealCost", custom},
                                                  {"TotalMealCost", custom}});
    ExpectReportLayout(PolicyWindow::LayoutName,
                       {{"Title", custom}, {PolicyWindow::ListName, list}, {PolicyWindow::ChooserName, menu}});
}

TEST(RulesReportData, EveryKeyTheReportsLookUpHasAPhrase)
{
    LanguageTable english;
    english.Load("data/language/english.txt", false);
    std::vector<std::string> keys = {
        "report_staff_title",
        "report_staff_group_builders",
        "report_staff_group_staff",
        "report_staff_group_guards",
        "report_staff_group_administrators",
        "report_staff_group_prisoners_high",
        "report_staff_group_prisoners_normal",
        "report_staff_group_prisoners_low",
        "dialog_open",
        "dialog_closed",
        "dialog_none",
        "dialog_low",
        "dialog_medium",
        "dialog_high",
        "regime_currenttime",
        "policy_title",
        "policy_search",
        "policy_prisoner",
        "policy_cell",
        "policy_punishment",
    };
    // One key per regime activity, named "regime_" plus the activity's name.
    for (int activity = 0; activity < Regime::NumActivities; ++activity)
        keys.push_back(std::string("regime_") + Regime::GetRegimeName(activity));
    // One key per misconduct type from its report name.
    for (int type = 0; type < NumMisconductTypes; ++type)
        keys.push_back("misconduct_reporttype_" + MisconductSystem::GetReportName(type));
    // The captions of the regime's layout name keys too.
    DialogBlueprint regime;
    // The layout must load, or its captions could not be added as keys.
    ASSERT_TRUE(regime.LoadBlueprint(RegimeWindow::LayoutName));
    for (int i = 0; i < regime.m_components.Size(); ++i)
    {
        if (regime.m_components[i]->m_name == "Caption")
            keys.push_back(regime.m_components[i]->m_caption);
    }
    for (const std::string& key : keys)
        EXPECT_TRUE(english.DoesPhraseExist(key)) << key;
    // The staff title phrase must also contain "*X".
    EXPECT_EQ(LStringToString(english.LookupPhrase("report_staff_title")).find("*X") != std::string::npos, true);
}

}  // namespace
