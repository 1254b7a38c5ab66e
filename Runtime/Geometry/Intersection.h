#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/core/Types.h"
#include "Runtime/math/Vector2f.h"

class Matrix4x4f;
class Quaternionf;

// Pure tests between bounding volumes, planes and rays. They read their
// arguments, write only their outputs and are safe on any thread.

// Box construction and transformation. Corners vary x fastest, then y, then z.
void AABBCorners(const AABB& aabb, Vector3f out[8]);
AABB TransformAABBAffine(const AABB& aabb, const Matrix4x4f& matrix);
AABB TransformAABBByPose(const AABB& aabb, const Vector3f& position, const Quaternionf& rotation);
AABB InverseTransformAABBByPose(const AABB& aabb, const Vector3f& position, const Quaternionf& rotation);
AABB TransformAABBByCorners(const AABB& aabb, const Matrix4x4f& matrix);
MinMaxBounds TransformMinMaxByCorners(const MinMaxBounds& bounds, const Matrix4x4f& matrix);
// No points: centre 0 with infinite extents (not an empty box).
AABB BoundsOfPoints(const Matrix4x4f& matrix, const Vector3f* points, int count);

// Box tests.
bool AABBContainsPoint(const AABB& aabb, const Vector3f& p);
bool AABBInsideAABB(const AABB& inner, const AABB& outer);
// Strict: boxes sharing a face do not overlap.
bool AABBsOverlap(const AABB& a, const AABB& b);
// Inclusive: boxes sharing a face touch.
bool AABBsTouch(const AABB& a, const AABB& b);
bool MinMaxOverlap(const MinMaxBounds& a, const MinMaxBounds& b);
bool MinMaxIntersection(const MinMaxBounds& a, const MinMaxBounds& b, MinMaxBounds& out);
bool SphereAABBOverlap(const AABB& aabb, const Sphere& sphere);

// Distances and closest points.
float SqrDistancePointAABB(const Vector3f& p, const AABB& aabb);
void ClosestPointInAABB(const Vector3f& p, const AABB& aabb, Vector3f& outPoint, float& outSqrDistance);
float PointOutsidePlanesDepth(const Vector3f& p, const Plane* planes, int count);
float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c);

// Plane tests. Conservative: a box straddling planes outside a frustum corner
// still passes.
bool AABBInPlanes(const AABB& aabb, const Plane* planes, int count);
bool AABBInSixPlanes(const AABB& aabb, const Plane* planes);
bool AABBInPlanesMasked(const AABB& aabb, const Plane* planes, UInt32 mask);
bool AABBInPlanesCount(const Plane* planes, int count, const AABB& aabb);
// Writes (count + 3) / 4 groups into packed; returns count padded to four.
int PackPlanes(const Plane* planes, int count, PackedPlanes* packed);
bool AABBInPackedPlanes(const AABB& aabb, const PackedPlanes* packed, int packedCount);
bool SphereInPackedPlanes(const Sphere& sphere, const PackedPlanes* packed, int packedCount);
// aabb is in the local space of matrix; transformType is the transform type
// bit set (2: non-uniform scale; non-zero: scaled).
bool SphereTransformedAABBOverlap(const AABB& aabb, const Matrix4x4f& matrix, UInt32 transformType,
                                  const Sphere& sphere);

// Rays, segments and lines.
bool RayPlaneIntersect(const Ray& ray, const Plane& plane, float& t);
bool SegmentPlaneIntersect(const Vector3f& p0, const Vector3f& p1, const Plane& plane, Vector3f& point);
bool RayTriangleIntersect(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& t);
bool RayTriangleIntersect(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c);
bool RayAABBIntersect(const Ray& ray, const AABB& aabb, float& tNear, float& tFar);
bool RayAABBIntersect(const Ray& ray, const AABB& aabb, float& tNear);
bool SegmentLineIntersect2D(const Vector2f& a0, const Vector2f& a1, const Vector2f& b0, const Vector2f& b1,
                            Vector2f& point);

// Frusta. Corner order: near (−,−), (+,−), (+,+), (−,+), then the far partners.
void FrustumCornersFromInverseMatrix(const Matrix4x4f& matrix, Vector3f out[8]);
void FrustumSliceCorners(const Vector3f corners[8], float f0, float f1, Vector3f out[8]);
void FrustumSliceBoundingSphere(const Vector3f corners[8], Vector3f& center, float& radius);
void SphereThroughFourPoints(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector3f& p3,
                             Vector3f& center, float& radius);
void PyramidCorners(const Matrix4x4f& matrix, float depth, float k, Vector3f out[5]);
