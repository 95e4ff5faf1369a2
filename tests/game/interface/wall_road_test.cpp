#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "interface_fixture.h"
#include "world/material_library.h"
#include "world/stack.h"
#include "world/work/construction_system.h"
#include "world/work/finance_system.h"
#include "world/work/supply_chain.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"

// A wall dragged with the build tool, from the mouse to the finished cells.
namespace
{

constexpr int kBrickWall = MaterialLibrary::MaterialBrickWall;

// A 40 x 30 map with one workman and a pile of ten bricks, the game paused
// and the map's middle in view.
class WallRoadTest : public InterfaceFixture
{
protected:
    static constexpr int kMapW = 40;
    static constexpr int kMapH = 30;
    static constexpr int kFramesPerSecond = 30;

    void SetUp() override
    {
        InterfaceFixture::SetUp();
        ReadDesign(g_soundSystem->GetBlueprints(),
                   "OBJECT _Construction\n EVENT OrderFailed\n  SOUNDNAME beep\n END\nEND\n"
                   "OBJECT _Materials\n EVENT Construct_BrickWall\n  SOUNDNAME beep\n  LOOPTYPE 1\n END\nEND\n");
        MakeWorld(kMapW, kMapH);
        m_world->m_gameSpeed = 0.0f;
        m_workman = Place(WorldObject::TypeEntityWorkman, 20.5f, 20.5f);
        auto* bricks = dynamic_cast<Stack*>(Place(WorldObject::TypeStack, 18.5f, 18.5f));
        ASSERT_NE(bricks, nullptr);
        bricks->m_contents = WorldObject::TypeBrick;
        bricks->m_quantity = 10;
        // The census the supply chain keeps, as the last game tick left it.
        m_world->m_supplyChain->CalculateShortages();
        Ui().m_camera.Set(kMapW / 2.0f, kMapH / 2.0f);
        Frame();
    }

    ConstructionSystem& Construction() { return *m_world->m_constructionSystem; }
    WorkQueue& Queue() { return *m_world->m_workQueue; }

    // One frame of the application: the world at its speed (paused until a
    // test sets it going), the orders going on, then the interface.
    void AppFrame()
    {
        m_app.UpdateFrame(static_cast<float>(kFrameSeconds));
        Frame();
    }

    // The button let go, then a second of frames.
    void ReleaseForASecond()
    {
        Button(SDL_BUTTON_LEFT, false);
        Frame();
        for (int frame = 0; frame < kFramesPerSecond; ++frame)
            AppFrame();
    }

    // Bricks in piles and loose.
    int CountBricks() const
    {
        int bricks = 0;
        for (int i = 0; i < m_world->m_objects.Size(); ++i)
        {
            const WorldObject* object = m_world->m_objects.ValidIndex(i) ? m_world->m_objects[i] : nullptr;
            if (const auto* pile = dynamic_cast<const Stack*>(object); pile && pile->m_contents == WorldObject::TypeBrick)
                bricks += pile->m_quantity;
            else if (object && object->m_type == WorldObject::TypeBrick)
                ++bricks;
        }
        return bricks;
    }

    // The brick wall tool dragged from one point to another, the button held.
    void DragWall(const Vector2& from, const Vector2& to)
    {
        Ui().SelectMode(BuildModes::ModeConstruction);
        Ui().SelectMaterial(kBrickWall);
        PressLeftAt(from);
        MoveMouseTo(to);
        Frame();
    }

    WorldObject* m_workman = nullptr;
};

TEST_F(WallRoadTest, ADraggedWallIsProposedAndOnReleaseOrderedAndPaidForWithinASecond)
{
    DragWall(Vector2(10.5f, 10.5f), Vector2(14.5f, 12.5f));
    const ConstructionJob& proposal = Construction().m_proposal;
    EXPECT_EQ(proposal.m_type, BuildModes::ModeConstruction);
    EXPECT_EQ(proposal.m_material, kBrickWall);
    EXPECT_EQ(proposal.m_posX, 10);
    EXPECT_EQ(proposal.m_posY, 10);
    EXPECT_EQ(proposal.m_sizeX, 5);
    EXPECT_EQ(proposal.m_sizeY, 1);
    EXPECT_EQ(proposal.m_status, ConstructionJob::StatusValid);
    EXPECT_EQ(proposal.m_cost, -50) << "the bricks on site are not paid for again";

    ReleaseForASecond();
    EXPECT_EQ(Queue().CountJobs(WorkQueueItem::TypeConstruct, false, false), 5);
    const FinanceSystem& finance = *m_world->m_financeSystem;
    ASSERT_EQ(finance.m_recent.size(), 1u);
    EXPECT_EQ(finance.m_recent.front().m_label, "BrickWall");
    EXPECT_EQ(finance.m_recent.front().m_amount, -50);
    EXPECT_EQ(finance.m_balance, FinanceSystem::StartingBalance - 50);
    EXPECT_EQ(m_world->m_supplyChain->m_order.CountTotalItems(), 0) << "the bricks are on site";
    EXPECT_EQ(Construction().m_jobs.Size(), 0) << "the order is done once handed out and paid";
}

TEST_F(WallRoadTest, AtSpeedOneTheWorkmanBuildsTheWallFromThePileWithinThreeGameHours)
{
    // No autosave in the middle.
    m_app.m_autosaveTime = std::numeric_limits<double>::infinity();
    DragWall(Vector2(10.5f, 10.5f), Vector2(14.5f, 12.5f));
    ReleaseForASecond();
    ASSERT_EQ(Queue().CountJobs(WorkQueueItem::TypeConstruct, false, false), 5);

    // At speed 1 a frame lasts as many game minutes as real seconds.
    m_world->m_gameSpeed = 1.0f;
    constexpr int kThreeGameHours = 3 * 60 * kFramesPerSecond;
    // Each job's work sound, while it is heard.
    std::set<int> workSounds;
    for (int frame = 0; frame < kThreeGameHours && Queue().Size() > 0; ++frame)
    {
        AppFrame();
        for (int i = 0; i < Queue().Size(); ++i)
        {
            if (Queue().GetJob(i)->m_workSound != -1)
                workSounds.insert(Queue().GetJob(i)->m_workSound);
        }
    }
    EXPECT_EQ(Queue().Size(), 0);
    for (int x = 10; x <= 14; ++x)
        EXPECT_EQ(m_world->GetCell(x, 10)->m_material, kBrickWall) << x;
    EXPECT_EQ(m_world->GetCell(10, 11)->m_material, MaterialLibrary::MaterialDirt) << "one row only";
    EXPECT_EQ(CountBricks(), 5);
    EXPECT_EQ(workSounds.size(), 5u) << "one \"_Materials\" \"Construct_BrickWall\" sound a wall";
}

}  // namespace
