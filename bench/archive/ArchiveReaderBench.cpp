// Archive reads against the bare codecs on the same data, in one run:
//  - 64 MiB of 128 KiB LZ4 blocks read through the reader into a reused
//    buffer, against LZ4_decompress_safe over the same blocks;
//  - one streamed LZMA block read front to back through the reader, against
//    liblzma's raw decoder over the same stream.
// Compare bytes_per_second of each pair.
#include <benchmark/benchmark.h>

#include <lz4.h>
#include <lzma.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Archive/tests/ArchiveTestBuilder.h"

namespace archive_reader_bench
{
// The stream sizes are whole multiples of the read sizes, which the loops below rely on: 64 MiB /
// 128 KiB is 512 LZ4 blocks, and 8 MiB / 64 KiB is 128 LZMA reads. With a remainder, the last read
// would ask for bytes past the end, and a short count is reported there as a failure.
constexpr size_t kBlockSize = 128 * 1024;
constexpr size_t kLz4StreamSize = 64u << 20;
constexpr size_t kLzmaStreamSize = 8u << 20;
constexpr size_t kReadSize = 64 * 1024;

// One archive file on disk together with the same data as bare codec input. Its destructor deletes
// the file, so an instance has to outlive every reader opened on its path.
struct BenchArchive
{
    std::string path;
    // Stored block bytes, for the codec baselines.
    std::vector<std::vector<uint8_t>> blocks;
    // Five bytes of LZMA properties, followed by the raw compressed stream.
    std::vector<uint8_t> lzma;
    // Decompressed size. Both sides of a pair report their throughput from it, so the rates
    // compare directly.
    size_t streamSize = 0;

    ~BenchArchive()
    {
        if (!path.empty())
            unlink(path.c_str());
    }
};

// The process id at the end keeps concurrent runs apart: "x-" in process 42 with TMPDIR unset
// gives "/tmp/x-42".
std::string TempPath(const char* name)
{
    const char* dir = getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/" + name + std::to_string(getpid());
}

void Save(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// Built on the first call and kept until the program exits, so both LZ4 benchmarks share one data
// set and building it stays outside their timed loops.
const BenchArchive& Lz4Archive()
{
    static BenchArchive archive = []
    {
        BenchArchive a;
        archive_test::Builder b;
        for (size_t at = 0; at < kLz4StreamSize; at += kBlockSize)
        {
            // The block's index, 0 to 511, is passed along with the size.
            const std::vector<uint8_t> piece = archive_test::SampleBytes(kBlockSize, uint32_t(at / kBlockSize));
            b.Block(archive_test::kLz4, piece);
            // The same piece is encoded separately for the baseline, in stream order: blocks[i]
            // decodes to the bytes from i * kBlockSize.
            a.blocks.push_back(archive_test::Lz4Block(piece.data(), piece.size()));
        }
        a.streamSize = kLz4StreamSize;
        a.path = TempPath("dazaz-bench-lz4-");
        Save(a.path, b.Build());
        return a;
    }();
    return archive;
}

const BenchArchive& LzmaArchive()
{
    static BenchArchive archive = []
    {
        BenchArchive a;
        archive_test::Builder b;
        const std::vector<uint8_t> data = archive_test::SampleBytes(kLzmaStreamSize, 11);
        b.Block(archive_test::kLzmaStreamed, data);
        a.lzma = testsupport::LzmaEncode(data.data(), data.size(), false);
        a.streamSize = data.size();
        a.path = TempPath("dazaz-bench-lzma-");
        Save(a.path, b.Build());
        return a;
    }();
    return archive;
}

void BM_Lz4DecompressSafe(benchmark::State& state)
{
    const BenchArchive& archive = Lz4Archive();
    std::vector<char> out(kBlockSize);
    for (auto _ : state)
    {
        for (const std::vector<uint8_t>& block : archive.blocks)
        {
            const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()), out.data(),
                                              int(block.size()), int(out.size()));
            // Keeps the result alive for the optimizer, as nothing else uses it.
            benchmark::DoNotOptimize(n);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(archive.streamSize));
}

void BM_ArchiveReaderLz4(benchmark::State& state)
{
    const BenchArchive& archive = Lz4Archive();
    // The reader is created and opened before the loop, so the timing covers reads alone. Each
    // exit after creation must release it.
    ArchiveStorageReader* reader = NewWithLabel<ArchiveStorageReader>(kMemFile);
    if (reader == nullptr)
    {
        state.SkipWithError("no memory for the archive reader");
        return;
    }
    if (reader->Initialize(archive.path.c_str(), 0) != 0)
    {
        state.SkipWithError("archive not readable");
        ArchiveStorageReader::Release(reader);
        return;
    }
    std::vector<uint8_t> out(kBlockSize);
    for (auto _ : state)
    {
        // Offsets advance by exactly one block, so no read straddles two blocks and the work
        // matches one codec call in the baseline.
        for (UInt64 at = 0; at < archive.streamSize; at += kBlockSize)
        {
            UInt64 got = 0;
            if (!reader->Read(at, kBlockSize, out.data(), got) || got != kBlockSize)
                state.SkipWithError("read failed");
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(archive.streamSize));
    reader->CloseFile();
    ArchiveStorageReader::Release(reader);
}

void BM_LzmaRawDecoder(benchmark::State& state)
{
    const BenchArchive& archive = LzmaArchive();
    std::vector<uint8_t> out(kReadSize);
    for (auto _ : state)
    {
        // Decoder set-up is repeated in each iteration because a finished raw decoder cannot
        // simply be rewound; its cost is part of the measured time.
        lzma_filter props = {LZMA_FILTER_LZMA1, nullptr};
        // Allocates props.options with malloc, as no allocator is given, so each path from here on
        // has to free it.
        if (lzma_properties_decode(&props, nullptr, archive.lzma.data(), 5) != LZMA_OK)
        {
            state.SkipWithError("bad properties");
            break;
        }
        lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, props.options}, {LZMA_VLI_UNKNOWN, nullptr}};
        lzma_stream s = LZMA_STREAM_INIT;
        if (lzma_raw_decoder(&s, filters) != LZMA_OK)
        {
            free(props.options);
            state.SkipWithError("decoder not started");
            break;
        }
        // The raw decoder got the properties through its filter options, so its input begins after
        // those five bytes.
        s.next_in = archive.lzma.data() + 5;
        s.avail_in = archive.lzma.size() - 5;
        size_t total = 0;
        // Output goes through the same 64 KiB buffer over and over, as in the reader's benchmark,
        // so 8 MiB takes at least 128 calls.
        while (total < archive.streamSize)
        {
            s.next_out = out.data();
            s.avail_out = out.size();
            const lzma_ret ret = lzma_code(&s, LZMA_RUN);
            // Counted before the status is checked, so bytes delivered along with an end or error
            // status are included. The total then decides whether the pass succeeded.
            total += out.size() - s.avail_out;
            if (ret != LZMA_OK)
                break;
        }
        lzma_end(&s);
        free(props.options);
        if (total != archive.streamSize)
            state.SkipWithError("decode failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(archive.streamSize));
}

// Reads forward in the raw decoder's output size, so both sides hand over the data in equal
// pieces.
void BM_ArchiveReaderStreamedLzma(benchmark::State& state)
{
    const BenchArchive& archive = LzmaArchive();
    ArchiveStorageReader* reader = NewWithLabel<ArchiveStorageReader>(kMemFile);
    if (reader == nullptr)
    {
        state.SkipWithError("no memory for the archive reader");
        return;
    }
    if (reader->Initialize(archive.path.c_str(), 0) != 0)
    {
        state.SkipWithError("archive not readable");
        ArchiveStorageReader::Release(reader);
        return;
    }
    std::vector<uint8_t> out(kReadSize);
    for (auto _ : state)
    {
        // Every pass starts at 0, so the block is decoded again from its start.
        for (UInt64 at = 0; at < archive.streamSize; at += kReadSize)
        {
            UInt64 got = 0;
            if (!reader->Read(at, kReadSize, out.data(), got) || got != kReadSize)
                state.SkipWithError("read failed");
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(archive.streamSize));
    reader->CloseFile();
    ArchiveStorageReader::Release(reader);
}
} // namespace archive_reader_bench

// The unit affects only how times are printed, not bytes_per_second.
BENCHMARK(archive_reader_bench::BM_Lz4DecompressSafe)->Unit(benchmark::kMillisecond);
BENCHMARK(archive_reader_bench::BM_ArchiveReaderLz4)->Unit(benchmark::kMillisecond);
BENCHMARK(archive_reader_bench::BM_LzmaRawDecoder)->Unit(benchmark::kMillisecond);
BENCHMARK(archive_reader_bench::BM_ArchiveReaderStreamedLzma)->Unit(benchmark::kMillisecond);
