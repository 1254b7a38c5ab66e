#pragma once

#include <deque>
#include <map>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Networking/ViewIdAllocator.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/jobs/JobFence.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/utilities/GUID.h"
#include "Runtime/serialize/SerializeTraits.h"
#include "platform/net/BitStream.h"
#include "platform/net/NetAddress.h"

class GameObject;
class PingTime;
namespace net
{
class Peer;
struct Packet;
struct RpcParameters;
} // namespace net

// One connected player as the server or client knows it.
struct PlayerEntry
{
    int playerIndex = -1;
    net::SystemAddress address;
    net::PeerGuid guid;
    // Groups the player receives (bit g: group g).
    UInt32 mayReceiveGroups = 0xFFFFFFFFu;
    // Reached through the proxy.
    bool relayed = false;
};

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

    // Logging of this layer by the debug level.
    void NetworkError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void NetworkInfo(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void NetworkFull(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Player table.
    int FindPlayerIndex(const net::SystemAddress& address) const;
    PlayerEntry* FindPlayer(int playerIndex);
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
    const JobFence& GetPingFence() const { return m_PingFence; }

    net::Peer* GetPeer() { return m_Peer; }
    PeerType GetPeerType() const { return m_PeerType; }
    // Set by the start-up operations (server start, client handshake).
    void SetPeerType(PeerType type) { m_PeerType = type; }
    void SetPlayerIndex(int index) { m_PlayerIndex = index; }
    int GetPlayerIndex() const { return m_PlayerIndex; }
    const net::SystemAddress& GetServerAddress() const { return m_ServerAddress; }
    void SetServerAddress(const net::SystemAddress& address) { m_ServerAddress = address; }
    net::BitStream& GetBitStream() { return m_BitStream; }
    bool GetMessageQueueRunning() const { return m_MessageQueueRunning; }
    void SetMessageQueueRunning(bool running) { m_MessageQueueRunning = running; }

    int GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }
    int GetMinimumAllocatableViewIDs() const { return m_MinimumAllocatableViewIDs; }

    AssetToPrefab& GetAssetToPrefab() { return m_AssetToPrefab; }
    const PrefabToAsset& GetPrefabToAsset() const { return m_PrefabToAsset; }

    // Transfer of the prefab table (the "map" node's body).
    template <class TransferFunction> void TransferAssetToPrefab(TransferFunction& transfer);

private:
    static void RpcRequestViewIDBatch(net::RpcParameters* parameters);
    static void RpcReceiveViewIDBatch(net::RpcParameters* parameters);
    void ReleaseQueuedPings();

    bool m_MessageQueueRunning;
    float m_Sendrate;
    float m_LastSendTime;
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
    std::deque<PingTime*> m_PingQueue;
    JobFence m_PingFence;
    AssetToPrefab m_AssetToPrefab;
    PrefabToAsset m_PrefabToAsset;
};

NetworkManager* GetNetworkManagerPtr();
