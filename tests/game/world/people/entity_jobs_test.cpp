/*
 * Tests a workman doing a wall construction job whose bricks lie in a stack about twenty cells
 * from the wall. SetUp builds a 40 by 16 world, places a stack of six bricks with the workman
 * beside it, requests the wall and has him take the job with the stack reserved. Work then
 * advances one frame by calling PerformJob, RunRoutes and UpdateCarrying in that order. The tests
 * check that he carries the whole stack until near the wall and that no brick is ever lost. They
 * also check what becomes of the job and the carried stack when the materials vanish or the job is
 * failed or yielded. A separate test checks which person types show a held baton in which
 * situations.
 */
#include <gtest/gtest.h>

#include "equipment_in_use.h"
#include "people_fixture.h"
#include "world/material_library.h"
#include "world/stack.h"
#include "world/work/research_system.h"

namespace
{

// A workman and a wall job with its bricks twenty cells away.
class EntityJobsTest : public PeopleFixture
{
protected:
    // The job cell and the brick count; the stack at x 5.5 is about twenty cells from the wall at
    // (25, 8).
    static constexpr int kJobX = 25;
    static constexpr int kJobY = 8;
    static constexpr int kBricks = 6;

    void SetUp() override
    {
        MakeWorld(40, 16);
        // Walking, not teleporting, is what these tests watch.
        m_world->m_immediateMaterials = false;
        m_bricks = dynamic_cast<Stack*>(Place(WorldObject::TypeStack, 5.5f, 8.5f));
        m_bricks->m_contents = WorldObject::TypeBrick;
        m_bricks->m_quantity = kBricks;
        m_workman = Person(WorldObject::TypeEntityWorkman, 7.5f, 8.5f);
        Queue().Request_Construction(kJobX, kJobY, kWall);
        Take(*Queue().LookupJob(kJobX, kJobY, WorkQueueItem::TypeConstruct, -1));
    }

    // The workman holds the job, its bricks reserved.
    void Take(WorkQueueItem& job)
    {
        job.m_failureTimer = -1.0f;
        // The id returned by AssignJob becomes the workman's job id, which Work watches until it
        // turns to -1.
        m_workman->m_jobId = Queue().AssignJob(m_workman, &job);
        // Reserving resources must pick the one stack in the world, as the second assert confirms
        // by id; the fail-and-yield test re-takes the same job through here and relies on this
        // succeeding again.
        ASSERT_TRUE(Queue().AssignJobResources(&job));
        ASSERT_EQ(job.AssignedObject(), m_bricks->m_id);
    }

    // One frame of the workman's job; false once he no longer holds it.
    bool Work()
    {
        // Each frame runs the job step, then pending routes, then carrying, in this order, so a
        // route the job asks for is answered within the same frame.
        m_workman->PerformJob(kFrame);
        RunRoutes();
        m_workman->UpdateCarrying(kFrame);
        return m_workman->m_jobId != -1;
    }

    // Bricks in piles and loose, wherever they are.
    int CountBricks()
    {
        // Each loose brick counts as one and every stack adds its quantity; only brick stacks are
        // placed in these tests.
        int count = 0;
        for (int i = 0; i < m_world->m_objects.Size(); ++i)
        {
            WorldObject* object = m_world->m_objects.ValidIndex(i) ? m_world->m_objects[i] : nullptr;
            if (!object)
                continue;
            if (object->m_type == WorldObject::TypeBrick)
                ++count;
            if (auto* stack = dynamic_cast<Stack*>(object))
                count += stack->m_quantity;
        }
        return count;
    }

    Stack* m_bricks = nullptr;
    Entity* m_workman = nullptr;
};

TEST_F(EntityJobsTest, CarriesTheWholeStackAndSplitsOneBrickNearTheWall)
{
    bool carriedWhole = false;
    bool splitNearWall = false;
    int frames = 0;
    // Runs until the workman releases the job or 2000 frames pass; on every frame all six bricks
    // must be in the stack, carried, or set down.
    for (; frames < 2000 && Work(); ++frames)
    {
        Vector2 wallCentre(kJobX + 0.5f, kJobY + 0.5f);
        // While he holds the stack itself, he must still be more than about 3 cells from the wall
        // centre, with 0.2 of slack.
        if (m_workman->m_carrying == m_bricks->m_id)
        {
            carriedWhole = true;
            EXPECT_GT((m_workman->m_pos - wallCentre).Mag(), 3.0f - 0.2f);
        }
        else if (m_workman->IsCarryingSomething() && !splitNearWall)
        {
            splitNearWall = true;
            EXPECT_LE((m_workman->m_pos - wallCentre).Mag(), 3.0f);
            EXPECT_EQ(m_world->GetObject(m_workman->m_carrying)->m_type, WorldObject::TypeBrick);
            EXPECT_FALSE(m_bricks->m_carried > 0 && m_bricks->m_carrierId == m_workman->m_id);
        }
        EXPECT_EQ(CountBricks(), kBricks) << "frame " << frames;
    }
    EXPECT_TRUE(carriedWhole);
    EXPECT_TRUE(splitNearWall);
    EXPECT_EQ(m_workman->m_jobId, -1);
    EXPECT_EQ(m_world->GetCell(kJobX, kJobY)->m_material, kWall);
    // The wall used up one brick; the rest lie near it.
    EXPECT_EQ(CountBricks(), kBricks - 1);
    EXPECT_EQ(m_bricks->m_quantity, kBricks - 1);
    // What remains of the stack was set down within 4 cells of the wall, and the finished job
    // leaves the queue empty.
    EXPECT_LT((m_bricks->m_pos - Vector2(kJobX + 0.5f, kJobY + 0.5f)).Mag(), 4.0f);
    EXPECT_FALSE(m_workman->IsCarryingSomething());
    EXPECT_EQ(Queue().Size(), 0);
}

TEST_F(EntityJobsTest, MaterialsGoneMidFetchFailTheJobAndLeaveTheCell)
{
    // Five frames start the walk to the stack without picking it up yet.
    for (int frame = 0; frame < 5; ++frame)
        ASSERT_TRUE(Work());
    ASSERT_FALSE(m_workman->IsCarryingSomething());
    int material = m_world->GetCell(kJobX, kJobY)->m_material;
    int id = m_workman->m_jobId;
    // Removing the reserved stack mid-fetch means the next frame finds no materials, so the job
    // fails and he lets go of it.
    m_world->RemoveObject(m_bricks->m_id);

    EXPECT_FALSE(Work());
    WorkQueueItem* job = Queue().LookupJob(id);
    ASSERT_NE(job, nullptr);
    EXPECT_FALSE(job->m_inProgress);
    EXPECT_EQ(job->m_failureReason, NoMaterials);
    // The cell keeps its earlier material, so no wall is built without bricks.
    EXPECT_EQ(m_world->GetCell(kJobX, kJobY)->m_material, material);
}

TEST_F(EntityJobsTest, FailingOrYieldingWhileCarryingPutsTheStackDown)
{
    // The job is failed first and then yielded; each round ends by re-taking the same job, so the
    // second round starts with the stack where the first one put it down.
    for (bool yield : {false, true})
    {
        SCOPED_TRACE(yield ? "yield" : "fail");
        for (int frame = 0; frame < 400 && !m_workman->IsCarryingSomething(); ++frame)
            ASSERT_TRUE(Work());
        ASSERT_EQ(m_workman->m_carrying, m_bricks->m_id);
        int id = m_workman->m_jobId;
        if (yield)
            m_workman->YieldJob();
        else
            m_workman->FailJob(NoRoute, true);
        EXPECT_FALSE(m_workman->IsCarryingSomething());
        EXPECT_EQ(m_workman->m_jobId, -1);
        // All six bricks must remain after the stack is put down.
        EXPECT_EQ(CountBricks(), kBricks);
        WorkQueueItem* job = Queue().LookupJob(id);
        ASSERT_NE(job, nullptr);
        EXPECT_FALSE(job->m_inProgress);
        Take(*job);
    }
}

}  // namespace

namespace
{

using EquipmentShownTest = PeopleFixture;

TEST_F(EquipmentShownTest, StaffShowTheirEquipmentOnlyWhileAtWorkWithIt)
{
    // Begins maintenance research so the warden has something to research; s_researchItems is
    // shared static state, and research.Initialise is called at the end.
    ResearchSystem& research = *m_world->m_researchSystem;
    ResearchItem& maintenance = ResearchSystem::s_researchItems[ResearchSystem::ItemMaintainance];
    maintenance.m_desired = true;
    research.BeginResearch(ResearchSystem::ItemMaintainance);
    Entity* prisoner = Person(WorldObject::TypeEntityPrisoner, 9.5f, 9.5f);

    struct Case
    {
        int type;
        EquipmentInUse::Setter set;  // null: as hired
        bool shown;
    };
    using InUse = EquipmentInUse;
    // Types that have a setter are checked both idle and busy: a guard shows the baton only at an
    // incident, a doctor only while treating, and a dog handler hides it while going after the
    // prisoner.
    const Case cases[] = {
        {WorldObject::TypeEntityWorkman, nullptr, true},
        {WorldObject::TypeEntityRiotGuard, nullptr, true},
        {WorldObject::TypeEntityPrisoner, nullptr, true},
        {WorldObject::TypeEntityGardener, nullptr, true},
        {WorldObject::TypeEntityJanitor, nullptr, true},
        {WorldObject::TypeEntityFireman, nullptr, true},
        {WorldObject::TypeEntityActor, nullptr, true},
        {WorldObject::TypeEntityGuard, nullptr, false},
        {WorldObject::TypeEntityGuard, InUse::AtAnIncident(), true},
        {WorldObject::TypeEntityDoctor, nullptr, false},
        {WorldObject::TypeEntityDoctor, InUse::Treating(prisoner->m_id), true},
        {WorldObject::TypeEntityParamedic, InUse::Treating(prisoner->m_id), false},
        {WorldObject::TypeEntityDogHandler, nullptr, true},
        {WorldObject::TypeEntityDogHandler, InUse::GoingAfter(prisoner->m_id), false},
        {WorldObject::TypeEntityWarden, nullptr, false},
        {WorldObject::TypeEntityWarden, InUse::Researching(), true},
        {WorldObject::TypeEntityCook, nullptr, false},
        {WorldObject::TypeEntityVisitor, nullptr, false},
        {WorldObject::TypeEntityAvatar, nullptr, false},
        {WorldObject::TypeEntityDog, nullptr, false},
    };
    for (const Case& c : cases)
    {
        // Each case creates a fresh person at (3.5, 3.5) and removes him afterwards, so no case
        // affects the next.
        WorldObject* object = WorldObject::Create(c.type);
        ASSERT_NE(object, nullptr) << c.type;
        object->m_pos.Set(3.5f, 3.5f);
        m_world->AddObject(object);
        auto& person = *dynamic_cast<Entity*>(object);
        if (c.set)
            c.set(person);
        person.m_equipment = MaterialLibrary::EquipmentBaton;
        EXPECT_EQ(person.IsEquipmentVisible(), c.shown) << MaterialLibrary::GetObject(c.type).m_name;
        // With no equipment nothing may show for any type, whatever the setter did.
        person.m_equipment = MaterialLibrary::EquipmentNone;
        EXPECT_FALSE(person.IsEquipmentVisible()) << "empty-handed " << MaterialLibrary::GetObject(c.type).m_name;
        m_world->RemoveObject(object->m_id);
    }
    research.Initialise();
}

}  // namespace
