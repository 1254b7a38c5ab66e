#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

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
        State().table.Set(record, ownerField);
    }
    static void Forget(Record* record)
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        State().table.Erase(record);
    }
    // Frees every record still listed and clears its owner's field.
    static void ReleaseAll()
    {
        Table owners;
        {
            std::lock_guard<std::mutex> lock(State().mutex);
            owners.Swap(State().table);
        }
        for (const Entry& entry : owners.slots)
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
        return State().table.count;
    }

private:
    struct Entry
    {
        Record* record;
        Record** field;
    };
    // Linear probing over a power-of-two table at most seven eighths full (a
    // few thousand entries: a long probe costs less than the slots it saves);
    // an erased slot's followers move back, so no tombstones build up.
    struct Table
    {
        std::vector<Entry> slots;
        size_t count = 0;

        size_t Home(const Record* record) const
        {
            const std::uint64_t key = reinterpret_cast<std::uintptr_t>(record);
            return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (slots.size() - 1);
        }
        // The slot holding record, or the empty slot where it would go.
        size_t Find(const Record* record) const
        {
            size_t i = Home(record);
            while (slots[i].record != nullptr && slots[i].record != record)
                i = (i + 1) & (slots.size() - 1);
            return i;
        }
        void Set(Record* record, Record** field)
        {
            if ((count + 1) * 8 > slots.size() * 7)
                Grow();
            Entry& entry = slots[Find(record)];
            if (entry.record == nullptr)
                ++count;
            entry = Entry{record, field};
        }
        void Erase(const Record* record)
        {
            if (slots.empty())
                return;
            const size_t mask = slots.size() - 1;
            size_t hole = Find(record);
            if (slots[hole].record == nullptr)
                return;
            --count;
            // Backward shift: a later entry of the run moves into the hole
            // unless its home lies cyclically in (hole, its slot].
            for (size_t i = (hole + 1) & mask; slots[i].record != nullptr; i = (i + 1) & mask)
            {
                const size_t home = Home(slots[i].record);
                if (((i - home) & mask) >= ((i - hole) & mask))
                {
                    slots[hole] = slots[i];
                    hole = i;
                }
            }
            slots[hole] = Entry{nullptr, nullptr};
        }
        void Grow()
        {
            std::vector<Entry> old(slots.empty() ? 16 : slots.size() * 2, Entry{nullptr, nullptr});
            old.swap(slots);
            for (const Entry& entry : old)
                if (entry.record != nullptr)
                    slots[Find(entry.record)] = entry;
        }
        void Swap(Table& other)
        {
            slots.swap(other.slots);
            std::swap(count, other.count);
        }
    };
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
