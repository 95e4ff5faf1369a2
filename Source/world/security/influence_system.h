#pragma once

#include <vector>

#include "tosser/fast_list.h"
#include "world/object_id.h"
#include "world/security/flood_box.h"

// The counters of one cell, one per influence type.
struct InfluenceCell
{
    enum
    {
        TypeOther,     // no source pushes it
        TypeFighting,  // fighting prisoners
        TypeRioting,   // rioting prisoners
        TypeGuards,
        NumTypes
    };
    int m_influence[NumTypes] = {};
};

// A cell at the edge of a flood, with the radius left there.
struct InfluenceBroadcastCell
{
    WorldPosition m_pos;
    float m_remaining = 0.0f;
};

// One source's flood in the running cycle, one ring further each update.
class InfluenceBroadcast
{
public:
    InfluenceBroadcast(const ObjectId& source, int x, int y, int type, int radius, int gridWidth, int gridHeight);

    // Marks the cell reached; false when it was already, or lies beyond
    // the grid or the radius.
    bool Reach(int x, int y);

    ObjectId m_source;
    WorldPosition m_origin;
    int m_type;
    int m_radius;
    std::vector<InfluenceBroadcastCell> m_front;
    // Every cell reached, the origin included.
    std::vector<WorldPosition> m_reached;

private:
    FloodBox m_reachedBox;
};

// Who holds sway over each cell: sources (guards, fighting and rioting
// prisoners) push floods over the cells around them, and every cycle the
// floods' counts become the readable grid.
class InfluenceSystem
{
public:
    // Time units of one cycle.
    static constexpr float CycleTime = 3.0f;
    // The usual radii, in cells.
    static constexpr int GuardRadius = 8;
    static constexpr int MisbehaviourRadius = 6;

    InfluenceSystem() = default;
    ~InfluenceSystem();
    InfluenceSystem(const InfluenceSystem&) = delete;
    InfluenceSystem& operator=(const InfluenceSystem&) = delete;

    void Initialise();
    void Update(float elapsed);

    // Starts a flood from the cell, unless it is off the grid, the type is
    // unknown or the source already floods in this cycle.
    void PushInfluence(int x, int y, int type, int radius, const ObjectId& source);

    // A zero record off the grid and before Initialise.
    const InfluenceCell& GetCell(int x, int y) const;
    // 0 for a type outside the record.
    int GetInfluence(int x, int y, int type) const;
    // Who wins the cell: above 0 the guards.
    int CalculateResult(int x, int y) const;

    // Rings over every cell in view for the sources that reach it; drawn by
    // the renderer (render/influence_overlay.cpp).
    void RenderDebug() const;

    // The floods of the running cycle.
    const FastList<InfluenceBroadcast*>& GetBroadcasts() const { return m_broadcasts; }

    // Floods per type in the last completed cycle.
    int m_broadcastCounts[InfluenceCell::NumTypes] = {};

private:
    InfluenceBroadcast* LookupBroadcast(const ObjectId& source) const;
    // Spreads the flood by one ring.
    void UpdateBroadcast(InfluenceBroadcast& broadcast);
    void ApplyBroadcastInfluence(const InfluenceBroadcast& broadcast);
    // The floods' counts become the grid and a new cycle starts.
    void CycleInfluence();

    int m_width = 0;
    int m_height = 0;
    std::vector<InfluenceCell> m_cells;
    FastList<InfluenceBroadcast*> m_broadcasts;
    float m_cycleTimer = 0.0f;
    std::vector<InfluenceBroadcastCell> m_nextFront;
};
