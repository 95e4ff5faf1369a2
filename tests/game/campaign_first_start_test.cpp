#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "adviser_speech.h"
#include "app.h"
#include "campaign.h"
#include "campaign_fade.h"
#include "campaign_screen.h"
#include "campaign_test_clock.h"
#include "game_folder.h"
#include "math/vector2.h"
#include "source_paths.h"
#include "text/language_table.h"
#include "world/world.h"
#include "world/world_object.h"

// The very first start as the player sees it: the Death Row chapter's
// opening, run by the whole application on the shipped data, on frames of
// 1/30 s of the test's clock in a 1280 x 720 window without a display.
namespace
{

constexpr double kFrameSeconds = 1.0 / 30.0;
constexpr double kStart = CampaignTestClock::kStart;
double& s_now = CampaignTestClock::s_now;
// Inside the adviser's panel.
constexpr int kPanelX = 400;
constexpr int kPanelY = 620;
// No frame of the opening lies further away than this.
constexpr double kLongestWait = 30.0;

class FirstStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_now = kStart;
        m_gameFolder = std::make_unique<GameFolder>(MirrorData());
        m_language.Load("data/language/english.txt", false);
        // As start-up does on the very first start.
        m_app.RunCampaign("");
        TheCampaign().m_clock = CampaignTestClock::Now;
        TheCampaign().Queue_SetChapter("DeathRow");
        testing::internal::CaptureStderr();
    }

    void TearDown() override
    {
        testing::internal::GetCapturedStderr();
        m_app.CloseCampaign();
        m_app.CloseMap();
        m_gameFolder.reset();
        std::filesystem::remove_all(m_folder);
    }

    // A working folder whose data is the game's, but for the pictures of
    // the portraits and fonts, which would need a graphics card.
    std::filesystem::path MirrorData()
    {
        namespace fs = std::filesystem;
        char pattern[] = "/tmp/halvorn_first_start_XXXXXX";
        m_folder = mkdtemp(pattern) ? pattern : "";
        fs::create_directory(m_folder / "data");
        for (const fs::directory_entry& entry : fs::directory_iterator(HALVORN_SOURCE_ROOT "/data"))
        {
            std::string name = entry.path().filename().string();
            if (name != "advisers" && name != "fonts")
                fs::create_symlink(entry.path(), m_folder / "data" / name);
        }
        return m_folder;
    }

    Campaign& TheCampaign() { return *m_app.m_campaign; }
    double Elapsed() const { return s_now - kStart; }

    // One frame as the game runs it: the application's update, then the
    // campaign's overlays, which take the clicks on the speech.
    void Frame()
    {
        m_app.UpdateFrame(static_cast<float>(kFrameSeconds));
        m_screen.m_renderer.m_shapes.clear();
        TheCampaign().Render();
        s_now += kFrameSeconds;
    }
    // Frames until the condition holds; the time it first held, or none
    // when it never did.
    template <class Condition>
    std::optional<double> FramesUntil(Condition condition)
    {
        for (double end = s_now + kLongestWait; s_now < end; Frame())
        {
            if (condition())
                return Elapsed();
        }
        return std::nullopt;
    }
    void ClickPanel()
    {
        m_screen.m_input.m_mouseX = kPanelX;
        m_screen.m_input.m_mouseY = kPanelY;
        m_screen.m_input.m_lmb = true;
        Frame();
        m_screen.m_input.m_lmb = false;
        Frame();
    }
    bool Says(const std::string& key) { return TheCampaign().m_speech && TheCampaign().m_speech->m_textKey == key; }
    // A line is read: the first click shows it whole, the second takes it away.
    void ReadLine()
    {
        ClickPanel();
        ClickPanel();
    }
    float CameraDistanceTo(const Vector2& point)
    {
        return (m_app.m_interface.m_camera - point).Mag();
    }

    std::filesystem::path m_folder;
    std::unique_ptr<GameFolder> m_gameFolder;
    LanguageTable m_language;
    // Made before the screen's resource cache, whose pictures need a display.
    App m_app;
    CampaignScreen m_screen{m_language};
};

TEST_F(FirstStartTest, DeathRowOpensOnTheMapFliesToOrvelAndTheWardenHandsOverThePlot)
{
    std::optional<double> world = FramesUntil([&] { return m_app.m_world != nullptr; });
    ASSERT_TRUE(world);
    EXPECT_LE(*world, 4.2);
    EXPECT_EQ(TheCampaign().m_map, "deathrow");

    std::optional<double> clear = FramesUntil([&] {
        return !TheCampaign().m_fade || TheCampaign().m_fade->GetCurrentColour(s_now).m_a == 0;
    });
    ASSERT_TRUE(clear);
    EXPECT_LE(*clear, 7.4);
    EXPECT_GE(*clear, *world + 2.9) << "the map fades in over three seconds";

    std::optional<double> firstLine = FramesUntil([&] { return Says("deathrow_warden_1"); });
    ASSERT_TRUE(firstLine);
    EXPECT_LE(*firstLine, 12.5);
    EXPECT_GE(*firstLine, *clear + 4.9) << "the camera flies to Orvel for five seconds";
    const WorldObject* orvel = m_app.m_world->GetObject(m_app.m_world->LookupObject("Orvel"));
    ASSERT_NE(orvel, nullptr);
    EXPECT_LT(CameraDistanceTo(orvel->m_pos), 0.5f);
    ReadLine();

    ASSERT_TRUE(FramesUntil([&] { return Says("deathrow_warden_2"); }));
    ReadLine();
    double flightStart = Elapsed();
    ASSERT_FALSE(TheCampaign().m_speech);
    while (Elapsed() < flightStart + 4.2)
        Frame();
    EXPECT_LT(CameraDistanceTo(Vector2(46.5f, 25.5f)), 0.5f);

    ASSERT_TRUE(FramesUntil([&] { return Says("deathrow_warden_3"); }));
    ReadLine();
    Frame();
    EXPECT_FALSE(TheCampaign().InCutscene());
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("has no effect yet"), std::string::npos);
    testing::internal::CaptureStderr();
}

}  // namespace
