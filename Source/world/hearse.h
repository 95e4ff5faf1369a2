#pragma once

#include "world/vehicle.h"

// Takes the dead away.
class Hearse : public Vehicle
{
};
