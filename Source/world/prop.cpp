/*
 * Exposes a Prop's sprite, footprint, scale and blocking flag to its data registry under the
 * "Prop" category.
 */
#include "world/prop.h"

#include "world/material_library.h"

Prop::Prop()
{
    m_registry.RegisterCategory("Prop");
    m_registry.RegisterData("Sprite", &m_sprite);
    m_registry.RegisterData("Width", &m_width);
    m_registry.RegisterData("Height", &m_height);
    m_registry.RegisterData("Scale", &m_scale);
    m_registry.RegisterData("BlockMovement", &m_blockMovement);
    // Sprite holds a number that indexes these sprite names.
    m_registry.ProvideEnum("Sprite", MaterialLibrary::NumSpriteNames, MaterialLibrary::s_spriteNames);
}
