#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "adviser_speech.h"
#include "app.h"
#include "campaign.h"
#include "campaign_command.h"
#include "campaign_screen.h"
#include "campaign_test_clock.h"
#include "dialog/dialog_manager.h"
#include "math/colour.h"
#include "repository_world.h"
#include "script/script_test_folder.h"
#include "sound/sound_fixture.h"
#include "text/language_table.h"
#include "world/polaroid_system.h"

// Adviser speech in a 1280 x 720 window without a display, on frames of
// 1/30 s of the test's clock: the panel is 768 x 158.4 at (20, 545.76), the
// incoming notice's box 256 x 72 at (512, 504).
namespace
{

constexpr int kScreenH = CampaignScreen::kHeight;
constexpr double kFrameSeconds = 1.0 / 30.0;
constexpr double kStart = CampaignTestClock::kStart;
double& s_now = CampaignTestClock::s_now;
constexpr float kPanelTop = kScreenH - 1.1f * 0.22f * kScreenH;
const std::string kHundredCharacters(100, 'x');

class AdviserSpeechTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_now = kStart;
        m_folder.Write("data/language/speech.txt", "long_line " + kHundredCharacters +
                                                       "\nadviser_name_Warden The Warden\n");
        m_language.Load("data/language/speech.txt", false);
        m_sound.Start(&m_game);
        m_sound.m_samples->AddSample("ring", 1, 1000, 1000);
        g_soundSystem->GetBlueprints().ClearAll();
        ReadDesign(g_soundSystem->GetBlueprints(), "OBJECT _Campaign\n EVENT IncomingCall\n  SOUNDNAME ring\n END\nEND\n");
        m_app.m_campaign = new Campaign("Test");
        m_app.m_campaign->m_clock = CampaignTestClock::Now;
    }

    void TearDown() override
    {
        delete m_app.m_campaign;
        m_app.m_campaign = nullptr;
        m_sound.Stop();
    }

    Campaign& TheCampaign() { return *m_app.m_campaign; }

    // One frame at that time, as the application steps it: the input's
    // frame ends, the campaign updates, then draws.
    void FrameAt(double time)
    {
        s_now = time;
        m_screen.m_input.Advance();
        TheCampaign().Update(0.0f);
        m_screen.m_renderer.m_shapes.clear();
        TheCampaign().Render();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            FrameAt(s_now + kFrameSeconds);
    }
    // Pressed and released between two frames, as quick tools click: only
    // the frame's press event tells.
    void QuickClickAt(int x, int y, double time)
    {
        m_screen.m_input.m_mouseX = x;
        m_screen.m_input.m_mouseY = y;
        s_now = time;
        m_screen.m_input.Advance();
        m_screen.m_input.Add(InputMouseDown, InputManager::MouseLeft);
        TheCampaign().Update(0.0f);
        TheCampaign().Render();
    }
    // The button goes down in a frame at that time and up in the next.
    void ClickAt(int x, int y, double time)
    {
        m_screen.m_input.m_mouseX = x;
        m_screen.m_input.m_mouseY = y;
        m_screen.m_input.m_lmb = true;
        FrameAt(time);
        m_screen.m_input.m_lmb = false;
        Frames(1);
    }

    // How many characters of the line on screen are typed now.
    int TypedCharacters() const
    {
        LList<LString> lines;
        TheCampaignSpeech().GetTypedLines(lines, s_now);
        int count = 0;
        for (int i = 0; i < lines.Size(); ++i)
            count += static_cast<int>(lines[i].size());
        return count;
    }
    const AdviserSpeech& TheCampaignSpeech() const { return *m_app.m_campaign->m_speech; }

    static int Rings() { return g_soundSystem->NumInstances(SoundObjectId(), "_Campaign IncomingCall"); }

    ScriptTestFolder m_folder;
    LanguageTable m_language;
    // Made before the screen's resource cache, whose pictures need a display.
    App m_app;
    CampaignScreen m_screen{m_language};
    TestGame m_game;
    RecordingSoundSystem m_sound;
};

TEST_F(AdviserSpeechTest, ALineTypesOutAndClicksShowItWholeThenDismissIt)
{
    Campaign& campaign = TheCampaign();
    campaign.Queue_AdviserSay(2, "long_line");
    campaign.Queue_AdviserSay(2, "long_line");
    FrameAt(kStart);
    ASSERT_NE(campaign.m_speech, nullptr);
    EXPECT_TRUE(campaign.InCutscene());
    EXPECT_FALSE(campaign.MouseInAdviser()) << "only the notice takes the mouse";
    EXPECT_EQ(campaign.m_speech->m_text, MakeLString(kHundredCharacters));
    EXPECT_DOUBLE_EQ(campaign.m_speech->m_endTime, kStart + 5.0);

    // The panel with its red outline, where the layout puts it.
    bool outlined = false;
    for (const Shape& shape : m_screen.m_renderer.m_shapes)
    {
        if (shape.kind == Shape::KindRect && shape.colour == Colour(255, 50, 50, 255) && shape.width == 6.0f)
        {
            outlined = true;
            EXPECT_FLOAT_EQ(shape.from.x, 20.0f);
            EXPECT_FLOAT_EQ(shape.from.y, kPanelTop);
            EXPECT_FLOAT_EQ(shape.to.x, 768.0f);
            EXPECT_FLOAT_EQ(shape.to.y, 0.22f * kScreenH);
        }
    }
    EXPECT_TRUE(outlined);

    FrameAt(kStart + 2.0);
    EXPECT_EQ(TypedCharacters(), 40);
    // A click outside the panel changes nothing.
    ClickAt(900, 300, kStart + 2.0);
    EXPECT_EQ(TypedCharacters(), 40);
    EXPECT_TRUE(campaign.m_speech->IsTyping(s_now));

    // The first click in the panel shows the whole line, the second takes
    // it away; the queue waits for it all that time.
    ClickAt(400, 620, kStart + 2.5);
    ASSERT_NE(campaign.m_speech, nullptr);
    EXPECT_EQ(TypedCharacters(), 100);
    EXPECT_FALSE(campaign.m_speech->IsTyping(s_now));
    Frames(60);
    EXPECT_EQ(campaign.m_queue.Size(), 1);
    QuickClickAt(400, 620, s_now + kFrameSeconds);
    EXPECT_EQ(campaign.m_speech, nullptr);
    Frames(1);
    EXPECT_EQ(campaign.m_queue.Size(), 0) << "the next line runs in the frame after";
    ASSERT_NE(campaign.m_speech, nullptr);

    // Left alone, a line is typed out in 5 s.
    double begun = campaign.m_speech->m_startTime;
    FrameAt(begun + 4.9);
    EXPECT_LT(TypedCharacters(), 100);
    FrameAt(begun + 5.0);
    EXPECT_EQ(TypedCharacters(), 100);
}

TEST_F(AdviserSpeechTest, TheNoticeRingsOnTheClocksMultiplesOfThreeSeconds)
{
    Campaign& campaign = TheCampaign();
    campaign.Queue_AdviserIncoming(2);
    campaign.Queue_Pause(1.0f);
    std::vector<double> ringTimes;
    for (FrameAt(kStart); s_now < kStart + 10.0; Frames(1))
    {
        // The player plays on while it rings, though a command waits.
        ASSERT_FALSE(campaign.InCutscene());
        if (Rings() > static_cast<int>(ringTimes.size()))
            ringTimes.push_back(s_now);
    }
    ASSERT_EQ(ringTimes.size(), 3u);
    for (size_t i = 0; i < ringTimes.size(); ++i)
    {
        // The clock is read in single precision.
        EXPECT_GE(ringTimes[i], 102.0 + 3.0 * static_cast<double>(i) - 1e-4);
        EXPECT_LT(ringTimes[i], 102.0 + 3.0 * static_cast<double>(i) + kFrameSeconds);
    }
    EXPECT_EQ(campaign.m_queue.Size(), 1);

    // The box takes the mouse, edges included.
    const struct
    {
        int x, y;
        bool inside;
    } points[] = {{512, 504, true}, {768, 576, true}, {640, 540, true}, {511, 540, false}, {640, 577, false}, {100, 100, false}};
    for (const auto& point : points)
    {
        m_screen.m_input.m_mouseX = point.x;
        m_screen.m_input.m_mouseY = point.y;
        EXPECT_EQ(campaign.MouseInAdviser(), point.inside) << point.x << ", " << point.y;
    }

    ClickAt(100, 100, s_now + kFrameSeconds);
    ASSERT_NE(campaign.m_speech, nullptr);
    ClickAt(600, 550, s_now + kFrameSeconds);
    EXPECT_EQ(campaign.m_speech, nullptr) << "one click answers the call";
    EXPECT_FALSE(campaign.MouseInAdviser());
}

TEST_F(AdviserSpeechTest, AnUnknownAdviserSpeaksAsRowZeroWithoutAMap)
{
    testing::internal::CaptureStderr();
    TheCampaign().Queue_AdviserSay(40, "long_line");
    FrameAt(kStart);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Campaign system asked to show invalid adviser (id 40)"), std::string::npos) << log;
    ASSERT_NE(TheCampaign().m_speech, nullptr);
    EXPECT_EQ(Campaign::GetAdviser(TheCampaign().m_speech->m_adviser).m_id, "None");
    EXPECT_EQ(m_app.m_world, nullptr);
}

// The photos are the program's, so an adviser's line unlocks his portrait's
// photo with no map open.
TEST_F(AdviserSpeechTest, ALineUnlocksTheAdvisersPhotographWithoutAMap)
{
    m_folder.Write("data/advisers/advisor_warden.png", "");
    PolaroidSystem::BuildPolaroidList("data/");
    const int warden = PolaroidSystem::FindPolaroid("advisers/advisor_warden.png");
    ASSERT_GE(warden, 0);
    TheCampaign().Queue_AdviserSay(Campaign::GetAdviserId("Warden"), "long_line");
    // Run, not drawn: the portrait written here is no picture.
    TheCampaign().Update(0.0f);
    ASSERT_NE(TheCampaign().m_speech, nullptr);
    EXPECT_EQ(m_app.m_world, nullptr);
    EXPECT_EQ(PolaroidSystem::s_polaroids[warden]->m_status, PolaroidTracker::StatusUnlocked);
    // The next world lists the game's own folders again.
    PolaroidSystem::s_polaroids.clear();
}

// The click that takes the last line away must not land on a window the
// scene hid, such as the book's Exit row, in the next frame.
TEST_F(AdviserSpeechTest, TheClickThatEndsALineReachesNoWindow)
{
    RepositoryWorld world(m_app, 20, 16);
    DialogManager dialogs;
    g_dialogManager = &dialogs;

    // A frame of the application: its update, then its drawing, whose
    // windows and world need a display, and the campaign's overlays.
    auto appFrame = [this]() {
        s_now += kFrameSeconds;
        m_app.UpdateFrame(static_cast<float>(kFrameSeconds));
        g_renderer = nullptr;
        m_app.Render();
        g_renderer = &m_screen.m_renderer;
        // Without the cache the panel leaves the portrait out: a picture would need a display.
        g_resource = nullptr;
        TheCampaign().Render();
        g_resource = &m_screen.m_resource;
    };
    appFrame();
    EXPECT_TRUE(m_app.m_windowsShown);
    TheCampaign().Queue_AdviserSay(5, "long_line");
    appFrame();
    appFrame();
    ASSERT_NE(TheCampaign().m_speech, nullptr);
    EXPECT_FALSE(m_app.m_windowsShown);

    m_screen.m_input.m_mouseX = 400;
    m_screen.m_input.m_mouseY = 620;
    for (int click = 0; click < 2; ++click)
    {
        m_screen.m_input.m_lmb = true;
        appFrame();
        m_screen.m_input.m_lmb = false;
        appFrame();
    }
    EXPECT_EQ(TheCampaign().m_speech, nullptr);
    EXPECT_FALSE(dialogs.m_takesInput) << "the frame after the click routes nothing";
    appFrame();
    EXPECT_TRUE(dialogs.m_takesInput);

    g_dialogManager = nullptr;
}

TEST(AdviserSpeechTypingTest, AnEmptyTextIsTypedAtOnce)
{
    AdviserSpeech speech(2, "empty");
    EXPECT_EQ(speech.Progress(10.0), 0.0f) << "not drawn yet";
    speech.m_text.clear();
    speech.Start(10.0, 500.0f, 20.0f);
    EXPECT_EQ(speech.Progress(10.0), 1.0f);
    EXPECT_FALSE(speech.IsTyping(10.0));
}

}  // namespace
