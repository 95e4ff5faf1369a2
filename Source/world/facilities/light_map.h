#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// What the light map knows of one cell.
struct LightMapCell
{
    // Sky light 0..255 leaking in from the outdoors.
    std::uint8_t m_sky = 0;
    // Light 0..255 from lamps, spread and weakened from cell to cell.
    std::uint8_t m_light = 0;
    bool m_blocked = false;
    // Fixed smooth noise, about -1 to 1, that varies slowly across the map:
    // ground shading reads it so that neighbours look alike.
    float m_noise = 0.0f;
    // Light lamps gave the cell since it was last computed, 0..1.
    float m_input = 0.0f;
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

    // A lamp at (x, y) shines with the given strength until the cell is next
    // computed.
    void ProvideLight(int x, int y, float amount);

    // 0 (dark) to 1 (full light). Every cell reads fully lit until lights
    // and the time of day are shaded in.
    float GetCellBrightness(int x, int y) const;

    // Off the map (or before Initialise) a shared blocked cell.
    const LightMapCell& GetValue(int x, int y) const;
    const LightMapCell& GetValueBackBuffer(int x, int y) const;

private:
    bool Contains(int x, int y) const;
    std::size_t IndexOf(int x, int y) const;

    int m_width = 0;
    int m_height = 0;
    std::vector<LightMapCell> m_front;
    std::vector<LightMapCell> m_back;
};
