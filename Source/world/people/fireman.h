#pragma once

#include "world/people/entity.h"

// Puts out fires.
class Fireman : public Entity
{
public:
    Fireman();

    ObjectId m_fireEngine;  // the engine that brought him
};
