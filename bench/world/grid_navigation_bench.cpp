#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <queue>
#include <utility>
#include <vector>

#include "app.h"
#include "debug/hi_res_time.h"
#include "filesys/file_system.h"
#include "generated_prison.h"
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

// The same pairs through a plain A* over the same cell rules: a fresh node
// array and a binary heap per search, no time checks, no route table.
struct PlainNode
{
    float g = 0.0f;
    int prev = -1;
    bool open = false;
    bool closed = false;
};

bool PlainAStar(World& world, const Vector2& from, const Vector2& to, int flags)
{
    GridNavigationSystem* nav = world.m_navigationSystem.get();
    const int width = world.m_numCellsX;
    const int fromX = static_cast<int>(from.x);
    const int fromY = static_cast<int>(from.y);
    const int destX = static_cast<int>(to.x);
    const int destY = static_cast<int>(to.y);
    if (!world.m_sectorSystem->SameRegionColour(fromX, fromY, destX, destY))
        return false;
    std::vector<PlainNode> nodes(static_cast<size_t>(width) * world.m_numCellsY);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    int start = fromX + fromY * width;
    nodes[start].open = true;
    open.emplace((to - from).Mag(), start);
    while (!open.empty())
    {
        int index = open.top().second;
        open.pop();
        PlainNode& node = nodes[index];
        if (node.closed)
            continue;
        node.closed = true;
        int x = index % width;
        int y = index / width;
        if (x == destX && y == destY)
            return true;
        for (int dx = -1; dx <= 1; ++dx)
        {
            for (int dy = -1; dy <= 1; ++dy)
            {
                int nx = x + dx;
                int ny = y + dy;
                if ((dx == 0 && dy == 0) || !world.ValidCell(nx, ny))
                    continue;
                PlainNode& next = nodes[nx + ny * width];
                if (next.open || next.closed)
                    continue;
                if (dx != 0 && dy != 0 &&
                    (world.GetCell(nx, y)->GetMaterial()->m_blockMovement ||
                     world.GetCell(x, ny)->GetMaterial()->m_blockMovement))
                    continue;
                float cost = 0.0f;
                if (!nav->CanEnterCell(nx, ny, x, y, destX, destY, flags, cost))
                    continue;
                next.open = true;
                next.g = node.g + cost;
                next.prev = index;
                open.emplace(next.g + (to - Vector2(nx + 0.5f, ny + 0.5f)).Mag(), nx + ny * width);
            }
        }
    }
    return false;
}

void BM_PlainAStar(benchmark::State& state)
{
    BenchPrison& prison = Prison(static_cast<int>(state.range(0)));
    const auto& pairs = prison.Pairs(state.range(1) != 0);
    size_t next = 0;
    int found = 0;
    for (auto _ : state)
    {
        const auto& pair = pairs[next++ % pairs.size()];
        found += PlainAStar(prison.GetWorld(), pair.first, pair.second, kPrisonerFlags);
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
