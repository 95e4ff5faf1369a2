#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "debug/hi_res_time.h"
#include "security_roads_fixture.h"
#include "world/security/visibility_system.h"

// The fog of war over the security roads' block, played out through whole
// application frames: with nobody of the staff inside, the block fades to
// hidden around a prisoner shut in the kitchen, and a guard walking in
// brings back the sight of his own sector only.
namespace
{

class FogRoadTest : public SecurityRoadsFixture
{
protected:
    // Real seconds, which the fog keeps: at speed 1 the frames' seconds.
    static constexpr float kFadeSeconds = 240.0f;
    static constexpr int kFramesPerSecond = 10;
    // Where the guard is sent, in the kitchen's middle.
    static constexpr float kSpotX = kKitchenX + 2.5f;
    static constexpr float kSpotY = kKitchenY + 2.5f;

    void SetUp() override
    {
        SecurityRoadsFixture::SetUp();
        // The sweep keeps the frames' real time, which the test steps.
        SetFrameTime(kFrame);
        m_world->m_enabledVisibility = true;
        VisibilitySystem::s_revealed = false;
        // Nobody of the staff stays inside to watch.
        for (Guard*& guard : m_guards)
        {
            m_world->RemoveObject(guard->m_id);
            guard = nullptr;
        }
        m_prisoner = Inmate(kSpotX, kSpotY);
        ASSERT_NE(m_prisoner, nullptr);
    }

    void TearDown() override
    {
        SetFrameTime(0.0);
        SecurityRoadsFixture::TearDown();
    }

    VisibilitySystem& Fog() { return *m_world->m_visibilitySystem; }
    float At(int x, int y) { return Fog().GetValue(x, y); }
    // Passes begun since the world was made.
    long long Pass() const
    {
        return m_world->m_visibilitySystem->m_sweepCounter / (static_cast<long long>(kMapWidth) * kMapHeight);
    }

    bool Indoor(int x, int y) { return m_world->GetCell(x, y)->m_indoor; }
    // Whether every cell indoors, or every one outdoors, is at the value.
    bool All(bool indoor, float v)
    {
        for (int y = 0; y < kMapHeight; ++y)
            for (int x = 0; x < kMapWidth; ++x)
                if (Indoor(x, y) == indoor && At(x, y) != v)
                    return false;
        return true;
    }

    // Every cell's value, row by row.
    std::vector<float> Values()
    {
        std::vector<float> values;
        for (int y = 0; y < kMapHeight; ++y)
            for (int x = 0; x < kMapWidth; ++x)
                values.push_back(At(x, y));
        return values;
    }

    bool InKitchen(const Vector2& pos)
    {
        return Sectors()->GetSector(static_cast<int>(pos.x), static_cast<int>(pos.y)) == KitchenSector();
    }

    // The kitchen's cells within a guard's sight of the position.
    std::vector<WorldPosition> KitchenCellsInSight(const Vector2& pos)
    {
        const float range = static_cast<float>(MaterialLibrary::GetObject(WorldObject::TypeEntityGuard).m_viewRange);
        std::vector<WorldPosition> cells;
        for (int y = 0; y < kMapHeight; ++y)
        {
            for (int x = 0; x < kMapWidth; ++x)
            {
                const Vector2 centre(x + 0.5f, y + 0.5f);
                if (Sectors()->GetSector(x, y) == KitchenSector() && (centre - pos).MagSquared() <= range * range)
                    cells.emplace_back(x, y);
            }
        }
        return cells;
    }

    Prisoner* m_prisoner = nullptr;
};

TEST_F(FogRoadTest, AnUnwatchedBlockFadesEdgesFirstAndHidesThePrisonerWithinFourMinutes)
{
    ASSERT_NE(KitchenSector(), nullptr);
    // The block's west wall by the kitchen, with the outdoors beside it,
    // and a cell inside the kitchen, while nothing is dark yet.
    constexpr int kEdgeX = kBlockLeft, kInnerX = kKitchenX + 2, kY = kKitchenDoorY;
    Frames(20 * kFramesPerSecond);
    const float innerDrop = 1.0f - At(kInnerX, kY);
    ASSERT_GT(innerDrop, 0.05f);
    ASSERT_GT(At(kEdgeX, kY), 0.5f);
    EXPECT_NEAR(1.0f - At(kEdgeX, kY), 2.0f * innerDrop, 1.0e-4f);
    EXPECT_TRUE(Fog().IsVisible(m_prisoner->m_pos, true));

    EXPECT_TRUE(FramesUntil([&] { return All(true, 0.0f); }, static_cast<int>(kFadeSeconds - 20.0f) * kFramesPerSecond));
    EXPECT_TRUE(InKitchen(m_prisoner->m_pos)) << "shut in: only staff open the kitchen's door";
    EXPECT_FALSE(Fog().IsVisible(m_prisoner->m_pos, true));
    EXPECT_TRUE(All(false, 1.0f)) << "outdoors stays visible";
}

TEST_F(FogRoadTest, AGuardWalkingInRevealsHisSectorAroundHimAtTheNextPassButNotTheHallBehindTheDoor)
{
    ASSERT_TRUE(FramesUntil([&] { return All(true, 0.0f); }, static_cast<int>(kFadeSeconds) * kFramesPerSecond));
    ASSERT_FALSE(Fog().IsVisible(m_prisoner->m_pos, true));

    Guard* guard = Person<Guard>(WorldObject::TypeEntityGuard, kBlockRight + 6.5f, kEntranceY + 0.5f);
    ASSERT_NE(guard, nullptr);
    const Vector2 spot(kSpotX, kSpotY);
    guard->PlayerSetsTarget(spot.x, spot.y, ObjectId());
    int kitchenPasses = 0;
    bool arrivedPass = false;
    for (int frame = 0; frame < 60 * kFramesPerSecond && !arrivedPass; ++frame)
    {
        // A pass that begins in a frame sees him where he stood before it.
        const Vector2 seenAt = guard->m_pos;
        const long long pass = Pass();
        Frame();
        if (Pass() == pass || !InKitchen(seenAt))
            continue;
        ++kitchenPasses;
        SCOPED_TRACE("kitchen pass " + std::to_string(kitchenPasses));
        for (const WorldPosition& cell : KitchenCellsInSight(seenAt))
            EXPECT_EQ(At(cell.x, cell.y), 1.0f) << "kitchen cell " << cell.x << "," << cell.y;
        // Every other indoor cell fades at each pass: none was revealed in this one.
        for (int y = 0; y < kMapHeight; ++y)
        {
            for (int x = 0; x < kMapWidth; ++x)
            {
                if (!Indoor(x, y) || Sectors()->GetSector(x, y) == KitchenSector())
                    continue;
                EXPECT_LT(At(x, y), 1.0f) << "cell " << x << "," << y;
            }
        }
        arrivedPass = (seenAt - spot).Mag() < 0.25f;
    }
    ASSERT_TRUE(arrivedPass) << "he never stood at the spot as a pass began";
    // From the spot his sight reaches over the kitchen's wall into the hall.
    EXPECT_LT((Vector2(kKitchenX + 0.5f, kKitchenY - 1.5f) - spot).Mag(), 6.0f);
    EXPECT_TRUE(Fog().IsVisible(m_prisoner->m_pos, true));
}

TEST_F(FogRoadTest, PausedTheFogStandsStill)
{
    Frames(10 * kFramesPerSecond);
    const std::vector<float> before = Values();
    const long long counter = Fog().m_sweepCounter;
    m_world->m_gameSpeed = 0.0f;
    Frames(50);
    EXPECT_EQ(Fog().m_sweepCounter, counter);
    EXPECT_EQ(Values(), before);

    m_world->m_gameSpeed = 1.0f;
    Frames(10);
    EXPECT_NE(Values(), before);
}

}  // namespace
