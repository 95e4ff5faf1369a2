/*
 * Runs HttpRequests against a LoopbackHttpServer that each test starts, and checks how a request
 * ends: the redirect limit, which schemes a redirect may lead to, error statuses, time-outs,
 * aborts and a missing session. It then checks the static helpers Escape and IsHostAndPort. The
 * fixture's callbacks fill one shared Outcome under m_mutex and signal m_ended, which WaitForEnd
 * waits on. A test that fetches twice must reset m_outcome in between, or the wait returns at once
 * with the earlier ending.
 */
#include "net/http_requests.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>

#include "loopback_http_server.h"

// Requests against a server the test runs on 127.0.0.1: redirections stay
// within plain HTTP and a few hops, and nothing holds a request past its
// time-out or an abort.
namespace
{

struct Outcome
{
    bool m_ended = false;
    // The default is Failed, so an outcome whose done callback never ran reads as a failure.
    HttpRequests::Ending m_ending = HttpRequests::Ending::Failed;
    std::string m_body;
};

class HttpRequestsTest : public ::testing::Test
{
protected:
    // The library is set up once for the whole suite and released after its last test.
    static void SetUpTestSuite() { HttpRequests::InitialiseLibrary(); }
    static void TearDownTestSuite() { HttpRequests::ReleaseLibrary(); }

    void Start(const std::string& url)
    {
        // The callback runs on the request's thread, so it appends under m_mutex; it returns true
        // for every chunk.
        auto body = [this](std::string_view chunk) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_outcome.m_body += chunk;
            return true;
        };
        auto done = [this](HttpRequests::Ending ending) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_outcome.m_ended = true;
                m_outcome.m_ending = ending;
            }
            // The notify comes after the lock is released, so the waiting thread can take the lock
            // at once.
            m_ended.notify_all();
        };
        ASSERT_TRUE(m_requests.Start(url, body, done));
    }
    Outcome WaitForEnd()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // If kPatience runs out, EXPECT_TRUE records a failure, but the outcome so far is still
        // returned so the test can go on.
        EXPECT_TRUE(m_ended.wait_for(lock, LoopbackHttpServer::kPatience, [&] { return m_outcome.m_ended; }));
        return m_outcome;
    }
    Outcome Fetch(const std::string& url)
    {
        Start(url);
        return WaitForEnd();
    }

    std::mutex m_mutex;
    std::condition_variable m_ended;
    Outcome m_outcome;
    // Declared last, so it is destroyed first, before the mutex, condition variable and outcome
    // that its callbacks reach through this.
    HttpRequests m_requests;
};

// "/hop/N" redirects to "/hop/N-1"; "/hop/0" answers.
LoopbackHttpServer::Reply Hops(const std::string& path)
{
    LoopbackHttpServer::Reply reply;
    // For "/hop/5" the text after the last '/' is "5", giving 5; a non-numeric tail would make
    // std::stoi throw.
    int left = std::stoi(path.substr(path.rfind('/') + 1));
    if (left == 0)
    {
        reply.m_chunks = {"arrived"};
        return reply;
    }
    reply.m_status = "302 Found";
    reply.m_headers = {"Location: /hop/" + std::to_string(left - 1)};
    return reply;
}

TEST_F(HttpRequestsTest, FiveRedirectionsAreFollowedAndASixthIsNot)
{
    LoopbackHttpServer server(&Hops);
    Outcome five = Fetch("http://" + server.HostAndPort() + "/hop/5");
    EXPECT_EQ(five.m_ending, HttpRequests::Ending::Completed);
    EXPECT_EQ(five.m_body, "arrived");
    // /hop/5 asks for 5, 4, 3, 2, 1 and 0, which makes six paths.
    EXPECT_EQ(server.Paths().size(), 6u);

    m_outcome = Outcome();
    Outcome six = Fetch("http://" + server.HostAndPort() + "/hop/6");
    EXPECT_EQ(six.m_ending, HttpRequests::Ending::Failed);
    EXPECT_EQ(six.m_body, "");
    // /hop/6 also produces six requests, 6 down to 1, before the sixth redirect is refused, so the
    // running total is 12.
    EXPECT_EQ(server.Paths().size(), 6u + 6u);
}

TEST_F(HttpRequestsTest, RedirectionsLeadOnlyToPlainHttp)
{
    HttpRequests::Limits limits;
    // Two seconds bound each fetch in the loop, so no single target can hold the test for long.
    limits.m_totalTimeoutMs = 2000;
    m_requests.SetLimits(limits);
    for (const char* target : {"https://{server}/", "ftp://{server}/", "file:///etc/hostname"})
    {
        SCOPED_TRACE(target);
        // Each target gets a new server, so a count of one connection means the redirect was not
        // followed; the server replaces "{server}" with its own host and port.
        LoopbackHttpServer server([&](const std::string&) {
            LoopbackHttpServer::Reply reply;
            reply.m_status = "302 Found";
            reply.m_headers = {std::string("Location: ") + target};
            return reply;
        });
        m_outcome = Outcome();
        Outcome outcome = Fetch("http://" + server.HostAndPort() + "/");
        EXPECT_EQ(outcome.m_ending, HttpRequests::Ending::Failed);
        EXPECT_EQ(outcome.m_body, "");
        EXPECT_EQ(server.Connections(), 1);
    }
}

TEST_F(HttpRequestsTest, AnErrorStatusDeliversNoBody)
{
    LoopbackHttpServer server([](const std::string&) {
        LoopbackHttpServer::Reply reply;
        reply.m_status = "404 Not Found";
        // The body sent with the 404 must not reach the body callback.
        reply.m_chunks = {"<MOTD>not here</MOTD>"};
        return reply;
    });
    Outcome outcome = Fetch("http://" + server.HostAndPort() + "/");
    EXPECT_EQ(outcome.m_ending, HttpRequests::Ending::Failed);
    EXPECT_EQ(outcome.m_body, "");
}

LoopbackHttpServer::Reply Silence(const std::string&)
{
    LoopbackHttpServer::Reply reply;
    reply.m_silent = true;
    return reply;
}

TEST_F(HttpRequestsTest, ASilentServerIsLeftAtTheTimeOut)
{
    LoopbackHttpServer server(&Silence);
    HttpRequests::Limits limits;
    // The 300 ms time-out runs against a server that never replies; WaitForHangUps then confirms
    // the client closed the socket, which the server sees in Hold.
    limits.m_totalTimeoutMs = 300;
    m_requests.SetLimits(limits);
    Outcome outcome = Fetch("http://" + server.HostAndPort() + "/");
    EXPECT_EQ(outcome.m_ending, HttpRequests::Ending::Failed);
    EXPECT_TRUE(server.WaitForHangUps(1));
}

TEST_F(HttpRequestsTest, AbortEndsAHeldRequestAndWaitsForItsThread)
{
    LoopbackHttpServer server(&Silence);
    Start("http://" + server.HostAndPort() + "/");
    // Waiting until the server has the request makes the abort hit a request in progress, not one
    // still being sent.
    ASSERT_TRUE(server.WaitForRequests(1));
    m_requests.AbortAll();
    // The thread has been joined, so its last word is already in.
    std::lock_guard<std::mutex> lock(m_mutex);
    EXPECT_TRUE(m_outcome.m_ended);
    EXPECT_EQ(m_outcome.m_ending, HttpRequests::Ending::Failed);
}

TEST_F(HttpRequestsTest, WithoutASessionNothingIsSentAndTheEndingSaysSo)
{
    LoopbackHttpServer server(&Hops);
    // A factory that returns null must end the request as NotStarted, with no connection made.
    m_requests.SetSessionFactory([]() -> void* { return nullptr; });
    Outcome outcome = Fetch("http://" + server.HostAndPort() + "/hop/0");
    EXPECT_EQ(outcome.m_ending, HttpRequests::Ending::NotStarted);
    EXPECT_EQ(server.Connections(), 0);

    // After the factory is cleared with nullptr, a plain fetch is expected to complete again.
    m_requests.SetSessionFactory(nullptr);
    m_outcome = Outcome();
    EXPECT_EQ(Fetch("http://" + server.HostAndPort() + "/hop/0").m_ending, HttpRequests::Ending::Completed);
}

TEST(HttpRequestsText, QueryValuesAreEscaped)
{
    // Letters, digits and '-' pass through unchanged. Space, reserved characters and '%' become
    // %XX in uppercase hex, and each byte of a multi-byte sequence is escaped on its own.
    const std::pair<const char*, const char*> cases[] = {
        {"alpha-13-linux-vanilla", "alpha-13-linux-vanilla"},
        {"a b&c", "a%20b%26c"},
        {"x=1#y?/+%", "x%3D1%23y%3F%2F%2B%25"},
        {"\xC3\xA9", "%C3%A9"},
        {"", ""},
    };
    for (const auto& [value, escaped] : cases)
        EXPECT_EQ(HttpRequests::Escape(value), escaped) << value;
}

TEST(HttpRequestsText, OnlyHostOrHostAndPortIsAServer)
{
    // A host is accepted alone or followed by ':' and a port from 1 to 65535. A scheme, path, user
    // part, query, space, leading '.' or '-', or a bad port is rejected.
    const std::pair<const char*, bool> cases[] = {
        {"motd.halvorn.example", true},
        {"127.0.0.1:8080", true},
        {"localhost:65535", true},
        {"", false},
        {"host:", false},
        {"host:0", false},
        {"host:65536", false},
        {"host:80a", false},
        {"http://host", false},
        {"host/path", false},
        {"user@host", false},
        {"host?q", false},
        {"host name", false},
        {".host", false},
        {"-host", false},
    };
    for (const auto& [text, accepted] : cases)
        EXPECT_EQ(HttpRequests::IsHostAndPort(text), accepted) << text;
}

} // namespace
