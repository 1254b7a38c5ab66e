#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// One request as the loopback server read it.
struct LoopbackHttpRequest
{
    std::string method;
    std::string target; // path with query, as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The value of the first header of that name (ASCII case ignored), or "".
    std::string Header(const std::string& name) const
    {
        for (const auto& header : headers)
            if (EqualsIgnoringCase(header.first, name))
                return header.second;
        return std::string();
    }
    bool HasHeader(const std::string& name) const
    {
        for (const auto& header : headers)
            if (EqualsIgnoringCase(header.first, name))
                return true;
        return false;
    }
    static bool EqualsIgnoringCase(const std::string& a, const std::string& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                                  [](char x, char y) { return std::tolower(x) == std::tolower(y); });
    }
};

// What the server answers. The body goes out in pieces of pieceSize bytes
// with pieceDelayMs between them when pieceSize is set; with stall set the
// server sends the headers and stallAfter bytes of the body, then nothing
// until it is stopped. With endless set the body goes out again and again
// until the peer leaves or the server stops: a body that never ends, in
// chunks when chunked is set (a chunked answer never finished), else plain
// with no length. With silent set nothing at all is sent (a request never
// answered) until the server stops.
struct LoopbackHttpReply
{
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool contentLength = true;
    size_t pieceSize = 0;
    int pieceDelayMs = 0;
    bool stall = false;
    size_t stallAfter = 0;
    bool endless = false;
    bool chunked = false;
    bool silent = false;
};

// An HTTP/1.1 server on 127.0.0.1 with a port the system picks, answering
// one request per connection ("Connection: close") from a table of paths;
// any other path is a 404. Tests start it, route paths and stop it.
class LoopbackHttpServer
{
public:
    using Handler = std::function<LoopbackHttpReply(const LoopbackHttpRequest&)>;

    LoopbackHttpServer()
    {
        m_Listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(m_Listener, 64) != 0)
            return;
        socklen_t length = sizeof(address);
        getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        m_Thread = std::thread([this] { Serve(); });
    }
    ~LoopbackHttpServer() { Stop(); }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void Stop()
    {
        m_Stop = true;
        if (m_Thread.joinable())
            m_Thread.join();
        std::vector<std::thread> connections;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            connections.swap(m_Connections);
        }
        for (auto& connection : connections)
            connection.join();
        if (m_Listener >= 0)
            close(m_Listener);
        m_Listener = -1;
    }

    // A 200 answer with this body.
    void Route(const std::string& path, const std::string& body)
    {
        LoopbackHttpReply reply;
        reply.body = body;
        Route(path, reply);
    }
    void Route(const std::string& path, const LoopbackHttpReply& reply)
    {
        Handle(path, [reply](const LoopbackHttpRequest&) { return reply; });
    }
    void Handle(const std::string& path, Handler handler)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Routes[path] = std::move(handler);
    }
    // The answer waits until ReleaseHeld() (or 10 s): a test looks at what a
    // request did before it could end, however fast the transfer thread.
    void RouteHeld(const std::string& path, const LoopbackHttpReply& reply)
    {
        Handle(path,
               [this, reply](const LoopbackHttpRequest&)
               {
                   for (int waited = 0; !m_Released.load() && waited < 10000; ++waited)
                       std::this_thread::sleep_for(std::chrono::milliseconds(1));
                   return reply;
               });
    }
    void ReleaseHeld() { m_Released.store(true); }
    // The first `failures` requests of the path get the failure answer (a
    // 503 by default), later ones a 200 with this body.
    static LoopbackHttpReply ServiceUnavailable()
    {
        LoopbackHttpReply reply;
        reply.status = 503;
        reply.reason = "Service Unavailable";
        return reply;
    }
    void RouteFailingFirst(const std::string& path, int failures, const std::string& body,
                           LoopbackHttpReply failure = ServiceUnavailable())
    {
        auto served = std::make_shared<std::atomic<int>>(0);
        LoopbackHttpReply success;
        success.body = body;
        Handle(path, [served, failures, failure, success](const LoopbackHttpRequest&)
               { return served->fetch_add(1) < failures ? failure : success; });
    }
    // A redirect with this status to the location.
    void Redirect(const std::string& path, int status, const std::string& location)
    {
        LoopbackHttpReply reply;
        reply.status = status;
        reply.reason = "Redirect";
        reply.headers.push_back({"Location", location});
        reply.body = "redirect body";
        Route(path, reply);
    }
    // A chain of hops redirects with this status: <prefix>/0 to <prefix>/1 and
    // so on, the last hop to target. Without withLocation every hop answers
    // the status with no Location header.
    void RedirectChain(const std::string& prefix, int hops, int status, const std::string& target,
                       bool withLocation = true)
    {
        for (int i = 0; i < hops; ++i)
        {
            const std::string next = i + 1 < hops ? prefix + "/" + std::to_string(i + 1) : target;
            if (withLocation)
                Redirect(prefix + "/" + std::to_string(i), status, next);
            else
            {
                LoopbackHttpReply reply;
                reply.status = status;
                reply.reason = "Redirect";
                Route(prefix + "/" + std::to_string(i), reply);
            }
        }
    }
    // Answers with the request's method, then one "name: value" line per
    // header, then an empty line and the request body.
    void EchoHeaders(const std::string& path)
    {
        Handle(path,
               [](const LoopbackHttpRequest& request)
               {
                   LoopbackHttpReply reply;
                   reply.body = request.method + "\n";
                   for (const auto& header : request.headers)
                       reply.body += header.first + ": " + header.second + "\n";
                   reply.body += "\n" + request.body;
                   return reply;
               });
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }
    int Port() const { return m_Port; }
    int RequestCount() const { return m_RequestCount.load(); }
    std::vector<LoopbackHttpRequest> Requests() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Requests;
    }

private:
    void Serve()
    {
        while (!m_Stop)
        {
            pollfd waiting = {m_Listener, POLLIN, 0};
            if (poll(&waiting, 1, 20) <= 0)
                continue;
            const int connection = accept(m_Listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Connections.emplace_back(
                [this, connection]
                {
                    Answer(connection);
                    close(connection);
                });
        }
    }

    // Reads until the condition holds; false when the peer closed, the server
    // stops or a second passes without data.
    bool ReadMore(int connection, std::string& into)
    {
        for (int waited = 0; waited < 50 && !m_Stop; ++waited)
        {
            pollfd readable = {connection, POLLIN, 0};
            if (poll(&readable, 1, 20) <= 0)
                continue;
            char buffer[4096];
            const ssize_t got = recv(connection, buffer, sizeof(buffer), 0);
            if (got <= 0)
                return false;
            into.append(buffer, static_cast<size_t>(got));
            return true;
        }
        return false;
    }

    void Answer(int connection)
    {
        std::string data;
        size_t headerEnd;
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos)
            if (!ReadMore(connection, data))
                return;
        LoopbackHttpRequest request;
        size_t lineEnd = data.find("\r\n");
        const std::string requestLine = data.substr(0, lineEnd);
        const size_t firstSpace = requestLine.find(' ');
        const size_t secondSpace = requestLine.find(' ', firstSpace + 1);
        request.method = requestLine.substr(0, firstSpace);
        request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        size_t position = lineEnd + 2;
        while (position < headerEnd)
        {
            lineEnd = data.find("\r\n", position);
            const std::string line = data.substr(position, lineEnd - position);
            const size_t colon = line.find(':');
            if (colon != std::string::npos)
            {
                size_t valueStart = colon + 1;
                while (valueStart < line.size() && line[valueStart] == ' ')
                    ++valueStart;
                request.headers.push_back({line.substr(0, colon), line.substr(valueStart)});
            }
            position = lineEnd + 2;
        }
        const size_t bodyLength =
            static_cast<size_t>(std::strtoull(request.Header("Content-Length").c_str(), nullptr, 10));
        while (data.size() - (headerEnd + 4) < bodyLength)
            if (!ReadMore(connection, data))
                return;
        request.body = data.substr(headerEnd + 4, bodyLength);

        Handler handler;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Requests.push_back(request);
            const std::string path = request.target.substr(0, request.target.find('?'));
            auto found = m_Routes.find(request.target);
            if (found == m_Routes.end())
                found = m_Routes.find(path);
            if (found != m_Routes.end())
                handler = found->second;
        }
        ++m_RequestCount;
        LoopbackHttpReply reply;
        if (handler)
            reply = handler(request);
        else
        {
            reply.status = 404;
            reply.reason = "Not Found";
        }
        Send(connection, reply);
    }

    void Send(int connection, const LoopbackHttpReply& reply)
    {
        if (reply.silent)
        {
            while (!m_Stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return;
        }
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
        for (const auto& header : reply.headers)
            head += header.first + ": " + header.second + "\r\n";
        if (reply.chunked)
            head += "Transfer-Encoding: chunked\r\n";
        else if (reply.contentLength && !reply.endless)
            head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        if (!SendAll(connection, head))
            return;
        if (reply.stall)
        {
            SendAll(connection, reply.body.substr(0, reply.stallAfter));
            while (!m_Stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return;
        }
        if (reply.endless)
        {
            char size[32];
            std::snprintf(size, sizeof(size), "%zx\r\n", reply.body.size());
            const std::string piece = reply.chunked ? size + reply.body + "\r\n" : reply.body;
            while (!m_Stop && !reply.body.empty() && SendAll(connection, piece))
                if (reply.pieceDelayMs > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(reply.pieceDelayMs));
            return;
        }
        const size_t piece = reply.pieceSize ? reply.pieceSize : std::max<size_t>(reply.body.size(), 1);
        for (size_t sent = 0; sent < reply.body.size() && !m_Stop; sent += piece)
        {
            if (sent > 0 && reply.pieceDelayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(reply.pieceDelayMs));
            if (!SendAll(connection, reply.body.substr(sent, piece)))
                return;
        }
    }

    static bool SendAll(int connection, const std::string& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size())
        {
            const ssize_t wrote = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (wrote <= 0)
                return false;
            sent += static_cast<size_t>(wrote);
        }
        return true;
    }

    int m_Listener = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::atomic<int> m_RequestCount{0};
    mutable std::mutex m_Mutex;
    std::atomic<bool> m_Released{false};
    std::map<std::string, Handler> m_Routes;
    std::vector<LoopbackHttpRequest> m_Requests;
    std::vector<std::thread> m_Connections;
    std::thread m_Thread;
};
