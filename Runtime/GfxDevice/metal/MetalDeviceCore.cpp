/*
 * Runs the frame cycle of the Metal device and carries out its buffer work. BeginFrame opens a
 * command buffer and a block of constant memory, draws take slices of that block, and EndFrame
 * commits with a handler that counts the frame as finished on another thread. The frame count is
 * therefore guarded by a mutex, while the rest belongs to the thread that executes device
 * commands. Compute buffers remember the command buffer that last wrote them, so that CPU access
 * can send it and wait for it first.
 */
#include "Runtime/GfxDevice/metal/MetalDeviceCore.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/MetalDynamicVBO.h"
#include "Runtime/GfxDevice/metal/MetalFrameCounters.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/FormatString.h"
#include "platform/metal/MetalCommands.h"

// m_Scratch is handed the address of m_Retired, which is declared before it and so is built
// earlier and destroyed later. The hook makes each Commit give up the constant block, not just the
// one at the end of a frame.
MetalDeviceCore::MetalDeviceCore(GfxDevice* owner, GfxDeviceStats& stats)
    : m_Owner(owner), m_Stats(stats), m_Scratch(0, 4194304, 16, 4, &m_Retired)
{
    m_Context.SetEndCommandBufferHook(&MetalDeviceCore::ReleaseConstantBlock, this);
}

namespace metal_device_core
{
const UInt32 kConstantBlockBytes = 256 * 1024;
const UInt32 kMaxFramesInFlight = 4;
} // namespace metal_device_core

// Static with an untyped argument so that it can serve as the context's hook. Once it has run,
// base is null and a draw must call ReserveConstantMemory again before it writes constants.
void MetalDeviceCore::ReleaseConstantBlock(void* user)
{
    MetalDeviceCore* core = static_cast<MetalDeviceCore*>(user);
    mtl::Release(core->m_ConstantBlock.buffer);
    core->m_ConstantBlock = ScratchAllocation();
    core->m_ConstantUsed = 0;
    core->m_Constants.base = nullptr;
    core->m_Constants.drawOffset = 0;
}

bool MetalDeviceCore::ReserveConstantMemory(UInt32 bytes)
{
    // Rounds up to 64 in 64 bits, so a size near the 32-bit limit cannot wrap: 100 bytes become
    // 128.
    const UInt64 rounded = (UInt64(bytes) + 63) / 64 * 64;
    if (m_ConstantBlock.buffer == nullptr || m_ConstantUsed + rounded > m_ConstantBlock.size)
    {
        // A draw larger than one block gets a whole number of blocks: 300000 bytes round to 300032
        // and take 524288. Zero bytes give zero blocks, which the call below turns into one.
        const UInt64 block = (rounded + metal_device_core::kConstantBlockBytes - 1) /
                             metal_device_core::kConstantBlockBytes * metal_device_core::kConstantBlockBytes;
        ReleaseConstantBlock(this);
        if (block > 0xFFFFFFFFull ||
            m_Scratch.Allocate(UInt32(block == 0 ? metal_device_core::kConstantBlockBytes : block), &m_ConstantBlock,
                               64) == nullptr)
            return false;
        m_Constants.base = m_ConstantBlock.contents + m_ConstantBlock.offset;
    }
    // The offset counts from base, which already includes the block's own offset in its buffer.
    m_Constants.drawOffset = m_ConstantUsed;
    m_ConstantUsed += UInt32(rounded);
    return true;
}

void MetalDeviceCore::BeginFrame()
{
    // The frame number steps only here. EnsureCommandBuffer, which reopens a buffer after a commit
    // in mid-frame, leaves it as it is.
    if (m_Context.GetCommandBuffer() == nullptr && m_Queue != nullptr)
    {
        AdvanceMetalFrameNumber();
        m_Context.BeginCommandBuffer(*m_Queue);
    }
    ReleaseConstantBlock(this);
    // Reserving zero bytes takes the first block without using any of it, so the first draw starts
    // at offset 0.
    ReserveConstantMemory(0);
    m_Scratch.OnFrame();
    ReleaseRetiredScratchChunks(m_Retired, false);
}

void MetalDeviceCore::EndFrame()
{
    // Commit ends the compute encoder but not the render encoder, so the pass must be closed here.
    EndRenderPass();
    mtl::CommandBuffer* commands = m_Context.GetCommandBuffer();
    if (commands == nullptr)
        return;
    {
        std::unique_lock<std::mutex> lock(m_FrameMutex);
        // Blocks while 4 frames are pending, until a completion handler lowers the count. The
        // count is raised before the commit, so the handler cannot lower it first.
        m_FrameDone.wait(lock, [&] { return m_FramesInFlight < int(metal_device_core::kMaxFramesInFlight); });
        ++m_FramesInFlight;
    }
    const int frame = MetalFrameNumber();
    // Metal takes completion handlers only before the commit. The frame number is captured by
    // value because the global one may have moved on by the time the handler runs.
    commands->addCompletedHandler(
        [this, frame](mtl::CommandBuffer*)
        {
            // Published before the count drops, so a thread woken by the drop already sees this
            // frame as completed.
            SetMetalCompletedFrameNumber(frame);
            {
                std::lock_guard<std::mutex> lock(m_FrameMutex);
                --m_FramesInFlight;
            }
            m_FrameDone.notify_all();
        });
    m_Context.Commit(false);
}

int MetalDeviceCore::GetFramesInFlight() const
{
    std::lock_guard<std::mutex> lock(m_FrameMutex);
    return m_FramesInFlight;
}

void* MetalDeviceCore::GetNativeBufferPointer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return nullptr;
    BufferMetal* b = static_cast<BufferMetal*>(buffer);
    b->Stamp();
    return b->GetStorage().buffer;
}

void* MetalDeviceCore::GetNativeComputeBufferPointer(ComputeBufferID id)
{
    return GetNativeBufferPointer(FindComputeBuffer(id));
}

// The VBO allocates from m_Scratch and counts into m_Stats, so it must be deleted before this
// object.
DynamicVBO* MetalDeviceCore::CreateDynamicVBO(GfxDevice& device)
{
    return NewWithLabel<MetalDynamicVBO>(kMemGfxDevice, device, m_Scratch, m_Stats);
}

MetalDeviceCore::~MetalDeviceCore()
{
    // Recorded work is sent, and frames in flight still write the completed
    // frame number through this object.
    m_Context.EndRenderEncoding();
    if (m_Context.GetCommandBuffer() != nullptr)
        m_Context.Commit(true);
    {
        std::unique_lock<std::mutex> lock(m_FrameMutex);
        m_FrameDone.wait(lock, [&] { return m_FramesInFlight == 0; });
    }
    // Users of scratch memory let go before the scratch buffer itself does. With no frame left in
    // flight, the retired chunks can then all be released, which is what the true asks for.
    ReleaseConstantBlock(this);
    for (auto& entry : m_ComputeBuffers)
        DeleteWithLabel(entry.second, kMemGfxDevice);
    m_ComputeBuffers.clear();
    m_Scratch.ReleaseAll();
    ReleaseRetiredScratchChunks(m_Retired, true);
    mtl::Release(m_Queue);
}

void MetalDeviceCore::SetCommandQueue(mtl::CommandQueue* queue)
{
    mtl::Assign(m_Queue, queue);
}

// Does nothing without a queue, so callers still have to test GetCommandBuffer for null.
void MetalDeviceCore::EnsureCommandBuffer()
{
    if (m_Context.GetCommandBuffer() == nullptr && m_Queue != nullptr)
        m_Context.BeginCommandBuffer(*m_Queue);
}

// The hook replaces the plain call instead of adding to it, so a hook has to end the render
// encoder itself.
void MetalDeviceCore::EndRenderPass()
{
    if (m_EndPassHook != nullptr)
        m_EndPassHook(m_EndPassUser);
    else
        m_Context.EndRenderEncoding();
}

GfxBuffer* MetalDeviceCore::CreateBuffer(const GfxBufferDesc& desc, const void* initialData)
{
    BufferMetal* buffer = NewWithLabel<BufferMetal>(kMemGfxDevice, desc, BufferMetal::kOwnsMemory);
    if (buffer == nullptr)
        return nullptr;
    // A dynamic buffer with initial data takes no storage here, because UpdateBuffer maps it right
    // below.
    if (!(buffer->IsDynamic() && initialData != nullptr))
        buffer->TakeStorage();
    if (initialData != nullptr)
        UpdateBuffer(buffer, initialData);
    if (m_Owner != nullptr)
        m_Owner->RegisterBuffer(buffer);
    return buffer;
}

// The target bits are tested separately, so a buffer with target 3 is counted as both vertex and
// index upload.
void MetalDeviceCore::CountUpload(const BufferMetal& buffer, size_t bytes)
{
    GfxDeviceStats::Uploads& u = m_Stats.GetUploads();
    if (buffer.GetDesc().target & 1)
    {
        ++u.vertexBufferCount;
        u.vertexBufferBytes += bytes;
    }
    if (buffer.GetDesc().target & 2)
    {
        ++u.indexBufferCount;
        u.indexBufferBytes += bytes;
    }
}

void MetalDeviceCore::UpdateBuffer(GfxBuffer* gfxBuffer, const void* data)
{
    BufferMetal* buffer = static_cast<BufferMetal*>(gfxBuffer);
    if (buffer == nullptr || data == nullptr)
        return;
    CountUpload(*buffer, buffer->GetBufferSize());
    // Zero offset and size stand for the whole buffer. The copy is held to the smaller of the
    // described size and the storage behind it, and EndWrite follows even when nothing was mapped.
    if (UInt8* to = buffer->Map(0, 0))
        std::memcpy(to, data, std::min<size_t>(buffer->GetBufferSize(), buffer->GetStorage().size));
    buffer->EndWrite();
}

void* MetalDeviceCore::BeginBufferWrite(GfxBuffer* gfxBuffer, size_t offset, size_t size)
{
    BufferMetal* buffer = static_cast<BufferMetal*>(gfxBuffer);
    if (buffer == nullptr)
        return nullptr;
    CountUpload(*buffer, size != 0 ? size : buffer->GetBufferSize());
    return buffer->Map(offset, size);
}

void MetalDeviceCore::EndBufferWrite(GfxBuffer* buffer)
{
    if (buffer != nullptr)
        static_cast<BufferMetal*>(buffer)->EndWrite();
}

void MetalDeviceCore::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // A buffer made without an owner was never registered, hence the test before taking it off the
    // list.
    if (m_Owner != nullptr && buffer->IsInList())
        m_Owner->UnregisterBuffer(buffer);
    DeleteWithLabel(static_cast<BufferMetal*>(buffer), kMemGfxDevice);
}

void MetalDeviceCore::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (buffer != nullptr)
        static_cast<BufferMetal*>(buffer)->SetName(name);
}

VertexDeclaration* MetalDeviceCore::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    return m_Declarations.GetVertexDeclaration(layout);
}

void MetalDeviceCore::CreateComputeBuffer(ComputeBufferID id, size_t count, size_t stride, UInt32 flags)
{
    // Counts come from scripts: the bytes and the counter must fit the
    // platform's 32-bit lengths.
    if (stride != 0 && count > (0xFFFFFFFFull - 4) / stride)
    {
        ErrorString(
            FormatString("Metal: compute buffer of %zu elements of %zu bytes is too large", count, stride).c_str());
        return;
    }
    // An id that is in use is replaced: its old buffer is deleted first, as overwriting the map
    // entry would leak it.
    DestroyComputeBuffer(id);
    ComputeBufferMetal* buffer = NewWithLabel<ComputeBufferMetal>(kMemGfxDevice, id, count, stride, flags);
    if (buffer != nullptr)
        m_ComputeBuffers[id] = buffer;
}

void MetalDeviceCore::DestroyComputeBuffer(ComputeBufferID id)
{
    auto it = m_ComputeBuffers.find(id);
    if (it == m_ComputeBuffers.end())
        return;
    DeleteWithLabel(it->second, kMemGfxDevice);
    m_ComputeBuffers.erase(it);
}

ComputeBufferMetal* MetalDeviceCore::FindComputeBuffer(ComputeBufferID id) const
{
    auto it = m_ComputeBuffers.find(id);
    return it == m_ComputeBuffers.end() ? nullptr : it->second;
}

// Makes a buffer ready for CPU access. The writer is a reference to one of the buffer's writer
// slots and is cleared at the end, so a second call has nothing to wait for. It may end the render
// pass and commit in mid-frame, after which drawing code must open a pass and reserve constant
// memory again.
void MetalDeviceCore::WaitForWriter(ComputeBufferMetal& buffer, mtl::CommandBuffer*& writer)
{
    if (writer != nullptr)
    {
        const UInt32 status = writer->status();
        if (status == mtl::CommandBufferStatusNotEnqueued || status == mtl::CommandBufferStatusEnqueued)
        {
            // The device's current, uncommitted buffer: send it now.
            EndRenderPass();
            // Cleared before the commit so that the block further down does not send and wait a
            // second time.
            buffer.written = false;
            m_Context.Commit(false);
            EnsureCommandBuffer();
        }
        // Statuses up to Scheduled are unfinished; the later ones, completed and failed, need no
        // wait.
        if (writer->status() <= mtl::CommandBufferStatusScheduled)
            writer->waitUntilCompleted();
    }
    // Still set when the writer had already been committed elsewhere, such as by EndFrame; the
    // current buffer is then sent and waited for too.
    if (buffer.written)
    {
        EndRenderPass();
        m_Context.Commit(true);
        EnsureCommandBuffer();
        buffer.written = false;
    }
    mtl::Release(writer);
    writer = nullptr;
}

void MetalDeviceCore::SetComputeBufferData(ComputeBufferID id, const void* data, size_t size)
{
    ComputeBufferMetal* buffer = FindComputeBuffer(id);
    if (buffer == nullptr || data == nullptr)
        return;
    WaitForWriter(*buffer, buffer->dataWriter);
    WaitForWriter(*buffer, buffer->counterWriter);
    // Storage smaller than the data offset gives no room, where a plain unsigned subtraction would
    // wrap to a huge size.
    const size_t room = buffer->GetStorage().size > ComputeBufferMetal::kDataOffset
                            ? buffer->GetStorage().size - ComputeBufferMetal::kDataOffset
                            : 0;
    const size_t bytes = std::min(size, room);
    if (UInt8* to = buffer->Map(ComputeBufferMetal::kDataOffset, bytes))
        std::memcpy(to, data, bytes);
    buffer->EndWrite();
}

void MetalDeviceCore::GetComputeBufferData(ComputeBufferID id, void* destination, size_t size)
{
    ComputeBufferMetal* buffer = FindComputeBuffer(id);
    if (buffer == nullptr || destination == nullptr)
        return;
    WaitForWriter(*buffer, buffer->dataWriter);
    const ScratchAllocation& s = buffer->GetStorage();
    if (s.contents == nullptr || s.size < ComputeBufferMetal::kDataOffset)
        return;
    std::memcpy(destination, s.contents + s.offset + ComputeBufferMetal::kDataOffset,
                std::min<size_t>(size, s.size - ComputeBufferMetal::kDataOffset));
}

void MetalDeviceCore::SetComputeBufferCounterValue(ComputeBufferID id, UInt32 value)
{
    ComputeBufferMetal* buffer = FindComputeBuffer(id);
    if (buffer == nullptr || !buffer->HasCounter())
        return;
    WaitForWriter(*buffer, buffer->counterWriter);
    // The counter is the first 4 bytes of the storage, ahead of the data at kDataOffset.
    if (UInt8* to = buffer->Map(0, 4))
        std::memcpy(to, &value, 4);
    buffer->EndWrite();
}

void MetalDeviceCore::MarkWrittenByCurrentCommands(ComputeBufferMetal& buffer)
{
    buffer.written = true;
    mtl::Assign(buffer.dataWriter, m_Context.GetCommandBuffer());
}

void MetalDeviceCore::CopyComputeBufferCount(ComputeBufferID sourceId, ComputeBufferID targetId, UInt32 offset)
{
    ComputeBufferMetal* source = FindComputeBuffer(sourceId);
    ComputeBufferMetal* target = FindComputeBuffer(targetId);
    if (source == nullptr || target == nullptr)
        return;
    const ScratchAllocation& s = source->GetStorage();
    const ScratchAllocation& t = target->GetStorage();
    // The offset comes from a script: the 4 bytes must land inside the data.
    const UInt64 at = UInt64(ComputeBufferMetal::kDataOffset) + offset;
    // The sum is made in 64 bits: in 32 bits, offset 4294967292 plus 4 would wrap to zero and pass
    // the test.
    if (s.buffer == nullptr || t.buffer == nullptr || at + 4 > t.size)
    {
        ErrorString(FormatString("Metal: CopyCount offset %u is outside the destination buffer", offset).c_str());
        return;
    }
    EndRenderPass();
    EnsureCommandBuffer();
    mtl::CommandBuffer* commands = m_Context.GetCommandBuffer();
    if (commands == nullptr)
        return;
    mtl::BlitCommandEncoder* blit = commands->blitCommandEncoder();
    // Reads the counter at the start of the source's storage. Both storage offsets are added
    // because an allocation can begin anywhere in its platform buffer.
    blit->copyFromBuffer(s.buffer, s.offset, t.buffer, t.offset + size_t(at), 4);
    blit->endEncoding();
    blit->release();
    source->Stamp();
    target->Stamp();
    MarkWrittenByCurrentCommands(*target);
}

// Binds from the start of the storage, so the shader sees the counter first and the elements from
// kDataOffset on. Without an open render encoder nothing is bound.
void MetalDeviceCore::BindComputeBuffer(ComputeBufferID id, int bindIndex, int stage)
{
    ComputeBufferMetal* buffer = FindComputeBuffer(id);
    mtl::RenderCommandEncoder* encoder = m_Context.GetRenderEncoder();
    if (buffer == nullptr || encoder == nullptr || bindIndex < 0)
        return;
    buffer->Stamp();
    const ScratchAllocation& s = buffer->GetStorage();
    if (stage == 1)
        encoder->setVertexBuffer(s.buffer, s.offset, UInt32(bindIndex));
    else
        encoder->setFragmentBuffer(s.buffer, s.offset, UInt32(bindIndex));
}
