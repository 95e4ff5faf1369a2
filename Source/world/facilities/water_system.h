#pragma once

#include "world/facilities/utility_network.h"

// The water network.
class WaterSystem : public UtilityNetwork
{
public:
    // A perimeter wall took the cell: no pipe runs through it.
    void ClearPipes(int /*x*/, int /*y*/) {}
    // The player turned the valve at the cell; no water flows yet, so no
    // pipe behind it notices.
    void ToggleValve(int /*x*/, int /*y*/, bool /*open*/) {}
};
