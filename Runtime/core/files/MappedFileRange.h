#pragma once

#include <cstddef>

#include "Runtime/core/Types.h"

// A read-only private mapping of a byte range of a file on the local disk.
// Its pages are the file's own clean pages: the system may drop and read them
// again at will, so they do not count as the process's memory. Moved by
// assignment only; unmaps when destroyed.
class MappedFileRange
{
public:
    MappedFileRange() = default;
    ~MappedFileRange() { Unmap(); }
    MappedFileRange& operator=(MappedFileRange&& other) noexcept;
    MappedFileRange(const MappedFileRange&) = delete;
    MappedFileRange& operator=(const MappedFileRange&) = delete;

    // Maps [position, position + size) of the file at path (an operating
    // system path). false, with nothing mapped, when the file cannot be
    // opened, is shorter than the range, or the range cannot be mapped.
    bool Map(const char* path, UInt64 position, UInt64 size);
    void Unmap();

    // The range's first byte; null when nothing is mapped.
    const UInt8* data() const { return m_Data; }

private:
    void* m_Base = nullptr;
    size_t m_Length = 0;
    const UInt8* m_Data = nullptr;
    UInt64 m_Size = 0;
};
