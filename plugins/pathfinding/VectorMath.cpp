/*
 * Answers small geometric questions: which side of a line a point lies on, whether and where lines
 * or segments meet, and how close points and segments come. The side tests rest on one signed
 * doubled area, negative when the last point is to the right of the directed line through the
 * first two. Most intersection routines build a shared denominator and two numerators, then differ
 * in the factor ranges they accept and in how they report parallel lines. No state is kept between
 * calls, and DefineClass registers the routines overload by overload.
 */
#include "plugins/pathfinding/VectorMath.h"

#include <cmath>
#include <limits>

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
using DazazEngine::Vector2;
using DazazEngine::Vector3;

// The smallest positive float: the margin of the float orientation tests.
constexpr float kSmallestFloat = std::numeric_limits<float>::denorm_min();

int64_t VectorMath::SignedTriangleAreaTimes2XZ(Int3 a, Int3 b, Int3 c)
{
    // The differences are widened before multiplying, so each product is at most 2^62 in size and
    // their difference still fits in 64 bits. For a=(0,0), b=(4,0), c=(1,3) in x and z this gives
    // 4*3 - 1*0 = 12, positive because c lies to the left.
    return static_cast<int64_t>(WrapSub(b.x, a.x)) * WrapSub(c.z, a.z) -
           static_cast<int64_t>(WrapSub(c.x, a.x)) * WrapSub(b.z, a.z);
}

// Twice the signed area in the plane of x and y.
int64_t SignedTriangleAreaTimes2Int2(Int2 a, Int2 b, Int2 c)
{
    return static_cast<int64_t>(WrapSub(b.x, a.x)) * WrapSub(c.y, a.y) -
           static_cast<int64_t>(WrapSub(c.x, a.x)) * WrapSub(b.y, a.y);
}

bool VectorMath::RightXZ(Vector3 a, Vector3 b, Vector3 p)
{
    // Differs from a plain < 0 test only for an area of exactly -denorm_min. Colinear points have
    // area 0 and do not count as right.
    return SignedTriangleAreaTimes2XZ(a, b, p) < -kSmallestFloat;
}

bool VectorMath::RightXZ(Int3 a, Int3 b, Int3 p)
{
    return SignedTriangleAreaTimes2XZ(a, b, p) < 0;
}

bool VectorMath::RightOrColinear(Vector2 a, Vector2 b, Vector2 p)
{
    // Zero counts, so a point on the line gives true, and so does any p when a equals b.
    return (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) <= 0.0f;
}

bool VectorMath::RightOrColinear(Int2 a, Int2 b, Int2 p)
{
    return SignedTriangleAreaTimes2Int2(a, b, p) <= 0;
}

bool VectorMath::RightOrColinearXZ(Vector3 a, Vector3 b, Vector3 p)
{
    return SignedTriangleAreaTimes2XZ(a, b, p) <= 0.0f;
}

bool VectorMath::RightOrColinearXZ(Int3 a, Int3 b, Int3 p)
{
    return SignedTriangleAreaTimes2XZ(a, b, p) <= 0;
}

bool VectorMath::IsClockwiseMarginXZ(Vector3 a, Vector3 b, Vector3 c)
{
    // Unlike IsClockwiseXZ, this accepts an area of zero and of the smallest positive float, so
    // colinear or coinciding points count as clockwise.
    return SignedTriangleAreaTimes2XZ(a, b, c) <= kSmallestFloat;
}

bool VectorMath::IsClockwiseXZ(Vector3 a, Vector3 b, Vector3 c)
{
    return SignedTriangleAreaTimes2XZ(a, b, c) < 0.0f;
}

bool VectorMath::IsClockwiseXZ(Int3 a, Int3 b, Int3 c)
{
    return SignedTriangleAreaTimes2XZ(a, b, c) < 0;
}

bool VectorMath::IsClockwiseOrColinearXZ(Int3 a, Int3 b, Int3 c)
{
    return SignedTriangleAreaTimes2XZ(a, b, c) <= 0;
}

bool VectorMath::IsClockwiseOrColinear(Int2 a, Int2 b, Int2 c)
{
    return SignedTriangleAreaTimes2Int2(a, b, c) <= 0;
}

bool VectorMath::IsColinearXZ(Int3 a, Int3 b, Int3 c)
{
    // Comparing the two widened products instead of rounding or subtracting them keeps the test
    // exact, with no tolerance.
    return static_cast<int64_t>(WrapSub(b.x, a.x)) * WrapSub(c.z, a.z) ==
           static_cast<int64_t>(WrapSub(c.x, a.x)) * WrapSub(b.z, a.z);
}

bool VectorMath::IsColinearXZ(Vector3 a, Vector3 b, Vector3 c)
{
    const float s = SignedTriangleAreaTimes2XZ(a, b, c);
    // The tolerance is absolute and applies to the doubled area, so it does not scale with edge
    // length: two perpendicular edges of 0.0001 give 1e-8 and count as colinear.
    return s >= -1e-7f && s <= 1e-7f;
}

bool VectorMath::IsColinearAlmostXZ(Int3 a, Int3 b, Int3 c)
{
    // Integer areas are exact, so the answer is the same as that of IsColinearXZ, with no
    // tolerance added.
    return IsColinearXZ(a, b, c);
}

bool VectorMath::SegmentsIntersect(Int2 start1, Int2 end1, Int2 start2, Int2 end2)
{
    // The second segment can only cross if its ends fall on different sides of the first line. A
    // point on the line counts as right, so for (0,0)-(10,0) an end at (5,0) touches a segment
    // going up to (5,5) but not one going down to (5,-5). Fully colinear segments put both ends in
    // the same class and give false.
    if (RightOrColinear(start1, end1, start2) == RightOrColinear(start1, end1, end2))
        return false;
    // The roles are swapped because the first test treats the first segment as an endless line;
    // both tests must pass for the segments themselves to meet.
    return RightOrColinear(start2, end2, start1) != RightOrColinear(start2, end2, end1);
}

bool VectorMath::SegmentsIntersectXZ(Int3 start1, Int3 end1, Int3 start2, Int3 end2)
{
    // The same pair of side tests as SegmentsIntersect. Heights are ignored, so segments far apart
    // in y can still cross.
    if (RightOrColinearXZ(start1, end1, start2) == RightOrColinearXZ(start1, end1, end2))
        return false;
    return RightOrColinearXZ(start2, end2, start1) != RightOrColinearXZ(start2, end2, end1);
}

// den, num1 and num2 of two lines in the ground plane, in float.
struct LineFactorsXZ
{
    // num1 / den is the position of the crossing along the first line and num2 / den along the
    // second, each in multiples of that line's direction vector. den is the cross product of the
    // directions, zero when they are parallel or one has no length, so callers must test it before
    // dividing.
    float den, num1, num2;
    // w must be start1 - start2; the opposite order flips the sign of both factors. For
    // (0,0)-(4,0) and (1,-1)-(1,1), d1=(4,0), d2=(0,2), w=(-1,1), giving den=8, num1=2, num2=4:
    // the lines cross at 0.25 of the first and 0.5 of the second, the point (1,0).
    LineFactorsXZ(Vector3 d1, Vector3 d2, Vector3 w)
        : den(d1.x * d2.z - d1.z * d2.x), num1(d2.x * w.z - d2.z * w.x), num2(d1.x * w.z - d1.z * w.x)
    {
    }
};

// The same in 32-bit wrapping integer math.
struct LineFactorsXZInt
{
    int32_t den, num1, num2;
    LineFactorsXZInt(Int3 start1, Int3 end1, Int3 start2, Int3 end2)
    {
        // The factors are meaningful only while the products and their differences fit in 32 bits.
        // Two differences above 46340 can already exceed that: 50000 * 50000 wraps to -1794967296.
        const Int3 d1 = end1 - start1, d2 = end2 - start2, w = start1 - start2;
        den = WrapSub(WrapMul(d1.x, d2.z), WrapMul(d1.z, d2.x));
        num1 = WrapSub(WrapMul(d2.x, w.z), WrapMul(d2.z, w.x));
        num2 = WrapSub(WrapMul(d1.x, w.z), WrapMul(d1.z, w.x));
    }
};

bool VectorMath::SegmentsIntersectXZ(Vector3 start1, Vector3 end1, Vector3 start2, Vector3 end2)
{
    const LineFactorsXZ l(end1 - start1, end2 - start2, start1 - start2);
    // Parallel segments are reported as not meeting, even when they lie on the same line and
    // overlap.
    if (l.den == 0.0f)
        return false;
    const float f1 = l.num1 / l.den, f2 = l.num2 / l.den;
    // Both ranges are closed, so segments that merely touch at an end count as intersecting.
    return f1 >= 0.0f && f1 <= 1.0f && f2 >= 0.0f && f2 <= 1.0f;
}

Vector3 VectorMath::LineDirIntersectionPointXZ(Vector3 start1, Vector3 dir1, Vector3 start2, Vector3 dir2)
{
    // The flag is dropped here, so a result equal to start1 may mean either parallel lines or a
    // real crossing at start1. Callers that must tell them apart need the other overload.
    bool intersects;
    return LineDirIntersectionPointXZ(start1, dir1, start2, dir2, intersects);
}

Vector3 VectorMath::LineDirIntersectionPointXZ(Vector3 start1, Vector3 dir1, Vector3 start2, Vector3 dir2,
                                               bool& intersects)
{
    const LineFactorsXZ l(dir1, dir2, start1 - start2);
    intersects = l.den != 0.0f;
    if (!intersects)
        return start1;
    // The factor is not limited, so the point may lie behind start1. dir1 need not have unit
    // length, as the factor is measured in multiples of it, and the height of the result follows
    // the first line.
    return start1 + dir1 * (l.num1 / l.den);
}

bool VectorMath::RaySegmentIntersectXZ(Int3 start1, Int3 end1, Int3 start2, Int3 end2)
{
    const LineFactorsXZInt l(start1, end1, start2, end2);
    if (l.den == 0)
        return false;
    // A numerator whose sign differs from that of den means a negative factor, a crossing behind
    // the start of that line. Comparing signs avoids the division and its rounding.
    if ((l.num1 < 0) != (l.den < 0) || (l.num2 < 0) != (l.den < 0))
        return false;
    // The first line runs on without end, so only the second factor has an upper limit.
    // Multiplying num2 / den < 1 by a negative den turns the comparison round: den=-8 and num2=-4
    // pass because -4 > -8, a factor of 0.5.
    return l.den >= 0 ? l.num2 <= l.den : l.num2 > l.den;
}

bool VectorMath::LineIntersectionFactorXZ(Int3 start1, Int3 end1, Int3 start2, Int3 end2, float& factor1,
                                          float& factor2)
{
    const LineFactorsXZInt l(start1, end1, start2, end2);
    if (l.den == 0)
    {
        factor1 = factor2 = 0.0f;
        return false;
    }
    // True means only that the lines are not parallel; the factors may lie outside 0 to 1, and
    // callers that want segments must check the range themselves.
    factor1 = static_cast<float>(l.num1) / static_cast<float>(l.den);
    factor2 = static_cast<float>(l.num2) / static_cast<float>(l.den);
    return true;
}

bool VectorMath::LineIntersectionFactorXZ(Vector3 start1, Vector3 end1, Vector3 start2, Vector3 end2, float& factor1,
                                          float& factor2)
{
    const LineFactorsXZ l(end1 - start1, end2 - start2, start1 - start2);
    // This overload treats a whole band around zero as parallel, where the other float routines
    // test for exactly zero. den grows with both lengths, so even perpendicular segments 0.001
    // long give 1e-6 and are rejected.
    if (l.den >= -0.00001f && l.den <= 0.00001f)
    {
        factor1 = factor2 = 0.0f;
        return false;
    }
    factor1 = l.num1 / l.den;
    factor2 = l.num2 / l.den;
    return true;
}

float VectorMath::LineRayIntersectionFactorXZ(Int3 start1, Int3 end1, Int3 start2, Int3 end2)
{
    const LineFactorsXZInt l(start1, end1, start2, end2);
    // NaN stands for no hit, either for parallel lines or for a crossing behind start2.
    // Comparisons with NaN are false, so callers should test for it explicitly.
    if (l.den == 0)
        return std::numeric_limits<float>::quiet_NaN();
    const float f2 = static_cast<float>(l.num2) / static_cast<float>(l.den);
    if (f2 < 0.0f)
        return std::numeric_limits<float>::quiet_NaN();
    // Only the second line is treated as a ray; the returned factor belongs to the first and may
    // be negative or above 1.
    return static_cast<float>(l.num1) / static_cast<float>(l.den);
}

float VectorMath::LineIntersectionFactorXZ(Vector3 start1, Vector3 end1, Vector3 start2, Vector3 end2)
{
    const LineFactorsXZ l(end1 - start1, end2 - start2, start1 - start2);
    // -1 is also the factor of a real crossing one segment length before start1, so callers that
    // need certainty should use the overload returning bool.
    if (l.den == 0.0f)
        return -1.0f;
    return l.num1 / l.den;
}

Vector3 VectorMath::LineIntersectionPointXZ(Vector3 start1, Vector3 end1, Vector3 start2, Vector3 end2)
{
    bool intersects;
    return LineIntersectionPointXZ(start1, end1, start2, end2, intersects);
}

Vector3 VectorMath::LineIntersectionPointXZ(Vector3 start1, Vector3 end1, Vector3 start2, Vector3 end2,
                                            bool& intersects)
{
    const Vector3 d1 = end1 - start1;
    const LineFactorsXZ l(d1, end2 - start2, start1 - start2);
    intersects = l.den != 0.0f;
    if (!intersects)
        return start1;
    // Both lines are endless here, so the point can lie outside either segment. Its y is carried
    // along the first line, whatever the height of the second.
    return start1 + d1 * (l.num1 / l.den);
}

Vector2 VectorMath::LineIntersectionPoint(Vector2 start1, Vector2 end1, Vector2 start2, Vector2 end2)
{
    bool intersects;
    return LineIntersectionPoint(start1, end1, start2, end2, intersects);
}

Vector2 VectorMath::LineIntersectionPoint(Vector2 start1, Vector2 end1, Vector2 start2, Vector2 end2, bool& intersects)
{
    const Vector2 d1 = Vector2::Vector2Subtract(end1, start1), d2 = Vector2::Vector2Subtract(end2, start2);
    const Vector2 w = Vector2::Vector2Subtract(start1, start2);
    // The same factors as LineFactorsXZ with y in place of z. num2 is not needed, because the
    // point is computed from the first line alone.
    const float den = d1.x * d2.y - d1.y * d2.x;
    intersects = den != 0.0f;
    if (!intersects)
        return start1;
    const float num1 = d2.x * w.y - d2.y * w.x;
    return Vector2::Vector2Add(start1, Vector2::Vector2MultiplyScalar(d1, num1 / den));
}

Vector3 VectorMath::SegmentIntersectionPointXZ(Vector3 start1, Vector3 end1, Vector3 start2, Vector3 end2,
                                               bool& intersects)
{
    const Vector3 d1 = end1 - start1;
    const LineFactorsXZ l(d1, end2 - start2, start1 - start2);
    // Cleared first so that each early return reports a miss; start1 is then only a filler value.
    intersects = false;
    if (l.den == 0.0f)
        return start1;
    const float f2 = l.num2 / l.den;
    if (f2 > 1.0f || f2 < 0.0f)
        return start1;
    const float f1 = l.num1 / l.den;
    if (f1 < 0.0f || f1 > 1.0f)
        return start1;
    intersects = true;
    return start1 + d1 * f1;
}

bool VectorMath::SegmentIntersectsBounds(DazazEngine::Bounds bounds, Vector3 a, Vector3 b)
{
    const Vector3 c = bounds.get_center(), e = bounds.get_extents();
    // Separating axis test with the box centre as origin: m is the segment's midpoint and h half
    // its vector. The segment misses the box exactly when one of six axes separates them.
    const Vector3 ac = a - c, bc = b - c;
    const Vector3 m = (ac + bc) * 0.5f;
    const Vector3 h = ac - m;
    const Vector3 ah{std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)};
    // The three box axes come first. Rejection needs a strictly greater distance, so touching a
    // face counts as a hit.
    if (std::fabs(m.x) > e.x + ah.x || std::fabs(m.y) > e.y + ah.y || std::fabs(m.z) > e.z + ah.z)
        return false;
    // The other three axes are the cross products of x, y and z with the segment's direction; they
    // catch segments passing a corner. With extents of 1, (3,0,0)-(0,3,0) has m=(1.5,1.5,0) and
    // h=(1.5,-1.5,0): it passes the box axes but fails the last test, 4.5 against 3.
    if (std::fabs(m.y * h.z - m.z * h.y) > e.y * ah.z + e.z * ah.y)
        return false;
    if (std::fabs(m.x * h.z - m.z * h.x) > e.x * ah.z + e.z * ah.x)
        return false;
    return std::fabs(m.x * h.y - m.y * h.x) <= e.x * ah.y + e.y * ah.x;
}

float VectorMath::SqrDistanceSegmentSegment(Vector3 s1, Vector3 e1, Vector3 s2, Vector3 e2)
{
    const Vector3 u = e1 - s1, v = e2 - s2, w = s1 - s2;
    const float a = Vector3::Vector3Dot(u, u), b = Vector3::Vector3Dot(u, v), c = Vector3::Vector3Dot(v, v);
    const float d = Vector3::Vector3Dot(u, w), f = Vector3::Vector3Dot(v, w);
    // Never negative apart from rounding, and near zero when the segments are almost parallel.
    // Numerators and denominators stay apart until the end, so clamping can replace a pair without
    // dividing.
    const float D = a * c - b * b;
    float sN, sD, tN, tD;
    if (D < 0.000001f)
    {
        // Nearly parallel lines have no stable closest pair, so the start of the first segment is
        // taken and projected on the second. sD is 1 so that sN = sD still means a factor of 1
        // below.
        sN = 0.0f;
        sD = 1.0f;
        tN = f;
        tD = c;
    }
    else
    {
        sN = b * f - c * d;
        sD = D;
        tN = a * f - b * d;
        tD = D;
        if (sN < 0.0f)
        {
            // Once the first factor is clamped, the best point on the second segment moves and
            // must be computed anew: f / c for factor 0, (f + b) / c for factor 1.
            sN = 0.0f;
            tN = f;
            tD = c;
        }
        else if (sN > sD)
        {
            sN = sD;
            tN = f + b;
            tD = c;
        }
    }
    if (tN < 0.0f)
    {
        tN = 0.0f;
        // With the second factor fixed at 0, the first is recomputed as -d / a and clamped again.
        // For (0,0,0)-(4,0,0) and (6,1,0)-(6,3,0), a=16 and d=-24, so 24 > 16 selects the end of
        // the first segment, and the squared distance is 2*2 + 1*1 = 5.
        if (-d < 0.0f)
            sN = 0.0f;
        else if (-d > a)
            sN = sD;
        else
        {
            sN = -d;
            sD = a;
        }
    }
    else if (tN > tD)
    {
        tN = tD;
        // The same step for the second factor fixed at 1, where the first becomes (b - d) / a.
        const float g = b - d;
        if (g < 0.0f)
            sN = 0.0f;
        else if (g > a)
            sN = sD;
        else
        {
            sN = g;
            sD = a;
        }
    }
    // A tiny numerator yields 0 without dividing. This matters when the first segment is a point:
    // the steps above can then leave both sN and sD at 0.
    const float sc = std::fabs(sN) < 0.000001f ? 0.0f : sN / sD;
    const float tc = std::fabs(tN) < 0.000001f ? 0.0f : tN / tD;
    const Vector3 dP = w + u * sc - v * tc;
    return Vector3::Vector3LengthSquaredOf(dP);
}

Vector3 VectorMath::ClosestPointOnLine(Vector3 lineStart, Vector3 lineEnd, Vector3 point)
{
    const Vector3 d = Vector3::Vector3NormalizeOf(lineEnd - lineStart);
    // The projection is not clamped, so the result may lie beyond either end;
    // ClosestPointOnSegment is the clamped form.
    return lineStart + d * Vector3::Vector3Dot(point - lineStart, d);
}

float VectorMath::ClosestPointOnLineFactor(Vector3 lineStart, Vector3 lineEnd, Vector3 point)
{
    const Vector3 d = lineEnd - lineStart;
    const float s = Vector3::Vector3LengthSquaredOf(d);
    // Lines up to 0.001 long count as a point and give factor 0, which also avoids dividing by
    // zero. Other results are unclamped.
    if (static_cast<double>(s) <= 0.000001)
        return 0.0f;
    return Vector3::Vector3Dot(point - lineStart, d) / s;
}

float VectorMath::ClosestPointOnLineFactor(Int2 lineStart, Int2 lineEnd, Int2 point)
{
    const Int2 d = lineEnd - lineStart;
    const int64_t s = d.get_sqrMagnitudeLong();
    const int64_t n = Int2::DotLong(point - lineStart, d);
    // A zero length means d is zero, so n is zero as well and the result is 0. Dividing in double
    // keeps the rounding to float for the last step.
    const double r = s != 0 ? static_cast<double>(n) / static_cast<double>(s) : static_cast<double>(n);
    return static_cast<float>(r);
}

float VectorMath::ClosestPointOnLineFactor(Int3 lineStart, Int3 lineEnd, Int3 point)
{
    const Int3 d = lineEnd - lineStart;
    const float m = static_cast<float>(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y +
                                       static_cast<double>(d.z) * d.z);
    const float t = static_cast<float>(Int3::Dot(point - lineStart, d));
    return m != 0.0f ? t / m : t;
}

Vector3 VectorMath::ClosestPointOnSegment(Vector3 lineStart, Vector3 lineEnd, Vector3 point)
{
    const Vector3 d = lineEnd - lineStart;
    const float s = Vector3::Vector3LengthSquaredOf(d);
    if (static_cast<double>(s) <= 0.000001)
        return lineStart;
    float t = Vector3::Vector3Dot(point - lineStart, d) / s;
    // A point past an end snaps to that end: for (0,0,0)-(10,0,0) and (12,3,0), t is 1.2 and
    // becomes 1.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return lineStart + d * t;
}

float VectorMath::SqrDistancePointSegment(Vector3 lineStart, Vector3 lineEnd, Vector3 point)
{
    return Vector3::Vector3LengthSquaredOf(ClosestPointOnSegment(lineStart, lineEnd, point) - point);
}

Vector3 VectorMath::ClosestPointOnSegmentXZ(Vector3 lineStart, Vector3 lineEnd, Vector3 point)
{
    const Vector3 d{lineEnd.x - lineStart.x, 0.0f, lineEnd.z - lineStart.z};
    const float len = d.Vector3Length();
    // A segment without ground length gets a zero direction, which makes f zero and the result the
    // start position.
    const Vector3 u = len > kSmallestFloat ? d / len : Vector3::Vector3Zero();
    float f = Vector3::Vector3Dot(Vector3{point.x - lineStart.x, 0.0f, point.z - lineStart.z}, u);
    // u has unit length, so f is a distance and its upper limit is len, not 1.
    f = f < 0.0f ? 0.0f : (f > len ? len : f);
    // The result keeps the height of the point, not that of the segment: (4,1,3) against
    // (0,5,0)-(10,7,0) gives (4,1,0).
    return Vector3{lineStart.x, point.y, lineStart.z} + u * f;
}

float VectorMath::SqrDistancePointSegmentApproximate(int32_t x, int32_t z, int32_t px, int32_t pz, int32_t qx,
                                                     int32_t qz)
{
    const float dx = static_cast<float>(WrapSub(qx, px));
    const float dz = static_cast<float>(WrapSub(qz, pz));
    const float l = dx * dx + dz * dz;
    const float numerator = static_cast<float>(WrapSub(x, px)) * dx + static_cast<float>(WrapSub(z, pz)) * dz;
    // When both ends coincide the numerator is 0 too, so t is 0 and the distance is measured to p.
    float t = l > 0.0f ? numerator / l : numerator;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    // Coordinates are turned into float here, which holds whole numbers exactly only up to 2^24,
    // so large positions give a rounded result.
    const float ex = t * dx + static_cast<float>(px) - static_cast<float>(x);
    const float ez = t * dz + static_cast<float>(pz) - static_cast<float>(z);
    return ex * ex + ez * ez;
}

float VectorMath::SqrDistancePointSegmentApproximate(Int3 a, Int3 b, Int3 p)
{
    // The argument order changes: this form takes the point last, the other takes it first.
    return SqrDistancePointSegmentApproximate(p.x, p.z, a.x, a.z, b.x, b.z);
}

float VectorMath::SqrDistanceXZ(Vector3 a, Vector3 b)
{
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

bool VectorMath::MatrixFlipsWinding(DazazEngine::Matrix4x4 matrix)
{
    const Vector3 x = matrix.Matrix4x4MultiplyDirection({1.0f, 0.0f, 0.0f});
    const Vector3 y = matrix.Matrix4x4MultiplyDirection({0.0f, 1.0f, 0.0f});
    const Vector3 z = matrix.Matrix4x4MultiplyDirection({0.0f, 0.0f, 1.0f});
    // This is the sign of the determinant of the matrix's 3x3 part. Scaling x by -1 gives
    // (-1,0,0), (0,1,0), (0,0,1) and a result of -1, a mirror; mirroring two axes cancels out. A
    // flattening matrix gives 0 and thus false.
    return Vector3::Vector3Dot(Vector3::Vector3Cross(x, y), z) < 0.0f;
}

void VectorMath::DefineClass(ro2ded::ClassBuilder<VectorMath>& c)
{
    using V3 = Vector3;
    using B = bool;
    // Overloads share a registered name, and the casts select which one each entry points to. A
    // changed signature needs its cast changed with it.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "VectorMath")
        .Method("SignedTriangleAreaTimes2XZ", static_cast<int64_t (*)(Int3, Int3, Int3)>(&SignedTriangleAreaTimes2XZ))
        .Method("SignedTriangleAreaTimes2XZ", static_cast<float (*)(V3, V3, V3)>(&SignedTriangleAreaTimes2XZ))
        .Method("RightXZ", static_cast<B (*)(V3, V3, V3)>(&RightXZ))
        .Method("RightXZ", static_cast<B (*)(Int3, Int3, Int3)>(&RightXZ))
        .Method("RightOrColinear", static_cast<B (*)(Vector2, Vector2, Vector2)>(&RightOrColinear))
        .Method("RightOrColinear", static_cast<B (*)(Int2, Int2, Int2)>(&RightOrColinear))
        .Method("RightOrColinearXZ", static_cast<B (*)(V3, V3, V3)>(&RightOrColinearXZ))
        .Method("RightOrColinearXZ", static_cast<B (*)(Int3, Int3, Int3)>(&RightOrColinearXZ))
        .Method("IsClockwiseMarginXZ", &IsClockwiseMarginXZ)
        .Method("IsClockwiseXZ", static_cast<B (*)(V3, V3, V3)>(&IsClockwiseXZ))
        .Method("IsClockwiseXZ", static_cast<B (*)(Int3, Int3, Int3)>(&IsClockwiseXZ))
        .Method("IsClockwiseOrColinearXZ", &IsClockwiseOrColinearXZ)
        .Method("IsClockwiseOrColinear", &IsClockwiseOrColinear)
        .Method("IsColinearXZ", static_cast<B (*)(Int3, Int3, Int3)>(&IsColinearXZ))
        .Method("IsColinearXZ", static_cast<B (*)(V3, V3, V3)>(&IsColinearXZ))
        .Method("IsColinearAlmostXZ", &IsColinearAlmostXZ)
        .Method("SegmentsIntersect", &SegmentsIntersect)
        .Method("SegmentsIntersectXZ", static_cast<B (*)(Int3, Int3, Int3, Int3)>(&SegmentsIntersectXZ))
        .Method("SegmentsIntersectXZ", static_cast<B (*)(V3, V3, V3, V3)>(&SegmentsIntersectXZ))
        .Method("LineDirIntersectionPointXZ", static_cast<V3 (*)(V3, V3, V3, V3)>(&LineDirIntersectionPointXZ))
        .Method("LineDirIntersectionPointXZ", static_cast<V3 (*)(V3, V3, V3, V3, bool&)>(&LineDirIntersectionPointXZ))
        .Method("RaySegmentIntersectXZ", &RaySegmentIntersectXZ)
        .Method("LineIntersectionFactorXZ",
                static_cast<B (*)(Int3, Int3, Int3, Int3, float&, float&)>(&LineIntersectionFactorXZ))
        .Method("LineIntersectionFactorXZ",
                static_cast<B (*)(V3, V3, V3, V3, float&, float&)>(&LineIntersectionFactorXZ))
        .Method("LineRayIntersectionFactorXZ", &LineRayIntersectionFactorXZ)
        .Method("LineIntersectionFactorXZ", static_cast<float (*)(V3, V3, V3, V3)>(&LineIntersectionFactorXZ))
        .Method("LineIntersectionPointXZ", static_cast<V3 (*)(V3, V3, V3, V3)>(&LineIntersectionPointXZ))
        .Method("LineIntersectionPointXZ", static_cast<V3 (*)(V3, V3, V3, V3, bool&)>(&LineIntersectionPointXZ))
        .Method("LineIntersectionPoint",
                static_cast<Vector2 (*)(Vector2, Vector2, Vector2, Vector2)>(&LineIntersectionPoint))
        .Method("LineIntersectionPoint",
                static_cast<Vector2 (*)(Vector2, Vector2, Vector2, Vector2, bool&)>(&LineIntersectionPoint))
        .Method("SegmentIntersectionPointXZ", &SegmentIntersectionPointXZ)
        .Method("SegmentIntersectsBounds", &SegmentIntersectsBounds)
        .Method("SqrDistanceSegmentSegment", &SqrDistanceSegmentSegment)
        .Method("ClosestPointOnLine", &ClosestPointOnLine)
        .Method("ClosestPointOnLineFactor", static_cast<float (*)(V3, V3, V3)>(&ClosestPointOnLineFactor))
        .Method("ClosestPointOnLineFactor", static_cast<float (*)(Int2, Int2, Int2)>(&ClosestPointOnLineFactor))
        .Method("ClosestPointOnLineFactor", static_cast<float (*)(Int3, Int3, Int3)>(&ClosestPointOnLineFactor))
        .Method("ClosestPointOnSegment", &ClosestPointOnSegment)
        .Method("ClosestPointOnSegmentXZ", &ClosestPointOnSegmentXZ)
        .Method("SqrDistancePointSegment", &SqrDistancePointSegment)
        .Method("SqrDistancePointSegmentApproximate",
                static_cast<float (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>(
                    &SqrDistancePointSegmentApproximate))
        .Method("SqrDistancePointSegmentApproximate",
                static_cast<float (*)(Int3, Int3, Int3)>(&SqrDistancePointSegmentApproximate))
        .Method("SqrDistanceXZ", &SqrDistanceXZ)
        .Method("MatrixFlipsWinding", &MatrixFlipsWinding);
}
} // namespace Pathfinding
