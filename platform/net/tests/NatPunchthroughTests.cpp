/*
 * Runs several peers in one process over loopback and checks NAT punch-through and NAT type
 * detection by the packets each side receives. Plug-ins act on a message while its receiver is
 * being drained, and either keep it or let it through to the caller. The tests therefore move an
 * exchange along by draining the peers in turn, first the one that was asked and then those that
 * get its answer. Whatever a drain returns is what the plug-ins left for the application.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/net/BitStream.h"
#include "platform/net/NatPunchthrough.h"
#include "platform/net/Peer.h"

using namespace net;

namespace
{
// Ids of every packet waiting on the peer, in order; kept packets' bytes.
std::vector<std::vector<uint8_t>> Drain(Peer& peer)
{
    std::vector<std::vector<uint8_t>> all;
    while (Packet* p = peer.Receive())
    {
        // The bytes are copied before DeallocatePacket, since the packet may not be used after it.
        all.push_back(p->data);
        peer.DeallocatePacket(p);
    }
    return all;
}

// Drains only the joining side. The accepting peer still holds its kIdNewIncomingConnection, so a
// test must drain that one too before it expects an empty queue. A failed ASSERT leaves this
// helper but does not stop the calling test.
void Join(Peer& peer, Peer& server)
{
    ASSERT_TRUE(peer.Connect("127.0.0.1", server.GetInternalId().port, "", 0));
    Drain(peer);
}
} // namespace

TEST(NatPunchthrough, FacilitatorIntroducesBothSidesOrReportsAnUnknownTarget)
{
    Peer facilitator, server, client;
    ASSERT_TRUE(facilitator.Startup(8, 0) && server.Startup(4, 0) && client.Startup(4, 0));
    NatPunchthroughServer facilitating;
    facilitator.AttachPlugin(&facilitating);
    NatPunchthroughClient serverNat, clientNat;
    server.AttachPlugin(&serverNat);
    client.AttachPlugin(&clientNat);
    Join(server, facilitator);
    Join(client, facilitator);
    Drain(facilitator);

    ASSERT_TRUE(clientNat.OpenNat(server.GetGuid(), facilitator.GetInternalId()));
    EXPECT_TRUE(Drain(facilitator).empty()); // the plug-in kept the request
    const auto clientSide = Drain(client);
    ASSERT_EQ(2u, clientSide.size());
    EXPECT_EQ(kIdConnectionAccepted, clientSide[0][0]);
    // The second byte is 1 on the side that called OpenNat and 0 on the side that was introduced
    // to it.
    EXPECT_EQ((std::vector<uint8_t>{kIdNatPunchthroughSucceeded, 1}), clientSide[1]);
    const auto serverSide = Drain(server);
    ASSERT_EQ(2u, serverSide.size());
    // The introduction waits in the queue behind the connection it announces.
    EXPECT_EQ(kIdNewIncomingConnection, serverSide[0][0]);
    EXPECT_EQ((std::vector<uint8_t>{kIdNatPunchthroughSucceeded, 0}), serverSide[1]);
    EXPECT_TRUE(client.IsConnected(server.GetInternalId()));

    const PeerGuid stranger{0x0102030405060708ull};
    ASSERT_TRUE(clientNat.OpenNat(stranger, facilitator.GetInternalId()));
    Drain(facilitator);
    const auto refused = Drain(client);
    ASSERT_EQ(1u, refused.size());
    // The refusal carries the guid asked for, most significant byte first: 0x0102030405060708
    // arrives as 1 to 8.
    EXPECT_EQ((std::vector<uint8_t>{kIdNatTargetNotConnected, 1, 2, 3, 4, 5, 6, 7, 8}), refused[0]);

    // Not connected to the facilitator: nothing is sent.
    Peer lonely;
    ASSERT_TRUE(lonely.Startup(1, 0));
    NatPunchthroughClient lonelyNat;
    lonely.AttachPlugin(&lonelyNat);
    EXPECT_FALSE(lonelyNat.OpenNat(server.GetGuid(), facilitator.GetInternalId()));
}

// Only the facilitator asked, naming the target asked about, makes the
// client connect: an introduction from another peer, one naming another
// guid, or one nobody asked for, is dropped and connects nowhere.
TEST(NatPunchthrough, AnIntroductionThatAnswersNoRequestIsDropped)
{
    // The victim is started and listening, so an introduction wrongly followed would really
    // connect and be seen.
    Peer facilitator, server, client, rogue, victim;
    ASSERT_TRUE(facilitator.Startup(8, 0) && server.Startup(4, 0) && client.Startup(4, 0) && rogue.Startup(4, 0) &&
                victim.Startup(4, 0));
    NatPunchthroughClient clientNat;
    client.AttachPlugin(&clientNat);
    Join(server, facilitator);
    Join(client, facilitator);
    // The rogue needs its own connection to the client, or its introduction could not be
    // delivered.
    Join(rogue, client);
    Drain(client);
    auto introduce = [&](Peer& from, const SystemAddress& to, const Peer& named)
    {
        BitStream out;
        out.Write(uint8_t(kIdNatConnectAt));
        out.Write(uint8_t(1));
        // The address travels complemented: loopback 0x7F000001 is written as 0x80FFFFFE.
        out.Write(uint32_t(~named.GetInternalId().ip));
        out.Write(named.GetInternalId().port);
        out.Write(named.GetGuid().g);
        ASSERT_TRUE(from.Send(out, kHighPriority, kReliableOrdered, 0, to, false));
    };
    struct Case
    {
        const char* name;
        bool request;
        Peer* sender;
        Peer* named;
    };
    // The case without a request has to stay first. The cases share clientNat, and the later ones
    // leave unanswered requests behind.
    const Case cases[] = {
        {"none asked for", false, &facilitator, &victim},
        {"another sender", true, &rogue, &victim},
        {"another guid", true, &facilitator, &victim},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.request)
        {
            // The request itself goes unanswered: no plug-in on the facilitator.
            ASSERT_TRUE(clientNat.OpenNat(server.GetGuid(), facilitator.GetInternalId()));
            Drain(facilitator);
        }
        const SystemAddress clientAddress = c.sender == &facilitator
                                                ? facilitator.GetSystemAddressFromGuid(client.GetGuid())
                                                : rogue.GetSystemAddressFromGuid(client.GetGuid());
        introduce(*c.sender, clientAddress, *c.named);
        // Empty means two things here: the plug-in kept the introduction from the application, and
        // no connection attempt left a result packet.
        EXPECT_TRUE(Drain(client).empty());
        EXPECT_FALSE(client.IsConnected(victim.GetInternalId()));
    }
}

TEST(NatTypeDetection, ServerAnswersWithTheType)
{
    Peer tester, client;
    ASSERT_TRUE(tester.Startup(2, 0) && client.Startup(1, 0));
    NatTypeDetectionServer detecting(3);
    tester.AttachPlugin(&detecting);
    NatTypeDetectionClient detector;
    client.AttachPlugin(&detector);
    Join(client, tester);
    // Removes the notice of the client's connection, so that the empty drain below speaks for the
    // detection request alone.
    Drain(tester);
    ASSERT_TRUE(detector.DetectNatType(tester.GetInternalId()));
    EXPECT_TRUE(Drain(tester).empty());
    const auto answer = Drain(client);
    ASSERT_EQ(1u, answer.size());
    EXPECT_EQ((std::vector<uint8_t>{kIdNatTypeDetectionResult, 3}), answer[0]);
}
