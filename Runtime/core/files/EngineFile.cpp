/*
 * Wraps one heap-allocated accessor whose presence is the open state. Open creates it, the read
 * and write calls go through it at explicit positions, and Close deletes it and rewinds the
 * position to 0. The position is kept here, not in the accessor, so sequential calls depend on it
 * being updated after each transfer.
 */
#include "Runtime/core/files/EngineFile.h"

#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/threads/Thread.h"

EngineFile::EngineFile() : m_Accessor(nullptr), m_Position(0), m_Path(kMemString) {}

EngineFile::~EngineFile()
{
    Close();
}

bool EngineFile::Open(const core::string& path, int mode, int flags)
{
    Close();
    m_Path = path;
    const FileEntry entry(ToAbsolutePath(path).c_str());
    m_Accessor = RequireAllocation(NewWithLabel<FileAccessor>(kMemResource), "file accessor");
    // With the retry flag a file that never opens costs five attempts and four sleeps, about 0.8 s
    // on the calling thread.
    const int attempts = (flags & kOpenFlagRetry) != 0 ? kOpenAttempts : 1;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (attempt > 0)
            Thread::Sleep(0.2);
        if (m_Accessor->Open(entry, mode, flags))
            return true;
    }
    // The accessor already exists, so without this IsValid would report a failed open as open.
    Close();
    return false;
}

bool EngineFile::Close()
{
    if (m_Accessor == nullptr)
        return true;
    const bool ok = m_Accessor->Close();
    if (!ok)
    {
        core::string message("Closing file ");
        message.append(m_Accessor->GetEntry().path);
        ErrorString(message.c_str());
    }
    DeleteWithLabel(m_Accessor, kMemResource);
    m_Accessor = nullptr;
    m_Position = 0;
    return ok;
}

UInt64 EngineFile::Read(UInt64 position, void* buffer, UInt64 size)
{
    UInt64 bytesRead = 0;
    if (m_Accessor != nullptr)
        m_Accessor->ReadAt(position, size, buffer, bytesRead);
    // Read(100, buffer, 50) that gets 20 bytes leaves the position at 120.
    m_Position = position + bytesRead;
    return bytesRead;
}

UInt64 EngineFile::Read(void* buffer, UInt64 size)
{
    return Read(m_Position, buffer, size);
}

bool EngineFile::Write(const void* buffer, UInt64 size)
{
    if (m_Accessor == nullptr)
        return false;
    UInt64 bytesWritten = 0;
    const bool ok = m_Accessor->WriteAt(m_Position, size, buffer, bytesWritten);
    m_Position += bytesWritten;
    return ok && bytesWritten == size;
}

bool EngineFile::Lock(int mode)
{
    return m_Accessor != nullptr && m_Accessor->Lock(mode);
}

UInt64 EngineFile::GetFileLength()
{
    return m_Accessor != nullptr ? m_Accessor->GetFileLength() : 0;
}
