/*
 * Runs the sink's wash cycle each update from what its three slots hold and from one work-queue
 * job. Time counts only while that job shows work done since the last update, and KeepJobAlive
 * zeroes the work again, so the timer follows a worker actually operating the sink. With a dirty
 * tray in the water, the tray is washed after WashTime. With the water empty, a dirty tray is
 * taken from the input after TakeTime. Otherwise the job is cancelled and both piles are unlocked.
 */
#include "world/facilities/kitchen_sink.h"

#include <cmath>

#include "math/vector3.h"
#include "sound/sound_system.h"
#include "world/facilities/water_system.h"
#include "world/material_library.h"
#include "world/stack.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// Rounds down, so a position of -0.5 gives cell -1 where a plain cast would give 0.
int CellOf(float coordinate)
{
    return static_cast<int>(std::floor(coordinate));
}
}  // namespace

KitchenSink::KitchenSink()
{
    m_registry.RegisterCategory("Sink");
    m_registry.RegisterData("CleanTimer", &m_cleanTimer);
    m_registry.RegisterData("JobId", &m_jobId);
}

KitchenSink::~KitchenSink()
{
    World* world = TheWorld();
    // The world and its queue are checked first, so a sink that outlives either does not touch
    // them.
    if (m_jobId != -1 && world && world->m_workQueue)
        world->m_workQueue->CancelJob(m_jobId, true);
    StopCleaningSound();
}

void KitchenSink::Update(float dt)
{
    WorldObject::Update(dt);
    World* world = TheWorld();
    WorkQueueItem* job = world->m_workQueue->LookupJob(m_jobId);
    // Only work done since the last update counts: a worker who holds the
    // job but is still walking over washes nothing.
    if (job && job->m_workDone > 0.0f)
        m_cleanTimer += dt;

    auto* input = dynamic_cast<Stack*>(world->GetObject(m_slots[InputSlot]));
    WorldObject* tray = world->GetObject(m_slots[WaterSlot]);
    auto* output = dynamic_cast<Stack*>(world->GetObject(m_slots[OutputSlot]));
    const int fullStack = MaterialLibrary::GetObject(TypeFoodTray).m_maxStackSize;
    const bool outputFull = output && output->m_quantity >= fullStack;
    // With water off, every sink counts as supplied. Otherwise the demand is made each update at
    // the cell under the sink.
    const bool supplied = !world->m_enabledWater ||
                          world->m_waterSystem->RequireWater(CellOf(m_pos.x), CellOf(m_pos.y),
                                                             WaterSystem::ConsumerDemand);

    if (supplied && tray && tray->m_type == TypeFoodTrayDirty)
    {
        if (m_cleanTimer >= WashTime)
        {
            // The wash is counted into the clean pile before the dirty tray object is deleted, and
            // the timer starts over for the next tray.
            FinishWashing(input, output);
            tray->m_delete = true;
            m_cleanTimer = 0.0f;
        }
        KeepJobAlive(job);
        return;
    }
    Stack* dirty = input && input->m_contents == TypeFoodTrayDirty ? input : nullptr;
    if (supplied && !tray && !outputFull && dirty)
    {
        if (m_cleanTimer >= TakeTime)
        {
            // TakeTrayIntoWater resets the timer, so the wash of the new tray starts from zero.
            TakeTrayIntoWater(dirty);
            return;
        }
        // The loop sound stops between trays. TakeTrayIntoWater starts it again when the next tray
        // goes in.
        StopCleaningSound();
        KeepJobAlive(job);
        return;
    }

    // Nothing to wash. A clean tray left in the water keeps the loop going.
    if (!supplied || !tray)
        StopCleaningSound();
    if (m_jobId != -1)
        world->m_workQueue->CancelJob(m_jobId, false);
    m_jobId = -1;
    if (input)
        input->m_locked = false;
    // No more trays will join the clean pile, so nothing should hold it back.
    if (output)
        output->m_locked = false;
}

void KitchenSink::FinishWashing(Stack* input, Stack* output)
{
    World* world = TheWorld();
    const int fullStack = MaterialLibrary::GetObject(TypeFoodTray).m_maxStackSize;
    if (output && output->m_contents == TypeFoodTray)
    {
        output->AddItems(1);
        // The pile unlocks when no input stack remains to feed it or when it is at least half
        // full: with a maximum of 8, at 4 trays.
        if (!input || output->m_quantity * 2 >= fullStack)
            output->m_locked = false;
        return;
    }
    auto* clean = dynamic_cast<Stack*>(Create(TypeStack));
    clean->m_contents = TypeFoodTray;
    clean->m_quantity = 1;
    Vector2 facing;
    GetSlotPosition(OutputSlot, clean->m_pos, facing);
    clean->m_or.Set(0.0f, 1.0f);
    // A new pile stays locked until the half-full rule or the idle branch of Update unlocks it.
    clean->m_locked = true;
    world->AddObject(clean);
    LoadObjectInto(clean->m_id, OutputSlot);
}

void KitchenSink::TakeTrayIntoWater(Stack* input)
{
    World* world = TheWorld();
    WorldObject* tray = world->GetObject(input->TakeObject());
    // The timer is reset even when the input gave nothing, so a failed take waits another
    // TakeTime.
    m_cleanTimer = 0.0f;
    if (!tray)
        return;
    LoadObjectInto(tray->m_id, WaterSlot);
    tray->m_locked = true;
    if (!g_soundSystem)
        return;
    const Vector3 pos(tray->m_pos.x, tray->m_pos.y, 0.0f);
    g_soundSystem->TriggerEvent("Sink", "AddTrayToWater", pos);
    if (m_cleaningSound == -1)
        m_cleaningSound = g_soundSystem->TriggerEvent("Sink", "Cleaning", pos);
}

void KitchenSink::KeepJobAlive(WorkQueueItem* job)
{
    if (job)
    {
        // Never finished: the job lasts while the sink has work.
        job->m_workDone = 0.0f;
        return;
    }
    Vector2 front = m_pos + m_or;
    // The worker's cell is the one in front: a sink at (10.5, 4.5) facing (0, 1) asks for cell
    // (10, 5).
    m_jobId = TheWorld()->m_workQueue->Request_OperateEquipment(CellOf(front.x), CellOf(front.y), m_id);
}

void KitchenSink::StopCleaningSound()
{
    if (m_cleaningSound != -1 && g_soundSystem)
        g_soundSystem->StopAllSounds(m_cleaningSound, false);
    // The handle is cleared even without a sound system, so the next take starts a fresh loop.
    m_cleaningSound = -1;
}
