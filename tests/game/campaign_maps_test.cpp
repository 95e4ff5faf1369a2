/*
 * Exercises the campaign's map commands against the game's own Death Row data: loading a chapter
 * map or the player's saved copy of it, saving a map and the progress, refusing map names that are
 * not plain names, and acting with no campaign running. Each test starts from an empty profile
 * folder and captures stderr, so expectations about the log and about the files in the save folder
 * rest only on what that test did. The last test checks the shipped map's layout directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app.h"
#include "campaign.h"
#include "game_folder.h"
#include "filesys/file_system_utils.h"
#include "preferences.h"
#include "source_paths.h"
#include "world/room.h"
#include "world/material_library.h"
#include "world/work/finance_system.h"
#include "world/world.h"
#include "world/world_object.h"

namespace
{

namespace fs = std::filesystem;

constexpr char kProfile[] = "MapsTest";
constexpr char kShippedMap[] = "deathrow";
constexpr int kShippedBalance = 30000;

// Lists every file and folder under the folder, recursively, as paths relative to it and sorted,
// so two listings compare equal whatever order the iterator yields; a missing folder gives an
// empty list.
std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    if (fs::exists(folder))
    {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
            names.push_back(fs::relative(entry.path(), folder).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string FileText(const fs::path& path)
{
    // Binary mode keeps the bytes as stored, so an empty file reads back as exactly "".
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game's own data in the repository, an application running the Death
// Row chapter's campaign on a profile emptied for each test, and the log.
class CampaignMapsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Deletes whatever an earlier run left in this test's profile, so every test sees no saved
        // maps or progress.
        fs::remove_all(Profile());
        m_app.RunCampaign(kProfile);
        m_app.m_campaign->m_chapter = "DeathRow";
        // Capture stays open for the whole test; Log() and TearDown() end it.
        testing::internal::CaptureStderr();
    }

    void TearDown() override
    {
        // Ends the capture left open by SetUp or the last Log() call; the text is dropped.
        testing::internal::GetCapturedStderr();
        m_app.CloseCampaign();
        m_app.CloseMap();
    }

    static fs::path SaveFolder() { return fs::path(GetAppSaveFolder()); }
    static fs::path Profile() { return SaveFolder() / kProfile; }

    // Runs the command, then gives the log written since the last call.
    std::string Run(void (Campaign::*queue)(const std::string&), const std::string& map)
    {
        (m_app.m_campaign->*queue)(map);
        // A zero time step runs the queued command without advancing the game.
        m_app.m_campaign->Update(0.0f);
        return Log();
    }

    std::string Log()
    {
        std::string log = testing::internal::GetCapturedStderr();
        // Restarts capture at once, so the next Log() gives only what was written after this one.
        testing::internal::CaptureStderr();
        return log;
    }

    // -1 stands for no world loaded, so a failed load shows up as a wrong balance rather than a
    // null dereference.
    int Balance() const { return m_app.m_world ? m_app.m_world->m_financeSystem->m_balance : -1; }

    // Members are constructed in declaration order, so this exists before m_app.
    GameFolder m_folder{HALVORN_SOURCE_ROOT};
    App m_app;
};

TEST_F(CampaignMapsTest, SetMapLoadsTheChaptersMapUntilThePlayerSavedACopy)
{
    Run(&Campaign::Queue_SetMap, kShippedMap);
    ASSERT_NE(m_app.m_world, nullptr);
    EXPECT_EQ(m_app.m_campaign->m_map, kShippedMap);
    EXPECT_EQ(Balance(), kShippedBalance);

    // The same map again neither reloads nor restarts it.
    World* loaded = m_app.m_world;
    // Marks the live world, so the tests below can tell the player's saved copy (1234) from the
    // shipped map (30000).
    m_app.m_world->m_financeSystem->m_balance = 1234;
    Run(&Campaign::Queue_SetMap, kShippedMap);
    EXPECT_EQ(m_app.m_world, loaded);

    Run(&Campaign::Queue_SaveMap, kShippedMap);
    EXPECT_TRUE(fs::exists(Profile() / "deathrow.prison"));

    // Clearing the recorded map makes the next SetMap see a different map and load it; the saved
    // copy in the profile wins over the chapter's file, as the balance of 1234 shows.
    m_app.m_campaign->m_map.clear();
    Run(&Campaign::Queue_SetMap, kShippedMap);
    EXPECT_NE(m_app.m_world, loaded);
    EXPECT_EQ(Balance(), 1234);

    // With true the chapter's map is loaded again despite the saved copy, so the balance is back
    // at 30000.
    ASSERT_TRUE(m_app.RunCampaignMap(kShippedMap, true));
    EXPECT_EQ(Balance(), kShippedBalance);
}

TEST_F(CampaignMapsTest, AMapThatFailsToLoadIsNotRecorded)
{
    std::string log = Run(&Campaign::Queue_SetMap, "nosuchmap");
    // The missing name is looked for in the chapter's data folder and reported with that path.
    EXPECT_NE(log.find("ERROR : Failed to load map file 'data/campaign/deathrow/nosuchmap.prison'"),
              std::string::npos)
        << log;
    EXPECT_EQ(m_app.m_world, nullptr);
    // The recorded map stays empty, so a later SetMap of a good map is not mistaken for the
    // current one.
    EXPECT_EQ(m_app.m_campaign->m_map, "");
}

TEST_F(CampaignMapsTest, ProgressIsTheMapInPlayAndAnEmptyCampaignFile)
{
    ASSERT_TRUE(m_app.RunCampaignMap(kShippedMap, false));
    m_app.SaveCampaignProgress();
    std::string log = Log();

    EXPECT_TRUE(fs::exists(Profile() / "currentmap.prison"));
    ASSERT_TRUE(fs::exists(Profile() / "campaign.txt"));
    // The campaign file is written but has no content; the map in play goes to currentmap.prison.
    EXPECT_EQ(FileText(Profile() / "campaign.txt"), "");
    EXPECT_NE(log.find("Saving campaign file to '" + (Profile() / "campaign.txt").string() + "'..."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Campaign Save completed in "), std::string::npos);

    // The saved progress is a whole map of its own.
    EXPECT_TRUE(m_app.LoadMap((Profile() / "currentmap.prison").string()));
    EXPECT_EQ(Balance(), kShippedBalance);
}

TEST_F(CampaignMapsTest, WithoutACampaignTheMapOperationsWarnAndWriteNothing)
{
    ASSERT_TRUE(m_app.RunCampaignMap(kShippedMap, false));
    m_app.CloseCampaign();
    Log();
    // Taken after the world is loaded, so only writes made by the three calls below can change the
    // listing.
    std::vector<std::string> before = FilesIn(SaveFolder());

    EXPECT_FALSE(m_app.SaveCampaignMap("kept"));
    m_app.SaveCampaignProgress();
    World* world = m_app.m_world;
    EXPECT_FALSE(m_app.RunCampaignMap(kShippedMap, true));
    std::string log = Log();

    EXPECT_NE(log.find("Warning : Tried to save map 'kept' to Campaign, but no campaign is running\n"),
              std::string::npos);
    EXPECT_NE(log.find("Warning : Tried to save Campaign Progress, but no campaign is running\n"),
              std::string::npos);
    EXPECT_NE(log.find("Warning : Tried to load-or-continue 'deathrow', but no campaign is running\n"),
              std::string::npos);
    // No "Saving" line at all shows none of the three calls began writing.
    EXPECT_EQ(log.find("Saving"), std::string::npos) << log;
    EXPECT_EQ(m_app.m_world, world);
    EXPECT_EQ(FilesIn(SaveFolder()), before);
}

// Chapter scripts are data anyone can write: a map name must never reach a
// file outside the profile's and the chapter's folders.
TEST_F(CampaignMapsTest, NamesThatAreNoPlainNamesLoadAndWriteNothing)
{
    ASSERT_TRUE(m_app.RunCampaignMap(kShippedMap, false));
    m_app.m_campaign->m_map = kShippedMap;
    World* world = m_app.m_world;
    Log();
    std::vector<std::string> before = FilesIn(SaveFolder());

    // Covers the empty name, parent steps, a subfolder, a backslash, an absolute path and dots
    // inside a name; each must be refused for both saving and loading.
    for (const char* name : {"", "..", "../escape", "../../escape", "saves/escape", "a\\b", "/tmp/escape", "x..y"})
    {
        std::string saveLog = Run(&Campaign::Queue_SaveMap, name);
        std::string loadLog = Run(&Campaign::Queue_SetMap, name);
        for (const std::string& log : {saveLog, loadLog})
        {
            EXPECT_NE(log.find("Campaign ERROR : '" + std::string(name) + "' is no plain map name"),
                      std::string::npos)
                << name << ": " << log;
        }
        // A refused load keeps the world that was loaded and the recorded map.
        EXPECT_EQ(m_app.m_world, world) << name;
        EXPECT_EQ(m_app.m_campaign->m_map, kShippedMap) << name;
    }
    EXPECT_EQ(FilesIn(SaveFolder()), before);
    // "../../escape" from the profile would land here, one folder above the save folder, which the
    // listing above cannot see.
    EXPECT_FALSE(fs::exists(SaveFolder().parent_path() / "escape.prison"));
}

TEST_F(CampaignMapsTest, ContinueGameNeedsTheRecentMapsFile)
{
    std::string previous = g_preferences.m_recentMap;
    for (const char* recent : {"", "gone.prison"})
    {
        // Both an empty recent map and a missing file must make ContinueGame fail while the
        // campaign stays open.
        g_preferences.m_recentMap = recent;
        EXPECT_FALSE(m_app.ContinueGame()) << recent;
        EXPECT_NE(m_app.m_campaign, nullptr) << recent;
    }
    // Puts the global preference back so later tests see its usual value.
    g_preferences.m_recentMap = previous;
}

// The prison the first chapter opens on, as the chapter's script and the
// player expect to find it.
TEST_F(CampaignMapsTest, TheShippedDeathRowMapHoldsThePrisonTheChapterShows)
{
    ASSERT_TRUE(m_app.LoadMap("data/campaign/deathrow/deathrow.prison"));
    World& world = *m_app.m_world;
    EXPECT_EQ(world.m_numCellsX, 70);
    EXPECT_EQ(world.m_numCellsY, 50);
    EXPECT_EQ(Balance(), kShippedBalance);
    EXPECT_TRUE(world.m_enabledElectricity);

    WorldObject* orvel = world.GetObject(world.LookupObject("Orvel"));
    ASSERT_NE(orvel, nullptr);
    EXPECT_EQ(orvel->m_type, WorldObject::TypeEntityActor);
    // The position is truncated to whole cell coordinates to find the cell Orvel stands in.
    Room* orvelsRoom = world.GetRoom(world.GetCell(static_cast<int>(orvel->m_pos.x), static_cast<int>(orvel->m_pos.y))->m_room);
    ASSERT_NE(orvelsRoom, nullptr);
    EXPECT_EQ(orvelsRoom->m_roomType, MaterialLibrary::ZoneCell);

    WorldObject* station = world.GetObject(world.LookupObject("PowerStation"));
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->m_type, WorldObject::TypePowerStation);

    int workmen = 0;
    for (int i = 0; i < world.m_objects.Size(); ++i)
    {
        // Slots that are not valid are skipped before the object is read.
        if (world.m_objects.ValidIndex(i) && world.m_objects[i]->m_type == WorldObject::TypeEntityWorkman)
            ++workmen;
    }
    EXPECT_EQ(workmen, 4);

    LList<ObjectId> cells;
    world.GetRooms(MaterialLibrary::ZoneCell, cells);
    EXPECT_EQ(cells.Size(), 4);
    Room* deliveries = world.GetRoom(MaterialLibrary::ZoneDeliveries);
    ASSERT_NE(deliveries, nullptr);

    // The road and the deliveries at the top, the walls within columns 0 to
    // 59, and the plot the warden offers empty ground.
    bool roadAtTop = false;
    bool deliveriesAtTop = false;
    for (int x = 0; x < world.m_numCellsX; ++x)
    {
        for (int y = 0; y < 10; ++y)
        {
            const WorldCell* cell = world.GetCell(x, y);
            roadAtTop = roadAtTop || cell->m_material == MaterialLibrary::MaterialRoad;
            deliveriesAtTop = deliveriesAtTop || cell->m_room == deliveries->m_id;
        }
        // The condition x >= 60 makes this loop run only for columns 60 to 69, the ground that
        // must hold no wall.
        for (int y = 0; x >= 60 && y < world.m_numCellsY; ++y)
            EXPECT_FALSE(MaterialLibrary::IsWall(world.GetCell(x, y)->m_material)) << x << "," << y;
    }
    EXPECT_TRUE(roadAtTop);
    EXPECT_TRUE(deliveriesAtTop);

    LList<ObjectId> onPlot;
    // The zone starts at cell 41,20 and is 12 by 12 cells, so it covers columns 41 to 52 and rows
    // 20 to 31, the same cells the loops below check.
    world.GetObjectsInZone(41, 20, 12, 12, onPlot);
    EXPECT_EQ(onPlot.Size(), 0);
    for (int x = 41; x <= 52; ++x)
    {
        for (int y = 20; y <= 31; ++y)
        {
            const WorldCell* cell = world.GetCell(x, y);
            EXPECT_FALSE(cell->m_room.IsValid()) << x << "," << y;
            EXPECT_FALSE(MaterialLibrary::IsWall(cell->m_material)) << x << "," << y;
        }
    }
}

}  // namespace
