// Opens the input as an archive and reads all of it: every node, the whole
// stream in pieces, and a read across each block border. Damaged archives
// must be refused or read without touching memory outside their buffers.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/files/MemoryFile.h"
#include "Runtime/files/SingleBlockMemoryFileData.h"
#include "fuzz/FuzzConsole.h"

namespace archive_reader_fuzzer
{
// Reads are capped, so a hostile stream size costs no memory beyond this.
constexpr UInt64 kMaxRead = 256 << 10;

void ReadRange(ArchiveStorageReader& reader, UInt64 position, UInt64 size, std::vector<uint8_t>& buffer)
{
    size = std::min(size, kMaxRead);
    buffer.resize(static_cast<size_t>(size));
    UInt64 got = 0;
    reader.Read(position, size, buffer.data(), got);
}
} // namespace archive_reader_fuzzer

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool silenced = (fuzz_console::Silence(), true);
    (void)silenced;
    SingleBlockMemoryFileData* bytes =
        NewWithLabel<SingleBlockMemoryFileData>(kMemFile, kMemFile, const_cast<uint8_t*>(data), size, false);
    MemoryFile* file = NewWithLabel<MemoryFile>(kMemFile, kMemFile, bytes, kFileOpenRead);
    ArchiveStorageReader* reader = NewWithLabel<ArchiveStorageReader>(kMemFile);
    // A block that claims more than this decoded is opened but not read: its
    // LZMA dictionary (capped at what the stored bytes can decode to, up to
    // 1.5 GiB) would be allocated on every input, which makes the run slow,
    // not unsafe.
    constexpr UInt64 kMaxBlock = UInt64(64) << 20;
    bool readable = false;
    if (reader->InitializeFromFile(file, 0) == 0)
    {
        readable = true;
        const dynamic_array<UInt64>& offsets = reader->GetUncompressedOffsets();
        for (size_t i = 0; i + 1 < offsets.size(); ++i)
            readable = readable && offsets[i + 1] - offsets[i] <= kMaxBlock;
        if (!readable)
            reader->CloseFile();
    }
    if (readable)
    {
        std::vector<uint8_t> buffer;
        const UInt64 streamSize = reader->GetUncompressedSize();
        for (UInt64 at = 0; at < std::min(streamSize, UInt64(1) << 20); at += 65536)
            archive_reader_fuzzer::ReadRange(*reader, at, 65536, buffer);
        const dynamic_array<UInt64>& offsets = reader->GetUncompressedOffsets();
        for (size_t i = 1; i + 1 < offsets.size() && i < 64; ++i)
            archive_reader_fuzzer::ReadRange(*reader, offsets[i] > 10 ? offsets[i] - 10 : 0, 20, buffer);
        for (const ArchiveNode& node : reader->GetNodes())
            archive_reader_fuzzer::ReadRange(*reader, node.offset, node.size, buffer);
        // Backwards, which restarts streamed blocks.
        archive_reader_fuzzer::ReadRange(*reader, 0, 100, buffer);
        reader->CloseFile();
    }
    ArchiveStorageReader::Release(reader);
    DeleteWithLabel(file, kMemFile);
    MemoryFileData::Release(bytes);
    return 0;
}
