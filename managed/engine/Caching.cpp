/*
 * Passes the script-facing settings and queries of the asset-bundle cache straight to native
 * calls. Everything is static and nothing is kept on this side, so a getter reports the native
 * state at that moment. Cached versions are looked up by URL and 128-bit hash; the overloads
 * taking a plain number build such a hash first and then use the same calls. The two numeric
 * setters are checked for negative values on the way in.
 */
#include "managed/engine/Caching.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace CachingCalls
{
// Joins the class name to a member by literal concatenation, giving for instance
// "DazazEngine.Caching::get_ready()".
#define CACHING_CALL(member) "DazazEngine.Caching::" member
ro2ded::InternalCall<bool()> cleanCache(CACHING_CALL("CleanCache()"));
// Kept apart from cleanCache because the managed signature differs: this one takes a number of
// seconds.
ro2ded::InternalCall<bool(int32_t)> cleanCacheInternal(CACHING_CALL("CleanCacheInternal(System.Int32)"));
// The hash is a by-reference parameter in the managed signature, so it is passed as a pointer,
// while the string is already a reference and has no "&".
ro2ded::InternalCall<bool(System::String*, Hash128*)>
    isVersionCached(CACHING_CALL("INTERNAL_CALL_IsVersionCached(System.String,DazazEngine.Hash128&)"));
ro2ded::InternalCall<bool(System::String*, Hash128*)>
    markAsUsed(CACHING_CALL("INTERNAL_CALL_MarkAsUsed(System.String,DazazEngine.Hash128&)"));
ro2ded::InternalCall<int64_t()> spaceFree(CACHING_CALL("get_spaceFree()"));
ro2ded::InternalCall<int64_t()> getMaximum(CACHING_CALL("get_maximumAvailableDiskSpace()"));
// A negative size or delay would have every cached bundle evicted (the delay
// also at the next start, from the stored index).
ro2ded::CheckedInternalCall<void(int64_t)> setMaximum(CACHING_CALL("set_maximumAvailableDiskSpace(System.Int64)"),
                                                      "[range 0 inf]");
// Has no setter: the space in use is a result, like the free space, not a setting.
ro2ded::InternalCall<int64_t()> spaceOccupied(CACHING_CALL("get_spaceOccupied()"));
ro2ded::InternalCall<int32_t()> getExpiration(CACHING_CALL("get_expirationDelay()"));
// Zero is accepted and there is no upper bound besides the int itself.
ro2ded::CheckedInternalCall<void(int32_t)> setExpiration(CACHING_CALL("set_expirationDelay(System.Int32)"),
                                                         "[range 0 inf]");
ro2ded::InternalCall<bool()> getEnabled(CACHING_CALL("get_enabled()"));
ro2ded::InternalCall<void(bool)> setEnabled(CACHING_CALL("set_enabled(System.Boolean)"));
ro2ded::InternalCall<bool()> getCompression(CACHING_CALL("get_compressionEnabled()"));
ro2ded::InternalCall<void(bool)> setCompression(CACHING_CALL("set_compressionEnabled(System.Boolean)"));
ro2ded::InternalCall<bool()> ready(CACHING_CALL("get_ready()"));
#undef CACHING_CALL
} // namespace CachingCalls

bool Caching::CleanCache()
{
    return CachingCalls::cleanCache();
}
// Reached from scripts under two names, CleanCacheInternal and the CleanCache overload that takes
// seconds.
bool Caching::CleanCacheInternal(int32_t seconds)
{
    return CachingCalls::cleanCacheInternal(seconds);
}
bool Caching::IsVersionCached(System::String* url, Hash128 hash)
{
    // hash is this function's own copy, so whatever the call does to it does not reach the caller.
    return CachingCalls::isVersionCached(url, &hash);
}
bool Caching::MarkAsUsed(System::String* url, Hash128 hash)
{
    return CachingCalls::markAsUsed(url, &hash);
}
bool Caching::CachingIsVersionCached(System::String* url, int32_t version)
{
    // The cast keeps the bits of a negative version: -1 becomes 0xFFFFFFFF, so different ints
    // still give different hashes. Version 5 is looked up as (0, 0, 0, 5).
    Hash128 hash{0, 0, 0, uint32_t(version)};
    return CachingCalls::isVersionCached(url, &hash);
}
bool Caching::CachingMarkAsUsed(System::String* url, int32_t version)
{
    // Must build the hash exactly as CachingIsVersionCached does, or marking a version would touch
    // another entry than the one that was queried.
    Hash128 hash{0, 0, 0, uint32_t(version)};
    return CachingCalls::markAsUsed(url, &hash);
}
int64_t Caching::get_spaceFree()
{
    return CachingCalls::spaceFree();
}
int64_t Caching::get_maximumAvailableDiskSpace()
{
    return CachingCalls::getMaximum();
}
void Caching::set_maximumAvailableDiskSpace(int64_t bytes)
{
    // Goes through the checked call, so a negative byte count is refused before the native setter
    // sees it.
    CachingCalls::setMaximum(bytes);
}
int64_t Caching::get_spaceOccupied()
{
    return CachingCalls::spaceOccupied();
}
int32_t Caching::get_expirationDelay()
{
    return CachingCalls::getExpiration();
}
void Caching::set_expirationDelay(int32_t seconds)
{
    // Checked in the same way; the value is in seconds.
    CachingCalls::setExpiration(seconds);
}
bool Caching::get_enabled()
{
    return CachingCalls::getEnabled();
}
void Caching::set_enabled(bool enabled)
{
    CachingCalls::setEnabled(enabled);
}
bool Caching::get_compressionEnabled()
{
    return CachingCalls::getCompression();
}
void Caching::set_compressionEnabled(bool enabled)
{
    CachingCalls::setCompression(enabled);
}
bool Caching::get_ready()
{
    return CachingCalls::ready();
}

void Caching::DefineClass(ro2ded::ClassBuilder<Caching>& c)
{
    // The C++ names differ where the scripts' overloads share one, so no casts are needed here:
    // CleanCache, IsVersionCached and MarkAsUsed are each registered twice with different
    // functions. CleanCacheInternal also appears under its own name.
    c.Name(kEngineAssembly, kEngineNamespace, "Caching")
        .Parent<System::Object>()
        .Sealed()
        .Method("CleanCache", &Caching::CleanCache)
        .Method("CleanCache", &Caching::CleanCacheInternal)
        .Method("CleanCacheInternal", &Caching::CleanCacheInternal)
        .Method("IsVersionCached", &Caching::IsVersionCached)
        .Method("MarkAsUsed", &Caching::MarkAsUsed)
        .Method("IsVersionCached", &Caching::CachingIsVersionCached)
        .Method("MarkAsUsed", &Caching::CachingMarkAsUsed)
        .Method("get_spaceFree", &Caching::get_spaceFree)
        .Method("get_maximumAvailableDiskSpace", &Caching::get_maximumAvailableDiskSpace)
        .Method("set_maximumAvailableDiskSpace", &Caching::set_maximumAvailableDiskSpace)
        .Method("get_spaceOccupied", &Caching::get_spaceOccupied)
        .Method("get_expirationDelay", &Caching::get_expirationDelay)
        .Method("set_expirationDelay", &Caching::set_expirationDelay)
        .Method("get_enabled", &Caching::get_enabled)
        .Method("set_enabled", &Caching::set_enabled)
        .Method("get_compressionEnabled", &Caching::get_compressionEnabled)
        .Method("set_compressionEnabled", &Caching::set_compressionEnabled)
        .Method("get_ready", &Caching::get_ready);
}
} // namespace DazazEngine
