/*
 * Moves a road vehicle down the map's y axis each update. It brakes when the rows just below its
 * bounds hold a blocking object, and is deleted with its load on reaching the last row. Otherwise
 * its state decides between driving, stopping at a Deliveries room to unload, and leaving. Drive
 * and Stop are the only places that change the speed, and both also advance the position by speed
 * times dt. The engine sound is swapped whenever the vehicle starts moving or comes to a stand.
 */
#include "world/facilities/vehicle.h"

#include <cmath>
#include <vector>

#include "profiler/profiler.h"
#include "sound/sound_object_id.h"
#include "sound/sound_system.h"
#include "world/facilities/deliveries_unloading.h"
#include "world/material_library.h"
#include "world/room.h"
#include "world/world.h"
#include "world/world_access.h"

// The order must match the state enum; the static_assert checks only the count.
const char* const Vehicle::s_vehicleStateNames[] = {"Arriving", "Processing", "Waiting", "Leaving"};
static_assert(sizeof(Vehicle::s_vehicleStateNames) / sizeof(Vehicle::s_vehicleStateNames[0]) == Vehicle::NumStates,
              "one name per vehicle state");

namespace
{
void StopSoundGroup(int group)
{
    // Not immediate: the engine fades out through its release.
    if (g_soundSystem && group != -1)
        g_soundSystem->StopAllSounds(group, false);
}

}  // namespace

Vehicle::Vehicle()
{
    m_registry.RegisterCategory("Vehicle");
    m_registry.RegisterData("Speed", &m_speed);
    m_registry.RegisterData("State", &m_state);
    m_registry.ProvideEnum("State", NumStates, s_vehicleStateNames);
}

Vehicle::~Vehicle()
{
    // Releases the engine loop so it does not outlast the vehicle.
    StopSoundGroup(m_engineSoundGroup);
}

void Vehicle::Initialise()
{
    WorldObject::Initialise();
    // Made at the top edge it comes onto the map already driving; one read
    // from a save further down keeps its saved speed.
    if (m_pos.y <= 1.0f)
        m_speed = GetTopSpeed();
    PlayEngineSound("Moving", 1);
}

void Vehicle::Update(float dt)
{
    World* world = TheWorld();
    Room* room = GetRoom();

    // A blocked road overrides every state and even the last-row check, and the switch is skipped
    // for that update.
    if (RoadAheadBlocked())
    {
        Stop(dt, true);
    }
    else if (m_pos.y >= world->m_numCellsY - 1)
    {
        // The return skips the sound and base updates: the vehicle and its load are already
        // flagged for deletion.
        DriveOffMap();
        return;
    }
    else
    {
        switch (m_state)
        {
            case StateArriving:
                // A soft stop from top speed takes about one second, for example 3 cells per
                // second lost at 3 per second; processing starts only once the vehicle stands.
                if (room && RequireStopAtRoom(room))
                {
                    if (Stop(dt, false))
                        m_state = StateProcessing;
                }
                else
                {
                    Drive(dt);
                }
                break;
            case StateProcessing:
                Stop(dt, true);
                // Hard braking holds the vehicle while it unloads. A null room makes the base
                // unload return false, so the vehicle stays in this state.
                if (HandleStopAtRoom(room))
                    m_state = StateLeaving;
                break;
            case StateWaiting:
                // No branch of this switch leaves the waiting state.
                Stop(dt, true);
                break;
            case StateLeaving:
                Drive(dt);
                break;
            default:
                break;
        }
    }

    UpdateEngineSound();
    WorldObject::Update(dt);
}

void Vehicle::NotifyObjectUnloaded(const ObjectId& id)
{
    WorldObject::NotifyObjectUnloaded(id);
    // A whole second of hard braking: whatever the speed, it now stands.
    Stop(1.0f, true);
}

bool Vehicle::RequireStopAtRoom(Room* room)
{
    if (!room || room->m_roomType != MaterialLibrary::ZoneDeliveries)
        return false;
    // A valid id is enough, even if its object is gone.
    for (const ObjectId& slot : m_slots)
        if (slot.IsValid())
            return true;
    return false;
}

bool Vehicle::HandleStopAtRoom(Room* room)
{
    return UnloadEverything(room);
}

Room* Vehicle::GetRoom()
{
    World* world = TheWorld();
    // The casts truncate, so position (20.5, 10.2) looks up cell (14, 7).
    int x = static_cast<int>(m_pos.x - RoomOffsetX);
    int y = static_cast<int>(m_pos.y - RoomOffsetY);
    return world->GetCell(x, y)->GetRoom();
}

bool Vehicle::RoadAheadBlocked()
{
    ProfileObject profile("RoadAheadBlocked");
    World* world = TheWorld();
    float x0, y0, w, h;
    GetBounds(x0, y0, w, h);
    float bottom = y0 + h;
    int column = static_cast<int>(m_pos.x);
    bool hearse = m_type == TypeHearse;

    // Scans from row floor(bottom+1) while below bottom+2: bottom 10.4 checks rows 11 and 12,
    // bottom 10.0 only row 11, in the position's column.
    for (int row = static_cast<int>(bottom + 1.0f); row < bottom + 2.0f; ++row)
    {
        const DArray<ObjectId>& objects = world->GetCell(column, row)->m_objects;
        for (int i = 0; i < objects.Size(); ++i)
        {
            if (!objects.ValidIndex(i))
                continue;
            WorldObject* object = world->GetObject(objects[i]);
            // Dead ids and fire engines never block.
            if (!object || object->m_type == TypeFireEngine)
                continue;
            // Hearses queue behind each other but never hold up anything else.
            if (object->m_type == TypeHearse && !hearse)
                continue;
            return true;
        }
    }
    return false;
}

void Vehicle::Drive(float dt)
{
    float topSpeed = GetTopSpeed();
    // At 1 cell per second squared, a slow vehicle reaches its 3 cells per second after three
    // seconds.
    m_speed += dt * Acceleration;
    if (m_speed > topSpeed)
        m_speed = topSpeed;
    if (m_speed < 0.0f)
        m_speed = 0.0f;
    m_pos.y += m_speed * dt;
}

bool Vehicle::Stop(float dt, bool hard)
{
    float topSpeed = GetTopSpeed();
    // A hard stop sheds five times top speed per second, so from top speed it stands in a fifth of
    // a second.
    float deceleration = hard ? topSpeed * HardBrakeFactor : topSpeed;
    m_speed -= dt * deceleration;
    if (m_speed > topSpeed)
        m_speed = topSpeed;
    // Overshooting below zero counts as standing and skips the move, so the vehicle never rolls
    // backwards.
    if (m_speed < 0.0f)
    {
        m_speed = 0.0f;
        return true;
    }
    m_pos.y += m_speed * dt;
    return std::fabs(m_speed) < StandingSpeed;
}

float Vehicle::GetTopSpeed() const
{
    switch (m_type)
    {
        case TypeFireEngine:
        case TypeRiotVan:
        case TypeAmbulance:
            return EmergencyTopSpeed;
        default:
            return SlowTopSpeed;
    }
}

bool Vehicle::UnloadEverything(Room* room)
{
    ProfileObject profile("UnloadEverything");
    if (!room)
        return false;
    World* world = TheWorld();

    int idle = 0;
    int loaded = 0;
    for (const ObjectId& slot : m_slots)
    {
        WorldObject* object = world->GetObject(slot);
        if (!object)
            continue;
        ++loaded;
        if (DeliveriesUnloading::IsIdleLoad(*world, *object))
            ++idle;
    }
    // With nothing idle to send, leaving is allowed only once no slot holds a live object.
    if (idle == 0)
        return loaded == 0;

    // Each send uses up a free cell; objects left over wait for a later update.
    std::vector<WorldPosition> freeCells = DeliveriesUnloading::FreeCells(*world, *room);
    for (ObjectId& slot : m_slots)
    {
        if (freeCells.empty())
            break;
        WorldObject* object = world->GetObject(slot);
        if (!object)
        {
            slot.SetInvalid();
            continue;
        }
        if (DeliveriesUnloading::IsIdleLoad(*world, *object))
            DeliveriesUnloading::SendToFreeCell(*world, *object, freeCells);
    }
    // The slots empty themselves as each object leaves the vehicle.
    return false;
}

void Vehicle::DriveOffMap()
{
    World* world = TheWorld();
    // The load is flagged with the vehicle, so nothing it carries stays behind on the road.
    m_delete = true;
    for (const ObjectId& slot : m_slots)
        if (WorldObject* object = world->GetObject(slot))
            object->m_delete = true;
}

void Vehicle::UpdateEngineSound()
{
    // Checking the stored sound state first means each event fires once per change, not every
    // update.
    if (m_speed > 0.0f && m_engineSoundState != 1)
        PlayEngineSound("Moving", 1);
    if (std::fabs(m_speed) < StandingSpeed && m_engineSoundState != 0)
        PlayEngineSound("Idling", 0);
}

void Vehicle::PlayEngineSound(const char* event, int soundState)
{
    // The old loop is stopped before the new one starts; without a sound system the group stays
    // -1.
    StopSoundGroup(m_engineSoundGroup);
    m_engineSoundGroup = g_soundSystem ? g_soundSystem->TriggerEvent(GetSoundObjectId(), event) : -1;
    m_engineSoundState = soundState;
}
