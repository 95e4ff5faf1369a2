#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "save_text.h"
#include "spray_fixture.h"
#include "world/facilities/shower_head.h"
#include "world/people/entity.h"

// Whole roads through the water network: a pump wired to a power station
// feeding a shower room through a valve, and appliances standing in water.
namespace
{

// The fixture's room, closed off in its west part by a wall at x 34.
constexpr int kShowerWallX = 34;
constexpr int kPipeY = 9;
// The pump's footprint is cells 47..48 by 8..9, right of the cable's end;
// it feeds the cell left of its centre.
constexpr float kPumpX = 48.0f;
constexpr float kPumpY = 9.0f;
constexpr int kFeedX = 47;
// Large pipe cells run west from the fed one, the valve on the third; small
// pipes go on from there through the wall into the shower room.
constexpr int kLargeCells = 12;
constexpr int kValveX = kFeedX - 2;
constexpr int kSmallEndX = 26;
constexpr int kShowerXs[] = {32, 30, 28, 26};
constexpr int kNumShowers = static_cast<int>(std::size(kShowerXs));
constexpr int kDrainX = 29;
constexpr int kDrainY = 10;

constexpr float kServedWithin = 10.0f;
constexpr float kStarvedWithin = 3.0f;
constexpr float kDriedWithin = 60.0f;
// Water on a floor counts until it is this low.
constexpr float kDry = 0.001f;

class ShowerRoomTest : public SprayFixture
{
protected:
    void SetUp() override
    {
        SprayFixture::SetUp();
        m_world->m_enabledWater = true;
        for (int y = kRoomY0; y <= kRoomY1; ++y)
            Wall(kShowerWallX, y);
        m_sounds.Start("ShowerHead", {"WaterSpray"});

        m_stationId = InstallStation()->m_id;
        CableRow(10, kFeedX - 1, kCableY);
        m_pumpId = Install(WorldObject::TypeWaterPumpStation, kPumpX, kPumpY)->m_id;
        for (int x = kFeedX - 1; x > kFeedX - kLargeCells; --x)
            Install<WorldObject>(WorldObject::TypePipeLarge, x + 0.5f, kPipeY + 0.5f);
        Install<WorldObject>(WorldObject::TypePipeValve, kValveX + 0.5f, kPipeY + 0.5f);
        for (int x = kFeedX - kLargeCells; x >= kSmallEndX; --x)
            Install<WorldObject>(WorldObject::TypePipeSmall, x + 0.5f, kPipeY + 0.5f);
        for (int x : kShowerXs)
        {
            WorldObject* shower = Place(WorldObject::TypeShowerHead, x + 0.5f, kPipeY + 0.5f);
            m_sounds.Hear(*shower);
            m_showerIds.push_back(shower->m_id);
        }
        Place(WorldObject::TypeDrain, kDrainX + 0.5f, kDrainY + 0.5f);
        CompleteBroadcast();
        ASSERT_TRUE(Pump().m_on);
    }

    Electrical& Pump() { return *static_cast<Electrical*>(m_world->GetObject(m_pumpId)); }
    Electrical& Station() { return *static_cast<Electrical*>(m_world->GetObject(m_stationId)); }
    ShowerHead& Shower(int i) { return *static_cast<ShowerHead*>(m_world->GetObject(m_showerIds[i])); }

    float Pressure(int x) { return WaterCell(x, kPipeY).m_pressure.Mag(); }
    bool AllShowersServed()
    {
        for (int x : kShowerXs)
        {
            if (Pressure(x) < WaterSystem::ConsumerDemand)
                return false;
        }
        return true;
    }
    // Every pipe cell past the valve holds too little for a consumer.
    bool PastTheValveStarved()
    {
        for (int x = kValveX - 1; x >= kSmallEndX; --x)
        {
            if (Pressure(x) >= WaterSystem::ConsumerDemand)
                return false;
        }
        return true;
    }
    // The floor inside the shower room's walls.
    bool RoomDry()
    {
        for (int x = kRoomX0 + 1; x < kShowerWallX; ++x)
        {
            for (int y = kRoomY0 + 1; y < kRoomY1; ++y)
            {
                if (WaterCell(x, y).m_water > kDry)
                    return false;
            }
        }
        return true;
    }

    void UseShowers(int count)
    {
        for (int i = 0; i < count; ++i)
            Shower(i).NotifyUsedAsNeedProvider("Hygiene");
    }
    // Steps, the first `using` showers in use, until the condition holds;
    // the seconds it took, or -1 when it did not within the limit.
    template <class Condition>
    float StepUntil(float limit, int inUse, Condition condition)
    {
        for (int i = 0; i <= static_cast<int>(limit / kDt); ++i)
        {
            if (condition())
                return i * kDt;
            UseShowers(inUse);
            Step();
        }
        return -1.0f;
    }
    void StepUsing(float seconds, int inUse)
    {
        StepUntil(seconds, inUse, [] { return false; });
    }
    void ExpectServedWithin(float seconds, int inUse = 0)
    {
        const float took = StepUntil(seconds, inUse, [this] { return AllShowersServed(); });
        EXPECT_GE(took, 0.0f) << "not every shower served within " << seconds << " s";
    }
    void ExpectStarvedWithin(float seconds, int inUse)
    {
        const float took = StepUntil(seconds, inUse, [this] { return PastTheValveStarved(); });
        EXPECT_GE(took, 0.0f) << "water still past the valve after " << seconds << " s";
        UseShowers(inUse);
        EXPECT_EQ(StepEffects(), 0);
        EXPECT_EQ(m_sounds.Played("WaterSpray"), 0);
    }

    ObjectId m_stationId;
    ObjectId m_pumpId;
    std::vector<ObjectId> m_showerIds;
};

TEST_F(ShowerRoomTest, PumpedWaterReachesEveryShowerAndAUsedOneWetsTheFloorButNotTheDrain)
{
    ExpectServedWithin(kServedWithin);

    const int x = kShowerXs[1];
    bool wet = false;
    for (int i = 0; i < static_cast<int>(kServedWithin / kDt); ++i)
    {
        UseShowers(2);
        ASSERT_EQ(StepEffects(), 2) << "update " << i;
        ASSERT_EQ(m_sounds.Played("WaterSpray"), 2) << "update " << i;
        ASSERT_EQ(WaterCell(kDrainX, kDrainY).m_water, 0.0f) << "update " << i;
        wet = wet || WaterCell(x, kPipeY).m_water > 0.1f;
    }
    EXPECT_TRUE(wet);
    EXPECT_GT(WaterCell(x, kPipeY + 1).m_water, kDry);
    EXPECT_GE(Water().GetLeakAreas().Size(), 1);

    // Left alone, the showers stop and the floor dries, the drain's included.
    const float dried = StepUntil(kDriedWithin, 0, [this] { return RoomDry() && Water().GetLeakAreas().Size() == 0; });
    EXPECT_GE(dried, 0.0f) << "still wet after " << kDriedWithin << " s";
    EXPECT_EQ(m_sounds.Played("WaterSpray"), 0);
    EXPECT_EQ(WaterCell(kDrainX, kDrainY).m_water, 0.0f);
}

TEST_F(ShowerRoomTest, ClosingTheValveOrSwitchingThePowerOffStarvesTheShowers)
{
    ExpectServedWithin(kServedWithin);
    Water().ToggleValve(kValveX, kPipeY, false);
    ExpectStarvedWithin(kStarvedWithin, kNumShowers);
    // Upstream the pipe stays full.
    EXPECT_GE(Pressure(kValveX + 1), WaterSystem::ConsumerDemand);

    Water().ToggleValve(kValveX, kPipeY, true);
    ExpectServedWithin(kServedWithin, kNumShowers);
    UseShowers(kNumShowers);
    EXPECT_EQ(StepEffects(), kNumShowers);
    EXPECT_EQ(m_sounds.Played("WaterSpray"), kNumShowers);

    Station().Switch(false);
    const float off = StepUntil(2.0f * PowerSystem::BroadcastInterval, kNumShowers, [this] { return !Pump().m_on; });
    ASSERT_GE(off, 0.0f) << "the pump kept running";
    ExpectStarvedWithin(kStarvedWithin, kNumShowers);
}

TEST_F(ShowerRoomTest, ASaveMidWayKeepsPipesPressuresFloorWaterAndTheClosedValve)
{
    ExpectServedWithin(kServedWithin);
    StepUsing(2.0f, 1);
    Water().ToggleValve(kValveX, kPipeY, false);
    StepUsing(0.5f, 1);

    struct Saved
    {
        int m_pipe;
        Vector2 m_pressure;
        float m_water;
    };
    auto record = [this] {
        std::vector<Saved> cells;
        for (int x = kRoomX0; x <= kRoomX1; ++x)
        {
            for (int y = kRoomY0; y <= kRoomY1; ++y)
            {
                const WaterSystemCell& cell = WaterCell(x, y);
                cells.push_back({cell.m_pipeType, cell.m_pressure, cell.m_water});
            }
        }
        return cells;
    };
    const std::vector<Saved> before = record();
    ASSERT_GT(WaterCell(kShowerXs[0], kPipeY).m_water, kDry);
    ASSERT_GT(Pressure(kShowerXs[0]), 0.0f);

    ASSERT_TRUE(ReloadWorld(m_app));
    m_world = m_app.m_world;
    Power().SetClock(m_clock);
    const std::vector<Saved> after = record();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "cell " << i);
        EXPECT_EQ(after[i].m_pipe, before[i].m_pipe);
        EXPECT_NEAR(after[i].m_pressure.x, before[i].m_pressure.x, 1e-5f);
        EXPECT_NEAR(after[i].m_pressure.y, before[i].m_pressure.y, 1e-5f);
        // Floor water too shallow to count is not kept.
        if (before[i].m_water > kDry)
        {
            EXPECT_NEAR(after[i].m_water, before[i].m_water, 1e-5f);
        }
        else
        {
            EXPECT_LE(after[i].m_water, kDry);
        }
    }
    EXPECT_TRUE(Water().IsValveClosed(kValveX, kPipeY));
    for (int i = 0; i < kNumShowers; ++i)
        EXPECT_EQ(Shower(i).m_pos, Vector2(kShowerXs[i] + 0.5f, kPipeY + 0.5f)) << "shower " << i;

    // The loaded valve still holds the water back, and lets it through.
    ExpectStarvedWithin(kStarvedWithin, kNumShowers);
    Water().ToggleValve(kValveX, kPipeY, true);
    ExpectServedWithin(kServedWithin, kNumShowers);
}

// Appliances and their neighbours by the cooker's cell; the cooker's
// footprint, cells 27..29 of the cable row, is all on cable.
constexpr float kCookerX = 28.5f;
constexpr int kCookerCellX = 28;
constexpr int kShortOutUpdates = 100;
constexpr int kShortOutSparks = 50;
constexpr float kFloorWater = 0.5f;

class ShortOutTest : public SprayFixture
{
protected:
    void SetUp() override
    {
        SprayFixture::SetUp();
        m_sounds.Start("Cooker", {"WaterShortOut"});
        InstallStation();
        CableRow(10, kCookerCellX + 2, kCableY);
        Electrical* cooker = Install(WorldObject::TypeCooker, kCookerX, kCableY + 0.5f);
        m_sounds.Hear(*cooker);
        m_cookerId = cooker->m_id;
        m_tableId = Place(WorldObject::TypeTable, kCookerX - 2.0f, kCableY + 0.5f)->m_id;
        CompleteBroadcast();
        // Held beside the cooker by a scripted move, or he would wander off.
        auto* workman = dynamic_cast<Entity*>(Place(WorldObject::TypeEntityWorkman, kCookerX, kCableY + 1.5f));
        ASSERT_NE(workman, nullptr);
        workman->AiSetsTarget(kCookerX, kCableY + 1.5f, 0.0f, -1.0f, -1.0f);
        m_workmanId = workman->m_id;
    }

    Electrical& Cooker() { return *static_cast<Electrical*>(m_world->GetObject(m_cookerId)); }
    bool FireAt(const ObjectId& id)
    {
        WorldObject* object = m_world->GetObject(id);
        return m_world->LookupObject(static_cast<int>(object->m_pos.x), static_cast<int>(object->m_pos.y),
                                     WorldObject::TypeFire)
            .IsValid();
    }

    ObjectId m_cookerId;
    ObjectId m_workmanId;
    ObjectId m_tableId;
};

TEST_F(ShortOutTest, ARunningCookerInFloorWaterShortsOutWithSparksAndSetsItsNeighboursAlight)
{
    ASSERT_TRUE(Cooker().m_on);
    WaterCell(kCookerCellX, kCableY).m_water = kFloorWater;
    int effects = 0;
    int updates = 0;
    while (updates < kShortOutUpdates && Cooker().m_damage < 1.0f)
    {
        effects = StepEffects();
        ++updates;
    }
    ASSERT_GE(Cooker().m_damage, 1.0f) << "no short-out in " << kShortOutUpdates << " updates";
    EXPECT_FALSE(Cooker().m_on);
    // The sparks, and the blood of the workman it kills.
    EXPECT_EQ(effects, kShortOutSparks + 1);
    EXPECT_EQ(m_sounds.Played("WaterShortOut"), 1);
    EXPECT_TRUE(FireAt(m_workmanId));
    EXPECT_TRUE(FireAt(m_tableId));
    auto* workman = dynamic_cast<Entity*>(m_world->GetObject(m_workmanId));
    ASSERT_NE(workman, nullptr);
    EXPECT_TRUE(workman->IsDead());
}

TEST_F(ShortOutTest, ACookerSwitchedOffNeverShortsOut)
{
    Cooker().Switch(false);
    Step();
    ASSERT_FALSE(Cooker().m_on);
    WaterCell(kCookerCellX, kCableY).m_water = kFloorWater;
    for (int i = 0; i < 3 * kShortOutUpdates; ++i)
        ASSERT_EQ(StepEffects(), 0) << "update " << i;
    EXPECT_EQ(Cooker().m_damage, 0.0f);
    EXPECT_EQ(m_sounds.Played("WaterShortOut"), 0);
    EXPECT_FALSE(FireAt(m_workmanId));
}

}  // namespace
