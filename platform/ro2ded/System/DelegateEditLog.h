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

// The slots of an edit log's table of calls, in managed arrays so that the
// collector sees the delegates: each slot's call (null: empty), the latest
// slot of the log that makes it, and the call's hash beside them.
struct DelegateCallSlots
{
    ArrayOf<Delegate*>* calls = nullptr;
    ArrayOf<int32_t>* latest = nullptr;
    ArrayOf<int32_t>* hashes = nullptr;
};

// Linear probing over a table at most half full; a call leaves by a shift
// back when the log no longer makes it. A slot's hash is compared before its
// delegate is read.
struct DelegateCallTraits : LinearProbing
{
    using Key = const Delegate*;
    using Storage = DelegateCallSlots;
    // A managed array's length is an int32.
    using Count = uint32_t;
    static Storage Make(size_t capacity, const Storage&)
    {
        const int32_t length = static_cast<int32_t>(capacity);
        return {ArrayOf<Delegate*>::New(length), ArrayOf<int32_t>::New(length), ArrayOf<int32_t>::New(length)};
    }
    static UInt64 Hash(const Delegate* call) { return DelegateCallHash(call); }
    static UInt64 StoredHash(const Storage& slots, size_t at)
    {
        return static_cast<uint32_t>(slots.hashes->Data()[at]);
    }
    static bool IsEmpty(const Storage& slots, size_t at) { return slots.calls->Data()[at] == nullptr; }
    static bool IsDeleted(const Storage&, size_t) { return false; }
    static bool Matches(const Storage& slots, size_t at, const Delegate* call, UInt64 hash)
    {
        return static_cast<uint32_t>(slots.hashes->Data()[at]) == hash && slots.calls->Data()[at]->SameCall(call);
    }
    static void MarkEmpty(Storage& slots, size_t at) { slots.calls->Data()[at] = nullptr; }
    static void MoveSlot(Storage& from, size_t at, Storage& to, size_t into)
    {
        to.calls->Data()[into] = from.calls->Data()[at];
        to.latest->Data()[into] = from.latest->Data()[at];
        to.hashes->Data()[into] = from.hashes->Data()[at];
    }
    static bool NeedsRoom(size_t live, size_t, size_t capacity) { return live * 2 > capacity; }
    static size_t CapacityFor(size_t, size_t capacity) { return capacity == 0 ? 64 : capacity * 2; }
};

// The calls of a delegate list as one owner edits it (a timer's listeners):
// every call ever added, in order, each with the version that removed it.
// A value of the list is a delegate of one version, which reads its calls
// from here until it is first read (MulticastDelegate::m_editLog), so that
// removing or adding one call makes no copy of the list. Only versions
// already made are read; the newest one alone is edited, so what an older
// value calls never changes.
struct DelegateEditLog : Object
{
    ArrayOf<Delegate*>* calls = nullptr;
    // The version that removed each slot; kLive while none did.
    ArrayOf<int32_t>* removedAt = nullptr;
    // For each slot the newest version calls, the slot before it that makes
    // the same call and the newest version calls too (-1 for none).
    ArrayOf<int32_t>* previous = nullptr;
    // For each slot, itself while the newest version calls it, else a slot
    // below it (-1 at the bottom): the last call is found past removed ones
    // in a few steps.
    ArrayOf<int32_t>* below = nullptr;
    // Each call the newest version makes, with the latest slot that makes
    // it: with previous, the slots of one call in order, latest first.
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
} // namespace System
