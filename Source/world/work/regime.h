#pragma once

#include "data_registry.h"
#include "math/colour.h"
#include "text/lstring.h"

class Directory;

// The daily regime: what prisoners do at each hour of the day, and the
// lockdown that overrides it.
class Regime
{
public:
    enum
    {
        ActivityNothing,
        ActivitySleep,
        ActivityEat,
        ActivityShower,
        ActivityYard,
        ActivityWork,
        ActivityLockdown,
        ActivityFreeTime,
        NumActivities
    };
    static constexpr int HoursPerDay = 24;
    static const char* const s_regimeNames[NumActivities];
    static const int s_defaultRegime[HoursPerDay];

    Regime();
    ~Regime() = default;
    Regime(const Regime&) = delete;
    Regime& operator=(const Regime&) = delete;

    // Follows the timetable unless locked down.
    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is (logged).
    void Read(Directory* directory);

    // The hour of the day, 0 to 23, of the world's game time.
    static int CurrentHour();

    // Nothing for an hour outside 0 to 23.
    int GetRegime(int hour) const;
    // Hours outside 0 to 23 are ignored.
    void SetRegime(int hour, int activity);
    void SetDefaultRegime();
    // "Nothing" for a value that is no activity.
    static const char* GetRegimeName(int activity);
    static LString GetRegimeLName(int activity);
    // The colour of an activity in timetables: the rooms' tints where it has
    // a room, transparent where it has none.
    static Colour GetRegimeColour(int activity);

    bool ShouldPrisonersBeInCells() const;
    // The room type prisoners must be in now, or -1.
    int PrisonersMustBeInRoom() const;
    // Whether the timetable holds the activity now or in one of the next
    // (or previous) n hours; false for n < 0.
    bool RegimeApproaching(int activity, int hours) const;
    bool RegimeOccurred(int activity, int hours) const;

    void BeginLockdown();
    void EndLockdown();
    // Begins a lockdown, or ends one by returning to Nothing until the
    // timetable takes over at the next update.
    void ToggleLockdown();

    DataRegistry m_registry;
    int m_currentActivity = ActivityNothing;
    // Not saved: reset when an Eat period begins.
    int m_mealsEaten = 0;
    int m_previousHour = 0;
    int m_previousActivity = ActivityNothing;
    int m_schedule[HoursPerDay] = {};

private:
    // Whether the timetable holds the activity in one of the hours from now,
    // stepping by step (+1 ahead, -1 back) n times.
    bool ScheduledWithin(int activity, int hours, int step) const;
};
