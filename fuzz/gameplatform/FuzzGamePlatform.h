#pragma once

#include <cstring>
#include <string>

#include "game/Platform/AppUtil.h"
#include "platform/ro2ded/System/Array.h"

// What the game-platform fuzzers and their seed writer share: the protection
// key and marker the protected-download target is configured with.
namespace fuzz_game_platform
{
inline constexpr char kKey[] = "fuzz-key-0123456";
inline constexpr char kMarker[] = "DZPROT";

inline System::ArrayOf<uint8_t>* Bytes(const void* data, size_t size)
{
    auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(size));
    if (size > 0)
        std::memcpy(bytes->Data(), data, size);
    return bytes;
}

inline void ConfigureProtection()
{
    AppUtil::Configure(nullptr, Bytes(kKey, sizeof(kKey) - 1), Bytes(kMarker, sizeof(kMarker) - 1));
}
} // namespace fuzz_game_platform
