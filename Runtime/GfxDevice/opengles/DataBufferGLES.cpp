/*
 * Wraps one GL buffer object whose storage is created lazily, on the first upload, map, copy or
 * clear. Contents arrive through Upload, Map with Unmap, or CopyFrom, and each of them refuses a
 * range outside m_Size. GL calls go through the current wrapper. The write and use stamps come
 * from the pool's frame counter; IsInFlight compares the use stamp with the pool's completed
 * frame, and the owner must call RecordUse for that answer to mean anything.
 */
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DataBufferPoolGLES.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/core/log/LogMessage.h"

namespace
{
// Indexed by DataBufferUsageGLES, so the order must follow that enum: kDataBufferGPUWrittenVertex
// (3) gives GL_STATIC_COPY and kDataBufferConstant (8) gives GL_DYNAMIC_DRAW.
const UInt32 kUsageHints[kDataBufferUsageCount] = {
    GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_STREAM_DRAW,  GL_STATIC_COPY,  GL_STATIC_DRAW,  GL_DYNAMIC_DRAW,
    GL_STREAM_DRAW, GL_STATIC_DRAW,  GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW,
};

bool IsValidUsage(int usage)
{
    // The unsigned cast turns a negative usage into a huge value, so one comparison checks both
    // ends.
    return UInt32(usage) < UInt32(kDataBufferUsageCount);
}

// GL takes signed sizes; anything beyond that range is refused up front.
bool FitsGLSize(UInt64 size)
{
    return size <= UInt64(0x7FFFFFFFFFFFFFFFull);
}
} // namespace

// No GL storage is made here unless clear is set. An invalid usage is kept as given, and the pool
// later deletes such a buffer instead of listing it for reuse.
DataBufferGLES::DataBufferGLES(DataBufferPoolGLES& pool, UInt64 size, int usage, bool clear)
    : m_Pool(pool), m_Size(size), m_Usage(usage)
{
    if (!IsValidUsage(usage))
    {
        PrintToConsole("ERROR: Invalid DataBufferGLES usage: %d", usage);
        m_GLUsage = GL_DYNAMIC_DRAW;
    }
    else
        m_GLUsage = kUsageHints[usage];
    if (clear)
        Clear();
}

DataBufferGLES::~DataBufferGLES()
{
    GLWrapperGLES* gl = GetCurrentGLWrapper();
    if (m_Name != 0 && gl)
        gl->DeleteBuffer(m_Name);
}

// The caller must drop its pointer afterwards: the pool may delete the buffer or hand it to
// another owner.
void DataBufferGLES::Release()
{
    m_Pool.Release(this);
}

// Chooses the bind point for updates. The copy-write point is preferred because binding there
// leaves the array and element bindings used by draws alone. With the Mali workarounds on, vertex
// and index buffers use their own points, while constant and compute buffers still follow the last
// line.
GLBufferKind DataBufferGLES::GetBindKind() const
{
    const GLESCaps& gles = GetGraphicsCaps().gles;
    const bool isVertex = m_Usage >= kDataBufferStaticVertex && m_Usage <= kDataBufferStreamVertex;
    const bool isIndex = m_Usage >= kDataBufferStaticIndex && m_Usage <= kDataBufferStreamIndex;
    const GLBufferKind plain = isIndex ? kGLBufferElementArray : kGLBufferArray;
    if (gles.hasMaliWorkarounds && (isVertex || isIndex))
        return plain;
    // Usages outside the table update through the array point.
    if (!IsValidUsage(m_Usage))
        return kGLBufferArray;
    return gles.hasCopyBuffer ? kGLBufferCopyWrite : plain;
}

// Gives an existing GL name new storage or creates a name. With null data the contents are
// undefined. With no wrapper, or a size GL cannot take, it returns with the state unchanged, which
// is why callers test m_Allocated afterwards.
void DataBufferGLES::Allocate(UInt64 size, const void* data)
{
    GLWrapperGLES* gl = GetCurrentGLWrapper();
    if (!gl)
        return;
    if (!FitsGLSize(size))
    {
        ErrorString("DataBufferGLES: buffer size out of range");
        return;
    }
    if (m_Name != 0 && m_Name != kGLInvalidName)
        gl->BufferData(m_Name, GetBindKind(), size_t(size), data, m_GLUsage);
    else
        m_Name = gl->CreateBuffer(GetBindKind(), size_t(size), data, m_GLUsage);
    m_Size = size;
    m_AllocFrame = m_Pool.GetCurrentFrame();
    m_Allocated = 1;
}

// Only ever grows the storage, and growing discards the old contents.
void DataBufferGLES::EnsureAllocated(UInt64 size)
{
    if (!m_Allocated || m_Size < size)
        Allocate(size, nullptr);
}

void DataBufferGLES::Upload(UInt64 offset, UInt64 size, const void* data)
{
    // A first upload that covers the whole buffer creates and fills the storage in one call. For a
    // new 256-byte buffer, Upload(0, 256) takes this path, while Upload(0, 200) allocates 256
    // bytes and then writes 200 of them.
    if (!m_Allocated && offset == 0 && size == m_Size)
    {
        Allocate(size, data);
        return;
    }
    if (!IsRangeInside(offset, size, m_Size))
    {
        ErrorString("DataBufferGLES: upload range outside the buffer");
        return;
    }
    if (!m_Allocated)
        Allocate(m_Size, nullptr);
    GLWrapperGLES* gl = GetCurrentGLWrapper();
    if (data && size && gl && m_Allocated)
        gl->BufferSubData(m_Name, GetBindKind(), size_t(offset), size_t(size), data);
    m_LastWriteFrame = m_Pool.GetCurrentFrame();
}

void DataBufferGLES::RecordWrite()
{
    m_LastWriteFrame = m_Pool.GetCurrentFrame();
}

void DataBufferGLES::RecordUse()
{
    m_LastUseFrame = m_Pool.GetCurrentFrame();
}

void* DataBufferGLES::Map(UInt64 offset, UInt64 length, UInt32 access)
{
    if (!IsRangeInside(offset, length, m_Size))
    {
        ErrorString("DataBufferGLES: map range outside the buffer");
        return nullptr;
    }
    EnsureAllocated(m_Size);
    GLWrapperGLES* gl = GetCurrentGLWrapper();
    if (!gl || !m_Allocated)
        return nullptr;
    // Remembered for Unmap, so that a mapping made only for reading does not count as a write.
    m_ReadOnlyMapping = (access & GL_MAP_READ_BIT) && !(access & GL_MAP_WRITE_BIT);
    return gl->MapBuffer(m_Name, GetBindKind(), size_t(offset), size_t(length), access);
}

void DataBufferGLES::FlushMapped(UInt64 offset, UInt64 length)
{
    // Without glMapBufferRange support there is nothing to flush, and the call does nothing.
    if (!GetGraphicsCaps().gles.hasMapBufferRange)
        return;
    if (!IsRangeInside(offset, length, m_Size))
    {
        ErrorString("DataBufferGLES: flush range outside the buffer");
        return;
    }
    if (GLWrapperGLES* gl = GetCurrentGLWrapper())
        gl->FlushMappedBuffer(m_Name, GetBindKind(), size_t(offset), size_t(length));
}

void DataBufferGLES::Unmap()
{
    if (GLWrapperGLES* gl = GetCurrentGLWrapper())
        gl->UnmapBuffer(m_Name, GetBindKind());
    if (!m_ReadOnlyMapping)
        m_LastWriteFrame = m_Pool.GetCurrentFrame();
}

void DataBufferGLES::CopyFrom(const DataBufferGLES& source, UInt64 sourceOffset, UInt64 destinationOffset, UInt64 size)
{
    if (!IsRangeInside(sourceOffset, size, source.m_Size) || !IsRangeInside(destinationOffset, size, m_Size))
    {
        ErrorString("DataBufferGLES: copy range outside the buffers");
        return;
    }
    if (!source.m_Allocated)
    {
        ErrorString("DataBufferGLES: copy from a buffer without storage");
        return;
    }
    // The destination gets its full storage first, since the copy itself cannot create any.
    EnsureAllocated(m_Size);
    GLWrapperGLES* gl = GetCurrentGLWrapper();
    if (gl && m_Allocated)
        gl->CopyBufferSubData(source.m_Name, m_Name, size_t(sourceOffset), size_t(destinationOffset), size_t(size));
    m_LastWriteFrame = m_Pool.GetCurrentFrame();
}

// True while the last use lies after the completed frame and not beyond the current one. The pool
// starts at current 4 and completed 0, so a buffer never used (stamp 0) is not in flight; one used
// in frame 4 is, until the completed frame reaches 4.
bool DataBufferGLES::IsInFlight() const
{
    return m_LastUseFrame <= m_Pool.GetCurrentFrame() && m_LastUseFrame > m_Pool.GetCompletedFrame();
}

void DataBufferGLES::Clear()
{
    if (!m_Allocated)
        Allocate(m_Size, nullptr);
    GLWrapperGLES* gl = GetCurrentGLWrapper();
    // An empty buffer is skipped because GL rejects a mapping of length 0.
    if (gl && m_Allocated && m_Size)
        gl->ClearBuffer(m_Name, GetBindKind(), 0, size_t(m_Size));
}
