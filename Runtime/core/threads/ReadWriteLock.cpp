/*
 * Each operation changes one 64-bit status word atomically, and the counts in the value it
 * replaced decide whether the thread goes on, sleeps or wakes others. A reader that finds a writer
 * registers as waiting, and the leaving writer makes it active before signalling it. A woken
 * thread is thus already counted and enters without touching the word again.
 */
#include "Runtime/core/threads/ReadWriteLock.h"

namespace
{
const UInt64 kOneReader = UInt64(1) << ReadWriteLock::kReaderShift;
const UInt64 kOneWaitingReader = UInt64(1) << ReadWriteLock::kWaitingReaderShift;
const UInt64 kOneWriter = UInt64(1) << ReadWriteLock::kWriterShift;
} // namespace

void ReadWriteLock::ReadLock()
{
    UInt64 oldStatus = m_Status.load(std::memory_order_relaxed);
    UInt64 newStatus;
    do
    {
        newStatus = oldStatus + (Writers(oldStatus) == 0 ? kOneReader : kOneWaitingReader);
    } while (
        !m_Status.compare_exchange_weak(oldStatus, newStatus, std::memory_order_acquire, std::memory_order_relaxed));
    if (Writers(oldStatus) != 0)
        m_ReaderSemaphore.Wait();
}

void ReadWriteLock::ReadUnlock()
{
    // Acquire too: the last reader wakes a waiting writer, which must see
    // what the readers that left before it read (their releases reach the
    // writer only through this step).
    UInt64 oldStatus = m_Status.fetch_sub(kOneReader, std::memory_order_acq_rel);
    // The old value still counts this reader, so 1 means it was the last one out.
    if (ActiveReaders(oldStatus) == 1 && Writers(oldStatus) != 0)
        m_WriterSemaphore.Signal();
}

void ReadWriteLock::WriteLock()
{
    UInt64 oldStatus = m_Status.fetch_add(kOneWriter, std::memory_order_acquire);
    if (ActiveReaders(oldStatus) != 0 || Writers(oldStatus) != 0)
        m_WriterSemaphore.Wait();
}

void ReadWriteLock::WriteUnlock()
{
    UInt64 oldStatus = m_Status.load(std::memory_order_relaxed);
    UInt64 newStatus;
    UInt64 waitingReaders;
    do
    {
        newStatus = oldStatus - kOneWriter;
        waitingReaders = WaitingReaders(oldStatus);
        if (waitingReaders != 0)
        {
            // Every waiting reader becomes an active reader at once.
            newStatus &= ~(kCountMask << kWaitingReaderShift);
            newStatus &= ~(kCountMask << kReaderShift);
            newStatus |= waitingReaders << kReaderShift;
        }
    } while (
        !m_Status.compare_exchange_weak(oldStatus, newStatus, std::memory_order_release, std::memory_order_relaxed));
    // Waiting readers go before waiting writers here, so a line of writers cannot shut them out.
    // With 3 waiting readers and 1 more writer, 3 signals are sent, and the last reader to unlock
    // wakes the writer.
    if (waitingReaders != 0)
    {
        for (UInt64 i = 0; i < waitingReaders; ++i)
            m_ReaderSemaphore.Signal();
    }
    else if (Writers(newStatus) != 0)
        m_WriterSemaphore.Signal();
}
