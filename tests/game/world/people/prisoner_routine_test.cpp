#include <gtest/gtest.h>

#include "math/random.h"
#include "prisoner_fixture.h"
#include "world/equipment.h"
#include "world/facilities/electrical.h"
#include "world/security/danger_map.h"
#include "world/work/work_queue.h"

namespace
{

using PrisonerRoutineTest = PrisonerFixture;

TEST_F(PrisonerRoutineTest, AtShowerTimeOnlyTheNakedGoToTheShowers)
{
    // The routine alone: with needs on, the regime's action would take
    // everyone to the showers.
    m_world->m_enabledNeeds = false;
    Zone(12, 2, 4, 4, MaterialLibrary::ZoneShower);
    Prisoner* dressed = Inmate(3.5f, 3.5f);
    CellFor(*dressed, 2, 2, 3, 3);
    Prisoner* naked = Inmate(3.5f, 10.5f);
    CellFor(*naked, 2, 9, 3, 3);
    naked->m_naked = true;
    // Rooms are searched for only from the outside's region, so the map is flooded first.
    RebuildSectors();
    SetActivity(Regime::ActivityShower);
    for (int frame = 0; frame < 600; ++frame)
    {
        Step(*dressed, 1);
        Step(*naked, 1);
    }
    EXPECT_EQ(RoomAt(naked->m_pos)->m_roomType, MaterialLibrary::ZoneShower);
    EXPECT_EQ(RoomAt(dressed->m_pos)->m_id, dressed->m_cell) << "the dressed man idles in his cell";
}

TEST_F(PrisonerRoutineTest, GoesToHisCellAndDropsARouteEndingElsewhere)
{
    Prisoner* prisoner = Inmate(12.5f, 10.5f);
    Room* cell = CellFor(*prisoner, 2, 2, 3, 3);
    // A route to somewhere else, as a need might have left him.
    prisoner->m_dest.Set(15.5f, 14.5f);
    prisoner->PlotRouteToDestination();
    RunRoutes();
    ASSERT_TRUE(prisoner->HasRoute());
    EXPECT_FALSE(prisoner->EnsureInCell(kFrame));
    EXPECT_FALSE(prisoner->HasRoute()) << "dropped at once";
    Step(*prisoner, 400);
    EXPECT_EQ(RoomAt(prisoner->m_pos), cell);
    EXPECT_TRUE(prisoner->EnsureInCell(kFrame));
}

// At lock-up a man found in his neighbour's cell is not where he belongs.
TEST_F(PrisonerRoutineTest, AnotherMansCellIsNotHisOwn)
{
    m_world->m_enabledNeeds = false;
    SetActivity(Regime::ActivityLockdown);
    Prisoner* neighbour = Inmate(9.5f, 3.5f);
    Room* neighboursCell = CellFor(*neighbour, 8, 2, 3, 3);
    Prisoner* prisoner = Inmate(9.5f, 4.5f);
    Room* cell = CellFor(*prisoner, 2, 2, 3, 3);
    ASSERT_NE(neighboursCell, cell);
    ASSERT_EQ(RoomAt(prisoner->m_pos), neighboursCell);

    EXPECT_FALSE(prisoner->EnsureInCell(kFrame));
    Step(*prisoner, 400);
    EXPECT_EQ(RoomAt(prisoner->m_pos), cell) << "he walks to his own";
    EXPECT_TRUE(prisoner->EnsureInCell(kFrame));
}

TEST_F(PrisonerRoutineTest, WithoutACellHeWandersAndPlansAgain)
{
    Prisoner* prisoner = Inmate(10.5f, 8.5f);
    Step(*prisoner, 1);
    EXPECT_FLOAT_EQ(prisoner->m_timer, Prisoner::WanderReplanTime);
    Vector2 first = prisoner->m_dest;
    EXPECT_NE(first, Vector2());
    for (int frame = 0; frame < 120 && prisoner->m_timer > 0.5f; ++frame)
        Step(*prisoner, 1);
    Step(*prisoner, 10);
    EXPECT_GT(prisoner->m_timer, Prisoner::WanderReplanTime - 1.0f) << "planned afresh after 10 units";
}

TEST_F(PrisonerRoutineTest, GrabbedItemsLeaveTheFloor)
{
    const struct
    {
        int equipment;
        int misbehavior;
        bool misconduct;
        int heldAfter;
        int stateAfter;
    } cases[] = {
        // A calm man hides what he picks up: it leaves the world.
        {MaterialLibrary::EquipmentSaw, Prisoner::MisbehaviorNone, false, 0, Prisoner::MisbehaviorNone},
        // Jail keys make anyone but a rioter run for it.
        {MaterialLibrary::EquipmentJailKeys, Prisoner::MisbehaviorNone, true, MaterialLibrary::EquipmentJailKeys,
         Prisoner::MisbehaviorEscaping},
        {MaterialLibrary::EquipmentJailKeys, Prisoner::MisbehaviorRioting, true, MaterialLibrary::EquipmentJailKeys,
         Prisoner::MisbehaviorRioting},
    };
    for (const auto& c : cases)
    {
        MakeWorld(kWidth, kHeight);
        // Misconduct is acted out through the needs, whose stand-in ends it
        // at once; the routine alone keeps the state.
        m_world->m_enabledNeeds = false;
        m_world->m_enabledMisconduct = c.misconduct;
        Prisoner* prisoner = Inmate(5.5f, 5.5f);
        prisoner->m_misbehavior = c.misbehavior;
        Equipment* item = MaterialLibrary::SpawnEquipment(c.equipment, Vector2(8.5f, 5.5f), Vector2(0.0f, 1.0f),
                                                          Vector2(), false);
        ASSERT_NE(item, nullptr);
        ObjectId itemId = item->m_id;
        EXPECT_TRUE(prisoner->NotifyContraband(itemId));
        Step(*prisoner, 200);
        EXPECT_EQ(m_world->GetObject(itemId), nullptr) << c.equipment;
        EXPECT_EQ(prisoner->m_equipment, c.heldAfter) << c.equipment;
        EXPECT_EQ(prisoner->m_misbehavior, c.stateAfter) << c.equipment;
        EXPECT_FALSE(prisoner->m_targetObject.IsValid());
    }
}

TEST_F(PrisonerRoutineTest, FullHandsTakeOnlyKeysAndOnlyOnTheRun)
{
    Prisoner* prisoner = Inmate(5.5f, 5.5f);
    prisoner->m_equipment = MaterialLibrary::EquipmentSaw;
    Equipment* keys = MaterialLibrary::SpawnEquipment(MaterialLibrary::EquipmentJailKeys, Vector2(6.5f, 5.5f),
                                                      Vector2(0.0f, 1.0f), Vector2(), false);
    ASSERT_NE(keys, nullptr);
    EXPECT_FALSE(prisoner->NotifyContraband(keys->m_id));
    prisoner->m_misbehavior = Prisoner::MisbehaviorEscaping;
    EXPECT_TRUE(prisoner->NotifyContraband(keys->m_id));
}

TEST_F(PrisonerRoutineTest, PlayerSendsHimOnlyToCells)
{
    Prisoner* prisoner = Inmate(12.5f, 10.5f);
    Room* canteen = Zone(2, 9, 3, 3, MaterialLibrary::ZoneCanteen);
    Room* cell = Zone(2, 2, 3, 3, MaterialLibrary::ZoneCell);
    prisoner->PlayerSetsTarget(3.5f, 10.5f, ObjectId());
    EXPECT_FALSE(prisoner->m_cell.IsValid());
    EXPECT_EQ(Queue().Size(), 0);
    prisoner->PlayerSetsTarget(3.5f, 3.5f, ObjectId());
    EXPECT_EQ(prisoner->m_cell, cell->m_id);
    EXPECT_EQ(Queue().Size(), 1) << "an escort to his new cell";
    (void)canteen;
}

TEST_F(PrisonerRoutineTest, StaggerFollowsHisEffectsAndIsTheSameEveryRun)
{
    Prisoner* prisoner = Inmate(5.5f, 5.5f);
    EXPECT_EQ(prisoner->DetermineJitter(), Vector2()) << "sober";
    prisoner->m_statusEffects.IncStatusEffect(StatusEffectWithdrawl, 50.0f);
    Vector2 first = prisoner->DetermineJitter();
    EXPECT_NEAR(first.Mag(), 10.0f, 1e-3f);
    EXPECT_EQ(prisoner->DetermineJitter(), first) << "held within its period";
    Step(*prisoner, 1);
    Vector2 second = prisoner->DetermineJitter();
    EXPECT_NEAR(second.Mag(), 10.0f, 1e-3f);
    EXPECT_NE(second, first) << "a new direction after 0.05";

    // His stagger draws on his own generator: the shared one, which seeded
    // games replay, is left alone.
    g_random.Seed(99);
    uint64_t expected = g_random.rand();
    g_random.Seed(99);
    prisoner->m_jitterAge = -1.0f;
    prisoner->DetermineJitter();
    EXPECT_EQ(g_random.rand(), expected);
}

TEST_F(PrisonerRoutineTest, AWithdrawingManStaggersOffTheSoberMansWalk)
{
    // The same walk twice: his stagger may point any way, so it shows as
    // where he ends up rather than as a side step.
    Vector2 ends[2];
    for (bool withdrawing : {false, true})
    {
        MakeWorld(kWidth, kHeight);
        Prisoner* prisoner = Inmate(3.5f, 8.5f);
        prisoner->m_or.Set(1.0f, 0.0f);
        if (withdrawing)
            prisoner->m_statusEffects.IncStatusEffect(StatusEffectWithdrawl, 50.0f);
        prisoner->m_dest.Set(15.5f, 8.5f);
        for (int frame = 0; frame < 30; ++frame)
            prisoner->WalkTowardsDestination(kFrame, 1.0f, Vector2());
        ends[withdrawing] = prisoner->m_pos;
    }
    EXPECT_FLOAT_EQ(ends[0].y, 8.5f) << "the sober man keeps his line";
    EXPECT_GT(ends[0].x, 4.5f);
    EXPECT_GT((ends[1] - ends[0]).Mag(), 0.05f);
}

TEST_F(PrisonerRoutineTest, TableDirectionLooksLeftUpDownRight)
{
    Prisoner* prisoner = Inmate(5.5f, 5.5f);
    EXPECT_EQ(prisoner->DetermineTableDirection(WorldPosition(8, 8)), Vector2());
    Place(WorldObject::TypeTable, 8.5f, 9.5f);
    Place(WorldObject::TypeTable, 9.5f, 8.5f);
    EXPECT_EQ(prisoner->DetermineTableDirection(WorldPosition(8, 8)), Vector2(0.0f, 0.75f)) << "below before right";
}

TEST_F(PrisonerRoutineTest, SwitchesTheLightsOfHisOwnCellOnly)
{
    const struct
    {
        int zone;
        bool externalPower;
        bool switchAfter;
    } cases[] = {
        {MaterialLibrary::ZoneCell, false, false},
        {MaterialLibrary::ZoneHoldingCell, false, true},  // a holding cell's lights are not his
        {MaterialLibrary::ZoneCell, true, true},          // fed from outside: no switch to turn
    };
    for (const auto& c : cases)
    {
        MakeWorld(kWidth, kHeight);
        Prisoner* prisoner = Inmate(3.5f, 3.5f);
        Room* room = Zone(2, 2, 3, 3, c.zone);
        m_world->AssignPrisonerToCell(prisoner->m_id, room->m_id);
        auto* inCell = dynamic_cast<Electrical*>(Place(WorldObject::TypeLight, 4.5f, 4.5f));
        auto* outside = dynamic_cast<Electrical*>(Place(WorldObject::TypeLight, 10.5f, 10.5f));
        ASSERT_TRUE(inCell && outside);
        inCell->m_externalPower = c.externalPower;
        prisoner->SwitchCellLight(false);
        EXPECT_EQ(inCell->m_switch, c.switchAfter) << c.zone << c.externalPower;
        EXPECT_TRUE(outside->m_switch);
    }
    // Without a cell there is nothing to switch.
    Inmate(8.5f, 8.5f)->SwitchCellLight(false);
}

TEST_F(PrisonerRoutineTest, AWatcherFacesTheTroubleAndPressesOnInTheThickOfIt)
{
    Prisoner* prisoner = Inmate(5.5f, 5.5f);
    WorldObject* box = Place(WorldObject::TypeBox, 9.5f, 9.5f);
    prisoner->m_carrying = box->m_id;
    // The fight is west of him, and his own cell is in it; east is calm.
    DangerMap& danger = *m_world->m_dangerMap;
    for (int x = 3; x <= 5; ++x)
    {
        for (int y = 3; y <= 7; ++y)
            danger.AddDanger(x, y, 1.0f);
    }
    danger.AddDanger(6, 4, 0.5f);
    danger.AddDanger(6, 6, 0.5f);
    EXPECT_TRUE(prisoner->Update_WatchFight(0.5f));
    EXPECT_EQ(prisoner->m_or, Vector2(-1.0f, 0.0f));
    EXPECT_FLOAT_EQ(prisoner->m_pos.x, 5.0f);
    EXPECT_FALSE(prisoner->IsCarryingSomething());

    // Out of the thick of it he only looks.
    Prisoner* onlooker = Inmate(7.5f, 5.5f);
    EXPECT_TRUE(onlooker->Update_WatchFight(0.5f));
    EXPECT_FLOAT_EQ(onlooker->m_pos.x, 7.5f);
}

TEST_F(PrisonerRoutineTest, WorkingHeTakesAJobOfTheQueueAndFinishesIt)
{
    Prisoner* prisoner = Inmate(3.5f, 3.5f);
    // Cleaning indoors is prisoners' work, but only for a man with a job slot.
    m_world->GetCell(9, 7)->m_indoor = true;
    m_world->GetCell(15, 7)->m_indoor = true;
    Queue().Request_ImproveCell(9, 7);
    ASSERT_EQ(Queue().Size(), 1);
    EXPECT_FALSE(prisoner->Update_Working(kFrame)) << "no slot, no work";
    EXPECT_EQ(prisoner->m_jobId, -1);
    prisoner->m_jobId = Queue().AssignJob(prisoner, Queue().GetJob(0));
    bool working = true;
    for (int frame = 0; frame < 2000 && working && Queue().Size() > 0; ++frame)
    {
        working = prisoner->Update_Working(kFrame);
        RunRoutes();
    }
    EXPECT_TRUE(working);
    EXPECT_EQ(Queue().Size(), 0) << "the job is done";
    EXPECT_EQ(prisoner->m_jobId, -1);
    EXPECT_EQ(static_cast<int>(prisoner->m_pos.x), 9);
    EXPECT_EQ(static_cast<int>(prisoner->m_pos.y), 7);

    // A job beyond a wall he cannot pass fails and goes back to the queue.
    for (int y = 0; y < kHeight; ++y)
        Wall(12, y);
    Queue().Request_ImproveCell(15, 7);
    prisoner->m_jobId = Queue().AssignJob(prisoner, Queue().GetJob(0));
    bool failed = false;
    for (int frame = 0; frame < 50 && !failed; ++frame)
    {
        failed = !prisoner->Update_Working(kFrame);
        RunRoutes();
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(Queue().Size(), 1) << "kept for another try";
}

}  // namespace
