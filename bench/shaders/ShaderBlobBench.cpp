// Unpacking a shader's program data (about 4 MiB of entries with GLSL-like
// code) against LZ4_decompress_safe of the same compressed bytes into the
// same capacity, in the same run, so results read as a ratio.
//   ./build/bench/bench_shaders --benchmark_filter=Blob --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <lz4.h>

#include <random>
#include <string>
#include <vector>

#include "Runtime/Shaders/tests/ShaderBlobTestWriter.h"
#include "Runtime/core/compression/Lz4Compressor.h"

namespace shader_blob_bench
{
using namespace shader_blob_test;

// Program code as compilers emit it: a few hundred statement shapes with
// varying names and numbers.
std::vector<UInt8> MakeCode(std::mt19937& random, size_t size)
{
    static const char* const kShapes[] = {
        "    highp vec4 u_xlat%d = texture(_MainTex, vs_TEXCOORD%d.xy);\n",
        "    u_xlat%d.xyz = u_xlat%d.xyz * _Color.xyz + vec3(0.%d);\n",
        "    SV_Target0 = vec4(u_xlat%d.x, u_xlat%d.y, 0.%d, 1.0);\n",
        "    gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld[%d] * in_POSITION%d) + %d.0;\n",
    };
    std::string text;
    // The longest shape stays under 100 characters with its numbers filled in, so snprintf does
    // not cut a line short.
    char line[160];
    while (text.size() < size)
    {
        const char* shape = kShapes[random() % 4];
        // All three numbers go to whichever shape was picked. The first shape has just two
        // conversions, and printf ignores the spare argument.
        snprintf(line, sizeof(line), shape, int(random() % 32), int(random() % 8), int(random() % 1000));
        text += line;
    }
    // The loop can overshoot by part of a line, so the copy takes exactly size bytes and may end
    // in mid-statement. The loop's exit condition guarantees that many exist.
    return std::vector<UInt8>(text.begin(), text.begin() + size);
}

struct BlobFixture
{
    BlobFixture()
    {
        // A fixed seed gives the same entries on each run of one build, so results can be compared
        // between runs.
        std::mt19937 random(7);
        std::vector<std::vector<UInt8>> entries;
        size_t total = 0;
        // The limit is 4194304 encoded bytes. It is tested before an entry is added, so the total
        // passes it by less than one entry.
        while (total < 4u << 20)
        {
            BlobEntry entry = SampleEntry();
            // Code sizes run from 4096 to 20479 bytes, since the remainder is at most 16383.
            entry.code = MakeCode(random, 4096 + random() % 16384);
            entries.push_back(entry.Encode());
            total += entries.back().size();
        }
        data = BuildProgramData(entries);
        // A single range is added, which is why both benchmarks take their lengths at index 0.
        blob.AddRange(9, data);
    }

    std::vector<UInt8> data;
    StoredBlob blob;
};

const BlobFixture& Fixture()
{
    static const BlobFixture fixture;
    return fixture;
}

void BM_BlobUnpack(benchmark::State& state)
{
    const BlobFixture& f = Fixture();
    Lz4Decompressor decompressor;
    // Declared outside the loop so the same array serves all iterations.
    dynamic_array<UInt8> dest(kMemTempAlloc);
    for (auto _ : state)
    {
        const bool ok = ShaderForm::UnpackShaderBlob(decompressor, f.blob.compressedBlob, dest,
                                                     f.blob.decompressedLengths[0], f.blob.compressedLengths[0], 0);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(dest.data());
    }
    // The rate counts unpacked bytes, as the baseline does, so the two figures divide directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.data.size()));
    // Unpacked size over compressed size: 4 MiB stored in 1 MiB would show as 4.
    state.counters["ratio"] = double(f.data.size()) / double(f.blob.compressedBlob.size());
}
BENCHMARK(BM_BlobUnpack);

void BM_BlobLz4DecompressSafeBaseline(benchmark::State& state)
{
    const BlobFixture& f = Fixture();
    // Sized to exactly the unpacked length and passed as the capacity; LZ4 returns a negative
    // number instead of writing past it.
    std::vector<char> dest(f.data.size());
    for (auto _ : state)
    {
        const int produced = LZ4_decompress_safe(reinterpret_cast<const char*>(f.blob.compressedBlob.data()),
                                                 dest.data(), int(f.blob.compressedLengths[0]), int(dest.size()));
        benchmark::DoNotOptimize(produced);
        benchmark::DoNotOptimize(dest.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.data.size()));
}
BENCHMARK(BM_BlobLz4DecompressSafeBaseline);
} // namespace shader_blob_bench
