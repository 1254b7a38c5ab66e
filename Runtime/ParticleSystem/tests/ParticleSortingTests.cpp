#include <gtest/gtest.h>

#include <vector>

#include "Runtime/ParticleSystem/ParticleSorting.h"
#include "Runtime/ParticleSystem/tests/ParticleModuleTestSupport.h"

namespace particle_sorting_tests
{
using particle_module_test::MakeParticles;

// The particles' values in the order the records give.
std::vector<float> Ordered(int mode, const Matrix4x4f& systemToView, const std::vector<float>& values, bool depths)
{
    ParticleBuffer particles;
    MakeParticles(particles, values.size());
    for (size_t i = 0; i < values.size(); ++i)
    {
        if (depths)
            particles.position[2][i] = values[i];
        else
            particles.agePercent[i] = values[i];
    }
    std::vector<ParticleSortRecord> records((values.size() + 3) & ~size_t(3));
    EXPECT_TRUE(SortParticles(mode, systemToView, particles, records.data()));
    std::vector<float> out;
    for (const ParticleSortRecord& r : records)
        out.push_back(values[r.index]);
    return out;
}

TEST(ParticleSorting, ModesOrderFarToNearOrByAge)
{
    // The identity view looks down -z: depth is the z position.
    const Matrix4x4f view = Matrix4x4f::identity;
    EXPECT_EQ((std::vector<float>{-10, -5, -2, -2}), Ordered(kParticleSortDistance, view, {-10, -2, -5}, true));
    // At or behind the camera plane: the nearest key, written last.
    EXPECT_EQ((std::vector<float>{-10, -2, 3, 3}), Ordered(kParticleSortDistance, view, {3, -10, -2}, true));
    EXPECT_EQ((std::vector<float>{10, 50, 90, 90}), Ordered(kParticleSortOldestInFront, view, {10, 90, 50}, false));
    EXPECT_EQ((std::vector<float>{90, 50, 10, 10}), Ordered(kParticleSortYoungestInFront, view, {10, 90, 50}, false));
    // A dead particle in oldest-in-front gets key 0 and comes last.
    EXPECT_EQ((std::vector<float>{10, 120, 120, 120}), Ordered(kParticleSortOldestInFront, view, {120, 10}, false));
    // A camera at z = 20 in simulation space: all three lie in front of it.
    Matrix4x4f moved = Matrix4x4f::identity;
    moved.SetTranslate(Vector3f(0, 0, -20));
    EXPECT_EQ((std::vector<float>{-18, -15, -10, -10}), Ordered(kParticleSortDistance, moved, {-15, -18, -10}, true));
}

TEST(ParticleSorting, FivePadToEightWithTheLastRecordAndModeNoneWritesNothing)
{
    ParticleBuffer particles;
    MakeParticles(particles, 5);
    for (size_t i = 0; i < 5; ++i)
        particles.agePercent[i] = float(i * 10);
    std::vector<ParticleSortRecord> records(8, ParticleSortRecord{99, 0});
    EXPECT_FALSE(SortParticles(kParticleSortNone, Matrix4x4f::identity, particles, records.data()));
    EXPECT_EQ(99u, records[0].index);
    ASSERT_TRUE(SortParticles(kParticleSortYoungestInFront, Matrix4x4f::identity, particles, records.data()));
    for (size_t i = 5; i < 8; ++i)
    {
        EXPECT_EQ(records[4].index, records[i].index);
        EXPECT_EQ(records[4].key, records[i].key);
    }
    EXPECT_EQ(0u, records[4].index);
}
} // namespace particle_sorting_tests
