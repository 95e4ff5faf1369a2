#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "filesys/file_system.h"
#include "render/renderer.h"
#include "resource/font_set.h"
#include "resource/resource.h"
#include "source_paths.h"

// The game's renderer on the test window, reading the shipped data from the
// source tree, with verdana as the default font. Fixtures start it before
// their own set-up and stop it after their tear-down.
class GlInterfaceSetup
{
public:
    void Start()
    {
        ASSERT_EQ(chdir(HALVORN_SOURCE_ROOT), 0);
        g_fileSystem = &m_files;
        g_resource = &m_resource;
        m_renderer.reset(Renderer::Create());
        g_renderer = m_renderer.get();
        g_resource->GetFontSet("verdana")->LoadBitmapFont("data/fonts/verdana-bold.bmp", 0, 0.0f);
        g_renderer->SetDefaultFont("verdana");
    }
    void Stop()
    {
        m_renderer.reset();
        g_renderer = nullptr;
        g_resource = nullptr;
        g_fileSystem = nullptr;
    }

    FileSystem m_files;
    Resource m_resource;
    std::unique_ptr<Renderer> m_renderer;
};
