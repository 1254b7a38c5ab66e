#include "Runtime/core/files/FileByteRange.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

struct FileByteRange::OpenFile
{
    OpenFile(int descriptor, const char* name) : fd(descriptor), path(name) {}
    ~OpenFile() { close(fd); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd;
    core::string path;
};

bool FileByteRange::Open(const char* path, UInt64 position, UInt64 size)
{
    return OpenRange(path, position, size, false);
}

bool FileByteRange::OpenWhole(const char* path)
{
    return OpenRange(path, 0, 0, true);
}

bool FileByteRange::OpenRange(const char* path, UInt64 position, UInt64 size, bool whole)
{
    Close();
    // The range must lie inside the file as it is now and fit the offset
    // type.
    if (path == nullptr || position > UInt64(INT64_MAX) - size)
        return false;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || UInt64(info.st_size) < position + size)
    {
        close(fd);
        return false;
    }
    // The length is taken from the descriptor opened, so that it is the
    // file's own even when the path is replaced meanwhile.
    if (whole)
        size = UInt64(info.st_size);
    m_File = std::make_shared<const OpenFile>(fd, path);
    m_Position = position;
    m_Size = size;
    return true;
}

const core::string& FileByteRange::path() const
{
    static const core::string kNone;
    return m_File != nullptr ? m_File->path : kNone;
}

size_t FileByteRange::Read(UInt64 offset, void* out, size_t count) const
{
    if (m_File == nullptr || offset >= m_Size)
        return 0;
    if (count > m_Size - offset)
        count = static_cast<size_t>(m_Size - offset);
    size_t done = 0;
    while (done < count)
    {
        const ssize_t got = pread(m_File->fd, static_cast<char*>(out) + done, count - done,
                                  static_cast<off_t>(m_Position + offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        // 0: the file ends before the range does (it was cut).
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}
