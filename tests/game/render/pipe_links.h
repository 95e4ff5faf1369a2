#pragma once

#include "world/facilities/water_system.h"

// Which neighbours a pipe cell links to.
struct PipeLinks
{
    bool up, right, down, left;
};

// A large pipe on the cell, linked as if those neighbours held pipes.
inline void LayLargePipe(WaterSystemCell& cell, const PipeLinks& links)
{
    cell.m_pipeType = WaterSystemCell::PipeLarge;
    cell.m_up = links.up;
    cell.m_right = links.right;
    cell.m_down = links.down;
    cell.m_left = links.left;
}
