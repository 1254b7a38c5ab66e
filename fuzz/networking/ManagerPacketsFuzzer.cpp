// Feeds random packets to a running server manager from a connected player:
// direct (state messages, remove commands, inits, RPCs with the built-in
// instantiate and destroy payloads), relayed by the proxy (135 with any inner
// message) and as the master server's answers (host lists, identifiers,
// texts, redirects). A handler may refuse; reading outside the packet or
// allocating by an unchecked count is a finding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Networking/MasterServerInterface.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkMessages.h"
#include "Runtime/Networking/NetworkView.h"
#include "fuzz/FuzzConsole.h"
#include "platform/net/Peer.h"
#include "tests/support/ObjectWorld.h"

namespace manager_packets_fuzzer
{
struct World
{
    NetworkManager* server = nullptr;
    MasterServerInterface* master = nullptr;
    net::Peer player;
    NetworkView* view = nullptr;

    World()
    {
        fuzz_console::Silence();
        StartObjectWorld([](TypeRegistry&) {});
        server = CreateObject<NetworkManager>();
        server->Reset();
        master = CreateObject<MasterServerInterface>();
        SetManagerPtrInContext(kNetworkManager, server);
        SetManagerPtrInContext(kMasterServerInterface, master);
        server->GetPeer()->Startup(4, 0);
        server->SetPeerType(NetworkManager::kServer);
        server->SetPlayerIndex(0);
        server->SetSendGroupMask(0xFFFFFFFFu);
        player.Startup(1, 0);
        player.Connect("127.0.0.1", server->GetPeer()->GetInternalId().port, "", 0);
        net::BitStream init;
        ClientInitMessage().Write(init);
        player.Send(init, net::kHighPriority, net::kReliableOrdered, 0, server->GetPeer()->GetInternalId(), false);
        server->NetworkUpdate();
        Drain();

        // A view of the player's, observing a transform.
        GameObject* go = CreateObject<GameObject>();
        go->AddComponentInternal(CreateObject<Transform>());
        view = CreateObject<NetworkView>();
        go->AddComponentInternal(view);
        view->SetObserved(go->QueryComponent<Transform>());
        go->Activate();
        view->SetViewID(NetworkViewID::Allocated(1));
        server->SetProxyAddress(player.GetInternalId());
    }

    void Drain()
    {
        while (net::Packet* p = player.Receive())
            player.DeallocatePacket(p);
    }
};
} // namespace manager_packets_fuzzer

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static manager_packets_fuzzer::World world;
    if (size < 2 || size > (1u << 16))
        return 0;
    const uint8_t selector = data[0];
    net::BitStream packet;
    packet.WriteBytes(data + 1, size - 1);
    const net::SystemAddress serverAddress = world.server->GetPeer()->GetInternalId();
    switch (selector % 3)
    {
    case 0:
        world.server->SetUseProxy(false);
        break;
    case 1:
    {
        // From the proxy: the first six bytes name the source.
        world.server->SetUseProxy(true);
        net::BitStream wrapped;
        wrapped.Write(UInt8(kRelayedFromPeer));
        wrapped.WriteBytes(data + 1, size - 1);
        packet = wrapped;
        break;
    }
    default:
    {
        net::Packet answer;
        answer.systemAddress = world.player.GetInternalId();
        answer.data.assign(data + 1, data + size);
        answer.length = uint32_t(size - 1);
        answer.bitSize = answer.length * 8;
        world.master->ProcessPacket(answer);
        // As in a frame: the managers' updates take what the answer caused
        // (a connection attempt to the named master server answers at once).
        world.server->NetworkUpdate();
        world.master->NetworkUpdate();
        world.Drain();
        return 0;
    }
    }
    world.player.Send(packet, net::kHighPriority, net::kReliableOrdered, 0, serverAddress, false);
    world.server->NetworkUpdate();
    world.Drain();
    // A disconnect or a destroy may have ended the session: start it again.
    if (world.server->GetPlayers().empty() || !world.player.IsConnected(serverAddress))
    {
        world.player.Shutdown(0);
        world.server->NetworkUpdate();
        world.player.Startup(1, 0);
        world.player.Connect("127.0.0.1", serverAddress.port, "", 0);
        net::BitStream init;
        ClientInitMessage().Write(init);
        world.player.Send(init, net::kHighPriority, net::kReliableOrdered, 0, serverAddress, false);
        world.server->NetworkUpdate();
        world.Drain();
    }
    return 0;
}
