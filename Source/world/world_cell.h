#pragma once

#include "data_registry.h"
#include "tosser/darray.h"
#include "world/object_id.h"

class Directory;
class MaterialTemplate;
class Room;

// One square of the grid: its ground, floor or wall, the room it belongs to
// and the objects covering it.
class WorldCell
{
public:
    static constexpr int DefaultMaterial = 5;  // "Dirt"
    static constexpr float DefaultCondition = 70.0f;

    WorldCell() = default;
    WorldCell(const WorldCell&) = delete;
    WorldCell& operator=(const WorldCell&) = delete;

    const MaterialTemplate* GetMaterial() const;
    // Null when the cell is in no room or its room is gone.
    Room* GetRoom() const;

    // Non-default keys only; "Mat" by name.
    void Write(Directory* directory);
    // Whether Write writes any key.
    bool IsSaved() const;
    void Read(Directory* directory);
    // The saved fields, for the registry every cell is saved through.
    void Bind(DataRegistry& registry);
    static void CopySavedFields(const WorldCell& from, WorldCell& to);

    // True when every saved and chosen value is the default and no object is
    // listed: what the outside cell must always look like.
    bool IsPristine() const;
    // True when at least one object covers the cell.
    bool ListsAnyObject() const;
    void RestoreDefaults();

    int m_material = DefaultMaterial;
    // The sprite variant the material library chose; not saved.
    int m_spriteVariantX = 0;
    int m_spriteVariantY = 0;
    float m_condition = DefaultCondition;
    bool m_indoor = false;
    ObjectId m_room;
    // Entered and removed only by obstructions.
    DArray<ObjectId> m_objects;

    // Old material names in saves, renamed before the enum lookup.
    static const DataRegistryConversion s_materialConversions[];

    // Answers for every coordinate off the grid. Nothing may change it:
    // World::GetCell hands it out restored to its defaults.
    static WorldCell s_outsideCell;
};
