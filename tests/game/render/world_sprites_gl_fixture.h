#pragma once

#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <vector>

#include "app.h"
#include "debug/slice_clock.h"
#include "preferences.h"
#include "render/gl_test_window.h"
#include "render/world_renderer.h"
#include "renderer_gl_fixture.h"
#include "source_paths.h"
#include "still_clock.h"
#include "world/world.h"

// A world the size of the test window at sixteen pixels a cell, all of it in
// view, with the world renderer's sprite banks made from the shipped
// pictures, for drawings that use the "Objects" sprites.
class WorldSpritesGlFixture : public RendererGlFixture
{
protected:
    static constexpr int kCell = 16;
    static constexpr int kMapW = GlTestWindow::kWidth / kCell;
    static constexpr int kMapH = GlTestWindow::kHeight / kCell;

    void SetUp() override
    {
        // The world reads the material file from the source tree.
        ASSERT_EQ(chdir(HALVORN_SOURCE_ROOT), 0);
        RendererGlFixture::SetUp();
        // The halved atlas: quicker to compose, with the same sprites.
        g_preferences.m_safeMode = true;
        g_app = &m_app;
        m_app.m_world = new World;
        m_app.m_world->Initialise(kMapW, kMapH);
        m_app.m_interface.m_camera.x = kMapW / 2.0f;
        m_app.m_interface.m_camera.y = kMapH / 2.0f;
        testing::internal::CaptureStderr();
        m_app.m_worldRenderer.SetupSpriteBanks();
        testing::internal::GetCapturedStderr();
    }
    void TearDown() override
    {
        delete m_app.m_world;
        m_app.m_world = nullptr;
        g_app = nullptr;
        g_preferences.m_safeMode = false;
        RendererGlFixture::TearDown();
    }

    // A black frame scaled to the fixture's cells, ready to draw in world units.
    static void StartCellFrame()
    {
        GlTestWindow::StartPixelFrame();
        glScalef(kCell, kCell, 1.0f);
    }

    World& TheMap() { return *m_app.m_world; }

    // A pixel of a frame read back, counted from the top left.
    static Colour Pixel(const std::vector<Colour>& frame, int px, int py)
    {
        return frame[static_cast<size_t>(py) * GlTestWindow::kWidth + px];
    }
    static bool IsBlack(const Colour& c) { return c.m_r == 0 && c.m_g == 0 && c.m_b == 0; }

    App m_app;
};
