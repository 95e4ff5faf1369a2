#pragma once

#include "data_registry.h"
#include "math/vector2.h"
#include "tosser/llist.h"
#include "world/object_id.h"

class Directory;

// One build order: the pending proposal while the player drags, then a
// committed job that the construction system advances every frame.
class ConstructionJob
{
public:
    // Types beyond the build modes.
    static constexpr int TypeNone = -1;
    static constexpr int TypeCancel = -10;

    enum Status
    {
        StatusOneAdministratorMax = -5,
        StatusCantAfford = -4,
        StatusCantAffordUpkeep = -3,
        StatusNothingToDo = -2,
        StatusBlocked = -1,
        StatusNew = 0,
        StatusValid = 1,
        StatusRunning = 2,
        // Every cell handed out and the cost still to pay; foundations finish.
        StatusFinishing = 3,
        StatusAwaitingEntrance = 4,
        StatusFinished = 6,
        StatusCancelled = 7
    };

    ConstructionJob();
    // A new order of the type over the rectangle, not yet evaluated.
    ConstructionJob(int type, int material, int x, int y, int w, int h, const Vector2& orientation = Vector2());
    ~ConstructionJob() = default;
    // Copies every value, both cell lists included; each copy binds its own registry.
    ConstructionJob(const ConstructionJob& other);
    ConstructionJob& operator=(const ConstructionJob& other);

    // The same order: type, argument, rectangle and facing; progress does not count.
    bool IsSameJob(const ConstructionJob& other) const;
    // Whether the cell lies inside the rectangle.
    bool Covers(int x, int y) const;
    // A refused proposal: it cannot be committed.
    bool IsRefused() const { return m_status < StatusValid; }
    // Finished or cancelled: the next update deletes it.
    bool IsDone() const { return m_status == StatusFinished || m_status == StatusCancelled; }

    // The values that differ from their defaults, then one "[i %d]" child per cell.
    void Write(Directory* directory) const;
    // Every child directory, whatever its name, is one more cell.
    void Read(Directory* directory);

    DataRegistry m_registry;
    // A build mode, or TypeCancel, or TypeNone for no proposal.
    int m_type = 0;
    // Material, zone, object type, staff type or patrol code, by type.
    int m_material = 0;
    int m_posX = -1;
    int m_posY = -1;
    int m_sizeX = -1;
    int m_sizeY = -1;
    Vector2 m_orientation;
    int m_status = StatusNew;
    // Signed, negative when the order costs money.
    int m_cost = 0;
    // Foundations past their first pass are drawn dimmed.
    bool m_hidden = false;
    // System clock at which the current stage began, in seconds.
    float m_timer = 0.0f;
    // Cells handed out per second of the system clock.
    float m_speed = 1.0f;
    // Cells or steps of the current stage handled so far.
    int m_counter = 0;
    // Foundations: cells of the current pass still waiting for construction.
    int m_counter2 = 0;
    // Foundations: entrance state, -1, 0, 1 or 2.
    int m_counter3 = 0;
    // In the order the job acts on them.
    LList<WorldPosition> m_cells;
    // Rejected cells of the rectangle, drawn red; not saved.
    LList<WorldPosition> m_blockedCells;

private:
    void Register();
    void CopyValues(const ConstructionJob& other);
};

// One plan of the planning grid, or the pending planning proposal. Plain
// values: the grid holds one per cell of the map, so the registry is bound
// only while a plan is written or read.
struct PlanningJob
{
    static constexpr int NoPlan = -1;

    void Write(Directory* directory) const;
    void Read(Directory* directory);
    // Binds the saved values, for the time of one write or read.
    void Bind(DataRegistry& registry);

    // Never set by the game; kept in saves.
    int m_type = -1;
    int m_material = NoPlan;
    // Clock time at which a new plan shows; -1 once shown; not saved.
    float m_revealTime = -1.0f;
};
