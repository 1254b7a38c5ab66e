/*
 * Runs one networking peer as server, client or idle, with NetworkUpdate as the frame's entry
 * point: it takes packets from the peer, hands each to ProcessPacket or the master-server client,
 * then sends view states. A client joins in steps: Connect asks, OnConnectionAccepted sends an
 * init, OnClientInit on the server adds the player and answers with view ID batches, and
 * OnServerInit on the client takes them over. The handlers share the current packet, the player
 * table, the buffered RPC list and the peer type, so they must run while that packet is still
 * held. Disconnect returns this state to idle, and the transfer code at the end stores the
 * settings and the prefab table by which remote instantiation finds its prefabs.
 */
#include "Runtime/Networking/NetworkManager.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <type_traits>

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/SendMessageToAllGameObjects.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Networking/ConnectionTester.h"
#include "Runtime/Networking/InvokeRpcMethod.h"
#include "Runtime/Networking/MasterServerInterface.h"
#include "Runtime/Networking/NetworkMessages.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Networking/PingTime.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/EngineClassTable.h"
#include "Runtime/core/object/MessageData.h"
#include "Runtime/core/object/MessageIdentifier.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/PPtrRemapTransfer.h"
#include "Runtime/serialize/SerializeGUID.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"
#include "platform/net/Peer.h"

IMPLEMENT_REGISTER_CLASS(NetworkManager, 149, 0);

// The int is not always a player index. OnProxyInit sends -2 when the proxy has granted a relay
// port and -1 when it had none to give.
MessageIdentifier kOnServerInitialized("OnServerInitialized", MessageIdentifier::kSendToScripts,
                                       GetPlainTypeRecord(kPlainTypeInt), "NetworkPlayer");
MessageIdentifier kOnPlayerConnected("OnPlayerConnected", MessageIdentifier::kSendToScripts,
                                     GetPlainTypeRecord(kPlainTypeInt), "NetworkPlayer");
MessageIdentifier kOnConnectedToServer("OnConnectedToServer", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnPlayerDisconnected("OnPlayerDisconnected", MessageIdentifier::kSendToScripts,
                                        GetPlainTypeRecord(kPlainTypeInt), "NetworkPlayer");
// The int tells why the session ended. Disconnect sends kIdDisconnectionNotification for a local
// shutdown, while OnServerLost passes on the id of the packet that reported the loss.
MessageIdentifier kOnDisconnectedFromServer("OnDisconnectedFromServer", MessageIdentifier::kSendToScripts,
                                            GetPlainTypeRecord(kPlainTypeInt), "NetworkDisconnection");
// The int is normally the id of the message that reported the failure. NetworkUpdate also sends
// -5, which is no message id, when an internal NAT connection gets no reply in time.
MessageIdentifier kOnFailedToConnect("OnFailedToConnect", MessageIdentifier::kSendToScripts,
                                     GetPlainTypeRecord(kPlainTypeInt), "NetworkConnectionError");

namespace
{
// State sends per second: SendViewStates waits 1/15 s, about 0.067 s, between two rounds at this
// rate.
constexpr float kDefaultSendRate = 15.0f;
// Together with the batch size of 50 this gives a new player two batches at the join;
// GetInitialBatchCount does the rounding.
constexpr int kDefaultMinimumAllocatableViewIDs = 100;
constexpr UInt32 kDefaultBatchSize = 50;
constexpr UInt16 kDefaultFacilitatorPort = 50005;
constexpr UInt16 kDefaultConnTesterPort = 10737;
constexpr UInt16 kDefaultProxyPort = 10746;
// Twelve attempts at 500 ms spacing make about six seconds of trying before a silent host counts
// as failed.
constexpr unsigned kConnectAttempts = 12;
constexpr unsigned kConnectAttemptIntervalMs = 500;

void SendToEveryone(const MessageIdentifier& message)
{
    MessageData data;
    SendMessageToAllGameObjects(message, data);
}

void SendToEveryone(const MessageIdentifier& message, int value)
{
    MessageData data;
    data.SetData(value, GetPlainTypeRecord(kPlainTypeInt));
    SendMessageToAllGameObjects(message, data);
}

// One prefab-table entry as it is stored.
struct AssetPrefabPair
{
    // The member names first and second serve as stored field names. The remap branch of
    // NetworkManager::Transfer passes "second" by hand, so a rename has to be made in both places.
    GUID first;
    PPtr<GameObject> second;
    // Set by a reading transfer; tells a visited element from the marker.
    bool wasRead = false;

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(first);
        TRANSFER(second);
        if constexpr (TransferFunction::kIsReading)
            wasRead = true;
    }
};
// Stored bytes of one entry, 16 for the GUID plus the reference. The streamed reader multiplies it
// by the count to see whether the data can hold that many entries before it touches the table.
constexpr UInt64 kStoredAssetPrefabPairSize = 16 + kPPtrStoredSize;

// Lets the prefab table pass through the transfer system as a single named field. It holds no data
// of its own and hands the work back to the manager's TransferAssetToPrefab.
struct AssetToPrefabField
{
    NetworkManager* manager;
    static const char* GetTypeString() { return "map"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        manager->TransferAssetToPrefab(transfer);
    }
};

// Takes a va_list so that the three variadic loggers can share it. The caller does va_start and
// va_end, and the list is used up here, so it can't be formatted a second time.
void LogFormatted(int mode, const char* format, va_list args)
{
    const core::string text = FormatStringVA(format, args);
    LogMessage(text.c_str(), 0, "", 0, mode, 0);
}
} // namespace

NetworkManager::NetworkManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_MessageQueueRunning(true), m_Sendrate(kDefaultSendRate), m_LastSendTime(-1.0),
      m_PeerType(kDisconnected), m_PlayerIndex(-1), m_HighestPlayerID(0),
      m_MinimumAllocatableViewIDs(kDefaultMinimumAllocatableViewIDs), m_Peer(nullptr), m_Packet(nullptr),
      m_ServerPassword(kMemNetwork), m_Players(kMemNetwork), m_DebugLevel(0), m_SendingEnabled(0),
      m_NatPluginAttached(false), m_NatInternalConnectPending(false), m_NatInternalConnectStart(0.0),
      m_ConnTester(nullptr), m_TesterStatus(-1), m_RelayPort(0), m_FacilitatorAddress{0, kDefaultFacilitatorPort},
      m_ConnTesterAddress{0, kDefaultConnTesterPort}, m_ProxyAddress{0, kDefaultProxyPort}, m_UseProxy(false),
      m_ProxyPassword(kMemNetwork)
{
    // The last two arguments are the server's player index and this peer's own. Own is -1 until a
    // session assigns one; OnServerInit initializes the allocator again with the values the server
    // sent.
    m_ViewIdAllocator.Initialize(kDefaultBatchSize, kDefaultMinimumAllocatableViewIDs, 0, -1);
    // Each handler below is a static function registered with this as its user data, which it
    // casts back to reach the manager. The peer must therefore be gone before the manager is, and
    // the destructor destroys it.
    m_Peer = net::Peer::Create();
    // The order names the built-in RPCs on the wire.
    m_Peer->RegisterRpc(kRPCNetworkInstantiate, &RpcNetworkInstantiate, this);
    m_Peer->RegisterRpc(kRPCReceiveViewIDBatch, &RpcReceiveViewIDBatch, this);
    m_Peer->RegisterRpc(kRPCRequestViewIDBatch, &RpcRequestViewIDBatch, this);
    m_Peer->RegisterRpc(kRPCNetworkDestroy, &RpcNetworkDestroy, this);
    // Puts the session fields into the same idle state that the end of a later session leaves. The
    // peer type is still kDisconnected here, so scripts get no disconnect message.
    Disconnect(0, true);
}

NetworkManager::~NetworkManager()
{
    // After CleanupBeforeDestroy the view lists and the ping queue are empty and m_Peer is null,
    // so the tester is what remains to delete. Without that call these lines do the whole release.
    UnlinkViews();
    delete m_ConnTester;
    ReleaseQueuedPings();
    if (m_Peer != nullptr)
        net::Peer::Destroy(m_Peer);
}

// Returns the stored settings, and the reverse table derived from them, to their defaults. The
// running session, with its peer, players and buffered RPCs, is left alone.
void NetworkManager::Reset()
{
    Super::Reset();
    m_DebugLevel = 0;
    m_Sendrate = kDefaultSendRate;
    m_AssetToPrefab.clear();
    m_PrefabToAsset.clear();
}

// The reverse table from prefab instance ID to GUID is not stored, so it is rebuilt from the
// loaded one. It is cleared first, or prefabs that are no longer listed would stay in it after a
// reload.
void NetworkManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    m_PrefabToAsset.clear();
    for (const AssetToPrefab::value_type& entry : m_AssetToPrefab)
        m_PrefabToAsset.emplace(entry.second.GetInstanceID(), entry.first);
}

// Tells every registered view to drop its link to the manager while the lists still name it, then
// empties the lists. The views are not owned here and are not deleted.
void NetworkManager::UnlinkViews()
{
    for (NetworkView* view : m_AllViews)
        view->ForgetManager();
    m_AllViews.clear();
    m_SyncViews.clear();
    m_NonSyncViews.clear();
}

void NetworkManager::CleanupBeforeDestroy()
{
    if (m_Peer != nullptr)
    {
        net::Peer::Destroy(m_Peer);
        m_Peer = nullptr;
    }
    // Waits for a ping job that may still be running. That job has taken over its ping's
    // reference, so the release below concerns just the pings that were never started.
    SyncJobFence(m_PingFence);
    ReleaseQueuedPings();
    UnlinkViews();
    Super::CleanupBeforeDestroy();
}

// Balances the Retain of QueuePing for pings still waiting. A ping that has started is no longer
// in the queue, so its reference is not released twice.
void NetworkManager::ReleaseQueuedPings()
{
    for (PingTime* ping : m_PingQueue)
        ping->Release();
    m_PingQueue.clear();
}

// Ends the session and returns the manager to idle, also when no session was running. A negative
// blocking time counts as 0. With resetSecurity false the peer keeps its security and incoming
// password for the next session.
void NetworkManager::Disconnect(int blockMilliseconds, bool resetSecurity)
{
    if (m_Peer == nullptr)
        return;
    // The host is registered over this manager's own peer, so it is unregistered before that peer
    // shuts down; afterwards the request could no longer be sent.
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
    {
        master->UnregisterHost();
        master->ShutdownQueryPeer(200);
    }
    m_Peer->Shutdown(unsigned(blockMilliseconds < 0 ? 0 : blockMilliseconds), 0, net::kLowPriority);
    // Sent before the fields below are cleared, so script handlers still find the old peer type
    // and player table. A peer that was neither server nor client sends nothing.
    if (m_PeerType == kServer || m_PeerType == kClient)
        SendToEveryone(kOnDisconnectedFromServer, net::kIdDisconnectionNotification);
    if (resetSecurity)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword("", 0);
    }
    m_Players.clear();
    m_PeerType = kDisconnected;
    // A queue paused by the last session would otherwise stay paused, and NetworkUpdate would take
    // no packet in the next one.
    m_MessageQueueRunning = true;
    m_SendingEnabled = 0;
    m_BufferedRpcs.clear();
    m_ServerAddress = net::SystemAddress();
    m_ServerPassword.clear();
    m_PlayerIndex = -1;
    // OnClientInit increments this before use, so the first client of the next session gets index
    // 1 again.
    m_HighestPlayerID = 0;
    m_LastSendTime = -1.0;
    m_NatInternalConnectPending = false;
    m_UsedScopeIndices.clear();
    // Views keep session state of their own, such as scope and sent initial states by player slot.
    // The slots were just cleared, so the views have to forget them too.
    for (NetworkView* view : m_AllViews)
        view->ResetNetworkState();
}

// Does nothing unless the input manager reports a quit or an unload; at other times the session
// survives this call. Otherwise it disconnects, giving the peer 100 ms, and also resets what
// Disconnect leaves alone: NAT plug-in, tester, service addresses and proxy settings.
void NetworkManager::ResetNetworkState()
{
    const InputManager* input = GetInputManager();
    if (input == nullptr || !(input->GetShouldQuit() || input->GetShouldUnload()))
        return;
    Disconnect(100, true);
    m_MinimumAllocatableViewIDs = kDefaultMinimumAllocatableViewIDs;
    if (m_NatPluginAttached)
    {
        m_Peer->DetachPlugin(&m_NatPunchthrough);
        m_NatPluginAttached = false;
    }
    // An address with IP 0 means that no host is set, while the default port is kept. Connect
    // tests the proxy address for this.
    m_FacilitatorAddress = net::SystemAddress{0, kDefaultFacilitatorPort};
    m_ConnTesterAddress = net::SystemAddress{0, kDefaultConnTesterPort};
    delete m_ConnTester;
    m_ConnTester = nullptr;
    m_TesterStatus = -1;
    SyncJobFence(m_PingFence);
    m_ProxyAddress = net::SystemAddress{0, kDefaultProxyPort};
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

// Takes a reference of its own, so the caller may release the ping at once. NetworkUpdate starts
// the pings in the order they were queued.
void NetworkManager::QueuePing(PingTime* ping)
{
    if (ping == nullptr)
        return;
    ping->Retain();
    m_PingQueue.push_back(ping);
}

void NetworkManager::NetworkUpdate()
{
    // m_Packet is the packet in progress, which the handlers read directly. It stays valid until
    // the DeallocatePacket in the loop below, so nothing may keep a pointer into its data beyond
    // that.
    m_Packet = nullptr;
    if (m_MessageQueueRunning && m_Peer != nullptr)
        m_Packet = m_Peer->Receive();

    const TimeManager* time = GetTimeManager();
    const double now = time != nullptr ? time->GetRealtimeSinceStartup() : 0.0;
    // An attempt started at 10.0 s is given up in the first update after 15.0 s. The test runs
    // before any packet is handled, so a pong fetched in this same update finds the attempt
    // cancelled and is merely logged.
    if (m_NatInternalConnectPending && now - m_NatInternalConnectStart > 5.0)
    {
        m_NatInternalConnectPending = false;
        NetworkError("Unable to connect internally to NAT target(s), no response.");
        FailedToConnect(-5);
    }
    // The status is kept in a member because TestConnection returns it without advancing the test;
    // the test moves on here, once per update.
    if (m_ConnTester != nullptr)
        m_TesterStatus = m_ConnTester->Update(now);

    // One ping at a time: the next starts once the last one's job is done.
    if (!m_PingQueue.empty() && IsJobFenceDone(m_PingFence))
    {
        PingTime* ping = m_PingQueue.front();
        m_PingQueue.pop_front();
        // The queue's reference passes to the job.
        ScheduleJob(m_PingFence, &PingTime::Run, ping, 0);
    }

    while (m_Packet != nullptr)
    {
        // A time stamp goes in front of the real message: one id byte and eight bytes of time put
        // the real id at index 9, hence the minimum of 10 bytes. A shorter stamped packet keeps
        // the stamp's id, an empty one gets -1, and both end as unhandled messages.
        int id = m_Packet->length > 0 ? m_Packet->data[0] : -1;
        if (id == net::kIdTimestamp && m_Packet->length >= 10)
            id = m_Packet->data[9];
        MasterServerInterface* master = GetMasterServerInterfacePtr();
        // The host registration shares this peer, so the master server's packets arrive here among
        // those of the game. They are sorted out by sender before ProcessPacket can take them for
        // game messages.
        if (master != nullptr && m_Packet->systemAddress == master->GetMasterServerAddress())
            master->ProcessPacket(*m_Packet);
        else
            ProcessPacket(id);
        m_Peer->DeallocatePacket(m_Packet);
        // The flag is read again for each packet because a handler may have paused the queue. The
        // packets left stay with the peer until the queue runs again.
        m_Packet = m_MessageQueueRunning ? m_Peer->Receive() : nullptr;
    }
    if (m_Peer->IsActive())
        SendViewStates();
}

// Sends the state of the synchronized views at most m_Sendrate times per second. A client sends
// only views it owns, and to the server; the server goes through all synchronized views, whoever
// owns them.
void NetworkManager::SendViewStates()
{
    const TimeManager* time = GetTimeManager();
    const double now = time != nullptr ? time->GetRealtimeSinceStartup() : 0.0;
    // At a rate of 15 and a last send at 10.0 s, the next round waits until just after 10.067 s. A
    // rate of 0 or less turns sending off, and that test must come first because it also guards
    // the division.
    if (m_Sendrate <= 0.0f || !(now > m_LastSendTime + 1.0 / double(m_Sendrate)) || m_Players.empty())
        return;
    // A send may log, and a log handler may change the lists.
    const std::vector<NetworkView*> views(m_SyncViews);
    const net::SystemAddress own = m_Peer->GetInternalId();
    for (NetworkView* view : views)
    {
        // Groups map onto 32 mask bits by their remainder, so group 33 shares bit 1 with group 1.
        // The cast to unsigned keeps the shift within 0 to 31 for a negative group too: -1 gives
        // bit 31.
        if ((m_SendingEnabled & (1u << (unsigned(view->GetGroup()) % 32u))) == 0)
            continue;
        if (m_PeerType == kClient)
        {
            if (view->GetOwnerAddress() == own)
                view->SendState(m_ServerAddress, false);
        }
        else if (m_PeerType == kServer)
            view->SendState(view->GetOwnerAddress(), true);
    }
    // Counts from the actual send, not from when it was due, so a long frame is followed by one
    // round and not by a burst to catch up.
    m_LastSendTime = now;
}

namespace
{
// The kit's own events: connection results and notices, the pong and the NAT
// plug-in's outcomes. Only the kit makes them; a peer whose bytes start with
// one of these ids forged it.
bool IsKitEvent(int messageId)
{
    // Keep this list in step with ProcessPacket. An event that the kit alone reports but that is
    // absent here would be acted on when a peer sends a packet starting with its id.
    switch (messageId)
    {
    case net::kIdConnectionAccepted:
    case net::kIdConnectionAttemptFailed:
    case net::kIdAlreadyConnected:
    case net::kIdNewIncomingConnection:
    case net::kIdNoFreeIncomingConnections:
    case net::kIdDisconnectionNotification:
    case net::kIdConnectionLost:
    case net::kIdRsaPublicKeyMismatch:
    case net::kIdConnectionBanned:
    case net::kIdInvalidPassword:
    case net::kIdModifiedPacket:
    case net::kIdPong:
    case net::kIdNatPunchthroughFailed:
    case net::kIdNatPunchthroughSucceeded:
        return true;
    default:
        return false;
    }
}
} // namespace

// Dispatches the packet in m_Packet, which NetworkUpdate has set and will free. messageId is the
// real id, already looked up behind a time stamp; the data still begins with the stamp, so
// handlers that parse the bytes have to expect it.
void NetworkManager::ProcessPacket(int messageId)
{
    const net::SystemAddress sender = m_Packet->systemAddress;
    const std::string senderText = sender.ToString();
    // A kit event sent by a peer, or a facilitator's answer from another
    // sender, reaches no script.
    const bool facilitatorAnswer =
        messageId == net::kIdNatTargetNotConnected || messageId == net::kIdNatConnectionToTargetLost;
    if (!m_Packet->fromKit && (IsKitEvent(messageId) || (facilitatorAnswer && sender != m_FacilitatorAddress)))
    {
        NetworkError("Message %d from %s was ignored: only %s sends it", messageId, senderText.c_str(),
                     facilitatorAnswer ? "the NAT facilitator" : "the networking kit");
        return;
    }
    switch (messageId)
    {
    case net::kIdUnconnectedPing:
        break;
    case net::kIdRpc:
        // Runs the registered RPC handler, which for the built-in ones is a static Rpc function
        // below. A null result means success; otherwise it is the text to log.
        if (const char* error = m_Peer->HandleRpcPacket(m_Packet->data.data(), m_Packet->length, sender))
            NetworkError("%s", error);
        break;
    case net::kIdConnectionAccepted:
        OnConnectionAccepted(sender);
        break;
    case net::kIdConnectionAttemptFailed:
        NetworkError("The connection request to %s failed. Are you sure the server can be connected to?",
                     senderText.c_str());
        FailedToConnect(messageId);
        break;
    case net::kIdAlreadyConnected:
        NetworkError("Failed to connect to %s because this system is already connected. This can occur when the "
                     "network connection is disconnected too quickly for the remote system to receive the disconnect "
                     "notification, for example when using Network.Disconnect(0).",
                     senderText.c_str());
        FailedToConnect(messageId);
        break;
    case net::kIdNewIncomingConnection:
        // The connection tester's server connecting back proves that this peer can be reached from
        // outside. That answers the test, and the connection must not be treated as a player's or
        // closed as unexpected.
        if (sender == m_ConnTesterAddress)
        {
            if (m_ConnTester != nullptr)
            {
                m_TesterStatus = ConnectionTester::kPublicIPIsConnectable;
                m_ConnTester->ReportReached();
            }
            break;
        }
        // A connection alone does not make a player. The server just logs it and adds the player
        // when the client init arrives in OnClientInit.
        if (m_PeerType == kServer)
            NetworkInfo("New connection established (%s)", senderText.c_str());
        else
        {
            m_Peer->CloseConnection(sender, true, 0, net::kLowPriority);
            NetworkError("New incoming connection but not a server.");
        }
        break;
    case net::kIdNoFreeIncomingConnections:
        NetworkError("The system we attempted to connect to is not accepting new connections.");
        FailedToConnect(messageId);
        break;
    case net::kIdDisconnectionNotification:
    case net::kIdConnectionLost:
        OnConnectionEnded(sender, messageId);
        break;
    case net::kIdRsaPublicKeyMismatch:
        NetworkError("We preset an RSA public key which does not match what the system we connected to is using.");
        FailedToConnect(messageId);
        break;
    case net::kIdConnectionBanned:
        NetworkError("We are banned from the system we attempted to connect to.");
        FailedToConnect(messageId);
        break;
    case net::kIdInvalidPassword:
        // With a proxy there are two passwords, one for the proxy and one for the game server. The
        // sender tells which of them was refused.
        if (sender == m_ProxyAddress)
            NetworkError("The proxy server is using a password and has refused our connection because we did not set "
                         "it correctly.");
        else
            NetworkError("The remote system is using a password and has refused our connection because we did not "
                         "set the correct password.");
        FailedToConnect(messageId);
        break;
    case net::kIdModifiedPacket:
        NetworkError("A packet has been tampered with in transit.");
        break;
    case net::kIdPong:
        LogString(("Received pong from " + senderText).c_str());
        // The first pong shows which internal address answers, and the connection goes there.
        // Clearing the flag makes later pongs log lines only, and also stops the five-second
        // timeout in NetworkUpdate.
        if (m_NatInternalConnectPending)
        {
            m_NatInternalConnectPending = false;
            const std::string host = sender.ToString(false);
            Connect(host.c_str(), sender.port, m_ServerPassword.c_str());
        }
        break;
    case net::kIdNatTargetNotConnected:
    case net::kIdNatConnectionToTargetLost:
    {
        net::BitStream in(m_Packet->data.data(), m_Packet->length);
        // Skips the message id, which is still the first byte of the data. If the GUID can't be
        // read it stays 0, and the failure is reported with that number.
        in.IgnoreBytes(1);
        UInt64 guid = 0;
        in.Read(guid);
        const std::string target = std::to_string(guid);
        if (messageId == net::kIdNatTargetNotConnected)
            NetworkError("NAT target %s not connected to NAT facilitator %s\n", target.c_str(), senderText.c_str());
        else
            NetworkError("Connection to target %s lost\n", target.c_str());
        FailedToConnect(messageId);
        break;
    }
    case net::kIdNatPunchthroughFailed:
    {
        net::BitStream in(m_Packet->data.data(), m_Packet->length);
        in.IgnoreBytes(1);
        bool initiated = false;
        in.Read(initiated);
        const std::string guid = std::to_string(m_Packet->guid.g);
        // Both ends learn of a failed punch-through, but only the one that started it was trying
        // to connect. Scripts on the receiving end are told nothing.
        if (initiated)
        {
            NetworkError("Initiating NAT punchthrough attempt to target %s failed\n", guid.c_str());
            FailedToConnect(messageId);
        }
        else
            NetworkError("Receiving NAT punchthrough attempt from target %s failed\n", guid.c_str());
        break;
    }
    case net::kIdNatPunchthroughSucceeded:
        // A nonzero second byte marks the side that started the punch-through and now opens the
        // connection. The other side just logs and waits for it. The length test covers a packet
        // without that byte.
        if (m_Packet->length >= 2 && m_Packet->data[1] != 0)
        {
            NetworkInfo("Successfully performed NAT punchthrough to %s\n", senderText.c_str());
            m_ServerAddress = sender;
            const std::string host = sender.ToString(false);
            if (!m_Peer->Connect(host.c_str(), sender.port, m_ServerPassword.c_str(), int(m_ServerPassword.size()), 0,
                                 kConnectAttempts, kConnectAttemptIntervalMs))
                NetworkError("Failed to connect. This is caused by an incorrect parameters, internal error or too "
                             "many existing connections.");
        }
        else
            NetworkInfo("Successfully accepted NAT punchthrough connection from %s\n", senderText.c_str());
        break;
    case kRelayedFromPeer:
        OnRelayedMessage(sender);
        break;
    case kProxyInit:
        OnProxyInit(sender);
        break;
    case kStateUpdate:
    case kStateInitial:
        // The whole packet goes along, with any time stamp, because OnStateMessage reads the stamp
        // and the id itself. Relayed messages reach the same method with the inner bytes.
        OnStateMessage(sender, m_Packet->data.data(), m_Packet->length);
        break;
    case kServerInit:
        OnServerInit();
        break;
    case kRemoveRPCs:
        OnRemoveRpcs(sender);
        break;
    case kClientInit:
        // An unassigned address says that the client joined directly, so OnClientInit uses the
        // packet's sender. OnRelayedMessage passes the client's real address instead.
        OnClientInit(net::SystemAddress());
        break;
    default:
        NetworkError("Unhandled message %d from %s", messageId, senderText.c_str());
        break;
    }
}

void NetworkManager::FailedToConnect(int error)
{
    SendToEveryone(kOnFailedToConnect, error);
}

// Starts a connection attempt. 0 means that the request went out, not that it succeeded: the
// outcome arrives later as a packet. -2 means the request to the proxy failed, -3 the direct one.
int NetworkManager::Connect(const char* host, UInt16 port, const char* password)
{
    const size_t passwordLength = password != nullptr ? strlen(password) : 0;
    // An attached plug-in makes OnConnectionAccepted start a punch-through once the facilitator
    // accepts. A plain connect has to clear that state first.
    if (m_NatPluginAttached)
    {
        m_Peer->DetachPlugin(&m_NatPunchthrough);
        m_NatPluginAttached = false;
    }
    if (m_UseProxy)
    {
        // No proxy host is built in: an IP of 0 cannot be resolved, and the
        // connect below fails and is reported.
        if (m_ProxyAddress.ip == 0)
            NetworkError("Cannot resolve proxy address, make sure you are connected to the internet before connecting "
                         "to a server.");
        const std::string proxy = m_ProxyAddress.ToString(false);
        if (!m_Peer->Connect(proxy.c_str(), m_ProxyAddress.port, m_ProxyPassword.c_str(), int(m_ProxyPassword.size()),
                             0, kConnectAttempts, kConnectAttemptIntervalMs))
        {
            NetworkError("Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString().c_str());
            return -2;
        }
        NetworkInfo("Sent connect request to proxy at %s\n", m_ProxyAddress.ToString().c_str());
        // This peer connects to the proxy, so the game server's address and password are set aside
        // here. OnConnectionAccepted puts them in the init that it sends through the proxy.
        net::SystemAddress server;
        server.port = port;
        if (server.SetFromText(host))
            m_ServerAddress = server;
        if (passwordLength != 0)
            m_ServerPassword = password;
    }
    else if (!m_Peer->Connect(host, port, password, int(passwordLength), 0, kConnectAttempts,
                              kConnectAttemptIntervalMs))
    {
        NetworkError("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                     "existing connections.");
        return -3;
    }
    NetworkInfo("Running as client. No player ID set yet.");
    return 0;
}

// Decides by sender and own role what an accepted connection is for. The facilitator and, on a
// server, the proxy are helpers and are dealt with first; what gets past them is a client's
// connection to its server, direct or through the proxy, and is answered with a client init.
void NetworkManager::OnConnectionAccepted(const net::SystemAddress& sender)
{
    if (sender == m_FacilitatorAddress && m_NatPluginAttached && m_PeerType != kServer)
    {
        StartNatPunchthrough();
        return;
    }
    if (sender == m_FacilitatorAddress && m_PeerType == kServer)
    {
        NetworkInfo("Connected to facilitator at %s\n", sender.ToString().c_str());
        return;
    }
    if (sender == m_ProxyAddress && m_PeerType == kServer)
    {
        if (!m_UseProxy)
        {
            NetworkError("Connected to proxy server but proxy support not enabled.");
            return;
        }
        // Asks the proxy to relay for this server. The answer comes as kProxyInit and is handled
        // in OnProxyInit.
        net::BitStream request;
        ProxyInitRequest().Write(request);
        NetworkFull("Sending init req. to proxy server at %s", sender.ToString().c_str());
        if (!m_Peer->Send(request, net::kHighPriority, net::kReliableOrdered, 0, sender, false))
            NetworkError("Failed to send server init to proxy server.");
        return;
    }
    net::BitStream init;
    bool sent;
    if (m_UseProxy)
    {
        // The password travels to the relay as the protocol has it.
        ClientInitThroughProxyMessage message;
        // The proxy is the one connected here, so the message names the real server.
        // m_ServerAddress keeps that server's address until OnServerInit replaces it with the
        // proxy's.
        message.serverAddress = m_ServerAddress;
        message.password = m_ServerPassword;
        message.natPluginAttached = m_NatPluginAttached;
        message.Write(init);
        NetworkInfo("Sending init req. to %s, relayed through proxy", m_ServerAddress.ToString().c_str());
        sent = m_Peer->Send(init, net::kHighPriority, net::kReliableOrdered, 0, sender, false);
    }
    else
    {
        ClientInitMessage().Write(init);
        sent = m_Peer->Send(init, net::kHighPriority, net::kReliableOrdered, 0, sender, false);
        // OnServerInit accepts the server's answer only from this address, so it has to be in
        // place before that packet is handled.
        m_ServerAddress = sender;
    }
    if (!sent)
        NetworkError("Failed to send client init to server.");
    NetworkInfo("Connected to %s\n", sender.ToString().c_str());
}

void NetworkManager::OnConnectionEnded(const net::SystemAddress& sender, int id)
{
    // A server's peer also holds connections that belong to no player. When ChangeFacilitator
    // drops the old facilitator, the end of that connection lands here and must not reach
    // OnPlayerLeft, which would report an unknown client.
    if ((sender == m_MasterServerAddressCopy || sender == m_PreviousFacilitatorAddress) && m_PeerType == kServer)
        return;
    if (sender == m_ConnTesterAddress)
        return;
    // A server asks for its facilitator connection again as soon as it drops. One request is made
    // here, and its outcome comes back as a packet of its own.
    if (sender == m_FacilitatorAddress && m_PeerType == kServer)
    {
        const std::string host = sender.ToString(false);
        if (m_Peer->Connect(host.c_str(), sender.port, "", 0, 0, kConnectAttempts, kConnectAttemptIntervalMs))
            LogString("Connection lost to NAT facilitator, reconnecting.\n");
        else
            NetworkError("Failed to reconnect to NAT facilitator at %s\n", sender.ToString().c_str());
        return;
    }
    if (sender == m_ProxyAddress)
    {
        NetworkFull("Lost connection to proxy server at %s", sender.ToString().c_str());
        if (m_PeerType == kClient)
            SendToEveryone(kOnDisconnectedFromServer, id);
        return;
    }
    if (m_PeerType == kServer)
    {
        // The index is looked up for the log before OnPlayerLeft, which removes the entry;
        // afterwards the lookup would give -1.
        NetworkInfo("A client has disconnected from this server. Player ID %d, IP %s", FindPlayerIndex(sender),
                    sender.ToString().c_str());
        OnPlayerLeft(sender);
        return;
    }
    // Only the server's own connection ends the game; another peer's
    // departure (or a message posing as one) does not.
    if (sender != m_ServerAddress)
    {
        NetworkInfo("Ignored the end of a connection to %s, which is not the server", sender.ToString().c_str());
        return;
    }
    LogString("The server has disconnected from the client. Most likely the server has shut down.");
    OnServerLost(id);
}

// Adds a joining client to the player table and answers with its index and first view ID batches.
// For a relayed client, in stands behind the proxy's version and relayedAddress names the client;
// for a direct one, in is null and the packet itself is parsed.
void NetworkManager::OnClientInit(const net::SystemAddress& relayedAddress, net::BitStream* in)
{
    const net::SystemAddress sender = m_Packet->systemAddress;
    const net::SystemAddress& joining = relayedAddress.IsUnassigned() ? sender : relayedAddress;
    // Only a server takes players, each peer once: a repeated init would
    // list the address twice and hand it further batches.
    if (m_PeerType != kServer || FindPlayer(joining) != nullptr)
    {
        NetworkError("Ignored a client initialization from %s: %s", joining.ToString().c_str(),
                     m_PeerType != kServer ? "this peer is not a server" : "it is already a player");
        return;
    }
    // Indices count up from 1 and are not handed back when a player leaves. Buffered RPCs are
    // tagged with the index, so a new player does not inherit those of one who has left.
    const int index = ++m_HighestPlayerID;
    UInt32 version = 0;
    if (in != nullptr)
    {
        if (in->Read(version))
            NetworkFull("Network protocol version %d connected", int(version));
    }
    else
    {
        net::BitStream direct(m_Packet->data.data(), m_Packet->length);
        ClientInitMessage client;
        if (client.Read(direct))
            NetworkFull("Network protocol version %d connected", int(client.protocolVersion));
    }

    PlayerEntry player;
    player.playerIndex = index;
    // The scope slot is a separate number from the player index. Slots are reused after a player
    // leaves, which keeps the flags each view holds per slot few.
    player.scopeIndex = AllocateScopeIndex();
    player.guid = m_Packet->guid;
    if (!relayedAddress.IsUnassigned())
    {
        player.address = relayedAddress;
        player.relayed = true;
        NetworkInfo("Registering new proxied client %s", relayedAddress.ToString().c_str());
    }
    else
        player.address = sender;
    m_Players.push_back(player);

    ServerInitMessage reply;
    reply.serverPlayerIndex = UInt32(m_PlayerIndex);
    reply.assignedPlayerIndex = UInt32(index);
    reply.batchSize = m_ViewIdAllocator.GetBatchSize();
    const int batches = GetInitialBatchCount();
    // Each batch is recorded under the new player's index as it is allocated, so the allocator can
    // count it towards the limit that later batch requests are held to.
    for (int i = 0; i < batches; ++i)
        reply.batches.push_back(m_ViewIdAllocator.AllocateBatch(index));
    NetworkFull("Allocated %d batches of size %d for player %d", batches, int(reply.batchSize), index);
    net::BitStream out;
    reply.Write(out);
    net::BitStream wrapped;
    const net::BitStream* send = &out;
    if (player.relayed)
    {
        // A proxied client can't be reached directly. The reply is wrapped with its address and
        // sent to the proxy, which is the sender of this packet.
        WriteRelayToPeer(wrapped, relayedAddress, out.GetData(), out.GetNumberOfBytesUsed());
        send = &wrapped;
    }
    if (m_Peer->Send(*send, net::kHighPriority, net::kReliableOrdered, 0, sender, false))
        NetworkInfo("Sent initalization to player %d", index);
    else
        NetworkError("Failed to send initialization message to new client");

    // The init and these RPCs use the same priority and the same reliable ordered channel 0, so
    // the client knows its index and batches before the first replayed call runs. Local scripts
    // hear of the player last, when the table is complete.
    SendBufferedRpcs(player);
    SendToEveryone(kOnPlayerConnected, index);
}

UInt32 NetworkManager::GetListenPort() const
{
    return m_Peer != nullptr && m_Peer->IsActive() ? m_Peer->GetInternalId().port : 0;
}

// The flag prevents a second attach. It also steers OnConnectionAccepted, where an accepted
// facilitator leads to a punch-through only if the plug-in is attached.
void NetworkManager::AttachNatPlugin()
{
    if (m_NatPluginAttached)
        return;
    m_Peer->AttachPlugin(&m_NatPunchthrough);
    m_NatPluginAttached = true;
}

// Starts the wait for a pong. now has to come from the realtime clock, because NetworkUpdate
// measures the five seconds against that.
void NetworkManager::StartNatInternalConnect(double now)
{
    m_NatInternalConnectPending = true;
    m_NatInternalConnectStart = now;
}

// Expects a connection to the facilitator and the target's GUID in m_NatTargetGuid. The result
// arrives as a packet: success, failure, or the facilitator's notice that the target is not there.
void NetworkManager::StartNatPunchthrough()
{
    const std::string facilitator = m_FacilitatorAddress.ToString();
    NetworkInfo("Connected to facilitator at %s\n", facilitator.c_str());
    NetworkInfo("Doing NAT punch through to %s using %s\n", std::to_string(m_NatTargetGuid.g).c_str(),
                facilitator.c_str());
    m_NatPunchthrough.OpenNat(m_NatTargetGuid, m_FacilitatorAddress);
}

void NetworkManager::ChangeFacilitator(const net::SystemAddress& facilitator)
{
    // Must be asked before the connection is closed below, since it decides whether the new
    // facilitator is connected to as well. If the old one was not connected, only the address
    // changes.
    const bool wasConnected = m_Peer->IsConnected(m_FacilitatorAddress);
    m_Peer->CloseConnection(m_FacilitatorAddress, true, 0, net::kLowPriority);
    // Remembered so that OnConnectionEnded can recognize the end of the connection just closed.
    m_PreviousFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = facilitator;
    if (!wasConnected)
        return;
    const std::string host = facilitator.ToString(false);
    if (!m_Peer->Connect(host.c_str(), facilitator.port, "", 0, 0, kConnectAttempts, kConnectAttemptIntervalMs))
        NetworkError("Internal problem connecting to new facilitator address");
}

void NetworkManager::OnProxyInit(const net::SystemAddress& sender)
{
    // Only the proxy we asked may name our relay port.
    if (!m_UseProxy || sender != m_ProxyAddress)
    {
        NetworkError("Ignored a proxy answer from %s, which is not the configured proxy", sender.ToString().c_str());
        return;
    }
    net::BitStream in(m_Packet->data.data(), m_Packet->length);
    ProxyInitAnswer answer;
    if (!answer.Read(in))
    {
        NetworkError("Received a malformed proxy answer from %s", sender.ToString().c_str());
        return;
    }
    NetworkFull("Proxy version %d", int(answer.proxyVersion));
    if (answer.Succeeded())
    {
        m_RelayPort = answer.relayPort;
        NetworkFull("Successfully initialized relay service from proxy server. Using port %u.",
                    unsigned(answer.relayPort));
        SendToEveryone(kOnServerInitialized, -2);
    }
    else
    {
        NetworkFull("Failed to initialize relay service from proxy server. No available ports reported.");
        SendToEveryone(kOnServerInitialized, -1);
    }
}

// Unwraps a message that the proxy passes on and treats it as if the original client had sent it.
// The handlers get that client's address, not the proxy's, so player lookups and ownership checks
// work as for a direct client.
void NetworkManager::OnRelayedMessage(const net::SystemAddress& sender)
{
    // Anyone else could pose as any source.
    if (!m_UseProxy || sender != m_ProxyAddress)
    {
        NetworkError("Ignored a relayed message from %s, which is not the configured proxy", sender.ToString().c_str());
        return;
    }
    RelayedFromPeer relayed;
    if (!relayed.Parse(m_Packet->data.data(), m_Packet->length))
    {
        NetworkError("Received a malformed relayed message from %s", sender.ToString().c_str());
        return;
    }
    // The inner message lies inside the packet's buffer and is not copied here. With a 30-byte
    // packet and an offset of 12, the handlers see 18 bytes.
    const UInt8* message = m_Packet->data.data() + relayed.messageOffset;
    const size_t length = m_Packet->length - relayed.messageOffset;
    const std::string source = relayed.source.ToString();
    switch (relayed.messageId)
    {
    case net::kIdRpc:
        if (const char* error = m_Peer->HandleRpcPacket(message, uint32_t(length), relayed.source))
            NetworkError("Error receiving proxy RPC: %s", error);
        break;
    case net::kIdDisconnectionNotification:
        NetworkInfo("A proxied client has disconnected from this server. Player ID %d, IP %s",
                    FindPlayerIndex(relayed.source), source.c_str());
        OnPlayerLeft(relayed.source);
        break;
    case kStateUpdate:
    case kStateInitial:
        NetworkFull("State update from client %s, through proxy", source.c_str());
        OnStateMessage(relayed.source, message, length);
        break;
    case kClientInit:
    {
        net::BitStream in(message, length);
        // After the id come two versions: the proxy's, read here, and the client's, which
        // OnClientInit reads from the same stream. Reading one more or one fewer here would shift
        // what it gets.
        in.IgnoreBytes(1);
        UInt32 proxyVersion = 0;
        if (!in.Read(proxyVersion))
        {
            NetworkError("Received a malformed relayed message from %s", sender.ToString().c_str());
            break;
        }
        NetworkFull("Proxy version %d", int(proxyVersion));
        OnClientInit(relayed.source, &in);
        break;
    }
    default:
        NetworkError("Unhandled relayed message %d from %s", int(relayed.messageId), source.c_str());
        break;
    }
}

// The first call starts a test and picks its kind; later calls just return the latest status,
// whatever natTypeTest says, while NetworkUpdate drives the test. Start failing is the one case in
// which a result is fetched here. ResetNetworkState deletes the tester, so a new test can begin.
int NetworkManager::TestConnection(bool natTypeTest)
{
    if (m_ConnTester == nullptr)
    {
        const TimeManager* time = GetTimeManager();
        m_ConnTester =
            new ConnectionTester(*this, m_ConnTesterAddress,
                                 natTypeTest ? ConnectionTester::kNatTypeTest : ConnectionTester::kPublicAddressTest);
        if (!m_ConnTester->Start(time != nullptr ? time->GetRealtimeSinceStartup() : 0.0))
            m_TesterStatus = m_ConnTester->GetResult();
    }
    return m_TesterStatus;
}

void NetworkManager::OnServerInit()
{
    // The init comes once, from the server this client reached (through the
    // proxy when it is used); anyone else would make us its client.
    const net::SystemAddress& expected = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
    if (m_PeerType != kDisconnected || m_Packet->systemAddress != expected)
    {
        NetworkError("Ignored a server initialization from %s, which is not the server this peer connects to",
                     m_Packet->systemAddress.ToString().c_str());
        return;
    }
    net::BitStream in(m_Packet->data.data(), m_Packet->length);
    ServerInitMessage init;
    if (!init.Read(in))
    {
        NetworkError("Received a malformed server initialization from %s", m_Packet->systemAddress.ToString().c_str());
        return;
    }
    // The allocator takes the server's batch size, because a batch number stands for the same
    // range of IDs on both sides only if the sizes agree. It must be initialized before the
    // batches are fed to it.
    m_ViewIdAllocator.Initialize(init.batchSize, m_MinimumAllocatableViewIDs, int(init.serverPlayerIndex),
                                 int(init.assignedPlayerIndex));
    for (UInt32 batch : init.batches)
        m_ViewIdAllocator.FeedBatch(batch);
    m_PlayerIndex = int(init.assignedPlayerIndex);

    PlayerEntry server;
    server.playerIndex = int(init.serverPlayerIndex);
    server.scopeIndex = 0;
    // With a proxy this is the proxy's address, as the packet came from there. Lookups by sender
    // then find the server's entry for relayed traffic as well.
    server.address = m_Packet->systemAddress;
    m_Players.push_back(server);
    m_PeerType = kClient;
    // All 32 group bits are on, so SendViewStates skips no view of a new client because of its
    // group.
    m_SendingEnabled = 0xFFFFFFFFu;
    // From here on m_ServerAddress means the peer to which this client sends, so state updates and
    // RPC removals go to the proxy when one is used.
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    // Sent once index, allocator, player table and peer type are set, so a handler can already act
    // as a connected client.
    SendToEveryone(kOnConnectedToServer);
    NetworkInfo("Set player ID to %d\n", m_PlayerIndex);
}

void NetworkManager::OnPlayerLeft(const net::SystemAddress& address)
{
    const int index = FindPlayerIndex(address);
    if (index == -1)
    {
        NetworkError("A client which was not in the connected player list disconnected. ???");
        return;
    }
    // Marked before the scripts are told: a handler that sends an RPC to everyone then skips this
    // player in SendToAllPlayers, while the entry can still be looked up.
    FindPlayer(address)->disconnected = true;
    SendToEveryone(kOnPlayerDisconnected, index);
    // A handler may have changed the table: look the entry up again.
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        if (m_Players[i].address != address)
            continue;
        // The slot is given back before the entry that names it is erased, and AllocateScopeIndex
        // may hand it to the next player. The loop ends after the erase, since the address is
        // listed once.
        const int scope = m_Players[i].scopeIndex;
        if (scope >= 0 && size_t(scope) < m_UsedScopeIndices.size())
            m_UsedScopeIndices[size_t(scope)] = false;
        m_Players.erase(m_Players.begin() + i);
        break;
    }
}

void NetworkManager::OnServerLost(int reason)
{
    // The message goes out first, so handlers can still look at the peer type and the player table
    // as they were in the session.
    SendToEveryone(kOnDisconnectedFromServer, reason);
    m_PeerType = kDisconnected;
    m_Players.clear();
}

// Returns the lowest free slot, or adds one. With slots 0 and 2 in use it returns 1; with 0 and 1
// in use it adds and returns 2. A reused slot still carries flags in the views from its last
// player, which is why they are set anew there.
int NetworkManager::AllocateScopeIndex()
{
    for (size_t i = 0; i < m_UsedScopeIndices.size(); ++i)
    {
        if (!m_UsedScopeIndices[i])
        {
            // The new player starts in scope and gets every initial state.
            m_UsedScopeIndices[i] = true;
            for (NetworkView* view : m_AllViews)
            {
                view->SetInitialStateSent(int(i), false);
                view->SetScope(int(i), true);
            }
            return int(i);
        }
    }
    m_UsedScopeIndices.push_back(true);
    const int index = int(m_UsedScopeIndices.size() - 1);
    for (NetworkView* view : m_AllViews)
        view->SetScope(index, true);
    return index;
}

// Tells whether RPCs of a group go to this player, by the player's send mask. An address that is
// not in the table counts as not receiving.
bool NetworkManager::IsPlayerReceivingGroup(const net::SystemAddress& address, int group)
{
    if (const PlayerEntry* player = FindPlayer(address))
        return (player->sendGroupMask & (1u << (unsigned(group) % 32u))) != 0;
    NetworkInfo("NetworkPlayer instance not found for address %s, probably not connected", address.ToString().c_str());
    return false;
}

// The one place that knows how to reach a player. A relayed one is sent the RPC through the proxy,
// with its own address as the final target. A time stamp of 0 means that none is sent.
bool NetworkManager::SendRpcTo(const PlayerEntry& player, const char* name, const net::BitStream* arguments,
                               net::PacketPriority priority, UInt64 timestampMs)
{
    if (player.relayed)
        return m_Peer->Rpc(name, arguments, priority, net::kReliableOrdered, 0, m_ProxyAddress, false, timestampMs != 0,
                           &player.address, timestampMs);
    return m_Peer->Rpc(name, arguments, priority, net::kReliableOrdered, 0, player.address, false, timestampMs != 0,
                       nullptr, timestampMs);
}

void NetworkManager::SendToAllPlayers(const char* name, const net::BitStream* arguments, net::PacketPriority priority,
                                      const net::SystemAddress& excluded, UInt64 timestampMs, int group)
{
    // A copy: a failed send may not change the table, but a handler may.
    const dynamic_array<PlayerEntry> players(m_Players);
    for (const PlayerEntry& player : players)
    {
        if (player.address == excluded || player.disconnected || !IsPlayerReceivingGroup(player.address, group))
            continue;
        if (!SendRpcTo(player, name, arguments, priority, timestampMs))
        {
            if (player.relayed)
                NetworkError("Couldn't send RPC function '%s' through proxy\n", name);
            else
                NetworkError("Couldn't send RPC function '%s'\n", name);
        }
    }
}

void NetworkManager::RelayRpc(const char* name, int mode, const NetworkViewID& viewID, int group, UInt64 timestampMs,
                              const net::SystemAddress& sender, const net::BitStream* arguments)
{
    // The two low bits choose the targets and bit 4 asks for buffering, so the log shows the
    // target part alone.
    NetworkFull("Relay RPC - name: %s - mode %d - sender %s", name, mode & 3, sender.ToString().c_str());
    if (m_PeerType != kServer)
        return;
    // True for target values 1 and 2 and false for 0 and 3. For mode 6, 6 - 1 is 5 and 5 & 2 is 0,
    // so the call is forwarded, and since 6 contains bit 4 it is buffered too. The sender is left
    // out because the call came from there.
    if (((mode - 1) & 2) == 0)
        SendToAllPlayers(name, arguments, net::kHighPriority, sender, timestampMs, group);
    if ((mode & 4) != 0)
        AddBufferedRpc(name, FindPlayerIndex(sender), viewID, group, arguments);
}

// Keeps a call for players who join later. The arguments are written into the entry's own stream,
// as the caller's stream may be a local one that ends with the call. The player index and view ID
// are what RemoveRpcs later selects by.
void NetworkManager::AddBufferedRpc(const char* name, int playerIndex, const NetworkViewID& viewID, int group,
                                    const net::BitStream* arguments)
{
    BufferedRpc& rpc = m_BufferedRpcs.emplace_back();
    rpc.name = name;
    rpc.viewID = viewID;
    rpc.playerIndex = playerIndex;
    rpc.group = group;
    if (arguments != nullptr)
        rpc.arguments.WriteStream(*arguments);
    NetworkInfo("Added RPC '%s' to buffer.", name);
}

void NetworkManager::SendBufferedRpcs(const PlayerEntry& player)
{
    // One replay carries one time.
    const UInt64 now = net::Peer::GetTimeMs();
    for (const BufferedRpc& rpc : m_BufferedRpcs)
    {
        // SendRpcTo takes 0 as no time stamp, so a clock that reads 0 is sent as 1. The calls go
        // out in the order they were buffered.
        if (!SendRpcTo(player, rpc.name.c_str(), &rpc.arguments, net::kHighPriority, now != 0 ? now : 1))
            LogString(player.relayed ? "Couldn't send buffered RPCs to proxied client"
                                     : "Couldn't send buffered RPCs to client");
    }
}

// Removes buffered calls that match all three conditions. The server holds the buffer, so a client
// sends the request there and changes nothing itself.
void NetworkManager::RemoveRpcs(int playerIndex, const NetworkViewID& viewID, UInt32 groupMask)
{
    if (m_PeerType == kClient)
    {
        RemoveRPCsMessage message;
        message.playerIndex = playerIndex;
        message.viewID = viewID;
        message.groupMask = groupMask;
        net::BitStream out;
        message.Write(out);
        if (m_Peer->Send(out, net::kHighPriority, net::kReliableOrdered, 0, m_ServerAddress, false))
            NetworkInfo("Sent remove RPCs player command to server");
        else
            NetworkError("Failed to send remove RPCs command to network");
        return;
    }
    int removed = 0;
    for (std::list<BufferedRpc>::iterator it = m_BufferedRpcs.begin(); it != m_BufferedRpcs.end();)
    {
        // A view ID of none and a player index of -1 each match everything, while the group bit
        // must be set. Player 3, no view and a full mask remove all calls of player 3; a mask of 2
        // limits that to group 1 and those sharing its bit.
        const bool match = (groupMask & (1u << (unsigned(it->group) % 32u))) != 0 &&
                           (viewID.IsNone() || viewID == it->viewID) &&
                           (playerIndex == -1 || playerIndex == it->playerIndex);
        if (!match)
        {
            ++it;
            continue;
        }
        NetworkInfo("RPC %s with %s, player ID %d and group %d, removed from RPC buffer.", it->name.c_str(),
                    it->viewID.ToString().c_str(), it->playerIndex, it->group);
        // erase returns the next element, so the loop must not advance again here.
        it = m_BufferedRpcs.erase(it);
        ++removed;
    }
    NetworkInfo("%d RPC function were removed with RemoveRPC", removed);
}

void NetworkManager::RpcNetworkDestroy(net::RpcParameters* parameters)
{
    // The size comes in bits and is rounded up to whole bytes, so 17 bits give 3 bytes.
    net::BitStream arguments(parameters->input, (parameters->numberOfBitsOfData + 7) / 8);
    static_cast<NetworkManager*>(parameters->userData)->OnNetworkDestroy(arguments, parameters->sender);
}

void NetworkManager::RpcNetworkInstantiate(net::RpcParameters* parameters)
{
    net::BitStream arguments(parameters->input, (parameters->numberOfBitsOfData + 7) / 8);
    static_cast<NetworkManager*>(parameters->userData)
        ->OnNetworkInstantiate(arguments, parameters->sender, parameters->remoteTimestamp);
}

// Destroys the object of a networked view at a peer's request. A server requires that the sender
// owns the view and passes the call on; a client requires that it comes from its server. A missing
// view thus ends the call on a server, but on a client is just reported below.
void NetworkManager::OnNetworkDestroy(net::BitStream& arguments, const net::SystemAddress& sender)
{
    NetworkDestroyPayload payload;
    if (!payload.Read(arguments))
    {
        NetworkError("Received a malformed Network.Destroy from %s", sender.ToString().c_str());
        return;
    }
    NetworkFull("Network destroying view ID '%s'", payload.viewID.ToString().c_str());
    // A client takes destroys from its server only (through the proxy when
    // it is used); other peers it is connected to have no say.
    if (m_PeerType != kServer && sender != (m_UseProxy ? m_ProxyAddress : m_ServerAddress))
    {
        NetworkError("Refused remote Network.Destroy of view '%s' from %s, which is not the server.",
                     payload.viewID.ToString().c_str(), sender.ToString().c_str());
        return;
    }
    NetworkView* view = FindView(payload.viewID);
    if (m_PeerType == kServer && (view == nullptr || view->GetOwnerAddress() != sender))
    {
        // A client may destroy only its own views.
        if (view == nullptr)
            NetworkError("Couldn't perform remote Network.Destroy because the network view '%s' could not be "
                         "located.",
                         payload.viewID.ToString().c_str());
        else
            NetworkError("Refused remote Network.Destroy of view '%s' from %s, which does not own it.",
                         payload.viewID.ToString().c_str(), sender.ToString().c_str());
        return;
    }
    int group = 0;
    if (view != nullptr)
    {
        // Read before the object is destroyed, since the view goes with it and the group is still
        // needed for forwarding.
        group = view->GetGroup();
        DestroyObjectChecked(&view->GetGameObject(), false);
    }
    else
        NetworkError("Couldn't perform remote Network.Destroy because the network view '%s' could not be located.",
                     payload.viewID.ToString().c_str());
    // Reading the payload has moved the read position, so the stream is set back before it is sent
    // on. The sender is excluded, having asked for the destroy.
    arguments.ResetReadPointer();
    if (m_PeerType == kServer)
        SendToAllPlayers(kRPCNetworkDestroy, &arguments, net::kHighPriority, sender, 0, group);
}

// Registers a view in the list of all views and in the list for its synchronization mode, once in
// each. It does not take the view out of the other mode's list, so after a change of mode
// RemoveView has to come first, or the view would be in both.
void NetworkManager::AddView(NetworkView& view)
{
    if (std::find(m_AllViews.begin(), m_AllViews.end(), &view) == m_AllViews.end())
        m_AllViews.push_back(&view);
    std::vector<NetworkView*>& list =
        view.GetStateSynchronization() != NetworkView::kNoStateSynch ? m_SyncViews : m_NonSyncViews;
    if (std::find(list.begin(), list.end(), &view) == list.end())
        list.push_back(&view);
}

// Without destroying, the view leaves the two mode lists but stays among all views, where it still
// gets scope changes and session resets. FindView no longer finds it then.
void NetworkManager::RemoveView(NetworkView& view, bool destroying)
{
    for (std::vector<NetworkView*>* list : {&m_SyncViews, &m_NonSyncViews})
        list->erase(std::remove(list->begin(), list->end(), &view), list->end());
    if (destroying)
        m_AllViews.erase(std::remove(m_AllViews.begin(), m_AllViews.end(), &view), m_AllViews.end());
}

// Searches the two mode lists and not the list of all views. A miss is logged whatever the debug
// level, as this uses LogMessage directly, so callers that report it too produce a second line.
NetworkView* NetworkManager::FindView(const NetworkViewID& viewID)
{
    for (const std::vector<NetworkView*>* list : {&m_SyncViews, &m_NonSyncViews})
    {
        for (NetworkView* view : *list)
        {
            if (view->GetViewID() == viewID)
                return view;
        }
    }
    const core::string text = "View ID " + viewID.ToString() + " not found during lookup. Strange behaviour may occur";
    LogMessage(text.c_str(), 0, "", 0, kLogModeError, 0);
    return nullptr;
}

void NetworkManager::OnStateMessage(const net::SystemAddress& sender, const UInt8* data, size_t length)
{
    // A message too short for its time stamp or view id is dropped with a
    // line of its own: reading on would read past the message and look up a
    // view from bytes that are not there.
    net::BitStream in(data, length);
    // -1.0 stays as the time if the message carries no stamp.
    NetworkMessageInfoData info{-1.0, -1, NetworkViewID()};
    UInt8 id = 0;
    in.Read(id);
    // A stamped message reads: stamp id, eight bytes of milliseconds, the real id, view ID, state.
    // A stamp of 2500 becomes 2.5 seconds, and id is overwritten with the real one, which
    // ExecuteStateUpdate needs.
    if (id == net::kIdTimestamp)
    {
        UInt64 time = 0;
        if (!in.Read(time) || !in.Read(id))
        {
            NetworkError("Received a malformed state update from %s", sender.ToString().c_str());
            return;
        }
        info.timeStamp = double(time) / 1000.0;
    }
    NetworkViewID viewID;
    if (!viewID.Read(in))
    {
        NetworkError("Received a malformed state update from %s", sender.ToString().c_str());
        return;
    }
    info.sender = FindPlayerIndex(sender);
    info.viewID = viewID;
    NetworkView* view = FindView(viewID);
    if (view == nullptr)
    {
        NetworkError("Received state update for view id' %s' but the NetworkView doesn't exist",
                     viewID.ToString().c_str());
        return;
    }
    const PlayerEntry* player = FindPlayer(sender);
    // Updates from an address that is not in the table are dropped here as well, and with the same
    // log line as a disabled group.
    if (player == nullptr || (player->receiveGroupMask & (1u << (unsigned(view->GetGroup()) % 32u))) == 0)
    {
        if (m_DebugLevel >= 1)
        {
            const core::string text =
                FormatString("Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
                             viewID.ToString().c_str(), view->GetGroup());
            LogMessage(text.c_str(), 0, "", 0, kLogModeLog, view->GetInstanceID());
        }
        return;
    }
    // On a client, a nonzero owner address marks a view as its own, and updates for it from
    // outside are refused. For the other views only the server counts, or the proxy when one is
    // used.
    if (m_PeerType == kClient)
    {
        if (view->GetOwnerAddress() != net::SystemAddress{0, 0})
        {
            NetworkError("State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        if (sender != (m_UseProxy ? m_ProxyAddress : m_ServerAddress))
        {
            NetworkError("State update was received from someone else than the server. Packet was ignored. Sender "
                         "was %s",
                         sender.ToString().c_str());
            return;
        }
    }
    else if (view->GetOwnerAddress() != sender)
    {
        // Only a view's owner speaks for it.
        NetworkError("State update for view '%s' was received from %s, which does not own it. Packet was ignored.",
                     viewID.ToString().c_str(), sender.ToString().c_str());
        return;
    }
    // The stream now stands right behind the view ID, so the view reads only its own state from
    // here.
    view->ExecuteStateUpdate(in, info, id);
}

namespace
{
// Views met depth-first (components, then children in order) take the ids in
// turn; remaining ends below 0 when there were more views than ids.
void AssignViewIDsInHierarchy(Transform& transform, const NetworkViewID*& cursor, int& remaining)
{
    GameObject& gameObject = transform.GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Dazaz::Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component == nullptr || !component->Is<NetworkView>())
            continue;
        // With two IDs and three views, the third view finds 0 left and sets -1, which stops the
        // whole walk. Leftover IDs keep the count above 0, so the caller sees either mismatch as a
        // nonzero value.
        if (remaining <= 0)
        {
            remaining = -1;
            return;
        }
        // The cursor is passed by reference, so the next view goes on where this one stopped, in
        // whatever branch of the hierarchy it lies. Sender and receiver have to walk in the same
        // order for the IDs to match.
        static_cast<NetworkView*>(component)->SetViewID(*cursor++);
        --remaining;
    }
    for (int i = 0; i < int(transform.GetChildrenCount()); ++i)
    {
        AssignViewIDsInHierarchy(transform.GetChild(i), cursor, remaining);
        if (remaining < 0)
            return;
    }
}

void CallOnNetworkInstantiate(Transform& transform, UInt64 timestampMs, const net::SystemAddress& sender)
{
    GameObject& gameObject = transform.GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Dazaz::Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component == nullptr || !component->Is<MonoBehaviour>())
            continue;
        MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(component);
        // A behaviour without an instance has lost its script. It is logged against the object,
        // and the walk goes on to the remaining components.
        if (behaviour.GetInstance() == nullptr)
        {
            const core::string text = FormatString(
                "Network instantiated object, %s, has a missing script component attached", gameObject.GetName());
            LogMessage(text.c_str(), 0, "", 0, kLogModeError, gameObject.GetInstanceID());
            continue;
        }
        if (behaviour.GetScriptCache() == nullptr)
            continue;
        const ScriptMethod& method = behaviour.GetMethod(kNetworkInstantiateSlot);
        if (method.IsNull())
            continue;
        // The callback has no payload, so it gets an empty stream, with the sender and time of the
        // instantiate call. No view is involved, hence the empty view ID.
        net::BitStream empty;
        InvokeRpcMethod(behaviour, method.method, empty, sender, timestampMs, NetworkViewID());
    }
    for (int i = 0; i < int(transform.GetChildrenCount()); ++i)
        CallOnNetworkInstantiate(transform.GetChild(i), timestampMs, sender);
}
} // namespace

void NetworkManager::OnNetworkInstantiate(net::BitStream& arguments, const net::SystemAddress& sender,
                                          UInt64 timestampMs)
{
    SInt32 group = 0;
    const PlayerEntry* player = FindPlayer(sender);
    // The group is the first value of the payload and is read alone, so a call for a disabled
    // group or from an unknown sender is dropped before anything is created.
    if (!arguments.Read(group) || player == nullptr ||
        (player->receiveGroupMask & (1u << (unsigned(group) % 32u))) == 0)
    {
        NetworkInfo("Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    // Instantiate parses the payload from its start, including the group just read. It moves the
    // position again, hence the second reset before relaying.
    arguments.ResetReadPointer();
    Instantiate(arguments, sender, timestampMs);
    arguments.ResetReadPointer();
    // Mode 6 forwards the call to the other players and buffers it, so those who join later create
    // the object as well. On a client RelayRpc just logs and returns.
    RelayRpc(kRPCNetworkInstantiate, 6, NetworkViewID(), group, timestampMs, sender, &arguments);
}

// Creates a clone of a prefab named by GUID, gives its views the sender's IDs and then calls its
// scripts. It returns null if the payload, pose, prefab or component index is refused, and nothing
// has been created by then.
Object* NetworkManager::Instantiate(net::BitStream& arguments, const net::SystemAddress& sender, UInt64 timestampMs)
{
    NetworkInstantiatePayload payload;
    if (!payload.Read(arguments))
    {
        NetworkError("Network.Instantiate received a malformed message from %s", sender.ToString().c_str());
        return nullptr;
    }
    // A peer's pose is placed as it came: a NaN or infinity would spread
    // through the clone's hierarchy.
    const auto finite = [](const float* values, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            if (!std::isfinite(values[i]))
                return false;
        }
        return true;
    };
    if (!finite(payload.position, 3) || !finite(payload.rotation, 4))
    {
        NetworkError("Network.Instantiate from %s refused: position (%g, %g, %g) rotation (%g, %g, %g, %g) is not "
                     "finite",
                     sender.ToString().c_str(), payload.position[0], payload.position[1], payload.position[2],
                     payload.rotation[0], payload.rotation[1], payload.rotation[2], payload.rotation[3]);
        return nullptr;
    }
    AssetToPrefab::const_iterator found = m_AssetToPrefab.find(payload.prefab);
    if (found == m_AssetToPrefab.end())
    {
        NetworkError("Network.Instantiate on the receiving client failed because the asset couldn't be found in the "
                     "project");
        return nullptr;
    }
    GameObject* prefab = found->second;
    if (prefab == nullptr)
    {
        NetworkError("Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = prefab;
    // 255 stands for the whole prefab; any other value picks one component as the thing to clone.
    // A prefab with three components takes 0 to 2, and 3 is refused.
    if (payload.componentIndex != 255)
    {
        if (payload.componentIndex >= prefab->GetComponentCount())
        {
            NetworkError("Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        source = prefab->GetComponentPtrAtIndex(payload.componentIndex);
    }
    const Vector3f position(payload.position[0], payload.position[1], payload.position[2]);
    const Quaternionf rotation(payload.rotation[0], payload.rotation[1], payload.rotation[2], payload.rotation[3]);
    Object* clone = InstantiateObject(*source, position, rotation);
    if (clone == nullptr)
        return nullptr;
    // IDs and callbacks walk the transform hierarchy, so a cloned component is traced to its game
    // object first. Without a transform the clone is returned with neither.
    Transform* transform = nullptr;
    if (clone->Is<GameObject>())
        transform = static_cast<GameObject*>(clone)->QueryComponent<Transform>();
    else if (clone->Is<Dazaz::Component>())
        transform = static_cast<Dazaz::Component*>(clone)->GetGameObject().QueryComponent<Transform>();
    if (transform == nullptr)
        return clone;
    const NetworkViewID* cursor = payload.viewIDs.data();
    int remaining = int(payload.viewIDs.size());
    AssignViewIDsInHierarchy(*transform, cursor, remaining);
    // A mismatch is reported but the clone is kept. Too few IDs leave the last views of the walk
    // without one from this message.
    if (remaining != 0)
        NetworkError("Network.Instantiate received non-matching number of view id's as contained in prefab");
    // Has to follow the ID assignment, so that scripts find their views already carrying the IDs
    // when they are called.
    CallOnNetworkInstantiate(*transform, timestampMs, sender);
    return clone;
}

void NetworkManager::OnRemoveRpcs(const net::SystemAddress& sender)
{
    net::BitStream in(m_Packet->data.data(), m_Packet->length);
    RemoveRPCsMessage message;
    if (!message.Read(in))
    {
        NetworkError("Received a malformed remove RPCs command from %s", sender.ToString().c_str());
        return;
    }
    // A client may remove only what it sent itself.
    const int senderIndex = FindPlayerIndex(sender);
    // -1 in the message means all players, which is narrowed to the sender: the removal below gets
    // senderIndex, not the message's value. Player 3 asking with -1 removes only calls of player
    // 3, and asking for player 5 is refused.
    if (senderIndex == -1 || (message.playerIndex != -1 && message.playerIndex != senderIndex))
    {
        NetworkError("Refused remove RPCs command from %s: it names RPCs of player %d", sender.ToString().c_str(),
                     int(message.playerIndex));
        return;
    }
    RemoveRpcs(senderIndex, message.viewID, message.groupMask);
}

// The debug level sets how much is logged: errors from 0 up, NetworkInfo from 1 and NetworkFull
// from 2. At a negative level all three are silent. The test comes before the formatting, so a
// suppressed line costs little.
void NetworkManager::NetworkError(const char* format, ...)
{
    if (m_DebugLevel < 0)
        return;
    va_list args;
    va_start(args, format);
    LogFormatted(kLogModeError, format, args);
    va_end(args);
}

void NetworkManager::NetworkInfo(const char* format, ...)
{
    if (m_DebugLevel < 1)
        return;
    va_list args;
    va_start(args, format);
    LogFormatted(kLogModeLog, format, args);
    va_end(args);
}

void NetworkManager::NetworkFull(const char* format, ...)
{
    if (m_DebugLevel < 2)
        return;
    va_list args;
    va_start(args, format);
    LogFormatted(kLogModeLog, format, args);
    va_end(args);
}

// Returns -1 for an address that is not in the table. That value also reaches buffered calls and
// message info as the sender's index.
int NetworkManager::FindPlayerIndex(const net::SystemAddress& address) const
{
    for (const PlayerEntry& player : m_Players)
    {
        if (player.address == address)
            return player.playerIndex;
    }
    return -1;
}

// The result points into the player table. Adding or erasing a player can make it invalid, so
// don't keep it across a script message; OnPlayerLeft looks its entry up again for that reason.
PlayerEntry* NetworkManager::FindPlayer(const net::SystemAddress& address)
{
    for (PlayerEntry& player : m_Players)
    {
        if (player.address == address)
            return &player;
    }
    return nullptr;
}

PlayerEntry* NetworkManager::FindPlayerByIndex(int playerIndex)
{
    for (PlayerEntry& player : m_Players)
    {
        if (player.playerIndex == playerIndex)
            return &player;
    }
    return nullptr;
}

int NetworkManager::GetInitialBatchCount() const
{
    const UInt32 batchSize = m_ViewIdAllocator.GetBatchSize();
    if (batchSize == 0)
        return 1;
    // Rounds up to whole batches: 100 IDs at 50 per batch give 99 / 50 + 1 = 2, and 101 give 3. A
    // minimum of 0 still gives one batch, as does a batch size of 0 above, which also avoids the
    // division.
    return (m_MinimumAllocatableViewIDs - 1) / int(batchSize) + 1;
}

void NetworkManager::RpcRequestViewIDBatch(net::RpcParameters* parameters)
{
    static_cast<NetworkManager*>(parameters->userData)->OnRequestViewIDBatch(parameters->sender);
}

void NetworkManager::RpcReceiveViewIDBatch(net::RpcParameters* parameters)
{
    net::BitStream payload(parameters->input, (parameters->numberOfBitsOfData + 7) / 8);
    static_cast<NetworkManager*>(parameters->userData)->OnReceiveViewIDBatch(payload, parameters->sender);
}

void NetworkManager::OnRequestViewIDBatch(const net::SystemAddress& sender)
{
    const int player = FindPlayerIndex(sender);
    if (player == -1)
    {
        NetworkError("Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    // Limits how many batches one player can hold, so a client that keeps asking can't use up the
    // ID space. A refused client gets no answer.
    if (!m_ViewIdAllocator.MayAllocateBatch(player))
    {
        NetworkError("Refused view ID batch request of player %d: it already holds %d batches", player,
                     ViewIdAllocator::kMaxBatchesPerPlayer);
        return;
    }
    ReceiveViewIDBatchPayload payload;
    payload.batchIndex = m_ViewIdAllocator.AllocateBatch(player);
    net::BitStream stream;
    payload.Write(stream);
    if (m_Peer->Rpc(kRPCReceiveViewIDBatch, &stream, net::kHighPriority, net::kReliableOrdered, 0, sender, false,
                    false))
        NetworkFull("Sent batch %d of size %d to %d\n", int(payload.batchIndex), int(m_ViewIdAllocator.GetBatchSize()),
                    player);
    else
        NetworkError("Failed to send RPC batch to client!");
}

void NetworkManager::OnReceiveViewIDBatch(net::BitStream& stream, const net::SystemAddress& sender)
{
    ReceiveViewIDBatchPayload payload;
    // The payload is read first, then the sender is compared; with a proxy, m_ServerAddress holds
    // the proxy's address by now. The open request is taken off the count just for an accepted
    // batch, so a stray one leaves it as it was.
    if (payload.Read(stream) && sender == m_ServerAddress)
    {
        m_ViewIdAllocator.FeedBatch(payload.batchIndex);
        m_ViewIdAllocator.RemoveOutstandingRequest();
    }
    else
        NetworkError("Failed receiving RPC batch index");
}

// Moves the prefab table as an array of pairs, in four ways: describing the layout, reading by a
// stored type tree, reading a plain stream, and writing. The streamed reader and the writer must
// keep the same order: count, then GUID and reference for each entry.
template <class TransferFunction> void NetworkManager::TransferAssetToPrefab(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuildTransfer>)
    {
        // Left empty, because just the element type is needed to describe the layout.
        dynamic_array<AssetPrefabPair> element(kMemTempAlloc);
        transfer.TransferSTLStyleArray(element);
    }
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // One unvisited marker element: still there afterwards means the
        // stored array was absent or refused, and the table stays.
        dynamic_array<AssetPrefabPair> stored(kMemTempAlloc);
        stored.resize(1);
        transfer.TransferSTLStyleArray(stored);
        // A stored array with one pair also has size 1, but its element was visited, so it is
        // taken over. An empty stored array gives size 0 and empties the table.
        if (stored.size() == 1 && !stored[0].wasRead)
            return;
        m_AssetToPrefab.clear();
        for (const AssetPrefabPair& pair : stored)
            m_AssetToPrefab.emplace(pair.first, pair.second);
    }
    else if constexpr (TransferFunction::kIsReading)
    {
        SInt32 count = 0;
        transfer.TransferBasicData(count);
        // Checked before the table is cleared, so a bad count leaves the old entries in place. The
        // product is formed in 64 bits, where a large count can't wrap around and slip past the
        // test.
        if (count < 0 || !transfer.GetReader().CheckRemaining(UInt64(count) * kStoredAssetPrefabPairSize))
        {
            transfer.GetReader().ReportCorruptedData();
            return;
        }
        m_AssetToPrefab.clear();
        AssetPrefabPair pair;
        for (SInt32 i = 0; i < count; ++i)
        {
            pair.Transfer(transfer);
            // A repeated GUID keeps its first prefab.
            m_AssetToPrefab.emplace(pair.first, pair.second);
        }
    }
    else
    {
        SInt32 count = SInt32(m_AssetToPrefab.size());
        transfer.TransferBasicData(count);
        AssetPrefabPair pair;
        for (const AssetToPrefab::value_type& entry : m_AssetToPrefab)
        {
            pair.first = entry.first;
            pair.second = entry.second;
            pair.Transfer(transfer);
        }
    }
}

template <class TransferFunction> void NetworkManager::Transfer(TransferFunction& transfer)
{
    // The manager bases store nothing of their own.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // Remapping rewrites the prefab references in place; the GUID keys are no object
        // references and stay. The reverse table is keyed by instance ID, so it matches again only
        // after AwakeAfterLoad has rebuilt it.
        for (AssetToPrefab::value_type& entry : m_AssetToPrefab)
            transfer.Transfer(entry.second, "second", kHideInEditorMask);
    }
    else
    {
        // The order of these three is the stored order, which a plain streamed read depends on.
        TRANSFER(m_DebugLevel);
        TRANSFER(m_Sendrate);
        AssetToPrefabField field{this};
        transfer.Transfer(field, "m_AssetToPrefab", kHideInEditorMask);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

NetworkManager* GetNetworkManagerPtr()
{
    // The class is checked before the cast, so an empty slot or a manager of another class gives
    // null, and callers have to test for that.
    GameManager* manager = GetManagerFromTable(kNetworkManager);
    if (manager == nullptr || !manager->Is<NetworkManager>())
        return nullptr;
    return static_cast<NetworkManager*>(manager);
}
