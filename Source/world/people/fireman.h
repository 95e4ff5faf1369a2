#pragma once

#include "world/people/entity.h"

// Puts out fires.
class Fireman : public Entity
{
};
