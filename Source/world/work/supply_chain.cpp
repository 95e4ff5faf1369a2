/*
 * Keeps the prison's stock of objects in step with what it needs, and brings the stock in from the
 * road. Each Update first rebuilds the census arrays from the job queue and every world object. On
 * an hour change it sets consumable targets, and AutoOrder then buys any shortage into m_order. On
 * each ten-minute slot change, m_order is emptied into free storage cells or into one truck of at
 * most TruckCapacity loads. A delivery truck for garbage and a hearse are each sent on hour
 * changes when the spawn point is clear, and license plates are sold during hour 0. Write and Read
 * keep the order and the slot and hour markers across saves.
 */
#include "world/work/supply_chain.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "debug/debug_utils.h"
#include "math/random.h"
#include "profiler/profiler.h"
#include "tosser/directory.h"
#include "tosser/directory_data.h"
#include "tosser/llist.h"
#include "world/container.h"
#include "world/facilities/hearse.h"
#include "world/facilities/supply_truck.h"
#include "world/material_library.h"
#include "world/object_prefetch.h"
#include "world/people/prisoner.h"
#include "world/people/thermometer.h"
#include "world/room.h"
#include "world/security/contraband_system.h"
#include "world/stack.h"
#include "world/work/finance_system.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{
constexpr int kMinutesPerHour = 60;
// Deliveries are driven by changes of this ten-minute slot number, not by a timer.
constexpr int kMinutesPerSlot = 10;
constexpr int kHoursPerDay = 24;
// The time index, in minutes, at which a new game begins; Update subtracts it to tell how long the
// game has run.
constexpr int kNewGameMinute = 480;
// Materials of the starting order still come by truck in the game's first hour.
constexpr int kTruckOnlyMinutes = 60;
// The square around the truck's spawn point that must be free of trucks.
constexpr int kSpawnPointY = 5;
// Search radius around road x + 1, kSpawnPointY for trucks still standing at the spawn point.
constexpr float kSpawnPointRadius = 10.0f;
// Hearses appear this many cells along the road from its x, apart from trucks at x + 1.
constexpr int kHearseOffsetX = 4;
// HandleGarbage sends nothing until at least this many garbage objects lie in garbage zones.
constexpr int kGarbageMinimum = 4;
// Each supply truck already on the map is counted as carrying this much garbage away.
constexpr int kGarbagePerTruck = 8;
// Each hearse on site is counted as collecting this many bodies.
constexpr int kBodiesPerHearse = 4;
// Seconds of elapsed time between plate sales; one plate leaves each pile per sale.
constexpr float kPlateSaleInterval = 0.1f;
// Consumables are ordered for half again what the prison needs.
constexpr float kConsumablesMargin = 1.5f;
// Lowest target for ingredients, food trays and uniforms, however few prisoners there are.
constexpr int kConsumablesMinimum = 10;
// A fixed bleach target whenever a cleaning cupboard exists.
constexpr int kBleachTarget = 50;
// Shackled arrivals sometimes carry something in.
constexpr float kContrabandChance = 0.25f;
// rand() % 35 gives 0 to 34, and LoadDeliveryTruck hands over nothing for 0 or 1.
constexpr int kContrabandRange = 35;

struct StartingItem
{
    int m_type;
    int m_count;
};
// Added to m_order by DeliverStartingOrder; PriorityOrder puts the 8 workmen first, so they fill
// the first truck on their own.
const StartingItem s_startingOrder[] = {
    {WorldObject::TypeEntityWorkman, 8},   {WorldObject::TypeSteel, 80},
    {WorldObject::TypeBrick, 100},         {WorldObject::TypeConcrete, 100},
    {WorldObject::TypePowerStation, 1},    {WorldObject::TypeCapacitor, 1},
    {WorldObject::TypeWaterPumpStation, 1}, {WorldObject::TypeElectricalCable, 20},
    {WorldObject::TypePipeLarge, 20},      {WorldObject::TypeFoodTray, 10},
};

// Guards every index into the per-type arrays of NumObjectTypes entries.
bool ValidType(int type)
{
    return type >= 0 && type < Supplychain::NumObjectTypes;
}

// Walks every room slot and skips freed ones; true on the first room of the type.
bool RoomOfTypeExists(const World& world, int roomType)
{
    for (int i = 0; i < world.m_rooms.Size(); ++i)
    {
        if (world.m_rooms.ValidIndex(i) && world.m_rooms[i]->m_roomType == roomType)
            return true;
    }
    return false;
}

// m_timeIndex counts minutes; for example 1530 / 60 = 25, and 25 % 24 gives hour 1.
int CurrentHour(const World& world)
{
    return static_cast<int>(world.m_timeIndex / kMinutesPerHour) % kHoursPerDay;
}
}  // namespace

// ---- the order ----------------------------------------------------------------------

void SupplyChainOrder::Clear()
{
    std::fill(std::begin(m_counts), std::end(m_counts), 0);
}

// Summed in long long and capped at INT32_MAX so a huge order cannot wrap to negative; for example
// counts of 2147483647 and 10 give 2147483647.
int SupplyChainOrder::CountTotalItems() const
{
    long long total = 0;
    for (int count : m_counts)
        total += count;
    return static_cast<int>(std::min<long long>(total, INT32_MAX));
}

// Only positive counts are saved, each under its object's name, so Read needs no order of keys.
void SupplyChainOrder::Write(Directory* directory) const
{
    for (int type = 0; type < NumObjectTypes; ++type)
    {
        if (m_counts[type] > 0)
            directory->CreateData(WorldObject::s_objectNames[type], m_counts[type]);
    }
}

// Counts of types not in the directory are left as they are; Supplychain::Read clears the order
// before calling this.
void SupplyChainOrder::Read(Directory* directory)
{
    for (int i = 0; i < directory->NumDataSlots(); ++i)
    {
        const DirectoryData* data = directory->GetDataAt(i);
        if (!data)
            continue;
        const std::string& name = data->GetName();
        int type = WorldObject::GetTypeId(name);
        if (!ValidType(type) || type == WorldObject::TypeNone)
        {
            AppDebugOut("SupplyChainOrder::Read ERROR : Unknown object type '%s'\n", name.c_str());
            continue;
        }
        // A damaged count orders nothing rather than a debt of items.
        m_counts[type] = std::max(0, directory->GetDataInt(name));
    }
}

// ---- orders -------------------------------------------------------------------------

const std::vector<int>& Supplychain::PriorityOrder()
{
    // Built once on first call: workmen, then guards, then every other type in numeric order.
    static const std::vector<int> order = [] {
        std::vector<int> types = {WorldObject::TypeEntityWorkman, WorldObject::TypeEntityGuard};
        for (int type = 0; type < NumObjectTypes; ++type)
        {
            if (type != WorldObject::TypeEntityWorkman && type != WorldObject::TypeEntityGuard)
                types.push_back(type);
        }
        return types;
    }();
    // The list must hold one entry per object type, so NumObjectTypes has to agree with
    // WorldObject::NumObjects.
    AppReleaseAssert(static_cast<int>(order.size()) == WorldObject::NumObjects,
                     "s_priorityOrder.Size() == WorldObject::NumObjects");
    return order;
}

// Type 0 and counts below 1 are ignored; the census bumps last only until the next
// CalculateShortages, which copies m_order into m_onOrder again.
void Supplychain::OrderObject(int type, int count)
{
    if (count < 1 || type < 1 || type >= NumObjectTypes)
        return;
    // The caller's need comes with its supply, so what is spare stays the same.
    m_order.m_counts[type] += count;
    m_onOrder[type] += count;
    m_required[type] += count;
}

// For example 4 on order, 10 available and 12 required give 2; a negative result gives 0.
int Supplychain::CountAvailableObjects(int type) const
{
    if (!ValidType(type))
        return 0;
    return std::max(0, m_onOrder[type] + m_available[type] - m_required[type]);
}

// Nothing is charged here; the items leave with the next slot change in Update.
void Supplychain::DeliverStartingOrder()
{
    for (const StartingItem& item : s_startingOrder)
        m_order.m_counts[item.m_type] += item.m_count;
}

// Uses a local order, so m_order and the census are untouched, and trucks are sent without
// checking TruckSpawnOccupied.
void Supplychain::ImmediateDelivery(int type, int count, const std::string& name)
{
    if (type < 1 || type >= NumObjectTypes || count < 1)
        return;
    SupplyChainOrder order;
    order.m_counts[type] = count;
    // One truck per pass, each carrying up to TruckCapacity loads, until nothing is left.
    while (order.CountTotalItems() > 0)
    {
        SupplyTruck* truck = SpawnDeliveryTruck();
        int before = order.CountTotalItems();
        LoadDeliveryTruck(truck, order);
        if (!name.empty())
            truck->NameAllItems(name);
        // Stops if a pass delivered nothing, so the loop cannot run forever.
        if (order.CountTotalItems() >= before)
            break;
    }
}

// ---- vehicles -----------------------------------------------------------------------

SupplyTruck* Supplychain::SpawnDeliveryTruck()
{
    // The truck starts at the top edge beside the road and is sent to the middle row of the map.
    World* world = TheWorld();
    int x, y;
    world->GetRoadPosition(x, y);
    auto* truck = static_cast<SupplyTruck*>(WorldObject::Create(WorldObject::TypeSupplyTruck));
    truck->m_pos.Set(x + 1.0f, 0.0f);
    truck->SetDestination(x + 1, world->m_numCellsY / 2);
    world->AddObject(truck);
    return truck;
}

Hearse* Supplychain::SpawnHearse()
{
    World* world = TheWorld();
    int x, y;
    world->GetRoadPosition(x, y);
    auto* hearse = static_cast<Hearse*>(WorldObject::Create(WorldObject::TypeHearse));
    hearse->m_pos.Set(static_cast<float>(x + kHearseOffsetX), 0.0f);
    world->AddObject(hearse);
    return hearse;
}

// Only supply trucks count; a hearse at the spawn point does not hold deliveries back.
bool Supplychain::TruckSpawnOccupied() const
{
    World* world = TheWorld();
    int x, y;
    world->GetRoadPosition(x, y);
    LList<ObjectId> nearby;
    world->GetNearbyObjects(x + 1.0f, static_cast<float>(kSpawnPointY), kSpawnPointRadius, nearby);
    for (int i = 0; i < nearby.Size(); ++i)
    {
        const WorldObject* object = world->GetObject(nearby[i]);
        if (object && object->m_type == WorldObject::TypeSupplyTruck)
            return true;
    }
    return false;
}

// A non-pile object counts as one item; a pile takes as much as a full stack allows, for example
// 100 ordered at a stack of 10 gives 10.
int Supplychain::DeliveredQuantity(WorldObject* object, int ordered)
{
    auto* stack = object->m_type == WorldObject::TypeStack ? static_cast<Stack*>(object) : nullptr;
    if (!stack)
        return 1;
    // A stack size of 0 or less in the data still delivers one item a pile.
    int fullStack = std::max(1, MaterialLibrary::GetObject(stack->m_contents).m_maxStackSize);
    stack->m_quantity = std::min(ordered, fullStack);
    return stack->m_quantity;
}

// Every spawned object uses one of the TruckCapacity slots, whatever its quantity, and the order
// is reduced by what each one holds.
void Supplychain::LoadDeliveryTruck(SupplyTruck* truck, SupplyChainOrder& order)
{
    World* world = TheWorld();
    int capacity = TruckCapacity;
    for (int type : PriorityOrder())
    {
        while (capacity > 0 && order.m_counts[type] > 0)
        {
            WorldObject* object = MaterialLibrary::SpawnObjectAsMaterial(truck->m_pos.x, truck->m_pos.y, type);
            if (!object)
            {
                // The whole remaining count of the type is dropped, so a type that cannot spawn
                // never stalls later trucks.
                AppDebugOut("Supplychain ERROR : could not deliver a '%s', dropping %d from the order\n",
                            WorldObject::s_objectNames[type], order.m_counts[type]);
                order.m_counts[type] = 0;
                break;
            }
            int quantity = DeliveredQuantity(object, order.m_counts[type]);
            // Prisoners arrive shackled, and a roll of kContrabandChance may give one an item.
            if (type == WorldObject::TypeEntityPrisoner)
            {
                auto* prisoner = static_cast<Prisoner*>(object);
                prisoner->m_shackled = true;
                if (g_random.frand(1.0f) <= kContrabandChance)
                {
                    int equipment = static_cast<int>(g_random.rand() % kContrabandRange);
                    if (equipment > 1)
                        world->m_contrabandSystem->GivePrisonerContraband(prisoner, equipment);
                }
            }
            truck->LoadItem(object);
            order.m_counts[type] -= quantity;
            --capacity;
        }
        // Once the truck is full, the remaining types wait for a later truck.
        if (capacity == 0)
            break;
    }
}

// Places the pending order straight onto empty cells of storage and delivery zones. Each cell
// takes one object, and whatever does not fit stays in m_order for a truck.
void Supplychain::SpawnOrderImmediately()
{
    World* world = TheWorld();
    std::vector<std::pair<int, int>> freeCells;
    for (int i = 0; i < world->m_rooms.Size(); ++i)
    {
        if (!world->m_rooms.ValidIndex(i))
            continue;
        const Room* room = world->m_rooms[i];
        if (room->m_roomType != MaterialLibrary::ZoneStorage && room->m_roomType != MaterialLibrary::ZoneDeliveries)
            continue;
        for (int c = 0; c < room->m_cells.Size(); ++c)
        {
            int x = room->m_cells[c].x;
            int y = room->m_cells[c].y;
            if (!world->GetObject(x, y))
                freeCells.emplace_back(x, y);
        }
    }

    // Entities and slow-delivery types are skipped here, so they always come by truck.
    for (int type = 0; type < NumObjectTypes && !freeCells.empty(); ++type)
    {
        int properties = MaterialLibrary::GetObject(type).m_properties;
        if (properties & (MaterialLibrary::PropertyEntity | MaterialLibrary::PropertySlowDelivery))
            continue;
        while (m_order.m_counts[type] > 0 && !freeCells.empty())
        {
            // A random free cell is picked and erased from the list, so no two objects land on one
            // cell.
            size_t pick = static_cast<size_t>(g_random.rand() % freeCells.size());
            auto [x, y] = freeCells[pick];
            freeCells.erase(freeCells.begin() + static_cast<long>(pick));
            WorldObject* object = MaterialLibrary::SpawnObjectAsMaterial(static_cast<float>(x), static_cast<float>(y), type);
            if (!object)
            {
                AppDebugOut("Supplychain ERROR : could not deliver a '%s', dropping %d from the order\n",
                            WorldObject::s_objectNames[type], m_order.m_counts[type]);
                m_order.m_counts[type] = 0;
                break;
            }
            m_order.m_counts[type] -= DeliveredQuantity(object, m_order.m_counts[type]);
            // The work queue is told, so jobs waiting for this type can claim it at once.
            world->m_workQueue->NotifyObjectAvailable(object);
        }
    }
}

// ---- the census ---------------------------------------------------------------------

void Supplychain::CalculateShortages()
{
    ProfileObject profile("CalculateShortages");
    World* world = TheWorld();
    std::fill(std::begin(m_onSite), std::end(m_onSite), 0);
    std::fill(std::begin(m_available), std::end(m_available), 0);
    std::fill(std::begin(m_inUse), std::end(m_inUse), 0);
    std::fill(std::begin(m_required), std::end(m_required), 0);
    std::fill(std::begin(m_onOrder), std::end(m_onOrder), 0);
    std::fill(std::begin(m_ingredientCounts), std::end(m_ingredientCounts), 0);

    // One pass over the jobs tallies, per object slot, the items jobs take
    // from it and whether one uses it up, so the pass over the objects asks
    // no job again; it counts what jobs still need on the way.
    const WorkQueue& queue = *world->m_workQueue;
    // Indexed by object slot index, m_id.m_index, and sized to the world's object list.
    std::vector<int> taking(static_cast<size_t>(world->m_objects.Size()), 0);
    std::vector<char> consumed(static_cast<size_t>(world->m_objects.Size()), 0);
    {
        ProfileObject requiredProfile("CountMaterialsRequired");
        for (int i = 0; i < queue.Size(); ++i)
        {
            const WorkQueueItem* job = queue.GetJob(i);
            const WorldObject* assigned = world->GetObject(job->AssignedObject());
            if (assigned)
            {
                size_t slot = static_cast<size_t>(assigned->m_id.m_index);
                // Moving or storing a pile does not use it up, so such jobs do not count against
                // its spare quantity.
                if (!WorkQueue::IsMoveOrStore(job->m_type))
                    ++taking[slot];
                if (WorkQueue::ConsumesAssignedObject(job->m_type))
                    consumed[slot] = 1;
            }
            // Only jobs still lacking materials add to m_required; results below 1 or past the
            // table are skipped.
            if (!job->HasMaterialsAssigned())
            {
                int required = WorkQueue::DetermineResourceRequired(job);
                if (required >= 1 && required < NumObjectTypes)
                    ++m_required[required];
            }
        }
    }

    for (int i = 0; i < world->m_objects.Size(); ++i)
    {
        PrefetchObjectState(world->m_objects, i + kObjectPrefetchAhead);
        if (!world->m_objects.ValidIndex(i))
            continue;
        WorldObject* object = world->m_objects[i];
        // Objects flagged as garbage are left out of every count.
        if (object->m_garbage)
            continue;
        int type = object->m_type;
        // By class, not type number: only real piles and boxes hold contents.
        const auto* stack = type == WorldObject::TypeStack ? dynamic_cast<const Stack*>(object) : nullptr;
        const auto* box = type == WorldObject::TypeBox ? dynamic_cast<const Container*>(object) : nullptr;
        if (stack)
        {
            int contents = stack->m_contents;
            if (!ValidType(contents))
                continue;
            int taken = taking[static_cast<size_t>(i)];
            int spare = std::max(0, stack->m_quantity - taken);
            m_onSite[contents] += stack->m_quantity;
            m_available[contents] += spare;
            m_inUse[contents] += taken;
            ++m_onSite[WorldObject::TypeStack];
            // Spare ingredients are also split by variety, read from the pile's sub type.
            if (contents == WorldObject::TypeIngredients && object->m_subType >= 0 && object->m_subType < NumIngredients)
                m_ingredientCounts[object->m_subType] += spare;
        }
        else if (box)
        {
            int contents = box->m_contents;
            if (!ValidType(contents))
                continue;
            ++m_onSite[contents];
            ++m_onSite[WorldObject::TypeStack];
            ++(consumed[static_cast<size_t>(i)] ? m_inUse : m_available)[contents];
        }
        else if (!ValidType(type))
            continue;
        else if (WorldObject::IsMaterial(type))
        {
            ++m_onSite[type];
            ++(consumed[static_cast<size_t>(i)] ? m_inUse : m_available)[type];
        }
        else if (!WorldObject::IsEntity(type) || object->m_damage < Entity::DeadDamage)
            ++m_onSite[type];
    }

    // m_onOrder mirrors the pending order; OrderObject raises both until the next census.
    std::copy(std::begin(m_order.m_counts), std::end(m_order.m_counts), std::begin(m_onOrder));
}

// Overwrites the job-derived m_required of a few consumables with targets from the prisoner count.
// margin truncates, so 7 prisoners give int(10.5) = 10.
void Supplychain::OrderConsumables()
{
    const World& world = *TheWorld();
    int prisoners = m_onSite[WorldObject::TypeEntityPrisoner];
    auto margin = [](double count) { return static_cast<int>(count * kConsumablesMargin); };
    if (world.m_enabledFood)
    {
        // For example a food quantity of 2 and 30 prisoners give 90 ingredients.
        m_required[WorldObject::TypeIngredients] =
            std::max(kConsumablesMinimum, margin(static_cast<double>(world.m_foodQuantity) * prisoners));
        // For example 40 prisoners with 20 meals and 15 dirty trays give 60 - 20 - 15 = 25 trays,
        // but never fewer than 10.
        m_required[WorldObject::TypeFoodTray] =
            std::max(kConsumablesMinimum,
                     margin(prisoners) - m_onSite[WorldObject::TypeMeal] - m_available[WorldObject::TypeFoodTrayDirty]);
    }
    if (RoomOfTypeExists(world, MaterialLibrary::ZoneLaundry))
    {
        // Beds count too, so empty beds still get uniforms.
        int wearers = std::max(prisoners, m_onSite[WorldObject::TypeBed]);
        m_required[WorldObject::TypePrisonerUniform] =
            std::max(kConsumablesMinimum, margin(wearers) - m_onSite[WorldObject::TypeDirtyPrisonerUniform] -
                                              m_onSite[WorldObject::TypeCrumpledPrisonerUniform]);
    }
    if (RoomOfTypeExists(world, MaterialLibrary::ZoneCleaningCupboard))
        m_required[WorldObject::TypeBleach] = kBleachTarget;
    // No minimum here: 2 saws with a sheet-metal stack of 10 give 30, and no saws give 0.
    if (RoomOfTypeExists(world, MaterialLibrary::ZoneWorkshop))
        m_required[WorldObject::TypeSheetMetal] = margin(static_cast<double>(m_onSite[WorldObject::TypeWorkshopSaw]) *
                                                         MaterialLibrary::GetObject(WorldObject::TypeSheetMetal).m_maxStackSize);
}

// Orders each type's shortage of required minus available minus on order. A type is skipped only
// when one unit is unaffordable; otherwise the whole shortage is bought.
void Supplychain::AutoOrder()
{
    ProfileObject profile("AutoOrder");
    FinanceSystem& finance = *TheWorld()->m_financeSystem;
    for (int type = 0; type < NumObjectTypes; ++type)
    {
        int shortage = m_required[type] - m_available[type] - m_onOrder[type];
        if (shortage <= 0)
            continue;
        const auto& object = MaterialLibrary::GetObject(type);
        if (!finance.CanAfford(object.m_price))
            continue;
        OrderObject(type, shortage);
        // For example a shortage of 40 at price 5 books 200; the product is formed in long long
        // and clamped into int.
        long long cost = static_cast<long long>(shortage) * object.m_price;
        finance.IncurCost(static_cast<int>(std::clamp<long long>(cost, INT32_MIN, INT32_MAX)), object.m_name);
    }
}

// Counts garbage-flagged objects in garbage zones and sends at most one empty delivery truck per
// call.
void Supplychain::HandleGarbage()
{
    World* world = TheWorld();
    int garbage = 0;
    for (int i = 0; i < world->m_rooms.Size(); ++i)
    {
        if (!world->m_rooms.ValidIndex(i) || world->m_rooms[i]->m_roomType != MaterialLibrary::ZoneGarbage)
            continue;
        LList<ObjectId> objects;
        world->GetObjectsInRoom(world->m_rooms[i]->m_id, objects);
        for (int o = 0; o < objects.Size(); ++o)
        {
            const WorldObject* object = world->GetObject(objects[o]);
            if (object && object->m_garbage)
                ++garbage;
        }
    }
    // Each truck already here takes 8 away.
    if (garbage >= kGarbageMinimum &&
        garbage - kGarbagePerTruck * world->CountObjectsOfType(WorldObject::TypeSupplyTruck) >= 1)
        SpawnDeliveryTruck();
}

// Counts dead entities across the whole map and sends one hearse when there are more than the
// hearses on site can collect.
void Supplychain::HandleHearses()
{
    World* world = TheWorld();
    // No hearse is sent during a riot.
    if (world->m_thermometer->IsRiotUnderway())
        return;
    int dead = 0;
    for (int i = 0; i < world->m_objects.Size(); ++i)
    {
        if (!world->m_objects.ValidIndex(i))
            continue;
        const WorldObject* object = world->m_objects[i];
        if (WorldObject::IsEntity(object->m_type) && object->m_damage >= Entity::DeadDamage)
            ++dead;
    }
    // For example 5 dead with one hearse on site gives 5 - 4 = 1, so a second hearse is spawned.
    if (dead - kBodiesPerHearse * m_onSite[WorldObject::TypeHearse] >= 1)
        SpawnHearse();
}

// The timer starts at 0, so the first call of the hour sells at once. Empty piles are only
// skipped, not removed.
void Supplychain::SellLicensePlates(float elapsed)
{
    m_plateSaleTimer -= elapsed;
    if (m_plateSaleTimer > 0.0f)
        return;
    m_plateSaleTimer = kPlateSaleInterval;
    World* world = TheWorld();
    int price = MaterialLibrary::GetObject(WorldObject::TypeLicensePlate).m_price;
    for (int i = 0; i < world->m_objects.Size(); ++i)
    {
        if (!world->m_objects.ValidIndex(i) || world->m_objects[i]->m_type != WorldObject::TypeStack)
            continue;
        auto* stack = dynamic_cast<Stack*>(world->m_objects[i]);
        if (!stack || stack->m_contents != WorldObject::TypeLicensePlate || stack->m_quantity <= 0)
            continue;
        --stack->m_quantity;
        world->m_financeSystem->IncurCost(price, "License Plates");
    }
}

// The order of steps matters: the census first, then consumable targets, then AutoOrder, then
// deliveries, which all read the fresh counts.
void Supplychain::Update(float elapsed)
{
    ProfileObject profile("SupplyChain");
    World* world = TheWorld();
    CalculateShortages();

    int hour = CurrentHour(*world);
    if (hour != m_previousConsumablesHour)
    {
        OrderConsumables();
        m_previousConsumablesHour = hour;
    }

    // No automatic ordering while the world's immediate terrain or object flags are set.
    if (!world->m_immediateTerrain && !world->m_immediateObjects)
        AutoOrder();

    // For example minute 490 gives 49 % 24 = 1 and minute 500 gives 2, so one delivery chance per
    // ten minutes.
    int slot = static_cast<int>(world->m_timeIndex / kMinutesPerSlot) % kHoursPerDay;
    if (slot != m_previousDeliverySlot)
    {
        m_previousDeliverySlot = slot;
        if (m_order.CountTotalItems() > 0)
        {
            ProfileObject spawnProfile("SpawnOrder");
            // Direct placement starts only after minute 540 of a new game, so the starting order
            // arrives by truck.
            if (world->m_immediateMaterials && world->m_timeIndex - kNewGameMinute > kTruckOnlyMinutes)
                SpawnOrderImmediately();
            // A truck still at the spawn point holds the rest back until the next slot.
            if (m_order.CountTotalItems() > 0 && !TruckSpawnOccupied())
                LoadDeliveryTruck(SpawnDeliveryTruck(), m_order);
        }
    }

    // The hour marker moves only when the spawn point is clear, so a blocked hour is tried again
    // on later Updates.
    if (hour != m_previousGarbageHour && !TruckSpawnOccupied())
    {
        m_previousGarbageHour = hour;
        HandleGarbage();
    }
    if (hour != m_previousHearseHour && !TruckSpawnOccupied())
    {
        m_previousHearseHour = hour;
        HandleHearses();
    }

    // m_onSite of plates comes from pile quantities, so sales stop once every pile is empty.
    if (hour == 0 && m_onSite[WorldObject::TypeLicensePlate] != 0)
        SellLicensePlates(elapsed);
}

void Supplychain::Write(Directory* directory)
{
    directory->CreateData("Timer", m_timer);
    // The delivery slot is saved under the key PreviousHour; the hearse hour and the plate timer
    // are not saved, and Read resets them to 0.
    directory->CreateData("PreviousHour", m_previousDeliverySlot);
    directory->CreateData("PreviousGarbage", m_previousGarbageHour);
    directory->CreateData("PreviousConsumables", m_previousConsumablesHour);
    m_order.Write(directory->AddDirectory("Order"));
}

void Supplychain::Read(Directory* directory)
{
    if (!directory)
    {
        AppDebugOut("SupplyChain::Read ERROR : No directory found\n");
        return;
    }
    m_timer = directory->GetDataFloat("Timer");
    m_previousDeliverySlot = directory->GetDataInt("PreviousHour");
    m_previousGarbageHour = directory->GetDataInt("PreviousGarbage");
    m_previousConsumablesHour = directory->GetDataInt("PreviousConsumables");
    m_previousHearseHour = 0;
    m_plateSaleTimer = 0.0f;
    // Cleared first, so a save with no Order section loads with nothing pending.
    m_order.Clear();
    if (Directory* order = directory->GetDirectory("Order"))
        m_order.Read(order);
}
