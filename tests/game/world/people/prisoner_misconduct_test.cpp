/*
 * Tests of how a prisoner chooses, pursues, changes and drops misconduct. Each test builds a small
 * scene in a PrisonerFixture world with misconduct enabled and a fixed random seed. It sets
 * traits, state, position or map values directly, calls one prisoner method or steps a few frames,
 * then checks his state, target, destination or misconduct report. Random outcomes are checked in
 * two ways: by gathering every state seen over many draws into a set, or by CalmedShare, which
 * compares a share over 4000 trials against a tolerance of 0.03. Tests that depend on escape
 * routes call SettleMaps after building rooms and doors.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "math/random.h"
#include "prisoner_fixture.h"
#include "tosser/llist.h"
#include "world/facilities/door.h"
#include "world/people/thermometer.h"
#include "world/security/danger_map.h"
#include "world/security/escape_map.h"
#include "world/security/misconduct_report.h"
#include "world/security/misconduct_system.h"
#include "world/work/penalty_system.h"

namespace
{

// Short names for the trait flags, which the case tables combine with | (for example Violent |
// Destructive | Lethal).
constexpr int Violent = Biography::TraitViolent;
constexpr int RisksLife = Biography::TraitRisksLife;
constexpr int Destructive = Biography::TraitDestructive;
constexpr int Lethal = Biography::TraitLethal;

// Every test starts with misconduct enabled and the random generator reseeded, so draws follow the
// same sequence on each run.
class PrisonerMisconductTest : public PrisonerFixture
{
protected:
    static constexpr uint64_t kSeed = 4242;

    void SetUp() override
    {
        // Seeding after the base SetUp means draws made while the base builds the world cannot
        // shift the sequence the test sees.
        PrisonerFixture::SetUp();
        m_world->m_enabledMisconduct = true;
        g_random.Seed(kSeed);
    }

    // An Inmate with a ten-year sentence, whose traits are replaced and whose state is written
    // directly. StartMisbehaving is not called, so nothing is drawn. Returns null if placement
    // failed; Inmate has already recorded a failure in that case.
    Prisoner* Misbehaving(float x, float y, int traits, int state)
    {
        Prisoner* prisoner = Inmate(x, y);
        if (prisoner)
        {
            prisoner->m_bio.m_traits = traits;
            prisoner->m_misbehavior = state;
        }
        return prisoner;
    }

    // The sector map finished, then enough escape-map sweeps for every
    // distance to settle.
    void SettleMaps()
    {
        // The sweep count scales with the map's height: a 16-row map gets 320 escape-map updates.
        RebuildSectors();
        for (int i = 0; i < 20 * m_world->m_numCellsY; ++i)
            m_world->m_escapeMap->Update();
    }

    // Overwrites the escape-map cell under pos with distance 5 and the given door count. This lets
    // a test put a man one or two doors from the edge without building those doors.
    void SetDoorsToEdge(const Vector2& pos, int doors)
    {
        *m_world->m_escapeMap->GetValue(static_cast<int>(pos.x), static_cast<int>(pos.y)) = EscapeMapCell{5.0f, doors};
    }

    // A float, so the shares below divide without casts. At 4000 trials, the 0.03 tolerances used
    // by the tests are about four standard errors at a share of 0.5.
    static constexpr float kTrials = 4000.0f;

    // The share of kTrials trials after which the prisoner is calm again.
    template <class Trial>
    float CalmedShare(Prisoner& prisoner, int state, Trial&& trial)
    {
        int calmed = 0;
        for (int i = 0; i < static_cast<int>(kTrials); ++i)
        {
            // Each trial starts from the given state with no target, so one trial's outcome cannot
            // carry into the next.
            prisoner.m_misbehavior = state;
            prisoner.m_targetObject.SetInvalid();
            trial();
            // Only MisbehaviorNone counts as calm. A trial that leaves the starting state
            // unchanged counts against the share.
            calmed += prisoner.m_misbehavior == Prisoner::MisbehaviorNone ? 1 : 0;
        }
        // For example, 2000 calm trials out of 4000 give 0.5.
        return static_cast<float>(calmed) / kTrials;
    }

    bool HasEntry(const Prisoner& prisoner, int type)
    {
        // Without a report, he has no recorded misconduct, so every type is absent.
        const MisconductReport* report = m_world->m_misconductSystem->GetReport(&prisoner);
        if (!report)
            return false;
        for (int i = 0; i < report->m_entries.Size(); ++i)
        {
            if (report->m_entries[i]->m_type == type)
                return true;
        }
        return false;
    }
};

// StartMisbehaving(0) draws a state from his traits and where he stands. 200 draws per case
// collect every state it can produce. The set must match exactly, so an allowed state that is
// never drawn fails as surely as a forbidden one that appears.
TEST_F(PrisonerMisconductTest, TraitsChooseTheMisconductByWhereHeStands)
{
    enum Spot
    {
        Yard,
        OwnCell,
        HoldingCell
    };
    struct Case
    {
        const char* what;
        int traits;
        Spot spot;
        int doorsToEdge;
        std::set<int> expected;
    };
    constexpr int None = Prisoner::MisbehaviorNone;
    constexpr int Escaping = Prisoner::MisbehaviorEscaping;
    constexpr int Destroying = Prisoner::MisbehaviorDestroying;
    constexpr int Spoiling = Prisoner::MisbehaviorSpoiling;
    constexpr int Fighting = Prisoner::MisbehaviorFighting;
    // Read across the rows: a violent man in his own cell escapes only when one door separates him
    // from the edge, and stays put with two. A holding cell turns him to spoiling instead.
    // Destructive men destroy wherever they are. Lethal men fight only outside a cell.
    const Case cases[] = {
        {"no criminal traits", RisksLife, Yard, 0, {None}},
        {"violent in his cell, one door out", Violent, OwnCell, 1, {Escaping}},
        {"violent in his cell, two doors out", Violent, OwnCell, 2, {None}},
        {"violent in a holding cell", Violent, HoldingCell, 2, {Spoiling}},
        {"violent in the open", Violent, Yard, 0, {Spoiling, Escaping}},
        {"destructive anywhere", Destructive, OwnCell, 2, {Destroying}},
        {"lethal in his cell", Lethal, OwnCell, 2, {None}},
        {"lethal in the open", Lethal, Yard, 2, {Fighting}},
        {"every trait in the open", Violent | Destructive | Lethal, Yard, 0, {Spoiling, Escaping, Destroying, Fighting}},
    };

    Prisoner* prisoner = Inmate(14.5f, 10.5f);
    // Zone's rectangle is inclusive-exclusive, so the own cell covers cells 2 to 4 and the holding
    // cell covers 8 to 10 on x, both 2 to 4 on y. The positions set below fall inside them, and
    // 14.5, 10.5 lies in neither.
    Room* own = CellFor(*prisoner, 2, 2, 3, 3);
    Room* holding = Zone(8, 2, 3, 3, MaterialLibrary::ZoneHoldingCell);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(holding, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        prisoner->m_bio.m_traits = c.traits;
        // In the holding-cell case, his assigned cell is the holding room he stands in. Otherwise
        // it is his own cell, even when he is in the yard.
        prisoner->m_cell = c.spot == HoldingCell ? holding->m_id : own->m_id;
        prisoner->m_pos = c.spot == Yard ? Vector2(14.5f, 10.5f) : c.spot == OwnCell ? Vector2(3.5f, 3.5f) : Vector2(9.5f, 3.5f);
        // Set for each case, because the door count is read at his current position.
        SetDoorsToEdge(prisoner->m_pos, c.doorsToEdge);
        std::set<int> chosen;
        for (int draw = 0; draw < 200; ++draw)
        {
            // Reset before every draw. A choice with nothing to choose keeps the current state, so
            // without this reset a later draw could report the previous draw's result.
            prisoner->m_misbehavior = None;
            prisoner->StartMisbehaving(0);
            chosen.insert(prisoner->m_misbehavior);
        }
        EXPECT_EQ(chosen, c.expected);
    }

    // A named state is taken as it is; a choice with nothing to choose keeps
    // what he was doing.
    prisoner->m_bio.m_traits = 0;
    // A non-zero argument is taken as the state even with no traits at all.
    prisoner->StartMisbehaving(Prisoner::MisbehaviorHostageTaking);
    EXPECT_EQ(prisoner->m_misbehavior, Prisoner::MisbehaviorHostageTaking);
    // With no traits there is nothing to choose, so the hostage-taking state set above survives.
    prisoner->StartMisbehaving(0);
    EXPECT_EQ(prisoner->m_misbehavior, Prisoner::MisbehaviorHostageTaking);
}

// In a sealed room, every state except hostage taking fails in one update and hands over to the
// next state in the table. During that same update the prisoner starts a fresh wander: the timer
// is reset and a destination is picked.
TEST_F(PrisonerMisconductTest, AStateThatFindsNothingToDoMovesOnAndHeWandersThatFrame)
{
    // Alone in a sealed room: no way out, nothing to smash, nobody to fight.
    IndoorRoom(2, 2, 10, 10);
    // The escape map is settled after the room is built, so escaping reads the sealed room's real
    // distances.
    SettleMaps();
    struct Case
    {
        int from;
        int to;
    };
    // The hand-overs form a cycle: spoiling to destroying, destroying to fighting, fighting back
    // to spoiling. Escaping joins at fighting.
    const Case cases[] = {
        {Prisoner::MisbehaviorMisbehaving, Prisoner::MisbehaviorFighting},  // destroying first, which fails
        {Prisoner::MisbehaviorEscaping, Prisoner::MisbehaviorFighting},
        {Prisoner::MisbehaviorDestroying, Prisoner::MisbehaviorFighting},
        {Prisoner::MisbehaviorSpoiling, Prisoner::MisbehaviorDestroying},
        {Prisoner::MisbehaviorFighting, Prisoner::MisbehaviorSpoiling},
        {Prisoner::MisbehaviorHostageTaking, Prisoner::MisbehaviorHostageTaking},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Prisoner::GetMisconductName(c.from));
        Prisoner* prisoner = Misbehaving(6.5f, 6.5f, 0, c.from);
        prisoner->m_timer = 5.0f;
        prisoner->Update_Misbehaving(kFrame);
        EXPECT_EQ(prisoner->m_misbehavior, c.to);
        EXPECT_FLOAT_EQ(prisoner->m_timer, Prisoner::WanderReplanTime) << "wandering afresh";
        // The origin is treated as no destination at all, so any wander target passes.
        EXPECT_FALSE(prisoner->m_dest.x == 0.0f && prisoner->m_dest.y == 0.0f);
        m_world->RemoveObject(prisoner->m_id);  // out of the next case's way
    }
}

// The foe is dead before the update. One update must end the fight and clear the target. The
// traits alone decide what comes next: a violent man moves on to spoiling, a man with no traits
// calms down.
TEST_F(PrisonerMisconductTest, AFightEndsByTheVictorsTemperWhenHisFoeDies)
{
    struct Case
    {
        int traits;
        int state;
        bool keepsTarget;
    };
    // The violent man looks for more; anyone else has had enough.
    const Case cases[] = {
        {Violent, Prisoner::MisbehaviorSpoiling, false},
        {0, Prisoner::MisbehaviorNone, false},
    };
    for (const Case& c : cases)
    {
        Prisoner* prisoner = Misbehaving(6.5f, 6.5f, c.traits, Prisoner::MisbehaviorFighting);
        Entity* foe = Person(WorldObject::TypeEntityWorkman, 7.5f, 6.5f);
        foe->m_damage = Entity::DeadDamage;
        prisoner->m_targetObject = foe->m_id;
        prisoner->Update_Misbehaving(kFrame);
        EXPECT_EQ(prisoner->m_misbehavior, c.state) << "traits " << c.traits;
        EXPECT_FALSE(prisoner->m_targetObject.IsValid());
    }
}

TEST_F(PrisonerMisconductTest, HeatOrARiotAroundHimTurnsAnyMisconductIntoRioting)
{
    struct Case
    {
        const char* what;
        float temperature;
        float boilingPoint;
        float rioters;
        bool riots;
    };
    // Each pair of rows straddles a threshold. At the default boiling point, 79.9 stays calm and
    // 80 riots. At a boiling point of 10, 59.9 stays calm and 60 riots. With 19 rioting prisoners
    // he stays calm; with 20 he riots.
    const Case cases[] = {
        {"calm", 79.9f, Prisoner::DefaultBoilingPoint, 19.0f, false},
        {"hot", 80.0f, Prisoner::DefaultBoilingPoint, 0.0f, true},
        {"far past his boiling point", 60.0f, 10.0f, 0.0f, true},
        {"just short of it", 59.9f, 10.0f, 0.0f, false},
        {"a riot going on", 0.0f, Prisoner::DefaultBoilingPoint, 20.0f, true},
    };
    IndoorRoom(2, 2, 10, 10);
    // Sectors are rebuilt, but no escape sweeps are run: this test does not read escape distances.
    RebuildSectors();
    Thermometer& thermometer = *m_world->m_thermometer;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        thermometer.m_temperature = c.temperature;
        thermometer.m_factors[Thermometer::FactorRiotingPrisoners] = c.rioters;
        // Any misconduct would do. Destroying is the one used, and it is replaced by rioting only
        // when heat or rioters call for it.
        Prisoner* prisoner = Misbehaving(6.5f, 6.5f, 0, Prisoner::MisbehaviorDestroying);
        prisoner->m_boilingPoint = c.boilingPoint;
        prisoner->Update_Misbehaving(kFrame);
        EXPECT_EQ(prisoner->m_misbehavior == Prisoner::MisbehaviorRioting, c.riots);
        m_world->RemoveObject(prisoner->m_id);  // out of the next case's way
    }
}

TEST_F(PrisonerMisconductTest, InTheHeatMisbehavingPrisonersRiotButAnEscaperOutsideRunsOn)
{
    IndoorRoom(2, 2, 10, 10);
    SettleMaps();
    // 80 is the temperature the previous test shows to be enough to riot at the default boiling
    // point.
    m_world->m_thermometer->m_temperature = 80.0f;
    Prisoner* fighter = Misbehaving(4.5f, 4.5f, 0, Prisoner::MisbehaviorFighting);
    Prisoner* victim = Misbehaving(5.5f, 4.5f, 0, Prisoner::MisbehaviorNone);
    fighter->m_targetObject = victim->m_id;
    Prisoner* smasher = Misbehaving(8.5f, 8.5f, Destructive, Prisoner::MisbehaviorDestroying);
    Prisoner* escaper = Misbehaving(15.5f, 12.5f, Violent, Prisoner::MisbehaviorEscaping);
    // The escaper stands in sector 0, the outside. Being outside is what exempts him from rioting.
    ASSERT_TRUE(Sectors()->IsWithinSector(15, 12, 0, false)) << "the open ground is the outside sector";

    // The three are stepped in turn, one frame each, for five frames, so their route requests
    // share the same RunRoutes calls.
    for (int frame = 0; frame < 5; ++frame)
    {
        for (Prisoner* prisoner : {fighter, smasher, escaper})
            Step(*prisoner, 1);
    }
    EXPECT_EQ(fighter->m_misbehavior, Prisoner::MisbehaviorRioting);
    EXPECT_EQ(smasher->m_misbehavior, Prisoner::MisbehaviorRioting);
    EXPECT_EQ(escaper->m_misbehavior, Prisoner::MisbehaviorEscaping);
    // Five frames of 0.1 each must carry him more than 0.2 cells from his start.
    EXPECT_GT((escaper->m_pos - Vector2(15.5f, 12.5f)).Mag(), 0.2f) << "making for the edge";
}

TEST_F(PrisonerMisconductTest, AnEscaperLeavingTheMapIsGoneAndCostsAnEscapePenaltyAnHourLater)
{
    SettleMaps();
    // No rooms are built, so this spot is outdoors. The first step alone must log an escape
    // attempt.
    Prisoner* prisoner = Misbehaving(3.5f, 8.5f, 0, Prisoner::MisbehaviorEscaping);
    Step(*prisoner, 1);
    EXPECT_TRUE(HasEntry(*prisoner, MisconductEscapeAttempt)) << "an attempt while outdoors";

    PenaltySystem& penalties = *m_world->m_penaltySystem;
    EXPECT_EQ(penalties.CountPenalties(Penalty::EventEscape), 0);
    // He leaves by the west edge. His x stays at or above 0.5 for as long as he exists, and the
    // loop stops when he is marked for deletion.
    for (int frame = 0; frame < 500 && !prisoner->m_delete; ++frame)
    {
        EXPECT_GE(prisoner->m_pos.x, 0.5f);
        Step(*prisoner, 1);
    }
    ASSERT_TRUE(prisoner->m_delete);
    EXPECT_LT(prisoner->m_pos.x, 1.0f);
    EXPECT_EQ(penalties.CountPenalties(Penalty::EventEscape), 1);
    // The escape is counted at once, but it costs no points yet.
    EXPECT_FLOAT_EQ(penalties.GetPoints(), 0.0f);

    // Advancing time by 61 minutes passes the hour, and the next penalty update charges 25 points.
    m_world->m_timeIndex += 61.0;
    penalties.Update(kFrame);
    EXPECT_FLOAT_EQ(penalties.GetPoints(), 25.0f);
}

TEST_F(PrisonerMisconductTest, AnEscaperWithJailKeysUnlocksHisCellDoor)
{
    // His cell, with a jail door in its west wall.
    IndoorRoom(5, 4, 9, 8);
    // The floor replaces the west wall at 5, 6, making the gap the jail door stands in.
    SetMaterial(5, 6, MaterialLibrary::MaterialConcreteFloor);
    Prisoner* prisoner = Misbehaving(7.5f, 6.5f, Violent, Prisoner::MisbehaviorEscaping);
    CellFor(*prisoner, 6, 5, 3, 3);
    auto* door = dynamic_cast<Door*>(Place(WorldObject::TypeJailDoor, 5.5f, 6.5f));
    ASSERT_NE(door, nullptr);
    // The door starts idle and fully shut, so any opening must come from the prisoner's keys.
    door->m_changing = Door::StateIdle;
    door->m_open = 0.0f;
    // Links the door to the cell room behind it. The assert confirms the door belongs to a cell.
    door->DetermineCellId();
    ASSERT_TRUE(door->m_cellId.IsValid());
    // Settled after the door is placed, so the escape map routes through it.
    SettleMaps();
    prisoner->m_equipment = MaterialLibrary::EquipmentJailKeys;

    // The loop runs for up to 300 frames and stops as soon as the door is forced open.
    for (int frame = 0; frame < 300 && !door->IsForcedOpen(); ++frame)
    {
        prisoner->Update_Misbehaving(kFrame);
        RunRoutes();
    }
    EXPECT_TRUE(door->IsForcedOpen());
    EXPECT_TRUE(HasEntry(*prisoner, MisconductEscapeAttempt));
    EXPECT_FALSE(prisoner->m_targetObject.IsValid()) << "done with the door";
}

TEST_F(PrisonerMisconductTest, OnlyAHurtManWithoutViolenceInHimGivesUpAndBacksOutOfDanger)
{
    struct Case
    {
        int traits;
        float damage;
        bool flees;
    };
    // Damage of 0.5 is the lowest level that makes him give up; 0.49 is not enough. Destructive or
    // lethal traits do not stop him fleeing, but a violent trait always does.
    const Case cases[] = {
        {0, 0.5f, true},
        {Destructive | Lethal, 0.9f, true},
        {0, 0.49f, false},
        {Violent, 0.9f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.traits);
        SCOPED_TRACE(c.damage);
        Prisoner* prisoner = Misbehaving(8.5f, 8.5f, c.traits, Prisoner::MisbehaviorRioting);
        prisoner->m_damage = c.damage;
        // Two danger cells give the map a gradient, so GetEscapeDirection has a direction to
        // report from 8, 8.
        m_world->m_dangerMap->AddDanger(8, 8, 1.0f);
        m_world->m_dangerMap->AddDanger(7, 7, 1.0f);
        int dx = 0;
        int dy = 0;
        ASSERT_TRUE(m_world->m_dangerMap->GetEscapeDirection(8, 8, dx, dy));
        prisoner->Update_Misbehaving(kFrame);
        EXPECT_EQ(prisoner->m_misbehavior == Prisoner::MisbehaviorNone, c.flees);
        if (c.flees)
        {
            // His destination is the centre of the neighbouring cell in the escape direction.
            EXPECT_EQ(prisoner->m_dest, Vector2(8.5f + dx, 8.5f + dy));
            for (int frame = 0; frame < 20; ++frame)
                prisoner->Update_Misbehaving(kFrame);
            // The dot product of his displacement with the escape direction must exceed 0.1 after
            // 20 more updates.
            EXPECT_GT((prisoner->m_pos - Vector2(8.5f, 8.5f)) * Vector2(dx, dy), 0.1f) << "on his way";
        }
        m_world->RemoveObject(prisoner->m_id);  // out of the next case's way
    }
}

TEST_F(PrisonerMisconductTest, AGuardsBlowSubduesByTemperAndRiotingAndOthersBlowsStartFights)
{
    struct Case
    {
        int attackerType;
        int traits;
        int state;
        float calmed;
        int stateIfNot;
    };
    constexpr int Guard = WorldObject::TypeEntityGuard;
    // A guard's blow calms him half the time with no traits, 0.3 with one of violent or
    // destructive, and 0.1 with both. It calms a rioter only 0.05 of the time. An escaper who is
    // not calmed keeps running. A riot guard or a fellow prisoner never calms him, and he fights
    // back instead.
    const Case cases[] = {
        {Guard, 0, Prisoner::MisbehaviorDestroying, 0.5f, Prisoner::MisbehaviorFighting},
        {Guard, Violent, Prisoner::MisbehaviorDestroying, 0.3f, Prisoner::MisbehaviorFighting},
        {Guard, Destructive, Prisoner::MisbehaviorDestroying, 0.3f, Prisoner::MisbehaviorFighting},
        {Guard, Violent | Destructive, Prisoner::MisbehaviorDestroying, 0.1f, Prisoner::MisbehaviorFighting},
        {Guard, 0, Prisoner::MisbehaviorRioting, 0.05f, Prisoner::MisbehaviorRioting},
        {Guard, 0, Prisoner::MisbehaviorEscaping, 0.5f, Prisoner::MisbehaviorEscaping},
        {WorldObject::TypeEntityRiotGuard, 0, Prisoner::MisbehaviorDestroying, 0.0f, Prisoner::MisbehaviorFighting},
        {WorldObject::TypeEntityPrisoner, 0, Prisoner::MisbehaviorNone, 0.0f, Prisoner::MisbehaviorFighting},
    };
    Prisoner* prisoner = Inmate(5.5f, 5.5f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "attacker " << c.attackerType << " traits " << c.traits << " state " << c.state);
        // Each case places a new attacker. Earlier attackers stay in the world, at the same spot.
        auto* attacker = Person(c.attackerType, 6.5f, 5.5f);
        prisoner->m_bio.m_traits = c.traits;
        const float calmed = CalmedShare(*prisoner, c.state, [&] {
            prisoner->AttackedBy(attacker);
            if (prisoner->m_misbehavior != Prisoner::MisbehaviorNone)
            {
                EXPECT_EQ(prisoner->m_misbehavior, c.stateIfNot);
                // Whenever he is not calmed, the attacker becomes his target.
                EXPECT_EQ(prisoner->m_targetObject, attacker->m_id);
            }
        });
        EXPECT_NEAR(calmed, c.calmed, 0.03f);
        // Checked after the last trial: the attacker is stored whether or not he calmed.
        EXPECT_EQ(prisoner->m_attacker, attacker->m_id) << "the attacker is remembered";
    }
}

TEST_F(PrisonerMisconductTest, MenaceProvokesByTemperAndAGuardsMenaceCowsTheTimid)
{
    struct Case
    {
        int intimidatorType;
        int traits;
        float calmed;    // by a guard
        float provoked;  // by a prisoner
    };
    constexpr int Guard = WorldObject::TypeEntityGuard;
    constexpr int Fellow = WorldObject::TypeEntityPrisoner;
    // A guard's menace calms him every time with no traits, less often with violent or destructive
    // traits, and never once he also risks his life. A fellow prisoner's menace never calms him;
    // instead it provokes him 0.1 of the time, or 0.5 if he is violent.
    const Case cases[] = {
        {Guard, 0, 1.0f, 0.0f},
        {Guard, Violent, 0.8f, 0.0f},
        {Guard, Violent | Destructive, 0.4f, 0.0f},
        {Guard, Violent | Destructive | RisksLife, 0.0f, 0.0f},
        {Fellow, 0, 0.0f, 0.1f},
        {Fellow, Violent, 0.0f, 0.5f},
    };
    Prisoner* prisoner = Inmate(5.5f, 5.5f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "intimidator " << c.intimidatorType << " traits " << c.traits);
        auto* intimidator = Person(c.intimidatorType, 6.5f, 5.5f);
        prisoner->m_bio.m_traits = c.traits;
        int provoked = 0;
        int fights = 0;
        const float calmed = CalmedShare(*prisoner, Prisoner::MisbehaviorDestroying, [&] {
            prisoner->IntimidatedBy(intimidator);
            // Provoked means he ends the trial fighting or spoiling.
            provoked += prisoner->m_misbehavior == Prisoner::MisbehaviorFighting ||
                                prisoner->m_misbehavior == Prisoner::MisbehaviorSpoiling
                            ? 1
                            : 0;
            fights += prisoner->m_misbehavior == Prisoner::MisbehaviorFighting ? 1 : 0;
            if (c.intimidatorType == Fellow)
            {
                // CalmedShare clears the target before each trial, so a fellow's menace must set
                // the target on every trial, provoked or not.
                EXPECT_EQ(prisoner->m_targetObject, intimidator->m_id);
            }
        });
        EXPECT_NEAR(calmed, c.calmed, 0.03f);
        EXPECT_NEAR(provoked / kTrials, c.provoked, 0.03f);
        // The expected fight shares are 0.05 and 0.25, with the rest of the provoked men spoiling.
        EXPECT_NEAR(fights / kTrials, c.provoked / 2.0f, 0.03f) << "half the provoked fight at once";
    }
}

TEST_F(PrisonerMisconductTest, ASpoilerClosesInAndMenacesHisMarkUnlessGuardsStandBy)
{
    Prisoner* spoiler = Misbehaving(5.5f, 5.5f, Violent, Prisoner::MisbehaviorSpoiling);
    Entity* mark = Person(WorldObject::TypeEntityWorkman, 12.5f, 5.5f);
    spoiler->m_targetObject = mark->m_id;
    // The mark starts 7 cells away. The loop runs for up to 200 frames until the spoiler is within
    // 2 cells.
    for (int frame = 0; frame < 200 && (mark->m_pos - spoiler->m_pos).Mag() > 2.0f; ++frame)
    {
        spoiler->Update_Misbehaving(kFrame);
        RunRoutes();
    }
    ASSERT_LE((mark->m_pos - spoiler->m_pos).Mag(), 2.0f);
    EXPECT_EQ(spoiler->m_misbehavior, Prisoner::MisbehaviorSpoiling);
    EXPECT_EQ(spoiler->m_targetObject, mark->m_id);

    // The menace comes once the countdown runs out; it is drawn again, 2 to 6.
    spoiler->m_attackTimer = 0.0f;
    spoiler->Update_Misbehaving(kFrame);
    EXPECT_GE(spoiler->m_attackTimer, 2.0f);
    EXPECT_LE(spoiler->m_attackTimer, 6.0f);
}

TEST_F(PrisonerMisconductTest, CountsTheGuardsAndOtherPrisonersWithinEarshot)
{
    Prisoner* prisoner = Inmate(5.5f, 5.5f);
    Person(WorldObject::TypeEntityGuard, 4.5f, 4.5f);
    Person(WorldObject::TypeEntityRiotGuard, 6.5f, 8.5f);
    Inmate(7.5f, 7.5f);
    // From 5.5, 5.5, these others stand about 1.4, 3.2 and 2.8 cells away. This one stands 9 cells
    // away.
    Inmate(5.5f, 14.5f);  // out of earshot
    // A doctor is neither a guard nor a prisoner, so neither count includes him.
    Person(WorldObject::TypeEntityDoctor, 5.5f, 6.5f);
    int guards = 0;
    int prisoners = 0;
    prisoner->CountNearbyEntities(guards, prisoners);
    // Guards and riot guards both count as guards.
    EXPECT_EQ(guards, 2);
    EXPECT_EQ(prisoners, 1) << "himself not counted";
}

TEST_F(PrisonerMisconductTest, AMenacedPrisonerTurnsOnTheSpoiler)
{
    Prisoner* spoiler = Misbehaving(5.5f, 5.5f, Violent, Prisoner::MisbehaviorSpoiling);
    Prisoner* mark = Misbehaving(6.5f, 5.5f, 0, Prisoner::MisbehaviorNone);
    spoiler->m_targetObject = mark->m_id;
    spoiler->m_attackTimer = 0.0f;
    spoiler->Update_Misbehaving(kFrame);
    EXPECT_EQ(mark->m_targetObject, spoiler->m_id) << "with nobody about, the menace always comes";
}

TEST_F(PrisonerMisconductTest, FoesAreWithinSightAndOnHisSideOfTheDoors)
{
    // A wall along column 10 for the full height of the map cuts off everyone east of it.
    for (int y = 0; y < kHeight; ++y)
        Wall(10, y);
    Prisoner* prisoner = Misbehaving(6.5f, 6.5f, Violent, Prisoner::MisbehaviorFighting);
    Entity* workman = Person(WorldObject::TypeEntityWorkman, 8.5f, 6.5f);
    Prisoner* other = Inmate(6.5f, 8.5f);
    Entity* knockedOut = Person(WorldObject::TypeEntityWorkman, 5.5f, 6.5f);
    // Damage of 0.8 makes him no longer a foe.
    knockedOut->m_damage = 0.8f;
    Person(WorldObject::TypeEntityWorkman, 11.5f, 6.5f);  // beyond the wall
    Entity* locked = Person(WorldObject::TypeEntityWorkman, 6.5f, 4.5f);
    // This workman's cell is given a door count of 1 to the edge, which places him on the far side
    // of a door from the prisoner.
    SetDoorsToEdge(locked->m_pos, 1);

    std::set<int> staffOnly;
    std::set<int> anyone;
    // Across 100 draws, a staff-only search must only ever find the workman. A search for anyone
    // may also find the other prisoner. Each search points his destination at the foe it picked.
    for (int draw = 0; draw < 100; ++draw)
    {
        ASSERT_TRUE(prisoner->SearchForFoe(false));
        staffOnly.insert(prisoner->m_targetObject.m_uniqueId);
        ASSERT_TRUE(prisoner->SearchForFoe(true));
        anyone.insert(prisoner->m_targetObject.m_uniqueId);
        EXPECT_EQ(prisoner->m_dest, m_world->GetObject(prisoner->m_targetObject)->m_pos);
    }
    EXPECT_EQ(staffOnly, std::set<int>({workman->m_id.m_uniqueId}));
    EXPECT_EQ(anyone, std::set<int>({workman->m_id.m_uniqueId, other->m_id.m_uniqueId}));
}

TEST_F(PrisonerMisconductTest, ASmasherPicksWhatCanBeSmashedAndAnArsonistSetsItAlight)
{
    IndoorRoom(2, 2, 10, 10);
    // The canteen zone lies inside the walled room, so the table and light stand in the canteen
    // while the jail door sits in the room's wall.
    Zone(3, 3, 7, 7, MaterialLibrary::ZoneCanteen);
    WorldObject* table = Place(WorldObject::TypeTable, 8.5f, 8.5f);
    Place(WorldObject::TypeLight, 4.5f, 8.5f);
    Place(WorldObject::TypeJailDoor, 2.5f, 6.5f);
    Person(WorldObject::TypeEntityWorkman, 4.5f, 4.5f);
    Prisoner* prisoner = Misbehaving(5.5f, 5.5f, Destructive | RisksLife, Prisoner::MisbehaviorDestroying);
    // He is given no target each time, and all 20 searches must pick the table over the light, the
    // door and the workman.
    for (int draw = 0; draw < 20; ++draw)
    {
        prisoner->m_targetObject.SetInvalid();
        prisoner->Update_Misbehaving(kFrame);
        EXPECT_EQ(prisoner->m_targetObject, table->m_id);
    }

    // Close by with a lighter, he sets it alight instead, once.
    prisoner->m_equipment = MaterialLibrary::EquipmentLighter;
    // He is moved one cell from the table. That is close enough to light it, as the single fire
    // found within 0.5 of the table shows.
    prisoner->m_pos = Vector2(7.5f, 8.5f);
    prisoner->Update_Misbehaving(kFrame);
    LList<ObjectId> fires;
    m_world->GetNearbyObjects(8.5f, 8.5f, 0.5f, fires, WorldObject::TypeFire);
    EXPECT_EQ(fires.Size(), 1);
    EXPECT_FALSE(prisoner->m_targetObject.IsValid()) << "on to the next";
    // He is aimed at the table again, but no second fire may appear within 2 cells.
    prisoner->m_targetObject = table->m_id;
    prisoner->Update_Misbehaving(kFrame);
    fires.Empty();
    m_world->GetNearbyObjects(8.5f, 8.5f, 2.0f, fires, WorldObject::TypeFire);
    EXPECT_EQ(fires.Size(), 1) << "one fire is enough";

    // Smashed, he lets it be.
    table->m_damage = 0.8f;
    prisoner->Update_Misbehaving(kFrame);
    EXPECT_FALSE(prisoner->m_targetObject.IsValid());
}

TEST_F(PrisonerMisconductTest, ARioterGoesForGuardsHeCanStillHurtThenDoorsAndOutsideMakesABreakForIt)
{
    IndoorRoom(2, 2, 10, 10);
    // A floor cell in the west wall at 2, 6 makes the doorway for the jail door.
    SetMaterial(2, 6, MaterialLibrary::MaterialConcreteFloor);
    auto* door = dynamic_cast<Door*>(Place(WorldObject::TypeJailDoor, 2.5f, 6.5f));
    ASSERT_NE(door, nullptr);
    door->m_changing = Door::StateIdle;
    door->m_open = 0.0f;
    Entity* guard = Person(WorldObject::TypeEntityGuard, 7.5f, 6.5f);
    SettleMaps();
    struct Case
    {
        int traits;
        float guardDamage;
        bool goesForTheGuard;
    };
    // An unharmed guard draws the rioter. At 0.7 damage, only a lethal rioter still goes for the
    // guard; others turn to the door.
    const Case cases[] = {
        {0, 0.0f, true},
        {0, 0.7f, false},  // broken already: the door instead
        {Lethal, 0.7f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "traits " << c.traits << " guard damage " << c.guardDamage);
        guard->m_damage = c.guardDamage;
        Prisoner* rioter = Misbehaving(5.5f, 6.5f, c.traits, Prisoner::MisbehaviorRioting);
        rioter->Update_Misbehaving(kFrame);
        EXPECT_EQ(rioter->m_misbehavior, Prisoner::MisbehaviorRioting);
        EXPECT_EQ(rioter->m_targetObject, c.goesForTheGuard ? guard->m_id : door->m_id);
        m_world->RemoveObject(rioter->m_id);  // out of the next case's way
    }

    // Outside the room, at 15.5, 12.5, the rioter makes a break for it instead of rioting.
    Prisoner* outside = Misbehaving(15.5f, 12.5f, 0, Prisoner::MisbehaviorRioting);
    outside->Update_Misbehaving(kFrame);
    EXPECT_EQ(outside->m_misbehavior, Prisoner::MisbehaviorEscaping);
}

TEST_F(PrisonerMisconductTest, AHostageIsHeldUntilAGuardShowsUpAndThenKilled)
{
    Prisoner* taker = Misbehaving(5.5f, 5.5f, 0, Prisoner::MisbehaviorHostageTaking);
    Entity* hostage = Person(WorldObject::TypeEntityWorkman, 6.5f, 5.5f);
    taker->m_targetObject = hostage->m_id;
    taker->Update_Misbehaving(kFrame);
    // Holding starts at once: the hostage's counter is set to HostageUpdates and he takes no harm
    // while no guard is present.
    EXPECT_EQ(hostage->m_hostage, Entity::HostageUpdates);
    EXPECT_FLOAT_EQ(hostage->m_damage, 0.0f);

    Person(WorldObject::TypeEntityGuard, 9.5f, 5.5f);
    // At 0.95 damage, a few blows are enough to kill the hostage once the guard appears three
    // cells away.
    hostage->m_damage = 0.95f;
    for (int frame = 0; frame < 300 && !hostage->IsDead(); ++frame)
    {
        taker->Update_Misbehaving(kFrame);
        RunRoutes();
    }
    ASSERT_TRUE(hostage->IsDead());
    // With the hostage dead, the taker turns to fighting.
    EXPECT_EQ(taker->m_misbehavior, Prisoner::MisbehaviorFighting);
}

}  // namespace
