#pragma once

#include "Runtime/core/Types.h"

// Loops that transform a run of vertices by one column-major 4x4 matrix while
// packing them into a destination. They check nothing: count >= 1 and valid
// pointers are the caller's business.

// Strided kernel: positions (3 floats at each source vertex), normals (the 3
// floats after the position), 'n' extra 32-bit words copied from their own
// source, tangents (4 floats from their own source, w kept). Destination
// order: position, normal, extra words, tangent.
typedef void (*VertexTransformKernel)(const void* positionSource, const void* sourceEnd, const void* extraSource,
                                      const float* matrix, void* destination, int stride, const void* tangentSource);

// Index = group x 6 + n: group 0 positions, 1 with normals, 2 with normals
// and tangents; n extra words (0-5). 18 entries, chosen for the processor at
// start-up.
extern const VertexTransformKernel* VertexTransformKernelTable;
// The table for any processor (what VertexTransformKernelTable is without
// FMA).
extern const VertexTransformKernel* const PortableVertexTransformKernelTable;

// Sprite vertices: position (3 floats) and uv (2 floats), 20 bytes each. The
// normal is the transform of (0, 0, -1), the tangent that of (1, 0, 0) with
// w = -1; the colour is written unchanged into every vertex.
void TransformSpriteVertices(const void* source, const void* sourceEnd, const float* matrix, void* destination,
                             UInt32 color);
void TransformSpriteVerticesNormal(const void* source, const void* sourceEnd, const float* matrix, void* destination,
                                   UInt32 color);
void TransformSpriteVerticesNormalTangent(const void* source, const void* sourceEnd, const float* matrix,
                                          void* destination, UInt32 color);
