#pragma once

#include <memory>

#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"

// A byte range of a file on the local disk, read on demand with positioned
// reads: nothing of it is mapped or copied, so its bytes cost the process no
// memory, and a file cut short under a reader makes a read come back short
// (the reader says so) instead of raising a signal. Copies share the open
// file, which closes with the last of them; reads are position-free, so
// copies may read at once from several threads.
class FileByteRange
{
public:
    // Opens [position, position + size) of the file at path (an operating
    // system path). false, with nothing open, when the file cannot be opened,
    // is not a regular file or is shorter than the range.
    bool Open(const char* path, UInt64 position, UInt64 size);
    // Opens the whole file at path, as long as it is now.
    bool OpenWhole(const char* path);
    void Close() { m_File.reset(); }

    bool IsOpen() const { return m_File != nullptr; }
    // The range's length as it was opened; 0 when nothing is open.
    UInt64 size() const { return m_File != nullptr ? m_Size : 0; }
    const core::string& path() const;

    // Reads count bytes at offset (from the range's start) into out; the
    // bytes read, fewer than count when the range ends first, the file is
    // now shorter than when it was opened or a read fails.
    size_t Read(UInt64 offset, void* out, size_t count) const;

private:
    bool OpenRange(const char* path, UInt64 position, UInt64 size, bool whole);

    struct OpenFile;
    std::shared_ptr<const OpenFile> m_File;
    UInt64 m_Position = 0;
    UInt64 m_Size = 0;
};
