// The needs report's recount, once a frame while it is open, on a 200 x 160
// prison of 1,000 prisoners whose needs have grown for a day: every object
// of the world walked, every prisoner's needs banded.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

#include "app.h"
#include "filesys/file_system.h"
#include "generated_prison.h"
#include "interface/needs_report.h"
#include "source_paths.h"
#include "world/people/needs_system.h"
#include "world/people/prisoner.h"
#include "world/world.h"

namespace
{

constexpr int kMapW = 200;
constexpr int kMapH = 160;
constexpr unsigned kSeed = 2000u;
constexpr int kPrisoners = 1000;

void BM_NeedsReportRecountFrame(benchmark::State& state)
{
    if (chdir(HALVORN_SOURCE_ROOT) != 0)
        std::perror("chdir");
    FileSystem fileSystem;
    g_fileSystem = &fileSystem;
    {
        App app;
        app.m_world = new World();
        app.m_world->Initialise(kMapW, kMapH);
        GeneratedPrison prison(app.m_world, kSeed);
        for (int i = 0; i < kPrisoners; ++i)
        {
            auto* prisoner = dynamic_cast<Prisoner*>(WorldObject::Create(WorldObject::TypeEntityPrisoner));
            prisoner->m_pos = prison.RandomOpenPoint();
            app.m_world->AddObject(prisoner);
            // Spread over every band, so each branch of the banding is taken.
            for (int n = 0; n < prisoner->m_needs.m_needs.Size(); ++n)
                prisoner->m_needs.m_needs[n]->m_charge = static_cast<float>((i * 7 + n * 13) % 101);
        }

        NeedsWindow report;
        float food = 0.0f;
        for (auto _ : state)
        {
            report.UpdateNeedsLists();
            food = report.GetCounts(EntityNeedsLibrary::NeedFood)[NeedsWindow::BandCritical];
            benchmark::DoNotOptimize(food);
        }
        state.counters["critical food"] = food;
    }
    g_fileSystem = nullptr;
}
BENCHMARK(BM_NeedsReportRecountFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
