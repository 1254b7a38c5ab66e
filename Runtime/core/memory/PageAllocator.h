#pragma once

#include <atomic>

#include "Runtime/core/Types.h"
#include "Runtime/core/memory/MemoryLabel.h"

// Large pages for one owner (per-frame command builders, the render-node
// queue). Several threads may add pages; ReleaseAll must run when nobody
// uses the allocator.
class PageAllocator
{
public:
    enum
    {
        kMaxPages = 8192,
        kDefaultPageSize = 32768,
        // The page table comes in chunks, the first inside the allocator and
        // the others made when the pages reach them.
        kChunkPages = 64,
        kChunkCount = kMaxPages / kChunkPages,
    };

    PageAllocator(const char* name, MemoryLabel label);
    ~PageAllocator();
    PageAllocator(const PageAllocator&) = delete;
    PageAllocator& operator=(const PageAllocator&) = delete;

    // A page of size bytes (128-byte aligned), or null when all pages are
    // taken.
    void* AllocatePage(size_t size);
    void ReleaseAll();

    int GetPageCount() const { return m_PageCount.load(); }

private:
    MemoryLabel m_Label;
    const char* m_Name;
    // The table entry of a page index; null when its chunk cannot be had.
    void** EntryFor(SInt32 index);

    // Only the first m_PageCount entries are ever read, so the table is not
    // cleared on construction. A whole table (64 KB, made for every
    // render-node queue, twice a camera a frame) would be a block the
    // low-level allocator maps and unmaps each time.
    void* m_FirstPages[kChunkPages];
    std::atomic<void**> m_Chunks[kChunkCount];
    std::atomic<SInt32> m_PageCount;
};

// A bump buffer over the pages of a PageAllocator.
struct PageBuffer
{
    UInt8* page;
    SInt32 used;
    SInt32 capacity;
    PageAllocator* owner;

    void Clear();
    // Takes the first page (32768 bytes).
    void Init(PageAllocator* allocator);
    // Moves to a fresh page of size bytes.
    void NewPage(size_t size);
};
