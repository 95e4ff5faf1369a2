/*
 * Fills the work queue with dig, move, mop and operate jobs through helpers, opens the jobs report
 * over it, and reads the rows it drew from the recording renderer. The screen's clock is replaced
 * so that the blinking between a blocked job's reason and its state can be checked at 0.25 and
 * 0.75 seconds. Steps advance the dialogs, letting the report refresh its list of job ids and play
 * its queued and in-progress sounds. DescribeJob and GetWorkerSprite are static and are tested on
 * jobs directly, without the screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/components/selection_list.h"
#include "interface/jobs_report.h"
#include "report_screen_fixture.h"
#include "world/material_library.h"
#include "world/people/entity.h"
#include "world/work/supply_chain.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"

namespace
{

class JobsReportTest : public ReportScreenFixture
{
protected:
    WorkQueue& Queue() { return *m_world->m_workQueue; }

    WorkQueueItem* Dig(int x, int y)
    {
        // A dirt construction queues a construct job, which is then found again by its cell and
        // type.
        Queue().Request_Construction(x, y, MaterialLibrary::MaterialDirt);
        return Queue().LookupJob(x, y, WorkQueueItem::TypeConstruct, -1);
    }
    WorkQueueItem* Blocked(int x, int y, int reason)
    {
        WorkQueueItem* job = Dig(x, y);
        // Failing the new dig with the given reason makes the report show it as blocked.
        Queue().NotifyFailed(job->m_id, reason, true);
        return job;
    }
    WorkQueueItem* Move(WorldObject* object)
    {
        // A null object moves ObjectId(), a job with nothing to carry; the new job is the last in
        // the queue, so it is read at Size() - 1.
        Queue().Request_MoveObject(50, 50, object ? object->m_id : ObjectId(), false, false);
        return Queue().GetJob(Queue().Size() - 1);
    }
    // Assigning the job to m_workman puts it in progress.
    void Take(WorkQueueItem* job) { Queue().AssignJob(m_workman, job); }

    // The row's own fill: drawn last over the rectangle of the row.
    Colour RowFill(const JoblistWindow& screen, int row)
    {
        // Row components are named by the list name, "Item " and the row index, e.g. ListName +
        // "Item 2" for row 2.
        const DialogComponent* item = screen.GetComponent(std::string(JoblistWindow::ListName) + "Item " +
                                                          std::to_string(row));
        EXPECT_NE(item, nullptr);
        Colour fill;
        for (const Shape& shape : ShapesIn(screen, *item, Shape::KindRectFill))
        {
            // Only a fill spanning the item's full width and height is the row's own; the last
            // such fill wins, because it is drawn over the rest.
            if (shape.to == Vector2(item->m_w, item->m_h))
                fill = shape.colour;
        }
        return fill;
    }

    Entity* m_workman = nullptr;
};

TEST_F(JobsReportTest, ListsTheJobsNewestFirstWithStateWorkerAndBlinkingReason)
{
    m_workman = dynamic_cast<Entity*>(Place(WorldObject::TypeEntityWorkman, 5.5f, 5.5f));
    WorkQueueItem* blocked = Blocked(10, 10, NoRoute);
    WorkQueueItem* meal = Move(Place(WorldObject::TypeMeal, 20.5f, 20.5f));
    WorkQueueItem* dig = Dig(12, 10);
    Take(dig);
    Queue().Request_ImproveCell(30, 30);
    ASSERT_EQ(Queue().Size(), 4);

    auto* screen = Open<JoblistWindow>(ReportsWindow::ReportJobs);
    ASSERT_NE(screen, nullptr);
    // A fixed clock at 0.25 s puts the blocked row in the half that shows its reason.
    screen->m_clock = [] { return 0.25; };
    Steps(2);

    // Mopping is not listed; the first fill is no news.
    EXPECT_EQ(screen->GetJobIds().Size(), 3);
    // Rows run newest first: row 0 is the dig taken by the workman, row 1 the queued meal move,
    // row 2 the blocked dig.
    EXPECT_EQ(RowFill(*screen, 0), Colour(0, 255, 0, 100));
    EXPECT_EQ(RowFill(*screen, 1), Colour(255, 200, 0, 100));
    EXPECT_EQ(RowFill(*screen, 2), Colour(255, 0, 0, 100));
    EXPECT_EQ(Played("_Reports", "JobQueued"), 0);
    EXPECT_EQ(Played("_Reports", "JobInProgress"), 0);
    EXPECT_EQ(Queue().CountRaisedNotifications(), 0);

    // The dig is drawn with a Workman and the meal with a Chef.
    EXPECT_STREQ(JoblistWindow::DescribeJob(*dig, 0.25).m_workerSprite, "Workman");
    EXPECT_STREQ(JoblistWindow::DescribeJob(*meal, 0.25).m_workerSprite, "Chef");
    ASSERT_NE(m_renderer.FindText(LStringToString(meal->GetDescription())), nullptr);
    EXPECT_NE(m_renderer.FindText("In progress"), nullptr);
    EXPECT_NE(m_renderer.FindText("Queued"), nullptr);
    // The blocked row alternates its reason with its state each half second.
    EXPECT_NE(m_renderer.FindText("No way to get there"), nullptr);
    EXPECT_EQ(m_renderer.FindText("Blocked"), nullptr);
    // At 0.75 s the same row shows its state instead of its reason.
    screen->m_clock = [] { return 0.75; };
    Step();
    EXPECT_EQ(m_renderer.FindText("No way to get there"), nullptr);
    EXPECT_NE(m_renderer.FindText("Blocked"), nullptr);

    // A job gone between the refresh and the drawing leaves its row empty.
    Queue().CancelJob(blocked->m_id, false);
    // The job is cancelled after the last refresh, so rendering without a step draws from a stale
    // id; the recording renderer is installed only for this render.
    m_renderer.m_shapes.clear();
    g_renderer = &m_renderer;
    m_dialogs->Render();
    g_renderer = nullptr;
    EXPECT_NE(RowFill(*screen, 2), Colour(255, 0, 0, 100));
}

TEST_F(JobsReportTest, AnnouncesANewJobOnceAndOnceMoreWhenAWorkerTakesIt)
{
    m_workman = dynamic_cast<Entity*>(Place(WorldObject::TypeEntityWorkman, 5.5f, 5.5f));
    Dig(10, 10);
    auto* screen = Open<JoblistWindow>(ReportsWindow::ReportJobs);
    ASSERT_NE(screen, nullptr);
    // Two steps let the screen take in the first job, so later ones count as new.
    Steps(2);

    WorkQueueItem* job = Dig(11, 10);
    // The second dig plays JobQueued once over three steps.
    Steps(3);
    EXPECT_EQ(Played("_Reports", "JobQueued"), 1);
    EXPECT_EQ(screen->GetJobIds().Size(), 2);

    // Neither the size nor the next id changes: only the raised flag tells.
    Take(job);
    EXPECT_EQ(Played("_Reports", "JobInProgress"), 0);
    // Taking the job plays nothing until the next step, then plays once and not again in later
    // steps.
    Step();
    EXPECT_EQ(Played("_Reports", "JobInProgress"), 1);
    Steps(3);
    EXPECT_EQ(Played("_Reports", "JobInProgress"), 1);
    EXPECT_EQ(Played("_Reports", "JobQueued"), 1);

    // A job replaced by another in one frame keeps the count but not the id.
    Queue().CancelJob(job->m_id, false);
    // A cancel and an add in one step keep two rows, but row 1 now holds the new id, which plays
    // JobQueued a second time.
    int replacement = Dig(12, 10)->m_id;
    Step();
    ASSERT_EQ(screen->GetJobIds().Size(), 2);
    EXPECT_EQ(screen->GetJobIds()[1], replacement);
    EXPECT_EQ(Played("_Reports", "JobQueued"), 2);

    // Unlisted mopping is silent and does not keep the list refreshing.
    Queue().Request_ImproveCell(30, 30);
    // A mopping job neither sounds nor leaves a raised notification.
    Step();
    EXPECT_EQ(Played("_Reports", "JobQueued"), 2);
    EXPECT_EQ(Queue().CountRaisedNotifications(), 0);
}

TEST_F(JobsReportTest, ARowClickPutsTheJobLeftOfTheScreenCentreUnlessAWindowLiesOverIt)
{
    Dig(40, 30);
    auto* screen = Open<JoblistWindow>(ReportsWindow::ReportJobs);
    ASSERT_NE(screen, nullptr);
    Step();
    const DialogComponent* row = screen->GetComponent(std::string(JoblistWindow::ListName) + "Item 0");
    ASSERT_NE(row, nullptr);

    // Another window over the row takes the click.
    auto* cover = new DialogWindow;
    cover->SetSize(row->m_w, row->m_h);
    m_dialogs->RegisterWindow(cover, nullptr);
    cover->SetPosition(screen->m_x + row->m_x, screen->m_y + row->m_y);
    Vector2 before = Ui().m_camera;
    // The cover is registered after the screen and lies exactly over row 0, so it takes the click
    // and the camera stays put.
    ClickOn(*screen, *row);
    EXPECT_EQ(Ui().m_camera, before);

    cover->Close();
    Step();
    ClickOn(*screen, *row);
    // After the cover closes and a step passes, the click moves the camera to the job's cell
    // centre 40.5 plus a tenth of the screen width times the zoom, so the job shows left of
    // centre.
    EXPECT_FLOAT_EQ(Ui().m_camera.x, 40.5f + kScreenW * Ui().m_zoom * 0.1f);
    EXPECT_FLOAT_EQ(Ui().m_camera.y, 30.5f);
}

TEST_F(JobsReportTest, WorkersAndHeldUpReasonsFollowTheJob)
{
    WorldObject* meal = Place(WorldObject::TypeMeal, 20.5f, 20.5f);
    WorldObject* uniform = Place(WorldObject::TypePrisonerUniform, 21.5f, 20.5f);
    WorldObject* rifle = Place(WorldObject::TypeEquipment, 22.5f, 20.5f);
    WorldObject* box = Place(WorldObject::TypeBox, 23.5f, 20.5f);
    // The value from Request_OperateEquipment is passed to LookupJob to get the job.
    WorkQueueItem* operate = Queue().LookupJob(Queue().Request_OperateEquipment(23, 20, box->m_id));
    ASSERT_NE(operate, nullptr);

    const struct
    {
        const char* name;
        WorkQueueItem* job;
        const char* sprite;  // null for none
    } workers[] = {
        {"build", Dig(1, 1), "Workman"},
        {"meal", Move(meal), "Chef"},
        {"laundry", Move(uniform), "Brisko"},
        {"equipment", Move(rifle), "Guard"},
        {"anything else", Move(box), "Workman"},
        {"nothing to carry", Move(nullptr), nullptr},
        {"operate a box", operate, nullptr},
    };
    // Sprites are compared as text, with "none" for null, so a missing sprite prints readably.
    for (const auto& c : workers)
    {
        const char* sprite = JoblistWindow::GetWorkerSprite(*c.job);
        EXPECT_EQ(sprite ? std::string(sprite) : "none", c.sprite ? std::string(c.sprite) : "none") << c.name;
    }

    // A wall waits for bricks only while none are in stock; a reason
    // without a text never blinks.
    Queue().Request_Construction(2, 2, MaterialLibrary::MaterialBrickWall);
    WorkQueueItem* wall = Queue().LookupJob(2, 2, WorkQueueItem::TypeConstruct, -1);
    // The resource the brick wall needs; each case below sets its stock.
    int brick = WorkQueue::DetermineResourceRequired(wall);
    ASSERT_GT(brick, 0);
    // Blocked with reason 7, a reason without a text, so this job reads "Blocked" at both times.
    WorkQueueItem* silent = Blocked(3, 3, 7);
    const struct
    {
        const char* name;
        WorkQueueItem* job;
        int bricksInStock;
        const char* early;  // at 0.25 s
        const char* late;   // at 0.75 s
    } states[] = {
        {"no bricks", wall, 0, "Awaiting materials", "Queued"},
        {"bricks in stock", wall, 5, "Queued", "Queued"},
        {"blocked without a reason", silent, 0, "Blocked", "Blocked"},
    };
    for (const auto& c : states)
    {
        // The stock is written before each case: with none, the wall reads "Awaiting materials" at
        // 0.25 s, and with five it reads "Queued".
        m_world->m_supplyChain->m_available[brick] = c.bricksInStock;
        EXPECT_EQ(LStringToString(JoblistWindow::DescribeJob(*c.job, 0.25).m_state), c.early) << c.name;
        EXPECT_EQ(LStringToString(JoblistWindow::DescribeJob(*c.job, 0.75).m_state), c.late) << c.name;
    }
}

}  // namespace
