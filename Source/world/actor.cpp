/*
 * Registers an actor's sprite and its two script switches under the category "Actor", and turns
 * player orders into walks only while they are permitted.
 */
#include "world/actor.h"

#include "world/material_library.h"

Actor::Actor()
{
    m_registry.RegisterCategory("Actor");
    m_registry.RegisterData("Sprite", &m_sprite);
    m_registry.RegisterData("PermitPlayerControl", &m_permitPlayerControl);
    m_registry.RegisterData("PushFromOthers", &m_pushFromOthers);
    m_registry.ProvideEnum("Sprite", MaterialLibrary::NumSpriteNames, MaterialLibrary::s_spriteNames);
}

void Actor::PlayerSetsTarget(float x, float y, const ObjectId& /*target*/)
{
    // Otherwise the order is dropped; the target object is never used.
    if (m_permitPlayerControl)
        AiSetsTarget(x, y, 0.0f, 0.0f, OrderedWalkSpeed);
}
