#pragma once

#include "world/world_object.h"

// Where a prisoner meets his visitors: he sits in slot 0, they in 1 to 3.
// Once a game minute it seats a visit that has fallen due.
class VisitationTable : public WorldObject
{
public:
    static constexpr int PrisonerSlot = 0;
    static constexpr int NumSeats = 4;
    static constexpr float SeatingInterval = 1.0f;

    VisitationTable();

    void Update(float dt) override;

    // Every seat is empty (an occupant that has gone counts as none).
    bool SeatsEmpty() const;

    float m_timer = 0.0f;  // countdown to the next seating check
    ObjectId m_visitor;    // the party leader of the visit seated here
};
