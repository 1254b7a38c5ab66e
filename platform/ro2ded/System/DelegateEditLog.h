#pragma once

#include <cstdint>

#include "Runtime/core/containers/OpenHashTable.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Delegate.h"

namespace System
{
// The hash of a single delegate's call (its target and method code), alike
// for delegates that make the same call (Delegate::SameCall).
uint32_t DelegateCallHash(const Delegate* call);

struct DelegateEditLog;

// The slots of an edit log's table of calls: one managed array of entries,
// each the latest slot of the log that makes a call (plus one; 0: empty) in
// its high half and the call's hash in its low half. The call itself is
// read from the log's slot; the collector need not scan the entries.
struct DelegateCallSlots
{
    ArrayOf<uint64_t>* entries = nullptr;
    const DelegateEditLog* log = nullptr;

    static uint64_t Entry(uint32_t hash, int32_t latest) { return uint64_t(uint32_t(latest) + 1u) << 32 | hash; }
    static int32_t LatestOf(uint64_t entry) { return int32_t(uint32_t(entry >> 32) - 1u); }
};

// Linear probing over a table at most 70% full (with each entry's hash
// beside it, a walk stays in a cache line or two); a call leaves by a shift
// back when the newest version no longer makes it. An entry's hash is
// compared before its call is read.
struct DelegateCallTraits : LinearProbing
{
    using Key = const Delegate*;
    using Storage = DelegateCallSlots;
    // A managed array's length is an int32.
    using Count = uint32_t;
    static Storage Make(size_t capacity, const Storage& like)
    {
        return {ArrayOf<uint64_t>::New(static_cast<int32_t>(capacity)), like.log};
    }
    static UInt64 Hash(const Delegate* call) { return DelegateCallHash(call); }
    static UInt64 StoredHash(const Storage& slots, size_t at) { return uint32_t(slots.entries->Data()[at]); }
    static bool IsEmpty(const Storage& slots, size_t at) { return slots.entries->Data()[at] == 0; }
    static bool IsDeleted(const Storage&, size_t) { return false; }
    static inline bool Matches(const Storage& slots, size_t at, const Delegate* call, UInt64 hash);
    static void MarkEmpty(Storage& slots, size_t at) { slots.entries->Data()[at] = 0; }
    static void MoveSlot(Storage& from, size_t at, Storage& to, size_t into)
    {
        to.entries->Data()[into] = from.entries->Data()[at];
    }
    static bool NeedsRoom(size_t live, size_t, size_t capacity) { return live * 10 > capacity * 7; }
    static size_t CapacityFor(size_t, size_t capacity) { return capacity == 0 ? 64 : capacity * 2; }
};

// The calls of a delegate list as one owner edits it (a timer's listeners):
// every call ever added, in order, each with the version that removed it.
// A value of the list is a delegate of one version, which reads its calls
// from here until it is first read (MulticastDelegate::m_editLog), so that
// removing or adding one call makes no copy of the list. Only versions
// already made are read; the newest one alone is edited, so what an older
// value calls never changes.
//
// Threads: the owner edits the log and takes no lock. Readers of a value
// made from it (MulticastDelegate::MakeInvocationList, VisitLoggedSingles;
// any thread) hold delegate_edit_log's mutex against each other, load
// slots with acquire (the owner stores a grown array with release) and
// read only the value's first m_editLength slots: their calls never change
// and a removedAt there only goes from kLive to a version above every value
// made, which reads the same to all of them. So removedAt alone is written
// while others read it, as a relaxed atomic: no other data is published
// through it.
//
// Every managed object the log holds is a declared field, so that the
// collector is told of each (its scan of the whole object is not relied on).
struct DelegateEditLog : Object
{
    // One record per slot.
    struct Slot
    {
        Delegate* call;
        // The version that removed the slot; kLive while none did. Read
        // and written through RemovedAt and Retire once a value reads it.
        int32_t removedAt;
        // While the newest version calls the slot: the slot before it that
        // makes the same call and the newest version calls too (-1: none).
        int32_t previous;
        // Itself while the newest version calls the slot, else a slot below
        // it (-1 at the bottom): the last call is found past removed ones in
        // a few steps.
        int32_t below;

        int32_t RemovedAt() const { return __atomic_load_n(&removedAt, __ATOMIC_RELAXED); }
        void Retire(int32_t version) { __atomic_store_n(&removedAt, version, __ATOMIC_RELAXED); }

        static void DefineClass(ro2ded::ClassBuilder<Slot>& c);
    };

    ArrayOf<Slot>* slots = nullptr;
    // Each call the newest version makes, with the latest slot that makes
    // it: with previous, the slots of one call in order, latest first.
    // Its storage's entries are a declared field ("callEntries").
    OpenHashTable<DelegateCallTraits> byCall;
    // The value of the newest version, which the next edit starts from.
    Delegate* newest = nullptr;
    int32_t length = 0;
    int32_t version = 0;
    int32_t live = 0;
    // The last slot the newest version calls.
    int32_t last = -1;

    static constexpr int32_t kLive = 0x7fffffff;

    static void DefineClass(ro2ded::ClassBuilder<DelegateEditLog>& c);
};

bool DelegateCallTraits::Matches(const Storage& slots, size_t at, const Delegate* call, UInt64 hash)
{
    const uint64_t entry = slots.entries->Data()[at];
    return uint32_t(entry) == hash && slots.log->slots->Data()[DelegateCallSlots::LatestOf(entry)].call->SameCall(call);
}
} // namespace System
