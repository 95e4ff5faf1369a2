#pragma once

#include "world/world_object.h"

// The base of every object that uses or switches electricity.
class Electrical : public WorldObject
{
public:
    Electrical();

    // Powered from outside the network (street lights): needs no cable.
    bool m_externalPower = false;
};
