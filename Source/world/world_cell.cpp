/*
 * Each grid square's ground and room data, with its saving and reset rules. Material names go
 * through a registry binding that also renames old names, and rooms are resolved through the
 * running world by id. Writes and reads go through a shared scratch registry per cell type.
 * IsPristine and RestoreDefaults describe and bring back the one default state that the shared
 * outside cell must keep.
 */
#include "world/world_cell.h"

#include "world/material_library.h"
#include "world/world.h"
#include "world/world_access.h"

// Old save names mapped to current material names; the null pair ends the table.
const DataRegistryConversion WorldCell::s_materialConversions[] = {
    {"Floor", "ConcreteTiles"},
    {"TiledFloor", "PavingStone"},
    {"ConcreteTiledFloor", "ConcreteTiles"},
    {"Wall1", "ConcreteWall"},
    {"Wall2", "ConcreteWall"},
    {"New2", "MarbleTiles"},
    {"New1", "WhiteTiles"},
    {nullptr, nullptr},
};

WorldCell WorldCell::s_outsideCell;

void WorldCell::CopySavedFields(const WorldCell& from, WorldCell& to)
{
    to.m_material = from.m_material;
    to.m_condition = from.m_condition;
    to.m_indoor = from.m_indoor;
    to.m_room = from.m_room;
}

const MaterialTemplate* WorldCell::GetMaterial() const
{
    return &MaterialLibrary::GetMaterial(m_material);
}

Room* WorldCell::GetRoom() const
{
    World* world = TheWorld();
    // No world open yields null rather than a lookup.
    return world ? world->GetRoom(m_room) : nullptr;
}

void WorldCell::Bind(DataRegistry& registry)
{
    registry.RegisterData("Mat", &m_material);
    registry.ProvideEnum("Mat", MaterialLibrary::NumMaterials, MaterialLibrary::s_materialNames);
    registry.ProvideConversions("Mat", s_materialConversions);
    registry.RegisterData("Con", &m_condition);
    registry.RegisterData("Ind", &m_indoor);
    m_room.RegisterData(registry, "Room");
}

void WorldCell::Write(Directory* directory)
{
    ScratchRecordRegistry<WorldCell>::Write(*this, directory);
}

bool WorldCell::IsSaved() const
{
    return ScratchRecordRegistry<WorldCell>::WritesAny(*this);
}

void WorldCell::Read(Directory* directory)
{
    ScratchRecordRegistry<WorldCell>::Read(*this, directory);
}

bool WorldCell::IsPristine() const
{
    // Sprite variants count here although unsaved; a room counts as none only when both index and
    // unique id are -1.
    return m_material == DefaultMaterial && m_spriteVariantX == 0 && m_spriteVariantY == 0 &&
           m_condition == DefaultCondition && !m_indoor && m_room.m_index == -1 && m_room.m_uniqueId == -1 &&
           m_objects.Size() == 0;
}

bool WorldCell::ListsAnyObject() const
{
    // Size counts slots, some of which may be emptied; only a valid slot means an object, so a
    // cell may list none yet fail IsPristine.
    for (int i = 0; i < m_objects.Size(); ++i)
    {
        if (m_objects.ValidIndex(i))
            return true;
    }
    return false;
}

void WorldCell::RestoreDefaults()
{
    m_material = DefaultMaterial;
    m_spriteVariantX = 0;
    m_spriteVariantY = 0;
    m_condition = DefaultCondition;
    m_indoor = false;
    m_room.SetInvalid();
    m_objects.Empty();
}
