#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"

class Matrix4x4f;

// Keeps the part of a convex polygon in front of plane. Intersections made are
// also appended to newVertices (newCount counts them). Counts are 8-bit; the
// output arrays hold at least count + 1 and the caller's new-vertex capacity.
bool ClipConvexPolygonByPlane(int count, const Vector3f* vertices, const Plane& plane, UInt8& outCount,
                              Vector3f* outVertices, UInt8& newCount, Vector3f* newVertices);

// Clips each polygon by plane, projects the clipped vertices by matrix (divide
// by w) and extends bounds; x and y of the result are clamped to [-1, 1].
// At most 64 polygons and 128 clipped vertices in total.
void ProjectedBoundsOfClippedPolygons(const Vector3f* vertices, const UInt8* counts, int polygonCount,
                                      const Plane& plane, const Matrix4x4f& matrix, MinMaxBounds& bounds);

// Appends the points that bound the part of box between the visible frustum
// and a light shining along lightDirection.
void ClipFrustumToBoxAndSweep(const Vector3f corners[8], const Vector3f& lightDirection, const MinMaxBounds& box,
                              dynamic_array<Vector3f>& points);
