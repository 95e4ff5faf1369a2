#pragma once

#include "world/facilities/electrical.h"

// The power station: adds up its consumers' requests against a capacity that
// adjoining capacitors raise, and switches off after a sustained overload.
class PowerSource : public Electrical
{
public:
    static constexpr int BaseCapacity = 50;
    static constexpr int CapacitorCapacity = 50;
    // Seconds of overload before the station trips, and the timer's ceiling.
    static constexpr float OverloadSeconds = 5.0f;
    static constexpr float MaxOverloadTimer = 6.0f;

    ~PowerSource() override;

    void Initialise() override;
    void Update(float dt) override;
    // The load bar beside the station, in the electricity overlay.
    void RenderEffects() override;

    // Adds to this update's requests; the new total.
    float RequestPower(float amount);
    // Switches the station and its capacitors off.
    void Overload();

    // The power requested since the last update.
    float m_requests = 0.0f;
    float m_overloadTimer = 0.0f;
    // The requests counted at the last update.
    float m_load = 0.0f;
    int m_capacity = 0;
};
