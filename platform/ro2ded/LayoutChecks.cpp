// The object layouts the engine reads directly, checked at compile time.
#include <cstddef>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/String.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(Ro2DedObject) == 16, "object header");
// Offsets count from the object's start, so the first field after the 16-byte header is at 16; a
// length of 4 bytes then puts the characters at 20.
static_assert(offsetof(System::String, m_length) == ro2ded::kStringLengthOffset, "string length at 16");
static_assert(offsetof(System::String, m_firstChar) == ro2ded::kStringCharsOffset, "string characters from 20");
static_assert(offsetof(System::Array, m_bounds) == ro2ded::kArrayBoundsOffset, "array bounds at 16");
static_assert(offsetof(System::Array, m_length) == ro2ded::kArrayLengthOffset, "array length at 24");
// The elements are no member that offsetof could name; they begin where the struct ends: 24 + 8 =
// 32.
static_assert(sizeof(System::Array) == ro2ded::kArrayElementsOffset, "array elements from 32");
#pragma GCC diagnostic pop
