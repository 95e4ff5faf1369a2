#pragma once

#include "world/world_object.h"

// A photograph of the campaign, placed in the world.
class Polaroid : public WorldObject
{
};
