#pragma once

#include <cstring>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/core/memory/LowLevelAllocator.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/threads/BiasedSpinMutex.h"

// The general-purpose engine allocator over the C library: any power-of-two
// alignment, the block's size from its header, usage counters, and an exact
// answer to whether it handed out a pointer (a radix table of 16-byte granules
// per 4 GiB address region). Thread-safe.
//
// Threads must not queue on one lock per allocation: the table is split into
// shards by 64 MiB address span (the C library gives each thread arena spans
// of its own), each with its own lock and counters. A shard's lock guards the
// nodes below its second-level nodes, its counters and its entries in the
// root nodes (a 32 MiB span's second-level node belongs to the shard of its
// addresses). A thread whose block opens a new span builds its nodes with its
// own shard's lock and a span lock held, which only such threads take: they
// claim regions and make root nodes, which are published complete, so the
// other shards' lookups go on meanwhile. Nodes are freed and the region table
// grows only with every shard's lock held. Reads of the counters take every
// lock and sum the shards, so they are exact. Nodes that became empty are
// freed when the counters are read and at frame maintenance, so a span
// emptied and filled again does not rebuild its nodes each time. A block
// touches only its leaf's bit: a leaf is empty when its bits are, and the
// nodes above count their child nodes, which change at sweeps and when a span
// gets a new node.
//
// The class is final and its hot members are inline, so that the memory system
// can call them directly (and inline them) for the labels it routes here,
// instead of through the virtual table.
template <class LLAllocator> class DazazDefaultAllocator final : public BaseAllocator
{
public:
    explicit DazazDefaultAllocator(const char* name);
    ~DazazDefaultAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    // Allocate with the alignment widened already, for callers that inline it.
    inline __attribute__((always_inline)) void* AllocateBlock(size_t size, size_t alignment);
    void* Reallocate(void* pointer, size_t size, int alignment) override;
    void Deallocate(void* pointer) override;
    // Contains and Deallocate under one lock.
    bool TryDeallocate(void* pointer) override;
    // TryDeallocate's first step, for callers that inline it: frees a block
    // that the shard's cached leaf records, or that the table records when
    // the calling thread owns the shard's lock (walking under the same hold);
    // false, with nothing changed, for any other pointer.
    inline __attribute__((always_inline)) bool TryDeallocateInCachedLeaf(void* pointer);
    // TryDeallocate's second step: the table walk for an address outside the
    // shard's cached leaf (or not recorded).
    __attribute__((noinline)) bool TryDeallocateByWalk(void* user);
    bool Contains(const void* pointer) override;
    size_t GetPtrSize(const void* pointer) override;

    size_t GetAllocatedMemorySize() const override { return Totals().bytesInUse; }
    size_t GetReservedMemorySize() const override { return Totals().bytesReserved; }
    size_t GetPeakAllocatedMemorySize() const override { return Totals().peak; }
    size_t GetOverheadSize() const override { return Totals().bookkeeping; }
    int GetNumberOfAllocations() const override { return static_cast<int>(Totals().liveBlocks); }
    void FrameMaintenance(bool cleanup) override;

    // Regions in use and table nodes allocated (for tests of the address table).
    int GetRegionCount();
    int GetTableNodeCount();

    enum
    {
        kInlineRegionCount = 5,
        // Bookkeeping counted per block: the header plus the padding that
        // alignment 16 can need.
        kBlockOverhead = 23,
        kShardCount = 32,
    };

private:
    // One bit per 16-byte granule of an 8 KiB span: granule (address >> 4) &
    // 511 is bit (address >> 4) & 63 of word (address >> 10) & 7.
    struct LeafNode
    {
        // Not read: the bits tell whether the leaf is empty. The word keeps
        // the node's size, which the bookkeeping bytes count.
        UInt64 unused;
        UInt64 bits[8];
    };
    struct ThirdNode
    {
        // Leaves in use.
        UInt64 count;
        LeafNode* children[32];
    };
    struct SecondNode
    {
        // Third-level nodes in use.
        UInt64 count;
        ThirdNode* children[128];
    };
    struct RootNode
    {
        // Second-level nodes in use (they change under every lock only).
        UInt64 count;
        SecondNode* children[128];
    };
    struct Region
    {
        UInt32 key; // the high 32 bits of the addresses the region covers
        RootNode* root;
    };
    // One shard's lock and counters, apart from its neighbours' cache lines.
    // Reserved bytes and the per-block bookkeeping follow from the block
    // count (kBlockOverhead each), so a block changes two counters only.
    struct alignas(64) Shard
    {
        SInt64 liveBlocks;
        SInt64 bytesInUse;
        // The leaf last used in the shard and the 8 KiB span it covers
        // (address >> 13): blocks made and freed in turn land in one leaf,
        // and its walk is the dependent loads of the whole path. The leaf a
        // walk found before it is kept too, so that the blocks of a run that
        // crosses into the next span, or of two sizes the C library serves
        // from apart, find theirs without the walk. The shard's lock keeps
        // them still; every sweep forgets them.
        uintptr_t cachedLeafSpan;
        LeafNode* cachedLeaf;
        uintptr_t previousLeafSpan;
        LeafNode* previousLeaf;
        // Biased to the thread whose heap the shard's span belongs to, as
        // long as no other thread needs it. Its owner's fields share the
        // first cache line with the counters and the cached leaf.
        BiasedSpinMutex lock;
        // The second-level node last used in the shard and the 32 MiB span
        // it covers (address >> 25): a shard's lock keeps it still, and a
        // sweep that frees second-level nodes forgets every shard's.
        uintptr_t cachedSpan;
        SecondNode* cachedSecond;
        // Bytes of the shard's table nodes.
        SInt64 nodeBytes;
        SInt64 tableNodes;
        // A node of the shard became empty since the last sweep.
        bool emptied;
    };
    static_assert(sizeof(Shard) == 128, "a shard fills two cache lines");
    struct Sums
    {
        SInt64 liveBlocks;
        size_t bytesInUse;
        size_t bytesReserved;
        size_t bookkeeping;
        size_t peak;
        SInt64 tableNodes;
    };

    static Shard& ShardOf(Shard* shards, uintptr_t address) { return shards[(address >> 26) & (kShardCount - 1)]; }
    static constexpr uintptr_t kNoSpan = ~uintptr_t(0);
    // Under a shard's lock (or every lock).
    Region* FindRegion(uintptr_t address);
    // With every lock held: may grow the table of regions.
    Region* FindOrClaimRegion(uintptr_t address);
    // Under the span lock: a region not in use, claimed for the address's
    // key, without growing the region table; null when the table is full.
    Region* ClaimFreeRegion(uintptr_t address);
    // A region's root is set complete (release) and read with acquire: a
    // shard's lookup may run while another shard's thread claims a region.
    static RootNode* RootOf(const Region& region) { return __atomic_load_n(&region.root, __ATOMIC_ACQUIRE); }
    static void SetRoot(Region& region, RootNode* root) { __atomic_store_n(&region.root, root, __ATOMIC_RELEASE); }
    static UInt32 KeyOf(const Region& region) { return __atomic_load_n(&region.key, __ATOMIC_RELAXED); }
    static void SetKey(Region& region, UInt32 key) { __atomic_store_n(&region.key, key, __ATOMIC_RELAXED); }
    int ExtraRegionCount() const { return __atomic_load_n(&m_ExtraRegionCount, __ATOMIC_ACQUIRE); }
    SecondNode* FindSecond(uintptr_t address);
    // Under the shard's lock: FindSecond through the shard's cached node.
    SecondNode* SecondOf(Shard& shard, uintptr_t address)
    {
        uintptr_t span = address >> 25;
        if (span == shard.cachedSpan)
            return shard.cachedSecond;
        SecondNode* second = FindSecond(address);
        if (second != nullptr)
        {
            shard.cachedSpan = span;
            shard.cachedSecond = second;
        }
        return second;
    }
    // Inline in Allocate: a block's whole bookkeeping is one short locked
    // section, and a call around it would cost as much again. Only a block in
    // one of the shard's remembered leaves is recorded inline; the walk is out
    // of line, so that the inline part needs few registers.
    inline __attribute__((always_inline)) void RegisterAllocation(const void* user, size_t size);
    __attribute__((noinline, cold)) static void ReportUnrecordedBlock();
    // RegisterAllocation's path for an address outside the shard's
    // remembered leaves (and RegisterShared's for any address): entered with
    // the shard's lock held and the block counted; lets the lock go.
    __attribute__((noinline)) void RegisterOutsideCachedLeaf(Shard& shard, uintptr_t address, bool asOwner);
    // TryDeallocateInCachedLeaf's path for an address outside the shard's
    // remembered leaves: entered with the shard's lock held as its owner;
    // lets it go.
    __attribute__((noinline)) bool DeallocateByWalkAsOwner(Shard& shard, void* user);
    // RegisterAllocation when the calling thread does not own the shard's
    // lock: takes it the general way.
    __attribute__((noinline)) void RegisterShared(Shard& shard, uintptr_t address, size_t size);
    // Under the shard's lock: the second-level node of a span that has none
    // yet, made under the span lock with its region and root as needed. Null
    // when it could not be made; tableFull then says whether the region
    // table must grow first (RegisterInNewRegion).
    __attribute__((noinline)) SecondNode* AddSpanLocked(Shard& shard, uintptr_t address, bool& tableFull);
    // Register's path for a span that needs a region past the region table:
    // grows the table and builds the span with every lock held.
    __attribute__((noinline)) bool RegisterInNewRegion(Shard& shard, uintptr_t address);
    // Under the shard's lock.
    inline __attribute__((always_inline)) void InsertBelowSecond(Shard& shard, SecondNode* second, uintptr_t address);
    // The address's word in its leaf and its bit there.
    static UInt64& WordOf(LeafNode* leaf, uintptr_t address) { return leaf->bits[(address >> 10) & 7]; }
    static UInt64 BitOf(uintptr_t address) { return UInt64(1) << ((address >> 4) & 63); }
    // Word by word: right after a word was stored, a wider load across it
    // would wait for the store.
    static bool IsEmpty(const LeafNode* leaf)
    {
        const UInt64* bits = leaf->bits;
        return (bits[0] | bits[1] | bits[2] | bits[3] | bits[4] | bits[5] | bits[6] | bits[7]) == 0;
    }
    // Under the shard's lock: sets the address's bit.
    static void MarkInLeaf(LeafNode* leaf, uintptr_t address) { WordOf(leaf, address) |= BitOf(address); }
    static void RememberLeaf(Shard& shard, uintptr_t address, LeafNode* leaf)
    {
        const uintptr_t span = address >> 13;
        if (span != shard.cachedLeafSpan)
        {
            shard.previousLeafSpan = shard.cachedLeafSpan;
            shard.previousLeaf = shard.cachedLeaf;
        }
        shard.cachedLeafSpan = span;
        shard.cachedLeaf = leaf;
    }
    // Under the shard's lock: the remembered leaf of the address's span, or
    // null. A hit leaves both places as they are.
    static LeafNode* RememberedLeaf(const Shard& shard, uintptr_t address)
    {
        const uintptr_t span = address >> 13;
        if (__builtin_expect(span == shard.cachedLeafSpan, 1))
            return shard.cachedLeaf;
        if (span == shard.previousLeafSpan)
            return shard.previousLeaf;
        return nullptr;
    }
    static void ForgetLeaves(Shard& shard)
    {
        shard.cachedLeafSpan = kNoSpan;
        shard.previousLeafSpan = kNoSpan;
    }
    // Under the shard's lock: the leaf of the address (remembered), or null
    // when a node on its path is missing.
    LeafNode* FindLeaf(Shard& shard, uintptr_t address)
    {
        if (LeafNode* remembered = RememberedLeaf(shard, address))
            return remembered;
        SecondNode* second = SecondOf(shard, address);
        if (second == nullptr)
            return nullptr;
        ThirdNode* third = second->children[(address >> 18) & 127];
        if (third == nullptr)
            return nullptr;
        LeafNode* leaf = third->children[(address >> 13) & 31];
        if (leaf != nullptr)
            RememberLeaf(shard, address, leaf);
        return leaf;
    }
    // Under the shard's lock: clears the recorded address's bit (word & bit).
    static void ClearInLeaf(Shard& shard, LeafNode* leaf, UInt64& word, UInt64 bit)
    {
        word &= ~bit;
        // Nodes left empty stay until the next sweep (FreeEmptyNodesLocked);
        // once a shard has one, the sweep looks at all of them anyway.
        if (__builtin_expect(word == 0, 0) && !shard.emptied)
            NoteWordEmptied(shard, leaf);
    }
    // Out of line: the inline free path keeps few registers.
    __attribute__((noinline)) static void NoteWordEmptied(Shard& shard, const LeafNode* leaf)
    {
        if (IsEmpty(leaf))
            shard.emptied = true;
    }
    // Under the shard's lock. False when the pointer was not recorded; the
    // counters change anyway unless onlyIfRecorded (then the size comes from
    // the block's header).
    inline __attribute__((always_inline)) bool UnregisterLocked(Shard& shard, const void* user, size_t size,
                                                                bool onlyIfRecorded = false);
    static void CountRelease(Shard& shard, size_t size)
    {
        --shard.liveBlocks;
        shard.bytesInUse -= size;
    }
    bool ContainsLocked(Shard& shard, uintptr_t address);
    void LockAll() const;
    void UnlockAll() const;
    // Under every lock: frees empty nodes, then sums the shards.
    Sums SumLocked();
    Sums Totals() const;
    void FreeEmptyNodesLocked();
    // Frees the table of regions past the first five once none is in use.
    void ReleaseEmptyExtraRegions();
    template <class T> T* NewNode(Shard* shard);
    template <class T> void FreeNode(Shard* shard, T* node);

    mutable Shard m_Shards[kShardCount];
    // Taken, with one shard's lock held, to claim regions and to make root
    // and second-level nodes; never while waiting for another shard's lock.
    SpinMutex m_SpanLock;
    // Root and second-level nodes allocated (under the span lock and a
    // shard's lock, or every lock).
    int m_TableNodeCount;

    Region m_Regions[kInlineRegionCount];
    // Linux places thread arenas and mappings anywhere in a 47-bit address
    // space, so regions past the first five go to a growable table.
    Region* m_ExtraRegions;
    int m_ExtraRegionCount;
    int m_ExtraRegionCapacity;
};

// The member definitions follow the class so that tests can run the table over
// a low-level allocator of their own; the engine's instance is compiled once.

template <class LL>
DazazDefaultAllocator<LL>::DazazDefaultAllocator(const char* name)
    : BaseAllocator(name), m_TableNodeCount(0), m_ExtraRegions(nullptr), m_ExtraRegionCount(0), m_ExtraRegionCapacity(0)
{
    for (Shard& shard : m_Shards)
    {
        shard.liveBlocks = 0;
        shard.bytesInUse = 0;
        shard.nodeBytes = 0;
        shard.tableNodes = 0;
        ForgetLeaves(shard);
        shard.cachedLeaf = nullptr;
        shard.previousLeaf = nullptr;
        shard.cachedSpan = kNoSpan;
        shard.cachedSecond = nullptr;
        shard.emptied = false;
    }
    memset(m_Regions, 0, sizeof(m_Regions));
}

template <class LL> DazazDefaultAllocator<LL>::~DazazDefaultAllocator()
{
    // Nodes that still describe live blocks stay (blocks may outlive the
    // allocator); the empty ones the lazy sweep has not reached yet go now.
    LockAll();
    for (Shard& shard : m_Shards)
        shard.emptied = true;
    FreeEmptyNodesLocked();
    UnlockAll();
}

template <class LL> inline void* DazazDefaultAllocator<LL>::Allocate(size_t size, int alignment)
{
    return AllocateBlock(size, alignment);
}

template <class LL> void* DazazDefaultAllocator<LL>::AllocateBlock(size_t size, size_t alignment)
{
    // The block's own size is its key: the header tells it again.
    void* raw = LL::Malloc(PaddedBlockHeader::RawSize(size, alignment), size);
    if (raw == nullptr)
        return nullptr;
    void* user = PaddedBlockHeader::Write(raw, size, alignment);
    RegisterAllocation(user, size);
    // A block past a C-library block is never null: callers that test the
    // result for a failure need not test it here.
    if (user == nullptr)
        __builtin_unreachable();
    return user;
}

template <class LL> void DazazDefaultAllocator<LL>::Deallocate(void* user)
{
    if (user == nullptr)
        return;
    void* raw = PaddedBlockHeader::Raw(user);
    size_t size = PaddedBlockHeader::Size(user);
    Shard& shard = ShardOf(m_Shards, reinterpret_cast<uintptr_t>(user));
    {
        ScopedBiasedSpinMutexLock lock(shard.lock);
        UnregisterLocked(shard, user, size);
    }
    LL::Free(raw, size);
}

template <class LL> inline bool DazazDefaultAllocator<LL>::TryDeallocateInCachedLeaf(void* user)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(user);
    if (user == nullptr || (address & 7) != 0)
        return false;
    Shard& shard = ShardOf(m_Shards, address);
    // Only as the lock's owner: taking it any other way is a call, which
    // TryDeallocateByWalk makes anyway.
    if (!shard.lock.TryLockAsOwner())
        return false;
    // One look answers Contains and clears the bit.
    if (LeafNode* leaf = RememberedLeaf(shard, address))
    {
        UInt64& word = WordOf(leaf, address);
        UInt64 bit = BitOf(address);
        if (__builtin_expect((word & bit) != 0, 1))
        {
            ClearInLeaf(shard, leaf, word, bit);
            UInt64 header = PaddedBlockHeader::HeaderWord(user);
            CountRelease(shard, static_cast<size_t>(header >> 1));
            shard.lock.UnlockAsOwner();
            LL::Free(PaddedBlockHeader::Raw(user, header), static_cast<size_t>(header >> 1));
            return true;
        }
        shard.lock.UnlockAsOwner();
        return false;
    }
    return DeallocateByWalkAsOwner(shard, user);
}

template <class LL> bool DazazDefaultAllocator<LL>::DeallocateByWalkAsOwner(Shard& shard, void* user)
{
    const bool recorded = UnregisterLocked(shard, user, 0, true);
    shard.lock.UnlockAsOwner();
    if (recorded)
        LL::Free(PaddedBlockHeader::Raw(user), PaddedBlockHeader::Size(user));
    return recorded;
}

template <class LL> inline bool DazazDefaultAllocator<LL>::TryDeallocate(void* user)
{
    return TryDeallocateInCachedLeaf(user) || TryDeallocateByWalk(user);
}

template <class LL> bool DazazDefaultAllocator<LL>::TryDeallocateByWalk(void* user)
{
    if (user == nullptr || (reinterpret_cast<uintptr_t>(user) & 7) != 0)
        return false;
    Shard& shard = ShardOf(m_Shards, reinterpret_cast<uintptr_t>(user));
    {
        ScopedBiasedSpinMutexLock lock(shard.lock);
        // One walk answers Contains and clears the bit.
        if (!UnregisterLocked(shard, user, 0, true))
            return false;
    }
    LL::Free(PaddedBlockHeader::Raw(user), PaddedBlockHeader::Size(user));
    return true;
}

template <class LL> void* DazazDefaultAllocator<LL>::Reallocate(void* user, size_t size, int alignment)
{
    if (user == nullptr)
        return Allocate(size, alignment);
    size_t oldPad = PaddedBlockHeader::Pad(user);
    size_t oldSize = PaddedBlockHeader::Size(user);
    {
        Shard& shard = ShardOf(m_Shards, reinterpret_cast<uintptr_t>(user));
        ScopedBiasedSpinMutexLock lock(shard.lock);
        UnregisterLocked(shard, user, oldSize);
    }
    UInt8* raw = static_cast<UInt8*>(LL::Realloc(static_cast<UInt8*>(user) - 8 - oldPad, oldSize,
                                                 PaddedBlockHeader::RawSize(size, alignment), size));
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

template <class LL> template <class T> T* DazazDefaultAllocator<LL>::NewNode(Shard* shard)
{
    T* node = static_cast<T*>(ZeroAllocateGuarded(1, sizeof(T)));
    if (node == nullptr)
        return nullptr;
    if (shard != nullptr)
    {
        shard->nodeBytes += sizeof(T);
        ++shard->tableNodes;
    }
    else
    {
        m_BookkeepingBytes += sizeof(T);
        ++m_TableNodeCount;
    }
    return node;
}

template <class LL> template <class T> void DazazDefaultAllocator<LL>::FreeNode(Shard* shard, T* node)
{
    if (shard != nullptr)
    {
        shard->nodeBytes -= sizeof(T);
        --shard->tableNodes;
    }
    else
    {
        m_BookkeepingBytes -= sizeof(T);
        --m_TableNodeCount;
    }
    free(node);
}

template <class LL> void DazazDefaultAllocator<LL>::LockAll() const
{
    // One barrier stops the owners of every biased shard, which keep their
    // bias.
    bool barrier = false;
    for (Shard& shard : m_Shards)
        barrier |= shard.lock.LockManyBegin();
    if (barrier)
        BiasedSpinMutex::Barrier();
    for (Shard& shard : m_Shards)
        shard.lock.LockManyFinish();
}

template <class LL> void DazazDefaultAllocator<LL>::UnlockAll() const
{
    for (int i = kShardCount - 1; i >= 0; --i)
        m_Shards[i].lock.Unlock(false);
}

template <class LL> typename DazazDefaultAllocator<LL>::Region* DazazDefaultAllocator<LL>::FindRegion(uintptr_t address)
{
    // A region is in use while it has a root; an empty region may be claimed
    // again for another key, so at most one region in use has a given key.
    // The root first: a region's key changes only while it has none.
    UInt32 key = static_cast<UInt32>(static_cast<UInt64>(address) >> 32);
    for (Region& region : m_Regions)
        if (RootOf(region) != nullptr && KeyOf(region) == key)
            return &region;
    // The table itself moves only with every lock held.
    const int extra = ExtraRegionCount();
    for (int i = 0; i < extra; ++i)
        if (RootOf(m_ExtraRegions[i]) != nullptr && KeyOf(m_ExtraRegions[i]) == key)
            return &m_ExtraRegions[i];
    return nullptr;
}

template <class LL>
typename DazazDefaultAllocator<LL>::SecondNode* DazazDefaultAllocator<LL>::FindSecond(uintptr_t address)
{
    Region* region = FindRegion(address);
    return region != nullptr ? RootOf(*region)->children[(address >> 25) & 127] : nullptr;
}

template <class LL>
typename DazazDefaultAllocator<LL>::Region* DazazDefaultAllocator<LL>::FindOrClaimRegion(uintptr_t address)
{
    Region* region = FindRegion(address);
    if (region == nullptr)
        region = ClaimFreeRegion(address);
    if (region != nullptr)
        return region;
    UInt32 key = static_cast<UInt32>(static_cast<UInt64>(address) >> 32);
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
    Region* claimed = &m_ExtraRegions[m_ExtraRegionCount];
    SetKey(*claimed, key);
    SetRoot(*claimed, nullptr);
    __atomic_store_n(&m_ExtraRegionCount, m_ExtraRegionCount + 1, __ATOMIC_RELEASE);
    return claimed;
}

template <class LL>
typename DazazDefaultAllocator<LL>::Region* DazazDefaultAllocator<LL>::ClaimFreeRegion(uintptr_t address)
{
    // Lookups skip a region without a root, so its key may change; the root
    // comes after it.
    UInt32 key = static_cast<UInt32>(static_cast<UInt64>(address) >> 32);
    for (Region& candidate : m_Regions)
        if (RootOf(candidate) == nullptr)
        {
            SetKey(candidate, key);
            return &candidate;
        }
    for (int i = 0; i < m_ExtraRegionCount; ++i)
        if (RootOf(m_ExtraRegions[i]) == nullptr)
        {
            SetKey(m_ExtraRegions[i], key);
            return &m_ExtraRegions[i];
        }
    if (m_ExtraRegionCount < m_ExtraRegionCapacity)
    {
        Region* claimed = &m_ExtraRegions[m_ExtraRegionCount];
        SetKey(*claimed, key);
        SetRoot(*claimed, nullptr);
        __atomic_store_n(&m_ExtraRegionCount, m_ExtraRegionCount + 1, __ATOMIC_RELEASE);
        return claimed;
    }
    return nullptr;
}

template <class LL> void DazazDefaultAllocator<LL>::RegisterAllocation(const void* user, size_t size)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(user);
    Shard& shard = ShardOf(m_Shards, address);
    if (__builtin_expect(!shard.lock.TryLockAsOwner(), 0))
    {
        RegisterShared(shard, address, size);
        return;
    }
    ++shard.liveBlocks;
    shard.bytesInUse += size;
    if (LeafNode* leaf = RememberedLeaf(shard, address))
    {
        MarkInLeaf(leaf, address);
        shard.lock.UnlockAsOwner();
        return;
    }
    RegisterOutsideCachedLeaf(shard, address, true);
}

template <class LL> void DazazDefaultAllocator<LL>::RegisterShared(Shard& shard, uintptr_t address, size_t size)
{
    bool asOwner = shard.lock.Lock();
    ++shard.liveBlocks;
    shard.bytesInUse += size;
    RegisterOutsideCachedLeaf(shard, address, asOwner);
}

template <class LL> void DazazDefaultAllocator<LL>::ReportUnrecordedBlock()
{
    LogMessage("Using memoryadresses from more that 16GB of memory", 0, __FILE__, 120, kLogModeError, 0);
}

template <class LL>
void DazazDefaultAllocator<LL>::InsertBelowSecond(Shard& shard, SecondNode* second, uintptr_t address)
{
    ThirdNode*& third = second->children[(address >> 18) & 127];
    if (third == nullptr)
    {
        if ((third = NewNode<ThirdNode>(&shard)) == nullptr)
            return;
        ++second->count;
    }
    LeafNode*& leaf = third->children[(address >> 13) & 31];
    if (leaf == nullptr)
    {
        if ((leaf = NewNode<LeafNode>(&shard)) == nullptr)
            return;
        ++third->count;
    }
    RememberLeaf(shard, address, leaf);
    MarkInLeaf(leaf, address);
}

template <class LL>
void DazazDefaultAllocator<LL>::RegisterOutsideCachedLeaf(Shard& shard, uintptr_t address, bool asOwner)
{
    if (LeafNode* remembered = RememberedLeaf(shard, address))
    {
        MarkInLeaf(remembered, address);
        shard.lock.Unlock(asOwner);
        return;
    }
    SecondNode* second = SecondOf(shard, address);
    bool tableFull = false;
    if (second == nullptr)
        second = AddSpanLocked(shard, address, tableFull);
    if (second != nullptr)
    {
        InsertBelowSecond(shard, second, address);
        shard.lock.Unlock(asOwner);
        return;
    }
    shard.lock.Unlock(asOwner);
    // A node that could not be made was reported by the array allocation.
    if (tableFull && !RegisterInNewRegion(shard, address))
        ReportUnrecordedBlock();
}

template <class LL>
typename DazazDefaultAllocator<LL>::SecondNode*
DazazDefaultAllocator<LL>::AddSpanLocked(Shard& shard, uintptr_t address, bool& tableFull)
{
    // The other shards go on with their blocks meanwhile: the span's entry
    // in its root belongs to this shard, and a region or root is published
    // complete. Another shard's thread may have made the region or root.
    ScopedSpinMutexLock spanLock(m_SpanLock);
    Region* region = FindRegion(address);
    if (region == nullptr && (region = ClaimFreeRegion(address)) == nullptr)
    {
        tableFull = true;
        return nullptr;
    }
    RootNode* root = region->root;
    if (root == nullptr)
    {
        if ((root = NewNode<RootNode>(nullptr)) == nullptr)
            return nullptr;
        SetRoot(*region, root);
    }
    SecondNode*& second = root->children[(address >> 25) & 127];
    if (second == nullptr && (second = NewNode<SecondNode>(nullptr)) != nullptr)
        ++root->count;
    if (second != nullptr)
    {
        shard.cachedSpan = address >> 25;
        shard.cachedSecond = second;
    }
    return second;
}

template <class LL> bool DazazDefaultAllocator<LL>::RegisterInNewRegion(Shard& shard, uintptr_t address)
{
    // The region table grows (and moves): with every lock held, as no lookup
    // may read it meanwhile. Another thread may have built the span by now.
    LockAll();
    bool recorded = false;
    Region* region = FindOrClaimRegion(address);
    if (region != nullptr)
    {
        recorded = true;
        if (region->root == nullptr)
            SetRoot(*region, NewNode<RootNode>(nullptr));
        if (region->root != nullptr)
        {
            SecondNode*& second = region->root->children[(address >> 25) & 127];
            if (second == nullptr && (second = NewNode<SecondNode>(nullptr)) != nullptr)
                ++region->root->count;
            if (second != nullptr)
                InsertBelowSecond(shard, second, address);
        }
    }
    UnlockAll();
    return recorded;
}

template <class LL>
bool DazazDefaultAllocator<LL>::UnregisterLocked(Shard& shard, const void* user, size_t size, bool onlyIfRecorded)
{
    if (!onlyIfRecorded)
        CountRelease(shard, size);

    uintptr_t address = reinterpret_cast<uintptr_t>(user);
    LeafNode* leaf = FindLeaf(shard, address);
    if (leaf == nullptr)
        return false;
    UInt64& word = WordOf(leaf, address);
    UInt64 bit = BitOf(address);
    if ((word & bit) == 0)
        return false;
    ClearInLeaf(shard, leaf, word, bit);
    if (onlyIfRecorded)
        CountRelease(shard, PaddedBlockHeader::Size(user));
    return true;
}

template <class LL> void DazazDefaultAllocator<LL>::FreeEmptyNodesLocked()
{
    auto sweepRegion = [this](Region& region)
    {
        RootNode* root = region.root;
        if (root == nullptr)
            return;
        for (int s = 0; s < 128; ++s)
        {
            SecondNode* second = root->children[s];
            if (second == nullptr)
                continue;
            // Every node under one second-level node counts in one shard; a
            // shard where nothing emptied has nothing to free.
            Shard* shard = &m_Shards[(s >> 1) & (kShardCount - 1)];
            if (!shard->emptied)
                continue;
            for (ThirdNode*& third : second->children)
            {
                if (third == nullptr)
                    continue;
                for (LeafNode*& leaf : third->children)
                    if (leaf != nullptr && IsEmpty(leaf))
                    {
                        FreeNode(shard, leaf);
                        leaf = nullptr;
                        --third->count;
                    }
                if (third->count == 0)
                {
                    FreeNode(shard, third);
                    third = nullptr;
                    --second->count;
                }
            }
            if (second->count == 0)
            {
                FreeNode<SecondNode>(nullptr, second);
                root->children[s] = nullptr;
                --root->count;
                for (Shard& any : m_Shards)
                    any.cachedSpan = kNoSpan;
            }
        }
        if (root->count == 0)
        {
            FreeNode<RootNode>(nullptr, root);
            SetRoot(region, nullptr);
        }
    };
    for (Region& region : m_Regions)
        sweepRegion(region);
    for (int i = 0; i < m_ExtraRegionCount; ++i)
        sweepRegion(m_ExtraRegions[i]);
    for (Shard& shard : m_Shards)
    {
        shard.emptied = false;
        ForgetLeaves(shard);
    }
    if (m_ExtraRegions != nullptr)
        ReleaseEmptyExtraRegions();
}

template <class LL> void DazazDefaultAllocator<LL>::ReleaseEmptyExtraRegions()
{
    for (int i = 0; i < m_ExtraRegionCount; ++i)
        if (m_ExtraRegions[i].root != nullptr)
            return;
    free(m_ExtraRegions);
    m_BookkeepingBytes -= m_ExtraRegionCapacity * sizeof(Region);
    m_ExtraRegions = nullptr;
    __atomic_store_n(&m_ExtraRegionCount, 0, __ATOMIC_RELEASE);
    m_ExtraRegionCapacity = 0;
}

template <class LL> typename DazazDefaultAllocator<LL>::Sums DazazDefaultAllocator<LL>::SumLocked()
{
    FreeEmptyNodesLocked();
    Sums sums{};
    SInt64 inUse = 0, nodeBytes = 0;
    sums.tableNodes = m_TableNodeCount;
    for (const Shard& shard : m_Shards)
    {
        sums.liveBlocks += shard.liveBlocks;
        inUse += shard.bytesInUse;
        nodeBytes += shard.nodeBytes;
        sums.tableNodes += shard.tableNodes;
    }
    SInt64 blockOverhead = sums.liveBlocks * kBlockOverhead;
    SInt64 reserved = inUse + blockOverhead;
    SInt64 bookkeeping = static_cast<SInt64>(m_BookkeepingBytes) + nodeBytes + blockOverhead;
    sums.bytesInUse = static_cast<size_t>(inUse);
    sums.bytesReserved = static_cast<size_t>(reserved);
    sums.bookkeeping = static_cast<size_t>(bookkeeping);
    // The peak is the highest total seen by a read or a frame's maintenance:
    // a running total would put every allocation back on one cache line.
    if (sums.bytesInUse > m_PeakBytesInUse)
        m_PeakBytesInUse = sums.bytesInUse;
    sums.peak = m_PeakBytesInUse;
    return sums;
}

template <class LL> typename DazazDefaultAllocator<LL>::Sums DazazDefaultAllocator<LL>::Totals() const
{
    DazazDefaultAllocator* self = const_cast<DazazDefaultAllocator*>(this);
    LockAll();
    Sums sums = self->SumLocked();
    UnlockAll();
    return sums;
}

template <class LL> void DazazDefaultAllocator<LL>::FrameMaintenance(bool)
{
    Totals();
}

template <class LL> bool DazazDefaultAllocator<LL>::Contains(const void* user)
{
    // Blocks start 8 bytes after an address of the C library's 16-byte grid
    // or later, at least 8-aligned; a granule holds at most one block start.
    uintptr_t address = reinterpret_cast<uintptr_t>(user);
    if (user == nullptr || (address & 7) != 0)
        return false;
    Shard& shard = ShardOf(m_Shards, address);
    ScopedBiasedSpinMutexLock lock(shard.lock);
    return ContainsLocked(shard, address);
}

template <class LL> bool DazazDefaultAllocator<LL>::ContainsLocked(Shard& shard, uintptr_t address)
{
    LeafNode* leaf = FindLeaf(shard, address);
    return leaf != nullptr && (WordOf(leaf, address) & BitOf(address)) != 0;
}

template <class LL> int DazazDefaultAllocator<LL>::GetRegionCount()
{
    LockAll();
    FreeEmptyNodesLocked();
    int count = 0;
    for (const Region& region : m_Regions)
        count += region.root != nullptr;
    for (int i = 0; i < m_ExtraRegionCount; ++i)
        count += m_ExtraRegions[i].root != nullptr;
    UnlockAll();
    return count;
}

template <class LL> int DazazDefaultAllocator<LL>::GetTableNodeCount()
{
    return static_cast<int>(Totals().tableNodes);
}

extern template class DazazDefaultAllocator<LowLevelAllocator>;
