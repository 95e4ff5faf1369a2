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

    // 0 (dark) to 1 (full light). Every cell reads fully lit until lights
    // and the time of day are shaded in.
    float GetCellBrightness(int x, int y) const;
};
