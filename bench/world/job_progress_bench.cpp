#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "bench_world.h"
#include "debug/hi_res_time.h"
#include "profiler/profiler.h"
#include "world/grid_navigation_system.h"
#include "world/people/entity.h"
#include "world/stack.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"

namespace
{

constexpr int kMapSize = 80;
constexpr int kPrisonSize = 150;
constexpr int kBlock = 40;
constexpr int kBlockStart = 20;
constexpr int kWorkmen = 200;
constexpr int kPiles = 40;
constexpr float kFrame = 0.1f;

// 200 workmen building a 40 x 40 block: brick walls round it and a floor
// inside, from piles of bricks along the road, far enough from most of the
// block to be hauled whole. The block is ordered again whenever it is
// finished, so every frame has work in it.
class BuildingSite
{
public:
    explicit BuildingSite(int mapSize)
    {
        InitialiseHighResTime();
        World& world = NewBenchWorld(m_app, m_fileSystem, mapSize);
        world.m_immediateMaterials = false;
        FinishSectorMap(world);
        for (int i = 0; i < kPiles; ++i)
        {
            auto* pile = dynamic_cast<Stack*>(Add(WorldObject::TypeStack, Vector2(2.5f + i % 2, 2.5f + i)));
            pile->m_contents = WorldObject::TypeBrick;
            pile->m_quantity = 10;
            m_piles.push_back(pile);
        }
        for (int i = 0; i < kWorkmen; ++i)
            m_workmen.push_back(dynamic_cast<Entity*>(
                Add(WorldObject::TypeEntityWorkman, Vector2(8.5f + i % 10, 5.5f + i / 10 * 3.0f))));
        OrderBlock();
    }

    World& GetWorld()
    {
        g_app = &m_app;
        return *m_app.m_world;
    }

    // One frame of every workman's job and of the route finder.
    void Frame()
    {
        World& world = GetWorld();
        if (world.m_workQueue->Size() == 0)
            OrderBlock();
        for (Entity* workman : m_workmen)
        {
            if (workman->m_jobId == -1)
                workman->SearchForJob();
            else
                workman->PerformJob(kFrame);
            workman->UpdateCarrying(kFrame);
        }
        world.m_navigationSystem->Update();
        world.m_timeIndex += kFrame;
        ++m_frames;
    }

    // One frame as the application runs it: the world's update, where the
    // workmen work on their own, then the route finder. Seconds of the
    // world's update.
    double WorldFrame()
    {
        World& world = GetWorld();
        if (world.m_workQueue->Size() == 0)
            OrderBlock();
        const double start = GetHighResTime();
        world.Update(kFrame);
        const double seconds = GetHighResTime() - start;
        world.m_navigationSystem->Update();
        ++m_frames;
        return seconds;
    }

    int Jobs() { return GetWorld().m_workQueue->Size(); }
    int Finished() const { return m_finished; }

private:
    void OrderBlock()
    {
        World& world = *m_app.m_world;
        m_finished += m_ordered;
        m_ordered = 0;
        // The piles are refilled, as deliveries would.
        for (Stack* pile : m_piles)
            pile->m_quantity = 10;
        // Alternate floors, so each order changes every cell.
        const int floor = m_round++ % 2 ? MaterialLibrary::MaterialConcreteFloor : MaterialLibrary::MaterialConcreteTiles;
        for (int y = kBlockStart; y < kBlockStart + kBlock; ++y)
            for (int x = kBlockStart; x < kBlockStart + kBlock; ++x)
            {
                bool edge = x == kBlockStart || y == kBlockStart || x == kBlockStart + kBlock - 1 ||
                            y == kBlockStart + kBlock - 1;
                // The gate stays open so the block can be walked into.
                bool gate = y == kBlockStart && x == kBlockStart + kBlock / 2;
                if (edge && !gate)
                {
                    if (world.GetCell(x, y)->m_material != MaterialLibrary::MaterialBrickWall)
                        world.m_workQueue->Request_Construction(x, y, MaterialLibrary::MaterialBrickWall);
                }
                else
                    world.m_workQueue->Request_Construction(x, y, floor);
            }
        m_ordered = world.m_workQueue->Size();
    }

    WorldObject* Add(int type, const Vector2& at) { return AddBenchObject(*m_app.m_world, type, at); }

    FileSystem m_fileSystem;
    App m_app;
    std::vector<Entity*> m_workmen;
    std::vector<Stack*> m_piles;
    int m_round = 0;
    int m_ordered = 0;
    int m_finished = 0;
    int m_frames = 0;
};

BuildingSite& Site()
{
    static BuildingSite site(kMapSize);
    return site;
}

// The profiled sections under the root, in milliseconds per update.
void CollectSections(ProfiledElement* element, const std::string& path, int updates,
                     std::vector<std::pair<std::string, double>>& out)
{
    for (int i = 0; i < element->m_children.Size(); ++i)
    {
        if (!element->m_children.ValidIndex(i))
            continue;
        ProfiledElement* child = element->m_children[i];
        const std::string name = path.empty() ? child->m_name : path + "/" + child->m_name;
        out.emplace_back(name, child->m_currentTime * 1000.0 / updates);
        CollectSections(child, name, updates, out);
    }
}

// One iteration is one world frame of 200 workmen at their jobs.
void BM_WorkmenBuildABlock(benchmark::State& state)
{
    BuildingSite& site = Site();
    for (auto _ : state)
        site.Frame();
    state.counters["updates_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["jobs_left"] = site.Jobs();
    state.counters["jobs_done"] = site.Finished();
}

}  // namespace

BENCHMARK(BM_WorkmenBuildABlock)->Unit(benchmark::kMillisecond);

// One iteration is one world update of 200 workmen hauling and building on a
// 150 x 150 prison, on one core; the counters give the median and the 95th
// percentile of the update and the sections of its profile that take most.
void BM_WorkmenHaulAndBuild(benchmark::State& state)
{
    static BuildingSite site(kPrisonSize);
    // Sections are timed once the profiler has seen them expanded, so a few
    // frames run first.
    Profiler::Start();
    for (int warm = 0; warm < 3; ++warm)
    {
        g_profiler->ExpandAll();
        site.WorldFrame();
    }
    g_profiler->ExpandAll();
    // The warm-up frames' times are rolled away.
    g_profiler->GetRootElement()->Advance();
    std::vector<double> times;
    for (auto _ : state)
        times.push_back(site.WorldFrame());
    state.counters["median_ms"] = Percentile(times, 0.5) * 1000.0;
    state.counters["p95_ms"] = Percentile(times, 0.95) * 1000.0;
    state.counters["jobs_done"] = site.Finished();

    std::vector<std::pair<std::string, double>> sections;
    CollectSections(g_profiler->GetRootElement(), "", static_cast<int>(std::max<size_t>(times.size(), 1)), sections);
    std::sort(sections.begin(), sections.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    constexpr size_t kShownSections = 8;
    for (size_t i = 0; i < sections.size() && i < kShownSections; ++i)
        state.counters["ms " + sections[i].first] = sections[i].second;
    Profiler::Stop();
}

BENCHMARK(BM_WorkmenHaulAndBuild)->Unit(benchmark::kMillisecond)->Iterations(2000);
