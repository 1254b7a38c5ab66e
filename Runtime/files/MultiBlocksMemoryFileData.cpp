/*
 * Stores a file as a list of block pointers, where a null or absent entry stands for zeros. Write
 * creates the blocks it touches, Read fills holes with zeros, SetSize drops whole blocks past the
 * end, and Clone copies block by block. m_Size is kept apart from the list, so the file may be
 * longer than its blocks reach. One mutex guards the list and the size, and LockContiguous keeps
 * it held until Unlock.
 */
#include "Runtime/files/MultiBlocksMemoryFileData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/core/memory/MemorySystem.h"

MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(MemoryLabel label, UInt64 blockSize)
    : MemoryFileData(label), m_BlockSize(blockSize), m_Blocks(label), m_Size(0)
{
    m_Blocks.reserve(64);
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    for (UInt8* block : m_Blocks)
    {
        if (block != nullptr)
            FreeWithLabel(block, GetLabel());
    }
}

// A true result leaves m_Mutex locked, so the caller must follow it with Unlock on the same
// thread; a false result has already unlocked it. A larger file than one block is handed out as a
// temporary copy, whose changes are not written back.
bool MultiBlocksMemoryFileData::LockContiguous(void** out)
{
    m_Mutex.Lock();
    if (m_Size == 0)
        *out = nullptr;
    else if (m_Size <= m_BlockSize)
        *out = m_Blocks.empty() ? nullptr : m_Blocks[0];
    else
    {
        void* copy = AllocateWithLabel(static_cast<size_t>(m_Size), 16, GetLabel());
        // Out of memory (the allocator reported it): no contiguous view.
        if (copy == nullptr)
        {
            m_Mutex.Unlock();
            *out = nullptr;
            return false;
        }
        // Read locks m_Mutex again on this thread, which needs a mutex that can be locked
        // recursively.
        Read(0, m_Size, copy);
        *out = copy;
    }
    return true;
}

void MultiBlocksMemoryFileData::Unlock(void* pointer)
{
    if (pointer != nullptr && (m_Blocks.empty() || pointer != m_Blocks[0]))
        FreeWithLabel(pointer, GetLabel());
    m_Mutex.Unlock();
}

UInt64 MultiBlocksMemoryFileData::Read(UInt64 position, UInt64 size, void* buffer)
{
    ScopedMutexLock lock(m_Mutex);
    if (position >= m_Size)
        return 0;
    size = std::min(size, m_Size - position);
    UInt8* out = static_cast<UInt8*>(buffer);
    UInt64 done = 0;
    while (done < size)
    {
        const UInt64 at = position + done;
        // With 8192-byte blocks, reading 500 bytes at 8000 takes 192 bytes from block 0 and then
        // 308 from block 1.
        const size_t block = static_cast<size_t>(at / m_BlockSize);
        const UInt64 offset = at % m_BlockSize;
        const UInt64 piece = std::min(size - done, m_BlockSize - offset);
        if (block < m_Blocks.size() && m_Blocks[block] != nullptr)
            memcpy(out + done, m_Blocks[block] + offset, piece);
        else
            memset(out + done, 0, piece);
        done += piece;
    }
    return size;
}

UInt64 MultiBlocksMemoryFileData::Write(UInt64 position, UInt64 size, const void* data)
{
    ScopedMutexLock lock(m_Mutex);
    if (size == 0)
        return 0;
    // An end exactly on a block edge asks for one spare entry: 8192 bytes at 0 need 2 entries, and
    // only the first gets a block.
    const size_t needed = static_cast<size_t>((position + size) / m_BlockSize + 1);
    if (m_Blocks.size() < needed && !m_Blocks.resize_initialized(needed, nullptr))
        return 0;
    const UInt8* in = static_cast<const UInt8*>(data);
    UInt64 done = 0;
    while (done < size)
    {
        const UInt64 at = position + done;
        const size_t block = static_cast<size_t>(at / m_BlockSize);
        const UInt64 offset = at % m_BlockSize;
        const UInt64 piece = std::min(size - done, m_BlockSize - offset);
        if (m_Blocks[block] == nullptr)
        {
            m_Blocks[block] = static_cast<UInt8*>(AllocateWithLabel(static_cast<size_t>(m_BlockSize), 16, GetLabel()));
            // Out of memory (the allocator reported it): the write ends with
            // what was written so far.
            if (m_Blocks[block] == nullptr)
                break;
            // The piece may cover only part of the block; the rest must read as zeros.
            memset(m_Blocks[block], 0, static_cast<size_t>(m_BlockSize));
        }
        memcpy(m_Blocks[block] + offset, in + done, piece);
        done += piece;
    }
    // An overwrite inside the file leaves its length alone.
    m_Size = std::max(m_Size, position + done);
    return done;
}

void MultiBlocksMemoryFileData::SetSize(UInt64 size)
{
    ScopedMutexLock lock(m_Mutex);
    const size_t keep = static_cast<size_t>((size + m_BlockSize - 1) / m_BlockSize);
    for (size_t i = keep; i < m_Blocks.size(); ++i)
    {
        if (m_Blocks[i] != nullptr)
            FreeWithLabel(m_Blocks[i], GetLabel());
    }
    if (m_Blocks.size() > keep)
        m_Blocks.resize_initialized(keep);
    // Bytes past the new end inside the last kept block read as zeros again
    // when the file grows later.
    if (size < m_Size && keep > 0 && m_Blocks.size() >= keep && m_Blocks[keep - 1] != nullptr)
    {
        // Shrinking to 10000 with 8192-byte blocks keeps 2 blocks; offset is 1808, so the last
        // 6384 bytes of block 1 are cleared. At an exact multiple, offset equals the block size
        // and nothing is cleared.
        const UInt64 offset = size - UInt64(keep - 1) * m_BlockSize;
        memset(m_Blocks[keep - 1] + offset, 0, static_cast<size_t>(m_BlockSize - offset));
    }
    m_Size = size;
}

UInt64 MultiBlocksMemoryFileData::GetSize()
{
    ScopedMutexLock lock(m_Mutex);
    return m_Size;
}

MemoryFileData* MultiBlocksMemoryFileData::Clone()
{
    ScopedMutexLock lock(m_Mutex);
    MultiBlocksMemoryFileData* copy = NewWithLabel<MultiBlocksMemoryFileData>(kMemFile, kMemFile, m_BlockSize);
    // Out of memory (the allocator reported it): no copy.
    if (copy == nullptr)
        return nullptr;
    if (!copy->m_Blocks.resize_initialized(m_Blocks.size(), nullptr))
    {
        DeleteWithLabel(copy, kMemFile);
        return nullptr;
    }
    for (size_t i = 0; i < m_Blocks.size(); ++i)
    {
        if (m_Blocks[i] == nullptr)
            continue;
        copy->m_Blocks[i] = static_cast<UInt8*>(AllocateWithLabel(static_cast<size_t>(m_BlockSize), 16, kMemFile));
        if (copy->m_Blocks[i] == nullptr)
        {
            // The destructor skips null entries, so a half-filled copy can be deleted at this
            // point.
            DeleteWithLabel(copy, kMemFile);
            return nullptr;
        }
        memcpy(copy->m_Blocks[i], m_Blocks[i], static_cast<size_t>(m_BlockSize));
    }
    copy->m_Size = m_Size;
    return copy;
}
