#include "world/facilities/serving_table.h"

#include "tosser/llist.h"
#include "world/stack.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// The stack of that id, when it exists and holds some of the contents.
Stack* VerifyStack(World* world, const ObjectId& id, int contents)
{
    Stack* stack = dynamic_cast<Stack*>(world->GetObject(id));
    return stack && stack->m_contents == contents && stack->m_quantity > 0 ? stack : nullptr;
}
}  // namespace

int ServingTable::CountIngredients() const
{
    World* world = TheWorld();
    int count = 0;
    for (int slot = FirstIngredientSlot; slot <= LastIngredientSlot; ++slot)
        if (Stack* stack = VerifyStack(world, m_slots[slot], TypeIngredientsCooked))
            count += stack->m_quantity;
    return count;
}

bool ServingTable::CanGenerateMeal()
{
    World* world = TheWorld();
    if (!world || !VerifyStack(world, m_slots[TraySlot], TypeFoodTray))
        return false;

    int needed = world->m_foodQuantity;
    int available = CountIngredients();
    if (available >= needed)
        return true;

    ObjectId room = world->GetCell(static_cast<int>(m_pos.x), static_cast<int>(m_pos.y))->m_room;
    LList<ObjectId> tables;
    world->GetObjectsInRoom(room, tables, TypeServingTable);
    for (int i = 0; i < tables.Size(); ++i)
    {
        ServingTable* other = dynamic_cast<ServingTable*>(world->GetObject(tables[i]));
        if (!other || other == this)
            continue;
        available += other->CountIngredients();
        if (available >= needed)
            return true;
    }
    return false;
}
