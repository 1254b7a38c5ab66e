#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/math/Gradient.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector3f.h"

class LineParameters;

// One vertex of a line strip: position, colour, texture coordinate.
struct LineVertex
{
    float x, y, z;
    GradientColor32 color;
    float u, v;
};
static_assert(sizeof(LineVertex) == 24, "the strip's vertex stride");

// The most vertices one strip may have: its bytes fit a 32-bit offset.
constexpr SInt64 kMaxLineVertices = 0x7FFFFFFF / SInt64(sizeof(LineVertex));

// Vertices of the strip through pointCount points: two per point (and one
// more pair closing a loop), 2 * corners per joint, and two half-disc caps
// of capVertices + 2 pairs each on an open line. 0 below two points and
// above kMaxLineVertices.
int CalculateLineVertexCount(int pointCount, bool loop, int cornerVertices, int capVertices);

// Writes exactly CalculateLineVertexCount vertices of the strip through
// points as one triangle strip. toWorking takes the points into the space
// the strip is laid out in (the camera's, or the transform's for local
// alignment), toWorld takes the laid-out vertices to world space. count is
// the point count plus one for a loop (points then holds count - 1 entries).
// Reads the parameters only, so jobs of several cameras may share them.
void BuildLineGeometry(LineVertex* out, const LineParameters& parameters, const Matrix4x4f& toWorking,
                       const Matrix4x4f& toWorld, const Vector3f* points, int count, bool loop);

// BuildLineGeometry in the instructions every x86-64 processor has. Where the
// processor has AVX2, BuildLineGeometry takes its AVX form, which writes the
// same bytes.
void BuildLineGeometryPortable(LineVertex* out, const LineParameters& parameters, const Matrix4x4f& toWorking,
                               const Matrix4x4f& toWorld, const Vector3f* points, int count, bool loop);
