#pragma once

#include <string>

#include "data_registry.h"
#include "tosser/fast_list.h"
#include "world/object_id.h"

class Directory;
class Entity;

// What a kind of incident costs the prison.
struct PenaltyTemplate
{
    std::string m_name;
    int m_points = 0;
};

// One incident of failed care: a person hurt, killed or escaped. Pending
// until an hour passes without a change, then committed for good.
class Penalty
{
public:
    enum
    {
        EventNone,
        EventInjury,
        EventSeriousInjury,
        EventDeath,
        EventEscape,
        NumEvents
    };
    static constexpr int NoEvent = -1;

    Penalty();
    Penalty(const Penalty&) = delete;
    Penalty& operator=(const Penalty&) = delete;

    bool HasKnownEvent() const { return m_event >= 0 && m_event < NumEvents; }
    // The values that differ from their defaults.
    void Write(Directory* directory) const;
    void Read(Directory* directory);

    DataRegistry m_registry;
    int m_event = NoEvent;
    ObjectId m_objectId;
    // TimeIndex of the last change, game minutes.
    float m_time = 0.0f;
    bool m_committed = false;
};

// The prison's penalty points for injuries, deaths and escapes. The
// valuation reads the counts; reaching the firing line changes nothing in
// play, it is only reported.
class PenaltySystem
{
public:
    static constexpr float MinutesToCommit = 60.0f;
    static constexpr float FiredPoints = 100.0f;
    static const PenaltyTemplate s_penaltyTemplates[Penalty::NumEvents];

    PenaltySystem() = default;
    ~PenaltySystem() { m_penalties.EmptyAndDelete(); }
    PenaltySystem(const PenaltySystem&) = delete;
    PenaltySystem& operator=(const PenaltySystem&) = delete;

    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);

    // The victim's damage grades his pending penalty; the attacker does not count.
    void NotifyInjury(Entity* victim, Entity* attacker);
    // A doctor's treatment re-grades a pending penalty by what damage is left.
    void NotifyHealed(Entity* person);
    // Every escape is a penalty of its own.
    void NotifyEscaped(Entity* prisoner);

    // Committed or not.
    int CountPenalties(int event) const;
    // An empty name and no points for an event outside the table.
    static PenaltyTemplate GetPenalty(int event);
    bool IsPlayerFired() const { return m_points >= FiredPoints; }
    // Kept within 0 to the firing line.
    void ReducePoints(int amount);
    float GetPoints() const { return m_points; }
    // TimeIndex of the last death, serious injury or escape; 0 after a load.
    float GetLastIncidentTime() const { return m_lastIncidentTime; }
    const FastList<Penalty*>& GetPenalties() const { return m_penalties; }

    // Developer views, drawn by the renderer's files (render/penalty_overlay.cpp).
    void RenderDebug() const;
    void RenderInWorldDebug() const;

    // Real seconds, which time the views' blinking; null for the
    // high-resolution clock. Tests set their own.
    double (*m_clock)() = nullptr;

private:
    // The first pending injury, death or healed penalty of the person, or null.
    Penalty* FindPending(const ObjectId& id) const;
    Penalty* AddPenalty(int event, const ObjectId& id);

    float m_points = 0.0f;
    // Newest incident first.
    FastList<Penalty*> m_penalties;
    float m_lastIncidentTime = 0.0f;
};
