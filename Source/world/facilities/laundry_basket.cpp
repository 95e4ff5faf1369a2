/*
 * Drives each basket's rounds through timed decisions: every 10 to 20 seconds, unless it is
 * carried or already in a job, it looks at its room and at what slot 0 holds, then asks the work
 * queue for store or move jobs. Empty in the laundry, it heads for a block with dirty uniforms or
 * fills up from clean piles. Outside, it gathers dirty uniforms, moves on, or goes home. Clean
 * uniforms go to beds in its own sector or to a block short of them, and dirty ones go into a free
 * machine. Two static cursors, shared by all baskets, step through the sector table one slot per
 * search.
 */
#include "world/facilities/laundry_basket.h"

#include <vector>

#include "math/random.h"
#include "sound/sound_system.h"
#include "tosser/llist.h"
#include "world/material_library.h"
#include "world/room.h"
#include "world/security/sector_system.h"
#include "world/stack.h"
#include "world/work/work_queue.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_cell.h"

// Both cursors start before slot 0, so the first search of each kind looks at slot 0.
int LaundryBasket::s_nextLoadCellblock = -1;
int LaundryBasket::s_nextUnloadCellblock = -1;

namespace
{
// A bed has its uniform when one lies this close to where it is laid out.
constexpr float kUniformReach = 1.0f;

WorkQueue& Work()
{
    return *TheWorld()->m_workQueue;
}

bool IsFree(WorldObject* object)
{
    // An object is free when the work queue holds no job involving it.
    return Work().IsObjectAssignedToJob(object) == -1;
}

// How many of the listed objects exist and are of the type (-1 any).
int CountExisting(const LList<ObjectId>& ids, int type)
{
    World* world = TheWorld();
    int count = 0;
    for (int i = 0; i < ids.Size(); ++i)
    {
        WorldObject* object = world->GetObject(ids[i]);
        count += object && (type == -1 || object->m_type == type) ? 1 : 0;
    }
    return count;
}
}  // namespace

int LaundryBasket::CellX() const
{
    return static_cast<int>(m_pos.x);
}

int LaundryBasket::CellY() const
{
    return static_cast<int>(m_pos.y);
}

void LaundryBasket::LoadObjectInto(const ObjectId& id, int slot)
{
    WorldObject::LoadObjectInto(id, slot);
    m_decisionTimer = RetryDelay;
}

void LaundryBasket::NotifyDropped()
{
    WorldObject::NotifyDropped();
    m_decisionTimer = 0.0f;
}

void LaundryBasket::Update(float dt)
{
    WorldObject::Update(dt);
    UpdatePushSound();

    m_decisionTimer -= dt;
    if (m_decisionTimer > 0.0f)
        return;
    // The timer is reset before the checks below, so a carried or busy basket waits another 10 to
    // 20 seconds before it looks again.
    m_decisionTimer = MinDecisionDelay + g_random.frand(DecisionDelayRange);
    if (Work().IsObjectAssignedToJob(this) != -1 || IsBeingCarried())
        return;
    Decide();
}

void LaundryBasket::UpdatePushSound()
{
    if (!g_soundSystem)
        return;
    // The push loop plays exactly while someone carries the basket, and the handle doubles as the
    // playing flag.
    const bool pushed = IsBeingCarried();
    if (pushed && m_pushSound == -1)
        m_pushSound = g_soundSystem->TriggerEvent(GetSoundObjectId(), "Push");
    else if (!pushed && m_pushSound != -1)
    {
        g_soundSystem->StopAllSounds(m_pushSound, false);
        m_pushSound = -1;
    }
}

void LaundryBasket::Decide()
{
    World* world = TheWorld();
    Room* room = world->GetCell(CellX(), CellY())->GetRoom();
    const bool inLaundry = room && room->m_roomType == MaterialLibrary::ZoneLaundry;
    WorldObject* load = world->GetObject(m_slots[0]);
    auto* stack = dynamic_cast<Stack*>(load);

    if (!stack)
    {
        if (inLaundry)
            Refill(room->m_id);
        else
            Collect();
    }
    else if (stack->m_contents == TypePrisonerUniform)
    {
        // Nine or fewer clean uniforms are topped up, and with ten the basket sets out. Outside
        // the laundry it first serves the beds of its own sector, then looks for another block
        // short of uniforms.
        if (inLaundry && stack->m_quantity <= RefillQuantity)
            Refill(room->m_id);
        else if (inLaundry ? !SearchForCellBlockToUnload()
                           : !SearchForCellsNeedingUniform() && !SearchForCellBlockToUnload())
            m_decisionTimer = RetryDelay;
    }
    else if (stack->m_contents == TypeDirtyPrisonerUniform)
    {
        // Outside the laundry, dirty uniforms are added to. Inside, the load goes to a machine
        // only when no job already moves it. A stack holding anything else matches no branch and
        // waits for the next decision.
        if (!inLaundry)
            Collect();
        else if (IsFree(stack))
            SearchForWashingMachineInLaundry(room->m_id);
    }
}

bool LaundryBasket::BeingFilled() const
{
    // This counts every job ending on the basket's cell, not only store jobs into the basket.
    return Work().CountJobsMovingObjectTo(CellX(), CellY()) != 0;
}

void LaundryBasket::Refill(const ObjectId& laundry)
{
    if (BeingFilled())
        return;
    // A block with dirty uniforms is tried before the clean piles, so a basket in the laundry
    // heads out to collect first.
    if (!SearchForCellBlockToCollect() && !SearchForCleanUniformsInLaundry(laundry))
        m_decisionTimer = RetryDelay;
}

void LaundryBasket::Collect()
{
    World* world = TheWorld();
    // The basket also waits while a clean uniform lies on its own cell.
    if (BeingFilled() || world->LookupObject(CellX(), CellY(), TypePrisonerUniform).IsValid())
        return;
    auto* stack = dynamic_cast<Stack*>(world->GetObject(m_slots[0]));
    const bool holdsDirty = stack && stack->m_contents == TypeDirtyPrisonerUniform;
    // A basket already holding dirty uniforms gathers only within its own sector. Any other basket
    // may move to another block.
    if (SearchForDirtyUniformsToCollect() || (!holdsDirty && SearchForCellBlockToCollect()))
        return;
    // When nothing is found, a one-in-five chance sends it to a random empty laundry cell.
    if (g_random.frand(1.0f) < ReturnChance && ReturnToLaundrette())
        return;
    m_decisionTimer = RetryDelay;
}

void LaundryBasket::RequestMove(int x, int y)
{
    Work().Request_MoveObject(x, y, m_id, false, false);
}

int LaundryBasket::CountSectorLaundryBaskets(int sectorId)
{
    LList<ObjectId> baskets;
    TheWorld()->GetObjectsInSector(sectorId, baskets, TypeLaundryBasket);
    // A basket standing in the sector counts itself, so it never picks its own sector. A sector
    // also gets no basket while another is on its way there.
    return CountExisting(baskets, TypeLaundryBasket) + Work().CountJobsMovingObjectToSector(sectorId, TypeLaundryBasket);
}

bool LaundryBasket::SearchForWashingMachineInLaundry(const ObjectId& laundry)
{
    if (!m_slots[0].IsValid())
        return false;
    World* world = TheWorld();
    LList<ObjectId> machines;
    world->GetObjectsInRoom(laundry, machines, TypeLaundryMachine);
    for (int i = 0; i < machines.Size(); ++i)
    {
        WorldObject* machine = world->GetObject(machines[i]);
        // Machines already loaded, or with a job bringing something to their cell, are skipped.
        // The first free machine gets the whole load.
        if (!machine || machine->m_slots[0].IsValid())
            continue;
        const int x = static_cast<int>(machine->m_pos.x);
        const int y = static_cast<int>(machine->m_pos.y);
        if (Work().CountJobsMovingObjectTo(x, y) != 0)
            continue;
        Work().Request_StoreObject(x, y, machine->m_id, 0, m_slots[0]);
        return true;
    }
    return false;
}

bool LaundryBasket::SearchForDirtyUniformsToCollect()
{
    World* world = TheWorld();
    Sector* sector = world->m_sectorSystem->GetSector(CellX(), CellY());
    if (!sector)
        return false;
    LList<ObjectId> uniforms;
    world->GetObjectsInSector(sector->m_id, uniforms, TypeDirtyPrisonerUniform);
    bool queued = false;
    for (int i = 0; i < uniforms.Size(); ++i)
    {
        WorldObject* uniform = world->GetObject(uniforms[i]);
        if (!uniform || !IsFree(uniform))
            continue;
        // Every free dirty uniform in the sector gets its own store job at once, with no cap on
        // how many.
        Work().Request_StoreObject(CellX(), CellY(), m_id, 0, uniform->m_id);
        queued = true;
    }
    return queued;
}

bool LaundryBasket::SearchForCellsNeedingUniform()
{
    World* world = TheWorld();
    Sector* sector = world->m_sectorSystem->GetSector(CellX(), CellY());
    auto* stack = dynamic_cast<Stack*>(world->GetObject(m_slots[0]));
    if (!sector || !stack || stack->m_contents != TypePrisonerUniform)
        return false;
    LList<ObjectId> beds;
    world->GetObjectsInSector(sector->m_id, beds, TypeBed);
    bool sent = false;
    for (int i = 0; i < beds.Size() && stack->m_quantity > 0; ++i)
    {
        WorldObject* bed = world->GetObject(beds[i]);
        if (!bed)
            continue;
        Vector2 spot, facing;
        // Slot 1 of a bed is where its uniform is laid out. The spot is truncated to a cell, and
        // the search for a uniform runs from that cell's corner.
        bed->GetSlotPosition(1, spot, facing);
        const int x = static_cast<int>(spot.x);
        const int y = static_cast<int>(spot.y);
        LList<ObjectId> nearby;
        world->GetNearbyObjects(static_cast<float>(x), static_cast<float>(y), kUniformReach, nearby,
                                TypePrisonerUniform);
        // A bed is skipped when a job is already bringing something to that cell or when a clean
        // uniform lies within reach of it.
        if (Work().CountJobsMovingObjectTo(x, y) != 0 || CountExisting(nearby, TypePrisonerUniform) != 0)
            continue;
        // Each served bed takes one uniform out of the stack, and the loop ends when the stack
        // runs out.
        WorldObject* uniform = world->GetObject(stack->TakeObject());
        if (!uniform)
            continue;
        uniform->EnsureNotInWall();
        Work().Request_MoveObject(x, y, uniform->m_id, false, false);
        sent = true;
    }
    return sent;
}

bool LaundryBasket::SearchForCleanUniformsInLaundry(const ObjectId& laundry)
{
    World* world = TheWorld();
    LList<ObjectId> stacks;
    world->GetObjectsInRoom(laundry, stacks, TypeStack);
    for (int i = 0; i < stacks.Size(); ++i)
    {
        auto* stack = dynamic_cast<Stack*>(world->GetObject(stacks[i]));
        // Piles claimed by a job are skipped, as are piles inside a basket. Only the first match
        // is fetched.
        if (!stack || stack->m_contents != TypePrisonerUniform || !IsFree(stack))
            continue;
        WorldObject* carrier = world->GetObject(stack->m_carrierId);
        if (carrier && carrier->m_type == TypeLaundryBasket)
            continue;
        Work().Request_StoreObject(CellX(), CellY(), m_id, 0, stack->m_id);
        return true;
    }
    return false;
}

bool LaundryBasket::ReturnToLaundrette()
{
    Room* laundry = TheWorld()->GetAccessableRoom(MaterialLibrary::ZoneLaundry, CellX(), CellY());
    if (!laundry)
        return false;
    LList<WorldPosition> cells;
    laundry->GetEmptyCells(cells);
    if (cells.Size() == 0)
        return false;
    // The cell index is rand modulo the count: with 12 empty cells, a draw of 29 picks index 5.
    const WorldPosition& cell = cells[static_cast<int>(g_random.rand() % static_cast<uint64_t>(cells.Size()))];
    RequestMove(cell.x, cell.y);
    return true;
}

bool LaundryBasket::SearchForBasketPosition(Sector* sector, WorldPosition& cell)
{
    if (!sector)
        return false;
    World* world = TheWorld();
    std::vector<WorldPosition> candidates;
    for (int x = sector->m_topLeft.x; x <= sector->m_bottomRight.x; ++x)
    {
        for (int y = sector->m_topLeft.y; y <= sector->m_bottomRight.y; ++y)
        {
            // A sector's bounding box can include cells of other sectors, so each cell is checked
            // against the sector itself.
            if (!world->m_sectorSystem->IsWithinSector(x, y, sector->m_id, false))
                continue;
            WorldCell* worldCell = world->GetCell(x, y);
            Room* room = worldCell->GetRoom();
            // A cell is chosen only if it is inside no cell or solitary room, does not block
            // movement, and holds no object.
            const bool cellRoom = room && (room->m_roomType == MaterialLibrary::ZoneCell ||
                                           room->m_roomType == MaterialLibrary::ZoneSolitary);
            if (!worldCell->GetMaterial()->m_blockMovement && !world->LookupObject(x, y, -1).IsValid() && !cellRoom)
                candidates.emplace_back(x, y);
        }
    }
    if (candidates.empty())
        return false;
    cell = candidates[g_random.rand() % candidates.size()];
    return true;
}

Sector* LaundryBasket::NextSector(int& cursor)
{
    const SectorSystem& sectors = *TheWorld()->m_sectorSystem;
    const int slots = sectors.NumSectors();
    if (slots == 0)
        return nullptr;
    ++cursor;
    // The shared cursor wraps here: with 5 slots, cursor 7 gives slot 2. Every call advances it,
    // whether or not the slot is then used.
    const int slot = cursor % slots;
    return slot < 0 ? nullptr : sectors.GetSectorInSlot(slot);
}

bool LaundryBasket::MoveToSector(Sector* sector)
{
    WorldPosition cell;
    if (!SearchForBasketPosition(sector, cell))
        return false;
    RequestMove(cell.x, cell.y);
    return true;
}

bool LaundryBasket::SearchForCellBlockToCollect()
{
    Sector* sector = NextSector(s_nextLoadCellblock);
    // Only one slot is tried per call, and the next call, by any basket, tries the following slot.
    if (!sector || CountSectorLaundryBaskets(sector->m_id) != 0)
        return false;
    LList<ObjectId> dirty;
    TheWorld()->GetObjectsInSector(sector->m_id, dirty, TypeDirtyPrisonerUniform);
    return CountExisting(dirty, TypeDirtyPrisonerUniform) > 0 && MoveToSector(sector);
}

bool LaundryBasket::SearchForCellBlockToUnload()
{
    Sector* sector = NextSector(s_nextUnloadCellblock);
    if (!sector || CountSectorLaundryBaskets(sector->m_id) != 0)
        return false;
    LList<ObjectId> objects;
    TheWorld()->GetObjectsInSector(sector->m_id, objects);
    const int beds = CountExisting(objects, TypeBed);
    // The basket goes to a block with more beds than clean uniforms: 6 beds and 4 uniforms
    // qualify, while 6 and 6 do not. Uniforms are counted over the whole sector, not per bed.
    return beds > 0 && beds > CountExisting(objects, TypePrisonerUniform) && MoveToSector(sector);
}
