#pragma once

#include <atomic>

#include "Runtime/core/Types.h"
#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/core/threads/SpinLock.h"

class DispatchSemaphore;

// A byte stream from exactly one writer to one reader. In threaded mode it is
// a ring: each side keeps private positions and publishes a cumulative
// position the other side reads, so data flows without locks; a side that
// must wait spins, then sleeps on a semaphore, and the other side wakes it
// only when it has announced that it sleeps. The same class serves as a
// growable single-threaded recording buffer and as a read-only view of bytes
// owned elsewhere.
//
// Blocks are placed at the side's position rounded up to their alignment
// (4 bytes at least) and take their size rounded up to a multiple of
// max(4, alignment). Both sides place the same blocks in the same order, so
// they make the same wrap decisions; a block never straddles the end of the
// ring.
class ThreadedStreamBuffer
{
public:
    enum Mode
    {
        kModeThreaded = 0,
        kModeReadOnly = 1,
        kModeGrowable = 2,
    };

    typedef void (*WaitCallback)(bool sleeping);
    typedef bool (*IdleCallback)();

    ThreadedStreamBuffer();
    ThreadedStreamBuffer(Mode mode, UInt32 size, MemoryLabel label);
    virtual ~ThreadedStreamBuffer();
    ThreadedStreamBuffer(const ThreadedStreamBuffer&) = delete;
    ThreadedStreamBuffer& operator=(const ThreadedStreamBuffer&) = delete;

    // Every field back to its constructor value.
    virtual void ResetToEmpty();
    // For subclasses with a custom overflow policy; the base does nothing.
    virtual void HandleOverflowHook(UInt32& pos, UInt32& end);

    // size 0 keeps the buffer the stream has. Mode 0 creates the semaphores.
    void Create(Mode mode, UInt32 size, MemoryLabel label);
    void CreateReadOnly(const void* data, UInt32 size);
    // Re-records a growable buffer from its start.
    void ResetGrowable();
    void Destroy();

    Mode GetMode() const { return static_cast<Mode>(m_Mode); }
    // Bytes written to a growable buffer; otherwise the size hint.
    SInt32 GetCurrentSize() const;
    void* GetReadBuffer() const { return m_ReadBuffer; }
    UInt32 GetBufferSize() const { return m_WriteBufferSize; }
    // Blocks larger than this go through the streaming functions.
    UInt32 GetMaxDirectWriteSize() const { return static_cast<UInt32>(m_SizeHint) / 2; }

    // Writer side. Nothing becomes visible to the reader before
    // WriteSubmitData.
    void* GetWriteDataPointer(UInt32 size, UInt32 alignment)
    {
        UInt32 pos = alignment > 4 ? AlignUp(m_WritePos, alignment) : m_WritePos;
        UInt32 end = pos + AlignUp(size, alignment > 4 ? alignment : 4);
        if (end > m_WriteEnd - m_WriterReserve)
            HandleWriteOverflow(pos, end);
        m_WritePos = end;
        return m_WriteBuffer + pos;
    }
    template <class T> void WriteValueType(const T& value)
    {
        *static_cast<T*>(GetWriteDataPointer(sizeof(T), alignof(T))) = value;
    }
    void WriteSubmitData();
    // A block of any size, in chunks the ring can hold: the size, then each
    // chunk followed by the marker 1234 and submitted.
    void WriteStreamingData(const void* data, UInt32 size, UInt32 alignment, UInt32 chunkSize);

    // Reader side: waits until the writer has submitted the block. Nothing is
    // given back to the writer before ReadReleaseData.
    const void* GetReadDataPointer(UInt32 size, UInt32 alignment)
    {
        UInt32 pos = alignment > 4 ? AlignUp(m_ReadPos, alignment) : m_ReadPos;
        UInt32 end = pos + AlignUp(size, alignment > 4 ? alignment : 4);
        if (end > m_ReadEnd)
            HandleReadOverflow(pos, end);
        m_ReadPos = end;
        return m_ReadBuffer + pos;
    }
    template <class T> T ReadValueType() { return *static_cast<const T*>(GetReadDataPointer(sizeof(T), alignof(T))); }
    void ReadReleaseData();
    // The mirror of WriteStreamingData; out may be null to skip the data.
    void ReadStreamingData(void* out, UInt32 size, UInt32 alignment, UInt32 chunkSize);

    // Wake the other side when it has announced that it sleeps.
    void SignalReader();
    void SignalWriter();

    void SetReaderWaitCallback(WaitCallback callback) { m_ReaderWaitCallback = callback; }
    void SetWriterWaitCallback(WaitCallback callback) { m_WriterWaitCallback = callback; }
    void SetReaderIdleCallback(IdleCallback callback) { m_ReaderIdleCallback = callback; }
    double GetReaderWaitSeconds() const { return m_ReaderWaitSeconds; }
    double GetWriterWaitSeconds() const { return m_WriterWaitSeconds; }
    void ResetWaitSeconds() { m_ReaderWaitSeconds = m_WriterWaitSeconds = 0.0; }

    enum
    {
        kStreamingMarker = 1234,
        kDefaultGrowStep = 8192,
        kDefaultSpinCount = 10000,
    };

protected:
    static UInt32 AlignUp(UInt32 value, UInt32 alignment) { return (value + alignment - 1) & ~(alignment - 1); }

    void HandleWriteOverflow(UInt32& pos, UInt32& end);
    void HandleReadOverflow(UInt32& pos, UInt32& end);
    // How far the writer may go in its current lap, given the released
    // position r.
    UInt32 WriterAvailable(SInt32 releasedPosition) const;
    UInt32 ReaderAvailable(SInt32 writtenPosition) const;

    // Common state.
    SInt32 m_Mode;
    UInt8* m_OwnedBuffer;
    MemoryLabel m_Label;
    SInt32 m_SizeHint;
    SInt32 m_WriterReserve;
    SpinLockWord m_SpinLock;
    UInt32 m_GrowStep;
    SInt32 m_SpinCount;
    DispatchSemaphore* m_WriterSemaphore;
    DispatchSemaphore* m_ReaderSemaphore;
    std::atomic<SInt32> m_WriterSleeping;
    std::atomic<SInt32> m_ReaderSleeping;
    double m_ReaderWaitSeconds;
    double m_WriterWaitSeconds;
    WaitCallback m_ReaderWaitCallback;
    WaitCallback m_WriterWaitCallback;
    IdleCallback m_ReaderIdleCallback;

    // Published positions, each on its own cache line: the cumulative bytes
    // the reader has released and the writer has submitted.
    alignas(64) std::atomic<SInt32> m_ReadPosition;
    alignas(64) std::atomic<SInt32> m_WritePosition;

    // The reader's private state.
    alignas(64) UInt32 m_ReadPos;
    UInt32 m_ReadEnd;
    SInt32 m_ReadBase;
    UInt32 m_ReadBufferSize;
    UInt8* m_ReadBuffer;

    // The writer's private state.
    alignas(64) UInt32 m_WritePos;
    UInt32 m_WriteEnd;
    SInt32 m_WriteBase;
    UInt32 m_WriteBufferSize;
    UInt8* m_WriteBuffer;
};
