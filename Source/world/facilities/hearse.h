#pragma once

#include "world/facilities/vehicle.h"

// Waits at the Deliveries room for the dead to be carried aboard.
class Hearse : public Vehicle
{
public:
    static constexpr float WaitMinutes = 30.0f;
    // More bodies than this aboard and it leaves without waiting for more.
    static constexpr int FullLoad = 3;

    Hearse();

    bool RequireStopAtRoom(Room* room) override;
    bool HandleStopAtRoom(Room* room) override;

    // Game minute until which the hearse waits; negative before it stops.
    float m_waitTimer = -1.0f;
};
