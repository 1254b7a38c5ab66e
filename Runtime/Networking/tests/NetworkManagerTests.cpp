#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "Runtime/Networking/MasterServerInterface.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkMessages.h"
#include "Runtime/serialize/GenerateIDFunctor.h"
#include "Runtime/serialize/PPtrRemapTransfer.h"
#include "platform/net/Peer.h"

namespace network_manager_tests
{
using namespace settings_test;

namespace
{
// The stored form of the manager, written independently of its transfer.
std::vector<UInt8> EncodeSettings(int debugLevel, float sendRate, const std::vector<std::pair<GUID, SInt32>>& entries,
                                  bool bigEndian = false)
{
    ByteWriter out;
    out.bigEndian = bigEndian;
    out.Int(UInt32(debugLevel));
    out.Float(sendRate);
    out.Int(UInt32(entries.size()));
    for (const auto& entry : entries)
    {
        for (UInt32 word : entry.first.data)
            out.Int(word);
        out.Reference(entry.second);
    }
    return out.out;
}

std::vector<SInt32> PrefabIDs(NetworkManager& manager)
{
    std::vector<SInt32> ids;
    for (const auto& entry : manager.GetAssetToPrefab())
        ids.push_back(entry.second.GetInstanceID());
    return ids;
}

// The stored form of a manager without its prefab table.
struct SettingsWithoutTable
{
    int m_DebugLevel = 2;
    float m_Sendrate = 30.0f;
    static const char* GetTypeString() { return "NetworkManager"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_DebugLevel);
        TRANSFER(m_Sendrate);
    }
};

} // namespace

class NetworkManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUpSettingsRegistry();
        manager = Create<NetworkManager>();
        ASSERT_NE(nullptr, manager);
        manager->Reset();
    }
    void TearDown() override { Object::Delete(manager); }

    NetworkManager* manager = nullptr;
};

TEST_F(NetworkManagerTest, DefaultsAndRegistration)
{
    EXPECT_EQ(0, manager->GetDebugLevel());
    EXPECT_EQ(15.0f, manager->GetSendRate());
    EXPECT_TRUE(manager->GetAssetToPrefab().empty());
    EXPECT_TRUE(manager->SkipInReferenceScan());
    EXPECT_EQ(NetworkManager::kDisconnected, manager->GetPeerType());
    EXPECT_EQ(-1, manager->GetPlayerIndex());
    EXPECT_EQ(2, manager->GetInitialBatchCount());
    EXPECT_STREQ("NetworkManager", manager->GetTypeRecord()->className);
    Created<MasterServerInterface> master;
    EXPECT_STREQ("MasterServerInterface", master.object->GetTypeRecord()->className);
}

TEST_F(NetworkManagerTest, PlainAndSwappedReadsKeepTheFirstOfARepeatedGUID)
{
    const GUID a(1, 0, 0, 0), b(0, 0, 0, 2);
    const std::vector<std::pair<GUID, SInt32>> entries = {{a, 10}, {b, 20}, {a, 30}};
    for (bool swapped : {false, true})
    {
        const std::vector<UInt8> data = EncodeSettings(1, 20.0f, entries, swapped);
        ASSERT_TRUE(swapped ? ReadObject<SwappedBinaryReadTransfer>(*manager, data)
                            : ReadObject<BinaryReadTransfer>(*manager, data));
        EXPECT_EQ(1, manager->GetDebugLevel());
        EXPECT_EQ(20.0f, manager->GetSendRate());
        // Ordered by GUID: (0,0,0,2) before (1,0,0,0); a keeps prefab 10.
        EXPECT_EQ((std::vector<SInt32>{20, 10}), PrefabIDs(*manager));
    }
}

TEST_F(NetworkManagerTest, UnresolvedPrefabStaysAndTheReverseMapKeepsTheFirstGUID)
{
    const GUID a(5, 0, 0, 0), b(6, 0, 0, 0);
    // 777 names no loaded object; 40 is used by two GUIDs.
    ASSERT_TRUE(ReadObject<BinaryReadTransfer>(*manager,
                                               EncodeSettings(0, 15.0f, {{a, 40}, {b, 40}, {GUID(7, 0, 0, 0), 777}})));
    EXPECT_EQ(3u, manager->GetAssetToPrefab().size());
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(2u, manager->GetPrefabToAsset().size());
    EXPECT_EQ(a, manager->GetPrefabToAsset().at(40));
    EXPECT_EQ(1u, manager->GetPrefabToAsset().count(777));
}

TEST_F(NetworkManagerTest, DamagedCountIsRefusedWithoutLosingTheTable)
{
    manager->GetAssetToPrefab()[GUID(9, 9, 9, 9)] = PPtr<GameObject>::FromInstanceID(3);
    for (UInt32 count : {0xFFFFFFFFu, 1000u})
    {
        ByteWriter out;
        out.Int(0);
        out.Float(15.0f);
        out.Int(count);
        EXPECT_FALSE(ReadObject<BinaryReadTransfer>(*manager, out.out));
        EXPECT_EQ((std::vector<SInt32>{3}), PrefabIDs(*manager));
    }
}

TEST_F(NetworkManagerTest, WriteAndTypeTreeRoundTrip)
{
    manager->SetDebugLevel(2);
    manager->SetSendRate(25.0f);
    manager->GetAssetToPrefab()[GUID(3, 0, 0, 0)] = PPtr<GameObject>::FromInstanceID(8);
    manager->GetAssetToPrefab()[GUID(1, 2, 3, 4)] = PPtr<GameObject>::FromInstanceID(6);
    EXPECT_EQ(EncodeSettings(2, 25.0f, {{GUID(1, 2, 3, 4), 6}, {GUID(3, 0, 0, 0), 8}}), WriteObject(*manager));

    TypeTree tree;
    GenerateTypeTree(*manager, tree, 0);
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("NetworkManager", root.Type());
    const TypeTreeIterator debug = FindChild(root, "m_DebugLevel");
    EXPECT_STREQ("int", debug.Type());
    EXPECT_EQ(4, debug.Node().m_ByteSize);
    EXPECT_EQ(4, FindChild(root, "m_Sendrate").Node().m_ByteSize);
    const TypeTreeIterator table = FindChild(root, "m_AssetToPrefab");
    EXPECT_STREQ("map", table.Type());
    EXPECT_EQ(1u, table.Node().m_MetaFlag & 1u);
    const TypeTreeIterator pair = table.FirstChild().FirstChild().NextSibling();
    EXPECT_STREQ("pair", pair.Type());
    EXPECT_STREQ("GUID", FindChild(pair, "first").Type());
    EXPECT_STREQ("PPtr<GameObject>", FindChild(pair, "second").Type());
    EXPECT_EQ(1u, FindChild(pair, "second").Node().m_MetaFlag & 1u);

    Created<NetworkManager> copy;
    copy.object->Reset();
    ReadThroughTypeTree(*manager, *copy.object);
    EXPECT_EQ(2, copy.object->GetDebugLevel());
    EXPECT_EQ(25.0f, copy.object->GetSendRate());
    EXPECT_EQ((std::vector<SInt32>{6, 8}), PrefabIDs(*copy.object));
}

TEST_F(NetworkManagerTest, TypeTreeDataWithoutTheTableLeavesItAlone)
{
    manager->GetAssetToPrefab()[GUID(4, 0, 0, 0)] = PPtr<GameObject>::FromInstanceID(12);
    SettingsWithoutTable stored;
    ReadThroughTypeTree(stored, *manager);
    EXPECT_EQ(2, manager->GetDebugLevel());
    EXPECT_EQ(30.0f, manager->GetSendRate());
    EXPECT_EQ((std::vector<SInt32>{12}), PrefabIDs(*manager));
}

namespace
{
class ShiftingFunctor : public GenerateIDFunctor
{
public:
    InstanceID GenerateInstanceID(InstanceID id, SInt32) override
    {
        seen.push_back(id);
        return id + 100;
    }
    std::vector<InstanceID> seen;
};
} // namespace

TEST_F(NetworkManagerTest, ReferencePassVisitsOnlyThePrefabs)
{
    manager->GetAssetToPrefab()[GUID(2, 0, 0, 0)] = PPtr<GameObject>::FromInstanceID(5);
    manager->GetAssetToPrefab()[GUID(1, 0, 0, 0)] = PPtr<GameObject>::FromInstanceID(7);
    ShiftingFunctor functor;
    PPtrRemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&functor);
    manager->TransferRemapPPtrs(remap);
    EXPECT_EQ((std::vector<InstanceID>{7, 5}), functor.seen);
    EXPECT_EQ((std::vector<SInt32>{107, 105}), PrefabIDs(*manager));
}

namespace
{
int NextId(net::Peer& peer)
{
    net::Packet* p = peer.Receive();
    if (p == nullptr)
        return -1;
    const int id = p->data.empty() ? -1 : p->data[0];
    peer.DeallocatePacket(p);
    return id;
}
} // namespace

// A server manager and a client manager on loopback peers: the client asks
// for a batch, the server answers, the client feeds it.
TEST_F(NetworkManagerTest, ViewIDBatchRequestsAreAnsweredBoundedAndOnlyTakenFromTheServer)
{
    Created<NetworkManager> clientHolder;
    NetworkManager& server = *manager;
    NetworkManager& client = *clientHolder.object;
    net::Peer& serverPeer = *server.GetPeer();
    net::Peer& clientPeer = *client.GetPeer();
    ASSERT_TRUE(serverPeer.Startup(4, 0));
    ASSERT_TRUE(clientPeer.Startup(1, 0));
    ASSERT_TRUE(clientPeer.Connect("127.0.0.1", serverPeer.GetInternalId().port, "", 0));
    EXPECT_EQ(net::kIdConnectionAccepted, NextId(clientPeer));
    EXPECT_EQ(net::kIdNewIncomingConnection, NextId(serverPeer));

    server.SetPeerType(NetworkManager::kServer);
    server.SetPlayerIndex(0);
    server.GetViewIdAllocator().Initialize(50, 100, 0, 0);
    PlayerEntry entry;
    entry.playerIndex = 1;
    entry.address = clientPeer.GetInternalId();
    server.GetPlayers().push_back(entry);
    for (int i = 0; i < server.GetInitialBatchCount(); ++i)
        server.GetViewIdAllocator().AllocateBatch(1);

    client.SetPeerType(NetworkManager::kClient);
    client.SetServerAddress(serverPeer.GetInternalId());
    client.GetViewIdAllocator().Initialize(50, 100, 0, 1);
    client.GetViewIdAllocator().FeedBatch(0);
    client.GetViewIdAllocator().FeedBatch(1);
    client.GetViewIdAllocator().AddOutstandingRequest();

    ASSERT_TRUE(clientPeer.Rpc(kRPCRequestViewIDBatch, nullptr, net::kHighPriority, net::kReliableOrdered, 0,
                               serverPeer.GetInternalId(), false, false));
    server.NetworkUpdate();
    client.NetworkUpdate();
    ASSERT_EQ(3u, client.GetViewIdAllocator().GetOwnBatches().size());
    EXPECT_EQ(2u, client.GetViewIdAllocator().GetOwnBatches()[2]);
    EXPECT_EQ(0, client.GetViewIdAllocator().GetOutstandingRequests());
    EXPECT_EQ(1, client.GetViewIdAllocator().FindOwner(NetworkViewID::Allocated(120)));
    EXPECT_EQ(1, server.GetViewIdAllocator().FindOwner(NetworkViewID::Allocated(120)));

    // A batch from anyone but the server changes nothing.
    {
        LogCapture log;
        net::BitStream payload;
        ReceiveViewIDBatchPayload{7}.Write(payload);
        client.OnReceiveViewIDBatch(payload, net::SystemAddress{0x7F000001u, 1});
        net::BitStream empty;
        client.SetServerAddress(serverPeer.GetInternalId());
        client.OnReceiveViewIDBatch(empty, serverPeer.GetInternalId());
        EXPECT_EQ(2, log.CountMessages("Failed receiving RPC batch index", kLogTypeError));
        EXPECT_EQ(3u, client.GetViewIdAllocator().GetOwnBatches().size());
    }

    // A stranger and a player at its bound are refused.
    {
        LogCapture log;
        server.OnRequestViewIDBatch(net::SystemAddress{0x7F000001u, 2});
        EXPECT_EQ(
            1, log.CountMessages("Failed to send RPC batch to because he is not in the player list!", kLogTypeError));
        while (server.GetViewIdAllocator().MayAllocateBatch(1))
            server.GetViewIdAllocator().AllocateBatch(1);
        const size_t allocated = server.GetViewIdAllocator().GetBatchOwners().size();
        server.OnRequestViewIDBatch(clientPeer.GetInternalId());
        EXPECT_EQ(1, log.CountMessages("Refused view ID batch request of player 1", kLogTypeError));
        EXPECT_EQ(allocated, server.GetViewIdAllocator().GetBatchOwners().size());
        EXPECT_EQ(-1, NextId(clientPeer));
    }
}

TEST_F(NetworkManagerTest, UnknownAndShortTimestampedPacketsAreLogged)
{
    net::Peer sender;
    ASSERT_TRUE(manager->GetPeer()->Startup(2, 0));
    ASSERT_TRUE(sender.Startup(1, 0));
    ASSERT_TRUE(sender.Connect("127.0.0.1", manager->GetPeer()->GetInternalId().port, "", 0));
    NextId(sender);
    NextId(*manager->GetPeer());
    net::BitStream shortTimed;
    shortTimed.Write(UInt8(27));
    shortTimed.Write(UInt32(1));
    sender.Send(shortTimed, net::kHighPriority, net::kReliableOrdered, 0, manager->GetPeer()->GetInternalId(), false);
    LogCapture log;
    manager->NetworkUpdate();
    EXPECT_EQ(1, log.CountMessages("Unhandled message 27 from 127.0.0.1", kLogTypeError));
}
} // namespace network_manager_tests
