#pragma once

#include "world/world_object.h"

// Sprays water on fires near it.
class Sprinkler : public WorldObject
{
};
