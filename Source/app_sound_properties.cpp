// The game properties that linked sound parameters follow: how many are in a
// crowd, how fast things move, how angry the prison is.
#include <algorithm>
#include <cmath>

#include "app.h"
#include "app_sound_interface.h"
#include "gucci/input.h"
#include "world/facilities/fire_engine.h"
#include "world/people/entity.h"
#include "world/people/thermometer.h"
#include "world/security/contraband_system.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{
// The order must match s_propertyNames, since PropertyIndex turns a name into its position there.
enum
{
    PropertyCameraAltitude,
    PropertyCrowdSize,
    PropertyMouseSpeed,
    PropertySelectionChange,
    PropertyWorldAngerLevel,
    PropertyVelocity,
    PropertyVisitorPopulation,
    PropertyRecentDeaths,
    PropertyShakedownPercentage,
    NumProperties
};
// Saved by name: a linked parameter's link is its index here.
const char* const s_propertyNames[NumProperties] = {
    "CameraAltitude", "CrowdSize",         "MouseSpeed",   "SelectionChange",    "WorldAngerLevel",
    "Velocity",       "VisitorPopulation", "RecentDeaths", "ShakedownPercentage"};

// Every property reads 0 to 100; GetPropertyValue clamps to this range except in the shakedown
// case.
constexpr float kPropertyMax = 100.0f;
// 10 prisoners read 30, and 34 or more reach the clamp at 100.
constexpr float kCrowdSizePerPrisoner = 3.0f;
// A mouse velocity of (3, 4) has magnitude 5 and reads 25.
constexpr float kMouseSpeedPerPixel = 5.0f;
constexpr float kSelectionChangeScale = 50.0f;
constexpr float kVelocityScale = 10.0f;
// Each visitor adds 10, so 10 or more visitors fill the range.
constexpr int kVisitorPopulationPerVisitor = 10;
constexpr float kPercent = 100.0f;

// Returns -1 for an unknown name, which GetPropertyValue reads as 0.
int PropertyIndex(const std::string& name)
{
    for (int i = 0; i < NumProperties; ++i)
        if (name == s_propertyNames[i])
            return i;
    return -1;
}

// Fire engines report their speed and entities the magnitude of their velocity, both times 10;
// rooms, crowds and other objects read 0.
float VelocityOf(World& world, const SoundObjectId& id)
{
    WorldObject* object = id.m_uniqueId >= 0 ? world.GetObject(ObjectId(id.m_index, id.m_uniqueId)) : nullptr;
    if (!object)
        return 0.0f;
    if (auto* engine = dynamic_cast<FireEngine*>(object))
        return engine->m_speed * kVelocityScale;
    if (auto* entity = dynamic_cast<Entity*>(object))
        return entity->m_vel.Mag() * kVelocityScale;
    return 0.0f;
}
}  // namespace

void AppSoundInterface::ListProperties(LList<std::string>& list)
{
    for (const char* name : s_propertyNames)
        list.PutDataAtEnd(name);
}

// The same range serves every property name.
bool AppSoundInterface::GetPropertyRange(const std::string&, float& min, float& max)
{
    min = 0.0f;
    max = kPropertyMax;
    return true;
}

float AppSoundInterface::GetPropertyValue(const std::string& name, const SoundObjectId& id, const Vector3&)
{
    World* world = TheWorld();
    float value = 0.0f;
    switch (PropertyIndex(name))
    {
        case PropertyCameraAltitude:
        {
            Vector3 pos;
            Vector3 front;
            Vector3 up;
            Vector3 vel;
            GetCameraPosition(pos, front, up, vel);
            value = pos.z;
            break;
        }
        case PropertyCrowdSize:
            // Only crowd pseudo-objects have a size; the value comes from the counts of the last
            // UpdateCrowdAmbience, and every other id reads 0.
            for (int category = 0; category < NumCrowds; ++category)
                if (id.m_index == CrowdObjectIndex && GetCrowdObjectId(category).m_uniqueId == id.m_uniqueId)
                    value = m_crowdCounts[category] * kCrowdSizePerPrisoner;
            break;
        case PropertyMouseSpeed:
            if (g_inputManager)
                value = std::hypot(static_cast<float>(g_inputManager->m_mouseVelX),
                                   static_cast<float>(g_inputManager->m_mouseVelY)) *
                        kMouseSpeedPerPixel;
            break;
        case PropertySelectionChange:
        {
            // A zero anchor means no drag; resetting the stored size makes the next drag's first
            // reading a measure only.
            const Vector2 anchor = g_app ? g_app->m_interface.m_anchor : Vector2();
            if (anchor == Vector2())
            {
                m_previousSelectionSize = Vector2();
                break;
            }
            const Vector2 size = g_app->m_interface.m_mousePos - anchor;
            // The first reading of a drag only takes its measure.
            if (m_previousSelectionSize != Vector2())
                value = (std::fabs(size.x - m_previousSelectionSize.x) + std::fabs(size.y - m_previousSelectionSize.y)) *
                        kSelectionChangeScale;
            m_previousSelectionSize = size;
            break;
        }
        case PropertyWorldAngerLevel:
            value = world && world->m_thermometer ? world->m_thermometer->m_temperature : 0.0f;
            break;
        case PropertyVelocity: value = world ? VelocityOf(*world, id) : 0.0f; break;
        case PropertyVisitorPopulation:
            // Only rooms, with their negated unique ids, have a visitor population; the visitors
            // inside are counted.
            if (world && id.m_uniqueId < 0)
            {
                LList<ObjectId> visitors;
                world->GetObjectsInRoom(ObjectId(id.m_index, -id.m_uniqueId), visitors, WorldObject::TypeEntityVisitor);
                value = static_cast<float>(std::clamp(visitors.Size() * kVisitorPopulationPerVisitor, 0,
                                                      static_cast<int>(kPropertyMax)));
            }
            break;
        case PropertyRecentDeaths:
            // Reads the thermometer's recent-deaths factor, clamped like the others.
            value = world && world->m_thermometer ? world->m_thermometer->m_factors[Thermometer::FactorRecentDeaths]
                                                  : 0.0f;
            break;
        case PropertyShakedownPercentage:
            // Not clamped: the share of a shakedown is a percentage already.
            if (world && world->m_contrabandSystem && world->m_contrabandSystem->ShakedownUnderway())
                return world->m_contrabandSystem->GetShakedownCompletion() * kPercent;
            return 0.0f;
        default: return 0.0f;
    }
    return std::clamp(value, 0.0f, kPropertyMax);
}
