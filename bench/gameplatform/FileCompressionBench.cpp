// FileCompression::Decompress of a multi-megabyte buffer against plain zlib
// inflate of the same bytes into a buffer of the known size, in the same run.
// The goal: at least 80% of the baseline's throughput.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/Platform/FileCompression.h"
#include "platform/ro2ded/Runtime.h"

namespace file_compression_bench
{
// Generates a repeatable plain buffer, compresses it once and times two ways of unpacking the
// result. Packed also starts the runtime, so both benchmarks call it before their timed loops.
// Both count plain bytes, not packed ones, so their rates compare directly.
constexpr size_t kPlainSize = 8u << 20;

// Text-like records with some noise: compresses about 4:1, as game data does.
const std::vector<uint8_t>& Plain()
{
    static const std::vector<uint8_t> plain = []
    {
        std::vector<uint8_t> bytes(kPlainSize);
        uint32_t seed = 12345;
        const char words[] = "bundle index revision asset scene texture mesh clip shader ";
        for (size_t i = 0; i < bytes.size(); ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            // About one byte in sixteen, when the top four bits of seed are zero, is noise. The
            // rest step through the 59 characters of words by seven, shifted by 0 to 7: i = 10
            // with a shift of 3 gives 73 % 59 = 14, the first e of revision.
            bytes[i] = (seed >> 28) == 0 ? static_cast<uint8_t>(seed >> 16)
                                         : static_cast<uint8_t>(words[(i * 7 + (seed >> 29)) % (sizeof(words) - 1)]);
        }
        return bytes;
    }();
    return plain;
}

System::ArrayOf<uint8_t>* Packed()
{
    static System::ArrayOf<uint8_t>* packed = []
    {
        // The runtime has to be up before the managed array below is allocated.
        if (ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727") == nullptr)
            abort();
        const std::vector<uint8_t>& plain = Plain();
        auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(plain.size()));
        memcpy(bytes->Data(), plain.data(), plain.size());
        return FileCompression::Compress(bytes);
    }();
    return packed;
}

void BM_PlainZlibInflate(benchmark::State& state)
{
    System::ArrayOf<uint8_t>* packed = Packed();
    std::vector<uint8_t> out(kPlainSize);
    for (auto _ : state)
    {
        z_stream z{};
        inflateInit(&z);
        z.next_in = packed->Data();
        z.avail_in = static_cast<uInt>(packed->get_Length());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        // With all the input and room for the whole output, Z_FINISH completes in a single call.
        // Anything but Z_STREAM_END means the data was damaged, was not a zlib stream or did not
        // fit kPlainSize.
        if (inflate(&z, Z_FINISH) != Z_STREAM_END)
            state.SkipWithError("inflate failed");
        inflateEnd(&z);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPlainSize));
}
BENCHMARK(BM_PlainZlibInflate)->Unit(benchmark::kMillisecond);

void BM_FileCompressionDecompress(benchmark::State& state)
{
    System::ArrayOf<uint8_t>* packed = Packed();
    for (auto _ : state)
    {
        System::ArrayOf<uint8_t>* plain = FileCompression::Decompress(packed);
        benchmark::DoNotOptimize(plain);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPlainSize));
}
BENCHMARK(BM_FileCompressionDecompress)->Unit(benchmark::kMillisecond);
} // namespace file_compression_bench
