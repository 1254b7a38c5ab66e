/*
 * Checks how particles pick their place on a sprite sheet, how values are rotated between
 * simulation and world space, and how animated velocity moves particles. The sheet tests set ages
 * and seeds on a hand-made buffer and look at the positions that come back. The velocity tests run
 * the module directly on such a buffer, and the last one drives it through a full system step. A
 * quarter turn about y recurs throughout, because it sends x to -z exactly enough to compare by
 * eye.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/ParticleSystem/ParticleModuleSpace.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/UVModule.h"
#include "Runtime/ParticleSystem/VelocityModule.h"
#include "Runtime/ParticleSystem/tests/ParticleModuleTestSupport.h"
#include "Runtime/ParticleSystem/tests/ParticleSystemTestSupport.h"
#include "Runtime/math/Quaternionf.h"

namespace sheet_and_velocity_module_tests
{
using particle_module_test::MakeParticles;

// Sheet positions of particles at the given ages.
std::vector<float> SheetPositions(const UVModule& module, const std::vector<float>& ages, UInt32 firstSeed = 13)
{
    ParticleBuffer particles;
    MakeParticles(particles, ages.size());
    for (size_t i = 0; i < ages.size(); ++i)
    {
        // Ages are percentages of the life, so 50 means halfway.
        particles.agePercent[i] = ages[i];
        // The step between seeds gives particles their own random draws: with the default they get
        // 13, 7932, 15851 and so on. Particle 0 gets firstSeed itself, which lets a caller test
        // one chosen seed.
        particles.randomSeed[i] = firstSeed + UInt32(i) * 7919u;
    }
    // The module fills whole groups of four, so the buffer is rounded up: 5 ages give (5 + 3) & ~3
    // = 8 floats. A vector of just 5 would be written past its end. The padding is dropped again
    // before returning.
    std::vector<float> out((ages.size() + 3) & ~size_t(3));
    module.ComputeSheetPositions(particles, out.data());
    out.resize(ages.size());
    return out;
}

TEST(UVModule, TheDefaultSheetRunsFromZeroToAlmostOneAndCyclesWrap)
{
    UVModule module;
    module.SetEnabled(true);
    const std::vector<float> lives = SheetPositions(module, {0.0f, 50.0f, 100.0f});
    EXPECT_NEAR(0.0f, lives[0], 1e-6f);
    // The default line ends at 0.9999 instead of 1, so half the life gives 0.49995. An end of
    // exactly 1 would wrap to 0 and show the first frame at death.
    EXPECT_NEAR(0.49995f, lives[1], 1e-5f);
    EXPECT_NEAR(0.9999f, lives[2], 1e-5f);

    // Two cycles: the position wraps once, just after half the life.
    module.cycles = 2.0f;
    const std::vector<float> twice = SheetPositions(module, {49.0f, 50.0f, 51.0f, 100.0f});
    // The position is the fraction of 2 * 0.9999 * age: 0.9799 at 49%, 0.9999 at 50%, 1.0199
    // wrapping to 0.0199 at 51%, and 1.9998 wrapping to 0.9998 at the end.
    EXPECT_NEAR(0.98f, twice[0], 1e-3f);
    EXPECT_NEAR(0.9999f, twice[1], 1e-4f);
    EXPECT_NEAR(0.02f, twice[2], 1e-3f);
    EXPECT_NEAR(0.9998f, twice[3], 1e-3f);
    for (float v : twice)
        EXPECT_TRUE(v >= 0.0f && v < 1.0f) << v;

    // A start frame that takes the sum below zero still lands in [0, 1).
    UVModule negative;
    // Wrapping adds a whole sheet, so -0.25 becomes 0.75. Cutting off only the integer part would
    // leave it negative.
    negative.frameOverTime.Reset(kMinMaxCurveConstant, -0.25f);
    for (float v : SheetPositions(negative, {10.0f, 60.0f}))
        EXPECT_NEAR(0.75f, v, 1e-6f);
}

TEST(UVModule, SingleRowStaysInItsRowAndARandomRowStaysOnTheSheet)
{
    UVModule module;
    module.animationType = 1;
    // With four rows, row 2 covers [2/4, 3/4). Even at the end of the life the position is 0.5 +
    // 0.9999 / 4 = 0.749975, still short of row 3.
    module.tilesY = 4;
    module.randomRow = false;
    module.rowIndex = 2;
    std::vector<float> ages;
    for (int a = 0; a <= 100; a += 5)
        ages.push_back(float(a));
    for (float v : SheetPositions(module, ages))
        EXPECT_TRUE(v >= 0.5f && v < 0.75f) << v;

    // Random rows: each particle's own, every one on the sheet.
    module.randomRow = true;
    // All 64 particles share one age, so only the row can differ between them. A position of 0.575
    // times 4 is 2.3, which counts for row 2.
    int rows[4] = {0, 0, 0, 0};
    for (float v : SheetPositions(module, std::vector<float>(64, 30.0f)))
    {
        // This must be an ASSERT, because the value becomes an index on the next line: a position
        // of 1 would write to rows[4].
        ASSERT_TRUE(v >= 0.0f && v < 1.0f) << v;
        ++rows[int(v * 4.0f)];
    }
    for (int r = 0; r < 4; ++r)
        EXPECT_GT(rows[r], 0) << r;

    // The draw of exactly 1 (one seed in 2^23) takes the last row, not one
    // past the sheet.
    UInt32 seed = 0;
    // Searches upwards for a seed whose row draw is exactly 1. Multiplied by four rows it would
    // give row 4, while the last one is 3.
    while (ParticleRandom01(seed, kParticleStreamSheetRow) != 1.0f)
        ++seed;
    const std::vector<float> top = SheetPositions(module, {0.0f}, seed);
    // At age 0 the position is the start of the row, 3 / 4, so the lower bound has to include 0.75
    // itself.
    EXPECT_GE(top[0], 0.75f);
    EXPECT_LT(top[0], 1.0f);
}

TEST(UVModule, ClampsAfterReadingAndPaddingRepeatsTheLast)
{
    UVModule stored;
    // Out-of-range values are stored on purpose: 2.7 cycles come back as 2, row 5 of 4 as row 3,
    // and a curve scalar of 1 as 0.9999. The lambda gets the object as read, with the reader's
    // name for the failure message.
    stored.cycles = 2.7f;
    stored.tilesY = 4;
    stored.rowIndex = 5;
    stored.frameOverTime.SetScalar(1.0f);
    particle_module_test::ReadThroughEveryReader(stored,
                                                 [](const UVModule& read, const char* reader)
                                                 {
                                                     EXPECT_EQ(2.0f, read.cycles) << reader;
                                                     EXPECT_EQ(3, read.rowIndex) << reader;
                                                     EXPECT_FLOAT_EQ(0.9999f, read.frameOverTime.GetScalar()) << reader;
                                                 });
    UVModule module;
    ParticleBuffer particles;
    MakeParticles(particles, 5);
    // Only the fifth particle gets this age, so padding copied from another particle can be told
    // apart.
    particles.agePercent[4] = 40.0f;
    // Room for five particles rounded up to two groups of four; entries 5 to 7 are the padding
    // checked below.
    float out[8] = {};
    module.ComputeSheetPositions(particles, out);
    for (int i = 5; i < 8; ++i)
        EXPECT_EQ(out[4], out[i]) << i;
}

TEST(SpaceRotation, OnlyAChangeOfSpaceRotatesAndThePairIsTheReverse)
{
    Matrix4x4f toWorld, toSimulation;
    // The translation is there to be ignored: the results are 3x3 matrices, so only the turn may
    // show up in them.
    toWorld.SetTR(Vector3f(5, 6, 7), EulerToQuaternion(Vector3f(0, 1.5707964f, 0)));
    toWorld.InvertAffine(toSimulation);
    const struct
    {
        // A rotation is needed only when the two flags differ, and it leads from the space of the
        // values to that of the system. World values in a local system therefore use toSimulation.
        bool systemWorld, valuesWorld, converts;
        const Matrix4x4f* expected;
    } cases[] = {
        {false, false, false, nullptr},
        {true, true, false, nullptr},
        {true, false, true, &toWorld},
        {false, true, true, &toSimulation},
    };
    for (const auto& c : cases)
    {
        Matrix3x3f out, reverse, single;
        EXPECT_EQ(c.converts, SelectSpaceRotation(single, c.systemWorld, c.valuesWorld, toWorld, toSimulation));
        EXPECT_EQ(c.converts,
                  SelectSpaceRotationPair(out, reverse, c.systemWorld, c.valuesWorld, toWorld, toSimulation));
        // When nothing is converted, the outputs must still be written as identity, so a caller
        // may multiply by them without looking at the returned flag.
        const Matrix3x3f expected = c.expected != nullptr ? Matrix3x3f(*c.expected) : Matrix3x3f::identity;
        const Matrix3x3f expectedReverse =
            c.expected == nullptr ? Matrix3x3f::identity : Matrix3x3f(c.expected == &toWorld ? toSimulation : toWorld);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
            {
                EXPECT_NEAR(expected.Get(r, k), single.Get(r, k), 1e-6f);
                EXPECT_NEAR(expected.Get(r, k), out.Get(r, k), 1e-6f);
                EXPECT_NEAR(expectedReverse.Get(r, k), reverse.Get(r, k), 1e-6f);
            }
    }
}

Vector3f Animated(const ParticleBuffer& p, size_t i)
{
    return Vector3f(p.animatedVelocity[0][i], p.animatedVelocity[1][i], p.animatedVelocity[2][i]);
}

TEST(VelocityModule, LocalValuesOfAWorldSystemTurnWithTheEmitter)
{
    VelocityModule module;
    module.SetEnabled(true);
    module.x.Reset(kMinMaxCurveConstant, 1.0f);
    ParticleSystemSettings world;
    world.moveWithTransform = ParticleSystemSettings::kSimulationWorld;
    ParticleSystemState state;
    // The emitter turned a quarter about y: its local x is world -z.
    state.simulationToWorld.SetTR(Vector3f(3, 0, 0), EulerToQuaternion(Vector3f(0, 1.5707964f, 0)));
    state.simulationToWorld.InvertAffine(state.worldToSimulation);
    ParticleBuffer particles;
    MakeParticles(particles, 3);
    // The emitter also stands at x = 3, but a velocity is a direction: (1, 0, 0) becomes (0, 0,
    // -1) with no trace of the position.
    module.Update(world, state, particles, 0, 3);
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, -1), Animated(particles, 2), 1e-5f)) << Animated(particles, 2).z;

    // Local simulation: the values are already in its space.
    MakeParticles(particles, 3);
    module.Update(ParticleSystemSettings(), state, particles, 0, 3);
    // No rotation is applied here, so the comparison can be exact.
    EXPECT_EQ(Vector3f(1, 0, 0), Animated(particles, 1));
    // World values in a local system go through world to simulation.
    module.inWorldSpace = true;
    MakeParticles(particles, 1);
    module.Update(ParticleSystemSettings(), state, particles, 0, 1);
    // The inverse turn sends world x to local +z, the opposite sign of the first case.
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, 1), Animated(particles, 0), 1e-5f));

    // Defaults change nothing.
    VelocityModule defaults;
    MakeParticles(particles, 2);
    defaults.Update(world, state, particles, 0, 2);
    EXPECT_EQ(Vector3f(0, 0, 0), Animated(particles, 1));
}

TEST(VelocityModule, TwoConstantsGiveEachAxisItsOwnFixedRandom)
{
    VelocityModule module;
    for (MinMaxCurve* c : {&module.x, &module.y, &module.z})
    {
        // The range is -1 to 1, so a draw r gives -1 + 2r; 0.25 would give -0.5.
        c->Reset(kMinMaxCurveTwoConstants, 1.0f);
        c->SetMinScalar(-1.0f);
    }
    ParticleBuffer particles;
    MakeParticles(particles, 1);
    particles.agePercent[0] = 10.0f;
    module.Update(ParticleSystemSettings(), ParticleSystemState(), particles, 0, 1);
    const Vector3f young = Animated(particles, 0);
    float r[3];
    // Repeats the module's own draws: three from one seed and stream, taken in the order x, y, z.
    // Changing the stream or the order would change the look of existing effects.
    ParticleRandomDraws(particles.randomSeed[0], kParticleStreamVelocity, r, 3);
    for (int a = 0; a < 3; ++a)
        EXPECT_FLOAT_EQ(-1.0f + 2.0f * r[a], young[a]) << a;
    EXPECT_NE(young.x, young.y);
    EXPECT_NE(young.y, young.z);
    // A fresh buffer with the same seed but a later age must give the same velocity, since the
    // draw depends on the seed and not on the age.
    MakeParticles(particles, 1);
    particles.agePercent[0] = 90.0f;
    module.Update(ParticleSystemSettings(), ParticleSystemState(), particles, 0, 1);
    EXPECT_EQ(young, Animated(particles, 0)) << "constant over the life";
}

TEST(VelocityModule, TheProceduralFormMovesByTheIntegralAndTheBoxFollowsWorldValues)
{
    VelocityModule module;
    module.x.Reset(kMinMaxCurveConstant, 2.0f);
    ParticleBuffer particles;
    MakeParticles(particles, 2);
    // An inverse lifetime of 0.25 is a life of 4 s; half of it is 2 s, and at speed 2 the particle
    // has moved 4. The second one lives 2 s and is at its end, so it has moved 4 as well.
    particles.invStartLifetime[0] = 0.25f;
    particles.agePercent[0] = 50.0f;
    particles.invStartLifetime[1] = 0.5f;
    particles.agePercent[1] = 100.0f;
    module.ApplyProcedural(ParticleSystemSettings(), ParticleSystemState(), particles);
    EXPECT_FLOAT_EQ(4.0f, particles.position[0][0]);
    EXPECT_FLOAT_EQ(2.0f, particles.animatedVelocity[0][0]);
    EXPECT_FLOAT_EQ(4.0f, particles.position[0][1]);

    // A rising line: the integral of t over [0, a] is a^2 / 2.
    VelocityModule curve;
    curve.y.Reset(kMinMaxCurveCurve, 3.0f);
    // A scale of 0 keeps x and z still while all three axes share the curve mode.
    curve.x.Reset(kMinMaxCurveCurve, 0.0f);
    curve.z.Reset(kMinMaxCurveCurve, 0.0f);
    MakeParticles(particles, 1);
    particles.invStartLifetime[0] = 0.5f;
    particles.agePercent[0] = 50.0f;
    curve.ApplyProcedural(ParticleSystemSettings(), ParticleSystemState(), particles);
    // The lifetime is 2 s and a is 0.5, so the distance is 2 * 3 * 0.125 = 0.75. The velocity is
    // the curve itself at that age, 3 * 0.5 = 1.5.
    EXPECT_NEAR(2.0f * 3.0f * 0.125f, particles.position[1][0], 1e-4f);
    EXPECT_NEAR(1.5f, particles.animatedVelocity[1][0], 1e-4f);

    // The bounds box: T times the integral range, turned for world values.
    Vector3f lo, hi;
    module.GetBoundsContribution(lo, hi, Matrix4x4f::identity, 3.0f);
    EXPECT_EQ(Vector3f(0, 0, 0), lo);
    EXPECT_EQ(Vector3f(6, 0, 0), hi);
    module.inWorldSpace = true;
    Matrix4x4f turn;
    turn.SetTR(Vector3f(9, 9, 9), EulerToQuaternion(Vector3f(0, 1.5707964f, 0)));
    module.GetBoundsContribution(lo, hi, turn, 3.0f);
    // The extent of 6 along x turns into -6 along z, so what was the upper corner now sets the
    // lower one. The bounds must be sorted again after the turn, and the translation of 9 must not
    // enter.
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, -6), lo, 1e-4f));
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, 0), hi, 1e-4f));
}
using VelocityWorld = ParticleWorld;

// Through the step: a world-space system turned a quarter about y moves its
// particles along its own x, which is world -z; a local one along local x.
TEST_F(VelocityWorld, AStepMovesParticlesAlongTheEmittersTurnedX)
{
    for (int space : {int(ParticleSystemSettings::kSimulationWorld), int(ParticleSystemSettings::kSimulationLocal)})
    {
        ParticleSystem* system = MakeBareSystem();
        system->GetSettings().moveWithTransform = space;
        system->GetGameObject().GetTransform()->SetRotation(EulerToQuaternion(Vector3f(0, 1.5707964f, 0)));
        VelocityModule& velocity = system->GetModules().velocity;
        velocity.SetEnabled(true);
        velocity.x.Reset(kMinMaxCurveConstant, 1.0f);
        FillParticles(*system, 1);
        // Half a second at speed 1 moves the particle by 0.5, in a direction that depends on the
        // simulation space alone.
        system->UpdateImmediate(0, 0.5f);
        const ParticleBuffer& p = system->GetParticles();
        const Vector3f moved(p.position[0][0], p.position[1][0], p.position[2][0]);
        const Vector3f expected =
            space == ParticleSystemSettings::kSimulationWorld ? Vector3f(0, 0, -0.5f) : Vector3f(0.5f, 0, 0);
        EXPECT_TRUE(CompareApproximately(expected, moved, 1e-4f)) << space << ": " << moved.x << ", " << moved.z;
        EXPECT_EQ(0.0f, p.velocity[0][0]) << "the particle's own velocity is untouched";
    }
}
} // namespace sheet_and_velocity_module_tests
