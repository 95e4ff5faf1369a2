#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>

#include "app.h"
#include "campaign.h"
#include "campaign_camera_move.h"
#include "campaign_command.h"
#include "campaign_fade.h"
#include "campaign_test_clock.h"
#include "filesys/file_system.h"
#include "gucci/fake_window_manager.h"
#include "gucci/input_sdl.h"
#include "math/colour.h"
#include "render/recording_renderer.h"
#include "source_paths.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{

constexpr int kScreenW = 1280;
constexpr int kScreenH = 720;
constexpr double kFrameSeconds = 1.0 / 30.0;
constexpr double kStart = CampaignTestClock::kStart;
double& s_now = CampaignTestClock::s_now;

// A campaign in a running application on a 70 x 50 map, stepped frame by
// frame on the test's clock, with clicks arriving through the game's input
// and overlays drawn on a recording renderer.
class CampaignCameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_now = kStart;
        // The map reads the game's materials from the repository.
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(HALVORN_SOURCE_ROOT);
        m_previousFileSystem = g_fileSystem;
        g_fileSystem = &m_fileSystem;
        g_windowManager = &m_screen;
        g_inputManager = &m_input;
        g_renderer = &m_renderer;
        m_app.m_world = new World;
        m_app.m_world->Initialise(70, 50);
        m_app.m_campaign = new Campaign("Test");
        m_app.m_campaign->m_clock = CampaignTestClock::Now;
        Ui().m_camera.Set(35.0f, 25.0f);
        Ui().m_zoom = Ui().m_targetZoom = 0.04f;
    }

    void TearDown() override
    {
        g_renderer = nullptr;
        g_inputManager = nullptr;
        g_windowManager = nullptr;
        delete m_app.m_campaign;
        m_app.m_campaign = nullptr;
        delete m_app.m_world;
        m_app.m_world = nullptr;
        g_fileSystem = m_previousFileSystem;
        std::filesystem::current_path(m_previousFolder);
    }

    Campaign& TheCampaign() { return *m_app.m_campaign; }
    Interface& Ui() { return m_app.m_interface; }
    Vector3 Camera() { return Vector3(Ui().m_camera.x, Ui().m_camera.y, Ui().m_zoom); }

    // Frames of 1/30 s of the campaign alone; the input's frame ends first,
    // as the application's update ends with it.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_input.Advance();
            TheCampaign().Update(static_cast<float>(kFrameSeconds));
            s_now += kFrameSeconds;
        }
    }
    void FramesUntil(double time)
    {
        while (s_now < time)
            Frames(1);
    }
    // The left button goes down before the next frame.
    void PressLeftButton()
    {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = SDL_BUTTON_LEFT;
        m_input.EventHandler(event.type, 0, 0, &event);
    }
    // A command that runs without touching the camera or the screen, so
    // that the queue has something behind a move or a fade.
    void QueueFiller() { TheCampaign().Queue_CreateTrigger("Filler"); }

    WorldObject* AddNamedObject(const std::string& name, float x, float y)
    {
        WorldObject* object = WorldObject::Create(WorldObject::TypeBox);
        object->m_name = name;
        object->m_pos.Set(x, y);
        m_app.m_world->AddObject(object);
        return object;
    }

    // The fills the campaign's overlays drew in one frame.
    std::vector<Shape> RenderedFills()
    {
        m_renderer.m_shapes.clear();
        TheCampaign().Render();
        return m_renderer.m_shapes;
    }

    std::filesystem::path m_previousFolder;
    FileSystem m_fileSystem;
    FileSystem* m_previousFileSystem = nullptr;
    FakeWindowManager m_screen{kScreenW, kScreenH};
    InputManagerSDL m_input;
    RecordingRenderer m_renderer;
    App m_app;
};

// Within a hair, or within the given part of a cell where the last frame
// of a flight falls short of its end.
void ExpectCamera(const Vector3& camera, float x, float y, float zoom, const char* what, float cells = 1e-4f)
{
    EXPECT_NEAR(camera.x, x, cells) << what;
    EXPECT_NEAR(camera.y, y, cells) << what;
    EXPECT_NEAR(camera.z, zoom, cells / kScreenW) << what;
}

// Scripts are hostile input: a duration of nothing, below nothing or not a
// number must land the camera, never fly it through a division by zero.
TEST_F(CampaignCameraTest, DurationsOfNothingJumpToTheTarget)
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    for (float duration : {0.0f, 0.000001f, -3.0f, kNaN})
    {
        Ui().m_camera.Set(35.0f, 25.0f);
        Ui().m_zoom = Ui().m_targetZoom = 0.04f;
        TheCampaign().Queue_CamMove(10, 10, 20, 30, 1.0f, duration, true);
        Frames(1);
        // 12 cells span the width, the closer of the two fits.
        ExpectCamera(Camera(), 15.0f, 20.0f, 0.009375f, "CamMove");
        EXPECT_EQ(Ui().m_targetZoom, Ui().m_zoom);
        EXPECT_FALSE(TheCampaign().InCutsceneCamera()) << duration;

        TheCampaign().Queue_CamZoom(2.0f, duration, true);
        Frames(1);
        ExpectCamera(Camera(), 15.0f, 20.0f, 0.01875f, "CamZoom");
        EXPECT_FALSE(TheCampaign().InCutsceneCamera()) << duration;

        AddNamedObject("Orvel", 30.5f, 12.5f);
        TheCampaign().Queue_CamMoveToObject("Orvel", duration, 0.5f, true);
        Frames(1);
        ExpectCamera(Camera(), 30.5f, 12.5f, 0.009375f, "CamMoveToObject");
        EXPECT_FALSE(TheCampaign().InCutscene()) << duration;
        m_app.m_world->RemoveObject(m_app.m_world->LookupObject("Orvel"));
    }
}

// A scene may frame a map before the interface has measured its view on
// the window; without a window the interface's measure serves.
TEST_F(CampaignCameraTest, CamMoveFramesOnTheWindowElseOnTheInterfacesScreen)
{
    m_screen.SetSize(1024, 768);
    TheCampaign().Queue_CamMove(10, 10, 20, 30, 1.0f, 0.0f, true);
    Frames(1);
    ExpectCamera(Camera(), 15.0f, 20.0f, 12.0f / 1024.0f, "on the window");

    g_windowManager = nullptr;
    TheCampaign().Queue_CamMove(10, 10, 20, 30, 1.0f, 0.0f, true);
    Frames(1);
    ExpectCamera(Camera(), 15.0f, 20.0f, 0.009375f, "on the interface's screen");
}

// The view widens mid-flight by the zoom-out factor and settles on the
// framed rectangle; the queue waits for it.
TEST_F(CampaignCameraTest, AWaitingMoveFliesThroughAWiderViewAndHoldsTheQueue)
{
    Ui().m_zoom = Ui().m_targetZoom = 0.02f;
    TheCampaign().Queue_CamMove(10, 10, 20, 30, 2.0f, 2.0f, true);
    QueueFiller();
    Frames(1);
    ASSERT_TRUE(TheCampaign().InCutsceneCamera());
    EXPECT_TRUE(IsCampaignInCutscene());

    FramesUntil(kStart + 1.0);
    EXPECT_GT(Ui().m_zoom, 0.02f);
    EXPECT_EQ(TheCampaign().m_queue.Size(), 1);

    FramesUntil(kStart + 1.99);
    ExpectCamera(Camera(), 15.0f, 20.0f, 0.009375f, "arrived", 0.1f);
    FramesUntil(kStart + 2.1);
    EXPECT_FALSE(TheCampaign().InCutsceneCamera());
    EXPECT_EQ(TheCampaign().m_queue.Size(), 0);
    EXPECT_FALSE(IsCampaignInCutscene());
}

TEST_F(CampaignCameraTest, AClickLandsAWaitingMoveOnItsTarget)
{
    TheCampaign().Queue_CamMove(10, 10, 20, 30, 1.0f, 5.0f, true);
    QueueFiller();
    Frames(10);
    ASSERT_TRUE(TheCampaign().InCutsceneCamera());

    PressLeftButton();
    Frames(1);
    ExpectCamera(Camera(), 15.0f, 20.0f, 0.009375f, "skipped");
    EXPECT_FALSE(TheCampaign().InCutsceneCamera());
    EXPECT_EQ(TheCampaign().m_queue.Size(), 1);
    Frames(1);
    EXPECT_EQ(TheCampaign().m_queue.Size(), 0);
}

// A move that does not wait lives only while commands follow it; CamWait
// makes it hold the queue until it arrives.
TEST_F(CampaignCameraTest, AMoveThatDoesNotWaitEndsWithTheQueueUnlessCamWaitHoldsIt)
{
    TheCampaign().Queue_CamMove(10, 10, 20, 30, 1.0f, 2.0f, false);
    Frames(2);
    EXPECT_FALSE(TheCampaign().InCutsceneCamera());
    EXPECT_GT(std::fabs(Ui().m_camera.x - 15.0f), 5.0f);

    TheCampaign().Queue_CamMove(10, 10, 20, 30, 1.0f, 2.0f, false);
    TheCampaign().Queue_CamWait();
    FramesUntil(kStart + 2.0 + 1.0);
    ExpectCamera(Camera(), 15.0f, 20.0f, 0.009375f, "flown on", 0.1f);
    EXPECT_FALSE(TheCampaign().InCutsceneCamera());

    // A click skips only a waiting move.
    TheCampaign().Queue_CamMove(40, 20, 50, 30, 1.0f, 2.0f, false);
    QueueFiller();
    QueueFiller();
    Frames(1);
    PressLeftButton();
    Frames(1);
    EXPECT_TRUE(TheCampaign().InCutsceneCamera());
    EXPECT_LT(Ui().m_camera.x, 20.0f);
}

TEST_F(CampaignCameraTest, ATrackFollowsItsObjectAndEndsAfterItGoes)
{
    WorldObject* orvel = AddNamedObject("Orvel", 30.0f, 12.0f);
    TheCampaign().Queue_CamTrack("Nobody", 0.02f, false);
    Frames(1);
    EXPECT_FALSE(TheCampaign().InCutsceneCamera());

    TheCampaign().Queue_CamTrack("Orvel", 0.02f, false);
    TheCampaign().Queue_Pause(10.0f);
    Frames(3);
    ExpectCamera(Camera(), 30.0f, 12.0f, 0.02f, "tracking");
    orvel->m_pos.Set(33.0f, 14.0f);
    Frames(1);
    ExpectCamera(Camera(), 33.0f, 14.0f, 0.02f, "followed");

    m_app.m_world->RemoveObject(orvel->m_id);
    Frames(1);
    EXPECT_FALSE(TheCampaign().InCutsceneCamera());
    ExpectCamera(Camera(), 33.0f, 14.0f, 0.02f, "left where it was");
}

// Black over a second while the queue waits, held black while commands go
// on, then a fade up that starts from the black reached.
TEST_F(CampaignCameraTest, AFadeToBlackHoldsUntilAFadeUpClearsItFromBlack)
{
    TheCampaign().Queue_Fade(Black, 1.0f, true);
    QueueFiller();
    QueueFiller();
    TheCampaign().Queue_Fade(NoColour, 1.0f, false);
    FramesUntil(kStart + 0.5);
    EXPECT_EQ(TheCampaign().m_queue.Size(), 3);
    s_now = kStart + 0.5;
    std::vector<Shape> half = RenderedFills();
    ASSERT_EQ(half.size(), 1u);
    EXPECT_EQ(half[0].colour, Colour(0, 0, 0, 127));

    FramesUntil(kStart + 1.2);
    EXPECT_EQ(TheCampaign().m_queue.Size(), 0);
    ASSERT_NE(TheCampaign().m_fade, nullptr);
    const double fadeUpStart = TheCampaign().m_fade->m_startTime;
    EXPECT_EQ(TheCampaign().m_fade->m_from, Black);

    s_now = fadeUpStart + 0.25;
    std::vector<Shape> clearing = RenderedFills();
    ASSERT_EQ(clearing.size(), 1u);
    EXPECT_EQ(clearing[0].to, Vector2(kScreenW, kScreenH));
    EXPECT_NEAR(clearing[0].colour.m_a, 191, 2);

    FramesUntil(fadeUpStart + 1.1);
    EXPECT_EQ(TheCampaign().m_fade, nullptr);
    EXPECT_TRUE(RenderedFills().empty());
}

TEST_F(CampaignCameraTest, AFadeToAHalfTransparentColourStays)
{
    const Colour red(255, 0, 0, 128);
    TheCampaign().Queue_Fade(red, 1.0f, false);
    FramesUntil(kStart + 3.0);
    ASSERT_NE(TheCampaign().m_fade, nullptr);
    std::vector<Shape> fills = RenderedFills();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].colour, red);
    // A fade alone holds no one.
    EXPECT_FALSE(TheCampaign().InCutscene());

    // A fade of no time, or of a duration that is not a number, shows its
    // colour at once and holds nothing.
    for (float duration : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        TheCampaign().Queue_Fade(Black, duration, true);
        QueueFiller();
        Frames(3);
        EXPECT_EQ(TheCampaign().m_queue.Size(), 0) << duration;
        EXPECT_EQ(TheCampaign().m_fade->GetCurrentColour(s_now), Black) << duration;
    }
}

TEST_F(CampaignCameraTest, APauseOfNothingHoldsOneFrame)
{
    TheCampaign().Queue_Pause(0.0f);
    QueueFiller();
    Frames(1);
    EXPECT_TRUE(TheCampaign().InCutscene());
    Frames(1);
    EXPECT_EQ(TheCampaign().m_queue.Size(), 1);
    Frames(1);
    EXPECT_EQ(TheCampaign().m_queue.Size(), 0);
    EXPECT_FALSE(IsCampaignInCutscene());
}

}  // namespace
