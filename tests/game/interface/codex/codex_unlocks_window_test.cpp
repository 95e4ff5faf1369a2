/*
 * Opens each of the codex's unlock pages through the book fixture and compares its rows with lists
 * built from the game's own tables: special systems, campaign advisers, and buildable objects
 * followed by every material and room. Each page is expected to end with the same three locked
 * rows, which WithLockedRows appends to an expected list. Row clicks check that a locked row
 * leaves the selection at -1. The materials page is reopened several times to measure how often
 * its object rows come up locked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_fixture.h"
#include "campaign.h"
#include "interface/codex/codex_unlocks_window.h"
#include "unlock_system.h"
#include "world/material_library.h"

// The pages of what the campaign unlocks: their rows, in order, from the
// game's own tables.
namespace
{

using UnlocksPagesTest = BookFixture;

// Three trailing placeholder rows, keyed Locked, that each page is expected to end with.
const std::vector<std::string> kLockedRows = {"Locked", "Locked", "Locked"};

// Takes the list by value so callers can pass a braced list and get the extended copy back.
std::vector<std::string> WithLockedRows(std::vector<std::string> keys)
{
    keys.insert(keys.end(), kLockedRows.begin(), kLockedRows.end());
    return keys;
}

TEST_F(UnlocksPagesTest, QualificationsListTheSpecialSystemsThenThreeLockedRows)
{
    CodexWindow::PushCodexScreen(CodexScreenQualifications);
    ASSERT_NE(dynamic_cast<CodexUnlocksWindow*>(Book()), nullptr);
    EXPECT_EQ(Book()->m_title, m_language.LookupPhrase("codex_qualifications"));
    EXPECT_EQ(RowKeys(), WithLockedRows({"Electricity", "Food", "OfficerSafety", "Accounting", "Reports"}));
    for (int i = 0; i < Book()->m_entries.Size(); ++i)
    {
        const CodexEntry& entry = *Book()->m_entries[i];
        // Exactly the five named systems are open; entries 5 to 7 are the locked placeholders.
        EXPECT_EQ(entry.m_locked, i >= 5) << i;
        if (i < 5)
        {
            EXPECT_EQ(entry.m_title, m_language.LookupPhrase("unlock_special_" + entry.m_name));
        }
    }
    EXPECT_NE(Book()->GetComponent("RightPage"), nullptr);

    ClickRow("Locked");
    EXPECT_EQ(Book()->m_selected, -1) << "a locked row takes no click";
    ClickRow("Food");
    EXPECT_EQ(Book()->m_selected, 1);
    EXPECT_EQ(Book()->m_thumbnail, nullptr) << "the certificate is the page's, not the row's";
}

TEST_F(UnlocksPagesTest, ContactsListTheAdvisersButNobodyWithTheirPortraits)
{
    CodexWindow::PushCodexScreen(CodexScreenContacts);
    ASSERT_NE(dynamic_cast<CodexUnlocksWindow*>(Book()), nullptr);
    EXPECT_EQ(Book()->m_title, m_language.LookupPhrase("codex_contacts"));
    std::vector<std::string> advisers;
    // Advisers start at index 1, so entry i shows adviser i + 1: the Warden at entry 1 is adviser
    // 2, whose portrait the checks below expect.
    for (int i = 1; i < Campaign::NumAdvisers; ++i)
        advisers.push_back(Campaign::GetAdviser(i).m_id);
    ASSERT_EQ(advisers.size(), 17u);
    EXPECT_EQ(RowKeys(), WithLockedRows(advisers));
    const CodexEntry& warden = *Book()->m_entries[1];
    EXPECT_EQ(warden.m_title, m_language.LookupPhrase("adviser_name_Warden"));
    EXPECT_EQ(warden.m_image, Campaign::GetAdviser(2).m_portrait);
    EXPECT_EQ(Book()->GetComponent("Play"), nullptr) << "the borrowed layout's button goes";

    ClickRow("Warden");
    EXPECT_EQ(Book()->m_selected, 1);
    // Unlike the qualifications page, a chosen contact sets the page's thumbnail.
    EXPECT_NE(Book()->m_thumbnail, nullptr);
}

// Whether each object row of the materials page came locked.
std::vector<bool> ObjectRowsLocked(const CodexWindow& page, int objects)
{
    std::vector<bool> locked;
    for (int i = 0; i < objects; ++i)
        locked.push_back(page.m_entries[i]->m_locked);
    return locked;
}

TEST_F(UnlocksPagesTest, MaterialsListBuiltObjectsThenMaterialsAndRoomsWithAboutThreeInTenObjectsLocked)
{
    std::vector<std::string> keys;
    std::vector<std::string> details;
    for (int i = 0; i < MaterialLibrary::NumObjectTypes; ++i)
    {
        // Objects with a construction time of -1 or less are expected to stay off the page.
        if (MaterialLibrary::GetObject(i).m_constructionTime > -1.0f)
        {
            keys.push_back(UnlockSystem::GetUnlockName(UnlockSystem::TypeObject, i));
            details.push_back("Object");
        }
    }
    // Object rows come first, so this count is also the index where material rows begin.
    const int objects = static_cast<int>(keys.size());
    ASSERT_GT(objects, 20);
    ASSERT_LT(objects, MaterialLibrary::NumObjectTypes) << "things that are never built stay off the page";
    for (int i = 0; i < MaterialLibrary::NumMaterials; ++i)
    {
        keys.push_back(UnlockSystem::GetUnlockName(UnlockSystem::TypeMaterial, i));
        details.push_back("Material");
    }
    for (int i = 0; i < MaterialLibrary::NumZones; ++i)
    {
        keys.push_back(UnlockSystem::GetUnlockName(UnlockSystem::TypeRoom, i));
        details.push_back("Room");
    }

    CodexWindow::PushCodexScreen(CodexScreenMaterials);
    ASSERT_NE(dynamic_cast<CodexUnlocksWindow*>(Book()), nullptr);
    EXPECT_EQ(Book()->m_title, m_language.LookupPhrase("codex_materials"));
    EXPECT_EQ(Book()->GetComponent("Play"), nullptr);
    ASSERT_EQ(RowKeys(), WithLockedRows(keys));
    for (int i = 0; i < static_cast<int>(details.size()); ++i)
    {
        const CodexEntry& entry = *Book()->m_entries[i];
        EXPECT_EQ(entry.m_detail, MakeLString(details[i])) << i;
        EXPECT_EQ(entry.m_title, MakeLString(entry.m_name)) << i;
        if (i >= objects)
        {
            // Materials and rooms must come open; only object rows may be locked.
            EXPECT_FALSE(entry.m_locked) << entry.m_name;
        }
    }

    // Each visit draws the locks anew: over ten visits about three in ten.
    const std::vector<bool> first = ObjectRowsLocked(*Book(), objects);
    int locked = 0;
    bool differs = false;
    constexpr int kVisits = 10;
    for (int visit = 0; visit < kVisits; ++visit)
    {
        // Escape closes the page so the push builds it afresh and draws new locks.
        TapEscape();
        CodexWindow::PushCodexScreen(CodexScreenMaterials);
        const std::vector<bool> rows = ObjectRowsLocked(*Book(), objects);
        // Compares whole vectors: one row differing in any visit sets this for good.
        differs |= rows != first;
        for (bool row : rows)
            locked += row;
    }
    EXPECT_TRUE(differs);
    // Locked object rows over all visits divided by visits times object rows; with 40 objects, 120
    // locked of 400 rows gives 0.3.
    const double share = static_cast<double>(locked) / (kVisits * objects);
    EXPECT_NEAR(share, 0.3, 0.06);

    // A locked object row cannot be chosen.
    const std::vector<bool> rows = ObjectRowsLocked(*Book(), objects);
    for (int i = 0; i < objects; ++i)
    {
        // Only a locked row among the first ten is clicked; if none is locked there, nothing is
        // checked.
        if (rows[i] && i < 10)
        {
            ClickRow(Book()->m_entries[i]->m_name);
            EXPECT_EQ(Book()->m_selected, -1) << Book()->m_entries[i]->m_name;
            break;
        }
    }
}

}  // namespace
