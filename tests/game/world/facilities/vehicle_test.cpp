/*
 * Tests for the road vehicles: their speed and state on entering the map and through a save, which
 * objects block a vehicle's lane, stopping and speeding up again around a person, unloading a load
 * into a Deliveries room and leaving, being deleted with the load at the bottom row, the hearse's
 * wait tied to bodies being carried aboard, and the fire engine waiting for its firemen and
 * switching water on. The fixture places every vehicle in the road column. RunUntil advances the
 * whole world frame by frame until a condition holds. Many tests set m_state, m_speed or m_slots
 * directly to put a vehicle at a given stage, then call one handler.
 */
#include <gtest/gtest.h>

#include <string>

#include "people/people_fixture.h"
#include "tosser/directory.h"
#include "world/facilities/fire_engine.h"
#include "world/facilities/hearse.h"
#include "world/facilities/vehicle.h"
#include "world/people/fireman.h"
#include "world/room.h"
#include "world/work/supply_chain.h"

namespace
{
using Library = MaterialLibrary;

// A 30 x 40 world with a Deliveries room left of the road: a vehicle in the
// road column finds the room at its stopping cell from y = 15 on.
class VehicleTest : public PeopleFixture
{
protected:
    // Every spawned vehicle uses this x, and the lane tests place their blockers in the same
    // column.
    static constexpr float kRoadX = 20.0f;
    static constexpr int kHeight = 40;

    void SetUp() override
    {
        // Tests that need a world without the Deliveries room call MakeWorld again, which replaces
        // this one.
        MakeWorld(30, kHeight);
        CreateZone(9, 11, 6, 8, Library::MaterialConcreteTiles, -1, Library::ZoneDeliveries);
    }

    // T defaults to Vehicle. The dynamic_cast yields nullptr when the placed object is not a T,
    // and callers assert on that.
    template <class T = Vehicle>
    T* Spawn(int type, float y = 0.0f)
    {
        return dynamic_cast<T*>(Place(type, kRoadX, y));
    }

    // Frames of the whole world until the test holds or the frames run out.
    template <class Test>
    bool RunUntil(Test test, int maxFrames)
    {
        // The condition is checked before each frame, so one that already holds returns with no
        // update. The check after the loop lets the last of the maxFrames updates count.
        for (int frame = 0; frame < maxFrames; ++frame)
        {
            if (test())
                return true;
            m_world->Update(kFrame);
            RunRoutes();
        }
        return test();
    }

    // Deleted objects drop out of GetObject, so this is how the tests see that a vehicle has left
    // the map.
    bool Exists(const ObjectId& id) const { return m_world->GetObject(id) != nullptr; }

    // Whether the object's save holds the key.
    static bool Writes(WorldObject& object, const char* key)
    {
        // A fresh directory holds only the keys from this one Write.
        Directory directory;
        object.Write(&directory);
        return directory.GetData(key) != nullptr;
    }
};

// Spawned at y 0, each vehicle arrives at its type's top speed, listed below, with the hearse at
// half the others' speed.
TEST_F(VehicleTest, EntersTheMapAtItsTopSpeedAndAReadVehicleKeepsItsOwn)
{
    const struct
    {
        int type;
        float topSpeed;
    } cases[] = {{WorldObject::TypeFireEngine, 6.0f},
                 {WorldObject::TypeRiotVan, 6.0f},
                 {WorldObject::TypeAmbulance, 6.0f},
                 {WorldObject::TypeHearse, 3.0f}};
    for (const auto& c : cases)
    {
        Vehicle* vehicle = Spawn(c.type);
        ASSERT_NE(vehicle, nullptr) << c.type;
        EXPECT_EQ(vehicle->m_speed, c.topSpeed) << c.type;
        EXPECT_EQ(vehicle->m_state, Vehicle::StateArriving) << c.type;
        vehicle->m_delete = true;
    }

    // At y 20 the van starts standing at speed 0. Speed 2.5 differs from that default, so it is
    // written, and the Read brings it back.
    Vehicle* saved = Spawn(WorldObject::TypeRiotVan, 20.0f);
    EXPECT_EQ(saved->m_speed, 0.0f);
    saved->m_speed = 2.5f;
    Directory directory;
    saved->Write(&directory);
    // The read van is handed to the world, so it is not deleted here, unlike the hearse read in
    // the next test.
    Vehicle* read = dynamic_cast<Vehicle*>(WorldObject::Create(WorldObject::TypeRiotVan));
    read->Read(&directory);
    m_world->AddObject(read);
    EXPECT_EQ(read->m_speed, 2.5f);
}

// A standing arrival writes neither key. A changed state is written by its name, and a set hearse
// wait timer survives a write and read.
TEST_F(VehicleTest, WritesOnlyWhatDiffersFromAStandingArrival)
{
    Vehicle* van = Spawn(WorldObject::TypeRiotVan, 20.0f);
    EXPECT_FALSE(Writes(*van, "Speed"));
    EXPECT_FALSE(Writes(*van, "State"));

    van->m_state = Vehicle::StateLeaving;
    Directory leaving;
    van->Write(&leaving);
    ASSERT_NE(leaving.GetData("State"), nullptr);
    EXPECT_EQ(leaving.GetData("State")->GetString(), "Leaving");

    Hearse* hearse = Spawn<Hearse>(WorldObject::TypeHearse);
    EXPECT_FALSE(Writes(*hearse, "WaitTimer"));
    hearse->m_waitTimer = 630.0f;
    Directory waiting;
    hearse->Write(&waiting);
    // This hearse is never added to the world, so the test deletes it itself.
    Hearse* read = dynamic_cast<Hearse*>(WorldObject::Create(WorldObject::TypeHearse));
    read->Read(&waiting);
    EXPECT_EQ(read->m_waitTimer, 630.0f);
    delete read;
}

// The cases: a workman stops any vehicle, and a supply truck stops an ambulance. A fire engine
// stops neither a van nor a hearse, and a hearse stops only another hearse.
TEST_F(VehicleTest, WhatStandsInTheLaneStopsWhichVehicle)
{
    // Vehicles come down an empty road without a room: the column ahead of
    // a standing vehicle at y = 10 is rows 13 and 14 (front edge at 12 or 12.5).
    const struct
    {
        int blocker;
        int vehicle;
        bool stops;
    } cases[] = {
        {WorldObject::TypeEntityWorkman, WorldObject::TypeRiotVan, true},
        {WorldObject::TypeEntityWorkman, WorldObject::TypeHearse, true},
        {WorldObject::TypeSupplyTruck, WorldObject::TypeAmbulance, true},
        {WorldObject::TypeFireEngine, WorldObject::TypeRiotVan, false},
        {WorldObject::TypeFireEngine, WorldObject::TypeHearse, false},
        {WorldObject::TypeHearse, WorldObject::TypeRiotVan, false},
        {WorldObject::TypeHearse, WorldObject::TypeHearse, true},
    };
    for (const auto& c : cases)
    {
        std::string what = std::string(WorldObject::s_objectNames[c.vehicle]) + " behind " +
                           WorldObject::s_objectNames[c.blocker];
        // At y 13.5 the blocker sits in the rows 13 to 14 that the existing comment names as the
        // lane ahead.
        WorldObject* blocker = Place(c.blocker, kRoadX, 13.5f);
        Vehicle* vehicle = dynamic_cast<Vehicle*>(Place(c.vehicle, kRoadX, 10.0f));
        ASSERT_NE(vehicle, nullptr) << what;
        EXPECT_EQ(vehicle->RoadAheadBlocked(), c.stops) << what;
        blocker->m_delete = true;
        vehicle->m_delete = true;
        // After both objects are flagged, a zero-time update runs before the next pair is placed,
        // without advancing the world.
        m_world->Update(0.0f);
    }
}

// Two frames make a fifth of a second and sixty make six seconds, so these counts assume kFrame is
// a tenth of a second.
TEST_F(VehicleTest, APersonInTheLaneStopsAVanWithinAFifthOfASecond)
{
    // No Deliveries room in this world: the van drives straight through.
    MakeWorld(30, kHeight);
    Vehicle* van = Spawn(WorldObject::TypeRiotVan, 8.0f);
    van->m_speed = van->GetTopSpeed();
    Entity* workman = Person(WorldObject::TypeEntityWorkman, kRoadX, 11.5f);
    // The workman is placed at 11.5, the row ahead of a van at y 8.
    workman->m_damage = 0.8f;  // lying injured in the road

    m_world->Update(kFrame);
    EXPECT_GT(van->m_speed, 0.0f);
    m_world->Update(kFrame);
    EXPECT_EQ(van->m_speed, 0.0f);
    float stoppedAt = van->m_pos.y;
    for (int frame = 0; frame < 20; ++frame)
        m_world->Update(kFrame);
    EXPECT_EQ(van->m_pos.y, stoppedAt);
    EXPECT_EQ(van->m_state, Vehicle::StateArriving);

    // Cleared, it takes six seconds to reach its top speed again.
    workman->m_pos.Set(2.5f, 2.5f);
    // The workman is moved by setting m_pos directly, and his obstruction is refreshed right after
    // to keep it in step with the new position.
    workman->m_obstruction.Update();
    for (int frame = 0; frame < 59; ++frame)
        m_world->Update(kFrame);
    // After 59 frames the van is still more than 0.05 below its top speed. The 60th frame brings
    // it there.
    EXPECT_LT(van->m_speed, van->GetTopSpeed() - 0.05f);
    m_world->Update(kFrame);
    EXPECT_NEAR(van->m_speed, van->GetTopSpeed(), 0.001f);
}

TEST_F(VehicleTest, AVanUnloadsItsCrewIntoTheRoomAndLeaves)
{
    // Spawned at y 0, the van drives down until the room is found at its stopping cell. Both
    // guards go into the first free slots.
    Vehicle* van = Spawn(WorldObject::TypeRiotVan);
    ObjectId vanId = van->m_id;
    Entity* guards[2] = {Person(WorldObject::TypeEntityGuard, 3.5f, 3.5f),
                         Person(WorldObject::TypeEntityGuard, 4.5f, 3.5f)};
    for (Entity* guard : guards)
        van->LoadObjectInto(guard->m_id, WorldObject::FirstFreeSlot);

    ASSERT_TRUE(RunUntil([&] { return van->m_state == Vehicle::StateProcessing; }, 200));
    Room* room = van->GetRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->m_roomType, Library::ZoneDeliveries);
    // Once Processing, the van has slowed below StandingSpeed.
    EXPECT_LT(van->m_speed, Vehicle::StandingSpeed);

    ASSERT_TRUE(RunUntil([&] { return van->m_state == Vehicle::StateLeaving; }, 10));
    for (Entity* guard : guards)
    {
        EXPECT_FALSE(guard->IsLoaded());
        EXPECT_EQ(m_world->GetCell(static_cast<int>(guard->m_dest.x), static_cast<int>(guard->m_dest.y))->GetRoom(),
                  room);
    }
    // Each guard gets its own destination cell inside the room.
    EXPECT_NE(guards[0]->m_dest, guards[1]->m_dest);

    ASSERT_TRUE(RunUntil([&] { return !Exists(vanId); }, 200));
    // The guards outlive the van that brought them.
    EXPECT_TRUE(Exists(guards[0]->m_id));
}

// At y 15 the ambulance is already where the room is found. Setting Processing skips the drive.
TEST_F(VehicleTest, AnUnloadedThingIsMovedByAJobAndTheStepItLeavesTheVehicleStands)
{
    Vehicle* ambulance = Spawn(WorldObject::TypeAmbulance, 15.0f);
    WorldObject* box = Place(WorldObject::TypeBox, 3.5f, 3.5f);
    ambulance->LoadObjectInto(box->m_id, 0);
    ambulance->m_state = Vehicle::StateProcessing;

    // While the box is aboard, the stop is not finished. Instead it queues a high-priority move
    // job that the player did not issue, aimed at a cell of the room.
    EXPECT_FALSE(ambulance->HandleStopAtRoom(ambulance->GetRoom()));
    WorkQueueItem* job = Queue().LookupJob(box->m_id, WorkQueueItem::TypeMoveObject);
    ASSERT_NE(job, nullptr);
    EXPECT_TRUE(job->m_highPri);
    EXPECT_FALSE(job->m_playerIssued);
    EXPECT_EQ(m_world->GetCell(job->m_cellX, job->m_cellY)->GetRoom(), ambulance->GetRoom());
    // Already on its way: no second job.
    EXPECT_FALSE(ambulance->HandleStopAtRoom(ambulance->GetRoom()));
    // A second call finds the box's job already queued and adds none.
    EXPECT_EQ(Queue().Size(), 1);

    ambulance->m_speed = 4.0f;
    // The box's unloading sets the vehicle's speed to 0, and with nothing left aboard the stop
    // then reports done.
    box->NotifyUnloaded();
    EXPECT_EQ(ambulance->m_speed, 0.0f);
    EXPECT_TRUE(ambulance->HandleStopAtRoom(ambulance->GetRoom()));
}

TEST_F(VehicleTest, ARoomWithoutAFreeCellOrNoRoomKeepsTheLoadAboard)
{
    Vehicle* van = Spawn(WorldObject::TypeRiotVan, 15.0f);
    Entity* guard = Person(WorldObject::TypeEntityGuard, 3.5f, 3.5f);
    van->LoadObjectInto(guard->m_id, 0);
    // With no room, nothing is unloaded.
    EXPECT_FALSE(van->UnloadEverything(nullptr));

    // 35 boxes over x 10–14 and y 12–18 leave the room no free cell, so the guard stays aboard.
    for (int x = 10; x <= 14; ++x)
        for (int y = 12; y <= 18; ++y)
            Place(WorldObject::TypeBox, x + 0.5f, y + 0.5f);
    EXPECT_FALSE(van->UnloadEverything(van->GetRoom()));
    EXPECT_TRUE(guard->IsLoaded());
}

TEST_F(VehicleTest, WhatReachesTheBottomRowIsDeletedWithItsLoad)
{
    // An empty riot van passes the room; a loaded one with no room to stop
    // at takes its load off the map.
    MakeWorld(30, kHeight);
    // MakeWorld removed the room, so this loaded van never stops. It reaches the bottom row, and
    // the box and guard go with it.
    Vehicle* van = Spawn(WorldObject::TypeRiotVan);
    ObjectId vanId = van->m_id;
    WorldObject* box = Place(WorldObject::TypeBox, 3.5f, 3.5f);
    Entity* guard = Person(WorldObject::TypeEntityGuard, 4.5f, 3.5f);
    ObjectId boxId = box->m_id;
    ObjectId guardId = guard->m_id;
    van->LoadObjectInto(boxId, 0);
    van->LoadObjectInto(guardId, 1);

    ASSERT_TRUE(RunUntil([&] { return !Exists(vanId); }, 200));
    EXPECT_FALSE(Exists(boxId));
    EXPECT_FALSE(Exists(guardId));

    Vehicle* empty = Spawn(WorldObject::TypeRiotVan);
    ObjectId emptyId = empty->m_id;
    // The room is created after the empty van spawns, in its path.
    CreateZone(9, 11, 6, 8, Library::MaterialConcreteTiles, -1, Library::ZoneDeliveries);
    // The state check ends the run early if the van did stop, so the expectation below fails
    // instead of waiting out 200 frames.
    ASSERT_TRUE(RunUntil([&] { return !Exists(emptyId) || empty->m_state != Vehicle::StateArriving; }, 200));
    EXPECT_FALSE(Exists(emptyId));
}

TEST_F(VehicleTest, ABodyCallsAHearseThatWaitsWhileHeIsToBeCarriedAboard)
{
    // The supply chain's hearse drives down four columns right of the road's
    // position and stops where Deliveries lies six columns left of it.
    m_world->m_originW = m_world->m_numCellsX;
    int roadX, roadY;
    m_world->GetRoadPosition(roadX, roadY);
    CreateZone(roadX - 4, 11, 3, 8, Library::MaterialConcreteTiles, -1, Library::ZoneDeliveries);
    Entity* body = Person(WorldObject::TypeEntityPrisoner, 5.5f, 30.5f);
    body->m_damage = Entity::DeadDamage;
    ObjectId bodyId = body->m_id;
    // The hearses are called on the hour.
    m_world->m_timeIndex = 539.0;
    m_world->m_supplyChain->m_previousHearseHour = 8;
    // Scans the object slots, skips invalid indices and returns the first hearse, or nullptr.
    auto findHearse = [&]() -> Hearse* {
        for (int i = 0; i < m_world->m_objects.Size(); ++i)
        {
            if (m_world->m_objects.ValidIndex(i) && m_world->m_objects[i]->m_type == WorldObject::TypeHearse)
                return dynamic_cast<Hearse*>(m_world->m_objects[i]);
        }
        return nullptr;
    };
    ASSERT_TRUE(RunUntil([&] { return findHearse() != nullptr; }, 20));
    EXPECT_GE(m_world->m_timeIndex, 540.0);
    Hearse* hearse = findHearse();
    EXPECT_EQ(hearse->m_pos.x, roadX + 4.0f);
    ObjectId hearseId = hearse->m_id;
    // The wait timer turns non-negative at the stop. It then equals the arrival time plus
    // WaitMinutes.
    ASSERT_TRUE(RunUntil([&] { return hearse->m_waitTimer >= 0.0f; }, 300));
    EXPECT_EQ(hearse->m_state, Vehicle::StateProcessing);
    double arrived = m_world->m_timeIndex;
    EXPECT_NEAR(hearse->m_waitTimer, arrived + Hearse::WaitMinutes, 0.01);

    // The production rules ask for him to be carried aboard, and while he
    // is on his way the hearse stays past its half hour.
    ASSERT_TRUE(RunUntil([&] { return m_world->m_workQueue->CountJobsMovingObjectTo(hearseId) == 1; }, 120));
    // A full minute past the wait, the hearse is still Processing because the body's move job is
    // in flight.
    ASSERT_TRUE(RunUntil([&] { return m_world->m_timeIndex > arrived + Hearse::WaitMinutes + 1.0; }, 400));
    EXPECT_EQ(hearse->m_state, Vehicle::StateProcessing);

    // Nobody here carries bodies: once he is taken away otherwise it leaves empty.
    m_world->m_workQueue->CancelAllJobs(bodyId);
    m_world->RemoveObject(bodyId);
    ASSERT_TRUE(RunUntil([&] { return hearse->m_state == Vehicle::StateLeaving; }, 400));
    ASSERT_TRUE(RunUntil([&] { return !Exists(hearseId); }, 300));
}

TEST_F(VehicleTest, AHearseStaysWhileABodyIsOnItsWayUnlessItIsFull)
{
    Hearse* hearse = Spawn<Hearse>(WorldObject::TypeHearse, 17.0f);
    // At time 600 the first stop call sets the timer to 630, so WaitMinutes here is 30.
    m_world->m_timeIndex = 600.0;
    EXPECT_FALSE(hearse->HandleStopAtRoom(nullptr));
    EXPECT_FLOAT_EQ(hearse->m_waitTimer, 630.0f);
    m_world->m_timeIndex = 629.9;
    // Just short of 630 the wait is still running.
    EXPECT_FALSE(hearse->HandleStopAtRoom(nullptr));

    Entity* body = Person(WorldObject::TypeEntityPrisoner, 12.5f, 14.5f);
    body->m_damage = Entity::DeadDamage;
    // Asks for the body to be stored into slot 0 of the hearse, at its cell 20, 17. With that job
    // pending, the hearse stays past 630.
    Queue().Request_StoreObject(20, 17, hearse->m_id, 0, body->m_id);
    m_world->m_timeIndex = 630.0;
    EXPECT_FALSE(hearse->HandleStopAtRoom(nullptr));

    // Four bodies aboard (their ids are all it counts) and it goes.
    for (int slot = 0; slot < 4; ++slot)
        hearse->m_slots[slot] = body->m_id;
    // Four filled slots count as full, and the hearse goes although its wait has passed.
    EXPECT_TRUE(hearse->HandleStopAtRoom(nullptr));
    // The one body id was written into four slots without loading him, so the slots are cleared
    // again.
    for (ObjectId& slot : hearse->m_slots)
        slot.SetInvalid();
}

TEST_F(VehicleTest, AFireEngineWaitsForItsLivingFiremen)
{
    m_world->m_enabledWater = false;
    testing::internal::CaptureStderr();
    // Spawning a fire engine with water off switches water on and logs the warning to stderr.
    FireEngine* engine = Spawn<FireEngine>(WorldObject::TypeFireEngine, 17.0f);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(m_world->m_enabledWater);
    EXPECT_NE(log.find("Warning: FireEngines require water system to operate.  Enabling it now."), std::string::npos);

    Fireman* crew[2] = {Person<Fireman>(WorldObject::TypeEntityFireman, 3.5f, 3.5f),
                        Person<Fireman>(WorldObject::TypeEntityFireman, 4.5f, 3.5f)};
    for (Fireman* fireman : crew)
    {
        fireman->m_fireEngine = engine->m_id;
        engine->LoadObjectInto(fireman->m_id, WorldObject::FirstFreeSlot);
    }
    engine->m_speed = 3.0f;
    // Unloading the first fireman puts the engine in Waiting and stops it.
    crew[0]->NotifyUnloaded();
    EXPECT_EQ(engine->m_state, Vehicle::StateWaiting);
    EXPECT_EQ(engine->m_speed, 0.0f);

    // The first Waiting step checks: one fireman is out, alive.
    engine->Update(kFrame);
    EXPECT_EQ(engine->m_state, Vehicle::StateWaiting);
    crew[0]->m_damage = Entity::DeadDamage;
    // With the first check's frame, 99 more frames make 100 frames, ten seconds, with no new
    // check. One of the next two updates is the check, and it finds the only unloaded fireman
    // dead, so the engine leaves.
    for (int frame = 0; frame < 99; ++frame)
        engine->Update(kFrame);
    EXPECT_EQ(engine->m_state, Vehicle::StateWaiting) << "checks only every ten seconds";
    engine->Update(kFrame);
    engine->Update(kFrame);
    EXPECT_EQ(engine->m_state, Vehicle::StateLeaving);
}

TEST_F(VehicleTest, AFireEngineReadFromASaveSwitchesOnTheWaterOfTheWorldBeingRead)
{
    Spawn<FireEngine>(WorldObject::TypeFireEngine, 17.0f);
    m_world->m_enabledWater = false;
    World* shown = m_world;
    testing::internal::CaptureStderr();
    // Reload reads a new world. The engine read into it switches on that world's water, not the
    // water of the world replaced.
    Reload();
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(m_world, shown);
    EXPECT_TRUE(m_world->m_enabledWater);
    EXPECT_NE(log.find("Enabling it now."), std::string::npos);
}

TEST_F(VehicleTest, AFireEngineWithoutFiremenLeavesAtItsFirstCheck)
{
    FireEngine* engine = Spawn<FireEngine>(WorldObject::TypeFireEngine, 17.0f);
    // With no firemen loaded, the first Waiting update already sends the engine off.
    engine->m_state = Vehicle::StateWaiting;
    engine->Update(kFrame);
    EXPECT_EQ(engine->m_state, Vehicle::StateLeaving);
}

}  // namespace
