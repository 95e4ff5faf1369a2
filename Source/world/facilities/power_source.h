#pragma once

#include "world/facilities/electrical.h"

// The power station of a power network.
class PowerSource : public Electrical
{
};
