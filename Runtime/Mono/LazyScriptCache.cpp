#include "Runtime/Mono/LazyScriptCache.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/hash/xxHash32.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/scripting/ScriptingLookup.h"

namespace LazyScriptCacheDetail
{
constexpr UInt32 kSeed = 0x8f37154b;
constexpr size_t kInitialBuckets = 32;

// One entry per (class, name). The name is kept so that two names whose
// hashes collide never share an entry.
struct Entry
{
    ScriptingClassPtr klass;
    UInt32 hash;
    char* name; // null: empty bucket
    ScriptMethod method;
};

struct Table
{
    Entry* buckets = nullptr;
    size_t bucketCount = 0;
    size_t used = 0;
};

Table gTable;

Entry* AllocateBuckets(size_t count)
{
    Entry* buckets = static_cast<Entry*>(AllocateWithLabel(count * sizeof(Entry), alignof(Entry), kMemLazyScriptCache));
    if (buckets != nullptr)
        memset(static_cast<void*>(buckets), 0, count * sizeof(Entry));
    return buckets;
}

void FreeTable(Table& table)
{
    if (table.buckets == nullptr)
        return;
    for (size_t i = 0; i < table.bucketCount; ++i)
        free(table.buckets[i].name);
    FreeWithLabel(table.buckets, kMemLazyScriptCache);
    table = Table();
}

size_t BucketOf(ScriptingClassPtr klass, UInt32 hash, size_t bucketCount)
{
    const uintptr_t mixed = reinterpret_cast<uintptr_t>(klass) ^ (static_cast<uintptr_t>(hash) * 0x9E3779B1u);
    return static_cast<size_t>(mixed ^ (mixed >> 17)) & (bucketCount - 1);
}

// The bucket holding the key, or the empty one where it belongs.
Entry& Probe(Table& table, ScriptingClassPtr klass, UInt32 hash, const char* name)
{
    size_t index = BucketOf(klass, hash, table.bucketCount);
    for (size_t step = 1;; ++step)
    {
        Entry& entry = table.buckets[index];
        if (entry.name == nullptr || (entry.klass == klass && entry.hash == hash && strcmp(entry.name, name) == 0))
            return entry;
        index = (index + step) & (table.bucketCount - 1);
    }
}

// False, with the table as it was, when the bigger buckets cannot be had.
bool Grow(Table& table)
{
    Table bigger;
    bigger.bucketCount = table.bucketCount * 2;
    bigger.buckets = AllocateBuckets(bigger.bucketCount);
    if (bigger.buckets == nullptr)
        return false;
    for (size_t i = 0; i < table.bucketCount; ++i)
    {
        Entry& old = table.buckets[i];
        if (old.name == nullptr)
            continue;
        Probe(bigger, old.klass, old.hash, old.name) = old;
        ++bigger.used;
    }
    FreeWithLabel(table.buckets, kMemLazyScriptCache);
    table = bigger;
    return true;
}

void Reset()
{
    FreeTable(gTable);
    gTable.buckets = AllocateBuckets(kInitialBuckets);
    gTable.bucketCount = gTable.buckets != nullptr ? kInitialBuckets : 0;
}

void Initialize(void*)
{
    Reset();
    RegisterScriptingCacheCallbacks(&Reset, &Reset);
}

void Cleanup(void*)
{
    FreeTable(gTable);
}

const InitCleanupRegistration kRegistration(&Initialize, &Cleanup, 0);
} // namespace LazyScriptCacheDetail

namespace LazyScriptCache
{
ScriptMethod FindMethod(ScriptingClassPtr klass, const char* name)
{
    using namespace LazyScriptCacheDetail;
    if (klass == nullptr || name == nullptr)
        return ScriptMethod();
    if (gTable.buckets == nullptr)
        Reset();
    ScriptMethod found;
    // Out of memory (the allocator reported it): the method is looked up
    // each time instead of being kept.
    if (gTable.buckets == nullptr)
    {
        found.method = FindScriptingMethodByName(klass, name, -1);
        return found;
    }
    const UInt32 hash = ComputeXXHash32(name, strlen(name), kSeed);
    Entry* entry = &Probe(gTable, klass, hash, name);
    if (entry->name != nullptr)
        return entry->method;
    found.method = FindScriptingMethodByName(klass, name, -1);
    if ((gTable.used + 1) * 2 > gTable.bucketCount)
    {
        if (!Grow(gTable))
            return found;
        entry = &Probe(gTable, klass, hash, name);
    }
    char* copy = strdup(name);
    if (copy == nullptr)
        return found;
    *entry = Entry{klass, hash, copy, found};
    ++gTable.used;
    return found;
}

void Clear()
{
    LazyScriptCacheDetail::Reset();
}

size_t GetEntryCount()
{
    return LazyScriptCacheDetail::gTable.used;
}
} // namespace LazyScriptCache
