/*
 * Runs the vertex transform kernels over generated vertices and compares bytes or exact floats. A
 * kernel table is indexed by group * 6 + n: the group picks position, position with normal, or
 * both with a tangent, and n is the number of extra 32-bit words copied through. The destination
 * is packed as position, normal, extra words and tangent, while the source keeps one fixed stride.
 * These checks run on both the table chosen for the processor and the portable one; the sprite
 * kernels are called directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/VertexTransformKernels.h"

namespace vertex_transform_kernels_tests
{
namespace
{
const UInt8 kGuard = 0xAB;

// Source: position, normal, five extra words, tangent: 68 bytes a vertex.
const int kSourceStride = 68;
// The extra words follow 12 bytes of position and 12 of normal. The tangent follows the five
// words, at 24 + 5 * 4 = 44.
const int kExtraOffset = 24;
const int kTangentOffset = 44;

std::vector<UInt8> MakeSource(int count)
{
    std::vector<UInt8> bytes(size_t(count) * kSourceStride);
    for (int v = 0; v < count; ++v)
    {
        float f[17];
        // All values are multiples of 0.25, so copies, small sums and doubling are exact and the
        // tests can compare without a tolerance.
        for (int i = 0; i < 17; ++i)
            f[i] = 0.5f * float(v + 1) + 0.25f * float(i);
        f[16] = v % 2 ? -1.0f : 1.0f; // tangent w
        std::memcpy(&bytes[size_t(v) * kSourceStride], f, sizeof(f));
    }
    return bytes;
}

int DestinationStride(int group, int n)
{
    // For example, group 2 with five extra words gives 40 + 20 = 60 bytes.
    return (group == 0 ? 12 : group == 1 ? 24 : 40) + 4 * n;
}

struct Matrix
{
    // Stored in column order, so elements 12 to 14 are the translation. The default is the
    // identity.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// The table chosen for this processor and the portable one, which differ
// where the processor has FMA.
std::vector<const VertexTransformKernel*> Tables()
{
    return {VertexTransformKernelTable, PortableVertexTransformKernelTable};
}

std::vector<UInt8> RunKernel(const VertexTransformKernel* table, int group, int n, const Matrix& matrix,
                             const std::vector<UInt8>& source, int count)
{
    const int dstStride = DestinationStride(group, n);
    // The 32 guard bytes after the last vertex make a store that runs past it visible.
    std::vector<UInt8> out(size_t(dstStride) * count + 32, kGuard);
    // The pointers to the extra words and the tangent point into the first vertex, and one source
    // stride is passed for all three.
    table[group * 6 + n](source.data(), source.data() + size_t(count) * kSourceStride, source.data() + kExtraOffset,
                         matrix.m, out.data(), kSourceStride, source.data() + kTangentOffset);
    return out;
}

TEST(VertexTransformKernels, NoBytePastTheLastVertexAndIdentityIsExact)
{
    // One vertex is only the exact last-vertex path; seven run the loop too.
    for (const VertexTransformKernel* table : Tables())
        for (const int count : {1, 7})
        {
            const std::vector<UInt8> source = MakeSource(count);
            for (int group = 0; group < 3; ++group)
                for (int n = 0; n < 6; ++n)
                {
                    const int dstStride = DestinationStride(group, n);
                    const std::vector<UInt8> out = RunKernel(table, group, n, Matrix(), source, count);
                    for (size_t i = size_t(dstStride) * count; i < out.size(); ++i)
                        ASSERT_EQ(out[i], kGuard) << "group " << group << " n " << n << " byte " << i;
                    for (int v = 0; v < count; ++v)
                    {
                        const UInt8* s = &source[size_t(v) * kSourceStride];
                        const UInt8* d = &out[size_t(v) * dstStride];
                        const int normalBytes = group >= 1 ? 12 : 0;
                        // Under the identity, position and normal must come out bit for bit, from
                        // both tables.
                        ASSERT_EQ(std::memcmp(d, s, 12 + normalBytes), 0) << group << "/" << n;
                        // With n = 0 this compares no bytes and holds.
                        ASSERT_EQ(std::memcmp(d + 12 + normalBytes, s + kExtraOffset, 4 * n), 0) << group << "/" << n;
                        if (group == 2)
                        {
                            ASSERT_EQ(std::memcmp(d + 24 + 4 * n, s + kTangentOffset, 16), 0) << n;
                        }
                    }
                }
        }
}

void ExpectTranslationAndScale(const VertexTransformKernel* table)
{
    const std::vector<UInt8> source = MakeSource(2);
    Matrix translate;
    translate.m[12] = 10;
    translate.m[13] = 20;
    translate.m[14] = 30;
    std::vector<UInt8> out = RunKernel(table, 2, 5, translate, source, 2);
    float d[15], s[17];
    // Byte 60 is the start of the second vertex for group 2 with five extra words. It is the last
    // vertex, so the test reads what the last-vertex path wrote.
    std::memcpy(d, out.data() + 60, sizeof(d));
    std::memcpy(s, source.data() + kSourceStride, sizeof(s));
    EXPECT_EQ(d[0], s[0] + 10);
    EXPECT_EQ(d[1], s[1] + 20);
    EXPECT_EQ(d[2], s[2] + 30);
    // A translation moves points but not directions, so the normal is unchanged.
    for (int i = 3; i < 6; ++i)
        EXPECT_EQ(d[i], s[i]);
    // The tangent starts at float 11 on both sides, after 3 + 3 + 5 floats.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d[11 + i], s[11 + i]); // tangent unchanged, w kept
    Matrix scale;
    scale.m[0] = scale.m[5] = scale.m[10] = 2;
    // Group 1 with no extra words is 24 bytes a vertex, so the six floats read below are the
    // position and normal of the first vertex.
    out = RunKernel(table, 1, 0, scale, source, 2);
    std::memcpy(d, out.data(), 24);
    float first[6];
    std::memcpy(first, source.data(), sizeof(first));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(d[i], 2 * first[i]); // normals too: no renormalisation
}

TEST(VertexTransformKernels, TranslationMovesPositionsAndScaleDoublesNormals)
{
    for (const VertexTransformKernel* table : Tables())
        ExpectTranslationAndScale(table);
}

TEST(VertexTransformKernels, SpritesMirrorAndKeepColourAndUV)
{
    // Two vertices of five floats, position and then UV.
    const float source[10] = {1, 2, 3, 0.25f, 0.75f, -4, 5, 6, 0.5f, 1.0f};
    Matrix flipped; // flip X and Y: columns 0 and 1 negated
    flipped.m[0] = -1;
    flipped.m[5] = -1;
    const UInt32 color = 0x11223344u;
    struct Case
    {
        // The plain stride is 12 for position, 4 for colour and 8 for UV, 24 in all. A normal adds
        // 12, and a tangent adds 16 more.
        void (*kernel)(const void*, const void*, const float*, void*, UInt32);
        int stride;
        bool normal, tangent;
    } cases[] = {{&TransformSpriteVertices, 24, false, false},
                 {&TransformSpriteVerticesNormal, 36, true, false},
                 {&TransformSpriteVerticesNormalTangent, 52, true, true}};
    for (const Case& c : cases)
    {
        std::vector<UInt8> out(size_t(c.stride) * 2 + 16, kGuard);
        c.kernel(source, source + 10, flipped.m, out.data(), color);
        for (size_t i = size_t(c.stride) * 2; i < out.size(); ++i)
            ASSERT_EQ(out[i], kGuard) << c.stride;
        for (int v = 0; v < 2; ++v)
        {
            const UInt8* d = &out[size_t(v) * c.stride];
            float p[3];
            std::memcpy(p, d, 12);
            EXPECT_EQ(p[0], -source[v * 5 + 0]);
            EXPECT_EQ(p[1], -source[v * 5 + 1]);
            EXPECT_EQ(p[2], source[v * 5 + 2]);
            // Offset of the colour: right after the position, or after the normal if the kernel
            // writes one.
            int at = 12;
            if (c.normal)
            {
                float n[3];
                std::memcpy(n, d + at, 12);
                // The source has no normal, so the kernel supplies it. Flipping X and Y does not
                // touch its z, which stays -1.
                EXPECT_EQ(n[2], -1.0f);
                at += 12;
            }
            UInt32 col = 0;
            std::memcpy(&col, d + at, 4);
            EXPECT_EQ(col, color);
            EXPECT_EQ(std::memcmp(d + at + 4, &source[v * 5 + 3], 8), 0);
            if (c.tangent)
            {
                float t[4];
                // The tangent comes last, behind 4 bytes of colour and 8 of UV.
                std::memcpy(t, d + at + 12, 16);
                // The tangent's x follows the negated X column, while its w is -1.
                EXPECT_EQ(t[0], -1.0f);
                EXPECT_EQ(t[3], -1.0f);
            }
        }
    }
}
} // namespace
} // namespace vertex_transform_kernels_tests
