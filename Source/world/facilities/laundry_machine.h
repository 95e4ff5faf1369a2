#pragma once

#include "world/facilities/electrical.h"

// Washes the stack of dirty uniforms stored in it, ten seconds a uniform
// while it is on, leaving them crumpled.
class LaundryMachine : public Electrical
{
public:
    static constexpr float WashTimePerUniform = 10.0f;

    LaundryMachine() = default;

    void Update(float dt) override;
    // Draws the door, and the drum behind it while loaded; with the renderer.
    void RenderEffects() override;
    // The load taken out shows again and the door opens.
    void NotifyObjectUnloaded(const ObjectId& id) override;

    int GetWashSound() const { return m_washSound; }

    // Seconds of washing done on the current load; not saved.
    float m_washTimer = 0.0f;

private:
    void StopWashSound();

    int m_washSound = -1;
};
