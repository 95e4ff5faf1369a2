#pragma once

#include <initializer_list>
#include <vector>

#include "math/random.h"
#include "prisoner_fixture.h"
#include "world/people/biography_generator.h"
#include "world/people/visitation_system.h"
#include "world/people/visitation_table.h"
#include "world/people/visitor.h"

// An open 40 x 30 map whose road comes in at x = 29, a visitor table and
// prisoners whose families are chosen by the test.
class VisitationFixture : public PrisonerFixture
{
protected:
    static constexpr int kMapWidth = 40;
    static constexpr int kMapHeight = 30;
    static constexpr unsigned kSeed = 4711u;
    static constexpr double kMinutesPerHour = 60.0;

    void SetUp() override
    {
        PrisonerFixture::SetUp();
        MakeWorld(kMapWidth, kMapHeight);
        m_world->m_originW = kMapWidth;
        g_random.Seed(kSeed);
        SetHour(8);
    }

    VisitationSystem& Visits() { return *m_world->m_visitationSystem; }

    // One world frame and the route finder's, then what the test watches.
    void Frame()
    {
        m_world->Update(kFrame);
        RunRoutes();
        AfterFrame();
    }
    virtual void AfterFrame() {}

    // Frames until the predicate holds; whether it did within the frames.
    template <class Done>
    bool RunUntil(Done done, int maxFrames)
    {
        for (int frame = 0; frame < maxFrames && !done(); ++frame)
            Frame();
        return done();
    }

    void SetHour(int hour) { m_world->m_timeIndex = hour * kMinutesPerHour; }

    // Where visitors appear: beside the road on the top edge.
    Vector2 SpawnPoint() const
    {
        int roadX = 0;
        int roadY = 0;
        m_world->GetRoadPosition(roadX, roadY);
        return Vector2(static_cast<float>(roadX - 1), 0.0f);
    }

    VisitationTable* Table(float x, float y)
    {
        return dynamic_cast<VisitationTable*>(Place(WorldObject::TypeVisitorTable, x, y));
    }

    // A prisoner whose family is exactly these members, in this order.
    Prisoner* InmateWithFamily(float x, float y, std::initializer_list<int> family)
    {
        Prisoner* prisoner = Inmate(x, y);
        prisoner->m_bio.m_family.EmptyAndDelete();
        for (int type : family)
            m_world->m_biographyGenerator->GenerateFamilyMember(prisoner->m_bio, type);
        return prisoner;
    }

    Visitor* VisitorOf(const ObjectId& id) { return dynamic_cast<Visitor*>(m_world->GetObject(id)); }

    // Seeds the game's generator so that the next visit is, or is not, a
    // lawyer's: the lawyer's draw is the first a visit makes.
    static void SeedForLawyer(bool lawyer, unsigned firstSeed = 1)
    {
        for (unsigned seed = firstSeed;; ++seed)
        {
            g_random.Seed(seed);
            if ((g_random.frand(1.0f) < 0.1f) == lawyer)
            {
                g_random.Seed(seed);
                return;
            }
        }
    }

    int CountOfType(int type)
    {
        int count = 0;
        for (int i = 0; i < m_world->m_objects.Size(); ++i)
            count += m_world->m_objects.ValidIndex(i) && m_world->m_objects[i]->m_type == type ? 1 : 0;
        return count;
    }

    // The visitors' family types, party leader first.
    std::vector<int> PartyTypes(const Visitation& visit)
    {
        std::vector<int> types;
        for (const ObjectId* id : {&visit.m_partyLeader, &visit.m_visitor2, &visit.m_visitor3})
        {
            if (Visitor* visitor = VisitorOf(*id))
                types.push_back(visitor->m_identity.m_type);
        }
        return types;
    }
};
