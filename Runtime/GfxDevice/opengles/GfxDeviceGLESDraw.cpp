/*
 * Turns draw requests into OpenGL calls: it points the vertex attributes at their buffers, flushes
 * pending matrices, constant buffers and barriers, then issues direct or indirect draws. Draws
 * with vertex streams run through BindVertexAttributesGLES, BeforeDrawCall, BeginTopologyGLES, the
 * GL draw, EndTopologyGLES and FinishDrawGLES. The null-geometry variants bind no streams and go
 * from BeforeDrawCall almost straight to the draw. Matrix changes pile up in m_DirtyMask and
 * m_TransformDirty, and BeforeDrawCall sends and clears them, so it has to run before the GL draw.
 * Indirect draws look up their argument buffer first and leave GL state untouched when there is
 * none.
 */
#include <algorithm>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferStateGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/VertexDeclarationGLES.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/LogMessageOnce.h"
#include "Runtime/core/strings/FormatString.h"

VertexDeclaration* GfxDeviceGLES::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    return m_VertexDeclarations->GetVertexDeclaration(layout);
}

// Maps the channels in channelMask to consecutive attribute locations, lowest channel first, so a
// mask of 0b1011 puts channels 0, 1 and 3 at locations 0, 1 and 2. The locations depend on the
// mask alone, not on which streams hold data. Attributes that end up without a source are disabled
// at the end, except location 0.
void GfxDeviceGLES::BindVertexAttributesGLES(UInt32 channelMask, VertexDeclaration* declaration,
                                             const GfxVertexStream* streams, int baseVertex, int streamCount,
                                             int defaultStreamSize)
{
    const VertexDeclarationGLES* decl = static_cast<const VertexDeclarationGLES*>(declaration);
    const int limit = std::min<int>(GetGraphicsCaps().gles.maxVertexAttributes, GLWrapperGLES::kMaxVertexAttributes);
    UInt32 used = 0;
    int location = 0;
    for (int channel = 0; channel < kShaderChannelCount && (channelMask >> channel) != 0; ++channel)
    {
        if (!(channelMask & (1u << channel)))
            continue;
        // Every channel of the mask takes a location, bound or not.
        const int index = location++;
        const VertexChannelInfo& info = decl->GetChannel(channel);
        // A stream index equal to streamCount stands for the default buffer. With streamCount 2,
        // streams 0 and 1 come from the caller, 2 is the default and 3 or more is skipped.
        if (info.dimension == 0 || info.stream > streamCount)
            continue;
        GfxBuffer* buffer = nullptr;
        UInt32 stride = 0;
        if (info.stream == streamCount)
        {
            // With no known vertex count there is no size to request a default buffer for, so the
            // channel stays unbound. Indirect draws always take this path.
            if (defaultStreamSize <= 0)
                continue;
            const DefaultVertexBuffer def = GetDefaultVertexBuffer(
                channel == 1 || channel == 7 ? kDefaultVertexBufferNormalsTangents : kDefaultVertexBufferColors,
                defaultStreamSize);
            buffer = def.buffer;
            stride = def.stride;
        }
        else
        {
            buffer = streams[info.stream].buffer;
            stride = streams[info.stream].stride;
        }
        if (buffer == nullptr)
            continue;
        // Tested only once a buffer is found, so channels without data never cause the warning.
        // The draw still goes ahead without this attribute.
        if (index >= limit)
        {
            PrintToConsole("OpenGL warning: Trying to bind too many vertex attributes (got %i max is %i).\n", index,
                           limit);
            continue;
        }
        const int format = info.format;
        const int kind = format == 2 ? 1 : format == 4 ? 2 : 0;
        // Format 2 is always passed as four components, whatever dimension the declaration gives.
        const int components = format == 2 ? 4 : info.dimension;
        // The base vertex is folded into the byte offset: offset 12, stride 32 and base vertex 100
        // give 12 + 3200 = 3212.
        m_GL.SetVertexAttribute(index, static_cast<BufferGLES*>(buffer)->GetGLName(), kind, components, format,
                                int(stride), UInt64(info.offset) + UInt64(baseVertex) * stride);
        used |= 1u << index;
    }
    // Only attributes left enabled need a disable (every one when the wrapper
    // does not cache); location 0 always stays.
    UInt32 stale = (m_GL.IsCaching() ? m_GL.GetEnabledAttributeMask() : ~0u) & ~used & ((1u << limit) - 1) & ~1u;
    for (; stale != 0; stale &= stale - 1)
        m_GL.DisableVertexAttribute(__builtin_ctz(stale));
}

// Sends one matrix to wherever the active program expects it: a constant buffer, a vec4 array or a
// mat4 uniform. Without a program, or when the program has no location for the slot, nothing is
// sent.
void GfxDeviceGLES::SendBuiltinMatrix(int slot, const Matrix4x4f& matrix)
{
    if (m_ActiveProgram == nullptr)
        return;
    const GpuProgramParameters& params = m_ActiveProgram->GetParams();
    const GpuProgramParameters::BuiltinMatrixParameter& p = params.GetBuiltinMatrix(slot);
    if (p.location < 0)
        return;
    if (p.constantBufferWord != 0)
    {
        // The word packs the buffer's name with its size shifted up 16 bits, so name 5 and size 64
        // give 0x400005. Here p.location is the position inside the buffer, and 64 is the byte
        // size of 16 floats. If no buffer matches, the matrix is dropped.
        for (const GpuProgramParameters::ConstantBuffer& cb : params.GetConstantBuffers())
            if (SInt32(UInt32(cb.name) | (UInt32(cb.size) << 16)) == p.constantBufferWord)
            {
                const int entry = m_ConstantBuffers.FindOrCreate(cb.name, cb.size, nullptr);
                m_ConstantBuffers.Update(entry, p.location, matrix.m_Data, 64);
                return;
            }
        return;
    }
    // Bit 0 marks a matrix declared as four vec4s. Both branches send the same 16 floats in the
    // same order.
    if (p.flags & 1)
        m_GL.gl.glUniform4fv(p.location, 4, matrix.m_Data);
    else
        m_GL.gl.glUniformMatrix4fv(p.location, 1, GL_FALSE, matrix.m_Data);
}

// Brings GL up to date with the device state just before a draw. Matrices go first because
// SendBuiltinMatrix may write them into constant buffers, which UploadAndBind then uploads;
// sending them later would leave this draw with old values.
void GfxDeviceGLES::BeforeDrawCall()
{
    GetFramebufferState().Prepare();
    // The world-view matrix is made when read (GetWorldViewMatrix); the
    // inverse world matrix only for a program that reads it.
    if (m_TransformDirty)
    {
        SendBuiltinMatrix(GpuProgramParameters::kBuiltinObjectToWorld, m_WorldMatrix);
        if (m_ActiveProgram != nullptr &&
            m_ActiveProgram->GetParams().GetBuiltinMatrix(GpuProgramParameters::kBuiltinWorldToObject).location >= 0)
        {
            Matrix4x4f inverse;
            m_WorldMatrix.InvertAffine(inverse);
            SendBuiltinMatrix(GpuProgramParameters::kBuiltinWorldToObject, inverse);
        }
    }
    const UInt32 dirty = m_DirtyMask & (kGfxDirtyViewMatrix | kGfxDirtyProjectionMatrix);
    if (dirty & kGfxDirtyViewMatrix)
    {
        SendBuiltinMatrix(GpuProgramParameters::kBuiltinMatrixV,
                          m_Builtins.matrices[BuiltinShaderParamValues::kMatView]);
        SendBuiltinMatrix(GpuProgramParameters::kBuiltinMatrixInvV,
                          m_Builtins.matrices[BuiltinShaderParamValues::kMatInvView]);
    }
    if (dirty & kGfxDirtyProjectionMatrix)
        SendBuiltinMatrix(GpuProgramParameters::kBuiltinProjection,
                          m_Builtins.matrices[BuiltinShaderParamValues::kMatProj]);
    // The combined matrix depends on both factors, so a change to either one resends it.
    if (dirty != 0)
        SendBuiltinMatrix(GpuProgramParameters::kBuiltinMatrixVP,
                          m_Builtins.matrices[BuiltinShaderParamValues::kMatViewProj]);
    // Clears only the view and projection bits handled here; other bits in m_DirtyMask stay set.
    m_DirtyMask &= ~dirty;
    m_TransformDirty = 0;
    m_ConstantBuffers.UploadAndBind();
    if (GetGraphicsCaps().supportsComputeShaders)
        BindRandomWriteTargets();
    IssuePendingBarriers();
}

// Draws all ranges with one set of streams. If the context has base-vertex draws, attributes are
// bound once at vertex 0 and each indexed draw passes its own base vertex. Otherwise the base
// vertex goes into the attribute offsets, which are rebound whenever it changes.
void GfxDeviceGLES::DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int streamCount,
                                const GfxDrawRange* ranges, int rangeCount, VertexDeclaration* decl, UInt32 channelMask)
{
    if (decl == nullptr)
        return;
    // Default buffers are sized for the largest range: vertex counts of 24 and 100 give 100.
    int defaultStreamSize = 0;
    for (int i = 0; i < rangeCount; ++i)
        defaultStreamSize = std::max(defaultStreamSize, int(ranges[i].vertexCount));
    const bool baseVertexDraws = GetGraphicsCaps().gles.hasDrawBaseVertex != 0;
    if (baseVertexDraws)
        BindVertexAttributesGLES(channelMask, decl, streams, 0, streamCount, defaultStreamSize);
    BeforeDrawCall();

    BufferGLES* indices = static_cast<BufferGLES*>(indexBuffer);
    bool bound = false;
    UInt32 boundBaseVertex = 0;
    for (int i = 0; i < rangeCount; ++i)
    {
        const GfxDrawRange& r = ranges[i];
        // Base vertices 0, 0, 40 cause two binds, at the first and third range. The bound flag
        // forces the first bind even when the base vertex is 0.
        if (!baseVertexDraws && (!bound || r.baseVertex != boundBaseVertex))
        {
            BindVertexAttributesGLES(channelMask, decl, streams, int(r.baseVertex), streamCount, defaultStreamSize);
            bound = true;
            boundBaseVertex = r.baseVertex;
        }
        const bool points = BeginTopologyGLES(r.topology);
        const int instances = r.instanceCount == 0 ? 1 : int(r.instanceCount);
        int n = 0;
        if (indices != nullptr)
        {
            m_GL.BindElementArrayBuffer(indices->GetGLName());
            // Indices are 16-bit, so indexStart 300 becomes byte offset 600. The base vertex is
            // passed as 0 when the attribute offsets already include it; otherwise it would count
            // twice.
            m_GL.DrawElements(r.topology, UInt64(r.indexStart) * 2, int(r.indexCount),
                              baseVertexDraws ? int(r.baseVertex) : 0, instances);
            n = int(r.indexCount);
        }
        else
        {
            m_GL.DrawArrays(r.topology, int(r.firstVertex), int(r.vertexCount), instances);
            n = int(r.vertexCount);
        }
        EndTopologyGLES(points);
        m_Stats.AddDraw(GetPrimitiveCount(n, r.topology), int(r.vertexCount), instances, i == 0);
    }
    FinishDrawGLES(indexBuffer, streams, streamCount);
}

// A topology that differs from the geometry shader's input is only logged, and the draw continues.
// The result tells whether program point size was enabled and must be handed to EndTopologyGLES,
// which turns it off again.
bool GfxDeviceGLES::BeginTopologyGLES(GfxPrimitiveType topology)
{
    if (m_ActiveProgram != nullptr && m_ActiveProgram->HasStage(GlslGpuProgramGLES::kStageGeometry) &&
        int(topology) != m_ActiveProgram->GetGeometryInputTopology())
        LogMessageOnce("The given primitive topology does not match with the topology expected by the geometry "
                       "shader",
                       kLogModeError);
    const bool points = topology == kPrimitivePoints && m_Level != kGLLevelES20;
    if (points)
        m_GL.Enable(kGLCapProgramPointSize);
    return points;
}

void GfxDeviceGLES::EndTopologyGLES(bool points)
{
    if (points)
        m_GL.Disable(kGLCapProgramPointSize);
}

// Records the use of every buffer the draw read, after the draw has been issued. A buffer that
// feeds two streams is recorded twice.
void GfxDeviceGLES::FinishDrawGLES(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int streamCount)
{
    if (indexBuffer != nullptr)
        static_cast<BufferGLES*>(indexBuffer)->RecordUse();
    for (int s = 0; s < streamCount; ++s)
        if (streams[s].buffer != nullptr)
            static_cast<BufferGLES*>(streams[s].buffer)->RecordUse();
    m_ConstantBuffers.MarkUsed();
    AfterDrawCall();
}

// Takes counts and offsets from argsBuffer rather than from the caller. Unlike DrawBuffers, a null
// decl doesn't stop the draw; it leaves the attribute bindings as they were.
void GfxDeviceGLES::DrawBuffersIndirect(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int streamCount,
                                        VertexDeclaration* decl, UInt32 channelMask, GfxPrimitiveType topology,
                                        ComputeBufferID argsBuffer, UInt32 argsOffset)
{
    // An indexed argument record is five 32-bit words (20 bytes), a non-indexed one four (16
    // bytes).
    ComputeBufferGLES* args = FindIndirectArguments(argsBuffer, argsOffset, indexBuffer ? 20 : 16);
    if (args == nullptr)
        return;
    // The arguments carry their own base vertex, so the attributes start at
    // vertex 0 whether or not the context has base-vertex draws.
    if (decl != nullptr)
        BindVertexAttributesGLES(channelMask, decl, streams, 0, streamCount, 0);
    BeforeDrawCall();
    const bool points = BeginTopologyGLES(topology);
    if (indexBuffer != nullptr)
    {
        m_GL.BindElementArrayBuffer(static_cast<BufferGLES*>(indexBuffer)->GetGLName());
        m_GL.DrawElementsIndirect(topology, args->data->GetName(), argsOffset);
    }
    else
        m_GL.DrawArraysIndirect(topology, args->data->GetName(), argsOffset);
    EndTopologyGLES(points);
    args->data->RecordUse();
    FinishDrawGLES(indexBuffer, streams, streamCount);
}

void GfxDeviceGLES::DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, UInt32 offset)
{
    ComputeBufferGLES* args = FindIndirectArguments(argsBuffer, offset, 16);
    if (args == nullptr)
        return;
    BeforeDrawCall();
    m_GL.DrawArraysIndirect(topology, args->data->GetName(), offset);
    args->data->RecordUse();
}

void GfxDeviceGLES::DrawIndexedNullGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer,
                                                    ComputeBufferID argsBuffer, UInt32 offset)
{
    // Returns before BeforeDrawCall, so pending matrix changes stay marked for the next draw.
    if (indexBuffer == nullptr)
        return;
    ComputeBufferGLES* args = FindIndirectArguments(argsBuffer, offset, 20);
    if (args == nullptr)
        return;
    BeforeDrawCall();
    m_GL.BindElementArrayBuffer(static_cast<BufferGLES*>(indexBuffer)->GetGLName());
    m_GL.DrawElementsIndirect(topology, args->data->GetName(), offset);
    args->data->RecordUse();
}

void GfxDeviceGLES::DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    BeforeDrawCall();
    // Instance counts of 0 or less are drawn as one instance.
    m_GL.DrawArrays(topology, 0, vertexCount, instanceCount > 1 ? instanceCount : 1);
}

void GfxDeviceGLES::DrawIndexedNullGeometry(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount,
                                            int instanceCount, int)
{
    if (indexBuffer == nullptr)
        return;
    BeforeDrawCall();
    m_GL.BindElementArrayBuffer(static_cast<BufferGLES*>(indexBuffer)->GetGLName());
    // Reads from the start of the index buffer with base vertex 0.
    m_GL.DrawElements(topology, 0, indexCount, 0, instanceCount > 1 ? instanceCount : 1);
}
