#pragma once

#include <vector>

// What the light map knows of one cell.
struct LightMapCell
{
    // Fixed smooth noise, about -1 to 1, that varies slowly across the map:
    // ground shading reads it so that neighbours look alike.
    float m_noise = 0.0f;
};

// The light falling on every cell.
class LightMap
{
public:
    // Cells per unit of the noise's lattice.
    static constexpr float NoiseScale = 0.4f;

    LightMap() = default;
    ~LightMap() = default;
    LightMap(const LightMap&) = delete;
    LightMap& operator=(const LightMap&) = delete;

    // Sizes the cells to the world and sets their noise.
    void Initialise();
    void Update();

    // 0 (dark) to 1 (full light). Every cell reads fully lit until lights
    // and the time of day are shaded in.
    float GetCellBrightness(int x, int y) const;

    // Off the map (or before Initialise) a shared cell with no noise.
    const LightMapCell& GetValue(int x, int y) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<LightMapCell> m_cells;
};
