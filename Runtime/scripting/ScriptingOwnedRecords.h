#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "Runtime/core/containers/OpenHashTable.h"
#include "Runtime/scripting/ScriptingRuntime.h"

// Native records that managed objects own through a pointer field and give
// back from their finalizers. The collector is conservative: at shut-down a
// stale word on a stack or in a register can keep an owner reachable through
// the last collection, and its record would then never be given back. A kind
// of record therefore lists its live records with their owners' fields
// (Track when made, Forget when the finalizer frees it); after the last
// collection shut-down frees the records still listed and clears their
// owners' fields, so that a finalizer run later frees nothing twice.
//
// The list is ordinary memory, which the collector does not scan: listing an
// owner never keeps it alive. `Free` gives a record back as it was made.
//
// Immediate-mode layout makes a margin record for every group of every GUI
// pass, one to two thousand listed between collections: the list is one open-
// addressed table of (record, field) pairs, 16 bytes a slot, where a node map
// cost a separate 40-byte block per record and a bucket array beside it.
template <typename Record, void (*Free)(Record*)> class ScriptingOwnedRecords
{
public:
    static void Track(Record* record, Record** ownerField)
    {
        static const bool registered = (AddScriptingShutdownRelease(&ReleaseAll), true);
        (void)registered;
        std::lock_guard<std::mutex> lock(State().mutex);
        Table& table = State().table;
        table.MakeRoomForOne();
        const auto place = table.Insert(record, Traits::Hash(record),
                                        [&](Slots& slots, size_t at) {
                                            slots[at] = Entry{record, ownerField};
                                        });
        if (place.found)
            table.Slots()[place.index].field = ownerField;
    }
    static void Forget(Record* record)
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        Table& table = State().table;
        const size_t at = table.Find(record);
        if (at != table.Capacity())
            table.EraseShiftBack(at);
    }
    // Frees every record still listed and clears its owner's field.
    static void ReleaseAll()
    {
        Table owners;
        {
            std::lock_guard<std::mutex> lock(State().mutex);
            std::swap(owners, State().table);
        }
        for (const Entry& entry : owners.Slots())
        {
            if (entry.record == nullptr)
                continue;
            if (*entry.field == entry.record)
                *entry.field = nullptr;
            Free(entry.record);
        }
    }
    static size_t LiveCount()
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        return State().table.Size();
    }

private:
    struct Entry
    {
        Record* record;
        Record** field;
    };
    using Slots = std::vector<Entry>;
    // Linear probing over a power-of-two table at most seven eighths full (a
    // few thousand entries: a long probe costs less than the slots it saves);
    // an erased slot's followers shift back, so no tombstones build up.
    struct Traits : LinearProbing
    {
        using Key = const Record*;
        using Storage = Slots;
        static constexpr bool kFreeNeverMatches = true;
        static UInt64 Hash(const Record* record)
        {
            return (UInt64(reinterpret_cast<std::uintptr_t>(record)) * 0x9E3779B97F4A7C15ull) >> 32;
        }
        static Storage Make(size_t capacity, const Storage&) { return Storage(capacity, Entry{nullptr, nullptr}); }
        static UInt64 StoredHash(const Storage& slots, size_t at) { return Hash(slots[at].record); }
        static bool IsEmpty(const Storage& slots, size_t at) { return slots[at].record == nullptr; }
        static bool IsDeleted(const Storage&, size_t) { return false; }
        static bool Matches(const Storage& slots, size_t at, const Record* record, UInt64)
        {
            return slots[at].record == record;
        }
        static void MoveSlot(Storage& from, size_t at, Storage& to, size_t into) { to[into] = from[at]; }
        static void MarkEmpty(Storage& slots, size_t at) { slots[at] = Entry{nullptr, nullptr}; }
        static bool NeedsRoom(size_t live, size_t, size_t capacity) { return live * 8 > capacity * 7; }
        static size_t CapacityFor(size_t, size_t capacity) { return capacity == 0 ? 16 : capacity * 2; }
    };
    using Table = OpenHashTable<Traits>;
    struct Listed
    {
        std::mutex mutex;
        Table table;
    };
    // Never destroyed: finalizers may still run while the process exits.
    static Listed& State()
    {
        static Listed* const listed = new Listed;
        return *listed;
    }
};
