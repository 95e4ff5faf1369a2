#include <benchmark/benchmark.h>

#include <vector>

#include "bench_world.h"
#include "debug/hi_res_time.h"
#include "generated_prison.h"
#include "world/people/entity.h"
#include "world/work/work_queue.h"

namespace
{

constexpr unsigned kSeed = 20261213u;
constexpr int kMapSize = 150;
constexpr int kJobs = 2000;
constexpr int kWorkers = 500;
constexpr int kBricks = 50;

// A 150 x 150 prison with 2,000 jobs waiting and 500 staff placed at random,
// kept for the whole run.
class BusyPrison
{
public:
    BusyPrison()
    {
        InitialiseHighResTime();
        World& world = NewBenchWorld(m_app, m_fileSystem, kMapSize);
        GeneratedPrison prison(&world, kSeed);
        FinishSectorMap(world);

        for (int i = 0; i < kBricks; ++i)
            Add(WorldObject::TypeBrick, prison.RandomOpenPoint());
        WorkQueue& queue = *world.m_workQueue;
        // Mostly floors that need nothing brought, then walls that need
        // bricks, furniture to move and ground to tidy. A cell ordered twice
        // keeps one job, so orders go on until the queue is full.
        for (int i = 0; queue.Size() < kJobs; ++i)
        {
            Vector2 at = prison.RandomOpenPoint();
            int x = static_cast<int>(at.x);
            int y = static_cast<int>(at.y);
            switch (i % 10)
            {
            case 0:
                queue.Request_Construction(x, y, MaterialLibrary::MaterialBrickWall);
                break;
            case 1:
                queue.Request_MoveObject(x, y, Add(WorldObject::TypeBed, prison.RandomOpenPoint())->m_id, i % 20 == 1,
                                         false);
                break;
            case 2:
                queue.Request_ImproveCell(x, y);
                break;
            default:
                queue.Request_Construction(x, y, MaterialLibrary::MaterialConcreteTiles + i % 3);
                break;
            }
        }
        const int staff[] = {WorldObject::TypeEntityWorkman, WorldObject::TypeEntityWorkman,
                             WorldObject::TypeEntityWorkman, WorldObject::TypeEntityGardener,
                             WorldObject::TypeEntityJanitor};
        for (int i = 0; i < kWorkers; ++i)
            m_workers.push_back(dynamic_cast<Entity*>(Add(staff[i % 5], prison.RandomOpenPoint())));
        m_startTime = world.m_timeIndex;
    }

    World& GetWorld()
    {
        g_app = &m_app;
        return *m_app.m_world;
    }
    const std::vector<Entity*>& Workers() const { return m_workers; }
    // Jobs this many game minutes old: 0 reaches 5 cells, 30 the whole map.
    void SetJobAge(double minutes) { GetWorld().m_timeIndex = m_startTime + minutes; }

private:
    WorldObject* Add(int type, const Vector2& at) { return AddBenchObject(*m_app.m_world, type, at); }

    FileSystem m_fileSystem;
    App m_app;
    std::vector<Entity*> m_workers;
    double m_startTime = 0.0;
};

BusyPrison& Prison()
{
    static BusyPrison prison;
    return prison;
}

// Every worker asks for a job once and gives it back, so the queue stays the
// same from round to round. Argument: the jobs' age in game minutes.
void BM_WorkersAskForJobs(benchmark::State& state)
{
    BusyPrison& prison = Prison();
    prison.SetJobAge(static_cast<double>(state.range(0)));
    WorkQueue& queue = *prison.GetWorld().m_workQueue;
    int given = 0;
    for (auto _ : state)
    {
        given = 0;
        for (Entity* worker : prison.Workers())
        {
            int id = queue.AssignJob(worker);
            if (id != -1)
            {
                ++given;
                queue.NotifyInterupted(id);
            }
        }
    }
    state.counters["jobs"] = queue.Size();
    state.counters["given"] = given;
    state.counters["per_call_us"] = benchmark::Counter(static_cast<double>(state.iterations()) * kWorkers,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                       benchmark::Counter::kIs1000);
}

}  // namespace

BENCHMARK(BM_WorkersAskForJobs)->Arg(0)->Arg(30)->ArgName("age")->Unit(benchmark::kMillisecond);
