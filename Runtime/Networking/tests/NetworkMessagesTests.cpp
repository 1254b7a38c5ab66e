#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Networking/NetworkMessages.h"

namespace
{
typedef std::vector<uint8_t> Bytes;

Bytes Written(const std::function<void(net::BitStream&)>& write)
{
    net::BitStream s;
    write(s);
    return Bytes(s.GetData(), s.GetData() + s.GetNumberOfBytesUsed());
}

struct MessageCase
{
    const char* name;
    std::function<void(net::BitStream&)> write;
    Bytes expected;
    size_t bits;
};
} // namespace

TEST(NetworkMessages, EveryMessageIsByteExact)
{
    const net::SystemAddress a{0x0A000001u, 0x1F90}; // 10.0.0.1:8080
    const net::SystemAddress b{0xC0A80102u, 50005};  // 192.168.1.2
    NetworkInstantiatePayload instantiate;
    instantiate.group = 2;
    instantiate.prefab = GUID(1, 2, 3, 0xFFFFFFFFu);
    instantiate.componentIndex = 255;
    instantiate.position[0] = 1.0f;
    instantiate.rotation[3] = 1.0f;
    instantiate.viewIDs = {NetworkViewID::Allocated(5)};

    const MessageCase cases[] = {
        {"timestamped 127",
         [](net::BitStream& s) { WriteTimestampedId(s, 0x0102030405060708ull, kStateUpdate, false); },
         {27, 1, 2, 3, 4, 5, 6, 7, 8, 127},
         80},
        {"128 through proxy",
         [](net::BitStream& s) { WriteTimestampedId(s, 1, kStateInitial, true); },
         {133, 27, 0, 0, 0, 0, 0, 0, 0, 1, 128},
         88},
        {"129 server init",
         [](net::BitStream& s)
         {
             ServerInitMessage m;
             m.serverPlayerIndex = 0;
             m.assignedPlayerIndex = 1;
             m.batchSize = 50;
             m.batches = {0, 1};
             m.Write(s);
         },
         {129, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 50, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1},
         29 * 8},
        {"130 remove RPCs",
         [](net::BitStream& s)
         {
             RemoveRPCsMessage m;
             m.playerIndex = -1;
             m.viewID = NetworkViewID::Allocated(5);
             m.groupMask = 0x80000001u;
             m.Write(s);
         },
         {130, 0xFF, 0xFF, 0xFF, 0xFF, 0x40, 0x05, 0x80, 0, 0, 1},
         11 * 8},
        {"131 client init", [](net::BitStream& s) { ClientInitMessage().Write(s); }, {131, 0, 0, 0, 1}, 40},
        {"132 with password",
         [a](net::BitStream& s)
         {
             ClientInitThroughProxyMessage m;
             m.serverAddress = a;
             m.password = "pw";
             m.natPluginAttached = true;
             m.Write(s);
         },
         // id, 1, ~10.0.0.1, port, bit 1 + 64-bit length 2 + "pw", bit 1, 1
         {132, 0, 0, 0, 1, 0xF5, 0xFF, 0xFF, 0xFE, 0x1F, 0x90, 0x80, 0,
          0,   0, 0, 0, 0, 1,    0x38, 0x3B, 0xC0, 0,    0,    0,    0x40},
         8 * 11 + 1 + 64 + 16 + 1 + 32},
        {"132 empty password",
         [a](net::BitStream& s)
         {
             ClientInitThroughProxyMessage m;
             m.serverAddress = a;
             m.Write(s);
         },
         {132, 0, 0, 0, 1, 0xF5, 0xFF, 0xFF, 0xFE, 0x1F, 0x90, 0, 0, 0, 0, 0x40},
         8 * 11 + 2 + 32},
        {"134 relay",
         [b](net::BitStream& s)
         {
             const uint8_t inner[] = {131, 0, 0, 0, 1};
             WriteRelayToPeer(s, b, inner, sizeof(inner));
         },
         {134, 0x3F, 0x57, 0xFE, 0xFD, 0xC3, 0x55, 131, 0, 0, 0, 1},
         12 * 8},
        {"136 request", [](net::BitStream& s) { ProxyInitRequest().Write(s); }, {136, 0, 0, 0, 1}, 40},
        {"136 answer",
         [](net::BitStream& s)
         {
             ProxyInitAnswer m;
             m.proxyVersion = 2;
             m.relayPort = 0x1234;
             m.Write(s);
         },
         {136, 0, 0, 0, 2, 0x12, 0x34},
         56},
        {"200 row id",
         [](net::BitStream& s)
         {
             MasterServerRowIDMessage m;
             m.rowID = 0x01020304u;
             m.Write(s);
         },
         {200, 1, 2, 3, 4},
         40},
        {"201 addresses",
         [](net::BitStream& s)
         {
             MasterServerAddressesMessage m;
             m.masterServer = net::SystemAddress{0, 23466};
             m.facilitator = net::SystemAddress{0x7F000001u, 50005};
             m.Write(s);
         },
         {201, 0xFF, 0xFF, 0xFF, 0xFF, 0x5B, 0xAA, 0x80, 0xFF, 0xFF, 0xFE, 0xC3, 0x55},
         13 * 8},
        {"202 text",
         [](net::BitStream& s)
         {
             MasterServerTextMessage m;
             m.text = "hi";
             m.Write(s);
         },
         {202, 0, 0, 0, 2, 'h', 'i'},
         56},
        {"253 port",
         [](net::BitStream& s)
         {
             TesterListenPortMessage m;
             m.port = 25000;
             m.Write(s);
         },
         {253, 0, 0, 0x61, 0xA8},
         40},
        {"254", [](net::BitStream& s) { WriteTesterFailedToReach(s); }, {254}, 8},
        {"RPC request batch", [](net::BitStream&) {}, {}, 0},
        {"RPC receive batch",
         [](net::BitStream& s)
         {
             ReceiveViewIDBatchPayload p;
             p.batchIndex = 3;
             p.Write(s);
         },
         {0, 0, 0, 3},
         32},
        {"RPC destroy",
         [](net::BitStream& s)
         {
             NetworkDestroyPayload p;
             p.viewID = NetworkViewID::Scene(3, 1000);
             p.Write(s);
         },
         {0x0F, 0xE8},
         16},
        {"RPC instantiate",
         [&instantiate](net::BitStream& s) { instantiate.Write(s); },
         {0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F, 0x80, 0, 0, 0,    0,   0,
          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    0x3F, 0x80, 0,    0,    0,    0,    0, 1, 0x40, 0x05},
         (4 + 16 + 1 + 12 + 16 + 4 + 2) * 8},
    };
    for (const MessageCase& c : cases)
    {
        net::BitStream s;
        c.write(s);
        EXPECT_EQ(c.bits, s.GetNumberOfBitsUsed()) << c.name;
        EXPECT_EQ(c.expected, Bytes(s.GetData(), s.GetData() + s.GetNumberOfBytesUsed())) << c.name;
    }
}

TEST(NetworkMessages, ComplementedZeroAddressIsAllOnes)
{
    EXPECT_EQ((Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0}), Written(
                                                         [](net::BitStream& s) {
                                                             WriteNetworkAddress(s, net::SystemAddress{0, 0});
                                                         }));
}

TEST(NetworkMessages, ReadersRoundTripAndRefuseEveryCut)
{
    ServerInitMessage init;
    init.assignedPlayerIndex = 4;
    init.batchSize = 50;
    init.batches = {7, 8, 9};
    net::BitStream s;
    init.Write(s);
    ServerInitMessage back;
    ASSERT_TRUE(back.Read(s));
    EXPECT_EQ(init.batches, back.batches);
    EXPECT_EQ(4u, back.assignedPlayerIndex);
    for (size_t cut = 0; cut < s.GetNumberOfBytesUsed(); ++cut)
    {
        net::BitStream shortStream(s.GetData(), cut);
        EXPECT_FALSE(ServerInitMessage().Read(shortStream)) << cut;
        EXPECT_EQ(0u, shortStream.GetReadOffset());
    }

    ClientInitThroughProxyMessage proxyInit;
    proxyInit.serverAddress = net::SystemAddress{0x7F000001u, 9};
    proxyInit.password = "secret";
    net::BitStream p;
    proxyInit.Write(p);
    ClientInitThroughProxyMessage proxyBack;
    ASSERT_TRUE(proxyBack.Read(p));
    EXPECT_STREQ("secret", proxyBack.password.c_str());
    EXPECT_EQ(proxyInit.serverAddress, proxyBack.serverAddress);
}

TEST(NetworkMessages, CountsFromThePeerAreBounded)
{
    // 129 claiming a million batches with none there.
    const Bytes hugeInit{129, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 50, 0, 0x0F, 0x42, 0x40};
    net::BitStream a(hugeInit.data(), hugeInit.size());
    EXPECT_FALSE(ServerInitMessage().Read(a));

    // 202 with a negative, an oversized and a truncated length.
    for (const Bytes& text :
         {Bytes{202, 0xFF, 0xFF, 0xFF, 0xFF}, Bytes{202, 0, 1, 0, 0, 'x'}, Bytes{202, 0, 0, 0, 3, 'x'}})
    {
        net::BitStream b(text.data(), text.size());
        EXPECT_FALSE(MasterServerTextMessage().Read(b));
    }

    // Instantiate with a negative and an unbacked view-id count.
    NetworkInstantiatePayload payload;
    for (SInt32 count : {-1, 3, 0x7FFFFFFF})
    {
        net::BitStream c;
        payload.Write(c);
        // Replace the count (the last 32 bits) by the bad one.
        net::BitStream d(c.GetData(), c.GetNumberOfBytesUsed() - 4);
        d.Write(count);
        EXPECT_FALSE(payload.Read(d)) << count;
    }

    // 132 with a password longer than the bytes there.
    const Bytes longPassword{132, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF};
    net::BitStream e(longPassword.data(), longPassword.size());
    EXPECT_FALSE(ClientInitThroughProxyMessage().Read(e));
}

TEST(NetworkMessages, RelayedIdSitsAfterTheAddressOrTheTimestamp)
{
    RelayedFromPeer relayed;
    const Bytes plain{135, 0xF5, 0xFF, 0xFF, 0xFE, 0x1F, 0x90, 131, 0, 0, 0, 1};
    ASSERT_TRUE(relayed.Parse(plain.data(), plain.size()));
    EXPECT_EQ(131, relayed.messageId);
    EXPECT_EQ(7u, relayed.messageOffset);
    EXPECT_EQ((net::SystemAddress{0x0A000001u, 8080}), relayed.source);

    const Bytes timed{135, 0, 0, 0, 0, 0, 1, 27, 0, 0, 0, 0, 0, 0, 0, 9, 127, 0x40};
    ASSERT_TRUE(relayed.Parse(timed.data(), timed.size()));
    EXPECT_EQ(127, relayed.messageId);

    EXPECT_FALSE(relayed.Parse(timed.data(), 16));
    EXPECT_FALSE(relayed.Parse(plain.data(), 7));
}

TEST(NetworkMessages, ProxyAnswerWithoutRelayPortIsAFailure)
{
    ProxyInitAnswer answer;
    answer.proxyVersion = 1;
    answer.relayPort = 0;
    net::BitStream s;
    answer.Write(s);
    ProxyInitAnswer back;
    back.relayPort = 99;
    ASSERT_TRUE(back.Read(s));
    EXPECT_FALSE(back.Succeeded());
    back.relayPort = 1;
    EXPECT_TRUE(back.Succeeded());
}
