/*
 * Tests a fireman in a 40 by 30 world, placed at (10.5, 10.5) and added to a fire-engine squad,
 * with a SoundSpy counting his HoseOn, HoseOff and MoveOrderIssued sounds. The fixture's helpers
 * hold an aim, walk him in tenth-of-a-cell steps while calling UpdateHose, and read or clear the
 * water system's per-cell leak values. Each test calls Fireman methods directly (UpdateHose,
 * AimHose, Update, PlayerSetsTarget) and then checks hose points, wetted cells, the aim offset,
 * the fire-search timer, sound counts, or what survives Reload.
 */
#include <gtest/gtest.h>

#include <vector>

#include "facilities/power_fixture.h"
#include "gucci/input.h"
#include "people_fixture.h"
#include "world/facilities/water_system.h"
#include "world/people/fireman.h"
#include "world/security/squad_system.h"

// A fireman on duty: his hose laid and rolled up, his aim, the water he
// sprays, his look for fires, his hose sounds and his saved hose.
namespace
{

// Index into g_keys that the aim test presses; TearDown sets it back to 0 so the held key does not
// reach the next test.
constexpr int kAimHoseKey = 72;  // H

class FiremanTest : public PeopleFixture
{
protected:
    static constexpr float kX = 10.5f;
    static constexpr float kY = 10.5f;

    void SetUp() override
    {
        MakeWorld(40, 30);
        // The sound events are registered before the fireman exists, and Hear is called right
        // after he is placed, so every sound from his first update is counted.
        m_sounds.Start("Fireman", {"HoseOn", "HoseOff", "MoveOrderIssued"});
        m_fireman = Person<Fireman>(WorldObject::TypeEntityFireman, kX, kY);
        ASSERT_NE(m_fireman, nullptr);
        m_sounds.Hear(*m_fireman);
        const ObjectId squad = m_world->m_squadSystem->NewSquad(MaterialLibrary::CalloutFireEngine);
        ASSERT_TRUE(m_world->m_squadSystem->AddSquadMember(squad, m_fireman->m_id));
        // The spray's circle points straight down the map.
        m_world->m_timeIndex = 0.0;
    }
    void TearDown() override
    {
        // The fireman silences his hose while the sound system lives.
        PeopleFixture::TearDown();
        m_sounds.Stop();
        // g_keys outlives the fixture, so the key pressed by a test would otherwise stay held.
        g_keys[kAimHoseKey] = 0;
    }

    // Aimed at the point and holding that aim: no look for fires comes.
    void HoldAim(const Vector2& point)
    {
        m_fireman->AimHose(point);
        // Tests that want a search set the timer to 0; at 1000 it cannot run out within the few
        // frames any test steps.
        m_fireman->m_searchTimer = 1000.0f;
    }
    // Walks him in steps of a tenth of a cell to the point, laying hose.
    void WalkTo(const Vector2& to)
    {
        // The walked distances (12.0 and 5.5) are whole tenths, so the loop ends within float
        // error of the point rather than overshooting it.
        Vector2 step = to - m_fireman->m_pos;
        step.Normalise();
        step *= 0.1f;
        while ((to - m_fireman->m_pos).Mag() > 0.05f)
        {
            m_fireman->m_pos += step;
            // A velocity is given on each step because UpdateHose lays nothing for a jump with
            // zero velocity, as the first test shows; it is zeroed afterwards so later updates see
            // him standing.
            m_fireman->m_vel = step / kFrame;
            m_fireman->UpdateHose();
        }
        m_fireman->m_vel.Zero();
    }
    float Leak(int x, int y) { return m_world->m_waterSystem->GetCell(x, y)->m_leak; }
    // Used between cases so a cell wetted by an earlier case cannot make a later case look as if
    // it sprayed.
    void DryEverywhere()
    {
        for (int x = 0; x < m_world->m_numCellsX; ++x)
            for (int y = 0; y < m_world->m_numCellsY; ++y)
                m_world->m_waterSystem->GetCell(x, y)->m_leak = 0.0f;
    }

    SoundSpy m_sounds;
    Fireman* m_fireman = nullptr;
};

TEST_F(FiremanTest, TheHoseStartsAtTheEngineGainsAPointEveryFiveCellsAndRollsUpWalkingBack)
{
    WorldObject* engine = Place(WorldObject::TypeFireEngine, 20.0f, 10.0f);
    m_fireman->m_fireEngine = engine->m_id;
    m_fireman->m_pos.Set(17.5f, 7.0f);
    m_fireman->UpdateHose();
    // The first call with an engine lays two points at once: one near the engine at (18.7, 7) and
    // one at his own position.
    ASSERT_EQ(m_fireman->m_hose.size(), 2u);
    EXPECT_EQ(m_fireman->m_hose[0], Vector2(18.7f, 7.0f));
    EXPECT_EQ(m_fireman->m_hose[1], Vector2(17.5f, 7.0f));

    // Standing, nothing changes; twelve cells walked lay two points.
    m_fireman->m_pos.Set(5.0f, 7.0f);
    m_fireman->UpdateHose();
    EXPECT_EQ(m_fireman->m_hose.size(), 2u);
    m_fireman->m_pos.Set(17.5f, 7.0f);
    // From 17.5 to 5.5 he passes 5.05 beyond 17.5 at about 12.45, then another 5.05 on at about
    // 7.4; the 1.9 that remain lay nothing.
    WalkTo(Vector2(5.5f, 7.0f));
    ASSERT_EQ(m_fireman->m_hose.size(), 4u);
    // A point once past five cells from the last, give or take a step.
    EXPECT_NEAR(m_fireman->m_hose[2].x, 12.45f, 0.1f);
    EXPECT_NEAR(m_fireman->m_hose[2].x - m_fireman->m_hose[3].x, 5.05f, 0.1f);
    const Vector2 third = m_fireman->m_hose[2];

    // Back past the third point, the fourth is rolled up.
    WalkTo(Vector2(11.0f, 7.0f));
    ASSERT_EQ(m_fireman->m_hose.size(), 3u);
    EXPECT_EQ(m_fireman->m_hose[2], third);
}

TEST_F(FiremanTest, WithoutAnEngineTheHoseIsNeverStarted)
{
    WalkTo(Vector2(kX + 12.0f, kY));
    EXPECT_TRUE(m_fireman->m_hose.empty());
}

TEST_F(FiremanTest, StandingAndAimingTwentyAwayHeSpraysATenthOnTheAimAndLessAroundIt)
{
    HoldAim(Vector2(kX + 20.0f, kY));
    // One update is enough for the water to land, and HoseOn plays on that same frame.
    m_fireman->Update(kFrame);
    // The aim (30.5, 10.5), carried two cells down the spray's circle.
    const int x = 30;
    const int y = 12;
    struct Cell
    {
        int m_dx;
        int m_dy;
        float m_leak;
    };
    // The values fit a centre of 2 / length (0.1 at length 20), edge neighbours at half that and
    // corners at a quarter; two cells below the centre stays dry.
    const Cell cells[] = {{0, 0, 0.1f},    {-1, 0, 0.05f},   {1, 0, 0.05f},   {0, -1, 0.05f}, {0, 1, 0.05f},
                          {-1, -1, 0.025f}, {1, -1, 0.025f}, {-1, 1, 0.025f}, {1, 1, 0.025f}, {0, 2, 0.0f}};
    for (const Cell& cell : cells)
        EXPECT_FLOAT_EQ(Leak(x + cell.m_dx, y + cell.m_dy), cell.m_leak) << cell.m_dx << ", " << cell.m_dy;
    EXPECT_EQ(m_sounds.Played("HoseOn"), 1);
}

TEST_F(FiremanTest, HeSpraysOnlyStandingStillWithAnAimBeyondOneCell)
{
    struct Case
    {
        const char* m_name;
        Vector2 m_aim;
        bool m_scriptedMove;
        bool m_sprays;
    };
    const Case cases[] = {
        {"aim two cells away", Vector2(2.0f, 0.0f), false, true},
        {"aim one cell away", Vector2(1.0f, 0.0f), false, false},
        {"on a scripted move", Vector2(2.0f, 0.0f), true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        DryEverywhere();
        HoldAim(m_fireman->m_pos + c.m_aim);
        m_fireman->m_aiSetTarget = c.m_scriptedMove;
        m_fireman->m_dest = c.m_scriptedMove ? m_fireman->m_pos + Vector2(5.0f, 0.0f) : Vector2();
        m_fireman->Update(kFrame);
        const Vector2 aim = m_fireman->m_pos + m_fireman->m_hoseOffset;
        // For an aim of length 2 the spray drops by 2 * 2 / 20 = 0.2, so the cell checked is the
        // one the spray lands in.
        EXPECT_EQ(Leak(static_cast<int>(aim.x), static_cast<int>(aim.y + 0.2f)) > 0.0f, c.m_sprays);
        EXPECT_EQ(m_sounds.Played("HoseOn"), c.m_sprays ? 1 : 0);
        m_fireman->m_aiSetTarget = false;
        m_fireman->m_dest.Zero();
        m_fireman->ClearRouting();
        m_fireman->AimHose(Vector2());
        // With the aim cleared, this update stops the hose, so the next case's HoseOn count starts
        // again from 0.
        m_fireman->Update(kFrame);
    }
}

// The aim may follow the mouse past the map's edge, where nothing is wetted.
TEST_F(FiremanTest, SprayPastTheMapsEdgeWetsOnlyCellsOnTheMap)
{
    m_fireman->m_pos.Set(3.0f, kY);
    // Aimed at x = -0.7: the columns -2 and -1 lie off the map, 0 is the
    // spray's right edge.
    HoldAim(Vector2(-0.7f, kY - 2.0f));
    m_fireman->Update(kFrame);
    const float length = m_fireman->m_hoseOffset.Mag();
    // Offset (-3.7, -2) has a length of about 4.21, so y = int(8.5 + 0.42) = 8, and the leak there
    // is 1 / 4.21, about 0.24.
    const int y = static_cast<int>(kY - 2.0f + 2.0f * length / 20.0f);
    EXPECT_FLOAT_EQ(Leak(0, y), 0.5f * 2.0f / length);
    // Three cells are wetted: column 0 in rows y - 1, y and y + 1.
    EXPECT_EQ(m_world->m_waterSystem->GetLeaks().Size(), 3) << "only column 0 is wetted";
}

TEST_F(FiremanTest, AnAimIsAtMostTwentyLongAndHoldingHAimsTheSelectedFiremanAtTheMouse)
{
    m_fireman->m_dest.Set(30.5f, 20.5f);
    m_fireman->m_aiSetTarget = true;
    // An aim of 30 is cut down to MaxHoseLength along the same direction, and aiming also cancels
    // his scripted move.
    m_fireman->AimHose(Vector2(kX + 30.0f, kY));
    EXPECT_FLOAT_EQ(m_fireman->m_hoseOffset.x, Fireman::MaxHoseLength);
    EXPECT_FLOAT_EQ(m_fireman->m_hoseOffset.y, 0.0f);
    EXPECT_FALSE(m_fireman->m_aiSetTarget) << "he stands to spray";
    EXPECT_EQ(m_fireman->m_dest, Vector2());
    m_fireman->AimHose(Vector2());
    EXPECT_FALSE(m_fireman->IsAiming());

    // This keeps a fire search from replacing the aim that the key sets.
    m_fireman->m_searchTimer = 1000.0f;
    m_app.m_interface.m_mousePos.Set(kX, kY + 5.0f);
    g_keys[kAimHoseKey] = 1;
    m_fireman->Update(kFrame);
    EXPECT_FALSE(m_fireman->IsAiming()) << "not selected";
    m_app.m_interface.AddToSelection(m_fireman->m_id);
    m_fireman->Update(kFrame);
    // While he is selected and H is held, the aim becomes the mouse position minus his own: (10.5,
    // 15.5) - (10.5, 10.5).
    EXPECT_EQ(m_fireman->m_hoseOffset, Vector2(0.0f, 5.0f));
}

TEST_F(FiremanTest, HoseOffSoundsOnceWhenARunningHoseStops)
{
    m_fireman->Update(kFrame);
    EXPECT_EQ(m_sounds.Played("HoseOff"), 0) << "no hose ran";
    HoldAim(Vector2(kX + 5.0f, kY));
    m_fireman->Update(kFrame);
    m_fireman->Update(kFrame);
    EXPECT_EQ(m_sounds.Played("HoseOn"), 1);
    m_fireman->AimHose(Vector2());
    for (int i = 0; i < 3; ++i)
        m_fireman->Update(kFrame);
    // Played counts the instances that are still sounding, so HoseOn falls back to 0 once the hose
    // stops.
    EXPECT_EQ(m_sounds.Played("HoseOn"), 0);
    EXPECT_EQ(m_sounds.Played("HoseOff"), 1);
}

TEST_F(FiremanTest, StandingHeAimsAtTheNearestFireInReachAndKeepsAnAimThatStillFindsOne)
{
    struct Case
    {
        const char* m_name;
        Vector2 m_fire;  // from him
        Vector2 m_aimBefore;
        Vector2 m_aimAfter;
    };
    // The second case starts from a stale aim of (4, 4), which is cleared when no fire lies in
    // reach; the third keeps its aim of (10, 0) and does not move it to the fire at (10, 2.5).
    const Case cases[] = {
        {"a fire 15 away", Vector2(15.0f, 0.0f), Vector2(), Vector2(15.0f, 0.0f)},
        {"only a fire 25 away", Vector2(25.0f, 0.0f), Vector2(4.0f, 4.0f), Vector2()},
        {"a fire 2.5 from the aim", Vector2(10.0f, 2.5f), Vector2(10.0f, 0.0f), Vector2(10.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const ObjectId fire = Place(WorldObject::TypeFire, kX + c.m_fire.x, kY + c.m_fire.y)->m_id;
        m_fireman->m_hoseOffset = c.m_aimBefore;
        m_fireman->m_searchTimer = 0.0f;
        m_fireman->Update(kFrame);
        EXPECT_NEAR(m_fireman->m_hoseOffset.x, c.m_aimAfter.x, 0.001f);
        EXPECT_NEAR(m_fireman->m_hoseOffset.y, c.m_aimAfter.y, 0.001f);
        EXPECT_FLOAT_EQ(m_fireman->m_searchTimer, Fireman::SearchInterval);
        // The fire is removed so the next case does not find the one placed before it.
        m_world->RemoveObject(fire);
    }
}

TEST_F(FiremanTest, AMoveOrderSoundsAndSendsHimAtOnce)
{
    m_fireman->m_searchTimer = 1.5f;
    m_fireman->PlayerSetsTarget(20.5f, 12.5f, ObjectId());
    EXPECT_EQ(m_sounds.Played("MoveOrderIssued"), 1);
    EXPECT_TRUE(m_fireman->m_aiSetTarget);
    EXPECT_EQ(m_fireman->m_dest, Vector2(20.5f, 12.5f));
    // The timer is zeroed so that his next update searches at once.
    EXPECT_EQ(m_fireman->m_searchTimer, 0.0f);
}

TEST_F(FiremanTest, ASavedFiremanKeepsHisHosePointsInOrderHisAimAndHisEngine)
{
    WorldObject* engine = Place(WorldObject::TypeFireEngine, 20.0f, 10.0f);
    m_fireman->m_fireEngine = engine->m_id;
    m_fireman->m_hoseOffset.Set(3.0f, -4.0f);
    // Fractional coordinates and an uneven spacing show that the points are stored exactly and in
    // order, and are not rebuilt on load.
    const std::vector<Vector2> hose = {Vector2(18.75f, 7.0f), Vector2(17.5f, 7.0f), Vector2(12.25f, 7.5f),
                                       Vector2(7.125f, 8.0f)};
    m_fireman->m_hose = hose;
    const ObjectId id = m_fireman->m_id;
    const ObjectId engineId = engine->m_id;

    Reload();
    auto* loaded = dynamic_cast<Fireman*>(m_world->GetObject(id));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_hose, hose);
    EXPECT_EQ(loaded->m_hoseOffset, Vector2(3.0f, -4.0f));
    EXPECT_EQ(loaded->m_fireEngine, engineId);
}

}  // namespace
