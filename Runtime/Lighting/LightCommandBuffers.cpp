// Running the command buffers scripts attached to a light's events.

#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Lighting/Light.h"

// Each event has two parallel arrays, m_CommandBuffers and m_ShadowPassMasks, where entry i of one
// belongs to entry i of the other. Code that adds or removes a buffer must change both.
void SharedLightData::ExecuteCommandBuffers(int event, int mask, ShaderPassContext& context,
                                            RenderNodeQueue& queue) const
{
    if (event < 0 || event >= kLightEventCount)
        return;
    const std::vector<ThreadSharedObject*>& buffers = m_CommandBuffers[event];
    for (size_t i = 0; i < buffers.size(); ++i)
    {
        // One shared bit is enough to run: a buffer with mask 6 runs for mask 2 and is skipped for
        // mask 1.
        if ((m_ShadowPassMasks[event][i] & mask) == 0)
            continue;
        // Entries are stored by base class, so a null entry or one of another type fails the cast
        // and is passed over.
        if (RenderingCommandBuffer* buffer = dynamic_cast<RenderingCommandBuffer*>(buffers[i]))
            RenderingCommandBuffer::Execute(*buffer, context, queue);
    }
}

void SharedLightData::CleanupCommandBuffersAfterRender() const
{
    for (int e = 0; e < kLightEventCount; ++e)
        for (ThreadSharedObject* entry : m_CommandBuffers[e])
            if (RenderingCommandBuffer* buffer = dynamic_cast<RenderingCommandBuffer*>(entry))
                buffer->CleanupAfterExecute();
}

void SharedLightData::DuplicateCommandBuffers()
{
    for (int e = 0; e < kLightEventCount; ++e)
        for (ThreadSharedObject*& entry : m_CommandBuffers[e])
        {
            RenderingCommandBuffer* buffer = dynamic_cast<RenderingCommandBuffer*>(entry);
            if (buffer == nullptr)
                continue;
            // Out of memory or an empty stream: both records keep sharing the
            // buffer, each with a reference of its own.
            RenderingCommandBuffer* copy = RenderingCommandBuffer::CreateCopy(*buffer);
            if (copy == nullptr)
                continue;
            // The old reference is dropped only after the copy has been made from it. entry is a
            // reference into the array, so the assignment replaces the slot in place.
            ThreadSharedObject::Release(entry, kMemRenderer);
            entry = copy;
        }
}
