#pragma once

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>

#include "filesys/file_system.h"
#include "render/gl_test_window.h"
#include "render/renderer.h"
#include "resource/resource.h"

// The test window's pixel frame with the game's renderer on it, alpha
// blending on, as the world renderer's passes leave it.
class RendererGlFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GlTestWindow::StartPixelFrame();
        g_fileSystem = &m_fileSystem;
        m_resource = std::make_unique<Resource>();
        g_resource = m_resource.get();
        m_renderer.reset(Renderer::Create());
        g_renderer = m_renderer.get();
        glEnable(GL_BLEND);
        g_renderer->SetBlendMode(BlendModeNormal);
    }
    void TearDown() override
    {
        m_renderer.reset();
        g_renderer = nullptr;
        m_resource.reset();
        g_resource = nullptr;
        g_fileSystem = nullptr;
    }

    FileSystem m_fileSystem;
    std::unique_ptr<Resource> m_resource;
    std::unique_ptr<Renderer> m_renderer;
};
