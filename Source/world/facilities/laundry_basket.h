#pragma once

#include "world/world_object.h"

// Carries uniforms to and from the laundry.
class LaundryBasket : public WorldObject
{
};
