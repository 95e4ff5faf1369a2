/*
 * Tests for EffectsSystem and the VisualEffect factories that run without a window. Each effect is
 * added to a system built on the fixture's m_clock, so assigning m_clock moves its time, while
 * Update(dt) moves the effects by dt seconds and rebuilds the air and ground vertex lists. The
 * tests then read those lists back vertex by vertex. g_random is reseeded before each test so the
 * factories' random draws repeat from run to run. The last test goes through World instead, whose
 * Update hands its m_timeIndex and its seconds to its own effects system.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "math/random.h"
#include "math/vector3.h"
#include "render/effects_system.h"
#include "render/vertex_array.h"
#include "render/visual_effect.h"
#include "world/render_queries.h"
#include "world_fixture.h"

// Effects aged by a clock the test sets and moved by the seconds it hands
// over, their triangle lists read back without a window.
namespace
{

// One vertex as read back from a VertexArray, holding only the parts these tests compare.
struct Vertex
{
    Vector3 pos;
    float u = 0.0f;
    float v = 0.0f;
    Colour colour;
};

// Reads entry i of the list into a Vertex: its position, texture coordinates and colour.
Vertex GetVertex(const VertexArray& list, int i)
{
    Vertex vertex;
    list.GetVertex(i, &vertex.pos, nullptr, &vertex.u, &vertex.v, &vertex.colour);
    return vertex;
}

class EffectsSystemTest : public ::testing::Test
{
protected:
    // A fixed seed makes factories that draw from g_random build the same effect on every run.
    void SetUp() override { g_random.Seed(20); }

    // A still picture of the whole effects sheet facing +x.
    static VisualEffect* Plain(const Vector2& pos, float life)
    {
        auto* effect = new VisualEffect;
        effect->m_pos = pos;
        effect->m_life = life;
        effect->m_cellX = 0;
        effect->m_cellY = 0;
        effect->m_cellW = 1;
        effect->m_cellH = 1;
        return effect;
    }

    // m_clock must stay declared above m_effects, because members are initialised in declaration
    // order and the system is built from the clock.
    double m_clock = 100.0;
    EffectsSystem m_effects{m_clock};
};

TEST_F(EffectsSystemTest, AnEffectAgesByTheWorldClockAndGoesWhenItsLifeIsUp)
{
    VisualEffect* effect = Plain(Vector2(5.0f, 5.0f), 1.0f);
    effect->m_startColour = Colour(0, 0, 0, 0);
    effect->m_endColour = Colour(200, 200, 200, 200);
    effect->m_endSize = 2.0f;
    m_effects.AddEffect(effect);
    // A null effect is taken without complaint and adds nothing: the count at 100.99 is still one.
    m_effects.AddEffect(nullptr);
    // Birth is stamped from the clock at the moment the effect is added, not at the first Update.
    EXPECT_EQ(effect->m_birth, 100.0f);

    // Half of the one-unit life has passed, so the colour sits half-way from 0 to 200.
    m_clock = 100.5;
    m_effects.Update(0.0f);
    const VertexArray& air = m_effects.GetAirList();
    // Six vertices are two triangles making one quad. Vertices 0 and 2 are opposite corners.
    ASSERT_EQ(air.GetNumVertexes(), 6);
    EXPECT_EQ(m_effects.GetGroundList().GetNumVertexes(), 0);
    // Half-way: half the colour, a square of half-side 1 about (5, 5).
    EXPECT_EQ(GetVertex(air, 0).colour, Colour(100, 100, 100, 100));
    EXPECT_EQ(GetVertex(air, 0).pos, Vector3(4.0f, 4.0f, 0.0f));
    EXPECT_EQ(GetVertex(air, 2).pos, Vector3(6.0f, 6.0f, 0.0f));

    m_clock = 100.99;
    m_effects.Update(0.0f);
    EXPECT_EQ(m_effects.NumEffects(), 1);
    // At exactly birth plus life the effect is gone, and the list the test still holds by
    // reference is emptied with it.
    m_clock = 101.0;
    m_effects.Update(0.0f);
    EXPECT_EQ(m_effects.NumEffects(), 0);
    EXPECT_EQ(air.GetNumVertexes(), 0);
}

TEST_F(EffectsSystemTest, HeavyDragStopsAnEffectWithinALongTick)
{
    // With drag 20, the velocity stops once drag times dt reaches 1. At dt 0.025 the factor is 1 -
    // 0.5, so the speed falls from 4 to 2 and the effect moves 2 × 0.025 = 0.05.
    const struct
    {
        float dt;
        float moved;
    } cases[] = {
        {0.05f, 0.0f},
        {0.1f, 0.0f},
        {0.025f, 4.0f * 0.5f * 0.025f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dt);
        VisualEffect* effect = Plain(Vector2(2.0f, 2.0f), 10.0f);
        effect->m_vel.Set(4.0f, 0.0f);
        effect->m_drag = 20.0f;
        m_effects.AddEffect(effect);
        m_effects.Update(c.dt);
        EXPECT_FLOAT_EQ(effect->m_pos.x, 2.0f + c.moved);
        EXPECT_EQ(effect->m_vel.x == 0.0f, c.moved == 0.0f);
    }
}

TEST_F(EffectsSystemTest, ADecalOutlivesAnyGameAndResetKeepsIt)
{
    // The decal is built with cell (8, 3) of size 1 × 1 and lands on the ground list, not the air
    // list.
    m_effects.AddEffect(
        VisualEffect::CreateDecal(Vector2(3.0f, 3.0f), Vector2(0.0f, 2.0f), 1.0f, Vector2(8, 3), Vector2(1, 1)));
    // About nineteen years of game minutes.
    m_clock = 1e7;
    m_effects.Update(0.1f);
    m_effects.Reset();
    m_effects.Update(0.1f);
    EXPECT_EQ(m_effects.NumEffects(), 1);
    EXPECT_EQ(m_effects.GetGroundList().GetNumVertexes(), 6);
}

TEST_F(EffectsSystemTest, AShowerSpraysAtSpeedOneWithItsUpwardPartCutToAFifth)
{
    for (uint64_t seed = 1; seed <= 40; ++seed)
    {
        SCOPED_TRACE(seed);
        // The spray draws its scatter, then its turn.
        FastRandom twin;
        // A twin seeded alike replays g_random's draws. The first two are skipped and the third
        // gives the turn of at most a quarter circle.
        twin.Seed(seed);
        twin.sfrand(1.0f);
        twin.sfrand(1.0f);
        Vector2 expected(0.0f, -1.0f);
        expected.Rotate(twin.sfrand(std::numbers::pi_v<float> / 2.0f));
        // The upward part is cut after the turn and the vector renormalised, so the speed stays
        // exactly one.
        expected.y *= 0.2f;
        expected.Normalise();

        g_random.Seed(seed);
        // The spray is never added to a system, so the test owns it and frees it.
        std::unique_ptr<VisualEffect> spray(VisualEffect::CreateShowerSpray(Vector2(4.0f, 4.0f), Vector2(0.0f, -1.0f)));
        EXPECT_NEAR(spray->m_vel.Mag(), 1.0f, 1e-5f);
        EXPECT_NEAR(spray->m_vel.x, expected.x, 1e-5f);
        EXPECT_NEAR(spray->m_vel.y, expected.y, 1e-5f);
    }
}

TEST_F(EffectsSystemTest, ASleeperShowsTheZCellsMirroredLeftToRight)
{
    m_effects.AddEffect(VisualEffect::CreateSleeping(Vector2(3.0f, 3.0f)));
    m_effects.Update(0.0f);
    const VertexArray& air = m_effects.GetAirList();
    ASSERT_EQ(air.GetNumVertexes(), 6);
    // Columns 2-3, rows 5-6 of the 16 x 16 sheet; rows count down from v = 1.
    Vertex first = GetVertex(air, 0);
    Vertex opposite = GetVertex(air, 2);
    // u runs from column 4 at the first corner back to column 2 at the opposite one, which flips
    // the image left to right.
    EXPECT_FLOAT_EQ(first.u, 4.0f / 16.0f);
    EXPECT_FLOAT_EQ(opposite.u, 2.0f / 16.0f);
    EXPECT_FLOAT_EQ(first.v, 1.0f - 5.0f / 16.0f);
    EXPECT_FLOAT_EQ(opposite.v, 1.0f - 7.0f / 16.0f);
    // The sleeper's tint: full blue and alpha, red and green at 155.
    EXPECT_EQ(first.colour, Colour(155, 155, 255, 255));
}

TEST_F(EffectsSystemTest, AZeroDirectionGivesNoVelocityAndARandomFacingNeverNaN)
{
    const Vector2 zero;
    const Vector2 at(4.0f, 4.0f);
    // Each factory is given a zero direction. The name labels failures through SCOPED_TRACE.
    const std::pair<const char*, std::function<VisualEffect*()>> factories[] = {
        {"intimidation", [&] { return VisualEffect::CreateIntimidation(at, zero, 1.0f); }},
        {"blood splat", [&] { return VisualEffect::CreateBloodSplat(at, zero, 1.0f); }},
        {"hose spray", [&] { return VisualEffect::CreateHoseSpray(at, zero); }},
        {"shower spray", [&] { return VisualEffect::CreateShowerSpray(at, zero); }},
        {"footstep", [&] { return VisualEffect::CreateFootstep(at, zero); }},
        {"decal", [&] { return VisualEffect::CreateDecal(at, zero, 1.0f, Vector2(8, 3), Vector2(1, 1)); }},
    };
    for (const auto& [name, make] : factories)
    {
        SCOPED_TRACE(name);
        VisualEffect* effect = make();
        EXPECT_EQ(effect->m_vel.MagSquared(), 0.0f);
        // A zero direction still yields a unit facing.
        EXPECT_NEAR(effect->m_front.Mag(), 1.0f, 1e-5f);
        m_effects.AddEffect(effect);
    }
    m_effects.Update(0.1f);
    // Every vertex on both lists is checked, so a NaN anywhere in the quads would fail the test.
    for (const VertexArray* list : {&m_effects.GetAirList(), &m_effects.GetGroundList()})
    {
        for (int i = 0; i < list->GetNumVertexes(); ++i)
        {
            Vertex vertex = GetVertex(*list, i);
            EXPECT_TRUE(std::isfinite(vertex.pos.x) && std::isfinite(vertex.pos.y)) << i;
        }
    }
}

// The world hands its effects its clock and its update's seconds.
class WorldEffectsTest : public WorldFixture
{
};

TEST_F(WorldEffectsTest, TheWorldsEffectsAgeWithItsClock)
{
    // The sleeper is born at world time 600, taken from the world clock when it is added.
    m_world->m_timeIndex = 600.0;
    CreateSleepingEffect(*m_world->m_effectsSystem, Vector2(5.0f, 5.0f));
    m_world->Update(0.1f);
    EXPECT_EQ(m_world->m_effectsSystem->NumEffects(), 1);
    EXPECT_EQ(m_world->m_effectsSystem->GetAirList().GetNumVertexes(), 6);
    // A sleeper's "Z" lives four game minutes.
    m_world->m_timeIndex = 604.0;
    m_world->Update(0.1f);
    EXPECT_EQ(m_world->m_effectsSystem->NumEffects(), 0);
}

}  // namespace
