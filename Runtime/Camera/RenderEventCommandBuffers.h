#pragma once

#include "Runtime/core/containers/dynamic_array.h"

class RenderingCommandBuffer;
struct ShaderPassContext;
struct RenderNodeQueue;

// Per render event of a camera or a light, the command buffers to run there
// in the order they were added, each with a mask (cameras: all bits; lights:
// the shadow-map passes). Every entry holds one reference of its buffer.
class RenderEventCommandBuffers
{
public:
    typedef dynamic_array<RenderingCommandBuffer*> BufferList;

    RenderEventCommandBuffers() = default;
    ~RenderEventCommandBuffers() { Destroy(); }
    RenderEventCommandBuffers(const RenderEventCommandBuffers&) = delete;
    RenderEventCommandBuffers& operator=(const RenderEventCommandBuffers&) = delete;

    void Init(int eventCount);
    void Destroy();

    bool IsValidEvent(int event) const { return UInt32(event) < UInt32(m_EventCount); }

    void Add(int event, RenderingCommandBuffer* buffer, int mask);
    void Remove(int event, RenderingCommandBuffer* buffer);
    void RemoveAllAt(int event);
    void RemoveAll();
    const BufferList& GetBuffers(int event) const { return m_Buffers[event]; }
    const dynamic_array<SInt32>& GetMasks(int event) const { return m_Masks[event]; }
    int GetTotalCount() const;

    void ExecuteEvent(int event, int mask, ShaderPassContext& context, RenderNodeQueue& queue) const;
    void CleanupAfterRender() const;
    // Takes over the very buffers of source and leaves fresh duplicates in
    // source, so the copy keeps what scripts hold and older sharers keep
    // running what they ran.
    void CopyFrom(RenderEventCommandBuffers& source);

private:
    BufferList* m_Buffers = nullptr;
    dynamic_array<SInt32>* m_Masks = nullptr;
    int m_EventCount = 0;
};
