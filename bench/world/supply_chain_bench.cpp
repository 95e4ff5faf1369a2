/*
 * Times two ways of counting the goods that pending jobs have claimed, on one shared prison.
 * StockedPrison is built once through Prison(). It places objects of four kinds in turn, fills the
 * work queue with construction orders and assigns resources to every second job. One benchmark
 * runs the supply chain's CalculateShortages. The other asks the work queue about each stack, box
 * and material object.
 */
#include <benchmark/benchmark.h>

#include "bench_world.h"
#include "generated_prison.h"
#include "world/container.h"
#include "world/stack.h"
#include "world/work/supply_chain.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"

namespace
{

constexpr unsigned kSeed = 20261214u;
constexpr int kMapSize = 150;
constexpr int kObjects = 5000;
constexpr int kJobs = 2000;

// A 150 x 150 prison holding 5,000 piles, boxes, loose materials and people,
// with 2,000 jobs of which those needing bricks have claimed a pile.
class StockedPrison
{
public:
    StockedPrison()
    {
        World& world = NewBenchWorld(m_app, m_fileSystem, kMapSize);
        GeneratedPrison prison(&world, kSeed);
        const int goods[] = {WorldObject::TypeBrick, WorldObject::TypeSteel, WorldObject::TypeConcrete,
                             WorldObject::TypeIngredients};
        for (int i = 0; i < kObjects; ++i)
        {
            Vector2 at = prison.RandomOpenPoint();
            // Kinds cycle on i % 4, so each of the four gets 1,250 of the 5,000 objects.
            switch (i % 4)
            {
            case 0:
            {
                auto* stack = static_cast<Stack*>(AddBenchObject(world, WorldObject::TypeStack, at));
                // Stacks step through goods by i / 4 % 4: i = 0, 4, 8, 12 give brick, steel,
                // concrete, ingredients, and i = 16 wraps back to brick.
                stack->m_contents = goods[i / 4 % 4];
                stack->m_quantity = 10;
                break;
            }
            case 1:
                static_cast<Container*>(AddBenchObject(world, WorldObject::TypeBox, at))->m_contents = WorldObject::TypeBed;
                break;
            case 2:
                AddBenchObject(world, WorldObject::TypeBrick, at);
                break;
            default:
                AddBenchObject(world, WorldObject::TypeEntityWorkman, at);
                break;
            }
        }
        WorkQueue& queue = *world.m_workQueue;
        // Stops on the queue's size, not the request count, so more than kJobs requests are made
        // if some leave the size unchanged.
        for (int i = 0; queue.Size() < kJobs; ++i)
        {
            Vector2 at = prison.RandomOpenPoint();
            queue.Request_Construction(static_cast<int>(at.x), static_cast<int>(at.y),
                                       i % 2 ? MaterialLibrary::MaterialBrickWall : MaterialLibrary::MaterialConcreteTiles);
        }
        // Even indices only: 1,000 of the 2,000 jobs get resources.
        for (int i = 0; i < queue.Size(); i += 2)
            queue.AssignJobResources(queue.GetJob(i));
    }

    World& GetWorld()
    {
        // Set on every call, so world code run afterwards reaches this prison's app.
        g_app = &m_app;
        return *m_app.m_world;
    }

private:
    FileSystem m_fileSystem;
    App m_app;
};

StockedPrison& Prison()
{
    // Built on first use and kept, which keeps construction outside every timed loop.
    static StockedPrison prison;
    return prison;
}

// The census as every tick takes it: one pass over the jobs, one over the objects.
void BM_SupplyChainCensus(benchmark::State& state)
{
    World& world = Prison().GetWorld();
    Supplychain& chain = *world.m_supplyChain;
    for (auto _ : state)
        chain.CalculateShortages();
    // These counters reflect the last census taken in the loop.
    state.counters["objects"] = kObjects;
    state.counters["jobs"] = world.m_workQueue->Size();
    state.counters["bricks_in_use"] = chain.m_inUse[WorldObject::TypeBrick];
}

// The same figures asked object by object of the work queue, which walks
// every job for each pile and box: what the single pass replaces.
void BM_SupplyChainCensusObjectByObject(benchmark::State& state)
{
    World& world = Prison().GetWorld();
    WorkQueue& queue = *world.m_workQueue;
    int inUse = 0;
    for (auto _ : state)
    {
        // Reset each round, so in_use reports one pass, not a running total.
        inUse = 0;
        for (int i = 0; i < world.m_objects.Size(); ++i)
        {
            // Slots without a live object are skipped.
            if (!world.m_objects.ValidIndex(i))
                continue;
            WorldObject* object = world.m_objects[i];
            if (object->m_type == WorldObject::TypeStack)
                inUse += queue.CountJobsTakingFromStack(static_cast<Stack*>(object));
            else if (object->m_type == WorldObject::TypeBox || WorldObject::IsMaterial(object->m_type))
                inUse += queue.IsObjectDueToBeConsumed(object) ? 1 : 0;
        }
        // Keeps the count in use, so the loop is not optimised away.
        benchmark::DoNotOptimize(inUse);
    }
    state.counters["in_use"] = inUse;
}

}  // namespace

BENCHMARK(BM_SupplyChainCensus)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SupplyChainCensusObjectByObject)->Unit(benchmark::kMicrosecond);
