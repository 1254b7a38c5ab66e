/*
 * Encodes draws and compute dispatches for Metal together with the programs, constants and buffers
 * they use. SetShadersThreadable lays out one constant set for the stages; property values and
 * built-in matrices are written into it, BindConstantBuffers points the encoder at it, and
 * CopyConstantsForward moves on to a copy so the GPU's version stays unchanged. BindBuffer keeps a
 * cache that skips repeated binds within an encoder. Indirect work is encoded for the GPU where
 * the device supports it, and is otherwise read on the CPU and sent down the direct path.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include <algorithm>
#include <vector>

#include "Runtime/GfxDevice/ComputeResourceLists.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/FormatString.h"
#include "platform/metal/MetalCommands.h"

namespace gfx_device_metal_draw
{
// Maps the engine's topology to Metal's. Values without a case of their own are drawn as triangle
// lists.
UInt32 PrimitiveType(GfxPrimitiveType t)
{
    switch (t)
    {
    case kPrimitiveTriangleStrip:
        return mtl::PrimitiveTypeTriangleStrip;
    case kPrimitiveLines:
        return mtl::PrimitiveTypeLine;
    case kPrimitiveLineStrip:
        return mtl::PrimitiveTypeLineStrip;
    case kPrimitivePoints:
        return mtl::PrimitiveTypePoint;
    default:
        // Quad index data is already triangles.
        return mtl::PrimitiveTypeTriangle;
    }
}

// Rounds up to the next multiple of 64: 0 stays 0, 1 gives 64 and 65 gives 128. Buffers inside a
// constant set start at such multiples.
UInt32 Align64(UInt32 n)
{
    return (n + 63u) & ~63u;
}

// The arguments of an indirect draw or dispatch, read on the CPU from a
// compute buffer; false when they do not lie inside it.
// The compute buffer whose data holds 'words' 32-bit arguments at 'offset';
// null when there is no buffer or the offset (a script's) puts them outside.
ComputeBufferMetal* ArgumentsBuffer(ComputeBufferMetal* buffer, UInt32 offset, int words)
{
    if (buffer == nullptr)
        return nullptr;
    const ScratchAllocation& s = buffer->GetStorage();
    // The sum is made in 64 bits because a large offset would wrap in 32 and pass the test. Five
    // words at offset 16 need 36 bytes of data behind the buffer's header of kDataOffset bytes.
    const UInt64 at = UInt64(ComputeBufferMetal::kDataOffset) + offset;
    if (s.buffer == nullptr || s.contents == nullptr || at + UInt64(words) * 4 > s.size)
    {
        // The size reported leaves out the header, so it is the size the script's offset is
        // measured against. The comparison keeps the subtraction from going below zero.
        ErrorString(
            FormatString(
                "Metal: indirect arguments at offset %u lie outside their buffer of %u bytes", offset,
                unsigned(s.size > ComputeBufferMetal::kDataOffset ? s.size - ComputeBufferMetal::kDataOffset : 0))
                .c_str());
        return nullptr;
    }
    return buffer;
}

// The arguments read on the CPU (devices without indirect support).
bool ReadArguments(ComputeBufferMetal* buffer, UInt32 offset, UInt32* out, int count)
{
    // The checked pointer replaces the argument, so a missing buffer and a bad range both end in
    // the one test below.
    buffer = ArgumentsBuffer(buffer, offset, count);
    if (buffer == nullptr)
        return false;
    const ScratchAllocation& s = buffer->GetStorage();
    // s.offset is where this allocation starts inside its Metal buffer, and the header comes
    // before the data. The bytes are copied because a script's offset need not be aligned for a
    // 32-bit read.
    std::memcpy(out, s.contents + s.offset + ComputeBufferMetal::kDataOffset + offset, size_t(count) * 4);
    return true;
}

bool HasIndirectSupport()
{
    // Chooses for each indirect call between letting the GPU read the arguments and reading them
    // here.
    return GetGraphicsCaps().metal.metalIndirectSupport != 0;
}

// Words of the platform's indirect argument records.
const int kDrawArgumentWords = 4;        // vertex count, instances, first vertex, first instance
// The indexed record is one word longer, so the range check has to use the count that fits the
// draw: 20 bytes here against 16.
const int kIndexedDrawArgumentWords = 5; // index count, instances, first index, base vertex, first instance
// The threadgroup counts in x, y and z.
const int kDispatchArgumentWords = 3;
} // namespace gfx_device_metal_draw

// ---- programs and constants -----------------------------------------------

void GfxDeviceMetal::BindBufferFromProgram(void* device, ComputeBufferID id, int bindIndex, int stage)
{
    // Programs call back through a plain function pointer and a user pointer, which
    // SetShadersThreadable and SetShaderPropertiesShared set to this device.
    static_cast<GfxDeviceMetal*>(device)->m_Core.BindComputeBuffer(id, bindIndex, stage);
}

// Binds a buffer to stage 1 (vertex), stage 2 (fragment) or, for other values, the compute
// encoder. The cache describes the encoder now open, so it has to be reset when that encoder ends;
// a new one starts with nothing bound.
void GfxDeviceMetal::BindBuffer(int stage, mtl::Buffer* buffer, size_t offset, int index)
{
    // The index is also the place in the cache, so one outside the table is ignored.
    if (index < 0 || index >= kBindingSlots)
        return;
    const int slot = stage == 1 ? 1 : stage == 2 ? 2 : 0;
    BindingCache& cached = m_Bindings[slot][index];
    if (cached.buffer == buffer && cached.offset == SInt64(offset))
        return;
    // When just the offset changes, Metal can move it without binding the buffer again, on devices
    // that report support for it.
    const bool offsetOnly = cached.buffer == buffer && GetGraphicsCaps().metal.metalOffsetOnlyBinding;
    if (slot == 0)
    {
        mtl::ComputeCommandEncoder* e = GetContext().GetComputeEncoder();
        // Without an encoder nothing is bound and the cache stays as it was, so a later bind of
        // the same buffer is not mistaken for a repeat.
        if (e == nullptr)
            return;
        e->setBuffer(buffer, offset, UInt32(index));
    }
    else
    {
        mtl::RenderCommandEncoder* e = GetContext().GetRenderEncoder();
        if (e == nullptr)
            return;
        if (slot == 1)
            offsetOnly ? e->setVertexBufferOffset(offset, UInt32(index))
                       : e->setVertexBuffer(buffer, offset, UInt32(index));
        else
            offsetOnly ? e->setFragmentBufferOffset(offset, UInt32(index))
                       : e->setFragmentBuffer(buffer, offset, UInt32(index));
    }
    // Recorded after the encoder has taken the bind, never before.
    cached.buffer = buffer;
    cached.offset = SInt64(offset);
}

// Installs the programs and parameters for stages 1 to 5 and starts a new constant set for them.
// Both arrays have to be readable up to index 5, but entry 0 is neither read nor changed.
// preparedValues may be null, as in ClearWithQuad.
void GfxDeviceMetal::SetShadersThreadable(GpuProgram* const programs[6], const GpuProgramParameters* const params[6],
                                          const UInt8* const preparedValues[6])
{
    EnsureRenderPass();
    MetalConstantMemory& constants = m_Core.GetConstantMemory();
    // Running end of the set, and so the place of the next buffer in it.
    UInt32 size = 0;
    for (int stage = 1; stage < 6; ++stage)
    {
        m_Programs[stage] = static_cast<GpuProgramMetal*>(programs[stage]);
        m_Params[stage] = params[stage];
        // Offsets of the previous programs must not survive for a binding that the new ones lack.
        for (int i = 0; i < MetalConstantMemory::kBindIndices; ++i)
            constants.offsets[stage][i] = 0;
        if (m_Programs[stage] == nullptr || m_Params[stage] == nullptr)
            continue;
        for (const GpuProgramParameters::ConstantBuffer& cb : m_Params[stage]->GetConstantBuffers())
        {
            // The binding is used as an index into the offsets, so one outside the table gets no
            // room in the set.
            if (cb.binding < 0 || cb.binding >= MetalConstantMemory::kBindIndices || cb.size < 0)
                continue;
            // Buffers of 80 and 20 bytes land at 0 and 128, and the set grows to 192 bytes. The
            // stages share this one set, one after another.
            constants.offsets[stage][cb.binding] = size;
            size = gfx_device_metal_draw::Align64(size + UInt32(cb.size));
        }
    }
    // A size of 0 is how the rest of the class knows that there are no constants, either because
    // none are declared or because the reservation failed.
    m_ConstantSetSize = size;
    if (size > 0 && !m_Core.ReserveConstantMemory(size))
        m_ConstantSetSize = 0;
    // The memory may still hold an older set, so constants that nobody writes have to be zeroed to
    // read as 0.
    if (m_ConstantSetSize > 0)
        std::memset(constants.base + constants.drawOffset, 0, m_ConstantSetSize);
    MetalProgramTarget target;
    target.device = this;
    // Without a set the programs get null here and have no constant memory to write to.
    target.constants = m_ConstantSetSize > 0 ? &constants : nullptr;
    target.bindBuffer = &GfxDeviceMetal::BindBufferFromProgram;
    target.bindBufferUser = this;
    // A second loop is needed because values can be written only when the offsets are known and
    // the memory for the whole set is reserved.
    for (int stage = 1; stage < 6; ++stage)
        if (m_Programs[stage] != nullptr && m_Params[stage] != nullptr && preparedValues != nullptr &&
            preparedValues[stage] != nullptr)
            m_Programs[stage]->ApplyParameters(*m_Params[stage], preparedValues[stage], target);
}

// Applies a property sheet on top of the values already in the current set. Writing in place is
// possible because CopyConstantsForward has moved on to a fresh copy after each draw.
void GfxDeviceMetal::SetShaderPropertiesShared(const ShaderPropertySheet* properties)
{
    // A sheet without values changes nothing, so it opens no pass either.
    if (properties == nullptr || properties->GetPropertyCount() == 0)
        return;
    EnsureRenderPass();
    MetalProgramTarget target;
    target.device = this;
    target.constants = m_ConstantSetSize > 0 ? &m_Core.GetConstantMemory() : nullptr;
    target.bindBuffer = &GfxDeviceMetal::BindBufferFromProgram;
    target.bindBufferUser = this;
    // One temporary array serves the stages in turn.
    dynamic_array<UInt8> values(kMemTempAlloc);
    for (int stage = 1; stage < 6; ++stage)
    {
        if (m_Programs[stage] == nullptr || m_Params[stage] == nullptr)
            continue;
        // The sheet is first turned into the value layout of this stage's parameters, which is
        // what ApplyParameters reads.
        PrepareValuesFromSheet(*m_Params[stage], *properties, values);
        m_Programs[stage]->ApplyParameters(*m_Params[stage], values.data(), target);
    }
}

bool GfxDeviceMetal::IsShaderActive(int shaderType) const
{
    // The range test comes first because the type is used as an index.
    return shaderType >= 0 && shaderType < 6 && m_Programs[shaderType] != nullptr;
}

void GfxDeviceMetal::DestroySubProgram(SubProgram* subProgram)
{
    delete subProgram;
}

void GfxDeviceMetal::DestroyGpuProgram(GpuProgram* program)
{
    if (program == nullptr)
        return;
    // Pipelines are keyed by program address. An entry left behind could match a new program that
    // is given the same address.
    for (auto it = m_Pipelines.begin(); it != m_Pipelines.end();)
    {
        const MetalPipelineKey& key = it->first;
        if (key.vertex == program || key.fragment == program)
        {
            // Cleared before the release, so the last-pipeline shortcut cannot name a pipeline
            // that is gone.
            if (m_LastPipeline == it->second)
                m_LastPipeline = nullptr;
            mtl::Release(it->second);
            it = m_Pipelines.erase(it);
        }
        else
            ++it;
    }
    // A destroyed program may still be bound. Its parameters go with it, since the two are used as
    // a pair.
    for (int stage = 0; stage < 6; ++stage)
        if (m_Programs[stage] == program)
        {
            m_Programs[stage] = nullptr;
            m_Params[stage] = nullptr;
        }
    // The base class comes last, when nothing in this device refers to the program any more.
    GfxDevice::DestroyGpuProgram(program);
}

void GfxDeviceMetal::SetGpuProgramName(GpuProgram* program, const char* name)
{
    // A null program has no label to set and is ignored.
    if (program != nullptr)
        static_cast<GpuProgramMetal*>(program)->SetLabel(name);
}

void GfxDeviceMetal::WriteBuiltinMatrices()
{
    const MetalConstantMemory& constants = m_Core.GetConstantMemory();
    if (m_ConstantSetSize == 0 || constants.base == nullptr)
        return;
    const Matrix4x4f& world = m_WorldMatrix;
    const Matrix4x4f& viewProj = m_Builtins.matrices[BuiltinShaderParamValues::kMatViewProj];
    // Every constant set starts zeroed, so each draw writes the built-in
    // matrices its programs declare; the property values carry none of them.
    // The inverse world matrix is made only for programs that read it.
    Matrix4x4f worldToObject;
    // The world matrix is the same for the stages of one draw, so a single inverse serves them.
    bool inverseMade = false;
    for (int stage = 1; stage < 6; ++stage)
    {
        const GpuProgramParameters* params = m_Params[stage];
        if (params == nullptr || m_Programs[stage] == nullptr)
            continue;
        // A location below 0 means the program does not declare the matrix. When no program
        // declares it, worldToObject is never filled, and the same test in the loop below keeps it
        // from being copied.
        if (!inverseMade && params->GetBuiltinMatrix(GpuProgramParameters::kBuiltinWorldToObject).location >= 0)
        {
            world.InvertAffine(worldToObject);
            inverseMade = true;
        }
        const struct
        {
            int slot;
            const Matrix4x4f* value;
        } matrices[] = {
            {GpuProgramParameters::kBuiltinObjectToWorld, &world},
            {GpuProgramParameters::kBuiltinWorldToObject, &worldToObject},
            {GpuProgramParameters::kBuiltinMatrixV, &m_Builtins.matrices[BuiltinShaderParamValues::kMatView]},
            {GpuProgramParameters::kBuiltinMatrixInvV, &m_Builtins.matrices[BuiltinShaderParamValues::kMatInvView]},
            {GpuProgramParameters::kBuiltinProjection, &m_Builtins.matrices[BuiltinShaderParamValues::kMatProj]},
            {GpuProgramParameters::kBuiltinMatrixVP, &viewProj}};
        for (const auto& m : matrices)
        {
            const GpuProgramParameters::BuiltinMatrixParameter& p = params->GetBuiltinMatrix(m.slot);
            if (p.location < 0)
                continue;
            // The low 16 bits of the word name the constant buffer, and just those bits are
            // compared with the buffer's name.
            const SInt32 bufferName = p.constantBufferWord & 0xFFFF;
            for (const GpuProgramParameters::ConstantBuffer& cb : params->GetConstantBuffers())
            {
                // The last test keeps the 64 bytes inside their buffer. In one of 128 bytes a
                // matrix at 64 fits, while one at 80 would end at 144 and run into the next
                // buffer.
                if ((cb.name & 0xFFFF) != bufferName || cb.binding < 0 ||
                    cb.binding >= MetalConstantMemory::kBindIndices || p.location + 64 > cb.size)
                    continue;
                std::memcpy(constants.base + constants.drawOffset + constants.offsets[stage][cb.binding] + p.location,
                            m.value->GetPtr(), 64);
            }
        }
    }
}

// Points the vertex and fragment stages at their buffers in the current set. It has to run before
// CopyConstantsForward, which moves drawOffset to the copy.
void GfxDeviceMetal::BindConstantBuffers()
{
    const ScratchAllocation& block = m_Core.GetConstantBlock();
    const MetalConstantMemory& constants = m_Core.GetConstantMemory();
    if (m_ConstantSetSize == 0 || block.buffer == nullptr)
        return;
    // Stops at stage 2, because BindBuffer would send the higher stages to the compute encoder.
    for (int stage = 1; stage <= 2; ++stage)
    {
        if (m_Params[stage] == nullptr || m_Programs[stage] == nullptr)
            continue;
        // The offset adds the block's place in its Metal buffer, the set's place in the block and
        // the buffer's place in the set. With 0, 256 and 128 the bind is at 384.
        for (const GpuProgramParameters::ConstantBuffer& cb : m_Params[stage]->GetConstantBuffers())
            if (cb.binding >= 0 && cb.binding < MetalConstantMemory::kBindIndices)
                BindBuffer(stage, block.buffer,
                           size_t(block.offset) + constants.drawOffset + constants.offsets[stage][cb.binding],
                           cb.binding);
    }
}

// Runs after the binds of a draw. Offsets inside the set stay the same, so just drawOffset, and
// perhaps the block, differ for the next draw.
void GfxDeviceMetal::CopyConstantsForward()
{
    if (m_ConstantSetSize == 0)
        return;
    // The next draw edits a copy while the GPU reads this one.
    MetalConstantMemory& constants = m_Core.GetConstantMemory();
    // The set is kept aside: the next one may lie in a new block.
    m_ConstantCopy.assign(constants.base + constants.drawOffset,
                          constants.base + constants.drawOffset + m_ConstantSetSize);
    if (!m_Core.ReserveConstantMemory(m_ConstantSetSize))
    {
        // Without room for the copy the set is given up, as the old one now belongs to the GPU and
        // must not be edited.
        m_ConstantSetSize = 0;
        return;
    }
    std::memcpy(constants.base + constants.drawOffset, m_ConstantCopy.data(), m_ConstantCopy.size());
}

// The order matters: the pass supplies the encoder, the matrices have to be in the set before it
// is bound, and the copy comes last so that the binds still point at the finished set.
void GfxDeviceMetal::BeforeDrawCall()
{
    EnsureRenderPass();
    WriteBuiltinMatrices();
    BindConstantBuffers();
    CopyConstantsForward();
    // m_RandomWriteHighest is -1 when no target is set, and then the loop does not run. Target i
    // goes to fragment slot i + 1, so target 0 takes slot 1.
    for (int i = 0; i <= m_RandomWriteHighest && i < 8; ++i)
    {
        // The texture is tested first, which is why setting a buffer target has to clear the
        // texture.
        if (m_RandomWrite[i].texture.m_ID != 0)
        {
            GfxTextureParam t;
            t.textureUnit = i + 1;
            t.textureID = m_RandomWrite[i].texture;
            SetTextures(2, 1, &t);
        }
        else if (m_RandomWrite[i].buffer != 0)
        {
            // The buffer is bound for stage 2 and then marked, because the draw may write to it
            // and a CPU read has to wait for that.
            m_Core.BindComputeBuffer(m_RandomWrite[i].buffer, i + 1, 2);
            if (ComputeBufferMetal* b = m_Core.FindComputeBuffer(m_RandomWrite[i].buffer))
                m_Core.MarkWrittenByCurrentCommands(*b);
        }
    }
}

// ---- draws ----------------------------------------------------------------

void GfxDeviceMetal::BindStreams(const MetalPipelineKey& key, const GfxVertexStream* streams, int streamCount,
                                 UInt32 baseVertex)
{
    // At most four streams are bound; the slot after them belongs to the default stream.
    for (int i = 0; i < streamCount && i < 4 && streams != nullptr; ++i)
    {
        BufferMetal* b = static_cast<BufferMetal*>(streams[i].buffer);
        // An empty stream is skipped but keeps its slot, so the ones after it stay where the
        // pipeline expects them.
        if (b == nullptr || b->GetStorage().buffer == nullptr)
            continue;
        b->Stamp();
        // The base vertex is applied by moving the bind, not in the draw call. Vertex 100 with a
        // stride of 32 moves it by 3200 bytes.
        BindBuffer(1, b->GetStorage().buffer, size_t(b->GetStorage().offset) + size_t(baseVertex) * streams[i].stride,
                   int(key.firstVertexBufferIndex) + i);
    }
    if (key.usesDefaultStream)
        BindBuffer(1, m_DummyVertexBuffer, 0, int(key.firstVertexBufferIndex) + 4);
}

void GfxDeviceMetal::CountDraw(GfxPrimitiveType type, UInt32 count, UInt32 instances, bool firstOfCall)
{
    // firstOfCall tells the statistics which range opened the call, so that a call with several
    // ranges can be told from several calls.
    m_Stats.AddDraw(GetPrimitiveCount(int(count), type), int(count), int(instances), firstOfCall);
}

// Draws a list of ranges that share the streams, the layout and the pipeline. DrawBuffersIndirect
// ends here too when the CPU reads the arguments.
void GfxDeviceMetal::DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int streamCount,
                                 const GfxDrawRange* ranges, int rangeCount, VertexDeclaration* decl,
                                 UInt32 channelMask)
{
    const VertexChannelsLayout* layout =
        decl != nullptr ? &static_cast<VertexDeclarationMetal*>(decl)->GetLayout() : nullptr;
    MetalPipelineKey key;
    // PrepareDraw comes before the encoder is fetched, and it fills the key that BindStreams
    // needs. When it fails, nothing is drawn.
    if (ranges == nullptr || !PrepareDraw(layout, streams, streamCount, channelMask, key))
        return;
    mtl::RenderCommandEncoder* encoder = GetContext().GetRenderEncoder();
    BufferMetal* indices = static_cast<BufferMetal*>(indexBuffer);
    if (indices != nullptr)
        indices->Stamp();
    for (int r = 0; r < rangeCount; ++r)
    {
        const GfxDrawRange& range = ranges[r];
        // The streams depend on the range through its base vertex alone, so ranges with an equal
        // one reuse the binds.
        if (r == 0 || range.baseVertex != ranges[r - 1].baseVertex)
            BindStreams(key, streams, streamCount, range.baseVertex);
        // A range that leaves the count at 0 is drawn as one instance.
        const UInt32 instances = std::max<UInt32>(range.instanceCount, 1);
        const UInt32 type = gfx_device_metal_draw::PrimitiveType(range.topology);
        if (indices != nullptr && indices->GetStorage().buffer != nullptr)
        {
            // Indices are 16-bit, so indexStart 300 lies 600 bytes into the index data.
            encoder->drawIndexedPrimitives(type, range.indexCount, mtl::IndexTypeUInt16, indices->GetStorage().buffer,
                                           size_t(indices->GetStorage().offset) + size_t(range.indexStart) * 2,
                                           instances);
            CountDraw(range.topology, range.indexCount, instances, r == 0);
        }
        else
        {
            // Without index data the range is described by its vertex fields instead of its index
            // fields.
            encoder->drawPrimitives(type, range.firstVertex, range.vertexCount, instances);
            CountDraw(range.topology, range.vertexCount, instances, r == 0);
        }
    }
}

void GfxDeviceMetal::DrawBuffersIndirect(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int streamCount,
                                         VertexDeclaration* decl, UInt32 channelMask, GfxPrimitiveType topology,
                                         ComputeBufferID argsBuffer, UInt32 argsOffset)
{
    using namespace gfx_device_metal_draw;
    // The supported path ends inside this block. The CPU path below is for devices without
    // indirect draws.
    if (HasIndirectSupport())
    {
        // The GPU reads the arguments when the draw runs, after whatever
        // this frame's earlier commands wrote into them.
        ComputeBufferMetal* args =
            ArgumentsBuffer(m_Core.FindComputeBuffer(argsBuffer), argsOffset,
                            indexBuffer != nullptr ? kIndexedDrawArgumentWords : kDrawArgumentWords);
        const VertexChannelsLayout* layout =
            decl != nullptr ? &static_cast<VertexDeclarationMetal*>(decl)->GetLayout() : nullptr;
        MetalPipelineKey key;
        // The arguments are checked first, so a bad offset stops the call before a pipeline is
        // prepared.
        if (args == nullptr || !PrepareDraw(layout, streams, streamCount, channelMask, key))
            return;
        // Base vertex 0, because the argument record has its own starting vertex and the GPU
        // applies it.
        BindStreams(key, streams, streamCount, 0);
        EncodeIndirectDraw(topology, indexBuffer, *args, argsOffset);
        return;
    }
    // The arguments are read on the CPU: {count, instances, first vertex}.
    UInt32 args[3] = {};
    if (!gfx_device_metal_draw::ReadArguments(m_Core.FindComputeBuffer(argsBuffer), argsOffset, args,
                                              indexBuffer != nullptr ? 2 : 3))
        return;
    GfxDrawRange range;
    range.topology = topology;
    if (indexBuffer != nullptr)
        range.indexCount = args[0];
    else
    {
        range.vertexCount = args[0];
        range.firstVertex = args[2];
    }
    range.instanceCount = args[1];
    // Going through DrawBuffers also counts the draw, which is possible here because the CPU knows
    // the numbers.
    DrawBuffers(indexBuffer, streams, streamCount, &range, 1, decl, channelMask);
}

// Draws without vertex streams, so the vertex program has to make its positions itself, for
// instance from the vertex index.
void GfxDeviceMetal::DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    MetalPipelineKey key;
    // The count is tested while it is still signed; cast to unsigned, a negative one would become
    // huge.
    if (vertexCount <= 0 || !PrepareDraw(nullptr, nullptr, 0, 0, key))
        return;
    const UInt32 instances = UInt32(std::max(instanceCount, 1));
    GetContext().GetRenderEncoder()->drawPrimitives(gfx_device_metal_draw::PrimitiveType(topology), 0,
                                                    UInt32(vertexCount), instances);
    CountDraw(topology, UInt32(vertexCount), instances, true);
}

void GfxDeviceMetal::DrawIndexedNullGeometry(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount,
                                             int instanceCount, int firstIndex)
{
    BufferMetal* indices = static_cast<BufferMetal*>(indexBuffer);
    MetalPipelineKey key;
    // The cheap tests come before PrepareDraw, so a call with nothing to draw prepares no
    // pipeline.
    if (indices == nullptr || indices->GetStorage().buffer == nullptr || indexCount <= 0 ||
        !PrepareDraw(nullptr, nullptr, 0, 0, key))
        return;
    indices->Stamp();
    const UInt32 instances = UInt32(std::max(instanceCount, 1));
    // A negative firstIndex is raised to 0 before the cast to size_t. Each index takes 2 bytes, so
    // firstIndex 6 starts at byte 12.
    GetContext().GetRenderEncoder()->drawIndexedPrimitives(
        gfx_device_metal_draw::PrimitiveType(topology), UInt32(indexCount), mtl::IndexTypeUInt16,
        indices->GetStorage().buffer, size_t(indices->GetStorage().offset) + size_t(std::max(firstIndex, 0)) * 2,
        instances);
    CountDraw(topology, UInt32(indexCount), instances, true);
}

// Encodes a draw whose counts the GPU reads. The caller has already checked the argument range and
// prepared the draw. The counts are unknown here, so CountDraw is not called.
void GfxDeviceMetal::EncodeIndirectDraw(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferMetal& args,
                                        UInt32 offset)
{
    mtl::RenderCommandEncoder* encoder = GetContext().GetRenderEncoder();
    if (encoder == nullptr)
        return;
    args.Stamp();
    const ScratchAllocation& a = args.GetStorage();
    // The same position that ArgumentsBuffer checked, moved by the allocation's place in its Metal
    // buffer.
    const size_t at = size_t(a.offset) + ComputeBufferMetal::kDataOffset + offset;
    const UInt32 type = gfx_device_metal_draw::PrimitiveType(topology);
    BufferMetal* indices = static_cast<BufferMetal*>(indexBuffer);
    if (indices != nullptr && indices->GetStorage().buffer != nullptr)
    {
        indices->Stamp();
        // The index data is passed from its start, since the record holds the first index.
        encoder->drawIndexedPrimitivesIndirect(type, mtl::IndexTypeUInt16, indices->GetStorage().buffer,
                                               size_t(indices->GetStorage().offset), a.buffer, at);
    }
    else
        encoder->drawPrimitivesIndirect(type, a.buffer, at);
}

void GfxDeviceMetal::DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID args, UInt32 offset)
{
    using namespace gfx_device_metal_draw;
    if (HasIndirectSupport())
    {
        // With no index buffer the GPU reads the four-word record, so that is the length checked.
        ComputeBufferMetal* buffer = ArgumentsBuffer(m_Core.FindComputeBuffer(args), offset, kDrawArgumentWords);
        MetalPipelineKey key;
        if (buffer != nullptr && PrepareDraw(nullptr, nullptr, 0, 0, key))
            EncodeIndirectDraw(topology, nullptr, *buffer, offset);
        return;
    }
    UInt32 a[3] = {};
    // The direct draw raises an instance count below 1 to 1 and ignores a vertex count of 0.
    if (gfx_device_metal_draw::ReadArguments(m_Core.FindComputeBuffer(args), offset, a, 2))
        DrawNullGeometry(topology, int(a[0]), int(a[1]));
}

void GfxDeviceMetal::DrawIndexedNullGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer,
                                                     ComputeBufferID args, UInt32 offset)
{
    using namespace gfx_device_metal_draw;
    if (HasIndirectSupport())
    {
        BufferMetal* indices = static_cast<BufferMetal*>(indexBuffer);
        // Tested here because EncodeIndirectDraw falls back to a non-indexed draw without index
        // data, and would then read the five-word record as a four-word one.
        if (indices == nullptr || indices->GetStorage().buffer == nullptr)
            return;
        ComputeBufferMetal* buffer = ArgumentsBuffer(m_Core.FindComputeBuffer(args), offset, kIndexedDrawArgumentWords);
        MetalPipelineKey key;
        if (buffer != nullptr && PrepareDraw(nullptr, nullptr, 0, 0, key))
            EncodeIndirectDraw(topology, indexBuffer, *buffer, offset);
        return;
    }
    UInt32 a[3] = {};
    // The index buffer is not tested on this path, because DrawIndexedNullGeometry does that
    // itself.
    if (gfx_device_metal_draw::ReadArguments(m_Core.FindComputeBuffer(args), offset, a, 2))
        DrawIndexedNullGeometry(topology, indexBuffer, int(a[0]), int(a[1]), 0);
}

// ---- compute --------------------------------------------------------------

ComputeProgram* GfxDeviceMetal::CreateComputeProgram(const UInt8* code, size_t size)
{
    // The code is shader source followed by three 32-bit thread counts, so 1012 bytes are 1000 of
    // source and 12 of counts. A shorter block would make the subtractions below wrap.
    if (!GetGraphicsCaps().supportsComputeShaders || code == nullptr || size < 12)
        return nullptr;
    UInt32 threads[3];
    // Copied byte by byte because the source can have any length, so the counts need not be
    // aligned.
    std::memcpy(threads, code + size - 12, 12);
    mtl::Library* library = CompileMetalLibrary(reinterpret_cast<const char*>(code), size - 12, false);
    if (library == nullptr)
    {
        PrintToConsole("Metal: Failed to create compute library\n");
        return nullptr;
    }
    mtl::Function* function = library->newFunctionWithName("computeMain");
    // The function stays usable without the library, so the library is released before the result
    // is even tested.
    library->release();
    if (function == nullptr)
    {
        PrintToConsole("Metal: Failed to get shader entry point\n");
        return nullptr;
    }
    mtl::ComputePipelineState* pipeline = GetComputePipeline(function);
    function->release();
    if (pipeline == nullptr)
        return nullptr;
    // Multiplied in 64 bits, as three 32-bit counts can overflow. Counts of 8, 8 and 4 make 256
    // threads.
    const UInt64 total = UInt64(threads[0]) * threads[1] * threads[2];
    // A threadgroup above the pipeline's limit cannot be dispatched, so the program is refused
    // here and not at its first use.
    if (total > pipeline->maxTotalThreadsPerThreadgroup())
    {
        PrintToConsole("Metal: Compute shader has %d threads in a threadgroup which is more than the supported max of "
                       "%d in this device\n",
                       int(total), int(pipeline->maxTotalThreadsPerThreadgroup()));
        return nullptr;
    }
    ComputeProgramMetal* program = NewWithLabel<ComputeProgramMetal>(kMemGfxDevice);
    // The program takes a reference of its own beside the one held by m_ComputePipelines.
    // DestroyComputeProgram gives them back separately.
    program->pipeline = mtl::Retain(pipeline);
    std::memcpy(program->threads, threads, 12);
    // Callers hold an opaque handle, and the methods below cast it back to ComputeProgramMetal.
    return reinterpret_cast<ComputeProgram*>(program);
}

void GfxDeviceMetal::DestroyComputeProgram(ComputeProgram*& program)
{
    ComputeProgramMetal* p = reinterpret_cast<ComputeProgramMetal*>(program);
    if (p == nullptr)
        return;
    // Unless the device keeps its compute pipelines, the cache gives up its entry with the
    // program. Another program with the same pipeline still has its own reference.
    if (!GetGraphicsCaps().metal.metalKeepComputePipelines)
        for (auto it = m_ComputePipelines.begin(); it != m_ComputePipelines.end();)
        {
            if (it->second == p->pipeline)
            {
                mtl::Release(it->second);
                it = m_ComputePipelines.erase(it);
            }
            else
                ++it;
        }
    if (m_ComputeProgram == p)
        m_ComputeProgram = nullptr;
    // A later pipeline could get the same address, and Dispatch would then skip setting it.
    if (m_LastComputePipeline == p->pipeline)
        m_LastComputePipeline = nullptr;
    // Released last, since the comparisons above still use the pointer.
    mtl::Release(p->pipeline);
    DeleteWithLabel(p, kMemGfxDevice);
    // The caller's handle is passed by reference and cleared, so destroying it twice does nothing
    // the second time.
    program = nullptr;
}

void GfxDeviceMetal::SetComputeProgram(ComputeProgram* program)
{
    // Render and compute encoders cannot be open together on one command buffer, so the pass ends
    // before the compute encoder is made.
    EndRenderPass();
    EnsureCommandBuffer();
    GetContext().EnsureComputeEncoder();
    InvalidateState();
    m_ComputeProgram = reinterpret_cast<ComputeProgramMetal*>(program);
    // Forgotten so that UpdateComputeResources or Dispatch sets the pipeline on this encoder.
    m_LastComputePipeline = nullptr;
}

void GfxDeviceMetal::UpdateComputeConstantBuffers(unsigned count, const ComputeBufferID*, UInt32, size_t dataSize,
                                                  const UInt8* data, const UInt32* sizes, const UInt32* offsets,
                                                  const int* bindings)
{
    if (count == 0 || data == nullptr || sizes == nullptr || offsets == nullptr || bindings == nullptr)
        return;
    // The kernel's buffers are one set of the constant memory; the draw set
    // in use is kept and put back after it.
    MetalConstantMemory& constants = m_Core.GetConstantMemory();
    const UInt32 drawSetSize = m_ConstantSetSize;
    // The bytes have to be copied, because both reservations below move drawOffset and may change
    // the block.
    std::vector<UInt8> drawSet;
    if (drawSetSize > 0 && constants.base != nullptr)
        drawSet.assign(constants.base + constants.drawOffset, constants.base + constants.drawOffset + drawSetSize);
    UInt32 setSize = 0;
    // Place of each buffer inside the kernel's set. Sizes 16 and 100 give 0 and 64, and a set of
    // 192 bytes.
    std::vector<UInt32> at(count, 0);
    for (unsigned i = 0; i < count; ++i)
    {
        // Sizes and offsets come from the shader asset: the bytes must lie
        // inside the data block.
        if (bindings[i] < 0 || UInt64(offsets[i]) + sizes[i] > dataSize)
            continue;
        at[i] = setSize;
        setSize = gfx_device_metal_draw::Align64(setSize + sizes[i]);
    }
    if (setSize > 0 && m_Core.ReserveConstantMemory(setSize))
    {
        const ScratchAllocation& block = m_Core.GetConstantBlock();
        UInt8* base = constants.base + constants.drawOffset;
        for (unsigned i = 0; i < count; ++i)
        {
            // The same test as in the first loop. A skipped buffer has no room in the set, and its
            // place of 0 would overwrite the first one.
            if (bindings[i] < 0 || UInt64(offsets[i]) + sizes[i] > dataSize)
                continue;
            std::memcpy(base + at[i], data + offsets[i], sizes[i]);
            // Slot 0 is the compute encoder. The bind must use drawOffset now, before the draw set
            // is reserved again below.
            BindBuffer(0, block.buffer, size_t(block.offset) + constants.drawOffset + at[i], bindings[i]);
        }
    }
    // Reset first, so that a failed reservation leaves no constants and not a size without memory
    // behind it.
    m_ConstantSetSize = 0;
    if (drawSetSize > 0 && m_Core.ReserveConstantMemory(drawSetSize))
    {
        m_ConstantSetSize = drawSetSize;
        // The offsets of the draw's buffers were not touched, so they hold for the set at its new
        // place.
        std::memcpy(constants.base + constants.drawOffset, drawSet.data(), drawSet.size());
    }
}

// Binds a compute buffer for the kernel and, where it has one, its counter. A negative binding
// leaves out the part it belongs to.
void GfxDeviceMetal::BindComputeStageBuffer(ComputeBufferID id, int binding, int counterBinding, bool written)
{
    ComputeBufferMetal* buffer = m_Core.FindComputeBuffer(id);
    if (buffer == nullptr || buffer->GetStorage().buffer == nullptr)
        return;
    buffer->Stamp();
    const ScratchAllocation& s = buffer->GetStorage();
    // The allocation begins with a header and the data follows at kDataOffset.
    if (binding >= 0)
        BindBuffer(0, s.buffer, size_t(s.offset) + ComputeBufferMetal::kDataOffset, binding);
    if (buffer->HasCounter() && counterBinding >= 0)
    {
        // The counter lies in the header, so its bind starts at the allocation itself.
        BindBuffer(0, s.buffer, size_t(s.offset), counterBinding);
        // Notes the command buffer that may change the counter, even if the data itself is bound
        // for reading.
        mtl::Assign(buffer->counterWriter, GetContext().GetCommandBuffer());
    }
    // A later CPU read waits for this command buffer.
    if (written)
        m_Core.MarkWrittenByCurrentCommands(*buffer);
}

void GfxDeviceMetal::UpdateComputeResources(const ComputeTextureList* textures, const void*,
                                            const ComputeBufferList* buffers,
                                            const ComputeBufferList* randomWriteTargets)
{
    mtl::ComputeCommandEncoder* encoder = GetContext().EnsureComputeEncoder();
    if (encoder == nullptr)
        return;
    // Compared with the last pipeline set, so repeated updates before a dispatch do not set it
    // again.
    if (m_ComputeProgram != nullptr && m_ComputeProgram->pipeline != m_LastComputePipeline)
    {
        encoder->setComputePipelineState(m_ComputeProgram->pipeline);
        m_LastComputePipeline = m_ComputeProgram->pipeline;
    }
    if (const auto* list = textures)
        for (int i = 0; i < list->count; ++i)
            if (list->items[i].texture.m_ID != 0 && list->items[i].unit >= 0)
                BindTextureOrBlack(0, list->items[i].unit, list->items[i].unit, list->items[i].texture, nullptr);
    if (const auto* list = buffers)
        for (int i = 0; i < list->count; ++i)
            BindComputeStageBuffer(list->items[i].id, list->items[i].binding, list->items[i].counterBinding, false);
    if (const auto* list = randomWriteTargets)
        for (int i = 0; i < list->count; ++i)
        {
            const ComputeBufferBinding& w = list->items[i];
            // The top bit marks a texture, the other bits are its unit and id then holds a texture
            // id: 0x80000003 is unit 3. The value -1 has the top bit set too, so it is ruled out
            // first; such an entry can still bind its counter.
            if (w.binding != -1 && (UInt32(w.binding) & 0x80000000u))
                m_Textures.BindTexture(0, int(UInt32(w.binding) & 0x7FFFFFFFu), -1, TextureID(UInt32(w.id)), nullptr);
            else
                BindComputeStageBuffer(w.id, w.binding, w.counterBinding, true);
        }
}

void GfxDeviceMetal::DispatchComputeProgram(ComputeProgram* program, unsigned x, unsigned y, unsigned z)
{
    const unsigned groups[3] = {x, y, z};
    // A null argument buffer tells Dispatch to use the group counts.
    Dispatch(program, groups, nullptr, 0);
}

// Direct groups, or (args given) groups the GPU reads from the buffer.
void GfxDeviceMetal::Dispatch(ComputeProgram* program, const unsigned groups[3], ComputeBufferMetal* args,
                              UInt32 offset)
{
    ComputeProgramMetal* p = reinterpret_cast<ComputeProgramMetal*>(program);
    if (p == nullptr || p->pipeline == nullptr)
        return;
    // An open render encoder has to end before the compute encoder can start. The flag goes with
    // it, so the next draw opens a pass again.
    GetContext().EndRenderEncoding();
    m_RenderPassOpen = false;
    EnsureCommandBuffer();
    mtl::ComputeCommandEncoder* e = GetContext().EnsureComputeEncoder();
    if (e == nullptr)
        return;
    // Already set when UpdateComputeResources ran for the same program on this encoder.
    if (m_LastComputePipeline != p->pipeline)
    {
        e->setComputePipelineState(p->pipeline);
        m_LastComputePipeline = p->pipeline;
    }
    // The size of one threadgroup, from the counts at the end of the shader code. The number of
    // groups is given separately.
    const mtl::Size threads = {p->threads[0], p->threads[1], p->threads[2]};
    if (args != nullptr)
    {
        args->Stamp();
        const ScratchAllocation& a = args->GetStorage();
        e->dispatchThreadgroupsWithIndirectBuffer(a.buffer, size_t(a.offset) + ComputeBufferMetal::kDataOffset + offset,
                                                  threads);
    }
    else
        e->dispatchThreadgroups({groups[0], groups[1], groups[2]}, threads);
    // The encoder ends with the dispatch, so the pipeline and buffers set on it are gone. The next
    // dispatch has to bind its resources again.
    GetContext().EndComputeEncoding();
    m_LastComputePipeline = nullptr;
    for (auto& b : m_Bindings[0])
    {
        // BindBuffer would otherwise take the next kernel's bind for a repeat and skip it. Offset
        // -1 matches no real offset, so even a null buffer does not look bound.
        b.buffer = nullptr;
        b.offset = -1;
    }
}

void GfxDeviceMetal::DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID args, UInt32 offset)
{
    using namespace gfx_device_metal_draw;
    if (HasIndirectSupport())
    {
        if (ComputeBufferMetal* buffer =
                ArgumentsBuffer(m_Core.FindComputeBuffer(args), offset, kDispatchArgumentWords))
        {
            // Placeholder counts, which Dispatch does not read when it is given an argument
            // buffer.
            const unsigned none[3] = {0, 0, 0};
            Dispatch(program, none, buffer, offset);
        }
        return;
    }
    UInt32 groups[3] = {};
    // Three words are read, one per axis, and passed on as direct group counts.
    if (ReadArguments(m_Core.FindComputeBuffer(args), offset, groups, 3))
        DispatchComputeProgram(program, groups[0], groups[1], groups[2]);
}

void GfxDeviceMetal::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    // The table has eight places, 0 to 7, and BeforeDrawCall walks no further.
    if (index < 0 || index >= 8)
    {
        WarningString("Random write target index out of bounds");
        return;
    }
    m_RandomWrite[index].texture = texture;
    // A place holds a texture or a buffer, so setting one clears the other.
    m_RandomWrite[index].buffer = 0;
    // Only ever raised here, because higher places may still be in use. ClearRandomWriteTargets
    // brings it down again.
    m_RandomWriteHighest = std::max(m_RandomWriteHighest, index);
}

void GfxDeviceMetal::SetRandomWriteTargetBuffer(int index, ComputeBufferID id)
{
    if (index < 0 || index >= 8)
    {
        WarningString("Random write target index out of bounds");
        return;
    }
    m_RandomWrite[index].buffer = id;
    // BeforeDrawCall looks at the texture first, so an old one left here would hide the new
    // buffer.
    m_RandomWrite[index].texture = TextureID();
    m_RandomWriteHighest = std::max(m_RandomWriteHighest, index);
}

void GfxDeviceMetal::ClearRandomWriteTargets()
{
    for (RandomWriteTarget& t : m_RandomWrite)
        t = RandomWriteTarget();
    // Below the first index, so BeforeDrawCall binds nothing until a target is set again.
    m_RandomWriteHighest = -1;
}
