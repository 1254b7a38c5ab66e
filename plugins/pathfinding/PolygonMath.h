/*
 * Declares static geometry helpers that hold no data, in two groups. The upper group holds the
 * working functions; the retired names below it stay callable, but using one draws a compiler
 * warning that names the replacement. Most functions work in the XZ plane and ignore y, and the
 * triangle containment tests expect clockwise corners. DefineClass makes both groups known by name
 * to the class builder.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "plugins/pathfinding/Int3.h"

namespace ro2ded
{
// A forward declaration is enough because DefineClass takes the builder by reference, so including
// this header does not pull in the builder's own.
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
// Point-in-triangle and point-in-polygon tests, convex hull, closest point of
// a triangle and an eased subdivision of a polyline.
struct PolygonMath
{
    using Vector2 = DazazEngine::Vector2;
    using Vector3 = DazazEngine::Vector3;

    // Inside or on the clockwise triangle a, b, c.
    static bool ContainsPointXZ(Vector3 a, Vector3 b, Vector3 c, Vector3 p);
    // A point on an edge is inside, so two clockwise triangles that share an edge both claim the
    // points on it.
    static bool ContainsPointXZ(Int3 a, Int3 b, Int3 c, Int3 p);
    // Follows the edge rule of the Int3 overload, with both components of Int2 in use.
    static bool ContainsPoint2D(Int2 a, Int2 b, Int2 c, Int2 p);
    // Crossing-number test; either winding.
    static bool ContainsPointXZ(System::ArrayOf<Vector3>* polygon, Vector3 p);
    // Boundary points are split between inside and outside: on an upright square, a point on the
    // left edge is inside and one on the right edge is outside.
    static bool ContainsPoint2D(System::ArrayOf<Vector2>* polygon, Vector2 p);
    // Twice the area, with a sign that carries the winding; halve the absolute value to get the
    // size.
    static int64_t TriangleArea2(Int3 a, Int3 b, Int3 c);
    // Height is ignored, so a sloped triangle gives the doubled area of its outline seen from
    // above, not of its surface.
    static float TriangleArea2(Vector3 a, Vector3 b, Vector3 c);
    // True when c and d are on different sides of the endless line a-b; a point on the line counts
    // as being on the right.
    static bool PointsStraddleLineXZ(Vector3 a, Vector3 b, Vector3 c, Vector3 d);
    // Gives a new array, empty for empty input, with the corners in wrapping order and the first
    // one not repeated at the end. A wrap that does not close is cut off at 10001 points with a
    // logged warning.
    static System::ArrayOf<Vector3>* ConvexHullXZ(System::ArrayOf<Vector3>* points);
    // Each segment becomes 2^subdivisions steps, so 3 points with 2 subdivisions give 9. Zero or
    // less returns the same array, not a copy. A count above 30, or one whose result length would
    // not fit in an int32_t, raises an out-of-range exception, except for an empty path.
    static System::ArrayOf<Vector3>* SubdivideSmooth(System::ArrayOf<Vector3>* path, int32_t subdivisions);
    // Measures in all three axes, unlike the XZ functions, and accepts either winding.
    static Vector3 ClosestPointOnTriangle(Vector3 a, Vector3 b, Vector3 c, Vector3 p);
    // Raises an index exception for fewer than three entries and reads just the first three.
    static Vector3 ClosestPointOnTriangle(System::ArrayOf<Vector3>* triangle, Vector3 p);

    // Retired entry points: each computes exactly what its replacement does.
    [[deprecated("Use TriangleArea2 instead")]] static int64_t TriangleArea(Int3 a, Int3 b, Int3 c);
    [[deprecated("Use TriangleArea2 instead")]] static float TriangleArea(Vector3 a, Vector3 b, Vector3 c);
    [[deprecated("Use ContainsPointXZ instead")]] static bool ContainsPoint(Vector3 a, Vector3 b, Vector3 c, Vector3 p);
    [[deprecated("Use ContainsPointXZ instead")]] static bool ContainsPoint(Int3 a, Int3 b, Int3 c, Int3 p);
    [[deprecated("Use ContainsPointXZ instead")]] static bool ContainsPoint(System::ArrayOf<Vector3>* polygon,
                                                                            Vector3 p);
    // The messages use the dotted form VectorMath.Name; in C++ the replacement is written
    // VectorMath::Name.
    [[deprecated("Use VectorMath.RightXZ instead")]] static bool RightXZ(Vector3 a, Vector3 b, Vector3 p);
    [[deprecated("Use VectorMath.RightXZ instead")]] static bool RightXZ(Int3 a, Int3 b, Int3 p);
    [[deprecated("Use VectorMath.RightOrColinearXZ instead")]] static bool RightOrColinearXZ(Vector3 a, Vector3 b,
                                                                                             Vector3 p);
    [[deprecated("Use VectorMath.RightOrColinearXZ instead")]] static bool RightOrColinearXZ(Int3 a, Int3 b, Int3 p);
    [[deprecated("Use VectorMath.RightOrColinear instead")]] static bool RightOrColinear(Vector2 a, Vector2 b,
                                                                                         Vector2 p);
    [[deprecated("Use VectorMath.RightOrColinear instead")]] static bool RightOrColinear(Int2 a, Int2 b, Int2 p);
    [[deprecated("Use VectorMath.IsClockwiseMarginXZ instead")]] static bool IsClockwiseMarginXZ(Vector3 a, Vector3 b,
                                                                                                 Vector3 c);
    [[deprecated("Use VectorMath.IsClockwiseXZ instead")]] static bool IsClockwiseXZ(Vector3 a, Vector3 b, Vector3 c);
    [[deprecated("Use VectorMath.IsClockwiseXZ instead")]] static bool IsClockwiseXZ(Int3 a, Int3 b, Int3 c);
    [[deprecated("Use VectorMath.IsClockwiseOrColinearXZ instead")]] static bool IsClockwiseOrColinearXZ(Int3 a, Int3 b,
                                                                                                         Int3 c);
    [[deprecated("Use VectorMath.IsClockwiseOrColinear instead")]] static bool IsClockwiseOrColinear(Int2 a, Int2 b,
                                                                                                     Int2 c);
    [[deprecated("Use VectorMath.IsColinearXZ instead")]] static bool IsColinearXZ(Int3 a, Int3 b, Int3 c);
    [[deprecated("Use VectorMath.IsColinearXZ instead")]] static bool IsColinearXZ(Vector3 a, Vector3 b, Vector3 c);
    [[deprecated("Use VectorMath.IsColinearAlmostXZ instead")]] static bool IsColinearAlmostXZ(Int3 a, Int3 b, Int3 c);
    [[deprecated("Use VectorMath.SegmentsIntersect instead")]] static bool SegmentsIntersect(Int2 start1, Int2 end1,
                                                                                             Int2 start2, Int2 end2);
    [[deprecated("Use VectorMath.SegmentsIntersectXZ instead")]] static bool
    SegmentsIntersectXZ(Int3 start1, Int3 end1, Int3 start2, Int3 end2);
    [[deprecated("Use VectorMath.SegmentsIntersectXZ instead")]] static bool
    SegmentsIntersectXZ(Vector3 start1, Vector3 end1, Vector3 start2, Vector3 end2);
    [[deprecated("Use VectorMath.LineDirIntersectionPointXZ instead")]] static Vector3
    LineDirIntersectionPointXZ(Vector3 start1, Vector3 dir1, Vector3 start2, Vector3 dir2);
    [[deprecated("Use VectorMath.LineDirIntersectionPointXZ instead")]] static Vector3
    LineDirIntersectionPointXZ(Vector3 start1, Vector3 dir1, Vector3 start2, Vector3 dir2, bool& intersects);
    [[deprecated("Use VectorMath.RaySegmentIntersectXZ instead")]] static bool
    RaySegmentIntersectXZ(Int3 start1, Int3 end1, Int3 start2, Int3 end2);
    // The factors come back through references, so callers must pass variables, not literals.
    [[deprecated("Use VectorMath.LineIntersectionFactorXZ instead")]] static bool
    LineIntersectionFactorXZ(Int3 start1, Int3 end1, Int3 start2, Int3 end2, float& factor1, float& factor2);
    [[deprecated("Use VectorMath.LineIntersectionFactorXZ instead")]] static bool
    LineIntersectionFactorXZ(Vector3 start1, Vector3 end1, Vector3 start2, Vector3 end2, float& factor1,
                             float& factor2);
    // Told apart from the bool overload by the missing factor parameters, since a return type
    // alone cannot separate overloads.
    [[deprecated("Use VectorMath.LineIntersectionFactorXZ instead")]] static float
    LineIntersectionFactorXZ(Vector3 start1, Vector3 end1, Vector3 start2, Vector3 end2);
    [[deprecated("Use VectorMath.LineRayIntersectionFactorXZ instead")]] static float
    LineRayIntersectionFactorXZ(Int3 start1, Int3 end1, Int3 start2, Int3 end2);
    [[deprecated("Use VectorMath.LineIntersectionPointXZ instead")]] static Vector3
    LineIntersectionPointXZ(Vector3 start1, Vector3 end1, Vector3 start2, Vector3 end2);
    [[deprecated("Use VectorMath.LineIntersectionPointXZ instead")]] static Vector3
    LineIntersectionPointXZ(Vector3 start1, Vector3 end1, Vector3 start2, Vector3 end2, bool& intersects);
    [[deprecated("Use VectorMath.LineIntersectionPoint instead")]] static Vector2
    LineIntersectionPoint(Vector2 start1, Vector2 end1, Vector2 start2, Vector2 end2);
    [[deprecated("Use VectorMath.LineIntersectionPoint instead")]] static Vector2
    LineIntersectionPoint(Vector2 start1, Vector2 end1, Vector2 start2, Vector2 end2, bool& intersects);
    [[deprecated("Use VectorMath.SegmentIntersectionPointXZ instead")]] static Vector3
    SegmentIntersectionPointXZ(Vector3 start1, Vector3 end1, Vector3 start2, Vector3 end2, bool& intersects);
    [[deprecated("Use VectorMath.SegmentIntersectsBounds instead")]] static bool
    SegmentIntersectsBounds(DazazEngine::Bounds bounds, Vector3 a, Vector3 b);
    [[deprecated("Use VectorMath.SqrDistanceSegmentSegment instead")]] static float
    SqrDistanceSegmentSegment(Vector3 s1, Vector3 e1, Vector3 s2, Vector3 e2);
    [[deprecated("Use ConvexHullXZ instead")]] static System::ArrayOf<Vector3>*
    ConvexHull(System::ArrayOf<Vector3>* points);

    // Registers the retired names as well, so removing one from this struct means removing its
    // entry there.
    static void DefineClass(ro2ded::ClassBuilder<PolygonMath>& c);
};
} // namespace Pathfinding
