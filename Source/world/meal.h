#pragma once

#include "world/world_object.h"

// A meal on a food tray. Dropped, it becomes a dirty tray, keeping its class
// and what is left of the food.
class Meal : public WorldObject
{
public:
    Meal();

    void NotifyDropped() override;

    float m_quantity = 0.0f;  // food left on the tray
};
