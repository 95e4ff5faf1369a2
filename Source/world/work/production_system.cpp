/*
 * Every SweepInterval seconds, walks the world's objects once and turns the storage rules into
 * work-queue jobs. Gather sorts eligible objects into three lists (materials, containers and items
 * kept on a room's floor), using flags built once from the rule table so most objects are rejected
 * cheaply. StoreInContainers then sends each material to a free slot of the first container its
 * rules allow, or to a like pile. StoreInRooms moves floor items onto an empty cell of their room.
 * The lists hold raw pointers for one sweep only and are cleared at its end.
 */
#include "world/work/production_system.h"

#include <algorithm>

#include "debug/debug_utils.h"
#include "math/random.h"
#include "profiler/profiler.h"
#include "world/facilities/vehicle.h"
#include "world/grid_navigation_system.h"
#include "world/people/prisoner.h"
#include "world/room.h"
#include "world/security/sector_system.h"
#include "world/stack.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_cell.h"

namespace
{
constexpr auto& CellOf = GridNavigationSystem::CellCoordinate;

int ContentsOrType(WorldObject* object)
{
    // A pile is judged by what it holds, so a stack of sheet metal counts as sheet metal.
    const auto* pile = object->m_type == WorldObject::TypeStack ? dynamic_cast<const Stack*>(object) : nullptr;
    return pile ? pile->m_contents : object->m_type;
}

Room* RoomAt(WorldObject* object)
{
    return TheWorld()->GetCell(CellOf(object->m_pos.x), CellOf(object->m_pos.y))->GetRoom();
}

bool StandsInRoomType(WorldObject* object, int roomType)
{
    Room* room = RoomAt(object);
    // Cells with no room give false.
    return room && room->m_roomType == roomType;
}

int MaxStackSize(int type)
{
    return MaterialLibrary::GetObject(type).m_maxStackSize;
}

bool LoadedIntoType(WorldObject* object, int type)
{
    WorldObject* container = object->IsLoaded() ? TheWorld()->GetObject(object->m_carrierId) : nullptr;
    return container && container->m_type == type;
}

bool IsProcessingHearse(WorldObject* object)
{
    auto* hearse = dynamic_cast<Vehicle*>(object);
    // Anything that is not a vehicle fails the cast and gives false.
    return hearse && hearse->m_state == Vehicle::StateProcessing;
}

// Calls visit(rule) for the type's rules in table order (the item rules of
// its material and, for an entity type, the person rules) until it returns
// true; whether one did. The sweep asks this for every object, so no list is made.
template <class Visit>
bool VisitRules(int type, Visit&& visit)
{
    const bool entity = WorldObject::IsEntity(type);
    for (const ProductionRule* rule = ProductionRule::s_productionRules; rule->m_kind != ProductionRule::KindEnd; ++rule)
    {
        // Item rows match on their material; person rows match any entity type. For sheet metal
        // this visits the saw, table and floor rows in that order.
        const bool matches = rule->m_kind == ProductionRule::KindItem ? rule->m_material == type : entity;
        if (matches && visit(*rule))
            return true;
    }
    return false;
}

template <class List>
WorldObject* TakeFirst(List& list)
{
    // The list must not be empty; both callers check first.
    WorldObject* first = list.front();
    list.pop_front();
    return first;
}
}  // namespace

// Shared by every instance, and rebuilt from the rule table by each constructor.
bool ProductionSystem::s_usedAsMaterial[NumTypes];
bool ProductionSystem::s_usedAsContainer[NumTypes];
bool ProductionSystem::s_storedInRoom[NumTypes];

ProductionSystem::ProductionSystem()
{
    std::fill(std::begin(s_usedAsMaterial), std::end(s_usedAsMaterial), false);
    std::fill(std::begin(s_usedAsContainer), std::end(s_usedAsContainer), false);
    std::fill(std::begin(s_storedInRoom), std::end(s_storedInRoom), false);
    for (const ProductionRule* rule = ProductionRule::s_productionRules; rule->m_kind != ProductionRule::KindEnd; ++rule)
    {
        if (rule->m_material >= 0)
            s_usedAsMaterial[rule->m_material] = true;
        if (rule->m_container >= 0)
            s_usedAsContainer[rule->m_container] = true;
        // Only item rows without a container mark floor storage; every person row names a
        // container.
        if (rule->m_kind == ProductionRule::KindItem && rule->StoresInRoom())
            s_storedInRoom[rule->m_material] = true;
    }
    // Dirty and crumpled uniforms have no rule of their own, but the laundry
    // moves them and nobody else may.
    s_usedAsMaterial[WorldObject::TypePrisonerUniform] = true;
    s_usedAsMaterial[WorldObject::TypeDirtyPrisonerUniform] = true;
    s_usedAsMaterial[WorldObject::TypeCrumpledPrisonerUniform] = true;
}

void ProductionSystem::Initialise()
{
}

bool ProductionSystem::UsedAsMaterial(int type)
{
    // The range check lets -1 and other unknown types answer false instead of indexing past the
    // array.
    return type >= 0 && type < NumTypes && s_usedAsMaterial[type];
}

bool ProductionSystem::UsedAsContainer(int type)
{
    return type >= 0 && type < NumTypes && s_usedAsContainer[type];
}

bool ProductionSystem::StoredInRoom(int type)
{
    return type >= 0 && type < NumTypes && s_storedInRoom[type];
}

void ProductionSystem::BuildRuleList(int type, LList<ProductionRule>& rules)
{
    // Returning false keeps the visit going, so every rule of the type is copied.
    VisitRules(type, [&](const ProductionRule& rule) {
        rules.PutDataAtEnd(rule);
        return false;
    });
}

int ProductionSystem::FindAppropriateSlot(WorldObject* container, WorldObject* material, const ProductionRule& rule)
{
    AppReleaseAssert(container, "container");
    AppReleaseAssert(material, "material");
    World* world = TheWorld();
    const int type = MaterialLibrary::DetermineMaterialType(material);
    const int maxStack = MaxStackSize(type);
    // The rule's last slot is capped at the container's slot count.
    for (int slot = rule.m_firstSlot; slot <= rule.m_lastSlot && slot < WorldObject::MaxLoadSlots; ++slot)
    {
        WorldObject* held = container->m_slots[slot].IsValid() ? world->GetObject(container->m_slots[slot]) : nullptr;
        // A slot qualifies when it is empty, or when it holds the same subtype and can still take
        // more. That means a pile of this type below its maximum, or a lone object of this type
        // that stacks; a pile of 10 with a maximum of 10 is skipped.
        bool candidate = !container->m_slots[slot].IsValid();
        if (held && held->m_subType == material->m_subType)
        {
            const auto* pile = dynamic_cast<const ::Stack*>(held);
            candidate = pile ? pile->m_contents == type && pile->m_quantity < maxStack
                             : held->m_type == type && maxStack > 1;
        }
        if (!candidate)
            continue;
        Vector2 pos, facing;
        container->GetSlotPosition(slot, pos, facing);
        // A slot whose cell already has a store job is passed over, so two workers are not sent to
        // fill it.
        if (!world->m_workQueue->LookupJob(CellOf(pos.x), CellOf(pos.y), WorkQueueItem::TypeStoreObject, -1))
            return slot;
    }
    return -1;
}

void ProductionSystem::Update(float dt)
{
    // A countdown: the sweep runs when it reaches zero and then restarts it, so a long frame still
    // gives only one sweep.
    m_timer -= dt;
    if (m_timer > 0.0f)
        return;
    m_timer = SweepInterval;
    ProfileObject profile("ProductionSystem");
    Sweep();
}

void ProductionSystem::Sweep()
{
    Gather();
    StoreInContainers();
    StoreInRooms();
    // Clearing here leaves no pointers to objects that may be deleted before the next sweep.
    m_materials.clear();
    m_containers.clear();
    m_roomItems.clear();
}

void ProductionSystem::Gather()
{
    World* world = TheWorld();
    const SectorSystem& sectors = *world->m_sectorSystem;
    for (int i = 0; i < world->m_objects.Size(); ++i)
    {
        // Gaps in the object array are skipped.
        if (!world->m_objects.ValidIndex(i))
            continue;
        WorldObject* object = world->m_objects[i];
        const int type = ContentsOrType(object);
        const bool entity = WorldObject::IsEntity(object->m_type);
        const bool inRoom = StoredInRoom(type);
        // Every entity is a material, since person rules match all entity types.
        const bool material = UsedAsMaterial(type) || entity;
        const bool container = UsedAsContainer(object->m_type);
        // The cheap flags first: most objects are in no list at all.
        if (!inRoom && !material && !container)
            continue;
        // Locked, discarded and carried objects, and those inside a delivery truck, are left
        // alone.
        if (object->m_locked || object->m_garbage || object->IsBeingCarried() || object->IsInsideDeliveryTruck())
            continue;
        const auto* prisoner = object->m_type == WorldObject::TypeEntityPrisoner ? dynamic_cast<Prisoner*>(object) : nullptr;
        if (prisoner && prisoner->IsMisbehaving())
            continue;
        // Nothing is taken from a prisoner-controlled area, nor anything another job already
        // holds.
        if (sectors.IsPrisonerControlled(CellOf(object->m_pos.x), CellOf(object->m_pos.y)) ||
            world->m_workQueue->IsObjectAssignedToJob(object) != -1)
            continue;
        // One object can join several lists, for example when it is both a material and a
        // container.
        if (inRoom)
            m_roomItems.push_back(object);
        if (material)
            m_materials.push_back(object);
        if (container)
            m_containers.push_back(object);
    }
}

bool ProductionSystem::IsSpokenFor(WorldObject* object)
{
    WorkQueue& queue = *TheWorld()->m_workQueue;
    // A move job at the object's cell also counts, so an object already about to be moved gets no
    // second job.
    return queue.IsObjectAssignedToJob(object) != -1 ||
           queue.LookupJob(CellOf(object->m_pos.x), CellOf(object->m_pos.y), WorkQueueItem::TypeMoveObject, -1);
}

void ProductionSystem::StoreInContainers()
{
    // When no containers remain, the leftover materials are cleared with the lists at the end of
    // the sweep.
    while (!m_materials.empty() && !m_containers.empty())
    {
        // Taken off the list, each material is placed at most once per sweep.
        WorldObject* material = TakeFirst(m_materials);
        if (IsSpokenFor(material))
            continue;
        const int type = MaterialLibrary::DetermineMaterialType(material);
        bool stackingDone = false;
        VisitRules(type, [&](const ProductionRule& rule) {
            // Floor rules belong to StoreInRooms. The visit stops at the first rule the material
            // already satisfies or for which a job is issued; a failed condition or a missing slot
            // passes on to the next rule.
            if (rule.StoresInRoom())
                return false;
            // Already where it belongs.
            if (LoadedIntoType(material, rule.m_container))
                return true;
            return rule.Applies(material) && StoreInContainer(material, type, rule, stackingDone);
        });
    }
}

bool ProductionSystem::StoreInContainer(WorldObject* material, int type, const ProductionRule& rule, bool& stackingDone)
{
    // stackingDone is shared across the material's rules, so joining a pile is tried once, before
    // any container, and only for a loose object of a type that stacks.
    if (rule.m_kind == ProductionRule::KindItem && !stackingDone)
    {
        stackingDone = true;
        if (material->m_type != WorldObject::TypeStack && MaxStackSize(type) > 1 && JoinLikePile(material, type))
            return true;
    }
    WorkQueue& queue = *TheWorld()->m_workQueue;
    for (WorldObject* container : m_containers)
    {
        // The container must be of the rule's type and, when the rule names a room, stand in a
        // room of that type.
        if (container->m_type != rule.m_container || (rule.m_room != -1 && !StandsInRoomType(container, rule.m_room)))
            continue;
        // A hearse takes bodies only while it is processing.
        if (container->m_type == WorldObject::TypeHearse && !IsProcessingHearse(container))
            continue;
        const int slot = FindAppropriateSlot(container, material, rule);
        if (slot == -1)
            continue;
        Vector2 pos, facing;
        container->GetSlotPosition(slot, pos, facing);
        // Only the first container with a free slot gets the job; the others stay available for
        // later materials.
        queue.Request_StoreObject(CellOf(pos.x), CellOf(pos.y), container->m_id, slot, material->m_id);
        return true;
    }
    return false;
}

bool ProductionSystem::JoinLikePile(WorldObject* material, int type)
{
    WorkQueue& queue = *TheWorld()->m_workQueue;
    // The queue is asked first; failing that, another loose material of the same type and subtype
    // is sought.
    if (queue.Request_StackObject(material->m_id))
        return true;
    auto other = std::find_if(m_materials.begin(), m_materials.end(), [&](const WorldObject* candidate) {
        return candidate != material && candidate->m_type == type && candidate->m_subType == material->m_subType;
    });
    if (other == m_materials.end())
        return false;
    queue.Request_MoveObject(CellOf((*other)->m_pos.x), CellOf((*other)->m_pos.y), material->m_id, false, false);
    // The partner is removed so this sweep sends it nowhere else while this material is carried to
    // it.
    m_materials.erase(other);
    return true;
}

void ProductionSystem::StoreInRooms()
{
    while (!m_roomItems.empty())
    {
        WorldObject* object = TakeFirst(m_roomItems);
        if (IsSpokenFor(object))
            continue;
        // Only floor rules are tried here; standing unloaded in a room of the rule's type ends the
        // visit without a job.
        VisitRules(MaterialLibrary::DetermineMaterialType(object), [&](const ProductionRule& rule) {
            if (!rule.StoresInRoom())
                return false;
            // Already stored.
            if (StandsInRoomType(object, rule.m_room) && !object->IsLoaded())
                return true;
            return rule.Applies(object) && StoreInRoom(object, rule);
        });
    }
}

bool ProductionSystem::StoreInRoom(WorldObject* object, const ProductionRule& rule)
{
    World* world = TheWorld();
    // Without a room of that type for the object's position, there is nowhere to move it.
    Room* room = world->GetAccessableRoom(rule.m_room, CellOf(object->m_pos.x), CellOf(object->m_pos.y));
    if (!room)
        return false;
    LList<WorldPosition> cells;
    room->GetEmptyCells(cells);
    WorkQueue& queue = *world->m_workQueue;
    while (cells.Size() > 0)
    {
        // Picks at random among the first RoomCellChoices cells not yet tried: with 3 cells left
        // and a larger limit, it is rand() % 3.
        const int index = static_cast<int>(g_random.rand() % static_cast<uint64_t>(std::min(cells.Size(), RoomCellChoices)));
        const WorldPosition cell = cells[index];
        // Each cell is tried once, so the loop ends when every empty cell already has a move job
        // heading to it.
        cells.RemoveData(index);
        if (queue.CountJobsMovingObjectTo(cell.x, cell.y) == 0)
        {
            queue.Request_MoveObject(cell.x, cell.y, object->m_id, false, false);
            return true;
        }
    }
    return false;
}
