#pragma once

#include <functional>

#include "app.h"
#include "world/people/entity.h"
#include "world/world.h"
#include "world/world_object.h"

// A plain object of any type that reports its updates, lets a test act
// inside its update, and records whether the world still found it while it
// was being destroyed.
class ProbeObject : public WorldObject
{
public:
    explicit ProbeObject(int type = TypeBox) { m_type = type; }
    ~ProbeObject() override
    {
        if (m_foundWhileDestroyed)
            *m_foundWhileDestroyed = g_app && g_app->m_world && g_app->m_world->GetObject(m_id) != nullptr;
    }

    void Update(float dt) override
    {
        ++m_updates;
        WorldObject::Update(dt);
        if (m_onUpdate)
            m_onUpdate(*this);
    }

    int m_updates = 0;
    std::function<void(ProbeObject&)> m_onUpdate;
    // Set, when given, by the destructor.
    bool* m_foundWhileDestroyed = nullptr;
};

// An entity that counts the lockdowns it was told of.
class ProbeEntity : public Entity
{
public:
    explicit ProbeEntity(int type = TypeEntityWorkman) { m_type = type; }

    void NotifyLockdown() override
    {
        ++m_lockdowns;
        Entity::NotifyLockdown();
    }

    int m_lockdowns = 0;
};
