/*
 * Hands out pages that are freed together: AllocatePage claims an index, gets the memory and
 * records it in the entry EntryFor finds, and ReleaseAll walks the claimed indexes to free what
 * was recorded. PageBuffer only borrows its page: dropping or replacing one frees nothing, and its
 * pointer dangles once the owner's ReleaseAll has run.
 */
#include "Runtime/core/memory/PageAllocator.h"

#include <cstdio>
#include <cstring>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/FormatString.h"

PageAllocator::PageAllocator(const char* name, MemoryLabel label) : m_Label(label), m_Name(name), m_PageCount(0)
{
    for (std::atomic<void**>& chunk : m_Chunks)
        chunk.store(nullptr, std::memory_order_relaxed);
}

PageAllocator::~PageAllocator()
{
    // The pages go first, because ReleaseAll reaches those past the first 64 through the tables
    // freed below.
    ReleaseAll();
    for (std::atomic<void**>& chunk : m_Chunks)
        if (void** table = chunk.load())
            FreeWithLabel(table, m_Label);
}

void** PageAllocator::EntryFor(SInt32 index)
{
    // Index 130, for example, is slot 2 of chunk 2. Chunk 0 is m_FirstPages, so m_Chunks[0] stays
    // null.
    const SInt32 chunk = index / kChunkPages;
    const SInt32 slot = index % kChunkPages;
    if (chunk == 0)
        return &m_FirstPages[slot];
    void** table = m_Chunks[chunk].load(std::memory_order_acquire);
    if (table == nullptr)
    {
        // Threads adding pages may reach a new chunk together: one table wins.
        void** fresh = static_cast<void**>(AllocateWithLabel(sizeof(void*) * kChunkPages, alignof(void*), m_Label));
        if (fresh == nullptr)
            return nullptr;
        // Cleared: an index whose chunk could not be had at first is left
        // null for ReleaseAll once another one made the chunk.
        memset(fresh, 0, sizeof(void*) * kChunkPages);
        // When another thread was first, the failed exchange loads its table into `table`, so the
        // loser frees its own and uses that one.
        if (m_Chunks[chunk].compare_exchange_strong(table, fresh, std::memory_order_acq_rel))
            table = fresh;
        else
            FreeWithLabel(fresh, m_Label);
    }
    return &table[slot];
}

void* PageAllocator::AllocatePage(size_t size)
{
    // A plain increment could push the count past kMaxPages. Here a failed exchange reloads index,
    // and the limit is tested again before the next try.
    SInt32 index = m_PageCount.load();
    do
    {
        if (index >= kMaxPages)
        {
            // Pages are counted, not bytes: the reported 8192 x 32768 bytes (256 MiB) assumes
            // pages of the default size.
            core::string limit = FormatBytes(static_cast<SInt64>(kMaxPages) * kDefaultPageSize);
            char text[256];
            snprintf(text, sizeof(text), "%s Page Allocator out of memory. Maximum allowed memory: %s", m_Name,
                     limit.c_str());
            LogMessage(text, 0, __FILE__, __LINE__, kLogModeError, 0);
            return nullptr;
        }
    } while (!m_PageCount.compare_exchange_weak(index, index + 1));
    void* page = AllocateWithLabel(size, 128, m_Label);
    void** entry = EntryFor(index);
    if (entry == nullptr)
    {
        // The index stays counted with a null entry, which ReleaseAll skips.
        FreeWithLabel(page, m_Label);
        return nullptr;
    }
    *entry = page;
    return page;
}

void PageAllocator::ReleaseAll()
{
    SInt32 count = m_PageCount.load();
    for (SInt32 i = 0; i < count && i < kMaxPages; ++i)
    {
        void** entry = i < kChunkPages ? &m_FirstPages[i] : nullptr;
        if (entry == nullptr)
            if (void** table = m_Chunks[i / kChunkPages].load())
                entry = &table[i % kChunkPages];
        if (entry == nullptr)
            continue;
        FreeWithLabel(*entry, m_Label);
        *entry = nullptr;
    }
    // The chunk tables stay for the next round of pages.
    m_PageCount.store(0);
}

void PageBuffer::Clear()
{
    page = nullptr;
    used = 0;
    capacity = 0;
}

void PageBuffer::Init(PageAllocator* allocator)
{
    owner = allocator;
    Clear();
    NewPage(PageAllocator::kDefaultPageSize);
}

void PageBuffer::NewPage(size_t size)
{
    page = static_cast<UInt8*>(owner->AllocatePage(size));
    used = 0;
    capacity = page != nullptr ? static_cast<SInt32>(size) : 0;
}
