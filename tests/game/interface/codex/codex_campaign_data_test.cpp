/*
 * Checks the shipped data behind the book's campaign and new-game pages without drawing anything.
 * The English language file, the layout files, and each chapter's scripts and files are loaded
 * straight from disk. Layouts must list the expected components, and every button or caption must
 * have its phrase. Every page and chapter phrase that is looked up must exist. Each offered
 * chapter and scene must have its script function, map and picture. ChapterDefines builds a fresh
 * script system on each call, so one chapter's scripts cannot affect another's check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "campaign.h"
#include "dialog/dialog_blueprint.h"
#include "dialog/dialog_component.h"
#include "dialog/layout_expectations.h"
#include "filesys/file_system_utils.h"
#include "script/script_system.h"
#include "text/language_table.h"
#include "tosser/directory_data.h"
#include "tosser/llist.h"

// What the book's campaign, load, save and new-game pages need from the
// shipped data: their layouts, their texts, and a script function, map and
// picture behind every chapter and scene they offer.
namespace
{

// Captions are the phrases of the window's name and the component's, in
// lower case.
std::string CaptionKey(std::string name)
{
    // Lower-cases byte by byte through unsigned char, so bytes above 127 never reach tolower as
    // negative values; for example, "WorldSize" becomes "codex_worldsize".
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return "codex_" + name;
}

TEST(CodexPagesData, LayoutsNameEveryComponentThePagesUse)
{
    LanguageTable language;
    language.Load("data/language/english.txt", false);
    // Buttons and captions show the phrase of their name.
    auto namesShip = [&](const DialogBlueprint& layout) {
        // Only buttons and captions need a phrase; custom, list, canvas and drop-down components
        // are skipped.
        for (int i = 0; i < layout.m_components.Size(); ++i)
        {
            const auto* component = layout.m_components[i];
            if (component->m_type == DialogComponent::TypeButton || component->m_type == DialogComponent::TypeCaption)
            {
                EXPECT_TRUE(language.DoesPhraseExist(CaptionKey(component->m_name))) << component->m_name;
            }
        }
    };
    // namesShip is passed in alongside the expected names and types, which is how the phrase rule
    // is applied to each layout.
    ExpectLayout("codex-campaign.txt", "Codex",
                 {{"Title", DialogComponent::TypeCustom},
                  {"List", DialogComponent::TypeSelectionList},
                  {"Selected", DialogComponent::TypeCustom},
                  {"Image", DialogComponent::TypeCustom},
                  {"Description", DialogComponent::TypeCanvas},
                  {"Play", DialogComponent::TypeButton},
                  {"SavePath", DialogComponent::TypeCustom}},
                 Listed::All, namesShip);
    ExpectLayout("codex-new.txt", "Codex",
                 {{"Title", DialogComponent::TypeCustom},
                  {"List", DialogComponent::TypeSelectionList},
                  {"WorldSizeCaption", DialogComponent::TypeCustom},
                  {"WorldSize", DialogComponent::TypeDropDownMenu},
                  {"Play", DialogComponent::TypeButton}},
                 Listed::All, namesShip);
}

TEST(CodexPagesData, EveryPhraseThePagesLookUpIsShipped)
{
    LanguageTable language;
    language.Load("data/language/english.txt", false);
    std::vector<std::string> keys = {"codex_campaign",        "codex_cutscenes",        "codex_load",
                                     "codex_save",            "codex_new",              "dialog_load",
                                     "dialog_save",           "codex_option_fogofwar",  "codex_tooltip_fogofwar",
                                     "codex_option_intake",   "codex_tooltip_intake"};
    // Row 0 is left out for both chapters and cutscenes. Every later chapter needs a title phrase
    // and a "_description" phrase, both built from its id.
    for (int row = 1; row < Campaign::NumChapters; ++row)
    {
        const std::string id = Campaign::GetChapter(row).m_id;
        keys.push_back("campaignchapter_" + id);
        keys.push_back("campaignchapter_" + id + "_description");
    }
    for (int row = 1; row < Campaign::NumCutscenes; ++row)
        keys.push_back("campaigncutscene_" + Campaign::GetCutscene(row).m_name);
    for (const std::string& key : keys)
        EXPECT_TRUE(language.DoesPhraseExist(key)) << key;
}

// Whether the chapter's scripts define a global function of that name.
bool ChapterDefines(const std::string& chapter, const std::string& function)
{
    ScriptSystem scripts;
    // Initialise comes before parsing, and every call starts from an empty script state.
    scripts.Initialise();
    scripts.ParseAllScripts(Campaign::GetChapterFolder(chapter));
    // The name is pasted into the command text, so it must be a plain identifier. type() of an
    // undefined global gives 'nil', so found becomes false rather than raising an error; the
    // test's last check relies on this.
    scripts.ParseCommand("ChapterProbe = { found = type(" + function + ") == 'function' }");
    LList<std::string> path;
    path.PutDataAtEnd("ChapterProbe");
    DirectoryData found;
    // Returns false both when the probe table cannot be read and when the name is not a function.
    return scripts.GetData(path, "found", found) && found.GetBool();
}

TEST(CodexPagesData, EveryOfferedChapterAndSceneHasItsFunctionMapAndPicture)
{
    const struct
    {
        const char* chapter;
        const char* function;
        const char* map;
        // Chapters 1, 2 and 4 are the ones offered. Each picture comes from the campaign's own
        // chapter table, while the function and map names are written out here.
        std::string picture;
    } offered[] = {
        {"DeathRow", "BeginChapter", "deathrow", Campaign::GetChapter(1).m_image},
        {"Food", "BeginChapter", "food", Campaign::GetChapter(2).m_image},
        {"Riot", "BeginChapter", "riot", Campaign::GetChapter(4).m_image},
    };
    for (const auto& row : offered)
    {
        SCOPED_TRACE(row.chapter);
        EXPECT_TRUE(ChapterDefines(row.chapter, row.function));
        // A chapter's map is the .prison file named after it inside the chapter folder; for
        // example, Food's is food.prison.
        EXPECT_TRUE(DoesFileExist(Campaign::GetChapterFolder(row.chapter) + row.map + ".prison"));
        EXPECT_TRUE(DoesFileExist(row.picture)) << row.picture;
    }
    for (int row = 1; row < Campaign::NumCutscenes; ++row)
    {
        const CampaignCutscene cutscene = Campaign::GetCutscene(row);
        SCOPED_TRACE(cutscene.m_name);
        // Each cutscene names its own chapter and function, so it is checked against that
        // chapter's scripts.
        EXPECT_TRUE(ChapterDefines(cutscene.m_chapter, cutscene.m_functionName)) << cutscene.m_functionName;
        EXPECT_TRUE(DoesFileExist(cutscene.m_image)) << cutscene.m_image;
    }
    // A name the scripts do not define is not found.
    EXPECT_FALSE(ChapterDefines("Food", "CutsceneNobodyWrote"));
}

}  // namespace
