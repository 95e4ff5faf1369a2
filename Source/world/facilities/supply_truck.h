#pragma once

#include <string>

#include "world/ambience_tracker.h"
#include "math/vector2.h"
#include "tosser/llist.h"
#include "world/object_id.h"
#include "world/world_object.h"

class Room;

// The truck that brings deliveries and new prisoners down the road and takes
// garbage out. It drives by itself: it stops beside a Deliveries room until
// its cargo has been carried off, beside a Garbage room while there is
// garbage to load, and leaves the map, cargo and all, at the bottom edge.
class SupplyTruck : public WorldObject
{
public:
    static constexpr int Capacity = 8;
    static constexpr float DriveSpeed = 2.0f;  // cells per second
    // Stopped beside a room, jobs are handed out at most this often.
    static constexpr float JobInterval = 1.0f;
    enum
    {
        StateIdling,
        StateMoving,
        NumStates
    };
    static const std::string s_supplyTruckStateNames[NumStates];

    SupplyTruck();
    // The cargo stays in the world: only the list goes.
    ~SupplyTruck() override;

    void Update(float dt) override;
    void RenderEffects() override;
    void Read(Directory* directory) override;
    void Write(Directory* directory) override;

    void SetDestination(int x, int y);
    void LoadItem(WorldObject* object);
    void NameAllItems(const std::string& name);

    bool RoadAheadBlocked();
    bool IsGarbageOnRoute();
    int CountGarbageOnRoute();
    void GetGarbageInRoom(Room* room, LList<ObjectId>& garbage);
    void GenerateLoadJobs(Room* room, LList<ObjectId>& garbage);
    void AddGarbageToCargo();
    void GenerateUnloadJobs(Room* room);

    Vector2 m_dest;
    LList<ObjectId> m_cargo;
    float m_jobTimer = 0.0f;

private:
    // Calls visit(x, y) for every cell under the footprint; stops when it returns true.
    template <class Visit>
    bool VisitFootprintCells(Visit visit);
    // Drops entries whose objects are gone; while unloading also those taken off.
    void UpdateCargo(bool unloading, float x0, float y0, float w, float h);

    AmbienceTracker m_ambience;
};
