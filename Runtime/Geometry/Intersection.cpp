/*
 * Answers geometric queries on boxes, spheres, planes, rays, triangles and frusta, and moves boxes
 * between spaces. The functions keep no state: results depend on the arguments alone, and several
 * return a flag while writing the hit through a reference. Box transforms either project the half
 * extents through absolute matrix entries or push all eight corners through the matrix and bound
 * them again. Plane culling exists for single planes and for groups of four, where PackPlanes has
 * to build the groups that the packed tests read. The frustum functions share one corner order,
 * with near corner i and far corner i + 4 on the same edge.
 */
#include "Runtime/Geometry/Intersection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "Runtime/math/Matrix3x3f.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Quaternionf.h"

namespace Intersection_cpp
{
// Each new half extent is the sum of the old ones weighted by the absolute row entries, which is
// the farthest any corner reaches along that axis. A box with extents (1, 1, 1) turned 45 degrees
// about z gets about 1.414 in x and y and keeps 1 in z.
AABB RotatedAABB(const AABB& aabb, const Matrix3x3f& r, const Vector3f& newCenter)
{
    AABB out;
    out.m_Center = newCenter;
    for (int i = 0; i < 3; ++i)
        out.m_Extent[i] = std::fabs(r(i, 0)) * aabb.m_Extent.x + std::fabs(r(i, 1)) * aabb.m_Extent.y +
                          std::fabs(r(i, 2)) * aabb.m_Extent.z;
    return out;
}

// What the box reaches in front of the plane: negative when wholly behind.
inline float PlaneReach(const AABB& aabb, const Plane& p)
{
    // The absolute normal selects the corner farthest along the normal without visiting the
    // corners. For normal (1, 0, 0), distance -5, centre x 3 and extent 1 the reach is 3 - 5 + 1 =
    // -1, so the box is wholly behind.
    return Dot(p.normal, aabb.m_Center) + p.distance + std::fabs(p.normal.x) * aabb.m_Extent.x +
           std::fabs(p.normal.y) * aabb.m_Extent.y + std::fabs(p.normal.z) * aabb.m_Extent.z;
}

// The sign tells on which side of a the vector b lies; parallel vectors give 0.
inline float Cross2D(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.y - a.y * b.x;
}
} // namespace Intersection_cpp

void AABBCorners(const AABB& aabb, Vector3f out[8])
{
    const Vector3f& c = aabb.m_Center;
    const Vector3f& e = aabb.m_Extent;
    // Bits 0, 1 and 2 of the index choose the maximum in x, y and z, so corner 5 is (+x, -y, +z).
    // This differs from the order of the frustum corners, so the two arrays cannot be swapped.
    for (int i = 0; i < 8; ++i)
        out[i] =
            Vector3f((i & 1) ? c.x + e.x : c.x - e.x, (i & 2) ? c.y + e.y : c.y - e.y, (i & 4) ? c.z + e.z : c.z - e.z);
}

// The translation affects only the centre; the extents use just the upper 3x3 part. The result
// encloses the transformed box, and repeated transforms can grow it because each one starts from
// the enclosing box.
AABB TransformAABBAffine(const AABB& aabb, const Matrix4x4f& matrix)
{
    AABB out;
    out.m_Center = matrix.MultiplyPoint3(aabb.m_Center);
    for (int i = 0; i < 3; ++i)
        out.m_Extent[i] = std::fabs(matrix(i, 0)) * aabb.m_Extent.x + std::fabs(matrix(i, 1)) * aabb.m_Extent.y +
                          std::fabs(matrix(i, 2)) * aabb.m_Extent.z;
    return out;
}

AABB TransformAABBByPose(const AABB& aabb, const Vector3f& position, const Quaternionf& rotation)
{
    Matrix3x3f r;
    QuaternionToMatrix(rotation, r);
    return Intersection_cpp::RotatedAABB(aabb, r, r.MultiplyVector3(aabb.m_Center) + position);
}

AABB InverseTransformAABBByPose(const AABB& aabb, const Vector3f& position, const Quaternionf& rotation)
{
    Matrix3x3f r;
    // Negating x, y and z inverts a rotation only for a unit quaternion. The position is
    // subtracted before rotating, the reverse of the order in TransformAABBByPose.
    QuaternionToMatrix(Quaternionf(-rotation.x, -rotation.y, -rotation.z, rotation.w), r);
    return Intersection_cpp::RotatedAABB(aabb, r, r.MultiplyVector3(aabb.m_Center - position));
}

AABB TransformAABBByCorners(const AABB& aabb, const Matrix4x4f& matrix)
{
    Vector3f corners[8];
    AABBCorners(aabb, corners);
    // Starting from the inverted infinite bounds lets the first corner set both min and max.
    MinMaxBounds bounds;
    for (const Vector3f& corner : corners)
        bounds.Encapsulate(matrix.MultiplyPoint3(corner));
    return AABB(bounds.GetCenter(), bounds.GetExtent());
}

MinMaxBounds TransformMinMaxByCorners(const MinMaxBounds& bounds, const Matrix4x4f& matrix)
{
    Vector3f corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = Vector3f((i & 1) ? bounds.max.x : bounds.min.x, (i & 2) ? bounds.max.y : bounds.min.y,
                              (i & 4) ? bounds.max.z : bounds.min.z);
    MinMaxBounds out;
    for (const Vector3f& corner : corners)
        out.Encapsulate(matrix.MultiplyPoint3(corner));
    return out;
}

AABB BoundsOfPoints(const Matrix4x4f& matrix, const Vector3f* points, int count)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // With no points the box is infinite rather than empty, so plane culling keeps it. Even where
    // a zero normal component times infinity gives NaN, the "less than zero" rejection is false.
    if (points == nullptr || count <= 0)
        return AABB(Vector3f(0, 0, 0), Vector3f(kInf, kInf, kInf));
    MinMaxBounds bounds;
    // A matrix within the tolerance of identity is skipped altogether, so the points are then
    // bounded exactly as given.
    if (matrix.IsIdentity(1e-5f))
        for (int i = 0; i < count; ++i)
            bounds.Encapsulate(points[i]);
    else
        for (int i = 0; i < count; ++i)
            bounds.Encapsulate(matrix.MultiplyPoint3(points[i]));
    return AABB(bounds.GetCenter(), bounds.GetExtent());
}

bool AABBContainsPoint(const AABB& aabb, const Vector3f& p)
{
    // Points on a face count as inside. The negated form makes a NaN coordinate fail, which the
    // opposite comparisons would let through.
    for (int i = 0; i < 3; ++i)
        if (!(aabb.m_Center[i] - aabb.m_Extent[i] <= p[i] && p[i] <= aabb.m_Center[i] + aabb.m_Extent[i]))
            return false;
    return true;
}

bool AABBInsideAABB(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.GetMin(), innerMax = inner.GetMax();
    const Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax();
    for (int i = 0; i < 3; ++i)
        if (!(innerMin[i] >= outerMin[i] && innerMax[i] <= outerMax[i]))
            return false;
    return true;
}

// Strict, so boxes that only share a face do not overlap: centres 0 and 2 with extents 1 give 2 <
// 2, which is false. AABBsTouch accepts that same pair.
bool AABBsOverlap(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool AABBsTouch(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool MinMaxOverlap(const MinMaxBounds& a, const MinMaxBounds& b)
{
    // Looks for a gap instead of proving overlap, so shared faces count, and a NaN separates
    // nothing, unlike in the centre and extent tests above. An empty MinMaxBounds fails against
    // finite bounds because its min is +inf.
    for (int i = 0; i < 3; ++i)
        if (a.min[i] > b.max[i] || a.max[i] < b.min[i])
            return false;
    return true;
}

bool MinMaxIntersection(const MinMaxBounds& a, const MinMaxBounds& b, MinMaxBounds& out)
{
    if (!MinMaxOverlap(a, b))
        return false;
    // out is written only on overlap. Bounds that just touch give an intersection of zero
    // thickness on that axis.
    for (int i = 0; i < 3; ++i)
    {
        out.min[i] = std::max(a.min[i], b.min[i]);
        out.max[i] = std::min(a.max[i], b.max[i]);
    }
    return true;
}

bool SphereAABBOverlap(const AABB& aabb, const Sphere& sphere)
{
    // Comparing squares avoids a root. Being strict, it rejects a sphere that only touches the
    // box, and also a sphere of radius 0 even when its centre is inside.
    return SqrDistancePointAABB(sphere.center, aabb) < sphere.radius * sphere.radius;
}

// Only axes on which the point lies beyond a face add to the sum. With extents 1 and an offset of
// (3, 0, -2) from the centre the result is 4 + 0 + 1 = 5; inside the box it is 0.
float SqrDistancePointAABB(const Vector3f& p, const AABB& aabb)
{
    const Vector3f d = p - aabb.m_Center;
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        if (d[i] < -aabb.m_Extent[i])
            sum += (d[i] + aabb.m_Extent[i]) * (d[i] + aabb.m_Extent[i]);
        else if (d[i] > aabb.m_Extent[i])
            sum += (d[i] - aabb.m_Extent[i]) * (d[i] - aabb.m_Extent[i]);
    }
    return sum;
}

void ClosestPointInAABB(const Vector3f& p, const AABB& aabb, Vector3f& outPoint, float& outSqrDistance)
{
    // d becomes the offset clamped to the box, while sum collects the squared part cut off on each
    // axis.
    Vector3f d = p - aabb.m_Center;
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float e = aabb.m_Extent[i];
        if (d[i] < -e)
        {
            sum += (d[i] + e) * (d[i] + e);
            d[i] = -e;
        }
        else if (d[i] > e)
        {
            sum += (d[i] - e) * (d[i] - e);
            d[i] = e;
        }
    }
    if (sum != 0.0f)
    {
        outPoint = aabb.m_Center + d;
        outSqrDistance = sum;
    }
    else
    {
        // An inside point is returned as it came, because rebuilding it as centre plus offset
        // could change it by rounding.
        outPoint = p;
        outSqrDistance = 0.0f;
    }
}

float PointOutsidePlanesDepth(const Vector3f& p, const Plane* planes, int count)
{
    bool behindAny = false;
    float largest = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float s = planes[i].GetDistanceToPoint(p);
        // Of the planes the point is behind, keeps the one it is least behind; planes it is in
        // front of are ignored. Signed distances -3, -1 and 2 give a depth of 1, and a point
        // behind no plane gives 0.
        if (s < 0.0f && (!behindAny || s > largest))
        {
            largest = s;
            behindAny = true;
        }
    }
    return behindAny ? -largest : 0.0f;
}

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return 0.5f * Magnitude(Cross(b - a, c - a));
}

bool AABBInPlanes(const AABB& aabb, const Plane* planes, int count)
{
    // Rejects only a box wholly behind a single plane. A box outside near an edge where two planes
    // meet can still pass, so true means "possibly visible", not "certainly inside". With no
    // planes the answer is true.
    for (int i = 0; i < count; ++i)
        if (Intersection_cpp::PlaneReach(aabb, planes[i]) < 0.0f)
            return false;
    return true;
}

bool AABBInSixPlanes(const AABB& aabb, const Plane* planes)
{
    return AABBInPlanes(aabb, planes, 6);
}

bool AABBInPlanesMasked(const AABB& aabb, const Plane* planes, UInt32 mask)
{
    int index = 0;
    // Bit i enables plane i, so mask 5 tests planes 0 and 2. The check for bit 0 ends the loop
    // once the shift leaves the top bit; without it a mask with bit 31 set would never finish.
    for (UInt32 bit = 1; bit != 0 && bit <= mask; bit <<= 1, ++index)
        if ((mask & bit) != 0 && Intersection_cpp::PlaneReach(aabb, planes[index]) < 0.0f)
            return false;
    return true;
}

bool AABBInPlanesCount(const Plane* planes, int count, const AABB& aabb)
{
    if (count <= 0)
        return true;
    // Shifting a 32-bit value by 32 is undefined, so the full mask is a constant. A count of 4
    // gives mask 15.
    const UInt32 mask = count == 6 ? 63u : (count >= 32 ? 0xFFFFFFFFu : ((1u << count) - 1u));
    return AABBInPlanesMasked(aabb, planes, mask);
}

int PackPlanes(const Plane* planes, int count, PackedPlanes* packed)
{
    if (count <= 0)
        return 0;
    // Rounds up to whole groups of four, and packed must have room for them: 6 planes need 2
    // groups and return 8. The tests below take that returned value, not the original count.
    const int padded = (count + 3) & ~3;
    for (int i = 0; i < padded; ++i)
    {
        // Spare lanes repeat the last plane, which cannot change an answer. Zeroed lanes would
        // also pass a box but would fail a sphere of negative radius, and uninitialised ones could
        // reject anything.
        const Plane& p = planes[std::min(i, count - 1)];
        PackedPlanes& group = packed[i / 4];
        group.nx[i % 4] = p.normal.x;
        group.ny[i % 4] = p.normal.y;
        group.nz[i % 4] = p.normal.z;
        group.d[i % 4] = p.distance;
    }
    return padded;
}

bool AABBInPackedPlanes(const AABB& aabb, const PackedPlanes* packed, int packedCount)
{
    const Vector3f& c = aabb.m_Center;
    const Vector3f& e = aabb.m_Extent;
#if defined(__SSE2__)
    // The four planes of a group in one register each; the sums run in the
    // same order as the scalar form below, so both give the same answers.
    const __m128 signMask = _mm_set1_ps(-0.0f);
    const __m128 cx = _mm_set1_ps(c.x), cy = _mm_set1_ps(c.y), cz = _mm_set1_ps(c.z);
    const __m128 ex = _mm_set1_ps(e.x), ey = _mm_set1_ps(e.y), ez = _mm_set1_ps(e.z);
    // Whole groups only, hence the padded count from PackPlanes. The loads are unaligned, so the
    // groups need no 16-byte alignment.
    for (int g = 0; g < packedCount / 4; ++g)
    {
        const PackedPlanes& p = packed[g];
        const __m128 nx = _mm_loadu_ps(p.nx), ny = _mm_loadu_ps(p.ny), nz = _mm_loadu_ps(p.nz);
        __m128 r = _mm_add_ps(_mm_mul_ps(nx, cx), _mm_mul_ps(ny, cy));
        r = _mm_add_ps(r, _mm_mul_ps(nz, cz));
        r = _mm_add_ps(r, _mm_loadu_ps(p.d));
        // The and-not clears the sign bits, giving the absolute normal components as in
        // PlaneReach.
        r = _mm_add_ps(r, _mm_mul_ps(_mm_andnot_ps(signMask, nx), ex));
        r = _mm_add_ps(r, _mm_mul_ps(_mm_andnot_ps(signMask, ny), ey));
        r = _mm_add_ps(r, _mm_mul_ps(_mm_andnot_ps(signMask, nz), ez));
        // A single negative lane means the box is wholly behind that plane, which settles the
        // answer for all groups.
        if (_mm_movemask_ps(_mm_cmplt_ps(r, _mm_setzero_ps())) != 0)
            return false;
    }
    return true;
#else
    for (int g = 0; g < packedCount / 4; ++g)
    {
        const PackedPlanes& p = packed[g];
        bool behind = false;
        for (int lane = 0; lane < 4; ++lane)
        {
            const float r = p.nx[lane] * c.x + p.ny[lane] * c.y + p.nz[lane] * c.z + p.d[lane] +
                            std::fabs(p.nx[lane]) * e.x + std::fabs(p.ny[lane]) * e.y + std::fabs(p.nz[lane]) * e.z;
            behind |= r < 0.0f;
        }
        if (behind)
            return false;
    }
    return true;
#endif
}

bool SphereInPackedPlanes(const Sphere& sphere, const PackedPlanes* packed, int packedCount)
{
    const Vector3f& c = sphere.center;
#if defined(__SSE2__)
    const __m128 cx = _mm_set1_ps(c.x), cy = _mm_set1_ps(c.y), cz = _mm_set1_ps(c.z);
    // The sphere is wholly behind a plane when its centre's signed distance is below -radius. This
    // holds only for unit normals, since the radius is not scaled by the normal's length; the box
    // test has no such need.
    const __m128 limit = _mm_set1_ps(-sphere.radius);
    for (int g = 0; g < packedCount / 4; ++g)
    {
        const PackedPlanes& p = packed[g];
        __m128 r = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(p.nx), cx), _mm_mul_ps(_mm_loadu_ps(p.ny), cy));
        r = _mm_add_ps(r, _mm_mul_ps(_mm_loadu_ps(p.nz), cz));
        r = _mm_add_ps(r, _mm_loadu_ps(p.d));
        if (_mm_movemask_ps(_mm_cmplt_ps(r, limit)) != 0)
            return false;
    }
    return true;
#else
    for (int g = 0; g < packedCount / 4; ++g)
    {
        const PackedPlanes& p = packed[g];
        bool behind = false;
        for (int lane = 0; lane < 4; ++lane)
            behind |= p.nx[lane] * c.x + p.ny[lane] * c.y + p.nz[lane] * c.z + p.d[lane] < -sphere.radius;
        if (behind)
            return false;
    }
    return true;
#endif
}

bool SphereTransformedAABBOverlap(const AABB& aabb, const Matrix4x4f& matrix, UInt32 transformType,
                                  const Sphere& sphere)
{
    const float radius = sphere.radius;
    const Vector3f axes[3] = {matrix.GetAxisX(), matrix.GetAxisY(), matrix.GetAxisZ()};
    // Three ways to measure: with bit 2 set the axes may differ in length and may be skewed, so
    // each is measured; any other nonzero type takes one uniform scale from the x axis; zero takes
    // the axes as unit length.
    if ((transformType & 2) != 0)
    {
        const Vector3f d = sphere.center - matrix.MultiplyPoint3(aabb.m_Center);
        if (SqrMagnitude(d) < radius * radius)
            return true;
        float lengths[3];
        Vector3f units[3];
        for (int j = 0; j < 3; ++j)
        {
            lengths[j] = Magnitude(axes[j]);
            // An axis scaled to nothing stays a zero vector instead of being divided by 0. It then
            // has no projection and adds no distance.
            units[j] = lengths[j] != 0.0f ? axes[j] / lengths[j] : axes[j];
        }
        const float h = std::max({std::fabs(Dot(units[0], units[1])), std::fabs(Dot(units[1], units[2])),
                                  std::fabs(Dot(units[2], units[0]))});
        // h is the largest cosine between two axes. While they are practically perpendicular the
        // box is an oriented box, and the per-axis gaps add up as squares. An extent of 1 on an
        // axis of length 2 reaches 2, so an offset of 5 along it leaves a gap of 3.
        if (h <= 1e-4f)
        {
            float sum = 0.0f;
            for (int j = 0; j < 3; ++j)
            {
                const float w = aabb.m_Extent[j] * lengths[j];
                const float g = std::max(0.0f, std::fabs(Dot(d, units[j])) - std::fabs(w));
                sum += g * g;
            }
            return sum < radius * radius;
        }
        // For skewed axes the inverse transpose supplies the face normals. Each gap along a unit
        // normal is at most the real distance, so taking the largest can accept a sphere just off
        // an edge or corner but does not reject one that overlaps.
        Matrix4x4f a;
        a.SetIdentity();
        a.SetBasis(units[0], units[1], units[2]);
        Matrix4x4f inverse;
        a.InvertAffine(inverse);
        inverse.Transpose();
        float largest = 0.0f;
        for (int j = 0; j < 3; ++j)
        {
            Vector3f n(inverse(0, j), inverse(1, j), inverse(2, j));
            const float length = Magnitude(n);
            // A normal too short to normalise becomes zero, so its gap is 0 and it cannot separate
            // the shapes.
            n = length < 1e-5f ? Vector3f(0, 0, 0) : n / length;
            const float w = aabb.m_Extent[j] * Dot(axes[j], n);
            const float g = std::max(0.0f, std::fabs(Dot(d, n)) - std::fabs(w));
            largest = std::max(largest, g);
        }
        return largest < radius;
    }
    const float k = transformType != 0 ? 1.0f / Magnitude(axes[0]) : 1.0f;
    const Vector3f local = sphere.center - matrix.GetPosition();
    // Brings the sphere into box space without inverting the matrix. A dot product with an axis of
    // length s holds s squared times the local coordinate, so k is applied twice: with scale 2, an
    // offset of 6 gives 12 / 4 = 3, and a radius of 1 becomes 0.5.
    const Vector3f q(k * k * Dot(local, axes[0]), k * k * Dot(local, axes[1]), k * k * Dot(local, axes[2]));
    const float r = k * radius;
    return SqrDistancePointAABB(q, aabb) < r * r;
}

bool RayPlaneIntersect(const Ray& ray, const Plane& plane, float& t)
{
    const float den = Dot(plane.normal, ray.direction);
    if (std::fabs(den) <= 1e-6f)
        return false;
    // t counts in lengths of the direction vector, so it is a distance only for a unit direction.
    // It is written even when the plane lies behind the origin and the result is false.
    t = (-Dot(plane.normal, ray.origin) - plane.distance) / den;
    return t > 0.0f;
}

bool SegmentPlaneIntersect(const Vector3f& p0, const Vector3f& p1, const Plane& plane, Vector3f& point)
{
    const Vector3f delta = p1 - p0;
    const float den = Dot(delta, plane.normal);
    if (std::fabs(den) <= 1e-6f)
        return false;
    const float t = (-Dot(plane.normal, p0) - plane.distance) / den;
    // Both end points count as hits; point is left alone on a miss.
    if (t < 0.0f || t > 1.0f)
        return false;
    point = p0 + delta * t;
    return true;
}

bool RayTriangleIntersect(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& t)
{
    const Vector3f e1 = b - a;
    const Vector3f e2 = c - a;
    const Vector3f p = Cross(ray.direction, e2);
    const float det = Dot(e1, p);
    // det near 0 means the ray runs parallel to the triangle or the triangle has no area. Its sign
    // is not tested, so both faces can be hit.
    if (std::fabs(det) < 1e-6f)
        return false;
    const Vector3f toOrigin = ray.origin - a;
    // u and v are the weights of b and c at the hit point. Both must be at least 0 with a sum of
    // at most 1, so edges and corners count as hits.
    const float u = Dot(toOrigin, p) / det;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q = Cross(toOrigin, e1);
    const float v = Dot(ray.direction, q) / det;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float hit = Dot(e2, q) / det;
    if (hit < 0.0f)
        return false;
    t = hit;
    return true;
}

bool RayTriangleIntersect(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    float t;
    return RayTriangleIntersect(ray, a, b, c, t);
}

bool RayAABBIntersect(const Ray& ray, const AABB& aabb, float& tNear, float& tFar)
{
    float farT = std::numeric_limits<float>::infinity();
    float nearT = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i)
    {
        const float o = aabb.m_Center[i] - ray.origin[i];
        // Parallel to the slab: inside it (faces included) or a miss; the
        // slab's times would be 0 * infinity there.
        if (ray.direction[i] == 0.0f)
        {
            if (std::fabs(o) > aabb.m_Extent[i])
                return false;
            continue;
        }
        // A negative direction swaps the entry and exit faces, hence the min and max below. With
        // the origin at -5, the box centre at 0, extent 1 and direction 1, o is 5 and the times
        // are 6 and 4: entry at 4, exit at 6.
        const float inv = 1.0f / ray.direction[i];
        const float t1 = (o + aabb.m_Extent[i]) * inv;
        const float t2 = (o - aabb.m_Extent[i]) * inv;
        farT = std::min(farT, std::max(t1, t2));
        nearT = std::max(nearT, std::min(t1, t2));
        // The ray misses once the slab intervals no longer share a time, or when the box is wholly
        // behind the origin.
        if (farT < nearT || farT < 0.0f)
            return false;
    }
    // tNear is negative when the ray starts inside the box. Both outputs are written only on a
    // hit.
    tNear = nearT;
    tFar = farT;
    return true;
}

bool RayAABBIntersect(const Ray& ray, const AABB& aabb, float& tNear)
{
    float tFar;
    return RayAABBIntersect(ray, aabb, tNear, tFar);
}

bool SegmentLineIntersect2D(const Vector2f& a0, const Vector2f& a1, const Vector2f& b0, const Vector2f& b1,
                            Vector2f& point)
{
    const Vector2f da = a1 - a0;
    const Vector2f db = b1 - b0;
    const float den = Intersection_cpp::Cross2D(da, db);
    if (std::fabs(den) <= 1e-6f)
        return false;
    const float t = Intersection_cpp::Cross2D(b0 - a0, db) / den;
    // Only the position along a is limited, so b acts as an endless line through its two points.
    // The small tolerance admits hits just past an end of a, and point is not clamped back.
    if (t < -1e-5f || t > 1.0f + 1e-5f)
        return false;
    point = a0 + da * t;
    return true;
}

void FrustumCornersFromInverseMatrix(const Matrix4x4f& m, Vector3f out[8])
{
    // Each face runs around its rectangle, and entries i and i + 4 differ only in z.
    // FrustumSliceCorners relies on that pairing.
    static const float kSigns[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                       {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    for (int i = 0; i < 8; ++i)
    {
        const float x = kSigns[i][0], y = kSigns[i][1], z = kSigns[i][2];
        const float w = m(3, 0) * x + m(3, 1) * y + m(3, 2) * z + m(3, 3);
        // A w near 0 has no usable finite point, so that corner becomes the origin.
        if (std::fabs(w) > 1e-7f)
            out[i] = m.MultiplyPoint3(Vector3f(x, y, z)) / w;
        else
            out[i] = Vector3f(0, 0, 0);
    }
}

void FrustumSliceCorners(const Vector3f corners[8], float f0, float f1, Vector3f out[8])
{
    for (int i = 0; i < 4; ++i)
    {
        // These are references, and out[i] is written before nearCorner is read for the second
        // time, so out must not be the corners array itself.
        const Vector3f& nearCorner = corners[i];
        const Vector3f& farCorner = corners[i + 4];
        // Fraction 0 gives the near corner and 1 the far one. With near z 10 and far z 50, a
        // fraction of 0.25 gives 12.5 + 7.5 = 20.
        out[i] = farCorner * f0 + nearCorner * (1.0f - f0);
        out[i + 4] = farCorner * f1 + nearCorner * (1.0f - f1);
    }
}

void FrustumSliceBoundingSphere(const Vector3f corners[8], Vector3f& center, float& radius)
{
    const Vector3f& p0 = corners[0];
    const Vector3f& p1 = corners[3];
    const Vector3f& p2 = corners[5];
    const Vector3f& p3 = corners[7];

    // Corners 5 and 7 are opposite ends of the far face, so a sphere about their midpoint covers
    // that rectangle. If it also reaches the near corners checked here, no sphere through four
    // points is needed.
    Vector3f candidate = (p2 + p3) * 0.5f;
    float r2 = SqrMagnitude(p2 - candidate);
    if (SqrMagnitude(p0 - candidate) <= r2 && SqrMagnitude(p1 - candidate) <= r2)
    {
        center = candidate;
        radius = std::sqrt(r2);
        return;
    }
    candidate = (p0 + p1) * 0.5f;
    r2 = SqrMagnitude(p0 - candidate);
    if (SqrMagnitude(p2 - candidate) <= r2 && SqrMagnitude(p3 - candidate) <= r2)
    {
        center = candidate;
        radius = std::sqrt(r2);
        return;
    }
    SphereThroughFourPoints(p0, p1, p2, p3, center, radius);
}

void SphereThroughFourPoints(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector3f& p3,
                             Vector3f& center, float& radius)
{
    const Vector3f* p[4] = {&p0, &p1, &p2, &p3};
    float s[4];
    for (int i = 0; i < 4; ++i)
        s[i] = SqrMagnitude(*p[i]);
    // Rows i are the points; the columns pick what each determinant needs.
    auto det = [&](auto column)
    {
        Matrix4x4f m;
        for (int i = 0; i < 4; ++i)
            for (int c = 0; c < 4; ++c)
                m(i, c) = column(i, c);
        return m.GetDeterminant();
    };
    // Cramer's rule on the sphere equation: the centre's coordinates come from putting the squared
    // lengths s in place of one column at a time. a is 0 when the four points lie in one plane, so
    // callers must pass points that do not.
    const float a = det([&](int i, int c) { return c < 3 ? (*p[i])[c] : 1.0f; });
    const float dx = det([&](int i, int c) { return c == 0 ? s[i] : (c < 3 ? (*p[i])[c] : 1.0f); });
    const float dy = det([&](int i, int c) { return c == 1 ? s[i] : (c < 3 ? (*p[i])[c] : 1.0f); });
    const float dz = det([&](int i, int c) { return c == 2 ? s[i] : (c < 3 ? (*p[i])[c] : 1.0f); });
    const float cc = det([&](int i, int c) { return c == 0 ? s[i] : (*p[i])[c - 1]; });
    const double half = 0.5 / static_cast<double>(a);
    center = Vector3f(static_cast<float>(dx * half), static_cast<float>(dy * half), static_cast<float>(dz * half));
    radius = std::sqrt(SqrMagnitude(center) - cc / a);
}

void PyramidCorners(const Matrix4x4f& matrix, float depth, float k, Vector3f out[5])
{
    const Vector3f apex = matrix.GetPosition();
    // k is the ratio of depth to half the base side, so it must not be 0. Depth 10 and k 2 put the
    // base corners 5 to each side, scaled by the matrix axes.
    const float s = depth / k;
    const Vector3f x = matrix.GetAxisX() * s;
    const Vector3f y = matrix.GetAxisY() * s;
    const Vector3f base = apex + matrix.GetAxisZ() * depth;
    out[0] = apex;
    // The base corners run around the square, so neighbours in the array share an edge and the
    // last one joins back to the first.
    out[1] = base - x - y;
    out[2] = base + x - y;
    out[3] = base + x + y;
    out[4] = base - x + y;
}
