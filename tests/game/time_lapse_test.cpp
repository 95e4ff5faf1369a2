#include "time_lapse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <regex>
#include <string>
#include <vector>

#include "app.h"
#include "filesys/file_system_utils.h"
#include "gucci/fake_window_manager.h"
#include "preferences.h"
#include "repository_world.h"
#include "threads/app_thread.h"
#include "video_probe.h"
#include "world/world.h"
#include "world/world_cell.h"
#include "world/world_object.h"

namespace
{

// A recorder over a 100 x 80 prison in a window without a display: no
// frame can be drawn, so the tests hand frames to the encoder themselves.
class TimeLapseTest : public ::testing::Test
{
protected:
    static constexpr int kMapW = 100;
    static constexpr int kMapH = 80;

    void SetUp() override
    {
        g_app = &m_app;
        g_windowManager = &m_screen;
        m_world = std::make_unique<RepositoryWorld>(m_app, kMapW, kMapH);
        // Camera 0, every game minute, 24 frames a second, quality 63.
        g_preferences.SetDefaults();
    }
    void TearDown() override
    {
        m_recorder.reset();
        m_world.reset();
        g_preferences.SetDefaults();
        g_windowManager = nullptr;
        g_app = nullptr;
    }

    World& TheWorld() { return *m_app.m_world; }
    TimeLapse& Recorder()
    {
        if (!m_recorder)
            m_recorder = std::make_unique<TimeLapse>();
        return *m_recorder;
    }
    // A small frame of the recorder's size.
    void Queue(int frames)
    {
        for (int i = 0; i < frames; ++i)
            Recorder().QueueFrame(std::vector<unsigned char>(
                static_cast<size_t>(Recorder().GetWidth() * Recorder().GetHeight() * 3), 90));
    }
    // Steps frames until the condition holds; a guard stops a hung encoder.
    template <class Condition>
    bool StepUntil(Condition condition)
    {
        for (int i = 0; i < 30000 && !condition(); ++i)
        {
            Recorder().HandleTimeLapseVideo();
            AppThreadSleep(1);
        }
        return condition();
    }
    void MakeIndoor(int left, int top, int right, int bottom, bool indoor = true)
    {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                TheWorld().GetCell(x, y)->m_indoor = indoor;
    }

    App m_app;
    FakeWindowManager m_screen{64, 48};
    std::unique_ptr<RepositoryWorld> m_world;
    std::unique_ptr<TimeLapse> m_recorder;
};

TEST_F(TimeLapseTest, ARecordingFilmsTheWindowRoundedUpIntoANewFileOfTheVideoFolder)
{
    m_screen.SetSize(1366, 768);
    ASSERT_TRUE(Recorder().SetupTheora());
    EXPECT_TRUE(Recorder().IsRecording());
    EXPECT_EQ(Recorder().GetWidth(), 1376);
    EXPECT_EQ(Recorder().GetHeight(), 768);
    std::smatch name;
    const std::string path = Recorder().GetPath();
    ASSERT_TRUE(std::regex_match(path, name, std::regex(".*/video/timelapse-(\\d+)-(\\d+)-(\\d+)-(\\d+)-(\\d+)-(\\d+)\\.ogv")))
        << path;
    EXPECT_EQ(path.substr(0, GetAppSaveFolder().size()), GetAppSaveFolder());
    for (size_t i = 2; i < name.size(); ++i)
        EXPECT_EQ(name[i].str(), std::to_string(std::stoi(name[i].str()))) << "no leading zeros in " << path;
    Recorder().PrepareShutdown();
    EXPECT_FALSE(Recorder().IsRecording());
    EXPECT_TRUE(DoesFileExist(path));
}

TEST_F(TimeLapseTest, TheFixedCamerasFitTheMapIntoTheFrame)
{
    m_screen.SetSize(1280, 720);
    struct Case
    {
        int mode;
        float zoom;
    };
    for (const Case& c : {Case{1, 80.0f / 720.0f}, Case{2, 80.0f / 720.0f}, Case{3, 100.0f / 1280.0f}})
    {
        g_preferences.m_timeLapseCamera = c.mode;
        ASSERT_TRUE(Recorder().SetupTheora());
        Vector2 centre;
        float zoom = 0.0f;
        Recorder().PlaceCamera(TheWorld(), centre, zoom);
        EXPECT_FLOAT_EQ(zoom, c.zoom) << "mode " << c.mode;
        EXPECT_FLOAT_EQ(centre.x, 50.0f);
        EXPECT_FLOAT_EQ(centre.y, 40.0f);
        Recorder().PrepareShutdown();
    }
    EXPECT_NEAR(80.0f / 720.0f, 0.111f, 0.0005f);
}

TEST_F(TimeLapseTest, AnUnknownCameraModeFollowsThePrison)
{
    g_preferences.m_timeLapseCamera = 7;
    ASSERT_TRUE(Recorder().SetupTheora());
    EXPECT_EQ(Recorder().GetCameraMode(), TimeLapse::CameraFollow);
}

TEST_F(TimeLapseTest, TheFollowingCameraStepsTowardsTheBuiltAreaAndNeverZoomsIn)
{
    m_screen.SetSize(1280, 720);
    MakeIndoor(40, 30, 50, 40);
    ASSERT_TRUE(Recorder().SetupTheora());
    Vector2 centre;
    float zoom = 0.0f;
    Recorder().PlaceCamera(TheWorld(), centre, zoom);
    const float startZoom = zoom;

    // The prison grows towards the far corner.
    MakeIndoor(80, 60, 90, 70);
    const Vector2 before = centre;
    Recorder().PlaceCamera(TheWorld(), centre, zoom);
    EXPECT_NEAR((centre - before).Mag(), 1.0f / 24.0f, 1e-4f);
    EXPECT_NEAR(zoom - startZoom, 0.002f / 24.0f, 1e-6f);
    for (int i = 0; i < 200; ++i)
        Recorder().PlaceCamera(TheWorld(), centre, zoom);
    const float grownZoom = zoom;

    // Demolished again: the view stays as wide as it became.
    MakeIndoor(80, 60, 90, 70, false);
    Recorder().PlaceCamera(TheWorld(), centre, zoom);
    EXPECT_GE(zoom, grownZoom);
}

TEST_F(TimeLapseTest, TreesAndTheRoadStripDoNotWidenTheFilmedArea)
{
    // Without rooms the area reaches from the map's corner.
    MakeIndoor(30, 30, 40, 40);
    Vector2 min, max;
    TimeLapse::GetWorldBounds(TheWorld(), min, max);
    EXPECT_EQ(min, Vector2(0.0f, 0.0f));
    EXPECT_EQ(max, Vector2(45.0f, 45.0f));

    // The road runs down x = 80.
    TheWorld().m_originX = 50;
    TheWorld().m_originW = 41;
    int roadX = 0, roadY = 0;
    TheWorld().GetRoadPosition(roadX, roadY);
    ASSERT_EQ(roadX, 80);
    for (float x : {static_cast<float>(roadX - 1), static_cast<float>(roadX) + 6.5f})
    {
        WorldObject* onRoad = WorldObject::Create(WorldObject::TypeBench);
        onRoad->m_pos.Set(x, 75.0f);
        TheWorld().AddObject(onRoad);
    }
    WorldObject* tree = WorldObject::Create(WorldObject::TypeTree);
    tree->m_pos.Set(5.0f, 5.0f);
    TheWorld().AddObject(tree);
    TimeLapse::GetWorldBounds(TheWorld(), min, max);
    EXPECT_EQ(max, Vector2(45.0f, 45.0f));

    // Any other object does, and the margin stops at the map's edge.
    WorldObject* bench = WorldObject::Create(WorldObject::TypeBench);
    bench->m_pos.Set(60.0f, 78.0f);
    TheWorld().AddObject(bench);
    TimeLapse::GetWorldBounds(TheWorld(), min, max);
    EXPECT_EQ(max, Vector2(65.0f, 80.0f));
}

TEST_F(TimeLapseTest, ABacklogAboveNinePausesThatWorldUntilTheQueueIsEmptyAndEachFrameTakenSaysSo)
{
    TheWorld().m_gameSpeed = 2.0f;
    ASSERT_TRUE(Recorder().SetupTheora());
    Queue(12);
    testing::internal::CaptureStderr();
    Recorder().HandleTimeLapseVideo();
    EXPECT_EQ(TheWorld().m_gameSpeed, 0.0f);
    const bool drained =
        StepUntil([&] { return Recorder().GetFramesBufferedCount() == 0 && TheWorld().m_gameSpeed != 0.0f; });
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(drained);
    EXPECT_EQ(TheWorld().m_gameSpeed, 2.0f);
    EXPECT_EQ(Recorder().GetFramesRecordedCount(), 12);
    // One line for each frame taken while more than nine waited, with the
    // backlog it found.
    std::string catchingUp;
    for (size_t at = log.find("TimeLapse system"); at != std::string::npos; at = log.find("TimeLapse system", at + 1))
        catchingUp += log.substr(at, log.find('\n', at) + 1 - at);
    EXPECT_EQ(catchingUp,
              "TimeLapse system catching up...12 frames in queue\n"
              "TimeLapse system catching up...11 frames in queue\n"
              "TimeLapse system catching up...10 frames in queue\n")
        << log;

    // A new map made while the encoder catches up keeps its own speed, even
    // when it is made where the deleted one lay, as a new map may be.
    Queue(10);
    Recorder().HandleTimeLapseVideo();
    World* place = m_app.m_world;
    place->~World();
    m_app.m_world = new (place) World;
    TheWorld().Initialise(20, 16);
    TheWorld().m_gameSpeed = 0.0f;
    EXPECT_TRUE(StepUntil([&] { return Recorder().GetFramesBufferedCount() == 0; }));
    Recorder().HandleTimeLapseVideo();
    EXPECT_EQ(TheWorld().m_gameSpeed, 0.0f);
}

TEST_F(TimeLapseTest, AStopWritesEveryQueuedFrameAndTheNextRecordingStartsClean)
{
    ASSERT_TRUE(Recorder().SetupTheora());
    Recorder().HandleTimeLapseVideo();
    Queue(12);
    Recorder().PrepareShutdown();
    EXPECT_TRUE(Recorder().IsRecording()) << "until the encoder has finished";
    const std::string first = Recorder().GetPath();

    // Started at once, the next recording waits for the first to finish.
    ASSERT_TRUE(Recorder().SetupTheora());
    const std::string second = Recorder().GetPath();
    EXPECT_NE(second, first);
    Queue(3);
    Recorder().Finish();
    EXPECT_FALSE(Recorder().IsRecording());
    EXPECT_EQ(ProbeVideo(first).m_frames, 12);
    EXPECT_EQ(ProbeVideo(second).m_frames, 3);
}

// The video folder taken away while recording: the file cannot be opened
// again at the next 250th frame, and the recording ends by itself.
TEST_F(TimeLapseTest, ARecordingThatLosesItsFileEndsByItself)
{
    const int reopen = TimeLapseEncoder::kFramesBetweenReopens;
    ASSERT_TRUE(Recorder().SetupTheora());
    Recorder().HandleTimeLapseVideo();
    Queue(reopen - 1);
    ASSERT_TRUE(StepUntil([&] { return Recorder().GetFramesRecordedCount() == reopen - 1; }));
    const std::string folder = GetAppSaveFolder() + TimeLapse::kVideoFolder;
    std::system(("rm -rf '" + folder + "'").c_str());

    testing::internal::CaptureStderr();
    Queue(3);
    EXPECT_TRUE(StepUntil([&] { return !Recorder().IsRecording(); }));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("the video ends here"), std::string::npos);
    EXPECT_EQ(Recorder().GetFramesRecordedCount(), reopen - 1);
}

TEST_F(TimeLapseTest, TheTooltipGivesTheVideosLengthAtItsRate)
{
    ASSERT_TRUE(Recorder().SetupTheora());
    Recorder().HandleTimeLapseVideo();
    Queue(120);
    Recorder().PrepareShutdown();
    ASSERT_TRUE(StepUntil([&] { return !Recorder().IsRecording(); }));
    EXPECT_EQ(Recorder().GetInfoText(), "Timelapse recording length 0:05, 120 frames recorded, backlog: 0");
}

TEST_F(TimeLapseTest, WithoutAFrameBufferEveryFrameSaysSoAndRecordingGoesOn)
{
    ASSERT_TRUE(Recorder().SetupTheora());
    // Without a display no frame can be drawn: the recorder says so every
    // frame and keeps recording.
    testing::internal::CaptureStderr();
    Recorder().HandleTimeLapseVideo();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Failed to create TimeLapse Framebuffer\n"),
              std::string::npos);
    EXPECT_TRUE(Recorder().IsRecording());
}

}  // namespace
