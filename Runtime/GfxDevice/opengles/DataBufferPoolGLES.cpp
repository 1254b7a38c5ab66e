/*
 * Recycles GL buffers between owners and decides when the GPU has finished with them. Acquire
 * takes a buffer from the free list of its usage or makes a new one; Release puts it back in that
 * list, or in the pending list while it is in flight. OnFrameEnd must run once per frame: it
 * advances the completed and current frame numbers, moves finished buffers from pending to free,
 * and sometimes trims. The pool owns the buffers in its lists, while those handed out belong to
 * their holders until released.
 */
#include "Runtime/GfxDevice/opengles/DataBufferPoolGLES.h"

#include <algorithm>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace
{
DataBufferPoolGLES* gPool = nullptr;

bool HasFreeList(int usage)
{
    return UInt32(usage) < UInt32(kDataBufferUsageCount);
}
} // namespace

DataBufferPoolGLES& DataBufferPoolGLES::Get()
{
    if (!gPool)
        gPool = RequireAllocation(NewWithLabel<DataBufferPoolGLES>(kMemGfxDevice), "the DataBufferPoolGLES");
    return *gPool;
}

// Buffers keep a reference to their pool, so every holder must release its buffers before this
// call. A later Get makes a fresh pool.
void DataBufferPoolGLES::Destroy()
{
    DeleteWithLabel(gPool, kMemGfxDevice);
    gPool = nullptr;
}

DataBufferPoolGLES::~DataBufferPoolGLES()
{
    Clear();
    GLWrapperGLES* gl = GetCurrentGLWrapper();
    for (const Fence& fence : m_Fences)
        if (gl && gl->gl.glDeleteSync)
            gl->gl.glDeleteSync(fence.sync);
    m_Fences.clear();
}

size_t DataBufferPoolGLES::GetFreeCount(int usage) const
{
    return HasFreeList(usage) ? m_Free[usage].size() : 0;
}

DataBufferGLES* DataBufferPoolGLES::Acquire(UInt64 size, int usage, bool clear)
{
    if (HasFreeList(usage))
    {
        std::multimap<UInt64, DataBufferGLES*>& list = m_Free[usage];
        // Finds the smallest free buffer that is large enough. For 100 bytes it accepts sizes 100
        // to 149; for 0 or 1 byte the integer bound equals the size, so nothing is reused. The
        // result may be larger than asked and keeps its old contents unless clear is set.
        auto it = list.lower_bound(size);
        // The 1.5x bound keeps a reused buffer from wasting memory.
        if (it != list.end() && it->first < size * 3 / 2)
        {
            DataBufferGLES* buffer = it->second;
            list.erase(it);
            if (clear)
                buffer->Clear();
            return buffer;
        }
    }
    // Its owners (buffers, constant and compute buffers) hold it as their
    // storage and write to it at once.
    return RequireAllocation(NewWithLabel<DataBufferGLES>(kMemGfxDevice, *this, size, usage, clear),
                             "a GL data buffer");
}

void DataBufferPoolGLES::Release(DataBufferGLES* buffer)
{
    if (!buffer)
        return;
    if (buffer->IsInFlight())
        m_Pending.push_back(buffer);
    else
        ToFreeList(buffer);
}

void DataBufferPoolGLES::ToFreeList(DataBufferGLES* buffer)
{
    // A usage without a free list cannot be served again; it goes away.
    if (!HasFreeList(buffer->GetUsage()))
    {
        DestroyBuffer(buffer);
        return;
    }
    m_Free[buffer->GetUsage()].emplace(buffer->GetSize(), buffer);
}

void DataBufferPoolGLES::DestroyBuffer(DataBufferGLES* buffer)
{
    DeleteWithLabel(buffer, kMemGfxDevice);
}

void DataBufferPoolGLES::OnFrameEnd()
{
    GLWrapperGLES* gl = GetCurrentGLWrapper();
    if (GetGraphicsCaps().gles.hasLevel30Features && gl && gl->gl.glFenceSync)
    {
        // Fences are queued in frame order, so the loop stops at the first one not yet signalled.
        // The timeout of 0 makes this a poll that never waits for the GPU.
        while (!m_Fences.empty())
        {
            const Fence& fence = m_Fences.front();
            if (gl->gl.glClientWaitSync(fence.sync, 0, 0) != GL_ALREADY_SIGNALED)
                break;
            m_CompletedFrame = fence.frame;
            gl->gl.glDeleteSync(fence.sync);
            m_Fences.pop_front();
        }
        // Must come before the frame number advances, so that the fence carries the frame whose
        // commands it follows.
        m_Fences.push_back({gl->gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), m_CurrentFrame});
    }
    else
        m_CompletedFrame += 1; // stays four frames behind: finished four frame ends later

    m_CurrentFrame += 1;

    // Runs after both frame numbers have moved, so buffers of newly completed frames are freed
    // now. The last element fills the gap, so i stays put to examine it next.
    for (size_t i = 0; i < m_Pending.size();)
    {
        DataBufferGLES* buffer = m_Pending[i];
        if (buffer->IsInFlight())
        {
            ++i;
            continue;
        }
        m_Pending[i] = m_Pending.back();
        m_Pending.pop_back();
        ToFreeList(buffer);
    }

    if (m_CurrentFrame % 10 == 0)
        Trim();
}

void DataBufferPoolGLES::Trim()
{
    for (std::multimap<UInt64, DataBufferGLES*>& list : m_Free)
    {
        for (auto it = list.begin(); it != list.end();)
        {
            DataBufferGLES* buffer = it->second;
            // Big buffers are freed sooner: size / 6000 frames of credit, at most 50.
            const float idle = float(m_CurrentFrame - buffer->GetLastUseFrame()) +
                               std::min(float(buffer->GetSize()) * 0.00016666666f, 50.0f);
            if (!buffer->IsInFlight() && idle >= 59.0f)
            {
                DestroyBuffer(buffer);
                it = list.erase(it);
            }
            else
                ++it;
        }
    }
}

void DataBufferPoolGLES::Clear()
{
    // Pending buffers can be deleted without waiting, because GL keeps their storage until
    // commands already issued are done with it.
    for (DataBufferGLES* buffer : m_Pending)
        DestroyBuffer(buffer);
    m_Pending.clear();
    for (std::multimap<UInt64, DataBufferGLES*>& list : m_Free)
    {
        for (auto& entry : list)
            DestroyBuffer(entry.second);
        list.clear();
    }
}
