#include <gtest/gtest.h>

#include "render/effects_system.h"
#include "security_roads_fixture.h"
#include "tosser/fast_list.h"
#include "world/people/entity_needs_library.h"
#include "world/security/contraband_system.h"
#include "world/security/contraband_tracker.h"
#include "world/security/escape_tunnel_manager.h"
#include "world/security/marker_system.h"

namespace
{

// A prisoner in the first cell who wants out and has a screwdriver hidden on
// him, on an evening ten minutes before the block sleeps (22:00 to 07:00).
// His toilet stands in the cell's top-right corner; the cheapest way out
// from under it runs north through the block's wall to open ground.
class TunnelRoadsTest : public SecurityRoadsFixture
{
protected:
    static constexpr double kEvening = 21 * 60 + 50;
    static constexpr double kNextMorning = 24 * 60 + 7 * 60;
    static constexpr int kScrewdriver = MaterialLibrary::EquipmentScrewdriver;

    void SetUp() override
    {
        SecurityRoadsFixture::SetUp();
        FurnishBlock();
        for (int hour : {22, 23, 0, 1, 2, 3, 4, 5, 6})
            m_world->m_regime->m_schedule[hour] = Regime::ActivitySleep;
        m_world->m_timeIndex = kEvening;
        // Not every prisoner is born with a longing for freedom.
        for (int tries = 0; tries < 20 && !m_digger; ++tries)
        {
            Prisoner* inmate = Inmate(CellCentre(0).x, CellCentre(0).y);
            ASSERT_NE(inmate, nullptr);
            if (inmate->m_needs.GetNeed(EntityNeedsLibrary::NeedFreedom))
                m_digger = inmate;
            else
                m_world->RemoveObject(inmate->m_id);
        }
        ASSERT_NE(m_digger, nullptr);
        m_world->AssignPrisonerToCell(m_digger->m_id, m_cells[0]->m_id);
        m_world->m_contrabandSystem->GivePrisonerContraband(m_digger, kScrewdriver);
        m_spy.Hear("_World", {"TunnelFound"});
        const WorldObject& toilet = *m_toilets[0];
        m_toilet = WorldPosition(static_cast<int>(toilet.m_pos.x), static_cast<int>(toilet.m_pos.y));
    }

    EscapeTunnelManager& Tunnels() { return *m_world->m_escapeTunnelManager; }
    const EscapeTunnelCell& Tunnel(const WorldPosition& cell) { return *Tunnels().GetCell(cell.x, cell.y); }
    bool Digging() { return Tunnels().IsDiggingTunnel(m_digger->m_id); }
    int EffectsAdded() { return m_world->m_effectsSystem->NumEffectsAdded(); }
    // The cell north of the toilet, in the block's wall, and the open ground beyond.
    WorldPosition InWall() const { return WorldPosition(m_toilet.x, m_toilet.y - 1); }
    WorldPosition Beyond() const { return WorldPosition(m_toilet.x, m_toilet.y - 2); }

    // Frames until the condition holds or the clock reads that time, keeping
    // his wish to be out; true when the condition held.
    bool RunUntil(const std::function<bool()>& done, double until)
    {
        bool held = false;
        FramesUntil(
            [&] {
                // Just past wanting out: a failing need would set him off.
                EntityNeed& freedom = *m_digger->m_needs.GetNeed(EntityNeedsLibrary::NeedFreedom);
                freedom.m_charge = freedom.m_actionPoint + 1.0f;
                held = done();
                return held || m_world->m_timeIndex >= until;
            },
            static_cast<int>((until - m_world->m_timeIndex) / kFrame) + 10);
        return held;
    }

    // Where he surfaced, though he may have set off since.
    static bool InCell(const Vector2& pos, const WorldPosition& cell)
    {
        return static_cast<int>(pos.x) == cell.x && static_cast<int>(pos.y) == cell.y;
    }
    bool DummyAt(const Vector2& pos)
    {
        return m_world->LookupObject(static_cast<int>(pos.x), static_cast<int>(pos.y), WorldObject::TypeDummy)
            .IsValid();
    }

    Prisoner* m_digger = nullptr;
    WorldPosition m_toilet;
};

TEST_F(TunnelRoadsTest, HeDigsFromHisToiletAtNightIsBackByMorningAndASearchOfTheToiletFindsTheTunnel)
{
    double started = -1.0;
    RunUntil(
        [&] {
            if (started < 0.0 && Digging())
                started = m_world->m_timeIndex;
            return false;
        },
        kNextMorning);
    ASSERT_GE(started, 22 * 60) << "he digs only once the block sleeps";
    EXPECT_GT(Tunnel(m_toilet).m_dug, 0.5f);
    EXPECT_TRUE(Tunnel(m_toilet).m_entrance);
    EXPECT_GT(Tunnel(InWall()).m_dug, 0.0f) << "the wall begun";
    ASSERT_NE(Tunnels().GetDigger(m_digger->m_id), nullptr) << "his last cell's crawl ends with the next tick";
    EXPECT_EQ(Tunnels().GetDigger(m_digger->m_id)->m_state, EscapeTunnelDigger::StateReturning);
    // The needs tick every five minutes, each a frame late.
    RunUntil([&] { return !Digging(); }, Now() + NeedsSystem::TickInterval + 1.0);
    EXPECT_FALSE(Digging()) << "back as the regime wakes him";
    EXPECT_FALSE(m_digger->m_hidden);
    EXPECT_EQ(RoomAt(m_digger->m_pos), m_cells[0]);
    EXPECT_GT(Tunnel(InWall()).m_dug, 0.0f) << "a second night's work begun in the wall";

    Queue().Request_SearchObject(m_toilets[0]->m_id);
    ASSERT_TRUE(RunUntil([&] { return Tunnel(m_toilet).m_discovered; }, Now() + 120.0));
    EXPECT_EQ(m_world->GetCell(m_toilet.x, m_toilet.y)->m_condition, 0.0f);
    EXPECT_EQ(RoadSoundSpy::Played("_World", "TunnelFound"), 1);

    // The find runs along the tunnel, a cell every 0.35 minutes.
    const double found = Now();
    const int effects = EffectsAdded();
    ASSERT_TRUE(RunUntil([&] { return Tunnel(InWall()).m_discovered; }, found + 1.0));
    EXPECT_NEAR(Now() - found, EscapeTunnelManager::DiscoverySpreadTime, 0.1);
    EXPECT_GE(EffectsAdded() - effects, EscapeTunnelManager::DiscoveryDustEffects);
    EXPECT_EQ(RoadSoundSpy::Played("_World", "TunnelFound"), 2);
    const MarkerSystem& markers = *m_world->m_markerSystem;
    int tunnelMarkers = 0;
    for (int i = 0; i < markers.NumMarkers(); ++i)
        tunnelMarkers += markers.GetMarker(i).GetCell() == m_toilet ? 1 : 0;
    EXPECT_EQ(tunnelMarkers, 1);
}

TEST_F(TunnelRoadsTest, AGuardSearchingADiggerAtWorkFindsADummyAndHeBreaksOut)
{
    ASSERT_TRUE(RunUntil([&] { return Tunnel(InWall()).m_dug > 0.0f; }, kNextMorning));
    ASSERT_TRUE(Digging());
    const Vector2 bed = m_digger->m_pos;

    Queue().Request_SearchObject(m_digger->m_id);
    ASSERT_TRUE(RunUntil([&] { return m_digger->m_misbehavior == Prisoner::MisbehaviorEscaping; }, Now() + 120.0));
    EXPECT_TRUE(DummyAt(bed));
    EXPECT_FALSE(Digging());
    EXPECT_FALSE(m_digger->m_hidden);
    // The head lies under the block's wall: he comes up in the last open cell behind it.
    EXPECT_TRUE(InCell(m_digger->m_pos, m_toilet));
    EXPECT_TRUE(Tunnel(m_toilet).m_discovered && Tunnel(InWall()).m_discovered);
}

TEST_F(TunnelRoadsTest, ADiggerPastTheSecureAreaComesUpOnOpenGroundToolInHand)
{
    // Two nights' work: the cell under the toilet and the wall are dug through.
    Tunnels().EditCell(m_toilet.x, m_toilet.y)->m_dug = 1.0f;
    Tunnels().EditCell(InWall().x, InWall().y)->m_dug = 1.0f;
    // The effects his breakout adds in its frame.
    int previous = EffectsAdded();
    int burst = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            burst = EffectsAdded() - previous;
            previous = EffectsAdded();
            return m_digger->m_misbehavior == Prisoner::MisbehaviorEscaping;
        },
        kNextMorning));
    EXPECT_GE(burst, EscapeTunnelManager::BreakoutDustEffects);
    EXPECT_TRUE(InCell(m_digger->m_pos, Beyond()));
    EXPECT_EQ(m_world->GetCell(Beyond().x, Beyond().y)->m_material, MaterialLibrary::MaterialDirt);
    EXPECT_TRUE(Tunnel(Beyond()).m_entrance);
    EXPECT_EQ(m_digger->m_equipment, kScrewdriver);
    EXPECT_FALSE(m_digger->m_hidden);
    EXPECT_FALSE(Digging());
}

TEST_F(TunnelRoadsTest, OnceHisScrewdriverIsFoundHeStartsNoDig)
{
    FastList<ContrabandTracker*> items;
    m_world->m_contrabandSystem->ListAllContraband(m_digger->m_id, items, -1);
    ASSERT_EQ(items.Size(), 1);
    items[0]->NotifyFound(m_digger->m_pos);

    bool dug = false;
    RunUntil(
        [&] {
            dug = dug || Digging();
            return false;
        },
        kNextMorning);
    EXPECT_FALSE(dug);
    EXPECT_EQ(Tunnel(m_toilet).m_dug, 0.0f);
}

}  // namespace
