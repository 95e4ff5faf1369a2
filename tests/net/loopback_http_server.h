#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// An HTTP server on 127.0.0.1, at a port the system picks, that serves one
// connection at a time on a thread of its own. The test's plan answers each
// request; the server writes down the paths asked for and the clients that
// hung up on a reply it was holding back. Waits are bounds for a client that
// never comes, never timings.
class LoopbackHttpServer
{
public:
    struct Reply
    {
        std::string m_status = "200 OK";
        // "{server}" in a header stands for the server's own host and port.
        std::vector<std::string> m_headers;
        std::vector<std::string> m_chunks;
        // Nothing at all is sent, until Release or the client gives up.
        bool m_silent = false;
        // After this many chunks the rest waits for Release; -1 sends all.
        int m_holdAfter = -1;
    };
    using Plan = std::function<Reply(const std::string& path)>;

    static constexpr std::chrono::seconds kPatience{60};

    // sin_port stays zero from the = {} initialiser, so the system picks the port and getsockname
    // reads it back. The thread starts last, so m_listener and m_port are set before Serve runs.
    explicit LoopbackHttpServer(Plan plan) : m_plan(std::move(plan))
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(m_listener, 8);
        socklen_t length = sizeof(address);
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    // The stop flag is set under the lock and the notify wakes any Hold. The thread is joined
    // before the listener is closed, so Serve never polls a closed socket.
    ~LoopbackHttpServer()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
        close(m_listener);
    }

    std::string HostAndPort() const { return "127.0.0.1:" + std::to_string(m_port); }

    int Connections()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_connections;
    }
    std::vector<std::string> Paths()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_paths;
    }
    // Returns false if kPatience passes before count paths have been recorded.
    bool WaitForRequests(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kPatience, [&] { return m_paths.size() >= count; });
    }
    bool WaitForHangUps(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kPatience, [&] { return m_hangUps >= count; });
    }
    // Lets the held replies go on.
    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // m_released is never cleared, so after one Release every later hold passes at once.
            m_released = true;
        }
        m_changed.notify_all();
    }

private:
    // Each poll and hold wait lasts at most 10 ms, so Serve, Answer and Hold each see the stop
    // flag within about that time.
    static constexpr int kPollMs = 10;

    bool Stopping()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_stop;
    }

    void Serve()
    {
        while (!Stopping())
        {
            pollfd waiting = {m_listener, POLLIN, 0};
            // A time-out or an error both just loop back to check the stop flag again.
            if (poll(&waiting, 1, kPollMs) != 1)
                continue;
            int client = accept(m_listener, nullptr, nullptr);
            if (client < 0)
                continue;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                ++m_connections;
            }
            // Answered on this thread before the next accept, which is why connections are served
            // one at a time.
            Answer(client);
            close(client);
        }
    }

    void Answer(int client)
    {
        std::string request;
        char buffer[4096];
        // Reading stops at the blank line that ends the head; any request body is left unread.
        while (request.find("\r\n\r\n") == std::string::npos)
        {
            if (Stopping())
                return;
            pollfd waiting = {client, POLLIN, 0};
            if (poll(&waiting, 1, kPollMs) != 1)
                continue;
            ssize_t got = recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0)
                return;
            request.append(buffer, static_cast<size_t>(got));
        }
        // For "GET /hop/5 HTTP/1.1", start is just past the first space and the path runs to the
        // next space: "/hop/5".
        size_t start = request.find(' ') + 1;
        std::string path = request.substr(start, request.find(' ', start) - start);
        // The plan runs on the server thread, not the test's.
        Reply reply = m_plan(path);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The path is recorded and signalled before anything is sent, so WaitForRequests
            // returns while a silent reply is still held.
            m_paths.push_back(path);
        }
        m_changed.notify_all();

        // Once released, a silent reply is sent like any other.
        if (reply.m_silent && !Hold(client))
            return;
        // With "Connection: close" and no Content-Length, the client sees the body end when the
        // socket closes after Answer returns.
        std::string head = "HTTP/1.1 " + reply.m_status + "\r\nConnection: close\r\n";
        for (std::string header : reply.m_headers)
        {
            size_t self = header.find("{server}");
            if (self != std::string::npos)
                header.replace(self, std::char_traits<char>::length("{server}"), HostAndPort());
            head += header + "\r\n";
        }
        if (!Send(client, head + "\r\n"))
            return;
        for (size_t i = 0; i < reply.m_chunks.size(); ++i)
        {
            // The hold comes before the chunk whose index equals m_holdAfter, so with 1 the first
            // chunk is sent and then the reply waits. With -1 no index ever matches.
            if (static_cast<int>(i) == reply.m_holdAfter && !Hold(client))
                return;
            if (!Send(client, reply.m_chunks[i]))
                return;
        }
    }

    static bool Send(int client, const std::string& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size())
        {
            // MSG_NOSIGNAL makes a send to a client that hung up fail with an error instead of
            // raising SIGPIPE; partial sends loop until every byte is out.
            ssize_t put = send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (put <= 0)
                return false;
            sent += static_cast<size_t>(put);
        }
        return true;
    }

    // Waits for Release; false when the client hung up or the server stops.
    bool Hold(int client)
    {
        for (;;)
        {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                // The wait returns true once released or stopping, and !m_stop makes stopping win
                // over release.
                if (m_changed.wait_for(lock, std::chrono::milliseconds(kPollMs), [&] { return m_released || m_stop; }))
                    return !m_stop;
            }
            char byte;
            // A non-blocking peek returning 0 means the client closed the connection. Pending data
            // or "nothing yet" keeps the hold going without taking any bytes.
            if (recv(client, &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 0)
            {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    ++m_hangUps;
                }
                m_changed.notify_all();
                return false;
            }
        }
    }

    Plan m_plan;
    int m_listener = -1;
    int m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_paths;
    // This counts every accepted client, including one whose request head never completed.
    int m_connections = 0;
    int m_hangUps = 0;
    bool m_released = false;
    bool m_stop = false;
    std::thread m_thread;
};
