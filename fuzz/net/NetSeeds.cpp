// Writes the seed corpus of the punch-through fuzzer: the kit's messages as
// its plug-ins write them, over the fuzzer's own network (so the guids and
// addresses are its peers'): a punch request for the server and one for a
// guid nobody has, a NAT-type request, and connect-at messages naming the
// server (as initiator and not), the client itself and an address where no
// peer listens; and a connect-at cut short.
//   fuzz_net_seeds <root>  ->  <root>/nat_messages/*
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/net/FuzzNatNetwork.h"
#include "platform/net/BitStream.h"

namespace net_seeds
{
using namespace net;

// The receiver byte, the sender's guid, the message after its id.
bool Write(const std::string& path, uint8_t receiver, PeerGuid sender, const BitStream& body)
{
    std::ofstream out(path, std::ios::binary);
    out.put(char(receiver));
    out.write(reinterpret_cast<const char*>(&sender.g), 8);
    out.write(reinterpret_cast<const char*>(body.GetData()), std::streamsize(body.GetNumberOfBytesUsed()));
    return bool(out);
}

// The connect-at body as the facilitator writes it.
BitStream ConnectAt(uint8_t initiator, const SystemAddress& other, PeerGuid guid)
{
    BitStream s;
    s.Write(initiator);
    s.Write(uint32_t(~other.ip));
    s.Write(other.port);
    s.Write(guid.g);
    return s;
}
} // namespace net_seeds

int main(int argc, char** argv)
{
    using namespace net;
    namespace s = net_seeds;
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <corpus root>\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/nat_messages";
    mkdir(argv[1], 0755);
    mkdir(dir.c_str(), 0755);
    nat_messages_fuzzer::Network network;
    const PeerGuid client = network.client.GetGuid();
    const PeerGuid server = network.server.GetGuid();
    const PeerGuid facilitator = network.facilitator.GetGuid();
    bool ok = true;
    BitStream known;
    known.Write(server.g);
    ok &= s::Write(dir + "/punch-request", 0, client, known);
    BitStream unknown;
    unknown.Write(uint64_t(0x0102030405060708ull));
    ok &= s::Write(dir + "/punch-request-unknown", 0, client, unknown);
    ok &= s::Write(dir + "/type-request", 1, client, BitStream());
    ok &= s::Write(dir + "/connect-at-initiator", 2, facilitator,
                   s::ConnectAt(1, network.server.GetInternalId(), server));
    ok &=
        s::Write(dir + "/connect-at-waiting", 3, facilitator, s::ConnectAt(0, network.client.GetInternalId(), client));
    ok &= s::Write(dir + "/connect-at-self", 2, facilitator, s::ConnectAt(1, network.client.GetInternalId(), client));
    ok &= s::Write(dir + "/connect-at-nobody", 2, facilitator, s::ConnectAt(1, SystemAddress::Loopback(41999), server));
    BitStream cut;
    cut.Write(uint8_t(1));
    cut.Write(uint16_t(7));
    ok &= s::Write(dir + "/connect-at-cut", 2, facilitator, cut);
    return ok ? 0 : 1;
}
