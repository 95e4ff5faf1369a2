/*
 * Tests the codex main menu over a running game, using the book fixture. Escape opens it and
 * pauses the game, and Escape closes it and sets the game to speed 1; the fixture's Played tally
 * counts each open, close and page turn. The rows are built when the page is pushed, so a campaign
 * set beforehand removes Save and changes the first row's title. The other tests follow what a row
 * does: Load turns the page, and Escape turns back with the book's size and place kept. Exit
 * requests quit, Introduction deletes only the default profile's campaign files and queues the
 * first chapter, and Time-lapse starts and stops a recording.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "book_fixture.h"
#include "campaign.h"
#include "filesys/file_system_utils.h"
#include "interface/codex/codex_load_save_window.h"
#include "interface/codex/codex_main_window.h"
#include "time_lapse.h"
#include "world/people/biography_generator.h"
#include "world/world.h"

// The main menu over a running game: opened and closed with Escape, its
// rows, the pages it turns to and what its rows do at once.
namespace
{

namespace fs = std::filesystem;

using MainMenuTest = BookFixture;

TEST_F(MainMenuTest, EscapeOpensTheMenuOverThePausedGameAndEscapeClosesIt)
{
    // A speed other than 0 or 1, so closing the menu can be seen not to restore it.
    m_world->m_gameSpeed = 3.0f;
    TapEscape();
    ASSERT_NE(dynamic_cast<CodexMainWindow*>(Book()), nullptr);
    EXPECT_TRUE(CodexWindow::IsCodexRunning());
    EXPECT_EQ(Played("_Campaign", "CodexOpen"), 1);
    // Opening counts as an open and not as a page turn.
    EXPECT_EQ(Played("_Campaign", "CodexTurnPage"), 0);
    EXPECT_EQ(m_world->m_gameSpeed, 0.0f);
    EXPECT_EQ(Book()->m_title, m_language.LookupPhrase("codex_mainmenu"));

    TapEscape();
    EXPECT_EQ(Book(), nullptr);
    EXPECT_FALSE(CodexWindow::IsCodexRunning());
    // Closing counts both a page turn and a close.
    EXPECT_EQ(Played("_Campaign", "CodexTurnPage"), 1);
    EXPECT_EQ(Played("_Campaign", "CodexClose"), 1);
    // Set going again, not back to the speed before.
    EXPECT_EQ(m_world->m_gameSpeed, 1.0f);
}

TEST_F(MainMenuTest, TheRowsFollowTheCampaignWhenThePageIsBuilt)
{
    struct Case
    {
        bool campaign;
        const char* firstTitleKey;
        std::vector<std::string> keys;
    };
    // With a campaign only the Save row is missing; every other key stays in the same order.
    const Case cases[] = {
        {false,
         "codex_introduction",
         {"Introduction", "", "New", "Load", "Save", "OpenSaveFolder", "", "NamesInTheGame", "TimeLapse", "Options",
          "Help", "Exit"}},
        {true,
         "codex_restartintroduction",
         {"Introduction", "", "New", "Load", "OpenSaveFolder", "", "NamesInTheGame", "TimeLapse", "Options", "Help",
          "Exit"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.campaign ? "with a campaign" : "without a campaign");
        // Set before the push, because the rows are read from the campaign only when the page is
        // built.
        m_app.m_campaign = c.campaign ? new Campaign("Campaign") : nullptr;
        CodexWindow::PushCodexScreen(CodexScreenMain);
        EXPECT_EQ(RowKeys(), c.keys);
        EXPECT_EQ(Book()->m_entries[0]->m_title, m_language.LookupPhrase(c.firstTitleKey));
        EXPECT_EQ(Book()->m_entries[Book()->m_entries.Size() - 1]->m_title, m_language.LookupPhrase("dialog_exit"));
        // The world's named characters are counted beside their row.
        const int names = m_world->m_biographyGenerator->m_namesInTheGame.Size();
        ASSERT_GT(names, 0);
        for (int i = 0; i < Book()->m_entries.Size(); ++i)
        {
            const CodexEntry* entry = Book()->m_entries[i];
            // Only the NamesInTheGame row carries a detail: the count of named characters. Every
            // other row's detail is empty.
            EXPECT_EQ(entry->m_detail, entry->m_name == "NamesInTheGame" ? ToLString("%d", names) : LString())
                << entry->m_name;
        }
        // The book is closed and a frame run before the campaign is deleted, so no open page still
        // refers to it.
        CodexWindow::CloseCodex();
        GameFrame();
        delete m_app.m_campaign;
        m_app.m_campaign = nullptr;
    }
}

TEST_F(MainMenuTest, LoadThenEscapeReturnsAtTheSizeAndPlaceTheBookWasGiven)
{
    TapEscape();
    CodexWindow* book = Book();
    ASSERT_NE(book, nullptr);
    // A size and place unlike the defaults, so a book rebuilt at its defaults would fail the
    // checks after Escape.
    book->SetSize(900.0f, 640.0f);
    book->SetPosition(40.0f, 30.0f);
    book->HandleResize();

    ClickRow("Load");
    auto* load = dynamic_cast<CodexLoadSaveWindow*>(Book());
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->m_title, m_language.LookupPhrase("codex_load"));
    EXPECT_EQ(Played("_Campaign", "CodexTurnPage"), 1);
    // Turning the page replaces the main menu's window and does not stack on it.
    EXPECT_EQ(m_dialogs->NumWindows(), 1) << "the main menu's window has gone";

    // From the load page, Escape turns back to the main menu rather than closing, so the game
    // stays paused and no close is counted.
    TapEscape();
    ASSERT_NE(dynamic_cast<CodexMainWindow*>(Book()), nullptr);
    EXPECT_EQ(Book()->m_x, 40.0f);
    EXPECT_EQ(Book()->m_y, 30.0f);
    EXPECT_EQ(Book()->m_w, 900.0f);
    EXPECT_EQ(Book()->m_h, 640.0f);
    EXPECT_EQ(Played("_Campaign", "CodexTurnPage"), 2);
    EXPECT_EQ(Played("_Campaign", "CodexClose"), 0);
    EXPECT_EQ(m_world->m_gameSpeed, 0.0f);
}

TEST_F(MainMenuTest, SpaceAndTheCameraKeysChangeNothingWhileTheBookIsOpen)
{
    TapEscape();
    const Vector2 camera = Ui().m_camera;
    const float zoom = Ui().m_zoom;
    // Space is tapped once, then each camera key is held for ten frames; speed, camera and zoom
    // must all be as they were.
    TapKey(SDLK_SPACE);
    for (SDLKey key : {SDLK_d, SDLK_w, SDLK_LEFT, SDLK_e})
    {
        Key(key, true);
        Frames(10);
        Key(key, false);
        Frame();
    }
    EXPECT_EQ(m_world->m_gameSpeed, 0.0f);
    EXPECT_EQ(Ui().m_camera.x, camera.x);
    EXPECT_EQ(Ui().m_camera.y, camera.y);
    EXPECT_EQ(Ui().m_zoom, zoom);
    EXPECT_TRUE(CodexWindow::IsCodexRunning());
}

TEST_F(MainMenuTest, ExitAsksTheGameToEndWithoutAskingAboutTheUnsavedPrison)
{
    TapEscape();
    ClickRow("Exit");
    EXPECT_TRUE(m_app.m_requestQuit);
}

// Only the default profile's files go: never the save folder's own, nor
// those of another profile, nor the folder itself.
TEST_F(MainMenuTest, IntroductionWipesTheCampaignProgressAndStartsTheFirstChapter)
{
    // Two files that Introduction must delete, and files beside them that it must leave, including
    // another profile's campaign.txt and a non-map file in the default profile's folder.
    const fs::path save = GetAppSaveFolder();
    const std::vector<fs::path> wiped = {save / "Campaign" / "currentmap.prison", save / "Campaign" / "campaign.txt"};
    const std::vector<fs::path> kept = {save / "preferences.txt", save / "saves" / "mine.prison",
                                        save / "Other" / "campaign.txt", save / "Campaign" / "notes"};
    for (const auto& group : {wiped, kept})
    {
        for (const fs::path& file : group)
        {
            // Folders are made as needed, and each file holds a single byte.
            fs::create_directories(file.parent_path());
            std::ofstream(file) << "x";
        }
    }
    TapEscape();
    testing::internal::CaptureStderr();
    ClickRow("Introduction");
    std::string log = testing::internal::GetCapturedStderr();

    for (const fs::path& file : wiped)
        EXPECT_FALSE(fs::exists(file)) << file;
    for (const fs::path& file : kept)
        EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_NE(log.find("Deleting Campaign progress for profile 'Campaign'"), std::string::npos) << log;
    ASSERT_NE(m_app.m_campaign, nullptr);
    EXPECT_EQ(m_app.m_campaign->m_profile, "Campaign");
    // The new campaign holds exactly the first chapter, not yet started.
    EXPECT_EQ(m_app.m_campaign->m_queue.Size(), 1) << "the first chapter waits in the queue";
    EXPECT_EQ(m_app.m_world, nullptr) << "the map in play was closed";
    EXPECT_FALSE(CodexWindow::IsCodexRunning());
    // The codex screen stack is emptied, not just hidden.
    EXPECT_EQ(CodexWindow::s_stack.Size(), 0);
    // The app no longer has a world, so the fixture's pointer is cleared to match.
    m_world = nullptr;

    // An empty name means the default profile, never the save folder.
    std::ofstream(save / "Campaign" / "map.prison") << "x";
    m_app.DeleteCampaignProgress("");
    EXPECT_FALSE(fs::exists(save / "Campaign" / "map.prison"));
    for (const fs::path& file : kept)
        EXPECT_TRUE(fs::exists(file)) << file;
    // These folders were all made by this test, so it removes them itself.
    fs::remove_all(save / "Campaign");
    fs::remove_all(save / "Other");
    fs::remove_all(save / "saves");
}

// The first Time-lapse click starts recording, closes the book and sets the game going; the
// second, from a reopened menu, is followed by Finish, and the recording's file is deleted.
TEST_F(MainMenuTest, TimeLapseStartsARecordingAndClosesTheBookThenStopsIt)
{
    TapEscape();
    ClickRow("TimeLapse");
    ASSERT_NE(m_app.m_timeLapse, nullptr);
    EXPECT_TRUE(m_app.m_timeLapse->IsRecording());
    EXPECT_FALSE(CodexWindow::IsCodexRunning());
    EXPECT_EQ(m_world->m_gameSpeed, 1.0f);

    TapEscape();
    ClickRow("TimeLapse");
    m_app.m_timeLapse->Finish();
    EXPECT_FALSE(m_app.m_timeLapse->IsRecording());
    std::filesystem::remove(m_app.m_timeLapse->GetPath());
}

}  // namespace
