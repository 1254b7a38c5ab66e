#pragma once

// A command buffer whose one command is a plugin event: running it calls
// callback(eventID) on the rendering thread, so tests see where and in
// which order buffers attached to cameras or lights ran.

#include <cstring>

#include "Runtime/Camera/RenderingCommandBuffer.h"

namespace plugin_event_buffer
{
inline RenderingCommandBuffer* MakePluginEventBuffer(void (*callback)(int), int eventID)
{
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    // The id, then (8-aligned) the callback and its event id.
    UInt8 bytes[24] = {};
    const UInt32 id = kRenderCommandIssuePluginEvent;
    std::memcpy(bytes, &id, 4);
    std::memcpy(bytes + 8, &callback, sizeof(callback));
    std::memcpy(bytes + 16, &eventID, 4);
    buffer->GetStream().Append(bytes, sizeof(bytes));
    return buffer;
}
} // namespace plugin_event_buffer
