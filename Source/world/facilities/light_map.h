#pragma once

// The light falling on every cell.
class LightMap
{
public:
    LightMap() = default;
    ~LightMap() = default;
    LightMap(const LightMap&) = delete;
    LightMap& operator=(const LightMap&) = delete;

    void Initialise();
    void Update();
};
