/*
 * Runs each HTTP GET on its own std::thread through a libcurl easy session, and calls the caller's
 * body and done callbacks on that thread. Start copies the current limits and session factory into
 * the thread, so SetLimits and SetSessionFactory affect only later requests. m_requests owns each
 * Request under m_mutex. When a request finishes, Run flags it as ended, and the next Start, or
 * AbortAll, joins its thread and frees it. A transfer is cut short when the body callback returns
 * false, or when the progress callback sees AbortAll's flag.
 */
#include "net/http_requests.h"

#include <curl/curl.h>

#include <cctype>
#include <cstring>
#include <system_error>

namespace
{

constexpr long kMaxPort = 65535;
constexpr size_t kMaxPortDigits = 5;

void* NewLibrarySession()
{
    return curl_easy_init();
}

bool IsUnreserved(unsigned char c)
{
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

} // namespace

struct HttpRequests::Request
{
    std::string m_url;
    BodyFunction m_body;
    DoneFunction m_done;
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_ended{false};
    std::thread m_thread;

    static size_t Write(char* chunk, size_t size, size_t count, void* user)
    {
        auto* request = static_cast<Request*>(user);
        size_t bytes = size * count;
        // The body is text: it ends at a zero byte.
        std::string_view text(chunk, strnlen(chunk, bytes));
        // Returning fewer bytes than were received makes libcurl end the transfer with an error,
        // so a false from m_body ends the request as Failed. On success the full chunk size is
        // reported, even when the text stops at a zero byte.
        return request->m_body(text) ? bytes : 0;
    }

    // Polled by the library during the transfer, idle or not, so an abort
    // ends even a request held by a silent server.
    static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        // A non-zero return makes libcurl abort the transfer.
        return static_cast<Request*>(user)->m_abort.load() ? 1 : 0;
    }
};

HttpRequests::HttpRequests() : m_newSession(&NewLibrarySession) {}

HttpRequests::~HttpRequests()
{
    AbortAll();
}

void HttpRequests::InitialiseLibrary()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

void HttpRequests::ReleaseLibrary()
{
    curl_global_cleanup();
}

std::string HttpRequests::LibraryVersion()
{
    return curl_version();
}

std::string HttpRequests::Escape(std::string_view value)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (char character : value)
    {
        auto c = static_cast<unsigned char>(character);
        if (IsUnreserved(c))
        {
            escaped += character;
            continue;
        }
        escaped += '%';
        // Each escaped byte becomes two upper-case hex digits, so a space becomes %20 and '/'
        // becomes %2F.
        escaped += kHex[c >> 4];
        escaped += kHex[c & 0xF];
    }
    return escaped;
}

bool HttpRequests::IsHostAndPort(std::string_view text)
{
    std::string_view host = text, port;
    size_t colon = text.find(':');
    if (colon != std::string_view::npos)
    {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        // A limit of five digits keeps number far from overflow before the range check. "host:0",
        // "host:" and "host:+80" are all refused.
        if (port.empty() || port.size() > kMaxPortDigits)
            return false;
        long number = 0;
        for (char c : port)
        {
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return false;
            number = number * 10 + (c - '0');
        }
        if (number < 1 || number > kMaxPort)
            return false;
    }
    // A host starting with a dot or hyphen is refused, and so is ":80", whose host is empty.
    if (host.empty() || host.front() == '.' || host.front() == '-')
        return false;
    for (char c : host)
    {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.')
            return false;
    }
    return true;
}

void HttpRequests::SetLimits(const Limits& limits)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_limits = limits;
}

void HttpRequests::SetSessionFactory(SessionFactory factory)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_newSession = factory ? factory : &NewLibrarySession;
}

bool HttpRequests::Start(const std::string& url, BodyFunction body, DoneFunction done)
{
    // Finished requests are reaped first, so the list does not grow with every call.
    JoinEnded();
    auto request = std::make_unique<Request>();
    request->m_url = url;
    request->m_body = std::move(body);
    request->m_done = std::move(done);
    std::lock_guard<std::mutex> lock(m_mutex);
    Request& started = *request;
    try
    {
        // std::thread copies m_limits and m_newSession, which are read here under the lock. The
        // Request is passed by reference; it stays at the same heap address when its unique_ptr
        // moves into the list.
        started.m_thread = std::thread(&HttpRequests::Run, this, std::ref(started), m_limits, m_newSession);
    }
    catch (const std::system_error&)
    {
        return false;
    }
    m_requests.push_back(std::move(request));
    return true;
}

void HttpRequests::Run(Request& request, const Limits& limits, SessionFactory newSession)
{
    Ending ending = Ending::NotStarted;
    if (auto* curl = static_cast<CURL*>(newSession()))
    {
        curl_easy_setopt(curl, CURLOPT_URL, request.m_url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Request::Write);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &request);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Request::Progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &request);
        // Signals would reach the game's other threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // An HTTP error status makes the transfer fail, so done sees Failed rather than Completed.
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits.m_maxRedirects);
        // A redirection must not lead to files or other schemes.
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http");
        // The host asked for is the host reached, whatever proxy the
        // environment names.
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.m_connectTimeoutMs);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.m_totalTimeoutMs);
        ending = curl_easy_perform(curl) == CURLE_OK ? Ending::Completed : Ending::Failed;
        curl_easy_cleanup(curl);
    }
    request.m_done(ending);
    // Set only after m_done returns, so a thread seen as ended has nothing left to run and joins
    // at once.
    request.m_ended = true;
}

void HttpRequests::JoinEnded()
{
    std::list<std::unique_ptr<Request>> ended;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_requests.begin(); it != m_requests.end();)
        {
            auto next = std::next(it);
            if ((*it)->m_ended)
                ended.splice(ended.end(), m_requests, it);
            it = next;
        }
    }
    // The joins run outside the lock, so Start is never held up by one. Each Request is freed when
    // ended goes out of scope, after its thread has been joined.
    for (auto& request : ended)
        request->m_thread.join();
}

void HttpRequests::AbortAll()
{
    std::list<std::unique_ptr<Request>> running;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        running.swap(m_requests);
    }
    for (auto& request : running)
        request->m_abort = true;
    for (auto& request : running)
        request->m_thread.join();
}
