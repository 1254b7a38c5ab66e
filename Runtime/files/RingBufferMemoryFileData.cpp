/*
 * Passes bytes from a writer to a reader through fixed-size chunks. Write fills a private chunk
 * and appends it to the queue when full; Read copies from the queue and waits for more;
 * ReleaseBefore takes consumed chunks off the front and recycles them for the writer.
 * FinishWriting publishes the last, partly filled chunk and must come after the last Write.
 * m_QueueMutex guards the queue and its byte counts, m_FreeMutex the free list and the chunk
 * count, and no method holds both at once.
 */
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
    // Between calls a chunk is in one place only: being filled, queued or free. These three steps
    // therefore free each chunk once.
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
        // The flags are set before the signals, so a woken thread sees them and stops instead of
        // waiting again.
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
            // Counting the chunk before allocating it claims its place under the lock, so two
            // threads cannot both take the last one.
            if (m_Unbounded || m_AllocatedChunks < m_MaxChunks)
                ++m_AllocatedChunks;
            else
            {
                if (m_WriterReleased)
                    return nullptr;
                // The mutex is dropped for the wait, or no chunk could be recycled meanwhile, and
                // taken again because the scoped lock unlocks it on continue.
                m_FreeMutex.Unlock();
                m_ChunkFreed.Wait();
                m_FreeMutex.Lock();
                continue;
            }
        }
        UInt8* chunk = static_cast<UInt8*>(AllocateWithLabel(static_cast<size_t>(m_ChunkSize), 16, GetLabel()));
        // Out of memory (the allocator reported it): the chunk does not count
        // against the bound, so a bounded writer is not kept waiting for it.
        if (chunk == nullptr)
        {
            ScopedMutexLock lock(m_FreeMutex);
            --m_AllocatedChunks;
        }
        return chunk;
    }
}

void RingBufferMemoryFileData::RecycleChunk(UInt8* chunk)
{
    ScopedMutexLock lock(m_FreeMutex);
    const size_t held = m_FreeChunks.size();
    m_FreeChunks.push_back(chunk);
    // A free list that cannot grow gives the chunk back instead of losing it.
    if (m_FreeChunks.size() == held)
    {
        FreeWithLabel(chunk, GetLabel());
        --m_AllocatedChunks;
    }
}

// Appends only: the position is ignored. The result falls short of size when no chunk can be had
// or queued.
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
            UInt8* chunk = AcquireChunk();
            if (chunk == nullptr)
                break;
            // The queue makes room for the chunk now, so that publishing it
            // (full or at the end of the writing) cannot fail.
            bool queued;
            {
                ScopedMutexLock lock(m_QueueMutex);
                const size_t capacity = m_Queue.capacity();
                // At most one chunk is being filled, so room for one more entry is enough until it
                // is published.
                queued = capacity > m_Queue.size() || m_Queue.reserve(capacity == 0 ? 4 : capacity * 2);
            }
            if (!queued)
            {
                RecycleChunk(chunk);
                break;
            }
            m_WriteChunk = chunk;
            m_WriteFill = 0;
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
            m_WriteFill = 0;
            if (!m_ReaderReleased)
                m_DataReady.Signal();
        }
    }
    return taken;
}

// Waits until all of size is copied; a shorter count comes back only when the reader is released
// or the wanted bytes have left the queue.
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
            // With chunks of 100, 200 bytes released and 180 published, position 350 gives offset
            // 150, index 1 and inChunk 50; at most 30 bytes are copied, since the last chunk is
            // filled only to 80.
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
    // Releasing moves bytes from one count to the other, so the sum stays the total published.
    // Bytes in the chunk being filled are not in it.
    return m_ReleasedBytes + m_PublishedBytes;
}

void RingBufferMemoryFileData::ReleaseBefore(UInt64 position)
{
    dynamic_array<UInt8*> released(kMemTempAlloc);
    {
        ScopedMutexLock lock(m_QueueMutex);
        if (position < m_ReleasedBytes + m_ChunkSize)
            return;
        // With chunks of 100 and 200 bytes released, position 450 frees the chunks at 200 and 300
        // and stops at 400. A partly filled last chunk stays queued.
        while (!m_Queue.empty() && m_ReleasedBytes + m_ChunkSize <= position && m_PublishedBytes >= m_ChunkSize)
        {
            // A list that cannot grow keeps the rest queued for a later call.
            const size_t held = released.size();
            released.push_back(m_Queue[0]);
            if (released.size() == held)
                break;
            m_Queue.erase(m_Queue.begin());
            m_ReleasedBytes += m_ChunkSize;
            m_PublishedBytes -= m_ChunkSize;
        }
    }
    for (UInt8* chunk : released)
        RecycleChunk(chunk);
    // RecycleChunk does not signal, so a waiting writer is woken here, after the chunks are on the
    // free list.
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
        RecycleChunk(m_WriteChunk);
    m_WriteFill = 0;
    m_WriteChunk = nullptr;
    // The index arithmetic in Read needs every chunk but the last to be full, so nothing may be
    // appended after a partial chunk.
    m_WriteFinished = true;
    if (!m_ReaderReleased)
        m_DataReady.Signal();
}
