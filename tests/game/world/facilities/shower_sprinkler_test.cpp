#include <gtest/gtest.h>

#include <vector>

#include "save_text.h"
#include "spray_fixture.h"
#include "world/facilities/shower_head.h"
#include "world/facilities/sprinkler.h"

// Showers spraying while used, sprinklers looking for fires and spraying
// while one is near, and their spray sounds.
namespace
{

// Inside the fixture's room.
constexpr int kSprayX = 36;
constexpr int kSprayY = 8;

class ShowerSprinklerTest : public SprayFixture
{
protected:
    template <class T>
    T* PlaceAt(int type, int x = kSprayX, int y = kSprayY)
    {
        auto* object = dynamic_cast<T*>(Place(type, x + 0.5f, y + 0.5f));
        EXPECT_NE(object, nullptr);
        return object;
    }
    ShowerHead* PlaceShower() { return PlaceAt<ShowerHead>(WorldObject::TypeShowerHead); }
    Sprinkler* PlaceSprinkler() { return PlaceAt<Sprinkler>(WorldObject::TypeSprinkler); }
    // A stand-in of a fire that neither burns out nor spreads, so that only
    // the sprinkler's looks decide what it finds.
    WorldObject* PlaceFire(int dx, int dy)
    {
        return AddProbe(kSprayX + dx + 0.5f, kSprayY + dy + 0.5f, WorldObject::TypeFire);
    }

    // The seconds since the first step at which the sprinkler looked for
    // fires (its timer was wound up again) over the given time.
    std::vector<float> StepLooks(const Sprinkler& sprinkler, float seconds)
    {
        std::vector<float> looks;
        const int steps = static_cast<int>(seconds / kDt);
        for (int i = 1; i <= steps; ++i)
        {
            const float before = sprinkler.m_timer;
            Step();
            if (sprinkler.m_timer > before)
                looks.push_back(i * kDt);
        }
        return looks;
    }
    // Steps until the sprinkler's activity is the one wanted; false when
    // no look within the longest interval found it so.
    bool StepUntilActive(const Sprinkler& sprinkler, bool active)
    {
        const int steps = static_cast<int>((Sprinkler::LookInterval + Sprinkler::LookIntervalSpread) / kDt) + 2;
        for (int i = 0; i < steps && sprinkler.m_active != active; ++i)
            Step();
        return sprinkler.m_active == active;
    }
    void ExpectSpraying(int effects, float leak)
    {
        EXPECT_EQ(StepEffects(), effects);
        EXPECT_FLOAT_EQ(WaterCell(kSprayX, kSprayY).m_leak, leak);
    }
};

TEST_F(ShowerSprinklerTest, ASprinklerFindsAFireFourCellsAwayWithinTenSecondsThenLooksEveryTwentyToThirty)
{
    struct Case
    {
        const char* m_name;
        int m_dx;
        int m_dy;
        bool m_found;
    };
    const Case cases[] = {
        {"four right, four down", 4, 4, true},
        {"four left, four up", -4, -4, true},
        {"five right", 5, 0, false},
        {"five up", 0, -5, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        SetUp();
        PlaceFire(c.m_dx, c.m_dy);
        Sprinkler* sprinkler = PlaceSprinkler();
        EXPECT_GE(sprinkler->m_timer, 0.0f);
        EXPECT_LT(sprinkler->m_timer, Sprinkler::LookIntervalSpread);
        const std::vector<float> looks = StepLooks(*sprinkler, 120.0f);
        ASSERT_GE(looks.size(), 4u);
        EXPECT_LE(looks[0], Sprinkler::LookIntervalSpread + kDt);
        for (size_t i = 1; i < looks.size(); ++i)
        {
            const float gap = looks[i] - looks[i - 1];
            EXPECT_GE(gap, Sprinkler::LookInterval - 0.001f) << "look " << i;
            EXPECT_LE(gap, Sprinkler::LookInterval + Sprinkler::LookIntervalSpread + kDt) << "look " << i;
        }
        EXPECT_EQ(sprinkler->m_active, c.m_found);
        TearDown();
    }
}

TEST_F(ShowerSprinklerTest, AnActiveSprinklerSpraysOnlyWhileServedAndStopsAtTheFirstLookAfterTheFire)
{
    m_world->m_enabledWater = true;
    m_sounds.Start("Sprinkler", {"WaterSpray"});
    WorldObject* fire = PlaceFire(1, 0);
    Sprinkler* sprinkler = PlaceSprinkler();
    m_sounds.Hear(*sprinkler);
    // A cell without pipe keeps the pressure it is given.
    WaterCell(kSprayX, kSprayY).m_pressure = Vector2(0.5f, 0.0f);
    ASSERT_TRUE(StepUntilActive(*sprinkler, true));

    // A leak of 0.4 and one puff each update, and one sound.
    for (int i = 0; i < 3; ++i)
        ExpectSpraying(1, WaterSpray::FloorLeak);
    EXPECT_EQ(m_sounds.Played("WaterSpray"), 1);
    EXPECT_EQ(Water().GetLeaks().Size(), 1);

    // Without pressure the spray stops at once, its sound with it.
    WaterCell(kSprayX, kSprayY).m_pressure.Zero();
    ExpectSpraying(0, 0.0f);
    EXPECT_TRUE(sprinkler->m_active);
    EXPECT_EQ(m_sounds.Played("WaterSpray"), 0);
    WaterCell(kSprayX, kSprayY).m_pressure = Vector2(0.0f, 0.2f);
    ExpectSpraying(1, WaterSpray::FloorLeak);
    EXPECT_EQ(m_sounds.Played("WaterSpray"), 1);

    // The fire gone, it sprays on until its next look.
    const float untilLook = sprinkler->m_timer;
    fire->m_delete = true;
    int sprays = 0;
    while (StepEffects() == 1)
        ++sprays;
    EXPECT_FALSE(sprinkler->m_active);
    EXPECT_NEAR(sprays * kDt, untilLook, 2.0f * kDt);
    EXPECT_EQ(m_sounds.Played("WaterSpray"), 0);
}

TEST_F(ShowerSprinklerTest, AShowerSpraysForAGameMinuteAfterItsLastUseWithOneSound)
{
    m_sounds.Start("ShowerHead", {"WaterSpray"});
    ShowerHead* shower = PlaceShower();
    m_sounds.Hear(*shower);
    ExpectSpraying(0, 0.0f);

    shower->NotifyUsedAsNeedProvider("Hygiene");
    const double used = m_world->m_timeIndex;
    int sprays = 0;
    while (StepEffects() == 1)
    {
        ++sprays;
        EXPECT_FLOAT_EQ(WaterCell(kSprayX, kSprayY).m_leak, WaterSpray::FloorLeak);
        EXPECT_EQ(m_sounds.Played("WaterSpray"), 1);
        ASSERT_LE(m_world->m_timeIndex - used, ShowerHead::RunOnMinutes);
    }
    EXPECT_GT(m_world->m_timeIndex - used, ShowerHead::RunOnMinutes);
    EXPECT_GE(sprays, static_cast<int>(ShowerHead::RunOnMinutes / m_world->m_timeWarpFactor / kDt) - 1);
    EXPECT_EQ(m_sounds.Played("WaterSpray"), 0);
    EXPECT_EQ(shower->m_spray.GetSoundGroup(), -1);
}

TEST_F(ShowerSprinklerTest, ASpraySoundThatDidNotStartIsAskedForAgainAtTheNextSpray)
{
    m_sounds.Start("ShowerHead", {"WaterSpray"});
    ShowerHead* shower = PlaceShower();
    // Unheard, the shower's sound has nowhere to play.
    shower->NotifyUsedAsNeedProvider("Hygiene");
    EXPECT_EQ(StepEffects(), 1);
    EXPECT_EQ(shower->m_spray.GetSoundGroup(), -1);
    EXPECT_EQ(m_sounds.Played("WaterSpray"), 0);

    m_sounds.Hear(*shower);
    shower->NotifyUsedAsNeedProvider("Hygiene");
    EXPECT_EQ(StepEffects(), 1);
    EXPECT_GE(shower->m_spray.GetSoundGroup(), 0);
    EXPECT_EQ(m_sounds.Played("WaterSpray"), 1);
}

TEST_F(ShowerSprinklerTest, WithTheNetworkOnAShowerNeedsPressureAndPlacesItsDemandEvenIdle)
{
    m_world->m_enabledWater = true;
    ShowerHead* shower = PlaceShower();
    Step();
    EXPECT_FLOAT_EQ(WaterCell(kSprayX, kSprayY).m_demand, WaterSystem::ConsumerDemand);
    EXPECT_FALSE(shower->IsActivated());

    shower->NotifyUsedAsNeedProvider("Hygiene");
    ExpectSpraying(0, 0.0f);
    WaterCell(kSprayX, kSprayY).m_pressure = Vector2(2.0f * WaterSystem::ConsumerDemand, 0.0f);
    shower->NotifyUsedAsNeedProvider("Hygiene");
    ExpectSpraying(1, WaterSpray::FloorLeak);
}

TEST_F(ShowerSprinklerTest, ASprinklerKeepsItsTimerAndActivityThroughASave)
{
    PlaceFire(0, 1);
    Sprinkler* sprinkler = PlaceSprinkler();
    ASSERT_TRUE(StepUntilActive(*sprinkler, true));
    const float timer = sprinkler->m_timer;
    const ObjectId id = sprinkler->m_id;

    ASSERT_TRUE(ReloadWorld(m_app));
    m_world = m_app.m_world;
    auto* loaded = dynamic_cast<Sprinkler*>(m_world->GetObject(id));
    ASSERT_NE(loaded, nullptr);
    EXPECT_FLOAT_EQ(loaded->m_timer, timer);
    EXPECT_TRUE(loaded->m_active);
}

}  // namespace
