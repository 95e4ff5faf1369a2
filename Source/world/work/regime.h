#pragma once

#include "data_registry.h"

class Directory;

// The daily regime: what prisoners do at each hour.
class Regime
{
public:
    Regime();
    ~Regime() = default;
    Regime(const Regime&) = delete;
    Regime& operator=(const Regime&) = delete;

    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);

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

    // Begins a lockdown, or ends one by returning to Nothing.
    void ToggleLockdown();
    bool ShouldPrisonersBeInCells() const;
    // The room type prisoners must be in now, or -1.
    int PrisonersMustBeInRoom() const;

    DataRegistry m_registry;
    int m_currentActivity = ActivityNothing;
    // Not saved: reset when an Eat period begins.
    int m_mealsEaten = 0;
};
