#include "world/world_object.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "debug/debug_utils.h"
#include "math/vector3.h"
#include "sound/sound_system.h"
#include "tosser/prefetch.h"
#include "world/people/entity.h"
#include "world/people/entity_needs_library.h"
#include "world/material_library.h"
#include "world/facilities/power_system.h"
#include "world/prop.h"
#include "world/stack.h"
#include "world/facilities/water_system.h"
#include "world/render_queries.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// How far an object may drift from its cached drawing before the drawing
// no longer tells where its load slots are.
// Carried objects and loads of carried containers are drawn over the carrier
// unless he faces up.
constexpr float kCarriedDepthBonus = 1500.0f;
constexpr float kIncapacitatedDepthPenalty = 1000.0f;
constexpr float kDepthPerLayer = 1000.0f;
constexpr float kDepthPerColumn = 0.1f;
constexpr float kFacingUpLimit = -0.5f;
constexpr float kHeavyDamage = 0.5f;
// Sprites of rotate types 0 to 2 turn their footprint with them when the
// object faces sideways.
constexpr int kLastTurningRotateType = 2;
constexpr float kSidewaysFacing = 0.9f;
constexpr float kNoWall = 1e-6f;


const ObjectTemplate& Template(int type)
{
    return MaterialLibrary::GetObject(type);
}

const char* TypeName(int type)
{
    return type >= 0 && type < WorldObject::NumObjects ? WorldObject::s_objectNames[type] : "?";
}

bool IsBlocking(World* world, int x, int y)
{
    return world->GetCell(x, y)->GetMaterial()->m_blockMovement;
}

// Clamps v into [low, high], testing the upper bound first.
float ClampUpperFirst(float v, float low, float high)
{
    if (v > high)
        return high;
    if (v < low)
        return low;
    return v;
}

// A new object is kept inside [0, cells - 1]; one that a load brings back
// anywhere in the last cell stays put, or saving, loading and saving again
// would move him: the update keeps people up to cells - 0.5, and a push
// after that clamp can carry one a little further.
float ClampOntoNewObjectRange(float v, int cells)
{
    if (v >= static_cast<float>(cells))
        return cells - 1.0f;
    if (v < 0.0f)
        return 0.0f;
    return v;
}
}  // namespace

WorldObject::WorldObject()
{
    m_obstruction.m_parent = this;

    m_registry.RegisterCategory("WorldObject");
    m_id.RegisterData(m_registry, "Id");
    m_registry.RegisterData("Type", &m_type);
    m_registry.RegisterData("SubType", &m_subType);
    m_registry.RegisterData("Pos", &m_pos);
    m_registry.RegisterData("Or", &m_or);
    m_registry.RegisterData("Walls", &m_walls);
    m_registry.RegisterData("Damage", &m_damage);
    m_registry.RegisterData("Carried", &m_carried);
    m_registry.RegisterData("Loaded", &m_loaded);
    m_registry.RegisterData("Locked", &m_locked);
    m_registry.RegisterData("Garbage", &m_garbage);
    m_registry.RegisterData("Name", &m_name);
    m_registry.RegisterData("Hidden", &m_hidden);
    m_carrierId.RegisterData(m_registry, "CarrierId");
    for (int i = 0; i < MaxLoadSlots; ++i)
    {
        char key[16];
        snprintf(key, sizeof(key), "Slot%d", i);
        m_slots[i].RegisterData(m_registry, key);
    }
    m_registry.ProvideEnum("Type", NumObjects, s_objectNames);
}

WorldObject::~WorldObject()
{
    m_obstruction.RemoveObstruction();
    if (m_loaded)
        NotifyUnloaded();

    World* world = TheWorld();
    // Whatever NotifyInstalled registered with the networks is taken out again.
    if (world && (IsUtility(m_type) || IsElectrical(m_type)))
    {
        if (world->m_powerSystem)
            world->m_powerSystem->NotifyUtilityDestroyed(this);
        if (world->m_waterSystem)
            world->m_waterSystem->NotifyUtilityDestroyed(this);
    }

    for (ObjectId& slot : m_slots)
    {
        if (!slot.IsValid())
            continue;
        if (WorldObject* loaded = world ? world->GetObject(slot) : nullptr)
            loaded->NotifyUnloaded();
        slot.SetInvalid();
    }

    if (world && world->m_entityNeedsLibrary)
        world->m_entityNeedsLibrary->NotifyProviderDestroyed(this);
    if (g_soundSystem)
        g_soundSystem->StopAllSounds(GetSoundObjectId(), nullptr);
}

void WorldObject::Initialise()
{
    World* world = TheWorld();
    AppAssert(world);
    m_pos.x = ClampOntoNewObjectRange(m_pos.x, world->m_numCellsX);
    m_pos.y = ClampOntoNewObjectRange(m_pos.y, world->m_numCellsY);

    m_obstruction.Update();
    if (world->m_entityNeedsLibrary)
        world->m_entityNeedsLibrary->NotifyProviderCreated(this);
    if (g_soundSystem)
        g_soundSystem->TriggerEvent(GetSoundObjectId(), "Begin");
}

void WorldObject::Update(float /*dt*/)
{
    World* world = TheWorld();
    AppAssert(world);
    m_pos.x = ClampUpperFirst(m_pos.x, 0.5f, world->m_numCellsX - 0.5f);
    m_pos.y = ClampUpperFirst(m_pos.y, 0.5f, world->m_numCellsY - 0.5f);

    if (m_carried > 0)
    {
        --m_carried;
        if (m_carried == 0)
            m_carrierId.SetInvalid();
    }

    m_obstruction.Update();

    // Loads follow their container before its depth is taken.
    for (int i = 0; i < MaxLoadSlots; ++i)
    {
        WorldObject* loaded = m_slots[i].IsValid() ? world->GetObject(m_slots[i]) : nullptr;
        if (!loaded)
            continue;
        Vector2 pos, facing;
        GetSlotPosition(i, pos, facing);
        loaded->m_pos = pos;
        loaded->m_or = facing;
    }

    bool isEntity = IsEntity(m_type);
    m_renderDepth = Template(m_type).m_renderDepth * kDepthPerLayer;
    if (IsBeingCarried() && !isEntity)
    {
        WorldObject* carrier = world->GetObject(m_carrierId);
        if (carrier && carrier->m_or.y > kFacingUpLimit)
            m_renderDepth += kCarriedDepthBonus;
    }
    if (m_loaded)
    {
        WorldObject* container = world->GetObject(m_carrierId);
        if (container && container->IsBeingCarried() && !IsEntity(container->m_type))
        {
            WorldObject* carrier = world->GetObject(container->m_carrierId);
            if (carrier && carrier->m_or.y > kFacingUpLimit)
                m_renderDepth += kCarriedDepthBonus;
        }
    }
    if (isEntity)
    {
        const Entity* entity = AsPerson();
        if (entity && entity->IsIncapacitated())
            m_renderDepth -= kIncapacitatedDepthPenalty;
    }
    m_renderDepth += m_pos.y - kDepthPerColumn * m_pos.x;
}

void WorldObject::RenderPreEffects()
{
}

void WorldObject::Damage(float amount, Entity* /*attacker*/)
{
    const ObjectTemplate& objectTemplate = Template(m_type);
    float toughness = objectTemplate.m_toughness;
    // A toughness of zero would make any hit infinite, a negative one would
    // turn hits into repairs: take such a hit as on an ordinary object.
    if (!(toughness > 0.0f))
    {
        AppDebugOut("WorldObject WARNING : Object type '%s' has Toughness %f; taking the damage as for 1\n",
                    TypeName(m_type), toughness);
        toughness = 1.0f;
    }
    m_damage += amount / toughness;
    if (m_damage < 0.0f)
        m_damage = 0.0f;
    if (m_damage > 1.0f)
        m_damage = 1.0f;

    int madeOf = objectTemplate.m_madeOf;
    if (madeOf > MaterialLibrary::MadeOfNone && madeOf < MaterialLibrary::NumMadeOf && g_soundSystem)
    {
        std::string event = MaterialLibrary::s_madeOfNames[madeOf];
        event += m_damage < kHeavyDamage ? "Light" : "Heavy";
        g_soundSystem->TriggerEvent("_Damage", event.c_str(), Vector3(m_pos.x, m_pos.y, 0.0f));
    }
}

void WorldObject::Destroy()
{
}

void WorldObject::GetSlotPosition(int slot, Vector2& pos, Vector2& facing)
{
    // Without a place of its own a load sits on its container, never at the
    // map's corner.
    pos = m_pos;
    facing = m_or;

    if (!RenderedSlotPosition(*this, slot, pos))
        GetFootprintSlotPosition(slot, pos);
}

void WorldObject::GetFootprintSlotPosition(int slot, Vector2& pos)
{
    float x, y, w, h;
    GetBounds(x, y, w, h);
    // The squares are counted row by row, a row holding ceil(w) of them.
    // Worked out rather than walked, so that a position far off the grid,
    // where adding 1 to a float changes nothing, cannot stall the count.
    double columns = std::ceil(static_cast<double>(w));
    double rows = std::ceil(static_cast<double>(h));
    if (slot < 0 || !(columns >= 1.0) || !(rows >= 1.0))
        return;
    double row = std::floor(slot / columns);
    if (row >= rows)
        return;
    double column = slot - row * columns;
    pos.Set(static_cast<float>(x + column + 0.5), static_cast<float>(y + row + 0.5));
}

void WorldObject::LoadObjectInto(const ObjectId& id, int slot)
{
    World* world = TheWorld();
    WorldObject* object = world ? world->GetObject(id) : nullptr;
    if (!object)
        return;

    // The library keeps NumSlots within the slots an object has.
    int numSlots = Template(m_type).m_numSlots;
    if (slot == FirstFreeSlot)
    {
        slot = -1;
        for (int i = 0; i < numSlots && slot == -1; ++i)
            if (!m_slots[i].IsValid())
                slot = i;
        if (slot == -1)
            return;
    }
    if (slot < 0 || slot >= numSlots)
        return;

    // An occupant that has gone leaves the slot free.
    if (m_slots[slot].IsValid() && world->GetObject(m_slots[slot]))
    {
        ObjectId occupant = m_slots[slot];
        ObjectId pile = world->ConsiderStackingObject(occupant, id);
        // Joined the occupant's pile, or could not be piled with it: either
        // way the occupant keeps the slot.
        if (pile == occupant || !pile.IsValid())
            return;
        // The two became a new pile, which takes the slot.
        m_slots[slot].SetInvalid();
        LoadObjectInto(pile, slot);
        return;
    }

    Vector2 pos, facing;
    GetSlotPosition(slot, pos, facing);
    object->NotifyLoadedInto(m_id);
    object->m_pos = pos;
    object->m_or = facing;
    m_slots[slot] = id;
}

void WorldObject::NotifyObjectUnloaded(const ObjectId& id)
{
    for (ObjectId& slot : m_slots)
        if (slot == id)
            slot.SetInvalid();
}

void WorldObject::NotifyLoadedInto(const ObjectId& container)
{
    m_loaded = true;
    m_carrierId = container;
}

void WorldObject::NotifyCarried(const ObjectId& carrier)
{
    m_carrierId = carrier;
    m_carried = CarriedUpdates;
}

void WorldObject::NotifyDropped()
{
    m_carried = 0;
    m_carrierId.SetInvalid();
    PlayDropSound();
}

void WorldObject::PlayDropSound()
{
    if (!g_soundSystem)
        return;
    Vector3 pos(m_pos.x, m_pos.y, 0.0f);
    if (m_type != TypeStack)
    {
        g_soundSystem->TriggerEvent(Template(m_type).m_name.c_str(), "Drop", pos);
        return;
    }
    // Only a real pile of building material makes a noise when it lands.
    Stack* stack = dynamic_cast<Stack*>(this);
    if (stack && stack->m_quantity >= 2 && IsMaterial(stack->m_contents))
        g_soundSystem->TriggerEvent(Template(stack->m_contents).m_name.c_str(), "DropStack", pos);
}

void WorldObject::NotifyUsedAsNeedProvider(const std::string& /*need*/)
{
}

void WorldObject::Read(Directory* directory)
{
    m_registry.Read(directory);
}

void WorldObject::Write(Directory* directory)
{
    m_registry.Write(directory, true);
}

void WorldObject::PrefetchForWrite(int step) const
{
    // The object up to its registry's end: the registry's inline items come
    // with it; the fields are asked for once the items are in.
    if (step == 3)
        PrefetchBytes(this, reinterpret_cast<const char*>(&m_registry + 1) - reinterpret_cast<const char*>(this));
    else
        PrefetchSaved(step);
}

void WorldObject::PrefetchSaved(int step) const
{
    if (step == 2)
        m_registry.PrefetchItems();
    else if (step == 1)
        m_registry.PrefetchFields();
}

void WorldObject::GetBounds(float& x, float& y, float& w, float& h)
{
    const ObjectTemplate& objectTemplate = Template(m_type);
    w = static_cast<float>(objectTemplate.m_width);
    h = static_cast<float>(objectTemplate.m_height);

    int rotateType = ObjectSpriteRotateType(objectTemplate.m_sprite);
    if (rotateType >= 0 && rotateType <= kLastTurningRotateType && std::fabs(m_or.x) > kSidewaysFacing)
        std::swap(w, h);

    if (m_type == TypeProp)
    {
        if (Prop* prop = dynamic_cast<Prop*>(this))
        {
            w = static_cast<float>(prop->m_width);
            h = static_cast<float>(prop->m_height);
        }
    }

    x = m_pos.x - w / 2.0f;
    y = m_pos.y - h / 2.0f;
}

void WorldObject::DetermineNearestWalls()
{
    m_walls.Zero();
    World* world = TheWorld();
    if (!world)
        return;
    float x, y, w, h;
    GetBounds(x, y, w, h);

    for (int i = static_cast<int>(x); i < x + w; ++i)
        if (IsBlocking(world, i, static_cast<int>(y - 1.0f)))
            m_walls.y = -1.0f;
    if (std::fabs(m_walls.y) < kNoWall)
    {
        for (int i = static_cast<int>(x); i < x + w; ++i)
            if (IsBlocking(world, i, static_cast<int>(y + h)))
                m_walls.y = 1.0f;
    }

    for (int j = static_cast<int>(y); j < y + h; ++j)
        if (IsBlocking(world, static_cast<int>(x - 1.0f), j))
            m_walls.x = -1.0f;
    if (std::fabs(m_walls.x) < kNoWall)
    {
        for (int j = static_cast<int>(y); j < y + h; ++j)
            if (IsBlocking(world, static_cast<int>(x + w), j))
                m_walls.x = 1.0f;
    }
}

void WorldObject::EnsureNotInWall()
{
    World* world = TheWorld();
    if (!world)
        return;
    WorldCell* cell = world->GetCell(static_cast<int>(m_pos.x), static_cast<int>(m_pos.y));
    if (!cell->GetMaterial()->m_blockMovement)
        return;

    for (int dx = -1; dx <= 1; ++dx)
    {
        for (int dy = -1; dy <= 1; ++dy)
        {
            WorldCell* other = world->GetCell(static_cast<int>(m_pos.x + dx), static_cast<int>(m_pos.y + dy));
            if (!other->GetMaterial()->m_blockMovement && other->m_indoor == cell->m_indoor)
            {
                m_pos += Vector2(static_cast<float>(dx), static_cast<float>(dy));
                return;
            }
        }
    }
}

void WorldObject::NotifyInstalled()
{
    World* world = TheWorld();
    if (!world || !(IsUtility(m_type) || IsElectrical(m_type)))
        return;
    if (world->m_powerSystem)
        world->m_powerSystem->NotifyUtilityCreated(this);
    if (world->m_waterSystem)
        world->m_waterSystem->NotifyUtilityCreated(this);
}

bool WorldObject::IsBeingCarried() const
{
    if (m_carried == 0)
        return false;
    World* world = TheWorld();
    WorldObject* carrier = world ? world->GetObject(m_carrierId) : nullptr;
    return carrier && IsEntity(carrier->m_type);
}

bool WorldObject::IsCarrying(const ObjectId& id) const
{
    for (const ObjectId& slot : m_slots)
        if (slot == id)
            return true;
    return false;
}

void WorldObject::NotifyUnloaded()
{
    if (m_loaded)
    {
        World* world = TheWorld();
        if (WorldObject* container = world ? world->GetObject(m_carrierId) : nullptr)
            container->NotifyObjectUnloaded(m_id);
        m_carrierId.SetInvalid();
        m_loaded = false;
    }
    m_locked = false;
}

bool WorldObject::IsInsideDeliveryTruck() const
{
    World* world = TheWorld();
    return world &&
           world->LookupObject(static_cast<int>(m_pos.x), static_cast<int>(m_pos.y), TypeSupplyTruck).IsValid();
}

SoundObjectId WorldObject::GetSoundObjectId() const
{
    return SoundObjectId(m_id.m_index, m_id.m_uniqueId);
}
