#pragma once

#include "world/facilities/utility_network.h"

// The electrical network.
class PowerSystem : public UtilityNetwork
{
public:
    // A perimeter wall took the cell: no cable runs through it.
    void ClearCables(int /*x*/, int /*y*/) {}
};
