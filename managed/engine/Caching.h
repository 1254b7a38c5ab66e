#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

// Scripts' view of the asset-bundle download cache: its settings, cleaning
// it, and one cached version by URL and hash.
namespace DazazEngine
{
struct Caching : System::Object
{
    static bool CleanCache();
    static bool CleanCacheInternal(int32_t seconds);
    static bool IsVersionCached(System::String* url, Hash128 hash);
    static bool MarkAsUsed(System::String* url, Hash128 hash);
    // A plain version number is the hash (0, 0, 0, version).
    static bool CachingIsVersionCached(System::String* url, int32_t version);
    static bool CachingMarkAsUsed(System::String* url, int32_t version);
    static int64_t get_spaceFree();
    static int64_t get_maximumAvailableDiskSpace();
    static void set_maximumAvailableDiskSpace(int64_t bytes);
    static int64_t get_spaceOccupied();
    static int32_t get_expirationDelay();
    static void set_expirationDelay(int32_t seconds);
    static bool get_enabled();
    static void set_enabled(bool enabled);
    static bool get_compressionEnabled();
    static void set_compressionEnabled(bool enabled);
    static bool get_ready();

    static void DefineClass(ro2ded::ClassBuilder<Caching>& c);
};
} // namespace DazazEngine
