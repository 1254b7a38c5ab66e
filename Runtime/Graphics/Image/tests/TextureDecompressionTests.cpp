#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image/ImagePixelAccess.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"

namespace texture_decompression_tests
{
// A PVRTC block (modulation word, colour word) whose colours A and B decode
// to the same opaque colour: every texel is that colour whatever the weights.
// A: r 31, g 16, b 8 of 4 bits (17 of 5); B: r 31, g 16, b 17.
void PutSolidPvrtcBlock(UInt8* block, UInt32 modulation, UInt32 colorA = 0xFE10, UInt32 colorB = 0xFE11)
{
    const UInt32 color = (colorB << 16) | colorA;
    std::memcpy(block, &modulation, 4);
    std::memcpy(block + 4, &color, 4);
}

// An ASTC void-extent block (LDR): one colour of 16-bit channels.
void PutAstcVoidExtent(UInt8* block, UInt16 r, UInt16 g, UInt16 b, UInt16 a)
{
    const UInt8 head[8] = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::memcpy(block, head, 8);
    const UInt16 channels[4] = {r, g, b, a};
    std::memcpy(block + 8, channels, 8);
}

std::vector<UInt8> Pixel(const std::vector<UInt8>& rgba, int pitchPixels, int x, int y)
{
    const UInt8* p = rgba.data() + (size_t(y) * pitchPixels + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}
} // namespace texture_decompression_tests

using namespace texture_decompression_tests;

TEST(TextureDecompression, SolidPvrtcDecodesToItsColourAtBothRates)
{
    for (const int format : {30, 31, 32, 33})
    {
        const bool twoBits = format <= 31;
        const int size = 16;
        const int blocks = twoBits ? (size / 8) * (size / 4) : (size / 4) * (size / 4);
        std::vector<UInt8> data(size_t(blocks) * 8);
        for (int i = 0; i < blocks; ++i)
            PutSolidPvrtcBlock(data.data() + i * 8, 0x9C3A61E5u * UInt32(i + 1));
        std::vector<UInt8> out(size * size * 4, 0);
        ASSERT_TRUE(DecompressNativeTextureFormat(format, 4, size, size, data.data(), size, size, out.data()));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                ASSERT_EQ(Pixel(out, size, x, y), (std::vector<UInt8>{255, 132, 140, 255}))
                    << "format " << format << " at " << x << "," << y;
    }
}

// PVRTC blocks lie in Morton order over a power-of-two grid: a stored size
// whose grid is not one (12 x 12 at 4 bits is 3 x 3 blocks, the data 72 bytes)
// is refused instead of reading blocks past the data.
TEST(TextureDecompression, PvrtcRefusesGridsThatAreNotPowersOfTwo)
{
    struct Case
    {
        int format, width, height;
    };
    for (const Case c : {Case{32, 12, 12}, Case{33, 16, 12}, Case{30, 24, 8}, Case{31, 16, 20}})
    {
        std::vector<UInt8> data(size_t(c.width) * c.height / 2, 0x5A);
        std::vector<UInt8> out(size_t(c.width) * c.height * 4, 7);
        EXPECT_FALSE(
            DecompressNativeTextureFormat(c.format, 4, c.width, c.height, data.data(), c.width, c.height, out.data()))
            << c.format << " " << c.width << "x" << c.height;
        EXPECT_EQ(std::vector<UInt8>(out.size(), 7), out);
    }
}

TEST(TextureDecompression, PvrtcTranslucentColoursAndPunchThrough)
{
    // 8 x 8 at 4 bits a pixel: 2 x 2 blocks, all the same. Translucent A = B:
    // r 8, g 4, b 2 (3 bits: 4 of 4 bits for B), alpha 3 bits = 4.
    std::vector<UInt8> data(4 * 8);
    const UInt32 a = (4u << 12) | (8u << 8) | (4u << 4) | (2u << 1) | 1u; // mode bit set
    const UInt32 b = (4u << 12) | (8u << 8) | (4u << 4) | 4u;
    // Modulation value 2 on every texel: with the mode bit, alpha 0.
    for (int i = 0; i < 4; ++i)
        PutSolidPvrtcBlock(data.data() + i * 8, 0xAAAAAAAAu, a, b);
    std::vector<UInt8> out(8 * 8 * 4, 0);
    ASSERT_TRUE(DecompressNativeTextureFormat(33, 4, 8, 8, data.data(), 8, 8, out.data()));
    // 4-bit 8 -> 5-bit 17 -> 8-bit 140; 4 -> 8 -> 66; blue: A's 3-bit 2 -> 74,
    // B's 4-bit 4 -> 66, weight 4 of 8 -> 70.
    EXPECT_EQ(Pixel(out, 8, 3, 5), (std::vector<UInt8>{140, 66, 70, 0}));
    // Modulation value 1 (weight 4 of 8 in this mode) keeps alpha: 3 bits 4 -> 8 of 4 bits -> 136.
    for (int i = 0; i < 4; ++i)
        PutSolidPvrtcBlock(data.data() + i * 8, 0x55555555u, a, b);
    ASSERT_TRUE(DecompressNativeTextureFormat(33, 4, 8, 8, data.data(), 8, 8, out.data()));
    EXPECT_EQ(Pixel(out, 8, 6, 1), (std::vector<UInt8>{140, 66, 70, 136}));
}

TEST(TextureDecompression, TwoBitPvrtcOfEightByEightUsesATwoByTwoBlockGrid)
{
    // Blocks in Morton order (y in the low bit): (0,0), (0,1), (1,0), (1,1).
    // Distinct colours (A = B each); the centre texel of a block is its own
    // colour exactly.
    std::vector<UInt8> data(4 * 8);
    const UInt32 reds[4] = {0, 10, 20, 31};
    for (int i = 0; i < 4; ++i)
    {
        const UInt32 colorA = 0x8000u | (reds[i] << 10) | (15u << 1);
        const UInt32 colorB = 0x8000u | (reds[i] << 10) | 31u;
        PutSolidPvrtcBlock(data.data() + i * 8, 0, colorA, colorB);
    }
    // A wider destination with a guard row: only the 8 x 8 area is written.
    std::vector<UInt8> out(10 * 9 * 4, 0x77);
    ASSERT_TRUE(DecompressNativeTextureFormat(30, 4, 8, 8, data.data(), 10, 8, out.data()));
    auto red = [](UInt32 r5) { return UInt8((r5 << 3) | (r5 >> 2)); };
    EXPECT_EQ(Pixel(out, 10, 4, 2)[0], red(0));  // block (0, 0)
    EXPECT_EQ(Pixel(out, 10, 4, 6)[0], red(10)); // block (0, 1)
    EXPECT_EQ(Pixel(out, 10, 12 - 8, 2)[0], red(0));
    EXPECT_EQ(Pixel(out, 10, 8, 0)[0], 0x77); // column 8 is past the image
    EXPECT_EQ(Pixel(out, 10, 0, 8)[0], 0x77); // so is row 8
}

TEST(TextureDecompression, AstcVoidExtentBlocksDecodeAndCopyTheImageRows)
{
    // 6 x 6 at 4 x 4: 2 x 2 blocks, each one colour.
    std::vector<UInt8> data(4 * 16);
    PutAstcVoidExtent(data.data(), 0xFFFF, 0, 0, 0xFFFF);
    PutAstcVoidExtent(data.data() + 16, 0, 0xFFFF, 0, 0xFFFF);
    PutAstcVoidExtent(data.data() + 32, 0, 0, 0xFFFF, 0x8080);
    PutAstcVoidExtent(data.data() + 48, 0x4040, 0x4040, 0x4040, 0xFFFF);
    // Destination 8 wide, 7 rows: 6 rows of 24 bytes are written.
    std::vector<UInt8> out(8 * 7 * 4, 0x55);
    ASSERT_TRUE(DecompressNativeTextureFormat(48, 4, 6, 6, data.data(), 8, 7, out.data()));
    EXPECT_EQ(Pixel(out, 8, 0, 0), (std::vector<UInt8>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(out, 8, 5, 0), (std::vector<UInt8>{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(out, 8, 0, 5), (std::vector<UInt8>{0, 0, 255, 128}));
    EXPECT_EQ(Pixel(out, 8, 5, 5), (std::vector<UInt8>{64, 64, 64, 255}));
    EXPECT_EQ(Pixel(out, 8, 6, 0), (std::vector<UInt8>{0x55, 0x55, 0x55, 0x55}));
    EXPECT_EQ(Pixel(out, 8, 0, 6), (std::vector<UInt8>{0x55, 0x55, 0x55, 0x55}));
    // The same footprint with alpha (54) and whole-image pixel access agree.
    std::vector<ColorRGBA32> read(36);
    ASSERT_TRUE(GetImagePixels32(data.data(), 6, 6, 54, 0, 0, 6, 6, read.data()));
    EXPECT_EQ(read[35], ColorRGBA32(64, 64, 64, 255));
}

TEST(TextureDecompression, AstcRegionDecodesOnlyTheBlocksUnderIt)
{
    // 12 x 12 texels of 4 x 4 blocks, block k of one grey level 20 k.
    std::vector<UInt8> data(9 * 16);
    for (int k = 0; k < 9; ++k)
    {
        const UInt16 v = UInt16(20 * k * 257);
        PutAstcVoidExtent(data.data() + k * 16, v, v, v, 0xFFFF);
    }
    auto grey = [](int block) { return ColorRGBA32(UInt8(20 * block), UInt8(20 * block), UInt8(20 * block), 255); };
    {
        DecompressedRegion region;
        ASSERT_TRUE(DecompressImageRegion(data.data(), 12, 12, 48, 5, 6, 2, 2, region));
        EXPECT_EQ(4, region.originX);
        EXPECT_EQ(4, region.originY);
        EXPECT_EQ(4, region.width);
        EXPECT_EQ(4, region.height);
        EXPECT_EQ(grey(4), region.Pixel(5, 6));
    }
    // A rectangle across four blocks, and single texels at the far corner.
    std::vector<ColorRGBA32> read(4);
    ASSERT_TRUE(GetImagePixels32(data.data(), 12, 12, 54, 7, 3, 2, 2, read.data()));
    EXPECT_EQ((std::vector<ColorRGBA32>{grey(1), grey(2), grey(4), grey(5)}), read);
    EXPECT_EQ(grey(8).ToColorRGBA(), GetImagePixel(data.data(), 12, 12, 48, false, 11, 11));
    // A bilinear sample is read from the same decoded blocks: halfway
    // between blocks 0 and 1 along the first row of texels 3 and 4.
    const ColorRGBA between = GetImagePixelBilinear(data.data(), 12, 12, 48, true, 3.5f / 12.0f, 0.0f);
    EXPECT_NEAR(10.0f / 255.0f, between.r, 1e-4f);
    EXPECT_EQ(1.0f, between.a);
}

TEST(TextureDecompression, FormatsWithoutADecoderWriteNothing)
{
    std::vector<UInt8> data(64, 0x12);
    std::vector<UInt8> out(8 * 8 * 4, 0x33);
    for (const int format : {10, 12, 24, 25, 26, 27, 28, 29, 35, 36, 41, 43, 60, 61})
    {
        EXPECT_FALSE(DecompressNativeTextureFormat(format, 4, 8, 8, data.data(), 8, 8, out.data())) << format;
        EXPECT_FALSE(DecompressNativeTextureFormatEx(format, 4, 8, 8, data.data(), 8, 8, out.data(), 0)) << format;
    }
    EXPECT_EQ(out, std::vector<UInt8>(8 * 8 * 4, 0x33));
}
