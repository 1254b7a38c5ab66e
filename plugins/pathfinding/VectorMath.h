#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/ValueTypes.h"
#include "plugins/pathfinding/Int3.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
inline float SqrDistance(DazazEngine::Vector3 a, DazazEngine::Vector3 b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Small geometric routines shared by graphs, modifiers and movement code.
// Names ending in XZ work in the ground plane and ignore y. Integer forms take
// coordinate differences in wrapping 32-bit math and products in 64 bits,
// except the line-factor routines, which stay in 32 bits throughout.
struct VectorMath
{
    using Vector2 = DazazEngine::Vector2;
    using Vector3 = DazazEngine::Vector3;

    // Orientation predicates and areas.
    static int64_t SignedTriangleAreaTimes2XZ(Int3 a, Int3 b, Int3 c);
    // Inline: string pulling calls it several times per portal.
    static float SignedTriangleAreaTimes2XZ(Vector3 a, Vector3 b, Vector3 c)
    {
        return (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
    }
    static bool RightXZ(Vector3 a, Vector3 b, Vector3 p);
    static bool RightXZ(Int3 a, Int3 b, Int3 p);
    static bool RightOrColinear(Vector2 a, Vector2 b, Vector2 p);
    static bool RightOrColinear(Int2 a, Int2 b, Int2 p);
    static bool RightOrColinearXZ(Vector3 a, Vector3 b, Vector3 p);
    static bool RightOrColinearXZ(Int3 a, Int3 b, Int3 p);
    static bool IsClockwiseMarginXZ(Vector3 a, Vector3 b, Vector3 c);
    static bool IsClockwiseXZ(Vector3 a, Vector3 b, Vector3 c);
    static bool IsClockwiseXZ(Int3 a, Int3 b, Int3 c);
    static bool IsClockwiseOrColinearXZ(Int3 a, Int3 b, Int3 c);
    static bool IsClockwiseOrColinear(Int2 a, Int2 b, Int2 c);
    static bool IsColinearXZ(Int3 a, Int3 b, Int3 c);
    static bool IsColinearXZ(Vector3 a, Vector3 b, Vector3 c);
    static bool IsColinearAlmostXZ(Int3 a, Int3 b, Int3 c);

    // Segments and lines.
    static bool SegmentsIntersect(Int2 start1, Int2 end1, Int2 start2, Int2 end2);
    static bool SegmentsIntersectXZ(Int3 start1, Int3 end1, Int3 start2, Int3 end2);
    static bool SegmentsIntersectXZ(Vector3 start1, Vector3 end1, Vector3 start2, Vector3 end2);
    static Vector3 LineDirIntersectionPointXZ(Vector3 start1, Vector3 dir1, Vector3 start2, Vector3 dir2);
    static Vector3 LineDirIntersectionPointXZ(Vector3 start1, Vector3 dir1, Vector3 start2, Vector3 dir2,
                                              bool& intersects);
    static bool RaySegmentIntersectXZ(Int3 start1, Int3 end1, Int3 start2, Int3 end2);
    static bool LineIntersectionFactorXZ(Int3 start1, Int3 end1, Int3 start2, Int3 end2, float& factor1,
                                         float& factor2);
    static bool LineIntersectionFactorXZ(Vector3 start1, Vector3 end1, Vector3 start2, Vector3 end2, float& factor1,
                                         float& factor2);
    static float LineRayIntersectionFactorXZ(Int3 start1, Int3 end1, Int3 start2, Int3 end2);
    static float LineIntersectionFactorXZ(Vector3 start1, Vector3 end1, Vector3 start2, Vector3 end2);
    static Vector3 LineIntersectionPointXZ(Vector3 start1, Vector3 end1, Vector3 start2, Vector3 end2);
    static Vector3 LineIntersectionPointXZ(Vector3 start1, Vector3 end1, Vector3 start2, Vector3 end2,
                                           bool& intersects);
    static Vector2 LineIntersectionPoint(Vector2 start1, Vector2 end1, Vector2 start2, Vector2 end2);
    static Vector2 LineIntersectionPoint(Vector2 start1, Vector2 end1, Vector2 start2, Vector2 end2, bool& intersects);
    static Vector3 SegmentIntersectionPointXZ(Vector3 start1, Vector3 end1, Vector3 start2, Vector3 end2,
                                              bool& intersects);
    static bool SegmentIntersectsBounds(DazazEngine::Bounds bounds, Vector3 a, Vector3 b);
    static float SqrDistanceSegmentSegment(Vector3 s1, Vector3 e1, Vector3 s2, Vector3 e2);

    // Closest points and distances.
    static Vector3 ClosestPointOnLine(Vector3 lineStart, Vector3 lineEnd, Vector3 point);
    static float ClosestPointOnLineFactor(Vector3 lineStart, Vector3 lineEnd, Vector3 point);
    static float ClosestPointOnLineFactor(Int2 lineStart, Int2 lineEnd, Int2 point);
    // Unclamped; the dot product wraps in 32 bits, the squared length is
    // summed in double precision.
    static float ClosestPointOnLineFactor(Int3 lineStart, Int3 lineEnd, Int3 point);
    // A segment whose squared length is at most 1e-6 counts as its start.
    static Vector3 ClosestPointOnSegment(Vector3 lineStart, Vector3 lineEnd, Vector3 point);
    static Vector3 ClosestPointOnSegmentXZ(Vector3 lineStart, Vector3 lineEnd, Vector3 point);
    static float SqrDistancePointSegment(Vector3 lineStart, Vector3 lineEnd, Vector3 point);
    static float SqrDistancePointSegmentApproximate(int32_t x, int32_t z, int32_t px, int32_t pz, int32_t qx,
                                                    int32_t qz);
    static float SqrDistancePointSegmentApproximate(Int3 a, Int3 b, Int3 p);
    static float SqrDistanceXZ(Vector3 a, Vector3 b);
    // True when the matrix mirrors space (and so reverses triangle winding).
    static bool MatrixFlipsWinding(DazazEngine::Matrix4x4 matrix);

    static void DefineClass(ro2ded::ClassBuilder<VectorMath>& c);
};
} // namespace Pathfinding
