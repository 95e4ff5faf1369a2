#pragma once

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>

#include "gucci/window_manager.h"
#include "math/colour.h"
#include "render/renderer.h"
#include "resource/bitmap.h"
#include "resource/resource.h"

// A real window of the given size with the renderer on it, set up as start-up
// leaves it: 2D projection in window pixels, blending on, cleared to black.
// ctest runs every test in a process of its own under the test X server.
class RenderWindowTest : public ::testing::Test
{
protected:
    explicit RenderWindowTest(int width = 320, int height = 240) : m_width(width), m_height(height) {}

    void SetUp() override
    {
        g_windowManager = WindowManager::Create();
        testing::internal::CaptureStderr();
        bool opened = g_windowManager->CreateWin(m_width, m_height, true, 32, 60, 24, "Halvorn");
        std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(opened) << log;
        g_resource = new Resource();
        g_renderer = Renderer::Create();
        glEnable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        g_renderer->SetBlendMode(BlendModeNormal);
        g_renderer->Set2DProjection(0, static_cast<float>(m_width), static_cast<float>(m_height), 0);
        glClearColor(0, 0, 0, 1);
        g_renderer->ClearScreen(true, true);
    }

    void TearDown() override
    {
        delete g_renderer;
        g_renderer = nullptr;
        delete g_resource;
        g_resource = nullptr;
        delete g_windowManager;
        g_windowManager = nullptr;
    }

    // The window's pixels, read through the renderer.
    Bitmap ReadWindow()
    {
        glFinish();
        Bitmap bitmap;
        EXPECT_TRUE(g_renderer->CopyToBmp(bitmap));
        return bitmap;
    }

    // The pixel at (x, y) of a bottom-first bitmap, y counted from the top.
    static Colour At(const Bitmap& bitmap, int x, int y) { return bitmap.GetPixel(x, bitmap.m_height - 1 - y); }

    static bool Near(const Colour& a, const Colour& b, int tolerance = 2)
    {
        return std::abs(a.m_r - b.m_r) <= tolerance && std::abs(a.m_g - b.m_g) <= tolerance &&
               std::abs(a.m_b - b.m_b) <= tolerance;
    }

    int m_width;
    int m_height;
};

inline std::ostream& operator<<(std::ostream& out, const Colour& c)
{
    return out << "(" << int(c.m_r) << ", " << int(c.m_g) << ", " << int(c.m_b) << ", " << int(c.m_a) << ")";
}
