#pragma once

#include <vector>

// How dangerous every cell is, 0 to 1. Sources (fires, misbehaving
// prisoners) raise their cells; a relaxation sweep, four passes a second of
// real time, spreads danger to the neighbours and lets it die away where no
// source renews it.
class DangerMap
{
public:
    static constexpr float DangerousLevel = 0.1f;
    static constexpr float VeryDangerousLevel = 0.6f;
    static constexpr int PassesPerSecond = 4;
    // Real seconds of one frame the sweep follows at most.
    static constexpr double MaxFrameSeconds = 0.1;

    DangerMap() = default;
    ~DangerMap() = default;
    DangerMap(const DangerMap&) = delete;
    DangerMap& operator=(const DangerMap&) = delete;

    void Initialise();
    // Sweeps for the last frame's real time.
    void Update();
    // Sweeps for the given real seconds, clamped to one frame.
    void Sweep(double frameSeconds);

    // 0 off the grid.
    float GetCell(int x, int y) const;
    // The cell rises to the amount (never above 1); off the grid nothing.
    void AddDanger(int x, int y, float amount);
    // The open neighbour with the least danger; false when none is open.
    bool GetEscapeDirection(int x, int y, int& dx, int& dy) const;
    bool IsDangerous(int x, int y) const { return GetCell(x, y) >= DangerousLevel; }
    bool IsVeryDangerous(int x, int y) const { return GetCell(x, y) >= VeryDangerousLevel; }

    // The dangerous cells and the way away from them; drawn by the renderer
    // (render/danger_map_overlay.cpp).
    void RenderDebug() const;

    // Cell visits since Initialise, and real seconds swept. 64-bit: four
    // passes a second outgrow a 32-bit count within hours on large maps,
    // and the sweep would stop for good. The cell visited is the count
    // modulo the cell count.
    long long m_sweepCounter = 0;
    double m_sweepClock = 0.0;

private:
    void UpdateCell(int x, int y);

    int m_width = 0;
    int m_height = 0;
    std::vector<float> m_cells;
};
