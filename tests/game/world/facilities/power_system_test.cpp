#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "power_fixture.h"
#include "save_text.h"
#include "tosser/directory.h"
#include "world/build_modes.h"

// The broadcast that finds the routes from stations to the objects they
// power, the cable bookkeeping and the "Electricity" save section.
namespace
{

using CellSet = std::set<std::pair<int, int>>;

class PowerSystemTest : public PowerFixture
{
protected:
    // Cable from the station into the room, ending on its floor at CableEndX.
    static constexpr int kCableEndX = kRoomX0 + 2;

    CellSet CableCells()
    {
        CellSet cells;
        for (int x = 0; x < kWorldWidth; ++x)
        {
            for (int y = 0; y < kWorldHeight; ++y)
            {
                if (Cell(x, y).m_cable)
                    cells.emplace(x, y);
            }
        }
        return cells;
    }
};

TEST_F(PowerSystemTest, PowerRunsFullAlongCableAndLosesOneACellOverIndoorFloor)
{
    InstallStation();
    CableRow(10, kCableEndX, kCableY);
    CompleteBroadcast();

    struct Case
    {
        int m_x, m_y;
        int m_strength;
        bool m_entered;
    };
    const Case cases[] = {
        {7, 8, 15, true},               // the station's own footprint
        {15, kCableY, 15, true},        // outdoor cable
        {kRoomX0, kCableY, 15, true},   // cable through the wall
        {kCableEndX + 1, kCableY, 14, true},
        {kCableEndX, kCableY + 2, 13, true},
        {kCableEndX + 14, kCableY, 1, true},
        // Fifteen floor cells on the last one is entered at nothing and
        // power goes no further.
        {kCableEndX + 15, kCableY, 0, true},
        {kCableEndX + 16, kCableY, 0, false},
        // Outdoor ground beside the cable and the room's walls stay dark.
        {15, kCableY + 1, 0, false},
        {kRoomX0, kCableY + 1, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "cell " << c.m_x << ", " << c.m_y);
        EXPECT_EQ(Cell(c.m_x, c.m_y).m_strength, c.m_strength);
        EXPECT_EQ(Power().IsConnected(c.m_x, c.m_y), c.m_entered);
    }
}

TEST_F(PowerSystemTest, IndoorFloorSpreadsToTwoDiagonalsOnly)
{
    // A floor cell walled in on its four sides reaches and is reached only
    // across corners.
    InstallStation();
    CableRow(10, kCableEndX, kCableY);
    const int x = kCableEndX + 4;
    const int y = kCableY;
    for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
        Wall(x + dx, y + dy);
    Wall(x - 1, y - 1);
    Wall(x + 1, y - 1);
    CompleteBroadcast();
    // From (x - 1, y + 1) the step to (x, y) is the diagonal (x + 1, y - 1).
    EXPECT_TRUE(Power().IsConnected(x, y));
    EXPECT_EQ(Cell(x, y).m_strength, Cell(x - 1, y + 1).m_strength - 1);

    // Closing that corner leaves only the diagonal (x + 1, y + 1), which
    // floor does not spread across.
    Wall(x - 1, y + 1);
    for (int i = 0; i < 4; ++i)
        CompleteBroadcast();
    EXPECT_FALSE(Power().IsConnected(x, y));
}

TEST_F(PowerSystemTest, HighPowerIsReachedOnlyAlongCableAndLampsOverFloorToo)
{
    PowerSource* station = InstallStation();
    CableRow(10, kCableEndX, kCableY);
    // Three floor cells below the cable's end.
    Electrical* lamp = InstallLight(kCableEndX, kCableY + 3);
    // A fridge whose footprint continues the cable, and one on the floor.
    Electrical* wired = Install(WorldObject::TypeFridge, kCableEndX + 2.0f, kCableY + 0.5f);
    Electrical* unwired = Install(WorldObject::TypeFridge, kCableEndX + 2.0f, kCableY - 2.5f);
    CompleteBroadcast();

    EXPECT_TRUE(lamp->m_on);
    EXPECT_EQ(Cell(kCableEndX, kCableY + 3).m_strength, 12);
    EXPECT_TRUE(wired->m_on);
    EXPECT_TRUE(Power().IsConnected(wired->m_id));
    EXPECT_FALSE(unwired->m_on);
    EXPECT_FALSE(Power().IsConnected(unwired->m_id));
    EXPECT_EQ(Cell(kCableEndX + 2, kCableY).m_demand, 10);
    // The lamp and the wired fridge draw 11 of the station's 50.
    Step();
    EXPECT_FLOAT_EQ(station->m_load, 11.0f);
}

TEST_F(PowerSystemTest, ASwitchedOffSwitchStopsPowerWhereverItIsListedInItsCell)
{
    struct Case
    {
        bool m_switchOn;
        bool m_switchListedFirst;
    };
    const Case cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    constexpr int kSwitchX = 15;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "switch on " << c.m_switchOn << ", listed first " << c.m_switchListedFirst);
        SetUp();
        InstallStation();
        CableRow(10, kCableEndX, kCableY);
        Electrical* powerSwitch = nullptr;
        // An outdoor lamp shares the switch's cell.
        if (c.m_switchListedFirst)
            powerSwitch = Install(WorldObject::TypePowerSwitch, kSwitchX + 0.5f, kCableY + 0.5f);
        InstallLight(kSwitchX, kCableY);
        if (!c.m_switchListedFirst)
            powerSwitch = Install(WorldObject::TypePowerSwitch, kSwitchX + 0.5f, kCableY + 0.5f);
        powerSwitch->Switch(c.m_switchOn);
        Electrical* lamp = InstallLight(kCableEndX + 1, kCableY);
        CompleteBroadcast();

        EXPECT_EQ(lamp->m_on, c.m_switchOn);
        // The switch's cell is entered either way.
        EXPECT_TRUE(Power().IsConnected(kSwitchX, kCableY));
        EXPECT_EQ(Power().IsConnected(kSwitchX + 1, kCableY), c.m_switchOn);
        TearDown();
    }
}

TEST_F(PowerSystemTest, WithNoStationLeftTriggersRunTheCellsDownAndDropTheRoutes)
{
    for (bool removed : {true, false})
    {
        SCOPED_TRACE(removed ? "station removed" : "station switched off");
        SetUp();
        PowerSource* station = InstallStation();
        CableRow(10, kCableEndX, kCableY);
        Electrical* lamp = InstallLight(kCableEndX + 1, kCableY);
        CompleteBroadcast();
        ASSERT_NE(Power().GetPowerRoute(lamp->m_id), nullptr);

        if (removed)
            m_world->RemoveObject(station->m_id);
        else
            station->Switch(false);
        Step();
        EXPECT_FALSE(lamp->m_on);
        EXPECT_EQ(Power().NumSources(), removed ? 0 : 1);

        Power().TriggerBroadcast();
        EXPECT_EQ(Power().GetPowerRoute(lamp->m_id), nullptr);
        EXPECT_FALSE(Power().IsBroadcastRunning());
        Power().TriggerBroadcast();
        EXPECT_TRUE(Power().IsConnected(15, kCableY));
        Power().TriggerBroadcast();
        EXPECT_FALSE(Power().IsConnected(15, kCableY));
        EXPECT_EQ(Cell(15, kCableY).m_strength, 12);
        TearDown();
    }
}

TEST_F(PowerSystemTest, StationsJoinedByFullStrengthCableOverloadEachOther)
{
    PowerSource* left = InstallStation();
    // Its footprint is cells 18..21; cable joins the two.
    PowerSource* right = InstallStation(20.0f, kStationY);
    CableRow(10, 17, kCableY);
    CompleteBroadcast();
    Step();

    EXPECT_FALSE(left->m_switch);
    EXPECT_FALSE(right->m_switch);
    EXPECT_FALSE(left->m_on);
    EXPECT_FALSE(right->m_on);
    bool collided = false;
    for (int x = 10; x <= 17; ++x)
        collided = collided || Cell(x, kCableY).m_demand == 100;
    EXPECT_TRUE(collided);
}

TEST_F(PowerSystemTest, TheFloodIsSlicedByTheClockAndRunsAtMostOnceASecond)
{
    InstallStation();
    CableRow(10, kCableEndX, kCableY);
    CompleteBroadcast();

    const int completed = Power().NumCompletedBroadcasts();
    int frames = 0;
    int framesRunning = 0;
    while (Power().NumCompletedBroadcasts() == completed && frames < kMaxFrames)
    {
        Step();
        ++frames;
        framesRunning += Power().IsBroadcastRunning() ? 1 : 0;
    }
    // About seven passes fit a frame's slice; the cable and the floor
    // beyond it take five times that.
    EXPECT_GE(framesRunning, 4);
    // The next broadcast starts a second after the last one started.
    EXPECT_GE(frames + framesRunning, 30 - 1);
}

TEST_F(PowerSystemTest, ARouteBelongsToItsObjectAloneNotToTheNextInItsSlot)
{
    InstallStation();
    CableRow(10, kCableEndX, kCableY);
    Electrical* lamp = InstallLight(kCableEndX + 1, kCableY);
    CompleteBroadcast();
    const ObjectId old = lamp->m_id;
    m_world->RemoveObject(old);
    Electrical* next = InstallLight(kCableEndX + 1, kCableY);
    ASSERT_EQ(next->m_id.m_index, old.m_index);
    EXPECT_EQ(Power().GetPowerRoute(next->m_id), nullptr);
    CompleteBroadcast();
    EXPECT_NE(Power().GetPowerRoute(next->m_id), nullptr);
}

TEST_F(PowerSystemTest, UtilitiesLayCableUnderThemselvesAndOnlyStationsSwitchesAndWallsTakeItAway)
{
    PowerSource* station = InstallStation();
    Electrical* fridge = Install(WorldObject::TypeFridge, 30.0f, 15.5f);
    WorldObject* cable = Place(WorldObject::TypeElectricalCable, 40.5f, 16.5f);
    cable->NotifyInstalled();
    // A cable lives on only as the cell's flag.
    EXPECT_TRUE(cable->m_delete);
    EXPECT_TRUE(Cell(40, 16).m_cable);

    EXPECT_TRUE(Cell(6, 7).m_cable);
    EXPECT_TRUE(Cell(9, 9).m_cable);
    EXPECT_TRUE(Cell(10, 8).m_cable);
    EXPECT_FALSE(Cell(10, 7).m_cable);
    EXPECT_TRUE(Cell(29, 15).m_cable);
    EXPECT_TRUE(Cell(31, 15).m_cable);

    // A perimeter wall takes the cable of its cell.
    CableRow(15, 16, kCableY);
    MaterialLibrary::ApplyMaterial(15, kCableY, MaterialLibrary::MaterialPerimeterWall, false);
    EXPECT_FALSE(Cell(15, kCableY).m_cable);
    EXPECT_TRUE(Cell(16, kCableY).m_cable);

    m_world->RemoveObject(station->m_id);
    m_world->RemoveObject(fridge->m_id);
    EXPECT_FALSE(Cell(6, 7).m_cable);
    EXPECT_FALSE(Cell(9, 9).m_cable);
    // The cell beside a station and the cells of an appliance keep theirs.
    EXPECT_TRUE(Cell(10, 8).m_cable);
    EXPECT_TRUE(Cell(29, 15).m_cable);
    EXPECT_TRUE(Cell(31, 15).m_cable);
}

TEST_F(PowerSystemTest, SavingAndLoadingKeepsExactlyTheCableCells)
{
    InstallStation();
    Install(WorldObject::TypeCapacitor, 5.0f, 6.5f);
    Install(WorldObject::TypeFridge, 30.0f, 15.5f);
    Install(WorldObject::TypePowerSwitch, 15.5f, kCableY + 0.5f);
    CableRow(10, kCableEndX, kCableY);
    Cell(kWorldWidth - 1, kWorldHeight - 1).m_cable = true;
    CompleteBroadcast();
    const CellSet before = CableCells();

    ASSERT_TRUE(ReloadWorld(m_app));
    m_world = m_app.m_world;
    EXPECT_EQ(CableCells(), before);
    // The loaded station registers itself again.
    EXPECT_EQ(Power().NumSources(), 1);
    EXPECT_EQ(Cell(15, kCableY).m_strength, 0);
}

TEST_F(PowerSystemTest, ReadingSkipsNamesThatAreNotTwoCellNumbers)
{
    Directory section;
    for (const char* name : {"3 4", "five 6", "7", "99 99", "8 -1", "12 2"})
        section.AddDirectory(name);
    Power().Read(&section);
    EXPECT_EQ(CableCells(), (CellSet{{3, 4}, {12, 2}}));
    Power().Read(nullptr);
    EXPECT_EQ(CableCells().size(), 2u);
}

// With a sound spy the test starts.
class PowerSoundsTest : public PowerSystemTest
{
protected:
    void TearDown() override
    {
        m_sounds.Stop();
        PowerSystemTest::TearDown();
    }

    SoundSpy m_sounds;
};

// A station 20 cable cells from a closed windowless room with four lamps.
TEST_F(PowerSoundsTest, LampsComeOnWithTheFirstBroadcastAndGoOffWhenTheCableIsCut)
{
    m_sounds.Start("Light");
    InstallStation();
    CableRow(10, kRoomX0 + 1, kCableY);
    Electrical* lamps[4];
    const int spots[4][2] = {{27, 5}, {33, 5}, {27, 11}, {33, 11}};
    for (int i = 0; i < 4; ++i)
    {
        lamps[i] = InstallLight(spots[i][0], spots[i][1]);
        m_sounds.Hear(*lamps[i]);
    }
    CompleteBroadcast();
    for (Electrical* lamp : lamps)
        EXPECT_TRUE(lamp->m_on);
    EXPECT_EQ(m_sounds.Played("SwitchOn"), 4);

    Power().ClearCables(20, kCableY);
    CompleteBroadcast();
    for (Electrical* lamp : lamps)
        EXPECT_FALSE(lamp->m_on);
    // Each lamp's switching off stops its switching on.
    EXPECT_EQ(m_sounds.Played("SwitchOff"), 4);
    EXPECT_EQ(m_sounds.Played("SwitchOn"), 0);
}

TEST_F(PowerSoundsTest, InTheUtilitiesModeCableFillsUpAudiblyAndHumsNearTheCamera)
{
    m_sounds.Start("_Utilities", {"CableFillsUp", "CableOn"});
    m_app.m_interface.m_mode = BuildModes::ModeUtilities;
    m_app.m_interface.m_camera = Vector2(20.0f, 2.0f);
    InstallStation();
    CableRow(10, kCableEndX, kCableY);
    CompleteBroadcast();
    // Every cable cell but the station's own fills up from nothing.
    const int cables = static_cast<int>(CableCells().size());
    EXPECT_EQ(m_sounds.Played("CableFillsUp"), cables - 1);
    EXPECT_EQ(Power().GetHum().GetState(), 0);

    // Cable still strong from the last broadcast fills up quietly; the hum
    // has glided over to the strong cable nearest the camera.
    CompleteBroadcast();
    EXPECT_EQ(m_sounds.Played("CableFillsUp"), cables - 1);
    EXPECT_NEAR(Power().GetHum().GetPosition().x, 20.0f, 0.5f);
    EXPECT_NEAR(Power().GetHum().GetPosition().y, kCableY, 0.5f);

    m_app.m_interface.m_mode = BuildModes::ModeObjects;
    Step();
    EXPECT_EQ(Power().GetHum().GetState(), -1);
}

}  // namespace
