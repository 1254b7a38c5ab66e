/*
 * Cuts convex polygons against planes edge by edge and puts the surviving vertices to two uses.
 * One path projects them and grows the caller's bounds. The other takes the six faces of a frustum
 * through the six sides of a box, swapping two polygon sets so that the output of one plane is the
 * input of the next, then follows a line from each remaining vertex towards the light until it
 * leaves the box. Both work in fixed-size storage and leave out whole polygons that do not fit.
 */
#include "Runtime/Geometry/PolygonClipping.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/math/Matrix4x4f.h"

namespace PolygonClipping_cpp
{
constexpr int kMaxProjectedPolygons = 64;
constexpr int kMaxProjectedVertices = 128;
constexpr int kMaxSweepPolygons = 128;
constexpr int kMaxSweepVertices = 256;

// One pass of polygons: vertex runs with 8-bit counts.
struct PolygonSet
{
    int polygonCount = 0;
    int vertexCount = 0;
    UInt8 counts[kMaxSweepPolygons];
    Vector3f vertices[kMaxSweepVertices];

    // Stores the polygon whole, or returns false and leaves the set unchanged. The limit of 255
    // comes from the 8-bit count. Runs lie back to back, so a reader reaches a polygon by adding
    // up the counts before it.
    bool Add(const Vector3f* v, int count)
    {
        if (count <= 0 || count > 255 || polygonCount >= kMaxSweepPolygons || vertexCount + count > kMaxSweepVertices)
            return false;
        std::copy(v, v + count, vertices + vertexCount);
        counts[polygonCount++] = static_cast<UInt8>(count);
        vertexCount += count;
        return true;
    }
};
} // namespace PolygonClipping_cpp

// Each edge a-b writes at most its cut point and b, which keeps the vertices in their original
// order around the polygon. A triangle with one corner behind the plane gives one vertex from the
// inside edge, one from the edge going out and two from the edge coming back, four in all.
// outVertices must not overlap vertices, since the last edge reads vertices[0] again.
bool ClipConvexPolygonByPlane(int count, const Vector3f* vertices, const Plane& plane, UInt8& outCount,
                              Vector3f* outVertices, UInt8& newCount, Vector3f* newVertices)
{
    // newCount is deliberately not reset with it: it runs on, so a caller can gather the cut
    // points of several polygons in one array.
    outCount = 0;
    if (count < 3)
        return false;
    auto emitIntersection = [&](const Vector3f& a, const Vector3f& b)
    {
        Vector3f point;
        if (!SegmentPlaneIntersect(a, b, plane, point))
            return;
        outVertices[outCount++] = point;
        newVertices[newCount++] = point;
    };
    for (int k = 0; k < count; ++k)
    {
        const Vector3f& a = vertices[k];
        const Vector3f& b = vertices[(k + 1) % count];
        // A distance of exactly zero counts as inside, so a vertex lying on the plane is kept.
        const bool aInside = plane.GetDistanceToPoint(a) >= 0.0f;
        const bool bInside = plane.GetDistanceToPoint(b) >= 0.0f;
        if (aInside && bInside)
            outVertices[outCount++] = b;
        else if (aInside)
            emitIntersection(a, b);
        else if (bInside)
        {
            emitIntersection(a, b);
            outVertices[outCount++] = b;
        }
    }
    return outCount > 0;
}

void ProjectedBoundsOfClippedPolygons(const Vector3f* vertices, const UInt8* counts, int polygonCount,
                                      const Plane& plane, const Matrix4x4f& matrix, MinMaxBounds& bounds)
{
    using namespace PolygonClipping_cpp;
    Vector3f clipped[512];
    Vector3f created[256];
    int clippedTotal = 0;
    const Vector3f* polygon = vertices;
    for (int k = 0; k < std::min(polygonCount, kMaxProjectedPolygons); ++k)
    {
        const int count = counts[k];
        UInt8 outCount = 0;
        UInt8 newCount = 0;
        // A convex polygon gains at most one vertex from one plane.
        if (count + 1 > static_cast<int>(sizeof(clipped) / sizeof(clipped[0])))
            break;
        ClipConvexPolygonByPlane(count, polygon, plane, outCount, clipped, newCount, created);
        // Step by the input count, not the clipped one, because the runs in vertices are
        // unclipped.
        polygon += count;
        if (clippedTotal + outCount > kMaxProjectedVertices)
            break;
        clippedTotal += outCount;
        for (int i = 0; i < outCount; ++i)
        {
            const Vector3f& v = clipped[i];
            const float w = matrix(3, 0) * v.x + matrix(3, 1) * v.y + matrix(3, 2) * v.z + matrix(3, 3);
            // Dividing by a w near zero would throw the bounds far out, so such a vertex
            // contributes the origin instead.
            bounds.Encapsulate(std::fabs(w) > 1e-7f ? matrix.MultiplyPoint3(v) / w : Vector3f(0, 0, 0));
        }
    }
    // Clamping comes after the last vertex and also affects what the caller's bounds held on
    // entry; z keeps its full range.
    bounds.min.x = std::max(bounds.min.x, -1.0f);
    bounds.min.y = std::max(bounds.min.y, -1.0f);
    bounds.max.x = std::min(bounds.max.x, 1.0f);
    bounds.max.y = std::min(bounds.max.y, 1.0f);
}

void ClipFrustumToBoxAndSweep(const Vector3f corners[8], const Vector3f& lightDirection, const MinMaxBounds& box,
                              dynamic_array<Vector3f>& points)
{
    using namespace PolygonClipping_cpp;
    // The normals point into the box, so "in front" means inside. With box.min.y = -2 the first
    // plane tests y + 2 >= 0, which keeps y >= -2.
    const Plane boxPlanes[6] = {Plane(0, 1, 0, -box.min.y), Plane(0, -1, 0, box.max.y), Plane(1, 0, 0, -box.min.x),
                                Plane(-1, 0, 0, box.max.x), Plane(0, 0, 1, -box.min.z), Plane(0, 0, -1, box.max.z)};
    static const int kFaces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4},
                                     {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};

    // Two passes alternate; kept off the stack since they are large, and
    // held for the call only (not per thread, where every thread would carry
    // them).
    const std::unique_ptr<PolygonSet[]> passes = std::make_unique<PolygonSet[]>(2);
    PolygonSet* current = &passes[0];
    PolygonSet* next = &passes[1];
    current->polygonCount = current->vertexCount = 0;
    for (const auto& face : kFaces)
    {
        const Vector3f quad[4] = {corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]]};
        current->Add(quad, 4);
    }

    Vector3f clipped[512];
    Vector3f created[256];
    for (int p = 0; p < 6; ++p)
    {
        next->polygonCount = next->vertexCount = 0;
        UInt8 createdCount = 0;
        const Vector3f* polygon = current->vertices;
        for (int k = 0; k < current->polygonCount; ++k)
        {
            const int count = current->counts[k];
            // Clipping adds at most one vertex per edge crossing pair; keep
            // room so the 8-bit new-vertex count cannot wrap.
            if (createdCount + count > 255)
                break;
            UInt8 outCount = 0;
            if (ClipConvexPolygonByPlane(count, polygon, boxPlanes[p], outCount, clipped, createdCount, created))
                next->Add(clipped, outCount);
            polygon += count;
        }
        // The cut points of this plane go on as one more polygon for the planes still to come.
        // After the last plane they would add nothing, as each was also written to the polygon it
        // was cut from.
        if (p < 5 && createdCount > 0)
            next->Add(created, createdCount);
        std::swap(current, next);
    }

    if (current->polygonCount == 0)
        return;
    points.reserve(points.size() + 2 * current->vertexCount);
    // d points back towards the light, so a positive t moves a vertex to where its light comes
    // from.
    const Vector3f d = -lightDirection;
    for (int i = 0; i < current->vertexCount; ++i)
    {
        const Vector3f v = current->vertices[i];
        points.push_back(v);
        float tEnter = 0.0f;
        float tExit = 1e30f;
        bool through = true;
        for (int axis = 2; axis >= 0 && through; --axis)
        {
            // The line runs parallel to this pair of sides, so dividing is meaningless: it either
            // stays between them or misses the box.
            if (std::fabs(lightDirection[axis]) <= 1e-10f)
            {
                through = box.min[axis] <= v[axis] && v[axis] <= box.max[axis];
                continue;
            }
            const float t1 = (box.min[axis] - v[axis]) / d[axis];
            const float t2 = (box.max[axis] - v[axis]) / d[axis];
            // Narrow the range of t that lies between the sides of every axis so far. With x from
            // 0 to 10, v.x = 4 and d.x = 1, t1 is -4 and t2 is 6, so the line leaves through x =
            // 10 at t = 6.
            tEnter = std::max(tEnter, std::min(t1, t2));
            tExit = std::min(tExit, std::max(t1, t2));
            through = tEnter <= tExit;
        }
        if (through && tExit >= 0.0f)
            points.push_back(v + d * tExit);
    }
}
