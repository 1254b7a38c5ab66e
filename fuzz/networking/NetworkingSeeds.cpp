// Writes the seed corpus of the peer-message fuzzer: one valid message for
// each of its readers, behind the selector byte.
//   fuzz_networking_seeds <root>  ->  <root>/peer_messages/*,
//                                     <root>/manager_packets/*
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Networking/NetworkMessages.h"
#include "Runtime/Networking/StateDeltaPacker.h"
#include "platform/net/RemoteDatabase.h"
#include "platform/net/StringCompressor.h"

namespace networking_seeds
{
// Builds messages in bit streams and stores each as one file, the selector byte first and then the
// stream's used bytes. Two tables pair selectors with streams, one for each corpus folder. In the
// first the selector is the slot number; in the second it is set by hand, because several packets
// share one. The second part reuses the database table serialized into slot 11, so the first table
// has to be filled before it.
bool Write(const std::string& path, uint8_t selector, const net::BitStream& stream)
{
    std::ofstream out(path, std::ios::binary);
    out.put(char(selector));
    out.write(reinterpret_cast<const char*>(stream.GetData()), std::streamsize(stream.GetNumberOfBytesUsed()));
    return bool(out);
}
} // namespace networking_seeds

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <corpus root>\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/peer_messages";
    mkdir(argv[1], 0755);
    mkdir(dir.c_str(), 0755);
    // The fuzzer picks its reader by selector % 13, which leaves the slot numbers 0 to 12 as they
    // are.
    std::vector<std::pair<uint8_t, net::BitStream>> seeds(13);
    for (size_t i = 0; i < seeds.size(); ++i)
        seeds[i].first = uint8_t(i);
    ServerInitMessage init;
    init.batchSize = 50;
    init.batches = {0, 1};
    init.Write(seeds[0].second);
    RemoveRPCsMessage remove;
    remove.viewID = NetworkViewID::Scene(3, 1000);
    remove.Write(seeds[1].second);
    ClientInitThroughProxyMessage proxyInit;
    proxyInit.serverAddress = net::SystemAddress::Loopback(25000);
    proxyInit.password = "pw";
    proxyInit.Write(seeds[2].second);
    const UInt8 inner[] = {27, 0, 0, 0, 0, 0, 0, 0, 1, 127, 0x40, 0x05};
    net::BitStream relayed;
    relayed.Write(UInt8(kRelayedFromPeer));
    WriteNetworkAddress(relayed, net::SystemAddress::Loopback(9));
    relayed.WriteBytes(inner, sizeof(inner));
    seeds[3].second = relayed;
    MasterServerTextMessage text;
    text.text = "hello";
    text.Write(seeds[4].second);
    MasterServerAddressesMessage addresses;
    // Slot 4 holds two messages in a row, since its reader takes a text message and then an
    // addresses message from one stream.
    addresses.Write(seeds[4].second);
    NetworkInstantiatePayload instantiate;
    instantiate.viewIDs = {NetworkViewID::Allocated(5), NetworkViewID::Allocated(20000)};
    instantiate.Write(seeds[5].second);
    // Two ids back to back, because the reader of slot 6 loops until a read fails.
    NetworkViewID::Scene(16, 5).Write(seeds[6].second);
    NetworkViewID::Allocated(16384).Write(seeds[6].second);
    ProxyInitAnswer answer;
    answer.relayPort = 10746;
    answer.Write(seeds[7].second);
    {
        // Plain state, then its delta against itself.
        dynamic_array<UInt8> base(kMemTempAlloc);
        net::BitStream plain;
        StateDeltaPacker writer(plain, &base, nullptr, 0, false);
        SInt32 i = 4;
        float f = 1.5f;
        Vector3f v(1, 2, 3);
        Quaternionf q(0, 0, 0, 1);
        bool b = true;
        UInt8 byte = 9;
        NetworkViewID id = NetworkViewID::Allocated(77);
        char name[33] = "seed";
        // Order, types and precisions match ReadState in PeerMessagesFuzzer.cpp; a field changed
        // here has to change there too.
        writer.Serialize(i);
        writer.Serialize(f, 0.01f);
        writer.Serialize(v, 0.0f);
        writer.Serialize(q, 0.0f);
        writer.Serialize(b);
        writer.Serialize(byte);
        writer.Serialize(id);
        writer.Serialize(name, 32);
        seeds[9].second = plain;
        // The reader of slot 8 cuts its bytes in the middle, the first part as the stream and the
        // rest as the base: of 41 message bytes, 20 go to the stream and 21 to the base.
        net::BitStream halves = plain;
        halves.WriteBytes(base.data(), base.size());
        seeds[8].second = halves;
    }
    {
        net::BitStream rpc;
        rpc.Write(UInt8(11));
        net::StringCompressor::Encode(kRPCNetworkInstantiate, rpc);
        rpc.Write(true);
        rpc.Write(UInt64(1234));
        // The payload gets its own stream first, because its length in bits has to be written
        // ahead of it.
        net::BitStream payload;
        instantiate.Write(payload);
        rpc.Write(UInt32(payload.GetNumberOfBitsUsed()));
        rpc.WriteStream(payload);
        seeds[10].second = rpc;
    }
    {
        net::DataTable table;
        table.columns = {{"name", net::DataTable::kString}, {"players", net::DataTable::kNumeric}};
        net::DataTable::Row row;
        row.id = 1;
        row.cells.resize(2);
        row.cells[0].isEmpty = false;
        row.cells[0].text = "harbour";
        table.rows = {row};
        table.Serialize(seeds[11].second);
    }
    net::StringCompressor::Encode("text", seeds[12].second);
    bool ok = true;
    // A failed write clears ok but doesn't stop the loop, so the other seeds are still written and
    // the exit code is 1.
    for (const auto& seed : seeds)
        ok &= networking_seeds::Write(dir + "/seed" + std::to_string(seed.first), seed.first, seed.second);

    // The manager's packets: selector 0 direct, 1 relayed (source first), 2
    // from the master server.
    const std::string managerDir = std::string(argv[1]) + "/manager_packets";
    mkdir(managerDir.c_str(), 0755);
    std::vector<std::pair<uint8_t, net::BitStream>> packets(5);
    WriteTimestampedId(packets[0].second, 1000, kStateInitial, false);
    // The same id that the manager fuzzer gives its own view, so the state message names a view
    // that exists there.
    NetworkViewID::Allocated(1).Write(packets[0].second);
    for (int i = 0; i < 10; ++i)
        packets[0].second.Write(float(i));
    RemoveRPCsMessage removeAll;
    removeAll.groupMask = 0xFFFFFFFFu;
    removeAll.Write(packets[1].second);
    packets[2].first = 1;
    // The fuzzer puts the kRelayedFromPeer byte in front itself for selector 1, so this packet
    // starts with the source's address and not with a message id.
    WriteNetworkAddress(packets[2].second, net::SystemAddress{0x0A000001u, 4000});
    packets[2].second.Write(UInt8(kClientInit));
    packets[2].second.Write(UInt32(1));
    packets[2].second.Write(UInt32(1));
    packets[3].first = 2;
    packets[3].second.Write(UInt8(78));
    // Rewound so that the copy below takes the table from its first bit.
    seeds[11].second.ResetReadPointer();
    packets[3].second.WriteStream(seeds[11].second);
    packets[4].first = 2;
    MasterServerTextMessage greeting;
    greeting.text = "hello";
    greeting.Write(packets[4].second);
    for (size_t i = 0; i < packets.size(); ++i)
        ok &= networking_seeds::Write(managerDir + "/seed" + std::to_string(i), packets[i].first, packets[i].second);
    return ok ? 0 : 1;
}
