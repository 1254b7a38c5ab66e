#pragma once

#include <cstddef>

#include "Runtime/core/Types.h"

// The seed the engine's content keys use.
constexpr UInt32 kEngineXXHash32Seed = 0x8F37154Bu;

// The xxHash32 hash of a byte buffer (any alignment).
UInt32 ComputeXXHash32(const void* data, size_t length, UInt32 seed);
