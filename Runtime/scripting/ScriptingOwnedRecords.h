#pragma once

#include <cstddef>
#include <mutex>
#include <unordered_map>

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
template <typename Record, void (*Free)(Record*)> class ScriptingOwnedRecords
{
public:
    static void Track(Record* record, Record** ownerField)
    {
        static const bool registered = (AddScriptingShutdownRelease(&ReleaseAll), true);
        (void)registered;
        std::lock_guard<std::mutex> lock(State().mutex);
        State().owners[record] = ownerField;
    }
    static void Forget(Record* record)
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        State().owners.erase(record);
    }
    // Frees every record still listed and clears its owner's field.
    static void ReleaseAll()
    {
        std::unordered_map<Record*, Record**> owners;
        {
            std::lock_guard<std::mutex> lock(State().mutex);
            owners.swap(State().owners);
        }
        for (const auto& [record, field] : owners)
        {
            if (*field == record)
                *field = nullptr;
            Free(record);
        }
    }
    static size_t LiveCount()
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        return State().owners.size();
    }

private:
    struct Listed
    {
        std::mutex mutex;
        std::unordered_map<Record*, Record**> owners;
    };
    // Never destroyed: finalizers may still run while the process exits.
    static Listed& State()
    {
        static Listed* const listed = new Listed;
        return *listed;
    }
};
