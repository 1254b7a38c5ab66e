#include "Runtime/ParticleSystem/ParticleBillboardKernels.h"

#include <algorithm>
#include <cmath>

#include <emmintrin.h>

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

// Four lanes of floats.
typedef __m128 F4;
inline F4 Splat(float v)
{
    return _mm_set1_ps(v);
}
inline F4 Add(F4 a, F4 b)
{
    return _mm_add_ps(a, b);
}
inline F4 Sub(F4 a, F4 b)
{
    return _mm_sub_ps(a, b);
}
inline F4 Mul(F4 a, F4 b)
{
    return _mm_mul_ps(a, b);
}
// mask ? a : b, lane by lane.
inline F4 Select(F4 mask, F4 a, F4 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}
// The nearest integer by adding and subtracting 2^23 with the lane's sign.
inline F4 Nearest4(F4 v)
{
    const F4 big = _mm_or_ps(_mm_and_ps(v, Splat(-0.0f)), Splat(8388608.0f));
    return Sub(Add(v, big), big);
}
inline F4 SinePolynomial4(F4 x)
{
    const F4 x2 = Mul(x, x);
    F4 p = Add(Splat(-76.568619f), Mul(x2, Splat(39.657032f)));
    p = Add(Splat(81.601822f), Mul(x2, p));
    p = Add(Splat(-41.341660f), Mul(x2, p));
    p = Add(Splat(6.2831850f), Mul(x2, p));
    return Mul(x, p);
}
inline F4 Abs4(F4 v)
{
    return _mm_andnot_ps(Splat(-0.0f), v);
}
// The lanes of particle_fast_math::Cos and Sin.
inline F4 Cos4(F4 a)
{
    const F4 t = Mul(a, Splat(0.15915494f));
    return SinePolynomial4(Sub(Splat(0.25f), Abs4(Sub(t, Nearest4(t)))));
}
inline F4 Sin4(F4 a)
{
    const F4 t = Sub(Mul(a, Splat(0.15915494f)), Splat(0.25f));
    return SinePolynomial4(Sub(Splat(0.25f), Abs4(Sub(t, Nearest4(t)))));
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
    const bool sheet = (job.renderFlags & kParticleRenderSheetFrames) != 0 && context.sheetFrames != nullptr;
    const bool sheetUV0 = sheet && (job.renderFlags & (1u << kParticleRenderUVMaskShift)) != 0;
    const bool flip = (job.renderFlags & kParticleRenderRandomFlip) != 0;
    const float tilesX = float(job.renderFlags & kParticleRenderTilesXMask);
    const bool cornerNormals = job.normalCornerScale != 0.0f;
    // The arrays hold the padded count; lanes past the count repeat the last.
    const size_t last = count - 1;
    const float* px0 = particles.position[0].data();
    const float* px1 = particles.position[1].data();
    const float* px2 = particles.position[2].data();
    const float* rotations = particles.rotation[2].empty() ? nullptr : particles.rotation[2].data();
    const float* ages = particles.agePercent.data();
    const float* sizesX = context.sizes[0];
    const float* sizesY = context.sizes[1] != nullptr ? context.sizes[1] : context.sizes[0];

    // Per-call constants, broadcast once.
    const Matrix4x4f& m = job.systemToWorld;
    const F4 m00 = Splat(m.Get(0, 0)), m01 = Splat(m.Get(0, 1)), m02 = Splat(m.Get(0, 2)), m03 = Splat(m.Get(0, 3));
    const F4 m10 = Splat(m.Get(1, 0)), m11 = Splat(m.Get(1, 1)), m12 = Splat(m.Get(1, 2)), m13 = Splat(m.Get(1, 3));
    const F4 m20 = Splat(m.Get(2, 0)), m21 = Splat(m.Get(2, 1)), m22 = Splat(m.Get(2, 2)), m23 = Splat(m.Get(2, 3));
    const F4 d0 = Splat(job.viewDepthRow.x), d1 = Splat(job.viewDepthRow.y), d2 = Splat(job.viewDepthRow.z),
             d3 = Splat(job.viewDepthRow.w);
    const F4 minPerDepth = Splat(job.minSizePerDepth), maxPerDepth = Splat(job.maxSizePerDepth);
    const F4 minOrtho = Splat(job.minSizeOrtho), maxOrtho = Splat(job.maxSizeOrtho);
    const F4 r0x = Splat(R.Get(0, 0)), r0y = Splat(R.Get(1, 0)), r0z = Splat(R.Get(2, 0));
    const F4 r1x = Splat(R.Get(0, 1)), r1y = Splat(R.Get(1, 1)), r1z = Splat(R.Get(2, 1));
    const F4 r2x = Splat(R.Get(0, 2)), r2y = Splat(R.Get(1, 2)), r2z = Splat(R.Get(2, 2));
    const F4 pivotX = Splat(job.pivot.x), pivotY = Splat(job.pivot.y), pivotZ = Splat(job.pivot.z);
    const F4 w = Splat(job.normalCornerScale);
    const F4 zero = _mm_setzero_ps(), half4 = Splat(0.5f), tiny = Splat(1e-6f), hundred = Splat(100.0f);
    const float cornerSignX[4] = {-1, 1, 1, -1}, cornerSignY[4] = {1, 1, -1, -1};

    alignas(16) float cx[4][4], cy[4][4], cz[4][4], nx[4][4], ny[4][4], nz[4][4];
    for (int c = 0; c < 4; ++c)
        for (int l = 0; l < 4; ++l)
        {
            nx[c][l] = job.normalFront.x;
            ny[c][l] = job.normalFront.y;
            nz[c][l] = job.normalFront.z;
        }
    size_t lanes[4];
    for (size_t v = 0; v < padded; v += 4)
    {
        F4 px, py, pz, sx, sy, age, rot = zero;
        if (context.order == nullptr && v + 4 <= count)
        {
            for (int l = 0; l < 4; ++l)
                lanes[l] = v + size_t(l);
            px = _mm_loadu_ps(px0 + v);
            py = _mm_loadu_ps(px1 + v);
            pz = _mm_loadu_ps(px2 + v);
            sx = _mm_loadu_ps(sizesX + v);
            sy = _mm_loadu_ps(sizesY + v);
            age = _mm_loadu_ps(ages + v);
            if (rotations != nullptr)
                rot = _mm_loadu_ps(rotations + v);
        }
        else
        {
            for (int l = 0; l < 4; ++l)
                lanes[l] = std::min(
                    context.order != nullptr ? size_t(context.order[v + size_t(l)].index) : v + size_t(l), last);
            const size_t* i = lanes;
            px = _mm_setr_ps(px0[i[0]], px0[i[1]], px0[i[2]], px0[i[3]]);
            py = _mm_setr_ps(px1[i[0]], px1[i[1]], px1[i[2]], px1[i[3]]);
            pz = _mm_setr_ps(px2[i[0]], px2[i[1]], px2[i[2]], px2[i[3]]);
            sx = _mm_setr_ps(sizesX[i[0]], sizesX[i[1]], sizesX[i[2]], sizesX[i[3]]);
            sy = _mm_setr_ps(sizesY[i[0]], sizesY[i[1]], sizesY[i[2]], sizesY[i[3]]);
            age = _mm_setr_ps(ages[i[0]], ages[i[1]], ages[i[2]], ages[i[3]]);
            if (rotations != nullptr)
                rot = _mm_setr_ps(rotations[i[0]], rotations[i[1]], rotations[i[2]], rotations[i[3]]);
        }
        const F4 wx = Add(Add(Mul(m00, px), Mul(m01, py)), Add(Mul(m02, pz), m03));
        const F4 wy = Add(Add(Mul(m10, px), Mul(m11, py)), Add(Mul(m12, pz), m13));
        const F4 wz = Add(Add(Mul(m20, px), Mul(m21, py)), Add(Mul(m22, pz), m23));
        const F4 depth = Add(Add(Mul(d0, px), Mul(d1, py)), Add(Mul(d2, pz), d3));

        // Size clamp: the larger size kept within the limits, aspect kept.
        const F4 s = _mm_max_ps(_mm_max_ps(sx, sy), tiny);
        const F4 minS = Add(Mul(minPerDepth, depth), minOrtho);
        const F4 maxS = Add(Mul(maxPerDepth, depth), maxOrtho);
        F4 h = _mm_and_ps(Mul(_mm_max_ps(s, minS), half4), _mm_cmpge_ps(minS, zero));
        h = Select(_mm_cmpge_ps(maxS, zero), _mm_min_ps(h, Mul(maxS, half4)), h);
        const F4 k = _mm_div_ps(h, s);
        const F4 alive = _mm_cmplt_ps(age, hundred);
        const F4 hx = _mm_and_ps(Mul(sx, k), alive), hy = _mm_and_ps(Mul(sy, k), alive);
        F4 offX = zero, offY = zero, offZ = zero;
        if constexpr (kPivot)
        {
            offX = Mul(pivotX, sx);
            offY = Mul(pivotY, sy);
            offZ = Mul(pivotZ, sx);
        }
        const F4 cosR = Cos4(rot), sinR = Sin4(rot);
        const F4 xx = Sub(Mul(r0x, cosR), Mul(r1x, sinR)), xy = Sub(Mul(r0y, cosR), Mul(r1y, sinR)),
                 xz = Sub(Mul(r0z, cosR), Mul(r1z, sinR));
        const F4 yx = Add(Mul(r0x, sinR), Mul(r1x, cosR)), yy = Add(Mul(r0y, sinR), Mul(r1y, cosR)),
                 yz = Add(Mul(r0z, sinR), Mul(r1z, cosR));
        // The pivot's depth part is the same for all corners.
        const F4 bx = kPivot ? Add(wx, Mul(r2x, offZ)) : wx, by = kPivot ? Add(wy, Mul(r2y, offZ)) : wy,
                 bz = kPivot ? Add(wz, Mul(r2z, offZ)) : wz;
        for (int c = 0; c < 4; ++c)
        {
            const F4 a = Add(offX, Mul(Splat(cornerSignX[c]), hx));
            const F4 b = Add(offY, Mul(Splat(cornerSignY[c]), hy));
            _mm_store_ps(cx[c], Add(bx, Add(Mul(xx, a), Mul(yx, b))));
            _mm_store_ps(cy[c], Add(by, Add(Mul(xy, a), Mul(yy, b))));
            _mm_store_ps(cz[c], Add(bz, Add(Mul(xz, a), Mul(yz, b))));
        }
        if (cornerNormals)
        {
            const F4 fx = Splat(job.normalFront.x), fy = Splat(job.normalFront.y), fz = Splat(job.normalFront.z);
            for (int c = 0; c < 2; ++c)
            {
                F4 ox = Sub(_mm_load_ps(cx[c]), wx), oy = Sub(_mm_load_ps(cy[c]), wy), oz = Sub(_mm_load_ps(cz[c]), wz);
                const F4 sq = Add(Add(Mul(ox, ox), Mul(oy, oy)), Mul(oz, oz));
                const F4 scale = _mm_and_ps(_mm_div_ps(w, _mm_sqrt_ps(sq)), _mm_cmpgt_ps(sq, Splat(0.00001f)));
                ox = Mul(ox, scale);
                oy = Mul(oy, scale);
                oz = Mul(oz, scale);
                _mm_store_ps(nx[c], Add(fx, ox));
                _mm_store_ps(ny[c], Add(fy, oy));
                _mm_store_ps(nz[c], Add(fz, oz));
                _mm_store_ps(nx[c + 2], Sub(fx, ox));
                _mm_store_ps(ny[c + 2], Sub(fy, oy));
                _mm_store_ps(nz[c + 2], Sub(fz, oz));
            }
        }

        if (!sheetUV0 && !flip)
        {
            // The default texture coordinates: constants per corner.
            for (int l = 0; l < 4; ++l)
            {
                const UInt32 color = context.colors[lanes[l]];
                ParticleVertex* out = destination + (v + size_t(l)) * 4;
                for (int c = 0; c < 4; ++c)
                {
                    out[c].position[0] = cx[c][l];
                    out[c].position[1] = cy[c][l];
                    out[c].position[2] = cz[c][l];
                    out[c].normal[0] = nx[c][l];
                    out[c].normal[1] = ny[c][l];
                    out[c].normal[2] = nz[c][l];
                    out[c].color = color;
                    out[c].uv[0] = kDefaultUV[c][0];
                    out[c].uv[1] = kDefaultUV[c][1];
                }
            }
            continue;
        }
        for (int l = 0; l < 4; ++l)
        {
            const size_t i = lanes[l];
            const float(*uv)[2] = kDefaultUV;
            float table[4][2];
            if (sheetUV0)
            {
                const float fr = context.sheetFrames[i] * job.sheetFrameCount;
                const float frame = fm::Floor(fr);
                const float row = fm::Floor(fr * (1.0f / tilesX));
                const float col = frame - tilesX * row;
                const float u0 = col * job.invTilesX;
                const float vTop = 1.0f - row * job.invTilesY;
                const float vBottom = (1.0f - job.invTilesY) - row * job.invTilesY;
                const float t[4][2] = {
                    {u0, vTop}, {u0 + job.invTilesX, vTop}, {u0 + job.invTilesX, vBottom}, {u0, vBottom}};
                std::copy(&t[0][0], &t[0][0] + 8, &table[0][0]);
                uv = table;
            }
            int remap = 0;
            if (flip)
            {
                const UInt32 seed = particles.randomSeed[i];
                remap = (ParticleRandom01(seed, kFlipUStream) < job.flipU ? 1 : 0) +
                        (ParticleRandom01(seed, kFlipVStream) < job.flipV ? 2 : 0);
            }
            const UInt32 color = context.colors[i];
            ParticleVertex* out = destination + (v + size_t(l)) * 4;
            for (int c = 0; c < 4; ++c)
            {
                out[c].position[0] = cx[c][l];
                out[c].position[1] = cy[c][l];
                out[c].position[2] = cz[c][l];
                out[c].normal[0] = nx[c][l];
                out[c].normal[1] = ny[c][l];
                out[c].normal[2] = nz[c][l];
                out[c].color = color;
                const int source = kCornerRemap[remap][c];
                out[c].uv[0] = uv[source][0];
                out[c].uv[1] = uv[source][1];
            }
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
