// Feeds random bytes to every reader of data a peer sends: the engine
// messages, the built-in RPC payloads, view ids, database tables, the delta packer against a
// base taken from the input, and the kit's RPC decoding. A reader may refuse;
// reading outside the data or allocating by an unchecked count is a finding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Networking/NetworkMessages.h"
#include "Runtime/Networking/StateDeltaPacker.h"
#include "platform/net/BitStream.h"
#include "platform/net/Peer.h"
#include "platform/net/RemoteDatabase.h"
#include "platform/net/StringCompressor.h"

namespace
{
void RpcSink(net::RpcParameters* parameters)
{
    net::BitStream payload(parameters->input, (parameters->numberOfBitsOfData + 7) / 8);
    NetworkInstantiatePayload instantiate;
    instantiate.Read(payload);
}

void ReadState(net::BitStream& stream, const uint8_t* base, int baseSize)
{
    dynamic_array<UInt8> output(kMemTempAlloc);
    StateDeltaPacker packer(stream, &output, base, baseSize, true);
    SInt32 i = 0;
    float f = 0;
    Vector3f v(0, 0, 0);
    Quaternionf q(0, 0, 0, 1);
    bool b = false;
    UInt8 byte = 0;
    NetworkViewID id;
    char text[33] = {};
    packer.Serialize(i);
    packer.Serialize(f, 0.01f);
    packer.Serialize(v, 0.0f);
    packer.Serialize(q, 0.0f);
    packer.Serialize(b);
    packer.Serialize(byte);
    packer.Serialize(id);
    packer.Serialize(text, 32);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1u << 16))
        return 0;
    // First byte: which reader; the rest: the message.
    const uint8_t selector = data[0];
    net::BitStream stream(data + 1, size - 1);
    switch (selector % 13)
    {
    case 0:
        ServerInitMessage().Read(stream);
        break;
    case 1:
        RemoveRPCsMessage().Read(stream);
        break;
    case 2:
        ClientInitThroughProxyMessage().Read(stream);
        break;
    case 3:
        RelayedFromPeer().Parse(data + 1, size - 1);
        break;
    case 4:
        MasterServerTextMessage().Read(stream);
        MasterServerAddressesMessage().Read(stream);
        break;
    case 5:
        NetworkInstantiatePayload().Read(stream);
        break;
    case 6:
    {
        NetworkViewID id;
        while (id.Read(stream))
        {
        }
        break;
    }
    case 7:
        ProxyInitAnswer().Read(stream);
        TesterListenPortMessage().Read(stream);
        MasterServerRowIDMessage().Read(stream);
        break;
    case 8:
    {
        // The base is the second half of the data.
        const size_t half = (size - 1) / 2;
        net::BitStream first(data + 1, half);
        ReadState(first, data + 1 + half, int(size - 1 - half));
        break;
    }
    case 9:
        ReadState(stream, nullptr, 0);
        break;
    case 10:
    {
        static net::Peer* peer = []
        {
            net::Peer* p = net::Peer::Create();
            p->RegisterRpc(kRPCNetworkInstantiate, &RpcSink);
            return p;
        }();
        peer->HandleRpcPacket(data + 1, uint32_t(size - 1), net::SystemAddress::Loopback(1));
        break;
    }
    default:
    {
        std::string text;
        net::StringCompressor::Decode(text, 4096, stream);
        break;
    }
    }
    return 0;
}
