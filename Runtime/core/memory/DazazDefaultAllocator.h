#pragma once

#include <cstring>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/core/memory/LowLevelAllocator.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/threads/SpinLock.h"

// The general-purpose engine allocator over the C library: any power-of-two
// alignment, the block's size from its header, usage counters, and an exact
// answer to whether it handed out a pointer (a radix table of 16-byte granules
// per 4 GiB address region). Thread-safe.
template <class LLAllocator> class DazazDefaultAllocator : public BaseAllocator
{
public:
    explicit DazazDefaultAllocator(const char* name);
    ~DazazDefaultAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* pointer, size_t size, int alignment) override;
    void Deallocate(void* pointer) override;
    // Contains and Deallocate under one lock.
    bool TryDeallocate(void* pointer) override;
    bool Contains(const void* pointer) override;
    size_t GetPtrSize(const void* pointer) override;

    // Regions in use and table nodes allocated (for tests of the address table).
    int GetRegionCount();
    int GetTableNodeCount();

    enum
    {
        kInlineRegionCount = 5,
        // Bookkeeping counted per block: the header plus the padding that
        // alignment 16 can need.
        kBlockOverhead = 23,
    };

private:
    struct LeafNode
    {
        UInt64 count;
        UInt32 bits[16];
    };
    struct ThirdNode
    {
        UInt64 count;
        LeafNode* children[32];
    };
    struct SecondNode
    {
        UInt64 count;
        ThirdNode* children[128];
    };
    struct RootNode
    {
        UInt64 count;
        SecondNode* children[128];
    };
    struct Region
    {
        UInt32 key; // the high 32 bits of the addresses the region covers
        RootNode* root;
    };

    Region* FindRegion(uintptr_t address);
    Region* FindOrClaimRegion(uintptr_t address);
    void RegisterAllocation(const void* user, size_t size);
    // Takes the lock; false when no region could take the pointer.
    bool RegisterLocked(const void* user, size_t size);
    void UnregisterAllocation(const void* user, size_t size);
    // Under the lock. False when the pointer was not recorded (the counters
    // change anyway).
    bool UnregisterLocked(const void* user, size_t size);
    bool ContainsLocked(uintptr_t address);
    // Frees the table of regions past the first five once none is in use.
    void ReleaseEmptyExtraRegions();
    template <class T> T* NewNode();
    template <class T> void FreeNode(T* node);

    // Table nodes allocated and not yet freed (for tests of the table).
    int m_TableNodeCount;

    Region m_Regions[kInlineRegionCount];
    // Linux places thread arenas and mappings anywhere in a 47-bit address
    // space, so regions past the first five go to a growable table.
    Region* m_ExtraRegions;
    int m_ExtraRegionCount;
    int m_ExtraRegionCapacity;
    // Taken twice per allocate-free pair; nothing under it calls back into an
    // engine allocator (messages are logged after it is let go).
    SpinMutex m_Lock;
};

// The member definitions follow the class so that tests can run the table over
// a low-level allocator of their own; the engine's instance is compiled once.

template <class LL>
DazazDefaultAllocator<LL>::DazazDefaultAllocator(const char* name)
    : BaseAllocator(name), m_TableNodeCount(0), m_ExtraRegions(nullptr), m_ExtraRegionCount(0), m_ExtraRegionCapacity(0)
{
    memset(m_Regions, 0, sizeof(m_Regions));
}

template <class LL> DazazDefaultAllocator<LL>::~DazazDefaultAllocator()
{
    // The tables stay: blocks may outlive the allocator.
}

template <class LL> void* DazazDefaultAllocator<LL>::Allocate(size_t size, int alignment)
{
    void* raw = LL::Malloc(PaddedBlockHeader::RawSize(size, alignment));
    if (raw == nullptr)
        return nullptr;
    void* user = PaddedBlockHeader::Write(raw, size, alignment);
    RegisterAllocation(user, size);
    return user;
}

template <class LL> void DazazDefaultAllocator<LL>::Deallocate(void* user)
{
    if (user == nullptr)
        return;
    void* raw = PaddedBlockHeader::Raw(user);
    UnregisterAllocation(user, PaddedBlockHeader::Size(user));
    LL::Free(raw);
}

template <class LL> bool DazazDefaultAllocator<LL>::TryDeallocate(void* user)
{
    if (user == nullptr || (reinterpret_cast<uintptr_t>(user) & 7) != 0)
        return false;
    {
        ScopedSpinMutexLock lock(m_Lock);
        if (!ContainsLocked(reinterpret_cast<uintptr_t>(user)))
            return false;
        UnregisterLocked(user, PaddedBlockHeader::Size(user));
    }
    LL::Free(PaddedBlockHeader::Raw(user));
    return true;
}

template <class LL> void* DazazDefaultAllocator<LL>::Reallocate(void* user, size_t size, int alignment)
{
    if (user == nullptr)
        return Allocate(size, alignment);
    size_t oldPad = PaddedBlockHeader::Pad(user);
    size_t oldSize = PaddedBlockHeader::Size(user);
    UnregisterAllocation(user, oldSize);
    UInt8* raw = static_cast<UInt8*>(
        LL::Realloc(static_cast<UInt8*>(user) - 8 - oldPad, PaddedBlockHeader::RawSize(size, alignment)));
    if (raw == nullptr)
    {
        // The old block stays valid and belongs to the caller.
        RegisterAllocation(user, oldSize);
        return nullptr;
    }
    size_t newPad = PaddedBlockHeader::PadFor(raw, alignment);
    if (newPad != oldPad)
        memmove(raw + newPad + 8, raw + oldPad + 8, oldSize < size ? oldSize : size);
    void* fresh = PaddedBlockHeader::Write(raw, size, alignment);
    RegisterAllocation(fresh, size);
    return fresh;
}

template <class LL> size_t DazazDefaultAllocator<LL>::GetPtrSize(const void* user)
{
    return PaddedBlockHeader::Size(user);
}

template <class LL> template <class T> T* DazazDefaultAllocator<LL>::NewNode()
{
    T* node = static_cast<T*>(ZeroAllocateGuarded(1, sizeof(T)));
    if (node != nullptr)
    {
        m_BookkeepingBytes += sizeof(T);
        ++m_TableNodeCount;
    }
    return node;
}

template <class LL> template <class T> void DazazDefaultAllocator<LL>::FreeNode(T* node)
{
    m_BookkeepingBytes -= sizeof(T);
    --m_TableNodeCount;
    free(node);
}

template <class LL> typename DazazDefaultAllocator<LL>::Region* DazazDefaultAllocator<LL>::FindRegion(uintptr_t address)
{
    // A region is in use while it has a root; an empty region may be claimed
    // again for another key, so at most one region in use has a given key.
    UInt32 key = static_cast<UInt32>(static_cast<UInt64>(address) >> 32);
    for (Region& region : m_Regions)
        if (region.root != nullptr && region.key == key)
            return &region;
    for (int i = 0; i < m_ExtraRegionCount; ++i)
        if (m_ExtraRegions[i].root != nullptr && m_ExtraRegions[i].key == key)
            return &m_ExtraRegions[i];
    return nullptr;
}

template <class LL>
typename DazazDefaultAllocator<LL>::Region* DazazDefaultAllocator<LL>::FindOrClaimRegion(uintptr_t address)
{
    Region* region = FindRegion(address);
    if (region != nullptr)
        return region;
    UInt32 key = static_cast<UInt32>(static_cast<UInt64>(address) >> 32);
    for (Region& candidate : m_Regions)
        if (candidate.root == nullptr)
        {
            candidate.key = key;
            return &candidate;
        }
    for (int i = 0; i < m_ExtraRegionCount; ++i)
        if (m_ExtraRegions[i].root == nullptr)
        {
            m_ExtraRegions[i].key = key;
            return &m_ExtraRegions[i];
        }
    if (m_ExtraRegionCount == m_ExtraRegionCapacity)
    {
        int capacity = m_ExtraRegionCapacity == 0 ? 8 : m_ExtraRegionCapacity * 2;
        Region* grown = static_cast<Region*>(ZeroAllocateGuarded(capacity, sizeof(Region)));
        if (grown == nullptr)
            return nullptr;
        if (m_ExtraRegions != nullptr)
        {
            memcpy(grown, m_ExtraRegions, m_ExtraRegionCount * sizeof(Region));
            free(m_ExtraRegions);
            m_BookkeepingBytes -= m_ExtraRegionCapacity * sizeof(Region);
        }
        m_BookkeepingBytes += capacity * sizeof(Region);
        m_ExtraRegions = grown;
        m_ExtraRegionCapacity = capacity;
    }
    Region* claimed = &m_ExtraRegions[m_ExtraRegionCount++];
    claimed->key = key;
    claimed->root = nullptr;
    return claimed;
}

template <class LL> void DazazDefaultAllocator<LL>::RegisterAllocation(const void* user, size_t size)
{
    if (!RegisterLocked(user, size))
        LogMessage("Using memoryadresses from more that 16GB of memory", 0, __FILE__, 120, kLogModeError, 0);
}

template <class LL> bool DazazDefaultAllocator<LL>::RegisterLocked(const void* user, size_t size)
{
    ScopedSpinMutexLock lock(m_Lock);
    RegisterAllocationData(size, kBlockOverhead);
    m_BytesReserved += size + kBlockOverhead;

    uintptr_t address = reinterpret_cast<uintptr_t>(user);
    Region* region = FindOrClaimRegion(address);
    if (region == nullptr)
        return false;
    if (region->root == nullptr && (region->root = NewNode<RootNode>()) == nullptr)
        return true;
    RootNode* root = region->root;
    SecondNode*& second = root->children[(address >> 25) & 127];
    if (second == nullptr && (second = NewNode<SecondNode>()) == nullptr)
        return true;
    ThirdNode*& third = second->children[(address >> 18) & 127];
    if (third == nullptr && (third = NewNode<ThirdNode>()) == nullptr)
        return true;
    LeafNode*& leaf = third->children[(address >> 13) & 31];
    if (leaf == nullptr && (leaf = NewNode<LeafNode>()) == nullptr)
        return true;
    UInt32& word = leaf->bits[(address >> 9) & 15];
    UInt32 bit = 1u << ((address >> 4) & 31);
    if ((word & bit) != 0)
        return true;
    word |= bit;
    ++leaf->count;
    ++third->count;
    ++second->count;
    ++root->count;
    return true;
}

template <class LL> void DazazDefaultAllocator<LL>::UnregisterAllocation(const void* user, size_t size)
{
    ScopedSpinMutexLock lock(m_Lock);
    UnregisterLocked(user, size);
}

template <class LL> bool DazazDefaultAllocator<LL>::UnregisterLocked(const void* user, size_t size)
{
    RegisterDeallocationData(size, kBlockOverhead);
    m_BytesReserved -= size + kBlockOverhead;

    uintptr_t address = reinterpret_cast<uintptr_t>(user);
    Region* region = FindRegion(address);
    if (region == nullptr)
        return false;
    RootNode* root = region->root;
    SecondNode*& second = root->children[(address >> 25) & 127];
    if (second == nullptr)
        return false;
    ThirdNode*& third = second->children[(address >> 18) & 127];
    if (third == nullptr)
        return false;
    LeafNode*& leaf = third->children[(address >> 13) & 31];
    if (leaf == nullptr)
        return false;
    UInt32& word = leaf->bits[(address >> 9) & 15];
    UInt32 bit = 1u << ((address >> 4) & 31);
    if ((word & bit) == 0)
        return false;
    word &= ~bit;
    if (--leaf->count == 0)
    {
        FreeNode(leaf);
        leaf = nullptr;
    }
    if (--third->count == 0)
    {
        FreeNode(third);
        third = nullptr;
    }
    if (--second->count == 0)
    {
        FreeNode(second);
        second = nullptr;
    }
    if (--root->count == 0)
    {
        FreeNode(root);
        region->root = nullptr;
        if (region >= m_ExtraRegions && region < m_ExtraRegions + m_ExtraRegionCount)
            ReleaseEmptyExtraRegions();
    }
    return true;
}

template <class LL> void DazazDefaultAllocator<LL>::ReleaseEmptyExtraRegions()
{
    for (int i = 0; i < m_ExtraRegionCount; ++i)
        if (m_ExtraRegions[i].root != nullptr)
            return;
    free(m_ExtraRegions);
    m_BookkeepingBytes -= m_ExtraRegionCapacity * sizeof(Region);
    m_ExtraRegions = nullptr;
    m_ExtraRegionCount = 0;
    m_ExtraRegionCapacity = 0;
}

template <class LL> bool DazazDefaultAllocator<LL>::Contains(const void* user)
{
    // Blocks start 8 bytes after an address of the C library's 16-byte grid
    // or later, at least 8-aligned; a granule holds at most one block start.
    uintptr_t address = reinterpret_cast<uintptr_t>(user);
    if (user == nullptr || (address & 7) != 0)
        return false;
    ScopedSpinMutexLock lock(m_Lock);
    return ContainsLocked(address);
}

template <class LL> bool DazazDefaultAllocator<LL>::ContainsLocked(uintptr_t address)
{
    Region* region = FindRegion(address);
    if (region == nullptr)
        return false;
    SecondNode* second = region->root->children[(address >> 25) & 127];
    if (second == nullptr)
        return false;
    ThirdNode* third = second->children[(address >> 18) & 127];
    if (third == nullptr)
        return false;
    LeafNode* leaf = third->children[(address >> 13) & 31];
    if (leaf == nullptr)
        return false;
    return (leaf->bits[(address >> 9) & 15] & (1u << ((address >> 4) & 31))) != 0;
}

template <class LL> int DazazDefaultAllocator<LL>::GetRegionCount()
{
    ScopedSpinMutexLock lock(m_Lock);
    int count = 0;
    for (const Region& region : m_Regions)
        count += region.root != nullptr;
    for (int i = 0; i < m_ExtraRegionCount; ++i)
        count += m_ExtraRegions[i].root != nullptr;
    return count;
}

template <class LL> int DazazDefaultAllocator<LL>::GetTableNodeCount()
{
    ScopedSpinMutexLock lock(m_Lock);
    return m_TableNodeCount;
}

extern template class DazazDefaultAllocator<LowLevelAllocator>;
