/*
 * Fireman behaviour. While he rides in a vehicle Update only records a fire engine as his and
 * rolls up the hose; while incapacitated it only silences the hose. Otherwise, while his squad
 * exists, he is on duty: aiming by hand, laying the hose, spraying and looking for fires. Without
 * a squad he returns to his engine. The hose is the point list m_hose, running from two fixed
 * points behind the engine to where he has walked, and Write and Read store it as one
 * sub-directory per point. m_hoseSound ties the looping sound to spraying: Spray starts it once,
 * and StopHoseSound ends it and plays the closing cue.
 */
#include "world/people/fireman.h"

#include <algorithm>
#include <cmath>

#include "sound/sound_system.h"
#include "tosser/directory.h"
#include "tosser/llist.h"
#include "world/facilities/water_system.h"
#include "world/material_library.h"
#include "world/render_queries.h"
#include "world/security/squad_system.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// Holding H aims the selected fireman's hose at the mouse.
constexpr int kAimHoseKey = 72;
// The hose leaves the engine's back, drawn from these two points.
const Vector2 kHoseStartFromEngine(-1.3f, -3.0f);
const Vector2 kHoseBendFromEngine(-2.5f, -3.0f);
// The spray circles the aim at a tenth of the hose's length, this fast.
constexpr float kSprayCircleRate = 10.0f;
// With a hose 10 long, the spray circles its aim at a radius of 1 cell.
constexpr float kSprayCircleShare = 0.1f;
// Water on the aimed cell per update is this over the hose's length, and
// halved for each step off it.
constexpr float kSprayWater = 2.0f;
// With a hose 10 long: 0.2 on the centre cell, 0.1 on the side cells and 0.05 on the corners.
constexpr float kSprayEdgeShare = 0.5f;
constexpr float kWalkSpeed = 1.0f;

// Read looks up these same names, so changing one leaves saved hoses unreadable.
const char* const kHoseKey = "Hose";
const char* const kHosePointKey = "i";
const char* const kHosePointX = "Pos.x";
const char* const kHosePointY = "Pos.y";
}  // namespace

Fireman::Fireman()
{
    m_equipment = MaterialLibrary::EquipmentHose;
    m_registry.RegisterCategory("Fireman");
    // Only the aim offset goes through the registry; the hose points are saved by Write and Read.
    m_registry.RegisterData("HoseOffset", &m_hoseOffset);
    m_fireEngine.RegisterData(m_registry, "FireEngine");
}

Fireman::~Fireman()
{
    m_hose.clear();
    // Stopped only when a sound is running and a sound system exists.
    if (g_soundSystem && m_hoseSound != -1)
        g_soundSystem->StopAllSounds(m_hoseSound, false);
}

void Fireman::Update(float dt)
{
    Entity::Update(dt);
    World* world = TheWorld();
    if (IsLoaded())
    {
        // Riding home, the hose is rolled up.
        const WorldObject* vehicle = world->GetObject(m_carrierId);
        if (vehicle && vehicle->m_type == TypeFireEngine)
        {
            // The carrier he rides in becomes his engine when it is one, so he goes back to
            // whichever engine brought him home.
            m_fireEngine = vehicle->m_id;
            m_hose.clear();
        }
        return;
    }
    if (IsIncapacitated())
    {
        StopHoseSound();
        return;
    }
    // Squad membership alone decides between duty and going home.
    if (world->m_squadSystem->LookupSquad(m_id))
        UpdateOnDuty(dt);
    else
        ReturnToEngine(dt);
}

void Fireman::UpdateOnDuty(float dt)
{
    // Manual aim needs the key held and him selected. LookForFires can re-aim him once its timer
    // runs out.
    if (IsInterfaceKeyHeld(kAimHoseKey) && IsSelectedInInterface(m_id))
        AimHose(InterfaceMousePosition());
    UpdateHose();
    if (!Spray())
        StopHoseSound();
    LookForFires(dt);
}

bool Fireman::Spray()
{
    // Capped again here, because a loaded offset does not pass through AimHose's cap.
    const float length = std::min(m_hoseOffset.Mag(), MaxHoseLength);
    // No spray while walking to a set target, while moving, or with the aim 1 cell or less away.
    if (m_aiSetTarget || m_vel.Mag() >= StandingSpeed || length <= MinSprayLength)
        return false;
    World* world = TheWorld();
    if (world->m_effectsSystem)
        CreateHoseSpray(*world->m_effectsSystem, m_pos, m_hoseOffset);
    const Vector2 aim = m_pos + m_hoseOffset;
    // The circling angle comes from world time, so every fireman's spray turns in step.
    const float angle = static_cast<float>(kSprayCircleRate * world->m_timeIndex);
    const Vector2 circling = Vector2(std::sin(angle), std::cos(angle)) * (length * kSprayCircleShare);
    // A 3x3 block of cells around the circling aim point.
    for (int i = -1; i <= 1; ++i)
    {
        for (int j = -1; j <= 1; ++j)
        {
            // Floored, so that an aim past the edge wets nothing on it.
            const int x = static_cast<int>(std::floor(aim.x + i + circling.x));
            const int y = static_cast<int>(std::floor(aim.y + j + circling.y));
            if (!world->ValidCell(x, y))
                continue;
            float amount = kSprayWater / length;
            if (i != 0)
                amount *= kSprayEdgeShare;
            if (j != 0)
                amount *= kSprayEdgeShare;
            world->m_waterSystem->LeakWater(x, y, amount, true);
        }
    }
    // Started only once; the handle is kept until StopHoseSound clears it.
    if (m_hoseSound == -1 && g_soundSystem)
        m_hoseSound = g_soundSystem->TriggerEvent(GetSoundObjectId(), "HoseOn");
    return true;
}

void Fireman::StopHoseSound()
{
    // Only a running sound is stopped, so "HoseOff" plays once per spell of spraying, not on every
    // update spent without spraying.
    if (m_hoseSound == -1)
        return;
    if (g_soundSystem)
        g_soundSystem->StopAllSounds(m_hoseSound, false);
    m_hoseSound = -1;
    TriggerSound("HoseOff");
}

void Fireman::LookForFires(float dt)
{
    // The countdown runs only while he stands still.
    if (m_vel.Mag() >= StandingSpeed)
        return;
    m_searchTimer -= dt;
    if (m_searchTimer > 0.0f)
        return;
    m_searchTimer = SearchInterval;
    World* world = TheWorld();
    // A fire within KeepAimRadius of the current aim keeps the aim where it is.
    if (IsAiming())
    {
        const Vector2 aim = m_pos + m_hoseOffset;
        LList<ObjectId> fires;
        world->GetNearbyObjects(aim.x, aim.y, KeepAimRadius, fires, TypeFire);
        if (fires.Size() > 0)
            return;
    }
    const WorldObject* fire = world->GetObject(
        world->GetNearestObject(static_cast<int>(m_pos.x), static_cast<int>(m_pos.y), TypeFire));
    // The nearest fire within hose reach is aimed at; otherwise the zero vector stops aiming.
    if (fire && (fire->m_pos - m_pos).Mag() <= MaxHoseLength)
        AimHose(fire->m_pos);
    else
        AimHose(Vector2());
}

void Fireman::ReturnToEngine(float dt)
{
    StopHoseSound();
    WorldObject* engine = TheWorld()->GetObject(m_fireEngine);
    // With no engine, or a broken one, he walks off the map and is deleted on arrival.
    if (!engine || engine->IsBroken())
    {
        if (UpdateLeaving(dt))
            m_delete = true;
        return;
    }
    m_dest = engine->m_pos;
    PlotRouteToDestination();
    if (WalkTowardsDestination(dt, kWalkSpeed, Vector2()))
        engine->LoadObjectInto(m_id, FirstFreeSlot);
}

void Fireman::AimHose(const Vector2& point)
{
    // The zero point only clears the offset and leaves his movement alone.
    if (point.x == 0.0f && point.y == 0.0f)
    {
        m_hoseOffset.Zero();
        return;
    }
    // Aiming halts him: route, destination, set-target flag and velocity are all cleared, so
    // Spray's checks for moving and set targets pass.
    ClearRouting();
    m_dest.Zero();
    m_aiSetTarget = false;
    m_vel.Zero();
    m_hoseOffset = point - m_pos;
    const float length = m_hoseOffset.Mag();
    // A point 40 away is scaled by 20/40, giving an offset of length 20.
    if (length > MaxHoseLength)
        m_hoseOffset *= MaxHoseLength / length;
}

void Fireman::UpdateHose()
{
    // A new hose starts with two points behind the engine. Without an engine there is no hose and
    // nothing more is done.
    if (m_hose.empty())
    {
        if (const WorldObject* engine = TheWorld()->GetObject(m_fireEngine))
        {
            m_hose.push_back(engine->m_pos + kHoseStartFromEngine);
            m_hose.push_back(engine->m_pos + kHoseBendFromEngine);
        }
        if (m_hose.empty())
            return;
    }
    // The hose changes only while he walks.
    if (m_vel.Mag() < StandingSpeed)
        return;
    // Walking back along the hose rolls up what lies beyond the point he
    // has come back to.
    const float fromLast = (m_pos - m_hose.back()).Mag();
    size_t nearest = m_hose.size();
    float nearestDistance = fromLast;
    for (size_t k = 0; k + 1 < m_hose.size(); ++k)
    {
        const float distance = (m_pos - m_hose[k]).Mag();
        if (distance < nearestDistance)
        {
            nearest = k;
            nearestDistance = distance;
        }
    }
    // A nearer point cuts off everything after it: with 5 points and the nearest at index 2, 3 are
    // kept. Otherwise a new point is laid once he is more than HosePointSpacing from the last.
    if (nearest < m_hose.size())
        m_hose.resize(nearest + 1);
    else if (fromLast > HosePointSpacing)
        m_hose.push_back(m_pos);
}

void Fireman::PlayerSetsTarget(float x, float y, const ObjectId& /*target*/)
{
    // Zeroed so he looks for fires on the first update he stands after the move.
    m_searchTimer = 0.0f;
    TriggerSound("MoveOrderIssued");
    AiSetsTarget(x, y, 0.0f, 0.0f, kWalkSpeed);
}

void Fireman::Write(Directory* directory)
{
    Entity::Write(directory);
    Directory* hose = directory->AddDirectory(kHoseKey);
    // Every point goes into its own sub-directory under the same key.
    for (const Vector2& point : m_hose)
    {
        Directory* saved = hose->AddDirectory(kHosePointKey);
        saved->CreateData(kHosePointX, point.x);
        saved->CreateData(kHosePointY, point.y);
    }
}

void Fireman::Read(Directory* directory)
{
    Entity::Read(directory);
    const Directory* hose = directory->GetDirectory(kHoseKey);
    if (!hose)
        return;
    // Points are taken in stored order.
    for (int slot = 0; slot < hose->NumDirectorySlots(); ++slot)
    {
        // Slots without a directory are skipped.
        if (const Directory* saved = hose->GetDirectoryAt(slot))
            m_hose.emplace_back(saved->GetDataFloat(kHosePointX), saved->GetDataFloat(kHosePointY));
    }
}
