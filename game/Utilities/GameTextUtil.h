#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

// Texts the game makes from numbers and names (no state).
struct GameTextUtil : System::Object
{
    static constexpr const char* kByteUnits[4] = {"B", "KB", "MB", "GB"};
    // Asset names are addresses on the content servers; the path taken from
    // one is the server's host name.
    static constexpr const char* kAssetMarkers[2] = {"http://", "https://"};
    static constexpr const char* kAssetPathPattern = "https?://([^:/?#]*)";
    // Longer names are refused unmatched: no address is that long.
    static constexpr int32_t kMaxAssetNameLength = 2048;

    // The count in the largest unit that keeps it at 1024 or above, with up
    // to two decimals: "1.5 KB". Counts below 1024 (negative ones too) stay in
    // bytes; gigabytes are the largest unit.
    static System::String* FormatByteCount(int64_t count);
    // Empty for a name (or null) without either marker, one the pattern does
    // not match, or one longer than kMaxAssetNameLength (with an error line).
    static System::String* AssetPathFromName(System::String* name);
    // Where in `text` (the name's UTF-8 form) AssetPathFromName takes its
    // path from; false where it gives none. Those who change the host in a
    // name use this, so they change the one the request is sent to.
    static bool FindAssetPath(System::String* name, const std::string& text, size_t& start, size_t& length);

    static void DefineClass(ro2ded::ClassBuilder<GameTextUtil>& c);
};
