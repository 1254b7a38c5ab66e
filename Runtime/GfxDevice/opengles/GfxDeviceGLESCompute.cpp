/*
 * Tracks GPU writes with counter stamps so that memory barriers go out where a later use needs
 * them, and builds compute buffers, programs and dispatches on top of that. Binding a resource
 * compares its last write stamp with the last barrier of the same kind and collects bits in the
 * shared ComputeStateGLES; the next draw or dispatch sends them together. Readbacks and copies
 * cannot wait for that point and issue their barrier at once. Resources must therefore be bound
 * before the dispatch that uses them. Storage comes from DataBufferPoolGLES, and a buffer's
 * counter lives in one shared GL buffer while it holds a slot there.
 */
#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ComputeGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferPoolGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/TextureRecordGLES.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

namespace gfx_device_gles_compute
{
bool HasCompute()
{
    return GetGraphicsCaps().supportsComputeShaders != 0;
}

// Creation flag that BindComputeBuffer tests: a buffer carrying it also has the command barrier
// checked when it is used, since its contents may feed an indirect call.
const UInt32 kBufferFlagIndirectArguments = 256;
} // namespace gfx_device_gles_compute

// The kind is the index into the table, so the table must keep the order of the barrier kind
// enumeration; moving an entry in one of them alone would send the wrong barrier. A kind out of
// range gives 0, which adds no bits.
UInt32 GetBarrierBitGLES(int kind)
{
    static const UInt32 kBits[kBarrierKindCount] = {
        GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT, GL_ELEMENT_ARRAY_BARRIER_BIT,       GL_UNIFORM_BARRIER_BIT,
        GL_TEXTURE_FETCH_BARRIER_BIT,       GL_SHADER_IMAGE_ACCESS_BARRIER_BIT, GL_COMMAND_BARRIER_BIT,
        GL_PIXEL_BUFFER_BARRIER_BIT,        GL_TEXTURE_UPDATE_BARRIER_BIT,      GL_BUFFER_UPDATE_BARRIER_BIT,
        GL_FRAMEBUFFER_BARRIER_BIT,         GL_TRANSFORM_FEEDBACK_BARRIER_BIT,  GL_ATOMIC_COUNTER_BARRIER_BIT,
        GL_SHADER_STORAGE_BARRIER_BIT};
    return kind >= 0 && kind < kBarrierKindCount ? kBits[kind] : 0;
}

// Defers the barrier: a write newer than the last barrier of this kind adds its bit to the pending
// set. With lastBarrier at 5, a stamp of 6 sets the bit and a stamp of 5 does not. 'kind' indexes
// lastBarrier directly, so it has to be a valid barrier kind.
void GfxDeviceGLES::CheckBarrierGLES(int kind, SInt64 stamp)
{
    if (stamp > m_Compute->lastBarrier[kind])
        m_Compute->pending |= GetBarrierBitGLES(kind);
}

// For a map, upload or copy that happens right now, where the barrier point of the next draw would
// come too late. It uses the same stamp test as CheckBarrierGLES but sends this one bit at once.
void GfxDeviceGLES::ImmediateBarrierGLES(int kind, SInt64 stamp)
{
    if (stamp <= m_Compute->lastBarrier[kind])
        return;
    const UInt32 bit = GetBarrierBitGLES(kind);
    m_GL.gl.glMemoryBarrier(bit);
    // The barrier takes the current counter value and the counter moves on, so a CPU write stamped
    // afterwards counts as newer. With the counter at 7, lastBarrier becomes 7 and the next upload
    // is stamped 8.
    m_Compute->lastBarrier[kind] = m_Compute->counter++;
    // This kind has just been served; a bit left pending would repeat the barrier at the next draw
    // or dispatch.
    m_Compute->pending &= ~bit;
}

void GfxDeviceGLES::IssuePendingBarriers()
{
    ComputeStateGLES& c = *m_Compute;
    if (c.pending != 0)
    {
        // Bits outside the mask do not concern the coming operation. They stay pending until an
        // operation whose mask contains them.
        const UInt32 bits = c.pending & c.mask;
        if (bits != 0)
        {
            m_GL.gl.glMemoryBarrier(bits);
            for (int kind = 0; kind < kBarrierKindCount; ++kind)
                if (bits & GetBarrierBitGLES(kind))
                    c.lastBarrier[kind] = c.counter;
            c.pending &= ~bits;
        }
        // GPU writes of the coming operation were stamped counter + 1 when they were bound. With
        // the counter at 5 such a write has stamp 6 while the barrier above recorded 5, so the
        // next use of that resource still asks for a barrier.
        ++c.counter;
    }
    // A mask holds for one operation and falls back to the draw mask. A dispatch or indirect call
    // must therefore set its own mask before each call of this method.
    c.mask = kBarrierMaskDraw;
}

// Id 0 stands for "no buffer" in the random-write slots and slot owners, so it is refused here. On
// a refused size the buffer already stored under the id stays as it was.
void GfxDeviceGLES::CreateComputeBuffer(ComputeBufferID id, size_t count, size_t stride, UInt32 flags)
{
    if (!gfx_device_gles_compute::HasCompute() || id == 0)
        return;
    // Dividing the 2^31 byte limit by the stride avoids overflow in count * stride. With a stride
    // of 16, up to 134217728 elements pass.
    if (stride != 0 && count > (size_t(1) << 31) / stride)
    {
        ErrorString("ComputeBuffer: size out of range");
        return;
    }
    // Creating again under a used id first gives back the old storage and counter slot. It also
    // empties the random-write slots that name the id, so those have to be set again.
    DestroyComputeBuffer(id);
    ComputeBufferGLES& b = m_Compute->buffers[id];
    b.count = count;
    b.stride = stride;
    b.flags = flags;
    b.data = DataBufferPoolGLES::Get().Acquire(count * stride, kDataBufferCompute, false);
    b.data->EnsureAllocated(count * stride);
    // Either of these flags gives the buffer a four-byte counter of its own. The other methods
    // recognise a buffer without one by the null pointer.
    if (flags & (2 | 4))
    {
        b.counter = DataBufferPoolGLES::Get().Acquire(4, kDataBufferCompute, true);
        b.counter->EnsureAllocated(4);
    }
}

// Removes what other state still holds about the id before the record goes: random-write slots,
// the texture view and the counter slot. An unknown id is ignored, which lets CreateComputeBuffer
// call this unconditionally.
void GfxDeviceGLES::DestroyComputeBuffer(ComputeBufferID id)
{
    auto it = m_Compute->buffers.find(id);
    if (it == m_Compute->buffers.end())
        return;
    for (ComputeBufferID& target : m_Compute->randomWriteBuffers)
        if (target == id)
            target = 0;
    ComputeBufferGLES& b = it->second;
    if (b.texture.IsValid())
        DeleteTexture(b.texture);
    // The count is not copied back as in ReturnCounterSlot, because its home counter is released
    // just below. Freeing the owner entry keeps a later TakeCounterSlot from looking for this
    // buffer.
    if (b.counterSlot >= 0)
        m_Compute->counterSlotOwners[b.counterSlot] = 0;
    if (b.data)
        DataBufferPoolGLES::Get().Release(b.data);
    if (b.counter)
        DataBufferPoolGLES::Get().Release(b.counter);
    m_Compute->buffers.erase(it);
}

// The pointer is the GL buffer name cast to a pointer, not an address. SetComputeBufferData can
// swap the storage, so a value fetched before such a call may name the old buffer.
void* GfxDeviceGLES::GetNativeComputeBufferPointer(ComputeBufferID id)
{
    auto it = m_Compute->buffers.find(id);
    return it == m_Compute->buffers.end() ? nullptr
                                          : reinterpret_cast<void*>(std::uintptr_t(it->second.data->GetName()));
}

// Writes the first 'size' bytes. Storage that the GPU still uses, or that is too small, is
// replaced instead of overwritten, so the buffer's GL name can change here.
void GfxDeviceGLES::SetComputeBufferData(ComputeBufferID id, const void* data, size_t size)
{
    auto it = m_Compute->buffers.find(id);
    if (it == m_Compute->buffers.end() || data == nullptr)
        return;
    ComputeBufferGLES& b = it->second;
    if (b.data->IsInFlight() || b.data->GetSize() < size)
    {
        // New storage keeps the buffer's whole size: a write of its first
        // elements leaves the others as they were, so those are carried over.
        const UInt64 full = std::max<UInt64>(size, UInt64(b.count) * b.stride);
        DataBufferGLES* fresh = DataBufferPoolGLES::Get().Acquire(full, kDataBufferCompute, false);
        fresh->EnsureAllocated(full);
        const UInt64 kept = std::min<UInt64>(b.data->GetSize(), full);
        // Copies the tail that the upload will not cover. For 64 elements of 16 bytes in 1024
        // bytes of storage, a write of 256 bytes copies 768 bytes from offset 256. The barrier
        // comes first so that the copy sees earlier shader writes.
        if (kept > size)
        {
            ImmediateBarrierGLES(kBarrierBufferUpdate, b.writeStamp);
            fresh->CopyFrom(*b.data, size, size, kept - size);
        }
        DataBufferPoolGLES::Get().Release(b.data);
        b.data = fresh;
    }
    else
        ImmediateBarrierGLES(kBarrierBufferUpdate, b.writeStamp);
    b.data->Upload(0, size, data);
    // The upload happens now, so it takes the current counter value, unlike GPU writes, which are
    // stamped one ahead for the operation still to come.
    b.writeStamp = m_Compute->counter;
    CheckBarrierGLES(kBarrierBufferUpdate, b.writeStamp);
}

// Reads back 'size' bytes from the start of the buffer. When the request is too large or the map
// fails, the destination is left untouched.
void GfxDeviceGLES::GetComputeBufferData(ComputeBufferID id, void* destination, size_t size)
{
    auto it = m_Compute->buffers.find(id);
    if (it == m_Compute->buffers.end() || destination == nullptr)
        return;
    ComputeBufferGLES& b = it->second;
    if (size > b.data->GetSize())
    {
        ErrorString("ComputeBuffer: read past the end of the buffer");
        return;
    }
    // Shader writes have to be made visible before the map; otherwise the CPU could read old
    // contents.
    ImmediateBarrierGLES(kBarrierBufferUpdate, b.writeStamp);
    if (const void* mapped = b.data->Map(0, size, GL_MAP_READ_BIT))
    {
        std::memcpy(destination, mapped, size);
        b.data->Unmap();
    }
}

void GfxDeviceGLES::SetComputeBufferCounterValue(ComputeBufferID id, UInt32 value)
{
    auto it = m_Compute->buffers.find(id);
    if (it == m_Compute->buffers.end() || it->second.counter == nullptr)
        return;
    ComputeBufferGLES& b = it->second;
    // The own counter is written even while a slot is held. Without a slot it is the value that
    // TakeCounterSlot later copies into the shared buffer.
    b.counter->Upload(0, 4, &value);
    // While the buffer holds a slot, the shared buffer has the live count, so the new value must
    // go there too or shaders would go on from the old one.
    if (b.counterSlot >= 0)
    {
        ImmediateBarrierGLES(kBarrierAtomicCounter, b.counterStamp);
        m_Compute->sharedCounters->Upload(UInt64(b.counterSlot) * 4, 4, &value);
    }
}

// Copies the current count on the GPU, without a readback. A source whose counter was not yet
// bound to a program has a negative counterBinding, and the destination then stays unchanged.
void GfxDeviceGLES::CopyComputeBufferCount(ComputeBufferID sourceId, ComputeBufferID destinationId, UInt32 offset)
{
    ComputeStateGLES& c = *m_Compute;
    auto source = c.buffers.find(sourceId);
    auto destination = c.buffers.find(destinationId);
    if (source == c.buffers.end() || destination == c.buffers.end() || source->second.counterBinding < 0 ||
        c.sharedCounters == nullptr)
        return;
    ComputeBufferGLES& from = source->second;
    ComputeBufferGLES& to = destination->second;
    // The sum is done in 64 bits so that an offset near the 32-bit limit cannot wrap to a small
    // number. A 16-byte destination accepts offset 12 and refuses 16.
    if (offset % 4 != 0 || UInt64(offset) + 4 > to.data->GetSize())
    {
        ErrorString(
            FormatString("ComputeBuffer.CopyCount: offset %u is outside the destination buffer", offset).c_str());
        return;
    }
    // Earlier writes to the source, its counter and the destination must all be finished before
    // the copy, since none of them waits for the next draw.
    ImmediateBarrierGLES(kBarrierBufferUpdate, from.writeStamp);
    ImmediateBarrierGLES(kBarrierAtomicCounter, from.counterStamp);
    ImmediateBarrierGLES(kBarrierBufferUpdate, to.writeStamp);
    // The shared slot is the live value while one is held; after ReturnCounterSlot the count is
    // back in the buffer's own counter.
    if (from.counterSlot >= 0)
        to.data->CopyFrom(*c.sharedCounters, UInt64(from.counterSlot) * 4, offset, 4);
    else if (from.counter != nullptr)
        to.data->CopyFrom(*from.counter, 0, offset, 4);
    to.writeStamp = c.counter;
    CheckBarrierGLES(kBarrierBufferUpdate, to.writeStamp);
}

// The buffer must hold a slot when this is called, because counterSlot is used as an index and an
// offset without a check.
void GfxDeviceGLES::ReturnCounterSlot(ComputeBufferGLES& b)
{
    // The count goes home to the buffer's own counter before another buffer
    // takes the slot.
    ComputeStateGLES& c = *m_Compute;
    ImmediateBarrierGLES(kBarrierAtomicCounter, b.counterStamp);
    if (b.counter != nullptr)
        b.counter->CopyFrom(*c.sharedCounters, UInt64(b.counterSlot) * 4, 0, 4);
    c.counterSlotOwners[b.counterSlot] = 0;
    b.counterSlot = -1;
}

// Gives the buffer the counter slot that the program expects and binds the shared counter buffer.
// The order matters: the previous owner's count is saved first, then this buffer's count is moved
// in, then ownership is recorded.
void GfxDeviceGLES::TakeCounterSlot(ComputeBufferID id, ComputeBufferGLES& b, SInt32 counterBinding,
                                    SInt32 counterOffset)
{
    ComputeStateGLES& c = *m_Compute;
    // Counters are four bytes wide, so a counter offset of 20 is slot 5.
    const SInt32 slot = counterOffset / 4;
    if (slot >= ComputeStateGLES::kCounterSlots || b.counter == nullptr)
    {
        if (slot >= ComputeStateGLES::kCounterSlots)
            ErrorString(
                FormatString("ComputeBuffer: counter offset %i is outside the counter buffer", counterOffset).c_str());
        return;
    }
    b.counterBinding = counterBinding;
    b.counterOffset = counterOffset;
    // The shared buffer is made when the first counter is bound, which is why
    // CopyComputeBufferCount tests it for null.
    if (c.sharedCounters == nullptr)
    {
        c.sharedCounters =
            DataBufferPoolGLES::Get().Acquire(ComputeStateGLES::kCounterSlots * 4, kDataBufferCompute, true);
        c.sharedCounters->EnsureAllocated(ComputeStateGLES::kCounterSlots * 4);
    }
    const ComputeBufferID owner = c.counterSlotOwners[slot];
    if (owner != 0 && owner != id)
    {
        auto other = c.buffers.find(owner);
        if (other != c.buffers.end())
            ReturnCounterSlot(other->second);
        c.counterSlotOwners[slot] = 0;
    }
    // Moving into a slot copies the count now and needs an immediate barrier. The count comes from
    // the old slot if there is one, otherwise from the own counter. A buffer already in its slot
    // needs no copy, so its barrier can wait for the draw or dispatch.
    if (b.counterSlot != slot)
    {
        ImmediateBarrierGLES(kBarrierAtomicCounter, b.counterStamp);
        if (b.counterSlot >= 0)
        {
            c.sharedCounters->CopyFrom(*c.sharedCounters, UInt64(b.counterSlot) * 4, UInt64(slot) * 4, 4);
            c.counterSlotOwners[b.counterSlot] = 0;
        }
        else
            c.sharedCounters->CopyFrom(*b.counter, 0, UInt64(slot) * 4, 4);
    }
    else
        CheckBarrierGLES(kBarrierAtomicCounter, b.counterStamp);
    // The next operation counts atomically: later reads need a barrier.
    b.counterStamp = c.counter + 1;
    b.counterSlot = slot;
    c.counterSlotOwners[slot] = id;
    m_GL.BindAtomicCounterBuffer(counterBinding, c.sharedCounters->GetName());
}

// A slot holds either a texture or a buffer, so setting one clears the other;
// BindRandomWriteTargets would otherwise prefer a leftover texture. highestRandomWrite bounds the
// loops that bind and clear the slots.
void GfxDeviceGLES::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    if (index < 0 || index >= ComputeStateGLES::kRandomWriteSlots)
    {
        WarningString("Random write target index out of bounds");
        return;
    }
    m_Compute->randomWriteTextures[index] = texture;
    m_Compute->randomWriteBuffers[index] = 0;
    m_Compute->highestRandomWrite = std::max(m_Compute->highestRandomWrite, index);
}

void GfxDeviceGLES::SetRandomWriteTargetBuffer(int index, ComputeBufferID id)
{
    if (index < 0 || index >= ComputeStateGLES::kRandomWriteSlots)
    {
        WarningString("Random write target index out of bounds");
        return;
    }
    m_Compute->randomWriteBuffers[index] = id;
    m_Compute->randomWriteTextures[index] = TextureID();
    m_Compute->highestRandomWrite = std::max(m_Compute->highestRandomWrite, index);
}

void GfxDeviceGLES::ClearRandomWriteTargets()
{
    for (int i = 0; i <= m_Compute->highestRandomWrite; ++i)
    {
        m_Compute->randomWriteBuffers[i] = 0;
        m_Compute->randomWriteTextures[i] = TextureID();
    }
    m_Compute->highestRandomWrite = -1;
}

// Tells whether a slot was set since the last clear. Destroying a buffer empties its slot but does
// not lower highestRandomWrite, so this can be true while the slots are empty.
bool GfxDeviceGLES::HasRandomWriteTargets() const
{
    return m_Compute->highestRandomWrite != -1;
}

// Exposes the buffer's storage through a buffer texture, for sampling or as an image. The top bit
// of 'binding' selects sampling with the unit in the low 16 bits; otherwise the low 30 bits are
// the image unit. So 0x80000003 samples on unit 3 and 0x40000002 is image unit 2.
void GfxDeviceGLES::BindBufferAsTexture(ComputeBufferGLES& b, SInt32 binding)
{
    const bool sampled = (UInt32(binding) & 0x80000000u) != 0;
    const int unit = sampled ? int(binding & 0xFFFF) : int(UInt32(binding) & 0x3FFFFFFFu);
    if (sampled && unit >= GLWrapperGLES::kMaxTextureUnits)
    {
        ErrorString(FormatString("ComputeBuffer: texture unit %d is outside the %d units the device binds", unit,
                                 int(GLWrapperGLES::kMaxTextureUnits))
                        .c_str());
        return;
    }
    // Structures of four floats read as RGBA, everything else as R.
    const GLenum format = b.stride % 16 == 0 ? GL_RGBA32F : GL_R32F;
    // The texture is made on first use and belongs to the buffer until DestroyComputeBuffer
    // deletes it. Its format follows from the stride: 16 and 32 give RGBA, 12 gives R.
    if (!b.texture.IsValid())
        b.texture = CreateTextureID();
    TextureRecordGLES* record = GetOrCreateTextureRecordGLES(m_GL, b.texture, GL_TEXTURE_BUFFER);
    record->internalFormat = format;
    // glTexBuffer works on the bound texture, so the bind has to come first. An image binding
    // needs no sampling unit of its own and borrows unit 0 for this.
    BindTextureState(record->name, GL_TEXTURE_BUFFER, sampled ? unit : 0, 4);
    // The buffer's storage may have been replaced since: point the texture at
    // the current one.
    if (b.textureBufferName != b.data->GetName())
    {
        m_GL.gl.glTexBuffer(GL_TEXTURE_BUFFER, format, b.data->GetName());
        b.textureBufferName = b.data->GetName();
    }
    if (sampled)
        CheckBarrierGLES(kBarrierTextureFetch, b.writeStamp);
    else
    {
        m_GL.gl.glBindImageTexture(GLuint(unit), record->name, 0, GL_FALSE, 0, GL_READ_WRITE, format);
        CheckBarrierGLES(kBarrierImageAccess, b.writeStamp);
    }
}

// Common path for buffers read or written by draws and dispatches: bind the storage, check
// barriers against the last write, then stamp the new write. An unknown id is skipped.
void GfxDeviceGLES::BindComputeBuffer(ComputeBufferID id, SInt32 binding, bool used, bool write, SInt32 counterBinding,
                                      SInt32 counterOffset)
{
    auto it = m_Compute->buffers.find(id);
    if (it == m_Compute->buffers.end())
        return;
    ComputeBufferGLES& b = it->second;
    // Either of the top two bits marks a texture or image binding. The value -1 has both bits set
    // as well, so it must be excluded first.
    const bool asTexture = binding != -1 && (UInt32(binding) & (3u << 30)) != 0;
    if (asTexture && (!GetGraphicsCaps().gles.hasTextureBuffer || m_GL.gl.glTexBuffer == nullptr))
        return;
    // Binding -1: the program reads only the buffer's counter.
    if (asTexture)
        BindBufferAsTexture(b, binding);
    else if (binding != -1)
        m_GL.BindShaderStorageBuffer(binding, b.data->GetName());
    if (used)
    {
        b.data->RecordUse();
        CheckBarrierGLES(kBarrierShaderStorage, b.writeStamp);
        if (b.flags & gfx_device_gles_compute::kBufferFlagIndirectArguments)
            CheckBarrierGLES(kBarrierCommand, b.writeStamp);
    }
    // The stamp changes after the checks above, which need that of the previous write. One ahead
    // of the counter marks a write by the coming operation, which a barrier sent just before it
    // does not cover.
    if (write)
    {
        b.writeStamp = m_Compute->counter + 1;
        b.data->RecordWrite();
    }
    if (counterBinding >= 0 && counterOffset >= 0)
        TakeCounterSlot(id, b, counterBinding, counterOffset);
}

// Binds for reading: barriers are checked but the write stamp is not advanced.
void GfxDeviceGLES::BindProgramBufferGLES(SInt32 binding, SInt32 counterBinding, SInt32 counterOffset,
                                          ComputeBufferID id)
{
    BindComputeBuffer(id, binding, true, false, counterBinding, counterOffset);
}

// A texture uses its slot index as the image unit. A buffer takes the binding of the active
// program's random-write parameter at the same index, and is skipped when there is no active
// program or it declares fewer parameters.
void GfxDeviceGLES::BindRandomWriteTargets()
{
    ComputeStateGLES& c = *m_Compute;
    for (int i = 0; i <= c.highestRandomWrite; ++i)
    {
        if (c.randomWriteTextures[i].IsValid())
            BindImageGLES(c.randomWriteTextures[i], i);
        else if (c.randomWriteBuffers[i] != 0 && m_ActiveProgram != nullptr)
        {
            const auto& params = m_ActiveProgram->GetParams().GetRandomWriteParams();
            if (size_t(i) < params.size())
                BindComputeBuffer(c.randomWriteBuffers[i], params[i].unit, true, true);
        }
    }
}

// Compiles and links GLSL text of 'size' bytes; copying it into a string supplies the terminator
// that c_str() needs. Returns null on failure, otherwise an object the caller gives back through
// DestroyComputeProgram.
ComputeProgram* GfxDeviceGLES::CreateComputeProgram(const UInt8* code, size_t size)
{
    if (!gfx_device_gles_compute::HasCompute() || code == nullptr)
        return nullptr;
    const core::string source(reinterpret_cast<const char*>(code), size);
    UInt32 shader = m_GL.CreateShader(5, source.c_str());
    if (!m_GL.CheckShader(shader))
        return nullptr;
    UInt32 program = m_GL.CreateComputeProgram(shader);
    // The shader object is not needed once the program is linked, so it goes before the link
    // result is looked at and both outcomes are covered.
    m_GL.DeleteShader(shader);
    GLint linked = GL_FALSE;
    m_GL.gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        ErrorString("ERROR: Unable to link compute shader!");
        m_GL.DeleteProgram(program);
        return nullptr;
    }
    ComputeProgram* result = new ComputeProgram();
    result->program = program;
    return result;
}

// Takes the pointer by reference and sets it to null, so a second call with the same variable does
// nothing.
void GfxDeviceGLES::DestroyComputeProgram(ComputeProgram*& program)
{
    if (program == nullptr)
        return;
    m_GL.DeleteProgram(program->program);
    delete program;
    program = nullptr;
}

// 'parameter' points to a ComputeUniformParam, the record that ResolveComputeProgramResources
// fills in. The glProgramUniform calls name the program directly, so it need not be current.
void GfxDeviceGLES::SetComputeUniform(ComputeProgram* program, const void* parameter, size_t size, const void* data)
{
    if (program == nullptr || parameter == nullptr)
        return;
    const ComputeUniformParam& p = *static_cast<const ComputeUniformParam*>(parameter);
    const int arraySize = p.arraySize > 0 ? p.arraySize : 1;
    // Counts four-byte components. An array of two three-component vectors expects 6: given 8, it
    // warns and sends the first 6; given 4, it reports an error and sends nothing, since GL would
    // read past the data.
    const int expected = p.rows * p.columns * arraySize;
    const int given = int(size / 4);
    if (given > expected)
        WarningString(FormatString("ComputeShader: Trying to set uniform with %i elements whereas only %i were "
                                   "expected. The excess data is being discarded.",
                                   given, expected)
                          .c_str());
    else if (given < expected)
    {
        ErrorString(FormatString("ComputeShader: Trying to set uniform with %i elements whereas %i were expected. "
                                 "Could not set uniform.",
                                 given, expected)
                        .c_str());
        return;
    }
    const GLFunctions& gl = m_GL.gl;
    const GLuint prog = program->program;
    const float* f = static_cast<const float*>(data);
    const GLint* i = static_cast<const GLint*>(data);
    const GLuint* u = static_cast<const GLuint*>(data);
    // One column means a scalar or vector, with the component count in 'rows'. Base type 0 is
    // float, 1 is int and anything else goes out as unsigned.
    if (p.columns <= 1)
    {
        switch (p.rows)
        {
        case 1:
            p.baseType == 0   ? gl.glProgramUniform1fv(prog, p.location, arraySize, f)
            : p.baseType == 1 ? gl.glProgramUniform1iv(prog, p.location, arraySize, i)
                              : gl.glProgramUniform1uiv(prog, p.location, arraySize, u);
            break;
        case 2:
            p.baseType == 0   ? gl.glProgramUniform2fv(prog, p.location, arraySize, f)
            : p.baseType == 1 ? gl.glProgramUniform2iv(prog, p.location, arraySize, i)
                              : gl.glProgramUniform2uiv(prog, p.location, arraySize, u);
            break;
        case 3:
            p.baseType == 0   ? gl.glProgramUniform3fv(prog, p.location, arraySize, f)
            : p.baseType == 1 ? gl.glProgramUniform3iv(prog, p.location, arraySize, i)
                              : gl.glProgramUniform3uiv(prog, p.location, arraySize, u);
            break;
        default:
            p.baseType == 0   ? gl.glProgramUniform4fv(prog, p.location, arraySize, f)
            : p.baseType == 1 ? gl.glProgramUniform4iv(prog, p.location, arraySize, i)
                              : gl.glProgramUniform4uiv(prog, p.location, arraySize, u);
            break;
        }
        return;
    }
    typedef void(GL_APIENTRYP MatrixUpload)(GLuint, GLint, GLsizei, GLboolean, const GLfloat*);
    // Indexed by rows - 2 and columns - 2: 3 rows and 4 columns pick uploads[1][2], the 3x4
    // function. The entries are function pointers held by the device's GL table, so the array is
    // built per call. Shapes outside 2 to 4 upload nothing.
    const MatrixUpload uploads[3][3] = {
        {gl.glProgramUniformMatrix2fv, gl.glProgramUniformMatrix2x3fv, gl.glProgramUniformMatrix2x4fv},
        {gl.glProgramUniformMatrix3x2fv, gl.glProgramUniformMatrix3fv, gl.glProgramUniformMatrix3x4fv},
        {gl.glProgramUniformMatrix4x2fv, gl.glProgramUniformMatrix4x3fv, gl.glProgramUniformMatrix4fv}};
    if (p.rows >= 2 && p.rows <= 4 && p.columns >= 2 && p.columns <= 4)
        uploads[p.rows - 2][p.columns - 2](prog, p.location, arraySize, GL_FALSE, f);
}

// Binds mip level 0 with its layers for writing. A record without a known format is bound as
// RGBA8, because glBindImageTexture requires a format.
void GfxDeviceGLES::BindImageGLES(TextureID texture, int unit)
{
    TextureRecordGLES* record = FindTextureRecordGLES(texture);
    if (record == nullptr)
        return;
    m_GL.gl.glBindImageTexture(GLuint(unit), record->name, 0, GL_TRUE, 0, GL_WRITE_ONLY,
                               record->internalFormat != 0 ? record->internalFormat : GL_RGBA8);
    // Checked before the stamp changes, so that the barrier answers to the previous write and not
    // to the one about to happen.
    CheckBarrierGLES(kBarrierImageAccess, SInt64(record->writeStamp));
    // Written by the next operation.
    record->writeStamp = UInt64(m_Compute->counter + 1);
}

// Has to run before the dispatch, since it collects the barriers the dispatch will send and stamps
// its writes. The sampler argument is not used; each texture entry carries its sampler kind.
void GfxDeviceGLES::UpdateComputeResources(const ComputeTextureList* textures, const void*,
                                           const ComputeBufferList* buffers,
                                           const ComputeBufferList* randomWriteTargets)
{
    if (const ComputeTextureList* list = textures)
        for (int i = 0; i < list->count; ++i)
        {
            const ComputeTextureBinding& t = list->items[i];
            TextureRecordGLES* record = FindTextureRecordGLES(t.texture);
            if (record == nullptr || t.unit < 0 || t.unit >= GLWrapperGLES::kMaxTextureUnits)
                continue;
            CheckBarrierGLES(kBarrierTextureFetch, SInt64(record->writeStamp));
            BindTextureState(record->name, m_GL.GetEnumTables().GetTarget(TextureDimension(t.dimension)), t.unit,
                             t.samplerKind);
        }
    if (const ComputeBufferList* list = buffers)
        for (int i = 0; i < list->count; ++i)
            BindComputeBuffer(list->items[i].id, list->items[i].binding, true, false, list->items[i].counterBinding,
                              list->items[i].counterOffset);
    if (const ComputeBufferList* list = randomWriteTargets)
        for (int i = 0; i < list->count; ++i)
        {
            const ComputeBufferBinding& w = list->items[i];
            // In this list the top bit means that 'id' is a texture: 0x80000001 binds it to image
            // unit 1. With 0x40000001 the id is a buffer, shown as an image on unit 1 through
            // BindComputeBuffer.
            if (w.binding != -1 && (UInt32(w.binding) & 0x80000000u))
                BindImageGLES(TextureID(UInt32(w.id)), int(UInt32(w.binding) & 0x7FFFFFFFu));
            else
                BindComputeBuffer(w.id, w.binding, true, true, w.counterBinding, w.counterOffset);
        }
}

void GfxDeviceGLES::DispatchComputeProgram(ComputeProgram* program, unsigned x, unsigned y, unsigned z)
{
    if (program == nullptr)
        return;
    SetProgramState(program->program, false, 0, 0);
    // A dispatch changes the bound program: the next draw must rebind its own.
    m_ActiveProgram = nullptr;
    // Set right before the barrier point, which uses the mask once and then returns it to the draw
    // mask.
    m_Compute->mask = kBarrierMaskDispatch;
    IssuePendingBarriers();
    m_GL.DispatchCompute(int(x), int(y), int(z));
}

ComputeBufferGLES* GfxDeviceGLES::FindIndirectArguments(ComputeBufferID id, UInt32 offset, UInt32 bytes)
{
    auto it = m_Compute->buffers.find(id);
    if (id == 0 || it == m_Compute->buffers.end())
        return nullptr;
    ComputeBufferGLES& b = it->second;
    // The range must be aligned to four bytes and lie inside the storage. Twelve bytes at offset 4
    // need a buffer of at least 16; the 64-bit sum keeps a large offset from wrapping.
    if (offset % 4 != 0 || UInt64(offset) + bytes > b.data->GetSize())
    {
        ErrorString(FormatString("Indirect arguments at offset %u do not fit in the arguments buffer", offset).c_str());
        return nullptr;
    }
    m_Compute->mask = kBarrierMaskIndirectDraw;
    CheckBarrierGLES(kBarrierCommand, b.writeStamp);
    return &b;
}

void GfxDeviceGLES::DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID argsBuffer, UInt32 offset)
{
    if (program == nullptr)
        return;
    // The arguments are three 32-bit group counts, 12 bytes. They are looked up before the program
    // changes, so a bad range leaves the bound program alone.
    ComputeBufferGLES* args = FindIndirectArguments(argsBuffer, offset, 12);
    if (args == nullptr)
        return;
    SetProgramState(program->program, false, 0, 0);
    m_ActiveProgram = nullptr;
    // Replaces the indirect draw mask left by FindIndirectArguments. The command bit is added so
    // that the barrier guarding the arguments, if pending, goes out before the GPU reads them.
    m_Compute->mask = kBarrierMaskDispatch | GetBarrierBitGLES(kBarrierCommand);
    IssuePendingBarriers();
    m_GL.DispatchIndirect(args->data->GetName(), offset);
    args->data->RecordUse();
}

// Fills every output id, with 0 where compute is not supported. These buffers live in their own
// map, so the compute buffer methods do not find them by id.
void GfxDeviceGLES::CreateComputeConstantBuffers(unsigned count, const UInt32* sizes, ComputeBufferID* outIDs)
{
    for (unsigned i = 0; i < count; ++i)
    {
        outIDs[i] = 0;
        if (!gfx_device_gles_compute::HasCompute())
            continue;
        outIDs[i] = CreateComputeBufferID();
        DataBufferGLES* buffer = DataBufferPoolGLES::Get().Acquire(sizes[i], kDataBufferConstant, false);
        buffer->EnsureAllocated(sizes[i]);
        m_Compute->constantBuffers[outIDs[i]] = buffer;
    }
}

void GfxDeviceGLES::DestroyComputeConstantBuffers(unsigned count, ComputeBufferID* ids)
{
    for (unsigned i = 0; i < count; ++i)
    {
        auto it = m_Compute->constantBuffers.find(ids[i]);
        if (it == m_Compute->constantBuffers.end())
            continue;
        DataBufferPoolGLES::Get().Release(it->second);
        m_Compute->constantBuffers.erase(it);
        ids[i] = 0;
    }
}

// The arrays run in parallel, one entry per constant buffer. A clean buffer skips the upload but
// is still bound; a negative binding means the entry is skipped.
void GfxDeviceGLES::UpdateComputeConstantBuffers(unsigned count, const ComputeBufferID* buffers, UInt32 dirtyMask,
                                                 size_t dataSize, const UInt8* data, const UInt32* sizes,
                                                 const UInt32* offsets, const int* bindings)
{
    for (unsigned i = 0; i < count; ++i)
    {
        if (bindings[i] < 0)
            continue;
        auto it = m_Compute->constantBuffers.find(buffers[i]);
        if (it == m_Compute->constantBuffers.end())
            continue;
        // A reference into the map, so that swapping the storage below also updates the stored
        // pointer.
        DataBufferGLES*& buffer = it->second;
        // The index test keeps the shift within the 32 bits of the mask.
        if (i < 32 && (dirtyMask & (1u << i)))
        {
            if (UInt64(offsets[i]) + sizes[i] > dataSize || sizes[i] > buffer->GetSize())
            {
                ErrorString(FormatString("ComputeShader: constant buffer %u of %u bytes at %u does not fit", i,
                                         sizes[i], offsets[i])
                                .c_str());
                continue;
            }
            if (buffer->IsInFlight())
            {
                // The GPU still reads the old contents: move on to fresh storage.
                const UInt64 size = buffer->GetSize();
                DataBufferPoolGLES::Get().Release(buffer);
                buffer = DataBufferPoolGLES::Get().Acquire(size, kDataBufferConstant, false);
                buffer->EnsureAllocated(size);
            }
            // Fresh storage gets nothing from the old one, unlike in SetComputeBufferData, so
            // these bytes must cover whatever the shader reads.
            buffer->Upload(0, sizes[i], data + offsets[i]);
        }
        m_GL.BindUniformBuffer(bindings[i], buffer->GetName());
        buffer->RecordUse();
    }
}

// Reflects a linked program into the engine's kernel tables. Without 'merge' the kernel's lists
// are cleared and rebuilt; with it, existing texture, buffer and random-write entries are matched
// by name and given this program's bindings.
void GfxDeviceGLES::ResolveComputeProgramResources(ComputeProgram* program, ComputeKernelResources* kernelRecord,
                                                   ComputeConstantBufferLayouts* constantBufferLayouts,
                                                   ComputeUniformList* uniformList, bool merge)
{
    if (program == nullptr || kernelRecord == nullptr)
        return;
    ComputeKernelResources& kernel = *kernelRecord;
    if (!merge)
    {
        kernel.constantBuffers.clear();
        kernel.textures.clear();
        kernel.randomWrites.clear();
        kernel.buffers.clear();
    }
    SetProgramState(program->program, false, 0, 0);
    // The compute program is now the bound one, so the next draw must not take its GLSL program as
    // still current.
    m_ActiveProgram = nullptr;
    GpuProgramParameters params;
    ReflectProgramGLES(*this, program->program, params);
    GLint size[3] = {0, 0, 0};
    m_GL.gl.glGetProgramiv(program->program, GL_COMPUTE_WORK_GROUP_SIZE, size);
    for (int i = 0; i < 3; ++i)
        kernel.threadGroupSize[i] = UInt32(std::max(size[i], 0));

    // The base type codes and shapes are those SetComputeUniform expects. A three-component vector
    // becomes 3 rows and 1 column and so reaches its vector switch.
    auto toUniform = [](const GpuProgramParameters::ValueParameter& v)
    {
        // Vectors are one column of 'columns' components; matrices keep both.
        const SInt32 baseType = v.dataType == GpuProgramParameters::kDataFloat  ? 0
                                : v.dataType == GpuProgramParameters::kDataUInt ? 2
                                                                                : 1;
        return v.IsMatrix() ? ComputeUniformParam{v.name, v.location, v.ElementCount(), baseType, v.rows, v.columns}
                            : ComputeUniformParam{v.name, v.location, v.ElementCount(), baseType, v.columns, 1};
    };
    if (ComputeUniformList* uniforms = uniformList)
        for (const GpuProgramParameters::ValueParameter& v : params.GetValueParams())
            uniforms->push_back(toUniform(v));
    ComputeConstantBufferLayouts* layouts = constantBufferLayouts;
    for (const GpuProgramParameters::ConstantBuffer& cb : params.GetConstantBuffers())
    {
        if (layouts != nullptr)
        {
            auto layout = std::find_if(layouts->begin(), layouts->end(),
                                       [&](const ComputeConstantBufferLayout& l) { return l.name == cb.name; });
            if (layout == layouts->end())
                layout = layouts->insert(layouts->end(), ComputeConstantBufferLayout{cb.name, cb.size, {}});
            // Several kernels can share a layout of the same name. Filling the members while the
            // list is empty keeps a second kernel from adding them again.
            if (layout->members.empty())
                for (const GpuProgramParameters::ValueParameter& v : cb.values)
                    layout->members.push_back(toUniform(v));
        }
        kernel.constantBuffers.push_back(ComputeKernelResources::ConstantBuffer{cb.name, cb.size, cb.binding});
    }

    for (const GpuProgramParameters::TextureParameter& t : params.GetTextureParams())
    {
        const SInt32 dimension = t.dimension < 0 ? -1 : t.dimension;
        const SInt32 sampler = t.dimension < 0 ? -1 : SInt32(t.sampler);
        if (merge)
        {
            auto same = [&](const auto& e) { return e.name == t.name; };
            auto texture = std::find_if(kernel.textures.begin(), kernel.textures.end(), same);
            if (texture != kernel.textures.end())
            {
                texture->unit = t.unit;
                texture->dimension = dimension;
                texture->sampler = sampler;
            }
            else
            {
                // A name missing from the textures may be a buffer read through a texture, so its
                // binding becomes the texture parameter's unit. A name found in neither list is
                // ignored.
                auto buffer = std::find_if(kernel.buffers.begin(), kernel.buffers.end(), same);
                if (buffer != kernel.buffers.end())
                    buffer->binding = t.unit;
            }
        }
        else
            kernel.textures.push_back(ComputeKernelResources::Texture{t.name, t.unit, dimension, sampler});
    }

    const dynamic_array<GpuProgramParameters::RandomWriteParameter>& writes = params.GetRandomWriteParams();
    if (merge)
    {
        // Keeps the kernel's order and drops entries the program does not write. A kernel list of
        // A, B, C and a program writing C and A give A, C with the program's units.
        std::vector<ComputeKernelResources::RandomWrite> kept;
        for (ComputeKernelResources::RandomWrite& entry : kernel.randomWrites)
            for (const GpuProgramParameters::RandomWriteParameter& w : writes)
                if (w.name == entry.name)
                {
                    kept.push_back(ComputeKernelResources::RandomWrite{entry.name, w.unit});
                    break;
                }
        kernel.randomWrites.swap(kept);
    }
    else
        for (const GpuProgramParameters::RandomWriteParameter& w : writes)
            kernel.randomWrites.push_back(ComputeKernelResources::RandomWrite{w.name, w.unit});

    for (const GpuProgramParameters::BufferParameter& b : params.GetBufferParams())
    {
        // Merging changes the binding alone; the counter binding and offset recorded earlier stay.
        if (merge)
        {
            for (ComputeKernelResources::Buffer& entry : kernel.buffers)
                if (entry.name == b.name)
                    entry.binding = b.binding;
        }
        else
            kernel.buffers.push_back(
                ComputeKernelResources::Buffer{b.name, b.binding, b.counterBinding, b.counterOffset});
    }
}
