#include "Runtime/core/memory/MemoryPool.h"

#include <cstdio>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"

MemoryPool::MemoryPool(MemoryLabel label, bool, const char*, int blockSize, int bubbleSize, int alignment)
    : m_BlockSize(blockSize < 8 ? 8 : blockSize), m_BubbleSize((bubbleSize + 4095) & ~4095), m_BlocksPerBubble(0),
      m_Bubbles(label), m_FreeList(nullptr), m_Alignment(alignment), m_Label(label)
{
    m_BlocksPerBubble = m_BubbleSize / m_BlockSize;
}

MemoryPool::~MemoryPool()
{
    DeallocateAll();
}

void MemoryPool::AddBubble()
{
    UInt8* bubble = static_cast<UInt8*>(AllocateWithLabel(static_cast<size_t>(m_BubbleSize), m_Alignment, m_Label));
    if (bubble == nullptr)
    {
        LogMessage("out of memory!", 0, __FILE__, __LINE__, kLogModeError, 0);
        return;
    }
    if (m_BlocksPerBubble == 0)
    {
        // A bubble smaller than a block holds no block.
        FreeWithLabel(bubble, m_Label);
        return;
    }
    m_Bubbles.push_back(bubble);
    // Fresh blocks go out in ascending address order, before blocks freed
    // earlier.
    for (int i = 0; i < m_BlocksPerBubble - 1; ++i)
        *reinterpret_cast<void**>(bubble + i * m_BlockSize) = bubble + (i + 1) * m_BlockSize;
    *reinterpret_cast<void**>(bubble + (m_BlocksPerBubble - 1) * m_BlockSize) = m_FreeList;
    m_FreeList = bubble;
}

void* MemoryPool::Allocate(size_t size)
{
    if (size > static_cast<size_t>(m_BlockSize))
    {
        char text[128];
        snprintf(text, sizeof(text), "requested larger amount than block size! requested: %d, blocksize: %d",
                 static_cast<int>(size), m_BlockSize);
        LogMessage(text, 0, __FILE__, __LINE__, kLogModeError, 0);
        return nullptr;
    }
    if (m_FreeList == nullptr)
        AddBubble();
    if (m_FreeList == nullptr)
        return nullptr;
    void* block = m_FreeList;
    m_FreeList = *static_cast<void**>(block);
    return block;
}

void MemoryPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    *static_cast<void**>(block) = m_FreeList;
    m_FreeList = block;
}

void MemoryPool::DeallocateAll()
{
    for (void* bubble : m_Bubbles)
        FreeWithLabel(bubble, m_Label);
    m_Bubbles.clear_dealloc();
    m_FreeList = nullptr;
}

namespace
{
dynamic_array<MemoryPool*>* s_PoolList = nullptr;

void CreatePoolList(void*)
{
    if (s_PoolList == nullptr)
        s_PoolList = NewWithLabel<dynamic_array<MemoryPool*>>(kMemPoolAlloc, kMemPoolAlloc);
}

void DestroyPoolList(void*)
{
    CleanupPoolList();
}

InitCleanupRegistration s_PoolListRegistration(&CreatePoolList, &DestroyPoolList, 0);
} // namespace

void RegisterPool(MemoryPool* pool)
{
    CreatePoolList(nullptr);
    if (s_PoolList != nullptr)
        s_PoolList->push_back(pool);
}

void CleanupPoolList()
{
    if (s_PoolList == nullptr)
        return;
    for (MemoryPool*& pool : *s_PoolList)
    {
        DeleteWithLabel(pool, kMemPoolAlloc);
        pool = nullptr;
    }
    DeleteWithLabel(s_PoolList, kMemPoolAlloc);
    s_PoolList = nullptr;
}

size_t GetRegisteredPoolCount()
{
    return s_PoolList != nullptr ? s_PoolList->size() : 0;
}
