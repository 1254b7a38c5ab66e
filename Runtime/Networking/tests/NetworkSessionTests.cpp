// Servers and clients as network managers over loopback peers: the init
// handshake, the player table, departures and the RPC relay and buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Networking/MasterServerInterface.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkMessages.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/core/modules/IAnimationStateNetworkProvider.h"
#include "Runtime/core/modules/IPhysics.h"
#include "Runtime/core/object/EngineClassTable.h"
#include "platform/net/NatPunchthrough.h"
#include "platform/net/Peer.h"
#include "platform/net/RemoteDatabase.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MasterServerDouble.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/SettableTimeManager.h"

namespace network_session_tests
{
// Receives the layer's script messages as a script would.
class NetworkProbe : public Dazaz::Component
{
    REGISTER_CLASS(NetworkProbe, Component);

public:
    NetworkProbe(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    // With each bit set the probe declares interest in every message type, so a handler added to
    // SetUp needs no change here.
    UInt32 GetMessageMask() override { return ~0u; }

    void OnPlayerConnected(int player) { Note("connected", player); }
    // This message carries no number, so it is recorded without one and does not go through Note;
    // a react callback is not told of it.
    void OnConnectedToServer() { seen.push_back("connected to server"); }
    void OnPlayerDisconnected(int player) { Note("disconnected", player); }
    void OnDisconnectedFromServer(int reason) { Note("disconnected from server", reason); }
    void OnFailedToConnect(int error) { Note("failed", error); }
    void OnServerInitialized(int player) { Note("server initialized", player); }
    void OnMasterServerEvent(int event) { Note("master event", event); }
    void OnFailedToConnectToMasterServer(int error) { Note("master failed", error); }

    // The recorded text is the label, a space and the number, for example "connected 1". The react
    // callback runs after the text is stored and while the manager is still handling the message,
    // which lets a test act in the middle of an update.
    void Note(const char* what, int value)
    {
        seen.push_back(std::string(what) + " " + std::to_string(value));
        if (react)
            react(what, value);
    }

    std::vector<std::string> seen;
    // Empty unless a test sets it. A test that stops reacting assigns nullptr, and Note checks for
    // that before calling.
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

// The user data is the pointer handed to RegisterRpc, so each peer can write into a log of its own
// and that log has to be alive while the peer may still receive calls.
void RecordRpc(net::RpcParameters* parameters, const char* name)
{
    RpcLog* log = static_cast<RpcLog*>(parameters->userData);
    // The bit count is rounded up to whole bytes: a 32-bit value gives (32 + 7) / 8 = 4. If the
    // payload were too short to read, value would stay 0.
    net::BitStream payload(parameters->input, (parameters->numberOfBitsOfData + 7) / 8);
    UInt32 value = 0;
    payload.Read(value);
    log->calls.push_back({name, parameters->remoteTimestamp, value});
}
// The label is fixed by the handler, not read from the call, so registering RecordA and RecordB
// under two names lets one log show which of them was called and in what order.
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
                             // Handlers that take an int are registered with the int type record
                             // so that the message's value is passed on; the one for
                             // kOnConnectedToServer takes nothing and is registered without it.
                             const TypeRecord* value = GetPlainTypeRecord(kPlainTypeInt);
                             RegisterMessageHandler<&NetworkProbe::OnPlayerConnected>(kOnPlayerConnected, value);
                             RegisterMessageHandler<&NetworkProbe::OnConnectedToServer>(kOnConnectedToServer);
                             RegisterMessageHandler<&NetworkProbe::OnPlayerDisconnected>(kOnPlayerDisconnected, value);
                             RegisterMessageHandler<&NetworkProbe::OnDisconnectedFromServer>(kOnDisconnectedFromServer,
                                                                                             value);
                             RegisterMessageHandler<&NetworkProbe::OnFailedToConnect>(kOnFailedToConnect, value);
                             RegisterMessageHandler<&NetworkProbe::OnServerInitialized>(kOnServerInitialized, value);
                             RegisterMessageHandler<&NetworkProbe::OnMasterServerEvent>(kOnMasterServerEvent, value);
                             RegisterMessageHandler<&NetworkProbe::OnFailedToConnectToMasterServer>(
                                 kOnFailedToConnectToMasterServer, value);
                         });
        // A single listener hears the messages of all managers in the process. Texts from the
        // server and from clients therefore mix in one list, in the order in which Pump lets the
        // managers act.
        GameObject* listener = objects.Make("listener");
        probe = CreateObject<NetworkProbe>();
        listener->AddComponentInternal(probe);
        // The fixture's first manager is made here and so gets the first turn in each Pump frame.
        // It is not started yet; a test calls StartServer, or uses it as a client.
        server = NewManager();
    }
    void TearDown() override
    {
        // No manager is current during the deletions, and objects go before managers so that the
        // views are removed while the managers they joined are still there.
        SetManagerPtrInContext(kNetworkManager, nullptr);
        objects.DeleteAll();
        for (NetworkManager* manager : managers)
            Object::Delete(manager);
        StopObjectWorld();
    }

    NetworkManager* NewManager()
    {
        NetworkManager* manager = CreateObject<NetworkManager>();
        manager->Reset();
        // TearDown deletes whatever is listed and Pump updates it, so a test that deletes a
        // manager itself must take it off this list first.
        managers.push_back(manager);
        return manager;
    }

    // What the server start-up leaves.
    void StartServer(NetworkManager& manager, int connections = 8)
    {
        // Port 0 leaves the choice of port to the system, and ServerAddress reads it afterwards.
        // No id batch is taken here: unless a test calls AllocateBatch(0), the first client to
        // join receives the lowest ids.
        ASSERT_TRUE(manager.GetPeer()->Startup(connections, 0));
        manager.SetPeerType(NetworkManager::kServer);
        manager.SetPlayerIndex(0);
        manager.SetSendGroupMask(0xFFFFFFFFu);
    }

    NetworkManager* Join()
    {
        NetworkManager* client = NewManager();
        // The function returns a pointer, so it can use only EXPECT macros; a client that failed
        // to start is still returned, and the caller sees it in its own checks. One connection is
        // enough for a client that talks to its server alone.
        EXPECT_TRUE(client->GetPeer()->Startup(1, 0));
        EXPECT_EQ(0, client->Connect("127.0.0.1", ServerAddress().port, ""));
        Pump();
        return client;
    }

    void Pump(int frames = 4)
    {
        // The server's turn comes before the clients' in each frame. A client's request sent in
        // frame 1 is thus read by the server in frame 2, and the answer can be read by the client
        // still in frame 2; four frames cover the join with some to spare.
        for (int i = 0; i < frames; ++i)
        {
            for (NetworkManager* manager : managers)
            {
                // Views made during the update join the manager in the slot.
                SetManagerPtrInContext(kNetworkManager, manager);
                manager->NetworkUpdate();
            }
        }
        SetManagerPtrInContext(kNetworkManager, nullptr);
    }

    // Read anew at each call, because a server that is started again may be listening on another
    // port.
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
    // Two batches of 50 give the client ids 0 to 99. Id 99 falls in batch 99 / 50 = 1, so the
    // server names player 1 as its owner below.
    ASSERT_EQ(2u, client->GetViewIdAllocator().GetOwnBatches().size());
    EXPECT_EQ(0u, client->GetViewIdAllocator().GetOwnBatches()[0]);
    EXPECT_EQ(1u, client->GetViewIdAllocator().GetOwnBatches()[1]);
    EXPECT_EQ(50u, client->GetViewIdAllocator().GetBatchSize());
    // A client lists the server as its one player, with index 0, while the server lists the
    // client.
    ASSERT_EQ(1u, client->GetPlayers().size());
    EXPECT_EQ(0, client->GetPlayers()[0].playerIndex);

    ASSERT_EQ(1u, server->GetPlayers().size());
    // The player index and the scope index are counted separately: the first client is player 1
    // but takes scope 0.
    EXPECT_EQ(1, server->GetPlayers()[0].playerIndex);
    EXPECT_EQ(0, server->GetPlayers()[0].scopeIndex);
    EXPECT_EQ(client->GetPeer()->GetInternalId(), server->GetPlayers()[0].address);
    EXPECT_EQ(1, server->GetViewIdAllocator().FindOwner(NetworkViewID::Allocated(99)));
    // Both managers share the listener: the server's and the client's news.
    EXPECT_EQ((std::vector<std::string>{"connected 1", "connected to server"}), probe->seen);
}

TEST_F(NetworkSessionTest, InitsAreTakenOnlyFromWhomTheHandshakeNames)
{
    StartServer(*server);
    NetworkManager* client = Join();
    ASSERT_EQ(1u, server->GetPlayers().size());
    // This peer connects but never sends a client init, so the server knows the connection without
    // listing a player for it.
    net::Peer stranger;
    ASSERT_TRUE(stranger.Startup(4, 0));
    ASSERT_TRUE(stranger.Connect("127.0.0.1", ServerAddress().port, "", 0));
    Pump(1);

    // A server init from a client would make the server someone's client.
    ServerInitMessage init;
    // Index 7 and batch 40 differ from what the real handshake gave out, so an accepted message
    // would show in the index and batch checks further down.
    init.assignedPlayerIndex = 7;
    init.batchSize = 50;
    init.batches = {40};
    net::BitStream serverInit;
    init.Write(serverInit);
    LogCapture log;
    ASSERT_TRUE(stranger.Send(serverInit, net::kHighPriority, net::kReliableOrdered, 0, ServerAddress(), false));
    // A client's second init would list it twice.
    net::BitStream clientInit;
    ClientInitMessage().Write(clientInit);
    ASSERT_TRUE(
        client->GetPeer()->Send(clientInit, net::kHighPriority, net::kReliableOrdered, 0, ServerAddress(), false));
    // The server names the client's index once; a second init is refused.
    ASSERT_TRUE(server->GetPeer()->Send(serverInit, net::kHighPriority, net::kReliableOrdered, 0,
                                        client->GetPeer()->GetInternalId(), false));
    Pump(2);
    EXPECT_EQ(NetworkManager::kServer, server->GetPeerType());
    EXPECT_EQ(0, server->GetPlayerIndex());
    ASSERT_EQ(1u, server->GetPlayers().size());
    EXPECT_EQ(client->GetPeer()->GetInternalId(), server->GetPlayers()[0].address);
    EXPECT_EQ(1, client->GetPlayerIndex());
    EXPECT_EQ(1u, client->GetPlayers().size());
    EXPECT_EQ(2u, client->GetViewIdAllocator().GetOwnBatches().size());
    // One of the two lines comes from the server, which got the message from the unlisted peer,
    // and the other from the client, which got a second one from its real server. Both managers
    // log into the same capture.
    EXPECT_EQ(2, log.CountMessages("Ignored a server initialization from 127.0.0.1", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("it is already a player", kLogTypeError));
    // The list is unchanged since the join, so none of the three refused messages reached scripts.
    EXPECT_EQ((std::vector<std::string>{"connected 1", "connected to server"}), probe->seen);
    stranger.Shutdown(0);
}

TEST_F(NetworkSessionTest, AClientLeavesTheGameOnlyWhenItsServersConnectionEnds)
{
    StartServer(*server);
    NetworkManager* client = NewManager();
    // Join would start the peer with room for a single connection, which the server's takes. Four
    // leave room for the second peer that connects to this client below.
    ASSERT_TRUE(client->GetPeer()->Startup(4, 0));
    ASSERT_EQ(0, client->Connect("127.0.0.1", ServerAddress().port, ""));
    Pump();
    ASSERT_EQ(NetworkManager::kClient, client->GetPeerType());
    probe->seen.clear();

    // Another peer reaches the client and poses as a departure.
    net::Peer stranger;
    ASSERT_TRUE(stranger.Startup(1, 0));
    ASSERT_TRUE(stranger.Connect("127.0.0.1", client->GetPeer()->GetInternalId().port, "", 0));
    // Both ways in which a connection can be reported as ended are sent as ordinary messages. The
    // client has to judge them by the sender, since the first byte is the same as in a real
    // notice.
    for (const UInt8 id : {UInt8(net::kIdDisconnectionNotification), UInt8(net::kIdConnectionLost)})
    {
        net::BitStream forged;
        forged.Write(id);
        ASSERT_TRUE(stranger.Send(forged, net::kHighPriority, net::kReliableOrdered, 0,
                                  client->GetPeer()->GetInternalId(), false));
    }
    Pump();
    EXPECT_EQ(NetworkManager::kClient, client->GetPeerType());
    EXPECT_EQ(1u, client->GetPlayers().size());
    EXPECT_TRUE(probe->seen.empty());
    stranger.Shutdown(0);

    // The server's going ends it.
    server->Disconnect(0, true);
    Pump();
    EXPECT_EQ(NetworkManager::kDisconnected, client->GetPeerType());
}

TEST_F(NetworkSessionTest, FreedScopeIndexIsReusedAndTheCounterRestartsAfterADisconnect)
{
    StartServer(*server);
    // The first client is player 1 in scope 0 and the second is player 2 in scope 1. When the
    // first leaves, scope 0 is free, so the third client becomes player 3 in scope 0: player
    // numbers go on counting while scopes are filled from the gap.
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
    // Starting again after the disconnect gives a new count, so the next client is player 1 in
    // scope 0, although three had joined before.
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
    // The label is compared in full, so "disconnected from server" does not match. At this moment
    // the leaving player is still in the table, which is why two players are expected, yet the
    // send has to pass it over.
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
    // An address that belongs to no player yields an error line and leaves the table alone.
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
        // The clients are updated by hand and not through Pump, so the server has both of their
        // requests waiting before its own first update.
        client->NetworkUpdate();
    }
    // The handler stops the queue while the first join is being handled. One player is then
    // listed, and the second request has to stay queued through the next server update as well.
    probe->react = [&](const char* what, int)
    {
        if (std::string(what) == "connected")
            server->SetMessageQueueRunning(false);
    };
    server->NetworkUpdate();
    EXPECT_EQ(1u, server->GetPlayers().size());
    server->NetworkUpdate();
    EXPECT_EQ(1u, server->GetPlayers().size());
    // The callback goes before the queue is turned on again; otherwise a further "connected"
    // message would switch it off once more.
    probe->react = nullptr;
    server->SetMessageQueueRunning(true);
    server->NetworkUpdate();
    EXPECT_EQ(2u, server->GetPlayers().size());
}

TEST_F(NetworkSessionTest, ConnectionFailuresReachScriptsWithTheirCodes)
{
    // The roles are swapped here: the fixture's manager acts as the client, and the one called
    // locked is the server with a password.
    server->SetPeerType(NetworkManager::kDisconnected);
    ASSERT_TRUE(server->GetPeer()->Startup(1, 0));
    NetworkManager* locked = NewManager();
    StartServer(*locked);
    // The length is passed separately: "secret" has six characters.
    locked->GetPeer()->SetIncomingPassword("secret", 6);
    LogCapture log;
    // Both calls return 0 because a request could be started; the failures come later as messages.
    // The first fails on the password, and the second goes to port 1, where the test has started
    // no peer.
    EXPECT_EQ(0, server->Connect("127.0.0.1", locked->GetPeer()->GetInternalId().port, "wrong"));
    EXPECT_EQ(0, server->Connect("127.0.0.1", 1, ""));
    Pump();
    EXPECT_EQ((std::vector<std::string>{"failed 23", "failed 15"}), probe->seen);
    EXPECT_EQ(1, log.CountMessages("The remote system is using a password and has refused our connection because "
                                   "we did not set the correct password.",
                                   kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("The connection request to 127.0.0.1:1 failed.", kLogTypeError));
}

// Resetting the network state acts only on quitting, and then restores the
// constructed settings.
TEST_F(NetworkSessionTest, ResettingTheNetworkStateWaitsForAQuit)
{
    StartServer(*server);
    NetworkManager* client = Join();
    // ResetNetworkState needs the input manager in its slot to learn whether a quit was requested.
    // The fixture does not own this one, so the test takes it out of the slot and deletes it at
    // the end.
    InputManager* input = CreateObject<InputManager>();
    input->Reset();
    SetManagerPtrInContext(kInputManager, input);
    // The proxy and the plug-in are switched on so that restoring the constructed settings has
    // something visible to undo.
    server->SetUseProxy(true);
    server->AttachNatPlugin();
    server->ResetNetworkState();
    EXPECT_EQ(NetworkManager::kServer, server->GetPeerType());
    EXPECT_EQ(1u, server->GetPlayers().size());
    EXPECT_TRUE(server->GetUseProxy());

    input->RequestQuit();
    server->ResetNetworkState();
    EXPECT_EQ(NetworkManager::kDisconnected, server->GetPeerType());
    EXPECT_TRUE(server->GetPlayers().empty());
    EXPECT_FALSE(server->GetUseProxy());
    EXPECT_FALSE(server->IsNatPluginAttached());
    // The restored addresses have IP 0 and a port each, which means that the ports are set while
    // no host has been filled in yet.
    EXPECT_EQ((net::SystemAddress{0, 10746}), server->GetProxyAddress());
    EXPECT_EQ((net::SystemAddress{0, 50005}), server->GetFacilitatorAddress());
    EXPECT_EQ((net::SystemAddress{0, 10737}), server->GetConnectionTesterAddress());
    Pump();
    EXPECT_EQ(NetworkManager::kDisconnected, client->GetPeerType());
    SetManagerPtrInContext(kInputManager, nullptr);
    Object::Delete(input);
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
        // The columns give the mode, the RPCs expected at the other client, those at the sender,
        // and the entries in the buffer. Modes 4, 5 and 6 relay as 0, 1 and 2 do and add one
        // buffered entry; mode 5, for instance, gives 1, 0, 1. The sender gets nothing back in
        // these rows.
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
        // Player -1, a default view id and a mask with all bits set together match everything, so
        // each row starts with an empty buffer.
        server->RemoveRpcs(-1, NetworkViewID(), 0xFFFFFFFFu);
        // The sender's log is not emptied, because each row expects it to stay at zero calls.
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
            // The sender joined first and is player 1. The entry keeps that index, which the
            // removal by player relies on.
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
    // The groups 5, 0 and 31 are out of order on purpose. If the buffer were replayed by group,
    // the late client would see A2 first; replayed by arrival it sees B1, A2, B3.
    server->RelayRpc("B", 4, NetworkViewID(), 5, 0, from, &one);
    server->RelayRpc("A", 4, NetworkViewID(), 0, 0, from, &two);
    server->RelayRpc("B", 6, NetworkViewID(), 31, 0, from, &three);

    NetworkManager* late = NewManager();
    RpcLog lateLog;
    // The handlers are registered before the peer starts, since the buffer is sent during the join
    // and calls without a handler could not be recorded.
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
        // The entries were stored with time 0, but what the late client receives carries a time.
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
        // The buffer is emptied and filled again for each row with three entries: the first
        // client's view 1 in group 0, its view 2 in group 3, and the second client's view 1 in
        // group 0.
        server->RemoveRpcs(-1, NetworkViewID(), 0xFFFFFFFFu);
        server->RelayRpc("A", 4, NetworkViewID::Allocated(1), 0, 0, fromA, &value);
        server->RelayRpc("A", 4, NetworkViewID::Allocated(2), 3, 0, fromA, &value);
        server->RelayRpc("A", 4, NetworkViewID::Allocated(1), 0, 0, fromB, &value);
    };
    const struct
    {
        // An entry goes only if player, view and group mask all match, where -1 and a default id
        // match anything. Player 1 removes two entries and leaves 1, view 1 also leaves 1, and the
        // mask 1 << 3 removes the single entry in group 3 and leaves 2. Player 2 with view 2 fits
        // none, so 3 stay, as they do with an empty mask.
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
    // The first client is player 1 and the second is player 2, and each puts one entry into the
    // buffer. A request that names player 2 is refused when it comes from player 1.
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
    // On a client's request, -1 is narrowed to the sender. The same call made on the server, as in
    // the other tests, would have emptied the buffer.
    ASSERT_EQ(1u, server->GetBufferedRpcs().size());
    EXPECT_EQ(2, server->GetBufferedRpcs().front().playerIndex);
}
// A game object whose view observes its transform, listed with the manager.
NetworkView* MakeViewObject(GameObjectFactory& objects, NetworkManager* manager, const char* name,
                            const NetworkViewID& id, int mode = NetworkView::kReliableDeltaCompressed)
{
    // The view joins whichever manager is in the slot when its object is activated. The object is
    // therefore made inactive, given its view, observed transform and mode, and only then
    // activated with the slot set.
    SetManagerPtrInContext(kNetworkManager, manager);
    GameObject* go = objects.Make(name, false);
    NetworkView* view = CreateObject<NetworkView>();
    go->AddComponentInternal(view);
    view->SetObserved(go->QueryComponent<Transform>());
    view->SetStateSynchronization(mode);
    go->Activate();
    // Without a manager the view keeps its default id.
    if (manager != nullptr)
        view->SetViewID(id);
    SetManagerPtrInContext(kNetworkManager, nullptr);
    return view;
}

class NetworkStateTest : public NetworkSessionTest
{
protected:
    // A raw kit peer that joins as a player and reads what it is sent.
    struct FakePlayer
    {
        net::Peer peer;
        std::vector<int> ids;
        void Drain()
        {
            while (net::Packet* p = peer.Receive())
            {
                // The first byte names the message. A timestamped one starts with the timestamp id
                // and 8 bytes of time, so its own id is at offset 1 + 8 = 9 and the packet needs
                // at least 10 bytes. An empty packet is noted as -1.
                int id = p->length > 0 ? p->data[0] : -1;
                if (id == net::kIdTimestamp && p->length >= 10)
                    id = p->data[9];
                ids.push_back(id);
                peer.DeallocatePacket(p);
            }
        }
        std::vector<int> Take()
        {
            Drain();
            // The swap hands over what was gathered since the last call and leaves ids empty, so
            // each check sees just the messages of its own frame.
            std::vector<int> taken;
            taken.swap(ids);
            return taken;
        }
    };

    void Join(FakePlayer& player)
    {
        // This overload hides the base fixture's Join, which is why tests that want a full manager
        // as their client write NetworkSessionTest::Join().
        ASSERT_TRUE(player.peer.Startup(1, 0));
        ASSERT_TRUE(player.peer.Connect("127.0.0.1", ServerAddress().port, "", 0));
        net::BitStream init;
        ClientInitMessage().Write(init);
        // What arrived from connecting alone is thrown away before the init is sent, so the list
        // holds only what the server sends in answer and in the frame of the join.
        player.Drain();
        player.ids.clear();
        ASSERT_TRUE(player.peer.Send(init, net::kHighPriority, net::kReliableOrdered, 0, ServerAddress(), false));
        // Time does not advance here. The server handles the connection and the init in this one
        // update and sends state in it only if a send was already due.
        Pump(1);
        // The init answer goes; what the joining frame sent stays.
        player.Drain();
        player.ids.erase(std::remove(player.ids.begin(), player.ids.end(), int(kServerInit)), player.ids.end());
    }

    void SetUp() override
    {
        NetworkSessionTest::SetUp();
        // The clock is made after the base has started the object world and is destroyed before
        // the base stops it.
        time = std::make_unique<SettableTimeManager>();
    }
    void TearDown() override
    {
        time.reset();
        NetworkSessionTest::TearDown();
    }

    void Frame()
    {
        // A step of 0.1 seconds is long enough for a send to be due, as the send rate test shows,
        // so one call gives one round of state.
        time->Frame(0.1);
        Pump(1);
    }

    std::unique_ptr<SettableTimeManager> time;
};

TEST_F(NetworkStateTest, ClientCopyOfATransformFollowsTheServersWithDeltaCompression)
{
    StartServer(*server);
    // The server's own batch first, so that id 10 is the server's.
    server->GetViewIdAllocator().AllocateBatch(0);
    NetworkManager* client = NetworkSessionTest::Join();
    ASSERT_EQ(1, client->GetPlayerIndex());
    NetworkView* source = MakeViewObject(objects, server, "ball", NetworkViewID::Allocated(10));
    NetworkView* copy = MakeViewObject(objects, client, "ball copy", NetworkViewID::Allocated(10));
    // The server's view names the server's own address as owner. The client's copy of the same id
    // keeps the empty address, as the id is not from one of the client's batches.
    EXPECT_EQ(server->GetPeer()->GetInternalId(), source->GetOwnerAddress());
    EXPECT_EQ((net::SystemAddress{0, 0}), copy->GetOwnerAddress());
    Transform& from = *source->GetGameObject().QueryComponent<Transform>();
    Transform& to = *copy->GetGameObject().QueryComponent<Transform>();

    from.SetLocalPosition(Vector3f(1, 2, 3));
    Frame();
    EXPECT_TRUE(copy->GetInitialStateReceived());
    EXPECT_NEAR(2.0f, to.GetLocalPosition().y, 1e-5f);

    // Inside the tolerance nothing is sent; once the drift adds up it is.
    from.SetLocalPosition(Vector3f(1, 2.000004f, 3));
    // The step is 0.000004 and nothing arrives, so the copy is still exactly 2. The next position
    // is 0.00002 away from the value last sent, not from the one last set, and that difference is
    // large enough to go out.
    Frame();
    EXPECT_EQ(2.0f, to.GetLocalPosition().y);
    from.SetLocalPosition(Vector3f(1, 2.00002f, 3));
    from.SetLocalScale(Vector3f(2, 2, 2));
    Frame();
    EXPECT_NEAR(2.00002f, to.GetLocalPosition().y, 1e-6f);
    EXPECT_EQ(2.0f, to.GetLocalScale().x);
    // Both sides have to keep a base of the same size, since the next delta is packed against one
    // and read against the other.
    EXPECT_EQ(copy->GetReceivedDeltaBase().size(), source->GetDeltaBase().size());
}

// A disconnect forgets what each view knew of the session: its owner and the
// initial states it sent.
TEST_F(NetworkStateTest, ADisconnectForgetsEachViewsOwnerAndSentStates)
{
    StartServer(*server);
    server->GetViewIdAllocator().AllocateBatch(0);
    NetworkManager* client = NetworkSessionTest::Join();
    NetworkView* source = MakeViewObject(objects, server, "ball", NetworkViewID::Allocated(10));
    MakeViewObject(objects, client, "ball copy", NetworkViewID::Allocated(10));
    // One round of state makes sure the view has sent something and has an owner before the
    // session ends.
    Frame();
    ASSERT_EQ(server->GetPeer()->GetInternalId(), source->GetOwnerAddress());
    server->Disconnect(0, false);
    // No Pump stands between the disconnect and this check: the owner is cleared inside Disconnect
    // itself.
    EXPECT_EQ((net::SystemAddress{0, 0}), source->GetOwnerAddress());
    EXPECT_EQ(NetworkManager::kDisconnected, server->GetPeerType());
}

TEST_F(NetworkStateTest, ViewOutlivingItsManagerForgetsIt)
{
    NetworkManager* other = NewManager();
    NetworkView* view = MakeViewObject(objects, other, "ball", NetworkViewID::Allocated(1));
    // The manager is taken off the list because the test deletes it itself; left there, TearDown
    // would delete it a second time.
    managers.pop_back();
    Object::Delete(other);
    // Leaving a gone manager would touch freed memory.
    view->GetGameObject().Deactivate(kNormalDeactivate);
    SUCCEED();
}

// The physics module's body state as a double answers it.
class BodyStatePhysics : public IPhysics
{
public:
    // States are kept per body. A body that was never set gets a default entry through the map's
    // index operator, and the answer is true in either case.
    bool GetRigidbodyState(Rigidbody& body, RigidbodyState& state) override
    {
        state = states[&body];
        return true;
    }
    void SetRigidbodyState(Rigidbody& body, const RigidbodyState& state) override { states[&body] = state; }
    std::map<Rigidbody*, RigidbodyState> states;
};

TEST_F(NetworkStateTest, RigidBodyStateTravelsThroughThePhysicsModule)
{
    BodyStatePhysics physics;
    // The double lives on this test's stack, so the engine's module is remembered here and has to
    // be put back before the function ends.
    IPhysics* engineModule = GetPhysicsModule();
    SetPhysicsModule(&physics);
    Rigidbody* sent = CreateObject<Rigidbody>();
    Rigidbody* received = CreateObject<Rigidbody>();
    ScopedObject<NetworkView> from, to;
    from->SetObserved(sent);
    to->SetObserved(received);
    to->SetStateSynchronization(NetworkView::kUnreliable);
    // One number in each of the four groups is set to a different value, so a group that was read
    // at the wrong place would show.
    RigidbodyState state;
    state.position[1] = 2;
    state.rotation[0] = 0.5f;
    state.velocity[2] = -3;
    state.angularVelocity[0] = 4;
    physics.states[sent] = state;

    net::BitStream stream;
    // Null for both bases means there is nothing to take a difference against, so the numbers are
    // written in full.
    EXPECT_TRUE(from->PackState(stream, nullptr, nullptr, kStateInitial));
    // 27, the time, the id and a 16-bit view id before the thirteen floats.
    EXPECT_EQ((1 + 8 + 1 + 2) * 8 + 13 * 32, int(stream.GetNumberOfBitsUsed()));
    // The header is 1 + 8 + 1 + 2 = 12 bytes, or 96 bits, and the body is 3 + 4 + 3 + 3 = 13
    // floats, or 416 bits. ExecuteStateUpdate expects the header to have been read, so the read
    // position is moved past it by hand.
    stream.SetReadBit((1 + 8 + 1 + 2) * 8);
    to->ExecuteStateUpdate(stream, NetworkMessageInfoData{-1.0, -1, NetworkViewID()}, kStateInitial);
    const RigidbodyState& got = physics.states[received];
    EXPECT_EQ(2.0f, got.position[1]);
    EXPECT_EQ(0.5f, got.rotation[0]);
    EXPECT_EQ(-3.0f, got.velocity[2]);
    EXPECT_EQ(4.0f, got.angularVelocity[0]);
    // The engine's module stays for the tests that follow.
    SetPhysicsModule(engineModule);
    Object::Delete(sent);
    Object::Delete(received);
}

// A view observing a rigid body of the physics world sends the body's pose
// and velocities through the manager's frame, and the client's copy of the
// body takes them, all through the engine's physics module.
TEST_F(NetworkStateTest, ObservedRigidBodyOfThePhysicsWorldFollowsTheServers)
{
    ASSERT_NE(nullptr, GetPhysicsModule());
    PhysicsManager* physics = CreateObject<PhysicsManager>();
    // The physics manager has to be in its slot before bodies are made, and the client and server
    // bodies share the one physics world it keeps.
    SetManagerPtrInContext(kPhysicsManager, physics);
    physics->AwakeAfterLoad(kDefaultAwakeFromLoad);
    StartServer(*server);
    server->GetViewIdAllocator().AllocateBatch(0);
    NetworkManager* client = NetworkSessionTest::Join();
    // The lambda follows the order of MakeViewObject, but attaches a rigid body first and lets the
    // view observe that. Both bodies get id 10, which is in the server's batch, so the state goes
    // from the crate to its copy.
    auto makeBody = [&](NetworkManager* manager, const char* name)
    {
        SetManagerPtrInContext(kNetworkManager, manager);
        GameObject* go = objects.Make(name, false);
        Rigidbody* body = CreateObject<Rigidbody>();
        go->AddComponentInternal(body);
        NetworkView* view = CreateObject<NetworkView>();
        go->AddComponentInternal(view);
        view->SetObserved(body);
        view->SetStateSynchronization(NetworkView::kUnreliable);
        go->Activate();
        view->SetViewID(NetworkViewID::Allocated(10));
        SetManagerPtrInContext(kNetworkManager, nullptr);
        return body;
    };
    Rigidbody* source = makeBody(server, "crate");
    Rigidbody* copy = makeBody(client, "crate copy");
    // Gravity is off on both bodies so that it cannot change the velocities that are compared
    // below.
    source->SetUseGravity(false);
    copy->SetUseGravity(false);
    source->SetPosition(Vector3f(1, 2, 3));
    source->SetVelocity(Vector3f(0, 0, 4));
    source->SetAngularVelocity(Vector3f(0.5f, 0, 0));
    Frame();
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 2, 3), copy->GetPosition(), 1e-4f)) << copy->GetPosition().y;
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, 4), copy->GetVelocity(), 1e-4f)) << copy->GetVelocity().z;
    EXPECT_TRUE(CompareApproximately(Vector3f(0.5f, 0, 0), copy->GetAngularVelocity(), 1e-4f))
        << copy->GetAngularVelocity().x;
    // The bodies go before the physics manager is taken out of its slot and deleted. TearDown's
    // own DeleteAll comes too late for that.
    objects.DeleteAll();
    SetManagerPtrInContext(kPhysicsManager, nullptr);
    Object::Delete(physics);
}

// The animation module's states as a double answers them, per animation.
class AnimationStatesDouble : public IAnimationStateNetworkProvider
{
public:
    // Asking for an animation that has no entry creates an empty one, so the count is then 0.
    int GetNetworkStateCount(Animation& animation) override { return int(states[&animation].size()); }
    void GetNetworkStates(Animation& animation, AnimationStateNetworkRecord* records, int count) override
    {
        for (int i = 0; i < count; ++i)
            records[i] = states[&animation][size_t(i)];
    }
    void SetNetworkStates(Animation& animation, const AnimationStateNetworkRecord* records, int count) override
    {
        states[&animation].assign(records, records + count);
        // Counts the updates that reached the provider. An update refused earlier leaves the
        // number as it was, even when the stored values would look the same.
        ++sets;
    }
    std::map<Animation*, std::vector<AnimationStateNetworkRecord>> states;
    int sets = 0;
};

// A view observing a legacy animation sends each state's enabled flag,
// weight and time through the manager's frame; a weight or time that is not
// finite is refused and the client keeps what it had.
TEST_F(NetworkStateTest, ObservedAnimationStatesFollowTheServersAndNumbersThatAreNotFiniteAreRefused)
{
    AnimationStatesDouble provider;
    // The provider is a global setting and the double is local to this test, so the earlier one is
    // kept here and restored in the last line.
    IAnimationStateNetworkProvider* previous = GetAnimationStateNetworkProvider();
    SetAnimationStateNetworkProvider(&provider);
    StartServer(*server);
    server->GetViewIdAllocator().AllocateBatch(0);
    NetworkManager* client = NetworkSessionTest::Join();
    auto observeAnimation = [&](NetworkManager* manager, const char* name)
    {
        NetworkView* view = MakeViewObject(objects, manager, name, NetworkViewID::Allocated(12));
        Animation* animation = CreateObject<Animation>();
        view->GetGameObject().AddComponentInternal(animation);
        // MakeViewObject has already made the view observe its transform; this replaces it with
        // the animation, whose states are then what is sent.
        view->SetObserved(animation);
        return animation;
    };
    Animation* source = observeAnimation(server, "walker");
    Animation* copy = observeAnimation(client, "walker copy");
    // Each record is the enabled flag, the weight and the time. The copy starts with the same
    // number of states, switched off and at 0, so a change in it can only come from the server.
    provider.states[source] = {{1, 1.0f, 0.25f}, {0, 0.0f, 0.0f}};
    provider.states[copy] = {{0, 0.0f, 0.0f}, {0, 0.0f, 0.0f}};

    Frame();
    ASSERT_EQ(2u, provider.states[copy].size());
    EXPECT_EQ(1, provider.states[copy][0].enabled);
    EXPECT_EQ(1.0f, provider.states[copy][0].weight);
    EXPECT_EQ(0.25f, provider.states[copy][0].time);

    // Within the tolerance of 0.01 the base value stands; beyond it the new one.
    provider.states[source][0].time = 0.255f;
    // The time of state 0 moved by 0.005, which is inside the tolerance, so the copy stays at
    // 0.25. State 1 changes its weight by 0.5 in the same frame and does arrive, which shows that
    // the tolerance is applied number by number.
    provider.states[source][1] = {1, 0.5f, 0.0f};
    Frame();
    EXPECT_EQ(0.25f, provider.states[copy][0].time);
    EXPECT_EQ(1, provider.states[copy][1].enabled);
    EXPECT_EQ(0.5f, provider.states[copy][1].weight);

    LogCapture log;
    const int sets = provider.sets;
    provider.states[source][1].time = std::numeric_limits<float>::quiet_NaN();
    Frame();
    // The whole update is dropped, not just the number at fault: the provider was not called again
    // and the copy still has its earlier time of 0.
    EXPECT_EQ(sets, provider.sets);
    EXPECT_EQ(0.0f, provider.states[copy][1].time);
    EXPECT_EQ(1, log.CountMessages("animation state 1 weight and time component 1 (nan) is not finite", kLogTypeError));
    SetAnimationStateNetworkProvider(previous);
}

// The same through the animation module's own provider: the server's legacy
// animation states reach the client's copy, state by state.
TEST_F(NetworkStateTest, AnObservedLegacyAnimationsStatesReachTheClientsCopy)
{
    ASSERT_NE(nullptr, GetAnimationStateNetworkProvider());
    StartServer(*server);
    server->GetViewIdAllocator().AllocateBatch(0);
    NetworkManager* client = NetworkSessionTest::Join();
    std::vector<AnimationClip*> clips;
    // A clip has to be marked as legacy for the Animation component to play it. The curve runs
    // from 0 to 2 seconds, so the time of 0.5 set below lies inside the clip.
    const auto clip = [&](const char* name)
    {
        AnimationClip* made = CreateObject<AnimationClip>();
        made->SetName(name);
        made->SetLegacy(true);
        AnimationCurve curve;
        curve.AddKey(Keyframe(0.0f, 0.0f));
        curve.AddKey(Keyframe(2.0f, 1.0f));
        made->SetCurve("", Transform::GetClassTypeRecord(), kInstanceIDNone, "m_LocalPosition.x", &curve);
        clips.push_back(made);
        return made;
    };
    AnimationClip* walk = clip("walk");
    AnimationClip* run = clip("run");
    auto observeAnimation = [&](NetworkManager* manager, const char* name)
    {
        NetworkView* view = MakeViewObject(objects, manager, name, NetworkViewID::Allocated(12));
        Animation* animation = CreateObject<Animation>();
        view->GetGameObject().AddComponentInternal(animation);
        // Both animations get the two clips in the same order, so that the states they build from
        // them correspond.
        animation->GetClips().push_back(PPtr<AnimationClip>(walk));
        animation->GetClips().push_back(PPtr<AnimationClip>(run));
        view->SetObserved(animation);
        return animation;
    };
    Animation* source = observeAnimation(server, "walker");
    Animation* copy = observeAnimation(client, "walker copy");
    AnimationState* sent = source->GetState("walk");
    ASSERT_NE(nullptr, sent);
    // Just one of the two states is switched on and given values. The other must arrive switched
    // off, which shows that states are not mixed up on the way.
    sent->SetEnabled(true);
    sent->weight = 0.75f;
    sent->SetTime(0.5f);

    Frame();
    AnimationState* walking = copy->GetState("walk");
    AnimationState* running = copy->GetState("run");
    ASSERT_NE(nullptr, walking);
    ASSERT_NE(nullptr, running);
    EXPECT_TRUE(walking->GetEnabled());
    EXPECT_EQ(0.75f, walking->weight);
    EXPECT_FLOAT_EQ(0.5f, float(walking->time));
    EXPECT_FALSE(running->GetEnabled());

    // The two flags are exchanged and checked through the pointers taken before, so the update has
    // to change the client's existing states.
    sent->SetEnabled(false);
    source->GetState("run")->SetEnabled(true);
    Frame();
    EXPECT_FALSE(walking->GetEnabled());
    EXPECT_TRUE(running->GetEnabled());
    for (AnimationClip* made : clips)
        Object::Delete(made);
}

TEST_F(NetworkStateTest, SendRateLimitsSendsAndAnEmptyTableSendsNothing)
{
    StartServer(*server);
    server->GetViewIdAllocator().AllocateBatch(0);
    MakeViewObject(objects, server, "ball", NetworkViewID::Allocated(1), NetworkView::kUnreliable);
    FakePlayer player;
    // No player: nothing to send and the last send time stays.
    time->Frame(1.0);
    Pump(1);
    Join(player);
    // The one message is the initial state. A full second has passed and nobody was there to
    // receive it, so a send is still due in the frame of the join.
    EXPECT_EQ(1u, player.Take().size());
    const struct
    {
        // The time since the last send is what counts. After the send at 0.1, steps of 0.02 and
        // 0.02 reach 0.04 and send nothing, and a further 0.04 reaches 0.08 and sends once. The
        // last step of a whole second also gives one send, so missed sends are not made up.
        double step;
        size_t sends;
    } steps[] = {{0.1, 1}, {0.02, 0}, {0.02, 0}, {0.04, 1}, {1.0, 1}};
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.step);
        time->Frame(s.step);
        Pump(1);
        EXPECT_EQ(s.sends, player.Take().size());
    }
}

TEST_F(NetworkStateTest, NewPlayerGetsTheInitialStateWhileOthersGetUpdatesAndScopesHold)
{
    StartServer(*server);
    server->GetViewIdAllocator().AllocateBatch(0);
    NetworkView* view = MakeViewObject(objects, server, "ball", NetworkViewID::Allocated(1), NetworkView::kUnreliable);
    FakePlayer first, second;
    Join(first);
    // No state has been sent in this session yet, so a send is due in the joining frame and the
    // initial state is there at once.
    EXPECT_EQ((std::vector<int>{kStateInitial}), first.Take());
    Frame();
    EXPECT_EQ((std::vector<int>{kStateUpdate}), first.Take());
    Join(second);
    // The frame before has just used the send and joining does not advance the clock, so the
    // second player waits for the next frame to get its initial state.
    EXPECT_TRUE(second.Take().empty());
    Frame();
    EXPECT_EQ((std::vector<int>{kStateUpdate}), first.Take());
    EXPECT_EQ((std::vector<int>{kStateInitial}), second.Take());

    // Out of scope: nothing; back in scope: updates, no second initial state.
    view->SetScope(server->GetPlayers()[1].scopeIndex, false);
    Frame();
    EXPECT_EQ((std::vector<int>{kStateUpdate}), first.Take());
    EXPECT_TRUE(second.Take().empty());
    view->SetScope(server->GetPlayers()[1].scopeIndex, true);
    Frame();
    // Leaving and entering scope does not clear the record that this player already has its
    // initial state, so an update is enough.
    EXPECT_EQ((std::vector<int>{kStateUpdate}), second.Take());

    // A player taking a freed scope index gets the initial state again.
    first.peer.Shutdown(0);
    // This update lets the server notice the closed connection, take the player off the table and
    // free its scope index before the next one joins.
    Pump(1);
    FakePlayer third;
    Join(third);
    EXPECT_TRUE(third.Take().empty());
    // With the first player gone, the second has moved to place 0 of the table and the third is at
    // place 1, holding the freed scope 0. The note that scope 0 already had its initial state must
    // be gone too, or the third player would be sent an update without a base.
    EXPECT_EQ(0, server->GetPlayers()[1].scopeIndex);
    Frame();
    EXPECT_EQ((std::vector<int>{kStateInitial}), third.Take());
    EXPECT_EQ((std::vector<int>{kStateUpdate}), second.Take());
}

TEST_F(NetworkStateTest, ServerPassesEveryMoveOfAClientsViewToTheOtherClients)
{
    StartServer(*server);
    server->GetViewIdAllocator().AllocateBatch(0);
    // The server holds batch 0, and the first client gets batches 1 and 2. Id 60 is in batch 60 /
    // 50 = 1 and is therefore this client's.
    NetworkManager* owner = NetworkSessionTest::Join();
    NetworkManager* third = NetworkSessionTest::Join();
    // Batch 1 is the owner's.
    NetworkView* onServer = MakeViewObject(objects, server, "ball", NetworkViewID::Allocated(60));
    NetworkView* onOwner = MakeViewObject(objects, owner, "ball", NetworkViewID::Allocated(60));
    NetworkView* onThird = MakeViewObject(objects, third, "ball", NetworkViewID::Allocated(60));
    ASSERT_EQ(owner->GetPeer()->GetInternalId(), onServer->GetOwnerAddress());
    Transform& moved = *onOwner->GetGameObject().QueryComponent<Transform>();
    const Transform& seen = *onThird->GetGameObject().QueryComponent<Transform>();

    // The first position arrives as the initial state, the later ones as
    // delta updates the server packs against what it last sent on.
    for (float x : {5.0f, 6.0f, 7.5f})
    {
        moved.SetLocalPosition(Vector3f(x, 0, 0));
        // Several frames are needed because the state takes two legs. The server acts before the
        // owner in a frame, so it reads the owner's message in the following frame, and it passes
        // the state on when its own send is due.
        for (int i = 0; i < 4; ++i)
            Frame();
        EXPECT_EQ(x, onServer->GetGameObject().QueryComponent<Transform>()->GetLocalPosition().x);
        EXPECT_EQ(x, seen.GetLocalPosition().x);
    }
}

TEST_F(NetworkStateTest, StateIsTakenOnlyFromTheViewsOwner)
{
    StartServer(*server);
    server->GetViewIdAllocator().AllocateBatch(0);
    // The order of joining matters: the first client gets the batch that holds id 60, and the
    // second one must not.
    NetworkManager* owner = NetworkSessionTest::Join();
    NetworkManager* stranger = NetworkSessionTest::Join();
    // Batch 1 is the owner's: the server lists its view as the owner's.
    NetworkView* onServer = MakeViewObject(objects, server, "ball", NetworkViewID::Allocated(60));
    EXPECT_EQ(owner->GetPeer()->GetInternalId(), onServer->GetOwnerAddress());
    NetworkView* onOwner = MakeViewObject(objects, owner, "ball", NetworkViewID::Allocated(60));
    EXPECT_EQ(owner->GetPeer()->GetInternalId(), onOwner->GetOwnerAddress());
    NetworkView* onStranger = MakeViewObject(objects, stranger, "ball", NetworkViewID::Allocated(60));
    onOwner->GetGameObject().QueryComponent<Transform>()->SetLocalPosition(Vector3f(5, 0, 0));
    // The owner sends after the server's update; the server takes it in its
    // next.
    Frame();
    Frame();
    EXPECT_EQ(5.0f, onServer->GetGameObject().QueryComponent<Transform>()->GetLocalPosition().x);

    // The stranger forges a state for the owner's view.
    LogCapture log;
    net::BitStream forged;
    dynamic_array<UInt8> output(kMemTempAlloc);
    onStranger->GetGameObject().QueryComponent<Transform>()->SetLocalPosition(Vector3f(-9, 0, 0));
    // The second client's copy of the view has the same id, so packing it gives a well-formed
    // state for the owner's view; only the sender is wrong. The position of -9 would show at once
    // if it were applied.
    onStranger->PackState(forged, nullptr, nullptr, kStateInitial);
    ASSERT_TRUE(
        stranger->GetPeer()->Send(forged, net::kHighPriority, net::kReliableOrdered, 0, ServerAddress(), false));
    Pump(1);
    // The server compares the sender with the owner it has on record for the view, logs the
    // mismatch and keeps x at 5.
    EXPECT_EQ(5.0f, onServer->GetGameObject().QueryComponent<Transform>()->GetLocalPosition().x);
    EXPECT_EQ(1, log.CountMessages("was received from 127.0.0.1", kLogTypeError));

    // A client hearing about its own view refuses it.
    ASSERT_TRUE(server->GetPeer()->Send(forged, net::kHighPriority, net::kReliableOrdered, 0,
                                        owner->GetPeer()->GetInternalId(), false));
    Pump(1);
    EXPECT_EQ(1, log.CountMessages("State update for an object this players owns has been received. Packet was "
                                   "ignored.",
                                   kLogTypeError));
    // The same bytes came from the server this time, which a client would accept for another's
    // view. For a view of its own it keeps what it has.
    EXPECT_EQ(5.0f, onOwner->GetGameObject().QueryComponent<Transform>()->GetLocalPosition().x);
}

TEST_F(NetworkStateTest, StateWithNumbersThatAreNotFiniteIsRefused)
{
    StartServer(*server);
    server->GetViewIdAllocator().AllocateBatch(0);
    NetworkManager* owner = NetworkSessionTest::Join();
    NetworkView* onServer = MakeViewObject(objects, server, "ball", NetworkViewID::Allocated(60));
    Transform& placed = *onServer->GetGameObject().QueryComponent<Transform>();
    placed.SetLocalPosition(Vector3f(5, 0, 0));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Initial states without a base: position, rotation, scale as plain floats.
    const struct
    {
        // The index runs over ten floats: 0 to 2 position, 3 to 6 rotation, 7 to 9 scale. The
        // message counts inside the group, so index 5 is reported as rotation component 2 (5 - 3)
        // and index 9 as scale component 2 (9 - 7).
        int component;
        float value;
        const char* member;
    } cases[] = {
        {1, nan, "local position component 1"},
        {5, inf, "local rotation component 2"},
        {9, -inf, "local scale component 2"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.member);
        // The other nine numbers are finite and differ from the present position and scale, so a
        // state that was applied in part would be seen. The rotation is the identity.
        float values[10] = {7, 7, 7, 0, 0, 0, 1, 2, 2, 2};
        values[c.component] = c.value;
        net::BitStream forged;
        WriteTimestampedId(forged, 1, kStateInitial, false);
        NetworkViewID::Allocated(60).Write(forged);
        for (float v : values)
            forged.Write(v);
        LogCapture log;
        ASSERT_TRUE(
            owner->GetPeer()->Send(forged, net::kHighPriority, net::kReliableOrdered, 0, ServerAddress(), false));
        Pump(1);
        EXPECT_EQ(1, log.CountMessages(c.member, kLogTypeError));
        // Even when the bad number is in the scale, the position read before it is not applied:
        // the message is checked as a whole first.
        EXPECT_EQ(Vector3f(5, 0, 0), placed.GetLocalPosition());
        EXPECT_EQ(Vector3f(1, 1, 1), placed.GetLocalScale());
        // A refused state must not become the base either, or later deltas would be worked out
        // from it.
        EXPECT_TRUE(onServer->GetReceivedDeltaBase().empty());
    }
}

// A prefab with a view on its root and one on a child.
class NetworkInstantiateTest : public NetworkSessionTest
{
protected:
    void SetUp() override
    {
        NetworkSessionTest::SetUp();
        prefab = objects.Make("Ship");
        GameObject* turret = objects.Make("Turret");
        // The turret becomes a child of the ship, so a clone of the ship brings both views along,
        // the root's first and then the child's.
        turret->QueryComponent<Transform>()->SetParent(prefab->QueryComponent<Transform>());
        for (GameObject* go : {prefab, turret})
        {
            NetworkView* view = CreateObject<NetworkView>();
            go->AddComponentInternal(view);
            view->SetObserved(go->QueryComponent<Transform>());
        }
        // The server takes no id batch, so the first client owns batches 0 and 1. The ids 10, 11
        // and 12 used in these tests are therefore all the first client's.
        StartServer(*server);
        a = NetworkSessionTest::Join();
        b = NetworkSessionTest::Join();
        for (NetworkManager* manager : managers)
        {
            // The peers exchange just the key of the prefab; each manager looks it up in its own
            // table. One that joins later has to be given the entry by its test.
            manager->GetAssetToPrefab()[kShip] = PPtr<GameObject>(prefab);
            manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        }
    }

    net::BitStream Payload(std::vector<NetworkViewID> ids, UInt8 component = 255, SInt32 group = 0)
    {
        NetworkInstantiatePayload payload;
        payload.group = group;
        payload.prefab = kShip;
        // The default of 255 selects no component; the tests use 0 and 9 to name one that exists
        // and one that does not.
        payload.componentIndex = component;
        // The x position of 4 is a mark that the test looks for on the clone, since the prefab
        // itself is not placed there.
        payload.position[0] = 4;
        payload.viewIDs = ids;
        net::BitStream stream;
        payload.Write(stream);
        return stream;
    }

    bool SendFromA(const net::BitStream& payload)
    {
        return a->GetPeer()->Rpc(kRPCNetworkInstantiate, &payload, net::kHighPriority, net::kReliableOrdered, 0,
                                 ServerAddress(), false, true);
    }

    // The clones the managers made of the ship, by their views' ids.
    std::vector<std::string> ClonedViewIDs(NetworkManager& manager)
    {
        std::vector<std::string> ids;
        // Only ids 10 and 11 are looked up, so the result has at most two texts, such as
        // "Ship(Clone) AllocatedID: 10".
        for (const NetworkViewID& id : {NetworkViewID::Allocated(10), NetworkViewID::Allocated(11)})
        {
            // A lookup that finds nothing may log a line; the capture inside the loop keeps it out
            // of the capture that a test is counting in.
            LogCapture quiet;
            if (NetworkView* view = manager.FindView(id))
                ids.push_back(std::string(view->GetGameObject().GetName()) + " " + id.ToString().c_str());
        }
        return ids;
    }

    static constexpr GUID kShip = GUID(7, 7, 7, 7);
    GameObject* prefab = nullptr;
    NetworkManager* a = nullptr;
    NetworkManager* b = nullptr;
};

TEST_F(NetworkInstantiateTest, ClonesGetTheSameViewIDsOnEveryPeerAndTheRpcIsBuffered)
{
    ASSERT_TRUE(SendFromA(Payload({NetworkViewID::Allocated(10), NetworkViewID::Allocated(11)})));
    Pump();
    // The ids are given out in the order of the views, 10 to the root and 11 to the turret. Only
    // the root of a clone gets the "(Clone)" ending.
    const std::vector<std::string> expected = {"Ship(Clone) AllocatedID: 10", "Turret AllocatedID: 11"};
    EXPECT_EQ(expected, ClonedViewIDs(*server));
    EXPECT_EQ(expected, ClonedViewIDs(*b));
    // The sender made its own and is not sent it back.
    EXPECT_TRUE(ClonedViewIDs(*a).empty());
    ASSERT_EQ(1u, server->GetBufferedRpcs().size());
    EXPECT_EQ(1, server->GetBufferedRpcs().front().playerIndex);
    LogCapture quiet;
    NetworkView* onServer = server->FindView(NetworkViewID::Allocated(10));
    ASSERT_NE(nullptr, onServer);
    // The server works out the owner from the id's batch, and so names the client that asked for
    // the clone.
    EXPECT_EQ(a->GetPeer()->GetInternalId(), onServer->GetOwnerAddress());
    EXPECT_EQ(4.0f, onServer->GetGameObject().QueryComponent<Transform>()->GetPosition().x);
}

TEST_F(NetworkInstantiateTest, CountMismatchesComponentIndicesAndDisabledGroups)
{
    const struct
    {
        // Too many ids or too few give the mismatch error, but the clone is still made: three ids
        // for two views leave both views found, and one id leaves one. A component index beyond
        // the root's components gives its own error and no clone.
        std::vector<NetworkViewID> ids;
        UInt8 component;
        bool mismatch;
        const char* error;
        size_t clones;
    } cases[] = {
        {{NetworkViewID::Allocated(10), NetworkViewID::Allocated(11), NetworkViewID::Allocated(12)},
         255,
         true,
         nullptr,
         2},
        {{NetworkViewID::Allocated(10)}, 255, true, nullptr, 1},
        {{NetworkViewID::Allocated(10), NetworkViewID::Allocated(11)}, 0, false, nullptr, 2},
        {{NetworkViewID::Allocated(10)}, 9, false, "Network.Instantiate component index is out of bounds.", 0},
    };
    for (const auto& c : cases)
    {
        // Both parts go into one number, for example two ids with component 0 give 2000 and one id
        // with component 9 gives 1009, so that a failing row can be told from the others.
        SCOPED_TRACE(c.ids.size() * 1000 + c.component);
        LogCapture log;
        net::BitStream payload = Payload(c.ids, c.component);
        SetManagerPtrInContext(kNetworkManager, server);
        // The function is called directly, without the RPC around it, so nothing is relayed and
        // the buffer stays empty for the check at the end.
        Object* clone = server->Instantiate(payload, a->GetPeer()->GetInternalId(), 0);
        SetManagerPtrInContext(kNetworkManager, nullptr);
        EXPECT_EQ(c.mismatch ? 1 : 0,
                  log.CountMessages("Network.Instantiate received non-matching number of view id's as contained in "
                                    "prefab",
                                    kLogTypeError));
        if (c.error != nullptr)
        {
            EXPECT_EQ(1, log.CountMessages(c.error, kLogTypeError));
        }
        EXPECT_EQ(c.clones, ClonedViewIDs(*server).size());
        if (clone != nullptr)
        {
            // With 255 the result is the game object, and with a component index it is that
            // component. Both are brought back to the game object here.
            GameObject& go = clone->Is<GameObject>() ? *static_cast<GameObject*>(clone)
                                                     : static_cast<Dazaz::Component*>(clone)->GetGameObject();
            EXPECT_STREQ("Ship(Clone)", go.GetName());
            // The clone is removed before the next row, which uses the same ids again and counts
            // what it finds under them.
            DestroyGameObjectHierarchy(go);
        }
    }

    // A sender whose receive groups lack the group: no clone and no relay.
    server->FindPlayer(a->GetPeer()->GetInternalId())->receiveGroupMask = ~(1u << 3);
    ASSERT_TRUE(SendFromA(Payload({NetworkViewID::Allocated(10), NetworkViewID::Allocated(11)}, 255, 3)));
    Pump();
    EXPECT_TRUE(ClonedViewIDs(*server).empty());
    EXPECT_TRUE(ClonedViewIDs(*b).empty());
    EXPECT_TRUE(server->GetBufferedRpcs().empty());
}

TEST_F(NetworkInstantiateTest, PoseThatIsNotFiniteIsRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The first number is an index over the seven pose values: 0 to 2 are the position and 3 to 6
    // the rotation. Index 4 is therefore rotation[1], and 6 is rotation[3].
    for (const auto& c : {std::pair<int, float>{0, nan}, std::pair<int, float>{4, inf}, std::pair<int, float>{6, -inf}})
    {
        SCOPED_TRACE(c.first);
        NetworkInstantiatePayload payload;
        payload.prefab = kShip;
        payload.viewIDs = {NetworkViewID::Allocated(10), NetworkViewID::Allocated(11)};
        if (c.first < 3)
            payload.position[c.first] = c.second;
        else
            payload.rotation[c.first - 3] = c.second;
        net::BitStream stream;
        payload.Write(stream);
        LogCapture log;
        SetManagerPtrInContext(kNetworkManager, server);
        // The pose is checked before anything is cloned, so the result is null and there is no
        // half-made ship to clean up.
        EXPECT_EQ(nullptr, server->Instantiate(stream, a->GetPeer()->GetInternalId(), 0));
        SetManagerPtrInContext(kNetworkManager, nullptr);
        EXPECT_EQ(1, log.CountMessages("Network.Instantiate from 127.0.0.1", kLogTypeError));
        EXPECT_EQ(1, log.CountMessages("is not finite", kLogTypeError));
        EXPECT_TRUE(ClonedViewIDs(*server).empty());
    }
}

TEST_F(NetworkInstantiateTest, ClientDestroysOnlyItsOwnViews)
{
    ASSERT_TRUE(SendFromA(Payload({NetworkViewID::Allocated(10), NetworkViewID::Allocated(11)})));
    Pump();
    ASSERT_EQ(2u, ClonedViewIDs(*b).size());
    net::BitStream destroy;
    NetworkDestroyPayload{NetworkViewID::Allocated(10)}.Write(destroy);

    // b does not own the ship: refused, not passed on.
    LogCapture log;
    ASSERT_TRUE(b->GetPeer()->Rpc(kRPCNetworkDestroy, &destroy, net::kHighPriority, net::kReliableOrdered, 0,
                                  ServerAddress(), false, false));
    Pump();
    EXPECT_EQ(1, log.CountMessages("Refused remote Network.Destroy of view 'AllocatedID: 10'", kLogTypeError));
    // The ship is still complete on the server and on the client that asked, so the request had no
    // effect even at its sender.
    EXPECT_EQ(2u, ClonedViewIDs(*server).size());
    EXPECT_EQ(2u, ClonedViewIDs(*b).size());

    // a does.
    ASSERT_TRUE(a->GetPeer()->Rpc(kRPCNetworkDestroy, &destroy, net::kHighPriority, net::kReliableOrdered, 0,
                                  ServerAddress(), false, false));
    Pump();
    // Naming the root's view, id 10, also removes the turret with id 11, because the whole cloned
    // hierarchy goes.
    EXPECT_TRUE(ClonedViewIDs(*server).empty());
    EXPECT_TRUE(ClonedViewIDs(*b).empty());
}
TEST_F(NetworkInstantiateTest, AClientTakesDestroysFromItsServerOnly)
{
    // This client is made by hand with room for four connections, since Join would leave no free
    // one for the peer that connects to it below.
    NetworkManager* client = NewManager();
    ASSERT_TRUE(client->GetPeer()->Startup(4, 0));
    ASSERT_EQ(0, client->Connect("127.0.0.1", ServerAddress().port, ""));
    Pump();
    ASSERT_EQ(NetworkManager::kClient, client->GetPeerType());
    // SetUp filled the tables of the managers that existed then. This one joined later and could
    // not make the clone without an entry of its own.
    client->GetAssetToPrefab()[kShip] = PPtr<GameObject>(prefab);
    client->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_TRUE(SendFromA(Payload({NetworkViewID::Allocated(10), NetworkViewID::Allocated(11)})));
    Pump();
    ASSERT_EQ(2u, ClonedViewIDs(*client).size());

    // Another peer reaches the client and names the ship.
    net::Peer stranger;
    ASSERT_TRUE(stranger.Startup(1, 0));
    ASSERT_TRUE(stranger.Connect("127.0.0.1", client->GetPeer()->GetInternalId().port, "", 0));
    net::BitStream destroy;
    NetworkDestroyPayload{NetworkViewID::Allocated(10)}.Write(destroy);
    LogCapture log;
    ASSERT_TRUE(stranger.Rpc(kRPCNetworkDestroy, &destroy, net::kHighPriority, net::kReliableOrdered, 0,
                             client->GetPeer()->GetInternalId(), false, false));
    Pump();
    EXPECT_EQ(
        1, log.CountMessages("Refused remote Network.Destroy of view 'AllocatedID: 10' from 127.0.0.1", kLogTypeError));
    EXPECT_EQ(2u, ClonedViewIDs(*client).size());
    stranger.Shutdown(0);

    // The server's own destroy is taken.
    ASSERT_TRUE(a->GetPeer()->Rpc(kRPCNetworkDestroy, &destroy, net::kHighPriority, net::kReliableOrdered, 0,
                                  ServerAddress(), false, false));
    Pump();
    EXPECT_TRUE(ClonedViewIDs(*client).empty());
}

// Fake proxies, facilitator peers and testers on loopback peers of their own.
class NetworkRelayTest : public NetworkStateTest
{
protected:
    // Sends bytes from a raw peer connected to the manager.
    static void SendBytes(net::Peer& from, NetworkManager& to, std::vector<UInt8> bytes)
    {
        // The bytes travel over the connection like any message a peer sends, so the manager sees
        // them as coming from outside, whatever their first byte claims to be.
        net::BitStream out;
        out.WriteBytes(bytes.data(), bytes.size());
        ASSERT_TRUE(from.Send(out, net::kHighPriority, net::kReliableOrdered, 0, to.GetPeer()->GetInternalId(), false));
    }
    // An event as the kit itself makes it, seemingly from that peer.
    static void KitEvent(const net::Peer& from, NetworkManager& to, std::vector<UInt8> bytes)
    {
        // The packet is put straight into the manager's own peer and does not cross a connection.
        // This is the difference from SendBytes that the tests of kit events depend on.
        std::unique_ptr<net::Packet> packet(new net::Packet());
        packet->systemAddress = from.GetInternalId();
        packet->guid = from.GetGuid();
        // The length is taken before the bytes are moved into the packet; after the move the
        // vector could no longer be asked for it.
        packet->length = static_cast<uint32_t>(bytes.size());
        packet->bitSize = packet->length * 8;
        packet->data = std::move(bytes);
        to.GetPeer()->Deliver(std::move(packet));
    }
    static void ConnectRaw(net::Peer& peer, NetworkManager& to)
    {
        ASSERT_TRUE(peer.Startup(4, 0));
        ASSERT_TRUE(peer.Connect("127.0.0.1", to.GetPeer()->GetInternalId().port, "", 0));
        // What the connection itself produced is taken out here, so that the first packet a test
        // receives later is one it caused.
        while (net::Packet* p = peer.Receive())
            peer.DeallocatePacket(p);
    }
    // A 135 from the proxy: the source's address, then its message.
    static std::vector<UInt8> Relayed(const net::SystemAddress& source, std::vector<UInt8> message)
    {
        // The id byte is followed by the source's address in 6 bytes, and then by the message
        // unchanged. The manager unwraps it and treats the source as the sender.
        net::BitStream out;
        out.Write(UInt8(kRelayedFromPeer));
        WriteNetworkAddress(out, source);
        out.WriteBytes(message.data(), message.size());
        return std::vector<UInt8>(out.GetData(), out.GetData() + out.GetNumberOfBytesUsed());
    }
};

TEST_F(NetworkRelayTest, ProxiedClientJoinsAndLeavesThroughTheProxyOnly)
{
    StartServer(*server);
    net::Peer proxy, impostor;
    ConnectRaw(proxy, *server);
    ConnectRaw(impostor, *server);
    Pump(1);
    server->SetUseProxy(true);
    server->SetProxyAddress(proxy.GetInternalId());
    // No peer in this test has this address. It exists only in the wrapped messages, so everything
    // meant for it has to go through the proxy.
    const net::SystemAddress source{0x0A000001u, 4000};
    // 131 through the proxy: proxy version, then the client's version.
    const std::vector<UInt8> init = {kClientInit, 0, 0, 0, 1, 0, 0, 0, 1};

    LogCapture log;
    // The content is the same as in the accepted message below; only the connection it comes over
    // differs. The manager compares that with its proxy address.
    SendBytes(impostor, *server, Relayed(source, init));
    Pump(1);
    EXPECT_TRUE(server->GetPlayers().empty());
    EXPECT_EQ(1, log.CountMessages("Ignored a relayed message from 127.0.0.1", kLogTypeError));

    SendBytes(proxy, *server, Relayed(source, init));
    Pump(1);
    ASSERT_EQ(1u, server->GetPlayers().size());
    EXPECT_TRUE(server->GetPlayers()[0].relayed);
    EXPECT_EQ(source, server->GetPlayers()[0].address);
    // The init answer goes to the proxy, wrapped for the source.
    net::Packet* reply = proxy.Receive();
    ASSERT_NE(nullptr, reply);
    // The wrapping is 1 id byte and a 6-byte address, so the inner message begins at offset 7 and
    // the packet needs at least 8 bytes.
    ASSERT_GE(reply->length, 8u);
    EXPECT_EQ(kRelayToPeer, reply->data[0]);
    EXPECT_EQ(kServerInit, reply->data[7]);
    proxy.DeallocatePacket(reply);

    // A forged departure is ignored; the proxy's removes the player.
    SendBytes(impostor, *server, Relayed(source, {net::kIdDisconnectionNotification}));
    Pump(1);
    EXPECT_EQ(1u, server->GetPlayers().size());
    SendBytes(proxy, *server, Relayed(source, {net::kIdDisconnectionNotification}));
    Pump(1);
    EXPECT_TRUE(server->GetPlayers().empty());
    // One join and one departure: neither of the two messages from the other peer produced a
    // script message.
    EXPECT_EQ((std::vector<std::string>{"connected 1", "disconnected 1"}), probe->seen);
}

// The relay's player gets its state wrapped for it and sent to the proxy.
TEST_F(NetworkRelayTest, ARelayedPlayersStateGoesToTheProxyWrappedForIt)
{
    StartServer(*server);
    server->GetViewIdAllocator().AllocateBatch(0);
    net::Peer proxy;
    ConnectRaw(proxy, *server);
    Pump(1);
    server->SetUseProxy(true);
    server->SetProxyAddress(proxy.GetInternalId());
    const net::SystemAddress source{0x0A000001u, 4000};
    SendBytes(proxy, *server, Relayed(source, {kClientInit, 0, 0, 0, 1, 0, 0, 0, 1}));
    Pump(1);
    ASSERT_EQ(1u, server->GetPlayers().size());
    // The answer to the init is already waiting at the proxy. It is removed so that the loop below
    // meets state messages only.
    while (net::Packet* p = proxy.Receive())
        proxy.DeallocatePacket(p);

    NetworkView* view = MakeViewObject(objects, server, "ball", NetworkViewID::Allocated(10));
    view->GetGameObject().QueryComponent<Transform>()->SetLocalPosition(Vector3f(1, 2, 3));
    Frame();
    std::vector<int> inner;
    while (net::Packet* p = proxy.Receive())
    {
        // The offsets add up as follows: 1 id byte and 6 address bytes put the inner message at 7,
        // its timestamp id and 8 bytes of time put the inner id at 7 + 9 = 16, and reading that
        // takes a packet of 17 bytes.
        ASSERT_GE(p->length, 8u);
        EXPECT_EQ(kRelayToPeer, p->data[0]);
        net::BitStream in(p->data.data(), p->length);
        in.IgnoreBytes(1);
        net::SystemAddress target;
        ASSERT_TRUE(ReadNetworkAddress(in, target));
        EXPECT_EQ(source, target);
        // A timestamped message has its id after the 9-byte stamp.
        ASSERT_GE(p->length, 17u);
        EXPECT_EQ(net::kIdTimestamp, p->data[7]);
        inner.push_back(p->data[16]);
        proxy.DeallocatePacket(p);
    }
    EXPECT_EQ((std::vector<int>{kStateInitial}), inner);
}

// The server's peer reaching the proxy asks it for a relay port, only while
// the proxy is in use.
TEST_F(NetworkRelayTest, TheServerAsksTheProxyForARelayOnceItAccepts)
{
    for (const bool useProxy : {true, false})
    {
        SCOPED_TRACE(useProxy);
        // Each round has its own manager, because the request is made at the moment the proxy
        // accepts the connection.
        NetworkManager* host = NewManager();
        ASSERT_TRUE(host->GetPeer()->Startup(4, 0));
        host->SetPeerType(NetworkManager::kServer);
        net::Peer proxy;
        ASSERT_TRUE(proxy.Startup(4, 0));
        host->SetUseProxy(useProxy);
        host->SetProxyAddress(proxy.GetInternalId());
        LogCapture log;
        ASSERT_TRUE(host->GetPeer()->Connect("127.0.0.1", proxy.GetInternalId().port, "", 0));
        std::vector<std::vector<UInt8>> received;
        // The packets are sorted by their first byte, so notices of the connection itself do not
        // count. With the proxy in use exactly one request of five bytes is expected: the id and a
        // four-byte 1.
        for (int frame = 0; frame < 4; ++frame)
        {
            Pump(1);
            while (net::Packet* p = proxy.Receive())
            {
                if (p->length > 0 && p->data[0] == kProxyInit)
                    received.emplace_back(p->data.begin(), p->data.begin() + p->length);
                proxy.DeallocatePacket(p);
            }
        }
        if (useProxy)
            EXPECT_EQ((std::vector<std::vector<UInt8>>{{kProxyInit, 0, 0, 0, 1}}), received);
        else
        {
            EXPECT_TRUE(received.empty());
            EXPECT_EQ(1, log.CountMessages("Connected to proxy server but proxy support not enabled.", kLogTypeError));
        }
    }
}

// A client behind the proxy connects to the proxy and sends it the server's
// address and password in its init.
TEST_F(NetworkRelayTest, AProxiedClientSendsItsInitToTheProxyNamingTheServer)
{
    net::Peer proxy;
    ASSERT_TRUE(proxy.Startup(4, 0));
    NetworkManager* client = NewManager();
    ASSERT_TRUE(client->GetPeer()->Startup(1, 0));
    client->SetUseProxy(true);
    client->SetProxyAddress(proxy.GetInternalId());
    // The address given is the server's, but the connection goes to the proxy. No peer of this
    // test listens at the server's address, so a direct attempt would leave the list of inits
    // empty.
    ASSERT_EQ(0, client->Connect("10.0.0.7", 25000, "secret"));
    std::vector<ClientInitThroughProxyMessage> inits;
    for (int frame = 0; frame < 4; ++frame)
    {
        Pump(1);
        while (net::Packet* p = proxy.Receive())
        {
            if (p->length > 0 && p->data[0] == kClientInitThroughProxy)
            {
                net::BitStream in(p->data.data(), p->length);
                ClientInitThroughProxyMessage message;
                EXPECT_TRUE(message.Read(in));
                inits.push_back(message);
            }
            proxy.DeallocatePacket(p);
        }
    }
    ASSERT_EQ(1u, inits.size());
    // The expected address is built the way the message carries it: the port is given, and the IP
    // is filled in from the text.
    net::SystemAddress expected{0, 25000};
    ASSERT_TRUE(expected.SetFromText("10.0.0.7"));
    EXPECT_EQ(expected, inits[0].serverAddress);
    EXPECT_EQ("secret", inits[0].password);
    EXPECT_FALSE(inits[0].natPluginAttached);
}

// The facilitator accepting a client with the NAT plug-in makes the plug-in
// ask it for a path to the target's guid; the target's pong during an
// internal connect makes the manager connect to it.
TEST_F(NetworkRelayTest, TheFacilitatorIsAskedForThePathAndAnInternalPongConnects)
{
    net::Peer facilitator;
    ASSERT_TRUE(facilitator.Startup(4, 0));
    NetworkManager* client = NewManager();
    ASSERT_TRUE(client->GetPeer()->Startup(2, 0));
    client->AttachNatPlugin();
    client->SetNatTargetGuid(net::PeerGuid{0x0102030405060708ull});
    client->SetFacilitatorAddress(facilitator.GetInternalId());
    ASSERT_TRUE(client->GetPeer()->Connect("127.0.0.1", facilitator.GetInternalId().port, "", 0));
    std::vector<UInt64> requested;
    for (int frame = 0; frame < 4; ++frame)
    {
        Pump(1);
        while (net::Packet* p = facilitator.Receive())
        {
            // The request is 1 id byte and the 8-byte guid, 9 bytes in all. Checking the length as
            // well as the id keeps other packets out of the list.
            if (p->length == 9 && p->data[0] == net::kIdNatPunchRequest)
            {
                net::BitStream in(p->data.data(), p->length);
                in.IgnoreBytes(1);
                UInt64 guid = 0;
                EXPECT_TRUE(in.Read(guid));
                requested.push_back(guid);
            }
            facilitator.DeallocatePacket(p);
        }
    }
    EXPECT_EQ((std::vector<UInt64>{0x0102030405060708ull}), requested);

    StartServer(*server);
    NetworkManager* joining = NewManager();
    ASSERT_TRUE(joining->GetPeer()->Startup(1, 0));
    // The internal connect is started without sending anything, and the pong is then delivered as
    // an event from the server's peer. The manager takes the address to connect to from that
    // event.
    joining->StartNatInternalConnect(time->time->GetRealtimeSinceStartup());
    KitEvent(*server->GetPeer(), *joining, {net::kIdPong});
    Pump();
    // The pong clears the pending flag as it starts the connection, which is what keeps the second
    // pong below from starting another.
    EXPECT_FALSE(joining->IsNatInternalConnectPending());
    EXPECT_EQ(ServerAddress(), joining->GetServerAddress());
    EXPECT_EQ(1u, server->GetPlayers().size());
    // Once the flag is cleared a pong is only logged.
    net::Peer stranger;
    ASSERT_TRUE(stranger.Startup(1, 0));
    LogCapture log;
    KitEvent(stranger, *joining, {net::kIdPong});
    Pump();
    EXPECT_NE(std::string::npos, log.ConsoleText().find("Received pong from 127.0.0.1"));
    EXPECT_EQ(ServerAddress(), joining->GetServerAddress());
    EXPECT_EQ(1u, server->GetPlayers().size());
}

TEST_F(NetworkRelayTest, ConnectDetachesTheNatPluginAndReportsAProxyWithoutAddress)
{
    NetworkManager* client = NewManager();
    ASSERT_TRUE(client->GetPeer()->Startup(1, 0));
    client->AttachNatPlugin();
    LogCapture log;
    // A result of 0 means that the request could be started, not that it was answered. Connect has
    // dropped the plug-in by then, even though nothing listens at that port.
    EXPECT_EQ(0, client->Connect("127.0.0.1", 9, ""));
    EXPECT_FALSE(client->IsNatPluginAttached());
    EXPECT_EQ(0, log.CountMessages("Cannot resolve proxy address", kLogTypeError));

    // The proxy is on but its address was never set.
    client->SetUseProxy(true);
    // The proxy's address still has the IP of 0 it was constructed with, so there is nothing to
    // connect to and the error is logged.
    client->Connect("127.0.0.1", 9, "");
    EXPECT_EQ(1, log.CountMessages("Cannot resolve proxy address, make sure you are connected to the internet before "
                                   "connecting to a server.",
                                   kLogTypeError));
}

TEST_F(NetworkRelayTest, ProxyAnswerReportsTheRelayPortOrItsAbsence)
{
    StartServer(*server);
    net::Peer proxy;
    ConnectRaw(proxy, *server);
    Pump(1);
    server->SetUseProxy(true);
    server->SetProxyAddress(proxy.GetInternalId());
    // After the id come a four-byte number and the port in two bytes, high byte first. Port 0 is
    // reported to scripts as -1; 0x27 and 0x10 give 39 * 256 + 16 = 10000, which is reported as -2
    // and kept as the relay port.
    SendBytes(proxy, *server, {kProxyInit, 0, 0, 0, 2, 0, 0});
    SendBytes(proxy, *server, {kProxyInit, 0, 0, 0, 2, 0x27, 0x10});
    Pump(1);
    EXPECT_EQ((std::vector<std::string>{"server initialized -1", "server initialized -2"}), probe->seen);
    EXPECT_EQ(10000, server->GetRelayPort());
}

// The kit's own events sent by a peer (bytes that start with their ids), and
// a facilitator's answer from another sender, reach no script: a line each,
// and the manager's state stays.
TEST_F(NetworkRelayTest, ForgedKitEventsReachNoScript)
{
    ASSERT_TRUE(server->GetPeer()->Startup(2, 0));
    net::Peer forger;
    ASSERT_TRUE(forger.Startup(2, 0));
    // The fixture's manager is the client here and the other peer is the server it has connected
    // to, so even messages from its own server are put to the test.
    ASSERT_EQ(0, server->Connect("127.0.0.1", forger.GetInternalId().port, ""));
    Pump(1);
    while (net::Packet* p = forger.Receive())
        forger.DeallocatePacket(p);
    probe->seen.clear();
    const net::SystemAddress serverBefore = server->GetServerAddress();
    const std::vector<std::vector<UInt8>> forged = {
        {net::kIdConnectionAttemptFailed},
        {net::kIdConnectionBanned},
        {net::kIdInvalidPassword},
        {net::kIdNatPunchthroughFailed, 0x80},
        {net::kIdNatPunchthroughSucceeded, 1},
        {net::kIdNatTargetNotConnected, 0, 0, 0, 0, 0, 0, 0, 9},
        {net::kIdConnectionLost},
    };
    LogCapture log;
    for (const std::vector<UInt8>& bytes : forged)
        SendBytes(forger, *server, bytes);
    Pump(1);
    EXPECT_TRUE(probe->seen.empty()) << probe->seen.size();
    EXPECT_EQ(serverBefore, server->GetServerAddress());
    // One line is expected for each entry of the list, seven in all. A new entry raises the
    // expected number by itself.
    EXPECT_EQ(static_cast<int>(forged.size()), log.CountMessages("was ignored: only the", kLogTypeError));
}

TEST_F(NetworkRelayTest, NatResultsAndTheInternalConnectTimeout)
{
    ASSERT_TRUE(server->GetPeer()->Startup(2, 0));
    // The manager reached the target through punch-through before.
    net::Peer target;
    ASSERT_TRUE(target.Startup(2, 0));
    // A real connection to the target is made first. The later attempt to connect again then fails
    // at once, and that failure shows that an attempt was made.
    ASSERT_EQ(0, server->Connect("127.0.0.1", target.GetInternalId().port, ""));
    Pump(1);
    while (net::Packet* p = target.Receive())
        target.DeallocatePacket(p);
    // The other side initiated: no connection is started.
    KitEvent(target, *server, {net::kIdNatPunchthroughSucceeded, 0});
    Pump(1);
    EXPECT_TRUE(probe->seen.empty());
    // We initiated: the manager connects to the target (already connected here).
    KitEvent(target, *server, {net::kIdNatPunchthroughSucceeded, 1});
    Pump(1);
    // The second byte says which side initiated. With 0 nothing happened; with 1 the manager tried
    // to connect, and the open connection turned this into "failed 16".
    EXPECT_EQ((std::vector<std::string>{"failed 16"}), probe->seen);
    EXPECT_EQ(target.GetInternalId(), server->GetServerAddress());
    probe->seen.clear();

    // The facilitator's answer comes from the facilitator (the target plays
    // it here); the punch-through outcomes from the kit.
    server->SetFacilitatorAddress(target.GetInternalId());
    SendBytes(target, *server, {net::kIdNatTargetNotConnected, 0, 0, 0, 0, 0, 0, 0, 9});
    KitEvent(target, *server, {net::kIdNatPunchthroughFailed, 0x00});
    KitEvent(target, *server, {net::kIdNatPunchthroughFailed, 0x80});
    Pump(1);
    // Three events give two reports. The target that is not connected gives 69, the punch-through
    // that failed with 0x80 gives 73, and the one with 0x00 gives none.
    EXPECT_EQ((std::vector<std::string>{"failed 69", "failed 73"}), probe->seen);

    probe->seen.clear();
    server->StartNatInternalConnect(time->time->GetRealtimeSinceStartup());
    // After 4 seconds the attempt is still pending, and after 4 + 1.5 = 5.5 it has failed with -5,
    // so the limit lies between the two.
    time->Frame(4.0);
    Pump(1);
    EXPECT_TRUE(probe->seen.empty());
    time->Frame(1.5);
    Pump(1);
    EXPECT_EQ((std::vector<std::string>{"failed -5"}), probe->seen);
    EXPECT_FALSE(server->IsNatInternalConnectPending());
}

// A client with the NAT plug-in reaches its facilitator through Connect; the
// facilitator's acceptance starts the punch-through, whose request the
// facilitator answers (the target is not connected to it) with 69.
TEST_F(NetworkRelayTest, AcceptedFacilitatorStartsThePunchThrough)
{
    net::Peer facilitator;
    net::NatPunchthroughServer introductions;
    ASSERT_TRUE(facilitator.Startup(4, 0));
    // The plug-in object is declared after the peer and is destroyed before it, so it has to be
    // detached at the end of the test.
    facilitator.AttachPlugin(&introductions);
    NetworkManager* client = NewManager();
    ASSERT_TRUE(client->GetPeer()->Startup(2, 0));
    client->SetFacilitatorAddress(facilitator.GetInternalId());
    client->SetDebugLevel(1);
    LogCapture log;
    ASSERT_EQ(0, client->Connect("127.0.0.1", facilitator.GetInternalId().port, ""));
    // Connect detaches the plug-in, so it is attached afterwards, but before the first update in
    // which the acceptance is read.
    client->AttachNatPlugin();
    const std::string at = facilitator.GetInternalId().ToString();
    // The loop ends as soon as a message reaches the probe. Calling Receive on the facilitator is
    // what lets its plug-in see and answer the request.
    for (int i = 0; i < 4 && probe->seen.empty(); ++i)
    {
        Pump(1);
        while (net::Packet* p = facilitator.Receive())
            facilitator.DeallocatePacket(p);
    }
    EXPECT_EQ(1, log.CountMessages("Connected to facilitator at " + at, kLogTypeLog));
    EXPECT_EQ(1, log.CountMessages("Doing NAT punch through to", kLogTypeLog));
    EXPECT_EQ(1, log.CountMessages("not connected to NAT facilitator " + at, kLogTypeError));
    EXPECT_EQ((std::vector<std::string>{"failed 69"}), probe->seen);
    facilitator.DetachPlugin(&introductions);
}

TEST_F(NetworkRelayTest, ConnectionTesterOutcomes)
{
    StartServer(*server);
    // A tester that answers nothing: failed after 60 seconds.
    {
        net::Peer silent;
        ASSERT_TRUE(silent.Startup(2, 0));
        server->SetConnectionTesterAddress(silent.GetInternalId());
        EXPECT_EQ(-1, server->TestConnection(false));
        Frame();
        EXPECT_EQ(-1, server->GetTesterStatus());
        // The first frame was 0.1 seconds, so the test has run for 59.1 seconds here and is still
        // undecided at -1. Another 1.5 make 60.6, past the limit, and the status becomes -2.
        time->Frame(59.0);
        Pump(1);
        EXPECT_EQ(-1, server->GetTesterStatus());
        LogCapture log;
        time->Frame(1.5);
        Pump(1);
        EXPECT_EQ(-2, server->GetTesterStatus());
        EXPECT_EQ(1, log.CountMessages("Timeout during connection test", kLogTypeLog));
        // The failure stays.
        Frame();
        EXPECT_EQ(-2, server->GetTesterStatus());
        server->SetPlayerIndex(0);
    }
    // NAT types: 3 is port restricted, 5 is no type at all.
    for (const auto& c : {std::pair<int, int>{3, 5}, std::pair<int, int>{5, -2}, std::pair<int, int>{0, 2}})
    {
        SCOPED_TRACE(c.first);
        // A new manager for each pair keeps the result of one test from being taken for the next.
        // The first number is the type the detection reports, and the second is the status
        // expected from it.
        NetworkManager* tested = NewManager();
        StartServer(*tested);
        net::Peer tester;
        net::NatTypeDetectionServer detection(UInt8(c.first));
        tester.AttachPlugin(&detection);
        ASSERT_TRUE(tester.Startup(2, 0));
        tested->SetConnectionTesterAddress(tester.GetInternalId());
        tested->TestConnection(true);
        // The tester's packets are taken first and the managers are updated after that, so a
        // question asked in one round is answered in the next.
        for (int i = 0; i < 4; ++i)
        {
            while (net::Packet* p = tester.Receive())
                tester.DeallocatePacket(p);
            Frame();
        }
        EXPECT_EQ(c.second, tested->GetTesterStatus());
        tester.Shutdown(0);
        // The detection object goes out of scope before the peer it is attached to, hence the
        // explicit detach after the shutdown.
        tester.DetachPlugin(&detection);
    }
    // A tester that connects back to the listen port: reachable.
    {
        NetworkManager* tested = NewManager();
        StartServer(*tested);
        net::Peer tester;
        ASSERT_TRUE(tester.Startup(2, 0));
        tested->SetConnectionTesterAddress(tester.GetInternalId());
        tested->TestConnection(false);
        bool asked = false;
        for (int i = 0; i < 4 && !asked; ++i)
        {
            Frame();
            while (net::Packet* p = tester.Receive())
            {
                net::BitStream in(p->data.data(), p->length);
                TesterListenPortMessage request;
                // Read fails for packets of another kind, so only the real request is answered.
                // The tester then connects back to the port named in it, and that incoming
                // connection is what gives the status 2.
                if (request.Read(in))
                {
                    asked = true;
                    EXPECT_EQ(tested->GetListenPort(), request.port);
                    ASSERT_TRUE(tester.Connect("127.0.0.1", UInt16(request.port), "", 0));
                }
                tester.DeallocatePacket(p);
            }
        }
        ASSERT_TRUE(asked);
        Frame();
        EXPECT_EQ(2, tested->GetTesterStatus());
    }
}
// A fake master server: the kit's database server on a loopback peer.
class MasterServerTest : public NetworkStateTest
{
protected:
    void SetUp() override
    {
        NetworkStateTest::SetUp();
        master = CreateObject<MasterServerInterface>();
        SetManagerPtrInContext(kMasterServerInterface, master);
        ASSERT_TRUE(fake.Startup(8, 0));
        fake.AttachPlugin(&database);
        // The master server's address is set to the loopback peer directly, so no host name has to
        // be resolved.
        master->SetMasterServerAddress(fake.GetInternalId());
    }
    void TearDown() override
    {
        SetManagerPtrInContext(kMasterServerInterface, nullptr);
        Object::Delete(master);
        // The peer is shut down and the plug-in detached here because database is declared after
        // fake and is therefore destroyed first. The interface goes before either of them.
        fake.Shutdown(0);
        fake.DetachPlugin(&database);
        NetworkStateTest::TearDown();
    }
    // Lets the fake serve, the manager and the master server take answers.
    void Serve()
    {
        // In a round the fake acts first, then the manager, then the interface. What the interface
        // asks is handled by the fake in the following round, so three rounds are enough for a
        // question and its answer.
        for (int i = 0; i < 3; ++i)
        {
            while (net::Packet* p = fake.Receive())
            {
                // Packets that the database plug-in handles itself do not come out of Receive, so
                // this list shows the rest by their first byte.
                received.push_back(p->length > 0 ? p->data[0] : -1);
                fake.DeallocatePacket(p);
            }
            SetManagerPtrInContext(kNetworkManager, server);
            server->NetworkUpdate();
            master->NetworkUpdate();
            SetManagerPtrInContext(kNetworkManager, nullptr);
        }
    }
    // Asking for an unknown table creates it empty and gives 0, so a wrong name shows as a missing
    // row and not as an error.
    size_t Rows(const char* table) { return database.tables[table].data.rows.size(); }
    void Register()
    {
        // RegisterHost looks up the running game in the network manager's slot, so the slot has to
        // be set around the call.
        SetManagerPtrInContext(kNetworkManager, server);
        master->RegisterHost("race", "Track day", "hi");
        SetManagerPtrInContext(kNetworkManager, nullptr);
    }

    MasterServerInterface* master = nullptr;
    net::Peer fake;
    net::DatabaseServer database;
    std::vector<int> received;
};

TEST_F(MasterServerTest, RegistrationNeedsAServerAndIsNotRepeatedWithinTwoSeconds)
{
    database.tables["race"] = net::DatabaseServer::Table();
    Register();
    Serve();
    // No server is running yet: scripts are told with event 2, and the fake received nothing.
    EXPECT_EQ((std::vector<std::string>{"master event 2"}), probe->seen);
    EXPECT_TRUE(received.empty());

    StartServer(*server, 4);
    Register();
    Serve();
    ASSERT_EQ(1u, Rows("race"));
    EXPECT_TRUE(master->IsRegistered());
    const net::DataTable& table = database.tables["race"].data;
    const int port = table.ColumnIndex("Port"), limit = table.ColumnIndex("Player limit");
    ASSERT_GE(port, 0);
    EXPECT_EQ(double(server->GetListenPort()), table.rows[0].cells[size_t(port)].numeric);
    // The server was started for 4 connections and counts itself as a player, which makes 5.
    EXPECT_EQ(5.0, table.rows[0].cells[size_t(limit)].numeric);

    time->Frame(1.0);
    Register();
    Serve();
    EXPECT_EQ(1u, Rows("race"));
    // The second call came 1 second after the first and was passed over. This one comes 1 + 1.5 =
    // 2.5 seconds after it and is sent, and as the master server has named no row yet, it adds a
    // second row.
    time->Frame(1.5);
    Register();
    Serve();
    EXPECT_EQ(2u, Rows("race"));

    // The master server's identifier confirms the registration.
    net::BitStream id;
    MasterServerRowIDMessage{7}.Write(id);
    ASSERT_TRUE(fake.Send(id, net::kHighPriority, net::kReliableOrdered, 0, server->GetPeer()->GetInternalId(), false));
    Serve();
    EXPECT_EQ(7, master->GetRowIdentifier());
    EXPECT_EQ("master event 3", probe->seen.back());

    // Leaving the game removes the row the master server named.
    net::BitStream first;
    // The identifier 7 above matches no row that the test made. For the removal the client needs a
    // real one, so the id of the first row is sent, and the disconnect then removes that row and
    // leaves 1.
    MasterServerRowIDMessage{database.tables["race"].data.rows[0].id}.Write(first);
    ASSERT_TRUE(
        fake.Send(first, net::kHighPriority, net::kReliableOrdered, 0, server->GetPeer()->GetInternalId(), false));
    Serve();
    SetManagerPtrInContext(kNetworkManager, server);
    server->Disconnect(0, true);
    SetManagerPtrInContext(kNetworkManager, nullptr);
    Serve();
    EXPECT_EQ(1u, Rows("race"));
    EXPECT_FALSE(master->IsRegistered());
    EXPECT_EQ(-1, master->GetRowIdentifier());
}

TEST_F(MasterServerTest, RedirectMovesRegistrationsAndTheOldMasterServersLossIsIgnored)
{
    database.tables["race"] = net::DatabaseServer::Table();
    StartServer(*server, 4);
    // Made first: a manager's construction leaves any registration.
    NetworkManager* client = NetworkSessionTest::Join();
    Register();
    Serve();
    ASSERT_EQ(1u, Rows("race"));

    net::Peer moved;
    net::DatabaseServer movedDatabase;
    movedDatabase.tables["race"] = net::DatabaseServer::Table();
    moved.AttachPlugin(&movedDatabase);
    ASSERT_TRUE(moved.Startup(4, 0));
    const net::SystemAddress facilitator{0x7F000001u, 1};
    // Registrations are at least 2 seconds apart.
    time->Frame(2.5);
    net::BitStream redirect;
    // The message carries two addresses: the new master server's for the interface and the
    // facilitator's for the network manager. Both are checked below.
    MasterServerAddressesMessage{moved.GetInternalId(), facilitator}.Write(redirect);
    ASSERT_TRUE(
        fake.Send(redirect, net::kHighPriority, net::kReliableOrdered, 0, server->GetPeer()->GetInternalId(), false));
    Serve();
    // Serve takes packets from the fixture's fake only. The new master server has to be served by
    // hand, with a round of Serve after it each time to let its answers arrive.
    for (int i = 0; i < 3; ++i)
    {
        while (net::Packet* p = moved.Receive())
            moved.DeallocatePacket(p);
        Serve();
    }
    EXPECT_EQ(moved.GetInternalId(), master->GetMasterServerAddress());
    EXPECT_EQ(facilitator, server->GetFacilitatorAddress());
    EXPECT_EQ(1u, movedDatabase.tables["race"].data.rows.size());
    EXPECT_FALSE(fake.IsConnected(server->GetPeer()->GetInternalId()));

    // The old master server's lost connection is no player's departure.
    LogCapture log;
    // The notice is built by hand and put into the manager's own peer, so it counts as coming from
    // the kit. The address is the old master server's, which is no player's, and that must not be
    // treated as an unknown client leaving.
    std::unique_ptr<net::Packet> lost(new net::Packet());
    lost->systemAddress = fake.GetInternalId();
    lost->data = {net::kIdConnectionLost};
    lost->length = 1;
    lost->bitSize = 8;
    server->GetPeer()->Deliver(std::move(lost));
    Serve();
    EXPECT_EQ(0, log.CountMessages("A client which was not in the connected player list disconnected", kLogTypeError));
    EXPECT_EQ(1u, server->GetPlayers().size());
    (void)client;
    moved.Shutdown(0);
    // movedDatabase is destroyed before moved, so it is detached first.
    moved.DetachPlugin(&movedDatabase);
}

TEST_F(MasterServerTest, HostListRowsAreCheckedAndAnEmptyListStillArrives)
{
    net::DataTable& table = database.tables["race"].data;
    const net::DataTable::ColumnType types[13] = {
        net::DataTable::kNumeric, net::DataTable::kNumeric, net::DataTable::kNumeric, net::DataTable::kNumeric,
        net::DataTable::kNumeric, net::DataTable::kString,  net::DataTable::kNumeric, net::DataTable::kNumeric,
        net::DataTable::kNumeric, net::DataTable::kBinary,  net::DataTable::kNumeric, net::DataTable::kString,
        net::DataTable::kString};
    // The column names are of no matter here; the rows are read by position and type. The cells
    // this test fills are 5 for the game name, 6 for the players, 9 for the addresses, 10 for the
    // port and 12 for the guid.
    for (int i = 0; i < 13; ++i)
        table.columns.push_back({"c" + std::to_string(i), types[i]});
    auto row = [&](std::string ip, double portValue)
    {
        net::DataTable::Row r;
        r.id = UInt32(table.rows.size() + 1);
        r.cells.resize(13);
        for (net::DataTable::Cell& cell : r.cells)
            cell.isEmpty = false;
        r.cells[5].text = "Track day";
        r.cells[6].numeric = 2;
        r.cells[9].text = ip;
        r.cells[10].numeric = portValue;
        r.cells[12].text = "42";
        table.rows.push_back(r);
    };
    // Addresses are stored in fields of 16 bytes filled up with zeros, so 32 bytes hold two.
    // Replacing 8 characters with 8 keeps the length. The 20 bytes in the first row are no
    // multiple of 16.
    std::string two(32, '\0');
    two.replace(0, 8, "10.0.0.1");
    two.replace(16, 8, "10.0.0.2");
    row(std::string(20, 'x'), 25000);
    row(two, 25001);
    row(two, 0);

    LogCapture log;
    master->QueryHostList("race");
    Serve();
    // Three rows give two entries. The row with the wrong address size is kept with an empty
    // address list, while the row with port 0 is dropped.
    ASSERT_EQ(2u, master->GetHostList().size());
    EXPECT_EQ(1, log.CountMessages("Malformed data inside IP information packet. Size was 20", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("Received malformed data in the host list from the master server", kLogTypeError));
    EXPECT_TRUE(master->GetHostList()[0].ip.empty());
    EXPECT_EQ((std::vector<std::string>{"10.0.0.1", "10.0.0.2"}), master->GetHostList()[1].ip);
    EXPECT_EQ(25001, master->GetHostList()[1].port);
    EXPECT_EQ("race", master->GetHostList()[1].gameType);
    EXPECT_EQ("42", master->GetHostList()[1].guid);
    EXPECT_EQ((std::vector<std::string>{"master event 4"}), probe->seen);

    table.rows.clear();
    master->QueryHostList("race");
    Serve();
    EXPECT_TRUE(master->GetHostList().empty());
    // An empty answer still ends the query with event 4, so a script waiting for the list is not
    // left waiting.
    EXPECT_EQ((std::vector<std::string>{"master event 4", "master event 4"}), probe->seen);

    // Texts from the master server: an empty one logs nothing.
    for (const char* text : {"", "hello"})
    {
        net::BitStream out;
        MasterServerTextMessage message;
        message.text = text;
        message.Write(out);
        // The texts go to the interface's own query peer, not to the network manager's, because
        // that is the peer the queries run on.
        ASSERT_TRUE(
            fake.Send(out, net::kHighPriority, net::kReliableOrdered, 0, master->GetPeer()->GetInternalId(), false));
    }
    Serve();
    EXPECT_EQ(1, log.CountMessages("Message from master server:", kLogTypeLog));
    EXPECT_EQ(1, log.CountMessages("Message from master server: hello", kLogTypeLog));
}
// The query peer has one connection; still held by the master server it
// last asked, a query at a new address cannot be sent.
TEST_F(MasterServerTest, AQueryWhileTheQueryPeerIsHeldByTheOldMasterServerIsRefused)
{
    database.tables["race"] = net::DatabaseServer::Table();
    master->QueryHostList("race");
    Serve();
    ASSERT_TRUE(master->GetPeer()->IsConnected(fake.GetInternalId()));
    // The query was answered and its connection stays open, so the query peer's one place is taken
    // when the address changes.
    ASSERT_EQ((std::vector<std::string>{"master event 4"}), probe->seen);

    net::Peer moved;
    ASSERT_TRUE(moved.Startup(8, 0));
    master->SetMasterServerAddress(moved.GetInternalId());
    LogCapture log;
    master->QueryHostList("race");
    Serve();
    EXPECT_EQ(1, log.CountMessages("Internal error while connecting to master server. Too many connected peers.",
                                   kLogTypeError));
    EXPECT_EQ(0, log.CountMessages("Internal error while attempting to connect to master server.", kLogTypeError));
    // Not the refusal of a peer with room: no failure reaches scripts.
    EXPECT_EQ((std::vector<std::string>{"master event 4"}), probe->seen);
    // The new master server was never reached. The interface has to tell this case from a refused
    // request, which the test after this one covers.
    EXPECT_FALSE(moved.IsConnected(master->GetPeer()->GetInternalId()));
    moved.Shutdown(0);
}

// A started query peer with a free connection whose kit refuses the
// request: the error of a refused connect and the failure reaches scripts.
TEST_F(MasterServerTest, AQueryWhoseConnectTheKitRefusesWithRoomLeftFailsToScripts)
{
    database.tables["race"] = net::DatabaseServer::Table();
    master->GetPeer()->SetRefuseConnectRequests(true);
    LogCapture log;
    master->QueryHostList("race");
    Serve();
    // These two checks separate this failure from a full peer: the query peer is running and has
    // no connection, so there was room and the request itself was refused.
    ASSERT_TRUE(master->GetPeer()->IsActive());
    EXPECT_EQ(0, master->GetPeer()->NumberOfConnections());
    EXPECT_EQ(1, log.CountMessages("Internal error while attempting to connect to master server.", kLogTypeError));
    EXPECT_EQ(0, log.CountMessages("Internal error while connecting to master server. Too many connected peers.",
                                   kLogTypeError));
    EXPECT_EQ((std::vector<std::string>{"master failed -3"}), probe->seen);

    // With the kit taking requests again the next query is answered.
    master->GetPeer()->SetRefuseConnectRequests(false);
    probe->seen.clear();
    master->QueryHostList("race");
    Serve();
    EXPECT_EQ((std::vector<std::string>{"master event 4"}), probe->seen);
}

TEST_F(MasterServerTest, HostRowsWithNumbersThatAreNotWholeAreSkipped)
{
    net::DataTable& table = database.tables["race"].data;
    for (int i = 0; i < 13; ++i)
    {
        // The same thirteen column types as in the host list test, chosen by position: 5, 11 and
        // 12 are text, 9 is binary, and the rest are numbers.
        const net::DataTable::ColumnType type = i == 5 || i == 11 || i == 12 ? net::DataTable::kString
                                                : i == 9                     ? net::DataTable::kBinary
                                                                             : net::DataTable::kNumeric;
        table.columns.push_back({"c" + std::to_string(i), type});
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        // Each row is valid except for one cell. NaN and infinity are not numbers that can be
        // counted with, and -1e12 and 1e300 are outside the range of a 32-bit int. The last row
        // puts 3 into cell 6 and is the one that has to be listed.
        int cell;
        double value;
    } cases[] = {{4, nan}, {6, inf}, {7, -1e12}, {10, 1e300}, {6, 3}};
    for (const auto& c : cases)
    {
        net::DataTable::Row r;
        r.id = UInt32(table.rows.size() + 1);
        r.cells.resize(13);
        for (net::DataTable::Cell& cell : r.cells)
            cell.isEmpty = false;
        r.cells[5].text = "Track day";
        r.cells[9].text = std::string(16, '\0');
        r.cells[9].text.replace(0, 8, "10.0.0.1");
        r.cells[10].numeric = 25000;
        r.cells[12].text = "42";
        r.cells[size_t(c.cell)].numeric = c.value;
        table.rows.push_back(r);
    }
    LogCapture log;
    master->QueryHostList("race");
    Serve();
    ASSERT_EQ(1u, master->GetHostList().size());
    EXPECT_EQ(3, master->GetHostList()[0].connectedPlayers);
    // One line for each dropped row: five rows less the one that is kept.
    EXPECT_EQ(4, log.CountMessages("Received malformed data in the host list from the master server", kLogTypeError));
}
// A state message too short for its time or its view id is dropped with its
// own line, before any view is looked up; a whole one for a view that is not
// there names the view.
TEST_F(NetworkSessionTest, AStateMessageTooShortForItsTimeOrViewIsDroppedAsMalformed)
{
    StartServer(*server);
    const auto message = [](bool stamped, int stampBytes, int viewBytes)
    {
        // A complete message is written first and then cut, so that the bytes before the cut are
        // real ones. The full length is 1 + 8 + 1 + 2 = 12 bytes with a time and 1 + 2 = 3
        // without.
        net::BitStream full;
        if (stamped)
        {
            full.Write(uint8_t(net::kIdTimestamp));
            // The 8-byte time is written as two halves of four bytes.
            full.Write(uint32_t(7));
            full.Write(uint32_t(0));
        }
        full.Write(uint8_t(kStateUpdate));
        NetworkViewID::Allocated(5).Write(full);
        const size_t head = stamped ? 1 + size_t(stampBytes) : 0;
        std::vector<UInt8> bytes(full.GetData(), full.GetData() + full.GetNumberOfBytesUsed());
        // A stamp shorter than 8 bytes ends the message there, so (true, 3, 0) gives 4 bytes.
        // Otherwise the id is kept and viewBytes of the view id follow it: (true, 8, 1) gives 11
        // bytes and (false, 8, 1) gives 2.
        bytes.resize(stampBytes < 8 ? head : stamped ? 10 + size_t(viewBytes) : 1 + size_t(viewBytes));
        return bytes;
    };
    const struct
    {
        const char* name;
        std::vector<UInt8> bytes;
        bool malformed;
    } cases[] = {
        {"time cut short", message(true, 3, 0), true},
        {"no view id", message(false, 8, 0), true},
        {"view id cut short", message(false, 8, 1), true},
        {"stamped, view id cut short", message(true, 8, 1), true},
        {"whole, for a missing view", message(true, 8, 2), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // The handler is called directly, so the length is exactly the one built above and no peer
        // has to deliver such a short message.
        server->OnStateMessage(ServerAddress(), c.bytes.data(), c.bytes.size());
        // Each row must log one of the two lines and not the other. That a malformed message does
        // not log the second line shows that no view was looked up for it.
        EXPECT_EQ(c.malformed, log.Contains("Received a malformed state update from"));
        EXPECT_EQ(!c.malformed, log.Contains("but the NetworkView doesn't exist"));
    }
}
} // namespace network_session_tests

namespace master_server_session_tests
{
using namespace network_session_tests;

// A server registers with the master server at its default host, a client
// finds it in the host list and joins it at the listed port, and a message
// goes from the one to the other.
class MasterServerSessionTest : public network_session_tests::NetworkStateTest
{
protected:
    void SetUp() override
    {
        NetworkStateTest::SetUp();
        // The double is started with its "race" table before the interface exists, since a test
        // needs its port to set the address.
        ASSERT_TRUE(double_.Start({"race"}));
        master = CreateObject<MasterServerInterface>();
        SetManagerPtrInContext(kMasterServerInterface, master);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(kMasterServerInterface, nullptr);
        Object::Delete(master);
        // The interface is deleted while the double still runs, so it does not outlive the server
        // it is connected to.
        double_.Stop();
        NetworkStateTest::TearDown();
    }
    void Serve()
    {
        // The double answers first in each round, then the manager and the interface act, so a
        // request made in one round is served in the next. Four rounds leave time for connecting
        // as well.
        for (int i = 0; i < 4; ++i)
        {
            double_.Serve();
            SetManagerPtrInContext(kNetworkManager, server);
            server->NetworkUpdate();
            master->NetworkUpdate();
            SetManagerPtrInContext(kNetworkManager, nullptr);
        }
    }

    test_support::MasterServerDouble double_;
    MasterServerInterface* master = nullptr;
};

TEST_F(MasterServerSessionTest, AHostRegisteredAtTheDefaultHostIsListedAndJoined)
{
    if (MasterServerInterface::GetInternalIPAddresses().empty())
        GTEST_SKIP() << "no network interface besides the loopback one: a host row would carry no address";
    // IP 0: the default host, this machine, at the double's port.
    master->SetMasterServerAddress(net::SystemAddress{0, double_.GetAddress().port});
    StartServer(*server, 4);
    SetManagerPtrInContext(kNetworkManager, server);
    master->RegisterHost("race", "Track day", "hi");
    SetManagerPtrInContext(kNetworkManager, nullptr);
    Serve();
    // The address was set with IP 0 and only a port. That it now equals the double's address shows
    // that the default host was resolved and written back.
    EXPECT_EQ(double_.GetAddress(), master->GetMasterServerAddress());
    ASSERT_EQ(1u, double_.Rows("race"));
    // The double names the row it stored, and the interface keeps that identifier. Event 3 is
    // searched for and not compared as a whole list, since starting up may bring other messages
    // before it.
    EXPECT_EQ(int(double_.database.tables["race"].data.rows[0].id), master->GetRowIdentifier());
    EXPECT_NE(std::find(probe->seen.begin(), probe->seen.end(), "master event 3"), probe->seen.end());

    master->QueryHostList("race");
    Serve();
    ASSERT_EQ(1u, master->GetHostList().size());
    const HostRecord& host = master->GetHostList()[0];
    EXPECT_EQ("Track day", host.gameName);
    EXPECT_EQ("hi", host.comment);
    EXPECT_EQ(int(server->GetListenPort()), host.port);
    // Four connections and the server itself make 5 players.
    EXPECT_EQ(5, host.playerLimit);
    // In the host row the guid is the text of the server peer's own address.
    EXPECT_EQ(server->GetPeer()->GetInternalId().ToString(), host.guid);
    EXPECT_FALSE(host.ip.empty());

    NetworkManager* client = NewManager();
    ASSERT_TRUE(client->GetPeer()->Startup(1, 0));
    // The port comes from the list and not from the server, so the join works only if the
    // registered port is the one the server listens on.
    ASSERT_EQ(0, client->Connect("127.0.0.1", host.port, ""));
    Pump();
    ASSERT_EQ(1u, server->GetPlayers().size());
    RpcLog log;
    client->GetPeer()->RegisterRpc("A", &RecordA, &log);
    const net::BitStream value = Value(41);
    // The value goes out only after the client is listed as a player, because the send goes
    // through the player table. The 41 at the other end closes the path from registration to a
    // message received.
    server->SendToAllPlayers("A", &value, net::kHighPriority, net::SystemAddress(), 0, 0);
    Pump();
    ASSERT_EQ(1u, log.calls.size());
    EXPECT_EQ(41u, log.calls[0].value);
}
} // namespace master_server_session_tests
