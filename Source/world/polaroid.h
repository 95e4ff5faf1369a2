#pragma once

#include "world/world_object.h"

// A photograph lying in the world, picked up by the campaign.
class Polaroid : public WorldObject
{
};
