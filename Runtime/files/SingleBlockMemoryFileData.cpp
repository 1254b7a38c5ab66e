/*
 * Keeps a file's bytes in one contiguous buffer that is allocated, borrowed from the caller or
 * taken over from the caller. Reads, writes and size changes hold m_Mutex for the length of the
 * call, while LockContiguous returns with it held until Unlock. Write and SetSize go through Grow
 * when capacity runs out, and Grow is where taken-over memory is swapped for the buffer's own
 * storage and freed. m_FreeBorrowed, together with owns_data(), tells who must free the bytes.
 */
#include "Runtime/files/SingleBlockMemoryFileData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/core/memory/MemorySystem.h"

SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemoryLabel label, void* bytes, UInt64 length, bool takeOwnership)
    : MemoryFileData(label), m_Buffer(label), m_FreeBorrowed(false)
{
    // Given bytes count as content at once, so the size starts at length. Without bytes only
    // capacity is reserved and the size stays 0.
    if (bytes != nullptr && length != 0)
    {
        m_Buffer.assign_external(static_cast<UInt8*>(bytes), static_cast<size_t>(length), static_cast<size_t>(length));
        // Owned caller memory is freed by this data (never grown in place,
        // so the pointer stays the caller's until a growth copies it).
        m_FreeBorrowed = takeOwnership;
    }
    else if (length != 0)
        m_Buffer.reserve(static_cast<size_t>(length));
}

SingleBlockMemoryFileData::~SingleBlockMemoryFileData()
{
    if (m_FreeBorrowed && !m_Buffer.owns_data())
        FreeWithLabel(m_Buffer.data(), GetLabel());
}

void SingleBlockMemoryFileData::Grow(UInt64 capacity)
{
    // The old pointer must be taken before reserve, because data() gives the new storage
    // afterwards. Callers hold m_Mutex.
    void* external = m_Buffer.owns_data() ? nullptr : m_Buffer.data();
    m_Buffer.reserve(static_cast<size_t>(capacity));
    // Caller memory given to this data is freed once copied out.
    if (external != nullptr && m_Buffer.owns_data() && m_FreeBorrowed)
        FreeWithLabel(external, GetLabel());
    if (m_Buffer.owns_data())
        m_FreeBorrowed = false;
}

bool SingleBlockMemoryFileData::LockContiguous(void** out)
{
    // The mutex stays locked on return, so a writer on another thread cannot move or change the
    // buffer under the pointer. Each successful call needs one Unlock on the same thread, also
    // when the pointer is null.
    m_Mutex.Lock();
    *out = m_Buffer.empty() ? nullptr : m_Buffer.data();
    return true;
}

void SingleBlockMemoryFileData::Unlock(void*)
{
    m_Mutex.Unlock();
}

UInt64 SingleBlockMemoryFileData::Read(UInt64 position, UInt64 size, void* buffer)
{
    ScopedMutexLock lock(m_Mutex);
    // Leaving here keeps the subtraction below from wrapping. With 100 bytes, a read of 50 at 80
    // gives 20.
    if (position >= m_Buffer.size())
        return 0;
    size = std::min<UInt64>(size, m_Buffer.size() - position);
    memcpy(buffer, m_Buffer.data() + position, static_cast<size_t>(size));
    return size;
}

UInt64 SingleBlockMemoryFileData::Write(UInt64 position, UInt64 size, const void* data)
{
    ScopedMutexLock lock(m_Mutex);
    if (!m_Buffer.owns_data() && !m_FreeBorrowed)
    {
        const UInt64 capacity = m_Buffer.capacity();
        if (position >= capacity)
            return 0;
        size = std::min(size, capacity - position);
    }
    const UInt64 end = position + size;
    if (end > m_Buffer.size())
    {
        // At least doubling keeps a run of small appends from reallocating each time: at capacity
        // 100, a write ending at 101 asks for 200.
        if (m_Buffer.capacity() < end)
            Grow(std::max<UInt64>(end, m_Buffer.capacity() * 2));
        const size_t old = m_Buffer.size();
        m_Buffer.resize_uninitialized(static_cast<size_t>(end));
        // The resize leaves new bytes undefined, so the gap before the write is cleared: with size
        // 4 and a write at 10, bytes 4 to 9 become zero.
        if (position > old)
            memset(m_Buffer.data() + old, 0, static_cast<size_t>(position - old));
    }
    memcpy(m_Buffer.data() + position, data, static_cast<size_t>(size));
    return size;
}

void SingleBlockMemoryFileData::SetSize(UInt64 size)
{
    ScopedMutexLock lock(m_Mutex);
    const size_t old = m_Buffer.size();
    if (m_Buffer.capacity() < size)
        Grow(size);
    m_Buffer.resize_uninitialized(static_cast<size_t>(size));
    if (size > old)
        memset(m_Buffer.data() + old, 0, static_cast<size_t>(size - old));
}

UInt64 SingleBlockMemoryFileData::GetSize()
{
    ScopedMutexLock lock(m_Mutex);
    return m_Buffer.size();
}

MemoryFileData* SingleBlockMemoryFileData::Clone()
{
    ScopedMutexLock lock(m_Mutex);
    SingleBlockMemoryFileData* copy =
        NewWithLabel<SingleBlockMemoryFileData>(kMemFile, kMemFile, nullptr, UInt64(m_Buffer.size()), false);
    // Out of memory (the allocator reported it): no copy, as when its bytes
    // cannot be had.
    if (copy == nullptr)
        return nullptr;
    // The copy allocates its own storage even when this buffer is borrowed. A short write means an
    // incomplete copy, which is released.
    if (!m_Buffer.empty() && copy->Write(0, m_Buffer.size(), m_Buffer.data()) != m_Buffer.size())
    {
        MemoryFileData::Release(copy);
        return nullptr;
    }
    return copy;
}
