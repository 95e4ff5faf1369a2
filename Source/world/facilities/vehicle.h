#pragma once

#include "world/world_object.h"

class Room;

// A road vehicle: riot vans and ambulances, and the base of the fire engine
// and the hearse. It comes down the road from the top edge, stops beside a
// Deliveries room to hand over or take on its load, and is deleted with its
// load when it reaches the bottom row.
class Vehicle : public WorldObject
{
public:
    enum
    {
        StateArriving,
        StateProcessing,
        StateWaiting,
        StateLeaving,
        NumStates
    };

    static const char* const s_vehicleStateNames[NumStates];

    // Cells per second; a soft stop takes one second, a hard one a fifth.
    static constexpr float EmergencyTopSpeed = 6.0f;
    static constexpr float SlowTopSpeed = 3.0f;
    static constexpr float Acceleration = 1.0f;
    static constexpr float HardBrakeFactor = 5.0f;
    static constexpr float StandingSpeed = 0.000001f;
    // The stopping room is looked up this far left of and behind the centre.
    static constexpr int RoomOffsetX = 6;
    static constexpr int RoomOffsetY = 3;

    Vehicle();
    ~Vehicle() override;

    void Initialise() override;
    void Update(float dt) override;
    void NotifyObjectUnloaded(const ObjectId& id) override;

    // Virtual operations Vehicle adds, in slot order.
    virtual bool RequireStopAtRoom(Room* room);
    // True when the vehicle may leave.
    virtual bool HandleStopAtRoom(Room* room);

    // The room of the cell six columns left of the centre and three rows
    // behind it; null when that cell has none.
    Room* GetRoom();
    bool RoadAheadBlocked();
    void Drive(float dt);
    // True when the vehicle stands.
    bool Stop(float dt, bool hard);
    float GetTopSpeed() const;
    // Sends the load into the room; true only once the vehicle is empty.
    bool UnloadEverything(Room* room);

    float m_speed = 0.0f;
    int m_state = StateArriving;

private:
    // Deletes the vehicle and everything it carries.
    void DriveOffMap();
    void UpdateEngineSound();
    void PlayEngineSound(const char* event, int soundState);

    int m_engineSoundState = -1;  // 1 "Moving", 0 "Idling", -1 none yet
    int m_engineSoundGroup = -1;
};
