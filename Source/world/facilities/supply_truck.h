#pragma once

#include "world/world_object.h"

// The truck that brings deliveries and new prisoners.
class SupplyTruck : public WorldObject
{
};
