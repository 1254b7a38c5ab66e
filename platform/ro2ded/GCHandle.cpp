/*
 * Implements GC handles as numbered slots in two tables, one for strong and one for weak
 * references. A handle packs a slot index with its type, and Decode turns it back into a table and
 * an index before a target is read, set or freed. One mutex guards both tables, and the collector
 * itself clears weak slots through registered links.
 */
#include "platform/ro2ded/GCHandle.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "platform/ro2ded/BoehmGC.h"

namespace ro2ded
{
namespace
{
// Slots live in fixed pages that never move: weak slots are registered with
// the collector by address. Strong pages are scanned; weak pages hold hidden
// pointers and are not.
constexpr uint32_t kPageShift = 10;
constexpr uint32_t kPageSize = 1u << kPageShift;
constexpr uint32_t kTypeBits = 2;
constexpr uint32_t kMaxPages = 4096;

// inUse has one entry for every slot in the allocated pages, so its size is pageCount * kPageSize
// and used never exceeds it.
struct SlotTable
{
    GC_word* pages[kMaxPages] = {};
    uint32_t pageCount = 0;
    uint32_t used = 0; // slots handed out so far (free ones are reused first)
    std::vector<uint32_t> freeSlots;
    std::vector<bool> inUse;
};

// Held while the collector's lock is taken, so a callback running under the collector's lock must
// not acquire it.
std::mutex gHandleMutex;
SlotTable gStrong;
SlotTable gWeak;
int gInUse = 0;

bool IsWeakType(uint32_t type)
{
    return type == kGCHandleWeak || type == kGCHandleWeakTrackResurrection;
}

// Index 2500, for example, is entry 452 of page 2, since 2 * 1024 + 452 = 2500.
GC_word* SlotAddress(SlotTable& table, uint32_t index)
{
    return &table.pages[index >> kPageShift][index & (kPageSize - 1)];
}

// Under gHandleMutex. ~0u when the table is full.
uint32_t TakeSlot(SlotTable& table, bool weak)
{
    if (!table.freeSlots.empty())
    {
        uint32_t index = table.freeSlots.back();
        table.freeSlots.pop_back();
        table.inUse[index] = true;
        return index;
    }
    if (table.used == table.pageCount * kPageSize)
    {
        // The limit is 4096 * 1024 = 4194304 slots in each table.
        if (table.pageCount == kMaxPages)
            return ~0u;
        size_t bytes = kPageSize * sizeof(GC_word);
        void* page = weak ? GC_MALLOC_ATOMIC_UNCOLLECTABLE(bytes) : GC_MALLOC_UNCOLLECTABLE(bytes);
        if (page == nullptr)
            return ~0u;
        // The collector does not clear pointer-free memory, and a weak slot must read 0 until it
        // has a target.
        memset(page, 0, bytes);
        table.pages[table.pageCount++] = static_cast<GC_word*>(page);
        table.inUse.resize(table.pageCount * kPageSize, false);
    }
    uint32_t index = table.used++;
    table.inUse[index] = true;
    return index;
}

// The + 1 keeps 0 free as the invalid handle: index 0 with the weak type gives 4, and with the
// normal type 6.
uint32_t MakeHandle(uint32_t index, uint32_t type)
{
    return ((index + 1) << kTypeBits) | type;
}

bool Decode(uint32_t handle, SlotTable*& table, uint32_t& index, uint32_t& type)
{
    if (handle == 0)
        return false;
    type = handle & ((1u << kTypeBits) - 1);
    index = (handle >> kTypeBits) - 1;
    table = IsWeakType(type) ? &gWeak : &gStrong;
    // Handles 1 to 3 wrap to the largest index and fail the size test, which also has to come
    // before the inUse lookup.
    return index < table->inUse.size() && table->inUse[index];
}

void SetWeakTarget(GC_word* slot, Ro2DedObject* obj, uint32_t type)
{
    // The old link goes first, whichever kind it was; otherwise the death of the previous target
    // would zero a slot that already holds a new one.
    GC_unregister_disappearing_link(reinterpret_cast<void**>(slot));
    GC_unregister_long_link(reinterpret_cast<void**>(slot));
    if (obj == nullptr)
    {
        *slot = 0;
        return;
    }
    *slot = GC_HIDE_POINTER(obj);
    // A plain weak link is cleared once the target becomes unreachable, before its finalizer runs.
    if (type == kGCHandleWeak)
        GC_general_register_disappearing_link(reinterpret_cast<void**>(slot), obj);
    else
        GC_register_long_link(reinterpret_cast<void**>(slot), obj);
}

// Runs under the collector's lock, so it must not allocate. A cleared slot holds 0, which has to
// be tested before revealing.
void* RevealWeak(void* slot)
{
    GC_word hidden = *static_cast<GC_word*>(slot);
    return hidden == 0 ? nullptr : GC_REVEAL_POINTER(hidden);
}

uint32_t NewHandle(Ro2DedObject* obj, uint32_t type)
{
    std::lock_guard<std::mutex> lock(gHandleMutex);
    bool weak = IsWeakType(type);
    SlotTable& table = weak ? gWeak : gStrong;
    uint32_t index = TakeSlot(table, weak);
    if (index == ~0u)
        return 0;
    GC_word* slot = SlotAddress(table, index);
    if (weak)
        SetWeakTarget(slot, obj, type);
    else
        *slot = reinterpret_cast<GC_word>(obj);
    ++gInUse;
    return MakeHandle(index, type);
}
} // namespace

uint32_t GCHandleNew(Ro2DedObject* obj, bool pinned)
{
    return NewHandle(obj, pinned ? kGCHandlePinned : kGCHandleNormal);
}

uint32_t GCHandleNewWeak(Ro2DedObject* obj, bool trackResurrection)
{
    return NewHandle(obj, trackResurrection ? kGCHandleWeakTrackResurrection : kGCHandleWeak);
}

Ro2DedObject* GCHandleGetTarget(uint32_t handle)
{
    SlotTable* table;
    uint32_t index, type;
    GC_word* slot;
    {
        std::lock_guard<std::mutex> lock(gHandleMutex);
        if (!Decode(handle, table, index, type))
            return nullptr;
        // The address stays usable after the mutex is released because pages are never moved or
        // freed.
        slot = SlotAddress(*table, index);
        if (!IsWeakType(type))
            return reinterpret_cast<Ro2DedObject*>(*slot);
    }
    // Under the collector's lock, so that the target cannot be collected
    // between reading the hidden pointer and holding it.
    return static_cast<Ro2DedObject*>(GC_call_with_alloc_lock(&RevealWeak, slot));
}

namespace
{
// Caller holds gHandleMutex.
void StoreTarget(SlotTable& table, uint32_t index, uint32_t type, Ro2DedObject* obj)
{
    GC_word* slot = SlotAddress(table, index);
    if (IsWeakType(type))
        SetWeakTarget(slot, obj, type);
    else
        *slot = reinterpret_cast<GC_word>(obj);
}
} // namespace

void GCHandleSetTarget(uint32_t handle, Ro2DedObject* obj)
{
    std::lock_guard<std::mutex> lock(gHandleMutex);
    SlotTable* table;
    uint32_t index, type;
    if (Decode(handle, table, index, type))
        StoreTarget(*table, index, type, obj);
}

GCHandleType GCHandleGetType(uint32_t handle)
{
    // Reads only the low bits without checking the handle, so 0 yields kGCHandleWeak.
    return static_cast<GCHandleType>(handle & ((1u << kTypeBits) - 1));
}

void GCHandleFree(uint32_t handle)
{
    std::lock_guard<std::mutex> lock(gHandleMutex);
    SlotTable* table;
    uint32_t index, type;
    if (!Decode(handle, table, index, type))
        return;
    // Drops the strong reference or weak link before the slot can be reused. Freeing the same
    // handle again before then stops at Decode, so the index is not queued twice.
    StoreTarget(*table, index, type, nullptr);
    table->inUse[index] = false;
    table->freeSlots.push_back(index);
    --gInUse;
}

int GCHandleCountInUse()
{
    std::lock_guard<std::mutex> lock(gHandleMutex);
    return gInUse;
}
} // namespace ro2ded
