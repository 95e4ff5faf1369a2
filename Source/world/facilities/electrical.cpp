/*
 * Runs each electrical object's update. Outdoor lamps run straight from their switch; every other
 * object sets its demand from its type, asks the power system for it, may short out in floor
 * water, and plays a switch sound when its running state changes. UpdatePower settles m_powered
 * and m_on first, UpdateShortOut reads that fresh m_on, and UpdateSwitchSound compares the result
 * with the state held before the update.
 */
#include "world/facilities/electrical.h"

#include <utility>

#include "math/random.h"
#include "sound/sound_system.h"
#include "world/facilities/power_system.h"
#include "world/facilities/water_system.h"
#include "world/material_library.h"
#include "world/render_queries.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_cell.h"

namespace
{

// Damage that breaks whatever it hits.
constexpr float kLethalDamage = 99999.0f;
// Floor water deeper than this can short out a running appliance, which
// then does so on this share of its updates.
constexpr float kShortOutWater = 0.01f;
constexpr float kShortOutChance = 0.1f;
constexpr int kShortOutSparks = 50;

}  // namespace

Electrical::Electrical()
{
    m_registry.RegisterData("Switch", &m_switch);
    m_registry.RegisterData("Powered", &m_powered);
    m_registry.RegisterData("On", &m_on);
    m_registry.RegisterData("ExternalPower", &m_externalPower);
}

void Electrical::Initialise()
{
    WorldObject::Initialise();
    // The chair is never left live, placed or loaded.
    if (m_type == TypeElectricChair)
        Switch(false);
    // Switch only changes m_switch, so this sound follows the saved or placed m_on; m_on itself is
    // recomputed only in Update.
    if (m_on)
        PlaySwitchSound("SwitchOn");
}

void Electrical::Update(float dt)
{
    WorldObject::Update(dt);

    // A lamp outdoors is a street light, fed from outside the prison.
    if (m_type == TypeLight && !TheWorld()->GetCell(static_cast<int>(m_pos.x), static_cast<int>(m_pos.y))->m_indoor)
    {
        m_powered = true;
        m_on = m_switch;
        return;
    }

    m_demand = GetDemand(m_type);
    // Taken before UpdatePower changes m_on, so UpdateSwitchSound can tell an on-to-off change
    // from an off-to-on one.
    const bool wasOn = m_on;
    UpdatePower();
    UpdateShortOut();
    UpdateSwitchSound(wasOn);
}

void Electrical::UpdatePower()
{
    PowerSystem& power = *TheWorld()->m_powerSystem;
    // A broken object would only load its station for nothing.
    if (m_switch && m_damage <= BrokenPowerDamage)
    {
        if (m_type == TypePowerStation)
            m_powered = true;
        else
            m_powered = power.RequestPower(m_id, m_demand);
        m_on = m_powered;
    }
    else
    {
        // Off or broken: the object does not run, but m_powered still reports whether its demand
        // could be met.
        m_on = false;
        m_powered = power.PowerAvailable(m_id, m_demand);
    }
}

void Electrical::UpdateShortOut()
{
    if (!m_on || m_damage >= 1.0f || !RequiresHighPower(m_type))
        return;
    World* world = TheWorld();
    const WaterSystemCell* water =
        std::as_const(*world->m_waterSystem).GetCell(static_cast<int>(m_pos.x), static_cast<int>(m_pos.y));
    // It needs water deeper than 0.01 on its cell and a roll under 0.1, so a running appliance
    // standing in water shorts out on about one update in ten.
    if (water->m_water <= kShortOutWater || g_random.frand(1.0f) >= kShortOutChance)
        return;

    Damage(kLethalDamage, nullptr);
    if (world->m_effectsSystem)
    {
        for (int i = 0; i < kShortOutSparks; ++i)
            CreateSpark(*world->m_effectsSystem, m_pos);
    }
    if (g_soundSystem)
        g_soundSystem->TriggerEvent(GetSoundObjectId(), "WaterShortOut");

    // Every neighbour gets a fire placed at its position, and entities among them also take lethal
    // damage.
    LList<ObjectId> around;
    world->GetNeighbourObjects(m_id, around, true);
    for (int i = 0; i < around.Size(); ++i)
    {
        WorldObject* object = world->GetObject(around[i]);
        if (!object)
            continue;
        MaterialLibrary::ApplyObject(static_cast<int>(object->m_pos.x), static_cast<int>(object->m_pos.y),
                                     Vector2(0.0f, 1.0f), TypeFire, true);
        if (IsEntity(object->m_type))
            object->Damage(kLethalDamage, nullptr);
    }
}

void Electrical::UpdateSwitchSound(bool wasOn)
{
    // Runs after the short-out, so any object damaged beyond 0.9 is forced off here even if
    // UpdatePower ran it; SwitchOff plays only if it was on before this update.
    if (m_damage > BrokenPowerDamage)
    {
        m_on = false;
        if (wasOn)
            PlaySwitchSound("SwitchOff");
    }
    else if (wasOn && !m_on)
        PlaySwitchSound("SwitchOff");
    else if (!wasOn && m_on)
        PlaySwitchSound("SwitchOn");
}

void Electrical::PlaySwitchSound(const char* event)
{
    if (!g_soundSystem)
        return;
    // The previous switch sound is stopped first, so an off sound never overlaps a lingering on
    // sound.
    if (m_switchSound != -1)
        g_soundSystem->StopAllSounds(m_switchSound, false);
    m_switchSound = g_soundSystem->TriggerEvent(GetSoundObjectId(), event);
}

void Electrical::Switch(bool on)
{
    // Externally powered objects ignore the call, so their switch keeps its value.
    if (!m_externalPower)
        m_switch = on;
}

bool Electrical::RequiresHighPower(int type)
{
    switch (type)
    {
        case TypeElectricChair:
        case TypeCooker:
        case TypeFridge:
        case TypeWaterPumpStation:
        case TypeMetalDetector:
        case TypeCctvMonitor:
        case TypeLaundryMachine:
        case TypeWorkshopSaw:
        case TypeWorkshopPress: return true;
        default: return false;
    }
}

bool Electrical::IsSwitchable(int type)
{
    return type == TypePowerStation || type == TypeCapacitor || type == TypePowerSwitch ||
           type == TypeElectricChair;
}

float Electrical::GetDemand(int type)
{
    switch (type)
    {
        case TypeElectricChair: return 100.0f;
        case TypeWaterPumpStation: return 25.0f;
        case TypeCooker:
        case TypeFridge:
        case TypeMetalDetector:
        case TypeCctvMonitor:
        case TypeLaundryMachine:
        case TypeWorkshopSaw:
        case TypeWorkshopPress: return 10.0f;
        case TypeLight:
        case TypeCctv: return 1.0f;
        default: return 0.0f;
    }
}
