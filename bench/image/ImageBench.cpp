// Image decoding and blitting against their baselines in the same run; the
// ratio of bytes per second compares the two directly.
//   ./build/bench/bench_image --benchmark_min_time=0.5
// - BM_PngDecode (the engine's decoder into bottom-up ARGB32 rows) against
//   BM_PngDecodeLibpngDirect (libpng reading the same file into RGBA rows):
//   at least 0.9x.
// - BM_BlitSameFormat (a mode-0 blit between images of one format) against
//   BM_MemcpySameBytes (memcpy of the same bytes): at least 0.5x.
#include <benchmark/benchmark.h>

#include <png.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Image/ImageDecoder.h"
#include "Runtime/Graphics/Image/ImageEncoders.h"

namespace imagebench
{
// Measures PNG decoding and same-format copying of a synthetic 1280 x 720 frame, pairing each
// engine path with a baseline. MakeFrame paints the picture and FramePng encodes it once, so both
// decoders read identical bytes; the two copy benchmarks paint their own source frame before
// timing starts. Throughput is counted in decoded pixel bytes, 3,686,400 per iteration, not in
// compressed size.
const int kWidth = 1280;
const int kHeight = 720;

// A game-like frame: sky gradient, tiled ground with texture noise, flat UI
// panels and a few sprites with soft edges.
Image MakeFrame()
{
    Image frame(kWidth, kHeight, 4);
    UInt32 seed = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            UInt8* p = frame.data + (size_t(y) * kWidth + x) * 4;
            // The generator steps once per pixel from a fixed seed, so the picture is the same in
            // each run. Its top four bits give a noise value from 0 to 15.
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 28);
            if (y < kHeight / 3)
            {
                p[0] = UInt8(80 + y / 4);
                p[1] = UInt8(140 + y / 6);
                p[2] = UInt8(230 - y / 8);
            }
            else
            {
                // A checkerboard of 32-pixel tiles. The largest sum, green at 140 + 15 = 155,
                // still fits in a byte.
                const bool tile = ((x / 32) + (y / 32)) % 2 == 0;
                p[0] = UInt8((tile ? 90 : 110) + noise);
                p[1] = UInt8((tile ? 140 : 120) + noise);
                p[2] = UInt8(60 + noise / 2);
            }
            if (x > 40 && x < 360 && y > 40 && y < 120)
                p[0] = 20, p[1] = 20, p[2] = 40;
            // Offsets from the centre of a repeating 200 x 180 cell. The test 1600 = 40 * 40 draws
            // a disc of radius 40 in each cell of the lower half; masking a negative offset still
            // gives a value from 0 up, as -1 & 15 is 15.
            const int dx = (x % 200) - 100, dy = (y % 180) - 90;
            if (y > kHeight / 2 && dx * dx + dy * dy < 1600)
                p[0] = UInt8(200 + (dx & 15)), p[1] = UInt8(60 + (dy & 31)), p[2] = 40;
            p[3] = 255;
        }
    return frame;
}

// Encoding happens on the first call only, which the decode benchmarks make before their loops.
const dynamic_array<UInt8>& FramePng()
{
    static const dynamic_array<UInt8> png = []
    {
        dynamic_array<UInt8> bytes;
        EncodeImageToPNG(MakeFrame(), bytes);
        return bytes;
    }();
    return png;
}

// A read cursor over bytes it doesn't own; the file buffer must outlive the decode.
struct DirectSource
{
    const UInt8* data;
    size_t remaining;
};

void DirectRead(png_structp png, png_bytep out, png_size_t count)
{
    DirectSource* source = static_cast<DirectSource*>(png_get_io_ptr(png));
    // png_error doesn't return: it jumps back to the setjmp in DecodeDirect, so a request beyond
    // the remaining bytes never reaches the memcpy.
    if (count > source->remaining)
        png_error(png, "Read Error");
    std::memcpy(out, source->data, count);
    source->data += count;
    source->remaining -= count;
}

// The caller sizes both buffers beforehand: one row pointer per image row, and room for height
// times rowBytes in pixels. For this frame that is 720 pointers and 720 rows of 5120 bytes.
bool DecodeDirect(const dynamic_array<UInt8>& file, std::vector<UInt8>& pixels, std::vector<png_bytep>& rows)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Libpng errors raised further down land here with a nonzero result; both structures are freed
    // and the caller gets false.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    DirectSource source = {file.data(), file.size()};
    png_set_read_fn(png, &source, DirectRead);
    // The header has to be read before height and row size can be asked for.
    png_read_info(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    // Rows are laid out top-down, with the first image row at the start of pixels.
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = pixels.data() + y * rowBytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

void BM_PngDecode(benchmark::State& state)
{
    const dynamic_array<UInt8>& file = FramePng();
    std::vector<UInt8> pixels(size_t(kWidth) * kHeight * 4);
    for (auto _ : state)
    {
        // Source and decoder are made anew per iteration, so each one starts at the beginning of
        // the file.
        MemoryImageSource source = {file.data(), file.size()};
        PngDecoder decoder;
        // The row stride is 1280 * 4 = 5120 bytes. On failure the run is marked as an error and
        // the return skips the throughput figure.
        if (!decoder.SetSource(&source, MemoryImageRead) || !decoder.Decode(pixels.data(), kWidth * 4, true, 5))
            return state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(pixels.size()));
}

void BM_PngDecodeLibpngDirect(benchmark::State& state)
{
    const dynamic_array<UInt8>& file = FramePng();
    std::vector<UInt8> pixels(size_t(kWidth) * kHeight * 4);
    std::vector<png_bytep> rows(kHeight);
    for (auto _ : state)
    {
        if (!DecodeDirect(file, pixels, rows))
            return state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(pixels.size()));
}

void BM_BlitSameFormat(benchmark::State& state)
{
    const Image source = MakeFrame();
    // Same size and format as the source, so the blit has nothing to scale or convert.
    Image destination(kWidth, kHeight, 4);
    for (auto _ : state)
    {
        ImageBlit::Blit(source, destination, ImageBlit::kBlitCopy);
        benchmark::DoNotOptimize(destination.data);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kWidth) * kHeight * 4);
}

void BM_MemcpySameBytes(benchmark::State& state)
{
    const Image source = MakeFrame();
    Image destination(kWidth, kHeight, 4);
    for (auto _ : state)
    {
        std::memcpy(destination.data, source.data, size_t(kWidth) * kHeight * 4);
        benchmark::DoNotOptimize(destination.data);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kWidth) * kHeight * 4);
}

BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecodeLibpngDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlitSameFormat)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMicrosecond);
} // namespace imagebench
