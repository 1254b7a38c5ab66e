/*
 * Measures the round trip of one ICMP echo to a numeric IP address and publishes the result to
 * other threads. Run does the work for an object that is shared by reference count, while the
 * getters poll time and completion under a mutex. Socket calls go through a replaceable table of
 * functions. A run that fails logs the reason and leaves the time at -1 and the done flag false.
 */
#include "Runtime/Networking/PingTime.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "platform/net/Peer.h"

namespace
{
const PingSystemCalls kPosixCalls = {
    [](int family, int type, int protocol) { return ::socket(family, type, protocol); },
    [](int fd, int level, int name, const void* value, socklen_t length)
    { return ::setsockopt(fd, level, name, value, length); },
    [](int fd, const sockaddr* address, socklen_t length) { return ::connect(fd, address, length); },
    [](int fd, sockaddr* address, socklen_t* length) { return ::getsockname(fd, address, length); },
    [](int fd, const void* data, size_t length, int flags) { return ::send(fd, data, length, flags); },
    [](int fd, void* data, size_t length, int flags) { return ::recv(fd, data, length, flags); },
    [](int fd) { return ::close(fd); },
};
// Atomic because a ping on another thread may load it while SetPingSystemCalls stores a new one.
// Only the pointer is kept, so a table passed in must outlive the pings that use it.
std::atomic<const PingSystemCalls*> gCalls{&kPosixCalls};

// Reads errno, so it has to be called before another system call can overwrite it; the failure
// paths below log first and close the socket afterwards.
void SystemError(const char* what)
{
    ErrorString((core::string(what) + ": " + std::strerror(errno)).c_str());
}

constexpr UInt8 kEchoReplyV4 = 0;
constexpr UInt8 kEchoReplyV6 = 129;
} // namespace

void SetPingSystemCalls(const PingSystemCalls* calls)
{
    gCalls.store(calls != nullptr ? calls : &kPosixCalls);
}

UInt16 InternetChecksum(const UInt8* bytes, int length)
{
    UInt32 sum = 0;
    int i = 0;
    for (; i + 1 < length; i += 2)
    {
        // Words are added in memory order and the result is copied back the same way, so no byte
        // swapping is needed on either kind of machine. memcpy avoids unaligned reads.
        UInt16 word;
        std::memcpy(&word, bytes + i, 2);
        sum += word;
    }
    if (i < length)
    {
        // An odd last byte counts as a word padded with a zero byte behind it.
        UInt16 last = 0;
        std::memcpy(&last, bytes + i, 1);
        sum += last;
    }
    // Folding can carry again, hence the loop: 0x2FFFE becomes 0xFFFE + 2 = 0x10000, which then
    // becomes 1.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return UInt16(~sum);
}

PingTime::PingTime(const core::string& ip) : m_Time(-1), m_Done(false), m_IP(ip, kMemNetwork), m_References(1) {}

// The caller owns the first reference and gives it up with Release. Returns null when the
// allocation fails.
PingTime* PingTime::Create(const core::string& ip)
{
    void* memory = AllocateWithLabel(sizeof(PingTime), alignof(PingTime), kMemNetwork);
    return memory != nullptr ? new (memory) PingTime(ip) : nullptr;
}

void PingTime::Retain()
{
    m_References.fetch_add(1, std::memory_order_acq_rel);
}

void PingTime::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The memory came from AllocateWithLabel, so the destructor is run by hand and the block is
    // freed under the same label instead of with delete.
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        this->~PingTime();
        FreeWithLabel(this, kMemNetwork);
    }
}

int PingTime::GetTime()
{
    ScopedMutexLock lock(m_Mutex);
    return m_Time;
}

bool PingTime::GetIsDone()
{
    ScopedMutexLock lock(m_Mutex);
    return m_Done;
}

core::string PingTime::GetIP()
{
    ScopedMutexLock lock(m_Mutex);
    return m_IP;
}

void PingTime::SetTime(int time)
{
    ScopedMutexLock lock(m_Mutex);
    m_Time = time;
}

void PingTime::SetDone(bool done)
{
    ScopedMutexLock lock(m_Mutex);
    m_Done = done;
}

void PingTime::BuildEchoRequest(UInt8* out, bool ipv6)
{
    std::memset(out, 0, kEchoSize);
    out[0] = ipv6 ? 128 : 8;
    std::memset(out + 8, 'X', kEchoSize - 8);
    if (!ipv6)
    {
        // The checksum is computed while its own field is still zero and only then stored at
        // offset 2. For IPv6 the field stays zero, because the system fills in the ICMPv6
        // checksum.
        const UInt16 checksum = InternetChecksum(out, kEchoSize);
        std::memcpy(out + 2, &checksum, 2);
    }
}

void PingTime::Run(void* userData)
{
    PingTime* ping = static_cast<PingTime*>(userData);
    ping->RunHere();
    // Consumes one reference, so whoever starts this on a thread must hold one for it and must not
    // count on the object afterwards without a reference of its own.
    ping->Release();
}

void PingTime::RunHere()
{
    SetTime(-1);
    SetDone(false);
    const core::string ip = GetIP();
    if (ip.empty())
    {
        ErrorString("No IP present in PingTime structure.");
        return;
    }
    addrinfo hints{};
    // AI_NUMERICHOST accepts only written-out addresses, so a host name fails here instead of
    // starting a name lookup.
    hints.ai_flags = AI_CANONNAME | AI_NUMERICHOST;
    hints.ai_family = AF_UNSPEC;
    addrinfo* found = nullptr;
    if (getaddrinfo(ip.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
    {
        ErrorString("Incorrectly formatted IP address.");
        return;
    }
    // Frees the address list on all the returns below. The socket has no such guard, so each exit
    // after it is opened has to close it explicitly.
    struct AddressList
    {
        addrinfo* list;
        ~AddressList() { freeaddrinfo(list); }
    } freeLater{found};

    const bool ipv6 = found->ai_family == AF_INET6;
    if (ipv6)
    {
        const UInt8* bytes = reinterpret_cast<const sockaddr_in6*>(found->ai_addr)->sin6_addr.s6_addr;
        static const UInt8 kMappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
        if (std::memcmp(bytes, kMappedPrefix, 12) == 0)
        {
            ErrorString("Ping address is IPv4 mapped to IPv6, but we do not handle mapped addresses.");
            return;
        }
    }

    // Loaded once, so the whole run uses one table and a socket is closed by the same set of calls
    // that opened it.
    const PingSystemCalls& sys = *gCalls.load();
    const int fd = sys.openSocket(found->ai_family, SOCK_DGRAM, ipv6 ? int(IPPROTO_ICMPV6) : int(IPPROTO_ICMP));
    if (fd < 0)
    {
        ErrorString("Cannot open socket");
        return;
    }
    const int bufferSize = 61440;
    sys.setOption(fd, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof(bufferSize));
    // Splits milliseconds into seconds and microseconds: 2500 would give 2 s and 500000 us.
    timeval timeout{kReceiveTimeoutMs / 1000, (kReceiveTimeoutMs % 1000) * 1000};
    if (sys.setOption(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
        ErrorString("Ping: Error setting socket options");
    // Connecting a datagram socket sends nothing; it fixes the remote address, which is why send
    // and receive below need none.
    if (sys.connectTo(fd, found->ai_addr, found->ai_addrlen) != 0)
    {
        SystemError("Ping: Error during connect");
        sys.closeSocket(fd);
        return;
    }
    // A datagram ICMP socket carries its identifier as its local port; the
    // system puts it into the request and only replies with it are ours.
    UInt16 identifier = 0;
    sockaddr_storage local{};
    socklen_t localLength = sizeof(local);
    if (sys.localName(fd, reinterpret_cast<sockaddr*>(&local), &localLength) == 0)
        identifier = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&local)->sin6_port
                                : reinterpret_cast<sockaddr_in*>(&local)->sin_port);

    UInt8 request[kEchoSize];
    BuildEchoRequest(request, ipv6);
    // Taken before the send, so the measured time includes the send call itself.
    const UInt64 start = net::Peer::GetTimeMs();
    if (sys.sendTo(fd, request, kEchoSize, 0) != kEchoSize)
    {
        SystemError("Ping: Error sending ICMP packet");
        sys.closeSocket(fd);
        return;
    }

    int time = -1;
    const UInt8 replyType = ipv6 ? kEchoReplyV6 : kEchoReplyV4;
    for (;;)
    {
        UInt8 reply[kEchoSize];
        const ssize_t got = sys.receive(fd, reply, sizeof(reply), 0);
        if (got < 0)
        {
            // Includes the time-out: the ping ends unanswered.
            SystemError("Ping: Error receiving ICMP packet response. Possibly a timeout.");
            sys.closeSocket(fd);
            return;
        }
        if (got == 0)
        {
            LogString("Ping: Nothing to receive");
            sys.closeSocket(fd);
            return;
        }
        UInt16 replyIdentifier = 0;
        // Bytes 4 and 5 hold the identifier in network order: 0x12 and 0x34 give 0x1234,
        // comparable with the ntohs result above. Fewer than 8 bytes is no full ICMP header and
        // cannot match.
        if (got >= 8)
            replyIdentifier = UInt16((reply[4] << 8) | reply[5]);
        if (got >= 8 && reply[0] == replyType && replyIdentifier == identifier)
        {
            time = int(net::Peer::GetTimeMs() - start);
            break;
        }
        // Someone else's datagram: wait on for ours within the time-out.
        if (net::Peer::GetTimeMs() - start >= UInt64(kReceiveTimeoutMs))
        {
            // The socket's time-out starts anew with each receive, so a steady flow of foreign
            // datagrams could keep the loop going; the elapsed time since the send ends it.
            ErrorString("Ping: Error receiving ICMP packet response. Possibly a timeout.");
            sys.closeSocket(fd);
            return;
        }
    }
    if (sys.closeSocket(fd) != 0)
        SystemError("Ping: Error closing socket");
    // The time is set before the done flag, so a thread that sees done as true then reads the
    // final time and not -1.
    SetTime(time);
    SetDone(true);
}
