/*
 * Tests of the power network built on PowerFixture: a station with capacitors, cables and
 * appliances is stepped frame by frame, and the checks cover the station's capacity, overload
 * tripping, which appliances are on or powered, lamps that need no network and a broken lamp's
 * switch sounds. Most tests loop over cases and call SetUp and TearDown by hand around each case,
 * so every case starts from a fresh world. StationWith installs a station and its capacitors and
 * steps twice so they are switched on. StepLoaded adds another consumer's load to every frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "power_fixture.h"
#include "world/facilities/light.h"

// Appliances asking for power, stations adding up the load against their
// capacitors and tripping, lamps indoors and out, breakage and switch sounds.
namespace
{

// Updates of 1/30 s in the five seconds a station holds an overload.
constexpr int kOverloadSteps = 150;

// The station's ring is the set of cells the capacitor positions below are measured against.
class ElectricalTest : public PowerFixture
{
protected:
    // Capacitors by their centre: two that touch the station's ring at one
    // corner cell each, and one along two cells of its top side.
    static constexpr Vector2 kCornerAbove{5.0f, 6.5f};
    static constexpr Vector2 kCornerBelow{5.0f, 10.5f};
    static constexpr Vector2 kAlongTop{8.0f, 6.5f};
    // Where an outdoor cable from the station ends.
    static constexpr int kCableEndX = 20;

    Electrical* InstallCapacitor(const Vector2& at) { return Install(WorldObject::TypeCapacitor, at.x, at.y); }

    // A station and its capacitors, all switched on by their first updates.
    PowerSource* StationWith(const std::vector<Vector2>& capacitors)
    {
        // InstallStation comes from the fixture.
        PowerSource* station = InstallStation();
        for (const Vector2& at : capacitors)
            m_capacitors.push_back(InstallCapacitor(at));
        Step();
        Step();
        return station;
    }

    // Frames in each of which other consumers ask the station for load.
    void StepLoaded(PowerSource* station, float load, int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            // The request is made again before each step, because the load stands for other
            // consumers that frame.
            station->RequestPower(load);
            Step();
        }
    }

    // Kept so a test can switch the first capacitor off or check the capacitors after a trip.
    // Tests clear it by hand, because their SetUp calls do not.
    std::vector<Electrical*> m_capacitors;
};

TEST_F(ElectricalTest, CapacitorsRaiseTheCapacityOncePerCellTheyTouch)
{
    struct Case
    {
        const char* m_name;
        std::vector<Vector2> m_capacitors;
        int m_capacity;
        int m_capacityWithFirstOff;
    };
    // The base capacity is 50, with 50 more for each cell a capacitor touches. Two corner
    // capacitors give 150, or 100 with one off; a single capacitor along two cells gives 150, or
    // 50 with it off.
    const Case cases[] = {
        {"none", {}, 50, 50},
        {"two at corners", {kCornerAbove, kCornerBelow}, 150, 100},
        {"one along two cells", {kAlongTop}, 150, 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // SetUp is called by hand so each case gets its own world; the matching TearDown ends the
        // loop body.
        SetUp();
        m_capacitors.clear();
        PowerSource* station = StationWith(c.m_capacitors);
        EXPECT_EQ(station->m_capacity, c.m_capacity);
        if (!m_capacitors.empty())
            m_capacitors[0]->Switch(false);
        Step();
        Step();
        EXPECT_EQ(station->m_capacity, c.m_capacityWithFirstOff);
        TearDown();
    }
}

TEST_F(ElectricalTest, ALoadAboveCapacityForFiveSecondsSwitchesTheStationAndItsCapacitorsOff)
{
    struct Case
    {
        bool m_capacitor;
        float m_load;
        bool m_trips;
    };
    // A bare station (capacity 50) carries 50 but trips at 60; with one corner capacitor (100) it
    // carries 100 but trips at 110.
    const Case cases[] = {{false, 50.0f, false}, {false, 60.0f, true}, {true, 100.0f, false}, {true, 110.0f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "load " << c.m_load << (c.m_capacitor ? " with a capacitor" : ""));
        SetUp();
        m_capacitors.clear();
        PowerSource* station = c.m_capacitor ? StationWith({kCornerAbove}) : StationWith({});
        // StationWith's two steps plus 148 loaded ones stay just under the 150-step hold, so the
        // station is still on. The next three steps go past it.
        StepLoaded(station, c.m_load, kOverloadSteps - 2);
        EXPECT_TRUE(station->m_switch);
        StepLoaded(station, c.m_load, 3);
        EXPECT_EQ(station->m_switch, !c.m_trips);
        for (Electrical* capacitor : m_capacitors)
            EXPECT_EQ(capacitor->m_switch, !c.m_trips);
        // A further 150 steps show that a tripped station stays off and that the overload timer is
        // held at its cap.
        StepLoaded(station, c.m_load, kOverloadSteps);
        EXPECT_EQ(station->m_on, !c.m_trips);
        EXPECT_LE(station->m_overloadTimer, PowerSource::MaxOverloadTimer);
        TearDown();
    }
}

TEST_F(ElectricalTest, AnElectricChairNeedsCableAllTheWayAndACapacitor)
{
    for (bool capacitor : {false, true})
    {
        SCOPED_TRACE(capacitor ? "with a capacitor" : "without");
        SetUp();
        m_capacitors.clear();
        PowerSource* station = capacitor ? StationWith({kCornerAbove}) : StationWith({});
        CableRow(10, kCableEndX, kCableY);
        Electrical* chair = Install(WorldObject::TypeElectricChair, kCableEndX + 1.5f, kCableY + 0.5f);
        // Never left live when placed.
        EXPECT_FALSE(chair->m_switch);
        chair->Switch(true);
        CompleteBroadcast();
        EXPECT_TRUE(chair->m_on);
        StepSeconds(PowerSource::OverloadSeconds + 0.2f);
        // The chair's load trips a bare station of 50 within the overload time plus 0.2 s, but a
        // station raised to 100 by one capacitor carries it.
        EXPECT_EQ(station->m_switch, capacitor);
        EXPECT_EQ(chair->m_on, capacitor);
        TearDown();
    }
}

TEST_F(ElectricalTest, ASwitchedOffApplianceIsPoweredWhenTheStationCouldCarryItToo)
{
    for (float otherLoad : {40.0f, 41.0f})
    {
        SCOPED_TRACE(testing::Message() << "other load " << otherLoad);
        SetUp();
        PowerSource* station = StationWith({});
        CableRow(10, kCableEndX, kCableY);
        Electrical* fridge = Install(WorldObject::TypeFridge, kCableEndX + 2.0f, kCableY + 0.5f);
        fridge->Switch(false);
        // Steps until the first power broadcast completes, then once more so the result is in
        // place.
        while (Power().NumCompletedBroadcasts() == 0)
            StepLoaded(station, otherLoad, 1);
        StepLoaded(station, otherLoad, 1);
        EXPECT_FALSE(fridge->m_on);
        // The fridge adds 10: 40 + 10 = 50 fits the capacity of 50 and it counts as powered; 41 +
        // 10 = 51 does not.
        EXPECT_EQ(fridge->m_powered, otherLoad + 10.0f <= 50.0f);
        TearDown();
    }
}

TEST_F(ElectricalTest, ObjectsThatAskForNothingRunWithoutAnyStation)
{
    const int types[] = {WorldObject::TypeCapacitor, WorldObject::TypePowerSwitch, WorldObject::TypeIroningBoard};
    std::vector<Electrical*> objects;
    // The three objects are installed 3 cells apart from x = 30.5, with no station or cable
    // anywhere near them.
    for (int i = 0; i < 3; ++i)
        objects.push_back(Install(types[i], 30.5f + 3.0f * i, 8.5f));
    Step();
    for (Electrical* object : objects)
    {
        SCOPED_TRACE(WorldObject::s_objectNames[object->m_type]);
        EXPECT_TRUE(object->m_on);
        EXPECT_TRUE(object->m_powered);
    }
}

TEST_F(ElectricalTest, OutdoorAndExternallyPoweredLampsNeedNoNetwork)
{
    // The outdoor lamps at y = 15 run with no network, and even the switched-off one still counts
    // as powered; the indoor lamp at (30, 8) has no station and stays off.
    Electrical* outdoor = InstallLight(15, 15);
    Electrical* outdoorOff = InstallLight(17, 15);
    outdoorOff->Switch(false);
    Electrical* indoor = InstallLight(30, 8);
    Electrical* external = InstallLight(32, 8);
    external->m_externalPower = true;
    // Powered from outside, it cannot be switched.
    external->Switch(false);
    StepSeconds(2.0f);

    EXPECT_TRUE(outdoor->m_on);
    EXPECT_FALSE(outdoorOff->m_on);
    EXPECT_TRUE(outdoorOff->m_powered);
    EXPECT_FALSE(indoor->m_on);
    EXPECT_TRUE(external->m_switch);
    EXPECT_TRUE(external->m_on);
}

// Records the Light sounds so switching can be counted.
class BrokenLampTest : public ElectricalTest
{
protected:
    void SetUp() override
    {
        ElectricalTest::SetUp();
        m_sounds.Start("Light");
    }
    void TearDown() override
    {
        m_sounds.Stop();
        ElectricalTest::TearDown();
    }

    SoundSpy m_sounds;
};

TEST_F(BrokenLampTest, ABrokenLampGoesOffOnceAndLoadsNoStation)
{
    PowerSource* station = StationWith({});
    CableRow(10, kRoomX0 + 1, kCableY);
    Electrical* lamp = InstallLight(kRoomX0 + 2, kCableY);
    m_sounds.Hear(*lamp);
    CompleteBroadcast();
    Step();
    ASSERT_TRUE(lamp->m_on);
    // The lit lamp puts a load of 1 on the station, and its switching on is heard once.
    EXPECT_FLOAT_EQ(station->m_load, 1.0f);
    EXPECT_EQ(m_sounds.Played("SwitchOn"), 1);

    lamp->m_damage = 0.95f;
    // After 3 s at 0.95 damage the lamp goes off, SwitchOff plays once, and the station's load
    // drops to 0.
    StepSeconds(3.0f);
    EXPECT_FALSE(lamp->m_on);
    // It would have power, but asks the station for none.
    EXPECT_TRUE(lamp->m_powered);
    EXPECT_FLOAT_EQ(station->m_load, 0.0f);
    EXPECT_EQ(m_sounds.Played("SwitchOff"), 1);
}

}  // namespace
