#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "app.h"
#include "bench_world.h"
#include "debug/hi_res_time.h"
#include "filesys/file_system.h"
#include "generated_prison.h"
#include "math/random.h"
#include "profiler/profiler.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/people/prisoner.h"
#include "world/world.h"

// A generated prison whose block cells are holding cells, so that several
// men share one, ready to be filled with prisoners and staff. Owns its world.
class CellBlockPrison
{
public:
    static constexpr float Frame = 1.0f / 60.0f;

    // Blocks above the row firstCellRow are left unzoned, for other rooms.
    CellBlockPrison(int size, unsigned seed, int firstCellRow = 0)
    {
        InitialiseHighResTime();
        g_random.Seed(seed);
        World& world = NewBenchWorld(m_app, m_fileSystem, size);
        m_layout = new GeneratedPrison(&world, seed);
        FinishSectorMap(world);
        ZoneCells(world, firstCellRow);
    }

    ~CellBlockPrison()
    {
        g_app = &m_app;
        delete m_layout;
        delete m_app.m_world;
        m_app.m_world = nullptr;
        g_app = nullptr;
    }

    CellBlockPrison(const CellBlockPrison&) = delete;
    CellBlockPrison& operator=(const CellBlockPrison&) = delete;

    // The next prisoner, in the cell spots' order round and round, assigned
    // to the holding cell he stands in.
    Prisoner* AddPrisoner()
    {
        World& world = GetWorld();
        const WorldPosition& spot = m_cellSpots[m_numPrisoners++ % m_cellSpots.size()];
        auto* prisoner = static_cast<Prisoner*>(
            AddBenchObject(world, WorldObject::TypeEntityPrisoner, Vector2(spot.x + 0.5f, spot.y + 0.5f)));
        world.AssignPrisonerToCell(prisoner->m_id, world.GetCell(spot.x, spot.y)->m_room);
        return prisoner;
    }

    // An object of the type on a floor cell of the grounds, at random.
    WorldObject* AddAnywhere(int type) { return AddBenchObject(GetWorld(), type, m_layout->RandomOpenPoint()); }

    // One world update and the route finder's frame, as the application runs
    // them; the seconds they took.
    double Update()
    {
        g_app = &m_app;
        const double start = GetHighResTime();
        m_app.m_world->Update(Frame);
        m_app.m_world->m_navigationSystem->Update();
        return GetHighResTime() - start;
    }

    World& GetWorld() { return *m_app.m_world; }

private:
    // Every floor cell of a block's rows of cells becomes a holding cell.
    void ZoneCells(World& world, int firstRow)
    {
        for (int x = 0; x < world.m_numCellsX; ++x)
        {
            for (int y = firstRow; y < world.m_numCellsY; ++y)
            {
                if (!IsCellFloor(world, x, y))
                    continue;
                MaterialLibrary::ApplyZone(x, y, MaterialLibrary::ZoneHoldingCell, false);
                m_cellSpots.emplace_back(x, y);
            }
        }
        world.m_roomsChanged = true;
    }

    // An indoor floor cell above or below a block's corridor with a wall on
    // both sides in the row, a jail-door cell's neighbours excepted.
    static bool IsCellFloor(World& world, int x, int y)
    {
        WorldCell* cell = world.GetCell(x, y);
        if (!cell->m_indoor || cell->GetMaterial()->m_blockMovement || world.GetObject(x, y))
            return false;
        int local = (y - GeneratedPrison::kStreet) % (GeneratedPrison::kBlockHeight + GeneratedPrison::kStreet);
        int corridorTop = GeneratedPrison::kBlockHeight / 2 - 1;
        return local >= 1 && (local < corridorTop - 1 || local > corridorTop + 2) &&
               local < GeneratedPrison::kBlockHeight - 1;
    }

    App m_app;
    FileSystem m_fileSystem;
    GeneratedPrison* m_layout = nullptr;
    std::vector<WorldPosition> m_cellSpots;
    size_t m_numPrisoners = 0;
};

// Times each iteration's update; the median and 95th percentile become
// counters.
template <class UpdateOnce>
void TimeEachUpdate(benchmark::State& state, UpdateOnce update)
{
    std::vector<double> times;
    for (auto _ : state)
    {
        const double elapsed = update();
        times.push_back(elapsed);
        state.SetIterationTime(elapsed);
    }
    state.counters["median_ms"] = Percentile(times, 0.5) * 1000.0;
    state.counters["p95_ms"] = Percentile(times, 0.95) * 1000.0;
}

inline void PrintProfile(ProfiledElement* element, int depth, double frames)
{
    for (int i = 0; i < element->m_children.Size(); ++i)
    {
        if (!element->m_children.ValidIndex(i))
            continue;
        ProfiledElement* child = element->m_children[i];
        double perFrameMs = child->m_currentTime * 1000.0 / frames;
        if (perFrameMs >= 0.005)
            std::printf("%*s%-24s %8.3f ms per update\n", depth * 2, "", child->m_name.c_str(), perFrameMs);
        PrintProfile(child, depth + 1, frames);
    }
}

// The iterations' updates under the profiler, whose sections are printed:
// where the time of an update goes (the profiler's own cost included).
template <class UpdateOnce>
void ProfileEachUpdate(benchmark::State& state, UpdateOnce update)
{
    Profiler::Start();
    // Sections are timed only below expanded ones, and appear as they run.
    for (int frame = 0; frame < 3; ++frame)
    {
        update();
        g_profiler->ExpandAll();
    }
    g_profiler->GetRootElement()->Advance();
    int frames = 0;
    for (auto _ : state)
    {
        update();
        ++frames;
    }
    PrintProfile(g_profiler->GetRootElement(), 0, static_cast<double>(frames));
    Profiler::Stop();
}
