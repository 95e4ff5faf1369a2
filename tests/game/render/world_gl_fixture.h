#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include "app.h"
#include "renderer_gl_fixture.h"
#include "source_paths.h"
#include "world/world.h"

// A world of the size given, named by g_app and the whole of it in view, on
// the renderer fixture's window; the world reads the material file from the
// source tree.
class WorldGlFixture : public RendererGlFixture
{
protected:
    WorldGlFixture(int width, int height) : m_mapW(width), m_mapH(height) {}

    void SetUp() override
    {
        ASSERT_EQ(chdir(HALVORN_SOURCE_ROOT), 0);
        RendererGlFixture::SetUp();
        g_app = &m_app;
        m_app.m_world = new World;
        m_app.m_world->Initialise(m_mapW, m_mapH);
        m_app.m_interface.m_camera.x = m_mapW / 2.0f;
        m_app.m_interface.m_camera.y = m_mapH / 2.0f;
    }
    void TearDown() override
    {
        delete m_app.m_world;
        m_app.m_world = nullptr;
        g_app = nullptr;
        RendererGlFixture::TearDown();
    }

    World& TheMap() { return *m_app.m_world; }

    App m_app;

private:
    int m_mapW;
    int m_mapH;
};
