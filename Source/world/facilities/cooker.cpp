/*
 * While powered and with food enabled, the cooker visits one hotplate every two seconds in turn.
 * Each visit finishes, dumps or keeps a pot, and asks cooks to load ingredients or stop.
 * LoadObjectInto takes each delivered ingredient: it adds to the pot or creates one, keeps an
 * operate job and a cooking loop per hotplate, and sometimes spills. Per-hotplate job ids and
 * sound ids live in slot-indexed arrays, where -1 means none. NotifyObjectUnloaded stops a
 * hotplate's loop when its pot leaves.
 */
#include "world/facilities/cooker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "math/random.h"
#include "math/vector3.h"
#include "sound/sound_system.h"
#include "world/material_library.h"
#include "world/render_queries.h"
#include "world/stack.h"
#include "world/work/regime.h"
#include "world/work/supply_chain.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
constexpr float kSteamChance = 0.1f;
// Hours ahead a meal may be for a pot to keep cooking for it.
constexpr int kMealLookahead = 4;
// One ingredient in this many is spilled beside the cooker.
constexpr float kSpillChance = 0.1f;
constexpr float kSpillTurn = 0.7853982f;  // a quarter of pi either way
constexpr float kSpillMinDistance = 0.75f;
constexpr float kSpillDistanceRange = 0.75f;

// The larger kinds of ingredient cook in a pan, the others in a pot.
const char* PotOrPan(int ingredientKind, const char* potEvent, const char* panEvent)
{
    // A subtype of 2 or more picks the pan event, and 0 or 1 picks the pot event.
    return ingredientKind > 1 ? panEvent : potEvent;
}

int PlayCookerSound(const char* event, const Vector2& pos)
{
    // Without a sound system it returns -1, the same value the hotplate arrays use for no sound.
    return g_soundSystem ? g_soundSystem->TriggerEvent("Cooker", event, Vector3(pos.x, pos.y, 0.0f)) : -1;
}

int CellOf(float coordinate)
{
    // Flooring rounds negative coordinates down, so -0.5 gives cell -1 rather than 0.
    return static_cast<int>(std::floor(coordinate));
}
}  // namespace

Cooker::Cooker()
{
    // A random start below one second shifts when this cooker crosses each two-second visit
    // boundary.
    m_cookTimer = g_random.frand(1.0f);
    std::fill(std::begin(m_cookingSounds), std::end(m_cookingSounds), -1);
    std::fill(std::begin(m_jobs), std::end(m_jobs), -1);
    // Registered for every hotplate a cooker can have, before a load reads
    // the keys, so a loaded cooker keeps its jobs.
    m_registry.RegisterCategory("Cooker");
    for (int i = 0; i < MaxHotplates; ++i)
    {
        char key[16];
        // Keys run "Job0", "Job1" and so on, one per array entry.
        snprintf(key, sizeof(key), "Job%d", i);
        m_registry.RegisterData(key, &m_jobs[i]);
    }
}

Cooker::~Cooker()
{
    for (int i = 0; i < MaxHotplates; ++i)
    {
        // Each hotplate's operate job and cooking loop ends with the cooker.
        CancelOperateJob(i);
        StopCookingSound(i);
    }
}

void Cooker::Initialise()
{
    // Not the electrical start: a cooker placed or loaded makes no switch sound.
    WorldObject::Initialise();
}

int Cooker::NumHotplates() const
{
    // The clamp keeps a library slot count larger than the arrays from indexing past m_jobs and
    // m_cookingSounds.
    return std::clamp(MaterialLibrary::GetObject(m_type).m_numSlots, 0, MaxHotplates);
}

void Cooker::Update(float dt)
{
    Electrical::Update(dt);
    // The chance is taken once per update, not per second.
    if (g_random.frand(1.0f) < kSteamChance)
        AddSteam();

    World* world = TheWorld();
    const int hotplates = NumHotplates();
    // The zero-hotplate check also keeps the modulo below from dividing by zero.
    if (!m_on || !world->m_enabledFood || hotplates == 0)
        return;
    // Only the crossing of an interval boundary triggers a visit. For example, the timer moves
    // from 3.9 to 4.1, so before is 1 and now is 2, and with three hotplates slot 2 is visited,
    // then slot 0 at 6. A long dt that crosses several boundaries still visits only once.
    const int before = static_cast<int>(m_cookTimer / VisitInterval);
    m_cookTimer += dt;
    const int now = static_cast<int>(m_cookTimer / VisitInterval);
    if (now > before)
        UpdateHotplate(now % hotplates);
}

void Cooker::AddSteam()
{
    World* world = TheWorld();
    if (!world->m_effectsSystem)
        return;
    for (int i = 0; i < NumHotplates(); ++i)
    {
        // Only hotplates holding an object steam.
        if (!world->GetObject(m_slots[i]))
            continue;
        Vector2 pos, facing;
        GetSlotPosition(i, pos, facing);
        CreateSteam(*world->m_effectsSystem, pos);
    }
}

bool Cooker::EnoughFoodCooking()
{
    World* world = TheWorld();
    const Supplychain& supply = *world->m_supplyChain;
    // With a food quantity of 2 and 30 prisoners, needed is 60. With 3 prisoners it is 6, which is
    // raised to the minimum of 10.
    const int needed =
        std::max(MinimumFoodNeeded, world->m_foodQuantity * supply.m_onSite[TypeEntityPrisoner]);
    // The comparison is strict: needed 60 against 60 available still counts as not enough.
    return needed < supply.m_available[TypeIngredientsCooking] + supply.m_available[TypeIngredientsCooked];
}

void Cooker::UpdateHotplate(int slot)
{
    if (slot < 0 || slot >= NumHotplates())
        return;
    World* world = TheWorld();
    const bool enough = EnoughFoodCooking();
    // The operate job is dropped on every visit; LoadObjectInto asks for it again when the next
    // ingredient arrives.
    CancelOperateJob(slot);

    WorldObject* occupant = world->GetObject(m_slots[slot]);
    Stack* pot = dynamic_cast<Stack*>(occupant);
    // A slot holding anything other than a stack is left alone.
    if (occupant && !pot)
        return;

    const bool mealTime = world->m_regime->m_currentActivity == Regime::ActivityEat;
    const int fullPot = MaterialLibrary::GetObject(TypeIngredientsCooking).m_maxStackSize;
    // A pot is finished when it is full, when there is enough food, or at mealtime. It becomes
    // cooked and unlocked, so it can be taken away.
    if (pot && (pot->m_quantity >= fullPot || enough || mealTime))
    {
        pot->m_contents = TypeIngredientsCooked;
        pot->m_locked = false;
        CancelLoadJob(slot);
        return;
    }
    // At mealtime an empty hotplate starts nothing new.
    if (!pot && mealTime)
    {
        CancelLoadJob(slot);
        return;
    }
    // With no meal within four hours, an uncooked pot is unlocked and sent to be dumped, unless it
    // is already garbage.
    if (!world->m_regime->RegimeApproaching(Regime::ActivityEat, kMealLookahead))
    {
        if (pot && !pot->m_garbage)
        {
            pot->m_locked = false;
            world->m_workQueue->Request_DumpObject(pot->m_id);
        }
        CancelLoadJob(slot);
        return;
    }

    int x, y;
    GetHotplateCell(slot, x, y);
    WorkQueueItem* load = world->m_workQueue->LookupJob(x, y, WorkQueueItem::TypeLoadObjectInto, -1);
    // An existing load job is cancelled once there is enough food, and one is requested only when
    // none exists and more is needed, so visits never stack duplicate requests.
    if (load && enough)
        world->m_workQueue->CancelJob(load->m_id, false);
    else if (!load && !enough)
        world->m_workQueue->Request_LoadObjectInto(x, y, m_id, slot, TypeIngredients);
}

void Cooker::LoadObjectInto(const ObjectId& id, int slot)
{
    World* world = TheWorld();
    WorldObject* ingredient = world->GetObject(id);
    // Only raw ingredients on a valid hotplate are taken; anything else is ignored.
    if (slot < 0 || slot >= NumHotplates() || !ingredient || ingredient->m_type != TypeIngredients)
        return;
    WorldObject* occupant = world->GetObject(m_slots[slot]);
    Stack* pot = dynamic_cast<Stack*>(occupant);
    // A hotplate holds nothing but its pot.
    if (occupant && !pot)
        return;

    Vector2 slotPos, facing;
    GetSlotPosition(slot, slotPos, facing);
    WorkQueue& work = *world->m_workQueue;
    // The operate job sits on the cell in front of the hotplate. For a slot at (5.5, 3.5) facing
    // (0, 1), that is cell (5, 4). A job id the queue no longer knows is replaced.
    if (!work.LookupJob(m_jobs[slot]))
    {
        Vector2 front = slotPos + m_or;
        m_jobs[slot] = work.Request_OperateEquipment(CellOf(front.x), CellOf(front.y), m_id);
    }

    const int kind = ingredient->m_subType;
    if (pot)
    {
        ++pot->m_quantity;
        pot->m_damage = 0.0f;
        PlayCookerSound(PotOrPan(kind, "PotAddIngredient", "PanAddIngredient"), pot->m_pos);
    }
    else
    {
        // A new pot starts with one ingredient, locked so it stays, tied to the cooker, and
        // recorded in the slot.
        pot = dynamic_cast<Stack*>(Create(TypeStack));
        pot->m_contents = TypeIngredientsCooking;
        pot->m_quantity = 1;
        pot->m_pos = slotPos;
        pot->m_or.Set(0.0f, 1.0f);
        pot->m_subType = kind;
        world->AddObject(pot);
        pot->NotifyLoadedInto(m_id);
        pot->m_locked = true;
        m_slots[slot] = pot->m_id;
        PlayCookerSound(PotOrPan(kind, "PotSpawned", "PanSpawned"), pot->m_pos);
    }

    // The loop starts only once per hotplate, until StopCookingSound clears it.
    if (m_cookingSounds[slot] == -1)
        m_cookingSounds[slot] = PlayCookerSound(PotOrPan(kind, "PotCooking", "PanCooking"), slotPos);

    // Nine ingredients in ten are consumed. The tenth is marked garbage and dropped 0.75 to 1.5
    // cells out along the cooker's facing, turned up to 45 degrees either way.
    if (g_random.frand(1.0f) >= kSpillChance)
    {
        ingredient->m_delete = true;
        return;
    }
    ingredient->m_garbage = true;
    Vector2 spill = m_or;
    spill.Rotate(g_random.sfrand(kSpillTurn));
    spill.SetLength(kSpillMinDistance + g_random.frand(kSpillDistanceRange));
    ingredient->m_pos += spill;
}

void Cooker::NotifyObjectUnloaded(const ObjectId& id)
{
    World* world = TheWorld();
    for (int i = 0; i < NumHotplates(); ++i)
    {
        // Only the hotplate holding the unloaded object, with its loop still playing, reacts.
        if (m_slots[i] != id || m_cookingSounds[i] == -1)
            continue;
        StopCookingSound(i);
        // The removal sound needs the pot's subtype, so it plays only if the object can still be
        // found.
        if (WorldObject* pot = world ? world->GetObject(id) : nullptr)
        {
            Vector2 pos, facing;
            GetSlotPosition(i, pos, facing);
            PlayCookerSound(PotOrPan(pot->m_subType, "PotRemoved", "PanRemoved"), pos);
        }
    }
    // The base handler runs for every unloaded object, matched or not.
    WorldObject::NotifyObjectUnloaded(id);
}

void Cooker::GetHotplateCell(int slot, int& x, int& y)
{
    Vector2 pos, facing;
    GetSlotPosition(slot, pos, facing);
    x = CellOf(pos.x);
    y = CellOf(pos.y);
}

void Cooker::CancelLoadJob(int slot)
{
    int x, y;
    GetHotplateCell(slot, x, y);
    WorkQueue& work = *TheWorld()->m_workQueue;
    // Any load job on the hotplate's cell is cancelled.
    if (WorkQueueItem* load = work.LookupJob(x, y, WorkQueueItem::TypeLoadObjectInto, -1))
        work.CancelJob(load->m_id, false);
}

void Cooker::CancelOperateJob(int slot)
{
    World* world = TheWorld();
    // World and queue are checked here because the destructor calls this for every hotplate. The
    // id is cleared either way.
    if (m_jobs[slot] != -1 && world && world->m_workQueue)
        world->m_workQueue->CancelJob(m_jobs[slot], false);
    m_jobs[slot] = -1;
}

void Cooker::StopCookingSound(int slot)
{
    // The id is cleared even without a sound system, so the next load starts a fresh loop.
    if (m_cookingSounds[slot] != -1 && g_soundSystem)
        g_soundSystem->StopAllSounds(m_cookingSounds[slot], false);
    m_cookingSounds[slot] = -1;
}
