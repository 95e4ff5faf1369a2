#pragma once

#include <cstdint>
#include <memory>

#include "world/ambience_tracker.h"
#include "tosser/darray.h"
#include "tosser/fast_list.h"
#include "world/facilities/utility_network.h"
#include "world/object_id.h"

class Colour;
class PowerSource;
class SliceClock;
template <class T>
class LList;

// One cell of the electrical network, parallel to the world's cells. Only
// the cable flag is saved; the rest describes the last few broadcasts.
struct PowerSystemCell
{
    // A branch of the current broadcast entered (or started on) the cell.
    bool m_visited = false;
    // Set to 3 when a branch enters, lowered at every trigger: the cell is
    // connected while above 0.
    int8_t m_powered = 0;
    // The index of the station whose branch last entered, -1 for none.
    int8_t m_source = -1;
    bool m_cable = false;
    // 0 to 15: full on cable reached by cable, one less per floor step.
    int8_t m_strength = 0;
    // What an object standing here last asked for; 100 also marks a cell
    // where two stations met.
    int8_t m_demand = 0;
    // 1 + the index of a second station whose full-strength cable met this
    // cell's station, 0 for none.
    int8_t m_rival = 0;
    uint8_t m_spare = 0;
};
static_assert(sizeof(PowerSystemCell) == 8);

// One branch of the flood that finds the routes from stations to the
// objects they power.
class PowerBroadcast
{
public:
    ObjectId m_source;
    // The electrical object the branch last reached.
    ObjectId m_target;
    // Every cell since the station carried cable.
    bool m_onCable = true;
    // The cells from the station's cell to the branch's head.
    FastList<WorldPosition> m_route;
};

// The electricity of the world: cables, the stations, and the routes along
// which each electrical object draws its power.
class PowerSystem : public UtilityNetwork
{
public:
    // The seconds between broadcasts and the wall-clock share of a frame
    // the flood may take.
    static constexpr double BroadcastInterval = 1.0;
    static constexpr double SliceBudget = 0.00075;
    static constexpr int8_t FullStrength = 15;
    static constexpr int8_t PoweredTriggers = 3;

    PowerSystem();
    ~PowerSystem() override;

    void Initialise() override;
    void Update(float elapsed) override;
    void Write(Directory* directory) override;
    void Read(Directory* directory) override;
    void NotifyUtilityCreated(WorldObject* object) override;
    void NotifyUtilityDestroyed(WorldObject* object) override;

    // Outside the world, or before Initialise, a scratch cell that never
    // reaches the grid.
    PowerSystemCell& GetCell(int x, int y);
    // A perimeter wall or a dismantled utility took the cell's cable.
    void ClearCables(int x, int y);

    void RegisterSource(const ObjectId& id);
    void UnregisterSource(const ObjectId& id);
    int GetSourceIndex(const ObjectId& id) const;
    // The invalid id when out of range.
    ObjectId GetSource(int index) const;
    // The first registered station listed in the world cell, or invalid.
    ObjectId GetSource(int x, int y) const;
    static Colour GetSourceColour(int index);
    int NumSources() const { return m_sources.Size(); }

    // Null unless the stored route reached exactly that object.
    PowerBroadcast* GetPowerRoute(const ObjectId& id) const;
    // A switched-on object's demand: true means it runs.
    bool RequestPower(const ObjectId& id, float amount);
    // A switched-off object's demand: true means it would run if switched on.
    bool PowerAvailable(const ObjectId& id, float amount);
    bool IsConnected(const ObjectId& id);
    bool IsConnected(int x, int y);
    // The capacitors touching the station, once per ring cell they cover.
    void ListCapacitors(PowerSource* station, LList<ObjectId>& list);

    // Starts a broadcast from every switched-on station.
    void TriggerBroadcast();
    // Moves every eligible branch on by one cell.
    void UpdateBroadcast();
    bool IsBroadcastRunning() const { return m_active.Size() > 0; }
    // The branches still spreading in the current broadcast.
    int NumActiveBranches() const { return m_active.Size(); }
    // Broadcasts that ran to the end and left their routes.
    int NumCompletedBroadcasts() const { return m_completedBroadcasts; }
    // The clock that times the flood's slices and the broadcasts.
    void SetClock(SliceClock& clock) { m_clock = &clock; }

    // Drawing, defined with the renderer.
    void RenderDebug();
    void RenderBroadcast(PowerBroadcast* branch);
    void RenderDemandDebug();

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const FastList<PowerBroadcast*>& GetFinishedBranches() const { return m_finished; }
    const DArray<PowerBroadcast*>& GetRoutes() const { return m_routes; }
    AmbienceTracker& GetHum() { return m_hum; }

private:
    bool InWorld(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    void DeleteRoutes();
    void RebuildRoutes();
    void UpdateHum();
    // The route's station when it exists, is a station and is on.
    PowerSource* LiveSource(const ObjectId& source) const;
    // The switched-on station that the object's route leads to and that is
    // to carry the amount; null when there is none or none is needed, with
    // the request's answer then in answerWithoutStation. Notes the demand on
    // the object's cell.
    PowerSource* FindSupplier(const ObjectId& id, float amount, bool& answerWithoutStation);
    // Where a branch may step from (x, y), in order.
    int ListCandidates(const PowerBroadcast* branch, int x, int y, WorldPosition* candidates);
    // The branch enters the cell, coming from a cell of that strength.
    void MoveBranch(PowerBroadcast* branch, int fromStrength, const WorldPosition& to);
    // Overloads the branch's station and the cell's rival station.
    void Collide(const PowerBroadcast* branch, PowerSystemCell& cell);
    // What becomes of a branch advanced by one cell.
    enum BranchFate
    {
        BranchGoesOn,
        BranchFinished,
        BranchDiscarded
    };
    BranchFate AdvanceBranch(PowerBroadcast* branch, FastList<PowerBroadcast*>& made);

    SliceClock* m_clock;
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<PowerSystemCell[]> m_cells;
    PowerSystemCell m_scratch;
    FastList<PowerBroadcast*> m_active;
    FastList<PowerBroadcast*> m_finished;
    FastList<ObjectId> m_sources;
    DArray<PowerBroadcast*> m_routes;
    double m_lastTrigger = 0.0;
    int m_completedBroadcasts = 0;
    AmbienceTracker m_hum;
};
