#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "visitation_fixture.h"
#include "world/people/entity_needs_library.h"

// A whole visit through the world's own updates: the wife walks in from the
// road, sits at the table, her husband comes and sits down across from her,
// they talk, and she walks off the map again.
namespace
{
using W = WorldObject;
using F = FamilyMember;

// A game day of frames is far more than any visit takes.
constexpr int kMaxFrames = 24 * 60 * 10;

class VisitationRoadTest : public VisitationFixture
{
protected:
    void SetUp() override
    {
        VisitationFixture::SetUp();
        m_table = Table(12.0f, 15.0f);
        m_prisoner = InmateWithFamily(5.5f, 22.5f, {F::TypeWife});
        // Nothing else on his mind: the visit is all he does.
        for (int type = 0; type < EntityNeedsLibrary::NumNeeds; ++type)
        {
            if (EntityNeed* need = m_prisoner->m_needs.GetNeed(type))
                need->m_charge = 0.0f;
        }
        SeedForLawyer(false);
        Visits().m_waiting = 1;
    }

    // Notes each new visit state, and the party leader once seated.
    void AfterFrame() override
    {
        const int state = Visits().NumVisits() > 0 ? Visits().GetVisit(0).m_state : Visitation::StateNone;
        if (m_states.empty() || m_states.back() != state)
            m_states.push_back(state);
        if (!m_leader.IsValid() && m_table->m_visitor.IsValid())
            m_leader = m_table->m_visitor;
    }

    bool Visiting() { return Visits().NumVisits() > 0 && Visits().GetVisit(0).m_state == Visitation::StateVisiting; }

    std::string States() const
    {
        std::string text;
        for (int state : m_states)
            text += std::to_string(state) + " ";
        return text;
    }

    VisitationTable* m_table = nullptr;
    Prisoner* m_prisoner = nullptr;
    ObjectId m_leader;
    std::vector<int> m_states;
};

TEST_F(VisitationRoadTest, FromEightAVisitRunsItsCourseAndTheVisitorLeavesTheMap)
{
    Frame();
    ASSERT_TRUE(m_leader.IsValid());
    Visitor* wife = VisitorOf(m_leader);
    ASSERT_NE(wife, nullptr);
    EXPECT_EQ(wife->m_identity.m_type, F::TypeWife);
    const Vector2 start = SpawnPoint();
    EXPECT_LT((wife->m_pos - start).Mag(), 1.0f);

    ASSERT_TRUE(RunUntil([&] { return Visiting(); }, kMaxFrames))
        << States();
    // Both sit at the table: she in the lone visitor's seat, he in slot 0.
    EXPECT_EQ(m_table->m_slots[VisitationTable::PrisonerSlot], m_prisoner->m_id);
    EXPECT_EQ(m_table->m_slots[2], m_leader);

    // Once she has gone, so has the visit.
    ASSERT_TRUE(RunUntil([&] { return Visits().NumVisits() == 0; }, kMaxFrames)) << States();
    EXPECT_EQ(CountOfType(W::TypeEntityVisitor), 0);
    EXPECT_EQ(States(), "0 1 2 3 -1 ");
    EXPECT_FALSE(m_prisoner->IsLoaded());
    EXPECT_FALSE(m_table->m_visitor.IsValid());
}

TEST_F(VisitationRoadTest, ASaveAndLoadMidVisitResumesIt)
{
    ASSERT_TRUE(RunUntil([&] { return Visiting(); }, kMaxFrames))
        << States();
    const Visitation before = Visits().GetVisit(0);
    const FamilyMember& identity = VisitorOf(before.m_partyLeader)->m_identity;
    const int headType = identity.m_headType;
    const float age = identity.m_age;

    Reload();
    m_table = dynamic_cast<VisitationTable*>(m_world->GetObject(before.m_table));
    m_prisoner = dynamic_cast<Prisoner*>(m_world->GetObject(before.m_prisoner));
    ASSERT_NE(m_table, nullptr);
    ASSERT_NE(m_prisoner, nullptr);
    ASSERT_EQ(Visits().NumVisits(), 1);
    const Visitation& after = Visits().GetVisit(0);
    EXPECT_EQ(after.m_state, Visitation::StateVisiting);
    EXPECT_FLOAT_EQ(after.m_timer, before.m_timer);
    EXPECT_EQ(after.m_partyLeader, before.m_partyLeader);
    EXPECT_EQ(m_table->m_visitor, before.m_partyLeader);
    Visitor* wife = VisitorOf(after.m_partyLeader);
    ASSERT_NE(wife, nullptr);
    EXPECT_EQ(wife->m_identity.m_type, F::TypeWife);
    EXPECT_EQ(wife->m_identity.m_headType, headType);
    EXPECT_FLOAT_EQ(wife->m_identity.m_age, age);

    // The talk goes on where it was and ends as it would have.
    m_states.clear();
    ASSERT_TRUE(RunUntil([&] { return Visits().NumVisits() == 0; }, kMaxFrames)) << States();
    EXPECT_EQ(CountOfType(W::TypeEntityVisitor), 0);
    EXPECT_EQ(States(), "2 3 -1 ");
}

}  // namespace
