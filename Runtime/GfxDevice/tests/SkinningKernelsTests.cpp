/*
 * Runs the skinning and matrix kernels on inputs whose results can be worked out by hand. Matrices
 * are 16 floats in column order, with the translation in elements 12 to 14, and bones lie one
 * after another in a single array. A skinning kernel takes the bones, the begin and end of the
 * source, the influence records and a destination. Vertices are packed as position, normal and
 * tangent, which makes 3, 6 or 10 floats.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/SkinningKernels.h"

namespace
{
void Identity(float* m)
{
    std::memset(m, 0, 64);
    m[0] = m[5] = m[10] = m[15] = 1;
}

void Translation(float* m, float x, float y, float z)
{
    Identity(m);
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

// Guard floats after the destination catch any write past the last vertex.
constexpr float kGuard = 12345.f;

struct Case
{
    const char* name;
    int influences;
    bool normals;
    bool tangents;
};

TEST(SkinningKernels, EveryKernelSkinsWithHalfWeightsAndKeepsTangentWAndTheGuard)
{
    // Bone 0 moves by +1 in x, bone 1 by -1; with 0.5/0.5 the point stays.
    // Bone 2 is the identity, used by the one-influence kernels.
    float bones[48];
    Translation(bones, 1, 0, 0);
    Translation(bones + 16, -1, 0, 0);
    Identity(bones + 32);
    // Tangents come together with normals here, since SelectSkinningKernel returns null for
    // tangents alone.
    const Case cases[] = {
        {"1", 1, false, false}, {"1n", 1, true, false}, {"1nt", 1, true, true},
        {"2", 2, false, false}, {"2n", 2, true, false}, {"2nt", 2, true, true},
        {"4", 4, false, false}, {"4n", 4, true, false}, {"4nt", 4, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int floats = 3 + (c.normals ? 3 : 0) + (c.tangents ? 4 : 0);
        const int count = 3;
        std::vector<float> src(size_t(floats * count));
        for (size_t i = 0; i < src.size(); ++i)
            src[i] = float(i) * 0.25f + 1;
        // Element 9 is the tangent's w. The value -1 exposes a kernel that writes a fixed 1
        // instead of copying it.
        if (c.tangents)
            for (int v = 0; v < count; ++v)
                src[size_t(v * floats + 9)] = -1;
        std::vector<UInt8> records;
        for (int v = 0; v < count; ++v)
        {
            if (c.influences == 1)
            {
                // A one-influence record is a bare bone index with no weight.
                const UInt32 index = 2;
                records.insert(records.end(), (const UInt8*)&index, (const UInt8*)&index + 4);
            }
            else if (c.influences == 2)
            {
                // 0.5 * (+1) + 0.5 * (-1) = 0, so x does not move.
                BoneInfluence2 r = {{0.5f, 0.5f}, {0, 1}};
                records.insert(records.end(), (const UInt8*)&r, (const UInt8*)&r + sizeof(r));
            }
            else
            {
                // 0.25 * (+1) + 0.25 * (-1) + 0.5 * 0 = 0, and the weights add up to 1. The fourth
                // weight is 0, but its index still names a bone in the array.
                BoneInfluence4 r = {{0.25f, 0.25f, 0.5f, 0}, {0, 1, 2, 1}};
                records.insert(records.end(), (const UInt8*)&r, (const UInt8*)&r + sizeof(r));
            }
        }
        std::vector<float> dst(src.size() + 4, kGuard);
        SkinningKernel kernel = SelectSkinningKernel(c.influences, c.normals, c.tangents);
        ASSERT_NE(kernel, nullptr);
        kernel(bones, src.data(), src.data() + src.size(), records.data(), dst.data());
        // The bones cancel out or are the identity, so the output must equal the input in all nine
        // cases.
        for (size_t i = 0; i < src.size(); ++i)
            EXPECT_FLOAT_EQ(dst[i], src[i]) << i;
        for (size_t i = src.size(); i < dst.size(); ++i)
            EXPECT_EQ(dst[i], kGuard);
    }
}

TEST(SkinningKernels, WeightsAreNotNormalised)
{
    float bones[32];
    Identity(bones);
    Identity(bones + 16);
    const float src[10] = {1, 2, 3, 0, 1, 0, 1, 0, 0, -1};
    // The weights add up to 2, so position, normal and tangent direction double: (1, 2, 3) becomes
    // (2, 4, 6). The tangent's w stays -1, because it is copied and not blended.
    BoneInfluence2 r = {{2, 0}, {0, 1}};
    float dst[10];
    SkinVertices2BonesNormalTangent(bones, src, src + 10, &r, dst);
    const float expected[10] = {2, 4, 6, 0, 2, 0, 2, 0, 0, -1};
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(dst[i], expected[i]) << i;
}

TEST(SkinningKernels, SelectionRefusesTangentsWithoutNormalsAndOddCounts)
{
    EXPECT_EQ(SelectSkinningKernel(4, false, true), nullptr);
    EXPECT_EQ(SelectSkinningKernel(3, true, false), nullptr);
    // Comparing addresses shows that the selection returns the named kernel itself, with the
    // influence count and the normals both taken into account.
    EXPECT_EQ(SelectSkinningKernel(2, true, false), &SkinVertices2BonesNormal);
    EXPECT_EQ(SelectSkinningKernel(1, false, false), &SkinVertices1Bone);
}

TEST(MatrixKernels, TranslateTimesScaleAndInPlaceArrays)
{
    float t[16], s[16], r[16];
    Translation(t, 1, 2, 3);
    Identity(s);
    s[0] = s[5] = s[10] = 2;
    // This product scales first and moves second, so the translation stays (1, 2, 3). The other
    // order would give (2, 4, 6).
    MultiplyMatrix4x4(t, s, r);
    // (1,0,0) -> r.col0 + r.col3; the origin -> r.col3.
    EXPECT_FLOAT_EQ(r[12], 1);
    EXPECT_FLOAT_EQ(r[13], 2);
    EXPECT_FLOAT_EQ(r[14], 3);
    EXPECT_FLOAT_EQ(r[0] + r[12], 3);
    EXPECT_FLOAT_EQ(r[1] + r[13], 2);
    EXPECT_FLOAT_EQ(r[2] + r[14], 3);

    // Aliasing: the result written over the left operand.
    float a[16];
    std::memcpy(a, t, 64);
    MultiplyMatrix4x4(a, s, a);
    // Compared as bytes: writing over an operand must give the same bits as writing to a separate
    // result.
    EXPECT_EQ(0, std::memcmp(a, r, 64));

    // base x first x second, written over first, count 1.
    float base[16], first[16], second[16];
    Translation(base, 0, 0, 5);
    std::memcpy(first, t, 64);
    std::memcpy(second, s, 64);
    // The z offsets add up, 5 from base and 3 from first, to the 8 checked in element 14. The
    // scale from second acts on a point before both and leaves the translation alone.
    MultiplyBaseMatrixArrays(base, first, second, first, 1);
    EXPECT_FLOAT_EQ(first[0], 2);
    EXPECT_FLOAT_EQ(first[12], 1);
    EXPECT_FLOAT_EQ(first[13], 2);
    EXPECT_FLOAT_EQ(first[14], 8);
}
} // namespace
