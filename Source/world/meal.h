#pragma once

#include "world/world_object.h"

// A meal on a food tray. Dropped, it becomes a dirty tray, keeping its class
// and what is left of the food.
class Meal : public WorldObject
{
public:
    Meal();

    void NotifyDropped() override;

    // The first load slots record what the meal was served with: the
    // ingredient's kind in the index place and no serial, so that the record
    // never names an object. A cleared record is the invalid id.
    static constexpr int NumIngredientRecords = 3;
    static ObjectId IngredientKind(int kind) { return ObjectId(kind, -1); }

    float m_quantity = 0.0f;  // food left on the tray
};
