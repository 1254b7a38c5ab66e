#pragma once

#include <atomic>

#include "Runtime/core/Types.h"
#include "Runtime/core/threads/DispatchSemaphore.h"

// A non-recursive reader/writer lock: any number of readers together, or one
// writer alone. One atomic status word holds three counts; a thread that has
// to wait sleeps on one of two semaphores. Writers take precedence: a reader
// that arrives while a writer holds or waits for the lock waits too.
//
// Status word: bits 0-20 active readers, bits 21-41 waiting readers, bits
// 42-63 writers (active plus waiting).
class ReadWriteLock
{
public:
    ReadWriteLock() : m_Status(0) {}
    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;

    void ReadLock();
    void ReadUnlock();
    void WriteLock();
    void WriteUnlock();

    // The status word, for tests and diagnostics.
    UInt64 GetStatus() const { return m_Status.load(std::memory_order_relaxed); }

    static constexpr int kReaderShift = 0;
    static constexpr int kWaitingReaderShift = 21;
    static constexpr int kWriterShift = 42;
    static constexpr UInt64 kCountMask = (UInt64(1) << 21) - 1;

    static UInt64 ActiveReaders(UInt64 status) { return (status >> kReaderShift) & kCountMask; }
    static UInt64 WaitingReaders(UInt64 status) { return (status >> kWaitingReaderShift) & kCountMask; }
    static UInt64 Writers(UInt64 status) { return status >> kWriterShift; }

private:
    std::atomic<UInt64> m_Status;
    DispatchSemaphore m_ReaderSemaphore;
    DispatchSemaphore m_WriterSemaphore;
};

// Holds a ReadWriteLock for reading for a scope.
class ReadLockScope
{
public:
    explicit ReadLockScope(ReadWriteLock& lock) : m_Lock(lock) { m_Lock.ReadLock(); }
    ~ReadLockScope() { m_Lock.ReadUnlock(); }
    ReadLockScope(const ReadLockScope&) = delete;
    ReadLockScope& operator=(const ReadLockScope&) = delete;

private:
    ReadWriteLock& m_Lock;
};

// Holds a ReadWriteLock for writing for a scope.
class WriteLockScope
{
public:
    explicit WriteLockScope(ReadWriteLock& lock) : m_Lock(lock) { m_Lock.WriteLock(); }
    ~WriteLockScope() { m_Lock.WriteUnlock(); }
    WriteLockScope(const WriteLockScope&) = delete;
    WriteLockScope& operator=(const WriteLockScope&) = delete;

private:
    ReadWriteLock& m_Lock;
};
