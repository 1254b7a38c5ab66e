// The native side of "DazazEngine.Rendering.CommandBuffer::ReleaseBuffer".

#include "Runtime/CoreBindings/BindingEntry.h"
#include "Runtime/CoreBindings/RenderingCommandBuffer.h"
#include "Runtime/scripting/ScriptingTypes.h"

namespace CommandBufferBindingsDetail
{
// The managed buffer keeps its native buffer in its first field, right after
// the object header.
constexpr size_t kNativeBufferOffset = 16;

void ReleaseBuffer(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    RenderingCommandBuffer*& field =
        *reinterpret_cast<RenderingCommandBuffer**>(reinterpret_cast<char*>(self) + kNativeBufferOffset);
    RenderingCommandBuffer* buffer = field;
    field = nullptr;
    if (buffer != nullptr)
        buffer->Release();
}

const ScriptingInternalCall kCommandBufferCalls[] = {
    CORE_BINDING("DazazEngine.Rendering.CommandBuffer::ReleaseBuffer", ReleaseBuffer),
};
const InternalCallGroup kCommandBufferGroup("DazazEngine.Rendering.CommandBuffer", kCommandBufferCalls);
} // namespace CommandBufferBindingsDetail
