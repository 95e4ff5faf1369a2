#pragma once

// Cameras and monitors.
class CctvSystem
{
public:
    CctvSystem() = default;
    ~CctvSystem() = default;
    CctvSystem(const CctvSystem&) = delete;
    CctvSystem& operator=(const CctvSystem&) = delete;

    void Initialise();
    void Update();
};
