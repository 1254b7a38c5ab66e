/*
 * Runs real downloads for the WWW tests over the loopback interface. A request starts its thread
 * in the constructor; the thread fetches the URL with blocking sockets, records either the body or
 * an error, stores the bytes in the fake cache if asked, and raises the done flag last. Readers
 * poll that flag or join the thread. The cache is held by reference, so a test has to keep it
 * alive until the request is destroyed.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Network/WWW.h"
#include "tests/support/LoopbackHttpServer.h"

// The WWW tests serve their bundles from the shared loopback server.
using TinyHttpServer = LoopbackHttpServer;

// Fetches an http://127.0.0.1:port/path URL with plain sockets. Returns the
// body of a 200 answer; otherwise false with the error text.
inline bool HttpGet(const std::string& url, std::string& body, std::string& error)
{
    const std::string prefix = "http://127.0.0.1:";
    if (url.compare(0, prefix.size(), prefix) != 0)
    {
        error = "Unsupported URL";
        return false;
    }
    const size_t slash = url.find('/', prefix.size());
    const int port = std::stoi(url.substr(prefix.size(), slash - prefix.size()));
    const std::string path = slash == std::string::npos ? "/" : url.substr(slash);

    const int connection = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        close(connection);
        error = "Cannot connect to destination host";
        return false;
    }
    // An HTTP/1.0 request without keep-alive makes the server close the connection after its
    // answer. The read loop relies on that: it runs until recv returns 0 or an error and does not
    // look at Content-Length.
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    // With MSG_NOSIGNAL a peer that has already closed gives an error return instead of a SIGPIPE,
    // which would end the test process.
    send(connection, request.data(), request.size(), MSG_NOSIGNAL);
    std::string response;
    char buffer[4096];
    ssize_t got;
    while ((got = recv(connection, buffer, sizeof(buffer), 0)) > 0)
        response.append(buffer, static_cast<size_t>(got));
    close(connection);

    const size_t headerEnd = response.find("\r\n\r\n");
    const size_t lineEnd = response.find("\r\n");
    // Twelve characters are the nine of "HTTP/1.0 " plus three status digits, so the substr at 9
    // below starts inside the text.
    if (headerEnd == std::string::npos || lineEnd == std::string::npos || response.size() < 12)
    {
        error = "Malformed answer";
        return false;
    }
    const std::string status = response.substr(9, lineEnd - 9); // after "HTTP/1.x "
    if (status.compare(0, 3, "200") != 0)
    {
        // The error is the rest of the status line, code and reason together, such as "404 Not
        // Found".
        error = status;
        return false;
    }
    body = response.substr(headerEnd + 4);
    return true;
}

// Where the test's platform requests put the bytes they store into the cache.
struct FakeBundleCache
{
    // Stores come from the request threads while the test thread may be looking bundles up.
    std::mutex mutex;
    std::map<std::string, std::string> bundles; // by URL

    void Store(const std::string& url, const std::string& bytes)
    {
        std::lock_guard<std::mutex> lock(mutex);
        bundles[url] = bytes;
    }
    // On a miss the caller's bytes keep their old value.
    bool Find(const std::string& url, std::string& bytes)
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto found = bundles.find(url);
        if (found == bundles.end())
            return false;
        bytes = found->second;
        return true;
    }
};

// The loader of a request whose bytes could not be written into the cache.
class FailedCacheWriteLoader : public WWWAssetBundleLoader
{
public:
    bool IsDone() override { return true; }
    core::string GetError() override { return core::string("Cannot write the bundle into the cache"); }
    bool IsStoredInCache() override { return true; }
    void SetThreadPriority(int) override {}
    // Deletes itself, so an instance has to come from new.
    void Destroy() override { delete this; }
};

// The test's platform request: fetches the URL on a thread of its own and,
// when asked, stores the bytes into the fake cache.
class SocketWWW : public WWW
{
public:
    SocketWWW(const char* url, bool writeToCache, const Hash128& hash, UInt32 crc, FakeBundleCache& cache,
              bool failCacheWrite)
        : WWW(writeToCache, hash, crc), m_Url(url)
    {
        // Set before the thread starts, so the loader pointer is not written while the thread
        // runs.
        if (writeToCache && failCacheWrite)
            m_AssetBundleLoader = new FailedCacheWriteLoader();
        // Started in the constructor body, when all members, including the done flag, are already
        // initialized.
        m_Thread = std::thread(
            [this, &cache, writeToCache, failCacheWrite]
            {
                std::string body, error;
                if (!HttpGet(m_Url, body, error))
                    SetError(core::string(error.c_str()));
                else if (writeToCache && failCacheWrite)
                    SetError(core::string("Cannot write the bundle into the cache"));
                else
                {
                    m_Body = body;
                    if (writeToCache)
                        cache.Store(m_Url, body);
                }
                // Comes after the body, the error and the cache store, so whoever sees the flag
                // set also sees their final state.
                m_Done = true;
            });
    }
    // The thread uses this object's members, and destroying a joinable std::thread terminates the
    // process, so the join has to come first.
    ~SocketWWW() override { BlockUntilDone(); }

    const UInt8* GetData() override { return reinterpret_cast<const UInt8*>(m_Body.data()); }
    const UInt8* GetPartialData() override { return GetData(); }
    // Reports 0 until the flag is set, which keeps readers away from the body while the thread may
    // still assign it.
    size_t GetSize() override { return m_Done ? m_Body.size() : 0; }
    size_t GetPartialSize() override { return GetSize(); }
    double GetEstimatedSecondsLeft() override { return m_Done ? 0.0 : 1.0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    // Counts the call and leaves the download running to its end.
    void Cancel() override { ++cancels; }
    float GetProgress() override { return m_Done ? 1.0f : 0.5f; }
    float GetUploadProgress() override { return 0.0f; }
    const char* GetUrl() override { return m_Url.c_str(); }
    bool CheckDataAvailable() override { return m_Done && GetError().empty(); }
    void BlockUntilDone() override
    {
        // After the first join the thread is no longer joinable, so the destructor can call this
        // again after a test has.
        if (m_Thread.joinable())
            m_Thread.join();
    }
    int GetKind() override { return kWWWKindPlatform; }
    bool IsDownloadDone() override { return m_Done; }

    bool WritesToCache() const { return m_WriteToCache; }
    const std::string& Body() const { return m_Body; }

    std::atomic<int> cancels{0};

private:
    std::string m_Url;
    std::string m_Body;
    std::atomic<bool> m_Done{false};
    std::thread m_Thread;
};
