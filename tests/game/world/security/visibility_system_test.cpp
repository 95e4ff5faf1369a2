#include <climits>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "people/prisoner_fixture.h"
#include "tosser/directory.h"
#include "world/people/guard.h"
#include "world/security/visibility_system.h"
#include "world/work/supply_chain.h"

namespace
{

// Per pass at speed 1: half a second of fading at a rate per game minute.
constexpr float PerPass(float ratePerMinute)
{
    return 0.5f * ratePerMinute / 60.0f;
}

// Two walled rooms side by side under one roof, joined by a door in the
// wall between them, so each is a sector of its own:
//
//   x: 2      9      17
//   y2 +------D------+   door at (9, 4)
//      | West | East |
//   y12+------+------+
//
// Everything else is outdoors. The fog is on; the sweep is stepped by hand
// in frames of a sixteenth of a second, eight to a pass.
class VisibilitySystemTest : public PrisonerFixture
{
protected:
    static constexpr double kFrameSeconds = 1.0 / 16.0;
    static constexpr int kFramesPerPass = 8;
    static constexpr int kLeft = 2, kTop = 2, kRight = 17, kBottom = 12, kDividerX = 9, kDoorY = 4;

    void SetUp() override
    {
        PrisonerFixture::SetUp();
        BuildRooms();
    }

    void BuildRooms()
    {
        IndoorRoom(kLeft, kTop, kRight, kBottom);
        for (int y = kTop; y <= kBottom; ++y)
            Wall(kDividerX, y);
        SetMaterial(kDividerX, kDoorY, MaterialLibrary::MaterialConcreteFloor);
        ASSERT_NE(Place(WorldObject::TypeDoor, kDividerX + 0.5f, kDoorY + 0.5f), nullptr);
        RebuildSectors();
        m_world->m_enabledVisibility = true;
        VisibilitySystem::s_revealed = false;
    }

    VisibilitySystem& Fog() { return *m_world->m_visibilitySystem; }

    // A prisoner in the far corner of the east room, counted by the census
    // the sweep reads.
    Prisoner* AddPrisoner()
    {
        Prisoner* prisoner = Inmate(16.5f, 11.5f);
        m_world->m_supplyChain->CalculateShortages();
        return prisoner;
    }

    void Passes(int passes)
    {
        for (int frame = 0; frame < passes * kFramesPerPass; ++frame)
            Fog().Sweep(kFrameSeconds);
    }

    // Every cell of the grid at the value.
    void SetAll(float v)
    {
        for (int y = 0; y < m_world->m_numCellsY; ++y)
            for (int x = 0; x < m_world->m_numCellsX; ++x)
                *Fog().GetCell(x, y) = v;
    }

    float At(int x, int y) { return *Fog().GetCell(x, y); }
};

TEST_F(VisibilitySystemTest, OnePassFadesIndoorCellsByWhereTheyStandAndTheGameSpeed)
{
    // (4, 4) is inside the west room; (2, 5) the building's outer wall;
    // (9, 9) the wall between the rooms, indoors on both sides; (1, 5) and
    // (4, 14) outdoors.
    const struct
    {
        const char* name;
        bool prisoner;
        float speed;
        int x, y;
        float drop;
    } cases[] = {
        {"inner cell", true, 1.0f, 4, 4, PerPass(0.33f)},
        {"outer wall fades twice as fast", true, 1.0f, 2, 5, PerPass(0.66f)},
        {"inner wall", true, 1.0f, 9, 9, PerPass(0.33f)},
        {"outdoors", true, 1.0f, 1, 5, 0.0f},
        {"outdoor ground", true, 1.0f, 4, 14, 0.0f},
        {"double speed", true, 2.0f, 4, 4, 2.0f * PerPass(0.33f)},
        {"speed zero", true, 0.0f, 4, 4, 0.0f},
        {"no prisoner in the world", false, 1.0f, 4, 4, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeWorld(kWidth, kHeight);
        BuildRooms();
        if (c.prisoner)
            AddPrisoner();
        m_world->m_gameSpeed = c.speed;
        Passes(1);
        EXPECT_NEAR(1.0f - At(c.x, c.y), c.drop, 1.0e-6f);
    }
}

TEST_F(VisibilitySystemTest, DarkCellsAroundACellSpeedItsFading)
{
    AddPrisoner();
    // (5, 5) among dark neighbours: itself not counted dark yet.
    *Fog().GetCell(4, 4) = 0.1f;
    *Fog().GetCell(6, 6) = 0.15f;
    *Fog().GetCell(6, 4) = 0.2f;  // not below the dark level
    // (12, 5) dark itself, alone.
    *Fog().GetCell(12, 5) = 0.1f;
    Passes(1);
    EXPECT_NEAR(1.0f - At(5, 5), PerPass(0.33f) + 2.0f * PerPass(0.5f), 1.0e-6f);
    EXPECT_NEAR(0.1f - At(12, 5), PerPass(0.33f) + PerPass(0.5f), 1.0e-6f);
    // A value never fades below 0.
    Passes(20);
    EXPECT_EQ(At(12, 5), 0.0f);
    EXPECT_EQ(Fog().GetValue(12, 5), 0.0f);
}

TEST_F(VisibilitySystemTest, AGuardRevealsHisOwnSectorWithinHisRangeAtTheNextPass)
{
    AddPrisoner();
    SetAll(0.0f);
    Guard* guard = Person<Guard>(WorldObject::TypeEntityGuard, 7.5f, 3.5f);
    ASSERT_NE(guard, nullptr);
    const float range = static_cast<float>(MaterialLibrary::GetObject(WorldObject::TypeEntityGuard).m_viewRange);
    ASSERT_EQ(range, 6.0f);
    Passes(1);
    // The west room's far corner lies beyond his range; the east room,
    // behind the door, partly within it.
    int revealed = 0;
    for (int y = kTop + 1; y < kBottom; ++y)
    {
        for (int x = kLeft + 1; x < kRight; ++x)
        {
            if (x == kDividerX)
                continue;
            const bool inRange = (Vector2(x + 0.5f, y + 0.5f) - guard->m_pos).MagSquared() <= range * range;
            const float expected = inRange && x < kDividerX ? 1.0f : 0.0f;
            EXPECT_EQ(At(x, y), expected) << x << "," << y;
            revealed += At(x, y) == 1.0f;
        }
    }
    EXPECT_GT(revealed, 20);

    // Knocked out he sees nothing, and his room fades at the next pass.
    guard->m_damage = WorldObject::BrokenDamage;
    Passes(1);
    EXPECT_LT(At(7, 3), 1.0f);
}

TEST_F(VisibilitySystemTest, AGuardOutdoorsRevealsNothingIndoors)
{
    AddPrisoner();
    SetAll(0.0f);
    ASSERT_NE(Person<Guard>(WorldObject::TypeEntityGuard, 1.5f, 7.5f), nullptr);
    Passes(1);
    EXPECT_EQ(At(3, 7), 0.0f) << "two cells away, inside the wall";
    EXPECT_EQ(At(1, 6), 1.0f) << "outdoors is always visible";
}

TEST_F(VisibilitySystemTest, VisibleWhereTheCellShowsOrAConeCovers)
{
    SetAll(1.0f);
    *Fog().GetCell(5, 5) = 0.0f;
    *Fog().GetCell(6, 5) = 0.01f;
    Fog().UpdateObserver(Vector2(3.5f, 5.5f), Vector2(1.0f, 0.0f), 20.0f, 80.0f);
    const struct
    {
        const char* name;
        bool enabled;
        Vector2 pos;
        bool useCones;
        bool visible;
    } cases[] = {
        {"a visible cell", true, Vector2(4.5f, 5.5f), true, true},
        {"a faint cell", true, Vector2(6.5f, 5.5f), false, true},
        {"a hidden cell without cones", true, Vector2(5.5f, 5.5f), false, false},
        {"a hidden cell in a cone", true, Vector2(5.5f, 5.5f), true, true},
        {"left of the grid", true, Vector2(-0.5f, 5.5f), true, false},
        {"below the grid", true, Vector2(4.5f, 16.0f), true, false},
        {"off the grid without fog", false, Vector2(-3.0f, -3.0f), true, true},
        {"a hidden cell without fog", false, Vector2(5.5f, 5.5f), false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_world->m_enabledVisibility = c.enabled;
        EXPECT_EQ(Fog().IsVisible(c.pos, c.useCones), c.visible);
    }
}

TEST_F(VisibilitySystemTest, ConesCoverTheirAngleAndRangeOnly)
{
    // Two cameras in the west room: one looking east, one looking south.
    Fog().UpdateObserver(Vector2(4.0f, 4.0f), Vector2(1.0f, 0.0f), 5.0f, 80.0f);
    Fog().UpdateObserver(Vector2(4.0f, 4.0f), Vector2(0.0f, 1.0f), 5.0f, 80.0f);
    const float degree = std::numbers::pi_v<float> / 180.0f;
    const auto along = [&](float degrees, float distance) {
        return Vector2(4.0f + distance * std::cos(degrees * degree), 4.0f + distance * std::sin(degrees * degree));
    };
    const struct
    {
        const char* name;
        Vector2 pos;
        bool inside;
    } cases[] = {
        {"straight ahead", along(0.0f, 3.0f), true},
        {"just inside the half angle", along(-39.0f, 3.0f), true},
        {"just outside the half angle", along(-41.0f, 3.0f), false},
        {"at the range", along(0.0f, 5.0f), true},
        {"beyond the range", along(0.0f, 5.1f), false},
        {"behind", along(180.0f, 1.0f), false},
        // Outside the first cone, within its range, but inside the second's.
        {"the second camera's cone", along(60.0f, 3.0f), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Fog().IsInViewCones(c.pos), c.inside);
    }
}

TEST_F(VisibilitySystemTest, AConeSeesStraightAheadWhereTheCosineRoundsPastOne)
{
    Vector2 facing(1.0f, 4.0f);
    facing.Normalise();
    ASSERT_GT(facing * facing, 1.0f) << "the case needs a product rounding above 1";
    Fog().UpdateObserver(Vector2(4.5f, 4.5f), facing, 20.0f, 80.0f);
    EXPECT_TRUE(Fog().IsInViewCones(Vector2(5.5f, 8.5f)));
}

TEST_F(VisibilitySystemTest, ObserversAreTakenIndoorsWithFogOnAndLastUntilTheNextUpdate)
{
    const Vector2 east(1.0f, 0.0f);
    Fog().UpdateObserver(Vector2(1.5f, 5.5f), east, 20.0f, 80.0f);
    m_world->m_enabledVisibility = false;
    Fog().UpdateObserver(Vector2(4.5f, 5.5f), east, 20.0f, 80.0f);
    m_world->m_enabledVisibility = true;
    EXPECT_TRUE(Fog().GetObservers().empty()) << "outdoors, or with the fog off";

    // An all-round observer is kept but covers nothing.
    Fog().UpdateObserver(Vector2(4.5f, 5.5f), 10.0f);
    EXPECT_FALSE(Fog().IsInViewCones(Vector2(5.5f, 5.5f)));

    SetAll(0.0f);
    Fog().UpdateObserver(Vector2(4.5f, 5.5f), east, 20.0f, 80.0f);
    ASSERT_EQ(Fog().GetObservers().size(), 2u);
    EXPECT_TRUE(Fog().IsVisible(Vector2(7.5f, 5.5f), true)) << "the same tick";
    Fog().Update(0.1f);
    EXPECT_TRUE(Fog().GetObservers().empty());
    EXPECT_FALSE(Fog().IsVisible(Vector2(7.5f, 5.5f), true)) << "the next tick, until the camera calls again";
}

TEST_F(VisibilitySystemTest, AWriteOffTheGridIsLostAndItStillReadsOne)
{
    const int w = m_world->m_numCellsX;
    const int h = m_world->m_numCellsY;
    const int offGrid[][2] = {{-1, 0}, {0, -1}, {w, 0}, {0, h}, {INT_MIN, INT_MAX}};
    for (const auto& cell : offGrid)
    {
        SCOPED_TRACE(std::to_string(cell[0]) + "," + std::to_string(cell[1]));
        *Fog().GetCell(cell[0], cell[1]) = 0.0f;
        *Fog().GetCellBackBuffer(cell[0], cell[1]) = 0.0f;
        EXPECT_EQ(*Fog().GetCell(-1, -1), 1.0f);
        EXPECT_EQ(*Fog().GetCellBackBuffer(-1, -1), 1.0f);
        EXPECT_EQ(Fog().GetValue(cell[0], cell[1]), 1.0f);
    }
    // The grid is untouched, its first and last cells included.
    EXPECT_EQ(At(0, 0), 1.0f);
    EXPECT_EQ(At(w - 1, h - 1), 1.0f);
}

TEST_F(VisibilitySystemTest, TheSweepGoesOnPastTheRangeOfThirtyTwoBits)
{
    AddPrisoner();
    const long long cells = static_cast<long long>(m_world->m_numCellsX) * m_world->m_numCellsY;
    // Weeks of play: two passes a second have visited more cells than a
    // 32-bit count holds.
    Fog().m_sweepClock = 4.0e6;
    Fog().m_sweepCounter = static_cast<long long>(cells * VisibilitySystem::PassesPerSecond * Fog().m_sweepClock);
    ASSERT_GT(Fog().m_sweepCounter, static_cast<long long>(INT_MAX));
    const long long before = Fog().m_sweepCounter;
    Passes(1);
    EXPECT_EQ(Fog().m_sweepCounter - before, cells);
    EXPECT_NEAR(1.0f - At(4, 4), PerPass(0.33f), 1.0e-6f);
}

TEST_F(VisibilitySystemTest, TheFogPixelIsOpaqueWhenHiddenAndClearFromATenth)
{
    const struct
    {
        float v;
        int alpha;
    } cases[] = {{0.0f, 255}, {0.05f, 127}, {0.1f, 0}, {1.0f, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.v);
        Fog().SetVisibility(4, 4, c.v);
        EXPECT_EQ(Fog().GetPixel(4, 4).m_a, c.alpha);
        EXPECT_EQ(*Fog().GetCellBackBuffer(4, 4), c.v);
    }
    // Out of range values are held to 0..1.
    Fog().SetVisibility(4, 4, -2.0f);
    EXPECT_EQ(*Fog().GetCellBackBuffer(4, 4), 0.0f);
    Fog().SetVisibility(4, 4, 3.0f);
    EXPECT_EQ(*Fog().GetCellBackBuffer(4, 4), 1.0f);

    // A wall is painted darker than the same cell as floor.
    const Colour wall = Fog().GetFogColour(9, 9, 0.0f);
    SetMaterial(9, 9, MaterialLibrary::MaterialConcreteFloor);
    const Colour floor = Fog().GetFogColour(9, 9, 0.0f);
    EXPECT_LT(wall.m_r + wall.m_g + wall.m_b, floor.m_r + floor.m_g + floor.m_b);
}

TEST_F(VisibilitySystemTest, SwitchingTheFogOffRevealsAllOnceAndOnAgainRedrawsEverything)
{
    AddPrisoner();
    SetAll(0.0f);
    Passes(1);
    ASSERT_EQ(At(4, 4), 0.0f);
    ASSERT_EQ(Fog().GetPixel(4, 4).m_a, 255);

    m_world->m_enabledVisibility = false;
    const long long counter = Fog().m_sweepCounter;
    Passes(1);
    EXPECT_EQ(At(4, 4), 1.0f);
    EXPECT_EQ(Fog().GetPixel(4, 4), NoColour);
    EXPECT_EQ(Fog().m_sweepCounter, counter) << "the sweep rests while the fog is off";
    EXPECT_TRUE(VisibilitySystem::s_revealed);

    // Only once: cells set while it is off stay as they are.
    *Fog().GetCell(4, 4) = 0.5f;
    Passes(1);
    EXPECT_EQ(At(4, 4), 0.5f);

    m_world->m_enabledVisibility = true;
    m_world->m_cellsChanged = false;
    m_world->m_wallsChanged = false;
    Passes(1);
    EXPECT_TRUE(m_world->m_cellsChanged);
    EXPECT_TRUE(m_world->m_wallsChanged);
    EXPECT_FALSE(VisibilitySystem::s_revealed);
}

TEST_F(VisibilitySystemTest, WritesEveryCellBelowOneByPosition)
{
    *Fog().GetCell(4, 3) = 0.25f;
    *Fog().GetCell(0, 5) = 0.0f;
    Directory section;
    Fog().Write(&section);
    int written = 0;
    for (int slot = 0; slot < section.NumDirectorySlots(); ++slot)
        written += section.GetDirectoryAt(slot) != nullptr;
    EXPECT_EQ(written, 2);
    Directory* first = section.GetDirectory("4 3");
    Directory* second = section.GetDirectory("0 5");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetDataFloat("Vis"), 0.25f);
    EXPECT_EQ(second->GetDataFloat("Vis"), 0.0f);
}

TEST_F(VisibilitySystemTest, WithoutGraphicsThereAreNoTexturesButTheBlendFollowsTheClock)
{
    EXPECT_EQ(Fog().GetTextures(), nullptr);
    Fog().m_sweepClock = 1.3;
    int front = 7, back = 7, cones = 7;
    float fraction = 0.0f;
    EXPECT_NEAR(Fog().GetTextureIds(front, back, fraction, cones), 0.6f, 1.0e-5f);
    EXPECT_NEAR(fraction, 0.6f, 1.0e-5f);
    EXPECT_EQ(front, -1);
    EXPECT_EQ(back, -1);
    EXPECT_EQ(cones, 7) << "no cone buffer: left as it was";
}

TEST_F(VisibilitySystemTest, StaticObjectsAreAlwaysVisible)
{
    EXPECT_FALSE(VisibilitySystem::IsAlwaysVisible(nullptr));
    EXPECT_TRUE(VisibilitySystem::IsAlwaysVisible(Place(WorldObject::TypeBed, 4.5f, 4.5f)));
    EXPECT_FALSE(VisibilitySystem::IsAlwaysVisible(AddPrisoner()));
}

}  // namespace
