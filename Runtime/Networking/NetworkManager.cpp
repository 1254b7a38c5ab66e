#include "Runtime/Networking/NetworkManager.h"

#include <cstdarg>
#include <type_traits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Networking/NetworkMessages.h"
#include "Runtime/Networking/PingTime.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/PPtrRemapTransfer.h"
#include "Runtime/serialize/SerializeGUID.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"
#include "platform/net/Peer.h"

IMPLEMENT_REGISTER_CLASS(NetworkManager, 149, 0);

namespace
{
constexpr float kDefaultSendRate = 15.0f;
constexpr int kDefaultMinimumAllocatableViewIDs = 100;
constexpr UInt32 kDefaultBatchSize = 50;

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
      m_ServerPassword(kMemNetwork), m_Players(kMemNetwork), m_DebugLevel(0), m_SendingEnabled(0)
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
    if (resetSecurity)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword("", 0);
    }
    m_Players.clear();
    m_PeerType = kDisconnected;
    m_MessageQueueRunning = true;
    m_SendingEnabled = 0;
    m_ServerAddress = net::SystemAddress();
    m_ServerPassword.clear();
    m_PlayerIndex = -1;
    m_HighestPlayerID = 0;
    m_LastSendTime = -1.0f;
}

void NetworkManager::ResetNetworkState()
{
    const InputManager* input = GetInputManager();
    if (input == nullptr || !(input->GetShouldQuit() || input->GetShouldUnload()))
        return;
    Disconnect(100, true);
    m_MinimumAllocatableViewIDs = kDefaultMinimumAllocatableViewIDs;
    SyncJobFence(m_PingFence);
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
    switch (messageId)
    {
    case net::kIdUnconnectedPing:
        break;
    case net::kIdRpc:
        if (const char* error = m_Peer->HandleRpcPacket(m_Packet->data.data(), m_Packet->length, sender))
            NetworkError("%s", error);
        break;
    default:
        NetworkError("Unhandled message %d from %s", messageId, sender.ToString().c_str());
        break;
    }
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

PlayerEntry* NetworkManager::FindPlayer(int playerIndex)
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
