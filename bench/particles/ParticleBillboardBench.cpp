// Billboard geometry of 100k view-aligned particles in the built-in vertex
// layout (items are vertices), against plain loops in the same run: one that
// writes the same whole vertices from the same inputs, and one that writes
// only four axis-aligned corners and the colour per particle.
//   ./build/bench/bench_particles --benchmark_filter=Billboard

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/ParticleSystem/ParticleBillboardKernels.h"

namespace
{
// Times the billboard kernel and two plain loops, each on its own freshly built BillboardInput
// with identical contents. Particle i owns vertices 4i to 4i+3 in all of them, so the rates are
// comparable per vertex. The whole-vertex loop also runs the kernel once after timing and reports
// an error if the results differ, which keeps the comparison honest when either side changes.
constexpr size_t kBillboardParticles = 100000;

// The context holds raw pointers into colors and sizes, so those vectors must not be resized after
// construction, and a copy of this struct would still point at the original's arrays.
struct BillboardInput
{
    BillboardInput()
    {
        // Room is reserved beyond the particle count, and the colour and size arrays get four
        // spare entries; the plain loops stop at the count and never read them.
        particles.Reserve(kBillboardParticles + 32);
        particles.Resize(kBillboardParticles);
        colors.assign(kBillboardParticles + 4, 0xFFFFFFFFu);
        sizes.assign(kBillboardParticles + 4, 1.0f);
        for (size_t i = 0; i < kBillboardParticles; ++i)
        {
            // Positions repeat every 97 particles: particle 98 gives 98 % 97 = 1, so it sits at
            // about (0.1, 0.2, 0.3).
            for (int a = 0; a < 3; ++a)
                particles.position[a][i] = float(i % 97) * 0.1f * float(a + 1);
            particles.rotation[2][i] = 0.0f;
            // Below 100, so the whole-vertex loop treats each particle as alive.
            particles.agePercent[i] = 10.0f;
            particles.randomSeed[i] = UInt32(i);
        }
        context.colors = colors.data();
        // Both size axes share one array, which makes the billboards square.
        context.sizes[0] = context.sizes[1] = sizes.data();
        vertices.resize(kBillboardParticles * 4);
    }
    ParticleBuffer particles;
    std::vector<UInt32> colors;
    std::vector<float> sizes;
    ParticleKernelContext context;
    std::vector<ParticleVertex> vertices;
};

void BM_BillboardKernel100k(benchmark::State& state)
{
    BillboardInput input;
    ParticleRenderJob job;
    for (auto _ : state)
    {
        WriteBillboardGeometry(input.vertices.data(), job, input.particles, input.context);
        benchmark::DoNotOptimize(input.vertices.data());
        // Makes the compiler treat the vertex writes as observed, so they can't be dropped between
        // iterations.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kBillboardParticles * 4));
}
BENCHMARK(BM_BillboardKernel100k);

// The same corners (centre -/+ half right, +/- half up) and colours, nothing
// else.
void BM_PlainBillboardLoop100k(benchmark::State& state)
{
    BillboardInput input;
    // Corners run top left, top right, bottom right, bottom left. A particle of size 1 at the
    // origin gets its first corner at (-0.5, 0.5).
    const float dx[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, dy[4] = {0.5f, 0.5f, -0.5f, -0.5f};
    for (auto _ : state)
    {
        for (size_t i = 0; i < kBillboardParticles; ++i)
            for (int c = 0; c < 4; ++c)
            {
                ParticleVertex& v = input.vertices[i * 4 + size_t(c)];
                v.position[0] = input.particles.position[0][i] + dx[c] * input.sizes[i];
                v.position[1] = input.particles.position[1][i] + dy[c] * input.sizes[i];
                v.position[2] = input.particles.position[2][i];
                v.color = input.colors[i];
            }
        benchmark::DoNotOptimize(input.vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kBillboardParticles * 4));
}
BENCHMARK(BM_PlainBillboardLoop100k);

// The kernel's whole vertex written by plain code: each centre through the
// system-to-world matrix, its view depth and the size clamp, the 2D rotation
// in the view's axes, four corners, the front normal, the colour and the
// default texture coordinates.
void BM_PlainBillboardVertices100k(benchmark::State& state)
{
    BillboardInput input;
    const ParticleRenderJob job;
    // Matrices are copied into plain arrays before timing, so the accessor calls stay out of the
    // loop.
    float m[3][4], r[3][3];
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 4; ++c)
            m[row][c] = job.systemToWorld.Get(row, c);
    const float rowScale[3] = {job.systemScale.x, job.systemScale.z, job.systemScale.y};
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c)
            r[row][c] = job.viewToWorld.Get(row, c) * rowScale[row];
    // Signs only, in the same corner order as the simpler loop; the half extents below carry the
    // size.
    const float signX[4] = {-1, 1, 1, -1}, signY[4] = {1, 1, -1, -1};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const ParticleBuffer& p = input.particles;
    for (auto _ : state)
    {
        for (size_t i = 0; i < kBillboardParticles; ++i)
        {
            const float x = p.position[0][i], y = p.position[1][i], z = p.position[2][i];
            const float wx = m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3];
            const float wy = m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3];
            const float wz = m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3];
            const float depth =
                job.viewDepthRow.x * x + job.viewDepthRow.y * y + job.viewDepthRow.z * z + job.viewDepthRow.w;
            const float sx = input.sizes[i], sy = input.sizes[i];
            // The floor avoids a division by zero below: with both sizes 0, the extents come out
            // as 0 / 1e-6 = 0.
            const float size = std::max(std::max(sx, sy), 1e-6f);
            // Both limits are linear in view depth. A negative minimum collapses the billboard to
            // zero size, while a negative maximum means no upper limit.
            const float minSize = job.minSizePerDepth * depth + job.minSizeOrtho;
            const float maxSize = job.maxSizePerDepth * depth + job.maxSizeOrtho;
            float half = minSize >= 0 ? std::max(size, minSize) * 0.5f : 0.0f;
            // The maximum is applied last and so wins over the minimum. With size 1, minimum 0.2
            // and maximum 0.5, half goes from 0.5 to 0.25.
            if (maxSize >= 0)
                half = std::min(half, maxSize * 0.5f);
            const bool alive = p.agePercent[i] < 100.0f;
            // Scaling by half / size keeps the aspect ratio: sizes 2 and 1 with half = 1 give
            // extents 1 and 0.5. A dead particle gets zero extents, so its four corners fall on
            // the centre and the vertex count stays fixed.
            const float hx = alive ? sx * half / size : 0.0f, hy = alive ? sy * half / size : 0.0f;
            const float angle = p.rotation[2][i], cosR = std::cos(angle), sinR = std::sin(angle);
            float ax[3], ay[3];
            for (int k = 0; k < 3; ++k)
            {
                // Turns the first two view axes by the particle's angle; at angle 0 they are
                // simply the first two columns of r.
                ax[k] = r[k][0] * cosR - r[k][1] * sinR;
                ay[k] = r[k][0] * sinR + r[k][1] * cosR;
            }
            const UInt32 color = input.colors[i];
            for (int c = 0; c < 4; ++c)
            {
                ParticleVertex& v = input.vertices[i * 4 + size_t(c)];
                const float a = signX[c] * hx, b = signY[c] * hy;
                v.position[0] = wx + ax[0] * a + ay[0] * b;
                v.position[1] = wy + ax[1] * a + ay[1] * b;
                v.position[2] = wz + ax[2] * a + ay[2] * b;
                v.normal[0] = job.normalFront.x;
                v.normal[1] = job.normalFront.y;
                v.normal[2] = job.normalFront.z;
                v.color = color;
                v.uv[0] = uv[c][0];
                v.uv[1] = uv[c][1];
            }
        }
        benchmark::DoNotOptimize(input.vertices.data());
        benchmark::ClobberMemory();
    }
    // The same work: the kernel's vertices for the same input match.
    std::vector<ParticleVertex> kernel(input.vertices.size());
    // Runs after the timed loop, so the check costs no measured time, and it needs the vertices
    // that loop left behind.
    WriteBillboardGeometry(kernel.data(), job, input.particles, input.context);
    for (size_t k = 0; k < kernel.size(); ++k)
    {
        const ParticleVertex &a = kernel[k], &b = input.vertices[k];
        // Colours, texture coordinates and normals are copied values and must match exactly.
        // Positions get a tolerance of 1e-4 because a different order of float operations can
        // round differently.
        bool same = a.color == b.color && a.uv[0] == b.uv[0] && a.uv[1] == b.uv[1];
        for (int c = 0; c < 3; ++c)
            same = same && std::fabs(a.position[c] - b.position[c]) <= 1e-4f && a.normal[c] == b.normal[c];
        if (!same)
        {
            // Marks the whole benchmark as failed; one differing vertex is enough, so the scan
            // stops there.
            state.SkipWithError("the plain loop's vertices differ from the kernel's");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kBillboardParticles * 4));
}
BENCHMARK(BM_PlainBillboardVertices100k);
} // namespace
