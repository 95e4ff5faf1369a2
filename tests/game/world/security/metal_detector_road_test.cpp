#include <gtest/gtest.h>

#include "security_roads_fixture.h"
#include "world/equipment.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/security/contraband_system.h"
#include "world/security/contraband_tracker.h"
#include "world/security/metal_detector.h"
#include "world/security/misconduct_report.h"
#include "world/security/misconduct_system.h"
#include "world/work/work_queue_item.h"

// A powered metal detector in the corridor, in front of the staff door that
// everyone bound for the hall walks through, played out through whole
// application frames.
namespace
{

class MetalDetectorRoadTest : public SecurityRoadsFixture
{
protected:
    static constexpr float kWalkSpeed = 1.0f;
    // In the corridor, west of the detector.
    static constexpr float kStartX = kCorridorLeft + 2.5f;
    static constexpr float kStartY = kCorridorBottom + 0.5f;

    void SetUp() override
    {
        SecurityRoadsFixture::SetUp();
        FurnishBlock();
        m_spy.Hear("MetalDetector", {"Scan", "Alarm"});
        m_spy.Hear("_Contraband", {"ContrabandFound"});
        m_detector = PlaceMetalDetector();
        ASSERT_NE(m_detector, nullptr);
        ASSERT_TRUE(m_detector->m_on);
    }

    // A prisoner with cell 0 for his own, at (x, y).
    Prisoner* Resident(float x, float y)
    {
        Prisoner* prisoner = Inmate(x, y);
        EXPECT_NE(prisoner, nullptr);
        if (prisoner)
        {
            prisoner->m_bio.m_traits = 0;
            m_world->AssignPrisonerToCell(prisoner->m_id, m_cells[0]->m_id);
        }
        return prisoner;
    }
    void WalkToTheHall(Prisoner& prisoner) { prisoner.AiSetsTarget(kHallX, kHallY, 0.0f, 0.0f, kWalkSpeed); }
    // Run out to within the detector's own rounding.
    bool Sounding() const { return m_detector->m_alarmTimer > 1.0e-6f; }
    bool OnDetector(const WorldObject& object) const
    {
        return static_cast<int>(object.m_pos.x) == kDetectorX && static_cast<int>(object.m_pos.y) == kDetectorY;
    }

    ContrabandSystem& Contraband() { return *m_world->m_contrabandSystem; }
    ContrabandTracker* OnlyItemOf(const Prisoner& prisoner)
    {
        FastList<ContrabandTracker*> items;
        Contraband().ListAllContraband(prisoner.m_id, items, -1);
        EXPECT_EQ(items.Size(), 1);
        return items.Size() == 1 ? items[0] : nullptr;
    }
    bool SearchQueued(const Prisoner& prisoner)
    {
        return Queue().LookupJob(prisoner.m_id, WorkQueueItem::TypeSearchObject) != nullptr;
    }
    float OwedSolitary(const Prisoner& prisoner)
    {
        const MisconductReport* report = m_world->m_misconductSystem->GetReport(&prisoner);
        return report ? report->m_punishmentTimes[PunishmentSolitary] : -1.0f;
    }
    int LooseKnives()
    {
        int knives = 0;
        for (int i = 0; i < m_world->m_objects.Size(); ++i)
        {
            const auto* item =
                m_world->m_objects.ValidIndex(i) ? dynamic_cast<const Equipment*>(m_world->m_objects[i]) : nullptr;
            knives += item && item->m_equipmentType == MaterialLibrary::EquipmentKnife ? 1 : 0;
        }
        return knives;
    }

    static int Heard(const char* type, const char* event) { return RoadSoundSpy::Played(type, event); }

    MetalDetector* m_detector = nullptr;
};

// He is scanned once as he steps on it, the alarm sounds for 3.0 of dt and
// a guard comes to search him: the knife is taken, and he is shackled and
// carried to Solitary for his 120 minutes. A second man who crosses the
// detector while it sounds is let through unscanned.
TEST_F(MetalDetectorRoadTest, AKnifeCarrierSetsItOffIsSearchedAndTheManBehindWalksThrough)
{
    Prisoner* carrier = Resident(kStartX, kStartY);
    ASSERT_NE(carrier, nullptr);
    Contraband().GivePrisonerContraband(carrier, MaterialLibrary::EquipmentKnife);
    WalkToTheHall(*carrier);
    ASSERT_TRUE(MinutesUntil([&] { return Sounding(); }, 20.0f)) << "never set it off";
    EXPECT_TRUE(OnDetector(*carrier));
    EXPECT_EQ(Heard("MetalDetector", "Scan"), 1);
    EXPECT_EQ(Heard("MetalDetector", "Alarm"), 1);
    EXPECT_FLOAT_EQ(m_detector->m_alarmTimer, MetalDetector::AlarmDuration);
    EXPECT_TRUE(SearchQueued(*carrier));

    // Right behind him, bound the same way.
    Prisoner* second = Resident(kDetectorX + 0.5f, kCorridorTop + 0.5f);
    ASSERT_NE(second, nullptr);
    WalkToTheHall(*second);
    bool crossedDuringAlarm = false;
    int alarmFrames = 0;
    while (Sounding() && alarmFrames < 100)
    {
        Frame();
        ++alarmFrames;
        crossedDuringAlarm = crossedDuringAlarm || OnDetector(*second);
    }
    // The frame that raised it counted nothing; the next 30 count it down.
    EXPECT_EQ(alarmFrames, static_cast<int>(MetalDetector::AlarmDuration / kFrame + 0.5f));
    EXPECT_TRUE(crossedDuringAlarm);
    EXPECT_FALSE(OnDetector(*second)) << "still on it as the alarm ended";
    Frames(10);
    EXPECT_FALSE(m_detector->ScannedRecently(second->m_id));
    EXPECT_EQ(Heard("MetalDetector", "Scan"), 1);

    ASSERT_TRUE(MinutesUntil([&] { return !SearchQueued(*carrier); }, 30.0f)) << "never searched";
    EXPECT_EQ(Heard("_Contraband", "ContrabandFound"), 1);
    EXPECT_EQ(LooseKnives(), 1);
    EXPECT_TRUE(carrier->m_shackled);
    EXPECT_FLOAT_EQ(OwedSolitary(*carrier), 120.0f);
    ASSERT_TRUE(MinutesUntil([&] { return RoomAt(carrier->m_pos) == m_solitary && !carrier->IsBeingCarried(); },
                             60.0f))
        << "never brought to Solitary";
}

TEST_F(MetalDetectorRoadTest, ACleanPrisonerSetsItOffTwiceInAHundredScans)
{
    Prisoner* clean = Resident(kStartX, kStartY);
    ASSERT_NE(clean, nullptr);
    constexpr int kScans = 1000;
    int alarms = 0;
    for (int i = 0; i < kScans; ++i)
    {
        m_detector->m_alarmTimer = 0.0f;
        m_detector->ScanEntity(clean->m_id);
        alarms += m_detector->m_alarmTimer > 0.0f ? 1 : 0;
    }
    EXPECT_NEAR(alarms, 20, 13);
    EXPECT_TRUE(SearchQueued(*clean));
}

// The route finder weighs the detector by his chance of carrying metal: at
// 0.5 a step onto it costs 50 more than it does a clean man.
TEST_F(MetalDetectorRoadTest, AtHalfAChanceOfMetalCrossingCostsFiftyMore)
{
    Prisoner* clean = Resident(kStartX, kStartY);
    Prisoner* carrier = Resident(kStartX + 1.0f, kStartY);
    ASSERT_TRUE(clean && carrier);
    Contraband().GivePrisonerContraband(carrier, MaterialLibrary::EquipmentKnife);
    ContrabandTracker* knife = OnlyItemOf(*carrier);
    ASSERT_NE(knife, nullptr);
    knife->m_objectId = m_beds[0]->m_id;
    knife->m_prisonerChance = 0.5f;
    knife->m_objectChance = 0.5f;
    ASSERT_FLOAT_EQ(Contraband().ProbabilityOfCarrying(carrier, MaterialLibrary::EquipmentPropertyMetal), 0.5f);

    auto stepCost = [&](const Prisoner& prisoner) {
        float cost = 0.0f;
        EXPECT_TRUE(Nav()->CanEnterCell(kDetectorX, kDetectorY, kDetectorX - 1, kDetectorY, -1, -1,
                                        prisoner.DetermineRoutingFlags(), cost));
        return cost;
    };
    EXPECT_FLOAT_EQ(stepCost(*carrier) - stepCost(*clean), 50.0f);
}

}  // namespace
