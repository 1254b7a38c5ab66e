/*
 * Implements an open file over a shared byte store, adding a position and a mode check. The
 * sequential calls are the positioned ones started at m_Position, and both kinds move it. The file
 * holds one reference to its store, and a null store means the file is closed.
 */
#include "Runtime/files/MemoryFile.h"

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/files/MultiBlocksMemoryFileData.h"

MemoryFile::MemoryFile(MemoryLabel label, MemoryFileData* data, int mode) : m_Data(data), m_Mode(mode), m_Position(0)
{
    if (m_Data != nullptr)
        m_Data->Retain();
    else // A store that cannot be had leaves the file closed (IsOpen).
        m_Data = NewWithLabel<MultiBlocksMemoryFileData>(label, label, 8192);
}

MemoryFile::~MemoryFile()
{
    // Harmless after an explicit Close, since the store pointer is null by then.
    Close();
}

bool MemoryFile::Close()
{
    MemoryFileData::Release(m_Data);
    m_Data = nullptr;
    return true;
}

bool MemoryFile::ReadAt(UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead)
{
    // Modes 1 and 3 only write. A refusal leaves bytesRead unset.
    if (m_Data == nullptr || m_Mode == 1 || m_Mode == 3)
        return false;
    bytesRead = 0;
    // Reading at or past the end succeeds with 0 bytes and does not move the position.
    if (position >= m_Data->GetSize())
        return true;
    bytesRead = m_Data->Read(position, size, buffer);
    m_Position = position + bytesRead;
    return true;
}

bool MemoryFile::Read(UInt64 size, void* buffer, UInt64& bytesRead)
{
    return ReadAt(m_Position, size, buffer, bytesRead);
}

bool MemoryFile::WriteAt(UInt64 position, UInt64 size, const void* data, UInt64& bytesWritten)
{
    if (m_Data == nullptr || m_Mode == 0)
        return false;
    bytesWritten = m_Data->Write(position, size, data);
    // Advances by what was stored, which may be less than size.
    m_Position = position + bytesWritten;
    return true;
}

bool MemoryFile::Write(UInt64 size, const void* data, UInt64& bytesWritten)
{
    return WriteAt(m_Position, size, data, bytesWritten);
}

bool MemoryFile::Seek(SInt64 offset, int origin)
{
    if (m_Data == nullptr)
        return false;
    const UInt64 size = m_Data->GetSize();
    SInt64 target;
    // From the end the offset counts backwards: size 100 and offset 10 give position 90.
    if (origin == kFileOriginEnd)
        target = static_cast<SInt64>(size) - offset;
    else if (origin == kFileOriginCurrent)
        target = static_cast<SInt64>(m_Position) + offset;
    else
        target = offset;
    // The end itself is a valid position, as appending needs it; beyond it is refused.
    if (target < 0 || static_cast<UInt64>(target) > size)
        return false;
    m_Position = static_cast<UInt64>(target);
    return true;
}

bool MemoryFile::SetLength(UInt64 length)
{
    if (m_Data == nullptr || m_Mode == 0)
        return false;
    m_Data->SetSize(length);
    return true;
}

UInt64 MemoryFile::GetSize() const
{
    return m_Data != nullptr ? m_Data->GetSize() : 0;
}
