#pragma once

#include "world/facilities/utility_network.h"

// One cell of the water network.
struct WaterCell
{
    enum
    {
        PipeNone,
        PipeLarge,
        PipeSmall
    };

    int m_pipeType = PipeNone;
    // Water standing on the floor; dry while no water flows.
    float m_floorWater = 0.0f;
};

// The water network.
class WaterSystem : public UtilityNetwork
{
public:
    // No pipes are laid yet, so every cell is without one.
    const WaterCell* GetCell(int /*x*/, int /*y*/) const
    {
        static const WaterCell s_dry;
        return &s_dry;
    }
    // A perimeter wall took the cell: no pipe runs through it.
    void ClearPipes(int /*x*/, int /*y*/) {}
    // The player turned the valve at the cell; no water flows yet, so no
    // pipe behind it notices.
    void ToggleValve(int /*x*/, int /*y*/, bool /*open*/) {}
};
