/*
 * Checks the data that the codex pages and the graphics confirmation read, loaded the way the game
 * loads it, without running a game. ExpectLayout compares a blueprint file's window name and named
 * components against expected component types. The phrase tests gather keys from a fixed list,
 * from every caption in the loaded layouts, and from the unlock and adviser tables. They then
 * require an English phrase for each key. The gallery and qualification test also requires their
 * two images to exist.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campaign.h"
#include "dialog/dialog_blueprint.h"
#include "dialog/dialog_component.h"
#include "dialog/layout_expectations.h"
#include "filesys/file_system_utils.h"
#include "text/language_table.h"
#include "unlock_system.h"

// What the game ships for the options, names-in-the-game and display
// confirmation windows, read the way the game reads it.
namespace
{

// Short names for the two component types used most in the expectations below.
constexpr int kCustom = DialogComponent::TypeCustom;
constexpr int kButton = DialogComponent::TypeButton;

TEST(OptionsData, LayoutsHoldTheComponentsThePagesUseOfTheirTypes)
{
    // Every options sub-page layout carries the book's own Title and List as well, and withBook
    // appends that pair to a page's own entries. For example, the graphics page is checked for its
    // 8 own components plus these 2.
    const std::vector<Expected> book = {{"Title", kCustom}, {"List", DialogComponent::TypeSelectionList}};
    auto withBook = [&](std::vector<Expected> own) {
        own.insert(own.end(), book.begin(), book.end());
        return own;
    };
    // The options page itself is expected to hold only the shared book pair.
    ExpectLayout("codex-options.txt", "Codex", book);
    ExpectLayout("codex-optionsgraphics.txt", "Codex",
                 withBook({{"Resolution", DialogComponent::TypeDropDownMenu},
                           {"Filtering", DialogComponent::TypeDropDownMenu},
                           {"Windowed", DialogComponent::TypeCheckBox},
                           {"Apply", kButton},
                           {"OptionsTitle", kCustom},
                           {"ResolutionCaption", kCustom},
                           {"FilteringCaption", kCustom},
                           {"WindowedCaption", kCustom}}));
    ExpectLayout("codex-optionssound.txt", "Codex",
                 withBook({{"Volume", DialogComponent::TypeInputSlider},
                           {"Frequency", DialogComponent::TypeDropDownMenu},
                           {"SwapStereo", DialogComponent::TypeCheckBox},
                           {"Apply", kButton},
                           {"OptionsTitle", kCustom},
                           {"VolumeCaption", kCustom},
                           {"FrequencyCaption", kCustom},
                           {"SwapStereoCaption", kCustom},
                           {"EnableDSPCaption", kCustom}}));
    ExpectLayout("codex-optionsgameplay.txt", "Codex",
                 withBook({{"Autosave", DialogComponent::TypeInputField},
                           {"RenderRooms", DialogComponent::TypeCheckBox},
                           {"Apply", kButton},
                           {"OptionsTitle", kCustom},
                           {"AutosaveCaption", kCustom},
                           {"RoomCheckerboxCaption", kCustom}}));
    ExpectLayout("codex-timelapse.txt", "Codex",
                 withBook({{"CameraMode", DialogComponent::TypeDropDownMenu},
                           {"FPS", DialogComponent::TypeDropDownMenu},
                           {"Interval", DialogComponent::TypeDropDownMenu},
                           {"Quality", DialogComponent::TypeDropDownMenu},
                           {"Record", kButton},
                           {"SaveSettings", kButton},
                           {"TimeLapseTitle", kCustom},
                           {"CameraModeCaption", kCustom},
                           {"FPSCaption", kCustom},
                           {"IntervalCaption", kCustom},
                           {"QualityCaption", kCustom},
                           {"UnsupportedError", DialogComponent::TypeCanvas}}));
    ExpectLayout("codex-nitgs.txt", "Codex",
                 withBook({{"Search", DialogComponent::TypeInputField},
                           {"Clear", kButton},
                           {"Transfer", kButton},
                           {"DoB", kCustom},
                           {"Image", kCustom},
                           {"Selected", kCustom},
                           {"Description", DialogComponent::TypeCanvas}}));
    // The graphics confirmation is its own window rather than a page of the book, so its
    // expectations have no shared pair.
    ExpectLayout("graphics-confirm.txt", "GraphicsConfirm",
                 {{"Message", DialogComponent::TypeCanvas}, {"Accept", kButton}, {"Revert", kButton}});
}

TEST(OptionsData, EveryKeyThePagesAndLayoutsLookUpHasAPhrase)
{
    LanguageTable english;
    english.Load("data/language/english.txt", false);
    // These are the keys the page code looks up by name, as opposed to captions that come from a
    // layout file.
    std::vector<std::string> keys = {
        "codex_options", "codex_options_graphics", "codex_options_audio", "codex_options_gameplay",
        "codex_options_timelapse", "codex_options_resolutionauto", "codex_options_nofiltering",
        "codex_options_multisampled", "codex_options_supersampled", "codex_options_11khz", "codex_options_22khz",
        "codex_options_44khz", "codex_nitgs", "codex_transfer", "codex_transferring", "codex_in_prison",
        "graphicschange_message", "graphicschange_time", "codex_timelapse_stop",
    };
    const char* layouts[] = {"codex-optionsgraphics.txt", "codex-optionssound.txt", "codex-optionsgameplay.txt",
                             "codex-nitgs.txt", "graphics-confirm.txt", "codex-timelapse.txt"};
    for (const char* file : layouts)
    {
        DialogBlueprint layout;
        ASSERT_TRUE(layout.LoadBlueprint(file)) << file;
        // The window's caption and each component's caption are looked up as phrases, so each
        // non-empty one becomes a key too. An empty caption has nothing to look up.
        if (!layout.m_caption.empty())
            keys.push_back(layout.m_caption);
        for (int i = 0; i < layout.m_components.Size(); ++i)
        {
            if (!layout.m_components[i]->m_caption.empty())
                keys.push_back(layout.m_components[i]->m_caption);
        }
    }
    // Each missing key is reported by name, so one run lists every absent phrase rather than
    // stopping at the first.
    for (const std::string& key : keys)
        EXPECT_TRUE(english.DoesPhraseExist(key)) << key;
}

// The gallery and the unlocks pages: their layouts, their pictures and the
// texts of their titles and rows.
TEST(GalleryAndUnlocksData, LayoutsPicturesAndPhrasesAreShipped)
{
    // The gallery layout has its own Close button and an icon box as its list. The qualification
    // layout has a RightPage instead of a description.
    ExpectLayout("codex-polaroids.txt", "Codex",
                 {{"Title", kCustom},
                  {"List", DialogComponent::TypeIconBox},
                  {"Close", kButton},
                  {"Selected", kCustom},
                  {"Image", kCustom},
                  {"Description", DialogComponent::TypeCanvas}});
    ExpectLayout("codex-qualification.txt", "Codex",
                 {{"Title", kCustom},
                  {"List", DialogComponent::TypeSelectionList},
                  {"Selected", kCustom},
                  {"RightPage", kCustom}});
    EXPECT_TRUE(DoesFileExist("data/qualification.bmp"));
    EXPECT_TRUE(DoesFileExist("data/polaroids/blank.png"));

    LanguageTable english;
    english.Load("data/language/english.txt", false);
    std::vector<std::string> keys = {"codex_polaroids", "codex_close", "codex_qualifications", "codex_contacts",
                                     "codex_materials", "campaignchapter_locked"};
    // Each special unlock needs a phrase named by the prefix plus the name UnlockSystem gives that
    // unlock.
    for (int i = 0; i < UnlockSystem::NumSpecials; ++i)
        keys.push_back("unlock_special_" + UnlockSystem::GetSpecialUnlockName(i));
    // Advisers are checked from index 1, so the adviser at index 0 needs no adviser_name phrase
    // for this test to pass.
    for (int i = 1; i < Campaign::NumAdvisers; ++i)
        keys.push_back("adviser_name_" + Campaign::GetAdviser(i).m_id);
    for (const std::string& key : keys)
        EXPECT_TRUE(english.DoesPhraseExist(key)) << key;
}

}  // namespace
