/*
 * Keeps the prisoners' daily timetable, one activity per hour in m_schedule, and takes the current
 * activity from it on each Update, using the hour worked out from the world's minute clock. A
 * lockdown overrides the timetable and lasts across updates until it is ended; after that, the
 * next Update reads the timetable again. The constructor registers the schedule, the current and
 * previous activity and the previous hour with m_registry by address, so Write and Read save and
 * restore them through it. Queries built on the current activity or the schedule tell callers
 * where prisoners must be, and whether an activity falls within some hours ahead or behind.
 */
#include "world/work/regime.h"

#include <cmath>
#include <string>

#include "debug/debug_utils.h"
#include "text/language_table.h"
#include "tosser/directory.h"
#include "world/material_library.h"
#include "world/people/prisoner.h"
#include "world/render_queries.h"
#include "world/world.h"
#include "world/world_access.h"

// Indexed by activity value, these names are the enum labels the registry uses for each activity
// field, and GetRegimeLName builds its phrase keys from them.
const char* const Regime::s_regimeNames[] = {"Nothing", "Sleep",    "Eat",     "Shower",
                                             "Yard",    "Work",     "Lockdown", "FreeTime"};
// Fails the build if an activity is added to the enum without a name here.
static_assert(sizeof(Regime::s_regimeNames) / sizeof(Regime::s_regimeNames[0]) == Regime::NumActivities,
              "one name per activity");

// Hour 0 is midnight: Sleep runs from 23 through 6, meals at 13 to 14 and 20 to 21, Yard at 15 to
// 16, Shower at 8 and FreeTime at 10 and 18.
const int Regime::s_defaultRegime[HoursPerDay] = {
    ActivitySleep,   ActivitySleep,    ActivitySleep,   ActivitySleep,   ActivitySleep,   ActivitySleep,
    ActivitySleep,   ActivityNothing,  ActivityShower,  ActivityNothing, ActivityFreeTime, ActivityNothing,
    ActivityNothing, ActivityEat,      ActivityEat,     ActivityYard,    ActivityYard,    ActivityNothing,
    ActivityFreeTime, ActivityNothing, ActivityEat,     ActivityEat,     ActivityNothing, ActivitySleep};

namespace
{
constexpr double MinutesPerHour = 60.0;
}  // namespace

Regime::Regime()
{
    // The registry keeps the addresses of these fields, so Write and Read act on them in place;
    // copying is deleted, which keeps those addresses tied to one object.
    m_registry.RegisterData("CurrentActivity", &m_currentActivity);
    m_registry.ProvideEnum("CurrentActivity", NumActivities, s_regimeNames);
    m_registry.RegisterData("PreviousHour", &m_previousHour);
    m_registry.RegisterData("PreviousActivity", &m_previousActivity);
    m_registry.ProvideEnum("PreviousActivity", NumActivities, s_regimeNames);
    // The hours are registered holding the default timetable, so that an
    // hour the player changed is saved whatever he changed it to, Nothing
    // included, and an hour left alone reads back as the default.
    SetDefaultRegime();
    // Each hour is registered under its own key, with the activity names as its enum, so the whole
    // timetable saves and loads with the other fields.
    for (int hour = 0; hour < HoursPerDay; ++hour)
    {
        std::string key = Directory::ElementName(hour);
        m_registry.RegisterData(key, &m_schedule[hour]);
        m_registry.ProvideEnum(key, NumActivities, s_regimeNames);
    }
}

int Regime::CurrentHour()
{
    World* world = TheWorld();
    // The world's time index counts minutes: 1530 gives 25 whole hours, folded to hour 1; -30
    // gives -1, which fmod leaves negative and the next step lifts to 23. With no world the hour
    // is 0.
    double hours = world ? std::floor(world->m_timeIndex / MinutesPerHour) : 0.0;
    double hour = std::fmod(hours, static_cast<double>(HoursPerDay));
    if (hour < 0.0)
        hour += HoursPerDay;
    // A clock that is no number at all reads as midnight.
    return hour >= 0.0 && hour < HoursPerDay ? static_cast<int>(hour) : 0;
}

// The elapsed time is not used; the activity is taken afresh from the hour on every call, so an
// edited timetable takes effect at the next update.
void Regime::Update(float /*elapsed*/)
{
    int hour = CurrentHour();
    // A lockdown is kept through every update until EndLockdown or ToggleLockdown clears it.
    if (m_currentActivity != ActivityLockdown)
    {
        m_currentActivity = GetRegime(hour);
        // m_previousActivity is overwritten on every call, so the meal count resets once, on the
        // first update of an Eat stretch; hours 13 and 14 of the default timetable form one
        // stretch and give one reset.
        if (m_currentActivity == ActivityEat && m_previousActivity != ActivityEat)
            m_mealsEaten = 0;
    }
    m_previousActivity = m_currentActivity;
    m_previousHour = hour;
}

int Regime::GetRegime(int hour) const
{
    return hour >= 0 && hour < HoursPerDay ? m_schedule[hour] : ActivityNothing;
}

void Regime::SetRegime(int hour, int activity)
{
    if (hour >= 0 && hour < HoursPerDay)
        m_schedule[hour] = activity;
}

void Regime::SetDefaultRegime()
{
    for (int hour = 0; hour < HoursPerDay; ++hour)
        m_schedule[hour] = s_defaultRegime[hour];
}

const char* Regime::GetRegimeName(int activity)
{
    // Out-of-range values fall back to the Nothing name, so callers get a string for any input.
    return activity >= 0 && activity < NumActivities ? s_regimeNames[activity] : s_regimeNames[ActivityNothing];
}

LString Regime::GetRegimeLName(int activity)
{
    // The phrase key is the name with a prefix, such as regime_Eat.
    return LookupGlobalPhrase(std::string("regime_") + GetRegimeName(activity));
}

Colour Regime::GetRegimeColour(int activity)
{
    switch (activity)
    {
    case ActivitySleep:
        return RoomColour(MaterialLibrary::ZoneCell);
    case ActivityEat:
        return RoomColour(MaterialLibrary::ZoneCanteen);
    case ActivityShower:
        return RoomColour(MaterialLibrary::ZoneShower);
    case ActivityYard:
        return RoomColour(MaterialLibrary::ZoneYard);
    case ActivityWork:
        // Work and FreeTime have no room and use fixed colours instead.
        return Colour(150, 0, 0, 255);
    case ActivityFreeTime:
        return Colour(0, 255, 0, 255);
    // Nothing, Lockdown and any unknown value come out fully transparent.
    default:
        return Colour(0, 0, 0, 0);
    }
}

bool Regime::ShouldPrisonersBeInCells() const
{
    // Hours marked Nothing count as cell time, as do Sleep and Lockdown.
    return m_currentActivity == ActivityNothing || m_currentActivity == ActivitySleep ||
           m_currentActivity == ActivityLockdown;
}

int Regime::PrisonersMustBeInRoom() const
{
    // Only the three room-bound activities name a room; Work, FreeTime and the rest give -1.
    switch (m_currentActivity)
    {
    case ActivityEat:
        return MaterialLibrary::ZoneCanteen;
    case ActivityShower:
        return MaterialLibrary::ZoneShower;
    case ActivityYard:
        return MaterialLibrary::ZoneYard;
    default:
        return -1;
    }
}

// Looks at hours+1 slots counting the current one: at hour 22 with hours 2 and step -1 it checks
// 22, 21 and 20, and finds Eat at 21 in the default timetable.
bool Regime::ScheduledWithin(int activity, int hours, int step) const
{
    if (hours < 0)
        return false;
    int hour = CurrentHour();
    // Past a whole day every hour has been looked at.
    int count = hours < HoursPerDay ? hours : HoursPerDay - 1;
    for (int i = 0; i <= count; ++i)
    {
        // The outer modulo lifts a negative sum back into range: hour 1 stepped back 3 gives -2,
        // then 22.
        int at = ((hour + step * i) % HoursPerDay + HoursPerDay) % HoursPerDay;
        if (m_schedule[at] == activity)
            return true;
    }
    return false;
}

bool Regime::RegimeApproaching(int activity, int hours) const
{
    return ScheduledWithin(activity, hours, 1);
}

bool Regime::RegimeOccurred(int activity, int hours) const
{
    return ScheduledWithin(activity, hours, -1);
}

// The lockdown is set even with no world; prisoners are told only when one exists.
void Regime::BeginLockdown()
{
    m_currentActivity = ActivityLockdown;
    World* world = TheWorld();
    if (!world)
        return;
    for (int i = 0; i < world->m_objects.Size(); ++i)
    {
        // Empty object slots and every type but prisoners are skipped before the cast.
        if (!world->m_objects.ValidIndex(i) || world->m_objects[i]->m_type != WorldObject::TypeEntityPrisoner)
            continue;
        if (auto* prisoner = dynamic_cast<Prisoner*>(world->m_objects[i]))
            prisoner->NotifyBeginBangup();
    }
}

void Regime::EndLockdown()
{
    // Nothing holds only until the next Update replaces it from the timetable.
    m_currentActivity = ActivityNothing;
}

void Regime::ToggleLockdown()
{
    if (m_currentActivity == ActivityLockdown)
        m_currentActivity = ActivityNothing;
    else
        BeginLockdown();
}

void Regime::Write(Directory* directory)
{
    m_registry.Write(directory, true);
}

void Regime::Read(Directory* directory)
{
    if (!directory)
    {
        AppDebugOut("Regime::Read ERROR : No directory found\n");
        return;
    }
    // Restores the registered fields; the meal count is not among them and keeps its value.
    m_registry.Read(directory);
}
