#pragma once

#include "data_registry.h"
#include "math/vector2.h"
#include "text/lstring.h"
#include "world/object_id.h"

class Directory;
class Entity;
class World;
class WorldObject;

// Why a worker failed a job.
enum JobFailureReason
{
    NoRoute,
    NoMaterials,
    TooDangerous,
    MaterialsBeingCarried
};

// One job of the work queue: a piece of work a person walks to and carries out.
class WorkQueueItem
{
public:
    enum
    {
        TypeNone,
        TypeConstruct,
        TypeInstallObject,
        TypeMoveObject,
        TypeLoadObjectInto,
        TypeStoreObject,
        TypeDismantleObject,
        TypeDumpObject,
        TypeRepairObject,
        TypeOperateEquipment,
        TypeEscortPrisoner,
        TypeSearchObject,
        TypePunishPrisoner,
        TypeOpenDoor,
        TypeImproveCellIndoor,
        TypeImproveCellOutdoor,
        NumJobTypes
    };
    static const char* const s_jobTypeNames[NumJobTypes];
    // Retries wait this long, and this much longer for every failure so far.
    static constexpr float RetryMinutes = 20.0f;
    static constexpr float RetryMinutesPerFailure = 5.0f;

    // Its age counts from the world's game time now.
    WorkQueueItem();
    // Stops the work sound.
    ~WorkQueueItem();
    WorkQueueItem(const WorkQueueItem&) = delete;
    WorkQueueItem& operator=(const WorkQueueItem&) = delete;

    // The name of types 1 to 15; empty for any other value.
    static const char* GetTypeName(int type);
    // The equipment type a worker shows in his hands for the job; 0 for none.
    int DetermineToolType() const;

    bool RequiresMaterials() const;
    // True while the job may not be handed out.
    bool FailureBlocked() const;
    bool CanBeCancelled() const { return m_type != TypeEscortPrisoner; }
    // Whether the object the job consumes is reserved for it (job_assignment).
    bool HasMaterialsAssigned() const;
    void StopWorkSound();

    // --- progress and completion (work_queue_progress.cpp) ----------------------------------
    // Adds the worker's work time; true once the job is done.
    bool ProgressJob(Entity* worker, float dt);
    // What the finished job does to the world; once, after it left the queue.
    void FinaliseJob();

    // --- texts (work_queue_description.cpp) --------------------------------------
    // Whether this pending job forbids placing an object of the type on its cell.
    bool BlocksFurtherConstruction(int objectType) const;
    // The job as the job list and pop-ups show it.
    LString GetDescription() const;
    // The text of a failure reason; empty for an unknown one.
    static LString GetFailureReason(int reason);

    void Read(Directory* directory);
    void Write(Directory* directory) const;

    // The object the job works on, carries or uses up. Changed only through
    // WorkQueue::AssignObject, which keeps the queue's index by object.
    const ObjectId& AssignedObject() const { return m_objAssigned; }
    // Raised when the job is made and when a worker takes it, until the job
    // list has announced it; changed only through the queue, which counts them.
    bool IsNotificationRaised() const { return m_notificationRaised; }

    DataRegistry m_registry;
    int m_id = -1;
    int m_type = TypeNone;
    int m_cellX = -1;
    int m_cellY = -1;
    Vector2 m_orientation = Vector2(0.0f, 1.0f);
    float m_created = 0.0f;  // game minutes; not saved
    bool m_highPri = false;
    bool m_playerIssued = false;
    bool m_rendered = false;  // the renderer's overlay drew it last pass; not saved
    int m_objType = -1;
    // The material, or for LoadObjectInto and StoreObject the container's slot.
    int m_matType = -1;
    bool m_inProgress = false;
    float m_workDone = 0.0f;
    float m_workTotal = 0.0f;
    // Game minutes: not handed out before this; negative when never failed.
    float m_failureTimer = -1.0f;
    int m_failureReason = NoRoute;  // not saved
    int m_numFails = 0;
    ObjectId m_targetObj;
    int m_workSound = -1;  // not saved

private:
    friend class WorkQueue;

    ObjectId m_objAssigned;
    // Place in the queue's order while queued, else -1; not saved.
    long long m_queueOrder = -1;
    bool m_notificationRaised = false;  // not saved

    // The cell made spotless and its neighbours a little cleaner.
    void Clean(World* world);
    // Turns up what is hidden in or carried by the object and punishes its owners.
    void Search(World* world, WorldObject& object);
};
