#pragma once

// Command streams written by tests in the layout the replay reads (no
// recorder exists in the engine).

#include <cstring>
#include <vector>

#include "Runtime/Camera/RenderNode.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"

namespace command_stream_writer
{
// Appends commands in the stream layout: id at a 4-aligned offset, the
// payload after it (8-aligned for the pointer-carrying commands).
class StreamWriter
{
public:
    StreamWriter& Command(UInt32 id, bool payload8Aligned = false)
    {
        Align(4);
        Put(id);
        if (payload8Aligned)
            Align(8);
        return *this;
    }
    template <typename T> StreamWriter& Put(const T& value)
    {
        const size_t at = bytes.size();
        bytes.resize(at + sizeof(T));
        std::memcpy(bytes.data() + at, &value, sizeof(T));
        return *this;
    }
    // A DrawRenderer command: renderer and material by id, the sub-mesh and
    // the pass (-1: every pass).
    StreamWriter& DrawRenderer(InstanceID renderer, InstanceID material, SInt16 subMesh = 0, SInt16 pass = -1)
    {
        return Command(kRenderCommandDrawRenderer).Put(SInt32(renderer)).Put(SInt32(material)).Put(subMesh).Put(pass);
    }
    StreamWriter& Zeros(size_t count)
    {
        bytes.resize(bytes.size() + count, 0);
        return *this;
    }
    StreamWriter& Matrix(float diagonal)
    {
        for (int i = 0; i < 16; ++i)
            Put(i % 5 == 0 ? diagonal : 0.0f);
        return *this;
    }
    void Align(size_t alignment)
    {
        while (bytes.size() % alignment != 0)
            bytes.push_back(0);
    }
    void WriteTo(RenderingCommandBuffer& buffer, int drawNodeCount = 0) const
    {
        buffer.GetStream().size = 0;
        buffer.GetStream().Append(bytes.data(), bytes.size());
        buffer.SetDrawNodeCount(drawNodeCount);
    }
    // Replays the commands once as a buffer of their own, with the global
    // pass context and a queue of their own, and cleans up after.
    void ExecuteOnce() const
    {
        RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
        WriteTo(*buffer);
        RenderNodeQueue queue;
        RenderingCommandBuffer::Execute(*buffer, ShaderPassContext::GetGlobal(), queue);
        buffer->CleanupAfterExecute();
        buffer->Release();
    }

    std::vector<UInt8> bytes;
};
} // namespace command_stream_writer
