#pragma once

#include <memory>

#include "tosser/fast_list.h"
#include "tosser/llist.h"
#include "world/object_id.h"
#include "world/work/construction_job.h"

class Directory;
class Vector2;

// A rectangle of cells where nothing may be built, every bound inclusive.
struct BlockedArea
{
    BlockedArea() = default;
    BlockedArea(int left, int top, int right, int bottom) : m_left(left), m_top(top), m_right(right), m_bottom(bottom) {}
    bool Contains(int x, int y) const { return x >= m_left && x <= m_right && y >= m_top && y <= m_bottom; }

    int m_left = -1;
    int m_top = -1;
    int m_right = -1;
    int m_bottom = -1;
};

// The player's build orders: the pending proposal the interface makes while
// the player drags, its evaluation, and the committed jobs that hand their
// cells to the work queue at real-time rates. Ticked every frame by the
// application with the real frame time, also while the game is paused, so
// orders go out within a second or two whatever the game speed.
//
// construction_system.cpp: proposals, commit, the frame step and saving;
// construction_evaluation.cpp: what a proposal will do and cost;
// construction_foundations.cpp: buildings and their entrances;
// construction_jobs.cpp: carrying out the committed jobs and cancelling;
// construction_plans.cpp: the plans;
// render/construction_overlay.cpp: the drawing of orders, plans and the ruler.
class ConstructionSystem
{
public:
    static constexpr int TypeNone = ConstructionJob::TypeNone;
    static constexpr int TypeCancel = ConstructionJob::TypeCancel;
    // The patrol codes of a deployment order.
    static constexpr int LayPatrol = 1;
    static constexpr int ClearPatrol = -1;
    static constexpr int LayDogPatrol = 2;
    static constexpr int ClearDogPatrol = -2;
    static constexpr int MaxCloneSize = 6;
    // The planning proposal that places plans.
    static constexpr int PlacePlans = 2;

    ConstructionSystem();
    // Fades out the last plan sound.
    ~ConstructionSystem();
    ConstructionSystem(const ConstructionSystem&) = delete;
    ConstructionSystem& operator=(const ConstructionSystem&) = delete;

    // --- lifecycle and saving (construction_system.cpp) ------------------------------
    // Sizes the planning grid and the blocked areas from the world, dropping
    // those of an earlier size; the arguments are not used.
    void Initialise(int width, int height);
    // The map's outer ring and the road's five columns. The road follows the
    // world's origin, which a new map and an old save only settle after the
    // grid is sized, and a land purchase moves: each of them calls this again.
    void BlockBorderAndRoad();
    // One frame of real time in seconds: evaluates a new proposal, deletes
    // finished jobs and advances the others.
    void Update(float dt);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is. Cells off
    // the map are skipped, and a job with nothing on the map is dropped.
    void Read(Directory* directory);

    // --- proposals (construction_system.cpp) -----------------------------------------
    // Each replaces the pending proposal unless it is the same order, and
    // evaluates it at once (objects and staff on the next Update).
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
    // Drops the pending proposal.
    void Clear();
    // Makes the pending proposal a job, or refuses it with its sound.
    void Commit();

    // --- plans (construction_plans.cpp) ------------------------------------------------
    // Plans are painted apart from the orders, as a guide that costs nothing.
    // The proposals clip their rectangle to the map.
    void Propose_Planning(int material, int x, int y, int w, int h);
    void Propose_CancelPlanning(int x, int y, int w, int h);
    // Lays the outline's plans, each shown a moment after the one before
    // it, or removes the plans of the rectangle; drops the proposal.
    void CommitPlanning();
    // Clips a rectangle to the map; one wholly past the right or bottom
    // edge collapses onto the last column or row.
    void SanitiseCellCoords(int& x, int& y, int& w, int& h) const;
    // Null off the map.
    PlanningJob* LookupPlanningJob(int x, int y);
    const PlanningJob* LookupPlanningJob(int x, int y) const;
    bool HasPlan(int x, int y) const;
    // A wall built on a plan removes the plan.
    void NotifyAppliedMaterial(int x, int y, int material);

    // --- drawing (render/construction_overlay.cpp) -------------------------------------
    // The world renderer calls it twice a frame: among the ground layers for
    // the orders that change the ground, and after the objects for the rest.
    // The pending proposal and the plans are drawn in both.
    void DebugRender(bool groundPass, bool objectPass) const;
    // One proposal or job: its cells green and rejected cells red, objects as
    // tinted sprites, the price, the ruler and the reason of a refusal.
    void RenderJob(const ConstructionJob& job) const;
    // Alpha 0 to 255: the pending planning proposal in the Planning mode,
    // then every plan as a ghost wall.
    void RenderPlanning(int alpha) const;
    void RenderPlanningJob(int x, int y, int alpha) const;
    // A cell the pending planning proposal will change, in green.
    void RenderingPendingPlanningJob(int x, int y, int alpha) const;
    // The width below and the height right of a rectangle in metres; alpha 0
    // to 1, size the text's height in cells. A side of one cell gets none.
    static void RenderRuler(int x, int y, int w, int h, float alpha, float size);

    // --- queries (construction_system.cpp) ----------------------------------------------
    // Water, the map's outer ring and the road.
    bool IsBlockedArea(int x, int y) const;
    // A committed foundations job other than except covers the cell.
    bool AreFoundationsInProgress(int x, int y, const ConstructionJob* except) const;

    // Evaluates the job by its type and sets its speed.
    void EvaluateJob(ConstructionJob& job);
    // Advances a committed job by its type.
    void UpdateJob(ConstructionJob* job);

    // --- evaluation (construction_evaluation.cpp) ----------------------------------------
    void EvaluateJob_Construction(ConstructionJob& job);
    void EvaluateJob_Room(ConstructionJob& job);
    void EvaluateJob_PlaceObject(ConstructionJob& job);
    void EvaluateJob_DismantleObject(ConstructionJob& job);
    void EvaluateJob_HireStaff(ConstructionJob& job);
    void EvaluateJob_SetPatrol(ConstructionJob& job);
    // Destinations off the map are rejected.
    void EvaluateJob_Clone(ConstructionJob& job);
    void EvaluateJob_Cancel(ConstructionJob& job);

    // --- foundations (construction_foundations.cpp) --------------------------------------
    void EvaluateJob_Foundations(ConstructionJob& job);
    // Framing passes, then finishing diagonal by diagonal.
    void Update_Foundations(ConstructionJob* job);
    // Some cell of the nine around is outside: not indoor, not a wall, not
    // under foundations.
    bool WillBeEdgeOfBuilding(int x, int y) const;
    // 0 not an entrance, 1 one is planned, 2 an entrance.
    int IsEntrance(int x, int y, int left, int top, int width, int height) const;

    // --- carrying out jobs (construction_jobs.cpp) -------------------------------------
    void Update_Construction(ConstructionJob* job);
    void Update_PlaceObject(ConstructionJob* job);
    void Update_Room(ConstructionJob* job);
    void Update_SetPatrol(ConstructionJob* job);
    void Update_Clone(ConstructionJob* job);
    void Update_HireStaff(ConstructionJob* job);
    void Update_DismantleObject(ConstructionJob* job);
    void Update_Cancel(ConstructionJob* job);
    // Cancels the job and the Construct jobs of its rectangle; built cells stay.
    void CancelFoundations(ConstructionJob* job);

    // The pending proposal; TypeNone when there is none.
    ConstructionJob m_proposal;
    // The pending planning proposal: TypeNone, PlacePlans or TypeCancel.
    PlanningJob m_planningProposal;
    // Its rectangle: x, y, width, height.
    int m_planningArea[4] = {-1, -1, -1, -1};
    int m_cloneX = -1;
    int m_cloneY = -1;
    int m_cloneWidth = 1;
    int m_cloneHeight = 1;
    // One plan per cell, x + y * NumCellsX.
    std::unique_ptr<PlanningJob[]> m_planningGrid;
    int m_planningWidth = 0;
    int m_planningHeight = 0;
    // Committed jobs in commit order; owned.
    LList<ConstructionJob*> m_jobs;
    FastList<BlockedArea> m_blockedAreas;
    // Seconds of real time, saved so loaded jobs go on where they stopped.
    float m_clock = 0.0f;
    // The last plan sound, -1 for none.
    int m_planningSound = -1;

private:
    // A sound event at (x, y) on the ground, or without a place; the handle or -1.
    static int PlaySound(const char* objectType, const char* event, float x, float y);
    static int PlaySound(const char* objectType, const char* event);
    // The common step of the proposals.
    void Propose(const ConstructionJob& job, bool evaluateNow);
    // Shows the plans whose time has come.
    void Update_Planning();
    // The planning proposal of the type over the clipped rectangle.
    void SetPlanningProposal(int type, int x, int y, int w, int h);
    // Loaded jobs whose save had no clock: their timers move onto the new clock.
    void RebaseTimers(const LList<ConstructionJob*>& loaded);
    // Keeps the cells on the map; false, with a log line, for a job that
    // has nothing left on it or whose progress is negative.
    bool SanitiseLoadedJob(ConstructionJob& job) const;

    // --- evaluation helpers (construction_evaluation.cpp) --------------------------------
    // One unit of a counted-down stock: the object's price once none is left.
    static void ChargeUnit(int unitPrice, int& available, int& cost);
    // Nothing to do, valid, or too dear.
    static void SetStatusByCost(ConstructionJob& job);
    // An object on the cell, not carried, whose group shares a bit with the mask.
    bool CellObjectsBlock(int x, int y, int blockedByMask) const;
    // Whether an object of the type may not stand on the footprint.
    bool IsPlacementBlocked(int type, int x, int y, int width, int height) const;
    // Pipes or cables on the cell.
    static bool HasUtilities(int x, int y);
    // The objects a dismantle order at its cell takes down.
    void CollectDismantleTargets(const ConstructionJob& job, LList<ObjectId>& targets) const;

    // --- carrying-out helpers (construction_jobs.cpp) ----------------------------------
    // What the cell-by-cell updates do to one cell.
    using CellAction = void (ConstructionSystem::*)(ConstructionJob& job, int x, int y);
    // Starts the stage with its lead, then hands out the cells due at the
    // rate; true once the last cell went.
    bool HandOutCells(ConstructionJob* job, float rate, float lead, CellAction action);
    void OrderCellConstruction(ConstructionJob& job, int x, int y);
    void OrderCellObject(ConstructionJob& job, int x, int y);
    void ApplyCellRoom(ConstructionJob& job, int x, int y);
    void ApplyCellPatrol(ConstructionJob& job, int x, int y);
    void CloneCell(ConstructionJob& job, int x, int y);
    // Status 3 or 6 as the job still has a cost to pay.
    static void EndHandOut(ConstructionJob* job);
    // Pays the cost under the label once and finishes the job.
    static void PayAndFinish(ConstructionJob* job, const char* label);
    // The whole steps due after the seconds at the rate, never below 0 nor
    // beyond an int, whatever a damaged save holds.
    static int DueSteps(float elapsed, float rate);

    // --- foundations helpers (construction_foundations.cpp) ----------------------------
    // The spacing of the frame lines over a w x h building.
    static void FrameSpacing(int width, int height, int& spacingX, int& spacingY);
    void Foundations_Framing(ConstructionJob* job);
    // Pays after the first unfinished pass, or moves on to the finishing.
    void EndFramingPass(ConstructionJob* job);
    // Walls the edge, floors the rest, orders its light and roofs the cell.
    void FinishFoundationCell(int x, int y);
    void Foundations_Finishing(ConstructionJob* job);
    void Foundations_AwaitEntrance(ConstructionJob* job);
};
