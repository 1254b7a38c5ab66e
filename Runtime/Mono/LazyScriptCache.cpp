#include "Runtime/Mono/LazyScriptCache.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/containers/OpenHashTable.h"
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

struct Key
{
    ScriptingClassPtr klass;
    UInt32 hash;
    const char* name;
};

struct FreeBuckets
{
    void operator()(Entry* buckets) const { FreeWithLabel(buckets, kMemLazyScriptCache); }
};
using Buckets = std::unique_ptr<Entry[], FreeBuckets>;

// Null when the allocator cannot give the buckets (it reported it).
Buckets AllocateBuckets(size_t count)
{
    Entry* buckets = static_cast<Entry*>(AllocateWithLabel(count * sizeof(Entry), alignof(Entry), kMemLazyScriptCache));
    if (buckets != nullptr)
        memset(static_cast<void*>(buckets), 0, count * sizeof(Entry));
    return Buckets(buckets);
}

// Triangular probing over buckets at most half full; entries stay until the
// whole table is emptied.
struct Traits : TriangularProbing
{
    using Key = LazyScriptCacheDetail::Key;
    using Storage = Buckets;
    static UInt64 Mix(ScriptingClassPtr klass, UInt32 hash)
    {
        const uintptr_t mixed = reinterpret_cast<uintptr_t>(klass) ^ (static_cast<uintptr_t>(hash) * 0x9E3779B1u);
        return UInt64(mixed ^ (mixed >> 17));
    }
    static UInt64 Hash(const Key& key) { return Mix(key.klass, key.hash); }
    static UInt64 StoredHash(const Storage& buckets, size_t at) { return Mix(buckets[at].klass, buckets[at].hash); }
    static bool IsEmpty(const Storage& buckets, size_t at) { return buckets[at].name == nullptr; }
    static bool IsDeleted(const Storage&, size_t) { return false; }
    static bool Matches(const Storage& buckets, size_t at, const Key& key, UInt64)
    {
        const Entry& entry = buckets[at];
        return entry.klass == key.klass && entry.hash == key.hash && strcmp(entry.name, key.name) == 0;
    }
    static void MoveSlot(Storage& from, size_t at, Storage& to, size_t into) { to[into] = from[at]; }
    static bool NeedsRoom(size_t live, size_t, size_t capacity) { return live * 2 > capacity; }
    static size_t CapacityFor(size_t, size_t capacity) { return capacity * 2; }
};
using Table = OpenHashTable<Traits>;

// Never destroyed: the memory system may be gone by the time statics are.
Table& gTable = *new Table();

void FreeTable(Table& table)
{
    for (size_t i = 0; i < table.Capacity(); ++i)
        free(table.Slots()[i].name);
    table.Reset(Buckets());
}

void Reset()
{
    FreeTable(gTable);
    Buckets buckets = AllocateBuckets(kInitialBuckets);
    if (buckets != nullptr)
        gTable = Table(std::move(buckets), kInitialBuckets);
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
    if (gTable.Capacity() == 0)
        Reset();
    ScriptMethod found;
    // Out of memory (the allocator reported it): the method is looked up
    // each time instead of being kept.
    if (gTable.Capacity() == 0)
    {
        found.method = FindScriptingMethodByName(klass, name, -1);
        return found;
    }
    const Key key{klass, ComputeXXHash32(name, strlen(name), kSeed), name};
    const UInt64 hash = Traits::Hash(key);
    const size_t at = gTable.Find(key, hash);
    if (at != gTable.Capacity())
        return gTable.Slots()[at].method;
    found.method = FindScriptingMethodByName(klass, name, -1);
    if (Traits::NeedsRoom(gTable.Size() + 1, 0, gTable.Capacity()))
    {
        // Bigger buckets that cannot be had leave the table as it was.
        const size_t capacity = Traits::CapacityFor(gTable.Size() + 1, gTable.Capacity());
        Buckets bigger = AllocateBuckets(capacity);
        if (bigger == nullptr)
            return found;
        gTable.RebuildInto(std::move(bigger), capacity);
    }
    char* copy = strdup(name);
    if (copy == nullptr)
        return found;
    gTable.InsertAbsent(hash,
                        [&](Buckets& buckets, size_t into) {
                            buckets[into] = Entry{klass, key.hash, copy, found};
                        });
    return found;
}

void Clear()
{
    LazyScriptCacheDetail::Reset();
}

size_t GetEntryCount()
{
    return LazyScriptCacheDetail::gTable.Size();
}
} // namespace LazyScriptCache
