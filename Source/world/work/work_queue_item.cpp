/*
 * Implements the WorkQueueItem members that set up, save and query one job. The constructor stamps
 * the creation time and registers the saved fields with m_registry, which Read and Write then use,
 * so a field is saved only if it is registered here. The other members answer questions about the
 * job: whether it needs or holds materials, whether a past failure still blocks it, its type name,
 * and which tool a worker holds while doing it. The destructor stops any work sound still playing.
 */
#include "world/work/work_queue_item.h"

#include "sound/sound_system.h"
#include "world/material_library.h"
#include "world/stack.h"
#include "world/work/work_queue.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

// Names are indexed by type value, so their order must follow the enum; the static_assert below
// checks only the count.
const char* const WorkQueueItem::s_jobTypeNames[] = {
    "None",          "Construct",     "InstallObject",    "MoveObject",       "LoadObjectInto",  "StoreObject",
    "DismantleObject", "DumpObject",  "RepairObject",     "OperateEquipment", "EscortPrisoner",  "SearchObject",
    "PunishPrisoner", "OpenDoor",     "ImproveCellIndoor", "ImproveCellOutdoor"};
static_assert(sizeof(WorkQueueItem::s_jobTypeNames) / sizeof(WorkQueueItem::s_jobTypeNames[0]) ==
                  WorkQueueItem::NumJobTypes,
              "one name per job type");

WorkQueueItem::WorkQueueItem()
{
    // Without a world, m_created keeps its default of 0.
    if (World* world = TheWorld())
        m_created = static_cast<float>(world->m_timeIndex);

    m_registry.RegisterData("Id", &m_id);
    m_registry.RegisterData("Type", &m_type);
    // Lets the type be saved and read by its name from the table instead of by its number.
    m_registry.ProvideEnum("Type", NumJobTypes, s_jobTypeNames);
    m_registry.RegisterData("CellX", &m_cellX);
    m_registry.RegisterData("CellY", &m_cellY);
    m_registry.RegisterData("Orientation", &m_orientation);
    m_registry.RegisterData("HighPri", &m_highPri);
    m_registry.RegisterData("PlayerIssued", &m_playerIssued);
    m_registry.RegisterData("ObjType", &m_objType);
    m_registry.ProvideEnum("ObjType", WorldObject::NumObjects, WorldObject::s_objectNames);
    m_registry.RegisterData("MatType", &m_matType);
    m_registry.ProvideEnum("MatType", MaterialLibrary::NumMaterials, MaterialLibrary::s_materialNames);
    // ObjectId fields register themselves under the given name.
    m_objAssigned.RegisterData(m_registry, "ObjAssigned");
    m_registry.RegisterData("InProg", &m_inProgress);
    m_registry.RegisterData("WorkDone", &m_workDone);
    m_registry.RegisterData("WorkTotal", &m_workTotal);
    m_registry.RegisterData("FailureTimer", &m_failureTimer);
    m_registry.RegisterData("NumFails", &m_numFails);
    m_targetObj.RegisterData(m_registry, "TargetObj");
}

WorkQueueItem::~WorkQueueItem()
{
    StopWorkSound();
}

void WorkQueueItem::StopWorkSound()
{
    // -1 means no sound is playing; the guard also covers a missing sound system.
    if (m_workSound != -1 && g_soundSystem)
        g_soundSystem->StopAllSounds(m_workSound, true);
    m_workSound = -1;
}

const char* WorkQueueItem::GetTypeName(int type)
{
    // For example, 3 gives "MoveObject", while 0, -1 and 16 give "".
    return type > TypeNone && type < NumJobTypes ? s_jobTypeNames[type] : "";
}

bool WorkQueueItem::RequiresMaterials() const
{
    return m_type == TypeConstruct || m_type == TypeInstallObject || m_type == TypeLoadObjectInto;
}

bool WorkQueueItem::FailureBlocked() const
{
    // A job short of materials waits until some become available.
    if (m_failureTimer > 0.0f && m_failureReason == NoMaterials)
        return true;
    World* world = TheWorld();
    // Any other failure blocks until the game time passes the timer. A negative timer, or a
    // missing world, never blocks.
    return m_failureTimer >= 0.0f && world && m_failureTimer > world->m_timeIndex;
}

bool WorkQueueItem::HasMaterialsAssigned() const
{
    World* world = TheWorld();
    // 0 means the job consumes nothing, and then every case below counts it as supplied.
    int required = WorkQueue::DetermineResourceRequired(this);
    // The reservation counts only while the reserved object is still there.
    WorldObject* assigned = world ? world->GetObject(m_objAssigned) : nullptr;
    switch (m_type)
    {
    case TypeConstruct:
        // For construction, the reserved object must be of the required material, either as the
        // object itself or as a stack of it.
        return required == 0 || (assigned && MaterialLibrary::DetermineMaterialType(assigned) == required &&
                                 (assigned->m_type == required || assigned->m_type == WorldObject::TypeStack));
    case TypeInstallObject:
    case TypeLoadObjectInto:
        // For these job types, it is enough that the reserved object still exists.
        return required == 0 || assigned;
    default:
        return true;
    }
}

void WorkQueueItem::Read(Directory* directory)
{
    m_registry.Read(directory);
}

void WorkQueueItem::Write(Directory* directory) const
{
    m_registry.Write(directory, true);
}

int WorkQueueItem::DetermineToolType() const
{
    switch (m_type)
    {
        case TypeConstruct:
            // Construction tools alternate by job id: id 4 gives 4 % 3 == 1 and a hammer, while id
            // 5 gives a screwdriver.
            return m_id % 3 == 1 ? MaterialLibrary::EquipmentHammer : MaterialLibrary::EquipmentScrewdriver;
        case TypeInstallObject:
        case TypeDismantleObject:
        case TypeRepairObject:
            return MaterialLibrary::EquipmentScrewdriver;
        case TypeOpenDoor:
            return MaterialLibrary::EquipmentJailKeys;
        case TypeImproveCellIndoor:
            return MaterialLibrary::EquipmentMop;
        case TypeImproveCellOutdoor:
            return MaterialLibrary::EquipmentRake;
        case TypeOperateEquipment:
            // Breaks out of the switch, because the tool depends on the equipment being operated.
            break;
        default:
            return MaterialLibrary::EquipmentNone;
    }
    World* world = TheWorld();
    WorldObject* target = world ? world->GetObject(m_targetObj) : nullptr;
    // If the target object is gone, the worker holds no tool.
    if (!target)
        return MaterialLibrary::EquipmentNone;
    switch (target->m_type)
    {
        case WorldObject::TypeSink:
            return MaterialLibrary::EquipmentCleaningBrush;
        case WorldObject::TypeCooker:
            // Cooks at neighbouring cookers hold different spoons.
            return target->m_id.m_index % 2 == 1 ? MaterialLibrary::EquipmentSpatula
                                                 : MaterialLibrary::EquipmentWoodenSpoon;
        case WorldObject::TypeIroningBoard:
            return MaterialLibrary::EquipmentIron;
        default:
            return MaterialLibrary::EquipmentNone;
    }
}
