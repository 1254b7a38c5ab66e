// The CPU copy of vertices into shared dynamic buffers: positions by a 4x4
// matrix, normals and tangents by its rotation part, with mirroring and
// generated attributes chosen by a flag word.

#include <cstring>

#include "Runtime/Batching/MeshBatchDrawing.h"
#include "Runtime/GfxDevice/VertexTransformKernels.h"

namespace batch_vertex_transform
{
// Values that stay constant over a run, worked out once before the vertex loop. The pointers are
// borrowed, so the matrices behind them must outlive the call.
struct Matrices
{
    const float* p; // positions, mirrored
    const float* r; // tangents and generated tangents, unmirrored
    const float* n; // normals, 3x3 column-major
    float sign;     // of generated normals and tangents
    UInt32 color;
    int extraWords;
    int extraStride;
};

// Applies a column-major affine matrix: elements 12 to 14 are the translation and the bottom row
// is ignored. The copies through memcpy let source and destination have any alignment. Returns the
// position just past the written point, which is how the caller packs attributes without gaps.
inline UInt8* WritePoint(const float* m, const UInt8* src, UInt8* o)
{
    float v[3], t[3];
    std::memcpy(v, src, 12);
    for (int r = 0; r < 3; ++r)
        t[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2] + m[12 + r];
    std::memcpy(o, t, 12);
    return o + 12;
}

inline void Rotate4(const float* m, const float v[3], float out[3])
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2];
}

inline void Rotate3(const float* n, const float v[3], float out[3])
{
    for (int r = 0; r < 3; ++r)
        out[r] = n[r] * v[0] + n[3 + r] * v[1] + n[6 + r] * v[2];
}

// One routine per combination of source normal, source tangent and any
// generated part requested; the flags inside a routine only pick the
// optional parts.
template <bool kNormal, bool kTangent, bool kGenerated>
void TransformRun(UInt8* o, const UInt8* src, const UInt8* extra, int count, int normalOffset, int tangentOffset,
                  int stride, UInt32 flags, const Matrices& m)
{
    // A generated normal is the same for the whole run: the z axis times the sign, put through the
    // normal matrix.
    const float generatedZ[3] = {0.0f, 0.0f, m.sign};
    float generatedNormal[3];
    Rotate3(m.n, generatedZ, generatedNormal);
    // The generated tangent is the x column of the unmirrored matrix, and its w carries the sign.
    const float generatedTangent[4] = {m.r[0], m.r[1], m.r[2], m.sign};
    // The output order is fixed: position, normal, colour, extra block, zero padding, tangent. An
    // absent part takes no space, so the destination stride follows from the parts chosen and the
    // destination's layout must match them.
    for (int i = 0; i < count; ++i, src += stride)
    {
        o = WritePoint(m.p, src, o);
        if constexpr (kNormal)
        {
            float v[3], t[3];
            std::memcpy(v, src + normalOffset, 12);
            Rotate3(m.n, v, t);
            std::memcpy(o, t, 12);
            o += 12;
        }
        else if (kGenerated && (flags & kBatchVertexGenerateNormal))
        {
            std::memcpy(o, generatedNormal, 12);
            o += 12;
        }
        if (kGenerated && (flags & kBatchVertexColor))
        {
            std::memcpy(o, &m.color, 4);
            o += 4;
        }
        // The extra block advances by its own stride, so it may come from a different stream than
        // the positions.
        if (extra != nullptr)
        {
            std::memcpy(o, extra, size_t(m.extraWords) * 4);
            o += size_t(m.extraWords) * 4;
            extra += m.extraStride;
        }
        if (kGenerated && (flags & kBatchVertexZeroPad))
        {
            std::memset(o, 0, 8);
            o += 8;
        }
        if constexpr (kTangent)
        {
            float v[4], t[3];
            std::memcpy(v, src + tangentOffset, 16);
            Rotate4(m.r, v, t);
            std::memcpy(o, t, 12);
            // The w of a source tangent is copied as it is, since it holds handedness and not a
            // direction.
            std::memcpy(o + 12, &v[3], 4);
            o += 16;
        }
        else if (kGenerated && (flags & kBatchVertexGenerateTangent))
        {
            std::memcpy(o, generatedTangent, 16);
            o += 16;
        }
    }
}

typedef void (*RunFunction)(UInt8*, const UInt8*, const UInt8*, int, int, int, int, UInt32, const Matrices&);
// Indexed by a bit mask: 1 for a source normal, 2 for a source tangent, 4 for any generated part.
// The order of entries must match the index built in TransformBatchVerticesGeneric.
const RunFunction kRuns[8] = {
    &TransformRun<false, false, false>, &TransformRun<true, false, false>, &TransformRun<false, true, false>,
    &TransformRun<true, true, false>,   &TransformRun<false, false, true>, &TransformRun<true, false, true>,
    &TransformRun<false, true, true>,   &TransformRun<true, true, true>,
};

// Flags that add bytes to the output. Mirroring, the sign and the inverse transpose are left out
// because they only change the matrices or constants prepared before the loop.
constexpr UInt32 kGeneratedParts =
    kBatchVertexGenerateNormal | kBatchVertexColor | kBatchVertexZeroPad | kBatchVertexGenerateTangent;

// The block's size as a signed number, in whole words.
inline int ExtraWords(UInt64 extraInfo)
{
    // The size in bytes sits in the high half of extraInfo and the stride in the low half.
    // Division truncates, so 10 bytes give 2 words.
    return int(SInt32(UInt32(extraInfo >> 32))) / 4;
}
// The position matrix with its x and y columns times -1 where mirrored,
// written column by column: a whole-matrix copy first compiled to a string
// move whose start-up cost outweighed a sprite's four vertices.
inline void MirroredMatrix(const float* __restrict m, UInt32 low, float* __restrict out)
{
    // All four elements of a column are negated, which matches negating the vertex's x or y before
    // the transform. The input and output must not overlap because both are declared restrict.
    for (int column = 0; column < 2; ++column)
    {
        const float* from = m + 4 * column;
        float* to = out + 4 * column;
        if (low & (column == 0 ? kBatchVertexMirrorX : kBatchVertexMirrorY))
            for (int r = 0; r < 4; ++r)
                to[r] = from[r] * -1.0f;
        else
            for (int r = 0; r < 4; ++r)
                to[r] = from[r];
    }
    for (int k = 8; k < 16; ++k)
        out[k] = m[k];
}
} // namespace batch_vertex_transform

// The kernels take one matrix, so mirrored tangents and inverse-transposed
// normals stay on the general path.
SpriteVertexKernel ChooseSpriteVertexKernel(UInt64 flags)
{
    const UInt32 low = UInt32(flags);
    const bool generatedTangentWithoutNormal =
        (low & kBatchVertexGenerateTangent) != 0 && (low & kBatchVertexGenerateNormal) == 0;
    // A kernel is chosen only when the colour and the negative sign are both requested. Any other
    // combination returns null, and the caller then takes another path.
    if (!(low & kBatchVertexNegativeGenerated) || !(low & kBatchVertexColor) || generatedTangentWithoutNormal ||
        (low & (kBatchVertexZeroPad | kBatchVertexInverseTransposeNormals)) != 0 ||
        ((low & kBatchVertexGenerateTangent) && (low & (kBatchVertexMirrorX | kBatchVertexMirrorY))))
        return nullptr;
    // The tangent is tested first because the check above has already ruled out a tangent without
    // a normal, so this kernel writes both.
    if (low & kBatchVertexGenerateTangent)
        return &TransformSpriteVerticesNormalTangent;
    if (low & kBatchVertexGenerateNormal)
        return &TransformSpriteVerticesNormal;
    return &TransformSpriteVertices;
}

void MirrorBatchMatrix(const Matrix4x4f& matrix, UInt64 flags, float out[16])
{
    batch_vertex_transform::MirroredMatrix(matrix.m_Data, UInt32(flags), out);
}

// Handles every layout and flag mix. The normal matrix is used exactly as passed: the inverse
// transpose flag is not looked at here, so a caller that wants it must apply it beforehand.
void TransformBatchVerticesGeneric(void* destination, const Matrix4x4f& matrix, int count, const void* source,
                                   int normalOffset, int tangentOffset, int sourceStride, const void* extraSource,
                                   UInt64 extraInfo, UInt64 flags, const Matrix3x3f& normalMatrix)
{
    using namespace batch_vertex_transform;
    if (count <= 0)
        return;
    const UInt32 low = UInt32(flags);
    alignas(16) float mirrored[16];
    // Only positions see the mirrored copy; tangents read the original matrix.
    MirroredMatrix(matrix.m_Data, low, mirrored);
    Matrices m;
    m.p = mirrored;
    m.r = matrix.m_Data;
    m.n = normalMatrix.m_Data;
    m.sign = (low & kBatchVertexNegativeGenerated) ? -1.0f : 1.0f;
    // The high half of the flag word is the vertex colour, the low half the actual flags.
    m.color = UInt32(flags >> 32);
    m.extraWords = ExtraWords(extraInfo);
    m.extraStride = int(UInt32(extraInfo));
    // A negative size would turn into a huge unsigned length in the copy, so it is treated as no
    // extra data.
    if (m.extraWords < 0)
        m.extraWords = 0;
    // A negative offset means the source lacks that attribute. With a normal at 12, no tangent and
    // the colour flag, the index is 1 | 0 | 4 = 5, the routine with a source normal and generated
    // parts. A source attribute wins over the flag that would generate it.
    const int routine = (normalOffset >= 0 ? 1 : 0) | (tangentOffset >= 0 ? 2 : 0) | ((low & kGeneratedParts) ? 4 : 0);
    kRuns[routine](static_cast<UInt8*>(destination), static_cast<const UInt8*>(source),
                   static_cast<const UInt8*>(extraSource), count, normalOffset, tangentOffset, sourceStride, low, m);
}

// Tries the sprite kernels, then the plain copy kernels, and falls back to the general routine
// when neither layout test passes.
void TransformBatchVertices(void* destination, const Matrix4x4f& matrix, int count, const void* source,
                            int normalOffset, int tangentOffset, int sourceStride, const void* extraSource,
                            UInt64 extraInfo, UInt64 flags)
{
    using namespace batch_vertex_transform;
    if (count <= 0)
        return;
    const UInt32 low = UInt32(flags);
    const bool hasNormal = normalOffset >= 0, hasTangent = tangentOffset >= 0;
    const int blockStride = int(UInt32(extraInfo));
    const SInt32 blockSize = SInt32(UInt32(extraInfo >> 32));
    // The fast kernels walk a single source stride, so extra data must step like the vertices or
    // be absent.
    const bool sameStream = extraSource == nullptr || blockStride == sourceStride;
    const UInt8* src = static_cast<const UInt8*>(source);
    const UInt8* end = src + size_t(count) * size_t(sourceStride);

    // Sprites: position and uv, generated normal and tangent, colour.
    if (!hasNormal && !hasTangent && sourceStride == 20 && (blockSize & ~3) == 8 && sameStream &&
        extraSource == src + 12)
        if (const SpriteVertexKernel kernel = ChooseSpriteVertexKernel(flags))
        {
            // The layout here is 12 bytes of position followed by 8 bytes of extra data, filling
            // the 20-byte stride. The size mask also lets 9 to 11 through, since they truncate to
            // the same two words.
            alignas(16) float mirrored[16];
            MirroredMatrix(matrix.m_Data, low, mirrored);
            kernel(src, end, mirrored, destination, UInt32(flags >> 32));
            return;
        }

    // Plain copies of layouts whose normal follows the position.
    if (sameStream && blockSize >= 0 && blockSize <= 23 && low == 0 && !(hasTangent && !hasNormal) &&
        (!hasNormal || normalOffset == 12))
    {
        // Sizes 0 to 23 give 0 to 5 words, hence six table entries per group. A normal and tangent
        // with 8 extra bytes use entry 2 * 6 + 2 = 14.
        const int words = blockSize / 4;
        const int group = hasTangent ? 2 : hasNormal ? 1 : 0;
        // Without extra data the source stands in as a valid pointer and the zero-word entry is
        // picked, whatever size was passed.
        const UInt8* extra = extraSource != nullptr ? static_cast<const UInt8*>(extraSource) : src;
        VertexTransformKernelTable[group * 6 + (extraSource != nullptr ? words : 0)](
            src, end, extra, matrix.m_Data, destination, sourceStride, hasTangent ? src + tangentOffset : src);
        return;
    }

    // Normals start from the upper 3x3 of the unmirrored matrix. The inverse transpose keeps them
    // perpendicular to the surface under non-uniform scale, but nothing here renormalizes them.
    Matrix3x3f normalMatrix(matrix);
    if (low & kBatchVertexInverseTransposeNormals)
        normalMatrix.InvertTranspose();
    TransformBatchVerticesGeneric(destination, matrix, count, source, normalOffset, tangentOffset, sourceStride,
                                  extraSource, extraInfo, flags, normalMatrix);
}
