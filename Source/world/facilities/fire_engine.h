#pragma once

#include "world/facilities/vehicle.h"

// Brings firemen to a fire and waits until every living one is back aboard.
class FireEngine : public Vehicle
{
public:
    static constexpr float LeaveCheckPeriod = 10.0f;

    FireEngine();

    void Update(float dt) override;
    void NotifyObjectUnloaded(const ObjectId& id) override;

    // True when no living fireman of this engine is still out.
    bool CanWeLeaveYet();

    float m_leaveCheckTimer = 0.0f;  // not saved
};
