/*
 * Serves a clip's bytes as a window of m_Size bytes starting at m_Offset in a larger file. Init
 * opens the file and sets the window. Callers use positions relative to the window, Read and
 * ReadAt cut their counts to it, and the current position is kept by the file itself.
 */
#include "Runtime/files/VideoDataFileProvider.h"

#include <algorithm>

#include "Runtime/core/files/EngineFile.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace
{
// Bytes of a read of count at position that stay inside a range of size
// bytes: none from a position at or past its end.
UInt64 BytesInRange(UInt64 position, UInt64 count, UInt64 size)
{
    // For a range of 100, a read of 20 at 90 gives 10, and one at 100 or beyond gives 0 instead of
    // a wrapped difference.
    const UInt64 remaining = position < size ? size - position : 0;
    return std::min(count, remaining);
}
} // namespace

VideoDataFileProvider::VideoDataFileProvider() : m_File(nullptr), m_Path(kMemVideo), m_Size(0), m_Offset(0) {}

VideoDataFileProvider::~VideoDataFileProvider()
{
    CloseFile();
}

void VideoDataFileProvider::CloseFile()
{
    if (m_File != nullptr)
    {
        m_File->Close();
        DeleteWithLabel(m_File, kMemVideo);
        m_File = nullptr;
    }
}

bool VideoDataFileProvider::Init(const core::string& path, UInt64 offset, UInt64 size)
{
    // The earlier file is closed before the new one is tried, so a failed Init leaves no file and
    // a size of 0.
    CloseFile();
    m_Size = 0;
    EngineFile* file = NewWithLabel<EngineFile>(kMemVideo);
    if (file == nullptr)
        return false;
    const core::string absolute = ToAbsolutePath(path);
    if (!file->Open(absolute, 0, 0))
    {
        DeleteWithLabel(file, kMemVideo);
        return false;
    }
    m_File = file;
    if (size == 0)
    {
        const UInt64 length = m_File->GetFileLength();
        // An offset past the end gives an empty range. In a file of 1000 bytes, offset 200 gives
        // 800.
        size = offset < length ? length - offset : 0;
    }
    m_Size = size;
    m_Offset = offset;
    m_Path.assign(absolute.c_str(), absolute.size());
    // Needs m_File and m_Offset to be set already, since Seek adds the offset.
    Seek(0);
    return true;
}

UInt64 VideoDataFileProvider::Read(UInt64 count, void* buffer)
{
    if (m_File == nullptr)
        return 0;
    return m_File->Read(buffer, BytesInRange(GetPosition(), count, m_Size));
}

UInt64 VideoDataFileProvider::ReadAt(UInt64 position, UInt64 count, void* buffer)
{
    if (m_File == nullptr)
        return 0;
    return m_File->Read(m_Offset + position, buffer, BytesInRange(position, count, m_Size));
}

bool VideoDataFileProvider::Seek(UInt64 position)
{
    if (m_File == nullptr)
        return false;
    // A positional read of no bytes moves the file's own position, which Read and GetPosition then
    // use. The position is not checked against m_Size; a later Read past the end asks for 0 bytes.
    m_File->Read(m_Offset + position, nullptr, 0);
    return true;
}

UInt64 VideoDataFileProvider::GetPosition() const
{
    if (m_File == nullptr)
        return 0;
    return m_File->GetPosition() - m_Offset;
}
