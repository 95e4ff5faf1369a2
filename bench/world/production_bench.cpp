// One production sweep and one pass of the automatic jobs over a 150 x 150
// generated prison with 2,000 loose goods, 300 containers and 1,000
// prisoners: the work each does once every ten seconds of play.

#include <benchmark/benchmark.h>

#include "bench_world.h"
#include "generated_prison.h"
#include "world/material_library.h"
#include "world/stack.h"
#include "world/work/finance_system.h"
#include "world/work/production_system.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"

namespace
{

constexpr unsigned kSeed = 116118u;
constexpr int kMapSize = 150;
constexpr int kGoods = 2000;
constexpr int kContainers = 300;
constexpr int kPrisoners = 1000;

// Built once for the run: goods of the production rules and of storage
// lying about, the containers they go into and rooms to store them in.
class GoodsPrison
{
public:
    GoodsPrison()
    {
        World& world = NewBenchWorld(m_app, m_fileSystem, kMapSize);
        GeneratedPrison prison(&world, kSeed);
        MaterialLibrary::SetZone(2, 2, 2, 2, MaterialLibrary::ZoneKitchen);
        MaterialLibrary::SetZone(2, 130, 2, 10, MaterialLibrary::ZoneStorage);
        MaterialLibrary::SetZone(140, 2, 2, 10, MaterialLibrary::ZoneWorkshop);
        FinishSectorMap(world);

        const int goods[] = {WorldObject::TypeIngredients, WorldObject::TypeSheetMetal, WorldObject::TypeFoodTrayDirty,
                             WorldObject::TypeLicensePlate, WorldObject::TypeBrick};
        for (int i = 0; i < kGoods; ++i)
        {
            auto* pile = dynamic_cast<Stack*>(AddBenchObject(world, WorldObject::TypeStack, prison.RandomOpenPoint()));
            pile->m_contents = goods[i % 5];
            pile->m_quantity = 1 + i % 9;
            pile->m_subType = i % 3;
            // Untouched for long, so storage takes the bricks.
            pile->m_lastAccess = Stack::NeverAccessed;
        }
        const int containers[] = {WorldObject::TypeFridge, WorldObject::TypeSink, WorldObject::TypeServingTable,
                                  WorldObject::TypeWorkshopSaw, WorldObject::TypeTable};
        // Every tenth container is worn enough for a paid repair.
        world.m_financeSystem->m_balance = 100000000;
        for (int i = 0; i < kContainers; ++i)
            AddBenchObject(world, containers[i % 5], prison.RandomOpenPoint())->m_damage = i % 10 == 0 ? 0.5f : 0.0f;
        for (int i = 0; i < kPrisoners; ++i)
            AddBenchObject(world, WorldObject::TypeEntityPrisoner, prison.RandomOpenPoint());
    }

    World& GetWorld()
    {
        // Other benchmarks of the run point the application elsewhere.
        g_app = &m_app;
        return *m_app.m_world;
    }

    void ClearJobs()
    {
        WorkQueue& queue = *GetWorld().m_workQueue;
        while (queue.Size() > 0)
            queue.CancelJob(queue.GetJob(0)->m_id, false);
    }

private:
    FileSystem m_fileSystem;
    App m_app;
};

GoodsPrison& Prison()
{
    static GoodsPrison prison;
    return prison;
}

// Times one pass a iteration, each from a queue without the last one's jobs.
template <class Pass>
void TimePasses(benchmark::State& state, Pass pass)
{
    GoodsPrison& prison = Prison();
    World& world = prison.GetWorld();
    for (auto _ : state)
    {
        state.PauseTiming();
        prison.ClearJobs();
        state.ResumeTiming();
        pass(world);
    }
    state.counters["jobs"] = world.m_workQueue->Size();
}

void BM_ProductionSweep(benchmark::State& state)
{
    TimePasses(state, [](World& world) { world.m_productionSystem->Update(ProductionSystem::SweepInterval); });
}
BENCHMARK(BM_ProductionSweep)->Unit(benchmark::kMillisecond);

void BM_AutomaticJobsPass(benchmark::State& state)
{
    TimePasses(state, [](World& world) { world.m_workQueue->Update(WorkQueue::AutomaticJobInterval); });
}
BENCHMARK(BM_AutomaticJobsPass)->Unit(benchmark::kMillisecond);

}  // namespace
