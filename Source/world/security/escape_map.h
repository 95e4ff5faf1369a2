#pragma once

#include <cfloat>
#include <cmath>
#include <vector>

#include "world/security/row_sweep.h"

class WorldCell;

struct EscapeMapCell
{
    float m_distance = 0.0f;  // cells to the map edge; FLT_MAX = no way out
    int m_doors = 0;          // closed doors on the way

    bool HasWayOut() const
    {
        return std::fabs(static_cast<double>(m_distance) - static_cast<double>(FLT_MAX)) >= 1e-6;
    }
};

// Every cell's walking distance to the map edge and the closed doors on the
// way, refreshed a few rows per world update. A cell is secure when nobody
// can walk out of it, or only through a closed door.
class EscapeMap
{
public:
    static constexpr int RowsPerUpdate = 10;

    EscapeMap();
    ~EscapeMap();
    EscapeMap(const EscapeMap&) = delete;
    EscapeMap& operator=(const EscapeMap&) = delete;

    void Initialise();
    // One slice of the sweep.
    void Update();

    // Off the grid one shared cell that reads {0, 0}: the map edge.
    EscapeMapCell* GetValue(int x, int y);
    // Nobody can walk out of the cell, or only through a closed door.
    bool IsSecure(int x, int y);
    // The neighbour nearest the way out; false when no neighbour leads out.
    bool GetEscapeDirection(int x, int y, int& dx, int& dy);
    // Whether the cell's objects bar the way; also tells whether any
    // object slows the way (objectPresent) and whether a closed door stands
    // there (closedDoor).
    static bool IsImpassable(WorldCell* cell, bool& objectPresent, bool& closedDoor);

    // The way out of every cell in view, coloured by the doors on it; drawn
    // by the renderer (render/escape_map_overlay.cpp).
    void RenderDebug();

    int m_width = 0;
    int m_height = 0;
    std::vector<EscapeMapCell> m_cells;

private:
    void UpdateCell(int x, int y);

    RowSweep m_sweep;
};
