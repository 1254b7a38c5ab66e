// One cloth frame of a 32 x 32 particle sheet hanging from its top row
// (PxCloth::simulate: integration, stretch and bending constraints, motion
// constraints, one collision sphere), against a plain loop over flat arrays
// that integrates and constrains the same particles with the same
// constraints and the same iteration count.
//   ./build-release/bench/bench_dynamics --benchmark_filter=Cloth

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics/PxCloth.h"

namespace ClothBenchDetail
{
using namespace physx;
// Times a 1/60 s cloth frame on one sheet, solved by PxCloth and by a hand-written position-based
// solver. Both sides take their particles from MakeSheet and their constraints from MakeFabric,
// and both collide with kSphere. The plain loop copies the fabric's constraints into flat arrays,
// then integrates, solves and clamps in substeps. Neither side resets the sheet between
// iterations, so each frame continues from the pose the last one left.
constexpr int kSide = 32;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kFrequency = 120.0f;

// particles and motion run in parallel: entry i of both describes the same particle. triangles
// holds three particle indices per triangle.
struct SheetData
{
    std::vector<PxClothParticle> particles;
    std::vector<PxU16> triangles;
    std::vector<PxClothParticleMotionConstraint> motion;
};

// Particles are stored row by row, so particle (r, c) has index r * kSide + c. The sheet starts
// flat in the XZ plane, 1.55 on a side, and swings down from there.
SheetData MakeSheet()
{
    SheetData sheet;
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c)
        {
            PxClothParticle p;
            p.pos = PxVec3(0.05f * c, 0, 0.05f * r);
            // An inverse weight of zero means infinite mass, which pins row 0 in place.
            p.invWeight = r == 0 ? 0.0f : 1.0f;
            sheet.particles.push_back(p);
            PxClothParticleMotionConstraint m;
            m.pos = p.pos;
            // A last-row particle swinging from z = 1.55 to straight below the pinned row ends
            // about 2.19 from its start, so this limit is tested without pulling such a swing
            // back.
            m.radius = 3.0f;
            sheet.motion.push_back(m);
        }
    for (int r = 0; r + 1 < kSide; ++r)
        for (int c = 0; c + 1 < kSide; ++c)
        {
            // The highest index is 1023, which fits 16 bits. Each cell gives two triangles of the
            // same winding that share a diagonal: cell 0 gives 0, 1, 32 and 1, 33, 32.
            const PxU16 i = static_cast<PxU16>(r * kSide + c);
            const PxU16 quad[6] = {i,
                                   static_cast<PxU16>(i + 1),
                                   static_cast<PxU16>(i + kSide),
                                   static_cast<PxU16>(i + 1),
                                   static_cast<PxU16>(i + kSide + 1),
                                   static_cast<PxU16>(i + kSide)};
            sheet.triangles.insert(sheet.triangles.end(), quad, quad + 6);
        }
    return sheet;
}

// The descriptor points into the sheet's own vectors, so the sheet must outlive the create call.
// The caller releases the returned fabric.
PxClothFabric* MakeFabric(const SheetData& sheet)
{
    PxClothMeshDesc desc;
    desc.points = sheet.particles.data();
    // The stride is the whole particle, so that stepping from one position to the next skips the
    // inverse weight.
    desc.pointStride = sizeof(PxClothParticle);
    desc.pointCount = static_cast<PxU32>(sheet.particles.size());
    desc.triangles = sheet.triangles.data();
    desc.triangleStride = 3 * sizeof(PxU16);
    desc.triangleCount = static_cast<PxU32>(sheet.triangles.size() / 3);
    return PxClothFabricCreate(nullptr, desc, PxVec3(0, -1, 0));
}

// The centre lies about 1.28 from the pinned edge, less than the sheet's 1.55 length, so the
// swinging sheet meets the sphere.
const PxClothCollisionSphere kSphere{PxVec3(0.8f, -1.0f, 0.8f), 0.4f};
} // namespace ClothBenchDetail

static void BM_ClothFrame32x32(benchmark::State& state)
{
    using namespace ClothBenchDetail;
    SheetData sheet = MakeSheet();
    PxClothFabric* fabric = MakeFabric(sheet);
    PxCloth* cloth = PxCloth::create(PxTransform(), *fabric, sheet.particles.data());
    cloth->setSolverFrequency(kFrequency);
    cloth->setDampingCoefficient(PxVec3(0.1f, 0.1f, 0.1f));
    cloth->setMotionConstraints(sheet.motion.data());
    cloth->setCollisionSpheres(&kSphere, 1);
    const PxVec3 gravity(0, -9.81f, 0);
    for (auto _ : state)
    {
        cloth->simulate(kDt, gravity);
        benchmark::ClobberMemory();
    }
    // The cloth goes before the fabric it was created from.
    cloth->release();
    fabric->release();
}
BENCHMARK(BM_ClothFrame32x32);

static void BM_ClothPlainLoop32x32(benchmark::State& state)
{
    using namespace ClothBenchDetail;
    SheetData sheet = MakeSheet();
    PxClothFabric* fabric = MakeFabric(sheet);
    // The constraints are copied by value, so the fabric can be released before the loop.
    const std::vector<PxClothFabric::Constraint> stretch = fabric->getPhase(PxClothFabricPhaseType::eVERTICAL);
    const std::vector<PxClothFabric::Constraint> bending = fabric->getPhase(PxClothFabricPhaseType::eBENDING);
    fabric->release();
    const size_t n = sheet.particles.size();
    // x is the current position, px the previous one, mx and mr the centre and radius of the
    // motion limit. Starting with px equal to x means zero initial velocity.
    std::vector<float> x(n * 3), px(n * 3), w(n), mx(n * 3), mr(n);
    for (size_t i = 0; i < n; ++i)
    {
        x[i * 3] = px[i * 3] = mx[i * 3] = sheet.particles[i].pos.x;
        x[i * 3 + 1] = px[i * 3 + 1] = mx[i * 3 + 1] = sheet.particles[i].pos.y;
        x[i * 3 + 2] = px[i * 3 + 2] = mx[i * 3 + 2] = sheet.particles[i].pos.z;
        w[i] = sheet.particles[i].invWeight;
        mr[i] = sheet.motion[i].radius;
    }
    // ceil(1/60 * 120) = 2 substeps, each with h = 1/120 s.
    const int iterations = static_cast<int>(std::ceil(kDt * kFrequency));
    const float h = kDt / iterations, keep = 0.9f, g = -9.81f * h * h;
    auto solve = [&](const std::vector<PxClothFabric::Constraint>& constraints)
    {
        for (const PxClothFabric::Constraint& c : constraints)
        {
            // Two pinned ends leave nothing to move, and skipping them avoids dividing by zero
            // below.
            const float wsum = w[c.a] + w[c.b];
            if (wsum <= 0)
                continue;
            float* a = &x[c.a * 3];
            float* b = &x[c.b * 3];
            const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
            const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (length < 1e-12f)
                continue;
            // The error is shared by inverse weight. With rest length 0.05, length 0.06 and both
            // weights 1, each end moves 0.005; if one end is pinned, the other moves the full
            // 0.01. Positions change in place, so later constraints see earlier corrections.
            const float s = (length - c.restLength) / (length * wsum);
            a[0] += dx * s * w[c.a], a[1] += dy * s * w[c.a], a[2] += dz * s * w[c.a];
            b[0] -= dx * s * w[c.b], b[1] -= dy * s * w[c.b], b[2] -= dz * s * w[c.b];
        }
    };
    auto pushOut = [](float* p, const PxVec3& c, float r)
    {
        const float dx = p[0] - c.x, dy = p[1] - c.y, dz = p[2] - c.z;
        const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (length >= r || length < 1e-12f)
            return;
        const float s = r / length;
        p[0] = c.x + dx * s, p[1] = c.y + dy * s, p[2] = c.z + dz * s;
    };
    for (auto _ : state)
    {
        for (int it = 0; it < iterations; ++it)
        {
            for (size_t i = 0; i < n; ++i)
            {
                if (w[i] <= 0)
                    continue;
                for (int k = 0; k < 3; ++k)
                {
                    // Velocity is implied by the last displacement, so px must take the old x
                    // before x advances. Corrections made after this step feed into the next
                    // substep's velocity.
                    const float v = x[i * 3 + k] - px[i * 3 + k];
                    px[i * 3 + k] = x[i * 3 + k];
                    x[i * 3 + k] += v * keep + (k == 1 ? g : 0.0f);
                }
            }
            solve(stretch);
            solve(bending);
            for (size_t i = 0; i < n; ++i)
            {
                if (w[i] <= 0)
                    continue;
                float* p = &x[i * 3];
                const float dx = p[0] - mx[i * 3], dy = p[1] - mx[i * 3 + 1], dz = p[2] - mx[i * 3 + 2];
                const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
                if (length > mr[i])
                {
                    const float s = mr[i] / length;
                    p[0] = mx[i * 3] + dx * s, p[1] = mx[i * 3 + 1] + dy * s, p[2] = mx[i * 3 + 2] + dz * s;
                }
                // The sphere is applied last, so its push-out has the final say over the stretch,
                // bending and motion limits in a substep.
                pushOut(p, kSphere.pos, kSphere.radius);
            }
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClothPlainLoop32x32);
