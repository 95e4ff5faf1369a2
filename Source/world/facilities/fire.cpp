#include "world/facilities/fire.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "math/random.h"
#include "math/vector3.h"
#include "sound/sound_system.h"
#include "tosser/llist.h"
#include "world/facilities/water_system.h"
#include "world/material_library.h"
#include "world/render_queries.h"
#include "world/security/danger_map.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_cell.h"

namespace
{
// Cell fuel is halved on bare ground and metal, a tenth on burnt ground,
// and a fifth in a wall; every fire then differs by up to a third.
constexpr float kBurntFuelShare = 0.1f;
constexpr float kBareFuelShare = 0.5f;
constexpr float kWallFuelShare = 0.2f;
constexpr float kFuelSpread = 0.33f;
// The burn timer restarts between these many intensity-seconds.
constexpr float kBurnIntervalMin = 1.0f;
constexpr float kBurnIntervalSpread = 1.0f;
// A burn step wears this much condition per unit of intensity, and walls
// ten times as much.
constexpr float kFloorBurn = 10.0f;
constexpr float kWallBurn = 100.0f;
constexpr float kMinCondition = 1.0f;
constexpr float kMaxCondition = 100.0f;
// At or below this the cell has burnt out; at or below the other the fire
// may spread.
constexpr float kBurntCondition = 10.0f;
constexpr float kSpreadCondition = 33.0f;
constexpr float kSpreadChancePerIntensity = 0.5f;
constexpr float kJumpChance = 0.5f;
constexpr float kCollapseChance = 0.25f;
// Burnt items take this share of the intensity as damage.
constexpr float kItemBurnPerIntensity = 0.1f;
constexpr float kDestroyedDamage = 1.0f - 1.0e-6f;
// How far around the fires are counted for the roar.
constexpr float kNearbyRadius = 1.0f;

const char* const kWorldSounds = "_World";

bool IsBurnt(int material)
{
    return material == MaterialLibrary::MaterialBurntFloor || material == MaterialLibrary::MaterialBurntWall;
}

bool IsSpared(const WorldObject& object)
{
    const int type = object.m_type;
    return type == WorldObject::TypeWindow || type == WorldObject::TypeWindowLarge || type == WorldObject::TypeFire ||
           object.m_garbage || WorldObject::IsUtility(type);
}

bool HasFire(World& world, int x, int y)
{
    return world.LookupObject(x, y, WorldObject::TypeFire).IsValid();
}
}  // namespace

const std::string Fire::s_soundNames[NumSounds] = {"BurnSmall", "BurnLarge"};
int Fire::s_globalFireCount = 0;
int Fire::s_globalFireSoundTracker = -1;

Fire::Fire()
{
    m_registry.RegisterData("Timer", &m_timer);
    m_registry.RegisterData("Fuel", &m_fuel);
    m_registry.RegisterData("Intensity", &m_intensity);
    m_ambience.Initialise(s_objectNames[TypeFire], NumSounds, s_soundNames);
    m_recountTimer = g_random.frand(1.0f);
    if (s_globalFireCount == 0 && g_soundSystem)
        s_globalFireSoundTracker = g_soundSystem->TriggerEvent(kWorldSounds, "FireAlarmStart");
    ++s_globalFireCount;
}

Fire::~Fire()
{
    --s_globalFireCount;
    if (s_globalFireCount > 0)
        return;
    if (g_soundSystem)
    {
        g_soundSystem->TriggerEvent(kWorldSounds, "FireAlarmStop");
        if (s_globalFireSoundTracker != -1)
            g_soundSystem->StopAllSounds(s_globalFireSoundTracker, false);
    }
    s_globalFireSoundTracker = -1;
}

void Fire::Initialise()
{
    WorldObject::Initialise();
    const WorldCell* cell = TheWorld()->GetCell(static_cast<int>(m_pos.x), static_cast<int>(m_pos.y));
    m_fuel = cell->m_indoor ? IndoorFuel : OutdoorFuel;
    if (IsBurnt(cell->m_material))
        m_fuel *= kBurntFuelShare;
    else if (cell->m_material == MaterialLibrary::MaterialMetalFloor ||
             cell->m_material == MaterialLibrary::MaterialDirt)
        m_fuel *= kBareFuelShare;
    if (MaterialLibrary::GetMaterial(cell->m_material).m_blockMovement)
        m_fuel *= kWallFuelShare;
    m_fuel *= 1.0f + g_random.sfrand(kFuelSpread);
    m_timer = kBurnIntervalMin + g_random.frand(kBurnIntervalSpread);
}

void Fire::Update(float dt)
{
    WorldObject::Update(dt);
    m_redraw = true;
    m_ambience.EnsurePlaying(m_nearbyFires > LargeFireCount ? SoundBurnLarge : SoundBurnSmall,
                             Vector3(m_pos.x, m_pos.y, 0.0f));

    World* world = TheWorld();
    const int x = static_cast<int>(m_pos.x);
    const int y = static_cast<int>(m_pos.y);
    m_recountTimer -= dt;
    if (m_recountTimer <= 0.0f)
    {
        LList<ObjectId> fires;
        world->GetNearbyObjects(static_cast<float>(x), static_cast<float>(y), kNearbyRadius, fires, TypeFire);
        m_nearbyFires = fires.Size();
    }
    world->m_dangerMap->AddDanger(x, y, 1.0f);

    // A wet fire only dies down: it neither grows, burns nor spreads.
    const float water = std::as_const(*world->m_waterSystem).GetCell(x, y)->m_water;
    if (water > 0.0f)
    {
        m_intensity -= dt * QuenchRate * water;
        if (m_intensity <= 0.0f)
        {
            if (g_soundSystem)
                g_soundSystem->TriggerEvent(s_objectNames[TypeFire], "Extinguish", Vector3(m_pos.x, m_pos.y, 0.0f));
            m_delete = true;
        }
        return;
    }

    m_intensity = std::clamp(std::min(m_intensity + dt * GrowthRate, IntensityPerFuel * m_fuel), MinIntensity,
                             MaxIntensity);
    m_fuel -= dt;
    if (m_fuel <= 0.0f)
    {
        m_delete = true;
        return;
    }
    m_timer -= dt * m_intensity;
    if (m_timer <= 0.0f)
        BurnStep();
}

void Fire::BurnStep()
{
    m_timer = kBurnIntervalMin + g_random.frand(kBurnIntervalSpread);
    World* world = TheWorld();
    if (world->m_effectsSystem)
        CreateFireSmoke(*world->m_effectsSystem, m_pos);
    const int x = static_cast<int>(m_pos.x);
    const int y = static_cast<int>(m_pos.y);
    BurnObjects(x, y);
    if (BurnCell(x, y) && g_random.frand(1.0f) <= kSpreadChancePerIntensity * m_intensity)
        Spread(x, y);
}

void Fire::BurnObjects(int x, int y)
{
    World* world = TheWorld();
    // A copy: what burns may drop things into the cell as it goes.
    const DArray<ObjectId>& listed = world->GetCell(x, y)->m_objects;
    std::vector<ObjectId> ids;
    for (int i = 0; i < listed.Size(); ++i)
    {
        if (listed.ValidIndex(i))
            ids.push_back(listed[i]);
    }
    for (const ObjectId& id : ids)
    {
        WorldObject* object = world->GetObject(id);
        if (!object || IsSpared(*object))
            continue;
        object->Damage(m_intensity * kItemBurnPerIntensity, nullptr);
        if (object->m_damage >= kDestroyedDamage)
            object->m_garbage = true;
        // People are hurt but feed nothing.
        if (!IsEntity(object->m_type))
            m_fuel += FuelPerItem;
    }
}

bool Fire::BurnCell(int x, int y)
{
    WorldCell* cell = TheWorld()->GetCell(x, y);
    const bool wall = MaterialLibrary::GetMaterial(cell->m_material).m_blockMovement;
    cell->m_condition =
        std::clamp(cell->m_condition - m_intensity * (wall ? kWallBurn : kFloorBurn), kMinCondition, kMaxCondition);
    if (cell->m_condition > kBurntCondition || IsBurnt(cell->m_material))
        return cell->m_condition <= kSpreadCondition;

    int material = MaterialLibrary::MaterialBurntFloor;
    if (wall)
    {
        // Most burnt walls stand, blackened; the fire in one dies with it.
        if (g_random.frand(1.0f) >= kCollapseChance)
            material = MaterialLibrary::MaterialBurntWall;
        m_fuel = 0.0f;
    }
    MaterialLibrary::ApplyMaterial(x, y, material, false);
    cell->m_condition = kBurntCondition;
    return true;
}

void Fire::Spread(int x, int y)
{
    const int dx = static_cast<int>(g_random.rand() % 3) - 1;
    const int dy = static_cast<int>(g_random.rand() % 3) - 1;
    if (dx == 0 && dy == 0)
        return;
    // Off the map there is nothing to catch.
    World& world = *TheWorld();
    int tx = x + dx;
    int ty = y + dy;
    if (!world.ValidCell(tx, ty) || HasFire(world, tx, ty))
        return;
    // A wall may catch, but the fire does not leap past one.
    if (g_random.frand(1.0f) < kJumpChance &&
        !MaterialLibrary::GetMaterial(world.GetCell(tx, ty)->m_material).m_blockMovement)
    {
        tx += dx;
        ty += dy;
        if (!world.ValidCell(tx, ty) || HasFire(world, tx, ty))
            return;
    }
    MaterialLibrary::ApplyObject(tx, ty, Vector2(0.0f, 1.0f), TypeFire, false);
}
