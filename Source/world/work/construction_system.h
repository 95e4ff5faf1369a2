#pragma once

#include "math/vector2.h"

class Directory;

// One build order as the interface proposes it: the kind of order (a build
// mode, -10 to cancel, -1 for none), its argument (material, room type,
// object or staff type, patrol code) and its rectangle.
struct ConstructionProposal
{
    int m_type = -1;
    int m_material = 0;
    int m_x = -1;
    int m_y = -1;
    int m_width = -1;
    int m_height = -1;
    Vector2 m_orientation;
};

// Planned building work and its jobs; ticked by the application.
class ConstructionSystem
{
public:
    static constexpr int TypeNone = -1;
    static constexpr int TypeCancel = -10;
    // The patrol codes of a deployment order.
    static constexpr int LayPatrol = 1;
    static constexpr int ClearPatrol = -1;
    static constexpr int LayDogPatrol = 2;
    static constexpr int ClearDogPatrol = -2;
    static constexpr int MaxCloneSize = 6;

    ConstructionSystem() = default;
    ~ConstructionSystem() = default;
    ConstructionSystem(const ConstructionSystem&) = delete;
    ConstructionSystem& operator=(const ConstructionSystem&) = delete;

    void Initialise(int width, int height);
    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);

    // After every material change of a cell.
    void NotifyAppliedMaterial(int x, int y, int material);

    // The interface proposes one order a frame while the player drags;
    // Commit makes the pending one a job.
    void Propose_Construction(int material, int x, int y, int w, int h);
    void Propose_Cancel(int x, int y, int w, int h);
    void Propose_Room(int zone, int x, int y, int w, int h);
    void Propose_PlaceObject(int type, int x, int y, int w, int h, const Vector2& orientation);
    void Propose_HireStaff(int type, int x, int y);
    void Propose_SetPatrol(int x, int y, int w, int h);
    void Propose_ClearPatrol(int x, int y, int w, int h);
    void Propose_SetDogPatrol(int x, int y, int w, int h);
    void Propose_ClearDogPatrol(int x, int y, int w, int h);
    // Copies the clone zone to the cell; nothing until a zone is set.
    void Propose_Clone(int x, int y);
    void Propose_SetCloneZone(int x, int y, int w, int h);
    // Drops the pending order.
    void Clear();
    void Commit();

    // Plans are painted apart from the orders.
    void Propose_Planning(int material, int x, int y, int w, int h);
    void Propose_CancelPlanning(int x, int y, int w, int h);
    void CommitPlanning();

    // Until orders become jobs and plans a grid, the pending order and plan
    // are all that is kept, and a commit keeps only the last order it took.
    ConstructionProposal m_proposal;
    ConstructionProposal m_planningProposal;
    ConstructionProposal m_lastCommitted;
    int m_cloneX = -1;
    int m_cloneY = -1;
    int m_cloneWidth = 1;
    int m_cloneHeight = 1;

private:
    void Propose(int type, int material, int x, int y, int w, int h, const Vector2& orientation = Vector2());
};
