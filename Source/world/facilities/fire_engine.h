#pragma once

#include "world/facilities/vehicle.h"

// The emergency vehicle that brings firemen.
class FireEngine : public Vehicle
{
};
