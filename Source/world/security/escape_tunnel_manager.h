#pragma once

#include <cfloat>
#include <memory>
#include <vector>

#include "world/object_id.h"
#include "world/security/row_sweep.h"

class Directory;
class Prisoner;

struct EscapeTunnelCell
{
    float m_dug = 0.0f;  // 0 untouched to 1 dug through
    bool m_entrance = false;  // a toilet the dig started under, or a way out
    // Summed digging cost from here to the map edge; FLT_MAX until the sweep
    // reaches the cell.
    float m_cost = FLT_MAX;
    bool m_discovered = false;  // the player knows of it
};

// One prisoner's tunnel in progress: his route runs from the entrance (first)
// to the head (last), where he is while he digs.
struct EscapeTunnelDigger
{
    enum State
    {
        StateStarted,
        StateDigging,
        StateFinished,
        StateFailed,
        StateRumbled,
        StateReturning,
        NumStates
    };
    static const char* const s_stateNames[NumStates];

    void Write(Directory* directory) const;
    // Route cells off a grid of that size are dropped with a log line.
    void Read(Directory* directory, int width, int height);

    ObjectId m_prisoner;
    int m_state = StateStarted;
    // Time towards the next five-minute step of digging or crawling back.
    float m_timer = 0.0f;
    std::vector<WorldPosition> m_route;
};

// Tunnels dug by prisoners from their cells' toilets at night, towards the
// cheapest way out of the secure area, and their discovery.
class EscapeTunnelManager
{
public:
    static constexpr int RowsPerUpdate = 10;
    // The discovery of a tunnel runs one cell further along it this often.
    static constexpr float DiscoverySpreadTime = 0.35f;
    // A digger moves one cell, or crawls one back, per step of this length.
    static constexpr float StepTime = 5.0f;
    // Minutes to dig through a cell of cost 1.
    static constexpr float DigMinutesPerCost = 45.0f;
    static constexpr float FeasibleCost = 70.0f;
    // Dust thrown up by a breakout, and by every cell found.
    static constexpr int BreakoutDustEffects = 20;
    static constexpr int DiscoveryDustEffects = 10;
    // A saved list beyond this is damaged.
    static constexpr int MaxSavedDiggers = 100000;
    static constexpr int MaxSavedRouteCells = 100000;

    EscapeTunnelManager();
    ~EscapeTunnelManager();
    EscapeTunnelManager(const EscapeTunnelManager&) = delete;
    EscapeTunnelManager& operator=(const EscapeTunnelManager&) = delete;

    void Initialise();
    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);

    // Off the grid one shared cell that reads {0, false, 0, false}: the
    // map edge, where the cost field ends.
    const EscapeTunnelCell* GetCell(int x, int y) const;
    // Null off the grid, so that nothing writes the shared edge cell.
    EscapeTunnelCell* EditCell(int x, int y);

    // One needs tick of the prisoner's dig, starting it when he has none;
    // false when the dig failed.
    bool ProgressTunnel(const ObjectId& prisoner, float elapsed);
    bool IsDiggingTunnel(const ObjectId& prisoner) const { return FindDigger(prisoner) != nullptr; }
    // He must be back in his cell: he crawls back unless he was found out.
    void RequestReturn(const ObjectId& prisoner);
    // Minutes the crawl back to his cell takes; 0 without a dig.
    float CalculateReturnTime(const ObjectId& prisoner) const;
    // The tunnel at the cell is shown to the player, spreading along it.
    void DiscoverTunnels(int x, int y);
    // His tunnel is found out: a decoy lies in his place and he waits at the
    // head; with fromEntrance the discovery spreads from the entrance, else
    // the head alone is known.
    void NotifyRumbled(const ObjectId& prisoner, bool fromEntrance);
    // Fills the tunnel at the cell in; its hidden neighbours come to light.
    void RemoveTunnels(int x, int y);
    bool IsTunneled(int x, int y) const { return GetCell(x, y)->m_dug > 0.5f; }
    bool IsDiggerInCell(int x, int y) const;
    bool TunnelFeasable(int x, int y) const { return GetCell(x, y)->m_cost < FeasibleCost; }
    float DetermineCellCost(int x, int y) const;
    // The neighbour with the strictly lowest tunnel cost; (0, 0) for none.
    WorldPosition DetermineBestDirection(int x, int y) const;
    // Null when the prisoner does not dig.
    const EscapeTunnelDigger* GetDigger(const ObjectId& prisoner) const { return FindDigger(prisoner); }
    int NumDiggers() const { return static_cast<int>(m_diggers.size()); }

    // Drawn by the renderer (render/escape_tunnel_overlay.cpp): the tunnels
    // found (all of them with "All Contraband"), and the cost field's
    // directions ("DigMap").
    void RenderDebug();
    void RenderEscapeMap();

private:
    EscapeTunnelDigger* FindDigger(const ObjectId& prisoner) const;
    EscapeTunnelDigger& FindOrCreateDigger(const ObjectId& prisoner);
    void RemoveDigger(const EscapeTunnelDigger& digger);
    // A slice of the cost field's sweep.
    void UpdateEscapeMap();
    void UpdateCost(int x, int y);
    void UpdateDiscoveredTunnels();
    void Discover(const WorldPosition& cell);
    void QueueDugNeighbours(const WorldPosition& cell);
    bool IsQueued(const WorldPosition& cell) const;

    bool InitialiseDig(EscapeTunnelDigger& digger);
    bool ProgressDig(EscapeTunnelDigger& digger, float elapsed);
    bool ReturnToCell(EscapeTunnelDigger& digger, float elapsed);
    // His head was found: he gets out where he can.
    bool ProgressRumbled(EscapeTunnelDigger& digger);
    // He is out of the secure area, or has nowhere further to dig: he comes
    // up at the head next step.
    void BreakOut(EscapeTunnelDigger& digger);
    bool DigOutNow(EscapeTunnelDigger& digger);
    void SpawnDummy(const Prisoner& prisoner);
    void ThrowDust(const WorldPosition& cell, int effects);

    void ReadCell(Directory* saved);

    std::vector<std::unique_ptr<EscapeTunnelDigger>> m_diggers;
    std::vector<WorldPosition> m_discoveryQueue;
    std::vector<EscapeTunnelCell> m_cells;
    int m_width = 0;
    int m_height = 0;
    RowSweep m_sweep;
    float m_discoveryTimer = 0.0f;
};
