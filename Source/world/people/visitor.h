#pragma once

#include "world/people/biography.h"
#include "world/people/entity.h"

struct Visitation;

// A relative or lawyer visiting a prisoner: walks in from the road to the
// visitor table, waits for him, talks and walks off the map again.
class Visitor : public Entity
{
public:
    Visitor();

    void Update(float dt) override;
    // In the debug view, a line to the prisoner visited (render/visitor_overlay.cpp).
    void RenderEffects() override;
    // The identity goes in "Bio", after the object's keys.
    void Read(Directory* directory) override;
    void Write(Directory* directory) override;

    // Ends his part in the visit: he gets up and leaves.
    void HeadHome();
    void Update_Arriving(float dt, Visitation& visit);
    void Update_Waiting(float dt, Visitation& visit);
    void Update_Visiting(float dt, Visitation& visit);
    void Update_Leaving(float dt);

    // The table slot he sits in: the party leader 1, the others 2 and 3, and
    // a lone visitor 2.
    int SeatAt(const Visitation& visit) const;
    bool IsSeatedAt(const ObjectId& table) const { return IsLoaded() && m_carrierId == table; }

    FamilyMember m_identity;  // who he is, drawn by the renderer
    bool m_leaving = false;
};
