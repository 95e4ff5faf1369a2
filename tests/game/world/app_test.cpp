/*
 * Tests App's map lifecycle: new maps, frame updates, saving and loading, autosaves, thumbnail
 * names and campaigns. The AppTest fixture owns one App and hands out save-folder paths through
 * MapPath, which records them so TearDown unlinks them after each test. Generate resets the object
 * id counter before making and generating a map, so two calls with one size and seed give the same
 * world and their saves can be compared byte for byte. AppAutosaveTest swaps App's clock for a
 * static time that FrameAt sets, and finishes the map writer each frame so any autosave is
 * complete before it is checked.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app.h"
#include "campaign.h"
#include "filesys/file_system_utils.h"
#include "math/vector2.h"
#include "preferences.h"
#include "save_text.h"
#include "tosser/directory.h"
#include "tosser/shared_entry_memory.h"
#include "world/grid_navigation_system.h"
#include "world/world.h"

namespace
{

// Shared by Generate and the kill test's random delays, so every run repeats the same way.
constexpr uint64_t kSeed = 1234567;

class AppTest : public ::testing::Test
{
protected:
    // Each path handed out is unlinked whether or not a file was made; unlink on a missing path
    // just returns an error.
    void TearDown() override
    {
        for (const std::string& path : m_files)
            unlink(path.c_str());
    }

    // A path in the saves folder, removed after the test.
    std::string MapPath(const std::string& name)
    {
        // Recorded before any file exists, so a test whose save fails still cleans up.
        std::string path = App::GetMapPath(name);
        m_files.push_back(path);
        return path;
    }

    // A generated map, made from the same state every time.
    void Generate(int size, uint64_t seed = kSeed)
    {
        // Ids start from zero each time, so two generations with one seed can save the same text.
        ObjectId::s_nextUniqueId = 0;
        m_app.NewMap(size);
        m_app.m_world->GenerateNewWorld(seed);
    }

    App m_app;
    std::vector<std::string> m_files;
};

TEST_F(AppTest, NewMapSizesTheWorldAndItsClock)
{
    struct Case
    {
        int size;
        int width;
        int height;
        float timeWarp;
    };
    // Sizes 1 to 3 give 100x80, 150x120 and 200x160 with warps 1, 0.75 and 0.5; size 0 and the
    // out-of-range 42 both expect the size-1 world.
    const Case cases[] = {{1, 100, 80, 1.0f}, {2, 150, 120, 0.75f}, {3, 200, 160, 0.5f}, {0, 100, 80, 1.0f},
                          {42, 100, 80, 1.0f}};
    for (const Case& c : cases)
    {
        // Set before every NewMap so each case checks that making a map clears it.
        g_preferences.m_recentMap = "old.prison";
        m_app.NewMap(c.size);
        ASSERT_NE(m_app.m_world, nullptr);
        EXPECT_EQ(m_app.m_world->m_numCellsX, c.width) << c.size;
        EXPECT_EQ(m_app.m_world->m_numCellsY, c.height) << c.size;
        EXPECT_FLOAT_EQ(m_app.m_world->m_timeWarpFactor, c.timeWarp) << c.size;
        EXPECT_TRUE(g_preferences.m_recentMap.empty());
    }
}

TEST_F(AppTest, FramesAdvanceTheWorldByTheClampedScaledTime)
{
    struct Case
    {
        float speed;
        float frameTime;
        double advance;  // game minutes at time warp 0.5
        float speedAfter;
    };
    // The expected advance is speed times frame time, capped at 0.1, times the 0.5 warp: 1 x 0.05
    // gives 0.025, while 10 x 0.1 and 1 x 2.0 both cap at 0.05. A negative or NaN frame time gives
    // nothing; a negative or NaN speed gives nothing and is set to 0.
    const Case cases[] = {
        {1.0f, 0.05f, 0.025, 1.0f}, {1.0f, 2.0f, 0.05, 1.0f}, {10.0f, 0.1f, 0.05, 10.0f},
        {5.0f, 0.01f, 0.025, 5.0f}, {0.0f, 0.1f, 0.0, 0.0f},  {1.0f, -3.0f, 0.0, 1.0f},
        {-1.0f, 0.1f, 0.0, 0.0f},   {NAN, 0.1f, 0.0, 0.0f},   {1.0f, NAN, 0.0, 1.0f},
    };
    // Size 3 gives the 0.5 warp the advance column assumes.
    m_app.NewMap(3);
    World* world = m_app.m_world;
    for (const Case& c : cases)
    {
        world->m_gameSpeed = c.speed;
        double before = world->m_timeIndex;
        m_app.UpdateFrame(c.frameTime);
        EXPECT_NEAR(world->m_timeIndex - before, c.advance, 1e-6) << c.speed << " x " << c.frameTime;
        EXPECT_EQ(world->m_gameSpeed, c.speedAfter) << c.speed << " x " << c.frameTime;
    }

    world->m_gameSpeed = 1.0f;
    // An ended game neither advances nor keeps its speed, and the renderer turns grey.
    world->SetGameOver();
    double before = world->m_timeIndex;
    m_app.UpdateFrame(0.1f);
    EXPECT_EQ(world->m_timeIndex, before);
    EXPECT_EQ(world->m_gameSpeed, 0.0f);
    EXPECT_TRUE(m_app.m_worldRenderer.m_blackAndWhite) << "an ended game is shown in grey";

    // Closing the map takes the grey away, even when no map follows.
    m_app.CloseMap();
    EXPECT_FALSE(m_app.m_worldRenderer.m_blackAndWhite);
    // Forced on by hand to check that a second CloseMap in a row still clears it.
    m_app.m_worldRenderer.m_blackAndWhite = true;
    m_app.CloseMap();
    EXPECT_FALSE(m_app.m_worldRenderer.m_blackAndWhite);
}

TEST_F(AppTest, RoutesAreFoundWhileTheGameIsPausedOrOver)
{
    Generate(1);
    World* world = m_app.m_world;
    GridNavigationSystem& navigation = *world->m_navigationSystem;
    for (bool over : {false, true})
    {
        // Paused on the first pass; on the second the game runs at speed 1 but is then ended.
        world->m_gameSpeed = over ? 1.0f : 0.0f;
        if (over)
            world->SetGameOver();
        ObjectId id = navigation.NewRoute(Vector2(5.5f, 20.5f), Vector2(60.5f, 40.5f), ObjectId(),
                                          GridNavigationSystem::NoPersonFlags, 0.5f);
        double clock = world->m_timeIndex;
        // At most 100 frames of 0.1 s, stopping once the route is done, so a route that never
        // finishes fails the test rather than hanging it.
        for (int frame = 0; frame < 100 && navigation.GetRoute(id)->m_state != GridNavigationRoute::StateDone;
             ++frame)
            m_app.UpdateFrame(0.1f);

        EXPECT_EQ(navigation.GetRoute(id)->m_result, GridNavigationRoute::ResultFound) << over;
        // The clock must not move: routes are worked on while game time stands still.
        EXPECT_EQ(world->m_timeIndex, clock) << over;
        EXPECT_EQ(world->m_gameSpeed, 0.0f) << over;
    }
}

TEST_F(AppTest, GeneratedMapsSurviveASaveAndALoadByteForByte)
{
    for (int size = 1; size <= 3; ++size)
    {
        std::string a = MapPath("roundtrip-a");
        std::string b = MapPath("roundtrip-b");
        Generate(size);
        // Save, load and save again: the load must read back everything the first save wrote for
        // the two files to match.
        ASSERT_TRUE(m_app.SaveMap(a));
        ASSERT_TRUE(m_app.LoadMap(a));
        ASSERT_TRUE(m_app.SaveMap(b));

        std::string saved = ReadWholeFile(a);
        ASSERT_FALSE(saved.empty());
        // An empty FirstDifference means the texts agree.
        EXPECT_EQ(FirstDifference(saved, ReadWholeFile(b)), "") << "size " << size;
        // Saving to b leaves the name set by loading a.
        EXPECT_EQ(m_app.m_mapName, "roundtrip-a");

        // A fresh generation from the same seed must match too, which depends on the id reset in
        // Generate.
        Generate(size);
        ASSERT_TRUE(m_app.SaveMap(b));
        EXPECT_EQ(FirstDifference(saved, ReadWholeFile(b)), "") << "size " << size << ": the same seed";
    }
}

// The memory a save gathers into is kept for the next: a second save of the
// same map makes no new blocks, and writes the same bytes.
TEST_F(AppTest, ALaterSaveReusesTheMemoryOfTheLast)
{
    std::string path = MapPath("pooled");
    Generate(2);
    ASSERT_TRUE(m_app.SaveMap(path));
    const std::string first = ReadWholeFile(path);
    // Blocks made so far, once one save has filled the pool.
    const size_t made = EntryBlockPool::Shared().NumMade();
    for (int save = 0; save < 2; ++save)
    {
        ASSERT_TRUE(m_app.SaveMap(path));
        // A save that reuses pooled blocks leaves the count unchanged.
        EXPECT_EQ(EntryBlockPool::Shared().NumMade(), made) << "save " << save;
        EXPECT_EQ(FirstDifference(ReadWholeFile(path), first), "") << "save " << save;
    }
}

TEST_F(AppTest, LoadingSwitchesGangsOff)
{
    std::string path = MapPath("gangs");
    m_app.NewMap(1);
    // Gangs are on when saved, yet the loaded world has them off.
    m_app.m_world->m_enabledGangs = true;
    ASSERT_TRUE(m_app.SaveMap(path));

    ASSERT_TRUE(m_app.LoadMap(path));
    EXPECT_FALSE(m_app.m_world->m_enabledGangs);
}

TEST_F(AppTest, AFileThatHoldsNoMapLeavesTheRunningOneInPlay)
{
    std::string good = MapPath("good");
    Generate(1);
    ASSERT_TRUE(m_app.SaveMap(good));
    // The good text is kept to build the damaged copies from.
    std::string valid = ReadWholeFile(good);
    // Loaded so that both the running world and the map name come from a load; they are the
    // baseline every failed load is compared with.
    ASSERT_TRUE(m_app.LoadMap(good));
    World* running = m_app.m_world;
    // The running world's save text, to show later that the failed loads did not change it.
    std::string before = SavedText(*running);

    // Parses the good text into a directory tree, lets the case alter it, and writes it back as
    // plain text.
    auto damaged = [&](const std::function<void(Directory&)>& damage) {
        Directory root;
        EXPECT_TRUE(ParseTree(valid, root));
        damage(root);
        std::ostringstream text;
        root.WritePlainText(text, -1, false);
        return text.str();
    };
    // Cut inside the cells, inside a line, and inside the world's own keys.
    size_t cells = valid.find("BEGIN Cells");
    size_t height = valid.find("NumCellsY");
    ASSERT_NE(cells, std::string::npos);
    ASSERT_NE(height, std::string::npos);
    struct Case
    {
        const char* what;
        std::string text;
    };
    // The cell cut ends at the first END at least 200 characters into the Cells block; the
    // mid-line cut stops three characters short of a line end 500 characters in. The noise string
    // is built with an explicit length of 14 so its embedded zero byte is kept.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"blank lines", "\n\n   \n"},
        {"cut in the cells", valid.substr(0, valid.find("END", cells + 200))},
        {"cut mid-line", valid.substr(0, valid.find('\n', cells + 500) - 3)},
        {"cut before the height", valid.substr(0, height)},
        {"not a map", "BEGIN Hello\n  World\nEND\nEND\nEND\n"},
        {"binary noise", std::string("\x01\x02\xff\xfe<<<<>>>>\0\x7f", 14)},
        {"no width", damaged([](Directory& root) { root.RemoveData("NumCellsX"); })},
        {"zero width", damaged([](Directory& root) { root.CreateData("NumCellsX", 0); })},
        {"absurd height", damaged([](Directory& root) { root.CreateData("NumCellsY", 99999999); })},
        {"absurd object count",
         damaged([](Directory& root) { root.GetDirectory("Objects")->CreateData("Size", 2147483647); })},
    };
    // One path is overwritten for each case.
    std::string path = MapPath("damaged");
    for (const Case& c : cases)
    {
        WriteWholeFile(path, c.text);
        // Each failed load must leave the very same World object and the name "good".
        EXPECT_FALSE(m_app.LoadMap(path)) << c.what;
        EXPECT_EQ(m_app.m_world, running) << c.what;
        EXPECT_EQ(m_app.m_mapName, "good") << c.what;
    }
    // A file that does not exist fails the same way.
    EXPECT_FALSE(m_app.LoadMap(MapPath("missing")));
    EXPECT_EQ(m_app.m_world, running);
    // After all the failed loads the running world saves exactly as before.
    EXPECT_EQ(SavedText(*running), before);
}

TEST_F(AppTest, AFailedSaveLeavesThePreviousFileWhole)
{
    std::string path = MapPath("precious");
    // The test takes the save to go through this name first, so it is recorded for cleanup too.
    std::string temp = path + ".tmp";
    m_files.push_back(temp);
    Generate(1);
    ASSERT_TRUE(m_app.SaveMap(path));
    std::string previous = ReadWholeFile(path);
    ASSERT_FALSE(previous.empty());
    // The world moves on, so every later save differs from the file.
    m_app.m_world->m_timeIndex += 600.0;

    // The temporary file cannot be made.
    ASSERT_EQ(mkdir(temp.c_str(), 0755), 0);
    // A directory in the temporary file's place makes the save fail, and the directory and the old
    // file stay as they were.
    EXPECT_FALSE(m_app.SaveMap(path));
    EXPECT_TRUE(IsDirectory(temp));
    EXPECT_EQ(rmdir(temp.c_str()), 0);
    EXPECT_TRUE(ReadWholeFile(path) == previous);

    // The disk fills up half way through: writes past the limit fail.
    struct sigaction ignore = {}, old = {};
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which would end the process; while it is ignored
    // the write returns an error instead.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit limit = {}, oldLimit = {};
    getrlimit(RLIMIT_FSIZE, &oldLimit);
    limit = oldLimit;
    // Half the old file's size, so for an 80000-byte save writes fail past 40000 bytes, midway
    // through the new one.
    limit.rlim_cur = previous.size() / 2;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    bool saved = m_app.SaveMap(path);
    // Limit and handler are restored straight after the save, before the checks.
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(ReadWholeFile(path) == previous);
    // A failed write must also remove its partial temporary file.
    EXPECT_FALSE(DoesFileExist(temp));

    // A folder that is not there.
    EXPECT_FALSE(m_app.SaveMap(GetAppSaveFolder() + "no-such-folder/precious.prison"));

    // With the limit gone the save succeeds and, since time moved on, differs from the old file.
    ASSERT_TRUE(m_app.SaveMap(path));
    EXPECT_FALSE(ReadWholeFile(path) == previous);
    EXPECT_FALSE(DoesFileExist(temp));
}

TEST(AppThumbnailTest, ThePictureReplacesOnlyTheMapsOwnExtension)
{
    struct Case
    {
        const char* map;
        const char* picture;
    };
    // Only a final .prison on the last path part becomes .png; no extension there, or a name
    // already ending in .png in any case, gives an empty name.
    const Case cases[] = {
        {"saves/prison.prison", "saves/prison.png"},
        {"/home/u/.Halvorn/saves/X.old.prison", "/home/u/.Halvorn/saves/X.old.png"},
        {"prison.prison", "prison.png"},
        {"/home/u/.Halvorn/saves/prison", ""},  // the folder's dot is no extension
        {"a.b/c", ""},
        {"prison", ""},
        {"", ""},
        {"saves/shot.png", ""},  // the picture would replace the map
        {"saves/SHOT.PNG", ""},
        {"saves/.prison", "saves/.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(App::GenerateThumbnailFilename(c.map), c.picture) << c.map;
}

class AppAutosaveTest : public AppTest
{
protected:
    void SetUp() override
    {
        // The fake clock starts at 1000 s, so the tests read as 1000 plus an offset.
        s_now = 1000.0;
        m_app.m_clock = [] { return s_now; };
        // The tests expect the first autosave only past 600 s, which is 10 x 60, so this setting
        // counts minutes.
        g_preferences.m_autoSaveTimer = 10;
        m_autosave = MapPath("autosave");
        // Clears any autosave left by an earlier run.
        unlink(m_autosave.c_str());
        m_app.NewMap(1);
        // Known values, so a test can see whether an autosave replaced the recent map and marked
        // preferences dirty.
        g_preferences.m_recentMap = "mine.prison";
        g_preferences.m_dirty = false;
    }
    void TearDown() override
    {
        // Defaults restored so later tests do not inherit the timer or recent map.
        g_preferences.SetDefaults();
        g_preferences.m_dirty = false;
        AppTest::TearDown();
    }

    // One frame at that clock reading, and the end of any file it began.
    void FrameAt(double now)
    {
        s_now = now;
        m_app.UpdateFrame(0.1f);
        // Finishing the writer makes any file this frame began complete before it is checked.
        m_app.m_mapWriter.Finish();
    }

    static double s_now;
    std::string m_autosave;
};

double AppAutosaveTest::s_now = 0.0;

TEST_F(AppAutosaveTest, TheAutosaveComesOnceTheIntervalHasRunOut)
{
    // At 599 s and at exactly 600 s there is no autosave: the interval must be passed, not just
    // reached.
    FrameAt(1000.0 + 599.0);
    FrameAt(1000.0 + 600.0);
    EXPECT_FALSE(DoesFileExist(m_autosave)) << "not before the interval, nor at its very end";
    EXPECT_EQ(g_preferences.m_recentMap, "mine.prison");
    EXPECT_FALSE(g_preferences.m_dirty);

    m_app.m_world->m_gameSpeed = 0.0f;  // real time counts, paused or not
    FrameAt(1000.0 + 600.5);
    EXPECT_TRUE(DoesFileExist(m_autosave));
    // A successful autosave becomes the recent map and marks preferences dirty.
    EXPECT_EQ(g_preferences.m_recentMap, App::kAutosaveName);
    EXPECT_TRUE(g_preferences.m_dirty);

    // The next one is a whole interval after this one; a manual save does
    // not put it off.
    unlink(m_autosave.c_str());
    ASSERT_TRUE(m_app.SaveMap(MapPath("manual")));
    // The next one is due 600 s after the one at 1600.5, so 2200 is too early and 2200.6 is past
    // it, whatever the manual save did.
    FrameAt(1000.0 + 1200.0);
    EXPECT_FALSE(DoesFileExist(m_autosave));
    FrameAt(1000.0 + 1200.6);
    EXPECT_TRUE(DoesFileExist(m_autosave));

    // A loaded map starts the interval afresh.
    s_now = 5000.0;
    ASSERT_TRUE(m_app.LoadMap(MapPath("manual")));
    unlink(m_autosave.c_str());
    FrameAt(5000.0 + 599.0);
    EXPECT_FALSE(DoesFileExist(m_autosave));
    FrameAt(5000.0 + 601.0);
    EXPECT_TRUE(DoesFileExist(m_autosave));
}

TEST_F(AppAutosaveTest, NoAutosaveWhenSwitchedOffOrInACampaign)
{
    // A timer of 0 turns autosaving off even after 100000 s.
    g_preferences.m_autoSaveTimer = 0;
    FrameAt(1000.0 + 100000.0);
    EXPECT_FALSE(DoesFileExist(m_autosave));

    g_preferences.m_autoSaveTimer = 1;
    // The campaign stays running through NewMap, so with a one-minute timer this chapter map is
    // never autosaved over many 500-second steps.
    m_app.RunCampaign("");
    m_app.NewMap(1);  // a chapter's map
    for (double t = 0.0; t < 10000.0; t += 500.0)
        FrameAt(s_now + t);
    EXPECT_FALSE(DoesFileExist(m_autosave));
    EXPECT_NE(g_preferences.m_recentMap, App::kAutosaveName);
}

TEST_F(AppAutosaveTest, AFailedAutosaveLeavesTheRecentMapAndWaitsAWholeInterval)
{
    std::string temp = m_autosave + ".tmp";
    // A directory in the temporary file's place makes the write fail.
    ASSERT_EQ(mkdir(temp.c_str(), 0755), 0);  // the save cannot be written
    FrameAt(1000.0 + 601.0);
    EXPECT_FALSE(DoesFileExist(m_autosave));
    EXPECT_EQ(g_preferences.m_recentMap, "mine.prison");
    EXPECT_FALSE(g_preferences.m_dirty);
    // The due time moves to the failed attempt, so the next try is a whole interval later at 2201
    // s: 2200 is too early and 2202 succeeds.
    EXPECT_EQ(m_app.m_autosaveTime, 1000.0 + 601.0) << "no retry every frame";

    ASSERT_EQ(rmdir(temp.c_str()), 0);
    FrameAt(1000.0 + 1200.0);
    EXPECT_FALSE(DoesFileExist(m_autosave));
    FrameAt(1000.0 + 1202.0);
    EXPECT_TRUE(DoesFileExist(m_autosave));
    EXPECT_EQ(g_preferences.m_recentMap, App::kAutosaveName);
}

TEST_F(AppTest, RunningACampaignClosesTheMapAndRestartsOnlyForAnotherProfile)
{
    Generate(1);
    g_preferences.m_recentMap = "mine.prison";
    g_preferences.m_dirty = false;
    // The empty name starts the default campaign profile and closes the map.
    m_app.RunCampaign("");
    ASSERT_NE(m_app.m_campaign, nullptr);
    EXPECT_EQ(m_app.m_campaign->m_profile, App::kCampaignProfile);
    EXPECT_EQ(m_app.m_world, nullptr);
    EXPECT_TRUE(g_preferences.m_recentMap.empty());
    EXPECT_TRUE(g_preferences.m_dirty);
    // The profile gets its own folder in the save folder.
    EXPECT_TRUE(IsDirectory(GetAppSaveFolder() + App::kCampaignProfile));

    // The same profile by name keeps the running campaign and its map.
    Campaign* running = m_app.m_campaign;
    m_app.NewMap(1);
    // Naming the running profile keeps the same campaign object and the open map.
    m_app.RunCampaign(App::kCampaignProfile);
    EXPECT_EQ(m_app.m_campaign, running);
    EXPECT_NE(m_app.m_world, nullptr);

    // The empty name always starts afresh, closing the map in play.
    m_app.RunCampaign("");
    EXPECT_NE(m_app.m_campaign, nullptr);
    EXPECT_EQ(m_app.m_world, nullptr);

    // Closing the campaign keeps the map.
    m_app.NewMap(1);
    World* world = m_app.m_world;
    m_app.CloseCampaign();
    EXPECT_EQ(m_app.m_campaign, nullptr);
    EXPECT_EQ(m_app.m_world, world);
    // Closing again with no campaign open is allowed.
    m_app.CloseCampaign();
    // RunCampaign set the flag dirty; it is cleared so it does not carry into other tests.
    g_preferences.m_dirty = false;
}

// A save cut short by the process dying at any moment leaves either the old
// map or the new one, never a file that does not load.
TEST_F(AppTest, ASaveKilledAtAnyMomentLeavesALoadableMap)
{
    std::string path = MapPath("killed");
    // Recorded because a killed child can leave the temporary file behind.
    m_files.push_back(path + ".tmp");
    Generate(1);
    ASSERT_TRUE(m_app.SaveMap(path));
    std::string first = ReadWholeFile(path);
    // Time moves on, so the child's saves write text that differs from the first file.
    m_app.m_world->m_timeIndex += 600.0;
    // What every save by the child should write.
    std::string second = SavedText(*m_app.m_world);

    std::mt19937 random(kSeed);
    // Delays of 0 to 0.3 s from a seeded generator, so every run uses the same delays.
    std::uniform_int_distribution<int> delayMicroseconds(0, 300000);
    constexpr int kKills = 12;
    for (int kill = 0; kill < kKills; ++kill)
    {
        // The child inherits the app and saves in an endless loop until it is killed, so the kill
        // lands somewhere inside a save.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            for (;;)
                m_app.SaveMap(path);
        }
        usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Reaped before reading, so the child has stopped writing.
        waitpid(child, &status, 0);

        std::string saved = ReadWholeFile(path);
        // The file must be wholly the old text or the new one, never a mix or a truncation.
        EXPECT_TRUE(saved == first || saved == second) << "kill " << kill;
        // A separate App loads it, so the fixture's world is left alone.
        App reader;
        EXPECT_TRUE(reader.LoadMap(path)) << "kill " << kill;
        // g_app is pointed back at the fixture's App, so later code using the global does not see
        // reader, which goes out of scope.
        g_app = &m_app;
    }
}

}  // namespace
