#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include "preferences.h"
#include "source_paths.h"
#include "startup.h"

// The game started once for every run, as main starts it, in a home of its
// own and a window of the given size. Needs an X server.
inline void StartBenchGame(int windowW, int windowH)
{
    static bool started = false;
    if (started)
        return;
    started = true;
    char pattern[] = "/tmp/halvorn_bench_XXXXXX";
    if (!mkdtemp(pattern))
        std::perror("mkdtemp");
    setenv("HOME", pattern, 1);
    if (chdir(HALVORN_SOURCE_ROOT) != 0)
        std::perror("chdir");
    // A later start at a chosen size: the preferences file is missing, so
    // loading keeps these.
    g_preferences.m_firstTime = false;
    g_preferences.m_screenW = windowW;
    g_preferences.m_screenH = windowH;
    g_preferences.m_screenWindowed = true;
    StartUp();
}
