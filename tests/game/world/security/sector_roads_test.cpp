#include <vector>

#include "security_roads_fixture.h"
#include "world/people/thermometer.h"

namespace
{

constexpr int kGuard = WorldObject::TypeEntityGuard;
constexpr int kPrisoner = WorldObject::TypeEntityPrisoner;

class SectorRoadsTest : public SecurityRoadsFixture
{
protected:
    // Prisoners rioting in the hall's south-east corner: more than the
    // rioters' reach from every door, so they stand and push.
    std::vector<Prisoner*> Rioters(int count)
    {
        std::vector<Prisoner*> rioters;
        for (int i = 0; i < count; ++i)
        {
            Prisoner* p = Inmate(18.5f + static_cast<float>(i % 2), 21.5f + 2.0f * static_cast<float>(i / 2));
            EXPECT_NE(p, nullptr);
            if (!p)
                continue;
            p->m_bio.m_traits = 0;
            p->m_misbehavior = Prisoner::MisbehaviorRioting;
            rioters.push_back(p);
        }
        return rioters;
    }

    // The change of the hall's control over one frame.
    float ControlChangeInAFrame()
    {
        const float before = HallSector()->m_controller;
        Frame();
        return HallSector()->m_controller - before;
    }

    void Remove(Entity* entity) { m_world->RemoveObject(entity->m_id); }
};

TEST_F(SectorRoadsTest, TheBlockSplitsIntoHallCorridorAndKitchen)
{
    Sector* hall = HallSector();
    Sector* corridor = CorridorSector();
    Sector* kitchen = KitchenSector();
    ASSERT_TRUE(hall && corridor && kitchen);
    EXPECT_NE(hall->m_id, 0);
    EXPECT_NE(hall->m_id, corridor->m_id);
    EXPECT_NE(hall->m_id, kitchen->m_id);
    EXPECT_NE(corridor->m_id, kitchen->m_id);
    for (int i = 0; i < kNumCells; ++i)
    {
        const Vector2 centre = CellCentre(i);
        EXPECT_EQ(Sectors()->GetSector(static_cast<int>(centre.x), static_cast<int>(centre.y)), corridor)
            << "cell " << i << " lies behind a jail door";
    }
    EXPECT_EQ(kitchen->GetRoom(), m_kitchen);
    EXPECT_EQ(m_kitchen->m_cells.Size(), 25);
    for (Guard* guard : m_guards)
        EXPECT_EQ(Sectors()->GetSector(static_cast<int>(guard->m_pos.x), static_cast<int>(guard->m_pos.y)), hall);
}

// posts: stations set in the hall are manned, handed on and lapse.
TEST_F(SectorRoadsTest, GuardsManTheStationsSetAndHandThemOn)
{
    Sector& hall = *HallSector();
    const int assigned = Played("GuardAssign");
    hall.SetStationCount(kGuard, 2);
    EXPECT_EQ(Played("GuardAssign"), assigned + 1);
    ASSERT_TRUE(MinutesUntil([&] { return hall.CountActiveGuards() == 2; }, 4.0f)) << "the stations stay vacant";
    for (Guard* guard : m_guards)
        EXPECT_EQ(guard->m_station.m_index, hall.m_id);

    // One sent away leaves his station to the next free guard.
    Guard& sent = *m_guards[0];
    const int slot = sent.m_station.m_uniqueId;
    sent.PlayerSetsTarget(kCorridorLeft + 1.5f, kCorridorTop + 0.5f, ObjectId());
    Frame();
    EXPECT_FALSE(hall.m_stations[slot].m_entity == sent.m_id) << "freed at the next upkeep";
    Guard* third = Person<Guard>(kGuard, kHallX, kHallY);
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(MinutesUntil([&] { return hall.m_stations[slot].m_entity == third->m_id; }, 4.0f));

    // Saved and loaded, the stations stay manned by the same guards.
    const ObjectId holders[2] = {hall.m_stations[0].m_entity, hall.m_stations[1].m_entity};
    const int hallId = hall.m_id;
    ReloadWorld();
    Frames(10);
    Sector* loaded = Sectors()->GetSector(hallId);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->CountStations(kGuard), 2);
    EXPECT_EQ(loaded->m_stations[0].m_entity, holders[0]);
    EXPECT_EQ(loaded->m_stations[1].m_entity, holders[1]);

    // A holder knocked out renews nothing: his station lapses half an hour
    // after his last claim.
    auto* out = dynamic_cast<Guard*>(m_world->GetObject(holders[0]));
    ASSERT_NE(out, nullptr);
    out->m_damage = 0.8f;
    Frame();
    const float lastClaim = loaded->m_stations[0].m_lastOccupied;
    ASSERT_TRUE(MinutesUntil([&] { return !(loaded->m_stations[0].m_entity == out->m_id); }, 31.0f));
    EXPECT_GE(Now() - lastClaim, 30.0f);
    EXPECT_LT(Now() - lastClaim, 30.0f + 2.0f * kFrame);
}

// slots: prisoners claim job slots through their search for work.
TEST_F(SectorRoadsTest, PrisonersTakeKitchenSlotsAroundMealsAndNoneInStaffOnlyGround)
{
    Sector& kitchen = *KitchenSector();
    EXPECT_EQ(kitchen.GetMaxPrisonerJobs(), 2) << "a kitchen of 25 cells";
    const int opened = Played("JobOpen");
    kitchen.SetStationCount(kPrisoner, kitchen.GetMaxPrisonerJobs());
    EXPECT_EQ(Played("JobOpen"), opened + 1);
    constexpr int kMealHour = 12;
    m_world->m_regime->m_schedule[kMealHour] = Regime::ActivityEat;
    Prisoner* prisoner = Inmate(kHallX, kHallY);
    ASSERT_NE(prisoner, nullptr);

    struct Case
    {
        int hour;
        int zone;
        bool slot;
    };
    const Case cases[] = {
        {7, Sector::ZoneNone, false},       {8, Sector::ZoneNone, true},  {12, Sector::ZoneNone, true},
        {13, Sector::ZoneNone, true},       {14, Sector::ZoneNone, false}, {12, Sector::ZoneStaffOnly, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.hour) + ":30 in zone " + Sector::s_sectorZoneNames[c.zone]);
        m_world->m_timeIndex = c.hour * 60.0 + 30.0;
        kitchen.m_zone = c.zone;
        kitchen.m_jobs[0] = SectorStation();
        prisoner->m_station.SetInvalid();
        prisoner->SearchForJob();
        EXPECT_EQ(prisoner->m_station.IsValid(), c.slot);
        EXPECT_EQ(kitchen.m_jobs[0].m_entity == prisoner->m_id, c.slot);
    }
    // A guard is posted in a staff-only kitchen at any hour.
    m_world->m_timeIndex = 3 * 60.0;
    kitchen.SetStationCount(kGuard, 1);
    EXPECT_TRUE(m_guards[0]->SearchForStation());
    EXPECT_EQ(m_guards[0]->m_station, ObjectId(kitchen.m_id, 0));
}

// control: rioters take the hall, a guard wears it back, and it decays on
// the game clock once the riot is over.
TEST_F(SectorRoadsTest, RiotersTakeGroundThatGuardsAndTimeWinBack)
{
    for (Guard* guard : m_guards)
        Remove(guard);
    std::vector<Prisoner*> rioters = Rioters(4);
    Frame();
    ASSERT_TRUE(m_world->m_thermometer->IsRiotUnderway());
    Sector& hall = *HallSector();
    EXPECT_NEAR(ControlChangeInAFrame(), -4 * 3.0f * kFrame, 1e-4f) << "each rioter pushes 3 a game second";
    ASSERT_TRUE(MinutesUntil([&] { return hall.GetController() == -1; }, 10.0f));
    EXPECT_LE(hall.m_controller, -75.0f);
    EXPECT_GT(hall.m_controller, -75.0f - 12.0f * kFrame) << "held from -75";

    // A guard beyond the rioters' reach stands and restores, riot or not.
    ASSERT_TRUE(MinutesUntil([&] { return hall.IsDominated(); }, 10.0f));
    Guard* guard = Person<Guard>(kGuard, 12.5f, 14.5f);
    ASSERT_NE(guard, nullptr);
    const Vector2 standing = guard->m_pos;
    // Every two seconds he spends a frame looking out instead.
    constexpr int kFrames = 50;
    int restoring = 0;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        hall.m_controller = -100.0f;
        const float change = ControlChangeInAFrame();
        if (change == 0.0f)
            continue;
        ++restoring;
        EXPECT_NEAR(change, 5.0f * kFrame, 1e-4f) << "the rioters rest on dominated ground";
    }
    EXPECT_GE(restoring, kFrames - kFrames / 20 - 1);
    EXPECT_EQ(guard->m_pos, standing) << "he walks nowhere";
    EXPECT_TRUE(m_world->m_thermometer->IsRiotUnderway());

    // No riot, nobody there: the prisoners' hold wears off in 20 game seconds.
    Remove(guard);
    for (Prisoner* rioter : rioters)
        Remove(rioter);
    Frame();
    ASSERT_FALSE(m_world->m_thermometer->IsRiotUnderway());
    hall.m_controller = -100.0f;
    Frames(199);
    EXPECT_LT(hall.m_controller, 0.0f);
    Frame();
    EXPECT_NEAR(hall.m_controller, 0.0f, 1e-3f);

    // Paused, nothing wears off.
    hall.m_controller = -50.0f;
    m_world->m_gameSpeed = 0.0f;
    Frames(100);
    EXPECT_FLOAT_EQ(hall.m_controller, -50.0f);
    m_world->m_gameSpeed = 1.0f;
    Frame();
    EXPECT_NEAR(hall.m_controller, -50.0f + 5.0f * kFrame, 1e-4f);
}

}  // namespace
