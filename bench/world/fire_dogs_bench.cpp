#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "cell_block_prison.h"
#include "profiler/profiler.h"
#include "world/material_library.h"
#include "world/people/dog_handler.h"
#include "world/security/patrol_system.h"
#include "world/world.h"

namespace
{

constexpr unsigned kSeed = 20261247u;
constexpr int kMapSize = 150;
constexpr int kPrisoners = 1000;
constexpr int kHandlers = 20;
// Each handler's dog route runs along a street between the blocks.
constexpr int kRouteLength = 30;
constexpr int kStreetPitch = GeneratedPrison::kBlockHeight + GeneratedPrison::kStreet;
constexpr int kStreetsDown = (kMapSize - GeneratedPrison::kStreet) / kStreetPitch;
// The fire: the bottom street's four rows, 75 cells along.
constexpr int kFireLeft = 40;
constexpr int kFireWidth = 75;
constexpr int kFireTop = kStreetsDown * kStreetPitch;
constexpr int kFireCells = kFireWidth * GeneratedPrison::kStreet;
constexpr int kWarmUpFrames = 120;
constexpr const char* kPatrolSearch = "SearchForPatrol";

// The time spent in every profile section of the name below the element.
double SectionTime(const ProfiledElement& element, const std::string& name)
{
    double total = element.m_name == name ? element.m_currentTime : 0.0;
    for (int i = 0; i < element.m_children.Size(); ++i)
    {
        if (element.m_children.ValidIndex(i))
            total += SectionTime(*element.m_children[i], name);
    }
    return total;
}

// A 150 x 150 prison of 1,000 prisoners in holding cells, 20 dog handlers
// each with a dog route of his own along a street, and a 300-cell fire
// burning on the bottom street.
class FireDogsPrison : public CellBlockPrison
{
public:
    FireDogsPrison() : CellBlockPrison(kMapSize, kSeed)
    {
        World& world = GetWorld();
        for (int i = 0; i < kPrisoners; ++i)
            AddPrisoner();
        PatrolSystem& patrols = *world.m_patrolSystem;
        for (int i = 0; i < kHandlers; ++i)
        {
            // Routes share the streets, side by side along and across them.
            const int y = (i % kStreetsDown) * kStreetPitch + (i / kStreetsDown);
            const int left = GeneratedPrison::kStreet + (i / kStreetsDown) * (kRouteLength + 10);
            for (int x = left; x < left + kRouteLength; ++x)
                patrols.SetDogRoute(x, y, true);
            AddBenchObject(world, WorldObject::TypeEntityDogHandler, Vector2(left + 0.5f, y + 0.5f));
        }
        for (int x = kFireLeft; x < kFireLeft + kFireWidth; ++x)
        {
            for (int y = kFireTop; y < kFireTop + GeneratedPrison::kStreet; ++y)
                MaterialLibrary::ApplyObject(x, y, Vector2(0.0f, 1.0f), WorldObject::TypeFire, false);
        }
        for (int frame = 0; frame < kWarmUpFrames; ++frame)
            Update();
    }
};

// One world update while the handlers patrol and search and the fire burns:
// the median and the worst, and the share of the time their searches for a
// dog route take.
void BM_WorldUpdateWithDogsAndFire(benchmark::State& state)
{
    auto prison = std::make_unique<FireDogsPrison>();
    Profiler::Start();
    // Sections are timed only below expanded ones.
    for (int frame = 0; frame < 3; ++frame)
    {
        prison->Update();
        g_profiler->ExpandAll();
    }
    g_profiler->GetRootElement()->Advance();
    std::vector<double> times;
    for (auto _ : state)
    {
        const double elapsed = prison->Update();
        times.push_back(elapsed);
        state.SetIterationTime(elapsed);
    }
    double total = 0.0;
    for (double time : times)
        total += time;
    const double searching = SectionTime(*g_profiler->GetRootElement(), kPatrolSearch);
    Profiler::Stop();
    state.counters["median_ms"] = Percentile(times, 0.5) * 1000.0;
    state.counters["worst_ms"] = times.empty() ? 0.0 : *std::max_element(times.begin(), times.end()) * 1000.0;
    state.counters["patrol_search_pct"] = total > 0.0 ? searching / total * 100.0 : 0.0;
    state.counters["fire_cells"] = kFireCells;
}
BENCHMARK(BM_WorldUpdateWithDogsAndFire)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

// One handler's search for the dog route cell walked longest ago, over the
// whole 150 x 150 map.
void BM_SearchForDogPatrol(benchmark::State& state)
{
    auto prison = std::make_unique<FireDogsPrison>();
    prison->Update();
    World& world = prison->GetWorld();
    DogHandler* handler = nullptr;
    for (int i = 0; i < world.m_objects.Size() && !handler; ++i)
        handler = world.m_objects.ValidIndex(i) ? dynamic_cast<DogHandler*>(world.m_objects[i]) : nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(handler->SearchForDogPatrol());
}
BENCHMARK(BM_SearchForDogPatrol)->Unit(benchmark::kMicrosecond);

}  // namespace
