/*
 * Turns queued jobs into display text and decides whether a pending job stops another object being
 * placed. GetDescription looks up the phrase "job_" plus the job's type name, then fills its X and
 * Y flags from the material, object, container or room the job concerns. Whenever something it
 * needs has gone, it falls back to the bare phrase. GetFailureReason maps a failure reason to its
 * phrase.
 */
#include "text/language_table.h"
#include "text/lstring.h"
#include "world/material_library.h"
#include "world/room.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{
// The material library's name for an object type, as a localised string.
LString ObjectName(int type)
{
    return MakeLString(MaterialLibrary::GetObject(type).m_name);
}

// The room type's name of the room holding the cell, or null when none does.
const ZoneTemplate* RoomZone(World* world, int x, int y)
{
    // Invalid coordinates, such as the -1 a job cell starts with, give null instead of reading
    // outside the grid.
    if (!world->ValidCell(x, y))
        return nullptr;
    Room* room = world->GetRoom(world->GetCell(x, y)->m_room);
    return room ? &MaterialLibrary::GetZone(room->m_roomType) : nullptr;
}
}  // namespace

bool WorkQueueItem::BlocksFurtherConstruction(int objectType) const
{
    const int blockedBy = MaterialLibrary::GetObject(objectType).m_blockedBy;
    // An install job blocks a new type when the group bits of the object being installed overlap
    // the new type's blockedBy mask.
    if (m_type == TypeInstallObject)
        return (MaterialLibrary::GetObject(m_objType).m_group & blockedBy) != 0;
    // A construct job blocks only when its material blocks movement and the new type is blocked by
    // walls.
    if (m_type == TypeConstruct)
        return MaterialLibrary::GetMaterial(m_matType).m_blockMovement && (blockedBy & MaterialLibrary::GroupWall) != 0;
    return false;
}

LString WorkQueueItem::GetDescription() const
{
    World* world = TheWorld();
    LString text = LookupGlobalPhrase(std::string("job_") + GetTypeName(m_type));
    // May be null; each case below checks before using it.
    WorldObject* object = world->GetObject(AssignedObject());
    switch (m_type)
    {
    case TypeConstruct:
        return ReplaceFlags(text, 'X', MakeLString(MaterialLibrary::GetMaterial(m_matType).m_name));
    case TypeInstallObject:
        // When the target cell lies in a room, the phrase naming the room is used instead.
        if (const ZoneTemplate* zone = RoomZone(world, m_cellX, m_cellY))
            return ReplaceFlags(LookupGlobalPhrase("job_installobjectinroom"), 'X', ObjectName(m_objType), 'Y',
                                MakeLString(zone->m_name));
        return ReplaceFlags(text, 'X', ObjectName(m_objType));
    case TypeMoveObject:
        if (!object)
            return text;
        if (const ZoneTemplate* zone = RoomZone(world, m_cellX, m_cellY))
            return ReplaceFlags(LookupGlobalPhrase("job_moveobjecttoroom"), 'X',
                                ObjectName(MaterialLibrary::DetermineMaterialType(object)), 'Y', MakeLString(zone->m_name));
        return ReplaceFlags(text, 'X', ObjectName(MaterialLibrary::DetermineMaterialType(object)));
    case TypeLoadObjectInto:
        if (WorldObject* container = world->GetObject(m_targetObj))
            return ReplaceFlags(text, 'X', ObjectName(m_objType), 'Y',
                                ObjectName(MaterialLibrary::DetermineMaterialType(container)));
        return text;
    case TypeStoreObject:
        // Both the container and the stored object must still exist, or the bare phrase is
        // returned.
        if (WorldObject* container = world->GetObject(m_targetObj); container && object)
            return ReplaceFlags(text, 'X', ObjectName(MaterialLibrary::DetermineMaterialType(object)), 'Y',
                                ObjectName(MaterialLibrary::DetermineMaterialType(container)));
        return text;
    case TypeDismantleObject:
    case TypeDumpObject:
    case TypeRepairObject:
        return object ? ReplaceFlags(text, 'X', ObjectName(object->m_type)) : text;
    case TypeOperateEquipment:
        if (WorldObject* target = world->GetObject(m_targetObj))
            return ReplaceFlags(text, 'X', ObjectName(target->m_type));
        return text;
    case TypeEscortPrisoner:
        if (const ZoneTemplate* zone = RoomZone(world, m_cellX, m_cellY))
            return ReplaceFlags(text, 'X', MakeLString(zone->m_name));
        return text;
    case TypeSearchObject:
        if (object)
            return ReplaceFlags(text, 'X',
                                MaterialLibrary::GetObject(MaterialLibrary::DetermineMaterialType(object)).m_displayName);
        return text;
    default:
        return text;
    }
}

LString WorkQueueItem::GetFailureReason(int reason)
{
    static const char* const keys[] = {"job_failed_noroute", "job_failed_nomaterials", "job_failed_toodangerous",
                                       "job_failed_materialsbeingcarried"};
    // Ties the table to the enum, so adding a failure reason without its text fails to compile.
    static_assert(sizeof(keys) / sizeof(keys[0]) == MaterialsBeingCarried + 1, "one text per failure reason");
    // An unknown reason gives an empty string instead of reading outside the table.
    if (reason < 0 || reason > MaterialsBeingCarried)
        return LString();
    return LookupGlobalPhrase(keys[reason]);
}
