#pragma once

#include "world/facilities/vehicle.h"

// Takes the dead away.
class Hearse : public Vehicle
{
};
