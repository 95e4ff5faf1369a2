#pragma once

// The growth and decay of the ground.
class GrowthSystem
{
public:
    GrowthSystem() = default;
    ~GrowthSystem() = default;
    GrowthSystem(const GrowthSystem&) = delete;
    GrowthSystem& operator=(const GrowthSystem&) = delete;

    void Initialise();
    void Update(float elapsed);
};
