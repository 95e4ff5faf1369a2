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
constexpr int kBuildingW = 60;
constexpr int kBuildingH = 40;
// Frames of a game running at 60 a second, paused: only the orders go on.
constexpr float kFrameSeconds = 1.0f / 60.0f;
// Enough for every floor ordered, whose price is paid once it is handed out.
constexpr int kBalance = 1000000000;

// A paused map whose construction system is stepped and timed frame by frame.
class ConstructionSite
{
public:
    ConstructionSite()
    {
        InitialiseHighResTime();
        NewBenchWorld(m_app, m_fileSystem, kMapSize);
    }

protected:
    ConstructionSystem& Construction()
    {
        g_app = &m_app;
        return *m_app.m_world->m_constructionSystem;
    }

    // One frame of the construction system; its seconds.
    double TimedUpdate()
    {
        ConstructionSystem& construction = Construction();
        const double start = GetHighResTime();
        construction.Update(kFrameSeconds);
        return GetHighResTime() - start;
    }

    FileSystem m_fileSystem;
    App m_app;
};

// The player orders a 100 x 100 floor, and orders it again as soon as it
// has been handed out, from an empty queue.
class FloorOrders : public ConstructionSite
{
public:
    double Frame()
    {
        if (Construction().m_jobs.Size() == 0)
            OrderFloor(Construction());
        return TimedUpdate();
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

    int m_orders = 0;
};

// A 60 x 40 building without an entrance and with no one to build it: its
// foundations pass over the rectangle again and again, checking every cell,
// its jobs and its entrances, as a building waiting for its door does.
class BuildingFrames : public ConstructionSite
{
public:
    BuildingFrames()
    {
        Construction().Propose_Construction(MaterialLibrary::MaterialBuilding, kFloorStart, kFloorStart, kBuildingW,
                                            kBuildingH);
        Construction().Commit();
        if (Construction().m_jobs.Size() == 0)
            std::fprintf(stderr, "The building was refused\n");
    }

    double Frame() { return TimedUpdate(); }
};

// One iteration is one frame of the site; the counters give the median and the worst frame.
template <class Site>
void TimeFrames(benchmark::State& state, Site& site)
{
    std::vector<double> times;
    for (auto _ : state)
        times.push_back(site.Frame());
    state.counters["median_ms"] = Percentile(times, 0.5) * 1000.0;
    state.counters["worst_ms"] = Percentile(times, 1.0) * 1000.0;
}

// Frames of the construction system while a 100 x 100 floor order hands
// its cells to the work queue.
void BM_ConstructionHandsOutAFloor(benchmark::State& state)
{
    static FloorOrders orders;
    TimeFrames(state, orders);
    state.counters["orders"] = orders.Orders();
}

// Frames of the construction system while a 60 x 40 building runs its
// framing passes, the first one (which queues every cell) included.
void BM_ConstructionFramesABuilding(benchmark::State& state)
{
    static BuildingFrames building;
    TimeFrames(state, building);
}

}  // namespace

BENCHMARK(BM_ConstructionHandsOutAFloor)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_ConstructionFramesABuilding)->Unit(benchmark::kMillisecond)->Iterations(600);
