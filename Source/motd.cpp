#include "motd.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string_view>

#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "debug/slice_clock.h"
#include "preferences.h"
#include "version.h"

namespace
{

constexpr const char* kOpenMarker = "<MOTD>";
constexpr const char* kCloseMarker = "</MOTD>";
constexpr const char* kAcknowledged = "OKAY";
// Room for a patch written into the program in place.
constexpr size_t kPatchDataBytes = 57;
const unsigned char s_patchData[kPatchDataBytes] = {};

// Guards the message's reply and text, which the request thread writes while
// the main menu reads.
std::mutex s_motdMutex;
std::string s_motdReply;
std::string s_motdText;
std::atomic<bool> s_motdDownloading{false};
bool s_motdCurlVersionLogged = false;
double s_motdLastAttemptTime = 0.0;

// Only the report's own thread touches the reply while the report runs.
std::string s_versionChangeReply;
std::atomic<bool> s_versionReporting{false};

SliceClock* s_clock = &SliceClock::Real();
HttpRequests s_requests;

// Appends what fits under the reply limit; false once something did not fit,
// which cuts the transfer off.
bool AppendCapped(std::string& reply, std::string_view chunk)
{
    size_t room = Motd::kMaxReplyBytes - std::min(reply.size(), Motd::kMaxReplyBytes);
    reply.append(chunk.substr(0, room));
    return chunk.size() <= room;
}

bool TakeMotdChunk(std::string_view chunk)
{
    std::lock_guard<std::mutex> lock(s_motdMutex);
    bool fitted = AppendCapped(s_motdReply, chunk);
    s_motdText = Motd::ParseHtmlForMotd(s_motdReply);
    return fitted;
}

// The host when it is set and well formed; empty means send nothing.
std::string MessageServer()
{
    const std::string& host = g_preferences.m_motdHost;
    if (host.empty())
        return host;
    if (!HttpRequests::IsHostAndPort(host))
    {
        AppDebugOut("Motd : MotdHost '%s' is not host or host:port, so nothing is sent\n", host.c_str());
        return std::string();
    }
    return host;
}

// True, and logged, when the HTTP library could not start the request.
bool NoSession(HttpRequests::Ending ending)
{
    if (ending != HttpRequests::Ending::NotStarted)
        return false;
    AppDebugOut("Failed to initialise curl\n");
    return true;
}

std::string ServiceUrl(const std::string& host, const std::string& query)
{
    return "http://" + host + "/index.php?" + query;
}

} // namespace

void Motd::Initialise()
{
    HttpRequests::InitialiseLibrary();
}

void Motd::Shutdown()
{
    s_requests.AbortAll();
    HttpRequests::ReleaseLibrary();
    std::lock_guard<std::mutex> lock(s_motdMutex);
    s_motdReply.clear();
    s_motdText.clear();
    s_motdDownloading = false;
    s_motdCurlVersionLogged = false;
    s_motdLastAttemptTime = 0.0;
    s_versionChangeReply.clear();
    s_versionReporting = false;
}

bool Motd::Download()
{
    if (!Get().empty())
        return true;
    double now = s_clock->Now();
    if (s_motdDownloading || now < s_motdLastAttemptTime + kRetrySeconds)
        return false;
    if (g_preferences.m_motdHost.empty())
        return false;
    s_motdLastAttemptTime = now;
    std::string host = MessageServer();
    if (host.empty())
        return false;

    if (!s_motdCurlVersionLogged)
    {
        AppDebugOut("Curl version %s\n", HttpRequests::LibraryVersion().c_str());
        s_motdCurlVersionLogged = true;
    }
    {
        // Nothing more could complete a message in a full reply.
        std::lock_guard<std::mutex> lock(s_motdMutex);
        if (s_motdReply.size() >= kMaxReplyBytes)
            s_motdReply.clear();
    }
    std::string query = "mode=motd&v=" + HttpRequests::Escape(kGameVersion) +
                        "&platform=" + HttpRequests::Escape(kGamePlatform) +
                        "&flavour=" + HttpRequests::Escape(kGameFlavour);
    AppDebugOut("Requesting message-of-the-day...\n");
    s_motdDownloading = true;
    if (!s_requests.Start(ServiceUrl(host, query), &TakeMotdChunk, [](HttpRequests::Ending ending) {
            NoSession(ending);
            s_motdDownloading = false;
        }))
        s_motdDownloading = false;
    return false;
}

std::string Motd::Get()
{
    std::lock_guard<std::mutex> lock(s_motdMutex);
    return s_motdText;
}

void Motd::CompareLastKnownVersion()
{
    std::string latest = DetermineCurrentVersion();
    std::string previous = g_preferences.GetLastKnownVersion();
    if (latest == previous || s_versionReporting)
        return;
    std::string host = MessageServer();
    if (host.empty())
        return;

    std::string query = "mode=upgr&previous=" + HttpRequests::Escape(previous) +
                        "&latest=" + HttpRequests::Escape(latest);
    s_versionChangeReply.clear();
    s_versionReporting = true;
    auto take = [](std::string_view chunk) { return AppendCapped(s_versionChangeReply, chunk); };
    // Only a whole reply of exactly the word counts, not one that starts with it.
    auto done = [latest](HttpRequests::Ending ending) {
        NoSession(ending);
        if (ending == HttpRequests::Ending::Completed && s_versionChangeReply == kAcknowledged)
        {
            g_preferences.SetLastKnownVersion(latest);
            g_preferences.m_dirty = true;
        }
        s_versionReporting = false;
    };
    if (!s_requests.Start(ServiceUrl(host, query), take, done))
        s_versionReporting = false;
}

bool Motd::SendReport(const std::string& query, const std::string& what)
{
    if (g_preferences.m_motdHost.empty())
        AppDebugOut("Motd : no MotdHost is set, so the %s is not sent\n", what.c_str());
    std::string host = MessageServer();
    if (host.empty())
        return false;
    AppDebugOut("Sending %s\n", what.c_str());
    // The request's own thread reads the process clock: a test's clock is
    // the main thread's.
    double started = GetHighResTime();
    auto dropAnswer = [](std::string_view) { return false; };
    // The answer is dropped unread, so a transfer that reached the server
    // counts as sent however it ended.
    auto done = [what, started](HttpRequests::Ending ending) {
        if (!NoSession(ending))
            AppDebugOut("Sent %s in %dms\n", what.c_str(),
                        static_cast<int>((GetHighResTime() - started) * 1000.0));
    };
    return s_requests.Start(ServiceUrl(host, query), dropAnswer, done);
}

unsigned Motd::ReferencePatchDataForLinker()
{
    unsigned sum = 0;
    for (unsigned char byte : s_patchData)
        sum += byte;
    return sum;
}

bool Motd::IsDownloading()
{
    return s_motdDownloading;
}

bool Motd::IsReportingVersion()
{
    return s_versionReporting;
}

std::string Motd::ParseHtmlForMotd(const std::string& reply)
{
    size_t open = reply.find(kOpenMarker);
    size_t close = reply.rfind(kCloseMarker);
    if (open == std::string::npos || close == std::string::npos)
        return std::string();
    size_t start = open + std::char_traits<char>::length(kOpenMarker);
    if (start > close)
        return std::string();
    return reply.substr(start, close - start);
}

std::string Motd::DetermineCurrentVersion()
{
    return std::string(kGameVersion) + "-" + kGamePlatform + "-" + kGameFlavour;
}

void Motd::SetClock(SliceClock& clock)
{
    s_clock = &clock;
}

void Motd::SetLimits(const HttpRequests::Limits& limits)
{
    s_requests.SetLimits(limits);
}

void Motd::SetSessionFactory(HttpRequests::SessionFactory factory)
{
    s_requests.SetSessionFactory(factory);
}
