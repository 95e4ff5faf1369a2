/*
 * Checks the story photographs: how the static tracker list is built from folders, unlocked by
 * name or index and counted, kept across worlds, and how a warden's photo is placed, saved,
 * loaded, dropped when unknown and unlocked when picked up. The tracker list and the unlock
 * markers are static, shared by every world of the run, so SetUp builds the list from the fixture
 * folders before WorldFixture::SetUp makes the world, and TearDown builds it again from the game's
 * folders. Each world's system reads time from SteppedClock, so the tests decide when a photo is
 * due by setting s_now.
 */
#include "world/polaroid_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "filesys/file_system_utils.h"
#include "save_text.h"
#include "tosser/directory.h"
#include "world/material_library.h"
#include "world/people/entity.h"
#include "world/polaroid.h"
#include "world/room.h"
#include "world_fixture.h"

// The story photographs of the fixture folders (tests/data/polaroids, written
// by tools/gen_polaroid_art.py --fixtures): the Death Row chapter's
// aftermath.png and shared.png, the Food chapter's ill_mafia_fight5.png (a
// photo with a scene), the advisers' advisor_warden.png and shared.png, and
// the polaroids' ill_warden.png and fightaftermath2.png beside the gallery's
// blank.png.
namespace
{

constexpr char kFixtures[] = "tests/data/polaroids/data/";
constexpr char kWardenPhoto[] = "polaroids/ill_warden.png";

// The time SteppedClock reports; tests set it to make a tracker's next check due or not.
double s_now = 0.0;
double SteppedClock()
{
    return s_now;
}

class PolaroidSystemTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        // Built before the world, since the world made in WorldFixture::SetUp uses this list.
        PolaroidSystem::BuildPolaroidList(kFixtures);
        s_now = 0.0;
        WorldFixture::SetUp();
        // From here on the system's checks use the stepped time.
        Photos().m_clock = SteppedClock;
    }
    void TearDown() override
    {
        WorldFixture::TearDown();
        // The list outlives the test, so the game's own list is put back for later tests.
        PolaroidSystem::BuildPolaroidList("data/");
    }

    PolaroidSystem& Photos() { return *m_world->m_polaroidSystem; }
    static PolaroidTracker& Tracker(const std::string& name)
    {
        // Looks the photo up by its exact name and returns its tracker.
        return *PolaroidSystem::s_polaroids[PolaroidSystem::FindPolaroid(name)];
    }

    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const auto& tracker : PolaroidSystem::s_polaroids)
            names.push_back(tracker->m_name);
        return names;
    }

    // Makes a room of the given type over the inclusive rectangle, setting the link both ways:
    // room to cell and cell to room.
    Room* AddRoom(int type, int x1, int y1, int x2, int y2)
    {
        Room* room = m_world->CreateRoom();
        room->m_roomType = type;
        for (int x = x1; x <= x2; ++x)
        {
            for (int y = y1; y <= y2; ++y)
            {
                room->AddCell(x, y);
                m_world->GetCell(x, y)->m_room = room->m_id;
            }
        }
        return room;
    }

    // An office from (2, 2) to (9, 9) whose owner is a warden at (5.5, 5.5).
    Room* WardenInHisOffice()
    {
        Room* office = AddRoom(MaterialLibrary::ZoneOffice, 2, 2, 9, 9);
        office->m_entity = Place(WorldObject::TypeEntityWarden, 5.5f, 5.5f)->m_id;
        // A staff count of one, beside the warden placed in the office.
        m_world->m_numStaff = 1;
        return office;
    }

    // The polaroids lying in the world.
    std::vector<Polaroid*> Lying()
    {
        std::vector<Polaroid*> found;
        for (int i = 0; i < m_world->m_objects.Size(); ++i)
        {
            if (m_world->m_objects.ValidIndex(i) && m_world->m_objects[i]->m_type == WorldObject::TypePolaroid)
                found.push_back(static_cast<Polaroid*>(m_world->m_objects[i]));
        }
        return found;
    }

    // Places the warden's photo, its first chance come.
    Polaroid* PlaceWardenPhoto()
    {
        WardenInHisOffice();
        // Moves the clock to the tracker's next check, so the photo is due now.
        s_now = Tracker(kWardenPhoto).m_nextCheck;
        EXPECT_TRUE(Photos().ConsiderPolaroid(PolaroidSystem::FindPolaroid(kWardenPhoto)));
        std::vector<Polaroid*> lying = Lying();
        // Null unless exactly one photo lies in the world.
        return lying.size() == 1 ? lying[0] : nullptr;
    }
};

// The list is sorted by the part after the last slash; the two shared.png keep the order their
// folders were read in, Death Row first.
TEST_F(PolaroidSystemTest, ListsEveryFolderSortedByFileNameTheFirstAddedFirstAmongEqualNames)
{
    const std::vector<std::string> expected = {
        "advisers/advisor_warden.png",        "campaign/DeathRow/aftermath.png", "polaroids/fightaftermath2.png",
        "campaign/food/ill_mafia_fight5.png", "polaroids/ill_warden.png",        "campaign/DeathRow/shared.png",
        "advisers/shared.png",
    };
    EXPECT_EQ(Names(), expected);
    // The Death Row chapter is chapter 1; the advisers' folder is chapter 0.
    EXPECT_EQ(Tracker("campaign/DeathRow/aftermath.png").m_chapter, 1);
    EXPECT_EQ(Tracker("advisers/shared.png").m_chapter, 0);

    // A file name that another begins goes before it.
    PolaroidSystem::AddPolaroidTracker(new PolaroidTracker("x/shared.pn", 0, nullptr));
    // A null tracker is not added: the list grows from 7 to 8 only.
    PolaroidSystem::AddPolaroidTracker(nullptr);
    EXPECT_EQ(PolaroidSystem::FindPolaroid("x/shared.pn"), 5);
    EXPECT_EQ(PolaroidSystem::s_polaroids.size(), 8u);
}

// The game's own folders: every photo once, whatever the spelling of its
// chapter, and a file behind each, the photos with scenes too.
TEST_F(PolaroidSystemTest, TheGameListsEachPhotoOnceAndHasItsFile)
{
    // The game's own folders this time, not the fixtures.
    PolaroidSystem::BuildPolaroidList("data/");
    std::set<std::string> seen;
    for (const auto& tracker : PolaroidSystem::s_polaroids)
    {
        std::string name = tracker->m_name;
        // Folders are spelt in lower case on disk; chapter ids are not.
        const size_t slash = name.rfind('/');
        // Lowers only the folder part, up to the last slash, so the same photo spelt twice would
        // be caught.
        std::transform(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(slash), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        EXPECT_TRUE(seen.insert(name).second) << tracker->m_name;
        // The file is looked up without regard to case.
        EXPECT_TRUE(DoesFileExist(FindCaseInsensitive("data/" + name))) << tracker->m_name;
    }
    EXPECT_EQ(Tracker("campaign/food/ill_mafia_fight5.png").m_condition, &PolaroidSystem::PrisonerDeadInShower);
}

TEST_F(PolaroidSystemTest, FolderPhotosStartUnlockedButThoseWithAScene)
{
    EXPECT_EQ(Tracker(kWardenPhoto).m_status, PolaroidTracker::StatusLocked);
    EXPECT_EQ(Tracker(kWardenPhoto).m_condition, &PolaroidSystem::WardenInOffice);
    EXPECT_EQ(Tracker("campaign/food/ill_mafia_fight5.png").m_condition, &PolaroidSystem::PrisonerDeadInShower);
    EXPECT_EQ(Tracker("polaroids/fightaftermath2.png").m_status, PolaroidTracker::StatusUnlocked);
    EXPECT_EQ(Tracker("polaroids/fightaftermath2.png").m_condition, nullptr);
    // The gallery's card for photos not found yet is no photo of its own.
    EXPECT_FALSE(PolaroidSystem::DoesPolaroidExist("polaroids/blank.png"));
    // Of the seven, only fightaftermath2.png counts as unlocked.
    EXPECT_EQ(PolaroidSystem::CountNumUnlocked(), 1);
}

TEST_F(PolaroidSystemTest, EmptyFoldersGiveOnlyThePhotosWithScenes)
{
    PolaroidSystem::BuildPolaroidList("tests/data/polaroids/none/");
    // The two photos with a condition are listed even with no folder files, sorted by file name.
    EXPECT_EQ(Names(), (std::vector<std::string>{"campaign/food/ill_mafia_fight5.png", kWardenPhoto}));
    EXPECT_EQ(PolaroidSystem::CountNumUnlocked(), 0);
}

TEST_F(PolaroidSystemTest, UnlockingByNameIgnoresCaseWhereExistingDoesNot)
{
    // The name given is matched against the list without regard to case.
    PolaroidSystem::UnlockPolaroid("CAMPAIGN/deathrow/AFTERMATH.png");
    const PolaroidTracker& aftermath = Tracker("campaign/DeathRow/aftermath.png");
    EXPECT_EQ(aftermath.m_status, PolaroidTracker::StatusUnlocked);
    EXPECT_TRUE(aftermath.m_unseen);
    // Index 1, aftermath.png's place in the sorted list.
    EXPECT_EQ(PolaroidSystem::s_latestUnlock, 1);
    EXPECT_TRUE(PolaroidSystem::DoesPolaroidExist("campaign/DeathRow/aftermath.png"));
    // DoesPolaroidExist matches case exactly.
    EXPECT_FALSE(PolaroidSystem::DoesPolaroidExist("campaign/deathrow/aftermath.png"));

    // An unknown name, index -1 and index 7, one past the end, change nothing.
    PolaroidSystem::UnlockPolaroid("polaroids/missing.png");
    PolaroidSystem::UnlockPolaroid(-1);
    PolaroidSystem::UnlockPolaroid(7);
    // Two: aftermath and fightaftermath2.
    EXPECT_EQ(PolaroidSystem::CountNumUnlocked(), 2);
    EXPECT_EQ(PolaroidSystem::s_latestUnlock, 1);

    PolaroidSystem::MarkAllSeen();
    EXPECT_FALSE(aftermath.m_unseen);
}

TEST_F(PolaroidSystemTest, ASecondWorldOfTheRunKeepsTheUnlocksAndLogsTheCount)
{
    // Unlocks the first entry, advisor_warden.png.
    PolaroidSystem::UnlockPolaroid(0);
    testing::internal::CaptureStderr();
    // A new world in the same run, its log captured.
    MakeWorld(kWidth, kHeight);
    std::string log = testing::internal::GetCapturedStderr();

    // Seven fixture photos are reported.
    EXPECT_NE(log.find("PolaroidSystem has 7 polaroids in the database\n"), std::string::npos) << log;
    EXPECT_EQ(PolaroidSystem::s_polaroids[0]->m_status, PolaroidTracker::StatusUnlocked);
    EXPECT_EQ(PolaroidSystem::CountNumUnlocked(), 2);
    EXPECT_EQ(PolaroidSystem::s_latestUnlock, -1) << "a new world's gallery opens at no photo";
}

TEST_F(PolaroidSystemTest, AWardenInHisOfficeHasHisPhotoPlacedNearHimOnce)
{
    // The office runs from (2, 2) to (9, 9), with the warden at (5.5, 5.5).
    Room* office = WardenInHisOffice();
    const int index = PolaroidSystem::FindPolaroid(kWardenPhoto);
    PolaroidTracker& tracker = Tracker(kWardenPhoto);
    tracker.m_nextCheck = 3.0;
    // Half a unit before the next check.
    s_now = 2.5;
    EXPECT_FALSE(Photos().ConsiderPolaroid(index)) << "not due yet";
    EXPECT_TRUE(Lying().empty());

    s_now = 3.0;
    // The world's time becomes the photo's creation time.
    m_world->m_timeIndex = 600.0;
    ASSERT_TRUE(Photos().ConsiderPolaroid(index));
    std::vector<Polaroid*> lying = Lying();
    ASSERT_EQ(lying.size(), 1u);
    const Polaroid& photo = *lying[0];
    EXPECT_EQ(photo.m_polaroidIndex, index);
    EXPECT_FLOAT_EQ(photo.m_created, 600.0f);
    // Within two cells of the warden's cell (5, 5), and inside his office.
    EXPECT_LE(std::abs(static_cast<int>(photo.m_pos.x) - 5), 2);
    EXPECT_LE(std::abs(static_cast<int>(photo.m_pos.y) - 5), 2);
    EXPECT_EQ(m_world->GetCell(static_cast<int>(photo.m_pos.x), static_cast<int>(photo.m_pos.y))->m_room,
              office->m_id);
    EXPECT_EQ(tracker.m_status, PolaroidTracker::StatusPlaced);

    // A photo already placed is not placed again.
    EXPECT_FALSE(Photos().ConsiderPolaroid(index)) << "it lies there already";
    EXPECT_EQ(Lying().size(), 1u);
    // Four hundred updates of a unit each, with the world's time moved on by the same, leave the
    // photo lying.
    for (int minute = 0; minute < 400; ++minute)
        lying[0]->Update(1.0f);
    m_world->m_timeIndex += 400.0;
    EXPECT_FALSE(lying[0]->m_delete) << "it lies until found";
}

TEST_F(PolaroidSystemTest, WithoutAWardenOrWithoutAConditionNothingIsPlaced)
{
    const int warden = PolaroidSystem::FindPolaroid(kWardenPhoto);
    s_now = 10.0;
    // Locked, so only its missing warden can keep it from being placed.
    Tracker(kWardenPhoto).m_status = PolaroidTracker::StatusLocked;
    AddRoom(MaterialLibrary::ZoneOffice, 2, 2, 9, 9);
    m_world->m_numStaff = 1;
    EXPECT_FALSE(Photos().ConsiderPolaroid(warden)) << "an office without a warden";
    EXPECT_EQ(Tracker(kWardenPhoto).m_status, PolaroidTracker::StatusLocked);
    // Photos with no condition are never placed.
    EXPECT_FALSE(Photos().ConsiderPolaroid(PolaroidSystem::FindPolaroid("advisers/shared.png")));
    EXPECT_FALSE(Photos().ConsiderPolaroid(PolaroidSystem::FindPolaroid("polaroids/fightaftermath2.png")));
    EXPECT_TRUE(Lying().empty());
}

TEST_F(PolaroidSystemTest, ADeadPrisonerInAShowerIsAScene)
{
    ObjectId room;
    // Outputs for the room and cell of the scene, filled only when one is found.
    WorldPosition cell(-1, -1);
    EXPECT_FALSE(PolaroidSystem::PrisonerDeadInShower(room, cell)) << "no shower room";
    Room* shower = AddRoom(MaterialLibrary::ZoneShower, 10, 2, 14, 6);
    auto* prisoner = static_cast<Entity*>(Place(WorldObject::TypeEntityPrisoner, 12.5f, 4.5f));
    prisoner->m_obstruction.Update();
    EXPECT_FALSE(PolaroidSystem::PrisonerDeadInShower(room, cell)) << "he lives";

    // A damage of 1.0 is dead.
    prisoner->m_damage = 1.0f;
    ASSERT_TRUE(PolaroidSystem::PrisonerDeadInShower(room, cell));
    // The cell is the one under the body, (12, 4), and the room is the shower's.
    EXPECT_EQ(cell, WorldPosition(12, 4));
    EXPECT_EQ(room, shower->m_id);
}

TEST_F(PolaroidSystemTest, APlacedPhotoKeepsItsPhotoAndTimeThroughALoad)
{
    // The photo is created at time 900, which the load must keep.
    m_world->m_timeIndex = 900.0;
    ASSERT_NE(PlaceWardenPhoto(), nullptr);
    const int index = PolaroidSystem::FindPolaroid(kWardenPhoto);
    // The program started afresh: the photo is known locked again.
    Tracker(kWardenPhoto).m_status = PolaroidTracker::StatusLocked;
    ASSERT_TRUE(ReloadWorld(m_app));
    m_world = m_app.m_world;

    std::vector<Polaroid*> lying = Lying();
    ASSERT_EQ(lying.size(), 1u);
    EXPECT_EQ(lying[0]->m_polaroidIndex, index);
    EXPECT_FLOAT_EQ(lying[0]->m_created, 900.0f);
    // Loading the lying photo marks its tracker placed, so it cannot be placed a second time.
    EXPECT_EQ(Tracker(kWardenPhoto).m_status, PolaroidTracker::StatusPlaced) << "never placed twice";
    lying[0]->Update(0.1f);
    EXPECT_FALSE(lying[0]->m_delete);
}

TEST_F(PolaroidSystemTest, APhotoNoTrackerKnowsRemovesItself)
{
    ASSERT_NE(PlaceWardenPhoto(), nullptr);
    Directory root;
    m_world->Write(&root);
    std::string text = PlainText(root);
    ASSERT_NE(text.find(kWardenPhoto), std::string::npos);
    // Renames the saved photo to one the list does not hold.
    text.replace(text.find(kWardenPhoto), std::string(kWardenPhoto).size(), "polaroids/gone.png");
    Directory changed;
    ASSERT_TRUE(ParseTree(text, changed));
    delete m_app.m_world;
    // Reads the changed save into a fresh world.
    m_world = m_app.m_world = new World;
    ASSERT_TRUE(m_world->Read(&changed));

    std::vector<Polaroid*> lying = Lying();
    ASSERT_EQ(lying.size(), 1u);
    // The name was not found, so the photo's index is -1.
    EXPECT_EQ(lying[0]->m_polaroidIndex, -1);
    lying[0]->Update(0.1f);
    // Its first update marks it for deletion.
    EXPECT_TRUE(lying[0]->m_delete);
}

TEST_F(PolaroidSystemTest, PickingAPhotoUpUnlocksItAndTakesItAway)
{
    Polaroid* photo = PlaceWardenPhoto();
    ASSERT_NE(photo, nullptr);
    // The player selects the photo, as a click would.
    m_app.m_interface.SelectObject(photo->m_id, true);
    EXPECT_TRUE(photo->m_delete);
    EXPECT_EQ(Tracker(kWardenPhoto).m_status, PolaroidTracker::StatusUnlocked);
    EXPECT_TRUE(Tracker(kWardenPhoto).m_unseen);
    // The gallery's latest unlock points at this photo.
    EXPECT_EQ(PolaroidSystem::s_latestUnlock, PolaroidSystem::FindPolaroid(kWardenPhoto));
}

}  // namespace
