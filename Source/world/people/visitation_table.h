#pragma once

#include "world/world_object.h"

// Where a prisoner meets his visitor.
class VisitationTable : public WorldObject
{
};
