#pragma once

#include "world/facilities/utility_network.h"

// One cell of the electrical network.
struct PowerCell
{
    bool m_cable = false;
};

// The electrical network.
class PowerSystem : public UtilityNetwork
{
public:
    // No cables are laid yet, so every cell is without one.
    const PowerCell* GetCell(int /*x*/, int /*y*/) const
    {
        static const PowerCell s_bare;
        return &s_bare;
    }
    // A perimeter wall took the cell: no cable runs through it.
    void ClearCables(int /*x*/, int /*y*/) {}
};
