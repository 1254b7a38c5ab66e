/*
 * Moves byte vectors to and from files and wraps an ArchiveStorageReader for the length of a
 * scope. A file that cannot be opened is not reported: WriteBytes returns having written nothing
 * and ReadBytes gives an empty vector. Check OpenedReader::result or open before reading through
 * it.
 */
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Archive/ArchiveStorageReader.h"

namespace archive_test
{
inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr)
        return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr)
        return bytes;
    uint8_t chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    fclose(f);
    return bytes;
}

// A reader opened on a file; released (closing its file when still open) at
// the end of the scope.
struct OpenedReader
{
    // Declared first because members are initialised in declaration order and result calls
    // Initialize through it.
    ArchiveStorageReader* reader = NewWithLabel<ArchiveStorageReader>(kMemFile);
    int result;
    bool open;

    explicit OpenedReader(const std::string& path) : result(reader->Initialize(path.c_str(), 0)), open(result == 0) {}
    ~OpenedReader()
    {
        if (open)
            reader->CloseFile();
        ArchiveStorageReader::Release(reader);
    }
    ArchiveStorageReader* operator->() { return reader; }
    std::vector<uint8_t> Read(uint64_t position, uint64_t size, bool* ok = nullptr)
    {
        std::vector<uint8_t> out(size);
        UInt64 got = 0;
        const bool result = reader->Read(position, size, out.data(), got);
        if (ok != nullptr)
            *ok = result;
        // Keeps just the bytes delivered, so a short read shows in the length of the result.
        out.resize(got);
        return out;
    }
};
} // namespace archive_test
