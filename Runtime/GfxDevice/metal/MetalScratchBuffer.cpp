/*
 * Serves short-lived GPU memory by advancing an offset through a current chunk, and switches to
 * another chunk when the frame number changes or a request no longer fits. Replaced chunks queue
 * in m_Free, where AcquireChunk reuses the oldest once the completed frame number has passed its
 * stamp. OnFrame averages how many chunks a busy frame acquires and derives the number of spares
 * to keep, which steers both reuse and Trim. ReleaseAll empties the pool and can hand the current
 * chunk to the retired list, which ReleaseRetiredScratchChunks drains later.
 */
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/GfxDevice/metal/MetalFrameCounters.h"
#include "Runtime/Input/StartupClock.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "platform/metal/MetalResources.h"

namespace metal_scratch
{
// Sizes up to chunkSize get exactly chunkSize; larger ones round up to a power of two, so 70000
// with a chunkSize of 65536 gives 131072. The 64-bit arithmetic lets sizes above 2^31 reach 2^32
// instead of wrapping to 0 and looping forever.
UInt64 ChunkLength(UInt32 size, UInt32 chunkSize)
{
    if (size <= chunkSize)
        return chunkSize;
    UInt64 p = 1;
    while (p < size)
        p <<= 1;
    return p;
}
} // namespace metal_scratch

void ReleaseRetiredScratchChunks(MetalRetiredChunks& chunks, bool force)
{
    if (!force && MetalFrameNumber() % 10 != 0)
        return;
    const int completed = MetalCompletedFrameNumber();
    for (auto it = chunks.begin(); it != chunks.end();)
    {
        // The comparison is strict: a chunk stamped 7 goes only when the completed number reaches
        // 8.
        if (force || (*it)->frame < completed)
        {
            mtl::Release((*it)->buffer);
            DeleteWithLabel(*it, kMemGfxDevice);
            it = chunks.erase(it);
        }
        else
            ++it;
    }
}

MetalScratchBuffer::MetalScratchBuffer(int kind, int chunkSize, int maxFreeChunks, int minKeptChunks,
                                       MetalRetiredChunks* retired)
    : m_Kind(kind), m_ChunkSize(chunkSize), m_MaxFreeChunks(maxFreeChunks), m_MinKeptChunks(minKeptChunks),
      m_WindowStart(GetTimeSinceStartup()), m_Retired(retired)
{
    // There are no chunks yet, so this only sets the trim minimum to m_MaxFreeChunks and the trim
    // counter to 0.
    ReleaseAll();
}

MetalScratchBuffer::~MetalScratchBuffer()
{
    ReleaseAll();
}

void MetalScratchBuffer::FreeChunk(ScratchChunk* chunk)
{
    mtl::Release(chunk->buffer);
    DeleteWithLabel(chunk, kMemGfxDevice);
}

void MetalScratchBuffer::CreateChunkBuffer(ScratchChunk& chunk, UInt32 size)
{
    const UInt64 length = metal_scratch::ChunkLength(size, UInt32(m_ChunkSize));
    // A length of 2^32 does not fit the chunk's 32-bit length and is treated like a failed
    // creation.
    mtl::Buffer* buffer = length <= 0xFFFFFFFFull ? CreateMetalBuffer(nullptr, (unsigned long)length) : nullptr;
    ++m_LabelCounter;
    mtl::Release(chunk.buffer);
    chunk.buffer = buffer;
    if (buffer != nullptr)
    {
        char label[64];
        std::snprintf(label, sizeof label, "ScratchBuffer%d_%i", m_Kind, m_LabelCounter);
        buffer->setLabel(label);
        chunk.length = UInt32(buffer->length());
        chunk.contents = static_cast<UInt8*>(buffer->contents());
    }
    else
    {
        // Callers see the failure as a null allocation.
        chunk.length = 0;
        chunk.contents = nullptr;
    }
}

// Runs under the lock taken by Allocate. It tries the oldest free chunk as it is, then a new chunk
// while the queue is below its limit, and last a chunk given a new buffer.
void MetalScratchBuffer::AcquireChunk(UInt32 size)
{
    if (m_Current != nullptr)
        m_Free.push_back(m_Current);
    m_Current = nullptr;
    const size_t n = m_Free.size();
    ScratchChunk* candidate = nullptr;
    // Reuse waits until the queue holds the wanted spares: with 6 wanted and 4 queued, a new chunk
    // is made if the limit allows. Chunks join at the back when they stop being current, so the
    // front is the oldest and the only one worth testing.
    if (m_WantedSpare == 0 || n >= size_t(m_WantedSpare))
    {
        if (!m_Free.empty() && m_Free.front()->frame < MetalCompletedFrameNumber())
        {
            candidate = m_Free.front();
            m_Free.pop_front();
            candidate->used = 0;
            if (candidate->length >= size)
            {
                m_Current = candidate;
                candidate = nullptr;
            }
        }
    }
    if (m_Current == nullptr && n < size_t(m_MaxFreeChunks))
    {
        ScratchChunk* chunk = RequireAllocation(NewWithLabel<ScratchChunk>(kMemGfxDevice), "a scratch chunk");
        chunk->kind = m_Kind;
        CreateChunkBuffer(*chunk, size);
        // A completed chunk that was too small is replaced rather than queued again.
        if (candidate != nullptr)
            FreeChunk(candidate);
        m_Current = chunk;
    }
    else if (m_Current == nullptr)
    {
        ScratchChunk* recycled = candidate;
        if (recycled == nullptr && !m_Free.empty())
        {
            recycled = m_Free.front();
            m_Free.pop_front();
        }
        // Reached only when the limit is 0 and there was no earlier chunk.
        if (recycled == nullptr)
        {
            recycled = RequireAllocation(NewWithLabel<ScratchChunk>(kMemGfxDevice), "a scratch chunk");
            recycled->kind = m_Kind;
        }
        // A command buffer still using the old buffer keeps its own reference.
        CreateChunkBuffer(*recycled, size);
        m_Current = recycled;
    }
    m_Current->used = 0;
    m_Current->frame = MetalFrameNumber();
    ++m_AcquiredThisFrame;
}

void* MetalScratchBuffer::Allocate(UInt32 size, ScratchAllocation* allocation, UInt32 alignment)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // Rounds up by division, so the alignment need not be a power of two: 10 used bytes give
    // offset 16 for alignment 16 and 12 for alignment 12.
    auto aligned = [&](UInt64 used) { return alignment != 0 ? (used + alignment - 1) / alignment * alignment : used; };
    UInt64 offset = aligned(m_Current != nullptr ? m_Current->used : 0);
    // A chunk of an earlier frame is given up even with room left, because its one stamp must
    // cover everything allocated from it.
    if (m_Current == nullptr || m_Current->frame != MetalFrameNumber() || offset + size > m_Current->length)
    {
        AcquireChunk(size);
        offset = aligned(m_Current->used);
    }
    if (offset + size > m_Current->length)
        return nullptr;
    if (allocation != nullptr)
    {
        allocation->buffer = mtl::Retain(m_Current->buffer);
        allocation->contents = m_Current->contents;
        allocation->offset = UInt32(offset);
        allocation->size = size;
        allocation->frame = MetalFrameNumber();
    }
    // The check above keeps offset + size within the 32-bit length, so the cast loses nothing.
    m_Current->used = UInt32(offset + size);
    return m_Current->contents + offset;
}

void MetalScratchBuffer::OnFrame()
{
    const int frame = MetalFrameNumber();
    if (m_LastFrameSeen == frame)
        return;
    m_LastFrameSeen = frame;
    const double now = GetTimeSinceStartup();
    if (now - m_WindowStart >= 10.0)
    {
        m_WindowStart = now;
        m_FramesCounted = 0;
        m_ChunksCounted = 0;
    }
    // Frames that acquired no chunk are left out of the average. The division truncates: 9 chunks
    // over 4 frames average 2, so 6 spares are wanted.
    if (m_AcquiredThisFrame > 0)
    {
        m_FramesCounted += 1;
        m_ChunksCounted += m_AcquiredThisFrame;
        m_Average = m_ChunksCounted / m_FramesCounted;
        m_AcquiredThisFrame = 0;
        m_WantedSpare = 3 * m_Average;
    }
    Trim();
}

int MetalScratchBuffer::CountReusableChunks() const
{
    const int completed = MetalCompletedFrameNumber();
    return int(
        std::count_if(m_Free.begin(), m_Free.end(), [&](const ScratchChunk* c) { return c->frame < completed; }));
}

void MetalScratchBuffer::Trim()
{
    if (++m_TrimCounter < 60)
        return;
    m_TrimMinimum = std::min(m_TrimMinimum, CountReusableChunks());
    if (m_TrimMinimum >= 2)
    {
        // Frees roughly a third per pass, so the pool shrinks gradually: 8 reusable chunks give 2
        // to free, and 2 give 1. The loop stops earlier at the kept minimum or the wanted spares.
        int toFree = std::max(1, (m_TrimMinimum - 1) / 3);
        std::lock_guard<std::mutex> lock(m_Lock);
        const int completed = MetalCompletedFrameNumber();
        for (auto it = m_Free.begin(); it != m_Free.end() && toFree > 0 && m_Free.size() > size_t(m_MinKeptChunks) &&
                                       (m_WantedSpare == 0 || m_Free.size() > size_t(m_WantedSpare));)
        {
            if ((*it)->frame < completed)
            {
                FreeChunk(*it);
                it = m_Free.erase(it);
                --toFree;
            }
            else
                ++it;
        }
    }
    m_TrimMinimum = m_MaxFreeChunks;
    m_TrimCounter = 0;
}

void MetalScratchBuffer::ReleaseAll()
{
    for (ScratchChunk* chunk : m_Free)
        FreeChunk(chunk);
    m_Free.clear();
    if (m_Current != nullptr)
    {
        // A chunk that may be in flight passes to the retired list, which then owns it. That list
        // must therefore still exist when the destructor runs.
        if (m_Current->frame < MetalCompletedFrameNumber() || m_Retired == nullptr)
            FreeChunk(m_Current);
        else
            m_Retired->push_back(m_Current);
    }
    m_Current = nullptr;
    m_TrimMinimum = m_MaxFreeChunks;
    m_TrimCounter = 0;
}
