#include "Runtime/serialize/FileCacherRead.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "Runtime/core/files/FileByteRange.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/files/LocalFileSystemiPhone.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"

FileCacherRead::FileCacherRead(MemoryLabel label, const core::string& path, UInt64 cacheSize, bool readAhead)
    : m_Label(label), m_CacheSize(cacheSize), m_FileSize(0), m_Path(ToAbsolutePath(path)), m_ReadAhead(readAhead),
      m_OpenAttempted(false), m_ReadFailed(false), m_ReadCount(0)
{
    m_FileSize = GetFileSize(m_Path);
    for (int i = 0; i < 2; ++i)
        m_Commands[i].path = m_Path;
    // A buffer that cannot be had leaves the reader without buffers (see
    // HasBuffers); the second is not asked for, so the lack is reported once.
    for (int i = 0; i < 2; ++i)
    {
        m_Slots[i].buffer = static_cast<char*>(AllocateWithLabel(static_cast<size_t>(m_CacheSize), 16, m_Label));
        if (m_Slots[i].buffer == nullptr)
            break;
    }
    m_DirectCommand.path = m_Path;
}

FileCacherRead::~FileCacherRead()
{
    for (int i = 0; i < 2; ++i)
    {
        WaitForCompletion(m_Commands[i]);
        FreeWithLabel(m_Slots[i].buffer, m_Label);
        m_Slots[i].buffer = nullptr;
    }
    if (AsyncReadManager* manager = GetAsyncReadManagerPtr())
        manager->CloseCachedFile(m_Path);
    m_File.Close();
}

bool FileCacherRead::TakeReadFailure()
{
    const bool failed = m_ReadFailed;
    m_ReadFailed = false;
    return failed;
}

bool FileCacherRead::OpenRange(UInt64 position, UInt64 size, FileByteRange& range)
{
    FileSystem& files = GetFileSystem();
    FileSystemHandler& local = files.GetLocalFileSystem();
    if (&files.GetHandlerForPath(m_Path.c_str()) != &local || position > m_FileSize || size > m_FileSize - position)
        return false;
    return range.Open(m_Path.c_str(), position, size);
}

void FileCacherRead::ReportFailedRead(UInt64 position, UInt64 size)
{
    char text[64];
    snprintf(text, sizeof(text), "%" PRIu64 " bytes at %" PRIu64, size, position);
    core::string message("Failed to read ");
    message += text;
    message += " from file '";
    message += m_Path;
    message += "'";
    LogMessage(message.c_str(), 0, "", 0, kLogModeError, 0);
    m_ReadFailed = true;
}

void FileCacherRead::WaitForCompletion(AsyncReadCommand& command)
{
    if (command.status.load() != kAsyncReadQueued)
        return;
    if (AsyncReadManager* manager = GetAsyncReadManagerPtr())
        manager->WaitForCompletion(command);
}

bool FileCacherRead::RunSync(AsyncReadCommand& command, bool report)
{
    ++m_ReadCount;
    if (AsyncReadManager* manager = GetAsyncReadManagerPtr())
        manager->SyncRead(command);
    else
    {
        if (!m_File.IsValid() && !m_OpenAttempted)
        {
            m_OpenAttempted = true;
            m_File.Open(m_Path, 0, 0);
        }
        const bool ok = m_File.IsValid() && m_File.Read(command.offset, command.buffer, command.size) == command.size;
        command.status.store(ok ? kAsyncReadDone : kAsyncReadFailed);
    }
    if (command.status.load() == kAsyncReadDone)
        return true;
    // Whatever came back is not trusted: the caller sees zeros.
    memset(command.buffer, 0, static_cast<size_t>(command.size));
    if (report)
        ReportFailedRead(command.offset, command.size);
    return false;
}

bool FileCacherRead::LoadBlock(int slotIndex, int block, bool queued)
{
    const UInt64 offset = static_cast<UInt64>(block) * m_CacheSize;
    if (block < 0 || offset >= m_FileSize)
        return false;
    AsyncReadCommand& command = m_Commands[slotIndex];
    command.buffer = m_Slots[slotIndex].buffer;
    command.offset = offset;
    command.size = std::min(m_CacheSize, m_FileSize - offset);
    m_Slots[slotIndex].block = block;
    AsyncReadManager* manager = GetAsyncReadManagerPtr();
    if (queued && manager != nullptr)
    {
        ++m_ReadCount;
        manager->Request(command);
        return true;
    }
    if (queued)
    {
        // Without a manager a read-ahead runs at once; its failure is not
        // the reader's yet: the block is read again when it is asked for.
        if (!RunSync(command, false))
            m_Slots[slotIndex].block = -1;
        return true;
    }
    if (RunSync(command, true))
        return true;
    // The slot holds zeros, not the block: a later lock reads it again.
    m_Slots[slotIndex].block = -1;
    return false;
}

int FileCacherRead::ChooseSlot(int block)
{
    for (int i = 0; i < 2; ++i)
    {
        if (m_Slots[i].block == block)
            return i;
    }
    int chosen;
    if (m_Commands[1].status.load() != kAsyncReadQueued)
        chosen = 1;
    else if (m_Commands[0].status.load() != kAsyncReadQueued)
        chosen = 0;
    else
    {
        WaitForCompletion(m_Commands[0]);
        chosen = 0;
    }
    LoadBlock(chosen, block, false);
    return chosen;
}

void FileCacherRead::LockCacheBlock(int block, char** start, char** end)
{
    const int slot = ChooseSlot(block);
    AsyncReadCommand& command = m_Commands[slot];
    WaitForCompletion(command);
    // A read-ahead that failed is done again here, where its failure counts.
    if (m_Slots[slot].block == block && command.status.load() == kAsyncReadFailed)
        LoadBlock(slot, block, false);
    m_Slots[slot].locked = 1;
    *start = m_Slots[slot].buffer;
    // A block past the end of the file hands out nothing; the stream has
    // reported the position before asking for it.
    *end = *start + (m_Slots[slot].block == block ? command.size : 0);
    if (m_ReadAhead)
    {
        const int other = 1 - slot;
        if (m_Commands[other].status.load() != kAsyncReadQueued && m_Slots[other].block != block + 1)
            LoadBlock(other, block + 1, true);
    }
}

void FileCacherRead::UnlockCacheBlock(int block)
{
    for (Slot& slot : m_Slots)
    {
        if (slot.block == block && slot.locked == 1)
        {
            slot.locked = 0;
            return;
        }
    }
}

void FileCacherRead::DirectRead(void* destination, UInt64 position, UInt64 size)
{
    UInt64 readable = size;
    if (position > m_FileSize || m_FileSize - position < size)
    {
        LogMessage("m_FileSize - position < size", 0, "", 0, kLogModeError | kLogModeFatal | kLogModeReportBug, 0);
        // Only the bytes the file holds are read; the rest are zeros and the
        // read counts as failed.
        readable = position < m_FileSize ? m_FileSize - position : 0;
        memset(static_cast<char*>(destination) + readable, 0, static_cast<size_t>(size - readable));
        m_ReadFailed = true;
    }
    if (readable == 0)
        return;
    m_DirectCommand.buffer = destination;
    m_DirectCommand.offset = position;
    m_DirectCommand.size = readable;
    RunSync(m_DirectCommand, true);
}
