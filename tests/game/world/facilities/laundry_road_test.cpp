#include <gtest/gtest.h>

#include <vector>

#include "math/random.h"
#include "people/people_fixture.h"
#include "power_fixture.h"
#include "world/facilities/laundry_basket.h"
#include "world/facilities/laundry_machine.h"
#include "world/material_library.h"
#include "world/people/prisoner.h"
#include "world/stack.h"
#include "world/work/work_queue_item.h"

// The laundry through a game day: the basket gathers the dirty uniforms of a
// cell block, the machine washes them, the ironing board presses them and
// the basket hands them out to the beds again.
namespace
{
using W = WorldObject;
using Library = MaterialLibrary;

constexpr float kDt = 0.1f;
constexpr unsigned kSeed = 2024u;
constexpr int kBeds = 10;
constexpr double kGameDay = 24.0 * 60.0;

// A walled Laundry room (inside 2..11 x 2..9) and a walled cell block
// (inside 18..38 x 2..9: beds along the north wall, a corridor below), each
// with a door onto the yard between them.
class LaundryRoadTest : public PeopleFixture
{
protected:
    void SetUp() override
    {
        PeopleFixture::SetUp();
        MakeWorld(41, 13);
        g_random.Seed(kSeed);
        m_world->m_enabledNeeds = false;
        LaundryBasket::s_nextLoadCellblock = -1;
        LaundryBasket::s_nextUnloadCellblock = -1;

        IndoorRoom(1, 1, 12, 10);
        IndoorRoom(17, 1, 39, 10);
        Library::SetZone(2, 2, 10, 8, Library::ZoneLaundry);
        Library::SetZone(18, 2, 21, 3, Library::ZoneCell);
        for (int x : {12, 17})
        {
            SetMaterial(x, 6, Library::MaterialConcreteFloor);
            Place(W::TypeDoor, x + 0.5f, 6.5f);
        }

        Place(W::TypeLaundryBasket, 4.5f, 7.5f);
        m_machine = dynamic_cast<LaundryMachine*>(Place(W::TypeLaundryMachine, 4.0f, 3.0f));
        Place(W::TypeIroningBoard, 8.5f, 2.5f);
        Place(W::TypeTable, 9.0f, 8.5f);
        for (int i = 0; i < kBeds; ++i)
        {
            m_beds.push_back(Place(W::TypeBed, 19.5f + 2.0f * i, 3.0f));
            Place(W::TypeDirtyPrisonerUniform, 19.5f + 2.0f * i, 7.5f);
        }
        Place(W::TypeEntityWorkman, 14.5f, 3.5f);
        Place(W::TypeEntityGuard, 14.5f, 9.5f);
        m_prisoner = Person<Prisoner>(W::TypeEntityPrisoner, 6.5f, 6.5f);
        m_prisoner->m_bio.m_sentence = 10;
        RebuildSectors();

        m_sounds.Start("LaundryMachine", {"DoorClose", "Wash", "DoorOpen"});
        m_sounds.Hear(*m_machine);
    }
    void TearDown() override
    {
        m_sounds.Stop();
        PeopleFixture::TearDown();
    }

    // Hands the prisoner the first waiting laundry job he can do when he
    // holds none, as his job slot will; he fetches and carries as staff do.
    void Supervise()
    {
        if (Queue().LookupJob(m_prisoner->m_jobId))
            return;
        m_prisoner->m_jobId = -1;
        for (int i = 0; i < Queue().Size(); ++i)
        {
            WorkQueueItem* job = Queue().GetJob(i);
            bool laundry = WorkQueue::IsLaundry(m_world->GetObject(job->m_targetObj)) ||
                           WorkQueue::IsLaundry(m_world->GetObject(job->AssignedObject()));
            if (!job->m_inProgress && laundry && Queue().CapableOfJob(job, m_prisoner))
            {
                m_prisoner->m_jobId = Queue().AssignJob(m_prisoner, job);
                return;
            }
        }
    }

    // Notes when the machine's load closes in, turns crumpled and comes
    // out, and which of its sounds played in between.
    void WatchMachine(float now)
    {
        auto* load = dynamic_cast<Stack*>(m_world->GetObject(m_machine->m_slots[0]));
        if (load && load->m_hidden && load->m_contents == W::TypeDirtyPrisonerUniform)
        {
            if (m_washStart < 0.0f)
            {
                m_washStart = now;
                m_washedQuantity = load->m_quantity;
                m_heardClose = m_sounds.Played("DoorClose") > 0;
            }
            m_heardWash = m_heardWash || m_sounds.Played("Wash") > 0;
        }
        if (load && load->m_contents == W::TypeCrumpledPrisonerUniform && m_washEnd < 0.0f)
            m_washEnd = now;
        if (!load && m_washEnd >= 0.0f)
            m_heardOpen = m_heardOpen || m_sounds.Played("DoorOpen") > 0;
    }

    // Uniforms of the type, loose or piled, anywhere.
    int Count(int type)
    {
        int total = 0;
        for (int i = 0; i < m_world->m_objects.Size(); ++i)
        {
            WorldObject* object = m_world->m_objects.ValidIndex(i) ? m_world->m_objects[i] : nullptr;
            auto* pile = dynamic_cast<Stack*>(object);
            if (pile && pile->m_contents == type)
                total += pile->m_quantity;
            else if (object && object->m_type == type)
                ++total;
        }
        return total;
    }

    // Beds with a loose clean uniform within 1.0 of their slot-1 cell.
    int BedsServed()
    {
        int served = 0;
        for (WorldObject* bed : m_beds)
        {
            Vector2 slot, facing;
            bed->GetSlotPosition(1, slot, facing);
            LList<ObjectId> near;
            m_world->GetNearbyObjects(static_cast<float>(static_cast<int>(slot.x)),
                                      static_cast<float>(static_cast<int>(slot.y)), 1.0f, near, W::TypePrisonerUniform);
            served += near.Size() > 0 ? 1 : 0;
        }
        return served;
    }

    bool Done()
    {
        return BedsServed() == kBeds && Count(W::TypeDirtyPrisonerUniform) == 0 &&
               Count(W::TypeCrumpledPrisonerUniform) == 0;
    }

    LaundryMachine* m_machine = nullptr;
    Prisoner* m_prisoner = nullptr;
    std::vector<WorldObject*> m_beds;
    SoundSpy m_sounds;
    float m_washStart = -1.0f;
    float m_washEnd = -1.0f;
    int m_washedQuantity = 0;
    bool m_heardClose = false;
    bool m_heardWash = false;
    bool m_heardOpen = false;
};

TEST_F(LaundryRoadTest, DirtyUniformsComeBackCleanToEveryBedWithinADay)
{
    const int frames = static_cast<int>(kGameDay / kDt);
    int frame = 0;
    for (; frame < frames && !Done(); ++frame)
    {
        Supervise();
        m_world->Update(kDt);
        m_prisoner->PerformJob(kDt);
        RunRoutes();
        WatchMachine(frame * kDt);
    }
    EXPECT_TRUE(Done()) << BedsServed() << " beds served, " << Count(W::TypeDirtyPrisonerUniform) << " dirty and "
                        << Count(W::TypeCrumpledPrisonerUniform) << " crumpled left";

    // The machine took all ten at once and washed them in ten seconds each.
    EXPECT_EQ(m_washedQuantity, kBeds);
    EXPECT_NEAR(m_washEnd - m_washStart, 100.0f, 2.0f * kDt);
    EXPECT_TRUE(m_heardClose);
    EXPECT_TRUE(m_heardWash);
    EXPECT_TRUE(m_heardOpen);
}

}  // namespace
