#pragma once

#include "debug/hi_res_time.h"
#include "interface/reports_window.h"
#include "math/colour.h"
#include "text/lstring.h"
#include "tosser/fast_list.h"

class SelectionList;
class WorkQueueItem;

// One row of the job list as it shows at a moment.
struct JobRow
{
    Colour m_colour;
    LString m_description;
    // Blinks with the reason a job is held up, every half second.
    LString m_state;
    // The "Objects" sprite of the kind of worker; null for none.
    const char* m_workerSprite = nullptr;
};

// The "Jobs" report: the work queue's jobs, newest at the top, each with
// the worker who does it and whether it is under way, waiting or held up.
// A click on a row takes the camera to the job. It only reads the queue,
// but announces new jobs and jobs a worker takes while it is open.
class JoblistWindow : public ReportsWindow
{
public:
    static constexpr const char* LayoutName = "report-jobs.txt";
    static constexpr const char* ListName = "List";

    void CreateComponents() override;
    bool Update() override;
    void RenderEvent(DialogRenderEvent* event) override;
    void InputEvent(DialogInputEvent* event) override;

    // Lists the queue's jobs again and announces the ones whose flag is
    // raised, except on the first fill after opening.
    void RefreshJobList();
    void RenderJob(int jobId, float x, float y, float w, float h);
    // The row at that second of the real clock.
    static JobRow DescribeJob(const WorkQueueItem& job, double seconds);
    // Null for none.
    static const char* GetWorkerSprite(const WorkQueueItem& job);

    // In queue order; the rows show them last first.
    const FastList<int>& GetJobIds() const { return m_jobIds; }
    // Real seconds; tests set their own clock.
    double (*m_clock)() = GetHighResTime;

private:
    SelectionList* GetList() const;
    // The job the row component shows, or -1.
    int JobShownBy(int componentId) const;

    FastList<int> m_jobIds;
    // What the queue looked like at the last refresh; -1 before the first.
    int m_lastJobCount = -1;
    int m_lastNextJobId = -1;
};
