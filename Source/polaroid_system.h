#pragma once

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
};
