#pragma once

#include <atomic>
#include <sys/socket.h>
#include <sys/types.h>

#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/threads/Mutex.h"

// RFC 1071: the complemented one's-complement sum of the 16-bit words, a last
// odd byte added alone.
UInt16 InternetChecksum(const UInt8* bytes, int length);

// The system calls a ping makes; tests put a double in their place.
struct PingSystemCalls
{
    int (*openSocket)(int family, int type, int protocol);
    int (*setOption)(int fd, int level, int name, const void* value, socklen_t length);
    int (*connectTo)(int fd, const sockaddr* address, socklen_t length);
    int (*localName)(int fd, sockaddr* address, socklen_t* length);
    ssize_t (*sendTo)(int fd, const void* data, size_t length, int flags);
    ssize_t (*receive)(int fd, void* data, size_t length, int flags);
    int (*closeSocket)(int fd);
};
// Null puts the POSIX calls back.
void SetPingSystemCalls(const PingSystemCalls* calls);

// One echo request and the time its reply took, shared by the script side,
// the network manager's queue and the ping job.
class PingTime
{
public:
    static constexpr int kEchoSize = 64;
    static constexpr int kReceiveTimeoutMs = 1000;

    // One reference, the creator's.
    static PingTime* Create(const core::string& ip);

    void Retain();
    // The last release destroys the record.
    void Release();

    // The job body: sends one echo request and waits up to a second for its
    // reply. Ends with Release.
    static void Run(void* userData);

    int GetTime();
    bool GetIsDone();
    core::string GetIP();

    // The echo request as sent: type (8, or 128 for IPv6), code 0, checksum
    // (IPv4 only, machine order), zero identifier and sequence, then 'X'.
    static void BuildEchoRequest(UInt8* out, bool ipv6);

private:
    explicit PingTime(const core::string& ip);
    ~PingTime() = default;
    void RunHere();
    void SetTime(int time);
    void SetDone(bool done);

    int m_Time;
    bool m_Done;
    core::string m_IP;
    std::atomic<int> m_References;
    Mutex m_Mutex;
};
