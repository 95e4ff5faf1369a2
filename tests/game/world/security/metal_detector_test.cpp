/*
 * Tests the metal detector by placing it on one cell of a prisoner fixture, stepping its own
 * update while moving the world clock by hand, and counting its "Scan" and "Alarm" sounds through
 * a sound spy. Each test puts people or objects on the detector's cell or beside it. It then
 * checks the detector's record of who was scanned recently, its alarm and glow timers, search jobs
 * in the queue, and contraband logs. SetUp seeds the generator before placing the detector, so the
 * random outcomes of scans repeat from run to run.
 */
#include <gtest/gtest.h>

#include "math/random.h"
#include "misconduct_roads_fixture.h"
#include "world/material_library.h"
#include "world/security/contraband_system.h"
#include "world/security/contraband_tracker.h"
#include "world/security/metal_detector.h"
#include "world/work/work_queue_item.h"

// The detector stepped on its own, the game clock moved by hand, and
// whoever the test puts in its cell.
namespace
{

using W = WorldObject;

class MetalDetectorTest : public PrisonerFixture
{
protected:
    static constexpr uint64_t kSeed = 104;
    // The centre of cell (5, 5), where the detector stands.
    static constexpr float kX = 5.5f;
    static constexpr float kY = 5.5f;
    // Beside the detector, out of its cell.
    static constexpr float kAsideX = 7.5f;

    void SetUp() override
    {
        PrisonerFixture::SetUp();
        g_random.Seed(kSeed);
        m_spy.Start();
        // Must come after Start: Start clears every blueprint before reading its own, which would
        // wipe events heard earlier.
        m_spy.Hear("MetalDetector", {"Scan", "Alarm"});
        m_detector = dynamic_cast<MetalDetector*>(Place(W::TypeMetalDetector, kX, kY));
        ASSERT_NE(m_detector, nullptr);
    }
    void TearDown() override
    {
        // The spy stops last, so objects removed by the fixture's teardown still find a live sound
        // system.
        PrisonerFixture::TearDown();
        m_spy.Stop();
    }

    // Game minutes of detector updates, the clock moving with them.
    void Run(float minutes)
    {
        // Rounds to the nearest whole frame: a span worth 2.5 frames runs 3. The clock moves
        // before each update, so the detector sees the new time.
        for (int i = 0; i < static_cast<int>(minutes / kFrame + 0.5f); ++i)
        {
            m_world->m_timeIndex += kFrame;
            m_detector->Update(kFrame);
        }
    }
    void MoveTo(WorldObject& object, float x, float y)
    {
        object.m_pos.Set(x, y);
        object.m_obstruction.Update();
    }
    bool SearchRequested(const WorldObject& object)
    {
        return Queue().LookupJob(object.m_id, WorkQueueItem::TypeSearchObject) != nullptr;
    }
    ContrabandSystem& Contraband() { return *m_world->m_contrabandSystem; }

    static int Played(const char* event) { return RoadSoundSpy::Played("MetalDetector", event); }

    RoadSoundSpy m_spy;
    MetalDetector* m_detector = nullptr;
};

TEST_F(MetalDetectorTest, APrisonerStandingThereIsScannedOnceEachHalfHour)
{
    Prisoner* prisoner = Inmate(kX, kY);
    ASSERT_NE(prisoner, nullptr);
    // The first frame scans him, and no second scan comes before the interval has passed.
    Run(MetalDetector::ScanInterval - 1.0f);
    EXPECT_EQ(Played("Scan"), 1);
    EXPECT_TRUE(m_detector->ScannedRecently(prisoner->m_id));

    // These 1.5 minutes carry the total past one interval, so he is scanned a second time.
    Run(1.5f);
    EXPECT_EQ(Played("Scan"), 2);
    EXPECT_TRUE(m_detector->ScannedRecently(prisoner->m_id));

    // Gone from the cell, he is forgotten half an hour after his last scan.
    MoveTo(*prisoner, kAsideX, kY);
    Run(MetalDetector::ScanInterval + 1.0f);
    EXPECT_FALSE(m_detector->ScannedRecently(prisoner->m_id));
    EXPECT_EQ(Played("Scan"), 2);
}

TEST_F(MetalDetectorTest, OnlyPrisonersAreScannedOrRecorded)
{
    // Each one is moved aside after its check, so the next type is alone on the cell.
    const int others[] = {W::TypeEntityGuard, W::TypeEntityVisitor, W::TypeEntityDoctor, W::TypeBox};
    for (int type : others)
    {
        SCOPED_TRACE(W::s_objectNames[type]);
        WorldObject* other = Place(type, kX, kY);
        ASSERT_NE(other, nullptr);
        Run(1.0f);
        m_detector->ScanEntity(other->m_id);
        EXPECT_FALSE(m_detector->ScannedRecently(other->m_id));
        EXPECT_FALSE(SearchRequested(*other));
        MoveTo(*other, kAsideX, kY);
    }
    // Scanning the detector itself must also play nothing and leave the glow unlit.
    m_detector->ScanEntity(m_detector->m_id);
    EXPECT_EQ(Played("Scan"), 0);
    EXPECT_FLOAT_EQ(m_detector->m_scanGlowTimer, 0.0f);
}

TEST_F(MetalDetectorTest, NobodyIsScannedWhileTheAlarmSounds)
{
    Prisoner* first = Inmate(kX, kY);
    Prisoner* second = Inmate(kAsideX, kY);
    ASSERT_TRUE(first && second);
    Run(kFrame);
    // The first prisoner's scan is already counted; the alarm is then set by hand rather than by a
    // find.
    m_detector->m_alarmTimer = MetalDetector::AlarmDuration;

    MoveTo(*second, kX, kY);
    // Two frames short of the full duration, so the timer is still above zero and the second man
    // is held back.
    Run(MetalDetector::AlarmDuration - 2.0f * kFrame);
    EXPECT_FALSE(m_detector->ScannedRecently(second->m_id));
    EXPECT_EQ(Played("Scan"), 1);
    EXPECT_GT(m_detector->m_alarmTimer, 0.0f);

    // The alarm counts down by dt and then lets the next one through.
    Run(3.0f * kFrame);
    EXPECT_NEAR(m_detector->m_alarmTimer, 0.0f, 1.0e-6f);
    EXPECT_TRUE(m_detector->ScannedRecently(second->m_id));
    EXPECT_EQ(Played("Scan"), 2);
}

// Switched off or without power the detector scans nobody, and an alarm
// or a scan's glow stops at once.
TEST_F(MetalDetectorTest, OffOrUnpoweredItClearsItsTimersAndScansNobody)
{
    const struct
    {
        const char* name;
        bool switchedOff;
        bool electricity;
    } cases[] = {{"switched off", true, false}, {"no cable or station", false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_world->m_enabledElectricity = c.electricity;
        m_detector->Switch(!c.switchedOff);
        m_detector->m_alarmTimer = MetalDetector::AlarmDuration;
        m_detector->m_scanGlowTimer = MetalDetector::ScanGlowDuration;
        Prisoner* prisoner = Inmate(kX, kY);
        ASSERT_NE(prisoner, nullptr);
        Run(kFrame);
        EXPECT_FALSE(m_detector->m_on);
        EXPECT_FLOAT_EQ(m_detector->m_alarmTimer, 0.0f);
        EXPECT_FLOAT_EQ(m_detector->m_scanGlowTimer, 0.0f);
        Run(1.0f);
        EXPECT_FALSE(m_detector->ScannedRecently(prisoner->m_id));
        MoveTo(*prisoner, kAsideX, kY);
    }
    EXPECT_EQ(Played("Scan"), 0);
}

TEST_F(MetalDetectorTest, MetalOnHimSoundsTheAlarmAndLogsTheFindOnTheMetalAlone)
{
    Prisoner* prisoner = Inmate(kX, kY);
    ASSERT_NE(prisoner, nullptr);
    Contraband().GivePrisonerContraband(prisoner, MaterialLibrary::EquipmentKnife);
    Contraband().GivePrisonerContraband(prisoner, MaterialLibrary::EquipmentDrugs);
    FastList<ContrabandTracker*> items;
    Contraband().ListAllContraband(prisoner->m_id, items, -1);
    // The test relies on the list holding the knife first and the drugs second.
    ASSERT_EQ(items.Size(), 2);
    ContrabandTracker* knife = items[0];
    ContrabandTracker* drugs = items[1];
    // The count is kept so the test can show that the scan added nothing to the drugs' log.
    const int drugsLogged = drugs->m_log.Size();

    Run(kFrame);
    EXPECT_EQ(Played("Scan"), 1);
    EXPECT_EQ(Played("Alarm"), 1);
    // The alarm timer starts at its full value, while the glow has already lost one frame. So
    // within the update the scan comes before the glow counts down.
    EXPECT_FLOAT_EQ(m_detector->m_alarmTimer, MetalDetector::AlarmDuration);
    EXPECT_FLOAT_EQ(m_detector->m_scanGlowTimer, MetalDetector::ScanGlowDuration - kFrame);
    EXPECT_TRUE(SearchRequested(*prisoner));
    ASSERT_GT(knife->m_log.Size(), 0);
    EXPECT_EQ(knife->m_log[knife->m_log.Size() - 1].m_type, ContrabandLog::TypeDetected);
    EXPECT_EQ(drugs->m_log.Size(), drugsLogged);
}

// A scan first shrinks his chance of carrying metal to a fifth and then
// asks where it is: a knife on him for certain but with a hiding place is
// found about one time in five, plus the false alarms of the rest.
TEST_F(MetalDetectorTest, AScanDiminishesTheChanceBeforeItLooks)
{
    WorldObject* bed = Place(W::TypeBed, 9.5f, 9.0f);
    Prisoner* prisoner = Inmate(kX, kY);
    ASSERT_TRUE(bed && prisoner);
    Contraband().GivePrisonerContraband(prisoner, MaterialLibrary::EquipmentKnife);
    FastList<ContrabandTracker*> items;
    Contraband().ListAllContraband(prisoner->m_id, items, -1);
    ASSERT_EQ(items.Size(), 1);
    ContrabandTracker* knife = items[0];

    constexpr int kScans = 1000;
    int alarms = 0;
    for (int i = 0; i < kScans; ++i)
    {
        // Each pass restores these, because a scan lowers his chance. The bed is the knife's
        // hiding place, and no hiding place is put on the bed itself.
        knife->m_prisonerChance = 1.0f;
        knife->m_objectChance = 0.0f;
        knife->m_objectId = bed->m_id;
        // Cleared so that a previous alarm cannot block this scan or be counted as a new one.
        m_detector->m_alarmTimer = 0.0f;
        m_detector->ScanEntity(prisoner->m_id);
        // The expected count is 1000 × (0.2 + 0.8 × 0.02) = 216. The deviation is sqrt(1000 ×
        // 0.216 × 0.784) ≈ 13, and four of them make the allowed 52.
        alarms += m_detector->m_alarmTimer > 0.0f ? 1 : 0;
    }
    // 0.2 + 0.8 x 0.02 of the scans, give or take four deviations.
    EXPECT_NEAR(alarms, 216, 52);
}

TEST_F(MetalDetectorTest, OnlyTheAlarmOutlastsALoad)
{
    Prisoner* prisoner = Inmate(kX, kY);
    ASSERT_NE(prisoner, nullptr);
    Run(kFrame);
    ASSERT_TRUE(m_detector->ScannedRecently(prisoner->m_id));
    m_detector->m_alarmTimer = 2.5f;
    // The ids are kept because after Reload the detector is looked up afresh rather than reached
    // through the old pointer.
    const ObjectId id = m_detector->m_id;
    const ObjectId prisonerId = prisoner->m_id;

    Reload();
    auto* loaded = dynamic_cast<MetalDetector*>(m_world->GetObject(id));
    ASSERT_NE(loaded, nullptr);
    EXPECT_FLOAT_EQ(loaded->m_alarmTimer, 2.5f);
    EXPECT_FLOAT_EQ(loaded->m_scanGlowTimer, 0.0f);
    EXPECT_FALSE(loaded->ScannedRecently(prisonerId));
}

}  // namespace
