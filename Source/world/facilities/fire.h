#pragma once

#include "world/world_object.h"

// A fire burning in a cell.
class Fire : public WorldObject
{
};
