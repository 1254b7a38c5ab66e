/*
 * Maps a byte range of a regular file by widening it down to a page boundary, then exposes a
 * pointer to the byte that was asked for. Map and move assignment release the previous mapping
 * first, so one object holds at most one.
 */
#include "Runtime/core/files/MappedFileRange.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

MappedFileRange& MappedFileRange::operator=(MappedFileRange&& other) noexcept
{
    if (this != &other)
    {
        Unmap();
        m_Base = std::exchange(other.m_Base, nullptr);
        m_Length = std::exchange(other.m_Length, 0);
        m_Data = std::exchange(other.m_Data, nullptr);
        m_Size = std::exchange(other.m_Size, 0);
    }
    return *this;
}

bool MappedFileRange::Map(const char* path, UInt64 position, UInt64 size)
{
    Unmap();
    if (path == nullptr || size == 0)
        return false;
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0)
        return false;
    // mmap takes page-aligned offsets only. With 4096-byte pages, position 5000 and size 100 give
    // start 4096 and lead 904, so 1004 bytes are mapped and the data begins 904 bytes in.
    const UInt64 start = position - position % static_cast<UInt64>(page);
    const UInt64 lead = position - start;
    // The range must lie inside the file as it is now, and fit the address
    // space and the offset type.
    if (size > UInt64(SIZE_MAX) - lead || position > UInt64(INT64_MAX) - size)
        return false;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    void* base = MAP_FAILED;
    // The limits checked above keep position + size from wrapping in this comparison.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && UInt64(info.st_size) >= position + size)
        base = mmap(nullptr, static_cast<size_t>(lead + size), PROT_READ, MAP_PRIVATE, fd, static_cast<off_t>(start));
    // The mapping stays valid after its descriptor is closed.
    close(fd);
    if (base == MAP_FAILED)
        return false;
    m_Base = base;
    m_Length = static_cast<size_t>(lead + size);
    m_Data = static_cast<const UInt8*>(base) + lead;
    m_Size = size;
    return true;
}

void MappedFileRange::Unmap()
{
    if (m_Base != nullptr)
        munmap(m_Base, m_Length);
    m_Base = nullptr;
    m_Length = 0;
    m_Data = nullptr;
    m_Size = 0;
}
