#include "Runtime/ParticleSystem/ParticleBillboardKernels.h"

#include <algorithm>
#include <cmath>

#include "Runtime/ParticleSystem/ParticleFastMath.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

namespace particle_billboard_detail
{
namespace fm = particle_fast_math;

// The per-particle flip streams of the texture sheet.
constexpr UInt32 kFlipUStream = 0x294FB5C7u;
constexpr UInt32 kFlipVStream = 0x00D4CB82u;

// Corner -> source UV corner for (flip u, flip v).
const int kCornerRemap[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1}};
const float kDefaultUV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};

Vector3f Column(const Matrix3x3f& m, int c)
{
    return Vector3f(m.Get(0, c), m.Get(1, c), m.Get(2, c));
}

// The alignment rotation with its rows scaled by the system's x, z and y.
Matrix3x3f AlignmentRotation(const ParticleRenderJob& job)
{
    Matrix3x3f a = Matrix3x3f::identity;
    if (job.renderAlignment == kParticleAlignLocal)
        a = job.systemRotation;
    else if (job.renderAlignment != kParticleAlignWorld)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                a.Get(r, c) = job.viewToWorld.Get(r, c);
    const float rowScale[3] = {job.systemScale.x, job.systemScale.z, job.systemScale.y};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            a.Get(r, c) *= rowScale[r];
    return a;
}

// v / |v| through the refined estimate; the zero vector for |v|^2 <= 1e-5.
Vector3f UnitOrZero(const Vector3f& v)
{
    const float sq = Dot(v, v);
    return sq > 0.00001f ? v * (1.0f / std::sqrt(sq)) : Vector3f(0, 0, 0);
}

void Store(float* out, const Vector3f& v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
} // namespace particle_billboard_detail

template <bool kPivot>
void BillboardKernel(ParticleVertex* destination, const ParticleRenderJob& job, const ParticleBuffer& particles,
                     const ParticleKernelContext& context)
{
    using namespace particle_billboard_detail;
    const size_t count = particles.GetCount();
    if (count == 0)
        return;
    const size_t padded = (count + 3) & ~size_t(3);
    const Matrix3x3f R = AlignmentRotation(job);
    const Vector3f r0 = Column(R, 0), r1 = Column(R, 1), r2 = Column(R, 2);
    const bool sheet = (job.renderFlags & kParticleRenderSheetFrames) != 0 && context.sheetFrames != nullptr;
    const bool sheetUV0 = sheet && (job.renderFlags & (1u << kParticleRenderUVMaskShift)) != 0;
    const bool flip = (job.renderFlags & kParticleRenderRandomFlip) != 0;
    const float tilesX = float(job.renderFlags & kParticleRenderTilesXMask);
    const float w = job.normalCornerScale;
    const Vector3f& front = job.normalFront;
    // The arrays hold the padded count; lanes past the count repeat the last.
    const size_t last = count - 1;
    // Raw views of the arrays, read once per particle.
    const float* px0 = particles.position[0].data();
    const float* px1 = particles.position[1].data();
    const float* px2 = particles.position[2].data();
    const float* rotations = particles.rotation[2].empty() ? nullptr : particles.rotation[2].data();
    const float* ages = particles.agePercent.data();
    const float* sizesX = context.sizes[0];
    const float* sizesY = context.sizes[1] != nullptr ? context.sizes[1] : context.sizes[0];
    const bool cornerNormals = w != 0.0f;
    for (size_t v = 0; v < padded; ++v)
    {
        size_t i = context.order != nullptr ? context.order[v].index : std::min(v, last);
        i = std::min(i, last);
        const Vector3f p(px0[i], px1[i], px2[i]);
        const Vector3f W = job.systemToWorld.MultiplyPoint3(p);
        const float depth =
            job.viewDepthRow.x * p.x + job.viewDepthRow.y * p.y + job.viewDepthRow.z * p.z + job.viewDepthRow.w;
        const float sizeX = sizesX[i];
        const float sizeY = sizesY[i];
        const float s = std::max({sizeX, sizeY, 1e-6f});
        const float minS = job.minSizePerDepth * depth + job.minSizeOrtho;
        const float maxS = job.maxSizePerDepth * depth + job.maxSizeOrtho;
        float half = minS >= 0.0f ? std::max(s, minS) * 0.5f : 0.0f;
        if (maxS >= 0.0f)
            half = std::min(half, maxS * 0.5f);
        const float k = half / s;
        float hx = sizeX * k, hy = sizeY * k;
        if (!(ages[i] < 100.0f))
            hx = hy = 0.0f;
        float px = 0.0f, py = 0.0f, pz = 0.0f;
        if constexpr (kPivot)
        {
            px = job.pivot.x * sizeX;
            py = job.pivot.y * sizeY;
            pz = job.pivot.z * sizeX;
        }
        const float rot = rotations != nullptr ? rotations[i] : 0.0f;
        const float c = fm::Cos(rot), sn = fm::Sin(rot);
        const Vector3f X = r0 * c - r1 * sn;
        const Vector3f Y = r0 * sn + r1 * c;
        const Vector3f corners[4] = {
            W + X * (px - hx) + Y * (py + hy) + r2 * pz, W + X * (px + hx) + Y * (py + hy) + r2 * pz,
            W + X * (px + hx) + Y * (py - hy) + r2 * pz, W + X * (px - hx) + Y * (py - hy) + r2 * pz};
        Vector3f normals[4] = {front, front, front, front};
        if (cornerNormals)
        {
            const Vector3f o0 = UnitOrZero(corners[0] - W) * w, o1 = UnitOrZero(corners[1] - W) * w;
            normals[0] = front + o0;
            normals[1] = front + o1;
            normals[2] = front - o0;
            normals[3] = front - o1;
        }

        float uv[4][2];
        for (int corner = 0; corner < 4; ++corner)
        {
            uv[corner][0] = kDefaultUV[corner][0];
            uv[corner][1] = kDefaultUV[corner][1];
        }
        if (sheetUV0)
        {
            const float fr = context.sheetFrames[i] * job.sheetFrameCount;
            const float frame = fm::Floor(fr);
            const float row = fm::Floor(fr * (1.0f / tilesX));
            const float col = frame - tilesX * row;
            const float u0 = col * job.invTilesX;
            const float vTop = 1.0f - row * job.invTilesY;
            const float vBottom = (1.0f - job.invTilesY) - row * job.invTilesY;
            const float table[4][2] = {
                {u0, vTop}, {u0 + job.invTilesX, vTop}, {u0 + job.invTilesX, vBottom}, {u0, vBottom}};
            std::copy(&table[0][0], &table[0][0] + 8, &uv[0][0]);
        }
        int remap = 0;
        if (flip)
        {
            const UInt32 seed = particles.randomSeed[i];
            remap = (ParticleRandom01(seed, kFlipUStream) < job.flipU ? 1 : 0) +
                    (ParticleRandom01(seed, kFlipVStream) < job.flipV ? 2 : 0);
        }
        const UInt32 color = context.colors[i];
        for (int corner = 0; corner < 4; ++corner)
        {
            ParticleVertex& out = destination[v * 4 + size_t(corner)];
            Store(out.position, corners[corner]);
            Store(out.normal, normals[corner]);
            out.color = color;
            const int source = kCornerRemap[remap][corner];
            out.uv[0] = uv[source][0];
            out.uv[1] = uv[source][1];
        }
    }
}

template void BillboardKernel<true>(ParticleVertex*, const ParticleRenderJob&, const ParticleBuffer&,
                                    const ParticleKernelContext&);
template void BillboardKernel<false>(ParticleVertex*, const ParticleRenderJob&, const ParticleBuffer&,
                                     const ParticleKernelContext&);

void WriteBillboardGeometry(ParticleVertex* destination, const ParticleRenderJob& job, const ParticleBuffer& particles,
                            const ParticleKernelContext& context)
{
    // The pivot terms only pay off for a pivot of some length or 3D sizes.
    const bool pivot = Dot(job.pivot, job.pivot) > 0.00001f || particles.uses3DSize;
    if (!pivot)
        BillboardKernel<false>(destination, job, particles, context);
    else
        BillboardKernel<true>(destination, job, particles, context);
}
