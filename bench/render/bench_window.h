#pragma once

#include <unistd.h>

#include "filesys/file_system.h"
#include "gucci/window_manager.h"
#include "render/renderer.h"
#include "resource/resource.h"
#include "source_paths.h"

// The window, file system, resources and renderer that the frame benchmarks
// draw with, reading data from the source tree. False without an X server.
inline bool OpenBenchWindow(int width, int height)
{
    if (chdir(HALVORN_SOURCE_ROOT) != 0)
        return false;
    g_windowManager = WindowManager::Create();
    if (!g_windowManager->CreateWin(width, height, true, 32, 60, 24, "Halvorn bench"))
        return false;
    g_fileSystem = new FileSystem();
    g_resource = new Resource();
    g_renderer = Renderer::Create();
    return true;
}
