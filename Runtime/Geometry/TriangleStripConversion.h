#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"

// Strip positions whose three indices are pairwise different.
SInt32 CountStripTriangles(const UInt16* strip, UInt32 count);

// Triangle list of a strip, every triangle in the strip's winding; degenerate
// joints are dropped. The destination holds 3 x CountStripTriangles entries.
void DestripifyTo16(const UInt16* strip, UInt32 count, UInt16* destination);
void DestripifyTo32(const UInt16* strip, UInt32 count, UInt32* destination);
void AppendDestripified16(const UInt16* strip, UInt32 count, dynamic_array<UInt16>& destination);
void AppendDestripified32(const UInt16* strip, UInt32 count, dynamic_array<UInt32>& destination);

// One strip covering the triangle list; false (output empty) for an empty or
// non-manifold list.
bool StripifyTriangles(const UInt32* triangles, UInt32 indexCount, dynamic_array<UInt32>& strip);
