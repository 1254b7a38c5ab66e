// Reads random bytes as a cooked convex or triangle mesh, the way a Mesh's
// stored collision data reaches the kit; a mesh that comes out is queried by
// a ray, a sweep and an overlap so its tree and planes are walked. A refusal
// is an error report; anything else is a finding.
#include <cstddef>
#include <cstdint>

#include "fuzz/physics/CookedMeshFuzzer.h"
#include "platform/physics/PxGeometry.h"

namespace
{
physx::PxPhysics& Physics()
{
    static physx::PxPhysics* physics =
        physx::PxCreatePhysics(physx::PX_PHYSICS_VERSION, FuzzFoundation(), physx::PxTolerancesScale());
    return *physics;
}

template <class Geometry> void Query(const Geometry& geometry)
{
    using namespace physx;
    const PxTransform pose(PxVec3(0, 0, 0));
    PxRaycastHit hit;
    PxGeometryQuery::raycast(PxVec3(0.3f, 50, 0.2f), PxVec3(0, -1, 0), geometry, pose, 100,
                             PxHitFlag::eDEFAULT | PxHitFlag::eUV, 1, &hit);
    PxGeometryQuery::getWorldBounds(geometry, pose);
    PxSweepHit sweep;
    PxGeometryQuery::sweep(PxVec3(0, -1, 0), 100, PxSphereGeometry(0.5f), PxTransform(PxVec3(0, 50, 0)), geometry, pose,
                           sweep);
    PxGeometryQuery::overlap(PxBoxGeometry(1, 1, 1), pose, geometry, pose);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    FuzzByteStream stream(data + 1, size - 1);
    physx::PxPhysics& physics = Physics();
    if (data[0] & 1)
    {
        if (physx::PxConvexMesh* mesh = physics.createConvexMesh(stream))
        {
            Query(physx::PxConvexMeshGeometry(mesh, physx::PxMeshScale(physx::PxVec3(1, 2, 1))));
            mesh->release();
        }
    }
    else if (physx::PxTriangleMesh* mesh = physics.createTriangleMesh(stream))
    {
        Query(physx::PxTriangleMeshGeometry(mesh, physx::PxMeshScale(physx::PxVec3(2, 1, 1))));
        mesh->release();
    }
    return 0;
}
