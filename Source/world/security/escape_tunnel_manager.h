#pragma once

#include "world/object_id.h"

class Directory;
class ObjectId;

struct EscapeTunnelCell
{
    float m_dug = 0.0f;  // 0 to 1
    bool m_entrance = false;
    float m_cost = 0.0f;
    bool m_discovered = false;
};

// Tunnels dug by prisoners.
class EscapeTunnelManager
{
public:
    EscapeTunnelManager() = default;
    ~EscapeTunnelManager() = default;
    EscapeTunnelManager(const EscapeTunnelManager&) = delete;
    EscapeTunnelManager& operator=(const EscapeTunnelManager&) = delete;

    void Initialise();
    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);

    // Off the grid, and wherever nobody dug, an untouched cell.
    const EscapeTunnelCell* GetCell(int x, int y) const;
    // Fills in the escape tunnel at the cell.
    void RemoveTunnels(int x, int y);
    // Nobody digs yet: no digger records are kept, so these have nothing to
    // start, advance or call back.
    bool IsDiggingTunnel(const ObjectId& /*prisoner*/) const { return false; }
    void ProgressTunnel(const ObjectId& /*prisoner*/, float /*elapsed*/) {}
    float CalculateReturnTime(const ObjectId& /*prisoner*/) const { return 0.0f; }
    void RequestReturn(const ObjectId& /*prisoner*/) {}
    // A digger caught by a search (and his tunnel shown, when revealed).
    void NotifyRumbled(const ObjectId& /*prisoner*/, bool /*reveal*/) {}
    bool IsTunneled(int x, int y) const { return GetCell(x, y)->m_dug > 0.0f; }
    // The tunnels reached from the cell are shown to the player.
    void DiscoverTunnels(int x, int y);
};
