/*
 * Wraps GL's buffer, vertex array, stencil, clip, draw and dispatch calls, keeping the last values
 * sent in member fields so that repeated requests can be skipped. Where m_Caching is tested,
 * turning it off sends the call even if the recorded value matches. The record and the GL state
 * must change together, which is why DeleteBuffer and DisableVertexAttribute reset entries as well
 * as calling GL. Data calls such as BufferData and MapBuffer first bind through BindBuffer and
 * then use the target it returns. Draws read whatever vertex, index and program state was set
 * before them, and PrimitiveMode has the last word on the primitive.
 */
#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"

// Buffers, vertex input, fixed-function state and draws of the GL layer.

namespace
{
// Chooses the binding point that stands in for the requested kind. With the Mali workarounds on,
// the caller's kind is kept; otherwise one common point serves, copy-write at copy level 2 and the
// array point at other levels. Using a common point leaves the element array binding alone, which
// belongs to the bound vertex array.
GLBufferKind EffectiveKind(GLBufferKind kind)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.gles.hasMaliWorkarounds)
        return kind;
    return caps.bufferCopyLevel == 2 ? kGLBufferCopyWrite : kGLBufferArray;
}

// First entry of each indexed family inside m_BufferBindings. The families lie end to end: uniform
// 6 to 69, transform feedback 70 to 73, shader storage 74 to 97, atomic counters from 98. The
// lengths 64, 4, 24 and 8 are repeated in the GLES_BIND_INDEXED uses and in DeleteBuffer, so
// changing one means changing all of these places.
enum
{
    kUniformSlots = 6,
    kTransformFeedbackSlots = 70,
    kShaderStorageSlots = 74,
    kAtomicCounterSlots = 98
};
} // namespace

// Clears the point EffectiveKind picks, which need not be the one the caller named. The GL call is
// sent without consulting the cache.
void GLWrapperGLES::UnbindBuffer(GLBufferKind kind)
{
    kind = EffectiveKind(kind);
    m_BufferBindings[kind] = 0;
    gl.glBindBuffer(m_EnumTables.GetBufferTarget(kind), 0);
}

void GLWrapperGLES::BindElementArrayBuffer(UInt32 name)
{
    if (m_Caching && m_BufferBindings[kGLBufferElementArray] == name)
        return;
    m_BufferBindings[kGLBufferElementArray] = name;
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
    // The index buffer binding has changed, so the flag is raised for whoever owns it. The pointer
    // is optional and may be null. A request answered from the cache leaves the flag as it was.
    if (m_TransformDirty)
        *m_TransformDirty = 1;
}

// Binding points come from shaders (their layout qualifiers), and a driver may
// offer more than the cache keeps: those are bound uncached, GL judging the
// index; a negative one is refused.
#define GLES_BIND_INDEXED(Function, first, count, target)                                                              \
    void GLWrapperGLES::Function(int index, UInt32 name)                                                               \
    {                                                                                                                  \
        if (index < 0)                                                                                                 \
            return;                                                                                                    \
        if (index >= count)                                                                                            \
        {                                                                                                              \
            gl.glBindBufferBase(target, GLuint(index), name);                                                          \
            return;                                                                                                    \
        }                                                                                                              \
        UInt32& slot = m_BufferBindings[first + index];                                                                \
        if (m_Caching && slot == name)                                                                                 \
            return;                                                                                                    \
        slot = name;                                                                                                   \
        gl.glBindBufferBase(target, index, name);                                                                      \
    }
// With these numbers BindUniformBuffer(3, name) is cached in entry 6 + 3 = 9, while index 64 would
// land on the first transform feedback entry and therefore goes to GL without being recorded.
GLES_BIND_INDEXED(BindUniformBuffer, kUniformSlots, 64, GL_UNIFORM_BUFFER)
GLES_BIND_INDEXED(BindTransformFeedbackBuffer, kTransformFeedbackSlots, 4, GL_TRANSFORM_FEEDBACK_BUFFER)
GLES_BIND_INDEXED(BindShaderStorageBuffer, kShaderStorageSlots, 24, GL_SHADER_STORAGE_BUFFER)
GLES_BIND_INDEXED(BindAtomicCounterBuffer, kAtomicCounterSlots, 8, GL_ATOMIC_COUNTER_BUFFER)
#undef GLES_BIND_INDEXED

UInt32 GLWrapperGLES::CreateBuffer(GLBufferKind kind, size_t size, const void* data, UInt32 usage)
{
    GLuint name = 0;
    gl.glGenBuffers(1, &name);
    // glGenBuffers only reserves a name; the first bind turns it into a buffer object, so binding
    // has to come before glBufferData. The target comes from BindBuffer because it may differ from
    // the one the kind suggests. Null data allocates the store with undefined contents.
    const UInt32 target = BindBuffer(name, kind);
    gl.glBufferData(target, GLsizeiptr(size), data, usage);
    return name;
}

// Releases the name from the recorded binding points before deleting it. GL may hand the same
// number out again, and a leftover entry in m_BufferBindings would then match the new buffer and
// suppress a bind that is needed. The caller's variable becomes kGLInvalidName, so a second call
// returns at once.
void GLWrapperGLES::DeleteBuffer(UInt32& name)
{
    if (name == 0 || name == kGLInvalidName)
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Points that take one buffer each. The present flag keeps targets the context does not
    // support away from glBindBuffer, which would raise GL_INVALID_ENUM for them.
    struct Single
    {
        GLBufferKind kind;
        bool present;
    } singles[] = {{kGLBufferArray, true},
                   {kGLBufferElementArray, true},
                   {kGLBufferCopyRead, caps.gles.hasCopyBuffer != 0},
                   {kGLBufferCopyWrite, caps.gles.hasCopyBuffer != 0},
                   {kGLBufferDispatchIndirect, caps.supportsComputeShaders != 0},
                   {kGLBufferDrawIndirect, caps.gles.hasDrawIndirect != 0}};
    for (const Single& s : singles)
    {
        if (!s.present || m_BufferBindings[s.kind] != name)
            continue;
        m_BufferBindings[s.kind] = 0;
        gl.glBindBuffer(m_EnumTables.GetBufferTarget(s.kind), 0);
        // Same signal as in BindElementArrayBuffer, since this too changes the index buffer
        // binding.
        if (s.kind == kGLBufferElementArray && m_TransformDirty)
            *m_TransformDirty = 1;
    }
    struct Indexed
    {
        int first, count;
        UInt32 target;
    } indexed[] = {{kUniformSlots, 64, GL_UNIFORM_BUFFER},
                   {kTransformFeedbackSlots, 4, GL_TRANSFORM_FEEDBACK_BUFFER},
                   {kShaderStorageSlots, 24, GL_SHADER_STORAGE_BUFFER},
                   {kAtomicCounterSlots, 8, GL_ATOMIC_COUNTER_BUFFER}};
    // No early exit: one buffer may sit at several indices or in several families, and each has to
    // be released. The loop counter is the GL index, so entry 75 is shader storage index 1.
    for (const Indexed& range : indexed)
        for (int i = 0; i < range.count; ++i)
            if (m_BufferBindings[range.first + i] == name)
            {
                m_BufferBindings[range.first + i] = 0;
                gl.glBindBufferBase(range.target, i, 0);
            }
    gl.glDeleteBuffers(1, &name);
    name = kGLInvalidName;
}

// Replaces the whole store, so the old contents and size are gone even if the new size is smaller.
void GLWrapperGLES::BufferData(UInt32 name, GLBufferKind kind, size_t size, const void* data, UInt32 usage)
{
    gl.glBufferData(BindBuffer(name, kind), GLsizeiptr(size), data, usage);
}

// Writes into the existing store without resizing it; GL rejects a range that runs past the size
// given to BufferData.
void GLWrapperGLES::BufferSubData(UInt32 name, GLBufferKind kind, size_t offset, size_t size, const void* data)
{
    gl.glBufferSubData(BindBuffer(name, kind), GLintptr(offset), GLsizeiptr(size), data);
}

// The pointer covers only the requested range and holds until UnmapBuffer. It is null when GL
// refuses the mapping, for instance for a zero length, so callers must test it.
void* GLWrapperGLES::MapBuffer(UInt32 name, GLBufferKind kind, size_t offset, size_t length, UInt32 access)
{
    return gl.glMapBufferRange(BindBuffer(name, kind), GLintptr(offset), GLsizeiptr(length), access);
}

void GLWrapperGLES::UnmapBuffer(UInt32 name, GLBufferKind kind)
{
    gl.glUnmapBuffer(BindBuffer(name, kind));
}

// The offset counts from the start of the mapped range, not of the buffer: with a mapping made at
// 256, byte 260 is offset 4. GL accepts this only if the mapping was made with
// GL_MAP_FLUSH_EXPLICIT_BIT.
void GLWrapperGLES::FlushMappedBuffer(UInt32 name, GLBufferKind kind, size_t offset, size_t length)
{
    gl.glFlushMappedBufferRange(BindBuffer(name, kind), GLintptr(offset), GLsizeiptr(length));
}

void GLWrapperGLES::CopyBufferSubData(UInt32 source, UInt32 destination, size_t sourceOffset, size_t destinationOffset,
                                      size_t size)
{
    BindBuffer(destination, kGLBufferCopyWrite);
    // The source has a read point of its own, so both buffers can be bound at once. Source and
    // destination may be the same buffer, but GL rejects overlapping ranges.
    if (!(m_Caching && m_BufferBindings[kGLBufferCopyRead] == source))
    {
        m_BufferBindings[kGLBufferCopyRead] = source;
        gl.glBindBuffer(GL_COPY_READ_BUFFER, source);
    }
    gl.glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, GLintptr(sourceOffset),
                           GLintptr(destinationOffset), GLsizeiptr(size));
}

void GLWrapperGLES::ClearBuffer(UInt32 name, GLBufferKind kind, size_t offset, size_t length)
{
    // The length is used as an end position, not a byte count: offset 16 with length 64 clears 48
    // bytes starting at 16. An empty or reversed range ends here, before the subtraction could
    // wrap around.
    if (length <= offset)
        return;
    void* memory = MapBuffer(name, kind, offset, length - offset, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    if (!memory)
        return;
    size_t bytes = length - offset;
    // Ranges above 3 bytes are cut down to a multiple of 4, shorter ones are kept: 10 bytes become
    // 8, while 3 stay 3.
    if (bytes > 3)
        bytes &= ~size_t(3);
    std::memset(memory, 0, bytes);
    UnmapBuffer(name, kind);
}

// Vertex arrays are not shared between contexts, so the name travels with the context that made
// it.
PerContextName GLWrapperGLES::GenVertexArray()
{
    GLuint name = 0;
    gl.glGenVertexArrays(1, &name);
    return {name, m_Context};
}

void GLWrapperGLES::BindVertexArray(const PerContextName& handle)
{
    // Name 0 is the default vertex array in whichever context is current, so two zero names match
    // even if their contexts differ.
    if (m_Caching && ((m_VertexArray.name == 0 && handle.name == 0) || m_VertexArray == handle))
        return;
    m_VertexArray = handle;
    // A name from another context could by chance belong to a different vertex array here, so it
    // is replaced by kGLInvalidName.
    const UInt32 name = handle.name != 0 && handle.context != m_Context ? kGLInvalidName : handle.name;
    gl.glBindVertexArray(name);
}

// Applies the same context rule as BindVertexArray. GL also answers false for name 0 and for a
// generated name that has not been bound yet.
bool GLWrapperGLES::IsVertexArray(const PerContextName& handle)
{
    const UInt32 name = handle.name != 0 && handle.context != m_Context ? kGLInvalidName : handle.name;
    return gl.glIsVertexArray(name) == GL_TRUE;
}

// Describes one vertex input. Kind 0 passes values as floats, 1 normalizes integers, 2 keeps them
// as integers for the shader; dataType indexes kTypes. Arguments out of range are ignored, which
// also keeps the shift and the table lookups within bounds.
void GLWrapperGLES::SetVertexAttribute(int index, UInt32 buffer, int kind, int components, int dataType, int stride,
                                       UInt64 offset)
{
    if (index < 0 || index >= kMaxVertexAttributes || components < 1 || components > 4 || dataType < 0 ||
        dataType > 4 || kind < 0 || kind > 2)
        return;
    const UInt32 bit = 1u << index;
    if (!m_Caching || !(m_EnabledAttributes & bit))
    {
        gl.glEnableVertexAttribArray(index);
        m_EnabledAttributes |= bit;
    }
    static const UInt8 kTypeBits[5] = {0, 16, 48, 32, 64};
    // Packs the format into one byte: kind in bits 0 and 1, components minus one in bits 2 and 3,
    // the type above them. Four normalized unsigned bytes give 1 | 12 | 48 = 61.
    const UInt8 key = UInt8(kind | ((components - 1) << 2) | kTypeBits[dataType]);
    const AttributeRecord record = {offset, stride, buffer, key};
    // The record includes the buffer because the pointer call captures the array buffer bound at
    // that moment; the same layout in another buffer must be sent again.
    if (m_Caching && m_Attributes[index] == record)
        return;
    m_Attributes[index] = record;
    const bool level1 = GetGraphicsCaps().gles.level == kGLLevelES20;
    static const UInt32 kTypes[5] = {GL_FLOAT, GL_HALF_FLOAT, GL_UNSIGNED_BYTE, GL_BYTE, GL_UNSIGNED_INT};
    // ES 2.0 knows half floats only through an extension, whose enum value differs from the core
    // one.
    const UInt32 type = dataType == 1 && level1 ? GL_HALF_FLOAT_OES : kTypes[dataType];
    // Has to happen before the pointer call below, which takes its source buffer from this
    // binding.
    if (!(m_Caching && m_BufferBindings[kGLBufferArray] == buffer))
    {
        m_BufferBindings[kGLBufferArray] = buffer;
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    }
    // With a buffer bound, GL reads the pointer argument as a byte offset into it.
    const void* pointer = reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
    if (kind == 2)
        gl.glVertexAttribIPointer(index, components, type, stride, pointer);
    else
        gl.glVertexAttribPointer(index, components, type, kind == 1, stride, pointer);
}

void GLWrapperGLES::DisableVertexAttribute(int index)
{
    if (index < 0 || index >= kMaxVertexAttributes)
        return;
    const UInt32 bit = 1u << index;
    if (m_Caching && !(m_EnabledAttributes & bit))
        return;
    m_EnabledAttributes &= ~bit;
    // Forgets the old layout, so enabling the attribute again sends its pointer afresh.
    m_Attributes[index] = AttributeRecord();
    gl.glDisableVertexAttribArray(index);
}

void GLWrapperGLES::SetStencilState(const StencilStateGLES* state, int ref)
{
    // States are compared by address, not by content: editing a state in place and passing it
    // again with the same ref has no effect.
    if (!state || (state == m_StencilState && ref == m_StencilRef))
        return;
    m_StencilState = state;
    m_StencilRef = ref;
    if (state->source.enabled)
        Enable(kGLCapStencilTest);
    else
        Disable(kGLCapStencilTest);
    // Four values per face, front first: compare function, then the pass, fail and depth-fail
    // operations. glStencilOpSeparate wants fail, depth-fail, pass, hence the 2, 3, 1 order. They
    // are sent even when the test is off, and the write mask matters then too, because it also
    // limits stencil clears.
    const UInt16* v = state->values;
    const UInt32 readMask = state->source.readMask;
    gl.glStencilFuncSeparate(GL_FRONT, v[0], ref, readMask);
    gl.glStencilOpSeparate(GL_FRONT, v[2], v[3], v[1]);
    gl.glStencilFuncSeparate(GL_BACK, v[4], ref, readMask);
    gl.glStencilOpSeparate(GL_BACK, v[6], v[7], v[5]);
    gl.glStencilMask(state->source.writeMask);
}

void GLWrapperGLES::SetWireframe(bool on)
{
    // Polygon modes exist on desktop levels only.
    if (!GetGraphicsCaps().gles.isDesktopLevel || !gl.glPolygonMode)
        return;
    if (m_Caching && m_Wireframe == on)
        return;
    m_Wireframe = on;
    // GL has separate offset switches for filled and line polygons, so the line one must follow
    // the mode for depth offset to apply to wireframes.
    if (on)
        Enable(kGLCapPolygonOffsetLine);
    else
        Disable(kGLCapPolygonOffsetLine);
    gl.glPolygonMode(GL_FRONT_AND_BACK, on ? 0x1B01 /* GL_LINE */ : 0x1B02 /* GL_FILL */);
}

void GLWrapperGLES::SetClipPlanes(UInt32 mask)
{
    if (!GetGraphicsCaps().gles.hasClipDistance)
        return;
    if (m_Caching && m_ClipPlanes == mask)
        return;
    // Only planes that differ are touched. Going from binary 0011 to 0110 gives 0101: plane 0 is
    // disabled, plane 2 enabled, and plane 1 stays on with no call.
    const UInt32 changed = m_ClipPlanes ^ mask;
    m_ClipPlanes = mask;
    for (int bit = 0; bit < 32; ++bit)
    {
        if (!(changed & (1u << bit)))
            continue;
        if (mask & (1u << bit))
            gl.glEnable(0x3000 + bit);
        else
            gl.glDisable(0x3000 + bit);
    }
}

void GLWrapperGLES::SetPatchVertices(int count)
{
    if (m_Caching && m_PatchVertices == count)
        return;
    m_PatchVertices = count;
    // The entry point is absent where tessellation is not supported, so it is tested first.
    if (gl.glPatchParameteri)
        gl.glPatchParameteri(GL_PATCH_VERTICES, count);
}

// A program with tessellation stages accepts nothing but GL_PATCHES, so the caller's primitive is
// then ignored and SetPatchVertices determines how vertices are grouped. m_ProgramHasTessellation
// must therefore match the bound program.
UInt32 GLWrapperGLES::PrimitiveMode(GfxPrimitiveType primitive) const
{
    return m_ProgramHasTessellation ? GL_PATCHES : m_EnumTables.GetPrimitive(primitive);
}

// An instance count of 0 or 1 takes the plain call and draws once, as does any count where
// instancing is not supported.
void GLWrapperGLES::DrawArrays(GfxPrimitiveType primitive, int first, int count, int instances)
{
    const UInt32 mode = PrimitiveMode(primitive);
    if (instances > 1 && GetGraphicsCaps().supportsInstancing)
        gl.glDrawArraysInstanced(mode, first, count, instances);
    else
        gl.glDrawArrays(mode, first, count);
}

// The offset is in bytes into the bound index buffer and indices are 16 bits wide, so starting at
// index 6 means offset 12. The base vertex is added after an index is read, which lets such
// indices reach vertices past 65535.
void GLWrapperGLES::DrawElements(GfxPrimitiveType primitive, UInt64 offset, int count, int baseVertex, int instances)
{
    const UInt32 mode = PrimitiveMode(primitive);
    const void* indices = reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
    const bool instanced = instances > 1 && GetGraphicsCaps().supportsInstancing;
    if (baseVertex != 0 && GetGraphicsCaps().gles.hasDrawBaseVertex)
    {
        if (instanced)
            gl.glDrawElementsInstancedBaseVertex(mode, count, GL_UNSIGNED_SHORT, indices, instances, baseVertex);
        else
            gl.glDrawElementsBaseVertex(mode, count, GL_UNSIGNED_SHORT, indices, baseVertex);
    }
    else if (instanced)
        gl.glDrawElementsInstanced(mode, count, GL_UNSIGNED_SHORT, indices, instances);
    else
        gl.glDrawElements(mode, count, GL_UNSIGNED_SHORT, indices);
}

// Records the vertices of one non-instanced draw from vertex 0. The buffers must be bound with
// BindTransformFeedbackBuffer beforehand, since GL does not allow changing them while capture is
// active.
void GLWrapperGLES::DrawCapture(GfxPrimitiveType primitive, int count)
{
    gl.glBeginTransformFeedback(PrimitiveMode(primitive));
    DrawArrays(primitive, 0, count, 1);
    gl.glEndTransformFeedback();
}

// Vertex count, instance count and first vertex are read from the buffer at the offset, which GL
// requires to be a multiple of 4.
void GLWrapperGLES::DrawArraysIndirect(GfxPrimitiveType primitive, UInt32 buffer, UInt64 offset)
{
    if (!(m_Caching && m_BufferBindings[kGLBufferDrawIndirect] == buffer))
    {
        m_BufferBindings[kGLBufferDrawIndirect] = buffer;
        gl.glBindBuffer(GL_DRAW_INDIRECT_BUFFER, buffer);
    }
    gl.glDrawArraysIndirect(PrimitiveMode(primitive), reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
}

// The indirect buffer supplies the draw arguments, including the first index; the 16-bit indices
// themselves still come from the element array buffer bound earlier.
void GLWrapperGLES::DrawElementsIndirect(GfxPrimitiveType primitive, UInt32 buffer, UInt64 offset)
{
    if (!(m_Caching && m_BufferBindings[kGLBufferDrawIndirect] == buffer))
    {
        m_BufferBindings[kGLBufferDrawIndirect] = buffer;
        gl.glBindBuffer(GL_DRAW_INDIRECT_BUFFER, buffer);
    }
    gl.glDrawElementsIndirect(PrimitiveMode(primitive), GL_UNSIGNED_SHORT,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
}

// Reads three group counts from the buffer at the offset; GL requires a multiple of 4.
void GLWrapperGLES::DispatchIndirect(UInt32 buffer, UInt64 offset)
{
    if (!(m_Caching && m_BufferBindings[kGLBufferDispatchIndirect] == buffer))
    {
        m_BufferBindings[kGLBufferDispatchIndirect] = buffer;
        gl.glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, buffer);
    }
    gl.glDispatchComputeIndirect(GLintptr(offset));
}

// Counts are work groups, not invocations: x = 4 with a local size of 8 runs 32 invocations along
// x. A zero in any dimension runs nothing.
void GLWrapperGLES::DispatchCompute(int x, int y, int z)
{
    gl.glDispatchCompute(x, y, z);
}
