/*
 * Tests the hardware survey window in a real OpenGL context. Opening a survey reads the context's
 * texture limits and shading version into the shared static s_hwInfo, with the version filtered to
 * URL-safe characters. Pressing Accept reports those values to a loopback HTTP server, whose
 * recorded request paths the tests compare with ExpectedPath. Clicks are driven frame by frame
 * against a still clock, and reports are counted by the "Sending" lines captured from stderr.
 * Preferences and the message-of-the-day service are reset around every test, so a host or a
 * pending request does not carry into the next test.
 */
#include "interface/hardware_compat_window.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/dialog_component.h"
#include "dialogs_gl_fixture.h"
#include "motd.h"
#include "net/loopback_http_server.h"
#include "preferences.h"
#include "still_clock.h"

// The survey in a real OpenGL context, its buttons clicked through the
// dialog manager, reporting to a server the test runs on 127.0.0.1.
namespace
{

// Each report writes this line once, so counting it in the captured stderr gives the number of
// reports sent.
constexpr const char* kSending = "Sending hardware information\n";

class HardwareCompatWindowTest : public DialogsGlFixture
{
protected:
    void SetUp() override
    {
        DialogsGlFixture::SetUp();
        // The dialogs take their time from m_clock, so time moves only where Step and Press
        // advance it.
        m_dialogs->SetClock(&m_clock);
        g_preferences.SetDefaults();
        Motd::Initialise();
    }
    void TearDown() override
    {
        Motd::Shutdown();
        g_preferences.SetDefaults();
        DialogsGlFixture::TearDown();
    }

    HardwareCompatWindow* OpenSurvey()
    {
        // The test keeps only a raw pointer to the window and never deletes it. Opening the window
        // is what refreshes s_hwInfo, as TheWindowReadsTheLimitsOfTheOpenGLContext checks.
        auto* survey = new HardwareCompatWindow;
        m_dialogs->RegisterWindow(survey, nullptr);
        return survey;
    }
    // The input's frame, then the dialogs'.
    void Step()
    {
        m_input->Advance();
        m_clock.m_now += kFrameSeconds;
        m_dialogs->Update();
    }
    // A left click on the button; a second later, so clicks never pair up
    // into a double click.
    void Press(const DialogWindow& window, const std::string& button)
    {
        const DialogComponent* component = window.GetComponent(button);
        ASSERT_NE(component, nullptr) << button;
        // The button's centre on screen is the window origin plus the component offset plus half
        // its size. For example, a window at x 10 with a button at x 20 and width 60 gives 10 + 20
        // + 30 = 60.
        MoveMouse(static_cast<int>(window.m_x + component->m_x + 0.5f * component->m_w),
                  static_cast<int>(window.m_y + component->m_y + 0.5f * component->m_h));
        // The move gets a frame of its own, so the press lands over the button rather than where
        // the mouse was before.
        Step();
        Button(SDL_BUTTON_LEFT, true);
        Step();
        Button(SDL_BUTTON_LEFT, false);
        Step();
        m_clock.m_now += 1.0;
    }
    bool SurveyOpen() const { return m_dialogs->FindOpenWindow("HardwareCompat") != nullptr; }

    static std::string ExpectedPath(const HWInfo& info)
    {
        // Example: size 16384, units 32 and version "4.60_X" give
        // "/index.php?mode=qnhw&MaxTexSize=16384&MaxTexUnits=32&ShaderVersion=4.60_X".
        return "/index.php?mode=qnhw&MaxTexSize=" + std::to_string(info.m_maxTextureSize) +
               "&MaxTexUnits=" + std::to_string(info.m_maxTextureUnits) + "&ShaderVersion=" + info.m_shaderVersion;
    }
    static int Count(const std::string& log, const std::string& line)
    {
        int count = 0;
        // The search resumes one character past each hit. Because kSending ends in a newline, two
        // matches of it can never overlap.
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++count;
        return count;
    }

    StillClock m_clock{100.0};
    // Every request is answered with the single chunk "Thanks".
    LoopbackHttpServer m_server{[](const std::string&) {
        LoopbackHttpServer::Reply reply;
        reply.m_chunks = {"Thanks"};
        return reply;
    }};
};

TEST_F(HardwareCompatWindowTest, TheVersionKeepsOnlyLettersDigitsDotsAndDashes)
{
    // Spaces and URL delimiters each become one underscore, as does any other byte outside
    // letters, digits, dots and dashes. An empty version stays empty.
    const std::pair<std::string, std::string> cases[] = {
        {"4.60 NVIDIA via Cg compiler", "4.60_NVIDIA_via_Cg_compiler"},
        {"1.20 Mesa-23.0.4", "1.20_Mesa-23.0.4"},
        {"a/b?c&d=e#f%g+h", "a_b_c_d_e_f_g_h"},
        {"\tv\xc3\xa9rsion\xff", "_v__rsion_"},
        {"", ""},
    };
    for (const auto& [version, safe] : cases)
        EXPECT_EQ(HardwareCompatWindow::MakeUrlSafe(version), safe) << version;
}

TEST_F(HardwareCompatWindowTest, TheWindowReadsTheLimitsOfTheOpenGLContext)
{
    GLint size = 0, units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    ASSERT_NE(version, nullptr);

    // Seeding s_hwInfo with made-up values shows that opening the survey overwrites them, rather
    // than leaving old values that happen to match.
    HardwareCompatWindow::s_hwInfo = HWInfo{1, 2, "stale"};
    OpenSurvey();
    const HWInfo& info = HardwareCompatWindow::s_hwInfo;
    // This check ensures the context reported a real limit, so the equality below cannot pass on
    // two zeros.
    EXPECT_GT(size, 0);
    EXPECT_EQ(info.m_maxTextureSize, size);
    EXPECT_EQ(info.m_maxTextureUnits, units);
    EXPECT_EQ(info.m_shaderVersion, HardwareCompatWindow::MakeUrlSafe(version));
}

TEST_F(HardwareCompatWindowTest, AcceptSendsOneReportAndEveryButtonClosesTheWindow)
{
    struct Case
    {
        const char* button;
        bool hostSet;
        int reports;
    } cases[] = {
        {"Accept", true, 1},
        {"Decline", true, 0},
        {"Accept", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.button) + (c.hostSet ? " with a host" : " without a host"));
        // An empty host must log "no MotdHost is set" and send nothing, even on Accept.
        g_preferences.m_motdHost = c.hostSet ? m_server.HostAndPort() : "";
        HardwareCompatWindow* survey = OpenSurvey();
        testing::internal::CaptureStderr();
        Press(*survey, c.button);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(SurveyOpen());
        EXPECT_EQ(Count(log, kSending), c.reports);
        EXPECT_EQ(log.find("no MotdHost is set") != std::string::npos, !c.hostSet) << log;
    }
    // Of the three cases only the first sends, so the server must see exactly one path, built from
    // the values that window read.
    ASSERT_TRUE(m_server.WaitForRequests(1));
    EXPECT_EQ(m_server.Paths(), std::vector<std::string>{ExpectedPath(HardwareCompatWindow::s_hwInfo)});
}

TEST_F(HardwareCompatWindowTest, AcceptingTwiceInOneWindowSendsOnce)
{
    g_preferences.m_motdHost = m_server.HostAndPort();
    HardwareCompatWindow* survey = OpenSurvey();
    testing::internal::CaptureStderr();
    // The report is sent once directly and then again through the button. Both the log count and
    // the single connection show that the window sent only once.
    survey->SendInfo();
    Press(*survey, "Accept");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(log, kSending), 1) << log;
    ASSERT_TRUE(m_server.WaitForRequests(1));
    Motd::Shutdown();
    EXPECT_EQ(m_server.Connections(), 1);
}

// The request holds the values of its own window, whatever a second window
// reads meanwhile, and the second window reports nothing until accepted.
TEST_F(HardwareCompatWindowTest, ASecondWindowWhileTheFirstReportIsOnItsWayChangesNothingOfIt)
{
    // This server never answers, so the first report stays in flight while a second window opens
    // and s_hwInfo is overwritten.
    LoopbackHttpServer holding([](const std::string&) {
        LoopbackHttpServer::Reply reply;
        reply.m_silent = true;
        return reply;
    });
    g_preferences.m_motdHost = holding.HostAndPort();
    Press(*OpenSurvey(), "Accept");
    // The expected path is taken right after Accept, from the values the first window read.
    const std::string first = ExpectedPath(HardwareCompatWindow::s_hwInfo);

    HardwareCompatWindow* second = OpenSurvey();
    HardwareCompatWindow::s_hwInfo = HWInfo{1, 2, "other"};
    ASSERT_TRUE(holding.WaitForRequests(1));
    Press(*second, "Decline");
    // Releasing the held reply and then shutting down lets every request finish before Paths is
    // read.
    holding.Release();
    Motd::Shutdown();
    EXPECT_EQ(holding.Paths(), std::vector<std::string>{first});
}

}  // namespace
