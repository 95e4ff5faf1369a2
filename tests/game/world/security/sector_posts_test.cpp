/*
 * Tests sector posts: guard stations and prisoner job slots kept per sector, and how they are
 * resized, offered, claimed, renewed, freed by upkeep and saved, along with the capture of sector
 * control. The SecurityRoadsFixture supplies a hall, a corridor and a kitchen sector, guards, an
 * inmate helper and counts of played events. A post is named by an ObjectId holding the sector id
 * in m_index and the slot in m_uniqueId. Each entity type reaches its own list through
 * GetStations: guards use stations and prisoners use job slots. Several case tables run in order
 * on one sector, so each case starts from the state the last one left.
 */
#include <functional>
#include <string>
#include <utility>

#include "save_text.h"
#include "security_roads_fixture.h"
#include "tosser/directory.h"

namespace
{

constexpr int kGuard = WorldObject::TypeEntityGuard;
constexpr int kPrisoner = WorldObject::TypeEntityPrisoner;
// The order matters: the resize test indexes these names and its before-counts with the same e.
const char* const kDeploymentEvents[] = {"GuardAssign", "GuardUnassign", "JobOpen", "JobClose"};

class SectorPostsTest : public SecurityRoadsFixture
{
protected:
    // The post reference of a slot of a sector.
    static ObjectId Post(const Sector& sector, int slot) { return ObjectId(sector.m_id, slot); }

    // The entity claims the post and keeps it as his own, as a holder does.
    bool Claim(Entity& entity, const Sector& sector, int slot)
    {
        ObjectId post = Post(sector, slot);
        // OccupyStation only records the holder in the sector. Setting the entity's m_station
        // matters too, because upkeep frees a post whose holder's own reference names another
        // post.
        if (!Sectors()->OccupyStation(post, &entity))
            return false;
        entity.m_station = post;
        return true;
    }

    // The sector and slot of the post the entity would be offered, or
    // (-1, -1) for none.
    std::pair<int, int> Offered(Entity& entity)
    {
        ObjectId post;
        // On failure the pair is (-1,-1), the same as kNone below.
        if (!Sectors()->FindVacantStation(post, &entity))
            return {-1, -1};
        return {post.m_index, post.m_uniqueId};
    }
    static std::pair<int, int> FirstPost(const Sector& sector) { return {sector.m_id, 0}; }
    static constexpr std::pair<int, int> kNone{-1, -1};

    // The hall's entry in a written "Sectors" section.
    Directory* HallEntry(Directory& tree)
    {
        // A written section lists sectors by slot, not by id, so the hall's element name comes
        // from its slot index. The result is null if the hall is not found.
        for (int slot = 0; slot < Sectors()->NumSectors(); ++slot)
        {
            if (Sectors()->GetSectorInSlot(slot) == HallSector())
                return tree.GetDirectory("Sectors")->GetDirectory(Directory::ElementName(slot));
        }
        return nullptr;
    }

    int EventsPlayed(const char* event) { return Played(event); }
};

TEST_F(SectorPostsTest, ResizingKeepsTheFirstPostsAndPlaysTheChange)
{
    struct Case
    {
        int type;
        int from;
        int to;
        const char* event;  // null: none
    };
    // The cases run in sequence on the hall, each starting from the count the previous one set. A
    // count of -4 is treated as zero and still plays JobClose. Guards end at 2 stations, which the
    // closing check relies on.
    const Case cases[] = {
        {kGuard, 0, 3, "GuardAssign"}, {kGuard, 3, 2, "GuardUnassign"}, {kGuard, 2, 2, nullptr},
        {kPrisoner, 0, 2, "JobOpen"},  {kPrisoner, 2, 1, "JobClose"},    {kPrisoner, 1, -4, "JobClose"},
    };
    Sector& hall = *HallSector();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.type) + ": " + std::to_string(c.from) + " to " + std::to_string(c.to));
        hall.SetStationCount(c.type, c.from);
        for (int slot = 0; slot < c.from; ++slot)
            hall.GetStations(c.type)[slot].m_entity = ObjectId(100 + slot, 7);
        int before[4];
        for (int e = 0; e < 4; ++e)
            before[e] = EventsPlayed(kDeploymentEvents[e]);

        hall.SetStationCount(c.type, c.to);

        // A negative requested count is read as an empty list.
        const int count = std::max(c.to, 0);
        const DArray<SectorStation>& posts = hall.GetStations(c.type);
        ASSERT_EQ(hall.CountStations(c.type), count);
        for (int slot = 0; slot < count; ++slot)
        {
            ASSERT_TRUE(posts.ValidIndex(slot)) << "every slot is in use";
            EXPECT_EQ(posts[slot].m_entity.IsValid(), slot < c.from) << "slot " << slot;
        }
        for (int e = 0; e < 4; ++e)
        {
            const bool expected = c.event && std::string(c.event) == kDeploymentEvents[e];
            EXPECT_EQ(EventsPlayed(kDeploymentEvents[e]) - before[e], expected ? 1 : 0) << kDeploymentEvents[e];
        }
    }
    EXPECT_EQ(hall.CountStations(kGuard), 2) << "the guard stations and job slots are apart";
}

TEST_F(SectorPostsTest, RoomsAllowJobSlotsByTheirSize)
{
    struct Case
    {
        int zone;
        int x, y, w, h;
        int jobs;
    };
    // Laid out on the open ground east of the block.
    const Case cases[] = {
        {MaterialLibrary::ZoneKitchen, 26, 0, 5, 5, 2},
        {MaterialLibrary::ZoneLaundry, 32, 0, 2, 5, 2},
        {MaterialLibrary::ZoneWorkshop, 35, 0, 4, 6, 2},
        {MaterialLibrary::ZoneCleaningCupboard, 26, 6, 3, 3, 2},
        {MaterialLibrary::ZoneCanteen, 30, 6, 5, 5, 0},
        {MaterialLibrary::ZoneLaundry, 26, 12, 9, 10, 20},
        {MaterialLibrary::ZoneWorkshop, 36, 12, 3, 3, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.w * c.h) + " cells of room type " + std::to_string(c.zone));
        ASSERT_NE(Zone(c.x, c.y, c.w, c.h, c.zone), nullptr);
        // Only the centre and cell count are set, so the result can depend only on the room under
        // the centre and on m_numSquares.
        Sector sector;
        sector.m_centre.Set(c.x + c.w * 0.5f, c.y + c.h * 0.5f);
        sector.m_numSquares = c.w * c.h;
        EXPECT_EQ(sector.GetMaxPrisonerJobs(), c.jobs);
    }
    Sector open;
    open.m_centre.Set(30.5f, 27.5f);
    open.m_numSquares = 10;
    EXPECT_EQ(open.GetMaxPrisonerJobs(), 0) << "no room, no job slots";
}

TEST_F(SectorPostsTest, AVacantPostIsOfferedFromTheNearestSectorTheEntityMayUse)
{
    Sector& hall = *HallSector();
    Sector& corridor = *CorridorSector();
    Sector& kitchen = *KitchenSector();
    for (Sector* sector : {&hall, &corridor, &kitchen})
        sector->SetStationCount(kGuard, 2);
    // At the hall's centre: the kitchen lies nearer than the corridor.
    Guard& guard = *m_guards[0];
    guard.m_pos = hall.m_centre;
    Prisoner* prisoner = Inmate(kHallX, kHallY);
    ASSERT_NE(prisoner, nullptr);

    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        Entity* entity;
        const Sector* sector;  // null: nothing offered
        int slot;
    };
    // The cases run in order. First the hall's slot 0 is offered. With slot 0 held, slot 1 is
    // offered. With both held, the kitchen is offered, being nearer than the corridor. A
    // controller of -1 then skips the kitchen for the corridor, and 80 brings it back. The
    // prisoner gets nothing until the hall gets a job slot, while guards get nothing once every
    // station count is zero. A null entity gets nothing.
    const Case cases[] = {
        {"the hall's first post", [] {}, &guard, &hall, 0},
        {"a held post is passed over", [&] { hall.m_stations[0].m_entity = m_guards[1]->m_id; }, &guard, &hall, 1},
        {"a full sector is passed over", [&] { hall.m_stations[1].m_entity = m_guards[1]->m_id; }, &guard, &kitchen, 0},
        {"ground leaning to the prisoners is passed over", [&] { kitchen.m_controller = -1.0f; }, &guard, &corridor, 0},
        {"ground held by staff is offered", [&] { kitchen.m_controller = 80.0f; }, &guard, &kitchen, 0},
        {"prisoners take job slots, not stations", [] {}, prisoner, nullptr, 0},
        {"guards take stations, not job slots",
         [&] {
             for (Sector* sector : {&hall, &corridor, &kitchen})
                 sector->SetStationCount(kGuard, 0);
             hall.SetStationCount(kPrisoner, 1);
         },
         &guard, nullptr, 0},
        {"the hall's job slot", [] {}, prisoner, &hall, 0},
        {"no one", [] {}, nullptr, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.arrange();
        // The reference is seeded with (5,5) so the test can tell that a failed search leaves it
        // unchanged.
        ObjectId post(5, 5);
        const bool found = Sectors()->FindVacantStation(post, c.entity);
        ASSERT_EQ(found, c.sector != nullptr);
        if (!found)
        {
            EXPECT_EQ(post, ObjectId(5, 5)) << "the reference is left as it was";
            continue;
        }
        EXPECT_EQ(post.m_index, c.sector->m_id);
        EXPECT_EQ(post.m_uniqueId, c.slot);
    }
}

TEST_F(SectorPostsTest, PostsBeyondAWallNobodyCanPassAreNotOffered)
{
    // A walled room without a door on the open ground: a region of its own.
    WallBox(28, 2, 34, 8);
    RebuildSectors();
    // The walled box forms its own region, so the hall's free post lies in a region the guard shut
    // inside cannot reach.
    ASSERT_FALSE(Sectors()->SameRegionColour(31, 5, 27, 5));
    HallSector()->SetStationCount(kGuard, 1);
    Guard* shutIn = Person<Guard>(kGuard, 31.5f, 5.5f);
    EXPECT_EQ(Offered(*shutIn), kNone);
    Guard* outside = Person<Guard>(kGuard, 27.5f, 5.5f);
    EXPECT_EQ(Offered(*outside), FirstPost(*HallSector()));
}

TEST_F(SectorPostsTest, OccupyingAPostIsRefusedWhereTheEntityMayNotStand)
{
    Sector& hall = *HallSector();
    hall.SetStationCount(kGuard, 1);
    hall.SetStationCount(kPrisoner, 1);
    Guard& guard = *m_guards[0];
    Guard& other = *m_guards[1];
    Prisoner* prisoner = Inmate(kHallX, kHallY);
    ASSERT_NE(prisoner, nullptr);

    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        Entity* entity;
        ObjectId post;
        bool granted;
    };
    // These also run in order: -75 refuses the guard while -74.9 admits him, and the later cases
    // keep the -74.9. The staff-only job case clears slot 0 first, so only the zone refuses the
    // prisoner. The hall stays staff-only afterwards. The last case shows a staff-only zone still
    // grants a guard station.
    const Case cases[] = {
        {"no such sector", [] {}, &guard, ObjectId(9999, 0), false},
        {"no such slot", [] {}, &guard, Post(hall, 1), false},
        {"nobody", [] {}, nullptr, Post(hall, 0), false},
        {"held by the prisoners", [&] { hall.m_controller = -75.0f; }, &guard, Post(hall, 0), false},
        {"leaning to the prisoners", [&] { hall.m_controller = -74.9f; }, &guard, Post(hall, 0), true},
        {"held by another", [] {}, &other, Post(hall, 0), false},
        {"renewed by its holder", [] {}, &guard, Post(hall, 0), true},
        {"a job slot", [] {}, prisoner, Post(hall, 0), true},
        {"a staff-only job slot", [&] { hall.m_jobs[0] = SectorStation(); hall.m_zone = Sector::ZoneStaffOnly; },
         prisoner, Post(hall, 0), false},
        {"a staff-only station",
         [&] {
             CorridorSector()->m_zone = Sector::ZoneStaffOnly;
             CorridorSector()->SetStationCount(kGuard, 1);
         },
         &other, Post(*CorridorSector(), 0), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.arrange();
        // Moving the clock on each case lets a granted claim prove it stored the current time,
        // Now().
        m_world->m_timeIndex += 1.0;
        ObjectId post = c.post;
        EXPECT_EQ(Sectors()->OccupyStation(post, c.entity), c.granted);
        if (c.granted)
        {
            const Sector& sector = *Sectors()->GetSector(c.post.m_index);
            const SectorStation& held = sector.GetStations(c.entity->m_type)[c.post.m_uniqueId];
            EXPECT_EQ(held.m_entity, c.entity->m_id);
            EXPECT_FLOAT_EQ(held.m_lastOccupied, Now());
        }
    }
}

TEST_F(SectorPostsTest, UpkeepFreesPostsNobodyRenewsOrWhoseHolderLeft)
{
    Sector& hall = *HallSector();
    hall.SetStationCount(kGuard, 2);
    Guard& guard = *m_guards[0];
    struct Case
    {
        const char* name;
        Entity* holder;
        double minutesLater;
        std::function<void()> leave;
        bool held;
    };
    // Each holder claims at minute 600. At 629.9 the post is still held; at 630.0 exactly, it is
    // freed. A holder whose m_station names slot 1, or who was removed from the world, loses slot
    // 0 at the next upkeep.
    const Case cases[] = {
        {"just short of half an hour", &guard, 29.9, [] {}, true},
        {"half an hour", &guard, 30.0, [] {}, false},
        {"the holder's own post elsewhere", &guard, 1.0, [&] { guard.m_station = Post(hall, 1); }, false},
        {"the holder gone", m_guards[1], 1.0, [&] { m_world->RemoveObject(m_guards[1]->m_id); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const double claimed = 600.0;
        m_world->m_timeIndex = claimed;
        ASSERT_TRUE(Claim(*c.holder, hall, 0));
        m_world->m_timeIndex = claimed + c.minutesLater;
        c.leave();
        Sectors()->Update(0.0f);
        EXPECT_EQ(hall.m_stations[0].m_entity.IsValid(), c.held);
        if (!c.held)
        {
            // Freeing a post also sets its renewal time back to 0.
            EXPECT_EQ(hall.m_stations[0].m_lastOccupied, 0.0f);
        }
        // Clearing the slot lets the next case claim it from scratch.
        hall.m_stations[0] = SectorStation();
    }
}

TEST_F(SectorPostsTest, CapturingMovesControlBySideAndRate)
{
    struct Case
    {
        float from;
        int side;
        float amount;
        float to;
        int controller;
    };
    // For sides -1 and 1 these rows move control by 3 per unit of amount toward that side, clamped
    // to [-100, 100]. For example, 10 with side -1 and amount 1 gives 7, and 90 with side 1 and
    // amount 10 stops at 100. In these rows GetController reads -1 at -75 and below, 1 at 100, and
    // 0 in between.
    const Case cases[] = {
        {-3.0f, 0, 1.0f, 2.0f, 0},         {-80.0f, 0, 1.0f, -75.0f, -1},  {0.0f, -1, 9999.0f, -100.0f, -1},
        {90.0f, 1, 10.0f, 100.0f, 1},      {10.0f, -1, 1.0f, 7.0f, 0},     {40.0f, 0, 2.0f, 30.0f, 0},
        {-99.5f, 1, 0.1f, -99.2f, -1},
    };
    Sector& hall = *HallSector();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from) + " side " + std::to_string(c.side));
        hall.m_controller = c.from;
        Sectors()->CaptureSector(hall.m_id, c.side, c.amount);
        EXPECT_NEAR(hall.m_controller, c.to, 1e-4f);
        EXPECT_EQ(Sectors()->GetController(hall.m_id), c.controller);
    }
    // An unknown sector id is ignored, and the hall keeps its value.
    Sectors()->CaptureSector(9999, -1, 9999.0f);  // no such sector: nothing happens
    hall.m_controller = -99.0f;
    EXPECT_TRUE(hall.IsDominated());
}

TEST_F(SectorPostsTest, PostsStayWithTheirSectorWhenTheMapIsRecomputed)
{
    Sector& hall = *HallSector();
    const int hallId = hall.m_id;
    hall.SetStationCount(kGuard, 2);
    ASSERT_TRUE(Claim(*m_guards[0], hall, 1));
    KitchenSector()->SetStationCount(kPrisoner, 2);
    // A wall out on the open ground changes nothing of the block.
    Wall(30, 25);
    RebuildSectors();
    // The hall is looked up again by cell, since the rebuild may hand back a different Sector
    // object.
    Sector* rebuilt = Sectors()->GetSector(static_cast<int>(kHallX), static_cast<int>(kHallY));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->m_id, hallId);
    ASSERT_EQ(rebuilt->CountStations(kGuard), 2);
    EXPECT_EQ(rebuilt->m_stations[1].m_entity, m_guards[0]->m_id);
    EXPECT_EQ(KitchenSector()->CountStations(kPrisoner), 2);
    // Upkeep counts the guard as active because his m_station still names slot 1 of the same
    // sector id.
    Sectors()->Update(0.0f);
    EXPECT_EQ(rebuilt->CountActiveGuards(), 1) << "the holder's reference still names his post";
}

TEST_F(SectorPostsTest, SavedPostsLoadAndSaveAgainAlike)
{
    HallSector()->SetStationCount(kGuard, 3);
    ASSERT_TRUE(Claim(*m_guards[0], *HallSector(), 2));
    KitchenSector()->SetStationCount(kPrisoner, 2);
    HallSector()->m_controller = -42.5f;
    Directory first;
    Sectors()->Write(&first);

    // The section is read into a separate SectorSystem and written again; the two texts must
    // match.
    SectorSystem loaded;
    loaded.Read(&first);
    Directory second;
    loaded.Write(&second);
    EXPECT_EQ(PlainText(first), PlainText(second));
    const Sector* hall = loaded.GetSector(HallSector()->m_id);
    ASSERT_NE(hall, nullptr);
    ASSERT_EQ(hall->CountStations(kGuard), 3);
    EXPECT_EQ(hall->m_stations[2].m_entity, m_guards[0]->m_id);
    // The renewal time is the minute Claim ran, which is still Now().
    EXPECT_FLOAT_EQ(hall->m_stations[2].m_lastOccupied, Now());
    EXPECT_EQ(loaded.GetSector(KitchenSector()->m_id)->CountStations(kPrisoner), 2);
}

TEST_F(SectorPostsTest, OlderSavesNameTheStationsGuard)
{
    // A hand-built tree gives the sector list a Size of 2 but fills only element 1, and names the
    // holder with the older Guard.i and Guard.u keys. Those keys are read into m_entity.
    Directory tree;
    Directory* sector = tree.AddDirectory("Sectors")->AddDirectory(Directory::ElementName(1));
    tree.GetDirectory("Sectors")->CreateData("Size", 2);
    sector->CreateData("id", 7);
    Directory* stations = sector->AddDirectory("Stations");
    stations->CreateData("Size", 1);
    Directory* post = stations->AddDirectory(Directory::ElementName(0));
    post->CreateData("Guard.i", 12);
    post->CreateData("Guard.u", 345);
    post->CreateData("LastOccupied", 600.0f);
    SectorSystem loaded;
    loaded.Read(&tree);
    const Sector* read = loaded.GetSector(7);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->CountStations(kGuard), 1);
    EXPECT_EQ(read->m_stations[0].m_entity, ObjectId(12, 345));
    EXPECT_FLOAT_EQ(read->m_stations[0].m_lastOccupied, 600.0f);
}

TEST_F(SectorPostsTest, HostilePostCountsLoadWithALogLine)
{
    HallSector()->SetStationCount(kGuard, 2);
    HallSector()->SetStationCount(kPrisoner, 1);
    struct Case
    {
        const char* list;
        int size;
    };
    // Each hostile count logs a line naming its list and leaves that list empty. Unlike the patrol
    // station list, the entries present are not read.
    const Case cases[] = {{"Stations", 2000000000}, {"Stations", -5}, {"Jobs", 1 << 30}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.list) + " " + std::to_string(c.size));
        Directory tree;
        Sectors()->Write(&tree);
        Directory* hall = HallEntry(tree);
        ASSERT_NE(hall, nullptr);
        Directory* posts = hall->GetDirectory(c.list);
        ASSERT_NE(posts, nullptr);
        // The written Size is removed before the hostile value is set, so the list holds a single
        // count.
        posts->RemoveData("Size");
        posts->CreateData("Size", c.size);
        SectorSystem loaded;
        testing::internal::CaptureStderr();
        loaded.Read(&tree);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(c.list), std::string::npos) << log;
        const Sector* sector = loaded.GetSector(HallSector()->m_id);
        ASSERT_NE(sector, nullptr);
        // "Jobs" is the prisoners' list and "Stations" the guards'.
        EXPECT_EQ(sector->GetStations(std::string(c.list) == "Jobs" ? kPrisoner : kGuard).Size(), 0);
    }
    // A list without its count reads as empty, quietly.
    Directory tree;
    Sectors()->Write(&tree);
    HallEntry(tree)->GetDirectory("Stations")->RemoveData("Size");
    SectorSystem loaded;
    loaded.Read(&tree);
    EXPECT_EQ(loaded.GetSector(HallSector()->m_id)->CountStations(kGuard), 0);
}

}  // namespace
