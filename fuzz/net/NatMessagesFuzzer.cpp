// Feeds random bytes as the punch-through kit's messages to the plug-ins
// that read them, on peers of the in-process network: a facilitator
// (punch requests, NAT-type requests) with a server and a client joined to
// it, each with the punch-through client (the facilitator's connect-at
// message). The first byte picks the receiver (and with bit 2 keeps the
// message's own first byte in place of the receiver's id), the next eight
// are the sender's guid, the rest is the message after its id. Every packet
// the peers pass on is received; a connection the message made is closed
// after the input, so every input meets the same network. A damaged message
// is dropped; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz/net/FuzzNatNetwork.h"
#include "platform/net/MessageIds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace net;
    namespace n = nat_messages_fuzzer;
    static n::Network network;
    if (size < 9 || size > 4096)
        return 0;
    // 0: the facilitator hears a punch request from the client, 1: a NAT-type
    // request, 2: the client, 3: the server hears a connect-at from the
    // facilitator.
    const int receiver = data[0] & 3;
    const uint8_t ids[4] = {kIdNatPunchRequest, kIdNatTypeRequest, kIdNatConnectAt, kIdNatConnectAt};
    Peer* to = receiver < 2 ? &network.facilitator : receiver == 2 ? &network.client : &network.server;
    auto packet = std::make_unique<Packet>();
    packet->systemAddress = SystemAddress::Loopback(receiver < 2 ? n::kClientPort : n::kFacilitatorPort);
    std::memcpy(&packet->guid.g, data + 1, 8);
    const bool ownId = (data[0] & 4) != 0;
    if (!ownId)
        packet->data.push_back(ids[receiver]);
    packet->data.insert(packet->data.end(), data + 9, data + size);
    packet->length = uint32_t(packet->data.size());
    packet->bitSize = packet->length * 8;
    to->Deliver(std::move(packet));
    network.Settle();
    if (network.client.IsConnected(network.server.GetInternalId()))
        network.client.CloseConnection(network.server.GetInternalId(), true);
    network.Settle();
    return 0;
}
