// The valuation report's sum, once a frame while it is open, on the 200 x 160
// prison of 1,000 prisoners: every cell's construction, every object's and
// stack's price, the staff and the valid cells counted afresh.

#include <benchmark/benchmark.h>

#include "interface/valuation_report.h"
#include "report_prison.h"

namespace
{

void BM_ValuationReportFrame(benchmark::State& state)
{
    ReportPrison prison;
    int total = 0;
    for (auto _ : state)
    {
        total = ValuationWindow::Total(ValuationWindow::CountValuation(prison.GetWorld()));
        benchmark::DoNotOptimize(total);
    }
    state.counters["total"] = total;
}
BENCHMARK(BM_ValuationReportFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
