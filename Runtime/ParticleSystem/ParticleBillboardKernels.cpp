/*
 * Turns particles into quads of four vertices for the billboard, stretched, horizontal and
 * vertical render modes. WriteBillboardGeometry picks the path: BillboardKernel takes four
 * particles at a time for plain quads in the built-in vertex, while QuadKernel takes one at a time
 * around a Corners functor and also serves custom vertex streams. Both place the particle, clamp
 * its size by view depth, build corners and normals, then choose texture coordinates. Both round
 * the particle count up to a multiple of four, so the destination needs room for that many quads.
 */
#include "Runtime/ParticleSystem/ParticleBillboardKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

#include "Runtime/ParticleSystem/ParticleFastMath.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleVertexStreams.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace particle_billboard_detail
{
namespace fm = particle_fast_math;

// The per-particle flip streams of the texture sheet.
constexpr UInt32 kFlipUStream = 0x294FB5C7u;
// Separate from the u stream, so the two flips of one particle are drawn independently from the
// same seed.
constexpr UInt32 kFlipVStream = 0x00D4CB82u;

// Corner -> source UV corner for (flip u, flip v).
const int kCornerRemap[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1}};
// Corners run top left, top right, bottom right, bottom left, with v = 1 at the top. The corner
// signs, the sheet tables and kCornerRemap rely on this order.
const float kDefaultUV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};

Vector3f Column(const Matrix3x3f& m, int c)
{
    return Vector3f(m.Get(0, c), m.Get(1, c), m.Get(2, c));
}

// The alignment rotation with its rows scaled by the system's x, z and y.
// Horizontal, vertical and stretched quads always take the view's.
Matrix3x3f AlignmentRotation(const ParticleRenderJob& job, bool viewAlignment = false)
{
    // World alignment keeps the identity. The other modes except local take the rotation part of
    // viewToWorld, whose columns are the camera's axes in world space.
    Matrix3x3f a = Matrix3x3f::identity;
    if (job.renderAlignment == kParticleAlignLocal && !viewAlignment)
        a = job.systemRotation;
    else if (job.renderAlignment != kParticleAlignWorld || viewAlignment)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                a.Get(r, c) = job.viewToWorld.Get(r, c);
    const float rowScale[3] = {job.systemScale.x, job.systemScale.z, job.systemScale.y};
    // Scaling rows acts on the output components, after the rotation; scaling columns would
    // stretch the quad along its own axes instead.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            a.Get(r, c) *= rowScale[r];
    return a;
}

// v / |v| through the refined estimate; the zero vector for |v|^2 <= 1e-5.
Vector3f UnitOrZero(const Vector3f& v)
{
    // Lengths up to about 0.0032 count as zero, so a collapsed quad contributes no direction
    // instead of infinities.
    const float sq = Dot(v, v);
    return sq > 0.00001f ? v * (1.0f / std::sqrt(sq)) : Vector3f(0, 0, 0);
}

// The first texture-coordinate table of particle i (the sheet frame's tile
// when asked) and its corner remap from the random flips.
const float (*SheetAndFlip(const ParticleRenderJob& job, const ParticleKernelContext& context,
                           const ParticleBuffer& particles, size_t i, bool sheetUV0, bool flip, float (&table)[4][2],
                           int& remap))[2]
{
    // The result points at either the constant table or the caller's, so the caller's table must
    // live as long as the result is used. sheetUV0 needs sheetFrames to be set, which both kernels
    // check beforehand.
    const float(*uv)[2] = kDefaultUV;
    if (sheetUV0)
    {
        const float tilesX = float(job.renderFlags & kParticleRenderTilesXMask);
        // sheetFrames is a fraction of the sheet. With 16 frames, 4 tiles across and both inverse
        // tile counts 0.25, a value of 0.4 gives fr = 6.4, frame 6, row 1 and column 2, hence u0 =
        // 0.5, vTop = 0.75 and vBottom = 0.5. Row 0 is at the top of the texture.
        const float fr = context.sheetFrames[i] * job.sheetFrameCount;
        const float frame = fm::Floor(fr);
        const float row = fm::Floor(fr * (1.0f / tilesX));
        const float col = frame - tilesX * row;
        const float u0 = col * job.invTilesX;
        const float vTop = 1.0f - row * job.invTilesY;
        const float vBottom = (1.0f - job.invTilesY) - row * job.invTilesY;
        const float t[4][2] = {{u0, vTop}, {u0 + job.invTilesX, vTop}, {u0 + job.invTilesX, vBottom}, {u0, vBottom}};
        std::copy(&t[0][0], &t[0][0] + 8, &table[0][0]);
        uv = table;
    }
    remap = 0;
    if (flip)
    {
        // The draws depend on the particle's stored seed rather than on its place in the buffer or
        // the draw order, so sorting does not change a particle's flips.
        const UInt32 seed = particles.randomSeed[i];
        remap = (ParticleRandom01(seed, kFlipUStream) < job.flipU ? 1 : 0) +
                (ParticleRandom01(seed, kFlipVStream) < job.flipV ? 2 : 0);
    }
    return uv;
}

// The second texture-coordinate table of particle i: the tile after the
// sheet frame's, wrapped to the first tile after the last one.
void NextFrameTable(const ParticleRenderJob& job, const ParticleKernelContext& context, size_t i, float (&table)[4][2])
{
    const float tilesX = float(job.renderFlags & kParticleRenderTilesXMask);
    const float fr = context.sheetFrames[i] * job.sheetFrameCount;
    // Row and column are derived again from the advanced index, so the step also crosses rows:
    // with 4 tiles across, frame 3 leads to index 4, which is row 1, column 0. With 16 frames,
    // frame 15 leads to 16, which wraps to 0.
    float next = fm::Floor(fr) + 1.0f;
    if (next >= job.sheetFrameCount)
        next = 0.0f;
    const float row = fm::Floor(next * (1.0f / tilesX));
    const float col = next - tilesX * row;
    const float u0 = col * job.invTilesX;
    const float vTop = 1.0f - row * job.invTilesY;
    const float vBottom = (1.0f - job.invTilesY) - row * job.invTilesY;
    const float t[4][2] = {{u0, vTop}, {u0 + job.invTilesX, vTop}, {u0 + job.invTilesX, vBottom}, {u0, vBottom}};
    std::copy(&t[0][0], &t[0][0] + 8, &table[0][0]);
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
    // Floats from 2^23 up have a spacing of 1, so the addition itself rounds away the fraction:
    // 2.7 becomes 8388611, then 3. Ties go to the even number in the default rounding mode, 2.5 to
    // 2. The trick holds for magnitudes below 2^23, and reassociating the two operations would
    // cancel them.
    const F4 big = _mm_or_ps(_mm_and_ps(v, Splat(-0.0f)), Splat(8388608.0f));
    return Sub(Add(v, big), big);
}
inline F4 SinePolynomial4(F4 x)
{
    // Approximates sin(2 pi x) with x in turns, meant for x in [-0.25, 0.25], where the odd
    // polynomial is accurate. At x = 0.25 the nested sums end near 4.0, and 4.0 * 0.25 gives 1.
    const F4 x2 = Mul(x, x);
    F4 p = Add(Splat(-76.568619f), Mul(x2, Splat(39.657032f)));
    p = Add(Splat(81.601822f), Mul(x2, p));
    p = Add(Splat(-41.341660f), Mul(x2, p));
    p = Add(Splat(6.2831850f), Mul(x2, p));
    return Mul(x, p);
}
inline F4 Abs4(F4 v)
{
    // -0.0f has just the sign bit set, so the and-not clears the sign and leaves the magnitude.
    return _mm_andnot_ps(Splat(-0.0f), v);
}
// The lanes of particle_fast_math::Cos and Sin.
inline F4 Cos4(F4 a)
{
    // Converts to turns, takes the distance to the nearest whole turn (0 to 0.5) and folds it into
    // the polynomial's range, as cos(2 pi t) = sin(2 pi (0.25 - |t|)). For a = pi the distance is
    // 0.5, the argument is -0.25 and the result is -1.
    const F4 t = Mul(a, Splat(0.15915494f));
    return SinePolynomial4(Sub(Splat(0.25f), Abs4(Sub(t, Nearest4(t)))));
}
inline F4 Sin4(F4 a)
{
    // The sine is the cosine a quarter turn earlier, so this reuses the same folding: a = pi / 2
    // gives t = 0 and a result of 1.
    const F4 t = Sub(Mul(a, Splat(0.15915494f)), Splat(0.25f));
    return SinePolynomial4(Sub(Splat(0.25f), Abs4(Sub(t, Nearest4(t)))));
}
} // namespace particle_billboard_detail

// Handles 2D-rotated quads in the ParticleVertex layout, four particles per pass. Geometry is
// computed in lanes, kept in small per-corner arrays, then written out particle by particle. Five
// particles produce 8 quads, 32 vertices; without an order the last three quads repeat particle 4.
// With an order, its entries are read up to the padded count before the index is limited to the
// last particle.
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
    const bool cornerNormals = job.normalCornerScale != 0.0f;
    // The arrays hold the padded count; lanes past the count repeat the last.
    const size_t last = count - 1;
    const float* px0 = particles.position[0].data();
    const float* px1 = particles.position[1].data();
    const float* px2 = particles.position[2].data();
    // An absent z rotation array means no rotation, and rot then stays zero.
    const float* rotations = particles.rotation[2].empty() ? nullptr : particles.rotation[2].data();
    const float* ages = particles.agePercent.data();
    const float* sizesX = context.sizes[0];
    // Without a second size array the quads are square.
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
    // r0, r1 and r2 are the columns of R: the quad's right, up and depth axes, already carrying
    // the system scale.
    const F4 r0x = Splat(R.Get(0, 0)), r0y = Splat(R.Get(1, 0)), r0z = Splat(R.Get(2, 0));
    const F4 r1x = Splat(R.Get(0, 1)), r1y = Splat(R.Get(1, 1)), r1z = Splat(R.Get(2, 1));
    const F4 r2x = Splat(R.Get(0, 2)), r2y = Splat(R.Get(1, 2)), r2z = Splat(R.Get(2, 2));
    const F4 pivotX = Splat(job.pivot.x), pivotY = Splat(job.pivot.y), pivotZ = Splat(job.pivot.z);
    const F4 w = Splat(job.normalCornerScale);
    const F4 zero = _mm_setzero_ps(), half4 = Splat(0.5f), tiny = Splat(1e-6f), hundred = Splat(100.0f);
    const float cornerSignX[4] = {-1, 1, 1, -1}, cornerSignY[4] = {1, 1, -1, -1};

    // The 16-byte alignment is required by the aligned loads and stores below. The normals are
    // filled here once and keep these values for the whole call unless cornerNormals is set.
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
        // A full group in buffer order can be loaded directly. A sorted draw, or a last group with
        // fewer than four particles, gathers lane by lane through indices, which stops it from
        // taking values past the last particle.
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
        // A negative lower limit forces h to 0, which collapses the quad. A negative upper limit
        // is ignored instead. Where the limits conflict, the upper one wins because it is applied
        // last.
        F4 h = _mm_and_ps(Mul(_mm_max_ps(s, minS), half4), _mm_cmpge_ps(minS, zero));
        h = Select(_mm_cmpge_ps(maxS, zero), _mm_min_ps(h, Mul(maxS, half4)), h);
        // h is half the clamped larger size, so k turns full sizes into half extents. A 2 by 1
        // particle with minS 0.1 and maxS 1 has s = 2, h = 0.5 and k = 0.25, giving hx = 0.5 and
        // hy = 0.25.
        const F4 k = _mm_div_ps(h, s);
        // Dead particles get zero extents rather than being skipped, so the number of vertices
        // written depends on the count alone.
        const F4 alive = _mm_cmplt_ps(age, hundred);
        const F4 hx = _mm_and_ps(Mul(sx, k), alive), hy = _mm_and_ps(Mul(sy, k), alive);
        F4 offX = zero, offY = zero, offZ = zero;
        if constexpr (kPivot)
        {
            // sx and sy are the sizes before clamping, so a size limit changes the quad but not
            // its offset. The depth part is scaled by the x size.
            offX = Mul(pivotX, sx);
            offY = Mul(pivotY, sy);
            offZ = Mul(pivotZ, sx);
        }
        const F4 cosR = Cos4(rot), sinR = Sin4(rot);
        // The rotation turns the quad's two axes once per particle instead of turning four
        // corners. It must match Rotate2D, which the scalar kernel uses.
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
            // Corners 2 and 3 lie opposite 0 and 1, so two directions are computed and negated for
            // the other pair, which saves two square roots per particle.
            for (int c = 0; c < 2; ++c)
            {
                F4 ox = Sub(_mm_load_ps(cx[c]), wx), oy = Sub(_mm_load_ps(cy[c]), wy), oz = Sub(_mm_load_ps(cz[c]), wz);
                const F4 sq = Add(Add(Mul(ox, ox), Mul(oy, oy)), Mul(oz, oz));
                // A zero-length offset divides by zero here; the mask then clears the lane, so the
                // infinity does not reach the normal.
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
                // The output slot follows the draw position v + l, while colour and other particle
                // data are read through lanes[l]. Mixing the two would break sorted draws.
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
            float table[4][2];
            int remap = 0;
            const float(*uv)[2] = SheetAndFlip(job, context, particles, i, sheetUV0, flip, table, remap);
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
                // A flip changes which texture corner is read and leaves the positions alone, so
                // the winding of the quad stays the same.
                const int source = kCornerRemap[remap][c];
                out[c].uv[0] = uv[source][0];
                out[c].uv[1] = uv[source][1];
            }
        }
    }
}

// The template body is visible in this file alone, so both variants are instantiated here for
// callers elsewhere to link against.
template void BillboardKernel<true>(ParticleVertex*, const ParticleRenderJob&, const ParticleBuffer&,
                                    const ParticleKernelContext&);
template void BillboardKernel<false>(ParticleVertex*, const ParticleRenderJob&, const ParticleBuffer&,
                                     const ParticleKernelContext&);

namespace particle_billboard_detail
{
// What every kernel derives for one particle before its corners.
struct ParticleQuadInput
{
    size_t index;
    Vector3f position; // simulation space
    Vector3f world;    // W
    float sizeX, sizeY;
    float hx, hy;     // clamped half extents (0 when dead)
    float px, py, pz; // pivot offset from the unclamped sizes
    float rotation;
    bool alive;
};

// Corner c receives entry c of the texture table before any flip, and the edge from corner 0 to
// corner 1 becomes the tangent. A Corners functor therefore has to go round the quad in order.
struct ParticleQuad
{
    Vector3f corners[4];
    Vector3f normals[4];
};

// The three axes (columns) of the 3D rotation Ry(-y) Rx(-x) Rz(-z).
void Rotation3D(const ParticleBuffer& particles, size_t i, Vector3f& c0, Vector3f& c1, Vector3f& c2)
{
    // The negation makes the turn direction agree with Rotate2D: with z alone set to r, c0 is (cos
    // r, -sin r, 0) and c1 is (sin r, cos r, 0). All three rotation arrays must be filled, so this
    // is reached just for buffers with 3D rotation.
    const float x = -particles.rotation[0][i], y = -particles.rotation[1][i], z = -particles.rotation[2][i];
    const float cx = fm::Cos(x), sx = fm::Sin(x), cy = fm::Cos(y), sy = fm::Sin(y), cz = fm::Cos(z), sz = fm::Sin(z);
    // Rx(x) Rz(z) then Ry(y), applied to the unit axes.
    auto apply = [&](Vector3f v)
    {
        v = Vector3f(v.x * cz - v.y * sz, v.x * sz + v.y * cz, v.z);
        v = Vector3f(v.x, v.y * cx - v.z * sx, v.y * sx + v.z * cx);
        return Vector3f(v.x * cy + v.z * sy, v.y, -v.x * sy + v.z * cy);
    };
    c0 = apply(Vector3f(1, 0, 0));
    c1 = apply(Vector3f(0, 1, 0));
    c2 = apply(Vector3f(0, 0, 1));
}

Vector3f Times(const Matrix3x3f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}

// Corners of a quad on axes X, Y with depth axis Z; the corner normals lean
// along the corner directions.
void AxisCorners(const ParticleQuadInput& q, const Vector3f& X, const Vector3f& Y, const Vector3f& Z,
                 const ParticleRenderJob& job, ParticleQuad& out)
{
    // The depth part of the pivot moves the whole quad, so it goes into the base once; px and py
    // shift the corners within the plane.
    const Vector3f base = q.world + Z * q.pz;
    out.corners[0] = base + X * (q.px - q.hx) + Y * (q.py + q.hy);
    out.corners[1] = base + X * (q.px + q.hx) + Y * (q.py + q.hy);
    out.corners[2] = base + X * (q.px + q.hx) + Y * (q.py - q.hy);
    out.corners[3] = base + X * (q.px - q.hx) + Y * (q.py - q.hy);
    const float w = job.normalCornerScale;
    // Directions are measured from the particle's position, not from base, so a pivot tilts them.
    // The last two normals mirror the first two, as in BillboardKernel.
    const Vector3f o0 = UnitOrZero(out.corners[0] - q.world) * w, o1 = UnitOrZero(out.corners[1] - q.world) * w;
    out.normals[0] = job.normalFront + o0;
    out.normals[1] = job.normalFront + o1;
    out.normals[2] = job.normalFront - o0;
    out.normals[3] = job.normalFront - o1;
}

// Rotation z applied to a pair of axes.
void Rotate2D(float rotation, const Vector3f& a, const Vector3f& b, Vector3f& X, Vector3f& Y)
{
    // A quarter turn gives X = -b and Y = a: positive angles turn the quad clockwise when a points
    // right and b up.
    const float c = fm::Cos(rotation), sn = fm::Sin(rotation);
    X = a * c - b * sn;
    Y = a * sn + b * c;
}

// The camera-facing frame at a world point: towards the point, then a side
// axis across the camera's up (defaults where either degenerates).
void FacingFrame(const ParticleRenderJob& job, const Vector3f& world, Vector3f& g, Vector3f& h, Vector3f& f)
{
    const Vector3f camera = job.viewToWorld.GetPosition();
    const Vector3f up(job.viewToWorld.Get(0, 1), job.viewToWorld.Get(1, 1), job.viewToWorld.Get(2, 1));
    const Vector3f toward = world - camera;
    // A particle at the camera position has no direction to face, so the world z axis stands in.
    f = Dot(toward, toward) > 0.00001f ? UnitOrZero(toward) : Vector3f(0, 0, 1);
    // With up = (0, 1, 0) and f = (0, 0, 1) this gives side = (1, 0, 0) and then h = (0, 1, 0).
    // Where f is parallel to the camera's up the cross product vanishes, hence the fallback for g.
    const Vector3f side = Cross(up, f);
    g = Dot(side, side) > 0.00001f ? UnitOrZero(side) : Vector3f(1, 0, 0);
    h = Cross(f, g);
}

// The one-at-a-time counterpart of BillboardKernel, used when custom streams rule that kernel out.
// A change to the geometry of one has to be repeated in the other, or quads would move when
// streams are switched on.
struct Billboard2DCorners
{
    Matrix3x3f R;
    void operator()(const ParticleQuadInput& q, const ParticleRenderJob& job, const ParticleBuffer&,
                    ParticleQuad& out) const
    {
        Vector3f X, Y;
        Rotate2D(q.rotation, Column(R, 0), Column(R, 1), X, Y);
        AxisCorners(q, X, Y, Column(R, 2), job, out);
    }
};

// Rotates the three unit axes by the particle's own angles and then by R. q.rotation is not used,
// as the z angle is part of Rotation3D, and the pivot arrives already scaled in q.
template <bool kPivot> struct Billboard3DCorners
{
    Matrix3x3f R;
    void operator()(const ParticleQuadInput& q, const ParticleRenderJob& job, const ParticleBuffer& particles,
                    ParticleQuad& out) const
    {
        Vector3f q0, q1, q2;
        Rotation3D(particles, q.index, q0, q1, q2);
        AxisCorners(q, Times(R, q0), Times(R, q1), Times(R, q2), job, out);
    }
};

// Takes no alignment matrix: the frame is rebuilt for each particle from its world position, so
// quads away from the view centre turn towards the camera individually. The system scale in
// AlignmentRotation therefore does not reach these axes.
template <bool k3D> struct FacingCorners
{
    void operator()(const ParticleQuadInput& q, const ParticleRenderJob& job, const ParticleBuffer& particles,
                    ParticleQuad& out) const
    {
        Vector3f g, h, f;
        FacingFrame(job, q.world, g, h, f);
        if constexpr (k3D)
        {
            Vector3f q0, q1, q2;
            Rotation3D(particles, q.index, q0, q1, q2);
            // A change of basis: the components of each rotated axis are weights for g, h and f.
            const Vector3f X = g * q0.x + h * q0.y + f * q0.z, Y = g * q1.x + h * q1.y + f * q1.z,
                           Z = g * q2.x + h * q2.y + f * q2.z;
            AxisCorners(q, X, Y, Z, job, out);
        }
        else
        {
            Vector3f X, Y;
            Rotate2D(q.rotation, g, h, X, Y);
            AxisCorners(q, X, Y, f, job, out);
        }
    }
};

// The reciprocal square root as the vector estimate instruction gives it.
float RsqrtEstimate(float v)
{
    // Accurate to about 12 bits, which is enough for a direction but not bit-identical across
    // processors. The estimate for 0 is infinity, so the caller tests the squared length first.
    return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(v)));
}

// Builds a streak in view space, where the eye is the origin: a head H at the particle, a tail T
// behind it along the velocity relative to the camera, and a sideways vector that gives the width.
// The ends then return to world space as points and the width through R. With almost no relative
// velocity H and T nearly coincide and the width is normally zero.
template <bool kPivot> struct StretchedCorners
{
    Matrix3x3f R;
    void operator()(const ParticleQuadInput& q, const ParticleRenderJob& job, const ParticleBuffer& particles,
                    ParticleQuad& out) const
    {
        const size_t i = q.index;
        const Vector3f velocity(particles.velocity[0][i] + particles.animatedVelocity[0][i],
                                particles.velocity[1][i] + particles.animatedVelocity[1][i],
                                particles.velocity[2][i] + particles.animatedVelocity[2][i]);
        const Vector3f u = job.systemToView.MultiplyVector3(velocity) -
                           job.cameraVelocity * (job.cameraVelocityScale * job.systemScale.x);
        const float sq = Dot(u, u);
        const float il = sq > 0.00001f ? RsqrtEstimate(sq) * 1.0019569f : 0.0f;
        const Vector3f P = job.worldToView.MultiplyPoint3(q.world);
        const float py = kPivot ? job.pivot.y * q.sizeY : 0.0f;
        Vector3f H = P + u * (py * il);
        // u * il has about unit length, so the first term grows with speed and the second does
        // not. At speed 10 with velocityScale 0.1, lengthScale 2, system scale 1 and sizeY 0.5 the
        // streak is 10 * 0.1 + 2 * 0.5 = 2 long.
        Vector3f T = H - u * (job.velocityScale + job.lengthScale * job.systemScale.x * q.sizeY * il);
        // The x and y parts of T cross H, perpendicular to the plane through the eye and the
        // streak, so the width shows side-on. If the streak points straight at the eye, H and T
        // are parallel and the width falls to zero.
        float sx = T.y * H.z - T.z * H.y, sy = T.z * H.x - T.x * H.z;
        const float side = sx * sx + sy * sy;
        if (side > 0.00001f)
        {
            const float inv = 1.0f / std::sqrt(side);
            sx *= inv;
            sy *= inv;
        }
        else
            sx = sy = 0.0f;
        // hx is 0 for a dead particle, which flattens the quad to a line even though H and T still
        // differ.
        const Vector3f S(q.hx * sx, q.hx * sy, 0.0f);
        if constexpr (kPivot)
        {
            const Vector3f shift = Vector3f(sx, sy, 0.0f) * (job.pivot.x * q.sizeX);
            H += shift;
            T += shift;
        }
        const Vector3f Hw = job.viewToWorld.MultiplyPoint3(H), Tw = job.viewToWorld.MultiplyPoint3(T);
        const Vector3f Sw = Times(R, S);
        // The top texture edge runs along the streak: u = 0 lies at the head and u = 1 at the
        // tail.
        out.corners[0] = Hw + Sw;
        out.corners[1] = Tw + Sw;
        out.corners[2] = Tw - Sw;
        out.corners[3] = Hw - Sw;
        const Vector3f n = UnitOrZero(Sw) * job.normalCornerScale;
        out.normals[0] = out.normals[1] = job.normalFront + n;
        out.normals[2] = out.normals[3] = job.normalFront - n;
    }
};

// Horizontal and vertical quads on the job's plane axes; the plane kernel
// (no pivot) serves both.
enum PlaneKind
{
    kPlaneNoPivot,
    kPlaneHorizontal,
    kPlaneVertical
};

// Builds the quad from its two half-diagonals, so opposite corners are exact negatives around the
// centre. The kind matters just for the pivot; the plane itself comes from the job's axes.
template <PlaneKind kKind> struct PlaneCorners
{
    Matrix3x3f R;
    void operator()(const ParticleQuadInput& q, const ParticleRenderJob& job, const ParticleBuffer&,
                    ParticleQuad& out) const
    {
        // The added angle is an eighth of a turn. At rotation 0 both c and sn are 0.7071, so aw is
        // 0.7071 * (hx * right + hy * up) and bw is 0.7071 * (hy * up - hx * right).
        const float phi = q.rotation + 0.7853982f;
        const float c = fm::Cos(phi), sn = fm::Sin(phi);
        const Vector3f& ra = job.rightAxis;
        const Vector3f& ua = job.upAxis;
        const Vector3f aw = Times(R, ra * (c * q.hx) + ua * (sn * q.hy));
        const Vector3f bw = Times(R, ua * (c * q.hy) - ra * (sn * q.hx));
        Vector3f pw(0, 0, 0);
        if constexpr (kKind != kPlaneNoPivot)
        {
            // At rotation 0 the vertical offset is (px, py, pz), while the horizontal one is (px,
            // pz, py), which swaps the pivot's height and depth.
            const float pc = fm::Cos(-q.rotation), ps = fm::Sin(-q.rotation);
            const Vector3f offset = kKind == kPlaneVertical
                                        ? Vector3f(q.px * pc - q.py * ps, q.px * ps + q.py * pc, q.pz)
                                        : Vector3f(q.px, q.py * ps + q.pz * pc, q.py * pc - q.pz * ps);
            pw = Times(R, offset);
        }
        const Vector3f base = q.world + pw;
        out.corners[0] = base + aw;
        out.corners[1] = base + bw;
        out.corners[2] = base - aw;
        out.corners[3] = base - bw;
        const float w = job.normalCornerScale;
        // Taken from the half-diagonals before the pivot is added, so unlike in AxisCorners the
        // pivot does not tilt these normals.
        const Vector3f na = UnitOrZero(aw) * w, nb = UnitOrZero(bw) * w;
        out.normals[0] = job.normalFront + na;
        out.normals[1] = job.normalFront + nb;
        out.normals[2] = job.normalFront - na;
        out.normals[3] = job.normalFront - nb;
    }
};

// The steps every kernel shares (order, world position, size clamp, pivot,
// texture coordinates, write-out) around its corner construction.
// Scratch stream records: on the stack when small, else from the temporary
// heap, freed when the kernel ends.
struct StreamRecords
{
    explicit StreamRecords(size_t bytes)
    {
        // Up to 1984 bytes fit on the stack: 124 particles with 16-byte records use 1984 + 15 =
        // 1999. The heap pointer may come back null, and data is then null too, which QuadKernel
        // tests.
        if (bytes + 15 <= sizeof(stack))
            data = stack;
        else
        {
            heap = static_cast<UInt8*>(AllocateWithLabel(bytes, 16, kMemTempAlloc));
            data = heap;
        }
    }
    ~StreamRecords()
    {
        if (heap != nullptr)
            FreeWithLabel(heap, kMemTempAlloc);
    }
    // A copy would free the heap block twice, and for a small set its data pointer would still
    // refer to the other object's stack array.
    StreamRecords(const StreamRecords&) = delete;
    StreamRecords& operator=(const StreamRecords&) = delete;
    alignas(16) UInt8 stack[1999];
    UInt8* heap = nullptr;
    UInt8* data = nullptr;
};

bool Lists(const UInt8* streams, int id)
{
    // The capacity test is needed because a completely full list may have no end marker.
    for (int i = 0; i < kParticleVertexStreamCapacity && streams[i] != kParticleVertexStreamEnd; ++i)
        if (streams[i] == id)
            return true;
    return false;
}

void StoreFloats(UInt8* slot, const Vector3f& v)
{
    // A null slot means that the stream has no place in the record, so callers need no test of
    // their own.
    if (slot != nullptr)
        std::memcpy(slot, &v, sizeof(Vector3f));
}

// False when its stream records cannot be had (out of memory, reported by
// the allocator): nothing is written.
template <bool kPivot, class Corners>
bool QuadKernel(void* destinationPointer, const ParticleRenderJob& job, const ParticleBuffer& particles,
                const ParticleKernelContext& context, const Corners& corners, bool rotation3D = false)
{
    const size_t count = particles.GetCount();
    if (count == 0)
        return true;
    UInt8* destination = static_cast<UInt8*>(destinationPointer);
    const size_t padded = (count + 3) & ~size_t(3);
    const size_t last = count - 1;
    const bool sheet = (job.renderFlags & kParticleRenderSheetFrames) != 0 && context.sheetFrames != nullptr;
    const bool sheetUV0 = sheet && (job.renderFlags & (1u << kParticleRenderUVMaskShift)) != 0;
    const bool flip = (job.renderFlags & kParticleRenderRandomFlip) != 0;
    // The built-in vertex has one texture coordinate set, so the next-frame set exists for custom
    // streams alone.
    const bool sheetUV1 =
        sheet && job.customStreams && (job.renderFlags & (1u << (kParticleRenderUVMaskShift + 1))) != 0;
    const float* sizesX = context.sizes[0];
    const float* sizesY = context.sizes[1] != nullptr ? context.sizes[1] : context.sizes[0];
    const bool hasRotation = !particles.rotation[2].empty();
    const bool custom = job.customStreams;
    const size_t stride = custom ? job.vertexStride : sizeof(ParticleVertex);
    const size_t packed = custom ? job.packedStreamBytes : 0;
    StreamRecords records(custom ? packed * padded : 0);
    // Tested before the destination is touched, which is what lets a false result mean that no
    // vertices were written.
    if (custom && packed > 0 && records.data == nullptr)
        return false;
    // Indexed by stream id. An entry that is set points into the first particle's record and
    // serves as an offset for the others.
    UInt8* slots[kParticleVertexStreamListEnd] = {};
    bool hasNormal = true, hasColor = true, hasTangent = false;
    if (custom)
    {
        if (packed > 0)
            WriteParticleStreams(job.streams, records.data, packed, rotation3D, job, particles, context, slots);
        // Normal, colour and tangent are written outside the packed record, so they need their own
        // flags. Without custom streams the defaults describe ParticleVertex.
        hasNormal = Lists(job.streams, kParticleVertexStreamNormal);
        hasColor = Lists(job.streams, kParticleVertexStreamColor);
        hasTangent = Lists(job.streams, kParticleVertexStreamTangent);
    }
    for (size_t v = 0; v < padded; ++v)
    {
        ParticleQuadInput q;
        // The order is indexed up to the padded count, so it needs that many entries; the limit
        // applies to the index read from it.
        q.index = std::min(context.order != nullptr ? size_t(context.order[v].index) : v, last);
        const size_t i = q.index;
        q.position = Vector3f(particles.position[0][i], particles.position[1][i], particles.position[2][i]);
        q.world = job.systemToWorld.MultiplyPoint3(q.position);
        const float depth = job.viewDepthRow.x * q.position.x + job.viewDepthRow.y * q.position.y +
                            job.viewDepthRow.z * q.position.z + job.viewDepthRow.w;
        q.sizeX = sizesX[i];
        q.sizeY = sizesY[i];
        // The same clamp as in BillboardKernel, including the zero for a negative lower limit and
        // the ignored negative upper limit. The two must stay in step.
        const float s = std::max({q.sizeX, q.sizeY, 1e-6f});
        const float minS = job.minSizePerDepth * depth + job.minSizeOrtho;
        const float maxS = job.maxSizePerDepth * depth + job.maxSizeOrtho;
        float half = minS >= 0.0f ? std::max(s, minS) * 0.5f : 0.0f;
        if (maxS >= 0.0f)
            half = std::min(half, maxS * 0.5f);
        const float k = half / s;
        q.alive = particles.agePercent[i] < 100.0f;
        q.hx = q.alive ? q.sizeX * k : 0.0f;
        q.hy = q.alive ? q.sizeY * k : 0.0f;
        q.px = kPivot ? job.pivot.x * q.sizeX : 0.0f;
        q.py = kPivot ? job.pivot.y * q.sizeY : 0.0f;
        q.pz = kPivot ? job.pivot.z * q.sizeX : 0.0f;
        q.rotation = hasRotation ? particles.rotation[2][i] : 0.0f;
        ParticleQuad quad;
        corners(q, job, particles, quad);

        float table[4][2];
        int remap = 0;
        const float(*uv)[2] = SheetAndFlip(job, context, particles, i, sheetUV0, flip, table, remap);
        float nextTable[4][2];
        const float(*uv1)[2] = kDefaultUV;
        if (sheetUV1)
        {
            NextFrameTable(job, context, i, nextTable);
            uv1 = nextTable;
        }
        const UInt32 color = context.colors[i];
        // Records belong to particles, not output positions, so sorting does not move them and a
        // repeated padding particle simply rewrites its own.
        UInt8* record = records.data + i * packed;
        // Turns the pointer into the first record into an offset and applies it to this one: with
        // 24-byte records, a slot at byte 8 lands at byte 3 * 24 + 8 = 80 for particle 3.
        auto slot = [&](int id) { return slots[id] != nullptr ? record + (slots[id] - records.data) : nullptr; };
        if (custom && packed > 0)
        {
            // Per particle: the render-space centre, velocity and speed.
            StoreFloats(slot(kParticleVertexStreamCenter), q.world);
            // Transformed as a vector, so the system's translation is left out, while its scale
            // does affect the speed computed below.
            const Vector3f velocity = job.systemToWorld.MultiplyVector3(
                Vector3f(particles.velocity[0][i] + particles.animatedVelocity[0][i],
                         particles.velocity[1][i] + particles.animatedVelocity[1][i],
                         particles.velocity[2][i] + particles.animatedVelocity[2][i]));
            StoreFloats(slot(kParticleVertexStreamVelocity), velocity);
            if (UInt8* speed = slot(kParticleVertexStreamSpeed))
            {
                const float length = std::sqrt(Dot(velocity, velocity));
                std::memcpy(speed, &length, sizeof(float));
            }
        }
        // Points from corner 0 to corner 1, which follows increasing u without flips. A collapsed
        // quad has no such edge and gets a zero tangent.
        const Vector3f edge = quad.corners[1] - quad.corners[0];
        const Vector3f tangent = UnitOrZero(edge);
        UInt8* out = destination + v * 4 * stride;
        for (int c = 0; c < 4; ++c, out += stride)
        {
            const int source = kCornerRemap[remap][c];
            UInt8* at = out;
            auto put = [&at](const void* value, size_t bytes)
            {
                // A byte copy, because a record of arbitrary size may leave the following values
                // unaligned.
                std::memcpy(at, value, bytes);
                at += bytes;
            };
            // The write order is the vertex layout: position, normal, colour, packed record,
            // tangent. With all of them and a 16-byte record that is 12 + 12 + 4 + 16 + 16 = 60
            // bytes, which the job's stride has to cover.
            put(&quad.corners[c], sizeof(Vector3f));
            if (hasNormal)
                put(&quad.normals[c], sizeof(Vector3f));
            if (hasColor)
                put(&color, sizeof(UInt32));
            if (!custom)
            {
                put(uv[source], 2 * sizeof(float));
                continue;
            }
            if (packed > 0)
            {
                // These values differ per corner although the record is shared by the particle, so
                // they are patched in just before the record is copied out. Copying first would
                // give a corner its predecessor's values.
                if (UInt8* uv0 = slot(kParticleVertexStreamUv0))
                    std::memcpy(uv0, uv[source], 2 * sizeof(float));
                if (UInt8* uv1Slot = slot(kParticleVertexStreamUv1))
                    std::memcpy(uv1Slot, uv1[c], 2 * sizeof(float));
                if (UInt8* corner = slot(kParticleVertexStreamCornerIndex))
                {
                    const float index = float(c);
                    std::memcpy(corner, &index, sizeof(float));
                }
                put(record, packed);
            }
            if (hasTangent)
            {
                const float t[4] = {tangent.x, tangent.y, tangent.z, -1.0f};
                put(t, sizeof(t));
            }
        }
    }
    return true;
}
} // namespace particle_billboard_detail

// Returns false in two cases: a render mode not handled here, or no memory for the stream records.
// An empty buffer counts as success. The destination layout depends on job.customStreams, which
// selects between ParticleVertex and the job's own stride.
bool WriteBillboardGeometry(void* destination, const ParticleRenderJob& job, const ParticleBuffer& particles,
                            const ParticleKernelContext& context)
{
    using namespace particle_billboard_detail;
    // The pivot terms only pay off for a pivot of some length or 3D sizes.
    const bool pivot = Dot(job.pivot, job.pivot) > 0.00001f || particles.uses3DSize;
    const bool rotation3D = particles.uses3DRotation != 0;
    switch (job.renderMode)
    {
    case kParticleRenderBillboard:
        // Facing quads go through the pivot variant even without a pivot; the offsets are then
        // zero and the result is the same. The trailing true passes the 3D rotation on to the
        // stream writer.
        if (job.renderAlignment == kParticleAlignFacing)
        {
            if (rotation3D)
                return QuadKernel<true>(destination, job, particles, context, FacingCorners<true>{}, true);
            else
                return QuadKernel<true>(destination, job, particles, context, FacingCorners<false>{});
        }
        else if (rotation3D)
        {
            const Matrix3x3f R = AlignmentRotation(job);
            if (pivot)
                return QuadKernel<true>(destination, job, particles, context, Billboard3DCorners<true>{R}, true);
            else
                return QuadKernel<false>(destination, job, particles, context, Billboard3DCorners<false>{R}, true);
        }
        else if (job.customStreams)
        {
            // The lane kernel writes the built-in vertex only.
            const Matrix3x3f R = AlignmentRotation(job);
            if (pivot)
                return QuadKernel<true>(destination, job, particles, context, Billboard2DCorners{R});
            else
                return QuadKernel<false>(destination, job, particles, context, Billboard2DCorners{R});
        }
        else if (pivot)
            BillboardKernel<true>(static_cast<ParticleVertex*>(destination), job, particles, context);
        else
            BillboardKernel<false>(static_cast<ParticleVertex*>(destination), job, particles, context);
        return true;
    case kParticleRenderStretch:
    {
        // The view's rotation is required, not a choice: StretchedCorners computes its width
        // vector in view space and uses R to bring it to world space.
        const Matrix3x3f R = AlignmentRotation(job, true);
        if (pivot)
            return QuadKernel<true>(destination, job, particles, context, StretchedCorners<true>{R});
        else
            return QuadKernel<false>(destination, job, particles, context, StretchedCorners<false>{R});
    }
    case kParticleRenderHorizontalBillboard:
    case kParticleRenderVerticalBillboard:
    {
        // With the view's rotation in R, the job's right and up axes are taken as view-space
        // directions for both plane modes.
        const Matrix3x3f R = AlignmentRotation(job, true);
        if (!pivot)
            return QuadKernel<false>(destination, job, particles, context, PlaneCorners<kPlaneNoPivot>{R});
        else if (job.renderMode == kParticleRenderHorizontalBillboard)
            return QuadKernel<true>(destination, job, particles, context, PlaneCorners<kPlaneHorizontal>{R});
        else
            return QuadKernel<true>(destination, job, particles, context, PlaneCorners<kPlaneVertical>{R});
    }
    default:
        return false;
    }
}
