#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleTrailGeometry.h"
#include "Runtime/ParticleSystem/TrailModule.h"
#include "Runtime/ParticleSystem/tests/ParticleModuleTestSupport.h"
#include "Runtime/ParticleSystem/tests/ParticleSystemTestSupport.h"

namespace trail_module_tests
{
using particle_module_test::MakeParticles;

// A buffer of count particles with trail rings, each of start lifetime 2 s.
void MakeTrailParticles(ParticleBuffer& particles, size_t count)
{
    MakeParticles(particles, count);
    particles.EnableTrails();
    for (size_t i = 0; i < count; ++i)
    {
        particles.invStartLifetime[i] = 0.5f;
        particles.agePercent[i] = 10.0f;
    }
}

// Moves every particle one unit along x, then one trail pass of dt.
void StepAlongX(TrailModule& module, ParticleBuffer& particles, float dt)
{
    for (size_t i = 0; i < particles.GetCount(); ++i)
        particles.position[0][i] += 1.0f;
    module.Update(ParticleSystemSettings(), ParticleSystemState(), particles, 0, dt);
}

TEST(TrailModule, HalfTheLifetimeOfATwoSecondParticleKeepsOneSecondOfPositions)
{
    TrailModule module;
    module.SetEnabled(true);
    module.lifetime.Reset(kMinMaxCurveConstant, 0.5f);
    ParticleBuffer particles;
    MakeTrailParticles(particles, 1);
    for (int step = 0; step < 12; ++step)
        StepAlongX(module, particles, 0.25f);
    EXPECT_EQ(3.0f, module.trailTime);
    // Recorded at 0.25 k: those with k >= 8 are at most a second old (the
    // one exactly a second old stays).
    const ParticleTrails& trails = particles.trails;
    ASSERT_EQ(5u, trails.positionCount[0]);
    const ParticleTrails::Entry& oldest = trails.positions[size_t(trails.startIndex[0] % trails.positionsPerParticle)];
    EXPECT_EQ(2.0f, oldest.w);
    EXPECT_EQ(8.0f, oldest.x);
    const ParticleTrails::Entry& newest = trails.positions[size_t(trails.headIndex[0])];
    EXPECT_EQ(3.0f, newest.w);
    EXPECT_EQ(12.0f, newest.x);
    EXPECT_GE(trails.positionsPerParticle, 5u) << "the ring doubled as it filled";

    module.UpdateVertexEstimate(particles);
    EXPECT_EQ(2u * 5u + 4u, module.estimatedVertexCount);
}

TEST(TrailModule, RatioDistanceAndAgeDecideWhoRecords)
{
    const struct
    {
        float ratio, minDistance, moveBy, age;
        UInt64 expected;
    } cases[] = {
        {0.0f, 0.2f, 1.0f, 10.0f, 0},  // no particle gets a trail
        {1.0f, 0.2f, 1.0f, 10.0f, 3},  // every particle does
        {1.0f, 0.0f, 0.0f, 10.0f, 1},  // at rest only the first position
        {1.0f, 2.0f, 1.5f, 10.0f, 2},  // two steps make the distance
        {1.0f, 0.2f, 1.0f, 100.0f, 0}, // the dead record nothing
    };
    for (const auto& c : cases)
    {
        TrailModule module;
        module.ratio = c.ratio;
        module.minVertexDistance = c.minDistance;
        ParticleBuffer particles;
        MakeTrailParticles(particles, 1);
        particles.agePercent[0] = c.age;
        for (int step = 0; step < 3; ++step)
        {
            particles.position[0][0] += c.moveBy;
            module.Update(ParticleSystemSettings(), ParticleSystemState(), particles, 0, 0.1f);
        }
        EXPECT_EQ(c.expected, particles.trails.positionCount[0]) << c.ratio << " " << c.minDistance;
    }
    // A share of 0.5 selects by each particle's fixed number.
    TrailModule half;
    half.ratio = 0.5f;
    ParticleBuffer particles;
    MakeTrailParticles(particles, 16);
    StepAlongX(half, particles, 0.1f);
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(ParticleRandom01(particles.randomSeed[i], kParticleStreamTrailRatio) <= 0.5f ? 1u : 0u,
                  particles.trails.positionCount[i])
            << i;
}

TEST(TrailModule, ChangingTheSpaceDropsTheHistoriesOnceAtTheNextUpdate)
{
    TrailModule module;
    ParticleBuffer particles;
    MakeTrailParticles(particles, 2);
    StepAlongX(module, particles, 0.1f);
    StepAlongX(module, particles, 0.1f);
    ASSERT_EQ(2u, particles.trails.positionCount[1]);
    module.SetWorldSpace(true);
    module.SetWorldSpace(false);
    EXPECT_TRUE(module.trailsNeedReset);
    StepAlongX(module, particles, 0.1f);
    EXPECT_EQ(1u, particles.trails.positionCount[1]) << "dropped, then this step's position";
    EXPECT_FALSE(module.trailsNeedReset);
    // A 3D size scales the lifetime by its largest axis.
    particles.Enable3DSize();
    particles.size[0][0] = 0.5f;
    particles.size[1][0] = 2.0f;
    particles.size[2][0] = 1.0f;
    module.sizeAffectsLifetime = true;
    EXPECT_FLOAT_EQ(4.0f, module.GetLifetimeSeconds(particles, 0));
}

TEST(ParticleTrailGeometry, OneHistoryPointWritesSixVerticesFromBothSidesOfTwoPoints)
{
    ParticleSystemModules modules;
    modules.trail.SetEnabled(true);
    modules.trail.inheritParticleColor = false;
    modules.trail.sizeAffectsWidth = false;
    ParticleBuffer particles;
    MakeTrailParticles(particles, 2);
    particles.position[0][0] = 1.0f;
    modules.trail.Update(ParticleSystemSettings(), ParticleSystemState(), particles, 0, 0.1f);
    // Particle 0 moves on along x; particle 1 never had a position.
    particles.trails.positionCount[1] = 0;
    particles.position[0][0] = 3.0f;
    modules.trail.UpdateVertexEstimate(particles);
    EXPECT_EQ(6u, modules.trail.estimatedVertexCount);

    ParticleTrailJob job;
    job.particles = &particles;
    job.modules = &modules;
    job.systemScale = Vector3f(2, 2, 2);
    job.sizeAffectsWidth = false;
    job.inheritParticleColor = false;
    std::vector<LineVertex> out(8);
    ASSERT_EQ(6u, WriteParticleTrails(out.data(), out.size(), job));
    // The start twice, the other side of point 0, both sides of point 1 and
    // its last vertex again. Width 1 scaled by the system's 2: a unit either
    // side of the line along x, v = 1 on one side and 0 on the other.
    const float x[6] = {3, 3, 3, 1, 1, 1}, u[6] = {0, 0, 0, 1, 1, 1}, v[6] = {1, 1, 0, 1, 0, 0};
    const float side = out[0].y;
    EXPECT_NEAR(1.0f, std::fabs(side), 1e-5f);
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_NEAR(x[k], out[size_t(k)].x, 1e-5f) << k;
        EXPECT_NEAR(v[k] == 1.0f ? side : -side, out[size_t(k)].y, 1e-5f) << k;
        EXPECT_EQ(0.0f, out[size_t(k)].z) << k;
        EXPECT_EQ(u[k], out[size_t(k)].u) << k;
        EXPECT_EQ(v[k], out[size_t(k)].v) << k;
        EXPECT_EQ(255, out[size_t(k)].color.a) << k;
    }
    EXPECT_EQ(0u, WriteParticleTrails(out.data(), 5, job)) << "a trail that does not fit is left out";

    // Texture modes over four history points.
    ParticleBuffer four;
    MakeTrailParticles(four, 1);
    for (int k = 0; k < 4; ++k)
        StepAlongX(modules.trail, four, 0.1f);
    four.position[0][0] += 1.0f;
    job.particles = &four;
    std::vector<LineVertex> strip(12);
    const struct
    {
        int mode;
        float u[5];
    } modes[] = {{3, {0, 1, 2, 3, 4}}, {2, {0, 0.25f, 0.5f, 0.75f, 1}}, {1, {0, 1, 2, 3, 4}}};
    for (const auto& m : modes)
    {
        modules.trail.textureMode = m.mode;
        ASSERT_EQ(12u, WriteParticleTrails(strip.data(), strip.size(), job));
        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR(m.u[k], strip[size_t(1 + 2 * k)].u, 1e-5f) << m.mode << " point " << k;
    }
}

using TrailWorld = ParticleWorld;

TEST_F(TrailWorld, WithoutDieWithParticlesADeadParticleStaysUntilItsTrailIsGone)
{
    ParticleSystem* system = MakeBareSystem();
    ParticleSystemModules& modules = system->GetModules();
    modules.trail.SetEnabled(true);
    modules.trail.dieWithParticles = false;
    modules.trail.minVertexDistance = 0.0f;
    FillParticles(*system, 1, 1.0f);
    ParticleBuffer& p = system->GetParticles();
    p.velocity[0][0] = 1.0f;
    system->UpdateImmediate(0, 0.5f);
    system->UpdateImmediate(0, 0.75f);
    // Past its lifetime: kept where it died, with its trail.
    ASSERT_EQ(1u, system->GetParticleCount());
    EXPECT_EQ(0.0f, p.velocity[0][0]);
    const float died = p.position[0][0];
    EXPECT_NEAR(1.0f, died, 0.05f);
    EXPECT_GT(p.trails.positionCount[0], 0u);
    system->UpdateImmediate(0, 0.25f);
    EXPECT_EQ(died, p.position[0][0]);
    // A second after it stopped recording its trail is empty and it goes.
    system->UpdateImmediate(0, 1.0f);
    system->UpdateImmediate(0, 0.1f);
    EXPECT_EQ(0u, system->GetParticleCount());

    // With dieWithParticles the particle goes at once.
    modules.trail.dieWithParticles = true;
    FillParticles(*system, 1, 1.0f);
    system->UpdateImmediate(0, 1.25f);
    EXPECT_EQ(0u, system->GetParticleCount());
}
} // namespace trail_module_tests
