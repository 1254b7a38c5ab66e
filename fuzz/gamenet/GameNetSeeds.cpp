// Writes the seed corpus of the receive-path fuzzer: streams of whole
// messages of every kind the client parses (handshake, hello, login, notice,
// state, entry list, routed and broadcast data, and the ones it skips), read
// in pieces of a few sizes, plain and enciphered with the input's own key.
//   fuzz_gamenet_seeds <root>  ->  <root>/receive_path/*
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/GameServerDouble.h"

namespace game_net_seeds
{
using Bytes = std::vector<uint8_t>;

Bytes AllKinds()
{
    std::vector<Bytes> messages;
    messages.push_back(GameWire::Message(2, GameWire().Map({{"v", "1"}}).I32(3).I32(1).Block({1, 2, 3, 4}).bytes));
    messages.push_back(GameWire::Message(16, GameWire().Str("hello").I32(1024).I32(2048).bytes));
    messages.push_back(
        GameWire::Message(33, GameWire().Map({{"k", "v"}}).I32(1).I32(2).U8(1).Str("host:8080").I32(1).Str("n").bytes));
    messages.push_back(GameWire::Message(35, GameWire().I32(7).Str("notice").bytes));
    messages.push_back(GameWire::Message(39, GameWire().U8(2).Str("state").bytes));
    messages.push_back(GameWire::Message(52, GameWire()
                                                 .Map({{"a", "1"}})
                                                 .I32(3)
                                                 .I32(1)
                                                 .Map({})
                                                 .Str("t1")
                                                 .I32(-1)
                                                 .Str("t2")
                                                 .I32(4)
                                                 .I32(5)
                                                 .I32(6)
                                                 .U8(7)
                                                 .U8(255)
                                                 .Str("t3")
                                                 .bytes));
    messages.push_back(GameWire::Message(80, GameWire().I32(7).I32(8).Block(Bytes(40, 0x11)).bytes, 0, 0, 1));
    messages.push_back(
        GameWire::Message(82, GameWire().F64(12.5).I32(5).I32(2).I32(10).I32(11).Block({5, 6}).bytes, 44, 0, 1));
    messages.push_back(GameWire::Message(6, {}));
    messages.push_back(GameWire::Message(113, GameWire().I32(0).bytes));
    messages.push_back(GameWire::Message(200, GameWire().I32(0).bytes));
    Bytes all;
    for (const Bytes& message : messages)
        all.insert(all.end(), message.begin(), message.end());
    return all;
}

// The fuzzer's layout: bit 0 of the first byte asks for the cipher, keyed
// with the first two bytes; the second byte sets the read size.
bool Write(const std::string& path, uint8_t flags, uint8_t pieces, Bytes stream)
{
    if (flags & 1)
        TestRc4(std::string{char(flags), char(pieces)}).Apply(stream.data(), stream.size());
    std::ofstream out(path, std::ios::binary);
    out.put(char(flags));
    out.put(char(pieces));
    out.write(reinterpret_cast<const char*>(stream.data()), std::streamsize(stream.size()));
    return bool(out);
}
} // namespace game_net_seeds

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <corpus root>\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/receive_path";
    mkdir(argv[1], 0755);
    mkdir(dir.c_str(), 0755);
    const game_net_seeds::Bytes stream = game_net_seeds::AllKinds();
    bool ok = true;
    for (uint8_t flags : {0, 1})
        for (uint8_t pieces : {0, 1, 255})
            ok &= game_net_seeds::Write(dir + "/stream" + std::to_string(flags) + "-" + std::to_string(pieces), flags,
                                        pieces, stream);
    return ok ? 0 : 1;
}
