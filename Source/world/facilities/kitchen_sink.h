#pragma once

#include "world/world_object.h"

// Where dirty food trays are washed.
class KitchenSink : public WorldObject
{
};
