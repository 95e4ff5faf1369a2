#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "book_fixture.h"
#include "gucci/fake_window_manager.h"
#include "gucci/fake_xdg_open.h"
#include "gucci/spawn.h"
#include "motd.h"
#include "net/loopback_http_server.h"
#include "preferences.h"
#include "render/recording_renderer.h"

// The main menu shows the message of the day from a server the test runs on
// 127.0.0.1, and its link opens through a recording xdg-open.
namespace
{

constexpr float kMotdSize = 17.0f;

// Opens web pages as the game's window manager does, through the script
// beside the program and whatever xdg-open is first on PATH.
class BrowsingWindowManager : public FakeWindowManager
{
public:
    using FakeWindowManager::FakeWindowManager;
    void OpenWebsite(const std::string& address) override { OpenWebsiteInBrowser(address); }
};

class MainMenuMessageTest : public BookFixture
{
protected:
    void SetUp() override
    {
        BookFixture::SetUp();
        char pattern[] = "/tmp/halvorn_motd_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = std::string(pattern) + "/";
        m_xdgOpen.Install(m_folder);
        m_recorder.m_glyphWidth = 0.5f;
        g_windowManager = &m_browsingScreen;
        g_preferences.SetDefaults();
        Motd::Initialise();
        // The main menu is opened after the first ten seconds of the clock.
        Motd::SetClock(m_motdClock);
    }
    void TearDown() override
    {
        Motd::Shutdown();
        Motd::SetClock(SliceClock::Real());
        g_preferences.SetDefaults();
        m_xdgOpen.Uninstall();
        std::filesystem::remove_all(m_folder);
        BookFixture::TearDown();
    }

    // A frame of the game with the book drawn on the recorder.
    void DrawnFrame()
    {
        GameFrame();
        DrawOn(m_recorder);
    }

    BrowsingWindowManager m_browsingScreen{kScreenW, kScreenH};
    RecordingRenderer m_recorder;
    StillClock m_motdClock{10.0};
    FakeXdgOpen m_xdgOpen;
    std::string m_folder;
};

TEST_F(MainMenuMessageTest, TheMessageIsShownWithItsLinkUnderlinedAndAClickOpensIt)
{
    constexpr const char* kAddress = "http://www.halvorn.example/news";
    LoopbackHttpServer server([&](const std::string&) {
        LoopbackHttpServer::Reply reply;
        reply.m_chunks = {std::string("<MOTD>News: [url=") + kAddress + "]read on[/url]</MOTD>"};
        return reply;
    });
    g_preferences.m_motdHost = server.HostAndPort();
    TapEscape();
    ASSERT_NE(Book(), nullptr);

    // The page asks on every frame until the message has come.
    auto giveUp = std::chrono::steady_clock::now() + LoopbackHttpServer::kPatience;
    const RecordedText* message = nullptr;
    while (!(message = m_recorder.FindText("News: read on")) && std::chrono::steady_clock::now() < giveUp)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        DrawnFrame();
    }
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(server.Paths().size(), 1u);

    // "read on" is underlined: characters 6 to 13 of the line.
    const float charWidth = m_recorder.m_glyphWidth * kMotdSize;
    const float left = message->at.x + 6.0f * charWidth;
    const float right = message->at.x + 13.0f * charWidth;
    const float underline = message->at.y + kMotdSize;
    bool underlined = false;
    for (const Shape& shape : m_recorder.m_shapes)
    {
        underlined = underlined || (shape.kind == Shape::KindLine && shape.from.y == underline &&
                                    shape.to.y == underline && shape.from.x == left && shape.to.x == right);
    }
    EXPECT_TRUE(underlined);

    MoveMouse(static_cast<int>(0.5f * (left + right)), static_cast<int>(underline - 0.5f * kMotdSize));
    m_clock.m_now += 1.0;
    Button(SDL_BUTTON_LEFT, true);
    DrawnFrame();
    Button(SDL_BUTTON_LEFT, false);
    DrawnFrame();
    DrawnFrame();
    EXPECT_EQ(m_xdgOpen.WaitForRecord(), FakeXdgOpen::ExpectedRecord(kAddress));
}

} // namespace
