#pragma once

#include <cstdint>

#include "tosser/darray.h"
#include "tosser/fast_list.h"
#include "tosser/llist.h"
#include "world/grid_navigation_route.h"
#include "world/material_library.h"
#include "world/object_id.h"
#include "world/world.h"
#include "world/world_cell.h"

class Entity;
class Sector;
class Vector2;

// The world's route finder: a time-sliced A* over the cell grid. People ask
// for a route, get its id at once and poll it; Update works through the
// queue each frame until its time budget is spent.
class GridNavigationSystem
{
public:
    // Routing flags of the person who moves.
    enum RoutingFlag
    {
        FlagEnterDominated = 0x001,
        FlagGuardDoors = 0x002,
        FlagStaffDoors = 0x004,
        FlagAvoidIndoors = 0x008,
        FlagDoorsDouble = 0x010,
        FlagEnterDestination = 0x020,
        FlagPriority = 0x040,
        FlagStaffOnlyZone = 0x080,
        FlagMetalLow = 0x100,
        FlagMetalMedium = 0x200,
        FlagMetalHigh = 0x400
    };
    // The flags of a walk that no person makes.
    static constexpr int NoPersonFlags = 0x001;
    // Recent route times kept for the statistics.
    static constexpr int MaxRecentRouteTimes = 30;
    // Coordinates beyond this lie on no map.
    static constexpr float MaxCellCoordinate = 1.0e6f;

    GridNavigationSystem();
    ~GridNavigationSystem();
    GridNavigationSystem(const GridNavigationSystem&) = delete;
    GridNavigationSystem& operator=(const GridNavigationSystem&) = delete;

    void Initialise();
    void Update();

    ObjectId NewRoute(const Vector2& from, const Vector2& to, const ObjectId& owner, int flags, float arrivalDistance);
    ObjectId NewRoute(const Vector2& from, int roomType, const ObjectId& owner, int flags);
    GridNavigationRoute* GetRoute(const ObjectId& id) const;
    void ReleaseRoute(const ObjectId& id);
    int CountRoutesTo(const Vector2& p) const;
    void AdvanceRoute(GridNavigationRoute* route);
    void AddToSortedWorkQueue(GridNavigationRoute* route);
    void GetInternalStats(int& backlog, float& latency) const;
    // Routes are drawn by the renderer; the system itself draws nothing.
    void Render() {}

    // --- cell rules --------------------------------------------------------
    bool CanEnterCell(int x, int y, int fromX, int fromY, int destX, int destY, int flags, float& cost);
    bool ObstructionsImpassable(WorldCell& cell, bool& slow, Entity* entity);
    bool IsDirectWalkable(const Vector2& from, const Vector2& to, Entity* entity);
    bool CalculateGroupDestination(const Vector2& point, int count, LList<Vector2>& list);
    void PerformNeighbourPruning(GridNavigationRoute* route, int x, int y, int nx, int ny);

    // A coordinate truncated towards zero to its cell; -1 for a value that
    // is no cell of any map (huge or not a number).
    static int CellCoordinate(float value);
    // Seconds of search per frame: a tenth of a millisecond per cell of width.
    double FrameBudget() const;
    int QueueSize() const { return m_workQueue.Size(); }

private:
    // The cell rules run for every step a search weighs: these read a cell
    // and its material straight from the grid and the template table.
    static WorldCell* CellAt(World* world, int x, int y)
    {
        return world->ValidCell(x, y) ? &world->m_cells[x + y * world->m_numCellsX] : world->GetCell(x, y);
    }
    const MaterialTemplate& MaterialOf(const WorldCell& cell) const
    {
        int material = cell.m_material;
        return *m_materials[material >= 0 && material < MaterialLibrary::NumMaterials ? material : 0];
    }

    void AdvanceInitialising(GridNavigationRoute* route);
    void AdvanceRouting(GridNavigationRoute* route);
    void AdvanceFindNearest(GridNavigationRoute* route);
    void AdvanceClosing(GridNavigationRoute* route);
    // Opens the neighbours of one cell; true when the goal was opened.
    bool ExpandCell(GridNavigationRoute* route, int x, int y);
    // CanEnterCell for a known world; the search calls it directly.
    bool StepRule(World* world, int x, int y, int fromX, int fromY, int destX, int destY, int flags, float& cost);
    bool SectorsAllowStep(World* world, const Sector& target, int fromX, int fromY, int flags, float& cost);
    bool ObjectsAllowStep(World* world, const WorldCell& cell, int flags, bool atDestination, float& cost);
    // For a search by room type: the cell ends the search; its aim is set.
    bool IsRoomGoal(GridNavigationRoute* route, int x, int y);
    void BuildPath(GridNavigationRoute* route, int goalX, int goalY);
    void NoteRouteTime(const GridNavigationRoute* route);

    DArray<GridNavigationRoute*> m_routes;
    FastList<ObjectId> m_workQueue;
    FastList<float> m_recentRouteTimes;
    double m_deadline = 0.0;
    GridNavigationNode* m_wip = nullptr;
    int m_wipWidth = 0;
    int m_wipHeight = 0;
    // The stamp of the last search; the buffer is cleared when it wraps.
    uint16_t m_searchStamp = 0;
    // The material templates by number; they live as long as the program.
    const MaterialTemplate* m_materials[MaterialLibrary::NumMaterials] = {};
};
