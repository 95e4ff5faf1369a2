#pragma once

#include "world/world_object.h"

// A road vehicle: riot vans and ambulances, and the base of the other emergency vehicles.
class Vehicle : public WorldObject
{
};
