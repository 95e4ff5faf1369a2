#include "world/stack.h"

#include <algorithm>

#include "math/random.h"
#include "math/vector3.h"
#include "sound/sound_system.h"
#include "world/material_library.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// How far from the pile's centre a taken item may land, before it is kept
// inside the pile's cell.
constexpr float kTakeScatter = 0.2f;
constexpr float kPi = 3.14159265f;


float WorldTime()
{
    World* world = TheWorld();
    return world ? static_cast<float>(world->m_timeIndex) : Stack::NeverAccessed;
}
}  // namespace

Stack::Stack()
{
    m_registry.RegisterCategory("Stack");
    m_registry.RegisterData("Contents", &m_contents);
    m_registry.RegisterData("Quantity", &m_quantity);
    // Registered while it still says "never", so a real time always differs
    // from the default and is always written: a pile saved unwritten would
    // otherwise read back as made at the moment of loading.
    m_registry.RegisterData("LastAccess", &m_lastAccess);
    m_registry.ProvideEnum("Contents", NumObjects, s_objectNames);
    m_lastAccess = WorldTime();
}

void Stack::Read(Directory* directory)
{
    // A file without the key has nothing to say about the last access.
    m_lastAccess = NeverAccessed;
    WorldObject::Read(directory);
}

void Stack::Update(float dt)
{
    WorldObject::Update(dt);
    // An overdrawn pile is as empty as an exhausted one.
    if (m_quantity <= 0)
        m_delete = true;
}

void Stack::AddItems(int count)
{
    m_quantity += count;
    m_lastAccess = WorldTime();
    if (g_soundSystem)
        g_soundSystem->TriggerEvent(MaterialLibrary::GetObject(m_contents).m_name.c_str(), "Stack",
                                    Vector3(m_pos.x, m_pos.y, 0.0f));
}

ObjectId Stack::TakeObject()
{
    m_lastAccess = WorldTime();
    World* world = TheWorld();
    if (!world || m_quantity <= 0 || m_contents <= TypeNone)
        return ObjectId();
    WorldObject* item = Create(m_contents);
    if (!item)
        return ObjectId();

    float dy = g_random.sfrand(kTakeScatter);
    float dx = g_random.sfrand(kTakeScatter);
    float cellX = static_cast<float>(static_cast<int>(m_pos.x));
    float cellY = static_cast<float>(static_cast<int>(m_pos.y));
    item->m_pos.Set(std::clamp(m_pos.x + dx, cellX, cellX + 1.0f), std::clamp(m_pos.y + dy, cellY, cellY + 1.0f));
    item->m_or = m_or;
    item->m_or.Rotate(g_random.sfrand(kPi));
    item->m_subType = m_subType;

    world->AddObject(item);
    --m_quantity;
    return item->m_id;
}

bool Stack::AccessedRecently() const
{
    World* world = TheWorld();
    return world && world->m_timeIndex - m_lastAccess < RecentAccessMinutes;
}
