#pragma once

// Visual effects placed in the world.
class EffectsSystem
{
public:
    EffectsSystem() = default;
    ~EffectsSystem() = default;
    EffectsSystem(const EffectsSystem&) = delete;
    EffectsSystem& operator=(const EffectsSystem&) = delete;

    void Update(float elapsed);
};
