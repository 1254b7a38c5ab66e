#pragma once

// The engine's host hooks for the precompiled-script fuzzer and its seed
// writer: no managed side, so calls into the host do nothing and succeed.
#include <cstdint>

#include "game/JsBinding/JsbApi.h"

namespace js_precompiler_fuzz
{
inline int32_t OnCsCall(int32_t, int32_t, int32_t, bool, int32_t)
{
    return 0;
}

inline bool OnNative(JSContext*, uint32_t, JS::Value*)
{
    return true;
}

inline void OnFinalize(int32_t) {}
} // namespace js_precompiler_fuzz
