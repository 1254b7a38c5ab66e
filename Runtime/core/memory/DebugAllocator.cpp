/*
 * Gives each allocation an anonymous mapping and writes a 16-byte header just below the block,
 * from which later calls recover its size and mapping start. MapFresh keeps moving an atomic
 * address hint upward, so freed addresses are not readily reused and stale pointers tend to fault.
 * The mutex covers the statistics alone; mapping and unmapping run outside it.
 */
#include "Runtime/core/memory/DebugAllocator.h"

#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

DebugAllocator::DebugAllocator(const char* name, int guardMode)
    : BaseAllocator(name), m_PageSize(static_cast<size_t>(sysconf(_SC_PAGESIZE))), m_Granularity(m_PageSize),
      m_GuardMode(guardMode), m_NextAddressHint(0)
{
    // The probe shows where the kernel currently places mappings, and hints start one page above
    // it. If it fails, the hint stays 0 and the kernel picks the first address.
    void* probe = mmap(nullptr, m_PageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe != MAP_FAILED)
    {
        m_NextAddressHint.store(reinterpret_cast<UInt64>(probe) + m_PageSize);
        munmap(probe, m_PageSize);
    }
}

DebugAllocator::~DebugAllocator() {}

void* DebugAllocator::MapFresh(size_t size)
{
    for (int attempt = 0; attempt <= 32; ++attempt)
    {
        // Attempt 0 advances by the size alone; later attempts skip 1, 3, 7 and more extra pages
        // to jump past occupied ranges.
        UInt64 advance = AlignSize(size + (m_PageSize << attempt) - m_PageSize, m_Granularity);
        UInt64 hint = m_NextAddressHint.fetch_add(advance);
        void* mapping =
            mmap(reinterpret_cast<void*>(hint), size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED)
            continue;
        // Without MAP_FIXED the hint is not binding. A mapping well below it could reuse a freed
        // range, so it is dropped and retried.
        if (reinterpret_cast<UInt64>(mapping) + m_Granularity >= hint)
            return mapping;
        munmap(mapping, size);
    }
    return nullptr;
}

void* DebugAllocator::Allocate(size_t size, int alignment)
{
    // Leaves room for guard page, header and alignment padding. With 4096-byte pages, size 100 and
    // alignment 16 give 8323, cut to 8192.
    size_t mappingSize = (size + alignment + 2 * m_PageSize + 15) & ~(m_PageSize - 1);
    if (mappingSize < size)
        return nullptr;
    // Distance and slack are kept in 16 bits each; larger alignments could not
    // be unmapped correctly.
    if (mappingSize - size > 0xFFFF)
        return nullptr;
    UInt8* mapping = static_cast<UInt8*>(MapFresh(mappingSize));
    if (mapping == nullptr)
        return nullptr;
    UInt8* mappingEnd = mapping + mappingSize;
    // Rounds down, so alignment must be a power of two. In the 100-byte example offset 3996
    // becomes 3984, leaving 12 bytes before the guard page.
    UInt8* block = reinterpret_cast<UInt8*>(reinterpret_cast<uintptr_t>(mappingEnd - m_PageSize - size) &
                                            ~static_cast<uintptr_t>(alignment - 1));
    if (m_GuardMode == kGuardInaccessible)
    {
        mprotect(mappingEnd - m_PageSize, m_PageSize, PROT_NONE);
        madvise(mappingEnd - m_PageSize, m_PageSize, MADV_DONTNEED);
    }
    else if (m_GuardMode == kGuardReadOnly)
    {
        // Reads past the end still succeed in this mode; writes fault.
        mprotect(mappingEnd - m_PageSize, m_PageSize, PROT_READ);
    }
    Header* header = HeaderOf(block);
    header->size = size;
    header->distance = static_cast<UInt16>(block - mapping);
    header->mappingSlack = static_cast<UInt16>(mappingSize - size);
    header->tag = kTag;

    ScopedMutexLock lock(m_Mutex);
    RegisterAllocationData(size, mappingSize - size);
    m_BytesReserved += mappingSize;
    return block;
}

void DebugAllocator::Deallocate(void* pointer)
{
    if (pointer == nullptr)
        return;
    // The header lies inside the mapping, so everything needed from it is read before munmap.
    Header* header = HeaderOf(pointer);
    size_t size = header->size;
    size_t mappingSize = size + header->mappingSlack;
    UInt8* mapping = static_cast<UInt8*>(pointer) - header->distance;
    {
        ScopedMutexLock lock(m_Mutex);
        RegisterDeallocationData(size, mappingSize - size);
        m_BytesReserved -= mappingSize;
    }
    munmap(mapping, mappingSize);
}

void* DebugAllocator::Reallocate(void* pointer, size_t size, int alignment)
{
    if (pointer == nullptr)
        return Allocate(size, alignment);
    // Nothing is resized in place, even when shrinking.
    return MoveToNewBlock(pointer, HeaderOf(pointer)->size, size, alignment, *this);
}

bool DebugAllocator::Contains(const void* pointer)
{
    if (pointer == nullptr || !IsAlignedTo(pointer, 16))
        return false;
    // The header of a block freed here lies in a mapping that is gone, and a
    // foreign pointer's 16 bytes before it may lie in a guard page or in no
    // mapping at all: read them through the kernel, which reports an
    // unreadable address instead of faulting.
    Header header;
    iovec local = {&header, sizeof(header)};
    iovec remote = {HeaderOf(pointer), sizeof(header)};
    if (process_vm_readv(getpid(), &local, 1, &remote, 1, 0) != static_cast<ssize_t>(sizeof(header)))
        return false;
    return header.tag == kTag;
}

size_t DebugAllocator::GetPtrSize(const void* pointer)
{
    return static_cast<size_t>(HeaderOf(pointer)->size);
}
