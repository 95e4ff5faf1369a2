#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data_registry.h"
#include "tosser/darray.h"
#include "tosser/llist.h"
#include "world/cell_people.h"
#include "world/object_id.h"
#include "world/render_queries.h"
#include "world/room.h"
#include "world/world_cell.h"
#include "world/world_object.h"

class BiographyGenerator;
class CctvSystem;
class ConstructionSystem;
class ContrabandSystem;
class DangerMap;
class Directory;
class EffectsSystem;
class Entity;
class EntityNeedsLibrary;
class EscapeMap;
class EscapeTunnelManager;
class FinanceSystem;
class GangSystem;
class GrantSystem;
class GridNavigationSystem;
class GrowthSystem;
class InfluenceSystem;
class IntakeSystem;
class LightMap;
class MarkerSystem;
class MaterialLibrary;
class MisconductSystem;
class ObjectiveSystem;
class PatrolSystem;
class PenaltySystem;
class PerformanceTest;
class PolaroidSystem;
class PowerSystem;
class ProductionSystem;
class Regime;
class ResearchSystem;
class SectorSystem;
class SquadSystem;
class Stack;
class Supplychain;
class Thermometer;
class Vector2;
class VisibilitySystem;
class VisitationSystem;
class WaterSystem;
class WorkQueue;

// The simulated prison: the grid of cells, the objects and rooms placed on
// it, the game clock, the saved switches and every per-world system. One
// exists at a time, reached through TheWorld().
class World
{
public:
    static constexpr float DefaultTimeIndex = 480.0f;  // 08:00 of day 0
    static constexpr int BioVersion = 4;
    // The security level of a room without cells.
    static constexpr int NoSecurityLevel = 9999;
    // No map is wider or taller; larger sizes read from a file are refused.
    static constexpr int MaxCellsPerSide = 1024;
    // The road cell of arriving and leaving traffic: this far left of the
    // prison's east edge, on this row.
    static constexpr int RoadOffsetX = 11;
    static constexpr int RoadY = 5;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // This world among all the worlds of the run, counted from 1; a world
    // made later at the address of a deleted one still gets its own. Not
    // saved: a loaded map is a new world.
    const uint64_t m_serial;

    // --- lifecycle ---------------------------------------------------------
    void Initialise(int width, int height);
    void Update(float dt);
    void SetGameOver();
    void ToggleLockdown();
    void ToggleBangup();

    // --- the world's own keys ----------------------------------------------
    // The world registry plus what the registry cannot hold itself: the game
    // clock kept in double precision, and a sane id counter.
    void WriteKeys(Directory* root);
    void ReadKeys(Directory* root);

    // --- save and load, new maps (world_save.cpp, world_generate.cpp) -------
    void Write(Directory* root);
    // False, with a log line, for a tree no world can be built from (no or
    // absurd grid size, absurd slot counts): the world is then left unread.
    bool Read(Directory* root);
    void WriteCells(Directory* cells);
    void ReadCells(Directory* cells);
    static void ResizedSavedWorld(Directory* root, int newWidth, int newHeight, int dx, int dy);
    void GenerateLandscape(int x0, int y0, int x1, int y1);
    // Seeded from the calendar clock, so every new game gets a new map.
    void GenerateNewWorld();
    void GenerateNewWorld(uint64_t seed);

    // --- grid and cells ----------------------------------------------------
    bool ValidCell(int x, int y) const { return x >= 0 && y >= 0 && x < m_numCellsX && y < m_numCellsY; }
    // Never null; off the grid the shared outside cell with default values.
    // Writers test ValidCell first: every cell off the grid is that one cell.
    // Inline, as are GetObject and GetRoom: every person asks them many
    // times every update.
    WorldCell* GetCell(int x, int y) { return ValidCell(x, y) ? &m_cells[x + y * m_numCellsX] : GetOutsideCell(); }
    // How many people the cell's list holds, kept by the obstructions with
    // the list; 0 off the grid.
    int PeopleListed(int x, int y) const { return ValidCell(x, y) ? m_cellPeople.Count(x + y * m_numCellsX) : 0; }
    // A person entered into, or taken out of, that slot of the cell's list.
    void ListPerson(int x, int y, const ObjectId& id, int slot);
    void UnlistPerson(int x, int y, int slot);
    bool NeighboursHaveSameMaterial(int x, int y);
    bool IsBuildingEdge(int x, int y, bool wallsOnly);
    bool IsCellBlocked(int x, int y, Entity* entity);
    void GetRoadPosition(int& x, int& y) const;

    void NotifyScratched(int x, int y, bool neighbours, bool walls, bool materials);
    void NotifyRoomScratched();
    bool IsScratched(int x, int y) const;
    void ScratchAll(bool walls);
    void ClearScratched();

    // --- objects -------------------------------------------------------------
    // Takes ownership, gives the id and initialises the object.
    void AddObject(WorldObject* object);
    void RemoveObject(const ObjectId& id);
    WorldObject* GetObject(const ObjectId& id) const { return FindBySlotId(m_objects, id); }
    WorldObject* GetObject(int x, int y);
    ObjectId LookupObject(int x, int y, int type);
    ObjectId LookupObject(const ObjectId& roomId, int type);
    ObjectId LookupObject(const std::string& name) const;
    ObjectId GetNearestObject(int x, int y, int type) const;

    // These append to the caller's list; a type of -1 means any type.
    void GetNearbyObjects(float x, float y, float r, LList<ObjectId>& list, int type = -1);
    void GetObjectsInRoom(const ObjectId& roomId, LList<ObjectId>& list, int type = -1);
    void GetObjectsInSector(int sectorId, LList<ObjectId>& list, int type = -1);
    void GetObjectsInZone(int x, int y, int w, int h, LList<ObjectId>& list, int type = -1);
    // The same search into a vector the caller keeps, so that searches made
    // for every person every update allocate nothing once it has grown.
    void GetObjectsInZone(int x, int y, int w, int h, std::vector<ObjectId>& list, int type = -1);
    // The people among them, found without reading the cells that list none.
    void GetPeopleInZone(int x, int y, int w, int h, std::vector<ObjectId>& list);
    int GetObjectsWithProperty(int x, int y, int mask, LList<ObjectId>& list);
    void GetNeighbourObjects(const ObjectId& id, LList<ObjectId>& list, bool corners);
    void GetEmptyNearbyCells(int x, int y, int r, LList<WorldPosition>& list);
    void GetEmptyNeighbourCells(const ObjectId& id, LList<WorldPosition>& list, bool corners);

    // --- rooms ---------------------------------------------------------------
    Room* CreateRoom();
    void RemoveRoom(const ObjectId& id);
    Room* GetRoom(const ObjectId& id) const { return FindBySlotId(m_rooms, id); }
    Room* GetRoom(int type) const;
    void GetRooms(int type, LList<ObjectId>& list) const;
    Room* GetAccessableRoom(int type, int x, int y) const;
    ObjectId LookupRoom(const std::string& name) const;
    int GetRoomSecurityLevel(const ObjectId& roomId);

    // --- people and piles ----------------------------------------------------
    int CountAttackers(const ObjectId& id);
    // Every object of the type in the world, carried ones too.
    int CountObjectsOfType(int type) const;
    void AssignPrisonerToCell(const ObjectId& prisonerId, const ObjectId& roomId);
    ObjectId ConsiderStackingObject(const ObjectId& id);
    ObjectId ConsiderStackingObject(const ObjectId& targetId, const ObjectId& otherId);

    // --- fields, in save and memory order --------------------------------------
    DataRegistry m_registry;

    int m_numCellsX = 0;
    int m_numCellsY = 0;
    int m_originX = 0;
    int m_originY = 0;
    int m_originW = 0;
    int m_originH = 0;
    int m_randomSeed = 0;
    // Game minutes. Double, so that minutes still count after years of play.
    double m_timeIndex = DefaultTimeIndex;
    // "TimeIndex" as written: the registry holds no doubles.
    std::string m_timeIndexSaved;
    float m_gameSpeed = 1.0f;
    float m_timeWarpFactor = 1.0f;
    bool m_gameOver = false;
    std::string m_version;
    int m_bioVersions = 0;

    std::unique_ptr<WorkQueue> m_workQueue;
    std::unique_ptr<MaterialLibrary> m_materialLibrary;
    std::unique_ptr<GridNavigationSystem> m_navigationSystem;
    std::unique_ptr<Regime> m_regime;
    std::unique_ptr<Supplychain> m_supplyChain;
    std::unique_ptr<FinanceSystem> m_financeSystem;
    std::unique_ptr<EscapeMap> m_escapeMap;
    std::unique_ptr<LightMap> m_lightMap;
    std::unique_ptr<DangerMap> m_dangerMap;
    std::unique_ptr<PowerSystem> m_powerSystem;
    std::unique_ptr<ObjectiveSystem> m_objectiveSystem;
    std::unique_ptr<GrantSystem> m_grantSystem;
    std::unique_ptr<EffectsSystem, EffectsSystemDeleter> m_effectsSystem;
    std::unique_ptr<MisconductSystem> m_misconductSystem;
    std::unique_ptr<GrowthSystem> m_growthSystem;
    std::unique_ptr<GangSystem> m_gangSystem;
    std::unique_ptr<PatrolSystem> m_patrolSystem;
    std::unique_ptr<ConstructionSystem> m_constructionSystem;
    std::unique_ptr<PenaltySystem> m_penaltySystem;
    std::unique_ptr<VisibilitySystem> m_visibilitySystem;
    std::unique_ptr<WaterSystem> m_waterSystem;
    std::unique_ptr<IntakeSystem> m_intakeSystem;
    std::unique_ptr<ResearchSystem> m_researchSystem;
    std::unique_ptr<ProductionSystem> m_productionSystem;
    std::unique_ptr<EntityNeedsLibrary> m_entityNeedsLibrary;
    std::unique_ptr<InfluenceSystem> m_influenceSystem;
    std::unique_ptr<PolaroidSystem> m_polaroidSystem;
    std::unique_ptr<SectorSystem> m_sectorSystem;
    std::unique_ptr<SquadSystem> m_squadSystem;
    std::unique_ptr<CctvSystem> m_cctvSystem;
    std::unique_ptr<MarkerSystem> m_markerSystem;
    std::unique_ptr<VisitationSystem> m_visitationSystem;
    std::unique_ptr<Thermometer> m_thermometer;
    std::unique_ptr<EscapeTunnelManager> m_escapeTunnelManager;
    std::unique_ptr<BiographyGenerator> m_biographyGenerator;
    std::unique_ptr<ContrabandSystem> m_contrabandSystem;

    // An optional timing run, owned by the world.
    PerformanceTest* m_performanceTest = nullptr;

    DArray<Room*> m_rooms;
    DArray<WorldObject*> m_objects;

    bool m_cellsChanged = false;
    bool m_wallsChanged = false;
    bool m_materialsChanged = false;
    bool m_roomsChanged = false;

    bool m_enabledElectricity = false;
    bool m_enabledWater = false;
    bool m_enabledFood = false;
    bool m_enabledMisconduct = false;
    bool m_enabledGangs = false;
    bool m_enabledDecay = false;
    bool m_enabledFoundations = true;
    bool m_enabledVisibility = false;
    bool m_enabledIntake = false;
    bool m_enabledNeeds = true;
    bool m_enabledEscapeTunnels = true;
    bool m_generateLakes = false;
    bool m_immediateFoundations = false;
    bool m_immediateTerrain = false;
    bool m_immediateObjects = false;
    bool m_immediateMaterials = true;
    int m_testNeed = 0;
    bool m_onlyGuardsOpenDoors = true;
    bool m_doorsLockedDown = false;
    bool m_objectsCentreAligned = false;

    // Recomputed by every Update.
    int m_numStaff = 0;
    int m_numCompleteCells = 0;
    int m_numNeedMedicalAttention = 0;
    int m_numAvailableGuards = 0;
    int m_numDeadBodies = 0;

    int m_foodQuantity = 2;
    int m_foodVariation = 2;
    bool m_autoRepair = true;

    // NumCellsX * NumCellsY, row by row.
    WorldCell* m_cells = nullptr;
    // One byte per cell, 1 = changed since the last render.
    unsigned char* m_changeMap = nullptr;
    // The people each cell lists, row by row.
    CellPeople m_cellPeople;

    // The room slot whose requirements the next Update evaluates; shared by
    // every world of the run.
    static int s_roomEvaluationCursor;

private:
    // GetCell for coordinates that may lie beyond the range of int.
    WorldCell* CellAt(long long x, long long y);
    WorldCell* GetOutsideCell();
    void CountObject(WorldObject* object);
    // A type of -1 matches any id; another type only an existing object.
    bool Matches(const ObjectId& id, int type) const;
    // The ids the cell lists that match; with once, none the list holds already.
    // Calls visit(id) for each id the cell lists that matches the type.
    template <typename Visit>
    void VisitCellObjects(int x, int y, int type, Visit&& visit);
    void AppendCellObjects(int x, int y, LList<ObjectId>& list, int type, bool once);
    // Calls visit(x, y) for the cells of the rectangle on the grid, columns outer.
    template <typename Visit>
    void VisitZoneCells(int x, int y, int w, int h, Visit&& visit);
    // The ring of cells around an object's footprint: first and last column
    // and row. False when the object does not exist.
    bool GetNeighbourRing(const ObjectId& id, int& x0, int& x1, int& y0, int& y1);
    // Calls visit(x, y) for the ring's sides, and its corners when asked.
    template <class Visit>
    void VisitNeighbourRing(const ObjectId& id, bool corners, Visit visit);
    bool CanJoinPile(WorldObject* object) const;
    // A new pile of two items, added to the world; null when none was made.
    Stack* MakePile(const Vector2& pos, int contents, int subType);

    // GetAccessableRoom's answers during the object pass, by region and room
    // type: people without a room ask every update. Regions change only
    // between updates, and rooms within the pass only through CreateRoom,
    // RemoveRoom and their cells, which forget the answers.
    bool m_rememberAccessibleRooms = false;
    mutable std::unordered_map<long long, Room*> m_accessibleRooms;
};

// Over the inclusive rectangle x..x+w, y..y+h: border cells get material
// wall, inner cells material floor and room type zone; -1 leaves that part.
void CreateZone(int x, int y, int w, int h, int floor, int wall, int zone);
