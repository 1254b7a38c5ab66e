/*
 * Checks the noise that is added to the animated velocity of particles, from the split into jobs
 * and the permutation table up to the whole update and its storage. Many tests place particles
 * with Spread, run Update over a range and read the outcome with Animated. FractalDerivatives is
 * also called directly, to compare layers with single octaves and to compare the kernels with
 * NoiseValue, a plain second implementation. The results have to be the same whether the range
 * runs inline, in a small piece or on worker threads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "Runtime/ParticleSystem/NoiseModule.h"
#include "Runtime/ParticleSystem/tests/ParticleModuleTestSupport.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "tests/support/LogCapture.h"

namespace noise_module_tests
{
using particle_module_test::MakeParticles;

// Update takes its time step as four floats; this gives all four the same value.
void Fill(float out[4], float v)
{
    for (int k = 0; k < 4; ++k)
        out[k] = v;
}

// Particles spread over a few units so the field varies.
void Spread(ParticleBuffer& particles, size_t count)
{
    MakeParticles(particles, count);
    for (size_t i = 0; i < count; ++i)
    {
        // The cycles 7, 5 and 11 share no factor, so a position comes back only after 7 * 5 * 11 =
        // 385 particles. Particle 5, for example, sits at 1.85, 0, 1.45.
        particles.position[0][i] = 0.37f * float(i % 7);
        particles.position[1][i] = 0.53f * float(i % 5);
        particles.position[2][i] = 0.29f * float(i % 11);
    }
}

// Gathers one particle's velocity from the three separate component arrays, so that tests can
// compare it as a vector.
Vector3f Animated(const ParticleBuffer& p, size_t i)
{
    return Vector3f(p.animatedVelocity[0][i], p.animatedVelocity[1][i], p.animatedVelocity[2][i]);
}

TEST(NoiseModule, JobsSplitInFoursOfAboutFiveHundred)
{
    // The job count is the particle count over 500, rounded up: 1200 gives three jobs of 400. For
    // 501 there are two, and the even share of 250.5 is raised to the next multiple of four, 252,
    // which leaves 249 for the last. An empty range gives no jobs.
    const struct
    {
        size_t count;
        std::vector<size_t> sizes;
    } cases[] = {
        {1200, {400, 400, 400}}, {500, {500}}, {501, {252, 249}}, {4, {4}}, {0, {}},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(c.sizes.size(), NoiseModule::CountJobs(10, 10 + c.count)) << c.count;
        // The range begins at 10, so a split that counts from the start of the buffer would fail.
        // Carrying each end over to the next start rules out gaps and overlaps.
        size_t next = 10;
        for (size_t j = 0; j < c.sizes.size(); ++j)
        {
            const NoiseModule::JobRange range = NoiseModule::GetJobRange(10, 10 + c.count, j);
            EXPECT_EQ(next, range.from);
            EXPECT_EQ(c.sizes[j], range.to - range.from) << c.count << " job " << j;
            next = range.to;
        }
    }
}

TEST(NoiseModule, PermutationIsThePublishedOneTwice)
{
    const UInt8* p = GetParticleNoisePermutation();
    std::set<int> seen(p, p + 256);
    // 256 different bytes means that every number from 0 to 255 occurs exactly once.
    EXPECT_EQ(256u, seen.size());
    EXPECT_EQ(151, p[0]);
    EXPECT_EQ(160, p[1]);
    EXPECT_EQ(180, p[255]);
    // The table starts over at 256, which lets a lookup add two entries and a corner offset
    // without wrapping the index.
    EXPECT_EQ(151, p[256]);
}

TEST(NoiseModule, DeterministicPerSeedAcrossJobCounts)
{
    NoiseModule module;
    ParticleSystemSettings settings;
    settings.randomSeed = 42;
    float dt[4];
    Fill(dt, 0.02f);
    ParticleBuffer many, few;
    Spread(many, 1200);
    // 1200 particles make three jobs, and this first run sets the reference for the comparisons
    // below.
    module.Update(settings, many, 0, 1200, dt, true, 0.0f);
    // The same particles in one small call each give the same values.
    Spread(few, 1200);
    // These four are the tail of the first job above, now computed in a call of their own. Equal
    // results mean the noise does not depend on where a job begins.
    module.Update(settings, few, 396, 400, dt, false, 0.0f);
    for (size_t i = 396; i < 400; ++i)
        EXPECT_EQ(Animated(many, i), Animated(few, i)) << i;
    // The neighbours on both sides of 396 to 400 stay at zero, so the range takes in its start and
    // leaves out its end.
    EXPECT_EQ(Vector3f(0, 0, 0), Animated(few, 395));
    EXPECT_EQ(Vector3f(0, 0, 0), Animated(few, 400));
    // Guards the equality above, which would also hold if both runs had added nothing.
    EXPECT_NE(Vector3f(0, 0, 0), Animated(many, 397));
    // Worker threads give the same values as the inline run.
    CreateJobQueue("Noise", "Worker Thread", 3);
    ParticleBuffer threaded;
    Spread(threaded, 1200);
    module.Update(settings, threaded, 0, 1200, dt, true, 0.0f);
    // Ends the queue before the assertions, since a failed ASSERT leaves the test at once and
    // would skip this call.
    DestroyJobQueue();
    for (size_t i = 0; i < 1200; ++i)
        ASSERT_EQ(Animated(many, i), Animated(threaded, i)) << i;
    // Another seed shifts the field.
    ParticleBuffer other;
    Spread(other, 1200);
    settings.randomSeed = 43;
    module.Update(settings, other, 0, 1200, dt, true, 0.0f);
    EXPECT_NE(Animated(many, 397), Animated(other, 397));
}

TEST(NoiseModule, StrengthDampingOctavesAndRemap)
{
    ParticleSystemSettings settings;
    float dt[4];
    Fill(dt, 0.02f);
    // Each run fills new particles, so the velocities of one run do not add to those of the next.
    const auto run = [&](NoiseModule& module)
    {
        ParticleBuffer particles;
        Spread(particles, 8);
        module.Update(settings, particles, 0, 8, dt, true, 0.0f);
        return Animated(particles, 5);
    };
    NoiseModule module;
    // At this frequency damping is expected to halve the velocity, which the comparison below
    // checks by scaling the undamped run by 0.5.
    module.frequency = 2.0f;
    const Vector3f damped = run(module);
    module.damping = false;
    const Vector3f undamped = run(module);
    EXPECT_TRUE(CompareApproximately(undamped * 0.5f, damped, 1e-6f));
    module.strength.Reset(kMinMaxCurveConstant, 0.0f);
    EXPECT_EQ(Vector3f(0, 0, 0), run(module));
    // The default remap changes nothing inside its range.
    module.strength.Reset(kMinMaxCurveConstant, 1.0f);
    // The strength had to go back to 1 first, or the zero from the step before would hide whatever
    // the remap does.
    module.remapEnabled = true;
    EXPECT_TRUE(CompareApproximately(undamped, run(module), 1e-4f));

    // Three octaves weigh 1, 0.5 and 0.25 and divide by 1.75.
    NoiseModule layered;
    layered.octaves = 3;
    layered.octaveScale = 2.0f;
    const float at[3] = {0.3f, 1.7f, 2.2f};
    float sum[2] = {0, 0}, one[2];
    float weight = 1.0f;
    for (int layer = 0; layer < 3; ++layer)
    {
        NoiseModule single;
        // The layers double their frequency from 0.5 to 1 and then 2. Each is rebuilt as a module
        // with one octave, and the sum is put together by hand.
        single.frequency = 0.5f * std::pow(2.0f, float(layer));
        single.FractalDerivatives(3, at, one);
        sum[0] += weight * one[0];
        sum[1] += weight * one[1];
        weight *= 0.5f;
    }
    float fractal[2];
    layered.FractalDerivatives(3, at, fractal);
    EXPECT_NEAR(sum[0] / 1.75f, fractal[0], 1e-5f);
    EXPECT_NEAR(sum[1] / 1.75f, fractal[1], 1e-5f);
}

// Loaded data keeps octaveMultiplier in [0, 1]; a script or an animated value
// of -1 makes an even number of layers weigh nothing in total. The field then
// adds nothing, where the weighted mean would be a division by zero.
TEST(NoiseModule, LayersWhoseWeightsCancelAddNoNoise)
{
    ParticleSystemSettings settings;
    float dt[4];
    Fill(dt, 0.02f);
    // With a multiplier of -1 the weights run 1, -1, 1, -1, so two layers and four layers both add
    // up to 0.
    for (int octaves : {2, 4})
    {
        NoiseModule module;
        module.octaves = octaves;
        module.octaveMultiplier = -1.0f;
        const float at[3] = {0.3f, 1.7f, 2.2f};
        // Left unset, so the call has to write both results itself even when it adds nothing.
        float d[2];
        module.FractalDerivatives(3, at, d);
        EXPECT_EQ(0.0f, d[0]) << octaves;
        EXPECT_EQ(0.0f, d[1]) << octaves;
        ParticleBuffer particles;
        Spread(particles, 8);
        module.Update(settings, particles, 0, 8, dt, true, 0.0f);
        // The zero must also hold through the full update. A NaN would fail here too, as it
        // compares unequal to everything.
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ(Vector3f(0, 0, 0), Animated(particles, i)) << octaves << " layers, particle " << i;
    }
    // An odd number of such layers still weighs one: a field as usual.
    NoiseModule three;
    // Three layers weigh 1 - 1 + 1 = 1, so the mean exists, and the test asks just for finite
    // numbers.
    three.octaves = 3;
    three.octaveMultiplier = -1.0f;
    const float at[3] = {0.3f, 1.7f, 2.2f};
    float d[2];
    three.FractalDerivatives(3, at, d);
    EXPECT_TRUE(std::isfinite(d[0]) && std::isfinite(d[1]));
}

// The noise values themselves, written out here, so the kernels' analytic
// derivatives can be checked against central differences.
float Fade(float t)
{
    // Runs from 0 to 1 with a slope of zero at both ends, so neighbouring cells join smoothly; 0.5
    // maps to 0.5.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// Adds up the corners of the cell around the point: 2, 4 or 8 of them for one, two or three
// dimensions. A corner contributes the dot product of its gradient and the offset from it,
// weighted by how near the point is after fading. Coordinates beyond the given dimensions do not
// affect the result.
double NoiseValue(int dimensions, const double c[3])
{
    const UInt8* P = GetParticleNoisePermutation();
    static const double s = 0.70710677;
    static const double g2[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {s, s}, {-s, s}, {s, -s}, {-s, -s}};
    // There are 12 distinct edge directions. The last four rows repeat some of them to fill 16, so
    // the lookup below can use a mask of 15.
    static const double g3[16][3] = {{1, 1, 0},  {-1, 1, 0},  {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                                     {1, 0, -1}, {-1, 0, -1}, {0, 1, 1},  {0, -1, 1},  {0, 1, -1}, {0, -1, -1},
                                     {1, 1, 0},  {-1, 1, 0},  {0, -1, 1}, {0, -1, -1}};
    int cell[3];
    double u[3], f[3];
    for (int a = 0; a < 3; ++a)
    {
        // Rounding down, not towards zero, matters for negative input: -3.2 becomes cell -4, which
        // the mask turns into 252, and the offset inside the cell is 0.8.
        const double fl = std::floor(c[a]);
        cell[a] = int(fl) & 255;
        u[a] = c[a] - fl;
        f[a] = Fade(float(u[a]));
    }
    double result = 0.0;
    for (int corner = 0; corner < (1 << dimensions); ++corner)
    {
        // The bits of the corner number say which side it is on along each axis. Corner 5 is
        // binary 101, so it is the far side in the first and third axis and the near side in the
        // second.
        const int d[3] = {corner & 1, (corner >> 1) & 1, (corner >> 2) & 1};
        double weight = 1.0, dot = 0.0;
        for (int a = 0; a < dimensions; ++a)
            weight *= d[a] ? f[a] : 1.0 - f[a];
        // In one dimension the gradient is just a sign, taken from the lowest bit of the table
        // entry.
        if (dimensions == 1)
            dot = ((P[cell[0] + d[0]] & 1) ? -1.0 : 1.0) * (u[0] - d[0]);
        else if (dimensions == 2)
        {
            const double* g = g2[P[P[cell[0] + d[0]] + cell[1] + d[1]] & 7];
            dot = g[0] * (u[0] - d[0]) + g[1] * (u[1] - d[1]);
        }
        else
        {
            // The inner sums reach at most 255 + 255 + 1 = 511, the last index of the doubled
            // table.
            const double* g = g3[P[P[P[cell[0] + d[0]] + cell[1] + d[1]] + cell[2] + d[2]] & 15];
            dot = g[0] * (u[0] - d[0]) + g[1] * (u[1] - d[1]) + g[2] * (u[2] - d[2]);
        }
        result += weight * dot;
    }
    return result;
}

TEST(NoiseModule, DerivativesMatchCentralDifferencesOfTheNoise)
{
    NoiseModule module;
    module.frequency = 1.0f;
    // The kernels' scale per dimension on top of the frequency.
    const double scale[4] = {0, 2.0, 1.4142135, 1.0};
    // The last point has negative coordinates, which exercises the rounding down to a cell.
    const float points[][3] = {{0.3f, 1.7f, 2.2f}, {5.61f, 0.08f, 9.45f}, {-3.2f, 4.9f, -0.7f}};
    // The two samples lie 0.002 apart. NoiseValue works in double except for Fade, whose float
    // rounding stays far below the tolerance of 2e-3 even after dividing by that distance.
    const double h = 1e-3;
    for (int dimensions = 1; dimensions <= 3; ++dimensions)
        for (const auto& point : points)
        {
            float d[2];
            module.FractalDerivatives(dimensions, point, d);
            // The kernels return two derivatives even in three dimensions, and in one dimension
            // just the first, so the second must then be 0.
            for (int axis = 0; axis < std::min(dimensions, 2); ++axis)
            {
                double lo[3] = {point[0], point[1], point[2]}, hi[3] = {point[0], point[1], point[2]};
                lo[axis] -= h;
                hi[axis] += h;
                const double numeric = (NoiseValue(dimensions, hi) - NoiseValue(dimensions, lo)) / (2 * h);
                EXPECT_NEAR(scale[dimensions] * numeric, d[axis], 2e-3) << dimensions << "D axis " << axis;
            }
            if (dimensions == 1)
            {
                EXPECT_EQ(0.0f, d[1]);
            }
        }
}

TEST(NoiseModule, OneDimensionalNoiseReadsOneCoordinatePerAxis)
{
    NoiseModule module;
    module.quality = 0;
    ParticleSystemSettings settings;
    float dt[4];
    Fill(dt, 0.02f);
    ParticleBuffer particles;
    MakeParticles(particles, 4);
    // Particles 0 and 1 share y, 0 and 2 share z, 0 and 3 share x.
    const float positions[4][3] = {{0.1f, 0.2f, 0.3f}, {5.5f, 0.2f, 7.1f}, {3.3f, 4.4f, 0.3f}, {0.1f, 9.9f, 8.8f}};
    // Particles that share a coordinate differ in the other two, so equal velocities on an axis
    // show that it reads the shared coordinate alone.
    for (size_t i = 0; i < 4; ++i)
        for (int a = 0; a < 3; ++a)
            particles.position[a][i] = positions[i][a];
    for (size_t i = 0; i < 4; ++i)
        particles.randomSeed[i] = 5; // the same strengths
    module.Update(settings, particles, 0, 4, dt, true, 0.0f);
    EXPECT_EQ(particles.animatedVelocity[0][0], particles.animatedVelocity[0][1]); // vx from y
    EXPECT_EQ(particles.animatedVelocity[1][0], particles.animatedVelocity[1][2]); // vy from z
    EXPECT_EQ(particles.animatedVelocity[2][0], particles.animatedVelocity[2][3]); // vz from x
    // Particles 0 and 2 differ in y, so their x velocities must differ. Without this a constant
    // field would pass the three checks above.
    EXPECT_NE(particles.animatedVelocity[0][0], particles.animatedVelocity[0][2]);
}

TEST(NoiseModule, ScrollAdvancesOnFullStepsAndAnUnknownQualityLogs)
{
    NoiseModule module;
    module.scrollSpeed.Reset(kMinMaxCurveConstant, 2.0f);
    ParticleSystemSettings settings;
    float dt[4];
    Fill(dt, 0.25f);
    ParticleBuffer particles;
    Spread(particles, 4);
    module.Update(settings, particles, 0, 4, dt, true, 0.0f);
    module.Update(settings, particles, 0, 4, dt, false, 0.0f);
    // The first call passes true and scrolls by 2 * 0.25 = 0.5; the second passes false and must
    // not scroll. Counting both would give 1.
    EXPECT_EQ(0.5f, module.scrollOffset);
    module.ResetScroll();
    EXPECT_EQ(0.0f, module.scrollOffset);

    module.quality = 7;
    // Refilled so that the velocities of the two earlier updates are gone and the zero checked
    // below belongs to the next call.
    Spread(particles, 4);
    LogCapture log;
    module.Update(settings, particles, 0, 4, dt, true, 0.0f);
    // One message for the whole call, not one for each particle or axis.
    EXPECT_EQ(1, log.CountMessages("Unexpected number of dimensions passed to particle noise", kLogTypeError));
    EXPECT_EQ(Vector3f(0, 0, 0), Animated(particles, 0));
}

TEST(NoiseModuleTransfer, ChecksAndRoundTrips)
{
    NoiseModule stored;
    // These numbers lie outside what loading accepts, and reading brings them to the nearest
    // limit: frequency 0 to 0.0001, octaves 9 to 4, multiplier 2 to 1, scale 0.5 to 1, quality 5
    // to 2, and the strength 250000 to 100000.
    stored.frequency = 0.0f;
    stored.octaves = 9;
    stored.octaveMultiplier = 2.0f;
    stored.octaveScale = 0.5f;
    stored.quality = 5;
    stored.separateAxes = true;
    stored.damping = false;
    stored.remapEnabled = true;
    stored.strengthY.Reset(kMinMaxCurveConstant, 250000.0f);
    // The check runs for every reader, with its name in the messages to tell which one failed.
    particle_module_test::ReadThroughEveryReader(stored,
                                                 [](const NoiseModule& read, const char* reader)
                                                 {
                                                     EXPECT_EQ(0.0001f, read.frequency) << reader;
                                                     EXPECT_EQ(4, read.octaves) << reader;
                                                     EXPECT_EQ(1.0f, read.octaveMultiplier) << reader;
                                                     EXPECT_EQ(1.0f, read.octaveScale) << reader;
                                                     EXPECT_EQ(2, read.quality) << reader;
                                                     EXPECT_TRUE(read.separateAxes && read.remapEnabled) << reader;
                                                     EXPECT_FALSE(read.damping) << reader;
                                                     EXPECT_EQ(100000.0f, read.strengthY.GetScalar()) << reader;
                                                     EXPECT_NEAR(0.0f, read.remap.Evaluate(0.5f, 1.0f), 1e-6f);
                                                 });
    NoiseModulePropertyBindings bindings;
    EXPECT_EQ(12, bindings.GetCount());
    NoiseModule module;
    // A write through the table is not limited the way loading is: the frequency stays at 0, so
    // the update can meet values that the readers would have raised.
    bindings.SetFloatValue(module, bindings.FindIndex("NoiseModule.frequency"), 0.0f);
    EXPECT_EQ(0.0f, module.frequency);
    bindings.SetFloatValue(module, bindings.FindIndex("NoiseModule.damping"), 0.0f);
    EXPECT_FALSE(module.damping);
    // Octaves cannot be set through the table, and looking up an unknown name gives -1.
    EXPECT_EQ(-1, bindings.FindIndex("NoiseModule.octaves"));
}
} // namespace noise_module_tests
