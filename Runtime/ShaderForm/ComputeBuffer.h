#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/core/Types.h"

// A typed array of fixed-size elements on the graphics device, which compute
// kernels read and write and indirect dispatches and draws read their
// arguments from. It owns one device buffer id; after Release every
// operation does nothing. Where the device holds no buffer (none runs, or it
// runs no compute shaders) the elements are kept in system memory, so what
// is set reads back.
class ComputeBuffer
{
public:
    enum : UInt32
    {
        // Type flags of buffers that carry a hidden counter.
        kCounterFlags = 2 | 4
    };

    // Creates the device buffer when a device runs (the id stays 0 otherwise).
    ComputeBuffer(UInt64 count, UInt64 stride, UInt32 type);
    ~ComputeBuffer();
    ComputeBuffer(const ComputeBuffer&) = delete;
    ComputeBuffer& operator=(const ComputeBuffer&) = delete;

    void Init();
    void Release();

    // Transfers min(byteCount, the buffer's size) cut to whole elements.
    void SetData(const void* data, size_t byteCount);
    void GetData(void* destination, size_t byteCount);
    void SetCounterValue(UInt32 value);
    // Copies the source's counter into the destination at the byte offset.
    static void CopyCount(ComputeBuffer* source, ComputeBuffer* destination, UInt32 destinationOffset);

    // The bytes a transfer of byteCount moves.
    size_t GetTransferSize(size_t byteCount) const;
    bool HasCounter() const { return (m_Type & kCounterFlags) != 0; }

    UInt64 GetCount() const { return m_Count; }
    UInt64 GetStride() const { return m_Stride; }
    UInt32 GetType() const { return m_Type; }
    ComputeBufferID GetBufferID() const { return m_BufferID; }

private:
    // Whether the device holds the elements: a device without compute
    // shaders takes the id and keeps nothing.
    bool OnDevice() const;
    // The system-memory elements of a buffer the device does not hold (the
    // whole size, zeroed, made on first use); null when they cannot be had.
    UInt8* HostData();

    UInt64 m_Count;
    UInt64 m_Stride;
    UInt32 m_Type;
    ComputeBufferID m_BufferID = 0;
    UInt8* m_HostData = nullptr;
    bool m_Released = false;
};
