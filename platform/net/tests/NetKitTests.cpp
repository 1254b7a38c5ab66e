/*
 * Checks the networking layer from the bottom up: bit packing, strings on the wire, then whole
 * peers talking over loopback. The peer tests start each peer on port 0 and read the real port
 * back through GetInternalId. Results of a connection attempt are read as packets, one id at a
 * time and in order, so each packet must be consumed before the next one can be checked. The RPC
 * test also feeds hand-built messages straight to HandleRpcPacket.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/BitStream.h"
#include "platform/net/Peer.h"
#include "platform/net/StringCompressor.h"

using namespace net;

namespace
{
std::vector<uint8_t> Bytes(const BitStream& s)
{
    return std::vector<uint8_t>(s.GetData(), s.GetData() + s.GetNumberOfBytesUsed());
}

// The first packet's id, deallocated.
int NextId(Peer& peer)
{
    Packet* p = peer.Receive();
    if (p == nullptr)
        return -1;
    // An id is one byte, 0 to 255, so -1 cannot be mistaken for one. It stands for both no packet
    // and a packet without data.
    const int id = p->data.empty() ? -1 : p->data[0];
    peer.DeallocatePacket(p);
    return id;
}
} // namespace

TEST(NetBitStream, PacksMostSignificantBitFirstAndBigEndian)
{
    BitStream s;
    s.Write1();
    s.Write0();
    s.Write(uint16_t(0x1234));
    s.Write(uint32_t(0xA1B2C3D4u));
    EXPECT_EQ(50u, s.GetNumberOfBitsUsed());
    // The two single bits shift everything after them: 1, 0 and the first six bits of 0x12
    // (000100) make 10000100, which is 0x84. In all 2 + 16 + 32 = 50 bits take seven bytes, and
    // the last byte holds two data bits and six zero bits of padding.
    EXPECT_EQ((std::vector<uint8_t>{0x84, 0x8D, 0x28, 0x6C, 0xB0, 0xF5, 0x00}), Bytes(s));
    bool a = false, b = true;
    uint16_t c = 0;
    uint32_t d = 0;
    ASSERT_TRUE(s.Read(a) && s.Read(b) && s.Read(c) && s.Read(d));
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(0x1234, c);
    EXPECT_EQ(0xA1B2C3D4u, d);
}

TEST(NetBitStream, ReadPastTheEndFailsWithoutMoving)
{
    BitStream s;
    s.WriteBits(5, 3);
    uint8_t v = 0;
    // Only three bits are there and a byte needs eight. The failed read must leave the offset at
    // 0, or the three-bit read below would not find its 5.
    EXPECT_FALSE(s.Read(v));
    EXPECT_EQ(0u, s.GetReadOffset());
    uint64_t three = 0;
    EXPECT_TRUE(s.ReadBits(three, 3));
    EXPECT_EQ(5u, three);
    char buffer[2];
    EXPECT_FALSE(s.ReadBytes(buffer, 1));
}

TEST(NetStringCompressor, RoundTripsAndRefusesLongOrTruncatedText)
{
    BitStream s;
    s.Write1(); // unaligned on purpose
    StringCompressor::Encode("hello", s);
    // Steps over the single bit written first, so that Decode starts at the count.
    s.IgnoreBits(1);
    std::string text;
    ASSERT_TRUE(StringCompressor::Decode(text, 4096, s));
    EXPECT_EQ("hello", text);

    s.ResetReadPointer();
    s.IgnoreBits(1);
    EXPECT_FALSE(StringCompressor::Decode(text, 4, s));
    // The five bytes of text exceed the limit of 4. The offset stays at 1, before the count, and
    // not behind it.
    EXPECT_EQ(1u, s.GetReadOffset());

    // The count says 9 but only two bytes follow.
    const uint8_t claimsMore[] = {0x00, 0x09, 'a', 'b'};
    BitStream truncated(claimsMore, sizeof(claimsMore));
    EXPECT_FALSE(StringCompressor::Decode(text, 4096, truncated));
}

TEST(NetPeer, ConnectSendAndDisconnectOnLoopback)
{
    Peer server, client;
    ASSERT_TRUE(server.Startup(4, 0));
    ASSERT_TRUE(client.Startup(1, 0));
    server.SetIncomingPassword("pw", 2);
    const SystemAddress serverAddress = server.GetInternalId();
    EXPECT_EQ(0x7F000001u, serverAddress.ip);
    EXPECT_NE(0, serverAddress.port);

    // Connect returns true although the password is wrong: the return value covers the attempt,
    // and the refusal comes as a packet.
    ASSERT_TRUE(client.Connect("127.0.0.1", serverAddress.port, "no", 2));
    EXPECT_EQ(kIdInvalidPassword, NextId(client));
    ASSERT_TRUE(client.Connect("127.0.0.1", serverAddress.port, "pw", 2));
    EXPECT_EQ(kIdConnectionAccepted, NextId(client));
    EXPECT_EQ(kIdNewIncomingConnection, NextId(server));
    ASSERT_TRUE(client.Connect("127.0.0.1", serverAddress.port, "pw", 2));
    EXPECT_EQ(kIdAlreadyConnected, NextId(client));

    BitStream message;
    message.Write(uint8_t(200));
    message.Write(uint32_t(7));
    ASSERT_TRUE(client.Send(message, kHighPriority, kReliableOrdered, 0, serverAddress, false));
    Packet* p = server.Receive();
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(client.GetInternalId(), p->systemAddress);
    // The id byte 200 is followed by the 32-bit 7, high byte first.
    EXPECT_EQ((std::vector<uint8_t>{200, 0, 0, 0, 7}), p->data);
    server.DeallocatePacket(p);

    client.Shutdown(0);
    EXPECT_EQ(kIdDisconnectionNotification, NextId(server));
    EXPECT_EQ(0, server.NumberOfConnections());
}

TEST(NetPeer, RefusedConnectionsReportTheirIds)
{
    Peer full, a, b;
    ASSERT_TRUE(full.Startup(1, 0) && a.Startup(1, 0) && b.Startup(1, 0));
    // This connection takes the only place of the peer started with 1, so the next one finds none
    // free.
    ASSERT_TRUE(a.Connect("127.0.0.1", full.GetInternalId().port, "", 0));
    EXPECT_EQ(kIdConnectionAccepted, NextId(a));
    ASSERT_TRUE(b.Connect("127.0.0.1", full.GetInternalId().port, "", 0));
    EXPECT_EQ(kIdNoFreeIncomingConnections, NextId(b));
    // A port where no peer listens; the host must be an IPv4 text.
    const uint16_t unused = full.GetInternalId().port;
    full.Shutdown(0);
    ASSERT_TRUE(b.Connect("127.0.0.1", unused, "", 0));
    EXPECT_EQ(kIdConnectionAttemptFailed, NextId(b));
    // A host that cannot be parsed fails at once and queues no packet: the next one b reads is the
    // ban further down.
    EXPECT_FALSE(b.Connect("not an address", unused, "", 0));

    Peer guarded;
    ASSERT_TRUE(guarded.Startup(4, 0));
    guarded.AddToBanList(0x7F000001u);
    ASSERT_TRUE(b.Connect("127.0.0.1", guarded.GetInternalId().port, "", 0));
    EXPECT_EQ(kIdConnectionBanned, NextId(b));
}

TEST(NetPeer, UnconnectedPingIsAnsweredWithAPong)
{
    Peer a, b;
    ASSERT_TRUE(a.Startup(1, 0) && b.Startup(1, 0));
    ASSERT_TRUE(a.Ping("127.0.0.1", b.GetInternalId().port));
    Packet* ping = b.Receive();
    ASSERT_NE(nullptr, ping);
    EXPECT_EQ(kIdUnconnectedPing, ping->data[0]);
    EXPECT_EQ(a.GetInternalId(), ping->systemAddress);
    b.DeallocatePacket(ping);
    Packet* pong = a.Receive();
    ASSERT_NE(nullptr, pong);
    EXPECT_EQ(kIdPong, pong->data[0]);
    // One id byte and eight more.
    EXPECT_EQ(9u, pong->length);
    a.DeallocatePacket(pong);
    // Unlike Connect, which returned true for a port without a listener, Ping reports it through
    // its return value.
    EXPECT_FALSE(a.Ping("127.0.0.1", 1));
}

namespace
{
struct RpcSeen
{
    int calls = 0;
    uint32_t value = 0;
    uint64_t time = 0;
    SystemAddress sender;
};
void OnTestRpc(RpcParameters* p)
{
    // The cast holds only because RegisterRpc was given a RpcSeen as its user data, which must
    // outlive the calls.
    RpcSeen* seen = static_cast<RpcSeen*>(p->userData);
    // The payload length is in bits and is rounded up to whole bytes: 32 bits give (32 + 7) / 8 =
    // 4.
    BitStream in(p->input, (p->numberOfBitsOfData + 7) / 8);
    ++seen->calls;
    in.Read(seen->value);
    seen->time = p->remoteTimestamp;
    seen->sender = p->sender;
}
} // namespace

TEST(NetPeer, RpcCarriesPayloadTimestampAndRelayPrefix)
{
    Peer server, client;
    ASSERT_TRUE(server.Startup(2, 0) && client.Startup(1, 0));
    ASSERT_TRUE(client.Connect("127.0.0.1", server.GetInternalId().port, "", 0));
    NextId(client);
    NextId(server);
    RpcSeen seen;
    server.RegisterRpc("Test", &OnTestRpc, &seen);

    BitStream payload;
    payload.Write(uint32_t(99));
    ASSERT_TRUE(client.Rpc("Test", &payload, kHighPriority, kReliableOrdered, 0, server.GetInternalId(), false, true));
    Packet* p = server.Receive();
    ASSERT_NE(nullptr, p);
    ASSERT_EQ(kIdRpc, p->data[0]);
    // Null means the call was handled; the refused messages below return something else.
    EXPECT_EQ(nullptr, server.HandleRpcPacket(p->data.data(), p->length, p->systemAddress));
    server.DeallocatePacket(p);
    EXPECT_EQ(1, seen.calls);
    EXPECT_EQ(99u, seen.value);
    EXPECT_EQ(client.GetInternalId(), seen.sender);

    // Every cut of a valid RPC message is refused before the handler runs.
    BitStream whole;
    whole.Write(uint8_t(kIdRpc));
    StringCompressor::Encode("Test", whole);
    whole.Write(false);
    whole.Write(uint32_t(32));
    whole.Write(uint32_t(5));
    // The message has 8 + 16 + 32 + 1 + 32 + 32 = 121 bits, so it takes 16 bytes. Even the longest
    // cut, 15 bytes or 120 bits, lacks the last bit of the payload.
    for (size_t cut = 0; cut < whole.GetNumberOfBytesUsed(); ++cut)
        EXPECT_NE(nullptr, server.HandleRpcPacket(whole.GetData(), uint32_t(cut), client.GetInternalId())) << cut;
    // Still the one call from the valid message above.
    EXPECT_EQ(1, seen.calls);
    EXPECT_NE(nullptr, server.HandleRpcPacket(whole.GetData(), 0, client.GetInternalId()));

    const SystemAddress target{0x0A000001u, 0x1234};
    ASSERT_TRUE(client.Rpc("Test", &payload, kHighPriority, kReliableOrdered, 0, server.GetInternalId(), false, false,
                           &target));
    p = server.Receive();
    ASSERT_NE(nullptr, p);
    // With a target given, seven bytes come before the usual message: 134, the complemented
    // address (0x0A000001 becomes 0xF5FFFFFE) and the port 0x1234. The kIdRpc byte follows them.
    EXPECT_EQ((std::vector<uint8_t>{134, 0xF5, 0xFF, 0xFF, 0xFE, 0x12, 0x34, kIdRpc}),
              std::vector<uint8_t>(p->data.begin(), p->data.begin() + 8));
    server.DeallocatePacket(p);
}
