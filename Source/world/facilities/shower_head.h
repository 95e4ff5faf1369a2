#pragma once

#include "world/world_object.h"

// A shower of the shower room.
class ShowerHead : public WorldObject
{
};
