/*
 * Gives fixed-width standard integers the short names that the engine's other code uses.
 */
#pragma once

#include <cstddef>
#include <cstdint>

// The engine's fixed-size integer names.
typedef int8_t SInt8;
typedef uint8_t UInt8;
typedef int16_t SInt16;
typedef uint16_t UInt16;
typedef int32_t SInt32;
typedef uint32_t UInt32;
typedef int64_t SInt64;
typedef uint64_t UInt64;
