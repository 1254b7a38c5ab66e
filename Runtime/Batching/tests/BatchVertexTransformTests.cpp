/*
 * Checks the bytes that the batch vertex transforms write. The first tests pass a few interleaved
 * floats to TransformBatchVertices and compare the output with values worked out by hand from
 * TestMatrix, one flag or layout at a time. The later ones set paths against each other: the fast
 * paths against TransformBatchVerticesGeneric, a sprite kernel chosen once against the per-call
 * transform, and the mesh-item overload against a plain loop in the test. Output is tightly packed
 * as position, normal, colour, copied block, tangent, with absent parts taking no room. Output
 * buffers are prefilled so that stray writes can show.
 */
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
    // Storage is column by column, so elements 12 to 14 hold the translation. The point (1, 1, 1)
    // becomes (-3 + 10, 2 + 20, 4 + 30) = (7, 22, 34), while a direction leaves the last column
    // out. The three axis columns have lengths 2, 3 and 4, so a result shows which column it came
    // from.
    Matrix4x4f m;
    m.SetIdentity();
    const float columns[16] = {0, 2, 0, 0, -3, 0, 0, 0, 0, 0, 4, 0, 10, 20, 30, 1};
    std::memcpy(m.m_Data, columns, sizeof(columns));
    return m;
}

// Copies the bytes rather than casting the pointer, since reading a UInt8 buffer through a float
// pointer would break the aliasing rules. The buffer must hold at least count * 4 bytes.
std::vector<float> Floats(const std::vector<UInt8>& bytes, size_t count)
{
    std::vector<float> out(count);
    std::memcpy(out.data(), bytes.data(), count * 4);
    return out;
}

void ExpectFloats(const std::vector<float>& expected, const std::vector<float>& actual)
{
    // A size mismatch returns from this helper before the loop could index past the shorter
    // vector; the calling test still goes on.
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-5f) << "float " << i;
}

// Packs the copied block's size into the high 32 bits and its stride into the low 32 bits, so
// Extra(8, 20) is 0x0000000800000014. Going through UInt32 first keeps the sign of an int from
// spreading into the other half.
UInt64 Extra(int size, int stride)
{
    return (UInt64(UInt32(size)) << 32) | UInt32(stride);
}

TEST(BatchVertexTransform, CountZeroWritesNothing)
{
    // The flags ask for a colour and the block is present, so a loop that ran even once would
    // overwrite some of the 0xAB bytes.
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
    // Three position floats, three normal floats and two block words make 32 bytes. The normal (1,
    // 0, 0) comes out as column 0, (0, 2, 0): it gets no translation and is not brought back to
    // unit length.
    std::vector<UInt8> out(32);
    TransformBatchVertices(out.data(), TestMatrix(), 1, vertex, 12, -1, 32, vertex + 6, Extra(8, 32), 0);
    ExpectFloats({-3 + 10, 2 + 20, 4 + 30, 0, 2, 0, 7, 8}, Floats(out, 8));
}

TEST(BatchVertexTransform, GeneratedNormalIsTheNegatedThirdColumnWhateverTheMirroring)
{
    const float vertex[5] = {1, 0, 0, 0.25f, 0.75f};
    for (UInt32 mirror : {0u, UInt32(kBatchVertexMirrorX)})
    {
        // The position (1, 0, 0) lands at y = 20 + 2 unmirrored and y = 20 - 2 with x mirrored.
        // The normal stays (0, 0, -4) both times, so the mirroring must not reach the column it is
        // generated from.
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
    // The colour travels in the high 32 bits of the flag word, which is why the flags must be 64
    // bits wide here. One vertex takes 3 + 3 + 1 + 2 + 4 = 13 floats.
    const UInt64 flags = kBatchVertexGenerateNormal | kBatchVertexColor | kBatchVertexGenerateTangent |
                         kBatchVertexMirrorX | (UInt64(color) << 32);
    TransformBatchVertices(out.data(), TestMatrix(), 1, vertex, -1, -1, 20, vertex + 3, Extra(8, 20), flags);
    // position (-x column 0 + column 1), normal +column 2, colour, uv, tangent.
    const std::vector<float> f = Floats(out, 15);
    EXPECT_NEAR(10 - 3, f[0], 1e-5f);
    EXPECT_NEAR(20 - 2, f[1], 1e-5f);
    EXPECT_NEAR(4, f[5], 1e-5f);
    // The colour is compared as an integer because its bits are not meant as a float value.
    UInt32 written;
    std::memcpy(&written, &f[6], 4);
    EXPECT_EQ(color, written);
    // After the two uv floats comes the tangent: column 0 unmirrored, (0, 2, 0), with w = 1 as
    // kBatchVertexNegativeGenerated is not set.
    ExpectFloats({0.5f, 0.5f, 0, 2, 0, 1}, std::vector<float>(f.begin() + 7, f.begin() + 13));
}

TEST(BatchVertexTransform, BlockOfNineBytesCopiesTwoWordsAndZeroPadFollowsIt)
{
    const float vertex[6] = {0, 0, 0, 5, 6, 7};
    std::vector<UInt8> out(40, 0xCD);
    // A size of 9 gives 9 / 4 = 2 whole words, so 5 and 6 are copied and the 7 behind them is not.
    // The pad then adds two zero words, which must have been written because the buffer starts as
    // 0xCD. Byte 28 is the first one past the 7 floats.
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
    // The tangent follows the block directly, with no gap where a normal would be.
    // kBatchVertexNegativeGenerated turns its w to -1 but leaves its direction at +column 0. The 9
    // floats end at byte 36.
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
    // The normal is multiplied by the inverse scale, giving (1/2, 1/3, 0). The in-plane direction
    // (1, -1, 0) scales to (2, -3, 0), and 2 * 1/2 - 3 * 1/3 = 0, so they stay perpendicular.
    // Scaling the normal directly would give (2, 3, 0) and a dot product of 4 - 9 = -5.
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
    // The values mix signs and differ between neighbours, so a read from a wrong offset is likely
    // to change the output. Element 0 is -1.5 and element 8 is -1 + 0.08 = -0.92.
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = float(int(i % 7) - 3) * 0.5f + float(i) * 0.01f;
    const Matrix4x4f m = TestMatrix();
    for (const Case& c : cases)
    {
        // As many whole vertices as the 192 source bytes hold: 9 at stride 20, 6 at stride 32, 4
        // at stride 44.
        const int count = int(source.size() * 4) / c.stride;
        const UInt8* src = reinterpret_cast<const UInt8*>(source.data());
        const void* block = c.blockOffset >= 0 ? src + c.blockOffset : nullptr;
        const UInt64 flags = c.flags | (UInt64(0xFF8040C0u) << 32);
        // Both buffers start as zeros and are compared to their full length, so bytes written by
        // just one path past the vertices count as a difference.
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
            // Equal bits are accepted before any float comparison. The colour word 0xFF8040C0 is a
            // NaN when read as a float, and EXPECT_NEAR fails for a NaN even against itself. The
            // tolerance leaves room for paths that round in a different order.
            if (std::memcmp(&a, &b, 4) != 0)
            {
                EXPECT_NEAR(b, a, 1e-4f) << c.name << " byte " << i;
            }
        }
    }
}

// A sprite run's kernel, chosen once from the flags, with the mirrored
// matrix, writes what the per-call transform writes for every flag word it
// takes.
TEST(BatchVertexTransform, ChosenSpriteKernelWritesWhatTheTransformWrites)
{
    std::vector<float> source(4 * 5);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = float(int(i % 7) - 3) * 0.5f + float(i) * 0.01f;
    const UInt8* src = reinterpret_cast<const UInt8*>(source.data());
    const Matrix4x4f m = TestMatrix();
    // Counts the flag words that got a kernel. Without the check at the end, a chooser that
    // returned null throughout would pass with nothing compared.
    int kernels = 0;
    for (UInt32 low = 0; low < 0x100; ++low)
    {
        const UInt64 flags = low | (UInt64(0xFF8040C0u) << 32);
        std::vector<UInt8> direct(1024, 0), chosen(1024, 0);
        TransformBatchVertices(direct.data(), m, 4, src, -1, -1, 20, src + 12, Extra(8, 20), flags);
        const SpriteVertexKernel kernel = ChooseSpriteVertexKernel(flags);
        // Null means that no kernel takes this flag word, and the caller has to use the general
        // call.
        if (kernel == nullptr)
            continue;
        ++kernels;
        alignas(16) float mirrored[16];
        // Mirroring goes into the matrix up front, so the kernel needs no mirror flags. It gets
        // the source as a begin and end pointer, here 4 vertices of 20 bytes, and the colour as a
        // separate argument.
        MirrorBatchMatrix(m, flags, mirrored);
        kernel(src, src + 4 * 20, mirrored, chosen.data(), UInt32(flags >> 32));
        EXPECT_EQ(direct, chosen) << "flags " << low;
    }
    // Colour and negated generated parts, no zero pad or inverse transpose:
    // no generated part or a normal, either mirrored or not (8), and a normal
    // with a tangent unmirrored (1).
    EXPECT_EQ(9, kernels);
}

// A mesh item is written in the packed order (position, normal, the other
// channels by channel number, tangent with its w kept) whichever way its
// layout goes: the kernels when the other channels are one block of whole
// words in the position's stream, the per-vertex loop otherwise. Whole-number
// data and matrix keep every path's arithmetic exact.
TEST(BatchVertexTransform, MeshItemsArePackedInChannelOrderForEveryLayout)
{
    struct Case
    {
        const char* name;
        // Bit n stands for channel n: 0x01 position, 0x02 normal, 0x04 colour, 0x08 the first uv,
        // 0x80 tangent. 0x8B is therefore position, normal, uv and tangent.
        UInt32 channels;
        bool deformable; // position, normal and tangent in stream 0, the rest in stream 1
        VertexChannelFormat uv0;
        UInt32 firstVertex, count;
    };
    const VertexChannelFormat uvFloat = {kVertexFormatFloat, 2}, uvHalf = {kVertexFormatFloat16, 2},
                              uvFloat4 = {kVertexFormatFloat, 4};
    const Case cases[] = {
        {"position, one vertex", 0x01, false, uvFloat, 0, 1},
        {"position normal", 0x03, false, uvFloat, 1, 3},
        {"position normal uv", 0x0B, false, uvFloat, 0, 7},
        {"position uv, no normal", 0x09, false, uvFloat, 2, 5},
        {"half uv, one word", 0x0B, false, uvHalf, 1, 4},
        {"colour uv tangent", 0x8F, false, uvFloat, 1, 3},
        {"five words", 0x0F, false, uvFloat4, 0, 3},
        {"seven words, per vertex", 0x1F, false, uvFloat4, 1, 2},
        {"tangent without normal, per vertex", 0x81, false, uvFloat, 0, 3},
        {"tangent right after the normal", 0x83, true, uvFloat, 1, 2},
        {"uv in its own stream, per vertex", 0x8B, true, uvFloat, 0, 3},
    };
    Matrix4x4f m;
    const float columns[16] = {2, 0, 1, 0, 1, 3, 0, 0, 0, -1, 2, 0, 5, -2, 7, 1};
    std::memcpy(m.m_Data, columns, sizeof(columns));
    for (const Case& c : cases)
    {
        VertexChannelFormat formats[kShaderChannelCount];
        GetDefaultChannelFormats(formats);
        formats[kShaderChannelTexCoord0] = c.uv0;
        VertexData vertices(kMemVertexData);
        // Vertices ahead of firstVertex are filled too, so that an item which ignored its start
        // would read valid but different data.
        const UInt32 vertexCount = c.firstVertex + c.count;
        vertices.Resize(vertexCount, c.channels, 0,
                        c.deformable ? kVertexStreamsDeformable.channelMasks : kVertexStreamsPlain.channelMasks,
                        formats);
        const ChannelInfo* info = vertices.GetChannels();
        for (UInt32 v = 0; v < vertexCount; ++v)
            for (int ch = 0; ch < kShaderChannelCount; ++ch)
                if (c.channels & (1u << ch))
                {
                    UInt8* p = vertices.GetChannelPointer(ch, v).pointer;
                    const UInt32 bytes = UInt32(GetVertexFormatSize(info[ch].format)) * info[ch].dimension;
                    for (UInt32 k = 0; k < bytes; ++k)
                        p[k] = UInt8(v * 31 + UInt32(ch) * 7 + k);
                    // Float channels replace the byte pattern with whole numbers from -4 to 4,
                    // since arbitrary bytes could form NaNs or values that round. For vertex 1,
                    // channel 3, component 0 this is (5 + 9) % 9 - 4 = 1. Other formats keep the
                    // pattern, as they are copied and not computed with.
                    if (info[ch].format == kVertexFormatFloat)
                        for (UInt32 k = 0; k < info[ch].dimension; ++k)
                        {
                            const float f = float(int((v * 5 + UInt32(ch) * 3 + k) % 9) - 4);
                            std::memcpy(p + 4 * k, &f, 4);
                        }
                }
        DynamicBatchItem item;
        item.channels = c.channels;
        item.worldMatrix = m;
        item.source.vertices = &vertices;
        item.firstVertex = c.firstVertex;
        item.vertexCount = c.count;
        const UInt32 stride = BatchOutputStride(info, c.channels);
        // The 16 extra bytes are a guard: they stay 0xCD in expected, so a write past the last
        // vertex is found by the same comparison.
        std::vector<UInt8> expected(stride * c.count + 16, 0xCD), out(expected.size(), 0xCD);
        for (UInt32 i = 0; i < c.count; ++i)
        {
            UInt8* o = expected.data() + i * stride;
            // Writes one transformed channel at o and moves o on, so the order of the calls below
            // is the packed order. With point set the translation is added: the position (-4, -3,
            // -2) of vertex 0 becomes (-6, -9, -1). Channel 7, the tangent, has a fourth float
            // that is copied unchanged.
            auto transformed = [&](int ch, bool point)
            {
                float v[4], t[3];
                std::memcpy(v, vertices.GetChannelPointer(ch, c.firstVertex + i).pointer, ch == 7 ? 16 : 12);
                for (int r = 0; r < 3; ++r)
                    t[r] = columns[r] * v[0] + columns[4 + r] * v[1] + columns[8 + r] * v[2] +
                           (point ? columns[12 + r] : 0.0f);
                std::memcpy(o, t, 12);
                if (ch == 7)
                    std::memcpy(o + 12, &v[3], 4);
                o += ch == 7 ? 16 : 12;
            };
            transformed(kShaderChannelVertex, true);
            if (c.channels & 0x02)
                transformed(kShaderChannelNormal, false);
            for (int ch = kShaderChannelColor; ch <= kShaderChannelTexCoord3; ++ch)
                if (c.channels & (1u << ch))
                {
                    const UInt32 bytes = UInt32(GetVertexFormatSize(info[ch].format)) * info[ch].dimension;
                    std::memcpy(o, vertices.GetChannelPointer(ch, c.firstVertex + i).pointer, bytes);
                    o += bytes;
                }
            // The tangent comes after the uv channels.
            if (c.channels & 0x80)
                transformed(kShaderChannelTangent, false);
        }
        EXPECT_EQ(int(c.count), TransformBatchVertices(out.data(), item)) << c.name;
        // Stops at the first differing byte, so a shifted layout gives one failure per case. With
        // a stride of 32, byte 70 is reported as byte 6 of output vertex 2.
        for (size_t b = 0; b < out.size(); ++b)
            if (out[b] != expected[b])
            {
                ADD_FAILURE() << c.name << ": byte " << b % stride << " of output vertex " << b / stride
                              << (b >= stride * c.count ? " (past the output)" : "");
                break;
            }
    }
}
} // namespace batch_vertex_transform_tests
