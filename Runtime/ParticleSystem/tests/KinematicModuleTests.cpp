/*
 * Checks the modules that change particle motion: the speed limit, rotation over lifetime and by
 * speed, and velocity inherited from the emitter. Each test fills a small buffer, runs a module
 * over a half-open index range and reads back velocity, animatedVelocity, angularVelocity or
 * rotation. Most updates add to the accumulator arrays, so a test that runs several in a row
 * either clears them or counts on the sum. Random values derive from a particle's seed and a
 * stream constant, which lets the tests compute the expected number themselves. The last two tests
 * cover stored data, where values are clamped, and property bindings, where they are not.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/ParticleSystem/ClampVelocityModule.h"
#include "Runtime/ParticleSystem/InheritVelocityModule.h"
#include "Runtime/ParticleSystem/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/RotationModule.h"
#include "Runtime/ParticleSystem/tests/ParticleModuleTestSupport.h"

namespace kinematic_module_tests
{
using particle_module_test::MakeParticles;

void SetVelocity(ParticleBuffer& p, size_t i, const Vector3f& v)
{
    for (int a = 0; a < 3; ++a)
        p.velocity[a][i] = v[a];
}
Vector3f Velocity(const ParticleBuffer& p, size_t i)
{
    return Vector3f(p.velocity[0][i], p.velocity[1][i], p.velocity[2][i]);
}
Vector3f Animated(const ParticleBuffer& p, size_t i)
{
    return Vector3f(p.animatedVelocity[0][i], p.animatedVelocity[1][i], p.animatedVelocity[2][i]);
}
// The updates take the step and the flip chance as arrays of four, one entry for each particle of
// a group. The tests give all four the same value.
void Fill(float out[4], float v)
{
    for (int k = 0; k < 4; ++k)
        out[k] = v;
}

// The part of the speed above the limit shrinks by (1 - dampen) for each thirtieth of a second.
// With velocity 5, limit 2 and dampen 0.5, a step of 1/30 leaves 2 + 3 * 0.5 = 3.5, and a step of
// 1/15 leaves 2 + 3 * 0.25 = 2.75. Dampen 1 cuts straight to the limit and dampen 0 leaves the
// speed alone.
TEST(ClampVelocityModule, LimitsTheSpeedByDampenAndStep)
{
    const struct
    {
        float dampen, limit, dt;
        Vector3f velocity, animated;
        Vector3f expected;
    } cases[] = {
        {1.0f, 2.0f, 1.0f / 30.0f, {5, 0, 0}, {0, 0, 0}, {2, 0, 0}},
        {1.0f, 2.0f, 1.0f / 30.0f, {1.5f, 0, 0}, {0, 0, 0}, {1.5f, 0, 0}},
        {0.5f, 2.0f, 1.0f / 30.0f, {5, 0, 0}, {0, 0, 0}, {3.5f, 0, 0}},
        {0.5f, 2.0f, 1.0f / 15.0f, {5, 0, 0}, {0, 0, 0}, {2.75f, 0, 0}},
        {0.0f, 2.0f, 1.0f / 30.0f, {5, 0, 0}, {0, 0, 0}, {5, 0, 0}},
        // Very slow: stopped whatever the limit (velocity + animated = 0).
        {0.0f, 100.0f, 1.0f / 30.0f, {0.003f, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {1.0f, 100.0f, 1.0f / 30.0f, {0.001f, 0, 0}, {0.002f, 0, 0}, {-0.002f, 0, 0}},
        // The limit is on velocity + animated; animated is taken back out.
        {1.0f, 2.0f, 1.0f / 30.0f, {3, 0, 0}, {1, 0, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases)
    {
        ClampVelocityModule module;
        module.dampen = c.dampen;
        module.magnitude.Reset(kMinMaxCurveConstant, c.limit);
        ParticleBuffer particles;
        MakeParticles(particles, 1);
        SetVelocity(particles, 0, c.velocity);
        // The sum of both velocities is limited, but the result is written to velocity alone: 3 +
        // 1 = 4 is cut to 2, and taking the animated 1 out leaves 1.
        for (int a = 0; a < 3; ++a)
            particles.animatedVelocity[a][0] = c.animated[a];
        float dt[4];
        Fill(dt, c.dt);
        module.Update(ParticleSystemSettings(), ParticleSystemState(), particles, 0, 1, dt);
        EXPECT_TRUE(CompareApproximately(c.expected, Velocity(particles, 0), 1e-5f))
            << c.dampen << " " << c.dt << " got " << particles.velocity[0][0];
    }
}

TEST(ClampVelocityModule, SeparateAxesAndPerParticleLimits)
{
    ClampVelocityModule module;
    // The axis limits are left at their default of 1: -3 becomes -1 with its sign kept, and 0.5 is
    // under the limit and unchanged.
    module.separateAxis = true;
    ParticleBuffer particles;
    MakeParticles(particles, 8);
    SetVelocity(particles, 0, Vector3f(-3, 0.5f, 0));
    float dt[4];
    Fill(dt, 1.0f / 30.0f);
    module.Update(ParticleSystemSettings(), ParticleSystemState(), particles, 0, 1, dt);
    EXPECT_TRUE(CompareApproximately(Vector3f(-1, 0.5f, 0), Velocity(particles, 0), 1e-6f));

    // Limits in world space for a local simulation: through world to
    // simulation and back.
    ParticleSystemState state;
    // The two matrices have to be inverses of each other, since the limited velocity goes through
    // one and comes back through the other. Here 4 * 0.5 = 2 is limited to 1, and 1 * 2 = 2.
    state.simulationToWorld.SetScale(Vector3f(2, 2, 2));
    state.worldToSimulation.SetScale(Vector3f(0.5f, 0.5f, 0.5f));
    module.inWorldSpace = true;
    SetVelocity(particles, 1, Vector3f(4, 0, 0));
    // The range is half open: 1 to 2 covers particle 1 alone.
    module.Update(ParticleSystemSettings(), state, particles, 1, 2, dt);
    // u = 2, limited to 1, back: 2.
    EXPECT_NEAR(2.0f, particles.velocity[0][1], 1e-6f);

    // Two constants between 1 and 3: fixed per particle, different ones.
    ClampVelocityModule speed;
    speed.magnitude.Reset(kMinMaxCurveTwoConstants, 3.0f);
    speed.magnitude.SetMinScalar(1.0f);
    // Speed 10 is above any limit the curve can give, so with full dampen the final speed equals
    // the particle's own limit.
    for (size_t i = 0; i < 8; ++i)
        SetVelocity(particles, i, Vector3f(10, 0, 0));
    speed.Update(ParticleSystemSettings(), ParticleSystemState(), particles, 0, 8, dt);
    float r[3];
    // The limit is min + (max - min) * r, here 1 + 2 * r, with r the first draw for the particle's
    // seed on the clamp stream.
    ParticleRandomDraws(particles.randomSeed[3], kParticleStreamClampVelocity, r, 3);
    EXPECT_NEAR(1.0f + 2.0f * r[0], particles.velocity[0][3], 1e-5f);
    EXPECT_NE(particles.velocity[0][2], particles.velocity[0][3]);
    // The first of several draws equals the single draw for the same seed and stream, so code that
    // needs one value and code that needs three agree on it.
    EXPECT_FLOAT_EQ(ParticleRandom01(particles.randomSeed[3], kParticleStreamClampVelocity), r[0]);
}

TEST(ClampVelocityModule, ResetKeepsCurvesAndChecksClamp)
{
    ClampVelocityModule module;
    // CheckConsistency raises the negative limit to 0 and lowers dampen from 1.5 to 1.
    module.magnitude.Reset(kMinMaxCurveConstant, -2.0f);
    module.dampen = 1.5f;
    module.separateAxis = module.inWorldSpace = true;
    module.SetEnabled(true);
    module.CheckConsistency();
    EXPECT_EQ(1.0f, module.dampen);
    EXPECT_EQ(0.0f, module.magnitude.GetScalar());
    module.magnitude.SetScalar(7.0f);
    module.dampen = 0.25f;
    // Reset puts dampen back to 1 and clears the enabled state and both flags, but the magnitude
    // curve keeps the 7 set above. Callers that want a default curve must set it themselves.
    module.Reset();
    EXPECT_EQ(7.0f, module.magnitude.GetScalar());
    EXPECT_EQ(1.0f, module.dampen);
    EXPECT_FALSE(module.GetEnabled() || module.separateAxis || module.inWorldSpace);
}

TEST(RotationModule, RatesFollowTheCurveWithTheStartRotationSign)
{
    // The sign shared with the main module's start rotation: the same
    // particles flip.
    InitialModule initial;
    initial.randomizeRotationDirection = 0.5f;
    initial.startRotation.Reset(kMinMaxCurveConstant, 1.0f);
    ParticleSystemSettings settings;
    ParticleBuffer particles;
    particles.EnableAngularVelocity();
    Matrix4x4f emitter;
    emitter.SetIdentity();
    // The particles have to go through the main module's start, since this is what gives them a
    // rotation with a sign to compare.
    const ParticleBuffer::AddBlock block = particles.PrepareAdd(64, 1000);
    initial.Start(settings, particles, emitter, block.first, 0.0f);
    particles.CompleteAdd(block);

    RotationModule rotation;
    rotation.curve.Reset(kMinMaxCurveConstant, 2.0f);
    rotation.x.Reset(kMinMaxCurveConstant, 5.0f); // ignored without separate axes
    float flip[4];
    // The same chance as randomizeRotationDirection above. The sign is decided per particle
    // against this value, so a different chance here would flip a different set.
    Fill(flip, 0.5f);
    rotation.Update(settings, ParticleSystemState(), particles, flip, 0, 64);
    int flipped = 0;
    for (size_t i = 0; i < 64; ++i)
    {
        // Start rotation is 1 or -1 and the rate 2 or -2; the sign bits must match particle by
        // particle.
        EXPECT_EQ(std::signbit(particles.rotation[2][i]), std::signbit(particles.angularVelocity[2][i])) << i;
        EXPECT_EQ(2.0f, std::fabs(particles.angularVelocity[2][i]));
        flipped += particles.angularVelocity[2][i] < 0.0f;
    }
    EXPECT_GT(flipped, 16);
    EXPECT_LT(flipped, 48);

    // Two constants: a fixed rate per particle; rates add up.
    ParticleBuffer three;
    MakeParticles(three, 4);
    RotationModule constants;
    // With separate axes, x uses its own curve and z the main one; y is left at its default and
    // adds nothing.
    constants.separateAxes = true;
    constants.curve.Reset(kMinMaxCurveTwoConstants, 3.0f);
    constants.curve.SetMinScalar(1.0f);
    constants.x.Reset(kMinMaxCurveConstant, 4.0f);
    Fill(flip, 0.0f);
    constants.Update(settings, ParticleSystemState(), three, flip, 0, 4);
    const float r = ParticleRandom01(three.randomSeed[1], kParticleStreamRotation);
    // The rate is drawn between the constants 1 and 3 from the particle's seed, so it is the same
    // in every step.
    EXPECT_FLOAT_EQ(1.0f + 2.0f * r, three.angularVelocity[2][1]);
    EXPECT_EQ(4.0f, three.angularVelocity[0][1]);
    EXPECT_EQ(0.0f, three.angularVelocity[1][1]);
    RotationBySpeedModule bySpeed;
    bySpeed.Update(settings, ParticleSystemState(), three, flip, 0, 4);
    // The second module adds its default rate of 0.7853982, which is pi / 4, to the rate already
    // there. It does not replace it.
    EXPECT_FLOAT_EQ(1.0f + 2.0f * r + 0.7853982f, three.angularVelocity[2][1]);
}

TEST(RotationModule, ProceduralFormAddsTheIntegratedAngle)
{
    RotationModule rotation;
    rotation.curve.Reset(kMinMaxCurveConstant, 2.0f);
    ParticleBuffer particles;
    MakeParticles(particles, 4);
    particles.agePercent[0] = 50.0f;
    // The reciprocal of a lifetime of 4 s. At 50 percent the particle is 2 s old, and 2 s at a
    // rate of 2 give an angle of 4.
    particles.invStartLifetime[0] = 0.25f; // 4 s
    float flip[4];
    Fill(flip, 0.0f);
    rotation.IntegrateProcedural(ParticleSystemState(), particles, flip);
    EXPECT_FLOAT_EQ(4.0f * 2.0f * 0.5f, particles.rotation[2][0]);
    // A curve through its polynomial: 2 t integrates to t^2.
    rotation.curve.Reset(kMinMaxCurveCurve, 2.0f);
    // Cleared because the integrated angle is added to the rotation, and the 4 from the first call
    // would still be in it.
    particles.rotation[2][0] = 0.0f;
    rotation.IntegrateProcedural(ParticleSystemState(), particles, flip);
    // The integral runs over the normalised age, so it is multiplied by the lifetime: 0.5 squared
    // is 0.25, times 4 s gives 1.
    EXPECT_NEAR(4.0f * 0.25f, particles.rotation[2][0], 1e-5f);
}

TEST(RotationBySpeedModule, ReadsTheCurveAtTheMappedSpeed)
{
    RotationBySpeedModule module;
    // Speeds 2 to 4 map to curve times 0 to 1 and are clamped outside: 1 gives 0, 3 gives 0.5, 10
    // gives 1 and 2.5 gives 0.25.
    module.range = Vector2f(2, 4);
    module.curve.Reset(kMinMaxCurveCurve, 1.0f); // the rising line 0..1
    ParticleBuffer particles;
    MakeParticles(particles, 4);
    const float speeds[4] = {1, 3, 10, 2.5f};
    const float expected[4] = {0, 0.5f, 1, 0.25f};
    for (size_t i = 0; i < 4; ++i)
        SetVelocity(particles, i, Vector3f(0, speeds[i], 0));
    float flip[4];
    Fill(flip, 0.0f);
    module.Update(ParticleSystemSettings(), ParticleSystemState(), particles, flip, 0, 4);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(expected[i], particles.angularVelocity[2][i], 1e-5f) << speeds[i];

    module.range = Vector2f(5, 5);
    module.CheckConsistency();
    // The upper end is moved to 0.001 above the lower, which keeps the mapping from dividing by
    // zero.
    EXPECT_FLOAT_EQ(5.001f, module.range.y);
    // An empty range set by a script is widened in the update: finite rates.
    module.range = Vector2f(5, 5);
    // The update adds to the rates, so those of the first run are removed before the second.
    for (size_t i = 0; i < 4; ++i)
        particles.angularVelocity[2][i] = 0.0f;
    SetVelocity(particles, 0, Vector3f(0, 5, 0));
    module.Update(ParticleSystemSettings(), ParticleSystemState(), particles, flip, 0, 4);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(std::isfinite(particles.angularVelocity[2][i])) << i;
    // Speed 5 is the lower end of the range and maps to time 0, where the curve is 0.
    EXPECT_EQ(0.0f, particles.angularVelocity[2][0]);
}

TEST(InheritVelocityModule, BirthAndStepContributions)
{
    ParticleSystemSettings world;
    world.moveWithTransform = ParticleSystemSettings::kSimulationWorld;
    ParticleSystemState state;
    // In world space with a constant curve of 0.5, a particle gets 2 * 0.5 = 1 added to its
    // velocity at birth.
    state.emitterVelocity = Vector3f(2, 0, 0);

    InheritVelocityModule module;
    module.SetEnabled(true);
    module.m_Curve.Reset(kMinMaxCurveConstant, 0.5f);
    ParticleBuffer particles;
    MakeParticles(particles, 4);
    module.ApplyAtBirth(world, state, particles, 0, 4, 0.0f);
    EXPECT_EQ(Vector3f(1, 0, 0), Velocity(particles, 2));
    // In the default mode a constant curve does its work at birth, so the step adds nothing to
    // animatedVelocity.
    module.Update(world, state, particles, 0, 4);
    EXPECT_EQ(Vector3f(0, 0, 0), Animated(particles, 2));

    // Local space: nothing, in either mode.
    ParticleSystemSettings local;
    ParticleBuffer untouched;
    MakeParticles(untouched, 4);
    module.ApplyAtBirth(local, state, untouched, 0, 4, 0.0f);
    module.m_Mode = InheritVelocityModule::kCurrent;
    module.Update(local, state, untouched, 0, 4);
    EXPECT_EQ(Vector3f(0, 0, 0), Velocity(untouched, 0));
    EXPECT_EQ(Vector3f(0, 0, 0), Animated(untouched, 0));

    // Current mode: the emitter's velocity now, every step.
    module.m_Curve.Reset(kMinMaxCurveConstant, 1.0f);
    module.Update(world, state, particles, 0, 4);
    EXPECT_EQ(Vector3f(2, 0, 0), Animated(particles, 1));

    // Curve mode: the birth velocity is kept and scaled by age.
    InheritVelocityModule curve;
    curve.SetEnabled(true);
    // A curve in the default mode cannot be applied once at birth, because its factor changes with
    // age. The module then needs the emitter velocity remembered for each particle.
    curve.m_Curve.Reset(kMinMaxCurveCurve, 1.0f);
    EXPECT_TRUE(curve.NeedsBirthVelocity());
    ParticleBuffer aged;
    MakeParticles(aged, 4);
    curve.ApplyAtBirth(world, state, aged, 0, 4, 0.0f);
    // ApplyAtBirth only records the velocity here; the particle's own velocity stays zero.
    EXPECT_EQ(Vector3f(0, 0, 0), Velocity(aged, 0));
    // Changed after birth to show that the recorded (2, 0, 0) is used. At half its life the rising
    // curve gives 0.5, so the result is (1, 0, 0) with no trace of the 9.
    state.emitterVelocity = Vector3f(0, 9, 0);
    aged.agePercent[3] = 50.0f;
    curve.Update(world, state, aged, 0, 4);
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 0, 0), Animated(aged, 3), 1e-5f));
}

TEST(KinematicModuleTransfer, RoundTripsAndClamps)
{
    ClampVelocityModule clamp;
    clamp.separateAxis = true;
    // Out of range on purpose: the readers below must return 1.
    clamp.dampen = 3.0f;
    clamp.y.Reset(kMinMaxCurveConstant, 4.0f);
    particle_module_test::ReadThroughEveryReader(clamp,
                                                 [](const ClampVelocityModule& read, const char* reader)
                                                 {
                                                     EXPECT_TRUE(read.separateAxis) << reader;
                                                     EXPECT_EQ(1.0f, read.dampen) << reader;
                                                     EXPECT_EQ(4.0f, read.y.GetScalar()) << reader;
                                                 });
    RotationBySpeedModule bySpeed;
    bySpeed.separateAxes = true;
    // An empty range is widened on reading as well, to 5 and 5.001.
    bySpeed.range = Vector2f(5, 5);
    bySpeed.x.Reset(kMinMaxCurveConstant, 1.5f);
    particle_module_test::ReadThroughEveryReader(bySpeed,
                                                 [](const RotationBySpeedModule& read, const char* reader)
                                                 {
                                                     EXPECT_TRUE(read.separateAxes) << reader;
                                                     EXPECT_FLOAT_EQ(5.001f, read.range.y) << reader;
                                                     EXPECT_EQ(1.5f, read.x.GetScalar()) << reader;
                                                 });
    TypeTree tree;
    GenerateTypeTree(bySpeed, tree, 0);
    // The stored layout of range must carry this flag in the type tree.
    EXPECT_NE(0u, settings_test::FindChild(tree.Root(), "range").Node().m_MetaFlag & 0x200000u);
    RotationModule rotation;
    // A negative rate is valid and comes back unchanged, unlike a negative speed limit.
    rotation.curve.Reset(kMinMaxCurveConstant, -1.0f);
    particle_module_test::ReadThroughEveryReader(rotation, [](const RotationModule& read, const char* reader)
                                                 { EXPECT_EQ(-1.0f, read.curve.GetScalar()) << reader; });
    InheritVelocityModule inherit;
    inherit.m_Mode = InheritVelocityModule::kCurrent;
    // The inherit factor is limited to 100000 in either direction; the reader applies the upper
    // bound and CheckConsistency below the lower one.
    inherit.m_Curve.Reset(kMinMaxCurveConstant, 250000.0f);
    particle_module_test::ReadThroughEveryReader(inherit,
                                                 [](const InheritVelocityModule& read, const char* reader)
                                                 {
                                                     EXPECT_EQ(InheritVelocityModule::kCurrent, read.m_Mode) << reader;
                                                     EXPECT_EQ(100000.0f, read.m_Curve.GetScalar()) << reader;
                                                 });
    inherit.m_Curve.SetScalar(-250000.0f);
    inherit.CheckConsistency();
    EXPECT_EQ(-100000.0f, inherit.m_Curve.GetScalar());
}

TEST(KinematicModuleProperties, ReadAndWriteByName)
{
    ClampVelocityModulePropertyBindings clampBindings;
    ClampVelocityModule clamp;
    // Bindings write the raw value. The -3 stays until something runs CheckConsistency, so code
    // that uses the curve may meet a negative limit.
    clampBindings.SetFloatValue(clamp, clampBindings.FindIndex("ClampVelocityModule.magnitude"), -3.0f);
    EXPECT_EQ(-3.0f, clamp.magnitude.GetScalar()); // not clamped
    clampBindings.SetFloatValue(clamp, clampBindings.FindIndex("ClampVelocityModule.dampen"), 0.25f);
    // Reads by a fixed index what was written by name: dampen is the last of the six properties,
    // so adding or reordering bindings breaks this line.
    EXPECT_EQ(0.25f, clampBindings.GetFloatValue(clamp, 5));
    EXPECT_EQ(6, clampBindings.GetCount());

    RotationBySpeedModulePropertyBindings bySpeedBindings;
    RotationBySpeedModule bySpeed;
    bySpeedBindings.SetFloatValue(bySpeed, bySpeedBindings.FindIndex("RotationBySpeedModule.range.x"), 7.0f);
    EXPECT_EQ(7.0f, bySpeed.range.x);
    EXPECT_EQ(6, bySpeedBindings.GetCount());
    RotationModulePropertyBindings rotationBindings;
    RotationModule rotation;
    rotationBindings.SetFloatValue(rotation, rotationBindings.FindIndex("RotationModule.curve.scalar"), 9.0f);
    EXPECT_EQ(9.0f, rotation.curve.GetScalar());
    EXPECT_EQ(4, rotationBindings.GetCount());

    InheritVelocityModulePropertyBindings inheritBindings;
    InheritVelocityModule inherit;
    inheritBindings.SetFloatValue(inherit, inheritBindings.FindIndex("InheritVelocityModule.m_Curve.scalar"),
                                  250000.0f);
    EXPECT_EQ(250000.0f, inherit.m_Curve.GetScalar());
    // Index 0 is the enabled state, set through a float: 1 switches the module on.
    inheritBindings.SetFloatValue(inherit, 0, 1.0f);
    EXPECT_TRUE(inherit.GetEnabled());
}
} // namespace kinematic_module_tests
