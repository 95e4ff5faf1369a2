#pragma once

struct EscapeMapCell
{
    float m_distance = 0.0f;  // cells to the map edge; FLT_MAX = no way out
    int m_doors = 0;          // closed doors on the way
};

// Every cell's walking distance to the map edge and the closed doors on the way.
class EscapeMap
{
public:
    EscapeMap();
    ~EscapeMap();
    EscapeMap(const EscapeMap&) = delete;
    EscapeMap& operator=(const EscapeMap&) = delete;

    void Initialise();
    void Update();

    // Off the grid one shared cell that reads {0, 0}: the map edge.
    EscapeMapCell* GetValue(int x, int y);
    // Nobody can walk out of the cell, or only through a closed door.
    bool IsSecure(int x, int y);

    int m_width = 0;
    int m_height = 0;
    EscapeMapCell* m_cells = nullptr;
};
