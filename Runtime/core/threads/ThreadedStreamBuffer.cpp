/*
 * Carries a stream of bytes from one writer to one reader, through a ring shared by two threads, a
 * block that grows, or a finished block that is only read. Each side keeps a lap base and an
 * offset, and publishes their sum as a position from which the other side works out how far it may
 * go. Written data reaches a threaded reader only after WriteSubmitData, and room returns to the
 * writer only after ReadReleaseData. A side that runs out of window spins for a while, then sleeps
 * on its semaphore. The bases and offsets are not atomic, so each side belongs to one thread at a
 * time.
 */
#include "Runtime/core/threads/ThreadedStreamBuffer.h"

#include <cstring>
#include <ctime>

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/threads/DispatchSemaphore.h"

namespace
{
// Nanoseconds of the monotonic clock, so setting the system time does not distort the measured
// waits.
UInt64 TicksNow()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<UInt64>(now.tv_sec) * 1000000000ull + static_cast<UInt64>(now.tv_nsec);
}

float TicksToSeconds(UInt64 ticks)
{
    return static_cast<float>(static_cast<double>(ticks) * 1e-9);
}

// Difference of two cumulative positions; they wrap around 2^32 together.
SInt32 PositionDifference(SInt32 a, SInt32 b)
{
    // Unsigned arithmetic wraps without overflow: position 0x80000002 less 0x7FFFFFFE is 4,
    // although the first is negative as a signed value. This holds while the two are less than
    // 2^31 apart.
    return static_cast<SInt32>(static_cast<UInt32>(a) - static_cast<UInt32>(b));
}

// Turns a distance from the lap's base into an end offset in the ring. It is 0 or less when the
// other side has not yet come far enough for this lap, and more than size when the whole lap is
// open.
UInt32 ClampToWindow(SInt32 distance, UInt32 size)
{
    if (distance <= 0)
        return 0;
    return static_cast<UInt32>(distance) < size ? static_cast<UInt32>(distance) : size;
}

// A block that would run past the end of the ring starts the next lap at
// offset 0 instead, and the rest of the lap is skipped. Both sides place the
// same blocks in the same order, so both skip the same bytes.
void StartNextLapIfPastEnd(UInt32& pos, UInt32& end, UInt32& sidePos, SInt32& sideBase, UInt32 bufferSize)
{
    // In a ring of 1024, a block from 1000 to 1100 moves to 0 to 100 and the base grows by 1024.
    // One that ends exactly at 1024 stays where it is.
    if (end <= bufferSize)
        return;
    end -= pos;
    pos = 0;
    sidePos = 0;
    sideBase = static_cast<SInt32>(static_cast<UInt32>(sideBase) + bufferSize);
}

// Wakes a side that has announced that it sleeps.
void WakeIfSleeping(std::atomic<SInt32>& sleeping, DispatchSemaphore* semaphore)
{
    // The callers' fence orders their position store before this load, and a
    // side going to sleep announces it before it looks at the position again,
    // so a plain load sees every announced sleep; the locked exchange is only
    // paid when there is one.
    if (sleeping.load() == 0)
        return;
    // The other side and the sleeper cancelling its own sleep may both get here. Only the one that
    // turns 1 into 0 signals, so one announcement leaves no second signal behind to end a later
    // wait early.
    SInt32 expected = 1;
    if (sleeping.compare_exchange_strong(expected, 0))
        semaphore->Signal();
}

// Sleeps on a side's semaphore until the other side signals it, telling the
// side's callback before and after; the time slept adds to waitSeconds.
void SleepUntilSignalled(DispatchSemaphore* semaphore, ThreadedStreamBuffer::WaitCallback callback, double& waitSeconds)
{
    if (callback != nullptr)
        callback(true);
    UInt64 start = TicksNow();
    semaphore->Wait();
    waitSeconds += TicksToSeconds(TicksNow() - start);
    if (callback != nullptr)
        callback(false);
}
} // namespace

ThreadedStreamBuffer::ThreadedStreamBuffer()
{
    ResetToEmpty();
}

ThreadedStreamBuffer::ThreadedStreamBuffer(Mode mode, UInt32 size, MemoryLabel label)
{
    // Create does not set every field; the spin count, grow step and callbacks get their values
    // here.
    ResetToEmpty();
    Create(mode, size, label);
}

ThreadedStreamBuffer::~ThreadedStreamBuffer()
{
    Destroy();
}

// Forgets the pointers without freeing them, so whatever is owned must be released first, as
// Destroy does.
void ThreadedStreamBuffer::ResetToEmpty()
{
    m_Mode = kModeReadOnly;
    m_OwnedBuffer = nullptr;
    m_Label = kMemDefault;
    m_SizeHint = 0;
    m_WriterReserve = 0;
    m_SpinLock.store(0);
    m_GrowStep = kDefaultGrowStep;
    m_SpinCount = kDefaultSpinCount;
    m_WriterSemaphore = nullptr;
    m_ReaderSemaphore = nullptr;
    m_WriterSleeping.store(0);
    m_ReaderSleeping.store(0);
    m_ReaderWaitSeconds = 0.0;
    m_WriterWaitSeconds = 0.0;
    m_ReaderWaitCallback = nullptr;
    m_WriterWaitCallback = nullptr;
    m_ReaderIdleCallback = nullptr;
    m_ReadPosition.store(0);
    m_WritePosition.store(0);
    m_ReadPos = m_ReadEnd = 0;
    m_ReadBase = 0;
    m_ReadBufferSize = 0;
    m_ReadBuffer = nullptr;
    m_WritePos = m_WriteEnd = 0;
    m_WriteBase = 0;
    m_WriteBufferSize = 0;
    m_WriteBuffer = nullptr;
}

void ThreadedStreamBuffer::HandleOverflowHook(UInt32&, UInt32&) {}

// Expects an empty buffer, since nothing held before is freed. With size 0 no block is allocated
// and the writer's window is empty; a growable buffer gets its block in HandleWriteOverflow.
void ThreadedStreamBuffer::Create(Mode mode, UInt32 size, MemoryLabel label)
{
    m_Mode = mode;
    m_Label = label;
    if (size != 0)
        m_OwnedBuffer = static_cast<UInt8*>(RequireAllocation(AllocateWithLabel(size, 64, label), "a command stream"));
    m_ReadBuffer = m_WriteBuffer = m_OwnedBuffer;
    m_ReadBufferSize = m_WriteBufferSize = size;
    m_WriteEnd = size;
    m_ReadPos = m_ReadEnd = 0;
    m_ReadBase = 0;
    m_WritePos = 0;
    m_WriteBase = 0;
    m_ReadPosition.store(0);
    m_WritePosition.store(0);
    // In the other modes the semaphores stay null. The sleeping flags then stay 0, so
    // WakeIfSleeping returns before it would use one.
    if (mode == kModeThreaded)
    {
        m_WriterSemaphore = RequireAllocation(NewWithLabel<DispatchSemaphore>(label), "a command stream");
        m_ReaderSemaphore = RequireAllocation(NewWithLabel<DispatchSemaphore>(label), "a command stream");
    }
}

// Borrows the data without copying it, so the caller must keep it alive while it is read. The read
// window spans the whole block from the start.
void ThreadedStreamBuffer::CreateReadOnly(const void* data, UInt32 size)
{
    m_Mode = kModeReadOnly;
    m_ReadBuffer = const_cast<UInt8*>(static_cast<const UInt8*>(data));
    m_ReadBufferSize = size;
    m_ReadEnd = size;
    m_ReadPos = 0;
    m_ReadBase = 0;
    m_WritePosition.store(static_cast<SInt32>(size));
    m_ReadPosition.store(0);
    m_WritePos = m_WriteEnd = 0;
    m_WriteBase = 0;
}

// Keeps the allocation, so the next recording reuses the size the block has grown to.
void ThreadedStreamBuffer::ResetGrowable()
{
    m_ReadPos = m_ReadEnd = 0;
    m_ReadBase = 0;
    m_WritePos = 0;
    m_WriteBase = 0;
    m_ReadPosition.store(0);
    m_WritePosition.store(0);
    m_WriteEnd = m_WriteBufferSize;
}

void ThreadedStreamBuffer::Destroy()
{
    if (m_OwnedBuffer != nullptr || m_ReadBuffer != nullptr)
    {
        // In read-only mode the block belongs to the caller.
        if (m_Mode != kModeReadOnly)
            FreeWithLabel(m_OwnedBuffer, m_Label);
        m_ReadPos = m_ReadEnd = 0;
        m_ReadBase = 0;
        m_WritePos = m_WriteEnd = 0;
        m_WriteBase = 0;
    }
    // The deletes need the pointers and the label, which ResetToEmpty clears. After that reset, a
    // further Destroy finds no block to free.
    DeleteWithLabel(m_WriterSemaphore, m_Label);
    DeleteWithLabel(m_ReaderSemaphore, m_Label);
    ResetToEmpty();
}

SInt32 ThreadedStreamBuffer::GetCurrentSize() const
{
    return m_Mode == kModeGrowable ? static_cast<SInt32>(m_WritePos) : m_SizeHint;
}

// The writer may be at most one ring size ahead of what the reader released. With size 1024, base
// 1024 and released position 300, the limit is 1324 and offsets up to 300 may be written.
UInt32 ThreadedStreamBuffer::WriterAvailable(SInt32 releasedPosition) const
{
    SInt32 limit = static_cast<SInt32>(static_cast<UInt32>(releasedPosition) + m_ReadBufferSize);
    return ClampToWindow(PositionDifference(limit, m_WriteBase), m_WriteBufferSize);
}

UInt32 ThreadedStreamBuffer::ReaderAvailable(SInt32 writtenPosition) const
{
    // With base 1024 and written position 1224, the reader may go up to offset 200.
    return ClampToWindow(PositionDifference(writtenPosition, m_ReadBase), m_ReadBufferSize);
}

void ThreadedStreamBuffer::WriteSubmitData()
{
    m_WritePosition.store(static_cast<SInt32>(static_cast<UInt32>(m_WriteBase) + m_WritePos),
                          std::memory_order_release);
    // Without the fence the sleeping flag could be read before the new position is visible. The
    // reader might then sleep on data already submitted, with nobody to wake it.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    SignalReader();
}

void ThreadedStreamBuffer::ReadReleaseData()
{
    // From here on the writer may overwrite the released bytes, so pointers into them must no
    // longer be used.
    m_ReadPosition.store(static_cast<SInt32>(static_cast<UInt32>(m_ReadBase) + m_ReadPos), std::memory_order_release);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    SignalWriter();
}

void ThreadedStreamBuffer::SignalReader()
{
    WakeIfSleeping(m_ReaderSleeping, m_ReaderSemaphore);
}

void ThreadedStreamBuffer::SignalWriter()
{
    WakeIfSleeping(m_WriterSleeping, m_WriterSemaphore);
}

void ThreadedStreamBuffer::HandleWriteOverflow(UInt32& pos, UInt32& end)
{
    if (m_Mode == kModeGrowable)
    {
        // Grows by the grow step or the block's size, whichever is larger. With 4100 bytes, a step
        // of 1000 and a block from 4112 to 7112, this gives 7100, which the check below raises to
        // 7112.
        UInt32 increment = end - pos > m_GrowStep ? end - pos : m_GrowStep;
        UInt32 size = m_WriteBufferSize + increment;
        // Alignment padding can put the block's start past the old end.
        if (size < end)
            size = end;
        m_OwnedBuffer = static_cast<UInt8*>(
            RequireAllocation(ReallocateWithLabel(m_OwnedBuffer, size, 16, kMemUtility), "a command stream"));
        // The block may have moved, so both sides get the new address, and pointers handed out
        // earlier must not be used any more.
        m_ReadBuffer = m_WriteBuffer = m_OwnedBuffer;
        m_ReadBufferSize = m_WriteBufferSize = size;
        m_WriteEnd = size;
        return;
    }
    if (m_Mode != kModeThreaded)
    {
        HandleOverflowHook(pos, end);
        return;
    }

    // A block must not be larger than the ring: the window never exceeds the ring's size, so the
    // wait below could not end.
    StartNextLapIfPastEnd(pos, end, m_WritePos, m_WriteBase, m_WriteBufferSize);
    SInt32 released = m_ReadPosition.load();
    m_WriteEnd = WriterAvailable(released);
    for (SInt32 spin = 0; end > m_WriteEnd && spin < m_SpinCount; ++spin)
    {
        released = m_ReadPosition.load();
        m_WriteEnd = WriterAvailable(released);
    }
    while (end > m_WriteEnd)
    {
        // The order matters: announce, look again, then wait. A release before the announcement is
        // caught by the second look, and a later one finds the flag set and signals.
        m_WriterSleeping.fetch_add(1);
        // Released meanwhile: cancel the coming sleep.
        if (m_ReadPosition.load() != released)
            SignalWriter();
        // Only the reader can make room, so it must not stay asleep while this thread waits for
        // it.
        SignalReader();
        SleepUntilSignalled(m_WriterSemaphore, m_WriterWaitCallback, m_WriterWaitSeconds);
        released = m_ReadPosition.load();
        // A wake-up does not prove there is enough room, so the window is worked out again and the
        // loop may sleep once more.
        m_WriteEnd = WriterAvailable(released);
    }
}

void ThreadedStreamBuffer::HandleReadOverflow(UInt32& pos, UInt32& end)
{
    if (m_Mode == kModeGrowable)
    {
        // Single-threaded: everything written so far is readable.
        m_ReadEnd = m_WritePos < m_ReadBufferSize ? m_WritePos : m_ReadBufferSize;
        return;
    }
    if (m_Mode != kModeThreaded)
        return;

    StartNextLapIfPastEnd(pos, end, m_ReadPos, m_ReadBase, m_ReadBufferSize);
    SInt32 spin = 0;
    for (;;)
    {
        SInt32 written = m_WritePosition.load();
        m_ReadEnd = ReaderAvailable(written);
        if (end <= m_ReadEnd)
            return;
        // A callback that returns true restarts the spin count, so the reader does not go to sleep
        // while the callback keeps reporting true.
        if (m_ReaderIdleCallback != nullptr && m_ReaderIdleCallback())
        {
            spin = 0;
            continue;
        }
        CpuYield();
        if (spin < m_SpinCount)
        {
            ++spin;
            continue;
        }
        // Mirrors the writer's sleep. If new data came in, SignalReader turns the flag back to 0
        // and signals, so the wait below returns at once.
        m_ReaderSleeping.fetch_add(1);
        // Submitted meanwhile: cancel the coming sleep.
        if (m_WritePosition.load() != written)
            SignalReader();
        SignalWriter();
        SleepUntilSignalled(m_ReaderSemaphore, m_ReaderWaitCallback, m_ReaderWaitSeconds);
    }
}

// Writes the size, then each chunk followed by a marker word. Size 10 with chunkSize 4 gives
// chunks of 4, 4 and 2 bytes. The reader must pass the same size, alignment and chunkSize, or the
// two sides lose step.
void ThreadedStreamBuffer::WriteStreamingData(const void* data, UInt32 size, UInt32 alignment, UInt32 chunkSize)
{
    *static_cast<SInt32*>(GetWriteDataPointer(4, 4)) = static_cast<SInt32>(size);
    if (chunkSize == 0)
        chunkSize = size;
    for (UInt32 offset = 0; offset < size; offset += chunkSize)
    {
        UInt32 count = size - offset < chunkSize ? size - offset : chunkSize;
        void* chunk = GetWriteDataPointer(count, alignment);
        memcpy(chunk, static_cast<const UInt8*>(data) + offset, count);
        *static_cast<SInt32*>(GetWriteDataPointer(4, 4)) = kStreamingMarker;
        // Submitting each chunk lets the reader copy and release it while later ones wait for
        // room, so the data as a whole may be larger than the ring.
        WriteSubmitData();
    }
    // For size 0 the loop does not run, and this call alone publishes the size word.
    WriteSubmitData();
}

void ThreadedStreamBuffer::ReadStreamingData(void* out, UInt32 size, UInt32 alignment, UInt32 chunkSize)
{
    // Steps over the stored size; the loop relies on the size argument instead.
    GetReadDataPointer(4, 4);
    if (chunkSize == 0)
        chunkSize = size;
    for (UInt32 offset = 0; offset < size; offset += chunkSize)
    {
        UInt32 count = size - offset < chunkSize ? size - offset : chunkSize;
        const void* chunk = GetReadDataPointer(count, alignment);
        // A null out discards the data but still consumes every chunk, which keeps the stream in
        // step.
        if (out != nullptr)
            memcpy(static_cast<UInt8*>(out) + offset, chunk, count);
        GetReadDataPointer(4, 4);
        // Comes after the copy, because the writer may reuse the chunk's bytes as soon as they are
        // released.
        ReadReleaseData();
    }
}
