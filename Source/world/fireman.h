#pragma once

#include "world/entity.h"

// Puts out fires.
class Fireman : public Entity
{
};
