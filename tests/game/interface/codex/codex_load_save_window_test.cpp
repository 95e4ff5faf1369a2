/*
 * Drives the codex save and load pages through the book fixture's clicks and typing, against a
 * real saves folder under the app save folder that each test empties before and after. Before
 * saving, a prison is reduced to a summary: its size, its cash, a short strip of wall and a count
 * of objects by type. After loading, that summary must compare equal, so a load that drops or
 * changes any of these fails. Some tests call RunMap directly, without the page, to check refused
 * names and a load from the campaign folder. The recent-map preference starts with a known name,
 * so each test can tell whether a save or load changed it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "book_fixture.h"
#include "campaign.h"
#include "dialog/components/input_field.h"
#include "filesys/file_system_utils.h"
#include "interface/codex/codex_load_save_window.h"
#include "preferences.h"
#include "world/material_library.h"
#include "world/work/finance_system.h"
#include "world/world.h"
#include "world/world_cell.h"
#include "world/world_object.h"

// The pages that save the prison under a typed name and load it back from
// the list of saved prisons.
namespace
{

namespace fs = std::filesystem;

// Five cells from column 30 along row 40 get brick wall, so a restored world counts exactly five
// wall cells there.
constexpr int kWallCells = 5;
constexpr int kWallRow = 40;
constexpr int kWallLeft = 30;
// The balance written before saving and compared after loading.
constexpr int kCash = 12345;

// What of a prison must come back as it was saved.
struct PrisonSummary
{
    int width = 0;
    int height = 0;
    int cash = 0;
    int wallCells = 0;
    // Counts by type rather than a list, so the order of objects in the world does not affect the
    // comparison.
    std::map<int, int> objectsByType;

    // Defaulted equality compares every field, the map included, so EXPECT_EQ on two summaries
    // fails on any difference.
    bool operator==(const PrisonSummary&) const = default;
};

// Only the strip MakePrison lays is read, so brick wall anywhere else is not counted.
PrisonSummary Summarise(World& world)
{
    PrisonSummary summary;
    summary.width = world.m_numCellsX;
    summary.height = world.m_numCellsY;
    summary.cash = world.m_financeSystem->m_balance;
    for (int x = kWallLeft; x < kWallLeft + kWallCells; ++x)
        summary.wallCells += world.GetCell(x, kWallRow)->m_material == MaterialLibrary::MaterialBrickWall;
    for (int i = 0; i < world.m_objects.Size(); ++i)
    {
        // The object list can hold indexes that are not valid, and those are never dereferenced or
        // counted.
        if (world.m_objects.ValidIndex(i))
            ++summary.objectsByType[world.m_objects[i]->m_type];
    }
    return summary;
}

class LoadSaveTest : public BookFixture
{
protected:
    void SetUp() override
    {
        BookFixture::SetUp();
        m_saves = fs::path(GetAppSaveFolder()) / "saves";
        // Starting with no folder means the load page lists only the files a test writes.
        fs::remove_all(m_saves);
        // A known recent map lets a test show that a refused or failed save or load left it as it
        // was.
        g_preferences.m_recentMap = "before.prison";
    }
    void TearDown() override
    {
        fs::remove_all(m_saves);
        g_preferences.m_recentMap.clear();
        // A successful save marks the global preferences dirty, and clearing the flag keeps that
        // from carrying into the next test.
        g_preferences.m_dirty = false;
        BookFixture::TearDown();
    }

    // A generated small prison with a short brick wall and the cash.
    void MakePrison()
    {
        // The world is 100 cells wide, and the double-click test uses that width to tell the saved
        // prison from the new map.
        MakeWorld(100, 80);
        m_world->GenerateNewWorld(57);
        for (int x = kWallLeft; x < kWallLeft + kWallCells; ++x)
            MaterialLibrary::ApplyMaterial(x, kWallRow, MaterialLibrary::MaterialBrickWall, false);
        // The cash is set after generation, so the value saved is the constant.
        m_world->m_financeSystem->m_balance = kCash;
    }

    // The main menu, then its row of that key.
    void OpenPage(const std::string& row)
    {
        TapEscape();
        ClickRow(row);
        // Page() is null unless the book now shows a load or save page, so a row that opens
        // anything else fails here.
        ASSERT_NE(Page(), nullptr);
    }
    // The dynamic cast gives null for any other page, and also when the book is closed and Book()
    // is null.
    CodexLoadSaveWindow* Page() const { return dynamic_cast<CodexLoadSaveWindow*>(Book()); }
    DialogComponent& Component(const std::string& name) const
    {
        DialogComponent* component = Book()->GetComponent(name);
        // Streaming the name makes the failure show which component was missing.
        EXPECT_NE(component, nullptr) << name;
        return *component;
    }
    // The name is typed without an extension, and the first test shows the file is written with
    // ".prison" added.
    void SaveAs(const std::string& name)
    {
        OpenPage("Save");
        ClickOn(Component("Filename"));
        Type(name);
        ClickOn(Component("Play"));
    }
    fs::path m_saves;
};

TEST_F(LoadSaveTest, SavedPrisonLoadsBackAsItWasAndBecomesTheRecentMap)
{
    MakePrison();
    const PrisonSummary saved = Summarise(*m_world);
    ASSERT_EQ(saved.wallCells, kWallCells);

    // A good save closes the book, stores the name with its extension as the recent map and sets
    // the game going at speed 1.
    SaveAs("My Prison");
    EXPECT_TRUE(fs::exists(m_saves / "My Prison.prison"));
    EXPECT_EQ(g_preferences.m_recentMap, "My Prison.prison");
    EXPECT_TRUE(g_preferences.m_dirty);
    EXPECT_EQ(Book(), nullptr);
    EXPECT_FALSE(CodexWindow::IsCodexRunning());
    EXPECT_EQ(m_world->m_gameSpeed, 1.0f);

    // NewMap replaces the world, so the fixture's pointer is refreshed from the app.
    m_app.NewMap(2);
    m_world = m_app.m_world;
    // Cleared, so only the load itself can set it again.
    g_preferences.m_recentMap.clear();
    // A running campaign ends before the map loads.
    m_app.m_campaign = new Campaign("Campaign");
    OpenPage("Load");
    ClickRow("My Prison.prison");
    EXPECT_EQ(Page()->m_filename, "My Prison.prison");
    // Choosing a row also copies the file name into the name field, which Play then uses.
    EXPECT_EQ(dynamic_cast<InputField&>(Component("Filename")).m_text, "My Prison.prison");
    ClickOn(Component("Play"));

    // Play swaps in a new world, so the pointer is read again before the summary.
    m_world = m_app.m_world;
    ASSERT_NE(m_world, nullptr);
    EXPECT_EQ(Summarise(*m_world), saved);
    EXPECT_EQ(m_app.m_campaign, nullptr);
    EXPECT_EQ(g_preferences.m_recentMap, "My Prison.prison");
    EXPECT_EQ(Book(), nullptr);
    EXPECT_EQ(m_world->m_gameSpeed, 1.0f);
}

// A name that is a path could write or read beyond the saves folder: it is
// refused where it is typed, and the player stays on the page to mend it.
TEST_F(LoadSaveTest, ANameThatIsAPathIsRefusedAndNothingIsWritten)
{
    // Each name climbs out of the folder, contains a separator of either kind or starts with a
    // dot.
    for (const char* name : {"../x", "a/b", "a\\b", ".hidden"})
    {
        SCOPED_TRACE(name);
        fs::remove_all(m_saves);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(RunMap(CodexScreenSave, false, m_saves.string() + "/", name));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("is no file name of the folder"), std::string::npos) << log;
        // The folder may exist, but nothing may be in it.
        EXPECT_FALSE(fs::exists(m_saves) && !fs::is_empty(m_saves));
        // "../x" written from saves/ would land as x.prison in the save folder itself.
        EXPECT_FALSE(fs::exists(fs::path(GetAppSaveFolder()) / "x.prison"));
        EXPECT_EQ(g_preferences.m_recentMap, "before.prison");
    }

    // The same name through the page: stderr is captured only to keep the refusal out of the
    // output.
    testing::internal::CaptureStderr();
    SaveAs("../x");
    testing::internal::GetCapturedStderr();
    EXPECT_NE(Page(), nullptr) << "the book stays open on the save page";
    EXPECT_FALSE(fs::exists(fs::path(GetAppSaveFolder()) / "x.prison"));
    EXPECT_EQ(g_preferences.m_recentMap, "before.prison");
}

TEST_F(LoadSaveTest, ADamagedFileLeavesTheWorldAndTheRecentMap)
{
    fs::create_directories(m_saves);
    // A file that opens a World block with a size and stops there cannot be loaded.
    std::ofstream(m_saves / "broken.prison") << "BEGIN World\n  Size 10 10\n";
    World* before = m_world;

    OpenPage("Load");
    ClickRow("broken.prison");
    testing::internal::CaptureStderr();
    ClickOn(Component("Play"));
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_NE(log.find("Failed to load map file"), std::string::npos) << log;
    // The unchanged pointer shows the world in play was never replaced.
    EXPECT_EQ(m_app.m_world, before);
    EXPECT_EQ(g_preferences.m_recentMap, "before.prison");
    EXPECT_EQ(Book(), nullptr) << "the book closes over the prison kept";
}

TEST_F(LoadSaveTest, FilesAreListedWithTheirPicturesAndPlayWantsAName)
{
    fs::create_directories(m_saves);
    // Listing needs only the file, so its contents are never parsed here.
    std::ofstream(m_saves / "one.prison") << "x";
    OpenPage("Load");
    ASSERT_EQ(Page()->m_entries.Size(), 1);
    // Each entry's picture path is the same stem with .png in that folder, even though no such
    // file exists here.
    EXPECT_EQ(Page()->m_entries[0]->m_image, (m_saves / "one.png").string());

    // No row is chosen and no name is typed, so Play has nothing to act on.
    ClickOn(Component("Play"));
    EXPECT_NE(Page(), nullptr) << "no name, nothing to play";
}

// The double click's first click chooses the row's file; the second plays it.
TEST_F(LoadSaveTest, DoubleClickingAListedPrisonLoadsIt)
{
    MakePrison();
    // Saved without the page, so the load list then holds quick.prison.
    ASSERT_TRUE(RunMap(CodexScreenSave, false, m_saves.string() + "/", "quick"));
    m_app.NewMap(2);
    m_world = m_app.m_world;
    OpenPage("Load");
    ClickRow("quick.prison");
    // A second click on the same row at once, the clock standing still.
    Button(SDL_BUTTON_LEFT, true);
    GameFrame();
    Button(SDL_BUTTON_LEFT, false);
    GameFrame();
    GameFrame();

    m_world = m_app.m_world;
    // The width of 100 and the set cash mark the saved prison rather than the map from NewMap.
    EXPECT_EQ(m_world->m_numCellsX, 100);
    EXPECT_EQ(m_world->m_financeSystem->m_balance, kCash);
    EXPECT_EQ(Book(), nullptr);
}

// Writes down the folders it is asked to show.
class FolderRecorder : public FakeWindowManager
{
public:
    FolderRecorder(int width, int height) : FakeWindowManager(width, height) {}
    // Records the path instead of opening it.
    void OpenFolder(const std::string& path) override { m_folders.push_back(path); }

    std::vector<std::string> m_folders;
};

TEST_F(LoadSaveTest, TheFolderLineOpensTheListedFolder)
{
    // Built at the fixture's screen size, so layout is the same while it stands in.
    FolderRecorder recorder(kScreenW, kScreenH);
    OpenPage("Save");
    // Swapped in only around the click and put back at once, so no later frame uses the recorder
    // after it goes out of scope.
    g_windowManager = &recorder;
    ClickOn(Component("SavePath"));
    g_windowManager = &m_screen;
    // Exactly one folder was opened: the saves folder with its trailing slash.
    EXPECT_EQ(recorder.m_folders, std::vector<std::string>{GetAppSaveFolder() + "saves/"});
    EXPECT_NE(Page(), nullptr);
}

TEST_F(LoadSaveTest, ThePagesWorkInTheirFoldersUnderTheirTitles)
{
    struct Case
    {
        int screen;
        std::string folder;
        bool load;
        const char* title;
        const char* play;
    };
    const std::string saves = GetAppSaveFolder() + "saves/";
    // The two developer screens work in data/campaign/ but share titles and Play captions with the
    // player's pages.
    const Case cases[] = {
        {CodexScreenLoad, saves, true, "codex_load", "dialog_load"},
        {CodexScreenSave, saves, false, "codex_save", "dialog_save"},
        {CodexScreenDeveloperLoad, "data/campaign/", true, "codex_load", "dialog_load"},
        {CodexScreenDeveloperSave, "data/campaign/", false, "codex_save", "dialog_save"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.screen);
        CodexWindow::PushCodexScreen(c.screen);
        ASSERT_NE(Page(), nullptr);
        EXPECT_EQ(Page()->m_folder, c.folder);
        EXPECT_EQ(Page()->m_load, c.load);
        EXPECT_EQ(Page()->m_title, m_language.LookupPhrase(c.title));
        EXPECT_EQ(Component("Play").m_caption, m_language.LookupPhrase(c.play));
        EXPECT_EQ(Book()->GetComponent("Selected"), nullptr) << "the name field stands in its place";
        // Closed, with one frame run, before the next screen is pushed.
        CodexWindow::CloseCodex();
        GameFrame();
    }
    // Loading a campaign map leaves the player's recent map alone.
    EXPECT_TRUE(RunMap(CodexScreenDeveloperLoad, true, "data/campaign/deathrow/", "deathrow.prison"));
    m_world = m_app.m_world;
    // A width of 70 shows the campaign map is the one now in play.
    EXPECT_EQ(m_world->m_numCellsX, 70);
    EXPECT_EQ(g_preferences.m_recentMap, "before.prison");
}

}  // namespace
