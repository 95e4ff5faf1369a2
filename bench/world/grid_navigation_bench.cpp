#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "app.h"
#include "debug/hi_res_time.h"
#include "filesys/file_system.h"
#include "generated_prison.h"
#include "plain_route.h"
#include "source_paths.h"
#include "world/grid_navigation_system.h"
#include "world/security/sector_system.h"
#include "world/world.h"

namespace
{

constexpr unsigned kSeed = 20240613u;
constexpr int kPairs = 512;
// Routes queued at once when measuring the time slices.
constexpr int kQueuedRoutes = 1000;
// Flags of an ordinary prisoner: every jail door costs him.
constexpr int kPrisonerFlags = 0;

// One world per map size, with a prison on it and its sector map done, kept
// for the whole run; the application object names the world being measured.
class BenchPrison
{
public:
    explicit BenchPrison(int size)
    {
        g_app = &m_app;
        // The application owns its world and deletes it with itself.
        m_app.m_world = new World();
        World& world = *m_app.m_world;
        world.Initialise(size, size);
        m_prison = std::make_unique<GeneratedPrison>(&world, kSeed);
        world.m_wallsChanged = true;
        world.m_sectorSystem->Update(0.0f);
        world.m_wallsChanged = false;
        while (world.m_sectorSystem->IsBroadcastRunning())
            world.m_sectorSystem->Update(0.0f);
        for (int i = 0; i < kPairs; ++i)
        {
            Vector2 from = m_prison->RandomOpenPoint();
            m_pairs.emplace_back(from, m_prison->RandomOpenPoint());
        }
        // Across the prison: from its top left quarter to its bottom right one.
        const float quarter = size / 4.0f;
        while (static_cast<int>(m_crossPairs.size()) < kPairs)
        {
            Vector2 from = m_prison->RandomOpenPoint();
            Vector2 to = m_prison->RandomOpenPoint();
            if (from.x < quarter && from.y < quarter && to.x > size - quarter && to.y > size - quarter)
                m_crossPairs.emplace_back(from, to);
        }
    }

    void Activate() { g_app = &m_app; }

    World& GetWorld() { return *m_app.m_world; }
    const std::vector<std::pair<Vector2, Vector2>>& Pairs(bool across) const { return across ? m_crossPairs : m_pairs; }

private:
    App m_app;
    std::unique_ptr<GeneratedPrison> m_prison;
    std::vector<std::pair<Vector2, Vector2>> m_pairs;
    std::vector<std::pair<Vector2, Vector2>> m_crossPairs;
};

BenchPrison& Prison(int size)
{
    static bool started = false;
    static FileSystem fileSystem;
    if (!started)
    {
        started = true;
        InitialiseHighResTime();
        // The world reads "data/materials.txt" from the working folder.
        if (chdir(HALVORN_SOURCE_ROOT) != 0)
            std::perror("chdir");
        g_fileSystem = &fileSystem;
    }
    static std::map<int, std::unique_ptr<BenchPrison>> prisons;
    std::unique_ptr<BenchPrison>& prison = prisons[size];
    if (!prison)
        prison = std::make_unique<BenchPrison>(size);
    prison->Activate();
    return *prison;
}

// Random pairs (or pairs across the prison, second argument 1) one at a
// time through the route finder, frames until done.
void BM_TimeSlicedRoute(benchmark::State& state)
{
    BenchPrison& prison = Prison(static_cast<int>(state.range(0)));
    const auto& pairs = prison.Pairs(state.range(1) != 0);
    GridNavigationSystem* nav = prison.GetWorld().m_navigationSystem.get();
    size_t next = 0;
    int found = 0;
    std::vector<double> searches;
    // The first route of a walker asks for the landmark tables that lead his
    // later searches, built in the frames after it, as early in a game: the
    // frames until they are ready are timed apart.
    double warmStart = GetHighResTime();
    ObjectId warmUp = nav->NewRoute(pairs[0].first, pairs[0].second, ObjectId(), kPrisonerFlags, 1.0f);
    int warmFrames = 0;
    for (; nav->QueueSize() > 0 || nav->BuildsLandmarks(); ++warmFrames)
        nav->Update();
    nav->ReleaseRoute(warmUp);
    state.counters["tables_ms"] = (GetHighResTime() - warmStart) * 1e3;
    state.counters["tables_frames"] = warmFrames;
    for (auto _ : state)
    {
        const auto& pair = pairs[next++ % pairs.size()];
        ObjectId id = nav->NewRoute(pair.first, pair.second, ObjectId(), kPrisonerFlags, 1.0f);
        while (nav->QueueSize() > 0)
            nav->Update();
        GridNavigationRoute* route = nav->GetRoute(id);
        found += route->m_result == GridNavigationRoute::ResultFound;
        searches.push_back(route->m_workTime);
        nav->ReleaseRoute(id);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
    // The search time of each route, as the route itself counted it.
    std::sort(searches.begin(), searches.end());
    state.counters["median_search_us"] = searches[searches.size() / 2] * 1e6;
    state.counters["p90_search_us"] = searches[searches.size() * 9 / 10] * 1e6;
    state.counters["longest_search_us"] = searches.back() * 1e6;
}

// The same pairs through a plain A* over the same cell rules.
void BM_PlainAStar(benchmark::State& state)
{
    BenchPrison& prison = Prison(static_cast<int>(state.range(0)));
    const auto& pairs = prison.Pairs(state.range(1) != 0);
    size_t next = 0;
    int found = 0;
    for (auto _ : state)
    {
        const auto& pair = pairs[next++ % pairs.size()];
        found += FindPlainRoute(prison.GetWorld(), pair.first, pair.second, kPrisonerFlags).m_found;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A thousand routes queued at once and worked off frame by frame: the
// longest frame against the frame budget.
void BM_QueuedRouteFrames(benchmark::State& state)
{
    BenchPrison& prison = Prison(static_cast<int>(state.range(0)));
    GridNavigationSystem* nav = prison.GetWorld().m_navigationSystem.get();
    double longestFrame = 0.0;
    double longestFrameCpu = 0.0;
    double frames = 0.0;
    for (auto _ : state)
    {
        std::vector<ObjectId> ids;
        for (int i = 0; i < kQueuedRoutes; ++i)
        {
            const auto& pair = prison.Pairs(false)[static_cast<size_t>(i) % kPairs];
            ids.push_back(nav->NewRoute(pair.first, pair.second, ObjectId(), kPrisonerFlags, 1.0f));
        }
        while (nav->QueueSize() > 0)
        {
            double start = GetHighResTime();
            double startCpu = ThreadSeconds();
            nav->Update();
            longestFrame = std::max(longestFrame, GetHighResTime() - start);
            longestFrameCpu = std::max(longestFrameCpu, ThreadSeconds() - startCpu);
            ++frames;
        }
        for (const ObjectId& id : ids)
            nav->ReleaseRoute(id);
    }
    state.SetItemsProcessed(state.iterations() * kQueuedRoutes);
    state.counters["budget_ms"] = nav->FrameBudget() * 1e3;
    // Wall time includes the moments the machine ran something else; the
    // thread's own time is what the frame itself took.
    state.counters["longest_frame_ms"] = longestFrame * 1e3;
    state.counters["longest_frame_cpu_ms"] = longestFrameCpu * 1e3;
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}

}  // namespace

// Each pair once, so both finders are timed over exactly the same routes.
BENCHMARK(BM_TimeSlicedRoute)
    ->ArgsProduct({{100, 200}, {0, 1}})
    ->ArgNames({"size", "across"})
    ->Iterations(kPairs)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainAStar)
    ->ArgsProduct({{100, 200}, {0, 1}})
    ->ArgNames({"size", "across"})
    ->Iterations(kPairs)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueuedRouteFrames)->Arg(100)->Arg(200)->ArgName("size")->Unit(benchmark::kMillisecond)->Iterations(3);
