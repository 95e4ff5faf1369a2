#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

// HTTP GET requests, each on a thread of its own, that the owner can abort
// and wait for. A silent or hostile server can hold a request only until the
// time-outs and redirect only within plain HTTP.
class HttpRequests
{
public:
    struct Limits
    {
        long m_connectTimeoutMs = 10000;
        long m_totalTimeoutMs = 30000;
        long m_maxRedirects = 5;
    };
    // Takes each piece of the body as it arrives, on the request's thread;
    // false cuts the transfer off.
    using BodyFunction = std::function<bool(std::string_view chunk)>;
    enum class Ending
    {
        // The whole reply arrived with a success status.
        Completed,
        // The transfer failed, timed out or was cut off.
        Failed,
        // The HTTP library could make no session: nothing was sent.
        NotStarted,
    };
    // Called last on the request's thread, however the request ended.
    using DoneFunction = std::function<void(Ending ending)>;
    // Makes the HTTP library's session for one request, null when it cannot.
    using SessionFactory = void* (*)();

    HttpRequests();
    HttpRequests(const HttpRequests&) = delete;
    HttpRequests& operator=(const HttpRequests&) = delete;
    ~HttpRequests();

    // The HTTP library sets itself up process-wide, which is not safe while
    // other threads run: called on the main thread at start-up, and released
    // at exit after every request has ended.
    static void InitialiseLibrary();
    static void ReleaseLibrary();
    static std::string LibraryVersion();

    // Percent-escapes everything but unreserved characters, for a query value.
    static std::string Escape(std::string_view value);
    // True for "host" or "host:port" with a host name or IPv4 address and a
    // port of 1 to 65535: nothing that could carry a path, user or scheme.
    static bool IsHostAndPort(std::string_view text);

    void SetLimits(const Limits& limits);
    // Null restores the library's own; tests make sessions fail.
    void SetSessionFactory(SessionFactory factory);
    // Starts a GET of the address; false, with done never called, when no
    // thread could be started.
    bool Start(const std::string& url, BodyFunction body, DoneFunction done);
    // Aborts every running request and waits for its thread.
    void AbortAll();

private:
    struct Request;

    void Run(Request& request, const Limits& limits, SessionFactory newSession);
    // Joins the threads of requests that have ended.
    void JoinEnded();

    std::mutex m_mutex;
    Limits m_limits;
    SessionFactory m_newSession;
    std::list<std::unique_ptr<Request>> m_requests;
};
