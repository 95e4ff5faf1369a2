#pragma once

#include <cstdint>
#include <vector>

#include "debug/slice_clock.h"
#include "tosser/darray.h"
#include "tosser/fast_list.h"
#include "tosser/llist.h"
#include "world/grid_navigation_aims.h"
#include "world/grid_navigation_landmarks.h"
#include "world/grid_navigation_route.h"
#include "world/material_library.h"
#include "world/object_id.h"
#include "world/world.h"
#include "world/world_cell.h"
#include "world/world_object.h"

class Colour;
class Entity;
class GridNavigationPacer;
class Sector;
class SectorSystem;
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
    // Base costs of a step to a neighbour; a diagonal costs 2, not 1.414.
    static constexpr float StraightStepCost = 1.0f;
    static constexpr float DiagonalStepCost = 2.0f;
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
    // Walkers read their route late in their update, from memory that has
    // long left the cache: these start loading the route, and once it is
    // there its next waypoints, while the walker does other work.
    void PrefetchRoute(const ObjectId& id) const
    {
        if (m_routes.ValidIndex(id.m_index))
            __builtin_prefetch(m_routes[id.m_index]);
    }
    void PrefetchWaypoints(const ObjectId& id) const
    {
        if (const GridNavigationRoute* route = GetRoute(id); route && route->m_path.Size() > 0)
            __builtin_prefetch(&route->m_path[0]);
    }
    void ReleaseRoute(const ObjectId& id);
    int CountRoutesTo(const Vector2& p) const;
    void AdvanceRoute(GridNavigationRoute* route);
    void AddToSortedWorkQueue(GridNavigationRoute* route);
    void GetInternalStats(int& backlog, float& latency) const;
    // --- drawing, in world units (render/grid_navigation_overlay.cpp) -------
    // A found route's waypoints: plain with rings round its end, or in the
    // colour with dashes marching along it.
    void RenderRoute(const ObjectId& id) const;
    void RenderRouteNice(const ObjectId& id, const Colour& colour) const;
    // The search of a route while it holds the node buffer: its open cells
    // and the links of the cells it closed.
    void RenderRouteDebug(const ObjectId& id) const;
    void RenderDebug() const;

    // --- cell rules --------------------------------------------------------
    bool CanEnterCell(int x, int y, int fromX, int fromY, int destX, int destY, int flags, float& cost);
    bool ObstructionsImpassable(WorldCell& cell, bool& slow, Entity* entity);
    bool IsDirectWalkable(const Vector2& from, const Vector2& to, Entity* entity);
    bool CalculateGroupDestination(const Vector2& point, int count, LList<Vector2>& list);
    void PerformNeighbourPruning(GridNavigationRoute* route, int x, int y, int nx, int ny);

    // How many objects other than people a cell's list holds, kept by the
    // obstructions with the list: the step cache passes over the cells that
    // list only people without reading their lists.
    int ThingsListed(int index) const { return static_cast<int>(m_cellThings[static_cast<size_t>(index)]); }
    void CountThing(int x, int y, int change);

    // False for a value huge or not a number, which no map holds.
    static bool IsMapCoordinate(float value) { return value > -MaxCellCoordinate && value < MaxCellCoordinate; }
    // A coordinate truncated towards zero to its cell; -1 for a value that
    // is no map coordinate.
    static int CellCoordinate(float value);
    // Seconds of search per frame: a tenth of a millisecond per cell of width.
    double FrameBudget() const;
    int QueueSize() const { return m_workQueue.Size(); }
    // Whether landmark tables are kept, built or being built; whether some
    // asked for are still being built.
    bool KeepsLandmarks() const { return m_landmarks.HoldsTables(); }
    bool BuildsLandmarks() const { return m_landmarks.IsBuilding(); }
    const GridNavigationLandmarks& Landmarks() const { return m_landmarks; }
    // The clock that the budget, the route times and the statistics read.
    void SetClock(SliceClock& clock) { m_clock = &clock; }

private:
    friend class GridNavigationLandmarks;

    // What the step rule reads of a step and its target cell's ground: the
    // step's base cost, and that cost over the material's move cost.
    struct StepCell
    {
        bool m_blocks = false;
        float m_baseCost = 1.0f;
        float m_groundCost = 1.0f;
        bool m_indoor = false;
        bool m_hasObjects = false;
        // Whether the cell's sector may have rules of its own; only a
        // search's step cache tells, so without one every sector is looked at.
        bool m_sectorMayRule = true;
    };

    // What the step rule weighs of one object in a cell, read once.
    struct ObjectRule
    {
        int m_type = 0;
        // The door's mode; NotADoor for any other object.
        int m_doorMode = NotADoor;
        bool m_blocks = false;
        bool m_static = false;
        float m_staticCost = 0.0f;

        static constexpr int NotADoor = -1;
    };

    // What a search reads of the world for every step, gathered afresh in
    // every frame that works on routes, as nothing changes the world while
    // they are worked on. Each cell is packed into two bytes, since the
    // grid's own cells are too large to stay in cache, and is gathered a
    // row at a time as the frame's searches first reach the row. A cell
    // whose objects cannot touch a step (people, mostly) reads as empty.
    // The cells of the sectors whose rules may refuse a step or make it
    // dearer are marked, so that cells of any other sector skip the sector
    // lookup.
    class StepCache
    {
    public:
        // Starts a frame: every row must be gathered again.
        void Begin(World& world, const MaterialTemplate* const* materials);
        // Gathers the rows from y0 to y1 that this frame has not gathered.
        void EnsureRows(int y0, int y1)
        {
            for (int y = y0; y <= y1; ++y)
            {
                if (!RowGathered(y))
                    GatherRow(y);
            }
        }
        StepCell Cell(int index, bool diagonal) const
        {
            uint16_t packed = m_cells[static_cast<size_t>(index)];
            return StepCell{(packed & BlocksBit) != 0, diagonal ? DiagonalStepCost : StraightStepCost,
                            m_groundCost[packed & MaterialBits][diagonal], (packed & IndoorBit) != 0,
                            (packed & ObjectsBit) != 0, (packed & SectorRulesBit) != 0};
        }
        bool Blocks(int index) const { return (m_cells[static_cast<size_t>(index)] & BlocksBit) != 0; }
        // Bit 0: the cell's ground blocks. Bit 1: an object in the cell
        // refuses every step into it that does not end a walk there, a
        // locked door or a blocking object.
        unsigned BlocksAndRefuses(int index) const
        {
            static_assert(RefusesBit == BlocksBit << 1, "the two bits lie side by side");
            return (m_cells[static_cast<size_t>(index)] / BlocksBit) & 3u;
        }
        // The objects' part of the step rule for a cell with ObjectsBit,
        // from the rules gathered with its row.
        bool ObjectsAllow(int index, int flags, bool atDestination, float& cost) const;
        // The rules of the objects the step rule weighs in a cell.
        const ObjectRule* RulesBegin(int index) const
        {
            return m_rules.data() + m_ruleSpans[static_cast<size_t>(index)].m_first;
        }
        const ObjectRule* RulesEnd(int index) const
        {
            const RuleSpan& span = m_ruleSpans[static_cast<size_t>(index)];
            return m_rules.data() + span.m_first + span.m_count;
        }
        // Whether the cell lies in a room of this type. The rooms of a row
        // are gathered only for the searches by room type that reach it.
        bool InRoomOfType(int x, int y, int roomType)
        {
            if (m_roomRowFrames[static_cast<size_t>(y)] != m_frame)
                GatherRoomRow(y);
            int index = x + y * m_width;
            uint8_t room = m_rooms[static_cast<size_t>(index)];
            if (room == RoomOfOtherType)
                return RoomTypeAt(index) == roomType;
            return roomType >= 0 && roomType < RoomOfOtherType - 1 && room == roomType + 1;
        }
        int Material(int index) const { return m_cells[static_cast<size_t>(index)] & MaterialBits; }
        bool RowGathered(int y) const { return m_rowFrames[static_cast<size_t>(y)] == m_frame; }
        uint32_t Frame() const { return m_frame; }
        bool MaySectorRule(int sectorId) const
        {
            return static_cast<unsigned>(sectorId) < m_ruledSectors.size() &&
                   m_ruledSectors[static_cast<size_t>(sectorId)];
        }

    private:
        static constexpr uint16_t MaterialBits = 0xFF;
        static constexpr uint16_t IndoorBit = 0x100;
        static constexpr uint16_t ObjectsBit = 0x200;
        static constexpr uint16_t BlocksBit = 0x400;
        static constexpr uint16_t RefusesBit = 0x800;
        static constexpr uint16_t SectorRulesBit = 0x1000;
        // A cell's room as a byte: 0 for none, else its type + 1, or this
        // for a type that does not fit.
        static constexpr uint8_t RoomOfOtherType = 0xFF;
        static_assert(MaterialLibrary::NumMaterials <= MaterialBits + 1, "a material number fits in a byte");

        // Where a cell's object rules lie in m_rules.
        struct RuleSpan
        {
            uint32_t m_first = 0;
            uint32_t m_count = 0;
        };

        void GatherRow(int y);
        void GatherRoomRow(int y);
        // Gathers the rules of a cell's objects; what the step rule makes
        // of them, as ObjectsBit and RefusesBit.
        uint16_t ObjectRules(int index, const DArray<ObjectId>& objects);
        // The type of the cell's room, -1 for none.
        int RoomTypeAt(int index) const;

        World* m_world = nullptr;
        const WorldCell* m_worldCells = nullptr;
        int m_width = 0;
        std::vector<uint16_t> m_cells;
        // Only the spans of cells with ObjectsBit gathered this frame are kept.
        std::vector<RuleSpan> m_ruleSpans;
        std::vector<ObjectRule> m_rules;
        std::vector<uint8_t> m_rooms;
        std::vector<uint32_t> m_rowFrames;
        std::vector<uint32_t> m_roomRowFrames;
        uint32_t m_frame = 0;
        bool m_blocks[MaterialLibrary::NumMaterials] = {};
        bool m_typeRules[WorldObject::NumObjects] = {};
        ObjectRule m_typeRule[WorldObject::NumObjects];
        // Whether some kind of person is weighed by the step rule; if none
        // is, a cell that lists only people is read as empty.
        bool m_peopleRule = false;
        bool m_onlyGuardsOpenDoors = true;
        // The base cost of a straight and of a diagonal step over each
        // material's move cost, worked out as the rule itself does.
        float m_groundCost[MaterialLibrary::NumMaterials][2] = {};
        std::vector<uint8_t> m_ruledSectors;
    };

    // The cell rules run for every step a search weighs: these read a cell
    // and its material straight from the grid and the template table.
    static WorldCell* CellAt(World* world, int x, int y)
    {
        return world->ValidCell(x, y) ? &world->m_cells[x + y * world->m_numCellsX] : world->GetCell(x, y);
    }
    const MaterialTemplate& MaterialOf(const WorldCell& cell) const
    {
        int material = cell.m_material;
        return *m_materials[static_cast<unsigned>(material) < MaterialLibrary::NumMaterials ? material : 0];
    }

    // AdvanceRoute once the frame's step cache is begun, paced by the
    // frame's pacer, which counts the step as a unit of its work.
    void StepRoute(GridNavigationRoute* route, GridNavigationPacer& pacer);
    void AdvanceInitialising(GridNavigationRoute* route, GridNavigationPacer& pacer);
    void AdvanceRouting(GridNavigationRoute* route, GridNavigationPacer& pacer);
    void AdvanceFindNearest(GridNavigationRoute* route, GridNavigationPacer& pacer);
    void AdvanceClosing(GridNavigationRoute* route);
    // Opens the neighbours of one cell; true when the goal was opened.
    bool ExpandCell(GridNavigationRoute* route, int x, int y);
    // CanEnterCell for a step and its target cell's ground. A search passes
    // its step cache; without one every sector is looked at.
    bool StepRule(World* world, const StepCell& cell, int x, int y, int fromX, int fromY, int destX, int destY,
                  int flags, bool fromBlocks, const StepCache* cache, float& cost);
    bool SectorsAllowStep(World* world, const Sector& target, int fromX, int fromY, int flags, float& cost);
    bool ObjectsAllowStep(World* world, const WorldCell& cell, int flags, bool atDestination, float& cost);
    // One object's part of the step rule: false when it refuses the step;
    // otherwise its costs are applied.
    static bool ObjectAllowsStep(const ObjectRule& rule, int flags, bool atDestination, bool onlyGuardsOpenDoors,
                                 float& cost);
    // What the step rule makes of any object of a type, by its template;
    // and of this object, given its type's rule.
    static ObjectRule TypeRule(int type);
    static ObjectRule RuleOf(WorldObject* object, ObjectRule typeRule);
    static ObjectRule RuleOf(WorldObject* object) { return RuleOf(object, TypeRule(object->m_type)); }
    // The costs of the steps out of each cell of a row (or, not outward,
    // into it from each neighbour) for a walker of these flags, who may end
    // his walk in a blocking cell, as the landmark tables weigh them:
    // GridNavigationLandmarks::Directions a cell, Refused where the rules
    // refuse a step or it leaves the map.
    void LandmarkRowSteps(int y, int flags, bool outward, float* steps);
    // A digest of what the landmark tables read of a row; also marks the
    // row's cells that block, when asked, lowers the cheapest straight step
    // to the row's and adds the routing flags that some step into the row
    // weighs.
    uint64_t LandmarkRowRules(int y, uint8_t* blocks, float& cheapestStep, int& weighedFlags);
    // The start cell's guess of the cost to a route's destination: by its
    // walker's landmark tables when they are ready, which then lead the search.
    float EstimateFromStart(GridNavigationRoute* route, int fromX, int fromY);
    // Sends the guided search under way back to its start, its tables gone.
    void RestartGuidedSearch();
    // The straight-line distance from a cell's centre to the route's aim.
    static float DistanceToAim(const GridNavigationRoute& route, int x, int y);
    // For a search by room type: the cell ends the search; its aim is set.
    bool IsRoomGoal(GridNavigationRoute* route, int x, int y);
    // Whether a search by room type from this cell may end: some cell of a
    // room of its type that a walk can enter has fewer than two routes
    // aimed at it. Without one it would flood its whole region and fail.
    bool RoomCellMayBeFree(int roomType, int fromX, int fromY, GridNavigationPacer& pacer);
    // The cells of the rooms of a type that a walk from open ground can
    // enter, gathered once a frame; and what the last look through them found.
    struct EnterableRoomCells
    {
        uint32_t m_frame = 0;
        std::vector<int> m_cells;
        // Where a cell with room for another route was last found.
        size_t m_lastFree = 0;
        // Every cell had two routes aimed at it when the aims had been
        // lowered this many times; an aim only added since changes nothing.
        bool m_allTaken = false;
        uint64_t m_takenAtLowering = 0;
    };
    void GatherEnterableRoomCells(int roomType, EnterableRoomCells& room);
    // Sets a route's aim, keeping the count of aims per cell.
    void SetAim(GridNavigationRoute* route, const Vector2& to);
    void BuildPath(GridNavigationRoute* route, int goalX, int goalY);
    void NoteRouteTime(const GridNavigationRoute* route);

    SliceClock* m_clock = &SliceClock::Real();
    DArray<GridNavigationRoute*> m_routes;
    // Released routes, made again by the next requests: walkers re-ask for
    // routes all the time, and a reused route keeps its waypoints' storage.
    std::vector<GridNavigationRoute*> m_spareRoutes;
    FastList<ObjectId> m_workQueue;
    FastList<float> m_recentRouteTimes;
    double m_deadline = 0.0;
    GridNavigationNode* m_wip = nullptr;
    // One per node: the search that last reached the cell.
    uint16_t* m_wipStamps = nullptr;
    int m_wipWidth = 0;
    int m_wipHeight = 0;
    // The stamp of the last search; the stamps are cleared when it wraps.
    uint16_t m_searchStamp = 0;
    // Lent with the node buffer to the route being searched.
    GridNavigationOpenList m_openList;
    // The cells of a found route from its goal back, while its path is built.
    std::vector<WorldPosition> m_chain;
    StepCache m_stepCache;
    std::vector<uint32_t> m_cellThings;
    GridNavigationAims m_aims;
    // By room type.
    std::vector<EnterableRoomCells> m_roomCells;
    GridNavigationLandmarks m_landmarks{*this};
    // The guided route whose search has started, its tables and its destination.
    const GridNavigationRoute* m_guidedRoute = nullptr;
    const GridNavigationLandmarks::Tables* m_guide = nullptr;
    GridNavigationLandmarks::Target m_target;
    // The material templates by number; they live as long as the program.
    const MaterialTemplate* m_materials[MaterialLibrary::NumMaterials] = {};
};
