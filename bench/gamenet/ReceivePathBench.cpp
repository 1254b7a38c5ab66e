// The connection's receive path over a 64 MiB enciphered stream of 200-byte
// data messages, read in 8 KiB pieces as the receive thread reads them:
// deciphering, cutting and parsing, against RC4 alone over the same bytes in
// the same run, so the results read as a ratio.
//   ./build/bench/bench_gamenet --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/Core/ByteArrayHolder.h"
#include "game/Core/ByteBuffer.h"
#include "game/Net/NetClient.h"
#include "game/Net/Rc4Cipher.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/GameServerDouble.h"
#include "tests/support/ScriptWorld.h"

namespace receive_path_bench
{
// Builds one enciphered stream on first use and times two ways of consuming it. Both benchmarks
// call GetStream first, because building the stream also starts the runtime that their managed
// objects need. Each pass then restarts the cipher from the key, walks the stream in read-sized
// pieces and counts the same number of bytes, so the two rates can be divided.
constexpr size_t kStreamBytes = 64u << 20;
constexpr size_t kMessageBytes = 200;
constexpr size_t kReadBytes = 8192;
const std::string kKey = "bench-key";

struct Stream
{
    std::vector<uint8_t> cipherText;

    Stream()
    {
        ScriptWorld::StartRuntime("bench_gamenet");
        GameWire body;
        // The block is 200 - 16 - 12 = 172 bytes, leaving 28 for everything else in the message.
        // The total has to be exactly kMessageBytes, since the count check divides by it.
        body.I32(1).I32(2).Block(std::vector<uint8_t>(kMessageBytes - 16 - 12, 0x5A));
        const std::vector<uint8_t> message = GameWire::Message(80, body.bytes);
        while (cipherText.size() + message.size() <= kStreamBytes)
            cipherText.insert(cipherText.end(), message.begin(), message.end());
        // One keystream runs across all 335,544 messages, so a reader must decipher in order from
        // the first byte.
        TestRc4(kKey).Apply(cipherText.data(), cipherText.size());
    }
};

Stream& GetStream()
{
    static Stream stream;
    return stream;
}

ByteArrayHolder* KeyMaterial()
{
    auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(kKey.size()));
    for (size_t n = 0; n < kKey.size(); ++n)
        bytes->Data()[n] = static_cast<uint8_t>(kKey[n]);
    return ro2ded::New<ByteArrayHolder>(bytes);
}

void ReceiveDecipherCutParse(benchmark::State& state)
{
    Stream& stream = GetStream();
    auto* client = ro2ded::New<NetClient>();
    client->Awake();
    // A logged-in client: its messages are parsed and handled.
    client->handshakeDone.store(true);
    client->loginDone.store(true);
    for (auto _ : state)
    {
        // RC4's state moves on with the data, so each pass sets the key again to match the start
        // of the stream.
        client->SetCipherKey(KeyMaterial());
        NetClient::messagesReceived = 0;
        // One buffer lasts the whole pass because reads do not end on message bounds: 8192 bytes
        // hold 40 messages and 192 bytes of the next.
        auto* accumulation = ro2ded::New<ByteBuffer>();
        for (size_t at = 0; at < stream.cipherText.size(); at += kReadBytes)
        {
            const size_t n = std::min(kReadBytes, stream.cipherText.size() - at);
            client->AppendReceived(accumulation, stream.cipherText.data() + at, static_cast<int32_t>(n));
            client->ProcessMessages(accumulation);
        }
        if (NetClient::messagesReceived.load() != static_cast<int64_t>(stream.cipherText.size() / kMessageBytes))
            state.SkipWithError("messages were lost");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stream.cipherText.size()));
}

void Rc4Alone(benchmark::State& state)
{
    Stream& stream = GetStream();
    std::vector<uint8_t> chunk(kReadBytes);
    for (auto _ : state)
    {
        auto* key = ro2ded::New<ByteBuffer>();
        key->WriteUtf8(System::String::New(kKey));
        auto* cipher = ro2ded::New<Rc4Cipher>(key);
        for (size_t at = 0; at < stream.cipherText.size(); at += kReadBytes)
        {
            const size_t n = std::min(kReadBytes, stream.cipherText.size() - at);
            // XorBytes works in place, so it gets a copy and the shared stream stays enciphered
            // for later passes. The copy is part of the measured time.
            std::memcpy(chunk.data(), stream.cipherText.data() + at, n);
            cipher->XorBytes(chunk.data(), static_cast<int32_t>(n));
            benchmark::DoNotOptimize(chunk.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stream.cipherText.size()));
}

BENCHMARK(ReceiveDecipherCutParse)->Unit(benchmark::kMillisecond);
BENCHMARK(Rc4Alone)->Unit(benchmark::kMillisecond);
} // namespace receive_path_bench
