/*
 * Converts triangle strips to triangle lists and back. Towards a list, a window of three indices
 * slides along the strip and windows with a repeated index are dropped; CountStripTriangles
 * applies the same test, so three times its result sizes the output. Towards a strip, StripBuilder
 * does the work and its result is accepted only as one single strip.
 */
#include "Runtime/Geometry/TriangleStripConversion.h"

#include "Runtime/Geometry/StripBuilder.h"

namespace triangle_strip_conversion
{
template <typename Out> void Destripify(const UInt16* strip, UInt32 count, Out* destination)
{
    if (strip == nullptr || count < 3)
        return;
    for (UInt32 t = 0; t + 2 < count; ++t)
    {
        const UInt16 a = strip[t], b = strip[t + 1], c = strip[t + 2];
        // Dropped windows still advance t, so the parity below follows the strip position and not
        // the number of triangles written. Strip 0 1 2 3 gives (0, 1, 2) at t = 0 and (2, 1, 3) at
        // t = 1.
        if (a == b || a == c || b == c)
            continue;
        // Odd positions run the other way round: swap to keep the winding.
        const bool odd = (t & 1) != 0;
        *destination++ = odd ? b : a;
        *destination++ = odd ? a : b;
        *destination++ = c;
    }
}

template <typename Out> void AppendDestripified(const UInt16* strip, UInt32 count, dynamic_array<Out>& destination)
{
    const size_t added = size_t(CountStripTriangles(strip, count)) * 3;
    if (added == 0)
        return;
    // The old size is taken before the resize and data() after it, because growing may move the
    // storage.
    const size_t start = destination.size();
    destination.resize_initialized(start + added, Out(0));
    Destripify(strip, count, destination.data() + start);
}
} // namespace triangle_strip_conversion

SInt32 CountStripTriangles(const UInt16* strip, UInt32 count)
{
    if (strip == nullptr || count < 3)
        return 0;
    SInt32 triangles = 0;
    for (UInt32 t = 0; t + 2 < count; ++t)
    {
        const UInt16 a = strip[t], b = strip[t + 1], c = strip[t + 2];
        if (a != b && a != c && b != c)
            ++triangles;
    }
    return triangles;
}

void DestripifyTo16(const UInt16* strip, UInt32 count, UInt16* destination)
{
    triangle_strip_conversion::Destripify(strip, count, destination);
}

void DestripifyTo32(const UInt16* strip, UInt32 count, UInt32* destination)
{
    triangle_strip_conversion::Destripify(strip, count, destination);
}

void AppendDestripified16(const UInt16* strip, UInt32 count, dynamic_array<UInt16>& destination)
{
    triangle_strip_conversion::AppendDestripified(strip, count, destination);
}

void AppendDestripified32(const UInt16* strip, UInt32 count, dynamic_array<UInt32>& destination)
{
    triangle_strip_conversion::AppendDestripified(strip, count, destination);
}

bool StripifyTriangles(const UInt32* triangles, UInt32 indexCount, dynamic_array<UInt32>& strip)
{
    strip.clear();
    if (triangles == nullptr || indexCount == 0)
        return false;
    StripBuilder builder;
    StripResult result;
    // The division drops indices that do not fill a triangle: 7 indices give 2 triangles. Init has
    // to succeed before Compute runs, and stripCount is read only after Compute has succeeded.
    if (!builder.Init(triangles, indexCount / 3) || !builder.Compute(result) || result.stripCount != 1)
        return false;
    const UInt32 length = result.lengths[0];
    // Any other capacity is replaced by a buffer reserved for exactly this length, under the
    // caller's own memory label.
    if (strip.capacity() != length)
    {
        dynamic_array<UInt32> exact(strip.get_memory_label());
        exact.reserve(length);
        strip.swap(exact);
    }
    strip.assign(result.indices.data(), result.indices.data() + length);
    return true;
}
