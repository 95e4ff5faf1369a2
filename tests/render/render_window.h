#pragma once

#include <GL/glew.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <stdlib.h>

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
        // Without this a moment's refusal by the X server makes SDL fall back
        // to a text-mode driver without OpenGL instead of failing, and the
        // window manager's retry never comes into play.
        setenv("SDL_VIDEODRIVER", "x11", 0);
        g_windowManager = WindowManager::Create();
        testing::internal::CaptureStderr();
        bool opened = g_windowManager->CreateWin(m_width, m_height, true, 32, 60, 24, "Halvorn");
        std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(opened) << log;
        PinLoadedLibraries();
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

    // The GL driver and the libraries it loads are unloaded at exit before
    // the leak checker reports; what they keep until then would show from
    // modules without a name, which no suppression can match. Pinned, they
    // stay mapped and the third-party suppressions apply.
    static void PinLoadedLibraries()
    {
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void*) {
                if (info->dlpi_name && info->dlpi_name[0] != '\0')
                    dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                return 0;
            },
            nullptr);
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
