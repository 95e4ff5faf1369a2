#pragma once

#include "stepped_clock.h"
#include "world/grid_navigation_system.h"
#include "world/security/sector_system.h"
#include "world/world.h"

// Route finding, landmark tables and the sector map's flooding take their
// slices from these clocks, so every run of a soak does the same work in each
// frame, however loaded the machine. They must outlive the worlds that read
// them, and a loaded world must be given them again.
struct SoakClocks
{
    SteppedClock routes{0.00005};
    SteppedClock sectors{0.00005};

    void Use(World& world)
    {
        world.m_navigationSystem->SetClock(routes);
        world.m_sectorSystem->SetClock(sectors);
    }
};
