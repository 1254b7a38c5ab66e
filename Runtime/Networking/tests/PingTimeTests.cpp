/*
 * Checks a ping from building the echo request to the time it reports, with the socket calls
 * replaced by a table of fakes. The fixture installs the table and a fresh double for each test;
 * the double records what the ping sends and feeds it scripted datagrams. Most tests run the ping
 * directly on the test's thread, while the queue test goes through the network manager's update.
 * The last test uses the real system calls, so it depends on the fixture having put them back.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/PingTime.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SynchronousJobs.h"

namespace ping_tests
{
constexpr int kFakeFd = 4242;
constexpr UInt16 kIdentifier = 0x3A5C;

// A loopback ICMP double: 127.0.0.1 answers with an echo reply of the
// socket's identifier; other addresses answer with the scripted datagrams
// and then time out.
struct IcmpDouble
{
    std::vector<std::string> connected;
    std::vector<std::vector<UInt8>> sent;
    std::vector<std::vector<UInt8>> scripted;
    timeval timeout{};
    int opened = 0;
    int closed = 0;
    bool loopback = false;

    // The call table holds plain function pointers with no context argument, so the static fakes
    // reach the running test's double through this pointer. It must be set before a ping runs.
    static IcmpDouble* current;

    static int Open(int, int type, int)
    {
        ++current->opened;
        // A request for another socket type, such as a raw one, fails here, which holds the ping
        // to datagram sockets.
        return type == SOCK_DGRAM ? kFakeFd : -1;
    }
    static int SetOption(int, int level, int name, const void* value, socklen_t)
    {
        if (level == SOL_SOCKET && name == SO_RCVTIMEO)
            current->timeout = *static_cast<const timeval*>(value);
        return 0;
    }
    static int Connect(int, const sockaddr* address, socklen_t)
    {
        char text[64] = {};
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof(text));
        current->connected.push_back(text);
        current->loopback = current->connected.back() == "127.0.0.1";
        current->scripted.clear();
        if (current->loopback)
            current->scripted.push_back(Reply(0, kIdentifier));
        return 0;
    }
    static int LocalName(int, sockaddr* address, socklen_t* length)
    {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        // The ping learns its identifier from the local port, which is where Linux keeps it for
        // ICMP datagram sockets. Replies have to carry the same number to match.
        local.sin_port = htons(kIdentifier);
        std::memcpy(address, &local, sizeof(local));
        *length = sizeof(local);
        return 0;
    }
    static ssize_t Send(int, const void* data, size_t length, int)
    {
        const UInt8* bytes = static_cast<const UInt8*>(data);
        current->sent.emplace_back(bytes, bytes + length);
        return ssize_t(length);
    }
    static ssize_t Receive(int, void* data, size_t length, int)
    {
        if (current->scripted.empty())
        {
            // A real socket reports an expired receive timeout the same way. The double returns at
            // once, so timeout tests don't wait.
            errno = EAGAIN;
            return -1;
        }
        std::vector<UInt8> next = current->scripted.front();
        current->scripted.erase(current->scripted.begin());
        // A datagram longer than the buffer is cut and its rest lost, as with a real datagram
        // socket.
        const size_t n = next.size() < length ? next.size() : length;
        std::memcpy(data, next.data(), n);
        return ssize_t(n);
    }
    static int Close(int)
    {
        ++current->closed;
        return 0;
    }

    static std::vector<UInt8> Reply(UInt8 type, UInt16 identifier)
    {
        // The ICMP header starts at byte 0, with no IP header before it. Bytes 2 and 3 keep the
        // 'X' filler, so these replies carry no computed checksum.
        std::vector<UInt8> reply(64, 'X');
        reply[0] = type;
        reply[1] = 0;
        // The identifier goes in network order, high byte first: 0x3A5C becomes 0x3A, 0x5C.
        reply[4] = UInt8(identifier >> 8);
        reply[5] = UInt8(identifier);
        reply[6] = reply[7] = 0;
        return reply;
    }
};
IcmpDouble* IcmpDouble::current = nullptr;

const PingSystemCalls kDoubleCalls = {&IcmpDouble::Open,      &IcmpDouble::SetOption, &IcmpDouble::Connect,
                                      &IcmpDouble::LocalName, &IcmpDouble::Send,      &IcmpDouble::Receive,
                                      &IcmpDouble::Close};

// Borrowed, not owned: the datagrams must stay alive until the ping that connects through
// ConnectWithPending has finished.
const std::vector<std::vector<UInt8>>* gPending = nullptr;
int ConnectWithPending(int fd, const sockaddr* address, socklen_t length)
{
    IcmpDouble::Connect(fd, address, length);
    IcmpDouble::current->scripted = *gPending;
    return 0;
}

// Runs one ping on this thread; the record is released afterwards.
struct PingResult
{
    int time;
    bool done;
};
PingResult RunPing(const char* ip)
{
    PingTime* ping = PingTime::Create(core::string(ip));
    ping->Retain(); // the job's
    PingTime::Run(ping);
    // Copied out before Release, since giving up the last reference may free the record.
    const PingResult result{ping->GetTime(), ping->GetIsDone()};
    ping->Release();
    return result;
}

class PingTimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IcmpDouble::current = &icmp;
        SetPingSystemCalls(&kDoubleCalls);
    }
    void TearDown() override
    {
        // Null brings back the real system calls. The double is a member of the fixture, so no
        // pointer to it may outlive the test.
        SetPingSystemCalls(nullptr);
        IcmpDouble::current = nullptr;
    }
    IcmpDouble icmp;
};

TEST(InternetChecksum, FoldsCarriesAndAddsAnOddByte)
{
    const UInt8 words[] = {0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7};
    UInt16 expected;
    // RFC 1071's example sums to 0xDDF2 in network order.
    const UInt16 sumNetwork = 0xDDF2;
    // The words add up to 0x2DDF0, and folding the carry 2 back in gives 0xDDF2. The function sums
    // words as they lie in memory, so htons brings the expected value into the same order; the
    // cast drops the high bits that ~ sets after promotion to int.
    expected = UInt16(~htons(sumNetwork));
    EXPECT_EQ(expected, InternetChecksum(words, sizeof(words)));
    const UInt8 odd[] = {0x01};
    UInt16 oddExpected = 0;
    // Copying one byte into a zeroed word pads it with a zero byte in memory order, so the
    // expected value holds on either endianness.
    std::memcpy(&oddExpected, odd, 1);
    EXPECT_EQ(UInt16(~oddExpected), InternetChecksum(odd, 1));
}

TEST(PingTime, EchoRequestLayout)
{
    UInt8 v4[PingTime::kEchoSize];
    PingTime::BuildEchoRequest(v4, false);
    EXPECT_EQ(8, v4[0]);
    EXPECT_EQ(0, v4[1]);
    EXPECT_EQ(0, v4[4] | v4[5] | v4[6] | v4[7]);
    for (int i = 8; i < PingTime::kEchoSize; ++i)
        ASSERT_EQ('X', v4[i]);
    // A correct checksum makes the whole message sum to zero.
    EXPECT_EQ(0, InternetChecksum(v4, PingTime::kEchoSize));
    UInt8 v6[PingTime::kEchoSize];
    PingTime::BuildEchoRequest(v6, true);
    EXPECT_EQ(128, v6[0]);
    // The ICMPv6 checksum also covers the source and destination addresses, which this buffer
    // doesn't hold, so the field stays zero.
    EXPECT_EQ(0, v6[2] | v6[3]);
}

TEST_F(PingTimeTest, LoopbackAnswersWithATime)
{
    const PingResult result = RunPing("127.0.0.1");
    EXPECT_TRUE(result.done);
    // Zero is a valid time, since a quick answer can round down to it; -1 marks a ping without
    // one.
    EXPECT_GE(result.time, 0);
    ASSERT_EQ(1u, icmp.sent.size());
    EXPECT_EQ(64u, icmp.sent[0].size());
    EXPECT_EQ(1, icmp.closed);
}

TEST_F(PingTimeTest, UnansweredPingGivesMinusOneAndNotDoneAfterTheOneSecondTimeout)
{
    LogCapture log;
    const PingResult result = RunPing("10.0.0.1");
    EXPECT_EQ(-1, result.time);
    EXPECT_FALSE(result.done);
    // The double never waits, so the one second is checked through the socket option the ping set.
    EXPECT_EQ(1, icmp.timeout.tv_sec);
    EXPECT_EQ(0, icmp.timeout.tv_usec);
    EXPECT_EQ(1, icmp.closed);
    EXPECT_EQ(1, log.CountMessages("Ping: Error receiving ICMP packet response. Possibly a timeout.", kLogTypeError));
}

TEST_F(PingTimeTest, OnlyAnEchoReplyWithOurIdentifierCounts)
{
    struct Case
    {
        std::vector<std::vector<UInt8>> datagrams;
        bool done;
    };
    // In the first three cases the script runs dry after one unusable datagram, and the ping ends
    // as a timeout. The last shows that a mismatch doesn't end the wait: the type 8 request is
    // skipped and the reply behind it counts.
    const Case cases[] = {
        {{IcmpDouble::Reply(3, kIdentifier)}, false},     // destination unreachable
        {{IcmpDouble::Reply(0, kIdentifier + 1)}, false}, // someone else's reply
        {{std::vector<UInt8>{0, 0, 0}}, false},           // too short to be a reply
        {{IcmpDouble::Reply(8, kIdentifier), IcmpDouble::Reply(0, kIdentifier)}, true},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        PingTime* ping = PingTime::Create(core::string("10.1.2.3"));
        ping->Retain();
        // Connect clears the script; put it in place after connecting.
        gPending = &c.datagrams;
        PingSystemCalls calls = kDoubleCalls;
        calls.connectTo = &ConnectWithPending;
        SetPingSystemCalls(&calls);
        PingTime::Run(ping);
        EXPECT_EQ(c.done, ping->GetIsDone());
        EXPECT_EQ(c.done, ping->GetTime() >= 0);
        ping->Release();
        // The table installed above is a local of this loop body, so it must be replaced before
        // the iteration ends.
        SetPingSystemCalls(&kDoubleCalls);
    }
}

TEST_F(PingTimeTest, RefusedAddresses)
{
    struct Case
    {
        const char* ip;
        const char* error;
    };
    const Case cases[] = {
        {"::ffff:10.0.0.1", "Ping address is IPv4 mapped to IPv6, but we do not handle mapped addresses."},
        {"", "No IP present in PingTime structure."},
        {"not an address", "Incorrectly formatted IP address."},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        const PingResult result = RunPing(c.ip);
        EXPECT_EQ(-1, result.time) << c.ip;
        EXPECT_FALSE(result.done) << c.ip;
        EXPECT_EQ(1, log.CountMessages(c.error, kLogTypeError)) << c.ip;
    }
    // All three addresses are turned down before a socket is opened.
    EXPECT_EQ(0, icmp.opened);
}

TEST_F(PingTimeTest, QueuedPingsRunInOrderOnePerFrame)
{
    settings_test::SetUpSettingsRegistry();
    SynchronousJobs synchronous;
    settings_test::Created<NetworkManager> manager;
    PingTime* first = PingTime::Create(core::string("127.0.0.1"));
    PingTime* second = PingTime::Create(core::string("127.0.0.2"));
    manager.object->QueuePing(first);
    manager.object->QueuePing(second);
    EXPECT_EQ(2u, manager.object->GetQueuedPingCount());

    // Each update takes one ping off the queue. The checks right after it rely on the job having
    // finished inside the call.
    manager.object->NetworkUpdate();
    EXPECT_EQ((std::vector<std::string>{"127.0.0.1"}), icmp.connected);
    EXPECT_TRUE(first->GetIsDone());
    EXPECT_FALSE(second->GetIsDone());
    EXPECT_EQ(1u, manager.object->GetQueuedPingCount());

    manager.object->NetworkUpdate();
    EXPECT_EQ((std::vector<std::string>{"127.0.0.1", "127.0.0.2"}), icmp.connected);
    EXPECT_EQ(0u, manager.object->GetQueuedPingCount());
    // The test held its own references until here, so both records stayed readable after their
    // jobs ended.
    first->Release();
    second->Release();
}

// The real system: a datagram ICMP socket to 127.0.0.1 only.
TEST(PingTimeSystem, LoopbackThroughARealIcmpDatagramSocket)
{
    // Linux grants these sockets by group range, so a refusal says nothing about the ping code and
    // skips the test.
    const int probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (probe < 0)
        GTEST_SKIP() << "the system refuses ICMP datagram sockets (" << std::strerror(errno)
                     << "); net.ipv4.ping_group_range does not include this user";
    close(probe);
    const PingResult result = RunPing("127.0.0.1");
    EXPECT_TRUE(result.done);
    EXPECT_GE(result.time, 0);
}
} // namespace ping_tests
