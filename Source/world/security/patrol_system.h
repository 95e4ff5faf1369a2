#pragma once

#include <vector>

#include "data_registry.h"
#include "tosser/fast_list.h"
#include "world/object_id.h"

class Directory;

// One cell of the patrol routes.
struct PatrolSystemCell
{
    bool m_set = false;     // on a guard route
    bool m_dog = false;     // on a dog route
    float m_visit = 0.0f;   // game minutes of the last visit
    ObjectId m_lastVisitor; // not saved

    // Binds the saved fields: "Set", "Dog", "Visit".
    void RegisterData(DataRegistry& registry);
};

// Where a guard patrol starts, and who holds it.
struct PatrolSystemStation
{
    int m_x = -1;
    int m_y = -1;
    float m_lastOccupied = 0.0f;  // game minutes when its guard last renewed it
    ObjectId m_guard;

    // Binds the saved fields: "x", "y", "LastOccupied", "Guard".
    void RegisterData(DataRegistry& registry);
};

// Guard and dog patrol routes, painted cell by cell, the time each route
// cell was last walked, and the stations where guard patrols start.
class PatrolSystem
{
public:
    // A station unrenewed this many game minutes is free for another guard.
    static constexpr float StationVacantMinutes = 5.0f;

    PatrolSystem();
    ~PatrolSystem() = default;
    PatrolSystem(const PatrolSystem&) = delete;
    PatrolSystem& operator=(const PatrolSystem&) = delete;

    void Initialise();
    void Update(float elapsed);
    // The route cells, then the stations under "Stations".
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);

    // Off the grid one shared cell on no route; it is read-only, so nothing
    // written to one cell off the map shows at another.
    const PatrolSystemCell* GetCell(int x, int y) const;
    bool IsPatrolRoute(int x, int y) const;
    // The neighbour of here to walk to next: the least recently visited
    // route cell of the walker's kind, or last when there is none.
    WorldPosition GetNextCell(const WorldPosition& here, const WorldPosition& last, bool unused,
                              bool dogRoute) const;
    // The walker was at the cell now, so other walkers leave it be.
    void StampVisit(const WorldPosition& at, const ObjectId& visitor);

    // What the patrol tools lay and clear; off the grid they change nothing.
    void SetGuardRoute(int x, int y, bool on);
    void SetDogRoute(int x, int y, bool on);
    // Clears both route flags (a wall laid over the cell).
    void ClearRoute(int x, int y);
    // A route laid anew counts as never visited.
    void ResetVisit(int x, int y);

    bool IsStation(int x, int y) const;
    // The station at (x, y), or a shared one at (-1, -1) without a guard.
    const PatrolSystemStation& GetStation(int x, int y) const;
    // At most one station stands on a cell.
    void CreateStation(int x, int y);
    void RemoveStation(int x, int y);
    // The guard takes the station over, as of now.
    void NotifyGuardAttached(int x, int y, const ObjectId& guard);
    // The first station, in the order they were made, that its guard has not
    // renewed for StationVacantMinutes; false when none is.
    bool FindEmptyStation(WorldPosition& out) const;
    // The guard renews his station; false when none stands at `at` or it is
    // another's.
    bool OccupyStation(const WorldPosition& at, const ObjectId& guard);
    const FastList<PatrolSystemStation>& GetStations() const { return m_stations; }

    // The route overlay of the deployment mode (render/patrol_overlay.cpp).
    void RenderDebug(float fade);

private:
    bool ValidCell(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    // Null off the grid: writers go through this, never through GetCell.
    PatrolSystemCell* MutableCell(int x, int y);
    int FindStation(int x, int y) const;
    void ReadStations(Directory* stations);
    void WriteStations(Directory* stations);

    int m_width = 0;
    int m_height = 0;
    std::vector<PatrolSystemCell> m_cells;
    FastList<PatrolSystemStation> m_stations;
    // One registry for every cell and one for every station: each is copied
    // through the scratch one bound to it.
    DataRegistry m_cellRegistry;
    PatrolSystemCell m_registryCell;
    DataRegistry m_stationRegistry;
    PatrolSystemStation m_registryStation;
};
