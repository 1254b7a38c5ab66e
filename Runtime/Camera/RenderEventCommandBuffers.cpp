/*
 * Keeps, for each render event, a list of command buffers with a mask beside each, and runs those
 * whose mask matches. The two arrays of an event run in parallel: entry i of one belongs to entry
 * i of the other, so they must change together. Each entry owns one reference to its buffer, taken
 * in Add and given back on removal. Init has to set the number of events before anything can be
 * added.
 */
#include "Runtime/Camera/RenderEventCommandBuffers.h"

#include "Runtime/Camera/RenderingCommandBuffer.h"

void RenderEventCommandBuffers::Init(int eventCount)
{
    Destroy();
    if (eventCount <= 0)
        return;
    m_EventCount = eventCount;
    m_Buffers = new BufferList[eventCount];
    m_Masks = new dynamic_array<SInt32>[eventCount];
}

void RenderEventCommandBuffers::Destroy()
{
    // The arrays hold plain pointers, so deleting them would not release the buffers; that has to
    // happen first.
    for (int e = 0; e < m_EventCount; ++e)
        RemoveAllAt(e);
    delete[] m_Buffers;
    delete[] m_Masks;
    m_Buffers = nullptr;
    m_Masks = nullptr;
    m_EventCount = 0;
}

void RenderEventCommandBuffers::Add(int event, RenderingCommandBuffer* buffer, int mask)
{
    if (!IsValidEvent(event) || buffer == nullptr)
        return;
    // Adding a buffer twice makes two entries with a reference each.
    buffer->Retain();
    m_Buffers[event].push_back(buffer);
    m_Masks[event].push_back(mask);
}

void RenderEventCommandBuffers::Remove(int event, RenderingCommandBuffer* buffer)
{
    if (!IsValidEvent(event))
        return;
    BufferList& buffers = m_Buffers[event];
    dynamic_array<SInt32>& masks = m_Masks[event];
    // Compacts both arrays in place and drops every match: removing A from A, B, A releases A
    // twice and keeps B with its own mask.
    size_t kept = 0;
    for (size_t i = 0; i < buffers.size(); ++i)
    {
        if (buffers[i] == buffer)
        {
            buffer->Release();
            continue;
        }
        buffers[kept] = buffers[i];
        masks[kept] = masks[i];
        ++kept;
    }
    buffers.resize_uninitialized(kept);
    masks.resize_uninitialized(kept);
}

void RenderEventCommandBuffers::RemoveAllAt(int event)
{
    if (!IsValidEvent(event))
        return;
    for (RenderingCommandBuffer* buffer : m_Buffers[event])
        if (buffer != nullptr)
            buffer->Release();
    m_Buffers[event].clear_dealloc();
    m_Masks[event].clear_dealloc();
}

void RenderEventCommandBuffers::RemoveAll()
{
    // Unlike Destroy, this keeps the event count, so buffers can be added again without Init.
    for (int e = 0; e < m_EventCount; ++e)
        RemoveAllAt(e);
}

int RenderEventCommandBuffers::GetTotalCount() const
{
    int count = 0;
    for (int e = 0; e < m_EventCount; ++e)
        count += int(m_Buffers[e].size());
    return count;
}

void RenderEventCommandBuffers::ExecuteEvent(int event, int mask, ShaderPassContext& context,
                                             RenderNodeQueue& queue) const
{
    if (!IsValidEvent(event))
        return;
    const BufferList& buffers = m_Buffers[event];
    for (size_t i = 0; i < buffers.size(); ++i)
        if ((m_Masks[event][i] & mask) != 0 && buffers[i] != nullptr)
            RenderingCommandBuffer::Execute(*buffers[i], context, queue);
}

void RenderEventCommandBuffers::CleanupAfterRender() const
{
    for (int e = 0; e < m_EventCount; ++e)
        for (RenderingCommandBuffer* buffer : m_Buffers[e])
            if (buffer != nullptr)
                buffer->CleanupAfterExecute();
}

// This object takes over the source's original buffers, while the source is left with the fresh
// copies; that is why the source is not const.
void RenderEventCommandBuffers::CopyFrom(RenderEventCommandBuffers& source)
{
    Init(source.m_EventCount);
    for (int e = 0; e < m_EventCount; ++e)
    {
        m_Masks[e] = source.m_Masks[e];
        m_Buffers[e] = source.m_Buffers[e];
        // The reference each source entry held moves here with the pointer.
        for (RenderingCommandBuffer*& entry : source.m_Buffers[e])
            if (entry != nullptr)
            {
                RenderingCommandBuffer* copy = RenderingCommandBuffer::CreateCopy(*entry);
                // Out of memory (reported by the allocator): both sides share
                // the buffer, each with a reference of its own.
                if (copy == nullptr)
                    entry->Retain();
                else
                    entry = copy;
            }
    }
}
