/*
 * Turns point clouds and triangle soups into checked binary streams, rebuilds mesh objects from
 * those streams and answers ray, sweep, distance and bounds queries on them. Cooking does its
 * checks and builds its arrays first and writes last, so a refused description leaves the stream
 * untouched. Loading reads the same fields in the same order and checks them again before a mesh
 * object exists. Mesh data stays unscaled: each geometry brings its own scale, which the queries
 * apply either by scaling the Bullet shape or by dividing the ray into mesh space. Bullet shapes
 * made for a triangle mesh point into that mesh's tree, so the mesh has to outlive them.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btConvexHullComputer.h>

#include "platform/physics/PxBulletScene.h"

// Cooking of convex hulls and triangle meshes, their stored form, the kit
// meshes made from it and the queries against them.
//
// Stored form (host byte order): a four-byte tag and a version, then
//   convex:   vertex count, plane count, inflation, vertices (3 floats),
//             planes (4 floats: normal, offset);
//   triangle: vertex count, triangle count, flags (1: winding flipped),
//             vertices (3 floats), indices (3 uint32 per triangle), remap
//             (one uint32 per triangle).
namespace physx
{
namespace
{
const char kConvexTag[4] = {'C', 'V', 'X', 'M'};
// The tags hold four characters and no terminator, so they are written and compared by length, not
// as C strings.
const char kTriangleTag[4] = {'T', 'R', 'I', 'M'};
constexpr PxU32 kFormatVersion = 1;
// Bounds on stored counts: far past what a cook writes, small enough that a
// damaged count cannot ask for a huge allocation before the data runs out.
constexpr PxU32 kMaxConvexVertices = 0xFFFF;
// A closed hull of V vertices has at most 2V - 4 faces, so twice the vertex bound is enough. A
// cooked hull of 256 vertices has at most 508 planes.
constexpr PxU32 kMaxConvexPlanes = 2 * kMaxConvexVertices;
constexpr PxU32 kMaxTriangleVertices = 1u << 24;
// Three indices for each of 2^24 triangles make 50,331,648, which still fits both PxU32 and the
// int counts handed to Bullet.
constexpr PxU32 kMaxTriangles = 1u << 24;
// Margin of an uninflated hull in the simulation and in queries.
constexpr PxReal kHullSimulationMargin = 0.004f;
constexpr PxReal kHullQueryMargin = 1e-4f;

// Rejects NaN as well as infinities; one such coordinate would spoil each minimum, maximum and dot
// product it enters.
bool Finite(const PxVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Writes the raw bytes of the value, so T has to be trivially copyable and free of pointers.
template <class T> void Put(PxOutputStream& stream, const T& value)
{
    stream.write(&value, sizeof(T));
}

template <class T> void PutArray(PxOutputStream& stream, const std::vector<T>& values)
{
    // An empty vector may return null from data(), so nothing is written for it. The byte count
    // fits 32 bits at the cooking bounds: 2^24 vertices of 12 bytes are 201,326,592.
    if (!values.empty())
        stream.write(values.data(), static_cast<PxU32>(values.size() * sizeof(T)));
}

// Reads what a cook wrote; a short read fails the whole reader.
struct StreamReader
{
    PxInputStream& stream;
    // Sticky: once a read falls short, the later reads return false without touching the stream,
    // so calls can be chained with && and tested once.
    bool ok = true;

    template <class T> bool Get(T& value)
    {
        ok = ok && stream.read(&value, sizeof(T)) == sizeof(T);
        return ok;
    }
    // In blocks, so memory grows only with data that is really there.
    template <class T> bool GetArray(std::vector<T>& values, PxU32 count)
    {
        // With 10,000 elements the blocks are 4096, 4096 and 1808. A stream that ends early costs
        // at most one block beyond the data it held.
        constexpr PxU32 kBlock = 4096;
        values.clear();
        for (PxU32 done = 0; ok && done < count;)
        {
            const PxU32 n = std::min(kBlock, count - done);
            values.resize(done + n);
            const PxU32 bytes = static_cast<PxU32>(n * sizeof(T));
            ok = stream.read(values.data() + done, bytes) == bytes;
            done += n;
        }
        return ok;
    }
    // Consumes the tag and the version together, so a successful call leaves the stream at the
    // first count. It has to be the first read of a load.
    bool Tag(const char (&tag)[4])
    {
        char read[4];
        PxU32 version = 0;
        return Get(read) && Get(version) && std::memcmp(read, tag, 4) == 0 && version == kFormatVersion;
    }
};

// The described points, or false for a description the cooking refuses.
bool ReadPoints(const PxBoundedData& points, PxU32 maxCount, std::vector<PxVec3>& out)
{
    // Data may be interleaved with other attributes, so a stride larger than a point is fine, but
    // a smaller one would make points overlap.
    if (points.data == nullptr || points.count == 0 || points.count > maxCount || points.stride < sizeof(PxVec3))
        return false;
    out.resize(points.count);
    const unsigned char* base = static_cast<const unsigned char*>(points.data);
    for (PxU32 i = 0; i < points.count; ++i)
    {
        // Copied bytewise because the caller's stride need not keep the floats aligned. The index
        // is widened first, so a large count times a large stride does not wrap at 32 bits.
        std::memcpy(&out[i], base + static_cast<size_t>(i) * points.stride, sizeof(PxVec3));
        if (!Finite(out[i]))
            return false;
    }
    return true;
}

// At most limit of the points, spread out: each next one farthest from those
// already taken.
std::vector<PxVec3> SpreadSubset(const std::vector<PxVec3>& points, PxU32 limit)
{
    std::vector<PxVec3> chosen;
    if (points.empty())
        return chosen;
    // For each point, the squared distance to the closest point chosen so far. FLT_MAX means that
    // nothing has been chosen yet, so the first pass overwrites it.
    std::vector<PxReal> nearest(points.size(), FLT_MAX);
    size_t next = 0;
    PxVec3 centroid;
    for (const PxVec3& p : points)
        centroid = centroid + p * (1.0f / points.size());
    // The first pick is the point farthest from the centroid, which lies on the rim of the set.
    // Starting at -1 lets a distance of zero win, so identical points still give a valid index.
    PxReal farthest = -1;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const PxReal d = (points[i] - centroid).dot(points[i] - centroid);
        if (d > farthest)
            farthest = d, next = i;
    }
    while (chosen.size() < limit)
    {
        chosen.push_back(points[next]);
        // One pass both brings the distances up to date with the newest pick and finds the next
        // one. That keeps the cost at the number of points times the limit, not times its square.
        PxReal best = 0;
        size_t bestIndex = points.size();
        for (size_t i = 0; i < points.size(); ++i)
        {
            const PxVec3 o = points[i] - points[next];
            nearest[i] = std::min(nearest[i], o.dot(o));
            if (nearest[i] > best)
                best = nearest[i], bestIndex = i;
        }
        // No point lies apart from the chosen ones, so the rest are duplicates and the result
        // stays shorter than the limit.
        if (bestIndex == points.size())
            break;
        next = bestIndex;
    }
    return chosen;
}

// The hull's vertices and outward face planes; false without volume.
bool ComputeHull(const std::vector<PxVec3>& points, std::vector<PxVec3>& vertices, std::vector<btVector4>& planes)
{
    btConvexHullComputer hull;
    // The two zeros ask for no shrinking, so the hull keeps its full size.
    hull.compute(&points[0].x, static_cast<int>(sizeof(PxVec3)), static_cast<int>(points.size()), 0, 0);
    if (hull.vertices.size() < 3 || hull.faces.size() == 0)
        return false;
    vertices.clear();
    planes.clear();
    // The average of the hull vertices lies inside a solid hull, which makes it a reference for
    // telling outward from inward.
    btVector3 centroid(0, 0, 0);
    for (int i = 0; i < hull.vertices.size(); ++i)
    {
        vertices.push_back(FromBullet(hull.vertices[i]));
        centroid += hull.vertices[i] / static_cast<btScalar>(hull.vertices.size());
    }
    for (int f = 0; f < hull.faces.size(); ++f)
    {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btVector3& a = hull.vertices[first->getSourceVertex()];
        // The widest corner of the face gives the steadiest normal.
        btVector3 normal(0, 0, 0);
        // Fans the face into triangles around its first vertex. For a face a, b, c, d the loop
        // tests a-b-c and a-c-d, then stops at the edge that returns to a. The longest cross
        // product belongs to the largest triangle, where rounding matters least.
        for (const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace();
             e->getTargetVertex() != first->getSourceVertex(); e = e->getNextEdgeOfFace())
        {
            const btVector3 n =
                (hull.vertices[e->getSourceVertex()] - a).cross(hull.vertices[e->getTargetVertex()] - a);
            if (n.length2() > normal.length2())
                normal = n;
        }
        // A face whose corners are all in line has no direction to normalize, so it gives no
        // plane.
        if (normal.length2() <= 0)
            continue;
        normal.normalize();
        // Makes the normal point away from the centroid whatever way the edges run. The ray test
        // relies on this to tell entry from exit.
        if (normal.dot(centroid - a) > 0)
            normal = -normal;
        planes.emplace_back(normal.x(), normal.y(), normal.z(), normal.dot(a));
    }
    if (planes.empty())
        return false;
    // A flat point set has no inside: every vertex lies on its first plane.
    const btVector4& p = planes[0];
    // Depth is how far the deepest vertex lies behind the first plane, and size is the largest
    // coordinate.
    btScalar depth = 0, size = 0;
    for (const PxVec3& v : vertices)
    {
        depth = std::max(depth, p.w() - (p.x() * v.x + p.y() * v.y + p.z() * v.z));
        size = std::max(size, std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z))));
    }
    // The tolerance grows with the coordinates because float rounding does. With coordinates up to
    // 9 the hull must be deeper than 0.00001.
    return depth > 1e-6f * (1 + size);
}

// Takes a point or direction from scaled space to mesh space. It also carries normals the other
// way, since a normal transforms by the inverse of the scale. No component of s may be zero, which
// ValidScale ensures.
PxVec3 Divide(const PxVec3& v, const PxVec3& s)
{
    return PxVec3(v.x / s.x, v.y / s.y, v.z / s.z);
}

PxVec3 Multiply(const PxVec3& v, const PxVec3& s)
{
    return PxVec3(v.x * s.x, v.y * s.y, v.z * s.z);
}

// A zero vector comes back unchanged instead of turning into NaN.
PxVec3 Normalized(const PxVec3& v)
{
    const PxReal length = v.magnitude();
    return length > 0 ? v * (1.0f / length) : v;
}

// Negative factors pass, which mirrors the mesh. Zero is refused because the queries divide by the
// scale.
bool ValidScale(const PxMeshScale& scale)
{
    return Finite(scale.scale) && scale.scale.x != 0 && scale.scale.y != 0 && scale.scale.z != 0;
}

// A hull shape of the scaled mesh points.
std::unique_ptr<btConvexHullShape> MakeHullShape(const PxConvexMeshGeometry& geometry, PxReal margin)
{
    auto shape = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounds update for each point; the single recalculation after the
    // loop does it once for the whole set.
    for (const PxVec3& v : geometry.convexMesh->impl().vertices)
        shape->addPoint(ToBullet(Multiply(v, geometry.scale.scale)), false);
    shape->recalcLocalAabb();
    shape->setMargin(margin);
    return shape;
}

// A light wrapper that scales triangles as they are visited, so one tree serves geometries of
// different scales. It borrows the tree and does not keep the mesh alive.
btScaledBvhTriangleMeshShape MakeScaledShape(const PxTriangleMeshGeometry& geometry)
{
    return btScaledBvhTriangleMeshShape(geometry.triangleMesh->impl().shape.get(), ToBullet(geometry.scale.scale));
}

// Closest ray hit on the cooked triangles, in mesh space.
struct ClosestTriangleRay : btTriangleRaycastCallback
{
    ClosestTriangleRay(const btVector3& from, const btVector3& to, unsigned int flags)
        : btTriangleRaycastCallback(from, to, flags)
    {
    }
    // Bullet calls this for a hit nearer than the current fraction and stores the returned value
    // as the new limit. Later calls therefore come from closer triangles, and the fields end up
    // describing the closest one.
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int triangleIndex) override
    {
        hitNormal = normal;
        hitTriangle = triangleIndex;
        return fraction;
    }
    btVector3 hitNormal{0, 0, 0};
    int hitTriangle = -1;
};

// The triangles near a box, in the scaled shape's space.
struct TriangleCollector : btTriangleCallback
{
    template <class Visit> explicit TriangleCollector(Visit&& visit) : visitor(std::forward<Visit>(visit)) {}
    void processTriangle(btVector3* triangle, int, int triangleIndex) override { visitor(triangle, triangleIndex); }
    std::function<void(btVector3*, int)> visitor;
};

// Keeps the triangle of the closest convex-cast hit.
struct ClosestTriangleCast : btCollisionWorld::ClosestConvexResultCallback
{
    ClosestTriangleCast(const btVector3& from, const btVector3& to) : ClosestConvexResultCallback(from, to) {}
    // Notes the triangle before the base class records the fraction, normal and point. The shape
    // info is null when the hit shape has no parts, and -1 stands for that case.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        hitTriangle = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    int hitTriangle = -1;
};

} // namespace

// ---- mesh objects

PxConvexMesh::PxConvexMesh(std::unique_ptr<PxConvexMeshImpl> impl) : m_Impl(std::move(impl)) {}
PxConvexMesh::~PxConvexMesh() {}
PxU32 PxConvexMesh::getNbVertices() const
{
    return static_cast<PxU32>(m_Impl->vertices.size());
}
PxReal PxConvexMesh::getInflation() const
{
    return m_Impl->inflation;
}

PxTriangleMesh::PxTriangleMesh(std::unique_ptr<PxTriangleMeshImpl> impl) : m_Impl(std::move(impl)) {}
PxTriangleMesh::~PxTriangleMesh()
{
    // The tree refers to the arrays; it goes first.
    m_Impl->shape.reset();
    m_Impl->array.reset();
}
// Counts the triangles that survived cooking, which can be fewer than the description had.
PxU32 PxTriangleMesh::getNbTriangles() const
{
    return static_cast<PxU32>(m_Impl->remap.size());
}
// Indexed by cooked triangle, giving the triangle's place in the description. If the middle one of
// three triangles was dropped, the table is 0, 2 and cooked triangle 1 maps to 2. The pointer
// belongs to the mesh and ends with it.
const PxU32* PxTriangleMesh::getTrianglesRemap() const
{
    return m_Impl->remap.data();
}

bool PxConvexMeshGeometry::isValid() const
{
    return convexMesh != nullptr && ValidScale(scale);
}

bool PxTriangleMeshGeometry::isValid() const
{
    return triangleMesh != nullptr && ValidScale(scale);
}

// ---- cooking

PxCooking* PxCreateCooking(PxU32 version, PxFoundation&, const PxCookingParams& params)
{
    if (version != PX_PHYSICS_VERSION)
        return nullptr;
    return new PxCooking(params);
}

// Reduces the points to a hull and, if the hull is too large and inflation is allowed, to the hull
// of a spread subset. Only point input flagged for hull computation is accepted.
bool PxCooking::cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream) const
{
    std::vector<PxVec3> points;
    if ((desc.flags & PxConvexFlag::eCOMPUTE_CONVEX) == 0 || !ReadPoints(desc.points, kMaxTriangleVertices, points))
    {
        ReportError(PxErrorCode::eINVALID_PARAMETER, "PxCooking::cookConvexMesh: the description is not valid.");
        return false;
    }
    // Clamped to 4 through 256: four vertices are the fewest that enclose a volume. A limit of 0
    // becomes 4 and one of 1000 becomes 256.
    const PxU32 limit = std::max<PxU32>(4, std::min<PxU32>(desc.vertexLimit, 256));
    std::vector<PxVec3> vertices;
    std::vector<btVector4> planes;
    if (!ComputeHull(points, vertices, planes))
    {
        ReportError(PxErrorCode::eINTERNAL_ERROR, "PxCooking::cookConvexMesh: the points span no volume.");
        return false;
    }
    PxReal inflation = 0;
    if (vertices.size() > limit)
    {
        if ((desc.flags & PxConvexFlag::eINFLATE_CONVEX) == 0)
        {
            ReportError(PxErrorCode::eINTERNAL_ERROR,
                        "PxCooking::cookConvexMesh: the hull has more vertices than the limit.");
            return false;
        }
        // The subset is a separate copy, so the second hull can overwrite the vertices and planes.
        // The smaller hull lies inside the full one, as its corners are taken from it.
        const std::vector<PxVec3> kept = SpreadSubset(vertices, limit);
        if (!ComputeHull(kept, vertices, planes))
            return false;
    }
    // Inflation depends on the flag alone, so a hull within the limit gets the skin too. A skin
    // width that is negative or not finite counts as zero, which keeps the value acceptable to
    // createConvexMesh.
    if (desc.flags & PxConvexFlag::eINFLATE_CONVEX)
        inflation = std::isfinite(m_Params.skinWidth) && m_Params.skinWidth > 0 ? m_Params.skinWidth : 0;
    stream.write(kConvexTag, 4);
    Put(stream, kFormatVersion);
    Put(stream, static_cast<PxU32>(vertices.size()));
    Put(stream, static_cast<PxU32>(planes.size()));
    Put(stream, inflation);
    PutArray(stream, vertices);
    for (const btVector4& p : planes)
    {
        const float values[4] = {p.x(), p.y(), p.z(), p.w()};
        stream.write(values, sizeof(values));
    }
    return true;
}

// Widens the indices to 32 bits, drops triangles without area and records where each kept one came
// from. The vertices are written unchanged, so indices need no renumbering even if a vertex is no
// longer used.
bool PxCooking::cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream) const
{
    std::vector<PxVec3> points;
    const bool small = (desc.flags & PxMeshFlag::e16_BIT_INDICES) != 0;
    const PxU32 indexSize = small ? 2 : 4;
    // A triangle needs three packed indices, so the smallest stride is 6 bytes with 16-bit indices
    // and 12 with 32-bit ones.
    if (!ReadPoints(desc.points, kMaxTriangleVertices, points) || desc.triangles.data == nullptr ||
        desc.triangles.count == 0 || desc.triangles.count > kMaxTriangles || desc.triangles.stride < 3 * indexSize)
    {
        ReportError(PxErrorCode::eINVALID_PARAMETER, "PxCooking::cookTriangleMesh: the description is not valid.");
        return false;
    }
    const unsigned char* base = static_cast<const unsigned char*>(desc.triangles.data);
    std::vector<PxU32> indices, remap;
    for (PxU32 t = 0; t < desc.triangles.count; ++t)
    {
        PxU32 corner[3];
        for (int c = 0; c < 3; ++c)
        {
            const unsigned char* at = base + static_cast<size_t>(t) * desc.triangles.stride + c * indexSize;
            if (small)
            {
                PxU16 v;
                std::memcpy(&v, at, 2);
                corner[c] = v;
            }
            else
                std::memcpy(&corner[c], at, 4);
            // Has to come before the normal, which uses these indices to read the points.
            if (corner[c] >= points.size())
            {
                ReportError(PxErrorCode::eINVALID_PARAMETER,
                            "PxCooking::cookTriangleMesh: a triangle names a vertex past the points.");
                return false;
            }
        }
        const PxVec3 n = (points[corner[1]] - points[corner[0]]).cross(points[corner[2]] - points[corner[0]]);
        // The negated comparison also drops a triangle whose area computes to NaN, which a plain
        // test for zero would let through.
        if (corner[0] == corner[1] || corner[1] == corner[2] || corner[0] == corner[2] || !(n.dot(n) > 0))
            continue;
        // Swapping two corners reverses the winding: a, b, c becomes a, c, b. The flag stored
        // below lets ray hits undo the swap in their coordinates.
        if (desc.flags & PxMeshFlag::eFLIPNORMALS)
            std::swap(corner[1], corner[2]);
        indices.insert(indices.end(), corner, corner + 3);
        remap.push_back(t);
    }
    if (remap.empty())
    {
        ReportError(PxErrorCode::eINVALID_PARAMETER, "PxCooking::cookTriangleMesh: every triangle is degenerate.");
        return false;
    }
    stream.write(kTriangleTag, 4);
    Put(stream, kFormatVersion);
    Put(stream, static_cast<PxU32>(points.size()));
    Put(stream, static_cast<PxU32>(remap.size()));
    Put(stream, static_cast<PxU32>((desc.flags & PxMeshFlag::eFLIPNORMALS) ? 1 : 0));
    PutArray(stream, points);
    PutArray(stream, indices);
    PutArray(stream, remap);
    return true;
}

// The caller owns the returned mesh; null means that the data was refused.
PxConvexMesh* PxPhysics::createConvexMesh(PxInputStream& input)
{
    StreamReader reader{input};
    PxU32 vertexCount = 0, planeCount = 0;
    auto impl = std::make_unique<PxConvexMeshImpl>();
    std::vector<float> planes;
    // The order of the chain matters: both counts are checked against their bounds before the
    // arrays are read, so planeCount * 4 is at most 524,280 and cannot wrap.
    bool ok = reader.Tag(kConvexTag) && reader.Get(vertexCount) && reader.Get(planeCount) &&
              reader.Get(impl->inflation) && vertexCount >= 3 && vertexCount <= kMaxConvexVertices && planeCount >= 1 &&
              planeCount <= kMaxConvexPlanes && std::isfinite(impl->inflation) && impl->inflation >= 0 &&
              reader.GetArray(impl->vertices, vertexCount) && reader.GetArray(planes, planeCount * 4);
    // Non-finite values are refused here because the queries compare and divide by these numbers
    // without checking again.
    ok = ok && std::all_of(impl->vertices.begin(), impl->vertices.end(), Finite) &&
         std::all_of(planes.begin(), planes.end(), [](float v) { return std::isfinite(v); });
    if (!ok)
    {
        ReportError(PxErrorCode::eINVALID_PARAMETER,
                    "PxPhysics::createConvexMesh: the data is not a cooked convex mesh.");
        return nullptr;
    }
    for (PxU32 i = 0; i < planeCount; ++i)
        impl->planes.emplace_back(planes[4 * i], planes[4 * i + 1], planes[4 * i + 2], planes[4 * i + 3]);
    return new PxConvexMesh(std::move(impl));
}

PxTriangleMesh* PxPhysics::createTriangleMesh(PxInputStream& input)
{
    StreamReader reader{input};
    PxU32 vertexCount = 0, triangleCount = 0, flags = 0;
    auto impl = std::make_unique<PxTriangleMeshImpl>();
    // Counts are bounded before they size an array, and the flags word may hold just 0 or 1.
    bool ok = reader.Tag(kTriangleTag) && reader.Get(vertexCount) && reader.Get(triangleCount) && reader.Get(flags) &&
              flags <= 1 && vertexCount >= 3 && vertexCount <= kMaxTriangleVertices && triangleCount >= 1 &&
              triangleCount <= kMaxTriangles && reader.GetArray(impl->vertices, vertexCount) &&
              reader.GetArray(impl->indices, triangleCount * 3) && reader.GetArray(impl->remap, triangleCount);
    // Bullet follows the indices without a range check, so each one must name a vertex that was
    // loaded before the tree is built.
    ok = ok && std::all_of(impl->vertices.begin(), impl->vertices.end(), Finite) &&
         std::all_of(impl->indices.begin(), impl->indices.end(), [&](PxU32 i) { return i < vertexCount; });
    if (!ok)
    {
        ReportError(PxErrorCode::eINVALID_PARAMETER,
                    "PxPhysics::createTriangleMesh: the data is not a cooked triangle mesh.");
        return nullptr;
    }
    impl->flipped = flags == 1;
    // Starts from a real vertex, which the count check above guarantees. The bounds cover all
    // vertices in mesh space, before any scale.
    impl->boundsMin = impl->boundsMax = impl->vertices[0];
    for (const PxVec3& v : impl->vertices)
    {
        impl->boundsMin = PxVec3(std::min(impl->boundsMin.x, v.x), std::min(impl->boundsMin.y, v.y),
                                 std::min(impl->boundsMin.z, v.z));
        impl->boundsMax = PxVec3(std::max(impl->boundsMax.x, v.x), std::max(impl->boundsMax.y, v.y),
                                 std::max(impl->boundsMax.z, v.z));
    }
    // Bullet keeps raw pointers into the vertex and index vectors, so these must not be resized
    // from here on. Moving the owning pointer into the mesh is fine, since the data itself stays
    // where it is.
    impl->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(triangleCount), reinterpret_cast<int*>(impl->indices.data()), 3 * sizeof(PxU32),
        static_cast<int>(vertexCount), &impl->vertices[0].x, sizeof(PxVec3));
    // The flags ask for a quantized tree and for building it now. The array has to exist first, as
    // the tree is built from it.
    impl->shape = std::make_unique<btBvhTriangleMeshShape>(impl->array.get(), true, true);
    return new PxTriangleMesh(std::move(impl));
}

// ---- shapes and queries

std::unique_ptr<btCollisionShape> MakeMeshSimulationShape(const PxGeometry& geometry)
{
    if (geometry.getType() == PxGeometryType::eCONVEXMESH)
    {
        const auto& convex = static_cast<const PxConvexMeshGeometry&>(geometry);
        const PxReal inflation = convex.convexMesh->getInflation();
        // The cooked inflation becomes the collision margin, which rounds the hull outward by that
        // length. Without inflation the small default is used.
        return MakeHullShape(convex, inflation > 0 ? inflation : kHullSimulationMargin);
    }
    if (geometry.getType() == PxGeometryType::eTRIANGLEMESH)
    {
        const auto& triangles = static_cast<const PxTriangleMeshGeometry&>(geometry);
        return std::make_unique<btScaledBvhTriangleMeshShape>(triangles.triangleMesh->impl().shape.get(),
                                                              ToBullet(triangles.scale.scale));
    }
    return nullptr;
}

// Adds the caller's inflation to the cooked one, with a small floor. A cooked 0.02 plus 0.01 gives
// a margin of 0.03, while 0 plus 0 gives 0.0001.
std::unique_ptr<btConvexShape> MakeConvexMeshQueryShape(const PxConvexMeshGeometry& geometry, PxReal inflation)
{
    if (!geometry.isValid())
        return nullptr;
    return MakeHullShape(geometry, std::max(kHullQueryMargin, geometry.convexMesh->getInflation() + inflation));
}

// The inflation here is a factor on the half extents, not a length. With a half extent of 1, a
// cooked inflation of 0.1 and a factor of 1.02, the result is 1.122. An invalid geometry yields an
// empty box at the pose. The geometry must be one of the two mesh types.
PxBounds3 MeshWorldBounds(const PxGeometry& geometry, const PxTransform& pose, float inflation)
{
    const bool valid = geometry.getType() == PxGeometryType::eCONVEXMESH
                           ? static_cast<const PxConvexMeshGeometry&>(geometry).isValid()
                           : static_cast<const PxTriangleMeshGeometry&>(geometry).isValid();
    if (!valid)
        return PxBounds3{pose.p, pose.p};
    std::vector<PxVec3> corners;
    PxVec3 scale(1, 1, 1);
    // The inflation rounds a hull outward by the same length every way.
    PxReal grow = 0;
    if (geometry.getType() == PxGeometryType::eCONVEXMESH)
    {
        const auto& convex = static_cast<const PxConvexMeshGeometry&>(geometry);
        // A hull has few vertices, so each is transformed and the box fits the rotated hull
        // closely.
        corners = convex.convexMesh->impl().vertices;
        scale = convex.scale.scale;
        grow = convex.convexMesh->getInflation();
        for (PxVec3& c : corners)
            c = Multiply(c, scale);
    }
    else
    {
        const auto& triangles = static_cast<const PxTriangleMeshGeometry&>(geometry);
        const PxTriangleMeshImpl& impl = triangles.triangleMesh->impl();
        scale = triangles.scale.scale;
        // Each bit of i picks the upper or lower bound on one axis: i = 5 takes the upper x, lower
        // y and upper z. Using the eight box corners avoids a walk over all vertices, but a
        // rotated mesh may get a looser box.
        for (int i = 0; i < 8; ++i)
            corners.push_back(Multiply(PxVec3((i & 1) ? impl.boundsMax.x : impl.boundsMin.x,
                                              (i & 2) ? impl.boundsMax.y : impl.boundsMin.y,
                                              (i & 4) ? impl.boundsMax.z : impl.boundsMin.z),
                                       scale));
    }
    PxVec3 lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const PxVec3& c : corners)
    {
        const PxVec3 w = pose.transform(c);
        lo = PxVec3(std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z));
        hi = PxVec3(std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z));
    }
    const PxVec3 center = (lo + hi) * 0.5f, extent = ((hi - lo) * 0.5f + PxVec3(grow, grow, grow)) * inflation;
    return PxBounds3{center - extent, center + extent};
}

// Clips the ray against each face plane and keeps the latest entry and the earliest exit. The ray
// is in the geometry's frame, and a unit direction makes the parameter a distance.
bool RaycastConvexMesh(const PxVec3& localOrigin, const PxVec3& localDir, const PxConvexMeshGeometry& geometry,
                       PxReal maxDist, PxReal& distance, PxVec3& localNormal)
{
    if (!geometry.isValid())
        return false;
    // In mesh space the ray keeps its parameter; planes move out by the
    // inflation.
    const PxVec3& s = geometry.scale.scale;
    // Dividing both origin and direction by the scale leaves t alone, as (o + t d) / s equals o /
    // s + t (d / s). The direction is not normalized again for that reason.
    const PxVec3 o = Divide(localOrigin, s), d = Divide(localDir, s);
    const PxConvexMeshImpl& mesh = geometry.convexMesh->impl();
    PxReal tEnter = -FLT_MAX, tExit = FLT_MAX;
    PxVec3 enterNormal;
    for (const btVector4& p : mesh.planes)
    {
        const PxVec3 n(p.x(), p.y(), p.z());
        const PxReal offset = p.w() + mesh.inflation;
        // Against the plane x = 1, a ray from x = 3 towards -x has along -1 and from -2, so it
        // enters at t = 2. Against the opposite plane it has along 1 and from 4, so it leaves at t
        // = 4.
        const PxReal along = n.dot(d), from = offset - n.dot(o);
        // A ray parallel to the plane has no crossing: it misses if it runs outside, and otherwise
        // the plane puts no limit on it.
        if (along == 0)
        {
            if (from < 0)
                return false;
            continue;
        }
        const PxReal t = from / along;
        if (along < 0)
        {
            if (t > tEnter)
                tEnter = t, enterNormal = n;
        }
        else
            tExit = std::min(tExit, t);
        if (tEnter > tExit)
            return false;
    }
    // The ray leaves the hull before it starts, so the hull lies behind the origin.
    if (tExit < 0)
        return false;
    // The ray starts inside or on the hull. No face was crossed, so the hit is at distance zero
    // with a normal facing back along the ray.
    if (tEnter <= 0)
    {
        distance = 0;
        localNormal = -localDir;
        return true;
    }
    if (tEnter > maxDist)
        return false;
    distance = tEnter;
    // Dividing by the scale keeps the normal perpendicular to the stretched face. With a scale of
    // (2, 1, 1), the direction (1, 1, 0) becomes (0.5, 1, 0) before normalizing.
    localNormal = Normalized(Divide(enterNormal, s));
    return true;
}

// Traces a world-space ray through the mesh's own tree and turns the result back. The hit is left
// alone unless a triangle is struck.
bool RaycastTriangleMesh(const PxVec3& origin, const PxVec3& unitDir, const PxTriangleMeshGeometry& geometry,
                         const PxTransform& pose, PxReal maxDist, PxHitFlags hitFlags, PxRaycastHit& hit)
{
    if (!geometry.isValid())
        return false;
    // Bullet traces a segment, not an endless ray, so a huge maximum such as FLT_MAX is cut to a
    // length whose end point stays finite.
    const PxReal reach = std::min(maxDist, 1e7f);
    const PxVec3& s = geometry.scale.scale;
    const PxQuat inverse = pose.q.getConjugate();
    const PxVec3 o = Divide(inverse.rotate(origin - pose.p), s);
    // Both ends go through the same affine map, so a fraction along the mesh-space segment is also
    // the fraction along the world ray. With a reach of 50 and a fraction of 0.2, the distance is
    // 10.
    const PxVec3 end = Divide(inverse.rotate(origin + unitDir * reach - pose.p), s);
    const unsigned int flags =
        (hitFlags & PxHitFlag::eMESH_BOTH_SIDES) ? 0u : btTriangleRaycastCallback::kF_FilterBackfaces;
    ClosestTriangleRay ray(ToBullet(o), ToBullet(end), flags);
    const PxTriangleMeshImpl& mesh = geometry.triangleMesh->impl();
    mesh.shape->performRaycast(&ray, ToBullet(o), ToBullet(end));
    if (ray.hitTriangle < 0)
        return false;
    const PxReal fraction = ray.m_hitFraction;
    hit = PxRaycastHit();
    hit.distance = fraction * reach;
    hit.position = origin + unitDir * hit.distance;
    hit.normal = pose.q.rotate(Normalized(Divide(FromBullet(ray.hitNormal), s)));
    // The cooked triangle, as the kit numbers them (getTrianglesRemap maps
    // it to the description's).
    hit.faceIndex = static_cast<PxU32>(ray.hitTriangle);
    // Barycentric coordinates of the hit in the cooked triangle.
    const PxU32* corner = &mesh.indices[3 * static_cast<size_t>(ray.hitTriangle)];
    const PxVec3 a = mesh.vertices[corner[0]], b = mesh.vertices[corner[1]], c = mesh.vertices[corner[2]];
    const PxVec3 p = o + (end - o) * fraction;
    const PxVec3 e0 = b - a, e1 = c - a, e2 = p - a;
    // Solves p - a = u * e0 + v * e1 through dot products, so u weighs the second corner and v the
    // third. A zero denominator leaves both at their defaults.
    const PxReal d00 = e0.dot(e0), d01 = e0.dot(e1), d11 = e1.dot(e1), d20 = e2.dot(e0), d21 = e2.dot(e1);
    const PxReal denominator = d00 * d11 - d01 * d01;
    if (denominator != 0)
    {
        hit.u = (d11 * d20 - d01 * d21) / denominator;
        hit.v = (d00 * d21 - d01 * d20) / denominator;
        // The coordinates name the corners of the triangle as described.
        if (mesh.flipped)
            std::swap(hit.u, hit.v);
    }
    // Reports those of the four listed fields that the caller asked for; other request bits, such
    // as the one for both sides, are not passed on.
    hit.flags = static_cast<PxHitFlags>(
        hitFlags & (PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE | PxHitFlag::eUV));
    return true;
}

// Finds the smallest distance between a convex shape and the triangles around it. The outputs are
// written only on success.
bool TriangleMeshDistance(const btConvexShape& shape, const PxTransform& shapePose,
                          const PxTriangleMeshGeometry& geometry, const PxTransform& pose, PxReal& distance,
                          PxVec3& normal)
{
    if (!geometry.isValid())
        return false;
    // The shape in the mesh shape's own frame.
    const btTransform relative = ToBullet(pose).inverseTimes(ToBullet(shapePose));
    btVector3 lo, hi;
    // The shape's box selects the triangles to test, so false can also mean that the mesh has no
    // triangle near that box.
    shape.getAabb(relative, lo, hi);
    btScaledBvhTriangleMeshShape scaled = MakeScaledShape(geometry);
    bool found = false;
    PxReal best = FLT_MAX;
    PxVec3 bestNormal;
    TriangleCollector collect(
        [&](btVector3* corners, int)
        {
            btTriangleShape triangle(corners[0], corners[1], corners[2]);
            // The triangle has to count as an exact surface, since a margin would thicken it and
            // shorten the measured distance.
            triangle.setMargin(0);
            PxReal d = 0;
            PxVec3 n;
            if (ConvexShapeDistance(shape, relative, triangle, btTransform::getIdentity(), d, n) && d < best)
            {
                best = d;
                bestNormal = n;
                found = true;
            }
        });
    scaled.processAllTriangles(&collect, lo, hi);
    if (!found)
        return false;
    distance = best;
    // The search ran in the mesh's unscaled-pose frame, with the scale already in the corners, so
    // a rotation is enough to bring the normal to world space.
    normal = pose.q.rotate(bestNormal);
    return true;
}

// Moves the shape along a straight line, without rotation, and reports the first triangle it
// meets. The temporary object and scaled shape live on the stack for this one query and join no
// world.
bool SweepTriangleMesh(const btConvexShape& shape, const PxTransform& shapePose, const PxVec3& unitDir, PxReal maxDist,
                       const PxTriangleMeshGeometry& geometry, const PxTransform& pose, PxSweepHit& hit)
{
    if (!geometry.isValid())
        return false;
    btScaledBvhTriangleMeshShape scaled = MakeScaledShape(geometry);
    btCollisionObject object;
    object.setCollisionShape(&scaled);
    const btTransform meshPose = ToBullet(pose);
    object.setWorldTransform(meshPose);
    const btTransform from = ToBullet(shapePose);
    btTransform to = from;
    to.setOrigin(from.getOrigin() + ToBullet(unitDir * maxDist));
    ClosestTriangleCast cast(from.getOrigin(), to.getOrigin());
    btCollisionWorld::objectQuerySingle(&shape, from, to, &object, &scaled, meshPose, cast, 0);
    if (!cast.hasHit())
        return false;
    PxVec3 n = FromBullet(cast.m_hitNormalWorld);
    // Turns the normal against the motion, so callers get the same convention whichever side of
    // the triangle was hit. A zero normal is replaced by the reversed direction.
    if (n.dot(unitDir) > 0)
        n = -n;
    hit.normal = n.magnitude() > 0 ? Normalized(n) : -unitDir;
    hit.distance = static_cast<PxReal>(cast.m_closestHitFraction) * maxDist;
    hit.position = FromBullet(cast.m_hitPointWorld);
    // All bits set marks a hit for which Bullet named no triangle; otherwise this is the cooked
    // triangle number, as in the ray query.
    hit.faceIndex = cast.hitTriangle >= 0 ? static_cast<PxU32>(cast.hitTriangle) : 0xFFFFFFFFu;
    return true;
}
} // namespace physx
