#include "Runtime/core/memory/LowLevelAllocator.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <new>

// The allocation tracker (tools/alloc-tracker) defines this to hear which
// mappings are freed blocks kept for reuse (kept 1) and which hold a block
// again (kept 0); without the tracker it is null.
extern "C" void DazazAllocTrackerMappingKept(void* base, size_t length, int kept) __attribute__((weak));

namespace
{
size_t PageSize()
{
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

size_t MappingLength(size_t size)
{
    const size_t page = PageSize();
    return (size + LowLevelAllocator::kMappedBlockOffset + page - 1) & ~(page - 1);
}

size_t* MappingOf(const void* pointer)
{
    return reinterpret_cast<size_t*>(const_cast<char*>(static_cast<const char*>(pointer)) -
                                     LowLevelAllocator::kMappedBlockOffset);
}
// The whole mapping, which the block owns alone: advice on part of it would
// split it, and a split mapping can no longer be resized in one piece.
void AdviseMapping(void* base, size_t length)
{
#if defined(MADV_HUGEPAGE)
    (void)madvise(base, length, MADV_HUGEPAGE);
#else
    (void)base;
    (void)length;
#endif
}

void NoteKept(void* base, size_t length, int kept)
{
    if (DazazAllocTrackerMappingKept != nullptr)
        DazazAllocTrackerMappingKept(base, length, kept);
}

// Mappings of freed large blocks, kept for the next large request. A block
// freed and asked for again in a loop (a read buffer, a combine's vertex
// arrays, a parser's document) would otherwise fault every page of a fresh
// mapping in again, a few microseconds a page. A kept mapping serves a request
// of any size: the kernel resizes it in place or moves its pages, so the pages
// it has are not faulted again; one up to kMappingSpareFactor times as long as
// the request is taken as it is (HoldsWhole). Kept pages stay dirty: they are the
// process's memory until a request takes them, so what is kept is bounded in
// count and bytes, the oldest pushed out by a newer freed block; nothing
// gives them back on a timer.
class FreedMappings
{
public:
    static constexpr int kSlots = LowLevelAllocator::kKeptMappingSlots;
    static constexpr size_t kMaxBytes = LowLevelAllocator::kKeptMappingBytes;

    // A kept mapping for a block needing `length` bytes of mapping, or null:
    // the smallest at least that long, else the longest.
    bool Take(size_t length, void*& base, size_t& keptLength)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        int best = -1;
        for (int i = 0; i < m_Count; ++i)
        {
            const size_t l = m_Slots[i].length;
            if (best < 0)
                best = i;
            else if (l >= length ? (m_Slots[best].length < length || l < m_Slots[best].length)
                                 : (m_Slots[best].length < length && l > m_Slots[best].length))
                best = i;
        }
        if (best < 0)
            return false;
        base = m_Slots[best].base;
        keptLength = m_Slots[best].length;
        m_Bytes -= keptLength;
        for (int i = best; i + 1 < m_Count; ++i)
            m_Slots[i] = m_Slots[i + 1];
        --m_Count;
        return true;
    }

    // Keeps a freed mapping, pushing out the oldest while the bounds are
    // passed; false when the mapping alone passes them. The mappings pushed
    // out go into `evicted` for the caller to unmap outside the lock.
    bool Keep(void* base, size_t length, void* (&evicted)[kSlots], size_t (&evictedLength)[kSlots], int& evictedCount)
    {
        evictedCount = 0;
        if (length > kMaxBytes)
            return false;
        std::lock_guard<std::mutex> lock(m_Mutex);
        int drop = 0;
        while (m_Count - drop > 0 && (m_Count - drop == kSlots || m_Bytes + length > kMaxBytes))
        {
            evicted[evictedCount] = m_Slots[drop].base;
            evictedLength[evictedCount++] = m_Slots[drop].length;
            m_Bytes -= m_Slots[drop].length;
            ++drop;
        }
        for (int i = drop; i < m_Count; ++i)
            m_Slots[i - drop] = m_Slots[i];
        m_Count -= drop;
        m_Slots[m_Count++] = {base, length};
        m_Bytes += length;
        return true;
    }

    size_t Bytes()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Bytes;
    }

private:
    struct Slot
    {
        void* base;
        size_t length;
    };
    std::mutex m_Mutex;
    Slot m_Slots[kSlots] = {};
    int m_Count = 0;
    size_t m_Bytes = 0;
};

// Never destroyed: blocks are freed up to the process's last moment.
FreedMappings& Freed()
{
    alignas(FreedMappings) static unsigned char storage[sizeof(FreedMappings)];
    static FreedMappings* freed = new (storage) FreedMappings;
    return *freed;
}

// Whether a mapping of `mappingLength` bytes serves a block needing `length`
// bytes as it is, its whole length the block's room to grow into: when the
// block needs at least a quarter of it. Its spare pages are dirty already (a
// freed block's, or the block's own before it shrank); dropping them would
// give back at most three times the block, and a block grown back (an array
// doubling, a buffer refilled) would fault them in again one by one. A block
// needing less gets a mapping of its own length.
bool HoldsWhole(size_t mappingLength, size_t length)
{
    return mappingLength >= length && mappingLength / LowLevelAllocator::kMappingSpareFactor <= length;
}

// A mapping for a block needing `length` bytes: a kept one (resized unless it
// holds the block whole), else a fresh one; `mapped` is its length.
void* MapBlock(size_t length, size_t& mapped)
{
    void* kept = nullptr;
    size_t keptLength = 0;
    if (Freed().Take(length, kept, keptLength))
    {
        NoteKept(kept, keptLength, 0);
        if (HoldsWhole(keptLength, length))
        {
            mapped = keptLength;
            return kept;
        }
        void* resized = mremap(kept, keptLength, length, MREMAP_MAYMOVE);
        if (resized != MAP_FAILED)
        {
            mapped = length;
            return resized;
        }
        (void)munmap(kept, keptLength);
    }
    void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    mapped = length;
    return base == MAP_FAILED ? nullptr : base;
}
} // namespace

size_t LowLevelAllocator::KeptMappedBytes()
{
    return Freed().Bytes();
}

void* LowLevelAllocator::MallocMapped(size_t size)
{
    if (size > SIZE_MAX - kMappedBlockOffset - PageSize())
        return nullptr;
    size_t length = 0;
    void* base = MapBlock(MappingLength(size), length);
    if (base == nullptr)
        return nullptr;
    *static_cast<size_t*>(base) = length;
    if (size >= kLargePageAdviceSize)
        AdviseMapping(base, length);
    return static_cast<char*>(base) + kMappedBlockOffset;
}

void LowLevelAllocator::FreeMapped(void* pointer)
{
    if (pointer == nullptr)
        return;
    size_t* base = MappingOf(pointer);
    const size_t length = *base;
    void* evicted[FreedMappings::kSlots];
    size_t evictedLength[FreedMappings::kSlots];
    int evictedCount = 0;
    if (Freed().Keep(base, length, evicted, evictedLength, evictedCount))
        NoteKept(base, length, 1);
    else
        (void)munmap(base, length);
    for (int i = 0; i < evictedCount; ++i)
        (void)munmap(evicted[i], evictedLength[i]);
}

size_t LowLevelAllocator::MappedSize(const void* pointer)
{
    return *MappingOf(pointer) - kMappedBlockOffset;
}

void* LowLevelAllocator::ReallocMapped(void* pointer, size_t oldKey, size_t size, size_t key)
{
    if (pointer == nullptr)
        return Malloc(size, key);
    if (IsMapped(oldKey) && IsMapped(key))
    {
        // Within the mapping's room nothing changes; past it, or far under
        // it, the kernel resizes the mapping and moves the pages themselves:
        // nothing is copied.
        if (size > SIZE_MAX - kMappedBlockOffset - PageSize())
            return nullptr;
        size_t* base = MappingOf(pointer);
        const size_t length = MappingLength(size);
        if (HoldsWhole(*base, length))
            return pointer;
        void* moved = mremap(base, *base, length, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED)
            return nullptr;
        *static_cast<size_t*>(moved) = length;
        if (size >= kLargePageAdviceSize)
            AdviseMapping(moved, length);
        return static_cast<char*>(moved) + kMappedBlockOffset;
    }
    // From one road to the other.
    void* fresh = Malloc(size, key);
    if (fresh == nullptr)
        return nullptr;
    const size_t old = IsMapped(oldKey) ? MappedSize(pointer) : malloc_usable_size(pointer);
    memcpy(fresh, pointer, old < size ? old : size);
    Free(pointer, oldKey);
    return fresh;
}
