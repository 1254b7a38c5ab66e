#pragma once

#include "Runtime/core/threads/SpinLock.h"

// A spin lock that many readers may hold at once: the word counts the
// readers, or holds kSpinLockHeld for the one writer. Not re-entrant; a
// reader never upgrades to writing. Guards the shader name registries, whose
// sections are short.
class ReadWriteSpinLock
{
public:
    constexpr ReadWriteSpinLock() : m_Word(0) {}
    ReadWriteSpinLock(const ReadWriteSpinLock&) = delete;
    ReadWriteSpinLock& operator=(const ReadWriteSpinLock&) = delete;

    void ReadLock()
    {
        UInt64 expected = 0;
        while (!m_Word.compare_exchange_weak(expected, expected == kSpinLockHeld ? kSpinLockHeld : expected + 1,
                                             std::memory_order_acquire, std::memory_order_relaxed))
        {
            if (expected == kSpinLockHeld)
            {
                CpuYield();
                expected = 0;
            }
        }
    }
    void ReadUnlock() { m_Word.fetch_sub(1, std::memory_order_release); }
    void WriteLock()
    {
        UInt64 expected = 0;
        while (!m_Word.compare_exchange_weak(expected, kSpinLockHeld, std::memory_order_acquire,
                                             std::memory_order_relaxed))
        {
            expected = 0;
            CpuYield();
        }
    }
    void WriteUnlock() { m_Word.store(0, std::memory_order_release); }

private:
    SpinLockWord m_Word;
};

class ReadSpinLockScope
{
public:
    explicit ReadSpinLockScope(ReadWriteSpinLock& lock) : m_Lock(lock) { m_Lock.ReadLock(); }
    ~ReadSpinLockScope() { m_Lock.ReadUnlock(); }
    ReadSpinLockScope(const ReadSpinLockScope&) = delete;
    ReadSpinLockScope& operator=(const ReadSpinLockScope&) = delete;

private:
    ReadWriteSpinLock& m_Lock;
};

class WriteSpinLockScope
{
public:
    explicit WriteSpinLockScope(ReadWriteSpinLock& lock) : m_Lock(lock) { m_Lock.WriteLock(); }
    ~WriteSpinLockScope() { m_Lock.WriteUnlock(); }
    WriteSpinLockScope(const WriteSpinLockScope&) = delete;
    WriteSpinLockScope& operator=(const WriteSpinLockScope&) = delete;

private:
    ReadWriteSpinLock& m_Lock;
};
