/*
 * Checks two ways InitialModule starts particles: FillEmitParams, which completes records from a
 * script's emit parameters, and StartProcedural, which writes the survivors of an emission batch
 * with their age. Both tests place particles with the same scaled Emitter matrix, which shows that
 * the first keeps the scale in the velocity and the second does not. StartProcedural appends at
 * the running count passed to it, so the calls in that test depend on their order.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/InitialModule.h"
#include "Runtime/ParticleSystem/tests/ParticleModuleTestSupport.h"

namespace initial_module_emit_tests
{
// Scaling after SetTR leaves the translation at (1, 2, 3) and makes the z column (0, 0, 2).
Matrix4x4f Emitter()
{
    Matrix4x4f m;
    m.SetIdentity();
    m.SetTR(Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1));
    m.Scale(Vector3f(1, 1, 2));
    return m;
}

TEST(InitialModuleEmitParams, UnsetValuesComeFromTheModuleAndSetOnesDrawNothing)
{
    InitialModule module;
    // A zero lifetime comes back as 0.00001 and the negative size as 0.
    module.startLifetime.Reset(kMinMaxCurveConstant, 0.0f);
    module.startSize.Reset(kMinMaxCurveConstant, -2.0f);
    module.startRotation.Reset(kMinMaxCurveConstant, 0.5f);
    ParticleSystemSettings settings;
    ParticleSystemState state;
    ParticleBuffer particles;
    ParticleRecord records[6];
    std::memset(records, 0, sizeof(records));
    ParticleSystemEmitParams params;
    module.FillEmitParams(settings, state, particles, Emitter(), params, records, 6);
    for (const ParticleRecord& r : records)
    {
        EXPECT_EQ(1.0f, r.position[0]);
        EXPECT_EQ(3.0f, r.position[2]);
        // The emitter's z column as it stands, scale included.
        EXPECT_EQ(2.0f, r.velocity[2]);
        EXPECT_EQ(0.5f, r.rotation[2]);
        EXPECT_EQ(0.0f, r.startSize[0]);
        EXPECT_EQ(0.00001f, r.startLifetime);
        EXPECT_EQ(r.startLifetime, r.remainingLifetime);
    }

    ParticleSystemEmitParams all;
    all.m_PositionSet = all.m_VelocitySet = all.m_AxisOfRotationSet = all.m_RotationSet = true;
    all.m_AngularVelocitySet = all.m_StartSizeSet = all.m_StartColorSet = all.m_RandomSeedSet = true;
    all.m_StartLifetimeSet = true;
    // The remaining lifetime is rewritten from the start lifetime even when every value is set: 9
    // becomes 3.
    records[0].startLifetime = 3.0f;
    records[0].remainingLifetime = 9.0f;
    const XorshiftRandom4 before = module.random;
    module.FillEmitParams(settings, state, particles, Emitter(), all, records, 1);
    EXPECT_EQ(0, std::memcmp(&before, &module.random, sizeof(before)));
    EXPECT_EQ(3.0f, records[0].remainingLifetime);
}

TEST(InitialModuleProcedural, OnlyTheLivingParticlesOfABatchAreWrittenWithTheirAge)
{
    InitialModule module;
    module.startLifetime.Reset(kMinMaxCurveConstant, 5.0f);
    ParticleSystemSettings settings;
    ParticleBuffer particles;
    particles.Reserve(32);
    particles.Resize(16);
    ParticleEmissionBatch batch;
    batch.emitTime = 1.0f;
    batch.age = 2.0f;
    batch.count = 6;
    size_t count = 0;
    module.StartProcedural(settings, particles, Emitter(), Vector3f(0, 0, 0), batch, count);
    ASSERT_EQ(6u, count);
    for (size_t i = 0; i < 6; ++i)
    {
        // Age 2 of a lifetime of 5 is 40 percent.
        EXPECT_NEAR(40.0f, particles.agePercent[i], 1e-4f);
        EXPECT_EQ(2.0f, particles.position[1][i]);
        EXPECT_EQ(1.0f, particles.velocity[2][i]);
    }
    // Rate particles spread back by the spacing; a batch past its lifetime
    // writes nothing.
    ParticleEmissionBatch spread = batch;
    spread.rateCount = 2;
    spread.spacing = 0.5f;
    spread.carryAtEmission = 1.0f;
    module.StartProcedural(settings, particles, Emitter(), Vector3f(0, 0, 0), spread, count);
    ASSERT_EQ(12u, count);
    // The batch starts at slot 6 with its two rate particles, 0.5 and 1 second older than the
    // batch: 2.5 / 5 and 3 / 5. The four others stay at 2 / 5.
    EXPECT_NEAR(50.0f, particles.agePercent[6], 1e-4f);
    EXPECT_NEAR(60.0f, particles.agePercent[7], 1e-4f);
    EXPECT_NEAR(40.0f, particles.agePercent[8], 1e-4f);
    ParticleEmissionBatch dead = batch;
    // Age 6 exceeds the lifetime of 5, so the count stays at 12.
    dead.age = 6.0f;
    module.StartProcedural(settings, particles, Emitter(), Vector3f(0, 0, 0), dead, count);
    EXPECT_EQ(12u, count);
}
} // namespace initial_module_emit_tests
