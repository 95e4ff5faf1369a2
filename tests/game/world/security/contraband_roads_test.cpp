#include <gtest/gtest.h>

#include "security_roads_fixture.h"
#include "world/equipment.h"
#include "world/grid_navigation_system.h"
#include "world/security/contraband_system.h"
#include "world/security/contraband_tracker.h"
#include "world/security/misconduct_system.h"

// Whole-prison roads of contraband: a shakedown turns up a hidden knife and
// its owner goes to Solitary; a found screwdriver no longer counts as his.
namespace
{

using M = MaterialLibrary;

class ContrabandRoadsTest : public SecurityRoadsFixture
{
protected:
    void SetUp() override
    {
        SecurityRoadsFixture::SetUp();
        FurnishBlock();
        m_spy.Hear("_Contraband", {"ShakedownStart", "ShakedownAbort", "ShakedownComplete", "ShakedownSearchIncrement",
                                   "ContrabandFound"});
    }

    ContrabandSystem& Contraband() { return *m_world->m_contrabandSystem; }
    static int Heard(const char* event) { return RoadSoundSpy::Played("_Contraband", event); }

    // A prisoner of the first cell standing in the corridor below it, who
    // wants nothing in particular and owns an item of the type, set in item.
    Prisoner* Owner(int equipmentType, ContrabandTracker*& item)
    {
        Prisoner* prisoner = Inmate(CellCentre(0).x, kCorridorTop + 0.5f);
        if (!prisoner)
            return nullptr;
        prisoner->m_bio.m_traits = 0;
        m_world->AssignPrisonerToCell(prisoner->m_id, m_cells[0]->m_id);
        Contraband().GivePrisonerContraband(prisoner, equipmentType);
        FastList<ContrabandTracker*> items;
        Contraband().ListAllContraband(prisoner->m_id, items, -1);
        item = items.Size() == 1 ? items[0] : nullptr;
        return prisoner;
    }
    // Every hour of the day locks the prisoners in their cells.
    void LockUp()
    {
        for (int& activity : m_world->m_regime->m_schedule)
            activity = Regime::ActivityLockdown;
    }
    bool InRoom(const WorldObject& object, const Room* room)
    {
        const Room* here = RoomAt(object.m_pos);
        return here && room && here->m_id == room->m_id;
    }
    int SearchJobs() const { return m_world->m_workQueue->CountJobs(WorkQueueItem::TypeSearchObject, false, false); }
    // The loose items of the type lying in the room.
    int LooseIn(const Room* room, int equipmentType)
    {
        int count = 0;
        for (int slot = 0; slot < m_world->m_objects.Size(); ++slot)
        {
            if (!m_world->m_objects.ValidIndex(slot))
                continue;
            const auto* item = dynamic_cast<const Equipment*>(m_world->m_objects[slot]);
            if (item && item->m_equipmentType == equipmentType && !item->IsBeingCarried() && InRoom(*item, room))
                ++count;
        }
        return count;
    }
};

TEST_F(ContrabandRoadsTest, AShakedownFindsTheKnifeHeHidAndSendsHimToSolitary)
{
    ContrabandTracker* knife = nullptr;
    Prisoner* prisoner = Owner(M::EquipmentKnife, knife);
    ASSERT_TRUE(prisoner && knife);
    LockUp();

    // In his cell the knife splits between him and his bed or toilet.
    ASSERT_TRUE(MinutesUntil([&] { return knife->HasHidingPlace(); }, 30.0f));
    EXPECT_TRUE(InRoom(*prisoner, m_cells[0]));
    const ObjectId hidingPlace = knife->m_objectId;
    EXPECT_TRUE(hidingPlace == m_beds[0]->m_id || hidingPlace == m_toilets[0]->m_id);
    EXPECT_NEAR(knife->m_prisonerChance + knife->m_objectChance, 1.0f, 1e-6f);
    EXPECT_GE(knife->m_prisonerChance, 0.1f);

    // Him and every hiding place of every cell, his own among them.
    Contraband().TriggerShakedown();
    EXPECT_EQ(Heard("ShakedownStart"), 1);
    EXPECT_NE(m_world->m_workQueue->LookupJob(prisoner->m_id, WorkQueueItem::TypeSearchObject), nullptr);
    EXPECT_NE(m_world->m_workQueue->LookupJob(m_beds[0]->m_id, WorkQueueItem::TypeSearchObject), nullptr);
    EXPECT_NE(m_world->m_workQueue->LookupJob(m_toilets[0]->m_id, WorkQueueItem::TypeSearchObject), nullptr);
    const int searches = SearchJobs();
    EXPECT_EQ(searches, 3);

    ASSERT_TRUE(MinutesUntil([&] { return !Contraband().ShakedownUnderway(); }, 120.0f));
    EXPECT_EQ(Heard("ShakedownComplete"), 1);
    EXPECT_GE(Heard("ShakedownSearchIncrement"), 1);
    EXPECT_LE(Heard("ShakedownSearchIncrement"), searches);
    EXPECT_EQ(Heard("ContrabandFound"), 1);
    EXPECT_TRUE(knife->IsFound());
    EXPECT_EQ(knife->m_log[knife->m_log.Size() - 1].m_type, ContrabandLog::TypeSeized);
    EXPECT_EQ(LooseIn(m_cells[0], M::EquipmentKnife), 1);

    MisconductReport* report = m_world->m_misconductSystem->GetReport(prisoner);
    ASSERT_NE(report, nullptr);
    EXPECT_GT(report->m_punishmentTimes[PunishmentSolitary], 0.0f);
    EXPECT_LE(report->m_punishmentTimes[PunishmentSolitary], 120.0f);
    EXPECT_TRUE(prisoner->m_shackled || InRoom(*prisoner, m_solitary));
    EXPECT_TRUE(MinutesUntil([&] { return InRoom(*prisoner, m_solitary); }, 60.0f));
}

TEST_F(ContrabandRoadsTest, AFoundScrewdriverLeavesHimNoChanceOfCarryingMetal)
{
    ContrabandTracker* screwdriver = nullptr;
    Prisoner* prisoner = Owner(M::EquipmentScrewdriver, screwdriver);
    ASSERT_TRUE(prisoner && screwdriver);
    constexpr int kMetalFlags =
        GridNavigationSystem::FlagMetalLow | GridNavigationSystem::FlagMetalMedium | GridNavigationSystem::FlagMetalHigh;
    EXPECT_EQ(prisoner->DetermineRoutingFlags() & kMetalFlags, GridNavigationSystem::FlagMetalHigh);

    // On him or in his cell, a shakedown turns it up.
    Contraband().TriggerShakedown();
    ASSERT_TRUE(MinutesUntil([&] { return screwdriver->IsFound(); }, 120.0f));
    EXPECT_FLOAT_EQ(Contraband().ProbabilityOfCarrying(prisoner, M::EquipmentPropertyMetal), 0.0f);
    EXPECT_EQ(prisoner->DetermineRoutingFlags() & kMetalFlags, 0);
    // Back in his cell he cannot reach for it to dig with.
    prisoner->m_pos = CellCentre(0);
    EXPECT_EQ(Contraband().EquipContraband(prisoner, M::EquipmentPropertyTools), -1);
}

}  // namespace
