/*
 * Serves meals from a table's tray and cooked-food stacks, with the other serving tables of its
 * room lending food when this one runs short. Update marks the table serving while the regime's
 * activity is Eat and junks its leftover cooked food once that activity ends. CanGenerateMeal and
 * GenerateMeal run the same checks: a stack of trays must be in slot 0, and cooked food is counted
 * in slots 1 to 4 here and then at the room's other tables until the world's food quantity is
 * reached. GenerateMeal then creates a Meal, uses one tray and takes portions from the gathered
 * stacks in turn. Stacks are looked up by id on every call, so a missing, wrong or empty stack is
 * simply skipped.
 */
#include "world/facilities/serving_table.h"

#include <limits>

#include "tosser/llist.h"
#include "world/meal.h"
#include "world/stack.h"
#include "world/work/regime.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// The stack of that id, when it exists and holds some of the contents.
Stack* VerifiedStack(World* world, const ObjectId& id, int contents)
{
    // The cast gives null when the id names no object or a non-stack object, and VerifyStack then
    // rejects that null.
    Stack* stack = dynamic_cast<Stack*>(world->GetObject(id));
    return ServingTable::VerifyStack(stack, contents) ? stack : nullptr;
}
}  // namespace

ServingTable::ServingTable()
{
    m_registry.RegisterCategory("ServingTable");
    m_registry.RegisterData("Serving", &m_serving);
}

void ServingTable::Update(float dt)
{
    WorldObject::Update(dt);
    // This is checked on every update, so m_serving stays true through the whole Eat activity. The
    // first update after it junks the food and clears the flag, so the junking happens only once.
    if (TheWorld()->m_regime->m_currentActivity == Regime::ActivityEat)
        m_serving = true;
    else if (m_serving)
    {
        JunkAllFood();
        m_serving = false;
    }
}

bool ServingTable::JunkAllFood()
{
    World* world = TheWorld();
    for (const ObjectId& slot : m_slots)
    {
        auto* stack = dynamic_cast<Stack*>(world->GetObject(slot));
        // The tray stack in slot 0 is also visited, but its contents are trays, so only cooked
        // food is marked as garbage.
        if (stack && stack->m_contents == TypeIngredientsCooked)
            stack->m_garbage = true;
    }
    return true;
}

bool ServingTable::VerifyStack(Stack* stack, int contents)
{
    return stack && stack->m_contents == contents && stack->m_quantity > 0;
}

int ServingTable::CountIngredients() const
{
    World* world = TheWorld();
    int count = 0;
    // Slot 0 holds trays and is never counted.
    for (int slot = FirstIngredientSlot; slot <= LastIngredientSlot; ++slot)
        if (Stack* stack = VerifiedStack(world, m_slots[slot], TypeIngredientsCooked))
            count += stack->m_quantity;
    return count;
}

void ServingTable::GetRoomTables(LList<ObjectId>& tables) const
{
    World* world = TheWorld();
    ObjectId room = world->GetCell(static_cast<int>(m_pos.x), static_cast<int>(m_pos.y))->m_room;
    world->GetObjectsInRoom(room, tables, TypeServingTable);
}

int ServingTable::CollectIngredients(std::vector<Stack*>& stacks, int count, int enough) const
{
    World* world = TheWorld();
    // The count is tested before each slot, so the stack that reaches enough is still appended and
    // may overshoot. With count 2, enough 5 and stacks of 4 and 3, only the 4 is taken and 6 is
    // returned.
    for (int slot = FirstIngredientSlot; slot <= LastIngredientSlot && count < enough; ++slot)
    {
        if (Stack* stack = VerifiedStack(world, m_slots[slot], TypeIngredientsCooked))
        {
            stacks.push_back(stack);
            count += stack->m_quantity;
        }
    }
    return count;
}

bool ServingTable::CanGenerateMeal()
{
    World* world = TheWorld();
    if (!world || !VerifiedStack(world, m_slots[TraySlot], TypeFoodTray))
        return false;

    // This is the number of portions in one meal, which is also the amount of cooked food needed.
    int needed = world->m_foodQuantity;
    int available = CountIngredients();
    if (available >= needed)
        return true;

    LList<ObjectId> tables;
    GetRoomTables(tables);
    for (int i = 0; i < tables.Size(); ++i)
    {
        ServingTable* other = dynamic_cast<ServingTable*>(world->GetObject(tables[i]));
        // The room's list can include this table, whose food has already been counted.
        if (!other || other == this)
            continue;
        available += other->CountIngredients();
        if (available >= needed)
            return true;
    }
    return false;
}

ObjectId ServingTable::GenerateMeal()
{
    World* world = TheWorld();
    Stack* trays = world ? VerifiedStack(world, m_slots[TraySlot], TypeFoodTray) : nullptr;
    if (!trays)
        return ObjectId();

    int portions = world->m_foodQuantity;
    // Every stack here joins the turn; the other tables lend only the stacks
    // the meal still needs, so their food stays for their own queues.
    std::vector<Stack*> stacks;
    // An int maximum for enough makes every valid stack on this table join the turn.
    int available = CollectIngredients(stacks, 0, std::numeric_limits<int>::max());
    if (available < portions)
    {
        LList<ObjectId> tables;
        GetRoomTables(tables);
        for (int i = 0; i < tables.Size() && available < portions; ++i)
        {
            ServingTable* other = dynamic_cast<ServingTable*>(world->GetObject(tables[i]));
            // Example: 5 portions are needed and this table holds 3. Another table's stack of 4
            // raises the count to 7, and both loops stop.
            if (other && other != this)
                available = other->CollectIngredients(stacks, available, portions);
        }
    }
    // The stacks.empty() test means that a zero food quantity with no cooked food here still
    // produces no meal.
    if (available < portions || stacks.empty())
        return ObjectId();

    auto* meal = dynamic_cast<Meal*>(WorldObject::Create(TypeMeal));
    if (!meal)
        return ObjectId();
    meal->m_pos = m_pos;
    meal->m_quantity = MealQuantityPerPortion * static_cast<float>(portions);
    world->AddObject(meal);
    // The tray is used up only after the meal object exists, so a failed Create costs no tray.
    --trays->m_quantity;

    // Portions are served from the stacks in turn; an emptied stack drops
    // out of the turn and its portion goes without.
    for (int portion = 0; portion < portions && !stacks.empty(); ++portion)
    {
        // Example: stacks A holding 1 and B holding 4, for 5 portions. Portion 0 takes from A and
        // portion 1 from B. Portion 2 finds A empty and drops it. Portions 3 and 4 take from B, so
        // 4 portions are served.
        size_t index = static_cast<size_t>(portion) % stacks.size();
        Stack* stack = stacks[index];
        if (stack->m_quantity <= 0)
        {
            stacks.erase(stacks.begin() + static_cast<long>(index));
            continue;
        }
        --stack->m_quantity;
        // The meal ends up at the position of the last stack it took from, replacing the table
        // position set above.
        meal->m_pos = stack->m_pos;
        // Only the first MaxLoadSlots portions record their ingredient kind; later portions still
        // use up food. A skipped portion leaves its slot unset.
        if (portion < MaxLoadSlots)
            meal->m_slots[portion] = Meal::IngredientKind(stack->m_subType);
    }
    return meal->m_id;
}
