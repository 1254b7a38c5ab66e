#pragma once

#include <deque>
#include <list>
#include <map>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Networking/ViewIdAllocator.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/jobs/JobFence.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/utilities/GUID.h"
#include "Runtime/serialize/SerializeTraits.h"
#include "platform/net/BitStream.h"
#include "platform/net/MessageIds.h"
#include "platform/net/NatPunchthrough.h"
#include "platform/net/NetAddress.h"

class GameObject;
class ConnectionTester;
class MessageIdentifier;
class NetworkView;
class Object;
class PingTime;
class Transform;
namespace net
{
class Peer;
struct Packet;
struct RpcParameters;
} // namespace net

// One connected player as the server or client knows it (a client knows
// only the server).
struct PlayerEntry
{
    int playerIndex = -1;
    // Bit of this player in every view's scope and initial-state sets.
    int scopeIndex = 0;
    net::SystemAddress address;
    net::PeerGuid guid;
    // Groups whose state and instantiations are accepted from the player.
    UInt32 receiveGroupMask = 0xFFFFFFFFu;
    // Groups whose RPCs and state are sent to the player.
    UInt32 sendGroupMask = 0xFFFFFFFFu;
    // Set while the player's departure is announced.
    bool disconnected = false;
    // Reached through the proxy.
    bool relayed = false;
};

// An RPC a server keeps for players that join later, in arrival order.
struct BufferedRpc
{
    core::string name;
    NetworkViewID viewID;
    int playerIndex = -1;
    int group = 0;
    net::BitStream arguments;
};

// Script messages of the layer, sent to every active game object.
extern MessageIdentifier kOnServerInitialized;      // NetworkPlayer
extern MessageIdentifier kOnPlayerConnected;        // NetworkPlayer
extern MessageIdentifier kOnConnectedToServer;      // none
extern MessageIdentifier kOnPlayerDisconnected;     // NetworkPlayer
extern MessageIdentifier kOnDisconnectedFromServer; // NetworkDisconnection
extern MessageIdentifier kOnFailedToConnect;        // NetworkConnectionError

// The process-wide manager of the legacy peer-to-peer layer: the kit peer,
// the peer type, the player table, the view-id batches, the ping queue and the
// serialized settings (debug level, send rate, the prefab table that network
// instantiation resolves GUIDs with).
class NetworkManager : public GlobalGameManager
{
    REGISTER_CLASS(NetworkManager, GlobalGameManager);
    DECLARE_OBJECT_SERIALIZE()

public:
    enum PeerType
    {
        kDisconnected = 0,
        kServer = 1,
        kClient = 2
    };
    typedef std::map<GUID, PPtr<GameObject>> AssetToPrefab;
    typedef std::map<InstanceID, GUID> PrefabToAsset;

    NetworkManager(MemoryLabel label, ObjectCreationMode mode);
    ~NetworkManager() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;
    bool SkipInReferenceScan() const override { return true; }

    void NetworkUpdate() override;
    void ResetNetworkState() override;
    void Disconnect(int blockMilliseconds, bool resetSecurity);

    // Dispatch of the current packet by id.
    void ProcessPacket(int messageId);
    // Connects to a server (through the proxy when it is on): 0, or -2 when
    // the proxy cannot be asked, -3 when the server cannot.
    int Connect(const char* host, UInt16 port, const char* password);

    // Handshake and departures.
    // The client's message is read from `in` (after the id) when given.
    void OnClientInit(const net::SystemAddress& relayedAddress, net::BitStream* in = nullptr);
    void OnServerInit();
    void OnPlayerLeft(const net::SystemAddress& address);
    void OnServerLost(int reason);
    int AllocateScopeIndex();
    bool IsPlayerReceivingGroup(const net::SystemAddress& address, int group);

    // RPCs: fan-out, relay by mode, the buffer for late joiners.
    // Timestamps are kit milliseconds, 0 for none.
    void SendToAllPlayers(const char* name, const net::BitStream* arguments, net::PacketPriority priority,
                          const net::SystemAddress& excluded, UInt64 timestampMs, int group);
    void RelayRpc(const char* name, int mode, const NetworkViewID& viewID, int group, UInt64 timestampMs,
                  const net::SystemAddress& sender, const net::BitStream* arguments);
    void AddBufferedRpc(const char* name, int playerIndex, const NetworkViewID& viewID, int group,
                        const net::BitStream* arguments);
    void SendBufferedRpcs(const PlayerEntry& player);
    // Player -1 and the all-zero id match any; the group mask selects groups.
    void RemoveRpcs(int playerIndex, const NetworkViewID& viewID, UInt32 groupMask);
    void OnRemoveRpcs(const net::SystemAddress& sender);
    const std::list<BufferedRpc>& GetBufferedRpcs() const { return m_BufferedRpcs; }
    // Handler of "__RPCNetworkDestroy".
    void OnNetworkDestroy(net::BitStream& arguments, const net::SystemAddress& sender);

    // Views: listed while enabled (state-synchronised or not), all of them
    // until destroyed.
    void AddView(NetworkView& view);
    void RemoveView(NetworkView& view, bool destroying);
    NetworkView* FindView(const NetworkViewID& viewID);
    // Messages 127 and 128 held in the bytes, from the sender.
    void OnStateMessage(const net::SystemAddress& sender, const UInt8* data, size_t length);

    // Network instantiation: the handler of "__RPCNetworkInstantiate" and the
    // local clone it makes (null when nothing was made).
    void OnNetworkInstantiate(net::BitStream& arguments, const net::SystemAddress& sender, UInt64 timestampMs);
    Object* Instantiate(net::BitStream& arguments, const net::SystemAddress& sender, UInt64 timestampMs);

    // Logging of this layer by the debug level.
    void NetworkError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void NetworkInfo(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void NetworkFull(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Player table.
    int FindPlayerIndex(const net::SystemAddress& address) const;
    PlayerEntry* FindPlayer(const net::SystemAddress& address);
    PlayerEntry* FindPlayerByIndex(int playerIndex);
    dynamic_array<PlayerEntry>& GetPlayers() { return m_Players; }

    // View-id batches: the server's answer to a request, the client's intake.
    void OnRequestViewIDBatch(const net::SystemAddress& sender);
    void OnReceiveViewIDBatch(net::BitStream& payload, const net::SystemAddress& sender);
    // The count of initial batches a new client gets.
    int GetInitialBatchCount() const;
    ViewIdAllocator& GetViewIdAllocator() { return m_ViewIdAllocator; }

    // Ping queue: takes a reference; one ping job runs at a time.
    void QueuePing(PingTime* ping);
    size_t GetQueuedPingCount() const { return m_PingQueue.size(); }

    net::Peer* GetPeer() { return m_Peer; }
    PeerType GetPeerType() const { return m_PeerType; }
    // Set by the start-up operations (server start, client handshake).
    void SetPeerType(PeerType type) { m_PeerType = type; }
    void SetPlayerIndex(int index) { m_PlayerIndex = index; }
    int GetPlayerIndex() const { return m_PlayerIndex; }
    const net::SystemAddress& GetServerAddress() const { return m_ServerAddress; }
    void SetServerAddress(const net::SystemAddress& address) { m_ServerAddress = address; }
    void SetMessageQueueRunning(bool running) { m_MessageQueueRunning = running; }
    UInt32 GetSendGroupMask() const { return m_SendingEnabled; }
    void SetSendGroupMask(UInt32 mask) { m_SendingEnabled = mask; }
    const std::vector<bool>& GetUsedScopeIndices() const { return m_UsedScopeIndices; }

    // NAT punch-through as the start-up operations leave it.
    void AttachNatPlugin();
    bool IsNatPluginAttached() const { return m_NatPluginAttached; }
    // Pings to the target's internal addresses went out at `now`.
    void StartNatInternalConnect(double now);
    bool IsNatInternalConnectPending() const { return m_NatInternalConnectPending; }
    void StartNatPunchthrough();
    void ChangeFacilitator(const net::SystemAddress& facilitator);
    // Messages 135 and 136.
    void OnRelayedMessage(const net::SystemAddress& sender);
    void OnProxyInit(const net::SystemAddress& sender);
    UInt16 GetRelayPort() const { return m_RelayPort; }
    // The port this peer listens on, 0 when it is not running.
    UInt32 GetListenPort() const;

    // Starts a connection test when none runs (NAT type or public address);
    // the tester status (-1 before any test).
    int TestConnection(bool natTypeTest);
    int GetTesterStatus() const { return m_TesterStatus; }

    // Proxy, facilitator and tester settings.
    const net::SystemAddress& GetProxyAddress() const { return m_ProxyAddress; }
    void SetProxyAddress(const net::SystemAddress& address) { m_ProxyAddress = address; }
    bool GetUseProxy() const { return m_UseProxy; }
    void SetUseProxy(bool use) { m_UseProxy = use; }
    const net::SystemAddress& GetFacilitatorAddress() const { return m_FacilitatorAddress; }
    void SetFacilitatorAddress(const net::SystemAddress& address) { m_FacilitatorAddress = address; }
    // The server a NAT punch-through reaches, set by the script-facing start-up.
    void SetNatTargetGuid(const net::PeerGuid& guid) { m_NatTargetGuid = guid; }
    const net::SystemAddress& GetConnectionTesterAddress() const { return m_ConnTesterAddress; }
    void SetConnectionTesterAddress(const net::SystemAddress& address) { m_ConnTesterAddress = address; }
    // The master server's old address after a redirect (its loss is ignored).
    void SetMasterServerAddressCopy(const net::SystemAddress& address) { m_MasterServerAddressCopy = address; }

    int GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }

    AssetToPrefab& GetAssetToPrefab() { return m_AssetToPrefab; }
    const PrefabToAsset& GetPrefabToAsset() const { return m_PrefabToAsset; }

    // Transfer of the prefab table (the "map" node's body).
    template <class TransferFunction> void TransferAssetToPrefab(TransferFunction& transfer);

private:
    static void RpcRequestViewIDBatch(net::RpcParameters* parameters);
    static void RpcReceiveViewIDBatch(net::RpcParameters* parameters);
    static void RpcNetworkDestroy(net::RpcParameters* parameters);
    static void RpcNetworkInstantiate(net::RpcParameters* parameters);
    void ReleaseQueuedPings();
    void SendViewStates();
    void UnlinkViews();
    void OnConnectionAccepted(const net::SystemAddress& sender);
    void OnConnectionEnded(const net::SystemAddress& sender, int id);
    void FailedToConnect(int error);
    // Sends to the player directly, or through the proxy when it is relayed.
    bool SendRpcTo(const PlayerEntry& player, const char* name, const net::BitStream* arguments,
                   net::PacketPriority priority, UInt64 timestampMs);

    bool m_MessageQueueRunning;
    float m_Sendrate;
    double m_LastSendTime;
    PeerType m_PeerType;
    int m_PlayerIndex;
    int m_HighestPlayerID;
    int m_MinimumAllocatableViewIDs;
    net::Peer* m_Peer;
    net::Packet* m_Packet;
    net::BitStream m_BitStream;
    net::SystemAddress m_ServerAddress;
    core::string m_ServerPassword;
    dynamic_array<PlayerEntry> m_Players;
    int m_DebugLevel;
    ViewIdAllocator m_ViewIdAllocator;
    UInt32 m_SendingEnabled;
    std::list<BufferedRpc> m_BufferedRpcs;
    net::NatPunchthroughClient m_NatPunchthrough;
    bool m_NatPluginAttached;
    net::PeerGuid m_NatTargetGuid;
    bool m_NatInternalConnectPending;
    double m_NatInternalConnectStart;
    ConnectionTester* m_ConnTester;
    int m_TesterStatus;
    UInt16 m_RelayPort;
    std::vector<NetworkView*> m_SyncViews;
    std::vector<NetworkView*> m_NonSyncViews;
    std::vector<NetworkView*> m_AllViews;
    std::vector<bool> m_UsedScopeIndices;
    net::SystemAddress m_FacilitatorAddress;
    net::SystemAddress m_PreviousFacilitatorAddress;
    net::SystemAddress m_MasterServerAddressCopy;
    net::SystemAddress m_ConnTesterAddress;
    net::SystemAddress m_ProxyAddress;
    bool m_UseProxy;
    core::string m_ProxyPassword;
    std::deque<PingTime*> m_PingQueue;
    JobFence m_PingFence;
    AssetToPrefab m_AssetToPrefab;
    PrefabToAsset m_PrefabToAsset;
};

NetworkManager* GetNetworkManagerPtr();
