#pragma once

#include <cstddef>
#include <cstdint>

struct RuntimeClass;

namespace ro2ded
{
struct MonitorData;
}

// The header of every managed object: its class record and the monitor used
// by `lock` (created on first use). Managed objects live on the collected,
// non-moving heap; their addresses never change, so pinning costs nothing.
struct Ro2DedObject
{
    RuntimeClass* klass;
    ro2ded::MonitorData* monitor;
};

namespace ro2ded
{
// Fixed layouts that the engine reads directly.
enum ObjectLayout : size_t
{
    kObjectHeaderSize = 16,
    // A managed engine object keeps its native Object* right after the header.
    kCachedPtrOffset = 16,
    // Arrays: bounds pointer (rank 2 only), 32-bit length, elements.
    kArrayBoundsOffset = 16,
    kArrayLengthOffset = 24,
    kArrayElementsOffset = 32,
    // Strings: 32-bit length in UTF-16 units, then the units.
    kStringLengthOffset = 16,
    kStringCharsOffset = 20,
};
} // namespace ro2ded

static_assert(sizeof(Ro2DedObject) == ro2ded::kObjectHeaderSize, "managed object header is 16 bytes");
static_assert(offsetof(Ro2DedObject, klass) == 0 && offsetof(Ro2DedObject, monitor) == 8, "header layout");
