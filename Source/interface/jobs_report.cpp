#include "interface/jobs_report.h"

#include <cmath>

#include "app.h"
#include "dialog/components/selection_list.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_renderer.h"
#include "gucci/window_manager.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "sound/sound_system.h"
#include "text/language_table.h"
#include "world/work/supply_chain.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_object.h"

namespace
{

// Forty rows fill the screen's height, with a twentieth of a row between.
constexpr float kRowsPerWindow = 40.0f;
constexpr float kRowGapShare = 1.0f / 20.0f;

constexpr Colour kInProgressColour(0, 255, 0, 100);
constexpr Colour kBlockedColour(255, 0, 0, 100);
constexpr Colour kQueuedColour(255, 200, 0, 100);

// The description takes the first six tenths of the row after the icon,
// the state the rest; both at this share of the row's height.
constexpr float kDescriptionShare = 0.6f;
constexpr float kTextShare = 0.85f;

// The held-up reason alternates with the state every half second.
constexpr double kBlinkPeriod = 1.0;
constexpr double kBlinkShown = 0.5;

// A job clicked lands this share of the screen's width left of the centre,
// clear of the report at the right edge.
constexpr float kCameraOffsetShare = 0.1f;

World* GetWorld()
{
    return g_app ? g_app->m_world : nullptr;
}

WorkQueue* GetQueue()
{
    World* world = GetWorld();
    return world ? world->m_workQueue.get() : nullptr;
}

// The object a carry or operate job is about: what it holds, else its target.
WorldObject* JobObject(const WorkQueueItem& job)
{
    World* world = GetWorld();
    if (!world)
        return nullptr;
    WorldObject* object = world->GetObject(job.AssignedObject());
    return object ? object : world->GetObject(job.m_targetObj);
}

// Kitchen goods are the cook's, laundry and workshop goods Brisko's; null
// when the object belongs to neither.
const char* TradeSprite(WorldObject* object)
{
    if (WorkQueue::IsFood(object))
        return "Chef";
    if (WorkQueue::IsLaundry(object) || WorkQueue::IsWorkshop(object))
        return "Brisko";
    return nullptr;
}

// Why the job is held up: its failure while blocked, or materials none of
// which are in stock; empty when nothing holds it.
LString HeldUpReason(const WorkQueueItem& job)
{
    if (job.FailureBlocked())
        return WorkQueueItem::GetFailureReason(job.m_failureReason);
    if (!job.RequiresMaterials() || job.HasMaterialsAssigned())
        return LString();
    const World* world = GetWorld();
    int required = WorkQueue::DetermineResourceRequired(&job);
    bool outOfStock = required >= 0 && required < Supplychain::NumObjectTypes && world &&
                      world->m_supplyChain->m_available[required] < 1;
    return outOfStock ? LookupGlobalPhrase("job_awaitingmaterials") : LString();
}

bool IsListed(const WorkQueueItem& job)
{
    // Mopping and raking are too many and too small to list.
    return job.m_type != WorkQueueItem::TypeImproveCellIndoor && job.m_type != WorkQueueItem::TypeImproveCellOutdoor;
}

void TriggerReportSound(const char* eventName)
{
    if (g_soundSystem)
        g_soundSystem->TriggerEvent("_Reports", eventName);
}

}  // namespace

void JoblistWindow::CreateComponents()
{
    CreateFromLayout(LayoutName);
    if (SelectionList* list = GetList())
    {
        list->m_itemHeight = m_h / kRowsPerWindow;
        list->m_itemGap = list->m_itemHeight * kRowGapShare;
        list->m_numItems = m_jobIds.Size();
        list->CreateSelectionList();
    }
}

SelectionList* JoblistWindow::GetList() const
{
    return dynamic_cast<SelectionList*>(GetComponent(ListName));
}

bool JoblistWindow::Update()
{
    if (const WorkQueue* queue = GetQueue())
    {
        // A worker taking a job changes neither the size nor the next id:
        // only its raised flag tells.
        if (queue->Size() != m_lastJobCount || queue->NextJobId() != m_lastNextJobId ||
            queue->CountRaisedNotifications() > 0)
        {
            RefreshJobList();
            if (SelectionList* list = GetList())
            {
                list->m_numItems = m_jobIds.Size();
                list->UpdateSelectionList();
            }
            m_lastJobCount = queue->Size();
            m_lastNextJobId = queue->NextJobId();
        }
    }
    return ReportsWindow::Update();
}

void JoblistWindow::RefreshJobList()
{
    WorkQueue* queue = GetQueue();
    // The first fill after opening is silent: those jobs are not news.
    bool announce = m_jobIds.Size() > 0 || m_lastJobCount != -1;
    m_jobIds.Empty();
    for (int i = 0; queue && i < queue->Size(); ++i)
    {
        WorkQueueItem* job = queue->GetJob(i);
        if (IsListed(*job))
        {
            m_jobIds.PutData(job->m_id);
            if (announce && job->IsNotificationRaised())
                TriggerReportSound(job->m_inProgress ? "JobInProgress" : "JobQueued");
        }
        // Unlisted jobs are cleared too, or their flags would keep the
        // list refreshing every frame.
        queue->ClearNotification(job);
    }
}

void JoblistWindow::RenderEvent(DialogRenderEvent* event)
{
    ReportsWindow::RenderEvent(event);
    if (RenderScreenTitle(event))
        return;
    DialogComponent* component = event->m_component;
    int jobId = JobShownBy(component->m_id);
    if (jobId != -1)
        RenderJob(jobId, event->m_x, event->m_y, component->m_w, component->m_h);
}

int JoblistWindow::JobShownBy(int componentId) const
{
    const auto* row = dynamic_cast<const SelectionListItem*>(GetComponent(componentId));
    if (!row)
        return -1;
    // Newest first.
    int number = m_jobIds.Size() - row->GetIndex() - 1;
    return m_jobIds.ValidIndex(number) ? m_jobIds[number] : -1;
}

const char* JoblistWindow::GetWorkerSprite(const WorkQueueItem& job)
{
    switch (job.m_type)
    {
    case WorkQueueItem::TypeConstruct:
    case WorkQueueItem::TypeInstallObject:
    case WorkQueueItem::TypeDismantleObject:
    case WorkQueueItem::TypeRepairObject:
        return "Workman";
    case WorkQueueItem::TypeMoveObject:
    case WorkQueueItem::TypeLoadObjectInto:
    case WorkQueueItem::TypeStoreObject:
    case WorkQueueItem::TypeDumpObject:
    {
        WorldObject* object = JobObject(job);
        if (!object)
            return nullptr;
        if (const char* trade = TradeSprite(object))
            return trade;
        return object->m_type == WorldObject::TypeEquipment ? "Guard" : "Workman";
    }
    case WorkQueueItem::TypeOperateEquipment:
        return TradeSprite(JobObject(job));
    case WorkQueueItem::TypeEscortPrisoner:
    case WorkQueueItem::TypeSearchObject:
    case WorkQueueItem::TypePunishPrisoner:
    case WorkQueueItem::TypeOpenDoor:
        return "Guard";
    default:
        return nullptr;
    }
}

JobRow JoblistWindow::DescribeJob(const WorkQueueItem& job, double seconds)
{
    JobRow row;
    if (job.m_inProgress)
    {
        row.m_colour = kInProgressColour;
        row.m_state = LookupGlobalPhrase("job_inprogress");
    }
    else if (job.FailureBlocked())
    {
        row.m_colour = kBlockedColour;
        row.m_state = LookupGlobalPhrase("job_blocked");
    }
    else
    {
        row.m_colour = kQueuedColour;
        row.m_state = LookupGlobalPhrase("job_queued");
    }
    row.m_description = job.GetDescription();
    LString reason = HeldUpReason(job);
    if (!reason.empty() && std::fmod(seconds, kBlinkPeriod) < kBlinkShown)
        row.m_state = reason;
    row.m_workerSprite = GetWorkerSprite(job);
    return row;
}

void JoblistWindow::RenderJob(int jobId, float x, float y, float w, float h)
{
    const WorkQueue* queue = GetQueue();
    const WorkQueueItem* job = queue ? queue->LookupJob(jobId) : nullptr;
    if (!job || !g_renderer)
        return;
    JobRow row = DescribeJob(*job, m_clock());
    g_renderer->RectFill(x, y, w, h, row.m_colour);
    float textSize = kTextShare * h;
    float descriptionW = kDescriptionShare * w;
    g_renderer->TextInBox(x + h, y, descriptionW - h, h, Black, textSize, false, row.m_description);
    g_renderer->TextInBox(x + h + descriptionW, y, w - descriptionW - h, h, Black, textSize, false, row.m_state);
    if (row.m_workerSprite && g_app)
        g_app->m_worldRenderer.BlitObjectSprite(WorldRenderer::ObjectSpriteId(row.m_workerSprite), x, y, h, h, White,
                                                0.0f, true, true);
}

void JoblistWindow::InputEvent(DialogInputEvent* event)
{
    ReportsWindow::InputEvent(event);
    // Clicks reach a row only through the window on top, so a window lying
    // over the list never moves the camera.
    if (!event->LeftClick() || !g_app)
        return;
    const WorkQueue* queue = GetQueue();
    const WorkQueueItem* job = queue ? queue->LookupJob(JobShownBy(event->m_componentId)) : nullptr;
    if (!job)
        return;
    Interface& ui = g_app->m_interface;
    ui.m_camera.Set(static_cast<float>(job->m_cellX) + 0.5f + ScreenWidth() * ui.m_zoom * kCameraOffsetShare,
                    static_cast<float>(job->m_cellY) + 0.5f);
}
