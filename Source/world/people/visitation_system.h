#pragma once

#include "world/object_id.h"

class Directory;

// One visit to a prisoner: who came, where they sit and how far it got.
struct Visitation
{
    enum
    {
        StateNone = -1,
        StateWaiting = 1,
        StateVisiting = 2,
        StateLeaving = 3
    };

    bool IsValid() const { return m_partyLeader.IsValid(); }

    ObjectId m_partyLeader;
    ObjectId m_table;
    ObjectId m_prisoner;
    int m_state = StateNone;
};

// Visits to prisoners by family and lawyers.
class VisitationSystem
{
public:
    VisitationSystem() = default;
    ~VisitationSystem() = default;
    VisitationSystem(const VisitationSystem&) = delete;
    VisitationSystem& operator=(const VisitationSystem&) = delete;

    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);

    // Nobody visits yet: every look-up finds the one shared record that
    // stays invalid, and there is no visit to end.
    const Visitation& GetArrangement(const ObjectId& /*person*/) const { return s_noVisit; }
    bool HasVisitor(const ObjectId& /*prisoner*/) const { return false; }
    bool EndVisit(const ObjectId& /*person*/) { return false; }

private:
    static const Visitation s_noVisit;
};
