/*
 * Checks the shipped data that the jobs, finance and grants reports rely on, loading each piece
 * the way the game does. The first test checks three dialog layouts. Each must be on the paper
 * background, in the reports window, and hold a title followed by the list or canvas its screen
 * draws into. The second loads the sound blueprints and looks for two reports events by name. The
 * third uses the world fixture, so the grants script is already read. It gathers the report phrase
 * keys plus two keys per grant and checks each one against the English language file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialog/dialog_blueprint.h"
#include "dialog/dialog_component.h"
#include "dialog/layout_expectations.h"
#include "interface/finance_report.h"
#include "interface/grants_report.h"
#include "interface/jobs_report.h"
#include "interface/reports_window.h"
#include "sound/sound_blueprint_manager.h"
#include "text/language_table.h"
#include "world/grant_system.h"
#include "world/objective.h"
#include "world_fixture.h"

namespace
{

// What the jobs, finance and grants reports ship, read the way the game
// reads it: the layouts their screens look up by name and kind, their
// texts and their sounds.
TEST(BooksData, LayoutsHoldThePaperTheTitleAndWhatEachScreenDrawsIn)
{
    // The component kinds are held as ints, so the expected name and kind pairs are written with
    // these constants.
    constexpr int custom = DialogComponent::TypeCustom;
    constexpr int list = DialogComponent::TypeSelectionList;
    // Passed to each ExpectLayout call below as the extra check run on the layout it finds, so all
    // three layouts must use the same background file.
    auto onPaper = [](const DialogBlueprint& layout) { EXPECT_EQ(layout.m_background, "papersheet.bmp"); };
    ExpectLayout(JoblistWindow::LayoutName, ReportsWindow::WindowName,
                 {{"Title", custom}, {JoblistWindow::ListName, list}}, Listed::InOrder, onPaper);
    ExpectLayout(GrantsWindow::LayoutName, ReportsWindow::WindowName,
                 {{"Title", custom}, {GrantsWindow::ListName, list}}, Listed::InOrder, onPaper);
    ExpectLayout(FinanceWindow::LayoutName, ReportsWindow::WindowName,
                 {{"Title", custom}, {"Canvas", DialogComponent::TypeCanvas}}, Listed::InOrder, onPaper);
}

TEST(BooksData, TheReportsSoundsShip)
{
    SoundBlueprintManager design;
    design.LoadBlueprints();
    std::vector<std::string> events;
    // The event names are copied out of the LList into a std::vector so std::find can search them
    // with ordinary iterators.
    const LList<SoundInstanceBlueprint*>& entries = design.GetBlueprint("_Reports")->m_events;
    for (int i = 0; i < entries.Size(); ++i)
        events.push_back(entries.GetData(i)->m_eventName);
    // The streamed name tells which event was missing when one fails.
    for (const char* event : {"JobQueued", "JobInProgress"})
        EXPECT_NE(std::find(events.begin(), events.end(), event), events.end()) << event;
}

using BooksWorldData = WorldFixture;

TEST_F(BooksWorldData, EveryTextTheReportsLookUpIsInTheLanguageFile)
{
    LanguageTable english;
    english.Load("data/language/english.txt", false);
    std::vector<std::string> keys = {"job_inprogress",   "job_blocked",    "job_queued",
                                     "job_awaitingmaterials", "finances_income", "finances_expenses",
                                     "finances_total",   "finances_profit"};
    // Every grant the grants script offers, and every part of one.
    const GrantSystem& grants = *m_world->m_grantSystem;
    // Without at least one grant, the loop below adds no keys and the test would pass on the fixed
    // list alone.
    ASSERT_GT(grants.m_grants.Size(), 0);
    for (int i = 0; i < grants.m_grants.Size(); ++i)
    {
        // A grant named X requires both objective_X and objective_X_description.
        keys.push_back("objective_" + grants.m_grants[i]->m_name);
        keys.push_back("objective_" + grants.m_grants[i]->m_name + "_description");
    }
    for (const std::string& key : keys)
        EXPECT_TRUE(english.DoesPhraseExist(key)) << key;
}

}  // namespace
