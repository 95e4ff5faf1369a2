#pragma once

#include "world/vehicle.h"

// The emergency vehicle that brings firemen.
class FireEngine : public Vehicle
{
};
