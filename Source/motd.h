#pragma once

#include <string>

#include "net/http_requests.h"

class SliceClock;

// The message of the day for the main menu and the report of a new version,
// two small conversations with the message server named by the preference
// "MotdHost". With no host set the game sends nothing. Requests run on their
// own threads; the main thread only polls.
class Motd
{
public:
    static constexpr double kRetrySeconds = 10.0;
    // More than any message; a reply beyond it is cut off.
    static constexpr size_t kMaxReplyBytes = 64 * 1024;

    // Sets the HTTP library up, on the main thread before any request.
    static void Initialise();
    // Aborts and waits for every request, releases the HTTP library and
    // forgets the replies, as at program start.
    static void Shutdown();

    // True once the message is known; otherwise may start a request (at
    // most one at a time, at most every 10 s of the clock) and answers false
    // at once.
    static bool Download();
    // The message, empty while none has arrived.
    static std::string Get();
    // Starts the version report when the acknowledged version is not this one.
    static void CompareLastKnownVersion();
    static unsigned ReferencePatchDataForLinker();

    // Sends a request of the query whose answer nobody reads, logging
    // "Sending <what>" and, when it has ended, "Sent <what> in <n>ms", or
    // "Failed to initialise curl" when the HTTP library could not start it.
    // False when nothing was sent: no well-formed host (logged), or no thread.
    static bool SendReport(const std::string& query, const std::string& what);

    static bool IsDownloading();
    static bool IsReportingVersion();

    // The text between the first "<MOTD>" and the last "</MOTD>"; empty
    // without both in that order.
    static std::string ParseHtmlForMotd(const std::string& reply);
    // "alpha-13-linux-vanilla".
    static std::string DetermineCurrentVersion();

    // Tests set their own clock and shorter time-outs.
    static void SetClock(SliceClock& clock);
    static void SetLimits(const HttpRequests::Limits& limits);
    static void SetSessionFactory(HttpRequests::SessionFactory factory);
};
