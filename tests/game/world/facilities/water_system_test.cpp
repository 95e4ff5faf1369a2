#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>

#include "save_text.h"
#include "spray_fixture.h"
#include "tosser/directory.h"
#include "world/build_modes.h"
#include "world/facilities/water_system.h"

// Pumps, pipes and valves, the consumers' demands, floor water and the
// "Water" save section.
namespace
{

class WaterSystemTest : public SprayFixture
{
protected:
    // The pump's footprint is cells 15..16 by 7..8; its push enters (15, 8)
    // and the main runs west from there along row MainY.
    static constexpr float kPumpX = 16.0f;
    static constexpr float kPumpY = 8.0f;
    static constexpr int kMainY = 8;
    static constexpr int kMainEnd = 3;
    static constexpr int kValveX = 11;

    void SetUp() override
    {
        SprayFixture::SetUp();
        // Pumps run whenever they are switched on.
        m_world->m_enabledElectricity = false;
        m_world->m_enabledWater = true;
    }
    float Pressure(int x, int y) { return WaterCell(x, y).m_pressure.Mag(); }

    // A pipe object installed in the middle of the cell, as construction does.
    WorldObject* LayPipe(int type, int x, int y)
    {
        WorldObject* pipe = Place(type, x + 0.5f, y + 0.5f);
        pipe->NotifyInstalled();
        return pipe;
    }
    void LayMain(int fromX, int toX, int y, int type = WorldObject::TypePipeLarge)
    {
        for (int x = std::min(fromX, toX); x <= std::max(fromX, toX); ++x)
            LayPipe(type, x, y);
    }
    Electrical* InstallPump() { return Install(WorldObject::TypeWaterPumpStation, kPumpX, kPumpY); }
    // A pump feeding a large main from its footprint to MainEnd.
    Electrical* PumpedMain()
    {
        Electrical* pump = InstallPump();
        LayMain(kMainEnd, 14, kMainY);
        return pump;
    }
    void StartSounds()
    {
        m_sounds.Start("_Utilities", {"WaterLeak", "WaterValveOpen", "WaterValveClose", "WaterPipeFillsUp",
                                      "WaterPipeEmpties", "WaterProvided", "WaterPipeEmpty", "WaterPipeFull"});
    }
    // Updates until every main cell from x0 to x1 holds at least the pressure
    // (or none holds more than it, when below); false when the seconds ran out.
    template <class Holds>
    bool StepUntil(float seconds, Holds holds)
    {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i)
        {
            if (holds())
                return true;
            Step();
        }
        return holds();
    }
    bool MainAbove(int x0, int x1, float pressure)
    {
        for (int x = x0; x <= x1; ++x)
        {
            if (Pressure(x, kMainY) < pressure)
                return false;
        }
        return true;
    }
    bool MainBelow(int x0, int x1, float pressure)
    {
        for (int x = x0; x <= x1; ++x)
        {
            if (Pressure(x, kMainY) >= pressure)
                return false;
        }
        return true;
    }
    void Reload()
    {
        ASSERT_TRUE(ReloadWorld(m_app));
        m_world = m_app.m_world;
    }
    // A new world read from this one's save with the entries added to its
    // "Water" section by the test.
    template <class Fill>
    void LoadWithWaterEntries(Fill fill)
    {
        Directory root;
        m_world->Write(&root);
        fill(*root.GetDirectory("Water"));
        delete m_app.m_world;
        m_app.m_world = new World;
        m_world = m_app.m_world;
        ASSERT_TRUE(m_world->Read(&root));
    }
};

TEST_F(WaterSystemTest, APumpFillsItsMainAndWaterFlowsAwayFromIt)
{
    PumpedMain();
    ASSERT_TRUE(StepUntil(10.0f, [&] { return MainAbove(kMainEnd, 14, 0.9f); }));
    // Large pipes keep 99.7 % a cell and the water flows west, away from the pump.
    EXPECT_GT(Pressure(14, kMainY), Pressure(kMainEnd, kMainY));
    EXPECT_LT(WaterCell(kMainEnd + 1, kMainY).m_pressure.x, -0.9f);
    EXPECT_TRUE(WaterCell(14, kMainY).m_left && WaterCell(14, kMainY).m_right);
    EXPECT_FALSE(WaterCell(14, kMainY).m_up || WaterCell(14, kMainY).m_down);
    // The pipes became cell data; the pump stays.
    Step();
    for (int i = 0; i < m_world->m_objects.Size(); ++i)
    {
        if (!m_world->m_objects.ValidIndex(i))
            continue;
        EXPECT_NE(m_world->m_objects[i]->m_type, WorldObject::TypePipeLarge);
    }
}

TEST_F(WaterSystemTest, SmallPipesCarryAtMostHalfAndLoseFourPercentACell)
{
    InstallPump();
    LayMain(12, 14, kMainY);
    LayMain(kMainEnd, 11, kMainY, WorldObject::TypePipeSmall);
    ASSERT_TRUE(StepUntil(10.0f, [&] { return MainAbove(kMainEnd, 14, 0.1f); }));
    StepSeconds(5.0f);
    EXPECT_NEAR(Pressure(11, kMainY), 0.48f, 0.01f);
    EXPECT_NEAR(Pressure(10, kMainY), 0.48f * 0.96f, 0.01f);
    EXPECT_LT(Pressure(kMainEnd, kMainY), Pressure(10, kMainY));
}

TEST_F(WaterSystemTest, ALonePipeEmptiesWithoutPushing)
{
    LayPipe(WorldObject::TypePipeLarge, 5, 5);
    WaterCell(5, 5).m_pressure = Vector2(0.0f, -1.0f);
    int updates = 0;
    while (Pressure(5, 5) > 0.0f && updates < 100)
    {
        Step();
        ++updates;
        // Without links it pushes nowhere: nothing leaks, nothing arrives.
        EXPECT_EQ(Water().GetLeaks().Size(), 0);
        EXPECT_EQ(WaterCell(5, 4).m_incoming.Mag(), 0.0f);
    }
    // (2/3)^n falls to 0.03 within nine updates.
    EXPECT_LE(updates, 10);
    EXPECT_EQ(Pressure(5, 5), 0.0f);
}

TEST_F(WaterSystemTest, PushesGoColumnByColumnOverEveryPipeAndDemandsLastOneUpdate)
{
    // (4, 5) pushes east and (5, 4) south into (5, 5), equally hard; the
    // grid is walked column by column, so the push from column 4 comes
    // first and a later one no stronger does not replace it.
    for (const WorldPosition& cell : {WorldPosition(4, 5), WorldPosition(5, 5), WorldPosition(5, 4)})
        LayPipe(WorldObject::TypePipeLarge, cell.x, cell.y);
    WaterCell(4, 5).m_pressure = Vector2(1.0f, 0.0f);
    WaterCell(5, 4).m_pressure = Vector2(0.0f, 1.0f);
    Water().Update(kDt);
    EXPECT_GT(WaterCell(5, 5).m_pressure.x, 0.0f);
    EXPECT_EQ(WaterCell(5, 5).m_pressure.y, 0.0f);

    // A pipe written straight into the grid between updates joins in.
    WaterCell(6, 5).m_pipeType = WaterSystemCell::PipeLarge;
    for (int x = 5; x <= 6; ++x)
        Water().DeterminePipeLinks(x, 5);
    WaterCell(5, 5).m_pressure = Vector2(1.0f, 0.0f);
    Water().Update(kDt);
    EXPECT_GT(WaterCell(6, 5).m_pressure.x, 0.0f);

    // Demands, on a pipe or on bare floor, stand until the next update.
    Water().RequireWater(6, 5, WaterSystem::ConsumerDemand);
    Water().RequireWater(9, 9, WaterSystem::ConsumerDemand);
    Water().RequireWater(9, 9, 2.0f * WaterSystem::ConsumerDemand);
    EXPECT_EQ(WaterCell(9, 9).m_demand, 2.0f * WaterSystem::ConsumerDemand);
    Water().Update(kDt);
    EXPECT_EQ(WaterCell(6, 5).m_demand, 0.0f);
    EXPECT_EQ(WaterCell(9, 9).m_demand, 0.0f);
}

TEST_F(WaterSystemTest, APumpWithoutItsPipeLeaksOntoTheFloorWithOneSound)
{
    StartSounds();
    InstallPump();
    Water().ClearPipes(15, 8);
    EXPECT_FALSE(WaterCell(16, 8).m_left);
    // Not for long: soon the pump stands in the water and shorts out.
    for (int i = 0; i < 20; ++i)
        Step();
    ASSERT_EQ(Water().GetLeaks().Size(), 1);
    EXPECT_EQ(Water().GetLeaks()[0]->m_x, 15);
    EXPECT_EQ(Water().GetLeaks()[0]->m_life, WaterLeak::Lifetime - 1);
    EXPECT_EQ(m_sounds.Played("WaterLeak"), 1);
    EXPECT_GT(WaterCell(15, 8).m_water, 0.1f);
    // The water spreads, weaker, to the neighbours.
    EXPECT_GT(WaterCell(14, 8).m_water, 0.0f);
    EXPECT_LT(WaterCell(14, 8).m_water, WaterCell(15, 8).m_water);
    ASSERT_EQ(Water().GetLeakAreas().Size(), 1);
    EXPECT_TRUE(Water().GetLeakAreas()[0].Contains(14, 8));
}

TEST_F(WaterSystemTest, APipeOnALargePipeStaysAnObject)
{
    struct Case
    {
        int m_laid;
        int m_then;
        int m_pipeType;
        bool m_objectStays;
    };
    const Case cases[] = {
        {WorldObject::TypePipeLarge, WorldObject::TypePipeSmall, WaterSystemCell::PipeLarge, true},
        {WorldObject::TypePipeLarge, WorldObject::TypePipeLarge, WaterSystemCell::PipeLarge, true},
        {WorldObject::TypePipeSmall, WorldObject::TypePipeLarge, WaterSystemCell::PipeLarge, false},
        {WorldObject::TypePipeSmall, WorldObject::TypePipeSmall, WaterSystemCell::PipeSmall, false},
    };
    int x = 2;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "cell " << x);
        LayPipe(c.m_laid, x, 2);
        Step();
        WorldObject* second = LayPipe(c.m_then, x, 2);
        EXPECT_EQ(second->m_delete, !c.m_objectStays);
        EXPECT_EQ(WaterCell(x, 2).m_pipeType, c.m_pipeType);
        x += 2;
    }
}

TEST_F(WaterSystemTest, ValvesToggleOnlyWhenTheyChange)
{
    StartSounds();
    testing::internal::CaptureStderr();
    Water().ToggleValve(4, 5, true);
    Water().ToggleValve(4, 5, false);
    Water().ToggleValve(4, 5, false);
    Water().ToggleValve(6, 5, false);
    EXPECT_EQ(Water().GetClosedValves().Size(), 2);
    EXPECT_EQ(m_sounds.Played("WaterValveClose"), 2);
    Water().ToggleValve(4, 5, true);
    EXPECT_FALSE(Water().IsValveClosed(4, 5));
    EXPECT_TRUE(Water().IsValveClosed(6, 5));
    EXPECT_EQ(m_sounds.Played("WaterValveOpen"), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Toggle valve 6 5\n"), std::string::npos);
}

TEST_F(WaterSystemTest, AClosedValveStarvesTheMainPastItUntilOpened)
{
    PumpedMain();
    ASSERT_TRUE(StepUntil(10.0f, [&] { return MainAbove(kMainEnd, 14, 0.9f); }));
    Water().ToggleValve(kValveX, kMainY, false);
    ASSERT_TRUE(StepUntil(3.0f, [&] { return MainBelow(kMainEnd, kValveX - 1, 0.1f); }));
    // Upstream keeps its water and keeps pushing into the valve's cell.
    EXPECT_TRUE(MainAbove(kValveX + 1, 14, 0.9f));
    EXPECT_GT(Pressure(kValveX, kMainY), 0.3f);
    EXPECT_FALSE(Water().RequireWater(kMainEnd, kMainY, WaterSystem::ConsumerDemand));

    Water().ToggleValve(kValveX, kMainY, true);
    EXPECT_TRUE(StepUntil(10.0f, [&] { return MainAbove(kMainEnd, 14, 0.9f); }));
}

TEST_F(WaterSystemTest, ASwitchedOffPumpStarvesTheMainAsQuicklyAsAClosedValve)
{
    Electrical* pump = PumpedMain();
    ASSERT_TRUE(StepUntil(10.0f, [&] { return MainAbove(kMainEnd, 14, 0.9f); }));
    pump->m_switch = false;
    EXPECT_TRUE(StepUntil(3.0f, [&] { return MainBelow(kMainEnd, 14, 0.1f); }));
    pump->m_switch = true;
    EXPECT_TRUE(StepUntil(10.0f, [&] { return MainAbove(kMainEnd, 14, 0.9f); }));
}

TEST_F(WaterSystemTest, ADismantledClosedValveOpensItsCell)
{
    PumpedMain();
    WorldObject* valve = Place(WorldObject::TypePipeValve, kValveX + 0.5f, kMainY + 0.5f);
    valve->NotifyInstalled();
    Water().ToggleValve(kValveX, kMainY, false);
    Water().ToggleValve(kValveX - 2, kMainY, false);
    m_world->RemoveObject(valve->m_id);
    EXPECT_FALSE(Water().IsValveClosed(kValveX, kMainY));
    // Dismantling the pipe under a valve opens it too.
    Water().ClearPipes(kValveX - 2, kMainY);
    EXPECT_EQ(Water().GetClosedValves().Size(), 0);
    LayPipe(WorldObject::TypePipeLarge, kValveX - 2, kMainY);
    EXPECT_TRUE(StepUntil(10.0f, [&] { return MainAbove(kMainEnd, 14, 0.9f); }));
}

TEST_F(WaterSystemTest, DamagedConsumersLeakOnlyWhileServed)
{
    StartSounds();
    PumpedMain();
    struct Case
    {
        int m_x;
        float m_damage;
        float m_leak;
    };
    const Case cases[] = {{13, 0.4f, 0.0f}, {9, 1.0f, 0.06f}, {5, 0.7f, 0.03f}};
    for (const Case& c : cases)
        AddProbe(c.m_x + 0.5f, kMainY + 0.5f, WorldObject::TypeToilet)->m_damage = c.m_damage;
    ASSERT_TRUE(StepUntil(10.0f, [&] { return MainAbove(kMainEnd, 14, 0.9f); }));
    Step();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "damage " << c.m_damage);
        // The spreading pass took the leak; the floor's target shows it.
        EXPECT_NEAR(WaterCell(c.m_x, kMainY).m_target, c.m_leak, 0.001f);
        EXPECT_GE(WaterCell(c.m_x, kMainY).m_demand, 0.0f);
    }
    EXPECT_EQ(Water().GetLeaks().Size(), 2);
    EXPECT_EQ(m_sounds.Played("WaterLeak"), 2);

    // Starved, the broken toilets stop leaking.
    Water().ToggleValve(14, kMainY, false);
    StepSeconds(3.0f);
    EXPECT_EQ(Water().GetLeaks().Size(), 0);
    EXPECT_EQ(m_sounds.Played("WaterLeak"), 0);
}

TEST_F(WaterSystemTest, NewWetCellsJoinTheNearestAreaWithinTenCells)
{
    struct Case
    {
        int m_x, m_y;
        int m_areas;
        int m_grown;
        WaterLeakArea m_bounds;
    };
    // Each case adds to the areas the cases before it left.
    const Case cases[] = {
        {10, 10, 1, 0, {10, 10, 10, 10}},
        {10, 10, 1, 0, {10, 10, 10, 10}},  // inside: nothing changes
        {19, 10, 1, 0, {10, 19, 10, 10}},  // 9 cells along its row
        {30, 10, 2, 1, {30, 30, 10, 10}},  // 11 cells: an area of its own
        {25, 10, 2, 1, {25, 30, 10, 10}},  // 6 from the first, 5 from the second
        {22, 10, 2, 0, {10, 22, 10, 10}},  // 3 from both: the first wins
        {29, 16, 2, 1, {25, 30, 10, 16}},  // 6 below the second, 9 from the first's corner
        {3, 3, 2, 0, {3, 22, 3, 10}},      // 7 and 7 from the corner: 9.9 counts as 9
        {45, 19, 3, 2, {45, 45, 19, 19}},  // 15.3 from the nearest corner
        {-1, 5, 3, 0, {3, 22, 3, 10}},     // off the map: no area
        {23, 11, 3, 0, {3, 23, 3, 11}},    // a diagonal neighbour of a corner
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "cell " << c.m_x << ", " << c.m_y);
        Water().NotifyWaterInCell(c.m_x, c.m_y);
        ASSERT_EQ(Water().GetLeakAreas().Size(), c.m_areas);
        const WaterLeakArea& area = Water().GetLeakAreas()[c.m_grown];
        EXPECT_EQ(area.m_x1, c.m_bounds.m_x1);
        EXPECT_EQ(area.m_x2, c.m_bounds.m_x2);
        EXPECT_EQ(area.m_y1, c.m_bounds.m_y1);
        EXPECT_EQ(area.m_y2, c.m_bounds.m_y2);
    }
}

TEST_F(WaterSystemTest, WithWaterSwitchedOffEveryDemandIsMetAndNothingMoves)
{
    PumpedMain();
    m_world->m_enabledWater = false;
    WaterCell(5, 2).m_water = 0.5f;
    Water().NotifyWaterInCell(5, 2);
    StepSeconds(2.0f);
    EXPECT_TRUE(Water().RequireWater(5, 2, WaterSystem::ConsumerDemand));
    EXPECT_EQ(WaterCell(5, 2).m_demand, 0.0f);
    EXPECT_EQ(Pressure(14, kMainY), 0.0f);
    EXPECT_EQ(WaterCell(5, 2).m_water, 0.5f);
}

TEST_F(WaterSystemTest, WaterOnAWallSoaksAwayEvenUnderALeak)
{
    const int x = kRoomX0;
    WaterCell(x, kMainY).m_water = 1.0f;
    Water().NotifyWaterInCell(x, kMainY);
    for (int i = 0; i < 60; ++i)
    {
        Water().LeakWater(x, kMainY, 1.0f, false);
        Step();
    }
    EXPECT_EQ(WaterCell(x, kMainY).m_water, 0.0f);
    // The floor beside it took some of the water while the wall held it.
    EXPECT_GT(WaterCell(x - 1, kMainY).m_water, 0.0f);
}

TEST_F(WaterSystemTest, FloorWaterStaysOnTheMapAndWearsOnlyItsCells)
{
    m_world->m_enabledDecay = true;
    // A trace of water on the far edge, to dry up by itself.
    const int farX = kWorldWidth - 1;
    WaterCell(farX, 2).m_water = 0.01f;
    Water().NotifyWaterInCell(farX, 2);
    const float outside = m_world->GetCell(-1, 5)->m_condition;
    for (int i = 0; i < 150; ++i)
    {
        Water().LeakWater(0, 5, 1.0f, false);
        Water().LeakWater(-1, 5, 1.0f, true);
        Step();
    }
    EXPECT_GT(WaterCell(0, 5).m_water, 0.5f);
    EXPECT_LT(m_world->GetCell(0, 5)->m_condition, WorldCell::DefaultCondition);
    EXPECT_EQ(m_world->GetCell(-1, 5)->m_condition, outside);
    EXPECT_EQ(WaterCell(-1, 5).m_water, 0.0f);
    EXPECT_EQ(WaterCell(farX + 1, 5).m_water, 0.0f);
    EXPECT_LE(WaterCell(farX, 2).m_water, WaterSystem::DryWater);
    ASSERT_EQ(Water().GetLeakAreas().Size(), 1);
    EXPECT_EQ(Water().GetLeakAreas()[0].m_x1, 0);
    EXPECT_EQ(Water().GetLeaks().Size(), 1);
}

TEST_F(WaterSystemTest, InTheUtilitiesModePipesSoundAsTheyFillAndHumNearTheCamera)
{
    StartSounds();
    m_app.m_interface.m_mode = BuildModes::ModeUtilities;
    m_app.m_interface.m_camera = Vector2(5.0f, 9.0f);
    PumpedMain();
    AddProbe(4.5f, kMainY + 0.5f, WorldObject::TypeToilet);
    ASSERT_TRUE(StepUntil(10.0f, [&] { return MainAbove(kMainEnd, 14, 0.9f); }));
    Step();
    // The twelve main cells and the pump's four.
    EXPECT_EQ(m_sounds.Played("WaterPipeFillsUp"), 16);
    EXPECT_EQ(m_sounds.Played("WaterProvided"), 1);
    EXPECT_EQ(Water().GetFullPipeSound().GetState(), 0);
    EXPECT_NEAR(Water().GetFullPipeSound().GetPosition().x, 5.5f, 0.5f);
    EXPECT_EQ(Water().GetEmptyPipeSound().GetState(), -1);

    Water().ToggleValve(14, kMainY, false);
    StepSeconds(3.0f);
    EXPECT_EQ(m_sounds.Played("WaterPipeEmpties"), 11);
    EXPECT_EQ(Water().GetEmptyPipeSound().GetState(), 0);
    EXPECT_NEAR(Water().GetEmptyPipeSound().GetPosition().x, 5.5f, 0.5f);

    m_app.m_interface.m_mode = BuildModes::ModeObjects;
    Step();
    EXPECT_EQ(Water().GetFullPipeSound().GetState(), -1);
    EXPECT_EQ(Water().GetEmptyPipeSound().GetState(), -1);
}

TEST_F(WaterSystemTest, SavingKeepsPipesPressuresFloorWaterAndClosedValves)
{
    PumpedMain();
    LayPipe(WorldObject::TypePipeSmall, 10, kMainY + 1);
    Water().ToggleValve(kValveX, kMainY, false);
    StepSeconds(2.0f);
    WaterCell(20, 2).m_water = 0.6f;
    Water().NotifyWaterInCell(20, 2);

    WaterSystemCell before[kWorldWidth][kWorldHeight];
    for (int x = 0; x < kWorldWidth; ++x)
    {
        for (int y = 0; y < kWorldHeight; ++y)
            before[x][y] = WaterCell(x, y);
    }
    Reload();
    for (int x = 0; x < kWorldWidth; ++x)
    {
        for (int y = 0; y < kWorldHeight; ++y)
        {
            SCOPED_TRACE(testing::Message() << "cell " << x << ", " << y);
            const WaterSystemCell& cell = WaterCell(x, y);
            EXPECT_EQ(cell.m_pipeType, before[x][y].m_pipeType);
            EXPECT_EQ(cell.m_left, before[x][y].m_left);
            EXPECT_EQ(cell.m_down, before[x][y].m_down);
            EXPECT_NEAR(cell.m_pressure.x, before[x][y].m_pressure.x, 0.0001f);
            EXPECT_NEAR(cell.m_pressure.y, before[x][y].m_pressure.y, 0.0001f);
            EXPECT_NEAR(cell.m_water, before[x][y].m_water, 0.0001f);
        }
    }
    EXPECT_TRUE(WaterCell(10, kMainY).m_down);
    EXPECT_TRUE(Water().IsValveClosed(kValveX, kMainY));
    EXPECT_EQ(Water().GetClosedValves().Size(), 1);
    ASSERT_EQ(Water().GetLeakAreas().Size(), 1);
    EXPECT_TRUE(Water().GetLeakAreas()[0].Contains(20, 2));

    // The valve still holds the water back after loading.
    ASSERT_TRUE(StepUntil(3.0f, [&] { return MainBelow(kMainEnd, kValveX - 1, 0.1f); }));
    EXPECT_TRUE(MainAbove(kValveX + 1, 14, 0.9f));
}

TEST_F(WaterSystemTest, ASaveWithoutValvesLoadsWithEveryValveOpen)
{
    LoadWithWaterEntries([](Directory& water) {
        water.AddDirectory("4 5")->CreateData("PipeType", 1);
        water.AddDirectory("5 5")->CreateData("ValveClosed", false);
    });
    EXPECT_EQ(WaterCell(4, 5).m_pipeType, WaterSystemCell::PipeLarge);
    EXPECT_EQ(Water().GetClosedValves().Size(), 0);
}

TEST_F(WaterSystemTest, HostileSavesLoadWhatIsSoundAndLogTheRest)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    testing::internal::CaptureStderr();
    LoadWithWaterEntries([&](Directory& water) {
        water.AddDirectory("pipes")->CreateData("PipeType", 1);
        water.AddDirectory("3")->CreateData("Water", 0.5f);
        water.AddDirectory("3 4")->CreateData("PipeType", 7);
        Directory* poisoned = water.AddDirectory("5 6");
        poisoned->CreateData("PipeType", 2);
        poisoned->CreateData("Water", nan);
        poisoned->CreateData("PressureX", infinity);
        poisoned->CreateData("PressureY", 0.5f);
        Directory* flooded = water.AddDirectory("7 8");
        flooded->CreateData("PipeType", 1.0f);
        flooded->CreateData("Water", 5.0f);
        Directory* pressed = water.AddDirectory("8 8");
        pressed->CreateData("PipeType", 1);
        pressed->CreateData("PressureX", 3.0f);
        pressed->CreateData("PressureY", -3.0f);
        water.AddDirectory("-1 4")->CreateData("Water", 1.0f);
        water.AddDirectory("60 4")->CreateData("PipeType", 1);
    });
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("'pipes'"), std::string::npos);
    EXPECT_NE(log.find("'3'"), std::string::npos);
    EXPECT_NE(log.find("pipe type 7"), std::string::npos);

    EXPECT_EQ(WaterCell(3, 4).m_pipeType, WaterSystemCell::PipeNone);
    EXPECT_EQ(WaterCell(5, 6).m_pipeType, WaterSystemCell::PipeSmall);
    EXPECT_EQ(WaterCell(5, 6).m_water, 0.0f);
    EXPECT_EQ(WaterCell(5, 6).m_pressure.x, 0.0f);
    EXPECT_EQ(WaterCell(5, 6).m_pressure.y, 0.5f);
    // A float where an integer belongs is not a pipe; the rest is kept in range.
    EXPECT_EQ(WaterCell(7, 8).m_pipeType, WaterSystemCell::PipeNone);
    EXPECT_EQ(WaterCell(7, 8).m_water, 1.0f);
    EXPECT_EQ(WaterCell(7, 8).m_pressure.Mag(), 0.0f);
    EXPECT_NEAR(WaterCell(8, 8).m_pressure.x, 0.7071f, 0.0001f);
    EXPECT_NEAR(WaterCell(8, 8).m_pressure.y, -0.7071f, 0.0001f);
    ASSERT_EQ(Water().GetLeakAreas().Size(), 1);
    EXPECT_TRUE(Water().GetLeakAreas()[0].Contains(7, 8));
    StepSeconds(1.0f);
}

// The pipes stay listed between updates and, unheard, push row by row; a
// twin that lists them afresh before each update and pushes column by column,
// as the utilities view hears it, must flow, leak and spread the same over
// random laying, clearing, writing into cells and cut links.
TEST_F(WaterSystemTest, KeptPipesPushedByRowFlowAsFreshOnesPushedByColumn)
{
    WaterSystem fresh;
    fresh.Initialise();
    Electrical* pump = InstallPump();
    pump->m_on = true;
    fresh.NotifyUtilityCreated(pump);
    std::mt19937 random(7);
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto lay = [&](int x, int y) {
        WorldObject* pipe = LayPipe(pick(3) ? WorldObject::TypePipeLarge : WorldObject::TypePipeSmall, x, y);
        fresh.NotifyUtilityCreated(pipe);
    };
    for (int x = 2; x <= 14; ++x)
    {
        for (int y = 3; y <= 13; ++y)
            lay(x, y);
    }
    for (int update = 0; update < 400; ++update)
    {
        for (int change = pick(3); change > 0; --change)
        {
            const int x = pick(20);
            const int y = pick(18);
            switch (pick(4))
            {
                case 0:
                    lay(x, y);
                    break;
                case 1:
                    Water().ClearPipes(x, y);
                    fresh.ClearPipes(x, y);
                    break;
                case 2:
                {
                    const int type = pick(3);
                    Water().GetCell(x, y)->m_pipeType = type;
                    fresh.GetCell(x, y)->m_pipeType = type;
                    break;
                }
                default:
                    // Pushes across a link cut on one side only leak.
                    Water().GetCell(x, y)->m_up = false;
                    fresh.GetCell(x, y)->m_up = false;
                    break;
            }
        }
        Water().Update(kDt);
        fresh.GetCell(0, 0);
        const int mode = m_app.m_interface.m_mode;
        m_app.m_interface.m_mode = BuildModes::ModeUtilities;
        fresh.Update(kDt);
        m_app.m_interface.m_mode = mode;
        for (int y = 0; y < Water().GetHeight(); ++y)
        {
            for (int x = 0; x < Water().GetWidth(); ++x)
            {
                const WaterSystemCell& kept = *std::as_const(Water()).GetCell(x, y);
                const WaterSystemCell& listed = *std::as_const(fresh).GetCell(x, y);
                ASSERT_EQ(kept.m_pipeType, listed.m_pipeType) << update << ": " << x << "," << y;
                ASSERT_EQ(kept.m_pressure.x, listed.m_pressure.x) << update << ": " << x << "," << y;
                ASSERT_EQ(kept.m_pressure.y, listed.m_pressure.y) << update << ": " << x << "," << y;
                ASSERT_EQ(kept.m_incoming.x, listed.m_incoming.x) << update << ": " << x << "," << y;
                ASSERT_EQ(kept.m_incoming.y, listed.m_incoming.y) << update << ": " << x << "," << y;
                ASSERT_EQ(kept.m_water, listed.m_water) << update << ": " << x << "," << y;
            }
        }
        const FastList<WaterLeak*>& leaks = Water().GetLeaks();
        ASSERT_EQ(leaks.Size(), fresh.GetLeaks().Size()) << update;
        for (int i = 0; i < leaks.Size(); ++i)
        {
            ASSERT_EQ(leaks[i]->m_x, fresh.GetLeaks()[i]->m_x) << update;
            ASSERT_EQ(leaks[i]->m_y, fresh.GetLeaks()[i]->m_y) << update;
        }
    }
    EXPECT_GT(Water().GetLeaks().Size() + Water().GetLeakAreas().Size(), 0);
}

}  // namespace
