#pragma once

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "app.h"
#include "filesys/file_system.h"
#include "generated_prison.h"
#include "source_paths.h"
#include "world/people/needs_system.h"
#include "world/people/prisoner.h"
#include "world/world.h"

// The prison the report benchmarks read: a 200 x 160 map of generated
// blocks holding 1,000 prisoners whose needs have grown for a day, spread
// over every band. The shipped data is read from the source tree.
class ReportPrison
{
public:
    static constexpr int kMapW = 200;
    static constexpr int kMapH = 160;
    static constexpr unsigned kSeed = 2000u;
    static constexpr int kPrisoners = 1000;

    ReportPrison()
    {
        if (chdir(HALVORN_SOURCE_ROOT) != 0)
            std::perror("chdir");
        g_fileSystem = &m_fileSystem;
        m_app = std::make_unique<App>();
        m_app->m_world = new World();
        m_app->m_world->Initialise(kMapW, kMapH);
        GeneratedPrison prison(m_app->m_world, kSeed);
        for (int i = 0; i < kPrisoners; ++i)
        {
            auto* prisoner = dynamic_cast<Prisoner*>(WorldObject::Create(WorldObject::TypeEntityPrisoner));
            prisoner->m_pos = prison.RandomOpenPoint();
            m_app->m_world->AddObject(prisoner);
            for (int n = 0; n < prisoner->m_needs.m_needs.Size(); ++n)
                prisoner->m_needs.m_needs[n].m_charge = static_cast<float>((i * 7 + n * 13) % 101);
        }
    }
    ~ReportPrison()
    {
        m_app.reset();
        g_fileSystem = nullptr;
    }
    ReportPrison(const ReportPrison&) = delete;
    ReportPrison& operator=(const ReportPrison&) = delete;

    World& GetWorld() { return *m_app->m_world; }

private:
    FileSystem m_fileSystem;
    // Made once the file system is in place, and gone before it.
    std::unique_ptr<App> m_app;
};
