#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app.h"
#include "filesys/file_system.h"
#include "source_paths.h"
#include "world/security/sector_system.h"
#include "world/world.h"
#include "world/world_object.h"

// What the world benchmarks share. A run works in the repository root, where
// worlds read their data files; each benchmark's world is owned and named by
// an application object of its own, which it points g_app at again whenever
// it measures, as other benchmarks of the run point it elsewhere.

// A new world of size x size cells, owned by the application object.
inline World& NewBenchWorld(App& app, FileSystem& fileSystem, int size)
{
    if (chdir(HALVORN_SOURCE_ROOT) != 0)
        std::perror("chdir");
    g_fileSystem = &fileSystem;
    g_app = &app;
    app.m_world = new World();
    app.m_world->Initialise(size, size);
    return *app.m_world;
}

// Floods the sector map to the end, as the frames after a wall change would.
inline void FinishSectorMap(World& world)
{
    world.m_wallsChanged = true;
    world.m_sectorSystem->Update(0.0f);
    world.m_wallsChanged = false;
    while (world.m_sectorSystem->IsBroadcastRunning())
        world.m_sectorSystem->Update(0.0f);
}

// A new object of the type at the point, added to the world.
inline WorldObject* AddBenchObject(World& world, int type, const Vector2& at)
{
    WorldObject* object = WorldObject::Create(type);
    object->m_pos = at;
    world.AddObject(object);
    return object;
}

// The value below which the share of the times lies (0.5 the median, 0.95
// the 95th percentile); 0 when there are none.
inline double Percentile(std::vector<double> times, double share)
{
    if (times.empty())
        return 0.0;
    std::sort(times.begin(), times.end());
    return times[static_cast<size_t>(share * static_cast<double>(times.size() - 1))];
}
