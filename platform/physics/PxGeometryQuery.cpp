/*
 * Answers ray and bounds queries against a single posed geometry and stores a geometry of any type
 * in a union. A ray is rotated into the shape's local frame, tested there by type, and its hit is
 * turned back to world space; triangle meshes take the world ray directly. The local tests expect
 * a unit direction and share one convention: an origin inside or on the surface hits at distance
 * 0.
 */
#include <algorithm>
#include <cfloat>

#include "platform/physics/PxBulletScene.h"

// Exact ray tests for the primitives, in the shape's local frame.
namespace physx
{
namespace
{
struct LocalRayHit
{
    PxReal distance;
    PxVec3 normal;
};

// Solves t^2 + 2bt + c = 0 for the nearer root. From (-5, 0, 0) along +X at a radius 1 sphere at
// the origin, c = 24, b = -5 and disc = 1, so t = 4 and the normal is (-1, 0, 0).
bool RaySphere(const PxVec3& o, const PxVec3& d, const PxVec3& center, PxReal r, PxReal maxDist, LocalRayHit& hit)
{
    const PxVec3 m = o - center;
    const PxReal c = m.dot(m) - r * r;
    if (c <= 0)
    {
        hit = {0, -d};
        return true;
    }
    // The origin is outside here, so a positive b means the ray is heading away from the center.
    const PxReal b = m.dot(d);
    if (b > 0)
        return false;
    const PxReal disc = b * b - c;
    if (disc < 0)
        return false;
    const PxReal t = -b - std::sqrt(disc);
    if (t > maxDist)
        return false;
    const PxVec3 p = o + d * t - center;
    hit = {std::max(t, 0.0f), p * (1.0f / r)};
    return true;
}

// Clips the ray against the three pairs of faces, keeping the latest entry and the earliest exit.
// For half extents of 1, a ray from (-3, 0, 0) along +X enters at 2 and leaves at 4, with normal
// (-1, 0, 0).
bool RayBox(const PxVec3& o, const PxVec3& d, const PxVec3& h, PxReal maxDist, LocalRayHit& hit)
{
    const PxReal origin[3] = {o.x, o.y, o.z};
    const PxReal dir[3] = {d.x, d.y, d.z};
    const PxReal half[3] = {h.x, h.y, h.z};
    PxReal tNear = -FLT_MAX, tFar = FLT_MAX;
    int axis = -1;
    PxReal sign = 0;
    for (int i = 0; i < 3; ++i)
    {
        // A ray parallel to these faces would divide by zero; it misses unless the origin lies
        // between them.
        if (dir[i] == 0)
        {
            if (origin[i] < -half[i] || origin[i] > half[i])
                return false;
            continue;
        }
        PxReal t0 = (-half[i] - origin[i]) / dir[i];
        PxReal t1 = (half[i] - origin[i]) / dir[i];
        // The ray enters through the negative face unless the swap below shows it travels towards
        // negative coordinates.
        PxReal s = -1;
        if (t0 > t1)
        {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > tNear)
        {
            tNear = t0;
            axis = i;
            sign = s;
        }
        tFar = std::min(tFar, t1);
        if (tNear > tFar)
            return false;
    }
    if (tFar < 0)
        return false;
    // The exit is not behind the origin here, so an entry at or before 0 means the ray starts in
    // the box or on its surface. The axis stays -1 only for a zero direction.
    if (tNear <= 0 || axis < 0)
    {
        hit = {0, -d};
        return true;
    }
    if (tNear > maxDist)
        return false;
    PxVec3 n;
    (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = sign;
    hit = {tNear, n};
    return true;
}

// Capsule along X: the segment (-hh, 0, 0)..(hh, 0, 0) swept by r.
bool RayCapsule(const PxVec3& o, const PxVec3& d, PxReal r, PxReal hh, PxReal maxDist, LocalRayHit& hit)
{
    // The closest point of the segment to the origin decides whether the ray starts inside.
    const PxReal cx = std::clamp(o.x, -hh, hh);
    const PxVec3 nearest(cx, 0, 0);
    if ((o - nearest).dot(o - nearest) <= r * r)
    {
        hit = {0, -d};
        return true;
    }
    bool found = false;
    LocalRayHit best{FLT_MAX, PxVec3()};
    // The side: (o.y + t d.y)^2 + (o.z + t d.z)^2 = r^2.
    const PxReal a = d.y * d.y + d.z * d.z;
    // A ray almost parallel to X cannot give a stable side hit and is left to the end spheres.
    // With r = 1 and hh = 2, a ray from (-10, 0, 0) along +X hits them at 7 and 11, and 7 is kept.
    if (a > 1e-12f)
    {
        const PxReal b = o.y * d.y + o.z * d.z;
        const PxReal c = o.y * o.y + o.z * o.z - r * r;
        const PxReal disc = b * b - a * c;
        if (disc >= 0)
        {
            const PxReal t = (-b - std::sqrt(disc)) / a;
            const PxReal x = o.x + d.x * t;
            // The quadratic describes an endless cylinder, so a hit counts only between the
            // segment's ends; beyond them the spheres form the surface.
            if (t >= 0 && t <= maxDist && x >= -hh && x <= hh)
            {
                const PxVec3 p = o + d * t;
                best = {t, PxVec3(0, p.y, p.z) * (1.0f / r)};
                found = true;
            }
        }
    }
    for (PxReal end : {-hh, hh})
    {
        LocalRayHit cap;
        if (RaySphere(o, d, PxVec3(end, 0, 0), r, maxDist, cap) && cap.distance < best.distance)
        {
            best = cap;
            found = true;
        }
    }
    if (found)
        hit = best;
    return found;
}
} // namespace

// Assigning the whole geometry also copies its type, which getType() later reads through the box
// member. Mesh pointers are copied without acquiring a reference, so the mesh has to outlive the
// holder by other means.
void PxGeometryHolder::storeAny(const PxGeometry& geometry)
{
    switch (geometry.getType())
    {
    case PxGeometryType::eSPHERE:
        m_Sphere = static_cast<const PxSphereGeometry&>(geometry);
        break;
    case PxGeometryType::eCAPSULE:
        m_Capsule = static_cast<const PxCapsuleGeometry&>(geometry);
        break;
    case PxGeometryType::eBOX:
        m_Box = static_cast<const PxBoxGeometry&>(geometry);
        break;
    case PxGeometryType::eCONVEXMESH:
        m_Convex = static_cast<const PxConvexMeshGeometry&>(geometry);
        break;
    case PxGeometryType::eTRIANGLEMESH:
        m_Triangles = static_cast<const PxTriangleMeshGeometry&>(geometry);
        break;
    // Types without a union member, such as planes, become a box with zero extents.
    default:
        m_Box = PxBoxGeometry();
        break;
    }
}

PxU32 PxGeometryQuery::raycast(const PxVec3& origin, const PxVec3& unitDir, const PxGeometry& geometry,
                               const PxTransform& pose, PxReal maxDist, PxHitFlags hitFlags, PxU32 maxHits,
                               PxRaycastHit* rayHits, bool anyHit)
{
    // The negated comparison also rejects a NaN maxDist.
    if (maxHits == 0 || rayHits == nullptr || !(maxDist >= 0))
        return 0;
    if (geometry.getType() == PxGeometryType::eTRIANGLEMESH)
        return RaycastTriangleMesh(origin, unitDir, static_cast<const PxTriangleMeshGeometry&>(geometry), pose, maxDist,
                                   hitFlags, rayHits[0])
                   ? 1
                   : 0;
    // For a unit quaternion the conjugate is the inverse. Rotation and translation keep lengths,
    // so the local distance is valid in world space.
    const PxQuat inverse = pose.q.getConjugate();
    const PxVec3 o = inverse.rotate(origin - pose.p);
    const PxVec3 d = inverse.rotate(unitDir);
    LocalRayHit local;
    bool found = false;
    switch (geometry.getType())
    {
    case PxGeometryType::eSPHERE:
        found = RaySphere(o, d, PxVec3(), static_cast<const PxSphereGeometry&>(geometry).radius, maxDist, local);
        break;
    case PxGeometryType::eCAPSULE:
    {
        const PxCapsuleGeometry& capsule = static_cast<const PxCapsuleGeometry&>(geometry);
        found = RayCapsule(o, d, capsule.radius, capsule.halfHeight, maxDist, local);
        break;
    }
    case PxGeometryType::eBOX:
        found = RayBox(o, d, static_cast<const PxBoxGeometry&>(geometry).halfExtents, maxDist, local);
        break;
    case PxGeometryType::eCONVEXMESH:
        found = RaycastConvexMesh(o, d, static_cast<const PxConvexMeshGeometry&>(geometry), maxDist, local.distance,
                                  local.normal);
        break;
    default:
        break;
    }
    if (!found)
        return 0;
    PxRaycastHit& hit = rayHits[0];
    hit = PxRaycastHit();
    hit.distance = local.distance;
    hit.position = origin + unitDir * local.distance;
    // For a start inside, the reversed world direction is used as it is, without rounding from
    // rotating it there and back.
    hit.normal = local.distance == 0 ? -unitDir : pose.q.rotate(local.normal);
    // The fields above are filled whatever was requested; the flags report only the requested ones
    // among these three.
    hit.flags = static_cast<PxHitFlags>(hitFlags & (PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE));
    return 1;
}

PxBounds3 PxGeometryQuery::getWorldBounds(const PxGeometry& geometry, const PxTransform& pose, float inflation)
{
    if (geometry.getType() == PxGeometryType::eCONVEXMESH || geometry.getType() == PxGeometryType::eTRIANGLEMESH)
        return MeshWorldBounds(geometry, pose, inflation);
    // Columns of the rotation, for the extents of a rotated box.
    const PxVec3 c0 = pose.q.rotate(PxVec3(1, 0, 0));
    const PxVec3 c1 = pose.q.rotate(PxVec3(0, 1, 0));
    const PxVec3 c2 = pose.q.rotate(PxVec3(0, 0, 1));
    // Half extents of the world box around a rotated box. Turning (1, 2, 3) by 90 degrees about Z
    // gives (2, 1, 3).
    auto rotated = [&](const PxVec3& h)
    {
        return PxVec3(std::fabs(c0.x) * h.x + std::fabs(c1.x) * h.y + std::fabs(c2.x) * h.z,
                      std::fabs(c0.y) * h.x + std::fabs(c1.y) * h.y + std::fabs(c2.y) * h.z,
                      std::fabs(c0.z) * h.x + std::fabs(c1.z) * h.y + std::fabs(c2.z) * h.z);
    };
    PxVec3 e;
    switch (geometry.getType())
    {
    case PxGeometryType::eSPHERE:
    {
        const PxReal r = static_cast<const PxSphereGeometry&>(geometry).radius;
        e = PxVec3(r, r, r);
        break;
    }
    case PxGeometryType::eCAPSULE:
    {
        const PxCapsuleGeometry& capsule = static_cast<const PxCapsuleGeometry&>(geometry);
        const PxReal r = capsule.radius;
        // Only the segment depends on the rotation; the radius reaches equally far along each
        // world axis.
        e = rotated(PxVec3(capsule.halfHeight, 0, 0)) + PxVec3(r, r, r);
        break;
    }
    case PxGeometryType::eBOX:
        e = rotated(static_cast<const PxBoxGeometry&>(geometry).halfExtents);
        break;
    default:
        break;
    }
    // Inflation is a factor about the pose's position: a sphere of radius 2 with 1.01 gets half
    // extents of 2.02. Types not handled above keep zero extents and give a single point.
    e = e * inflation;
    return PxBounds3{pose.p - e, pose.p + e};
}
} // namespace physx
