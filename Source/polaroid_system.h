#pragma once

#include <string>

// The campaign's photographs.
class PolaroidSystem
{
public:
    PolaroidSystem() = default;
    ~PolaroidSystem() = default;
    PolaroidSystem(const PolaroidSystem&) = delete;
    PolaroidSystem& operator=(const PolaroidSystem&) = delete;

    void Initialise();
    void Update();
    // Makes the photographs of that name, in any case, the player's to see.
    // No photograph exists yet, so nothing is unlocked.
    void UnlockPolaroid(const std::string& name);
};
