/*
 * Checks the data behind the paper windows: biography, rap sheet, letter and polaroid. The layout
 * table lists each file's window name, expected background picture and the components the code
 * looks up, with their types. The first test passes each entry to ExpectLayout. The second loads
 * the English language table and checks that every needed key exists. These are fixed phrase keys,
 * one key per prisoner category and misconduct type, each layout's lowercased title key and every
 * non-empty component caption.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "dialog/dialog_blueprint.h"
#include "dialog/dialog_component.h"
#include "dialog/layout_expectations.h"
#include "text/language_table.h"
#include "world/people/prisoner.h"
#include "world/security/misconduct_report.h"
#include "world/security/misconduct_system.h"

namespace
{

// One layout file, the window it must define, the background it must name and the components that
// must be present.
struct Layout
{
    const char* file;
    const char* window;
    const char* background;
    std::vector<Expected> components;
};

// Only the rap sheet expects a folder picture; the polaroid must define its window but no
// components are required of it.
const Layout kLayouts[] = {
    {"biography.txt",
     "Biography",
     "",
     {{"Title", DialogComponent::TypeCustom},
      {"Info", DialogComponent::TypeCustom},
      {"Actions", DialogComponent::TypeSelectionList},
      {"Show", DialogComponent::TypeButton}}},
    {"rapsheet.txt",
     "Rapsheet",
     "rapsheet-folder.png",
     {{"Title", DialogComponent::TypeCustom},
      {"Mugshot", DialogComponent::TypeCustom},
      {"Age", DialogComponent::TypeCustom},
      {"Category", DialogComponent::TypeCustom},
      {"CategoryDropDown", DialogComponent::TypeDropDownMenu},
      {"Traits", DialogComponent::TypeCustom},
      {"BioTitle", DialogComponent::TypeCustom},
      {"ConvictionTitle", DialogComponent::TypeCustom},
      {"MisconductsTitle", DialogComponent::TypeCustom},
      {"Bio", DialogComponent::TypeCanvas},
      {"Convictions", DialogComponent::TypeSelectionList},
      {"Served", DialogComponent::TypeCustom},
      {"Misconducts", DialogComponent::TypeCustom},
      {"Search", DialogComponent::TypeButton},
      {"SearchCell", DialogComponent::TypeButton},
      {"SearchCellBlock", DialogComponent::TypeButton},
      {"Close", DialogComponent::TypeButton}}},
    {"letter.txt",
     "Letter",
     "",
     {{"CloseLetter", DialogComponent::TypeButton}, {"DeleteLetter", DialogComponent::TypeButton}}},
    {"polaroid.txt", "Polaroid", "", {}},
};

// The layouts of the papers name what the code looks up, with the types it
// needs, and the rap sheet's folder picture.
TEST(PapersData, LayoutsNameEveryComponentTheWindowsUse)
{
    for (const Layout& layout : kLayouts)
    {
        // The lambda compares each loaded blueprint's background with the table's entry.
        ExpectLayout(layout.file, layout.window, layout.components, Listed::All,
                     [&](const DialogBlueprint& blueprint) { EXPECT_EQ(blueprint.m_background, layout.background); });
    }
}

// Every phrase the papers look up, and every caption and title of their
// layouts, has its English text.
TEST(PapersData, EveryPhraseThePapersShowIsShipped)
{
    LanguageTable language;
    language.Load("data/language/english.txt", false);
    std::vector<std::string> keys = {
        "biography_selected", "job_inprogress", "BROKEN", "rapsheet_bio", "rapsheet_bio_med", "rapsheet_bio_long",
        "rapsheet_age", "rapsheet_category", "rapsheet_conviction_text", "rapsheet_found_text", "rapsheet_guilty",
        "rapsheet_notguilty", "rapsheet_served", "rapsheet_served_time", "rapsheet_time", "job_searchentity",
        "job_searchcell", "job_searchcellblock", "job_searchingentity", "misconduct_reporttype_none"};
    // Category 0 gets no key; keys are built for categories 1 up to NumCategories - 1.
    for (int category = 1; category < Prisoner::NumCategories; ++category)
        keys.push_back(std::string("rapsheet_category_") + Prisoner::s_prisonerCategoryNames[category]);
    // One key per misconduct type from MisconductDestruction up to, but not including,
    // NumMisconductTypes; the none key is listed separately above.
    for (int type = MisconductDestruction; type < NumMisconductTypes; ++type)
        keys.push_back("misconduct_reporttype_" + MisconductSystem::GetReportName(type));
    for (const Layout& layout : kLayouts)
    {
        DialogBlueprint blueprint;
        // ASSERT stops the test if a layout fails to load, so an empty blueprint's captions are
        // never checked.
        ASSERT_TRUE(blueprint.LoadBlueprint(layout.file));
        // Windows without a caption show "<name>_title", lower case.
        std::string title = std::string(layout.window) + "_title";
        // Each char is converted to unsigned char before tolower, since a negative char value is
        // undefined there; Rapsheet gives rapsheet_title.
        std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c) { return std::tolower(c); });
        keys.push_back(title);
        for (int i = 0; i < blueprint.m_components.Size(); ++i)
        {
            if (!blueprint.m_components[i]->m_caption.empty())
                keys.push_back(blueprint.m_components[i]->m_caption);
        }
    }
    for (const std::string& key : keys)
        EXPECT_TRUE(language.DoesPhraseExist(key)) << key;
}

}  // namespace
