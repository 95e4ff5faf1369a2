#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "math/random.h"
#include "prisoner_fixture.h"
#include "sound_fixture.h"
#include "world/facilities/door.h"
#include "world/material_library.h"
#include "world/people/guard.h"
#include "world/security/escape_map.h"
#include "world/security/sector_system.h"
#include "world/security/squad_system.h"
#include "world/work/regime.h"
#include "world/work/supply_chain.h"
#include "world_sound_game.h"

namespace
{

constexpr uint64_t kSeed = 3214;

// A walled block with a Cell behind a jail door in its top-left corner and a
// hall below it; outside the block, open ground. The guards' sounds play on a
// sound system that is never advanced, so every one started can be counted.
//
//   y2  +-----+---------------+  x24..28, y3..10: Deliveries
//       |Cell |               |  (outdoors)
//   y6  +--J--+               |
//       |        hall         D  (x22, y10: the way out)
//   y14 +---------------------+
//       x2    x7              x22
class GuardTest : public PrisonerFixture
{
protected:
    static constexpr int kBlockLeft = 2;
    static constexpr int kBlockTop = 2;
    static constexpr int kBlockRight = 22;
    static constexpr int kBlockBottom = 14;
    static constexpr int kCellRight = 7;
    static constexpr int kCellBottom = 6;
    static constexpr int kExitY = 10;

    void SetUp() override
    {
        PrisonerFixture::SetUp();
        g_random.Seed(kSeed);
        MakeWorld(30, 20);
        m_sound.Start(&m_game);
        m_sound.m_samples->AddSample("beep", 1, 1000, 1000);
        g_soundSystem->GetBlueprints().ClearAll();
        std::string design;
        for (const char* type : {"Guard", "RiotGuard"})
        {
            design += std::string("OBJECT ") + type + "\n";
            for (const char* event : {Guard::MoveOrderEvent, Guard::AlertBeginEvent, Guard::AlertEndEvent,
                                      Guard::DropKeysEvent})
                design += std::string(" EVENT ") + event + "\n  SOUNDNAME beep\n END\n";
            design += "END\n";
        }
        ReadDesign(g_soundSystem->GetBlueprints(), design);
        // Prisoners belong in their cells: cell doors stay shut.
        for (int& activity : m_world->m_regime->m_schedule)
            activity = Regime::ActivitySleep;
        SetActivity(Regime::ActivitySleep);
        // The whole map is the prison: the road out runs down its east side.
        m_world->m_originX = 0;
        m_world->m_originW = 30;
        BuildBlock();
    }

    void TearDown() override
    {
        PrisonerFixture::TearDown();
        m_sound.Stop();
    }

    static int Played(const char* type, const char* event)
    {
        return g_soundSystem->NumInstances(SoundObjectId(), (std::string(type) + " " + event).c_str());
    }

    Guard* Hire(float x, float y, int type = WorldObject::TypeEntityGuard)
    {
        auto* guard = Person<Guard>(type, x, y);
        EXPECT_NE(guard, nullptr);
        return guard;
    }

    // A prisoner who misbehaves without moving: his own update is never run.
    Prisoner* Misbehaving(float x, float y)
    {
        m_world->m_enabledMisconduct = true;
        Prisoner* prisoner = Inmate(x, y);
        if (prisoner)
            prisoner->m_misbehavior = Prisoner::MisbehaviorMisbehaving;
        return prisoner;
    }

    // The walls cells the door stands in become floor under it.
    Door* DoorAt(int type, int x, int y)
    {
        SetMaterial(x, y, MaterialLibrary::MaterialConcreteFloor);
        return dynamic_cast<Door*>(Place(type, x + 0.5f, y + 0.5f));
    }

    // One frame of the game: the world's update, then the route finder.
    void Frame(float dt = kFrame)
    {
        m_world->Update(dt);
        RunRoutes();
    }

    // The guard's own update alone, then the route finder.
    void StepGuard(Guard& guard, int frames, float dt = kFrame)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            guard.Update(dt);
            RunRoutes();
        }
    }

    Sector* BlockSector() { return Sectors()->GetSector(12, 10); }

    WorldSoundGame m_game;
    RecordingSoundSystem m_sound;
    Room* m_cell = nullptr;
    Room* m_deliveries = nullptr;
    Door* m_cellDoor = nullptr;

private:
    void BuildBlock()
    {
        IndoorRoom(kBlockLeft, kBlockTop, kBlockRight, kBlockBottom);
        WallBox(kBlockLeft, kBlockTop, kCellRight, kCellBottom);
        m_cellDoor = DoorAt(WorldObject::TypeJailDoor, 4, kCellBottom);
        DoorAt(WorldObject::TypeDoor, kBlockRight, kExitY);
        m_cell = Zone(kBlockLeft + 1, kBlockTop + 1, kCellRight - kBlockLeft - 1, kCellBottom - kBlockTop - 1,
                      MaterialLibrary::ZoneCell);
        m_deliveries = Zone(24, 3, 5, 8, MaterialLibrary::ZoneDeliveries);
        ASSERT_TRUE(m_cell && m_cellDoor && m_deliveries);
        RebuildSectors();
    }
};

// The player sends a shackled arrival to his cell: a guard fetches him,
// carries him there at the escort's pace, stands while he unlocks the jail
// door, sets him down, and the prisoner ends up in the cell unshackled
// behind the shut door.
TEST_F(GuardTest, EscortsAShackledArrivalIntoHisCellUnlockingTheDoor)
{
    Guard* guard = Hire(18.5f, 11.5f);
    Prisoner* arrival = Inmate(12.5f, 12.5f);
    ASSERT_TRUE(guard && arrival);
    arrival->m_shackled = true;
    m_world->m_supplyChain->CalculateShortages();
    arrival->PlayerSetsTarget(4.5f, 4.5f, ObjectId());
    ASSERT_EQ(Queue().Size(), 1);

    float fastestCarry = 0.0f;
    // The first time he unlocks a door (0 before, 1 during, 2 after): how
    // many frames he stands there.
    int unlocking = 0;
    int standFrames = 0;
    bool movedWhileUnlocking = false;
    float setDownAt = -1.0f;
    const float start = static_cast<float>(m_world->m_timeIndex);
    // Thirty game minutes, and the end of the first unlocking if it runs on.
    for (int frame = 0; frame < 300 || (unlocking == 1 && frame < 400); ++frame)
    {
        const bool carrying = guard->m_carrying == arrival->m_id;
        const float fullPace = guard->CalculateActualMoveSpeed(kFrame, 1.0f);
        const bool keyInHand = guard->m_keyUseTimer > 0.0f;
        const Vector2 before = guard->m_pos;
        Frame();
        if (carrying && guard->m_carrying == arrival->m_id)
            fastestCarry = std::max(fastestCarry, guard->m_vel.Mag() / fullPace);
        if (keyInHand && unlocking < 2)
        {
            unlocking = 1;
            ++standFrames;
            movedWhileUnlocking = movedWhileUnlocking || (guard->m_pos - before).Mag() > 1.0e-4f;
        }
        else if (unlocking == 1)
            unlocking = 2;

        if (setDownAt < 0.0f && carrying && !arrival->IsBeingCarried())
            setDownAt = static_cast<float>(m_world->m_timeIndex) - start;
    }

    EXPECT_NEAR(fastestCarry, 0.6f, 0.01f);
    EXPECT_EQ(unlocking, 2);
    EXPECT_FALSE(movedWhileUnlocking);
    EXPECT_GE(standFrames * kFrame, 1.0f - 1.0e-3f);
    EXPECT_LE(standFrames * kFrame, 1.0f + kFrame + 1.0e-3f);
    EXPECT_GT(setDownAt, 0.0f);
    EXPECT_LT(setDownAt, 30.0f);
    Room* here = RoomAt(arrival->m_pos);
    EXPECT_TRUE(here && here->m_id == m_cell->m_id);
    EXPECT_FALSE(arrival->m_shackled);
    EXPECT_FALSE(arrival->IsBeingCarried());
    EXPECT_TRUE(m_cellDoor->IsClosed());
    EXPECT_EQ(Queue().Size(), 0);
    EXPECT_EQ(guard->m_jobId, -1);
}

// How far a guard looks out depends on who holds his sector; a prisoner
// already beset by three counts as taken.
TEST_F(GuardTest, LooksOutFiveCellsInAPrisonerSectorTenElsewhereAndLeavesTheBeset)
{
    const struct
    {
        const char* name;
        float control;
        float distance;
        int attackers;
        bool found;
    } cases[] = {
        {"prisoners' sector, within 5", -80.0f, 4.5f, 0, true},
        {"prisoners' sector, beyond 5", -80.0f, 5.5f, 0, false},
        {"contested sector, within 10", 0.0f, 9.5f, 0, true},
        {"contested sector, beyond 10", 0.0f, 10.5f, 0, false},
        {"staff sector, within 10", 80.0f, 9.5f, 0, true},
        {"two attackers already", 0.0f, 3.0f, 2, true},
        {"three attackers already", 0.0f, 3.0f, 3, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeWorld(30, 20);
        IndoorRoom(1, 1, 28, 18);
        RebuildSectors();
        ASSERT_NE(BlockSector(), nullptr);
        BlockSector()->m_controller = c.control;
        Guard* guard = Hire(3.5f, 9.5f);
        Prisoner* prisoner = Misbehaving(3.5f + c.distance, 9.5f);
        ASSERT_TRUE(guard && prisoner);
        for (int i = 0; i < c.attackers; ++i)
        {
            Guard* other = Hire(prisoner->m_pos.x, 10.5f + i * 0.3f);
            ASSERT_NE(other, nullptr);
            other->m_targetObject = prisoner->m_id;
        }
        EXPECT_EQ(guard->SearchForMisbehavior(), c.found);
        EXPECT_EQ(guard->m_active, c.found);
        EXPECT_EQ(guard->m_targetObject == prisoner->m_id, c.found);
    }
}

// A door unlocked for him holds him for exactly one unit of dt, whatever
// he was about.
TEST_F(GuardTest, StandsStillForExactlyOneUnitAfterUnlockingADoor)
{
    Guard* guard = Hire(12.5f, 10.5f);
    ASSERT_NE(guard, nullptr);
    guard->PlayerSetsTarget(18.5f, 10.5f, ObjectId());
    guard->m_keyUseTimer = 1.0f;  // as the door sets it
    const Vector2 start = guard->m_pos;
    const float dt = 0.25f;
    StepGuard(*guard, 4, dt);
    EXPECT_EQ(guard->m_pos, start);
    EXPECT_EQ(guard->m_keyUseTimer, 0.0f);
    StepGuard(*guard, 10, dt);
    EXPECT_GT((guard->m_pos - start).Mag(), 0.0f);
}

// A move order gives up everything else, and once there he stays put for
// 30 units rather than wander off or hang out.
TEST_F(GuardTest, StaysWhereThePlayerSentHimForThirtyUnits)
{
    Guard* guard = Hire(12.5f, 12.5f);
    Prisoner* prisoner = Inmate(8.5f, 8.5f);
    ASSERT_TRUE(guard && prisoner);
    guard->m_jobId = Queue().Request_SearchObject(prisoner->m_id);
    guard->m_targetObject = prisoner->m_id;
    const Vector2 spot(9.5f, 12.5f);
    guard->PlayerSetsTarget(spot.x, spot.y, ObjectId());
    EXPECT_EQ(Played("Guard", Guard::MoveOrderEvent), 1);
    EXPECT_EQ(guard->m_jobId, -1);
    EXPECT_FALSE(guard->m_targetObject.IsValid());
    EXPECT_EQ(guard->m_playerOrderPos, spot);

    StepGuard(*guard, 1);
    EXPECT_TRUE(guard->FollowingPlayerOrders());
    int frames = 1;
    for (; frames < 300 && !(guard->m_playerOrderPos == Vector2()); ++frames)
        StepGuard(*guard, 1);
    ASSERT_LT(frames, 300) << "never arrived";
    EXPECT_LE((guard->m_pos - spot).Mag(), 0.1f + 1.0e-4f);
    // The search job is still there for him, but nothing else moves him.
    Queue().CancelJob(Queue().GetJob(0)->m_id, false);
    EXPECT_FLOAT_EQ(guard->m_playerOrderTimer, Guard::PlayerOrderHold);
    float stayed = 0.0f;
    while (stayed < Guard::PlayerOrderHold - 2.0f * kFrame)
    {
        StepGuard(*guard, 1);
        stayed += kFrame;
        ASSERT_LE((guard->m_pos - spot).Mag(), 0.2f) << "left after " << stayed;
    }
    // Doors open for him now that the whole world runs.
    for (int frame = 0; frame < 300; ++frame)
        Frame();
    Room* here = RoomAt(guard->m_pos);
    EXPECT_TRUE(here && here->m_id == m_deliveries->m_id) << "never went to hang out";
}

// In a lockdown a guard still takes jobs, but a door he is to open stays
// shut and the job is dropped.
TEST_F(GuardTest, InALockdownTakesJobsButDropsDoorOpening)
{
    Guard* guard = Hire(5.5f, 9.5f);
    ASSERT_NE(guard, nullptr);
    guard->m_searchTimer = 100.0f;
    ASSERT_NE(Queue().Request_UnlockDoor(m_cellDoor->m_id), -1);
    m_world->m_doorsLockedDown = true;
    guard->Update(kFrame);
    ASSERT_NE(guard->m_jobId, -1) << "took no job";
    StepGuard(*guard, 1);
    EXPECT_EQ(guard->m_jobId, -1);
    EXPECT_EQ(Queue().Size(), 0);
    EXPECT_TRUE(m_cellDoor->IsClosed());
}

// Riot guards come for the riot alone: no jobs, stations or wandering of
// their own while their squad stands; once it is gone they leave the map.
TEST_F(GuardTest, RiotGuardNeverSearchesForWorkAndLeavesWithoutASquad)
{
    // Outside the block, on open ground that leads to the road.
    Guard* riot = Hire(25.5f, 10.5f, WorldObject::TypeEntityRiotGuard);
    Prisoner* prisoner = Inmate(27.5f, 10.5f);
    ASSERT_TRUE(riot && prisoner);
    riot->m_searchTimer = 1000.0f;
    Queue().Request_SearchObject(prisoner->m_id);
    SquadSystem& squads = *m_world->m_squadSystem;
    ASSERT_TRUE(squads.AddSquadMember(squads.NewSquad(0), riot->m_id));
    const Vector2 start = riot->m_pos;
    StepGuard(*riot, 100);
    EXPECT_EQ(riot->m_jobId, -1);
    EXPECT_FALSE(riot->m_station.IsValid());
    EXPECT_LT((riot->m_pos - start).Mag(), 0.5f);

    // The crew is dismissed.
    for (int i = 0; i < squads.m_squads.Size(); ++i)
    {
        if (!squads.m_squads.ValidIndex(i))
            continue;
        delete squads.m_squads[i];
        squads.m_squads.RemoveData(i);
    }
    for (int frame = 0; frame < 3000 && !riot->m_delete; ++frame)
        StepGuard(*riot, 1);
    EXPECT_TRUE(riot->m_delete);
}

// Where the prisoners lean to holding his sector he only restores order.
TEST_F(GuardTest, DoesNothingButRestoreOrderWhereThePrisonersLean)
{
    BlockSector()->m_controller = -100.0f;
    Guard* guard = Hire(12.5f, 10.5f);
    Prisoner* prisoner = Inmate(14.5f, 10.5f);
    ASSERT_TRUE(guard && prisoner);
    guard->m_searchTimer = 1000.0f;
    Queue().Request_SearchObject(prisoner->m_id);
    const Vector2 start = guard->m_pos;
    StepGuard(*guard, 100);
    EXPECT_EQ(guard->m_jobId, -1);
    EXPECT_EQ(guard->m_pos, start);
    EXPECT_NEAR(BlockSector()->m_controller, -100.0f + 5.0f * 100 * kFrame, 1e-3f) << "5 a second";
}

// A prisoner carried off secure ground is shackled on the way.
TEST_F(GuardTest, ShacklesAnEscortedPrisonerOffSecureGround)
{
    Guard* guard = Hire(25.5f, 16.5f);
    Prisoner* prisoner = Inmate(26.5f, 16.5f);
    ASSERT_TRUE(guard && prisoner);
    ASSERT_FALSE(prisoner->m_shackled);
    guard->m_searchTimer = 1000.0f;
    guard->m_jobId = Queue().Request_EscortPrisoner(prisoner->m_id, 4, 4);
    // The open ground has a way out that crosses no door.
    for (int x = 23; x < 30; ++x)
        for (int y = 11; y < 20; ++y)
            *m_world->m_escapeMap->GetValue(x, y) = EscapeMapCell{3.0f, 0};
    for (int frame = 0; frame < 100 && guard->m_carrying != prisoner->m_id; ++frame)
        StepGuard(*guard, 1);
    ASSERT_EQ(guard->m_carrying, prisoner->m_id);
    StepGuard(*guard, 1);
    EXPECT_TRUE(prisoner->m_shackled);
}

// A prisoner who gives up near the guard is punished and shackled, and the
// alarm ends; one who gives up out of his reach is let go.
TEST_F(GuardTest, ShacklesAPrisonerWhoGivesUpWithinReach)
{
    for (float distance : {1.5f, 3.0f})
    {
        SCOPED_TRACE(distance);
        Guard* guard = Hire(12.5f, 10.5f);
        Prisoner* prisoner = Inmate(12.5f + distance, 10.5f);
        ASSERT_TRUE(guard && prisoner);
        prisoner->m_equipment = MaterialLibrary::EquipmentKnife;
        guard->m_active = true;
        guard->m_targetObject = prisoner->m_id;
        const int alertsEnded = Played("Guard", Guard::AlertEndEvent);
        guard->Update_Active(kFrame);
        const bool near = distance <= Guard::SubdueReach;
        EXPECT_EQ(prisoner->m_shackled, near);
        EXPECT_EQ(prisoner->m_equipment == MaterialLibrary::EquipmentNone, near);
        EXPECT_FALSE(guard->m_active);
        EXPECT_FALSE(guard->m_targetObject.IsValid());
        EXPECT_EQ(Played("Guard", Guard::AlertEndEvent), alertsEnded + 1);
        m_world->RemoveObject(guard->m_id);
        m_world->RemoveObject(prisoner->m_id);
    }
}

// A guard knocked out lets go of his baton and then of the keys, once.
TEST_F(GuardTest, DropsTheKeysOnceWhenKnockedOut)
{
    Guard* guard = Hire(12.5f, 10.5f);
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->m_equipment, MaterialLibrary::EquipmentBaton);
    guard->m_damage = 0.9f;
    StepGuard(*guard, 3);
    EXPECT_FALSE(guard->m_hasKeys);
    EXPECT_EQ(Played("Guard", Guard::DropKeysEvent), 1);
    LList<ObjectId> items;
    m_world->GetNearbyObjects(guard->m_pos.x, guard->m_pos.y, 5.0f, items, WorldObject::TypeEquipment);
    EXPECT_EQ(items.Size(), 2);

    const ObjectId id = guard->m_id;
    Reload();
    auto* loaded = dynamic_cast<Guard*>(m_world->GetObject(id));
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->m_hasKeys);
}

}  // namespace
