// Writes the seed corpus of the archive reader fuzzer: archives from the
// project's writer (stored, LZ4 and streamed blocks, block info at the start
// and the end) and built archives for what the writer does not make (LZMA
// blocks, a compressed block info, the three legacy layouts).
//   fuzz_archive_seeds <root>  ->  <root>/archive_reader/*
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Archive/ArchiveStorageWriter.h"
#include "Runtime/Archive/tests/ArchiveTestBuilder.h"

namespace archive_seeds
{
// A path that cannot be opened is skipped without a word, and the exit code of main does not
// reflect it.
void Save(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr)
        return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// Splits 5000 sample bytes over two sections: the first 3000 as LZ4, the last 2000 uncompressed
// and streamed on request. The calls are chained with ||, so the first one that fails ends the
// chain and Finalise is never reached.
bool WriteWithWriter(const std::string& path, bool atStart, bool streamed)
{
    const std::vector<uint8_t> data = archive_test::SampleBytes(5000);
    ArchiveStorageWriter writer;
    if (!writer.Initialize(path.c_str(), atStart) || !writer.BeginBlock(false, kCompressionLz4, 1, 2048) ||
        !writer.AddData(data.data(), 3000) || !writer.BeginBlock(streamed, kCompressionNone, 1, 1024) ||
        !writer.AddData(data.data() + 3000, 2000))
        return false;
    // Offsets count uncompressed bytes and follow the two AddData calls: 0 + 3000 = 3000, then
    // 3000 + 2000 = 5000. The last node is empty and sits right at the end of the stream.
    writer.AddNode("CAB-seed", 4, 0, 3000);
    writer.AddNode("CAB-seed.resS", 0, 3000, 2000);
    writer.AddNode("dir", 1, 5000, 0);
    return writer.Finalise(nullptr);
}
} // namespace archive_seeds

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::string folder = std::string(argv[1]) + "/archive_reader";
    // mkdir makes one level at a time, so the root comes first. The results are ignored because
    // the folders may already exist from an earlier run.
    mkdir(argv[1], 0755);
    mkdir(folder.c_str(), 0755);

    int written = 0;
    for (int layout = 0; layout < 4; ++layout)
    {
        const std::string path = folder + "/writer-" + std::to_string(layout);
        // Bit 0 of the number is atStart and bit 1 is streamed, so writer-2 is streamed with
        // atStart false.
        written += archive_seeds::WriteWithWriter(path, (layout & 1) != 0, (layout & 2) != 0) ? 1 : 0;
    }

    archive_test::Builder b;
    // Node ranges must match the block sizes: 700 + 3000 + 3000 = 6700 bytes for the first node,
    // which spans three blocks, and 4000 + 500 = 4500 for the second, which covers the streamed
    // ones.
    b.Block(archive_test::kStored, archive_test::SampleBytes(700, 1))
        .Block(archive_test::kLz4, archive_test::SampleBytes(3000, 2))
        .Block(archive_test::kLzma, archive_test::SampleBytes(3000, 3))
        .Block(archive_test::kLzmaStreamed, archive_test::SampleBytes(4000, 4))
        .Block(archive_test::kStoredStreamed, archive_test::SampleBytes(500, 5))
        .Node("CAB-all", 0, 6700)
        .Node("CAB-all.resS", 6700, 4500, 0);
    archive_seeds::Save(folder + "/blocks-start", b.Build(false, false));
    archive_seeds::Save(folder + "/blocks-end", b.Build(true, false));
    archive_seeds::Save(folder + "/blocks-compressed-info", b.Build(false, true));
    archive_seeds::Save(folder + "/legacy-archive", b.BuildDazazArchive());
    archive_seeds::Save(folder + "/legacy-web", b.BuildLegacyStream(true));
    archive_seeds::Save(folder + "/legacy-raw", b.BuildLegacyStream(false));
    printf("archive seeds: %d written by the writer, 6 built\n", written);
    return written == 4 ? 0 : 1;
}
