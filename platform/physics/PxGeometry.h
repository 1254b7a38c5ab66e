#pragma once

#include <cmath>

#include "platform/physics/PxFoundation.h"

// Vectors, rotations, poses, bounds and the primitive geometries of the kit.
// The capsule lies along its shape's local X axis.
namespace physx
{
struct PxVec3
{
    PxReal x = 0, y = 0, z = 0;
    PxVec3() = default;
    PxVec3(PxReal ax, PxReal ay, PxReal az) : x(ax), y(ay), z(az) {}
    PxVec3 operator+(const PxVec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    PxVec3 operator-(const PxVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    PxVec3 operator-() const { return {-x, -y, -z}; }
    PxVec3 operator*(PxReal s) const { return {x * s, y * s, z * s}; }
    PxReal dot(const PxVec3& o) const { return x * o.x + y * o.y + z * o.z; }
    PxVec3 cross(const PxVec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    PxReal magnitude() const { return std::sqrt(dot(*this)); }
    bool operator==(const PxVec3& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct PxQuat
{
    PxReal x = 0, y = 0, z = 0, w = 1;
    PxQuat() = default;
    PxQuat(PxReal ax, PxReal ay, PxReal az, PxReal aw) : x(ax), y(ay), z(az), w(aw) {}
    PxVec3 rotate(const PxVec3& v) const
    {
        const PxVec3 q(x, y, z);
        const PxVec3 t = q.cross(v) * 2.0f;
        return v + t * w + q.cross(t);
    }
    PxQuat operator*(const PxQuat& o) const
    {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    PxQuat getConjugate() const { return {-x, -y, -z, w}; }
};

struct PxTransform
{
    PxQuat q;
    PxVec3 p;
    PxTransform() = default;
    explicit PxTransform(const PxVec3& position) : p(position) {}
    PxTransform(const PxVec3& position, const PxQuat& rotation) : q(rotation), p(position) {}
    PxVec3 transform(const PxVec3& v) const { return q.rotate(v) + p; }
    PxTransform operator*(const PxTransform& o) const { return PxTransform(transform(o.p), q * o.q); }
};

struct PxBounds3
{
    PxVec3 minimum, maximum;
};

struct PxGeometryType
{
    enum Enum
    {
        eSPHERE = 0,
        ePLANE = 1,
        eCAPSULE = 2,
        eBOX = 3,
        eCONVEXMESH = 4,
        eTRIANGLEMESH = 5,
        eHEIGHTFIELD = 6,
        eINVALID = -1
    };
};

class PxGeometry
{
public:
    PxGeometryType::Enum getType() const { return m_Type; }

protected:
    explicit PxGeometry(PxGeometryType::Enum type) : m_Type(type) {}
    PxGeometryType::Enum m_Type;
};

class PxSphereGeometry : public PxGeometry
{
public:
    explicit PxSphereGeometry(PxReal r = 0) : PxGeometry(PxGeometryType::eSPHERE), radius(r) {}
    bool isValid() const { return std::isfinite(radius) && radius > 0; }
    PxReal radius;
};

class PxCapsuleGeometry : public PxGeometry
{
public:
    PxCapsuleGeometry(PxReal r = 0, PxReal hh = 0) : PxGeometry(PxGeometryType::eCAPSULE), radius(r), halfHeight(hh) {}
    bool isValid() const { return std::isfinite(radius) && std::isfinite(halfHeight) && radius > 0 && halfHeight > 0; }
    PxReal radius;
    PxReal halfHeight;
};

class PxBoxGeometry : public PxGeometry
{
public:
    PxBoxGeometry() : PxGeometry(PxGeometryType::eBOX) {}
    explicit PxBoxGeometry(const PxVec3& h) : PxGeometry(PxGeometryType::eBOX), halfExtents(h) {}
    PxBoxGeometry(PxReal hx, PxReal hy, PxReal hz) : PxGeometry(PxGeometryType::eBOX), halfExtents(hx, hy, hz) {}
    bool isValid() const
    {
        return std::isfinite(halfExtents.x) && std::isfinite(halfExtents.y) && std::isfinite(halfExtents.z) &&
               halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0;
    }
    PxVec3 halfExtents;
};

class PxConvexMesh;
class PxTriangleMesh;

// Scale of a cooked mesh in its shape, along the axes of the rotation.
struct PxMeshScale
{
    PxMeshScale() = default;
    explicit PxMeshScale(const PxVec3& s) : scale(s) {}
    PxVec3 scale{1, 1, 1};
    PxQuat rotation;
};

class PxConvexMeshGeometry : public PxGeometry
{
public:
    PxConvexMeshGeometry() : PxGeometry(PxGeometryType::eCONVEXMESH) {}
    explicit PxConvexMeshGeometry(PxConvexMesh* mesh, const PxMeshScale& s = PxMeshScale())
        : PxGeometry(PxGeometryType::eCONVEXMESH), scale(s), convexMesh(mesh)
    {
    }
    // A mesh and a finite, non-zero scale.
    bool isValid() const;
    PxMeshScale scale;
    PxConvexMesh* convexMesh = nullptr;
};

class PxTriangleMeshGeometry : public PxGeometry
{
public:
    PxTriangleMeshGeometry() : PxGeometry(PxGeometryType::eTRIANGLEMESH) {}
    explicit PxTriangleMeshGeometry(PxTriangleMesh* mesh, const PxMeshScale& s = PxMeshScale(), PxU8 flags = 0)
        : PxGeometry(PxGeometryType::eTRIANGLEMESH), scale(s), meshFlags(flags), triangleMesh(mesh)
    {
    }
    bool isValid() const;
    PxMeshScale scale;
    PxU8 meshFlags = 0;
    PxTriangleMesh* triangleMesh = nullptr;
};

// Any one geometry by value.
class PxGeometryHolder
{
public:
    explicit PxGeometryHolder(const PxGeometry& geometry) : m_Box() { storeAny(geometry); }
    PxGeometryType::Enum getType() const { return any().getType(); }
    const PxGeometry& any() const { return m_Box; }
    PxSphereGeometry& sphere() { return m_Sphere; }
    PxCapsuleGeometry& capsule() { return m_Capsule; }
    const PxSphereGeometry& sphere() const { return m_Sphere; }
    const PxCapsuleGeometry& capsule() const { return m_Capsule; }
    const PxBoxGeometry& box() const { return m_Box; }
    const PxConvexMeshGeometry& convexMesh() const { return m_Convex; }
    const PxTriangleMeshGeometry& triangleMesh() const { return m_Triangles; }
    void storeAny(const PxGeometry& geometry);

private:
    union
    {
        PxBoxGeometry m_Box;
        PxSphereGeometry m_Sphere;
        PxCapsuleGeometry m_Capsule;
        PxConvexMeshGeometry m_Convex;
        PxTriangleMeshGeometry m_Triangles;
    };
};

struct PxHitFlag
{
    enum Enum
    {
        ePOSITION = 0x1,
        eNORMAL = 0x2,
        eDISTANCE = 0x4,
        eUV = 0x8,
        eMESH_MULTIPLE = 0x20,
        eMESH_ANY = 0x40,
        eMESH_BOTH_SIDES = 0x80,
        eMTD = 0x200,
        eDEFAULT = 0x7
    };
};
typedef PxU16 PxHitFlags;

class PxRigidActor;
class PxShape;

// What every query hit names: the actor and shape hit.
struct PxQueryHit
{
    PxRigidActor* actor = nullptr;
    PxShape* shape = nullptr;
    PxU32 faceIndex = 0xFFFFFFFFu;
};

// A hit at a place along a ray or sweep, with the values the hit flags
// asked for.
struct PxLocationHit : PxQueryHit
{
    PxHitFlags flags = 0;
    PxVec3 position;
    PxVec3 normal;
    PxReal distance = 0;
};

struct PxRaycastHit : PxLocationHit
{
    PxReal u = 0, v = 0;
};

struct PxSweepHit : PxLocationHit
{
};

struct PxOverlapHit : PxQueryHit
{
};

// Queries against one geometry at a pose, outside any scene.
class PxGeometryQuery
{
public:
    // Hits of a ray with unit direction up to maxDist; answers the count
    // written (0 or 1 for the primitives). A ray starting inside reports
    // distance 0 at the origin with the reversed direction as normal.
    static PxU32 raycast(const PxVec3& origin, const PxVec3& unitDir, const PxGeometry& geometry,
                         const PxTransform& pose, PxReal maxDist, PxHitFlags hitFlags, PxU32 maxHits,
                         PxRaycastHit* rayHits, bool anyHit = false);
    static PxBounds3 getWorldBounds(const PxGeometry& geometry, const PxTransform& pose, float inflation = 1.01f);
    // Sweeps geometry0 from pose0 along unitDir up to maxDist against
    // geometry1 at pose1. Shapes overlapping at the start hit at distance 0
    // with the reversed direction as normal.
    static bool sweep(const PxVec3& unitDir, PxReal maxDist, const PxGeometry& geometry0, const PxTransform& pose0,
                      const PxGeometry& geometry1, const PxTransform& pose1, PxSweepHit& sweepHit,
                      PxHitFlags hitFlags = PxHitFlag::eDEFAULT, PxReal inflation = 0.0f);
    static bool overlap(const PxGeometry& geometry0, const PxTransform& pose0, const PxGeometry& geometry1,
                        const PxTransform& pose1);
    // For overlapping geometries: the direction to move geometry0 by depth to
    // separate them.
    static bool computePenetration(PxVec3& direction, PxReal& depth, const PxGeometry& geometry0,
                                   const PxTransform& pose0, const PxGeometry& geometry1, const PxTransform& pose1);
    // The squared distance from point to the geometry (0 inside), and the
    // closest point on it; 0 for triangle meshes.
    static PxReal pointDistance(const PxVec3& point, const PxGeometry& geometry, const PxTransform& pose,
                                PxVec3* closestPoint = nullptr);
};
} // namespace physx
