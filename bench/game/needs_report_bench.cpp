// The needs report's recount, once a frame while it is open, on a 200 x 160
// prison of 1,000 prisoners whose needs have grown for a day: every object
// of the world walked, every prisoner's needs banded.

#include <benchmark/benchmark.h>

#include "interface/needs_report.h"
#include "report_prison.h"

namespace
{

void BM_NeedsReportRecountFrame(benchmark::State& state)
{
    ReportPrison prison;
    NeedsWindow report;
    float food = 0.0f;
    for (auto _ : state)
    {
        report.UpdateNeedsLists();
        food = report.GetCounts(EntityNeedsLibrary::NeedFood)[NeedsWindow::BandCritical];
        benchmark::DoNotOptimize(food);
    }
    state.counters["critical food"] = food;
}
BENCHMARK(BM_NeedsReportRecountFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
