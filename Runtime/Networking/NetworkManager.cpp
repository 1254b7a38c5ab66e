#include "Runtime/Networking/NetworkManager.h"

#include <cstdarg>
#include <cstring>
#include <type_traits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/SendMessageToAllGameObjects.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Networking/NetworkMessages.h"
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

MessageIdentifier kOnServerInitialized("OnServerInitialized", MessageIdentifier::kSendToScripts,
                                       GetPlainTypeRecord(kPlainTypeInt), "NetworkPlayer");
MessageIdentifier kOnPlayerConnected("OnPlayerConnected", MessageIdentifier::kSendToScripts,
                                     GetPlainTypeRecord(kPlainTypeInt), "NetworkPlayer");
MessageIdentifier kOnConnectedToServer("OnConnectedToServer", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnPlayerDisconnected("OnPlayerDisconnected", MessageIdentifier::kSendToScripts,
                                        GetPlainTypeRecord(kPlainTypeInt), "NetworkPlayer");
MessageIdentifier kOnDisconnectedFromServer("OnDisconnectedFromServer", MessageIdentifier::kSendToScripts,
                                            GetPlainTypeRecord(kPlainTypeInt), "NetworkDisconnection");
MessageIdentifier kOnFailedToConnect("OnFailedToConnect", MessageIdentifier::kSendToScripts,
                                     GetPlainTypeRecord(kPlainTypeInt), "NetworkConnectionError");

namespace
{
constexpr float kDefaultSendRate = 15.0f;
constexpr int kDefaultMinimumAllocatableViewIDs = 100;
constexpr UInt32 kDefaultBatchSize = 50;
constexpr UInt16 kDefaultFacilitatorPort = 50005;
constexpr UInt16 kDefaultConnTesterPort = 10737;
constexpr UInt16 kDefaultProxyPort = 10746;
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
constexpr UInt64 kStoredAssetPrefabPairSize = 16 + kPPtrStoredSize;

struct AssetToPrefabField
{
    NetworkManager* manager;
    static const char* GetTypeString() { return "map"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        manager->TransferAssetToPrefab(transfer);
    }
};

void LogFormatted(int mode, const char* format, va_list args)
{
    const core::string text = FormatStringVA(format, args);
    LogMessage(text.c_str(), 0, "", 0, mode, 0);
}
} // namespace

NetworkManager::NetworkManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_MessageQueueRunning(true), m_Sendrate(kDefaultSendRate), m_LastSendTime(-1.0f),
      m_PeerType(kDisconnected), m_PlayerIndex(-1), m_HighestPlayerID(0),
      m_MinimumAllocatableViewIDs(kDefaultMinimumAllocatableViewIDs), m_Peer(nullptr), m_Packet(nullptr),
      m_ServerPassword(kMemNetwork), m_Players(kMemNetwork), m_DebugLevel(0),
      m_SendingEnabled(0), m_FacilitatorAddress{0, kDefaultFacilitatorPort},
      m_ConnTesterAddress{0, kDefaultConnTesterPort}, m_ProxyAddress{0, kDefaultProxyPort}, m_UseProxy(false),
      m_ProxyPassword(kMemNetwork)
{
    m_ViewIdAllocator.Initialize(kDefaultBatchSize, kDefaultMinimumAllocatableViewIDs, 0, -1);
    m_Peer = net::Peer::Create();
    // The order names the built-in RPCs on the wire.
    m_Peer->RegisterRpc(kRPCNetworkInstantiate, nullptr, this);
    m_Peer->RegisterRpc(kRPCReceiveViewIDBatch, &RpcReceiveViewIDBatch, this);
    m_Peer->RegisterRpc(kRPCRequestViewIDBatch, &RpcRequestViewIDBatch, this);
    m_Peer->RegisterRpc(kRPCNetworkDestroy, nullptr, this);
    Disconnect(0, true);
}

NetworkManager::~NetworkManager()
{
    ReleaseQueuedPings();
    if (m_Peer != nullptr)
        net::Peer::Destroy(m_Peer);
}

void NetworkManager::Reset()
{
    Super::Reset();
    m_DebugLevel = 0;
    m_Sendrate = kDefaultSendRate;
    m_AssetToPrefab.clear();
    m_PrefabToAsset.clear();
}

void NetworkManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    m_PrefabToAsset.clear();
    for (const AssetToPrefab::value_type& entry : m_AssetToPrefab)
        m_PrefabToAsset.emplace(entry.second.GetInstanceID(), entry.first);
}

void NetworkManager::CleanupBeforeDestroy()
{
    if (m_Peer != nullptr)
    {
        net::Peer::Destroy(m_Peer);
        m_Peer = nullptr;
    }
    SyncJobFence(m_PingFence);
    ReleaseQueuedPings();
    Super::CleanupBeforeDestroy();
}

void NetworkManager::ReleaseQueuedPings()
{
    for (PingTime* ping : m_PingQueue)
        ping->Release();
    m_PingQueue.clear();
}

void NetworkManager::Disconnect(int blockMilliseconds, bool resetSecurity)
{
    if (m_Peer == nullptr)
        return;
    m_Peer->Shutdown(unsigned(blockMilliseconds < 0 ? 0 : blockMilliseconds), 0, net::kLowPriority);
    if (m_PeerType == kServer || m_PeerType == kClient)
        SendToEveryone(kOnDisconnectedFromServer, net::kIdDisconnectionNotification);
    if (resetSecurity)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword("", 0);
    }
    m_Players.clear();
    m_PeerType = kDisconnected;
    m_MessageQueueRunning = true;
    m_SendingEnabled = 0;
    m_BufferedRpcs.clear();
    m_ServerAddress = net::SystemAddress();
    m_ServerPassword.clear();
    m_PlayerIndex = -1;
    m_HighestPlayerID = 0;
    m_LastSendTime = -1.0f;
    m_UsedScopeIndices.clear();
}

void NetworkManager::ResetNetworkState()
{
    const InputManager* input = GetInputManager();
    if (input == nullptr || !(input->GetShouldQuit() || input->GetShouldUnload()))
        return;
    Disconnect(100, true);
    m_MinimumAllocatableViewIDs = kDefaultMinimumAllocatableViewIDs;
    m_FacilitatorAddress = net::SystemAddress{0, kDefaultFacilitatorPort};
    m_ConnTesterAddress = net::SystemAddress{0, kDefaultConnTesterPort};
    SyncJobFence(m_PingFence);
    m_ProxyAddress = net::SystemAddress{0, kDefaultProxyPort};
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

void NetworkManager::QueuePing(PingTime* ping)
{
    if (ping == nullptr)
        return;
    ping->Retain();
    m_PingQueue.push_back(ping);
}

void NetworkManager::NetworkUpdate()
{
    m_Packet = nullptr;
    if (m_MessageQueueRunning && m_Peer != nullptr)
        m_Packet = m_Peer->Receive();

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
        int id = m_Packet->length > 0 ? m_Packet->data[0] : -1;
        if (id == net::kIdTimestamp && m_Packet->length >= 10)
            id = m_Packet->data[9];
        ProcessPacket(id);
        m_Peer->DeallocatePacket(m_Packet);
        m_Packet = m_MessageQueueRunning ? m_Peer->Receive() : nullptr;
    }
}

void NetworkManager::ProcessPacket(int messageId)
{
    const net::SystemAddress sender = m_Packet->systemAddress;
    const std::string senderText = sender.ToString();
    switch (messageId)
    {
    case net::kIdUnconnectedPing:
        break;
    case net::kIdRpc:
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
        if (sender == m_ConnTesterAddress)
            break;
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
    case kServerInit:
        OnServerInit();
        break;
    case kRemoveRPCs:
        OnRemoveRpcs(sender);
        break;
    case kClientInit:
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

int NetworkManager::Connect(const char* host, UInt16 port, const char* password)
{
    const size_t passwordLength = password != nullptr ? strlen(password) : 0;
    if (m_UseProxy)
    {
        const std::string proxy = m_ProxyAddress.ToString(false);
        if (!m_Peer->Connect(proxy.c_str(), m_ProxyAddress.port, m_ProxyPassword.c_str(), int(m_ProxyPassword.size()),
                             0, kConnectAttempts, kConnectAttemptIntervalMs))
        {
            NetworkError("Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString().c_str());
            return -2;
        }
        NetworkInfo("Sent connect request to proxy at %s\n", m_ProxyAddress.ToString().c_str());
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

void NetworkManager::OnConnectionAccepted(const net::SystemAddress& sender)
{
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
        message.serverAddress = m_ServerAddress;
        message.password = m_ServerPassword;
        message.natPluginAttached = false;
        message.Write(init);
        NetworkInfo("Sending init req. to %s, relayed through proxy", m_ServerAddress.ToString().c_str());
        sent = m_Peer->Send(init, net::kHighPriority, net::kReliableOrdered, 0, sender, false);
    }
    else
    {
        ClientInitMessage().Write(init);
        sent = m_Peer->Send(init, net::kHighPriority, net::kReliableOrdered, 0, sender, false);
        m_ServerAddress = sender;
    }
    if (!sent)
        NetworkError("Failed to send client init to server.");
    NetworkInfo("Connected to %s\n", sender.ToString().c_str());
}

void NetworkManager::OnConnectionEnded(const net::SystemAddress& sender, int id)
{
    if ((sender == m_MasterServerAddressCopy || sender == m_PreviousFacilitatorAddress) && m_PeerType == kServer)
        return;
    if (sender == m_ConnTesterAddress)
        return;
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
        NetworkInfo("A client has disconnected from this server. Player ID %d, IP %s", FindPlayerIndex(sender),
                    sender.ToString().c_str());
        OnPlayerLeft(sender);
        return;
    }
    LogString("The server has disconnected from the client. Most likely the server has shut down.");
    OnServerLost(id);
}

void NetworkManager::OnClientInit(const net::SystemAddress& relayedAddress)
{
    const net::SystemAddress sender = m_Packet->systemAddress;
    const int index = ++m_HighestPlayerID;
    net::BitStream in(m_Packet->data.data(), m_Packet->length);
    ClientInitMessage client;
    if (relayedAddress.IsUnassigned())
    {
        if (client.Read(in))
            NetworkFull("Network protocol version %d connected", int(client.protocolVersion));
    }

    PlayerEntry player;
    player.playerIndex = index;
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
    for (int i = 0; i < batches; ++i)
        reply.batches.push_back(m_ViewIdAllocator.AllocateBatch(index));
    NetworkFull("Allocated %d batches of size %d for player %d", batches, int(reply.batchSize), index);
    net::BitStream out;
    reply.Write(out);
    net::BitStream wrapped;
    const net::BitStream* send = &out;
    if (player.relayed)
    {
        WriteRelayToPeer(wrapped, relayedAddress, out.GetData(), out.GetNumberOfBytesUsed());
        send = &wrapped;
    }
    if (m_Peer->Send(*send, net::kHighPriority, net::kReliableOrdered, 0, sender, false))
        NetworkInfo("Sent initalization to player %d", index);
    else
        NetworkError("Failed to send initialization message to new client");

    SendBufferedRpcs(player);
    SendToEveryone(kOnPlayerConnected, index);
}

void NetworkManager::OnServerInit()
{
    net::BitStream in(m_Packet->data.data(), m_Packet->length);
    ServerInitMessage init;
    if (!init.Read(in))
    {
        NetworkError("Received a malformed server initialization from %s", m_Packet->systemAddress.ToString().c_str());
        return;
    }
    m_ViewIdAllocator.Initialize(init.batchSize, m_MinimumAllocatableViewIDs, int(init.serverPlayerIndex),
                                 int(init.assignedPlayerIndex));
    for (UInt32 batch : init.batches)
        m_ViewIdAllocator.FeedBatch(batch);
    m_PlayerIndex = int(init.assignedPlayerIndex);

    PlayerEntry server;
    server.playerIndex = int(init.serverPlayerIndex);
    server.scopeIndex = 0;
    server.address = m_Packet->systemAddress;
    m_Players.push_back(server);
    m_PeerType = kClient;
    m_SendingEnabled = 0xFFFFFFFFu;
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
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
    FindPlayer(address)->disconnected = true;
    SendToEveryone(kOnPlayerDisconnected, index);
    // A handler may have changed the table: look the entry up again.
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        if (m_Players[i].address != address)
            continue;
        const int scope = m_Players[i].scopeIndex;
        if (scope >= 0 && size_t(scope) < m_UsedScopeIndices.size())
            m_UsedScopeIndices[size_t(scope)] = false;
        m_Players.erase(m_Players.begin() + i);
        break;
    }
}

void NetworkManager::OnServerLost(int reason)
{
    SendToEveryone(kOnDisconnectedFromServer, reason);
    m_PeerType = kDisconnected;
    m_Players.clear();
}

int NetworkManager::AllocateScopeIndex()
{
    for (size_t i = 0; i < m_UsedScopeIndices.size(); ++i)
    {
        if (!m_UsedScopeIndices[i])
        {
            m_UsedScopeIndices[i] = true;
            return int(i);
        }
    }
    m_UsedScopeIndices.push_back(true);
    return int(m_UsedScopeIndices.size() - 1);
}

bool NetworkManager::IsPlayerReceivingGroup(const net::SystemAddress& address, int group)
{
    if (const PlayerEntry* player = FindPlayer(address))
        return (player->sendGroupMask & (1u << (unsigned(group) % 32u))) != 0;
    NetworkInfo("NetworkPlayer instance not found for address %s, probably not connected", address.ToString().c_str());
    return false;
}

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
    NetworkFull("Relay RPC - name: %s - mode %d - sender %s", name, mode & 3, sender.ToString().c_str());
    if (m_PeerType != kServer)
        return;
    if (((mode - 1) & 2) == 0)
        SendToAllPlayers(name, arguments, net::kHighPriority, sender, timestampMs, group);
    if ((mode & 4) != 0)
        AddBufferedRpc(name, FindPlayerIndex(sender), viewID, group, arguments);
}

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
        if (!SendRpcTo(player, rpc.name.c_str(), &rpc.arguments, net::kHighPriority, now != 0 ? now : 1))
            LogString(player.relayed ? "Couldn't send buffered RPCs to proxied client"
                                     : "Couldn't send buffered RPCs to client");
    }
}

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
        it = m_BufferedRpcs.erase(it);
        ++removed;
    }
    NetworkInfo("%d RPC function were removed with RemoveRPC", removed);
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
    if (senderIndex == -1 || (message.playerIndex != -1 && message.playerIndex != senderIndex))
    {
        NetworkError("Refused remove RPCs command from %s: it names RPCs of player %d", sender.ToString().c_str(),
                     int(message.playerIndex));
        return;
    }
    RemoveRpcs(senderIndex, message.viewID, message.groupMask);
}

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

int NetworkManager::FindPlayerIndex(const net::SystemAddress& address) const
{
    for (const PlayerEntry& player : m_Players)
    {
        if (player.address == address)
            return player.playerIndex;
    }
    return -1;
}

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
    if (payload.Read(stream) && sender == m_ServerAddress)
    {
        m_ViewIdAllocator.FeedBatch(payload.batchIndex);
        m_ViewIdAllocator.RemoveOutstandingRequest();
    }
    else
        NetworkError("Failed receiving RPC batch index");
}

template <class TransferFunction> void NetworkManager::TransferAssetToPrefab(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuildTransfer>)
    {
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
        for (AssetToPrefab::value_type& entry : m_AssetToPrefab)
            transfer.Transfer(entry.second, "second", kHideInEditorMask);
    }
    else
    {
        TRANSFER(m_DebugLevel);
        TRANSFER(m_Sendrate);
        AssetToPrefabField field{this};
        transfer.Transfer(field, "m_AssetToPrefab", kHideInEditorMask);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

NetworkManager* GetNetworkManagerPtr()
{
    GameManager* manager = GetManagerFromTable(kNetworkManager);
    if (manager == nullptr || !manager->Is<NetworkManager>())
        return nullptr;
    return static_cast<NetworkManager*>(manager);
}
