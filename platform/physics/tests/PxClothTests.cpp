// The kit's cloth solver: a sheet hanging from its fixed top row, motion and
// separation constraints, sphere and capsule colliders, and the refusals of
// bad meshes and double locks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/physics/PxCloth.h"
#include "platform/physics/PxFoundation.h"

namespace px_cloth_tests
{
using namespace physx;

// An n x n sheet in the x-z plane with spacing 0.1; row 0 (z = 0) fixed
// when asked.
struct Sheet
{
    // Particles are kept in row order, so index r * n + c addresses row r, column c; the fabric,
    // the cloth and the tests rely on that same numbering.
    std::vector<PxClothParticle> particles;
    std::vector<PxU16> triangles;
    PxClothFabric* fabric = nullptr;
    PxCloth* cloth = nullptr;

    Sheet(int n, bool fixTopRow, PxReal y = 0)
    {
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
            {
                PxClothParticle p;
                p.pos = PxVec3(0.1f * c, y, 0.1f * r);
                // An inverse weight of zero makes a particle immovable, whatever gravity or the
                // constraints ask of it.
                p.invWeight = fixTopRow && r == 0 ? 0.0f : 1.0f;
                particles.push_back(p);
            }
        for (int r = 0; r + 1 < n; ++r)
            for (int c = 0; c + 1 < n; ++c)
            {
                // Indices are 16 bits wide, so n may be at most 256: the last particle is then
                // 65535.
                const PxU16 i = static_cast<PxU16>(r * n + c);
                // Both triangles share the diagonal from i + 1 to i + n. With n = 2 and i = 0 they
                // are 0, 1, 2 and 1, 3, 2.
                const PxU16 quad[6] = {i,
                                       static_cast<PxU16>(i + 1),
                                       static_cast<PxU16>(i + n),
                                       static_cast<PxU16>(i + 1),
                                       static_cast<PxU16>(i + n + 1),
                                       static_cast<PxU16>(i + n)};
                triangles.insert(triangles.end(), quad, quad + 6);
            }
        PxClothMeshDesc desc;
        desc.points = particles.data();
        // Points are read in place from the particle array, so the stride steps over the weight as
        // well.
        desc.pointStride = sizeof(PxClothParticle);
        desc.pointCount = static_cast<PxU32>(particles.size());
        desc.triangles = triangles.data();
        desc.triangleStride = 3 * sizeof(PxU16);
        desc.triangleCount = static_cast<PxU32>(triangles.size() / 3);
        fabric = PxClothFabricCreate(nullptr, desc, PxVec3(0, -1, 0));
        // A refused mesh leaves both pointers null, which is why the tests assert on the cloth
        // before using the sheet.
        if (fabric != nullptr)
            cloth = PxCloth::create(PxTransform(), *fabric, particles.data());
    }
    ~Sheet()
    {
        if (cloth != nullptr)
            cloth->release();
        if (fabric != nullptr)
            fabric->release();
    }
    // Copies the position out before unlocking. The lock is exclusive, so a caller already holding
    // one must not call this.
    PxVec3 Position(int i)
    {
        PxClothParticleData* data = cloth->lockParticleData();
        const PxVec3 p = data->particles[i].pos;
        data->unlock();
        return p;
    }
};

const PxVec3 kGravity(0, -9.81f, 0);

TEST(PxCloth, SheetHangsFromItsFixedRowWithoutTearing)
{
    const int n = 8;
    Sheet sheet(n, true);
    ASSERT_NE(nullptr, sheet.cloth);
    sheet.cloth->setSolverFrequency(120);
    sheet.cloth->setDampingCoefficient(PxVec3(0.1f, 0.1f, 0.1f));
    // Sixty steps of 1/60 make one simulated second.
    for (int i = 0; i < 60; ++i)
        sheet.cloth->simulate(1.0f / 60.0f, kGravity);
    // Exact equality is meant: the solver must not move a fixed particle even by a rounding error.
    for (int c = 0; c < n; ++c)
        EXPECT_EQ(0.0f, sheet.Position(c).y) << "fixed particle " << c;
    for (int i = n; i < n * n; ++i)
        EXPECT_LT(sheet.Position(i).y, -0.01f) << "free particle " << i;
    // Hanging straight down: the bottom row no more than a little over the
    // sheet's length below the top.
    const PxReal bottom = sheet.Position(n * (n - 1)).y;
    // Eight rows have seven gaps of 0.1, a length of 0.7, so the bottom row must end between -0.84
    // and -0.42.
    EXPECT_GT(bottom, -0.7f * 1.2f);
    EXPECT_LT(bottom, -0.7f * 0.6f);
}

TEST(PxCloth, MotionSeparationAndCollidersHoldParticles)
{
    Sheet sheet(2, false);
    ASSERT_NE(nullptr, sheet.cloth);
    std::vector<PxClothParticleMotionConstraint> motion(4);
    for (int i = 0; i < 4; ++i)
    {
        motion[i].pos = sheet.particles[i].pos;
        // A zero radius pins particle 0 to its start, while the huge one leaves the other three
        // practically free.
        motion[i].radius = i == 0 ? 0.0f : 3.4028235e38f;
    }
    sheet.cloth->setMotionConstraints(motion.data());
    EXPECT_EQ(4u, sheet.cloth->getNbMotionConstraints());
    // A sphere under particle 3 holds it up.
    const PxClothCollisionSphere sphere{PxVec3(0.1f, -0.5f, 0.1f), 0.45f};
    // The sphere's top is at -0.5 + 0.45 = -0.05, straight below particle 3, which therefore falls
    // a little before it is stopped.
    sheet.cloth->setCollisionSpheres(&sphere, 1);
    for (int i = 0; i < 30; ++i)
        sheet.cloth->simulate(1.0f / 60.0f, kGravity);
    EXPECT_NEAR(0.0f, sheet.Position(0).y, 1e-6f);
    const PxVec3 p3 = sheet.Position(3);
    EXPECT_GE((p3 - sphere.pos).magnitude(), sphere.radius - 1e-4f);

    sheet.cloth->setMotionConstraints(nullptr);
    EXPECT_EQ(0u, sheet.cloth->getNbMotionConstraints());
    // A capsule joins two spheres by index, and with one sphere set index 1 does not exist.
    EXPECT_FALSE(sheet.cloth->addCollisionCapsule(0, 1));
    const PxClothCollisionSphere two[2] = {{PxVec3(0, -1, 0), 0.1f}, {PxVec3(1, -1, 0), 0.1f}};
    sheet.cloth->setCollisionSpheres(two, 2);
    EXPECT_TRUE(sheet.cloth->addCollisionCapsule(0, 1));
    // Dropping to one sphere removes the capsule too, since its second end is gone.
    sheet.cloth->setCollisionSpheres(two, 1);
    EXPECT_EQ(0u, sheet.cloth->getNbCollisionCapsules());
}

TEST(PxCloth, BadMeshesAndDoubleLocksAreRefused)
{
    PxClothParticle particles[3];
    // With three points the highest valid index is 2, so the 3 must make the fabric fail.
    const PxU16 outOfRange[3] = {0, 1, 3};
    PxClothMeshDesc desc;
    desc.points = particles;
    desc.pointStride = sizeof(PxClothParticle);
    desc.pointCount = 3;
    desc.triangles = outOfRange;
    desc.triangleStride = 3 * sizeof(PxU16);
    desc.triangleCount = 1;
    EXPECT_EQ(nullptr, PxClothFabricCreate(nullptr, desc, PxVec3(0, -1, 0)));

    Sheet sheet(2, false);
    PxClothParticleData* data = sheet.cloth->lockParticleData();
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(nullptr, sheet.cloth->lockParticleData());
    data->unlock();
    EXPECT_NE(nullptr, sheet.cloth->lockParticleData());
}
} // namespace px_cloth_tests
