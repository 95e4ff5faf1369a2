#pragma once

#include <cfloat>

// The offset (dx, dy) of the neighbour of (x, y) with the strictly lowest
// value, scanning dx then dy from -1 to 1, so that ties keep the earlier
// one. value(nx, ny) answers FLT_MAX for a neighbour that does not count.
// False, with dx and dy untouched, when none counts.
template <class Value>
bool FindLowestNeighbour(int x, int y, int& dx, int& dy, Value value)
{
    float best = FLT_MAX;
    bool found = false;
    for (int ox = -1; ox <= 1; ++ox)
    {
        for (int oy = -1; oy <= 1; ++oy)
        {
            if (ox == 0 && oy == 0)
                continue;
            float v = value(x + ox, y + oy);
            if (v < best)
            {
                best = v;
                dx = ox;
                dy = oy;
                found = true;
            }
        }
    }
    return found;
}
