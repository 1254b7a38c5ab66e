#include "Runtime/files/RingBufferMemoryFileData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/core/memory/MemorySystem.h"

RingBufferMemoryFileData::RingBufferMemoryFileData(MemoryLabel label)
    : MemoryFileData(label), m_AllocatedChunks(0), m_ChunkSize(kChunkSize), m_MaxChunks(4), m_WriteFill(0),
      m_WriteChunk(nullptr), m_ReleasedBytes(0), m_PublishedBytes(0), m_Queue(label), m_FreeChunks(label),
      m_Unbounded(true), m_WriteFinished(false), m_WriterReleaseLatched(false), m_WriterReleased(false),
      m_ReaderReleaseLatched(false), m_ReaderReleased(false)
{
    m_Queue.reserve(4);
    m_FreeChunks.reserve(4);
}

RingBufferMemoryFileData::~RingBufferMemoryFileData()
{
    m_WriterReleaseLatched = true;
    m_WriterReleased = true;
    m_ReaderReleaseLatched = true;
    m_ReaderReleased = true;
    m_ChunkFreed.Signal();
    m_DataReady.Signal();
    if (m_WriteChunk != nullptr)
        FreeWithLabel(m_WriteChunk, GetLabel());
    for (UInt8* chunk : m_Queue)
        FreeWithLabel(chunk, GetLabel());
    for (UInt8* chunk : m_FreeChunks)
        FreeWithLabel(chunk, GetLabel());
}

void RingBufferMemoryFileData::SetMaxChunkCount(UInt64 count)
{
    ScopedMutexLock lock(m_FreeMutex);
    if (count > m_MaxChunks)
        m_MaxChunks = count;
    // A writer waiting for the old bound may go on.
    m_ChunkFreed.Signal();
}

void RingBufferMemoryFileData::SetBlocking(bool blocking)
{
    if (!blocking)
    {
        m_WriterReleased = true;
        m_ReaderReleased = true;
        m_ChunkFreed.Signal();
        m_DataReady.Signal();
        return;
    }
    m_ChunkFreed.Create();
    m_DataReady.Create();
    if (!m_WriterReleaseLatched)
        m_WriterReleased = false;
    if (!m_ReaderReleaseLatched)
        m_ReaderReleased = false;
}

UInt8* RingBufferMemoryFileData::AcquireChunk()
{
    for (;;)
    {
        {
            ScopedMutexLock lock(m_FreeMutex);
            if (!m_FreeChunks.empty())
            {
                UInt8* chunk = m_FreeChunks.back();
                m_FreeChunks.pop_back();
                return chunk;
            }
            if (m_Unbounded || m_AllocatedChunks < m_MaxChunks)
                ++m_AllocatedChunks;
            else
            {
                if (m_WriterReleased)
                    return nullptr;
                m_FreeMutex.Unlock();
                m_ChunkFreed.Wait();
                m_FreeMutex.Lock();
                continue;
            }
        }
        return static_cast<UInt8*>(AllocateWithLabel(static_cast<size_t>(m_ChunkSize), 16, GetLabel()));
    }
}

UInt64 RingBufferMemoryFileData::Write(UInt64, UInt64 size, const void* data)
{
    if (m_WriteFinished || size == 0)
        return 0;
    const UInt8* in = static_cast<const UInt8*>(data);
    UInt64 taken = 0;
    while (taken < size)
    {
        if (m_WriteChunk == nullptr)
        {
            m_WriteChunk = AcquireChunk();
            m_WriteFill = 0;
            if (m_WriteChunk == nullptr)
                break;
        }
        const UInt64 piece = std::min(size - taken, m_ChunkSize - m_WriteFill);
        memcpy(m_WriteChunk + m_WriteFill, in + taken, static_cast<size_t>(piece));
        m_WriteFill += piece;
        taken += piece;
        if (m_WriteFill == m_ChunkSize)
        {
            {
                ScopedMutexLock lock(m_QueueMutex);
                m_Queue.push_back(m_WriteChunk);
                m_PublishedBytes += m_ChunkSize;
            }
            m_WriteChunk = nullptr;
            if (!m_ReaderReleased)
                m_DataReady.Signal();
        }
    }
    return taken;
}

UInt64 RingBufferMemoryFileData::Read(UInt64 position, UInt64 size, void* buffer)
{
    UInt8* out = static_cast<UInt8*>(buffer);
    UInt64 copied = 0;
    while (copied < size)
    {
        UInt64 piece = 0;
        {
            ScopedMutexLock lock(m_QueueMutex);
            const UInt64 at = position + copied;
            if (at < m_ReleasedBytes)
                return copied;
            const UInt64 offset = at - m_ReleasedBytes;
            const size_t index = static_cast<size_t>(offset / m_ChunkSize);
            if (offset < m_PublishedBytes && index < m_Queue.size())
            {
                const UInt64 inChunk = offset % m_ChunkSize;
                piece = std::min({size - copied, m_ChunkSize - inChunk, m_PublishedBytes - offset});
                memcpy(out + copied, m_Queue[index] + inChunk, static_cast<size_t>(piece));
            }
        }
        if (piece != 0)
        {
            copied += piece;
            continue;
        }
        if (m_ReaderReleased)
            break;
        m_DataReady.Wait();
    }
    return copied;
}

UInt64 RingBufferMemoryFileData::GetSize()
{
    ScopedMutexLock lock(m_QueueMutex);
    return m_ReleasedBytes + m_PublishedBytes;
}

void RingBufferMemoryFileData::ReleaseBefore(UInt64 position)
{
    dynamic_array<UInt8*> released(kMemTempAlloc);
    {
        ScopedMutexLock lock(m_QueueMutex);
        if (position < m_ReleasedBytes + m_ChunkSize)
            return;
        while (!m_Queue.empty() && m_ReleasedBytes + m_ChunkSize <= position && m_PublishedBytes >= m_ChunkSize)
        {
            released.push_back(m_Queue[0]);
            m_Queue.erase(m_Queue.begin());
            m_ReleasedBytes += m_ChunkSize;
            m_PublishedBytes -= m_ChunkSize;
        }
    }
    {
        ScopedMutexLock lock(m_FreeMutex);
        for (UInt8* chunk : released)
            m_FreeChunks.push_back(chunk);
    }
    if (!m_WriterReleased)
        m_ChunkFreed.Signal();
}

void RingBufferMemoryFileData::FinishWriting()
{
    if (m_WriteFill != 0)
    {
        ScopedMutexLock lock(m_QueueMutex);
        m_Queue.push_back(m_WriteChunk);
        m_PublishedBytes += m_WriteFill;
    }
    else if (m_WriteChunk != nullptr)
    {
        ScopedMutexLock lock(m_FreeMutex);
        m_FreeChunks.push_back(m_WriteChunk);
    }
    m_WriteFill = 0;
    m_WriteChunk = nullptr;
    m_WriteFinished = true;
    if (!m_ReaderReleased)
        m_DataReady.Signal();
}
