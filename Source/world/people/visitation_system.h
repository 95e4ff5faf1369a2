#pragma once

#include "data_registry.h"
#include "tosser/fast_list.h"
#include "world/object_id.h"

class Directory;
class FamilyMember;
class Visitor;

// One visit to a prisoner: who came, where they sit and how far it got.
struct Visitation
{
    enum
    {
        StateNone = -1,
        StateArriving,
        StateWaiting,
        StateVisiting,
        StateLeaving,
        NumStates
    };
    static const char* const s_visitorStateNames[NumStates];

    bool IsValid() const { return m_partyLeader.IsValid(); }
    // The id takes part in it, as the prisoner or any visitor.
    bool Involves(const ObjectId& id) const
    {
        return m_prisoner == id || m_partyLeader == id || m_visitor2 == id || m_visitor3 == id;
    }

    // Only the values that differ from the defaults.
    void Write(Directory* directory) const;
    // A state that is none of the four ends the visit, with a log line.
    void Read(Directory* directory);
    // Binds the saved values, for the time of one write or read: visits are
    // copied about.
    void Bind(DataRegistry& registry);

    ObjectId m_partyLeader;
    ObjectId m_visitor2;
    ObjectId m_visitor3;
    ObjectId m_table;
    ObjectId m_prisoner;
    int m_state = StateNone;
    float m_timer = 0.0f;
};

// Visits to prisoners by family and lawyers: they fall due with the
// population, tables seat them and the visitors walk in from the road.
class VisitationSystem
{
public:
    static constexpr int FirstVisitingHour = 8;
    static constexpr int LastVisitingHour = 19;
    // Game minutes a visit waits for its prisoner, then talks with him.
    static constexpr float MaxWaitingTime = 180.0f;
    static constexpr float VisitingTime = 60.0f;
    // A damaged save cannot make more visits than this.
    static constexpr int MaxSavedVisits = 4096;

    VisitationSystem();
    ~VisitationSystem() = default;
    VisitationSystem(const VisitationSystem&) = delete;
    VisitationSystem& operator=(const VisitationSystem&) = delete;

    void Update(float elapsed);
    void Write(Directory* directory);
    // Appends the saved visits; null reads nothing.
    void Read(Directory* directory);

    // Game minutes between visits falling due for that many prisoners.
    static float VisitInterval(int prisoners);
    static bool IsVisitorHoursNow();
    ObjectId PickPrisonerToVisit() const;
    // Starts a visit at the table; its party leader, or invalid when none came.
    ObjectId SpawnVisitors(const ObjectId& table, const ObjectId& prisoner);
    ObjectId SpawnLawyer();

    // The visit the id takes part in, else one shared record that stays invalid.
    Visitation& GetArrangement(const ObjectId& id);
    bool HasVisitor(const ObjectId& prisoner) const;
    // Sets the id's visit leaving; false when it has no valid one.
    bool EndVisit(const ObjectId& id);
    int CountVisitors() const;

    int NumVisits() const { return m_visits.Size(); }
    const Visitation& GetVisit(int index) const { return m_visits[index]; }

    int m_waiting = 0;  // visits due that no table has seated yet
    float m_timer = 0.0f;

private:
    // A visitor from the road edge with the member's identity, added to the world.
    Visitor* SpawnVisitor(const FamilyMember& identity);

    DataRegistry m_registry;
    FastList<Visitation> m_visits;
    Visitation m_noVisit;
};
