#pragma once

#include "Runtime/GfxDevice/opengles/EnumTablesGLES.h"
#include "Runtime/core/Types.h"

class DataBufferPoolGLES;

// Usage kinds of pooled GL buffers; each has its own GL usage hint, bind kind
// for updates and free list.
enum DataBufferUsageGLES
{
    kDataBufferStaticVertex = 0,
    kDataBufferDynamicVertex = 1,
    kDataBufferStreamVertex = 2,
    kDataBufferGPUWrittenVertex = 3,
    kDataBufferStaticIndex = 4,
    kDataBufferDynamicIndex = 5,
    kDataBufferStreamIndex = 6,
    kDataBufferStatic = 7,
    kDataBufferConstant = 8,
    kDataBufferCompute = 9,
    kDataBufferComputeScratch = 10,
    kDataBufferUsageCount = 11
};

// One GL buffer object. A buffer the GPU may still read is never rewritten in
// place: its owner releases it to the pool and acquires another.
class DataBufferGLES
{
public:
    DataBufferGLES(DataBufferPoolGLES& pool, UInt64 size, int usage, bool clear);
    ~DataBufferGLES();

    void Release();

    void Allocate(UInt64 size, const void* data);
    void EnsureAllocated(UInt64 size);
    // Offsets and sizes are checked against the buffer; a range outside it is
    // reported and nothing reaches GL.
    void Upload(UInt64 offset, UInt64 size, const void* data);
    void RecordWrite();
    void RecordUse();
    void* Map(UInt64 offset, UInt64 length, UInt32 access);
    void FlushMapped(UInt64 offset, UInt64 length);
    void Unmap();
    void CopyFrom(const DataBufferGLES& source, UInt64 sourceOffset, UInt64 destinationOffset, UInt64 size);
    bool IsInFlight() const;
    // Zeroes the whole buffer through a write mapping, allocating it first.
    void Clear();

    UInt32 GetName() const { return m_Name; }
    UInt64 GetSize() const { return m_Size; }
    int GetUsage() const { return m_Usage; }
    UInt32 GetGLUsage() const { return m_GLUsage; }
    bool IsAllocated() const { return m_Allocated != 0; }
    UInt32 GetAllocFrame() const { return m_AllocFrame; }
    UInt32 GetLastWriteFrame() const { return m_LastWriteFrame; }
    UInt32 GetLastUseFrame() const { return m_LastUseFrame; }
    GLBufferKind GetBindKind() const;

private:
    DataBufferPoolGLES& m_Pool;
    UInt32 m_Name = 0;
    UInt64 m_Size;
    int m_Usage;
    UInt32 m_GLUsage;
    UInt8 m_Allocated = 0;
    UInt8 m_ReadOnlyMapping = 0;
    UInt32 m_AllocFrame = 0;
    UInt32 m_LastWriteFrame = 0;
    UInt32 m_LastUseFrame = 0;
};

// True when [offset, offset + size) lies inside 'capacity' bytes, without
// overflow.
inline bool IsRangeInside(UInt64 offset, UInt64 size, UInt64 capacity)
{
    return offset <= capacity && size <= capacity - offset;
}
