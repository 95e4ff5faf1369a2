#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app.h"
#include "preferences.h"
#include "render/renderer.h"
#include "resource/bitmap.h"
#include "sound/sound_system.h"
#include "source_paths.h"
#include "startup.h"

// The game in its real window, one per process, and its frames read back
// from the buffer they are drawn into, for tests that judge what the player
// sees.

// Starts the game as main does, windowed at the size, in a fresh home whose
// path it returns; a later start, so a prison rather than the campaign.
inline std::string StartWindowedGame(int width, int height)
{
    char pattern[] = "/tmp/halvorn_view_XXXXXX";
    EXPECT_NE(mkdtemp(pattern), nullptr);
    setenv("HOME", pattern, 1);
    // The game's data is beside the program; here the source tree's.
    EXPECT_EQ(chdir(HALVORN_SOURCE_ROOT), 0);
    // The missing preferences file keeps these.
    g_preferences.m_firstTime = false;
    g_preferences.m_screenW = width;
    g_preferences.m_screenH = height;
    g_preferences.m_screenWindowed = true;
    StartUp();
    return pattern;
}

inline void EndWindowedGame(const std::string& home)
{
    // Leaks are looked for while the graphics driver is still loaded, so
    // that the suppressions can name its allocations.
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    // The mixing thread ends before the program's statics are torn down
    // under it, as at the end of the game's own run.
    delete g_soundSystem;
    g_soundSystem = nullptr;
    std::filesystem::remove_all(home);
}

// The grey frames are cleared to, where nothing is drawn.
inline const Colour kClearGrey(25, 25, 25, 255);

inline bool Near(const Colour& a, const Colour& b, int tolerance)
{
    return std::abs(a.m_r - b.m_r) <= tolerance && std::abs(a.m_g - b.m_g) <= tolerance &&
           std::abs(a.m_b - b.m_b) <= tolerance;
}

inline std::string Describe(const Colour& c)
{
    return "(" + std::to_string(c.m_r) + ", " + std::to_string(c.m_g) + ", " + std::to_string(c.m_b) + ")";
}

// One frame of the game as its buffer holds it, with the view it showed.
struct Frame
{
    std::vector<Colour> m_pixels;
    int m_width = 0;
    int m_height = 0;
    float m_left = 0.0f, m_right = 0.0f, m_top = 0.0f, m_bottom = 0.0f;

    bool Contains(float x, float y) const { return x >= m_left && x < m_right && y >= m_top && y < m_bottom; }
    // The pixel at the window position, rows from the top.
    const Colour& Pixel(int x, int y) const { return m_pixels[static_cast<size_t>(y * m_width + x)]; }
    // The window position showing the world position.
    int PixelX(float x) const { return static_cast<int>((x - m_left) / (m_right - m_left) * static_cast<float>(m_width)); }
    int PixelY(float y) const { return static_cast<int>((y - m_top) / (m_bottom - m_top) * static_cast<float>(m_height)); }
    // The pixel showing the world position.
    const Colour& At(float x, float y) const { return Pixel(PixelX(x), PixelY(y)); }
    // How many pixels of the world rectangle differ from the other frame's.
    int CountDiffering(const Frame& other, float x, float y, float w, float h) const
    {
        int differing = 0;
        constexpr int kSamples = 12;
        for (int i = 0; i < kSamples; ++i)
        {
            for (int j = 0; j < kSamples; ++j)
            {
                float sx = x + w * (static_cast<float>(i) + 0.5f) / kSamples;
                float sy = y + h * (static_cast<float>(j) + 0.5f) / kSamples;
                if (Contains(sx, sy) && !Near(At(sx, sy), other.At(sx, sy), 8))
                    ++differing;
            }
        }
        return differing;
    }
};

// The next frame of the main loop, then its drawing once more, read from
// the window before it is shown.
inline Frame CaptureFrame()
{
    RunFrame();
    g_app->Render();
    Frame frame;
    g_app->m_interface.GetViewBounds(frame.m_left, frame.m_right, frame.m_top, frame.m_bottom);
    Bitmap picture;
    EXPECT_TRUE(g_renderer->CopyToBmp(picture));
    frame.m_width = picture.m_width;
    frame.m_height = picture.m_height;
    frame.m_pixels.reserve(static_cast<size_t>(picture.m_width * picture.m_height));
    // The picture's rows run bottom first.
    for (int y = picture.m_height - 1; y >= 0; --y)
        for (int x = 0; x < picture.m_width; ++x)
            frame.m_pixels.push_back(picture.GetPixel(x, y));
    return frame;
}

// Frames with the camera over the point at the zoom (world units a pixel);
// the first lets the interface take the window's size and keep the view
// over the map.
inline Frame Show(float x, float y, float zoom)
{
    Interface& view = g_app->m_interface;
    view.m_camera.x = x;
    view.m_camera.y = y;
    view.m_zoom = zoom;
    view.ForceCameraJump();
    RunFrame();
    return CaptureFrame();
}
