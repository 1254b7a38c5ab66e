#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Batching/MeshBatchDrawing.h"
#include "Runtime/math/Matrix4x4f.h"

namespace batch_vertex_transform_tests
{
// Rotation of 90 degrees about z, scale (2, 3, 4), translation (10, 20, 30):
// column 0 = (0, 2, 0), column 1 = (-3, 0, 0), column 2 = (0, 0, 4).
Matrix4x4f TestMatrix()
{
    Matrix4x4f m;
    m.SetIdentity();
    const float columns[16] = {0, 2, 0, 0, -3, 0, 0, 0, 0, 0, 4, 0, 10, 20, 30, 1};
    std::memcpy(m.m_Data, columns, sizeof(columns));
    return m;
}

std::vector<float> Floats(const std::vector<UInt8>& bytes, size_t count)
{
    std::vector<float> out(count);
    std::memcpy(out.data(), bytes.data(), count * 4);
    return out;
}

void ExpectFloats(const std::vector<float>& expected, const std::vector<float>& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-5f) << "float " << i;
}

UInt64 Extra(int size, int stride)
{
    return (UInt64(UInt32(size)) << 32) | UInt32(stride);
}

TEST(BatchVertexTransform, CountZeroWritesNothing)
{
    std::vector<UInt8> out(64, 0xAB);
    const float vertex[5] = {1, 2, 3, 4, 5};
    TransformBatchVertices(out.data(), TestMatrix(), 0, vertex, -1, -1, 20, vertex + 3, Extra(8, 20),
                           kBatchVertexColor | kBatchVertexNegativeGenerated);
    for (UInt8 b : out)
        EXPECT_EQ(0xAB, b);
}

TEST(BatchVertexTransform, SourceNormalAfterThePositionUsesTheRotationPartThenTheBlock)
{
    // position, normal, 2 block words.
    const float vertex[8] = {1, 1, 1, 1, 0, 0, 7, 8};
    std::vector<UInt8> out(32);
    TransformBatchVertices(out.data(), TestMatrix(), 1, vertex, 12, -1, 32, vertex + 6, Extra(8, 32), 0);
    ExpectFloats({-3 + 10, 2 + 20, 4 + 30, 0, 2, 0, 7, 8}, Floats(out, 8));
}

TEST(BatchVertexTransform, GeneratedNormalIsTheNegatedThirdColumnWhateverTheMirroring)
{
    const float vertex[5] = {1, 0, 0, 0.25f, 0.75f};
    for (UInt32 mirror : {0u, UInt32(kBatchVertexMirrorX)})
    {
        std::vector<UInt8> out(32);
        TransformBatchVertices(out.data(), TestMatrix(), 1, vertex, -1, -1, 20, vertex + 3, Extra(8, 20),
                               kBatchVertexGenerateNormal | kBatchVertexNegativeGenerated | mirror);
        const std::vector<float> f = Floats(out, 8);
        const float x = mirror ? -1.0f : 1.0f;
        ExpectFloats({10, 20 + 2 * x, 30, 0, 0, -4, 0.25f, 0.75f}, f);
    }
}

TEST(BatchVertexTransform, MirrorMovesPositionsButNotGeneratedTangents)
{
    const float vertex[5] = {1, 1, 0, 0.5f, 0.5f};
    const UInt32 color = 0x11223344u;
    std::vector<UInt8> out(64);
    const UInt64 flags = kBatchVertexGenerateNormal | kBatchVertexColor | kBatchVertexGenerateTangent |
                         kBatchVertexMirrorX | (UInt64(color) << 32);
    TransformBatchVertices(out.data(), TestMatrix(), 1, vertex, -1, -1, 20, vertex + 3, Extra(8, 20), flags);
    // position (-x column 0 + column 1), normal +column 2, colour, uv, tangent.
    const std::vector<float> f = Floats(out, 15);
    EXPECT_NEAR(10 - 3, f[0], 1e-5f);
    EXPECT_NEAR(20 - 2, f[1], 1e-5f);
    EXPECT_NEAR(4, f[5], 1e-5f);
    UInt32 written;
    std::memcpy(&written, &f[6], 4);
    EXPECT_EQ(color, written);
    ExpectFloats({0.5f, 0.5f, 0, 2, 0, 1}, std::vector<float>(f.begin() + 7, f.begin() + 13));
}

TEST(BatchVertexTransform, BlockOfNineBytesCopiesTwoWordsAndZeroPadFollowsIt)
{
    const float vertex[6] = {0, 0, 0, 5, 6, 7};
    std::vector<UInt8> out(40, 0xCD);
    TransformBatchVertices(out.data(), TestMatrix(), 1, vertex, -1, -1, 24, vertex + 3, Extra(9, 24),
                           kBatchVertexZeroPad);
    ExpectFloats({10, 20, 30, 5, 6, 0, 0}, Floats(out, 7));
    EXPECT_EQ(0xCD, out[28]);
}

TEST(BatchVertexTransform, GeneratedTangentWithoutNormalWritesNoNormal)
{
    const float vertex[5] = {0, 0, 0, 1, 2};
    std::vector<UInt8> out(48, 0xCD);
    TransformBatchVertices(out.data(), TestMatrix(), 1, vertex, -1, -1, 20, vertex + 3, Extra(8, 20),
                           kBatchVertexGenerateTangent | kBatchVertexNegativeGenerated);
    ExpectFloats({10, 20, 30, 1, 2, 0, 2, 0, -1}, Floats(out, 9));
    EXPECT_EQ(0xCD, out[36]);
}

TEST(BatchVertexTransform, InverseTransposeKeepsNormalsPerpendicularUnderNonUniformScale)
{
    // A normal (1, 1, 0) of the plane x + y = 0 under scale (2, 3, 4).
    Matrix4x4f m;
    m.SetIdentity();
    m.m_Data[0] = 2, m.m_Data[5] = 3, m.m_Data[10] = 4;
    const float vertex[6] = {0, 0, 0, 1, 1, 0};
    std::vector<UInt8> out(24);
    TransformBatchVertices(out.data(), m, 1, vertex, 12, -1, 24, nullptr, 0, kBatchVertexInverseTransposeNormals);
    ExpectFloats({0, 0, 0, 0.5f, 1.0f / 3.0f, 0}, Floats(out, 6));
}

// The sprite and table paths must write what the general path writes for
// the inputs that select them.
TEST(BatchVertexTransform, FastPathsMatchTheGeneralPath)
{
    struct Case
    {
        const char* name;
        int normalOffset, tangentOffset, stride, blockOffset, blockSize;
        UInt32 flags;
    };
    const Case cases[] = {
        {"sprite colour", -1, -1, 20, 12, 8, kBatchVertexColor | kBatchVertexNegativeGenerated},
        {"sprite normal", -1, -1, 20, 12, 8, kBatchVertexColor | kBatchVertexNegativeGenerated | 0x01},
        {"sprite normal tangent", -1, -1, 20, 12, 8, kBatchVertexColor | kBatchVertexNegativeGenerated | 0x09},
        {"sprite mirrored", -1, -1, 20, 12, 8, kBatchVertexColor | kBatchVertexNegativeGenerated | 0xC1},
        {"sprite mirrored tangent", -1, -1, 20, 12, 8, kBatchVertexColor | kBatchVertexNegativeGenerated | 0x49},
        {"positions", -1, -1, 20, 12, 8, 0},
        {"normal block", 12, -1, 32, 24, 8, 0},
        {"normal tangent block", 12, 24, 48, 40, 8, 0},
        {"normal no block", 12, -1, 24, -1, 0, 0},
        {"five words", 12, -1, 44, 24, 20, 0},
    };
    std::vector<float> source(4 * 12);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = float(int(i % 7) - 3) * 0.5f + float(i) * 0.01f;
    const Matrix4x4f m = TestMatrix();
    for (const Case& c : cases)
    {
        const int count = int(source.size() * 4) / c.stride;
        const UInt8* src = reinterpret_cast<const UInt8*>(source.data());
        const void* block = c.blockOffset >= 0 ? src + c.blockOffset : nullptr;
        const UInt64 flags = c.flags | (UInt64(0xFF8040C0u) << 32);
        std::vector<UInt8> fast(1024, 0), general(1024, 0);
        TransformBatchVertices(fast.data(), m, count, src, c.normalOffset, c.tangentOffset, c.stride, block,
                               Extra(c.blockSize, c.stride), flags);
        TransformBatchVerticesGeneric(general.data(), m, count, src, c.normalOffset, c.tangentOffset, c.stride, block,
                                      Extra(c.blockSize, c.stride), flags, Matrix3x3f(m));
        for (size_t i = 0; i < fast.size(); i += 4)
        {
            float a, b;
            std::memcpy(&a, &fast[i], 4);
            std::memcpy(&b, &general[i], 4);
            if (std::memcmp(&a, &b, 4) != 0)
                EXPECT_NEAR(b, a, 1e-4f) << c.name << " byte " << i;
        }
    }
}
} // namespace batch_vertex_transform_tests
