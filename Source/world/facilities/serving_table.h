#pragma once

#include <vector>

#include "tosser/llist.h"
#include "world/world_object.h"

class Stack;

// Where meals are served: slot 0 holds a stack of clean food trays, slots 1
// to 4 stacks of cooked ingredients.
class ServingTable : public WorldObject
{
public:
    static constexpr int TraySlot = 0;
    static constexpr int FirstIngredientSlot = 1;
    static constexpr int LastIngredientSlot = 4;

    ServingTable();

    // Serves through the meal; the first update after it junks what is left.
    void Update(float dt) override;

    // A tray is ready and this table, helped by the other serving tables of
    // its room, holds enough cooked food for one meal.
    bool CanGenerateMeal();
    // A meal on one of this table's trays, of "FoodQuantity" portions taken
    // in turn from the cooked food here and at the room's other tables; the
    // invalid id, taking nothing, when there is not enough.
    ObjectId GenerateMeal();

    // Every stack of cooked food on the table becomes garbage; always true.
    bool JunkAllFood();
    // The stack exists, holds the contents and is not empty.
    static bool VerifyStack(Stack* stack, int contents);

    // A meal holds 33 of food per portion.
    static constexpr float MealQuantityPerPortion = 33.0f;

    // Set while the regime's activity is Eat.
    bool m_serving = false;

private:
    // Cooked ingredients in this table's ingredient stacks.
    int CountIngredients() const;
    // Appends this table's stacks of cooked food to the count already
    // gathered, stopping at the stack that brings it to enough; returns the
    // new count.
    int CollectIngredients(std::vector<Stack*>& stacks, int count, int enough) const;
    // The other serving tables of this table's room.
    void GetRoomTables(LList<ObjectId>& tables) const;
};
