/*
 * Scans the prisoners standing in the detector's own cell on each powered update, skipping any id
 * still held in m_history. A scan of a prisoner lowers his metal contraband chances, resolves his
 * metal trackers, and then either returns quietly or sounds the alarm and queues a search of him.
 * m_alarmTimer also acts as a lock: while it is above zero no scan happens. m_history holds the
 * scanned ids with the world time index of their scan and is pruned before each scan.
 */
#include "world/security/metal_detector.h"

#include <algorithm>
#include <cmath>

#include "math/random.h"
#include "sound/sound_system.h"
#include "world/material_library.h"
#include "world/security/contraband_system.h"
#include "world/security/contraband_tracker.h"
#include "world/work/work_queue.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_cell.h"

namespace
{
// A timer this close to 0 has run out.
constexpr float kTimerEpsilon = 1.0e-6f;
}  // namespace

MetalDetector::MetalDetector()
{
    m_registry.RegisterData("Alarm", &m_alarmTimer);
}

void MetalDetector::Update(float dt)
{
    Electrical::Update(dt);
    // Without power both timers are zeroed, so an alarm cut short by a power loss does not resume,
    // and the first powered update scans at once.
    if (!m_on)
    {
        m_alarmTimer = 0.0f;
        m_scanGlowTimer = 0.0f;
        return;
    }

    // Pruned against the current time index before scanning, so ScannedRecently sees this tick's
    // ScanInterval window.
    m_history.ForgetOldest(static_cast<float>(TheWorld()->m_timeIndex), ScanInterval);
    // A running alarm blocks scanning. With AlarmDuration 3 and dt 1, the timer reads 2, 1 and 0
    // on the next three updates, and the fourth update scans again.
    if (std::fabs(m_alarmTimer) < kTimerEpsilon)
        ScanCell();
    else
        m_alarmTimer = std::max(0.0f, m_alarmTimer - dt);
    m_scanGlowTimer = std::max(0.0f, m_scanGlowTimer - dt);
}

void MetalDetector::ScanCell()
{
    const WorldCell* cell = TheWorld()->GetCell(static_cast<int>(m_pos.x), static_cast<int>(m_pos.y));
    // Scanning moves nobody, so the cell's list holds still meanwhile.
    const DArray<ObjectId>& objects = cell->m_objects;
    // The list may have gaps, so each index is checked with ValidIndex before its id is read.
    for (int i = 0; i < objects.Size(); ++i)
    {
        if (objects.ValidIndex(i) && !ScannedRecently(objects[i]))
            ScanEntity(objects[i]);
    }
}

void MetalDetector::ScanEntity(const ObjectId& id)
{
    World* world = TheWorld();
    const WorldObject* object = world->GetObject(id);
    if (!object || object->m_type != TypeEntityPrisoner)
        return;

    // Only prisoners reach the history, glow and sound; other objects in the cell leave no trace.
    m_history.Add(id, static_cast<float>(world->m_timeIndex));
    m_scanGlowTimer = ScanGlowDuration;
    PlaySound("Scan");

    ContrabandSystem& contraband = *world->m_contrabandSystem;
    contraband.DiminishProbabilities(id, MaterialLibrary::EquipmentPropertyMetal, ScanDiminishFactor);
    FastList<ContrabandTracker*> found;
    contraband.ResolveAllTrackers(id, found, MaterialLibrary::EquipmentPropertyMetal);
    // Drawn for every scan, so a find does not shift the generator's sequence.
    const float chance = g_random.frand(1.0f);
    // A draw of 0.01 with nothing found still sounds the alarm, and the log loop then runs over an
    // empty list.
    if (found.Size() == 0 && chance > FalseAlarmChance)
        return;

    // The timer only blocks later updates: the remaining prisoners in the same ScanCell loop are
    // still scanned.
    m_alarmTimer = AlarmDuration;
    PlaySound("Alarm");
    world->m_workQueue->Request_SearchObject(id);
    for (int i = 0; i < found.Size(); ++i)
        found[i]->Log(object->m_pos, ContrabandLog::TypeDetected);
}

bool MetalDetector::ScannedRecently(const ObjectId& id) const
{
    return m_history.Contains(id);
}

void MetalDetector::PlaySound(const char* event) const
{
    // Without a sound system the event is dropped.
    if (g_soundSystem)
        g_soundSystem->TriggerEvent(GetSoundObjectId(), event);
}
