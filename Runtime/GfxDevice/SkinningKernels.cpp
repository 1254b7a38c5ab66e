/*
 * Skins vertex streams on the CPU by blending bone matrices per vertex, and multiplies 4x4
 * matrices stored in the same column layout. SelectSkinningKernel maps an influence count and
 * attribute set to one of nine functions, each a fixed instantiation of Skin. Skin has BlendMatrix
 * build a matrix from the influence record and applies it to the position, normal and tangent.
 * Source and output share one tightly packed layout.
 */
#include "Runtime/GfxDevice/SkinningKernels.h"

#include <cstring>

namespace SkinningKernelsDetail
{
typedef float Vec4 __attribute__((vector_size(16)));

inline Vec4 LoadColumn(const float* p)
{
    // Copying lets p have plain float alignment; reading it directly as a Vec4 would need 16
    // bytes.
    Vec4 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

struct Blended
{
    Vec4 c0, c1, c2, c3;
};

inline void AddWeighted(Blended& b, const float* m, float w)
{
    b.c0 += LoadColumn(m) * w;
    b.c1 += LoadColumn(m + 4) * w;
    b.c2 += LoadColumn(m + 8) * w;
    b.c3 += LoadColumn(m + 12) * w;
}

template <int Influences> inline Blended BlendMatrix(const float* bones, const UInt8* record)
{
    Blended b;
    // A single influence has no weight: the 4-byte record is just the bone index, and that matrix
    // is used unblended.
    if (Influences == 1)
    {
        UInt32 index;
        std::memcpy(&index, record, 4);
        const float* m = bones + size_t(index) * 16;
        b.c0 = LoadColumn(m);
        b.c1 = LoadColumn(m + 4);
        b.c2 = LoadColumn(m + 8);
        b.c3 = LoadColumn(m + 12);
        return b;
    }
    float weights[Influences];
    UInt32 indices[Influences];
    // Weights come first, then indices: with 4 influences they take bytes 0-15 and 16-31. The
    // weights are used as given, without normalising.
    std::memcpy(weights, record, sizeof(weights));
    std::memcpy(indices, record + sizeof(weights), sizeof(indices));
    b.c0 = b.c1 = b.c2 = b.c3 = Vec4{0, 0, 0, 0};
    for (int i = 0; i < Influences; ++i)
        AddWeighted(b, bones + size_t(indices[i]) * 16, weights[i]);
    return b;
}

// Writes exactly three floats, so the last vertex ends at its own last byte.
inline void Store3(UInt8* dst, Vec4 v)
{
    const float out[3] = {v[0], v[1], v[2]};
    std::memcpy(dst, out, sizeof(out));
}

template <int Influences, bool Normal, bool Tangent>
void Skin(const float* bones, const void* src, const void* srcEnd, const void* influences, void* dst)
{
    // Position 12, normal 12 and tangent 16 bytes make 40. The fixed offsets 12 and 24 below hold
    // only if a tangent comes with a normal.
    constexpr size_t kStride = 12 + (Normal ? 12 : 0) + (Tangent ? 16 : 0);
    constexpr size_t kRecord = Influences == 1 ? 4 : Influences * 8;
    const UInt8* s = static_cast<const UInt8*>(src);
    const UInt8* end = static_cast<const UInt8*>(srcEnd);
    const UInt8* inf = static_cast<const UInt8*>(influences);
    UInt8* d = static_cast<UInt8*>(dst);
    // Ends on equality, so the source must span a whole number of strides; with a remainder the
    // loop would step past the end.
    for (; s != end; s += kStride, d += kStride, inf += kRecord)
    {
        const Blended b = BlendMatrix<Influences>(bones, inf);
        float v[10];
        // The whole vertex is copied before any of it is written, so dst may be the same buffer as
        // src.
        std::memcpy(v, s, kStride);
        Store3(d, b.c0 * v[0] + b.c1 * v[1] + b.c2 * v[2] + b.c3);
        // Directions leave out b.c3, the translation, and are not renormalised.
        if (Normal)
            Store3(d + 12, b.c0 * v[3] + b.c1 * v[4] + b.c2 * v[5]);
        if (Tangent)
        {
            Store3(d + 24, b.c0 * v[6] + b.c1 * v[7] + b.c2 * v[8]);
            // The tangent's fourth float passes through unchanged.
            std::memcpy(d + 36, &v[9], 4);
        }
    }
}

inline void Multiply(const float* left, const float* right, float* result)
{
    const Vec4 c0 = LoadColumn(left), c1 = LoadColumn(left + 4), c2 = LoadColumn(left + 8), c3 = LoadColumn(left + 12);
    // Both inputs are read in full before the first write, so result may be the same array as left
    // or right.
    float r[16];
    std::memcpy(r, right, sizeof(r));
    for (int j = 0; j < 4; ++j)
    {
        const Vec4 col = c0 * r[j * 4] + c1 * r[j * 4 + 1] + c2 * r[j * 4 + 2] + c3 * r[j * 4 + 3];
        std::memcpy(result + j * 4, &col, sizeof(col));
    }
}
} // namespace SkinningKernelsDetail

using SkinningKernelsDetail::Skin;

void SkinVertices1Bone(const float* b, const void* s, const void* e, const void* i, void* d)
{
    Skin<1, false, false>(b, s, e, i, d);
}
void SkinVertices1BoneNormal(const float* b, const void* s, const void* e, const void* i, void* d)
{
    Skin<1, true, false>(b, s, e, i, d);
}
void SkinVertices1BoneNormalTangent(const float* b, const void* s, const void* e, const void* i, void* d)
{
    Skin<1, true, true>(b, s, e, i, d);
}
void SkinVertices2Bones(const float* b, const void* s, const void* e, const void* i, void* d)
{
    Skin<2, false, false>(b, s, e, i, d);
}
void SkinVertices2BonesNormal(const float* b, const void* s, const void* e, const void* i, void* d)
{
    Skin<2, true, false>(b, s, e, i, d);
}
void SkinVertices2BonesNormalTangent(const float* b, const void* s, const void* e, const void* i, void* d)
{
    Skin<2, true, true>(b, s, e, i, d);
}
void SkinVertices4Bones(const float* b, const void* s, const void* e, const void* i, void* d)
{
    Skin<4, false, false>(b, s, e, i, d);
}
void SkinVertices4BonesNormal(const float* b, const void* s, const void* e, const void* i, void* d)
{
    Skin<4, true, false>(b, s, e, i, d);
}
void SkinVertices4BonesNormalTangent(const float* b, const void* s, const void* e, const void* i, void* d)
{
    Skin<4, true, true>(b, s, e, i, d);
}

SkinningKernel SelectSkinningKernel(int influences, bool normals, bool tangents)
{
    static const SkinningKernel kTable[3][3] = {
        {SkinVertices1Bone, SkinVertices1BoneNormal, SkinVertices1BoneNormalTangent},
        {SkinVertices2Bones, SkinVertices2BonesNormal, SkinVertices2BonesNormalTangent},
        {SkinVertices4Bones, SkinVertices4BonesNormal, SkinVertices4BonesNormalTangent},
    };
    // Skin reads the tangent at byte 24, behind a normal, so tangents alone have no kernel.
    if (tangents && !normals)
        return nullptr;
    // Other counts, such as 3, give null; 4 influences with normals only pick row 2, column 1.
    const int row = influences == 1 ? 0 : influences == 2 ? 1 : influences == 4 ? 2 : -1;
    if (row < 0)
        return nullptr;
    return kTable[row][tangents ? 2 : normals ? 1 : 0];
}

void MultiplyMatrix4x4(const float* left, const float* right, float* result)
{
    SkinningKernelsDetail::Multiply(left, right, result);
}

void MultiplyBaseMatrixArrays(const float* base, const float* first, const float* second, float* result, int count)
{
    // Computes base * first * second for each element. The base is read again on each pass, so
    // result must not overlap it.
    for (int i = 0; i < count; ++i)
    {
        float t[16];
        MultiplyMatrix4x4(base, first + i * 16, t);
        MultiplyMatrix4x4(t, second + i * 16, result + i * 16);
    }
}
