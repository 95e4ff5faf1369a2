/*
 * Checks when visits fall due, whom SpawnVisitors brings from a prisoner's family and where they
 * sit, when a table seats a due visit, the ways a visit ends, how Read copes with a damaged save,
 * and the shipped table's seat markers. VisitationTest builds each world through its fixture's
 * helpers: Table and InmateWithFamily place things, SeedForLawyer fixes the lawyer draw, and
 * Visits reaches the world's system. StartVisit strings these together in the order SpawnVisitors
 * needs: table and prisoner first, then the draw, then the spawn. The tests then drive world
 * updates and read the system's counters and arrangements.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "render/sprite_bank.h"
#include "tosser/directory.h"
#include "visitation_fixture.h"
#include "world/material_library.h"
#include "world/work/supply_chain.h"

// Visits falling due, the family members who come, the tables that seat
// them, and the ends a visit can come to.
namespace
{
using W = WorldObject;
using F = FamilyMember;

class VisitationTest : public VisitationFixture
{
protected:
    // Sets the supply chain's on-site prisoner count, the population that VisitationSystem::Update
    // turns into visits falling due.
    void SetPrisonerCount(int prisoners) { m_world->m_supplyChain->m_onSite[W::TypeEntityPrisoner] = prisoners; }

    // A visit of a wife at a table, seated straight away; the prisoner keeps
    // his needs to himself, so he never comes.
    const Visitation& StartVisit()
    {
        m_world->m_enabledNeeds = false;
        m_table = Table(12.0f, 15.0f);
        m_prisoner = InmateWithFamily(5.5f, 25.5f, {F::TypeWife});
        // No lawyer, so the wife comes herself; with the draw set, a lawyer takes a wife's place.
        SeedForLawyer(false);
        // The leader's id is kept so later tests can find his Visitor and his arrangement again.
        m_leader = Visits().SpawnVisitors(m_table->m_id, m_prisoner->m_id);
        EXPECT_TRUE(m_leader.IsValid());
        // The reference is read again after later world updates, while the visit lives, to watch
        // its state change.
        return Visits().GetArrangement(m_leader);
    }

    // Runs the given member of system, such as Read, on the directory and returns whatever it
    // wrote to stderr, so tests can look for its log lines.
    static std::string CapturedLog(void (VisitationSystem::*read)(Directory*), VisitationSystem& system,
                                   Directory* directory)
    {
        testing::internal::CaptureStderr();
        (system.*read)(directory);
        return testing::internal::GetCapturedStderr();
    }

    VisitationTable* m_table = nullptr;
    Prisoner* m_prisoner = nullptr;
    ObjectId m_leader;
};

// The interval is 12000 divided by the prisoners, at least 60: one prisoner gives 12000, a hundred
// give 120, and three hundred would give 40, so they get 60, as does zero.
TEST_F(VisitationTest, VisitsFallDueWithThePopulationAndNeverOutnumberThePrisoners)
{
    struct Case
    {
        int prisoners;
        float interval;
    };
    // 200 hours between visits per prisoner, at least one game hour.
    const Case cases[] = {{0, 60.0f}, {1, 12000.0f}, {100, 120.0f}, {300, 60.0f}, {1000, 60.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.prisoners);
        EXPECT_FLOAT_EQ(VisitationSystem::VisitInterval(c.prisoners), c.interval);

        VisitationSystem visits;
        SetPrisonerCount(c.prisoners);
        // One unit short of the interval, nothing is due yet.
        visits.Update(c.interval - 1.0f);
        EXPECT_EQ(visits.m_waiting, 0);
        // Reaching the interval exactly makes one visit due and sets the timer back to zero, with
        // no remainder carried.
        visits.Update(1.0f);
        // With no prisoners the interval passes but nothing falls due.
        EXPECT_EQ(visits.m_waiting, std::min(c.prisoners, 1));
        EXPECT_EQ(visits.m_timer, 0.0f);
        // Three more intervals: one prisoner never has more than one visit due.
        for (int i = 0; i < 3; ++i)
            visits.Update(c.interval);
        // Four intervals in all: a hundred prisoners have four visits waiting, one prisoner only
        // one, and zero none.
        EXPECT_EQ(visits.m_waiting, std::min(c.prisoners, 4));
    }
}

TEST_F(VisitationTest, TheFamilyDecidesWhoComesAndWhereTheySit)
{
    struct Case
    {
        const char* name;
        std::vector<int> family;
        bool lawyerDraw;
        // Party leader first; empty when nobody comes.
        std::vector<int> party;
        // The seat each party member takes, in party order: a lone visitor sits at seat 2, a party
        // of three at 1, 2 and 3.
        std::vector<int> seats;
    };
    const Case cases[] = {
        {"a wife and two sons", {F::TypeWife, F::TypeSon, F::TypeSon}, false,
         {F::TypeWife, F::TypeSon, F::TypeSon}, {1, 2, 3}},
        {"children only", {F::TypeSon, F::TypeDaughter}, false, {}, {}},
        {"children only, but the lawyer comes", {F::TypeSon, F::TypeDaughter}, true, {F::TypeLawyer}, {2}},
        {"the lawyer in place of a wife", {F::TypeWife}, true, {F::TypeLawyer}, {2}},
        {"a lone mother", {F::TypeMother}, false, {F::TypeMother}, {2}},
        {"no family at all, lawyer's draw or not", {}, true, {}, {}},
    };
    // Each case gets its own table and prisoner, 4 cells further along x, so earlier cases stay
    // out of the way.
    float x = 2.5f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VisitationTable* table = Table(x, 4.0f);
        Prisoner* prisoner = Inmate(x, 20.5f);
        // Drops the generated family so that only the case's members exist.
        prisoner->m_bio.m_family.EmptyAndDelete();
        for (int type : c.family)
            m_world->m_biographyGenerator->GenerateFamilyMember(prisoner->m_bio, type);
        x += 4.0f;
        const int visitsBefore = Visits().NumVisits();
        const int visitorsBefore = CountOfType(W::TypeEntityVisitor);
        // Exactly one visit is due, so the spawn must use it up whatever it decides.
        Visits().m_waiting = 1;

        SeedForLawyer(c.lawyerDraw);
        const ObjectId leader = Visits().SpawnVisitors(table->m_id, prisoner->m_id);

        // The visit fell due whether anyone came or not.
        EXPECT_EQ(Visits().m_waiting, 0);
        // Counts only the visitors this case spawned.
        EXPECT_EQ(CountOfType(W::TypeEntityVisitor) - visitorsBefore, static_cast<int>(c.party.size()));
        // Children alone, or no family at all, bring nobody: no leader id and no new arrangement.
        if (c.party.empty())
        {
            EXPECT_FALSE(leader.IsValid());
            EXPECT_EQ(Visits().NumVisits(), visitsBefore);
            continue;
        }
        ASSERT_EQ(Visits().NumVisits(), visitsBefore + 1);
        const Visitation& visit = Visits().GetArrangement(leader);
        EXPECT_EQ(visit.m_partyLeader, leader);
        EXPECT_EQ(visit.m_prisoner, prisoner->m_id);
        EXPECT_EQ(visit.m_table, table->m_id);
        EXPECT_EQ(visit.m_state, Visitation::StateArriving);
        EXPECT_EQ(PartyTypes(visit), c.party);
        // The party's ids in order, so index i lines up with c.party and c.seats.
        const ObjectId* ids[] = {&visit.m_partyLeader, &visit.m_visitor2, &visit.m_visitor3};
        for (size_t i = 0; i < c.party.size(); ++i)
        {
            Visitor* visitor = VisitorOf(*ids[i]);
            ASSERT_NE(visitor, nullptr);
            EXPECT_EQ(visitor->SeatAt(visit), c.seats[i]) << "visitor " << i;
            // Every visitor starts at the spawn point, whatever his seat.
            EXPECT_EQ(visitor->m_pos, SpawnPoint()) << "visitor " << i;
        }
    }
}

TEST_F(VisitationTest, AnAdultLeadsAndTheOtherTwoComeAlong)
{
    // Mother, father and daughter: all three come, led by either parent as
    // the draw falls, never by the daughter.
    bool motherLed = false;
    bool fatherLed = false;
    // Up to twelve different seeds (1, 1001, 2001, ...) until both parents have led at least once.
    for (unsigned visit = 0; visit < 12 && !(motherLed && fatherLed); ++visit)
    {
        SCOPED_TRACE(visit);
        Prisoner* prisoner = InmateWithFamily(2.5f, 20.5f, {F::TypeMother, F::TypeFather, F::TypeDaughter});
        SeedForLawyer(false, 1000u * visit + 1u);
        // Each visit gets a new table 3 cells further along x.
        const ObjectId leader = Visits().SpawnVisitors(Table(2.5f + 3.0f * visit, 4.0f)->m_id, prisoner->m_id);
        std::vector<int> party = PartyTypes(Visits().GetArrangement(leader));
        ASSERT_EQ(party.size(), 3u);
        motherLed = motherLed || party[0] == F::TypeMother;
        fatherLed = fatherLed || party[0] == F::TypeFather;
        // Sorted, so the party is compared for its members and not their order.
        std::sort(party.begin(), party.end());
        EXPECT_EQ(party, (std::vector<int>{F::TypeDaughter, F::TypeMother, F::TypeFather}));
    }
    EXPECT_TRUE(motherLed);
    EXPECT_TRUE(fatherLed);
}

// Seating needs an hour from 8 to 19, a visit waiting and every seat free; each case below breaks
// one of those.
TEST_F(VisitationTest, ATableSeatsADueVisitOnlyInVisitingHoursWithItsSeatsFree)
{
    struct Case
    {
        const char* name;
        int hour;
        int waiting;
        bool seatTaken;
        bool seated;
    };
    const Case cases[] = {
        {"at eight", 8, 1, false, true},
        {"in the last hour", 19, 1, false, true},
        {"at twenty", 20, 1, false, false},
        {"before eight", 7, 1, false, false},
        {"nothing due", 12, 0, false, false},
        {"a seat taken", 12, 1, true, false},
    };
    float x = 2.5f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetHour(c.hour);
        VisitationTable* table = Table(x, 4.0f);
        InmateWithFamily(x, 20.5f, {F::TypeWife});
        x += 4.0f;
        if (c.seatTaken)
            table->LoadObjectInto(Place(W::TypeBox, table->m_pos.x, table->m_pos.y)->m_id, 3);
        Visits().m_waiting = c.waiting;
        SeedForLawyer(false);
        // A single table update is the table's one look for a visit to seat.
        table->Update(kFrame);
        EXPECT_EQ(table->m_visitor.IsValid(), c.seated);
        // The next look is a game minute later.
        EXPECT_FLOAT_EQ(table->m_timer, VisitationTable::SeatingInterval);
    }
}

// StartVisit's prisoner never comes, so the visit goes from arriving to waiting and then gives up.
TEST_F(VisitationTest, AVisitWhosePrisonerNeverComesEndsAfterItsWait)
{
    const Visitation& visit = StartVisit();
    ASSERT_TRUE(RunUntil([&] { return visit.m_state == Visitation::StateWaiting; }, 20000));
    const double waitingFrom = m_world->m_timeIndex;
    ASSERT_TRUE(RunUntil([&] { return visit.m_state != Visitation::StateWaiting; }, 20000));
    EXPECT_EQ(visit.m_state, Visitation::StateLeaving);
    // The wait lasts MaxWaitingTime, give or take two frames.
    EXPECT_NEAR(m_world->m_timeIndex - waitingFrom, VisitationSystem::MaxWaitingTime, 2.0 * kFrame);
    // The table gets up for the next visit once its own has gone.
    EXPECT_TRUE(RunUntil([&] { return !m_table->m_visitor.IsValid(); }, 20));
}

TEST_F(VisitationTest, TheEndOfVisitingHoursSendsEveryoneHomeAndNoTableSeatsAnother)
{
    const Visitation& visit = StartVisit();
    ASSERT_TRUE(RunUntil([&] { return visit.m_state == Visitation::StateWaiting; }, 20000));
    // Hour 20 ends visiting hours while the visit is still waiting.
    SetHour(20);
    // A visit is due, so a table that still seated one would show it.
    Visits().m_waiting = 1;
    m_world->Update(kFrame);
    EXPECT_EQ(visit.m_state, Visitation::StateLeaving);
    // Walked off and deleted; the table has seated nobody new.
    EXPECT_TRUE(RunUntil([&] { return Visits().NumVisits() == 0; }, 20000));
    EXPECT_EQ(CountOfType(W::TypeEntityVisitor), 0);
    EXPECT_FALSE(m_table->m_visitor.IsValid());
    // The due visit is still waiting: no table seated it after hours.
    EXPECT_EQ(Visits().m_waiting, 1);
}

TEST_F(VisitationTest, ADeadVisitorLeavesTheVisitAndTheRestGoHome)
{
    const Visitation& visit = StartVisit();
    // Kills the party leader.
    VisitorOf(m_leader)->m_damage = Entity::DeadDamage;
    m_world->Update(kFrame);
    EXPECT_EQ(visit.m_state, Visitation::StateLeaving);
    // The dead leader is taken off the visit.
    EXPECT_FALSE(visit.m_partyLeader.IsValid());
    // A visit whose visitors are all gone goes; the body stays.
    m_world->RemoveObject(m_leader);
    m_world->Update(kFrame);
    EXPECT_EQ(Visits().NumVisits(), 0);
}

// A damaged save: a negative waiting count, a NaN timer, more visits than MaxSavedVisits, states
// of the wrong kind, and a stray section.
TEST_F(VisitationTest, DamagedSavesLoadWhatTheyCanWithALogLine)
{
    Directory section;
    section.CreateData("Waiting", -7);
    section.CreateData("Timer", std::numeric_limits<float>::quiet_NaN());
    // Fifty visits over the limit, which Read drops with a log line.
    const int saved = VisitationSystem::MaxSavedVisits + 50;
    for (int i = 0; i < saved; ++i)
    {
        Directory* visit = section.AddDirectory("Visitation");
        visit->CreateData("PartyLeader.i", 7);
        visit->CreateData("PartyLeader.u", 1000 + i);
        // States cycle by i modulo 3: an unknown name, a number, and Visiting.
        if (i % 3 == 0)
            visit->CreateData("State", std::string("Dancing"));
        else if (i % 3 == 1)
            visit->CreateData("State", 77);
        else
            visit->CreateData("State", std::string("Visiting"));
    }
    // A section that is no visit, beside them.
    section.AddDirectory("SomethingElse");

    const std::string log = CapturedLog(&VisitationSystem::Read, Visits(), &section);
    EXPECT_NE(log.find("no visit state"), std::string::npos) << log;
    EXPECT_NE(log.find("dropped"), std::string::npos) << log;
    // Neither the negative count nor the NaN timer is kept: both read as zero.
    EXPECT_EQ(Visits().m_waiting, 0);
    EXPECT_EQ(Visits().m_timer, 0.0f);
    ASSERT_EQ(Visits().NumVisits(), VisitationSystem::MaxSavedVisits);
    // An unknown state name and a state given as a number both load as leaving; only Visiting
    // loads as itself.
    EXPECT_EQ(Visits().GetVisit(0).m_state, Visitation::StateLeaving);
    EXPECT_EQ(Visits().GetVisit(1).m_state, Visitation::StateLeaving);
    EXPECT_EQ(Visits().GetVisit(2).m_state, Visitation::StateVisiting);

    // Nobody of those visits exists: the next update clears them all.
    m_world->Update(kFrame);
    EXPECT_EQ(Visits().NumVisits(), 0);
    // Read on no directory leaves no visits.
    Visits().Read(nullptr);
    EXPECT_EQ(Visits().NumVisits(), 0);
}

// The table's template has exactly NumSeats slots, and the sprite has a marker for each of them in
// both facings.
TEST_F(VisitationTest, TheShippedVisitorTableSeatsFourWithAMarkerForEachSeatInEitherFacing)
{
    m_app.m_worldRenderer.LoadSpriteBanks();
    const SpriteBank& bank = m_app.m_worldRenderer.GetObjectSprites();
    const ObjectTemplate& table = MaterialLibrary::GetObject(W::TypeVisitorTable);
    EXPECT_EQ(table.m_numSlots, VisitationTable::NumSeats);
    for (const Vector2& facing : {Vector2(0.0f, 1.0f), Vector2(1.0f, 0.0f)})
    {
        Sprite frame = bank.GetSprite(table.m_sprite);
        int w = table.m_width;
        int h = table.m_height;
        // Rotates the frame for the facing and swaps w and h to match.
        bank.ApplyRotation(frame, facing, w, h);
        for (int seat = 0; seat < VisitationTable::NumSeats; ++seat)
        {
            float fx = -1.0f;
            float fy = -1.0f;
            // fx and fy start at -1 so that a call that finds nothing is plain to see.
            EXPECT_TRUE(bank.GetMarkerOffset(frame, seat, fx, fy)) << "seat " << seat << " facing " << facing.x;
        }
    }
}

}  // namespace
