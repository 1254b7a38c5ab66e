// Software decoding of a 1024 x 1024 texture to RGBA32 against memcpy of the
// same 4 MB output in the same run (bytes per second are output bytes).
//   ./build/bench/bench_image --benchmark_filter=Decode --benchmark_min_time=0.5
// - BM_DecodePVRTC4 (our PVRTC decoder, 4 bits a pixel) against
//   BM_DecodeASTC4x4 (the packaged ASTC decoder, 4 x 4 blocks compressed from
//   the same picture): at least 1x.
// - Both against BM_MemcpyDecodedSize, the ceiling.
#include <benchmark/benchmark.h>

#include <astcenc.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image/TextureDecompression.h"

namespace texturedecompressionbench
{
// Decodes two compressed 1024 x 1024 textures through DecompressNativeTextureFormat and sets them
// beside a plain memcpy of the same output size. The PVRTC input is generated noise and the ASTC
// input is compressed from Picture; each is built on first use and kept. Speeds are counted in
// output bytes, 4,194,304 per iteration, so they compare even though the compressed inputs differ
// in size.
const int kSize = 1024;
const size_t kOutputBytes = size_t(kSize) * kSize * 4;

std::vector<UInt8> Picture()
{
    std::vector<UInt8> rgba(kOutputBytes);
    UInt32 seed = 99;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            seed = seed * 1664525u + 1013904223u;
            UInt8* p = rgba.data() + (size_t(y) * kSize + x) * 4;
            // The noise adds 0 to 7 to a horizontal ramp. Near the right edge the sum can pass 255
            // and the cast wraps it: 255 + 7 = 262 is stored as 6.
            p[0] = UInt8(x / 4 + (seed >> 29));
            p[1] = UInt8(y / 4);
            p[2] = UInt8(((x / 64) + (y / 64)) % 2 ? 200 : 40);
            p[3] = 255;
        }
    return rgba;
}

// Every 64-bit pattern is a valid PVRTC block: noise exercises all modes.
const std::vector<UInt8>& PvrtcData()
{
    static const std::vector<UInt8> data = []
    {
        // Four bits a pixel is half a byte, which gives 524,288 bytes.
        std::vector<UInt8> blocks(size_t(kSize) * kSize / 2);
        UInt32 seed = 7;
        for (UInt8& b : blocks)
        {
            seed = seed * 1103515245u + 12345u;
            // Takes bits 23 to 30, since the low bits of a generator like this repeat after short
            // periods.
            b = UInt8(seed >> 23);
        }
        return blocks;
    }();
    return data;
}

const std::vector<UInt8>& AstcData()
{
    static const std::vector<UInt8> data = []
    {
        std::vector<UInt8> picture = Picture();
        // An ASTC block is 16 bytes whatever its footprint: 256 * 256 blocks make 1,048,576 bytes,
        // twice the PVRTC data.
        std::vector<UInt8> blocks(size_t(kSize / 4) * (kSize / 4) * 16);
        astcenc_config config;
        astcenc_context* context = nullptr;
        if (astcenc_config_init(ASTCENC_PRF_LDR, 4, 4, 1, ASTCENC_PRE_FASTEST, 0, &config) != ASTCENC_SUCCESS ||
            astcenc_context_alloc(&config, 1, &context) != ASTCENC_SUCCESS)
            return blocks;
        // The encoder expects an array with one pointer per depth slice; a flat image has one.
        void* slices[1] = {picture.data()};
        astcenc_image image{unsigned(kSize), unsigned(kSize), 1, ASTCENC_TYPE_U8, slices};
        const astcenc_swizzle swizzle = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
        // The context was allocated for one thread, so this single call, as thread 0, compresses
        // the whole image.
        astcenc_compress_image(context, &image, &swizzle, blocks.data(), blocks.size(), 0);
        astcenc_context_free(context);
        return blocks;
    }();
    return data;
}
} // namespace texturedecompressionbench

static void BM_DecodePVRTC4(benchmark::State& state)
{
    using namespace texturedecompressionbench;
    const std::vector<UInt8>& blocks = PvrtcData();
    std::vector<UInt8> out(kOutputBytes);
    for (auto _ : state)
    {
        DecompressNativeTextureFormat(32, 4, kSize, kSize, blocks.data(), kSize, kSize, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kOutputBytes));
}
BENCHMARK(BM_DecodePVRTC4);

static void BM_DecodeASTC4x4(benchmark::State& state)
{
    using namespace texturedecompressionbench;
    const std::vector<UInt8>& blocks = AstcData();
    std::vector<UInt8> out(kOutputBytes);
    // Set up ahead of the loop, so the decoder's one-time initialisation isn't timed.
    InitAstcDecoderOnce();
    for (auto _ : state)
    {
        DecompressNativeTextureFormat(48, 4, kSize, kSize, blocks.data(), kSize, kSize, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kOutputBytes));
}
BENCHMARK(BM_DecodeASTC4x4);

static void BM_MemcpyDecodedSize(benchmark::State& state)
{
    using namespace texturedecompressionbench;
    // Filling the source writes to its memory before timing; the copy's cost doesn't depend on the
    // value.
    std::vector<UInt8> source(kOutputBytes, 0x5A), out(kOutputBytes);
    for (auto _ : state)
    {
        std::memcpy(out.data(), source.data(), kOutputBytes);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kOutputBytes));
}
BENCHMARK(BM_MemcpyDecodedSize);
