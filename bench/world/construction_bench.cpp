#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench_world.h"
#include "debug/hi_res_time.h"
#include "world/material_library.h"
#include "world/work/construction_system.h"
#include "world/work/finance_system.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"

namespace
{

constexpr int kMapSize = 120;
constexpr int kFloorStart = 10;
constexpr int kFloorSize = 100;
// Frames of a game running at 60 a second, paused: only the orders go on.
constexpr float kFrameSeconds = 1.0f / 60.0f;
// Enough for every floor ordered, whose price is paid once it is handed out.
constexpr int kBalance = 1000000000;

// A map on which the player orders a 100 x 100 floor, and orders it again
// as soon as it has been handed out, from an empty queue.
class FloorOrders
{
public:
    FloorOrders()
    {
        InitialiseHighResTime();
        NewBenchWorld(m_app, m_fileSystem, kMapSize);
    }

    // One frame of the construction system; its seconds.
    double Frame()
    {
        g_app = &m_app;
        ConstructionSystem& construction = *m_app.m_world->m_constructionSystem;
        if (construction.m_jobs.Size() == 0)
            OrderFloor(construction);
        const double start = GetHighResTime();
        construction.Update(kFrameSeconds);
        return GetHighResTime() - start;
    }

    int Orders() const { return m_orders; }

private:
    void OrderFloor(ConstructionSystem& construction)
    {
        WorkQueue& queue = *m_app.m_world->m_workQueue;
        while (queue.Size() > 0)
            queue.CancelJob(queue.GetJob(queue.Size() - 1)->m_id, false);
        m_app.m_world->m_financeSystem->m_balance = kBalance;
        // Alternate floors, so each order changes every cell.
        const int floor = m_orders++ % 2 ? MaterialLibrary::MaterialConcreteFloor : MaterialLibrary::MaterialConcreteTiles;
        construction.Propose_Construction(floor, kFloorStart, kFloorStart, kFloorSize, kFloorSize);
        construction.Commit();
        if (construction.m_jobs.Size() == 0)
            std::fprintf(stderr, "The floor order was refused\n");
    }

    FileSystem m_fileSystem;
    App m_app;
    int m_orders = 0;
};

// One iteration is one frame of the construction system while a 100 x 100
// floor order hands its cells to the work queue; the counters give the
// median and the worst frame.
void BM_ConstructionHandsOutAFloor(benchmark::State& state)
{
    static FloorOrders orders;
    std::vector<double> times;
    for (auto _ : state)
        times.push_back(orders.Frame());
    state.counters["median_ms"] = Percentile(times, 0.5) * 1000.0;
    state.counters["worst_ms"] = Percentile(times, 1.0) * 1000.0;
    state.counters["orders"] = orders.Orders();
}

}  // namespace

BENCHMARK(BM_ConstructionHandsOutAFloor)->Unit(benchmark::kMillisecond)->Iterations(600);
