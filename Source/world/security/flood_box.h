#pragma once

#include <vector>

// The cells a flood from one origin has visited, kept as one byte per cell of
// the square of the given reach around the origin, clipped to the grid: a
// flood that cannot pass that square needs no search of its visited list,
// and a cell off the grid or out of reach never counts as new.
class FloodBox
{
public:
    FloodBox() = default;
    FloodBox(int originX, int originY, int reach, int gridWidth, int gridHeight);

    // True, and the cell marked, when it lies in the box and is new.
    bool Visit(int x, int y);

private:
    int m_x0 = 0;
    int m_y0 = 0;
    int m_width = 0;
    int m_height = 0;
    std::vector<unsigned char> m_visited;
};
