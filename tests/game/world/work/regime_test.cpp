/*
 * Tests the daily timetable: which activity runs at a game hour, whether prisoners must be in
 * cells or a given room, how the lookahead and lookback queries cross midnight, and how lockdown,
 * the meal count and the player's edited hours survive saving. Every test moves the clock through
 * the fixture helper At, which writes the world's minute counter and runs one Update so the regime
 * recomputes its current activity from that time. Save and load go through a Directory that Write
 * fills and Read consumes, and a freshly constructed Regime can read it back on its own.
 */
#include <gtest/gtest.h>

#include "tosser/directory.h"
#include "world/material_library.h"
#include "world/work/regime.h"
#include "world_fixture.h"

namespace
{

class RegimeTest : public WorldFixture
{
protected:
    // The regime belongs to the fixture's world, so the reference stays valid only while m_world
    // does.
    Regime& TheRegime() { return *m_world->m_regime; }
    void At(double hour)
    {
        // The time index counts minutes, so 8.0 hours becomes 480 and 3.5 becomes 210.
        m_world->m_timeIndex = hour * 60.0;
        // The current activity is only recomputed inside Update, so without this call the
        // expectations would see the previous hour's activity.
        TheRegime().Update(0.1f);
    }
};

TEST_F(RegimeTest, DefaultTimetableByHour)
{
    // A room of -1 means no zone is required. The last case, 80 hours, lands on 08:00 of a later
    // day, so the hour must be taken within the day to give Shower again.
    const struct
    {
        double hour;
        int activity;
        bool inCells;
        int room;
    } cases[] = {
        {8.0, Regime::ActivityShower, false, MaterialLibrary::ZoneShower},
        {23.0, Regime::ActivitySleep, true, -1},
        {3.5, Regime::ActivitySleep, true, -1},
        {13.0, Regime::ActivityEat, false, MaterialLibrary::ZoneCanteen},
        {15.0, Regime::ActivityYard, false, MaterialLibrary::ZoneYard},
        {10.0, Regime::ActivityFreeTime, false, -1},
        {12.0, Regime::ActivityNothing, true, -1},
        {24.0 * 3 + 8.0, Regime::ActivityShower, false, MaterialLibrary::ZoneShower},
    };
    for (const auto& c : cases)
    {
        At(c.hour);
        EXPECT_EQ(TheRegime().m_currentActivity, c.activity) << c.hour;
        EXPECT_EQ(TheRegime().ShouldPrisonersBeInCells(), c.inCells) << c.hour;
        EXPECT_EQ(TheRegime().PrisonersMustBeInRoom(), c.room) << c.hour;
    }
    // An hour outside the table reads as Nothing rather than indexing past it.
    EXPECT_EQ(TheRegime().GetRegime(-1), Regime::ActivityNothing);
    // Hour 24 is past the last slot; no expectation follows, so the test only requires the call to
    // return.
    TheRegime().SetRegime(24, Regime::ActivityWork);
    EXPECT_STREQ(Regime::GetRegimeName(9), "Nothing");
    EXPECT_STREQ(Regime::GetRegimeName(Regime::ActivityFreeTime), "FreeTime");
}

// Each case asks whether the activity starts within the next hours (approaching) or started within
// the last hours (occurred) at the given time.
TEST_F(RegimeTest, ApproachingAndOccurredWrapAroundMidnight)
{
    const struct
    {
        double hour;
        bool approaching;  // else occurred
        int activity;
        int hours;
        bool expected;
    } cases[] = {
        {22.0, true, Regime::ActivitySleep, 2, true},
        {12.0, true, Regime::ActivityEat, 0, false},
        {12.0, true, Regime::ActivityEat, 1, true},
        {1.0, false, Regime::ActivitySleep, 2, true},
        {0.5, false, Regime::ActivityNothing, 1, false},
        {8.0, false, Regime::ActivityShower, -1, false},
        {8.0, true, Regime::ActivityWork, 100, false},
    };
    for (const auto& c : cases)
    {
        At(c.hour);
        bool result = c.approaching ? TheRegime().RegimeApproaching(c.activity, c.hours)
                                    : TheRegime().RegimeOccurred(c.activity, c.hours);
        EXPECT_EQ(result, c.expected) << c.hour << (c.approaching ? " approaching " : " occurred ") << c.activity;
    }
}

// Once ToggleBangup has set Lockdown, hours that would otherwise be Shower, Eat or Sleep keep
// reporting Lockdown.
TEST_F(RegimeTest, LockdownHoldsUntilToggledAndSurvivesSaveAndLoad)
{
    At(8.0);
    m_world->ToggleBangup();
    for (double hour : {9.0, 13.0, 23.0})
    {
        At(hour);
        EXPECT_EQ(TheRegime().m_currentActivity, Regime::ActivityLockdown);
    }
    Directory saved;
    TheRegime().Write(&saved);
    // The activity is saved by name, not by number.
    EXPECT_EQ(saved.GetDataString("CurrentActivity"), "Lockdown");

    Regime loaded;
    loaded.Read(&saved);
    EXPECT_EQ(loaded.m_currentActivity, Regime::ActivityLockdown);
    loaded.Update(0.1f);
    EXPECT_EQ(loaded.m_currentActivity, Regime::ActivityLockdown);
    // Lifting lockdown leaves Nothing until the next Update picks the scheduled activity, Sleep
    // here.
    loaded.ToggleLockdown();
    EXPECT_EQ(loaded.m_currentActivity, Regime::ActivityNothing);
    loaded.Update(0.1f);
    EXPECT_EQ(loaded.m_currentActivity, Regime::ActivitySleep);
}

// The count is reset to zero when Eat starts at 13:00, and a later hour during or after the meal
// leaves the value the test wrote untouched.
TEST_F(RegimeTest, MealCountRestartsOnlyWhenAMealBegins)
{
    At(12.0);
    TheRegime().m_mealsEaten = 7;
    At(13.0);
    EXPECT_EQ(TheRegime().m_mealsEaten, 0);
    TheRegime().m_mealsEaten = 4;
    At(14.0);
    EXPECT_EQ(TheRegime().m_mealsEaten, 4);
}

// Hour 0 is set to Nothing on purpose, so a saved Nothing must be read back as Nothing and not be
// treated as a missing entry.
TEST_F(RegimeTest, PlayersTimetableSurvivesSaveAndLoadNothingIncluded)
{
    TheRegime().SetRegime(0, Regime::ActivityNothing);
    TheRegime().SetRegime(11, Regime::ActivityWork);
    Directory saved;
    TheRegime().Write(&saved);
    // Only hours changed from the default are written, so hour 1 has no entry.
    EXPECT_FALSE(saved.HasData("[i 1]"));  // unchanged hours are not written

    Regime loaded;
    loaded.Read(&saved);
    for (int hour = 0; hour < Regime::HoursPerDay; ++hour)
        EXPECT_EQ(loaded.GetRegime(hour), TheRegime().GetRegime(hour)) << hour;
    EXPECT_EQ(loaded.GetRegime(0), Regime::ActivityNothing);
    EXPECT_EQ(loaded.GetRegime(11), Regime::ActivityWork);

    // Reading no section keeps the timetable already held.
    loaded.Read(nullptr);
    EXPECT_EQ(loaded.GetRegime(11), Regime::ActivityWork);
}

}  // namespace
