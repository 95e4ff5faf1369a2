#pragma once

#include "world/electrical.h"

// The power station of a power network.
class PowerSource : public Electrical
{
};
