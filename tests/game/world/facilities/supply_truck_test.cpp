#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "math/random.h"
#include "people/people_fixture.h"
#include "tosser/directory.h"
#include "world/facilities/supply_truck.h"
#include "world/room.h"
#include "world/work/supply_chain.h"

namespace
{
using Library = MaterialLibrary;
using Cell = std::pair<int, int>;

// A 40 x 60 world with a Deliveries room (cells x 13..17, y 20..27) and a
// Garbage room (x 13..17, y 35..42) left of the road column x = 20.5: a
// truck there (2 x 5 cells) finds them once its top edge reaches row 20 or
// row 35.
class SupplyTruckTest : public PeopleFixture
{
protected:
    static constexpr float kRoadX = 20.5f;
    static constexpr int kHeight = 60;
    // Centres at which the truck's reference cell is the first row of a room.
    static constexpr float kAtDeliveries = 22.5f;
    static constexpr float kAtGarbage = 37.5f;
    static constexpr int kWalledOffEast = 15;
    static constexpr uint64_t kSeed = 8113;

    void SetUp() override
    {
        MakeWorld(40, kHeight);
        CreateZone(12, 19, 6, 9, Library::MaterialConcreteTiles, -1, Library::ZoneDeliveries);
        CreateZone(12, 34, 6, 9, Library::MaterialConcreteTiles, -1, Library::ZoneGarbage);
    }

    SupplyTruck* Truck(float y, float x = kRoadX)
    {
        return dynamic_cast<SupplyTruck*>(Place(WorldObject::TypeSupplyTruck, x, y));
    }

    // Goods loaded as the supply chain loads them: created at the truck.
    void LoadBoxes(SupplyTruck& truck, int count, int type = WorldObject::TypeBed)
    {
        for (int i = 0; i < count; ++i)
            truck.LoadItem(Library::SpawnObjectAsMaterial(truck.m_pos.x, truck.m_pos.y, type));
    }

    WorldObject* Garbage(float x, float y)
    {
        WorldObject* garbage = Place(WorldObject::TypeGarbage, x, y);
        garbage->m_garbage = true;
        return garbage;
    }

    // The cells of the MoveObject jobs, in queue order.
    std::vector<Cell> MoveJobCells()
    {
        std::vector<Cell> cells;
        for (int i = 0; i < Queue().Size(); ++i)
        {
            const WorkQueueItem* job = Queue().GetJob(i);
            if (job->m_type == WorkQueueItem::TypeMoveObject)
                cells.emplace_back(job->m_cellX, job->m_cellY);
        }
        return cells;
    }

    void CancelAllJobs()
    {
        while (Queue().Size() > 0)
            Queue().CancelJob(Queue().GetJob(0)->m_id, false);
    }

    bool InRoom(const Cell& cell, int roomType)
    {
        Room* room = m_world->GetCell(cell.first, cell.second)->GetRoom();
        return room && room->m_roomType == roomType;
    }

    static Cell CellOf(const WorldObject& object)
    {
        return Cell(static_cast<int>(object.m_pos.x), static_cast<int>(object.m_pos.y));
    }

    // Shackled prisoners, as the intake loads them.
    std::vector<Entity*> LoadArrivals(SupplyTruck& truck, int count)
    {
        g_random.Seed(kSeed);
        LoadBoxes(truck, count, WorldObject::TypeEntityPrisoner);
        std::vector<Entity*> arrivals;
        for (int i = 0; i < truck.m_cargo.Size(); ++i)
        {
            auto* arrival = dynamic_cast<Entity*>(m_world->GetObject(truck.m_cargo[i]));
            EXPECT_NE(arrival, nullptr);
            if (!arrival)
                continue;
            arrival->m_shackled = true;
            arrivals.push_back(arrival);
        }
        return arrivals;
    }

    // What became of an arrival: every cell he was sent to, in order, and
    // the cell he stood in each time a walk ended.
    struct Walks
    {
        std::vector<Cell> m_handed;
        std::vector<Cell> m_ended;
    };

    std::vector<Walks> PlayAndFollow(const std::vector<Entity*>& arrivals, int frames)
    {
        std::vector<Walks> walks(arrivals.size());
        std::vector<bool> walking(arrivals.size(), false);
        for (int frame = 0; frame < frames; ++frame)
        {
            m_world->Update(kFrame);
            RunRoutes();
            for (size_t i = 0; i < arrivals.size(); ++i)
            {
                const Entity& arrival = *arrivals[i];
                Cell dest(static_cast<int>(arrival.m_dest.x), static_cast<int>(arrival.m_dest.y));
                std::vector<Cell>& handed = walks[i].m_handed;
                if (arrival.m_aiSetTarget && (handed.empty() || handed.back() != dest))
                    handed.push_back(dest);
                if (walking[i] && !arrival.m_aiSetTarget)
                    walks[i].m_ended.push_back(CellOf(arrival));
                walking[i] = arrival.m_aiSetTarget;
            }
        }
        return walks;
    }

    // Gone off the bottom edge, or on its way there.
    bool DroveOn(const ObjectId& truck)
    {
        const WorldObject* stillHere = m_world->GetObject(truck);
        return !stillHere || stillHere->m_pos.y > kAtDeliveries;
    }

    // Column 15 walled, and a wall round the room's west part: (13..14,
    // 20..27) is shut off from the road.
    void WallOffTheWestOfDeliveries()
    {
        WallBox(12, 19, kWalledOffEast, 28);
        RebuildSectors();
    }
};

TEST_F(SupplyTruckTest, UnloadsBesideDeliveriesAndDrivesOnOnceTheCargoHasLeft)
{
    // An empty truck has nothing to unload and drives past.
    SupplyTruck* empty = Truck(kAtDeliveries, 30.5f);
    empty->Update(kFrame);
    EXPECT_FLOAT_EQ(empty->m_pos.y, kAtDeliveries + SupplyTruck::DriveSpeed * kFrame);

    SupplyTruck* truck = Truck(kAtDeliveries);
    LoadBoxes(*truck, 3);
    truck->Update(kFrame);
    EXPECT_FLOAT_EQ(truck->m_pos.y, kAtDeliveries);
    std::vector<Cell> cells = MoveJobCells();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(std::set<Cell>(cells.begin(), cells.end()).size(), 3u);
    for (const Cell& cell : cells)
        EXPECT_TRUE(InRoom(cell, Library::ZoneDeliveries)) << cell.first << "," << cell.second;

    // Taken off one by one: it stands until the list is empty, then goes.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(truck->m_pos.y, kAtDeliveries) << i;
        m_world->GetObject(truck->m_cargo[0])->m_pos.Set(cells[i].first + 0.5f, cells[i].second + 0.5f);
        truck->Update(kFrame);
        EXPECT_EQ(truck->m_cargo.Size(), 2 - i);
    }
    EXPECT_FLOAT_EQ(truck->m_pos.y, kAtDeliveries);
    truck->Update(kFrame);
    EXPECT_GT(truck->m_pos.y, kAtDeliveries);
}

TEST_F(SupplyTruckTest, UnloadJobsComeWithinASecondOfStoppingAndAtMostOncePerSecond)
{
    SupplyTruck* truck = Truck(kAtDeliveries - 3.3f);
    LoadBoxes(*truck, 2);
    float stopped = -1.0f;
    std::vector<float> handedOut;
    for (int frame = 1; frame <= 60; ++frame)
    {
        float before = truck->m_pos.y;
        truck->Update(kFrame);
        float now = frame * kFrame;
        if (stopped < 0.0f && truck->m_pos.y == before)
            stopped = now;
        if (Queue().Size() > 0)
        {
            handedOut.push_back(now);
            // Refused at once: the cargo is idle again for the next round.
            CancelAllJobs();
        }
    }
    ASSERT_GE(stopped, 0.0f);
    ASSERT_GE(handedOut.size(), 4u);
    EXPECT_LE(handedOut[0] - stopped, 1.0f + 1e-3f);
    for (size_t i = 1; i < handedOut.size(); ++i)
        EXPECT_GE(handedOut[i] - handedOut[i - 1], 1.0f - 1e-3f) << i;
}

TEST_F(SupplyTruckTest, PeopleAboardWalkToDistinctFreeCellsOfTheRoom)
{
    SupplyTruck* truck = Truck(kAtDeliveries);
    LoadBoxes(*truck, 4, WorldObject::TypeEntityWorkman);
    // A cell taken by a pile and one awaiting a job are not handed out.
    Place(WorldObject::TypeBed, 13.5f, 20.5f);
    Queue().Request_ImproveCell(14, 20);
    truck->Update(kFrame);
    std::set<Cell> targets;
    for (int i = 0; i < truck->m_cargo.Size(); ++i)
    {
        auto* person = dynamic_cast<Entity*>(m_world->GetObject(truck->m_cargo[i]));
        ASSERT_NE(person, nullptr);
        Cell cell(static_cast<int>(person->m_dest.x), static_cast<int>(person->m_dest.y));
        EXPECT_TRUE(InRoom(cell, Library::ZoneDeliveries));
        EXPECT_NE(cell, Cell(13, 20));
        EXPECT_NE(cell, Cell(14, 20));
        targets.insert(cell);
    }
    EXPECT_EQ(targets.size(), 4u);
}

TEST_F(SupplyTruckTest, EachArrivalIsHandedOneCellOfHisOwnAndWalksThere)
{
    SupplyTruck* truck = Truck(kAtDeliveries);
    ObjectId truckId = truck->m_id;
    std::vector<Entity*> arrivals = LoadArrivals(*truck, SupplyTruck::Capacity);
    std::vector<Walks> walks = PlayAndFollow(arrivals, 1200);
    EXPECT_TRUE(DroveOn(truckId));
    std::set<Cell> cells;
    for (size_t i = 0; i < arrivals.size(); ++i)
    {
        // A short walk is straight, with no route: he is on his way all the
        // same, and is not sent on elsewhere while still on the truck.
        const Walks& walk = walks[i];
        ASSERT_EQ(walk.m_handed.size(), 1u) << "arrival " << i;
        EXPECT_TRUE(InRoom(walk.m_handed[0], Library::ZoneDeliveries));
        EXPECT_EQ(walk.m_ended, walk.m_handed) << "arrival " << i;
        cells.insert(walk.m_handed[0]);
    }
    EXPECT_EQ(cells.size(), arrivals.size());
}

TEST_F(SupplyTruckTest, ArrivalsAreNeverSentToTheSameCellWhileTheFirstIsOnHisWay)
{
    // Three free cells for six arrivals: the other cells hold goods.
    const std::set<Cell> open = {{13, 27}, {14, 27}, {15, 27}};
    for (int x = 13; x <= 17; ++x)
    {
        for (int y = 20; y <= 27; ++y)
        {
            if (!open.count(Cell(x, y)))
                AddProbe(x + 0.5f, y + 0.5f);
        }
    }
    SupplyTruck* truck = Truck(kAtDeliveries);
    std::vector<Entity*> arrivals = LoadArrivals(*truck, 6);
    std::vector<Walks> walks = PlayAndFollow(arrivals, 600);
    // Those sent in reached their cells; nobody else was sent, as no cell
    // came free.
    std::set<Cell> cells;
    size_t sent = 0;
    for (size_t i = 0; i < arrivals.size(); ++i)
    {
        const Walks& walk = walks[i];
        ASSERT_LE(walk.m_handed.size(), 1u) << "arrival " << i;
        EXPECT_EQ(walk.m_ended, walk.m_handed) << "arrival " << i;
        sent += walk.m_handed.size();
        cells.insert(walk.m_handed.begin(), walk.m_handed.end());
    }
    EXPECT_EQ(sent, open.size());
    EXPECT_EQ(cells, open);
}

TEST_F(SupplyTruckTest, NoArrivalIsLeftWalkingToACellWalledOffFromHim)
{
    // The room's columns 13 to 15, walled off, cannot be reached from the
    // road: while the wall stands nobody is sent there, and those sent there
    // just before it went up give up the walk.
    for (bool wallFirst : {true, false})
    {
        SetUp();
        SupplyTruck* truck = Truck(kAtDeliveries);
        ObjectId truckId = truck->m_id;
        std::vector<Entity*> arrivals = LoadArrivals(*truck, SupplyTruck::Capacity);
        if (wallFirst)
        {
            WallOffTheWestOfDeliveries();
        }
        else
        {
            m_world->Update(kFrame);
            bool anySentBehind = false;
            for (Entity* arrival : arrivals)
                anySentBehind = anySentBehind || (arrival->m_aiSetTarget && arrival->m_dest.x < kWalledOffEast + 1);
            ASSERT_TRUE(anySentBehind);
            WallOffTheWestOfDeliveries();
        }
        std::vector<Walks> walks = PlayAndFollow(arrivals, 1200);
        // The truck is not held by anyone walking nowhere.
        EXPECT_TRUE(DroveOn(truckId)) << "wall first " << wallFirst;
        for (size_t i = 0; i < arrivals.size(); ++i)
        {
            const Walks& walk = walks[i];
            EXPECT_FALSE(arrivals[i]->m_aiSetTarget) << "arrival " << i << ", wall first " << wallFirst;
            ASSERT_EQ(walk.m_ended.size(), walk.m_handed.size()) << "arrival " << i << ", wall first " << wallFirst;
            for (size_t w = 0; w < walk.m_handed.size(); ++w)
            {
                bool behind = walk.m_handed[w].first <= kWalledOffEast;
                EXPECT_FALSE(wallFirst && behind) << "arrival " << i;
                // A walk that could go on ended at its cell.
                if (!behind)
                {
                    EXPECT_EQ(walk.m_ended[w], walk.m_handed[w]) << "arrival " << i << ", wall first " << wallFirst;
                }
            }
        }
    }
}

TEST_F(SupplyTruckTest, GarbageIsLoadedFromTheCentreRowBackwards)
{
    SupplyTruck* truck = Truck(10.5f);
    LList<ObjectId> garbage;
    for (int i = 0; i < 9; ++i)
        garbage.PutDataAtEnd(Garbage(3.5f + i, 50.5f)->m_id);
    truck->GenerateLoadJobs(nullptr, garbage);
    const std::vector<Cell> expected = {{20, 10}, {21, 10}, {20, 9}, {21, 9}, {20, 8}, {21, 8}, {20, 7}, {21, 7}};
    EXPECT_EQ(MoveJobCells(), expected);
    EXPECT_EQ(garbage.Size(), 1);

    // Three aboard and two already on their way: room for three more.
    CancelAllJobs();
    LoadBoxes(*truck, 3);
    for (int i = 0; i < 2; ++i)
        Queue().Request_MoveObject(20 + i, 12, Garbage(3.5f + i, 52.5f)->m_id, true, false);
    LList<ObjectId> more;
    for (int i = 0; i < 6; ++i)
        more.PutDataAtEnd(Garbage(3.5f + i, 54.5f)->m_id);
    truck->GenerateLoadJobs(nullptr, more);
    EXPECT_EQ(MoveJobCells().size(), 5u);
}

TEST_F(SupplyTruckTest, StopsForGarbageUnlessFullButAlwaysTakesWhatLiesUnderIt)
{
    Garbage(14.5f, 38.5f);
    SupplyTruck* truck = Truck(kAtGarbage);
    truck->Update(kFrame);
    EXPECT_FLOAT_EQ(truck->m_pos.y, kAtGarbage);
    EXPECT_EQ(MoveJobCells().size(), 1u);

    SupplyTruck* full = Truck(kAtGarbage, 30.5f);
    // A garbage room beside the second truck too, and garbage on its bed.
    CreateZone(22, 34, 6, 9, Library::MaterialConcreteTiles, -1, Library::ZoneGarbage);
    Garbage(24.5f, 38.5f);
    LoadBoxes(*full, SupplyTruck::Capacity);
    WorldObject* underneath = Garbage(30.5f, 38.5f);
    full->Update(kFrame);
    EXPECT_GT(full->m_pos.y, kAtGarbage);
    ASSERT_EQ(full->m_cargo.Size(), SupplyTruck::Capacity + 1);
    EXPECT_EQ(full->m_cargo[SupplyTruck::Capacity], underneath->m_id);
}

TEST_F(SupplyTruckTest, OnlyAVehicleAheadStopsIt)
{
    const struct
    {
        int type;
        float y;
        bool blocks;
    } ahead[] = {{WorldObject::TypeEntityWorkman, 14.5f, false},
                 {WorldObject::TypeHearse, 16.0f, true},
                 {WorldObject::TypeSupplyTruck, 16.5f, true}};
    for (const auto& c : ahead)
    {
        SetUp();
        SupplyTruck* truck = Truck(10.5f);
        Place(c.type, kRoadX, c.y);
        EXPECT_EQ(truck->RoadAheadBlocked(), c.blocks) << WorldObject::s_objectNames[c.type];
        truck->Update(kFrame);
        EXPECT_EQ(truck->m_pos.y == 10.5f, c.blocks) << WorldObject::s_objectNames[c.type];
    }
}

TEST_F(SupplyTruckTest, AtTheBottomEdgeItLeavesWithEverythingAboard)
{
    SupplyTruck* truck = Truck(kHeight - 1.1f, 30.5f);
    LoadBoxes(*truck, 2);
    truck->LoadItem(Garbage(30.5f, kHeight - 2.0f));
    std::vector<ObjectId> aboard = {truck->m_id};
    for (int i = 0; i < truck->m_cargo.Size(); ++i)
        aboard.push_back(truck->m_cargo[i]);
    m_world->Update(kFrame);
    for (const ObjectId& id : aboard)
        EXPECT_EQ(m_world->GetObject(id), nullptr);
}

TEST_F(SupplyTruckTest, TheCargoIsSavedInOrderAndReadWhateverItsEntriesAreCalled)
{
    SupplyTruck* truck = Truck(10.5f);
    truck->SetDestination(21, 30);
    LoadBoxes(*truck, 2);
    Directory saved;
    truck->Write(&saved);
    Directory* cargo = saved.GetDirectory("Cargo");
    ASSERT_NE(cargo, nullptr);
    for (int i = 0; i < 2; ++i)
    {
        Directory* entry = cargo->GetDirectory("[i " + std::to_string(i) + "]");
        ASSERT_NE(entry, nullptr) << i;
        EXPECT_EQ(entry->GetDataInt("Index"), truck->m_cargo[i].m_index);
        EXPECT_EQ(entry->GetDataInt("Unique"), truck->m_cargo[i].m_uniqueId);
    }
    EXPECT_FALSE(cargo->HasData("Size"));

    cargo->GetDirectory("[i 1]")->SetName("spare wheel");
    SupplyTruck loaded;
    loaded.Read(&saved);
    ASSERT_EQ(loaded.m_cargo.Size(), 2);
    EXPECT_EQ(loaded.m_cargo[0], truck->m_cargo[0]);
    EXPECT_EQ(loaded.m_cargo[1], truck->m_cargo[1]);
    EXPECT_EQ(loaded.m_dest, Vector2(21.0f, 30.0f));

    saved.RemoveDirectory("Cargo");
    loaded.Read(&saved);
    EXPECT_EQ(loaded.m_cargo.Size(), 0);
}

// A new prison on the generated 100 x 80 map, its trucks noted as they come.
class SupplyTruckNewPrison : public ::testing::Test
{
protected:
    static constexpr float kStep = 0.1f;

    void SetUp() override
    {
        g_app = &m_app;
        m_app.NewMap(1);
        m_world = m_app.m_world;
        m_world->GenerateNewWorld(27);
        ASSERT_EQ(m_world->m_numCellsX, 100);
        ASSERT_EQ(m_world->m_numCellsY, 80);
        m_world->m_immediateMaterials = false;
    }
    void TearDown() override { g_app = nullptr; }

    void Step()
    {
        m_world->Update(kStep);
        m_world->m_navigationSystem->Update();
        for (int i = 0; i < m_world->m_objects.Size(); ++i)
        {
            auto* truck = m_world->m_objects.ValidIndex(i) ? dynamic_cast<SupplyTruck*>(m_world->m_objects[i]) : nullptr;
            if (!truck || std::find(m_trucks.begin(), m_trucks.end(), truck->m_id) != m_trucks.end())
                continue;
            m_trucks.push_back(truck->m_id);
            m_arrivals.push_back(m_world->m_timeIndex);
        }
    }

    SupplyTruck* Truck(size_t i) { return dynamic_cast<SupplyTruck*>(m_world->GetObject(m_trucks[i])); }

    double Minutes() const { return m_world->m_timeIndex - World::DefaultTimeIndex; }

    Room* RoomAt(float x, float y)
    {
        return m_world->GetCell(static_cast<int>(x), static_cast<int>(y))->GetRoom();
    }

    void ExpectTenMinutesApart()
    {
        for (size_t i = 1; i < m_arrivals.size(); ++i)
            EXPECT_NEAR(m_arrivals[i] - m_arrivals[i - 1], 10.0, 0.2) << "truck " << i;
    }

    App m_app;
    World* m_world = nullptr;
    std::vector<ObjectId> m_trucks;
    std::vector<double> m_arrivals;
};

TEST_F(SupplyTruckNewPrison, TheWorkmenComeFirstAndTheMaterialsTenMinutesApart)
{
    World& world = *m_world;
    Step();
    ASSERT_EQ(m_trucks.size(), 1u);
    SupplyTruck* first = Truck(0);
    ASSERT_EQ(first->m_cargo.Size(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(world.GetObject(first->m_cargo[i])->m_type, WorldObject::TypeEntityWorkman);
    std::vector<ObjectId> workmen;
    for (int i = 0; i < 8; ++i)
        workmen.push_back(first->m_cargo[i]);

    // Where each workman was sent when he was handed out.
    std::vector<Vector2> sentTo(workmen.size());
    // Whether he came within reach of it: afterwards he may go off to work.
    std::vector<bool> reached(workmen.size(), false);
    bool stoppedAtDeliveries = false;
    float lastY = first->m_pos.y;
    while (Minutes() < 45.0)
    {
        Step();
        for (size_t i = 0; i < workmen.size(); ++i)
        {
            auto* workman = dynamic_cast<Entity*>(world.GetObject(workmen[i]));
            // The truck hands each one a cell in Deliveries; his own job search may pick others.
            if (workman && sentTo[i] == Vector2() && workman->m_dest != Vector2())
            {
                Room* room = RoomAt(workman->m_dest.x, workman->m_dest.y);
                if (room && room->m_roomType == Library::ZoneDeliveries)
                    sentTo[i] = workman->m_dest;
            }
            if (workman && sentTo[i] != Vector2() && (workman->m_pos - sentTo[i]).Mag() < 1.5f)
                reached[i] = true;
        }
        first = Truck(0);
        if (first && first->m_pos.y == lastY && !stoppedAtDeliveries)
        {
            float x0, y0, w, h;
            first->GetBounds(x0, y0, w, h);
            Room* room = RoomAt(x0 - 2.0f, y0);
            ASSERT_NE(room, nullptr);
            EXPECT_EQ(room->m_roomType, Library::ZoneDeliveries);
            stoppedAtDeliveries = true;
        }
        if (first)
            lastY = first->m_pos.y;
    }
    EXPECT_TRUE(stoppedAtDeliveries);

    // The workmen were sent to free cells of their own in the room and
    // walked there (crowding may nudge one a little off his cell).
    std::set<Cell> places;
    for (size_t i = 0; i < workmen.size(); ++i)
    {
        ASSERT_NE(world.GetObject(workmen[i]), nullptr);
        Room* room = RoomAt(sentTo[i].x, sentTo[i].y);
        EXPECT_TRUE(room && room->m_roomType == Library::ZoneDeliveries) << sentTo[i].x << "," << sentTo[i].y;
        EXPECT_TRUE(reached[i]) << i;
        places.emplace(static_cast<int>(sentTo[i].x), static_cast<int>(sentTo[i].y));
    }
    EXPECT_EQ(places.size(), 8u);

    ASSERT_GE(m_arrivals.size(), 4u);
    ExpectTenMinutesApart();
}

// The whole starting order: every item is carried off its truck into
// Deliveries, and every truck drives off the bottom edge empty.
TEST_F(SupplyTruckNewPrison, EveryStartingItemIsCarriedIntoDeliveriesWithinThreeHours)
{
    World& world = *m_world;
    // Nothing moves goods out of Deliveries yet: the room is widened
    // westwards to hold the whole order.
    int top = world.m_numCellsY, bottom = -1, west = world.m_numCellsX, east = -1;
    for (int y = 0; y < world.m_numCellsY; ++y)
    {
        for (int x = 0; x < world.m_numCellsX; ++x)
        {
            Room* room = world.GetCell(x, y)->GetRoom();
            if (!room || room->m_roomType != Library::ZoneDeliveries)
                continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            west = std::min(west, x);
            east = std::max(east, x);
        }
    }
    ASSERT_LE(top, bottom);
    for (int y = top; y <= bottom; ++y)
    {
        for (int x = west - 12; x < west; ++x)
            Library::ApplyZone(x, y, Library::ZoneDeliveries, true);
    }

    std::vector<ObjectId> items;
    // Whether a workman has held the item.
    std::vector<bool> hauled;
    // Each truck's place when last seen.
    std::vector<float> lastY;
    while (Minutes() < 180.0)
    {
        Step();
        for (size_t i = 0; i < items.size(); ++i)
        {
            WorldObject* item = world.GetObject(items[i]);
            WorldObject* carrier = item ? world.GetObject(item->m_carrierId) : nullptr;
            if (carrier && carrier->m_type == WorldObject::TypeEntityWorkman)
                hauled[i] = true;
        }
        lastY.resize(m_trucks.size(), 0.0f);
        bool anyTruck = false;
        for (size_t t = 0; t < m_trucks.size(); ++t)
        {
            SupplyTruck* truck = Truck(t);
            if (!truck)
                continue;
            anyTruck = true;
            lastY[t] = truck->m_pos.y;
            for (int i = 0; i < truck->m_cargo.Size(); ++i)
            {
                WorldObject* item = world.GetObject(truck->m_cargo[i]);
                if (item && !WorldObject::IsEntity(item->m_type) &&
                    std::find(items.begin(), items.end(), item->m_id) == items.end())
                {
                    items.push_back(item->m_id);
                    hauled.push_back(false);
                }
            }
        }
        if (!anyTruck && world.m_supplyChain->m_order.CountTotalItems() == 0)
            break;
    }
    EXPECT_LT(Minutes(), 180.0);
    EXPECT_EQ(world.m_supplyChain->m_order.CountTotalItems(), 0);
    ASSERT_GE(m_trucks.size(), 2u);
    ExpectTenMinutesApart();
    for (size_t t = 0; t < m_trucks.size(); ++t)
    {
        EXPECT_EQ(Truck(t), nullptr) << "truck " << t;
        // Deleted in the step its front reached the last row.
        EXPECT_GE(lastY[t] + SupplyTruck::DriveSpeed * kStep, world.m_numCellsY - 1.0f - 1e-3f) << "truck " << t;
    }

    // Nothing was taken away with a truck: a workman carried every item
    // into Deliveries.
    EXPECT_FALSE(items.empty());
    for (size_t i = 0; i < items.size(); ++i)
    {
        WorldObject* item = world.GetObject(items[i]);
        ASSERT_NE(item, nullptr) << "item " << i;
        EXPECT_TRUE(hauled[i]) << WorldObject::s_objectNames[item->m_type];
        EXPECT_FALSE(item->m_carrierId.IsValid()) << WorldObject::s_objectNames[item->m_type];
        Room* room = RoomAt(item->m_pos.x, item->m_pos.y);
        EXPECT_TRUE(room && room->m_roomType == Library::ZoneDeliveries)
            << WorldObject::s_objectNames[item->m_type] << " at " << item->m_pos.x << "," << item->m_pos.y;
    }
}

}  // namespace
