#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/core/containers/dynamic_array.h"

class DataBufferGLES;

// Buffer kinds and modes of a GfxBufferDesc as the OpenGL ES device reads it.
enum GfxBufferKindGLES
{
    kGfxBufferKindVertex = 1,
    kGfxBufferKindIndex = 2
};
enum GfxBufferModeGLES
{
    kGfxBufferModeImmutable = 0,
    kGfxBufferModeDynamic = 1,
    kGfxBufferModeStream = 2,
    kGfxBufferModeGPUWritten = 3
};

// A vertex or index buffer of the OpenGL ES device. It holds pooled GL
// storage and moves to fresh storage, instead of waiting, whenever the GPU may
// still read the old one. Without buffer mapping writes go through a CPU copy.
class BufferGLES : public GfxBuffer
{
public:
    BufferGLES(const GfxBufferDesc& desc, const void* initialData);
    ~BufferGLES() override;

    void Update(const void* data);
    void* BeginWrite(size_t offset, size_t size);
    void EndWrite(size_t bytesWritten);
    // Marks the current storage as read by this frame's draws.
    void RecordUse();

    int GetKind() const { return m_Desc.target; }
    int GetMode() const { return m_Desc.usage; }
    // The GL name of the current storage, 0 when it has none.
    UInt32 GetGLName() const;

private:
    void EnsureStorage(size_t size);

    DataBufferGLES* m_Data = nullptr;
    int m_UsageClass = 0;
    dynamic_array<UInt8> m_CpuCopy = dynamic_array<UInt8>(kMemGfxDevice);
    bool m_Mapped = false;
    size_t m_WriteOffset = 0;
};
