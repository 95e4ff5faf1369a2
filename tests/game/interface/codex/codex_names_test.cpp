/*
 * Tests the Names-in-the-game codex page against the world's shipped character list. The search
 * field filters rows by an upper-cased fragment, and Clear brings back everyone. Transfer queues a
 * character for the next intake once, or reports that the character is already in the prison.
 * Other tests check that every photo's drawn height stays above the date-of-birth line, that the
 * page is empty without a world, and that rebuilding the list drops the current entry even when
 * there is no List component. The static MatchesFilter is checked directly, together with
 * BuildFilteredList upper-casing the stored search text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_fixture.h"
#include "dialog/components/input_field.h"
#include "interface/codex/codex_names_in_the_game_window.h"
#include "resource/image.h"
#include "world/people/biography_generator.h"
#include "world/people/intake_system.h"
#include "world/people/prisoner.h"
#include "world/world.h"

// The named characters' page on the shipped file: searching, choosing and
// asking for a character at the next intake.
namespace
{

class NamesTest : public BookFixture
{
protected:
    // The page is reached through the main menu row, and the reference is to whatever page the
    // book then shows.
    CodexNamesInTheGameWindow& OpenNames()
    {
        CodexWindow::PushCodexScreen(CodexScreenMain);
        ClickRow("NamesInTheGame");
        auto* page = dynamic_cast<CodexNamesInTheGameWindow*>(Book());
        EXPECT_NE(page, nullptr);
        return *page;
    }
    FastList<NameInTheGame>& Characters() { return m_world->m_biographyGenerator->m_namesInTheGame; }
    // The combined names holding the fragment in any case, in list order.
    std::vector<std::string> NamesHolding(const std::string& capitals)
    {
        std::vector<std::string> names;
        for (int i = 0; i < Characters().Size(); ++i)
        {
            std::string name = Characters()[i].m_combinedName;
            for (char& c : name)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (name.find(capitals) != std::string::npos)
                names.push_back(Characters()[i].m_combinedName);
        }
        return names;
    }
    DialogComponent* Transfer() { return Book()->GetComponent("Transfer"); }
};

TEST_F(NamesTest, TypingFiltersByAnyPartOfTheNameAndClearRestoresEveryone)
{
    CodexNamesInTheGameWindow& page = OpenNames();
    ASSERT_GT(Characters().Size(), 0);
    EXPECT_EQ(page.m_entries.Size(), Characters().Size());
    // -1 means no row is chosen, and so Transfer starts disabled.
    EXPECT_EQ(page.m_selected, -1);
    EXPECT_FALSE(Transfer()->m_enabled);
    EXPECT_TRUE(page.GetComponent("Clear")->m_caption.empty()) << "only the page's own cross shows on it";

    const std::vector<std::string> holding = NamesHolding("GRA");
    // The shipped file has a nickname that holds it.
    ASSERT_NE(std::find(holding.begin(), holding.end(), "Osric \"Gravel\" Hollenbeck"), holding.end());
    ClickOn(*page.GetComponent("Search"));
    // Typed in lower case but stored in upper case, and the first filtered row is chosen at once,
    // which enables Transfer.
    Type("gra");
    EXPECT_EQ(RowKeys(), holding);
    EXPECT_EQ(page.m_selected, 0);
    EXPECT_EQ(page.m_searchText, "GRA");
    EXPECT_EQ(dynamic_cast<InputField*>(page.GetComponent("Search"))->m_text, "GRA");
    EXPECT_TRUE(Transfer()->m_enabled);
    const NameInTheGame* first = CodexNamesInTheGameWindow::GetNITG(static_cast<NITGCodexEntry*>(page.m_entries[0]));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_combinedName, holding[0]);
    // The DoB caption follows the chosen character's date of birth.
    EXPECT_EQ(page.GetComponent("DoB")->m_caption, MakeLString(first->m_dateOfBirth));

    ClickOn(*page.GetComponent("Clear"));
    EXPECT_EQ(page.m_entries.Size(), Characters().Size());
    // Clear keeps the selection at row 0 instead of going back to -1.
    EXPECT_EQ(page.m_selected, 0);
    EXPECT_EQ(page.m_searchText, "");
}

TEST_F(NamesTest, TransferQueuesOnceAndACarriedCharacterCannotBeAskedFor)
{
    CodexNamesInTheGameWindow& page = OpenNames();
    ClickRow(Characters()[0].m_combinedName);
    ASSERT_EQ(page.m_selected, 0);
    ClickOn(*Transfer());
    // A second click adds nothing, because the first leaves the button disabled and captioned as
    // transferring.
    ClickOn(*Transfer());
    EXPECT_EQ(m_world->m_intakeSystem->m_transfers.Size(), 1);
    EXPECT_EQ(Transfer()->m_caption, m_language.LookupPhrase("codex_transferring"));
    EXPECT_FALSE(Transfer()->m_enabled);

    auto* prisoner = dynamic_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 20.5f, 20.5f));
    ASSERT_NE(prisoner, nullptr);
    // Giving character 1's identity to a placed prisoner makes that character count as in the
    // prison.
    m_world->m_biographyGenerator->GiveIdentity(Characters()[1], prisoner->m_bio);
    ClickRow(Characters()[1].m_combinedName);
    EXPECT_EQ(Transfer()->m_caption, m_language.LookupPhrase("codex_in_prison"));
    EXPECT_FALSE(Transfer()->m_enabled);
    // Character 2 is neither queued nor carried, so the button is ready again.
    ClickRow(Characters()[2].m_combinedName);
    EXPECT_EQ(Transfer()->m_caption, m_language.LookupPhrase("codex_transfer"));
    EXPECT_TRUE(Transfer()->m_enabled);
}

// The page shows a photo's middle at its own proportions, the full width of
// the "Image" box: every shipped photo ends above the date of birth.
TEST_F(NamesTest, EveryShippedPhotoFitsItsBoxAboveTheDateOfBirth)
{
    CodexNamesInTheGameWindow& page = OpenNames();
    const DialogComponent* box = page.GetComponent("Image");
    const DialogComponent* born = page.GetComponent("DoB");
    ASSERT_TRUE(box && born);
    int photos = 0;
    for (int i = 0; i < page.m_entries.Size(); ++i)
    {
        const CodexEntry& entry = *page.m_entries[i];
        // Entries without a mipmap have no photo to measure.
        if (!entry.m_mipmap)
            continue;
        ++photos;
        Image photo(entry.m_image);
        // Drawn height is box width times the visible photo height over the visible width. For
        // example, a 100×150 photo showing its full width and two thirds of its height in a
        // 120-wide box: 120×(150×0.667)/(100×1) ≈ 120.
        const float shown = box->m_w * (static_cast<float>(photo.Height()) * entry.m_imageRect[3]) /
                            (static_cast<float>(photo.Width()) * entry.m_imageRect[2]);
        EXPECT_LE(box->m_y + shown, born->m_y) << entry.m_image;
    }
    EXPECT_GT(photos, 0);
}

TEST_F(NamesTest, WithoutAWorldNobodyIsListedAndNothingCanBeAskedFor)
{
    // The world is taken from the app for the push and put back before teardown.
    World* world = m_app.m_world;
    m_app.m_world = nullptr;
    CodexWindow::PushCodexScreen(CodexScreenNamesInTheGame);
    auto* page = dynamic_cast<CodexNamesInTheGameWindow*>(Book());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_entries.Size(), 0);
    EXPECT_FALSE(page->GetComponent("Transfer")->m_enabled);
    CodexWindow::CloseCodex();
    m_app.m_world = world;
}

TEST_F(NamesTest, ANewListForgetsTheEntriesOfTheOldEvenWithoutAListComponent)
{
    CodexNamesInTheGameWindow& page = OpenNames();
    // No sprite bank is loaded here, so the face is lent.
    Characters()[0].m_headSprite = 1;
    ClickRow(Characters()[0].m_combinedName);
    ASSERT_NE(page.m_currentEntry, nullptr);

    // With the List component gone, UpdateSearchFilter must still empty the entries and clear the
    // current entry and the selection.
    page.RemoveComponent("List");
    page.m_searchText = "nobody has this";
    page.UpdateSearchFilter();
    EXPECT_EQ(page.m_entries.Size(), 0);
    EXPECT_EQ(page.m_currentEntry, nullptr);
    EXPECT_EQ(page.m_selected, -1);
    // Transfer with nothing selected does nothing.
    ClickOn(*Transfer());
    EXPECT_EQ(m_world->m_intakeSystem->m_transfers.Size(), 0);
}

TEST(NamesFilter, OnlyLettersAToZAreCapitalised)
{
    struct Case
    {
        const char* name;
        const char* filter;
        bool matches;
    };
    const Case cases[] = {
        {"Osric \"Gravel\" Hollenbeck", "", true},
        {"Osric \"Gravel\" Hollenbeck", "GRAVEL", true},
        {"Osric \"Gravel\" Hollenbeck", "KNUCKLE", false},
        // A UTF-8 letter is left as it is, bytes and all.
        {"Zo\xc3\xab Ray", "ZO\xc3\xab", true},
        {"Zo\xc3\xab Ray", "ZO\xc3\x8b", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CodexNamesInTheGameWindow::MatchesFilter(c.name, c.filter), c.matches) << c.name << " / " << c.filter;

    // A page made without the book; BuildFilteredList upper-cases only a to z in the stored text,
    // so the multibyte bytes and the "!" stay.
    CodexNamesInTheGameWindow page;
    page.m_searchText = "zo\xc3\xab ray!";
    page.BuildFilteredList();
    EXPECT_EQ(page.m_searchText, "ZO\xc3\xab RAY!");
}

}  // namespace
