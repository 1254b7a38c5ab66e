// Servers and clients as network managers over loopback peers: the init
// handshake, the player table, departures and the RPC relay and buffer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkMessages.h"
#include "Runtime/core/object/EngineClassTable.h"
#include "platform/net/Peer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"

namespace network_session_tests
{
// Receives the layer's script messages as a script would.
class NetworkProbe : public Dazaz::Component
{
    REGISTER_CLASS(NetworkProbe, Component);

public:
    NetworkProbe(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    UInt32 GetMessageMask() override { return ~0u; }

    void OnPlayerConnected(int player) { Note("connected", player); }
    void OnConnectedToServer() { seen.push_back("connected to server"); }
    void OnPlayerDisconnected(int player) { Note("disconnected", player); }
    void OnDisconnectedFromServer(int reason) { Note("disconnected from server", reason); }
    void OnFailedToConnect(int error) { Note("failed", error); }

    void Note(const char* what, int value)
    {
        seen.push_back(std::string(what) + " " + std::to_string(value));
        if (react)
            react(what, value);
    }

    std::vector<std::string> seen;
    std::function<void(const char*, int)> react;
};
IMPLEMENT_REGISTER_CLASS(NetworkProbe, 9960, 0);

// What a peer's registered test RPC received.
struct RpcLog
{
    struct Call
    {
        std::string name;
        UInt64 timestamp;
        UInt32 value;
    };
    std::vector<Call> calls;
};

void RecordRpc(net::RpcParameters* parameters, const char* name)
{
    RpcLog* log = static_cast<RpcLog*>(parameters->userData);
    net::BitStream payload(parameters->input, (parameters->numberOfBitsOfData + 7) / 8);
    UInt32 value = 0;
    payload.Read(value);
    log->calls.push_back({name, parameters->remoteTimestamp, value});
}
void RecordA(net::RpcParameters* parameters)
{
    RecordRpc(parameters, "A");
}
void RecordB(net::RpcParameters* parameters)
{
    RecordRpc(parameters, "B");
}

net::BitStream Value(UInt32 value)
{
    net::BitStream stream;
    stream.Write(value);
    return stream;
}

class NetworkSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The probe registers itself with the engine classes.
        StartObjectWorld([](TypeRegistry&) {},
                         []
                         {
                             const TypeRecord* value = GetPlainTypeRecord(kPlainTypeInt);
                             RegisterMessageHandler<&NetworkProbe::OnPlayerConnected>(kOnPlayerConnected, value);
                             RegisterMessageHandler<&NetworkProbe::OnConnectedToServer>(kOnConnectedToServer);
                             RegisterMessageHandler<&NetworkProbe::OnPlayerDisconnected>(kOnPlayerDisconnected, value);
                             RegisterMessageHandler<&NetworkProbe::OnDisconnectedFromServer>(kOnDisconnectedFromServer,
                                                                                             value);
                             RegisterMessageHandler<&NetworkProbe::OnFailedToConnect>(kOnFailedToConnect, value);
                         });
        GameObject* listener = objects.Make("listener");
        probe = CreateObject<NetworkProbe>();
        listener->AddComponentInternal(probe);
        server = NewManager();
    }
    void TearDown() override
    {
        objects.DeleteAll();
        for (NetworkManager* manager : managers)
            Object::Delete(manager);
        StopObjectWorld();
    }

    NetworkManager* NewManager()
    {
        NetworkManager* manager = CreateObject<NetworkManager>();
        manager->Reset();
        managers.push_back(manager);
        return manager;
    }

    // What the server start-up leaves.
    void StartServer(NetworkManager& manager, int connections = 8)
    {
        ASSERT_TRUE(manager.GetPeer()->Startup(connections, 0));
        manager.SetPeerType(NetworkManager::kServer);
        manager.SetPlayerIndex(0);
        manager.SetSendGroupMask(0xFFFFFFFFu);
    }

    NetworkManager* Join()
    {
        NetworkManager* client = NewManager();
        EXPECT_TRUE(client->GetPeer()->Startup(1, 0));
        EXPECT_EQ(0, client->Connect("127.0.0.1", ServerAddress().port, ""));
        Pump();
        return client;
    }

    void Pump(int frames = 4)
    {
        for (int i = 0; i < frames; ++i)
        {
            for (NetworkManager* manager : managers)
                manager->NetworkUpdate();
        }
    }

    net::SystemAddress ServerAddress() { return server->GetPeer()->GetInternalId(); }

    GameObjectFactory objects;
    NetworkProbe* probe = nullptr;
    NetworkManager* server = nullptr;
    std::vector<NetworkManager*> managers;
};

TEST_F(NetworkSessionTest, InitHandshakeGivesTheFirstClientIndexOneAndTwoBatches)
{
    StartServer(*server);
    NetworkManager* client = Join();

    EXPECT_EQ(NetworkManager::kClient, client->GetPeerType());
    EXPECT_EQ(1, client->GetPlayerIndex());
    EXPECT_EQ(ServerAddress(), client->GetServerAddress());
    EXPECT_EQ(0xFFFFFFFFu, client->GetSendGroupMask());
    ASSERT_EQ(2u, client->GetViewIdAllocator().GetOwnBatches().size());
    EXPECT_EQ(0u, client->GetViewIdAllocator().GetOwnBatches()[0]);
    EXPECT_EQ(1u, client->GetViewIdAllocator().GetOwnBatches()[1]);
    EXPECT_EQ(50u, client->GetViewIdAllocator().GetBatchSize());
    ASSERT_EQ(1u, client->GetPlayers().size());
    EXPECT_EQ(0, client->GetPlayers()[0].playerIndex);

    ASSERT_EQ(1u, server->GetPlayers().size());
    EXPECT_EQ(1, server->GetPlayers()[0].playerIndex);
    EXPECT_EQ(0, server->GetPlayers()[0].scopeIndex);
    EXPECT_EQ(client->GetPeer()->GetInternalId(), server->GetPlayers()[0].address);
    EXPECT_EQ(1, server->GetViewIdAllocator().FindOwner(NetworkViewID::Allocated(99)));
    // Both managers share the listener: the server's and the client's news.
    EXPECT_EQ((std::vector<std::string>{"connected 1", "connected to server"}), probe->seen);
}

TEST_F(NetworkSessionTest, FreedScopeIndexIsReusedAndTheCounterRestartsAfterADisconnect)
{
    StartServer(*server);
    NetworkManager* first = Join();
    NetworkManager* second = Join();
    EXPECT_EQ(2, second->GetPlayerIndex());
    EXPECT_EQ(1, server->GetPlayers()[1].scopeIndex);

    first->Disconnect(0, true);
    Pump();
    ASSERT_EQ(1u, server->GetPlayers().size());
    EXPECT_EQ(2, server->GetPlayers()[0].playerIndex);
    NetworkManager* third = Join();
    EXPECT_EQ(3, third->GetPlayerIndex());
    EXPECT_EQ(0, server->GetPlayers()[1].scopeIndex);

    // A new game: the first client is 1 again.
    server->Disconnect(0, true);
    Pump();
    EXPECT_EQ(NetworkManager::kDisconnected, third->GetPeerType());
    EXPECT_TRUE(third->GetPlayers().empty());
    StartServer(*server);
    NetworkManager* again = Join();
    EXPECT_EQ(1, again->GetPlayerIndex());
    EXPECT_EQ(0, server->GetPlayers()[0].scopeIndex);
}

TEST_F(NetworkSessionTest, LeavingClientIsExcludedFromRpcsSentDuringItsDisconnectMessage)
{
    StartServer(*server);
    NetworkManager* leaving = Join();
    NetworkManager* staying = Join();
    RpcLog leavingLog, stayingLog;
    leaving->GetPeer()->RegisterRpc("A", &RecordA, &leavingLog);
    staying->GetPeer()->RegisterRpc("A", &RecordA, &stayingLog);
    const net::BitStream value = Value(7);
    probe->react = [&](const char* what, int player)
    {
        if (std::string(what) == "disconnected")
        {
            EXPECT_EQ(1, player);
            EXPECT_EQ(2u, server->GetPlayers().size());
            server->SendToAllPlayers("A", &value, net::kHighPriority, net::SystemAddress(), 0, 0);
        }
    };
    // The server learns of the departure while the client's peer still listens.
    server->OnPlayerLeft(leaving->GetPeer()->GetInternalId());
    Pump();
    EXPECT_TRUE(leavingLog.calls.empty());
    ASSERT_EQ(1u, stayingLog.calls.size());
    EXPECT_EQ(7u, stayingLog.calls[0].value);
    ASSERT_EQ(1u, server->GetPlayers().size());
    EXPECT_EQ(2, server->GetPlayers()[0].playerIndex);

    LogCapture log;
    server->OnPlayerLeft(net::SystemAddress{0x7F000001u, 1});
    EXPECT_EQ(
        1, log.CountMessages("A client which was not in the connected player list disconnected. ???", kLogTypeError));
    EXPECT_EQ(1u, server->GetPlayers().size());
}

TEST_F(NetworkSessionTest, HandlerClearingTheMessageQueueFlagLeavesTheRestForALaterFrame)
{
    StartServer(*server);
    NetworkManager* a = NewManager();
    NetworkManager* b = NewManager();
    for (NetworkManager* client : {a, b})
    {
        ASSERT_TRUE(client->GetPeer()->Startup(1, 0));
        ASSERT_EQ(0, client->Connect("127.0.0.1", ServerAddress().port, ""));
        client->NetworkUpdate();
    }
    probe->react = [&](const char* what, int)
    {
        if (std::string(what) == "connected")
            server->SetMessageQueueRunning(false);
    };
    server->NetworkUpdate();
    EXPECT_EQ(1u, server->GetPlayers().size());
    server->NetworkUpdate();
    EXPECT_EQ(1u, server->GetPlayers().size());
    probe->react = nullptr;
    server->SetMessageQueueRunning(true);
    server->NetworkUpdate();
    EXPECT_EQ(2u, server->GetPlayers().size());
}

TEST_F(NetworkSessionTest, ConnectionFailuresReachScriptsWithTheirCodes)
{
    server->SetPeerType(NetworkManager::kDisconnected);
    ASSERT_TRUE(server->GetPeer()->Startup(1, 0));
    NetworkManager* locked = NewManager();
    StartServer(*locked);
    locked->GetPeer()->SetIncomingPassword("secret", 6);
    LogCapture log;
    EXPECT_EQ(0, server->Connect("127.0.0.1", locked->GetPeer()->GetInternalId().port, "wrong"));
    EXPECT_EQ(0, server->Connect("127.0.0.1", 1, ""));
    Pump();
    EXPECT_EQ((std::vector<std::string>{"failed 23", "failed 15"}), probe->seen);
    EXPECT_EQ(1, log.CountMessages("The remote system is using a password and has refused our connection because "
                                   "we did not set the correct password.",
                                   kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("The connection request to 127.0.0.1:1 failed.", kLogTypeError));
}

// The relay and buffer rules of a server, one row per RPC mode.
TEST_F(NetworkSessionTest, ServerRelaysAndBuffersByMode)
{
    StartServer(*server);
    NetworkManager* sender = Join();
    NetworkManager* other = Join();
    RpcLog senderLog, otherLog;
    sender->GetPeer()->RegisterRpc("A", &RecordA, &senderLog);
    other->GetPeer()->RegisterRpc("A", &RecordA, &otherLog);
    const net::SystemAddress from = sender->GetPeer()->GetInternalId();
    const struct
    {
        int mode;
        size_t relayedToOther;
        size_t relayedToSender;
        size_t buffered;
    } cases[] = {
        {0, 0, 0, 0}, {1, 1, 0, 0}, {2, 1, 0, 0}, {4, 0, 0, 1}, {5, 1, 0, 1}, {6, 1, 0, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        server->RemoveRpcs(-1, NetworkViewID(), 0xFFFFFFFFu);
        otherLog.calls.clear();
        const net::BitStream value = Value(UInt32(c.mode));
        server->RelayRpc("A", c.mode, NetworkViewID::Allocated(3), 0, 4242, from, &value);
        Pump();
        ASSERT_EQ(c.relayedToOther, otherLog.calls.size());
        EXPECT_EQ(c.relayedToSender, senderLog.calls.size());
        ASSERT_EQ(c.buffered, server->GetBufferedRpcs().size());
        if (c.relayedToOther != 0)
        {
            // The relayed RPC keeps the time it arrived with.
            EXPECT_EQ(4242u, otherLog.calls[0].timestamp);
            EXPECT_EQ(UInt32(c.mode), otherLog.calls[0].value);
        }
        if (c.buffered != 0)
        {
            EXPECT_EQ(1, server->GetBufferedRpcs().front().playerIndex);
            EXPECT_EQ(NetworkViewID::Allocated(3), server->GetBufferedRpcs().front().viewID);
        }
    }
}

TEST_F(NetworkSessionTest, LateJoinerGetsTheBufferInArrivalOrderWhateverItsGroups)
{
    StartServer(*server);
    NetworkManager* first = Join();
    const net::SystemAddress from = first->GetPeer()->GetInternalId();
    const net::BitStream one = Value(1), two = Value(2), three = Value(3);
    server->RelayRpc("B", 4, NetworkViewID(), 5, 0, from, &one);
    server->RelayRpc("A", 4, NetworkViewID(), 0, 0, from, &two);
    server->RelayRpc("B", 6, NetworkViewID(), 31, 0, from, &three);

    NetworkManager* late = NewManager();
    RpcLog lateLog;
    late->GetPeer()->RegisterRpc("A", &RecordA, &lateLog);
    late->GetPeer()->RegisterRpc("B", &RecordB, &lateLog);
    ASSERT_TRUE(late->GetPeer()->Startup(1, 0));
    ASSERT_EQ(0, late->Connect("127.0.0.1", ServerAddress().port, ""));
    Pump();
    ASSERT_EQ(3u, lateLog.calls.size());
    std::string order;
    for (const RpcLog::Call& call : lateLog.calls)
    {
        order += call.name + std::to_string(call.value);
        EXPECT_NE(0u, call.timestamp);
    }
    EXPECT_EQ("B1A2B3", order);
}

TEST_F(NetworkSessionTest, RemovingBufferedRpcsByPlayerViewAndGroup)
{
    StartServer(*server);
    NetworkManager* a = Join();
    NetworkManager* b = Join();
    const net::SystemAddress fromA = a->GetPeer()->GetInternalId(), fromB = b->GetPeer()->GetInternalId();
    const net::BitStream value = Value(0);
    auto fill = [&]
    {
        server->RemoveRpcs(-1, NetworkViewID(), 0xFFFFFFFFu);
        server->RelayRpc("A", 4, NetworkViewID::Allocated(1), 0, 0, fromA, &value);
        server->RelayRpc("A", 4, NetworkViewID::Allocated(2), 3, 0, fromA, &value);
        server->RelayRpc("A", 4, NetworkViewID::Allocated(1), 0, 0, fromB, &value);
    };
    const struct
    {
        int player;
        NetworkViewID view;
        UInt32 mask;
        size_t left;
    } cases[] = {
        {-1, NetworkViewID(), 0xFFFFFFFFu, 0}, {-1, NetworkViewID(), 0, 3},
        {1, NetworkViewID(), 0xFFFFFFFFu, 1},  {-1, NetworkViewID::Allocated(1), 0xFFFFFFFFu, 1},
        {-1, NetworkViewID(), 1u << 3, 2},     {2, NetworkViewID::Allocated(2), 0xFFFFFFFFu, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.player << " " << c.view.ToString().c_str() << " " << c.mask);
        fill();
        ASSERT_EQ(3u, server->GetBufferedRpcs().size());
        server->RemoveRpcs(c.player, c.view, c.mask);
        EXPECT_EQ(c.left, server->GetBufferedRpcs().size());
    }
}

// Message 130 from a client removes only what that client sent.
TEST_F(NetworkSessionTest, ClientRemoveCommandReachesOnlyItsOwnBufferedRpcs)
{
    StartServer(*server);
    NetworkManager* a = Join();
    NetworkManager* b = Join();
    const net::BitStream value = Value(0);
    server->RelayRpc("A", 4, NetworkViewID::Allocated(1), 0, 0, a->GetPeer()->GetInternalId(), &value);
    server->RelayRpc("A", 4, NetworkViewID::Allocated(60), 0, 0, b->GetPeer()->GetInternalId(), &value);

    LogCapture log;
    // Naming the other player is refused.
    a->RemoveRpcs(2, NetworkViewID(), 0xFFFFFFFFu);
    Pump();
    EXPECT_EQ(2u, server->GetBufferedRpcs().size());
    EXPECT_EQ(1, log.CountMessages("Refused remove RPCs command from 127.0.0.1", kLogTypeError));

    // Any player and any view: only a's own entry goes.
    a->RemoveRpcs(-1, NetworkViewID(), 0xFFFFFFFFu);
    Pump();
    ASSERT_EQ(1u, server->GetBufferedRpcs().size());
    EXPECT_EQ(2, server->GetBufferedRpcs().front().playerIndex);
}
} // namespace network_session_tests
