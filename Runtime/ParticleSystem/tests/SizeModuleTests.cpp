/*
 * Checks the two modules that scale particle sizes, one by age and one by speed. A test fills a
 * small buffer, lets the module multiply size arrays that start at 2, and compares the result with
 * 2 times the expected factor. Both modules also have a form for a single record, which must agree
 * with the buffer form.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/SizeModule.h"
#include "Runtime/ParticleSystem/tests/ParticleModuleTestSupport.h"

namespace size_module_tests
{
using particle_module_test::MakeParticles;

// Render-time sizes of n particles, each axis starting at 2.
struct Sizes
{
    // Four spare floats per axis leave room for an update that writes beyond the last particle.
    explicit Sizes(size_t n) : x(n + 4, 2.0f), y(n + 4, 2.0f), z(n + 4, 2.0f) {}
    std::vector<float> x, y, z;
    // These point into the vectors above, which must be declared first to exist by then. A copied
    // Sizes would still point at the arrays of the original.
    float* axes[3] = {x.data(), y.data(), z.data()};
};

TEST(SizeModule, ScalesEachAxisByItsCurveOverTheAge)
{
    const struct
    {
        bool separate;
        bool uses3D;
        // At 50% the rising line times 3 gives 1.5, so a size of 2 becomes 3.
        float ex, ey, ez; // the factors of x, y, z at the age 50%
    } cases[] = {
        // One curve for all axes, y and z ignored.
        {false, true, 1.5f, 1.5f, 1.5f},
        // Separate axes.
        {true, true, 1.5f, 3.0f, 0.0f},
        // Separate axes without 3D sizes: only x, by the curve.
        {true, false, 1.5f, 1.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        SizeModule module;
        module.curve.Reset(kMinMaxCurveCurve, 3.0f); // rising line times 3
        module.y.Reset(kMinMaxCurveConstant, 3.0f);
        module.z.Reset(kMinMaxCurveConstant, -2.0f); // negative: size 0
        module.separateAxes = c.separate;
        ParticleBuffer particles;
        MakeParticles(particles, 3);
        particles.uses3DSize = c.uses3D;
        for (size_t i = 0; i < 3; ++i)
            particles.agePercent[i] = 50.0f;
        Sizes sizes(3);
        module.UpdateSizes(particles, sizes.axes);
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_FLOAT_EQ(2.0f * c.ex, sizes.x[i]);
            EXPECT_FLOAT_EQ(2.0f * c.ey, sizes.y[i]);
            EXPECT_FLOAT_EQ(2.0f * c.ez, sizes.z[i]);
        }
        // The one-record form gives the same.
        ParticleRecord record{};
        // With 2 of 4 seconds left the record is at 50%, the same age as the buffer's particles.
        record.startLifetime = 4.0f;
        record.remainingLifetime = 2.0f;
        float single[3] = {2, 2, 2};
        module.GetParticleSize(record, c.uses3D, single);
        EXPECT_FLOAT_EQ(sizes.x[0], single[0]);
        EXPECT_FLOAT_EQ(sizes.y[0], single[1]);
        EXPECT_FLOAT_EQ(sizes.z[0], single[2]);
    }
}

TEST(SizeModule, BirthAndDeathUseTheEndsOfTheCurveAndTwoConstantsKeepTheirRandomFactor)
{
    SizeModule module;
    ParticleBuffer particles;
    MakeParticles(particles, 2);
    particles.uses3DSize = false;
    particles.agePercent[0] = 0.0f;
    particles.agePercent[1] = 100.0f;
    Sizes sizes(2);
    // The default curve rises from 0 to 1, so the size is 0 at birth and the full 2 at death.
    module.UpdateSizes(particles, sizes.axes);
    EXPECT_EQ(0.0f, sizes.x[0]);
    EXPECT_FLOAT_EQ(2.0f, sizes.x[1]);

    module.curve.Reset(kMinMaxCurveTwoConstants, 1.5f);
    module.curve.SetMinScalar(0.5f);
    for (int frame = 0; frame < 2; ++frame)
    {
        // Sizes are scaled in place, so each frame needs new arrays; reusing them would multiply
        // the factor in twice.
        Sizes again(2);
        particles.agePercent[0] = 10.0f * float(frame + 1);
        module.UpdateSizes(particles, again.axes);
        // The constants 0.5 and 1.5 lie 1 apart, so the factor is 0.5 + r: a draw of 0.25 gives a
        // size of 1.5. Particle 0 ages from 10% to 20% between the frames and must keep its
        // factor.
        for (size_t i = 0; i < 2; ++i)
            EXPECT_FLOAT_EQ(2.0f * (0.5f + ParticleRandom01(particles.randomSeed[i], 0x8D2C8431u)), again.x[i]);
    }
}

TEST(SizeBySpeedModule, MapsTheSpeedThroughItsRange)
{
    SizeBySpeedModule module;
    // Speed 3 lies at (3 - 2) / (4 - 2) = 0.5 of the range; 1 and 10 fall outside and are held at
    // 0 and 1.
    module.range = Vector2f(2, 4);
    ParticleBuffer particles;
    MakeParticles(particles, 3);
    particles.uses3DSize = false;
    const float speeds[3] = {1, 3, 10};
    const float factors[3] = {0.0f, 0.5f, 1.0f};
    for (size_t i = 0; i < 3; ++i)
    {
        // The speed is split between own and animated velocity, so reading only one of them would
        // give half of it.
        particles.velocity[0][i] = speeds[i] * 0.5f;
        particles.animatedVelocity[0][i] = speeds[i] * 0.5f;
    }
    Sizes sizes(3);
    module.UpdateSizes(particles, sizes.axes);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(2.0f * factors[i], sizes.x[i], 1e-5f) << speeds[i];
        ParticleRecord record{};
        record.velocity[0] = speeds[i];
        float single[3] = {2, 2, 2};
        module.GetParticleSize(record, false, single);
        EXPECT_NEAR(2.0f * factors[i], single[0], 1e-5f);
    }
    // A stored empty range is narrowed; one set by a script before the next
    // check still gives finite sizes.
    module.range = Vector2f(5, 5);
    module.CheckConsistency();
    EXPECT_FLOAT_EQ(4.999f, module.range.x);
    // CheckConsistency is deliberately not called here. The range has no width, and a plain
    // division would give 0 / 0 for the particle at speed 3.
    module.range = Vector2f(3, 3);
    Sizes finite(3);
    module.UpdateSizes(particles, finite.axes);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(std::isfinite(finite.x[i]));
}
} // namespace size_module_tests
