/*
 * Tests the message-of-the-day client against a LoopbackHttpServer: when requests are sent, how
 * replies are parsed, the reply size limit, and the version report that writes back into
 * preferences. Each test points g_preferences.m_motdHost at the server and polls Motd::Download on
 * a StillClock that the fixture advances by 1/30 s per poll. Requests finish on another thread, so
 * tests wait for them in real time through WaitFor. SetUp initialises Motd and installs the clock.
 * TearDown shuts Motd down and restores the default limits, session factory, real clock and
 * preferences, so every test starts from the same state.
 */
#include "motd.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "net/loopback_http_server.h"
#include "preferences.h"
#include "still_clock.h"

// The message of the day and the version report against a server the test
// runs on 127.0.0.1, polled as the main menu polls, one frame at a time on a
// clock the test moves.
namespace
{

// The step PollQuietlyUntil adds to the clock on each poll, matching 30 frames a second.
constexpr double kFrameSeconds = 1.0 / 30.0;
// The server records request paths and tests compare them exactly, so any change to these
// parameters or their order fails.
constexpr const char* kMotdPath = "/index.php?mode=motd&v=alpha-13&platform=linux&flavour=vanilla";
// The report path expected when the last known version is "none".
constexpr const char* kReportPath = "/index.php?mode=upgr&previous=none&latest=alpha-13-linux-vanilla";

// Builds a plain reply from chunks; tests that need a held or silent server set further fields on
// the result.
LoopbackHttpServer::Reply Answer(std::vector<std::string> chunks)
{
    LoopbackHttpServer::Reply reply;
    reply.m_chunks = std::move(chunks);
    return reply;
}

class MotdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_preferences.SetDefaults();
        Motd::Initialise();
        Motd::SetClock(m_clock);
    }
    void TearDown() override
    {
        Motd::Shutdown();
        Motd::SetLimits(HttpRequests::Limits());
        Motd::SetSessionFactory(nullptr);
        Motd::SetClock(SliceClock::Real());
        g_preferences.SetDefaults();
        g_preferences.m_dirty = false;
    }

    // Polls every frame until the clock reads the given second, as the main
    // menu does; false if a request started on the way.
    bool PollQuietlyUntil(double seconds)
    {
        bool quiet = true;
        // From 0, PollQuietlyUntil(10.0) runs 300 polls. The 1e-9 slack stops accumulated rounding
        // from adding a poll at a clock reading just under the target.
        for (; m_clock.m_now < seconds - 1e-9; m_clock.m_now += kFrameSeconds)
        {
            EXPECT_FALSE(Motd::Download());
            quiet = quiet && !Motd::IsDownloading();
        }
        // The clock is left exactly at the target, and the poll at that moment is left to the
        // caller.
        m_clock.m_now = seconds;
        return quiet;
    }
    // Polls, without moving the clock, until the request has ended; true
    // when it brought the message.
    static bool WaitForTheRequest()
    {
        // True only if the request ended and the following Download reports the message.
        return WaitFor([] { return !Motd::IsDownloading(); }) && Motd::Download();
    }
    template <typename Condition>
    static bool WaitFor(Condition condition)
    {
        // A real-time deadline, so a request that never ends makes the test fail instead of hang.
        auto giveUp = std::chrono::steady_clock::now() + LoopbackHttpServer::kPatience;
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    StillClock m_clock{0.0};
};

TEST_F(MotdTest, WithoutAWellFormedHostNothingIsSent)
{
    LoopbackHttpServer server([](const std::string&) { return Answer({"<MOTD>Hello</MOTD>"}); });
    // Four hosts are tried: empty, with a scheme, with a path, and with a space.
    for (const std::string& host :
         {std::string(), "http://" + server.HostAndPort(), server.HostAndPort() + "/index.php", std::string("a b")})
    {
        SCOPED_TRACE(host);
        g_preferences.m_motdHost = host;
        // Thirty seconds per host is well past the ten seconds at which a first request starts.
        EXPECT_TRUE(PollQuietlyUntil(m_clock.m_now + 30.0));
        Motd::CompareLastKnownVersion();
        EXPECT_FALSE(Motd::IsReportingVersion());
    }
    // No host in the list led to a connection.
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(MotdTest, TheFirstRequestWaitsTenSecondsAndAsksOnceForThisVersion)
{
    LoopbackHttpServer server([](const std::string&) { return Answer({"junk <MOTD>Hello</MOTD> junk"}); });
    g_preferences.m_motdHost = server.HostAndPort();
    // Nothing starts before ten seconds; the Download at ten starts the request and returns false.
    EXPECT_TRUE(PollQuietlyUntil(10.0));

    EXPECT_FALSE(Motd::Download());
    ASSERT_TRUE(WaitForTheRequest());
    // The junk around the markers is dropped.
    EXPECT_EQ(Motd::Get(), "Hello");

    // Once known, the message is never asked for again.
    for (; m_clock.m_now < 60.0; m_clock.m_now += kFrameSeconds)
        EXPECT_TRUE(Motd::Download());
    EXPECT_FALSE(Motd::IsDownloading());
    // Exactly one request was made in the whole minute.
    EXPECT_EQ(server.Paths(), std::vector<std::string>{kMotdPath});
}

TEST_F(MotdTest, TheMessageLiesBetweenTheFirstOpeningAndTheLastClosingMarker)
{
    const std::pair<const char*, const char*> cases[] = {
        {"text<MOTD>Hello</MOTD>more text", "Hello"},
        {"<MOTD>one</MOTD> and <MOTD>two</MOTD>", "one</MOTD> and <MOTD>two"},
        {"</MOTD>Hello<MOTD>", ""},
        {"<MOTD>Hello", ""},
        {"Hello</MOTD>", ""},
        {"<MOTD></MOTD>", ""},
        {"<MOTD/MOTD>", ""},
    };
    // Text runs from the first opening marker to the last closing marker, so inner markers are
    // kept. Missing or reversed markers give an empty message.
    for (const auto& [reply, message] : cases)
        EXPECT_EQ(Motd::ParseHtmlForMotd(reply), message) << reply;
}

TEST_F(MotdTest, AReplyInPiecesIsKnownOnceTheClosingMarkerHasArrived)
{
    LoopbackHttpServer server([](const std::string&) {
        LoopbackHttpServer::Reply reply = Answer({"before <MO", "TD>Hel", "lo</MO", "TD> after", " the rest"});
        // The four chunks up to "TD> after" carry the whole message; the remaining chunk is held
        // back.
        reply.m_holdAfter = 4;
        return reply;
    });
    g_preferences.m_motdHost = server.HostAndPort();
    PollQuietlyUntil(10.0);
    Motd::Download();
    // The server holds the rest back until the message is seen.
    ASSERT_TRUE(WaitFor([] { return Motd::Download(); }));
    EXPECT_EQ(Motd::Get(), "Hello");
    // The request is still open because the rest of the reply is held; Release lets the server
    // finish before it is destroyed.
    EXPECT_TRUE(Motd::IsDownloading());
    server.Release();
}

TEST_F(MotdTest, WhileTheServerHoldsTheRequestPollingAnswersAtOnceAndStartsNoOther)
{
    LoopbackHttpServer server([](const std::string&) {
        LoopbackHttpServer::Reply reply = Answer({"<MOTD>Late</MOTD>"});
        reply.m_silent = true;
        return reply;
    });
    g_preferences.m_motdHost = server.HostAndPort();
    PollQuietlyUntil(10.0);
    Motd::Download();
    // Waits until the server has the request, so the minute of polls below runs while it is
    // pending.
    ASSERT_TRUE(server.WaitForRequests(1));

    // A minute of frames goes by while the server says nothing.
    for (; m_clock.m_now < 70.0; m_clock.m_now += kFrameSeconds)
        EXPECT_FALSE(Motd::Download());
    EXPECT_TRUE(Motd::IsDownloading());

    server.Release();
    ASSERT_TRUE(WaitForTheRequest());
    EXPECT_EQ(Motd::Get(), "Late");
    // Polling for a minute while the first request was pending started no second request.
    EXPECT_EQ(server.Paths().size(), 1u);
}

TEST_F(MotdTest, ASilentServerIsLeftAtTheTimeOutAndAskedAgainTenSecondsAfterTheLastRequestBegan)
{
    LoopbackHttpServer server([](const std::string&) {
        LoopbackHttpServer::Reply reply;
        reply.m_silent = true;
        return reply;
    });
    HttpRequests::Limits limits;
    // A 300 ms total timeout keeps the wait for the silent server short.
    limits.m_totalTimeoutMs = 300;
    Motd::SetLimits(limits);
    g_preferences.m_motdHost = server.HostAndPort();
    PollQuietlyUntil(10.0);
    Motd::Download();
    // The server sees the hang-up, and the request ended without a message.
    ASSERT_TRUE(server.WaitForHangUps(1));
    EXPECT_FALSE(WaitForTheRequest());

    // The request began at 10 s, so the next one starts at 20.0 s, not at 19.9 s. The gap is
    // counted from when the last request began, not from the timeout.
    m_clock.m_now = 19.9;
    EXPECT_FALSE(Motd::Download());
    EXPECT_FALSE(Motd::IsDownloading());
    m_clock.m_now = 20.0;
    EXPECT_FALSE(Motd::Download());
    EXPECT_TRUE(server.WaitForRequests(2));
}

TEST_F(MotdTest, AHugeReplyKeepsItsFirst64KiBAndAFullReplyIsStartedAfresh)
{
    const std::string filler(1024 * 1024, 'x');
    // The markers take 13 bytes, so a message of this length makes the reply end exactly at
    // kMaxReplyBytes.
    const size_t fitting = Motd::kMaxReplyBytes - std::string("<MOTD></MOTD>").size();
    // The first reply's closing marker ends one byte past the limit, the
    // second's exactly at it.
    std::atomic<int> served{0};
    LoopbackHttpServer server([&](const std::string&) {
        // Atomic because the handler runs on the server's side; the first call gets one byte too
        // many.
        size_t message = served++ == 0 ? fitting + 1 : fitting;
        return Answer({"<MOTD>" + std::string(message, 'm') + "</MOTD>", filler});
    });
    g_preferences.m_motdHost = server.HostAndPort();
    PollQuietlyUntil(10.0);
    Motd::Download();
    EXPECT_FALSE(WaitForTheRequest());
    // The over-long first reply stored no message.
    EXPECT_EQ(Motd::Get(), "");

    // The next request is allowed at 20 s, ten seconds after the first began.
    PollQuietlyUntil(20.0);
    Motd::Download();
    ASSERT_TRUE(WaitForTheRequest());
    EXPECT_EQ(Motd::Get(), std::string(fitting, 'm'));
}

TEST_F(MotdTest, TheVersionReportStoresOnlyAnExactAcknowledgement)
{
    struct Case
    {
        const char* lastKnown;
        const char* reply;
        const char* path;
        const char* stored;
    };
    const Case cases[] = {
        {"none", "OKAY", kReportPath, "alpha-13-linux-vanilla"},
        {"none", "OKAY\n", kReportPath, "none"},
        {"none", "NOT OKAY", kReportPath, "none"},
        {"a b&c", "OKAY", "/index.php?mode=upgr&previous=a%20b%26c&latest=alpha-13-linux-vanilla",
         "alpha-13-linux-vanilla"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.lastKnown) + " / " + c.reply);
        LoopbackHttpServer server([&](const std::string&) { return Answer({c.reply}); });
        g_preferences.m_motdHost = server.HostAndPort();
        g_preferences.SetLastKnownVersion(c.lastKnown);
        // Cleared so the check below sees only whether the report itself changed the preferences.
        g_preferences.m_dirty = false;

        Motd::CompareLastKnownVersion();
        ASSERT_TRUE(WaitFor([] { return !Motd::IsReportingVersion(); }));
        EXPECT_EQ(server.Paths(), std::vector<std::string>{c.path});
        EXPECT_EQ(g_preferences.GetLastKnownVersion(), c.stored);
        // Preferences become dirty only when the stored version actually changed.
        EXPECT_EQ(g_preferences.m_dirty.load(), std::string(c.stored) != c.lastKnown);
    }
}

TEST_F(MotdTest, AReportSaysItWasSentOnlyWhenTheHttpLibraryCouldStartIt)
{
    struct Case
    {
        HttpRequests::SessionFactory newSession;
        bool sent;
    };
    const Case cases[] = {
        {nullptr, true},
        {[]() -> void* { return nullptr; }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sent ? "with a session" : "without one");
        LoopbackHttpServer server([](const std::string&) { return Answer({"Thanks"}); });
        g_preferences.m_motdHost = server.HostAndPort();
        Motd::SetSessionFactory(c.newSession);
        testing::internal::CaptureStderr();
        // SendReport returns true in both cases; whether the request went out shows only in the
        // server's paths and the stderr log.
        EXPECT_TRUE(Motd::SendReport("mode=test", "test report"));
        if (c.sent)
        {
            EXPECT_TRUE(server.WaitForRequests(1));
        }
        // Waits for the request's thread, so its last line is in the log.
        Motd::Shutdown();
        const std::string log = testing::internal::GetCapturedStderr();
        // Reinitialised so the next case and TearDown find Motd running.
        Motd::Initialise();
        EXPECT_EQ(server.Paths().size(), c.sent ? 1u : 0u);
        EXPECT_EQ(log.find("Sent test report in") != std::string::npos, c.sent) << log;
        EXPECT_EQ(log.find("Failed to initialise curl\n") != std::string::npos, !c.sent) << log;
    }
}

TEST_F(MotdTest, TheAcknowledgedVersionIsNotReportedAgain)
{
    LoopbackHttpServer server([](const std::string&) { return Answer({"OKAY"}); });
    g_preferences.m_motdHost = server.HostAndPort();
    // With the current version already stored, CompareLastKnownVersion starts no report and the
    // server sees no connection.
    g_preferences.SetLastKnownVersion(Motd::DetermineCurrentVersion());
    Motd::CompareLastKnownVersion();
    EXPECT_FALSE(Motd::IsReportingVersion());
    EXPECT_EQ(server.Connections(), 0);
}

} // namespace
