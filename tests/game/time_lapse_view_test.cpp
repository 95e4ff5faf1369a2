#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app.h"
#include "game_window.h"
#include "math/vector2.h"
#include "preferences.h"
#include "resource/bitmap.h"
#include "startup.h"
#include "threads/app_thread.h"
#include "time_lapse.h"
#include "video_probe.h"
#include "world/world.h"

// A time-lapse of a new prison in the game's window, read back with ffmpeg
// and set against the game's own picture of the same view.
namespace
{

constexpr int kWindowW = 1280;
constexpr int kWindowH = 720;
constexpr int kFrames = 12;
// A frame of 1/32 s at speed 2 moves the clock by 1/16 of a game minute,
// exactly, so every 16th frame captures one.
constexpr float kFrameSeconds = 1.0f / 32.0f;
constexpr float kSpeed = 2.0f;

// The world alone through the same camera as the recorder's first frame,
// read from the window: rows from the top, RGB.
std::vector<unsigned char> PictureOfWholeMap()
{
    Interface& view = g_app->m_interface;
    const Vector2 centre = view.m_camera;
    const float zoom = view.m_zoom;
    const World& world = *g_app->m_world;
    view.m_camera.Set(world.m_numCellsX / 2.0f, world.m_numCellsY / 2.0f);
    view.m_zoom = std::max(static_cast<float>(world.m_numCellsY) / kWindowH,
                           static_cast<float>(world.m_numCellsX) / kWindowW);
    g_app->RenderTimeLapse();
    view.m_camera = centre;
    view.m_zoom = zoom;
    Bitmap picture;
    EXPECT_TRUE(g_renderer->CopyToBmp(picture));
    std::vector<unsigned char> rgb;
    for (int y = picture.m_height - 1; y >= 0; --y)
        for (int x = 0; x < picture.m_width; ++x)
        {
            const Colour& c = picture.GetPixel(x, y);
            rgb.insert(rgb.end(), {c.m_r, c.m_g, c.m_b});
        }
    return rgb;
}

TEST(TimeLapseView, TwelveGameMinutesOfTheWholeMapBecomeTwelveFramesOfThatPicture)
{
    const std::string home = StartWindowedGame(kWindowW, kWindowH);
    g_app->m_clock = [] { return 0.0; };
    World& world = *g_app->m_world;
    ASSERT_EQ(world.m_numCellsX, 100);
    ASSERT_EQ(world.m_numCellsY, 80);
    g_preferences.m_timeLapseCamera = TimeLapse::CameraWholeMap;
    g_preferences.m_timeLapseInterval = 1;
    g_preferences.m_timeLapseFPSNumerator = 24;
    g_preferences.m_timeLapseFPSDenominator = 1;
    g_app->m_timeLapse = new TimeLapse;
    TimeLapse& recorder = *g_app->m_timeLapse;
    ASSERT_TRUE(recorder.SetupTheora());
    world.m_gameSpeed = kSpeed;

    // Should the encoder fall behind, the game waits for it: the clock, not
    // the frame count, decides when twelve minutes have passed.
    const double end = world.m_timeIndex + kFrames;
    std::vector<unsigned char> reference;
    bool rebuilt = false;
    for (int i = 0; i < 100000 && world.m_timeIndex < end; ++i)
    {
        g_app->UpdateFrame(kFrameSeconds);
        // Half way a display change takes every graphics object, the
        // recorder's buffer too; the next capture makes it again.
        if (!rebuilt && world.m_timeIndex >= end - kFrames / 2)
        {
            g_app->ClearAssets();
            g_app->RemakeAssets();
            rebuilt = true;
        }
        g_app->HandleTimeLapse();
        if (reference.empty() && recorder.GetFramesBufferedCount() + recorder.GetFramesRecordedCount() > 0)
            reference = PictureOfWholeMap();
        if (world.m_gameSpeed == 0.0f)
            AppThreadSleep(1);
    }
    ASSERT_GE(world.m_timeIndex, end);
    recorder.PrepareShutdown();
    for (int i = 0; i < 60000 && recorder.IsRecording(); ++i)
    {
        g_app->HandleTimeLapse();
        AppThreadSleep(1);
    }
    ASSERT_FALSE(recorder.IsRecording());
    EXPECT_EQ(world.m_gameSpeed, kSpeed);

    const ProbedVideo video = ProbeVideo(recorder.GetPath());
    EXPECT_EQ(video.m_width, kWindowW);
    EXPECT_EQ(video.m_height, kWindowH);
    EXPECT_EQ(video.m_frames, kFrames);
    const std::vector<unsigned char> decoded = DecodeVideo(recorder.GetPath());
    const size_t frameBytes = static_cast<size_t>(kWindowW * kWindowH * 3);
    ASSERT_GE(decoded.size(), frameBytes);
    ASSERT_EQ(reference.size(), frameBytes);
    double difference = 0.0;
    for (size_t i = 0; i < frameBytes; ++i)
        difference += std::abs(decoded[i] - reference[i]);
    EXPECT_LE(difference / static_cast<double>(frameBytes), 6.0);

    EndWindowedGame(home);
}

}  // namespace
