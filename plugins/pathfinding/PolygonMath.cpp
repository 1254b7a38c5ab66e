/*
 * Answers geometry questions about triangles, polygons, point sets and polylines, mostly in the XZ
 * plane with height ignored, and keeps no state between calls. Side-of-line tests come from
 * VectorMath; the triangle tests, the straddle test and the hull wrap are built on them. Polygon
 * containment, the eased subdivision and the closest point on a triangle do their own arithmetic
 * here. The retired names further down pass their arguments on unchanged, and DefineClass
 * registers both groups.
 */
#include "plugins/pathfinding/PolygonMath.h"

#include <limits>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/VectorMath.h"

namespace Pathfinding
{
using DazazEngine::Vector2;
using DazazEngine::Vector3;

// The point has to pass the same orientation test against all three edges, taken in the order a-b,
// b-c, c-a. A triangle wound the other way rejects the points in its middle, so callers must
// settle the winding first.
bool PolygonMath::ContainsPointXZ(Vector3 a, Vector3 b, Vector3 c, Vector3 p)
{
    return VectorMath::IsClockwiseMarginXZ(a, b, p) && VectorMath::IsClockwiseMarginXZ(b, c, p) &&
           VectorMath::IsClockwiseMarginXZ(c, a, p);
}

// Colinear counts as passing here, so a point exactly on an edge or corner is inside.
bool PolygonMath::ContainsPointXZ(Int3 a, Int3 b, Int3 c, Int3 p)
{
    return VectorMath::IsClockwiseOrColinearXZ(a, b, p) && VectorMath::IsClockwiseOrColinearXZ(b, c, p) &&
           VectorMath::IsClockwiseOrColinearXZ(c, a, p);
}

bool PolygonMath::ContainsPoint2D(Int2 a, Int2 b, Int2 c, Int2 p)
{
    return VectorMath::IsClockwiseOrColinear(a, b, p) && VectorMath::IsClockwiseOrColinear(b, c, p) &&
           VectorMath::IsClockwiseOrColinear(c, a, p);
}

// Crossing-number test over the coordinates u (across) and v (along).
template <typename V, typename U, typename W> bool CrossingNumberContains(System::ArrayOf<V>* polygon, V p, U u, W v)
{
    // An empty polygon skips the loop and gives false, so the starting j of -1 is not used as an
    // index.
    const int32_t n = ro2ded::NullCheck(polygon)->get_Length();
    const V* pts = polygon->Data();
    bool inside = false;
    // j trails i by one and starts at the last vertex, so the closing edge is tested without the
    // first point being repeated in the array.
    for (int32_t i = 0, j = n - 1; i < n; j = i++)
    {
        const float pi = v(pts[i]), pj = v(pts[j]), pv = v(p);
        // An edge includes its lower v and leaves out its upper one. An outline passing through a
        // vertex level with p is then counted once, and an edge of constant v matches neither
        // half, which keeps pj - pi below from being zero.
        if ((pi <= pv && pv < pj) || (pj <= pv && pv < pi))
        {
            // Where the edge crosses the line v = pv. For the square (0,0), (4,0), (4,4), (0,4)
            // and p = (1,2), the left edge gives x = 0 and the right edge x = 4; only 1 < 4 flips
            // the flag, so p is inside.
            const float x = (u(pts[j]) - u(pts[i])) * (pv - pi) / (pj - pi) + u(pts[i]);
            if (u(p) < x)
                inside = !inside;
        }
    }
    return inside;
}

// Height is dropped by passing x as u and z as v, so the polygon is judged by its outline seen
// from above.
bool PolygonMath::ContainsPointXZ(System::ArrayOf<Vector3>* polygon, Vector3 p)
{
    return CrossingNumberContains(
        polygon, p, [](const Vector3& q) { return q.x; }, [](const Vector3& q) { return q.z; });
}

bool PolygonMath::ContainsPoint2D(System::ArrayOf<Vector2>* polygon, Vector2 p)
{
    return CrossingNumberContains(
        polygon, p, [](const Vector2& q) { return q.x; }, [](const Vector2& q) { return q.y; });
}

// Stays doubled, so an odd integer result loses nothing to halving. The return type is 64 bits
// wide because products of coordinate differences soon outgrow 32: 100000 times 100000 is already
// 10000000000.
int64_t PolygonMath::TriangleArea2(Int3 a, Int3 b, Int3 c)
{
    return VectorMath::SignedTriangleAreaTimes2XZ(a, b, c);
}

float PolygonMath::TriangleArea2(Vector3 a, Vector3 b, Vector3 c)
{
    return VectorMath::SignedTriangleAreaTimes2XZ(a, b, c);
}

// Works on the endless line through a and b, not the segment. A point on the line is grouped with
// the right side: with c on it, the answer is true for d on the left and false for d on the right
// or also on the line.
bool PolygonMath::PointsStraddleLineXZ(Vector3 a, Vector3 b, Vector3 c, Vector3 d)
{
    return VectorMath::RightOrColinearXZ(a, b, c) != VectorMath::RightOrColinearXZ(a, b, d);
}

// Gift wrapping: starts from the point with the smallest x, which is sure to be on the hull, then
// keeps choosing the next corner so that no point lies left of the edge, until the wrap is back at
// the start. Each corner costs a pass over the whole input.
System::ArrayOf<Vector3>* PolygonMath::ConvexHullXZ(System::ArrayOf<Vector3>* points)
{
    const int32_t n = ro2ded::NullCheck(points)->get_Length();
    if (n == 0)
        return System::ArrayOf<Vector3>::New(0);
    auto* hull = ListPool<Vector3>::Claim();
    const Vector3* pts = points->Data();
    int32_t start = 0;
    for (int32_t i = 1; i < n; ++i)
    {
        if (pts[i].x < pts[start].x)
            start = i;
    }
    int32_t current = start;
    // Coincident or colinear points can keep the wrap from closing.
    constexpr int32_t kMaxHullPoints = 10001;
    while (true)
    {
        hull->Add(pts[current]);
        int32_t endpoint = 0;
        for (int32_t j = 0; j < n; ++j)
        {
            // A point strictly left of the line from current to endpoint takes over; a colinear
            // one does not. The first half moves the candidate off the current point itself. With
            // a single input point the endpoint stays current, and the hull has one corner.
            if (endpoint == current || !VectorMath::RightOrColinearXZ(pts[current], pts[endpoint], pts[j]))
                endpoint = j;
        }
        // Tested after the add, so the result holds at most 10001 points. Stopping still leads to
        // the copy and the release below, and the caller gets the corners found so far.
        if (hull->get_Count() >= kMaxHullPoints)
        {
            GameLog::LogWarning(System::String::New("Convex hull did not close after 10001 points: stopped"));
            break;
        }
        current = endpoint;
        // Compares indices, not positions, so another point at the start's coordinates does not
        // end the wrap.
        if (current == start)
            break;
    }
    // The copy has to come before the release: once back in the pool, the list can be claimed and
    // overwritten by other code.
    auto* result = hull->ToArray();
    ListPool<Vector3>::Release(hull);
    return result;
}

// The added points lie on the straight segments, so the path keeps its corners; what changes is
// the spacing, which is tighter near the ends of each segment.
System::ArrayOf<Vector3>* PolygonMath::SubdivideSmooth(System::ArrayOf<Vector3>* path, int32_t subdivisions)
{
    // Hands back the caller's own array, not a copy, so writing to the result would change the
    // path.
    if (subdivisions <= 0)
        return path;
    const int32_t n = ro2ded::NullCheck(path)->get_Length();
    if (n == 0)
        return System::ArrayOf<Vector3>::New(0);
    // Beyond 2^30 steps per segment the result cannot be held anyway.
    if (subdivisions > 30 || static_cast<int64_t>(n - 1) << subdivisions > INT32_MAX - 1)
        ro2ded::RaiseArgumentOutOfRangeException("subdivisions");
    // The guard above tests subdivisions first, as a shift of 64 or more would be undefined, and
    // shifts in 64 bits so that it can see an overflow. With 1025 points, 21 subdivisions would
    // need 2^31 steps and are refused.
    const int32_t steps = 1 << subdivisions;
    // One slot for each step of the n - 1 segments, plus the final point: three points with
    // subdivisions 2 give 2 * 4 + 1 = 9.
    auto* result = System::ArrayOf<Vector3>::New((n - 1) * steps + 1);
    Vector3* out = result->Data();
    const Vector3* in = path->Data();
    const float step = 1.0f / static_cast<float>(steps);
    int32_t k = 0;
    for (int32_t j = 0; j < n - 1; ++j)
    {
        // t stops short of 1, so a shared corner is written once, as the start of the next
        // segment. With subdivisions 2, t takes 0, 0.25, 0.5 and 0.75, filling the four slots
        // reserved.
        for (float t = 0.0f; t < 1.0f; t += step)
        {
            // Smoothstep, flat at both ends: 0.25 becomes 0.1875 - 0.03125 = 0.15625, 0.5 stays
            // 0.5 and 0.75 becomes 0.84375.
            const float eased = 3.0f * t * t - 2.0f * t * t * t;
            out[k++] = Vector3::Vector3Lerp(in[j], in[j + 1], eased);
        }
    }
    // No segment writes its own end, so the last point is copied here. For a path of one point
    // this is the only write.
    out[k] = in[n - 1];
    return result;
}

// Writes the point as a + s*e0 + t*e1 and looks for the least squared distance to p with s >= 0, t
// >= 0 and s + t <= 1. The unlimited minimum comes first; the zone it falls in, the triangle or
// one of six around it, picks the edge or corner to clamp to. All three axes count, and either
// winding works.
Vector3 PolygonMath::ClosestPointOnTriangle(Vector3 a, Vector3 b, Vector3 c, Vector3 p)
{
    const Vector3 e0 = b - a, e1 = c - a, d = a - p;
    const float a00 = Vector3::Vector3Dot(e0, e0), a01 = Vector3::Vector3Dot(e0, e1);
    const float a11 = Vector3::Vector3Dot(e1, e1), b0 = Vector3::Vector3Dot(e0, d);
    const float b1 = Vector3::Vector3Dot(e1, d);
    const float det = a00 * a11 - a01 * a01;
    // s and t are still scaled by det here. Their signs and the comparison with det are enough to
    // pick the zone, so the division waits for the one branch that needs it.
    float s = a01 * b1 - a11 * b0;
    float t = a01 * b0 - a00 * b1;
    // The best position along edge a-b alone, held within 0 and 1; clampT does the same for a-c.
    // The division is reached just when 0 < -b0 < a00, so a00 is not zero there.
    const float clampS = b0 >= 0.0f ? 0.0f : (-b0 >= a00 ? 1.0f : -b0 / a00);
    const float clampT = b1 >= 0.0f ? 0.0f : (-b1 >= a11 ? 1.0f : -b1 / a11);
    // Squared length of edge b-c, the divisor for positions along that edge.
    const float q = a00 - 2.0f * a01 + a11;
    if (s + t <= det)
    {
        // Past corner a. The slope there decides: b0 below zero means the distance shrinks toward
        // b, so edge a-b is used; otherwise a-c, whose clamp can also settle on a itself.
        if (s < 0.0f && t < 0.0f)
        {
            if (b0 < 0.0f)
            {
                s = clampS;
                t = 0.0f;
            }
            else
            {
                s = 0.0f;
                t = clampT;
            }
        }
        else if (s < 0.0f)
        {
            // Past edge a-c. Pinning s to 0 makes the earlier t stale, so t is solved again for
            // that edge alone.
            s = 0.0f;
            t = clampT;
        }
        else if (t < 0.0f)
        {
            s = clampS;
            t = 0.0f;
        }
        else
        {
            // p projects onto the face. For a = (0,0,0), b = (4,0,0), c = (0,0,4) and p = (1,5,1),
            // s and t are 64 and det is 256, giving 0.25 each and the point (1,0,1).
            s = s / det;
            t = t / det;
        }
    }
    else if (s < 0.0f)
    {
        // Past corner c. When m1 exceeds m0 the distance shrinks on the way from c to b, so the
        // point is on that edge; otherwise it is on a-c. If q is zero the 1.0f side is taken, so
        // there is no division by it.
        const float m0 = a01 + b0, m1 = a11 + b1;
        if (m1 > m0)
        {
            s = m1 - m0 >= q ? 1.0f : (m1 - m0) / q;
            t = 1.0f - s;
        }
        else
        {
            s = 0.0f;
            t = m1 <= 0.0f ? 1.0f : (b1 >= 0.0f ? 0.0f : -b1 / a11);
        }
    }
    else if (t < 0.0f)
    {
        // Mirror of the zone before, past corner b: s and t swap roles, and the choice is between
        // edges b-c and a-b.
        const float m0 = a01 + b1, m1 = a00 + b0;
        if (m1 > m0)
        {
            t = m1 - m0 >= q ? 1.0f : (m1 - m0) / q;
            s = 1.0f - t;
        }
        else
        {
            t = 0.0f;
            s = m1 <= 0.0f ? 1.0f : (b0 >= 0.0f ? 0.0f : -b0 / a00);
        }
    }
    else
    {
        // Past edge b-c, where t = 1 - s leaves one unknown. With the same triangle and p =
        // (3,0,3), k is 16 and q is 32, so s = t = 0.5 and the result is (2,0,2). A k of zero or
        // less means corner c, a k of at least q corner b.
        const float k = a11 + b1 - a01 - b0;
        if (k <= 0.0f)
        {
            s = 0.0f;
            t = 1.0f;
        }
        else
        {
            s = k >= q ? 1.0f : k / q;
            t = 1.0f - s;
        }
    }
    return a + e0 * s + e1 * t;
}

Vector3 PolygonMath::ClosestPointOnTriangle(System::ArrayOf<Vector3>* triangle, Vector3 p)
{
    // The raw pointer reads below have no bounds check of their own. Entries after the third are
    // ignored.
    if (ro2ded::NullCheck(triangle)->get_Length() < 3)
        ro2ded::RaiseIndexOutOfRangeException();
    const Vector3* t = triangle->Data();
    return ClosestPointOnTriangle(t[0], t[1], t[2], p);
}

// The retired entry points only forward.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
int64_t PolygonMath::TriangleArea(Int3 a, Int3 b, Int3 c)
{
    return TriangleArea2(a, b, c);
}

float PolygonMath::TriangleArea(Vector3 a, Vector3 b, Vector3 c)
{
    return TriangleArea2(a, b, c);
}

bool PolygonMath::ContainsPoint(Vector3 a, Vector3 b, Vector3 c, Vector3 p)
{
    // The clockwise requirement of ContainsPointXZ applies here too.
    return ContainsPointXZ(a, b, c, p);
}

bool PolygonMath::ContainsPoint(Int3 a, Int3 b, Int3 c, Int3 p)
{
    return ContainsPointXZ(a, b, c, p);
}

bool PolygonMath::ContainsPoint(System::ArrayOf<Vector3>* polygon, Vector3 p)
{
    return ContainsPointXZ(polygon, p);
}

bool PolygonMath::RightXZ(Vector3 a, Vector3 b, Vector3 p)
{
    // The VectorMath qualifier matters here and in the same-named forwarders below: without it the
    // call would resolve to this very function and recurse.
    return VectorMath::RightXZ(a, b, p);
}

bool PolygonMath::RightXZ(Int3 a, Int3 b, Int3 p)
{
    return VectorMath::RightXZ(a, b, p);
}

bool PolygonMath::RightOrColinearXZ(Vector3 a, Vector3 b, Vector3 p)
{
    return VectorMath::RightOrColinearXZ(a, b, p);
}

bool PolygonMath::RightOrColinearXZ(Int3 a, Int3 b, Int3 p)
{
    return VectorMath::RightOrColinearXZ(a, b, p);
}

bool PolygonMath::RightOrColinear(Vector2 a, Vector2 b, Vector2 p)
{
    return VectorMath::RightOrColinear(a, b, p);
}

bool PolygonMath::RightOrColinear(Int2 a, Int2 b, Int2 p)
{
    return VectorMath::RightOrColinear(a, b, p);
}

bool PolygonMath::IsClockwiseMarginXZ(Vector3 a, Vector3 b, Vector3 c)
{
    return VectorMath::IsClockwiseMarginXZ(a, b, c);
}

bool PolygonMath::IsClockwiseXZ(Vector3 a, Vector3 b, Vector3 c)
{
    return VectorMath::IsClockwiseXZ(a, b, c);
}

bool PolygonMath::IsClockwiseXZ(Int3 a, Int3 b, Int3 c)
{
    return VectorMath::IsClockwiseXZ(a, b, c);
}

bool PolygonMath::IsClockwiseOrColinearXZ(Int3 a, Int3 b, Int3 c)
{
    return VectorMath::IsClockwiseOrColinearXZ(a, b, c);
}

bool PolygonMath::IsClockwiseOrColinear(Int2 a, Int2 b, Int2 c)
{
    return VectorMath::IsClockwiseOrColinear(a, b, c);
}

bool PolygonMath::IsColinearXZ(Int3 a, Int3 b, Int3 c)
{
    return VectorMath::IsColinearXZ(a, b, c);
}

bool PolygonMath::IsColinearXZ(Vector3 a, Vector3 b, Vector3 c)
{
    return VectorMath::IsColinearXZ(a, b, c);
}

bool PolygonMath::IsColinearAlmostXZ(Int3 a, Int3 b, Int3 c)
{
    return VectorMath::IsColinearAlmostXZ(a, b, c);
}

bool PolygonMath::SegmentsIntersect(Int2 start1, Int2 end1, Int2 start2, Int2 end2)
{
    return VectorMath::SegmentsIntersect(start1, end1, start2, end2);
}

bool PolygonMath::SegmentsIntersectXZ(Int3 start1, Int3 end1, Int3 start2, Int3 end2)
{
    return VectorMath::SegmentsIntersectXZ(start1, end1, start2, end2);
}

bool PolygonMath::SegmentsIntersectXZ(Vector3 start1, Vector3 end1, Vector3 start2, Vector3 end2)
{
    return VectorMath::SegmentsIntersectXZ(start1, end1, start2, end2);
}

Vector3 PolygonMath::LineDirIntersectionPointXZ(Vector3 start1, Vector3 dir1, Vector3 start2, Vector3 dir2)
{
    return VectorMath::LineDirIntersectionPointXZ(start1, dir1, start2, dir2);
}

Vector3 PolygonMath::LineDirIntersectionPointXZ(Vector3 start1, Vector3 dir1, Vector3 start2, Vector3 dir2,
                                                bool& intersects)
{
    // intersects is handed on by reference, so what VectorMath writes lands in the caller's
    // variable.
    return VectorMath::LineDirIntersectionPointXZ(start1, dir1, start2, dir2, intersects);
}

bool PolygonMath::RaySegmentIntersectXZ(Int3 start1, Int3 end1, Int3 start2, Int3 end2)
{
    return VectorMath::RaySegmentIntersectXZ(start1, end1, start2, end2);
}

bool PolygonMath::LineIntersectionFactorXZ(Int3 start1, Int3 end1, Int3 start2, Int3 end2, float& factor1,
                                           float& factor2)
{
    return VectorMath::LineIntersectionFactorXZ(start1, end1, start2, end2, factor1, factor2);
}

bool PolygonMath::LineIntersectionFactorXZ(Vector3 start1, Vector3 end1, Vector3 start2, Vector3 end2, float& factor1,
                                           float& factor2)
{
    return VectorMath::LineIntersectionFactorXZ(start1, end1, start2, end2, factor1, factor2);
}

float PolygonMath::LineIntersectionFactorXZ(Vector3 start1, Vector3 end1, Vector3 start2, Vector3 end2)
{
    return VectorMath::LineIntersectionFactorXZ(start1, end1, start2, end2);
}

float PolygonMath::LineRayIntersectionFactorXZ(Int3 start1, Int3 end1, Int3 start2, Int3 end2)
{
    return VectorMath::LineRayIntersectionFactorXZ(start1, end1, start2, end2);
}

Vector3 PolygonMath::LineIntersectionPointXZ(Vector3 start1, Vector3 end1, Vector3 start2, Vector3 end2)
{
    return VectorMath::LineIntersectionPointXZ(start1, end1, start2, end2);
}

Vector3 PolygonMath::LineIntersectionPointXZ(Vector3 start1, Vector3 end1, Vector3 start2, Vector3 end2,
                                             bool& intersects)
{
    return VectorMath::LineIntersectionPointXZ(start1, end1, start2, end2, intersects);
}

Vector2 PolygonMath::LineIntersectionPoint(Vector2 start1, Vector2 end1, Vector2 start2, Vector2 end2)
{
    return VectorMath::LineIntersectionPoint(start1, end1, start2, end2);
}

Vector2 PolygonMath::LineIntersectionPoint(Vector2 start1, Vector2 end1, Vector2 start2, Vector2 end2, bool& intersects)
{
    return VectorMath::LineIntersectionPoint(start1, end1, start2, end2, intersects);
}

Vector3 PolygonMath::SegmentIntersectionPointXZ(Vector3 start1, Vector3 end1, Vector3 start2, Vector3 end2,
                                                bool& intersects)
{
    return VectorMath::SegmentIntersectionPointXZ(start1, end1, start2, end2, intersects);
}

bool PolygonMath::SegmentIntersectsBounds(DazazEngine::Bounds bounds, Vector3 a, Vector3 b)
{
    return VectorMath::SegmentIntersectsBounds(bounds, a, b);
}

float PolygonMath::SqrDistanceSegmentSegment(Vector3 s1, Vector3 e1, Vector3 s2, Vector3 e2)
{
    return VectorMath::SqrDistanceSegmentSegment(s1, e1, s2, e2);
}

System::ArrayOf<Vector3>* PolygonMath::ConvexHull(System::ArrayOf<Vector3>* points)
{
    // The point cap, its warning and the newly made result array are those of ConvexHullXZ.
    return ConvexHullXZ(points);
}

// The registered strings are not tied to the C++ identifiers, so renaming a function leaves its
// registered name as it was. The body takes the addresses of the retired functions, which is why
// it sits inside the region with deprecation warnings off.
void PolygonMath::DefineClass(ro2ded::ClassBuilder<PolygonMath>& c)
{
    using V3 = Vector3;
    using B = bool;
    // Overloads share one registered name, and &Name alone would be ambiguous for them, so a
    // static_cast to the exact signature selects each. Adding an overload to a function listed
    // without a cast, such as ConvexHullXZ, means adding casts here.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "PolygonMath")
        .Method("ContainsPointXZ", static_cast<B (*)(V3, V3, V3, V3)>(&ContainsPointXZ))
        .Method("ContainsPointXZ", static_cast<B (*)(Int3, Int3, Int3, Int3)>(&ContainsPointXZ))
        .Method("ContainsPoint2D", static_cast<B (*)(Int2, Int2, Int2, Int2)>(&ContainsPoint2D))
        .Method("ContainsPointXZ", static_cast<B (*)(System::ArrayOf<V3>*, V3)>(&ContainsPointXZ))
        .Method("ContainsPoint2D", static_cast<B (*)(System::ArrayOf<Vector2>*, Vector2)>(&ContainsPoint2D))
        .Method("TriangleArea2", static_cast<int64_t (*)(Int3, Int3, Int3)>(&TriangleArea2))
        .Method("TriangleArea2", static_cast<float (*)(V3, V3, V3)>(&TriangleArea2))
        .Method("PointsStraddleLineXZ", &PointsStraddleLineXZ)
        .Method("ConvexHullXZ", &ConvexHullXZ)
        .Method("SubdivideSmooth", &SubdivideSmooth)
        .Method("ClosestPointOnTriangle", static_cast<V3 (*)(V3, V3, V3, V3)>(&ClosestPointOnTriangle))
        .Method("ClosestPointOnTriangle", static_cast<V3 (*)(System::ArrayOf<V3>*, V3)>(&ClosestPointOnTriangle))
        .Method("TriangleArea", static_cast<int64_t (*)(Int3, Int3, Int3)>(&TriangleArea))
        .Method("TriangleArea", static_cast<float (*)(Vector3, Vector3, Vector3)>(&TriangleArea))
        .Method("ContainsPoint", static_cast<bool (*)(Vector3, Vector3, Vector3, Vector3)>(&ContainsPoint))
        .Method("ContainsPoint", static_cast<bool (*)(Int3, Int3, Int3, Int3)>(&ContainsPoint))
        .Method("ContainsPoint", static_cast<bool (*)(System::ArrayOf<Vector3>*, Vector3)>(&ContainsPoint))
        .Method("RightXZ", static_cast<bool (*)(Vector3, Vector3, Vector3)>(&RightXZ))
        .Method("RightXZ", static_cast<bool (*)(Int3, Int3, Int3)>(&RightXZ))
        .Method("RightOrColinearXZ", static_cast<bool (*)(Vector3, Vector3, Vector3)>(&RightOrColinearXZ))
        .Method("RightOrColinearXZ", static_cast<bool (*)(Int3, Int3, Int3)>(&RightOrColinearXZ))
        .Method("RightOrColinear", static_cast<bool (*)(Vector2, Vector2, Vector2)>(&RightOrColinear))
        .Method("RightOrColinear", static_cast<bool (*)(Int2, Int2, Int2)>(&RightOrColinear))
        .Method("IsClockwiseMarginXZ", static_cast<bool (*)(Vector3, Vector3, Vector3)>(&IsClockwiseMarginXZ))
        .Method("IsClockwiseXZ", static_cast<bool (*)(Vector3, Vector3, Vector3)>(&IsClockwiseXZ))
        .Method("IsClockwiseXZ", static_cast<bool (*)(Int3, Int3, Int3)>(&IsClockwiseXZ))
        .Method("IsClockwiseOrColinearXZ", static_cast<bool (*)(Int3, Int3, Int3)>(&IsClockwiseOrColinearXZ))
        .Method("IsClockwiseOrColinear", static_cast<bool (*)(Int2, Int2, Int2)>(&IsClockwiseOrColinear))
        .Method("IsColinearXZ", static_cast<bool (*)(Int3, Int3, Int3)>(&IsColinearXZ))
        .Method("IsColinearXZ", static_cast<bool (*)(Vector3, Vector3, Vector3)>(&IsColinearXZ))
        .Method("IsColinearAlmostXZ", static_cast<bool (*)(Int3, Int3, Int3)>(&IsColinearAlmostXZ))
        .Method("SegmentsIntersect", static_cast<bool (*)(Int2, Int2, Int2, Int2)>(&SegmentsIntersect))
        .Method("SegmentsIntersectXZ", static_cast<bool (*)(Int3, Int3, Int3, Int3)>(&SegmentsIntersectXZ))
        .Method("SegmentsIntersectXZ", static_cast<bool (*)(Vector3, Vector3, Vector3, Vector3)>(&SegmentsIntersectXZ))
        .Method("LineDirIntersectionPointXZ",
                static_cast<Vector3 (*)(Vector3, Vector3, Vector3, Vector3)>(&LineDirIntersectionPointXZ))
        .Method("LineDirIntersectionPointXZ",
                static_cast<Vector3 (*)(Vector3, Vector3, Vector3, Vector3, bool&)>(&LineDirIntersectionPointXZ))
        .Method("RaySegmentIntersectXZ", static_cast<bool (*)(Int3, Int3, Int3, Int3)>(&RaySegmentIntersectXZ))
        .Method("LineIntersectionFactorXZ",
                static_cast<bool (*)(Int3, Int3, Int3, Int3, float&, float&)>(&LineIntersectionFactorXZ))
        .Method("LineIntersectionFactorXZ",
                static_cast<bool (*)(Vector3, Vector3, Vector3, Vector3, float&, float&)>(&LineIntersectionFactorXZ))
        .Method("LineIntersectionFactorXZ",
                static_cast<float (*)(Vector3, Vector3, Vector3, Vector3)>(&LineIntersectionFactorXZ))
        .Method("LineRayIntersectionFactorXZ",
                static_cast<float (*)(Int3, Int3, Int3, Int3)>(&LineRayIntersectionFactorXZ))
        .Method("LineIntersectionPointXZ",
                static_cast<Vector3 (*)(Vector3, Vector3, Vector3, Vector3)>(&LineIntersectionPointXZ))
        .Method("LineIntersectionPointXZ",
                static_cast<Vector3 (*)(Vector3, Vector3, Vector3, Vector3, bool&)>(&LineIntersectionPointXZ))
        .Method("LineIntersectionPoint",
                static_cast<Vector2 (*)(Vector2, Vector2, Vector2, Vector2)>(&LineIntersectionPoint))
        .Method("LineIntersectionPoint",
                static_cast<Vector2 (*)(Vector2, Vector2, Vector2, Vector2, bool&)>(&LineIntersectionPoint))
        .Method("SegmentIntersectionPointXZ",
                static_cast<Vector3 (*)(Vector3, Vector3, Vector3, Vector3, bool&)>(&SegmentIntersectionPointXZ))
        .Method("SegmentIntersectsBounds",
                static_cast<bool (*)(DazazEngine::Bounds, Vector3, Vector3)>(&SegmentIntersectsBounds))
        .Method("SqrDistanceSegmentSegment",
                static_cast<float (*)(Vector3, Vector3, Vector3, Vector3)>(&SqrDistanceSegmentSegment))
        .Method("ConvexHull", static_cast<System::ArrayOf<Vector3>* (*)(System::ArrayOf<Vector3>*)>(&ConvexHull));
}
#pragma GCC diagnostic pop
} // namespace Pathfinding
