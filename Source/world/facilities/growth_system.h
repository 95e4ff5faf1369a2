#pragma once

#include <cstdint>

// Keeps the ground in step with time: sweeps the cells one row per game
// minute, wearing them down, asking for cleaning where they are worn and
// dropping cleaning jobs that no longer fit their cell. Nothing is saved: a
// loaded world starts the sweep level with its clock.
class GrowthSystem
{
public:
    // A cell below these conditions is worth cleaning: to the sweep, to a
    // finished cleaning job looking at its neighbours, to a cleaner the
    // player sends to a spot.
    static constexpr int SweepThreshold = 50;
    static constexpr int NeighbourThreshold = 80;
    static constexpr int OrderedThreshold = 70;
    // Open cleaning jobs per janitor (indoors) or gardener (outdoors), and
    // never fewer than one cleaner's worth.
    static constexpr int JobsPerCleaner = 10;
    // A visit wears a cell by up to (100 x height) / this; a cell is visited
    // every height game minutes, so a day takes 25 points on average.
    static constexpr float WearDivisor = 2880.0f;
    static constexpr float WearRange = 100.0f;
    static constexpr float HeldCondition = 70.0f;
    static constexpr float PerfectCondition = 100.0f;
    // Conditions are shown in bands of ten.
    static constexpr float ConditionBand = 10.0f;

    GrowthSystem() = default;
    ~GrowthSystem() = default;
    GrowthSystem(const GrowthSystem&) = delete;
    GrowthSystem& operator=(const GrowthSystem&) = delete;

    void Initialise();
    // The cells the clock passed since the last update.
    void Update(float dt);
    // Requests a cleaning job when the cell is worth one and has none yet;
    // true when a job was made.
    bool ConsiderImprovingCell(int x, int y, int threshold);
    // The growth overlay; drawn by the world renderer (render/growth_overlay.cpp).
    void RenderDebug();
    // Throws a random piece of contraband from the cell toward the target.
    void GenerateThrownContraband(int x, int y, int targetX, int targetY);

    // The cell the sweep visited last.
    void GetCursorCell(int& x, int& y) const;

    // The number of the last swept cell, counting up since the world began.
    int64_t m_cursor = 0;

private:
    void SweepCell(int x, int y, int& indoorJobs, int indoorLimit, int& outdoorJobs, int outdoorLimit);
    void CancelUnfitJobs(int x, int y);
    void Wear(int x, int y);
};
