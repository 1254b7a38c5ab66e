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

const UInt32 kBufferFlagIndirectArguments = 256;
} // namespace gfx_device_gles_compute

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

void GfxDeviceGLES::CheckBarrierGLES(int kind, SInt64 stamp)
{
    if (stamp > m_Compute->lastBarrier[kind])
        m_Compute->pending |= GetBarrierBitGLES(kind);
}

void GfxDeviceGLES::ImmediateBarrierGLES(int kind, SInt64 stamp)
{
    if (stamp <= m_Compute->lastBarrier[kind])
        return;
    const UInt32 bit = GetBarrierBitGLES(kind);
    m_GL.gl.glMemoryBarrier(bit);
    m_Compute->lastBarrier[kind] = m_Compute->counter++;
    m_Compute->pending &= ~bit;
}

void GfxDeviceGLES::IssuePendingBarriers()
{
    ComputeStateGLES& c = *m_Compute;
    if (c.pending != 0)
    {
        const UInt32 bits = c.pending & c.mask;
        if (bits != 0)
        {
            m_GL.gl.glMemoryBarrier(bits);
            for (int kind = 0; kind < kBarrierKindCount; ++kind)
                if (bits & GetBarrierBitGLES(kind))
                    c.lastBarrier[kind] = c.counter;
            c.pending &= ~bits;
        }
        ++c.counter;
    }
    c.mask = kBarrierMaskDraw;
}

void GfxDeviceGLES::CreateComputeBuffer(ComputeBufferID id, size_t count, size_t stride, UInt32 flags)
{
    if (!gfx_device_gles_compute::HasCompute() || id == 0)
        return;
    if (stride != 0 && count > (size_t(1) << 31) / stride)
    {
        ErrorString("ComputeBuffer: size out of range");
        return;
    }
    DestroyComputeBuffer(id);
    ComputeBufferGLES& b = m_Compute->buffers[id];
    b.count = count;
    b.stride = stride;
    b.flags = flags;
    b.data = DataBufferPoolGLES::Get().Acquire(count * stride, kDataBufferCompute, false);
    b.data->EnsureAllocated(count * stride);
    if (flags & (2 | 4))
    {
        b.counter = DataBufferPoolGLES::Get().Acquire(4, kDataBufferCompute, true);
        b.counter->EnsureAllocated(4);
    }
}

void GfxDeviceGLES::DestroyComputeBuffer(ComputeBufferID id)
{
    auto it = m_Compute->buffers.find(id);
    if (it == m_Compute->buffers.end())
        return;
    for (ComputeBufferID& target : m_Compute->randomWriteBuffers)
        if (target == id)
            target = 0;
    if (it->second.data)
        DataBufferPoolGLES::Get().Release(it->second.data);
    if (it->second.counter)
        DataBufferPoolGLES::Get().Release(it->second.counter);
    m_Compute->buffers.erase(it);
}

void* GfxDeviceGLES::GetNativeComputeBufferPointer(ComputeBufferID id)
{
    auto it = m_Compute->buffers.find(id);
    return it == m_Compute->buffers.end() ? nullptr
                                          : reinterpret_cast<void*>(std::uintptr_t(it->second.data->GetName()));
}

void GfxDeviceGLES::SetComputeBufferData(ComputeBufferID id, const void* data, size_t size)
{
    auto it = m_Compute->buffers.find(id);
    if (it == m_Compute->buffers.end() || data == nullptr)
        return;
    ComputeBufferGLES& b = it->second;
    if (b.data->IsInFlight() || b.data->GetSize() < size)
    {
        DataBufferPoolGLES::Get().Release(b.data);
        b.data = DataBufferPoolGLES::Get().Acquire(size, kDataBufferCompute, false);
        b.data->EnsureAllocated(size);
    }
    else
        ImmediateBarrierGLES(kBarrierBufferUpdate, b.writeStamp);
    b.data->Upload(0, size, data);
    b.writeStamp = m_Compute->counter;
    CheckBarrierGLES(kBarrierBufferUpdate, b.writeStamp);
}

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
    if (it != m_Compute->buffers.end() && it->second.counter != nullptr)
        it->second.counter->Upload(0, 4, &value);
}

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

bool GfxDeviceGLES::HasRandomWriteTargets() const
{
    return m_Compute->highestRandomWrite != -1;
}

void GfxDeviceGLES::BindComputeBuffer(ComputeBufferID id, SInt32 binding, bool used, bool write)
{
    auto it = m_Compute->buffers.find(id);
    if (it == m_Compute->buffers.end() || binding < 0)
        return;
    ComputeBufferGLES& b = it->second;
    if (binding & (3 << 30))
        return; // buffers seen as textures need texture buffers, which this device does not make
    m_GL.BindShaderStorageBuffer(binding, b.data->GetName());
    if (used)
    {
        b.data->RecordUse();
        CheckBarrierGLES(kBarrierShaderStorage, b.writeStamp);
        if (b.flags & gfx_device_gles_compute::kBufferFlagIndirectArguments)
            CheckBarrierGLES(kBarrierCommand, b.writeStamp);
    }
    if (write)
    {
        b.writeStamp = m_Compute->counter + 1;
        b.data->RecordWrite();
    }
}

void GfxDeviceGLES::BindProgramBufferGLES(SInt32 binding, SInt32, SInt32, ComputeBufferID id)
{
    BindComputeBuffer(id, binding, true, false);
}

void GfxDeviceGLES::BindRandomWriteTargets()
{
    ComputeStateGLES& c = *m_Compute;
    for (int i = 0; i <= c.highestRandomWrite; ++i)
    {
        if (c.randomWriteTextures[i].IsValid())
        {
            TextureRecordGLES* record = FindTextureRecordGLES(c.randomWriteTextures[i]);
            if (record == nullptr)
                continue;
            m_GL.gl.glBindImageTexture(GLuint(i), record->name, 0, GL_TRUE, 0, GL_WRITE_ONLY,
                                       record->internalFormat != 0 ? record->internalFormat : GL_RGBA8);
            CheckBarrierGLES(kBarrierImageAccess, SInt64(record->writeStamp));
            record->writeStamp = UInt64(c.counter + 1);
        }
        else if (c.randomWriteBuffers[i] != 0 && m_ActiveProgram != nullptr)
        {
            const auto& params = m_ActiveProgram->GetParams().GetRandomWriteParams();
            if (size_t(i) < params.size())
                BindComputeBuffer(c.randomWriteBuffers[i], params[i].unit, true, true);
        }
    }
}

ComputeProgram* GfxDeviceGLES::CreateComputeProgram(const UInt8* code, size_t size)
{
    if (!gfx_device_gles_compute::HasCompute() || code == nullptr)
        return nullptr;
    const core::string source(reinterpret_cast<const char*>(code), size);
    UInt32 shader = m_GL.CreateShader(5, source.c_str());
    if (!m_GL.CheckShader(shader))
        return nullptr;
    UInt32 program = m_GL.CreateComputeProgram(shader);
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

void GfxDeviceGLES::DestroyComputeProgram(ComputeProgram*& program)
{
    if (program == nullptr)
        return;
    m_GL.DeleteProgram(program->program);
    delete program;
    program = nullptr;
}

void GfxDeviceGLES::SetComputeUniform(ComputeProgram* program, const void* parameter, size_t size, const void* data)
{
    if (program == nullptr || parameter == nullptr)
        return;
    const ComputeUniformParam& p = *static_cast<const ComputeUniformParam*>(parameter);
    const int arraySize = p.arraySize > 0 ? p.arraySize : 1;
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
    const MatrixUpload uploads[3][3] = {
        {gl.glProgramUniformMatrix2fv, gl.glProgramUniformMatrix2x3fv, gl.glProgramUniformMatrix2x4fv},
        {gl.glProgramUniformMatrix3x2fv, gl.glProgramUniformMatrix3fv, gl.glProgramUniformMatrix3x4fv},
        {gl.glProgramUniformMatrix4x2fv, gl.glProgramUniformMatrix4x3fv, gl.glProgramUniformMatrix4fv}};
    if (p.rows >= 2 && p.rows <= 4 && p.columns >= 2 && p.columns <= 4)
        uploads[p.rows - 2][p.columns - 2](prog, p.location, arraySize, GL_FALSE, f);
}

void GfxDeviceGLES::UpdateComputeResources(const void*, const void*, const void* buffers,
                                           const void* randomWriteTargets)
{
    if (const ComputeResourceListGLES* list = static_cast<const ComputeResourceListGLES*>(buffers))
        for (int i = 0; i < list->count; ++i)
            BindComputeBuffer(list->items[i].id, list->items[i].binding, true, false);
    if (const ComputeResourceListGLES* list = static_cast<const ComputeResourceListGLES*>(randomWriteTargets))
        for (int i = 0; i < list->count; ++i)
            BindComputeBuffer(list->items[i].id, list->items[i].binding, true, true);
}

void GfxDeviceGLES::DispatchComputeProgram(ComputeProgram* program, unsigned x, unsigned y, unsigned z)
{
    if (program == nullptr)
        return;
    SetProgramState(program->program, false, 0, 0);
    // A dispatch changes the bound program: the next draw must rebind its own.
    m_ActiveProgram = nullptr;
    m_Compute->mask = kBarrierMaskDispatch;
    IssuePendingBarriers();
    m_GL.gl.glDispatchCompute(x, y, z);
}
