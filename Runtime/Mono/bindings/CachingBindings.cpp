// The native side of "DazazEngine.Caching": the settings of the asset-bundle
// download cache, cleaning it, and testing or touching one cached version.

#include <algorithm>
#include <cstring>

#include "Runtime/AssetBundles/CachingManager.h"
#include "Runtime/core/hash/Hash128.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingMarshalling.h"

namespace CachingBindingsDetail
{
// Answers the managed Caching calls by passing them on to the caching manager, to its current
// cache or to the free functions that test and touch a version. Calls that need a cache fetch it
// afresh through CurrentCache and test it for null, so having no cache gives a fixed answer and
// never an error. The enabled and compression switches belong to the manager and work without a
// cache. The table at the end ties managed names to these functions, and the group object built
// from it carries the table into registration.
Cache* CurrentCache()
{
    return GetCachingManager().GetCurrentCache();
}

// The managed hash is four 32-bit parts, the same 16 bytes as the engine's
// two 64-bit halves.
Hash128 HashFrom(const UInt32* parts)
{
    Hash128 hash;
    // Null parts skip the copy, so the result is what Hash128's default constructor makes.
    // Otherwise the bytes go over unswapped: on a little-endian machine parts 1, 2 give u64[0] =
    // 0x0000000200000001.
    if (parts != nullptr)
        memcpy(hash.u64, parts, sizeof(hash.u64));
    return hash;
}

bool CleanCache()
{
    Cache* cache = CurrentCache();
    return cache != nullptr && cache->CleanCache();
}
bool CleanCacheInternal(int seconds)
{
    Cache* cache = CurrentCache();
    // With no cache this reports true, whereas CleanCache reports false in the same case.
    return cache == nullptr || cache->CleanExpired(seconds);
}
bool IsVersionCachedCall(ScriptingStringPtr url, const UInt32* hash)
{
    return IsVersionCached(ScriptingStringToCoreString(url), HashFrom(hash));
}
bool MarkAsUsedCall(ScriptingStringPtr url, const UInt32* hash)
{
    return MarkAsUsed(ScriptingStringToCoreString(url), HashFrom(hash));
}
SInt64 GetSpaceFree()
{
    Cache* cache = CurrentCache();
    if (cache == nullptr)
        return 0;
    // Use above the maximum is reported as no space: a maximum of 100 with 130 used gives -30,
    // returned as 0. The template argument is spelled out because the literal 0 is an int and
    // std::max needs both arguments of one type.
    return std::max<SInt64>(0, cache->GetMaximumDiskSpace() - cache->GetBytesUsed());
}
SInt64 GetMaximumAvailableDiskSpace()
{
    Cache* cache = CurrentCache();
    return cache != nullptr ? cache->GetMaximumDiskSpace() : 0;
}
void SetMaximumAvailableDiskSpace(SInt64 bytes)
{
    // Without a current cache the new limit is dropped, not kept for a later cache.
    if (Cache* cache = CurrentCache())
        cache->SetMaximumDiskSpace(bytes);
}
SInt64 GetSpaceOccupied()
{
    Cache* cache = CurrentCache();
    return cache != nullptr ? cache->GetBytesUsed() : 0;
}
int GetExpirationDelay()
{
    Cache* cache = CurrentCache();
    return cache != nullptr ? cache->GetExpirationDelay() : 0;
}
void SetExpirationDelay(int seconds)
{
    if (Cache* cache = CurrentCache())
        cache->SetExpirationDelay(seconds);
}
bool GetEnabled()
{
    return GetCachingManager().IsEnabled();
}
void SetEnabled(bool enabled)
{
    GetCachingManager().SetEnabled(enabled);
}
bool GetCompressionEnabled()
{
    return GetCachingManager().GetCompressionEnabled();
}
void SetCompressionEnabled(bool enabled)
{
    GetCachingManager().SetCompressionEnabled(enabled);
}
bool GetReady()
{
    Cache* cache = CurrentCache();
    return cache != nullptr && cache->IsReady();
}

// Adjacent string literals join, so name must be a literal: "CleanCache" becomes
// "DazazEngine.Caching::CleanCache".
#define CACHING_CALL(name, function)                                                                                   \
    {                                                                                                                  \
        "DazazEngine.Caching::" name, &function                                                                        \
    }
const ScriptingInternalCall kCachingCalls[] = {
    CACHING_CALL("CleanCache", CleanCache),
    CACHING_CALL("CleanCacheInternal", CleanCacheInternal),
    CACHING_CALL("INTERNAL_CALL_IsVersionCached", IsVersionCachedCall),
    CACHING_CALL("INTERNAL_CALL_MarkAsUsed", MarkAsUsedCall),
    CACHING_CALL("get_spaceFree", GetSpaceFree),
    CACHING_CALL("get_maximumAvailableDiskSpace", GetMaximumAvailableDiskSpace),
    CACHING_CALL("set_maximumAvailableDiskSpace", SetMaximumAvailableDiskSpace),
    CACHING_CALL("get_spaceOccupied", GetSpaceOccupied),
    CACHING_CALL("get_expirationDelay", GetExpirationDelay),
    CACHING_CALL("set_expirationDelay", SetExpirationDelay),
    CACHING_CALL("get_enabled", GetEnabled),
    CACHING_CALL("set_enabled", SetEnabled),
    CACHING_CALL("get_compressionEnabled", GetCompressionEnabled),
    CACHING_CALL("set_compressionEnabled", SetCompressionEnabled),
    CACHING_CALL("get_ready", GetReady),
};
#undef CACHING_CALL
// Must stay below the table: objects at namespace scope in one source file are initialised in
// order of definition, so the constructor finds the entries filled in.
const InternalCallGroup kCachingGroup("DazazEngine.Caching", kCachingCalls);
} // namespace CachingBindingsDetail
