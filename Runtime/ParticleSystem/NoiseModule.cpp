/*
 * Adds a swirling noise velocity to particles. Update advances the scroll offset, derives three
 * seed-based offsets, splits the particle range into jobs and waits for them. Each job's RunRange
 * samples three fractal noise fields per particle, takes the curl of their partial derivatives,
 * optionally remaps it, and adds it to animatedVelocity scaled by strength. Jobs share the module
 * and settings read-only and write to separate particle indices, so scrollOffset has to be final
 * before they start.
 */
#include "Runtime/ParticleSystem/NoiseModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/StoredParticleValues.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/math/ImprovedNoisePermutation.h"

namespace noise_module_detail
{
struct Tables
{
    // The 256 entries are stored twice so that chained lookups need no masking: the largest index
    // is a table value of 255 plus a cell of 255 plus a corner step of 1, which is 511.
    UInt8 p[512];
    Tables()
    {
        for (int i = 0; i < 512; ++i)
            p[i] = kImprovedNoisePermutation[i & 255];
    }
};
const Tables& GetTables()
{
    // A function-local static is built once even if several jobs get here together.
    static const Tables tables;
    return tables;
}

// One over the square root of two, which gives the diagonal gradients the same unit length as the
// axis ones.
constexpr float kS = 0.70710677f;
constexpr float kGradients2[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {kS, kS}, {-kS, kS}, {kS, -kS}, {-kS, -kS}};
// The last four rows repeat earlier ones, filling the table to 16 so that a hash can be masked
// with 15.
constexpr float kGradients3[16][3] = {{1, 1, 0},  {-1, 1, 0},  {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                                      {1, 0, -1}, {-1, 0, -1}, {0, 1, 1},  {0, -1, 1},  {0, 1, -1}, {0, -1, -1},
                                      {1, 1, 0},  {-1, 1, 0},  {0, -1, 1}, {0, -1, -1}};

// Runs from 0 to 1 with zero slope at both ends, which lets the noise derivatives meet without a
// jump at cell borders. FadeDerivative must stay its exact derivative, since the partials below
// are analytic.
float Fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}
float FadeDerivative(float t)
{
    return 30.0f * t * t * (t * (t - 2.0f) + 1.0f);
}

// Cell index (masked to 255) and fraction of coordinate c at frequency f.
void Cell(float c, float f, int& index, float& fraction)
{
    const float p = c * f;
    const float cell = std::floor(p);
    // Floor rather than truncation keeps the fraction non-negative for negative positions: p =
    // -0.25 gives cell -1, fraction 0.75 and wrapped index 255.
    fraction = p - cell;
    // The cell can be anything a position gives: wrap without the int
    // conversion's range limit.
    const float wrapped = cell - 256.0f * std::floor(cell / 256.0f);
    // A NaN or infinite position fails the comparison and gets index 0, which keeps the table
    // lookups in bounds.
    index = wrapped >= 0.0f && wrapped < 256.0f ? int(wrapped) & 255 : 0;
}

void Noise1D(float x, float f, float out[2])
{
    const UInt8* P = GetTables().p;
    int i;
    float u;
    Cell(x, f, i, u);
    const float g0 = (P[i] & 1) ? -1.0f : 1.0f, g1 = (P[i + 1] & 1) ? -1.0f : 1.0f;
    const float a = g0 * u, b = g1 * (u - 1.0f), s = Fade(u);
    // The product rule applied to a + s * (b - a), where a and b have slopes g0 and g1 and s has
    // slope FadeDerivative(u).
    const float dn = g0 + FadeDerivative(u) * (b - a) + s * (g1 - g0);
    // The factor f is the chain rule for x * f. The 2 scales the noise itself: with g0 = 1 and g1
    // = -1 both terms are 0.5 at mid-cell, so the scaled value there is 1.
    out[0] = 2.0f * f * dn;
    out[1] = 0.0f;
}

void Noise2D(float x, float y, float f, float out[2])
{
    const UInt8* P = GetTables().p;
    int i, j;
    float u, v;
    Cell(x, f, i, u);
    Cell(y, f, j, v);
    const auto corner = [&](int di, int dj, float& dot, float& gx, float& gy)
    {
        // Hashes x first, then y, and keeps three bits to choose among the eight gradients, so
        // neighbouring cells agree on the corners they share.
        const float* g = kGradients2[P[P[i + di] + j + dj] & 7];
        gx = g[0];
        gy = g[1];
        dot = gx * (u - float(di)) + gy * (v - float(dj));
    };
    float n00, n10, n01, n11, gx00, gy00, gx10, gy10, gx01, gy01, gx11, gy11;
    corner(0, 0, n00, gx00, gy00);
    corner(1, 0, n10, gx10, gy10);
    corner(0, 1, n01, gx01, gy01);
    corner(1, 1, n11, gx11, gy11);
    const float su = Fade(u), sv = Fade(v), du = FadeDerivative(u), dv = FadeDerivative(v);
    // n = lerp(lerp(n00, n10, su), lerp(n01, n11, su), sv)
    const float nx0 = n00 + su * (n10 - n00), nx1 = n01 + su * (n11 - n01);
    // The du term is there because su depends on u. The y partials take their matching dv term
    // only in the second interpolation, where sv comes in.
    const float dx0 = gx00 + su * (gx10 - gx00) + du * (n10 - n00);
    const float dx1 = gx01 + su * (gx11 - gx01) + du * (n11 - n01);
    const float dy0 = gy00 + su * (gy10 - gy00), dy1 = gy01 + su * (gy11 - gy01);
    const float dndx = dx0 + sv * (dx1 - dx0);
    const float dndy = dy0 + sv * (dy1 - dy0) + dv * (nx1 - nx0);
    // At the cell centre a diagonal gradient gives a corner value of at most 0.7071, which the
    // square root of two brings to 1.
    out[0] = 1.4142135f * f * dndx;
    out[1] = 1.4142135f * f * dndy;
}

// Writes the partials along x and y only; z takes part in the corner values and the blend weights,
// so no derivative of sw is needed.
void Noise3D(float x, float y, float z, float f, float out[2])
{
    const UInt8* P = GetTables().p;
    int i, j, k;
    float u, v, w;
    Cell(x, f, i, u);
    Cell(y, f, j, v);
    Cell(z, f, k, w);
    float n[2][2][2], gx[2][2][2], gy[2][2][2];
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
            for (int c = 0; c < 2; ++c)
            {
                const float* g = kGradients3[P[P[P[i + a] + j + b] + k + c] & 15];
                gx[a][b][c] = g[0];
                gy[a][b][c] = g[1];
                n[a][b][c] = g[0] * (u - float(a)) + g[1] * (v - float(b)) + g[2] * (w - float(c));
            }
    const float su = Fade(u), sv = Fade(v), sw = Fade(w), du = FadeDerivative(u), dv = FadeDerivative(v);
    // Interpolate along x, then y, then z, carrying both partials.
    float nx[2][2], dxx[2][2], dyx[2][2];
    for (int b = 0; b < 2; ++b)
        for (int c = 0; c < 2; ++c)
        {
            nx[b][c] = n[0][b][c] + su * (n[1][b][c] - n[0][b][c]);
            dxx[b][c] = gx[0][b][c] + su * (gx[1][b][c] - gx[0][b][c]) + du * (n[1][b][c] - n[0][b][c]);
            dyx[b][c] = gy[0][b][c] + su * (gy[1][b][c] - gy[0][b][c]);
        }
    float nxy[2], dxy[2], dyy[2];
    for (int c = 0; c < 2; ++c)
    {
        nxy[c] = nx[0][c] + sv * (nx[1][c] - nx[0][c]);
        dxy[c] = dxx[0][c] + sv * (dxx[1][c] - dxx[0][c]);
        dyy[c] = dyx[0][c] + sv * (dyx[1][c] - dyx[0][c]) + dv * (nx[1][c] - nx[0][c]);
    }
    (void)nxy;
    // A gradient with two unit components already reaches 1 at the cell centre, so only the
    // chain-rule factor f is applied.
    out[0] = f * (dxy[0] + sw * (dxy[1] - dxy[0]));
    out[1] = f * (dyy[0] + sw * (dyy[1] - dyy[0]));
}

using Entry = ParticleModulePropertyBindings<NoiseModule>::Entry;
// Curves are bound by their scalars, not their keys. The separate axes, octaves, quality and remap
// switches have no entry here.
const Entry kProperties[] = {
    PARTICLE_MODULE_PROPERTY(NoiseModule, "NoiseModule.enabled", kBool, m.EnabledFlag()),
    PARTICLE_MODULE_PROPERTY(NoiseModule, "NoiseModule.strength.scalar", kCurveScalar, m.strength),
    PARTICLE_MODULE_PROPERTY(NoiseModule, "NoiseModule.strengthY.scalar", kCurveScalar, m.strengthY),
    PARTICLE_MODULE_PROPERTY(NoiseModule, "NoiseModule.strengthZ.scalar", kCurveScalar, m.strengthZ),
    PARTICLE_MODULE_PROPERTY(NoiseModule, "NoiseModule.frequency", kFloat, m.frequency),
    PARTICLE_MODULE_PROPERTY(NoiseModule, "NoiseModule.damping", kBool, m.damping),
    PARTICLE_MODULE_PROPERTY(NoiseModule, "NoiseModule.octaveMultiplier", kFloat, m.octaveMultiplier),
    PARTICLE_MODULE_PROPERTY(NoiseModule, "NoiseModule.octaveScale", kFloat, m.octaveScale),
    PARTICLE_MODULE_PROPERTY(NoiseModule, "NoiseModule.scrollSpeed.scalar", kCurveScalar, m.scrollSpeed),
    PARTICLE_MODULE_PROPERTY(NoiseModule, "NoiseModule.remap.scalar", kCurveScalar, m.remap),
    PARTICLE_MODULE_PROPERTY(NoiseModule, "NoiseModule.remapY.scalar", kCurveScalar, m.remapY),
    PARTICLE_MODULE_PROPERTY(NoiseModule, "NoiseModule.remapZ.scalar", kCurveScalar, m.remapZ),
};

void ClampScalar(MinMaxCurve& curve)
{
    curve.SetScalar(std::clamp(curve.GetScalar(), -100000.0f, 100000.0f));
    // The cache has to be refreshed after the scalar changes.
    curve.UpdatePolynomialCache();
}

void ResetRemap(MinMaxCurve& curve)
{
    curve.Reset(kMinMaxCurveCurve, 1.0f);
    // The straight line from -1 to 1: no change inside the range.
    const AnimationCurve::Keyframe line[2] = {AnimationCurve::Keyframe(0.0f, -1.0f, 2.0f, 2.0f),
                                              AnimationCurve::Keyframe(1.0f, 1.0f, 2.0f, 2.0f)};
    // The slope of 2 is the rise from -1 to 1 over a width of 1. Keys are replaced directly, so
    // the curve's own cache is invalidated before the polynomial one is rebuilt from it.
    AnimationCurve& c = curve.GetMaxCurve().curve;
    c.Assign(line, line + 2);
    c.InvalidateCache();
    curve.UpdatePolynomialCache();
}
} // namespace noise_module_detail

// The pointer covers all 512 entries and stays valid for the program's life; the caller doesn't
// own it.
const UInt8* GetParticleNoisePermutation()
{
    return noise_module_detail::GetTables().p;
}

NoiseModule::NoiseModule() : ParticleSystemModule(false)
{
    Reset();
}

void NoiseModule::Reset()
{
    enabled = false;
    strength.Reset(kMinMaxCurveConstant, 1.0f);
    strengthY.Reset(kMinMaxCurveConstant, 1.0f);
    strengthZ.Reset(kMinMaxCurveConstant, 1.0f);
    separateAxes = false;
    frequency = 0.5f;
    damping = true;
    octaves = 1;
    octaveMultiplier = 0.5f;
    octaveScale = 2.0f;
    // Quality is the noise dimension minus one, so 2 means three-dimensional noise.
    quality = 2;
    scrollSpeed.Reset(kMinMaxCurveConstant, 0.0f);
    for (MinMaxCurve* curve : {&remap, &remapY, &remapZ})
        noise_module_detail::ResetRemap(*curve);
    remapEnabled = false;
    scrollOffset = 0.0f;
}

void NoiseModule::CheckConsistency()
{
    // NaN passes the clamps below.
    using namespace particle_stored_values;
    NotNaNConstants(strength, 1.0f, "NoiseModule.strength");
    NotNaNConstants(strengthY, 1.0f, "NoiseModule.strengthY");
    NotNaNConstants(strengthZ, 1.0f, "NoiseModule.strengthZ");
    NotNaNConstants(scrollSpeed, 0.0f, "NoiseModule.scrollSpeed");
    NotNaNConstants(remap, 1.0f, "NoiseModule.remap");
    NotNaNConstants(remapY, 1.0f, "NoiseModule.remapY");
    NotNaNConstants(remapZ, 1.0f, "NoiseModule.remapZ");
    frequency = NotNaN(frequency, 0.5f, "NoiseModule.frequency");
    octaveMultiplier = NotNaN(octaveMultiplier, 0.5f, "NoiseModule.octaveMultiplier");
    octaveScale = NotNaN(octaveScale, 2.0f, "NoiseModule.octaveScale");
    for (MinMaxCurve* curve : {&strength, &strengthY, &strengthZ, &scrollSpeed, &remap, &remapY, &remapZ})
        noise_module_detail::ClampScalar(*curve);
    // The lower bound keeps the frequency positive, because RunRange divides by it.
    frequency = frequency < 0.0001f ? 0.0001f : std::min(frequency, 100000.0f);
    octaves = std::clamp(octaves, SInt32(1), SInt32(4));
    // The first layer weighs 1, so a multiplier that isn't negative keeps the sum of weights at 1
    // or more in FractalDerivatives.
    octaveMultiplier = octaveMultiplier < 0.0f ? 0.0f : std::min(octaveMultiplier, 1.0f);
    octaveScale = octaveScale < 1.0f ? 1.0f : std::min(octaveScale, 4.0f);
    quality = std::clamp(quality, SInt32(0), SInt32(2));
}

size_t NoiseModule::CountJobs(size_t from, size_t to)
{
    // Unsigned subtraction would wrap for a reversed range, so that counts as empty and yields no
    // jobs.
    const size_t n = to > from ? to - from : 0;
    return (n + kParticlesPerJob - 1) / kParticlesPerJob;
}

NoiseModule::JobRange NoiseModule::GetJobRange(size_t from, size_t to, size_t job)
{
    const size_t jobs = CountJobs(from, to);
    if (jobs == 0)
        return JobRange{from, from};
    const size_t n = to - from;
    // The even share is rounded up, then up again to a multiple of four, so job borders fall on
    // whole blocks counted from the start. Nine particles over two jobs share 5, rounded to 8,
    // giving [0, 8) and [8, 9). The clamps to the end can leave a late job empty.
    const size_t size = ((n + jobs - 1) / jobs + 3) & ~size_t(3);
    const size_t begin = std::min(to, from + job * size);
    return JobRange{begin, std::min(to, begin + size)};
}

// Returns the weighted mean of the layers' derivatives for the first two inputs. With two octaves,
// a multiplier of 0.5 and a scale of 2, the layers run at f and 2f with weights 1 and 0.5, and the
// sum is divided by 1.5.
void NoiseModule::FractalDerivatives(int dimensions, const float input[3], float out[2]) const
{
    // Limits are applied again here and to the octaves because scripts and animation can change
    // values after CheckConsistency.
    const float f = std::max(frequency, 0.00001f);
    float layerFrequency = f, weight = 1.0f, total = 0.0f;
    out[0] = out[1] = 0.0f;
    const int layers = std::clamp(octaves, SInt32(1), SInt32(4));
    for (int layer = 0; layer < layers; ++layer)
    {
        float d[2];
        if (dimensions == 1)
            noise_module_detail::Noise1D(input[0], layerFrequency, d);
        else if (dimensions == 2)
            noise_module_detail::Noise2D(input[0], input[1], layerFrequency, d);
        else
            noise_module_detail::Noise3D(input[0], input[1], input[2], layerFrequency, d);
        out[0] += weight * d[0];
        out[1] += weight * d[1];
        total += weight;
        layerFrequency *= octaveScale;
        weight *= octaveMultiplier;
    }
    // Layers whose weights cancel (a negative multiplier from a script or an
    // animation; loaded data keeps it in [0, 1]) have no mean: no noise.
    if (total == 0.0f)
    {
        out[0] = out[1] = 0.0f;
        return;
    }
    out[0] /= total;
    out[1] /= total;
}

// Borrows its pointers and copies the offsets; the job array and everything it points to must
// outlive the jobs.
struct NoiseModule::Job
{
    const NoiseModule* module;
    const ParticleSystemSettings* settings;
    ParticleBuffer* particles;
    size_t from, to;
    float offsets[3];
};

void NoiseModule::RunJob(void* userData, unsigned index)
{
    // The user data is the start of the whole job array, so a direct call and a scheduled one work
    // alike.
    const Job& job = static_cast<const Job*>(userData)[index];
    job.module->RunRange(*job.settings, *job.particles, job.from, job.to, job.offsets);
}

void NoiseModule::Update(const ParticleSystemSettings& settings, ParticleBuffer& particles, size_t from, size_t to,
                         const float deltaTime[4], bool fullStep, float time)
{
    // Scrolling comes before the early returns, so the field keeps moving while there are no
    // particles. Partial steps reuse the current offset.
    if (fullStep)
        scrollOffset += deltaTime[0] * scrollSpeed.Evaluate(time / settings.lengthInSec, 1.0f);
    if (quality < 0 || quality > 2)
    {
        ErrorString("Unexpected number of dimensions passed to particle noise");
        return;
    }
    to = std::min(to, particles.GetCount());
    const size_t jobs = CountJobs(from, to);
    if (jobs == 0)
        return;
    XorshiftRandom random;
    // Reseeding with the same seed gives the same three offsets at each update. Carrying the
    // generator's state over would make the field jump between updates.
    random.Seed(UInt32(settings.randomSeed));
    float offsets[3];
    for (float& o : offsets)
        o = random.GetFloat();
    // Small job lists stay on the stack.
    constexpr size_t kInlineJobs = 16;
    Job inlineJobs[kInlineJobs];
    dynamic_array<Job> heapJobs(kMemTempAlloc);
    Job* list = inlineJobs;
    if (jobs > kInlineJobs)
    {
        // The elements start uninitialised, and the loop below assigns each of them before a job
        // can read it.
        heapJobs.resize_uninitialized(jobs);
        list = heapJobs.data();
    }
    for (size_t i = 0; i < jobs; ++i)
    {
        const JobRange range = GetJobRange(from, to, i);
        list[i] = Job{this, &settings, &particles, range.from, range.to, {offsets[0], offsets[1], offsets[2]}};
    }
    if (jobs == 1)
    {
        // A single range runs on the calling thread, with no scheduling cost.
        RunJob(list, 0);
        return;
    }
    JobFence fence;
    ScheduleJobForEach(fence, &NoiseModule::RunJob, list, int(jobs), nullptr, kJobScheduleImmediate);
    // The job list is a local or temporary buffer, so the wait has to finish before this function
    // returns.
    SyncJobFence(fence);
}

void NoiseModule::RunRange(const ParticleSystemSettings&, ParticleBuffer& particles, size_t from, size_t to,
                           const float offsets[3]) const
{
    const int dimensions = int(quality) + 1;
    const float f = std::max(frequency, 0.00001f);
    // The noise derivatives grow in proportion to f, so damping divides that back out: at f = 0.5
    // the factor is 2, and raising the frequency makes finer swirls without faster particles.
    const float strengthFactor = damping ? 1.0f / f : 1.0f;
    const float S = scrollOffset;
    // Without separate axes the x curve serves all three, as it does for strength below.
    const MinMaxCurve* remaps[3] = {&remap, separateAxes ? &remapY : &remap, separateAxes ? &remapZ : &remap};
    for (size_t block = from; block < to; block += 4)
        for (size_t k = 0; k < 4 && block + k < to; ++k)
        {
            const size_t i = block + k;
            const float a = particles.agePercent[i] * 0.01f;
            float r[3];
            // The draws depend on the particle's own seed and the noise stream, so its place
            // between random strength curves doesn't depend on job layout.
            ParticleRandomDraws(particles.randomSeed[i], kParticleStreamNoise, r, 3);
            float s[3];
            s[0] = strength.Evaluate(a, r[0]);
            s[1] = separateAxes ? strengthY.Evaluate(a, r[1]) : s[0];
            s[2] = separateAxes ? strengthZ.Evaluate(a, r[2]) : s[0];
            const float x = particles.position[0][i] + 100.0f * offsets[0];
            const float y = particles.position[1][i] + 100.0f * offsets[1];
            const float z = particles.position[2][i] + 100.0f * offsets[2];
            // Inputs are ordered so that the two returned partials are the ones the curl needs: A
            // gives d/dz and d/dy, B gives d/dx and d/dz, C gives d/dy and d/dx. The scroll sits
            // in the first input, so it still works when lower qualities ignore the later ones.
            const float inA[3] = {S + z, y, x}, inB[3] = {S + x + 100.0f, z, y}, inC[3] = {S + y, x + 100.0f, z};
            float A[2], B[2], C[2];
            FractalDerivatives(dimensions, inA, A);
            FractalDerivatives(dimensions, inB, B);
            FractalDerivatives(dimensions, inC, C);
            // This is the curl of the field (A, B, C), which has no divergence, so particles swirl
            // instead of bunching up. One-dimensional noise returns zero second partials, leaving
            // C[0], A[0] and B[0].
            float v[3] = {C[0] - B[1], A[0] - C[1], B[0] - A[1]};
            if (remapEnabled)
                for (int axis = 0; axis < 3; ++axis)
                {
                    // Maps [-2f, 2f] to [0, 1] for the curve, and the next line scales the result
                    // back. With f = 0.5 and v = 0.5, t is 0.75; the default line gives 0.5, and
                    // times 2f that is 0.5 again. Larger speeds clamp to the curve's ends.
                    const float t = std::clamp(v[axis] * (0.5f / f) * 0.5f + 0.5f, 0.0f, 1.0f);
                    v[axis] = remaps[axis]->Evaluate(t, 1.0f) * 2.0f * f;
                }
            for (int axis = 0; axis < 3; ++axis)
                particles.animatedVelocity[axis][i] += s[axis] * strengthFactor * v[axis];
        }
}

NoiseModulePropertyBindings::NoiseModulePropertyBindings()
    : ParticleModulePropertyBindings<NoiseModule>(noise_module_detail::kProperties)
{
}
