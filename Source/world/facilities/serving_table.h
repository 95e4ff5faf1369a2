#pragma once

#include "world/world_object.h"

// Where meals are served: slot 0 holds a stack of clean food trays, slots 1
// to 4 stacks of cooked ingredients.
class ServingTable : public WorldObject
{
public:
    static constexpr int TraySlot = 0;
    static constexpr int FirstIngredientSlot = 1;
    static constexpr int LastIngredientSlot = 4;

    // A tray is ready and this table, helped by the other serving tables of
    // its room, holds enough cooked food for one meal.
    bool CanGenerateMeal();

private:
    // Cooked ingredients in this table's ingredient stacks.
    int CountIngredients() const;
};
