#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Graphics/Image/ETCDecompression.h"
#include "Runtime/Graphics/Image/ImagePixelAccess.h"
#include "Runtime/Graphics/Image/PixelKernels.h"
#include "tests/support/LogCapture.h"

namespace etcpixeltests
{
void StoreBlock(UInt8* out, UInt64 v)
{
    for (int i = 0; i < 8; ++i)
        out[i] = UInt8(v >> (56 - 8 * i));
}

// Individual mode, base (8, 4, 2) x 17, table 0, every index 0 (+2).
const UInt64 kIndividual = (UInt64(8) << 60) | (UInt64(8) << 56) | (UInt64(4) << 52) | (UInt64(4) << 48) |
                           (UInt64(2) << 44) | (UInt64(2) << 40);
} // namespace etcpixeltests

using namespace etcpixeltests;

TEST(ETCDecompression, BlockModes)
{
    UInt8 out[4 * 4 * 4];
    DecodeETC2RGBBlock(kIndividual, out, 16, 4, 4);
    EXPECT_EQ(out[0], 138);
    EXPECT_EQ(out[1], 70);
    EXPECT_EQ(out[2], 36);
    EXPECT_EQ(out[3], 255);

    // Differential with red 31 + 1: T mode. Red of colour 1 comes from bits
    // 60-59 and 57-56 (11 and 01 = 13), index 0 paints colour 1.
    const UInt64 tMode = (UInt64(31) << 59) | (UInt64(1) << 56) | (UInt64(5) << 52) | (UInt64(1) << 33);
    DecodeETC2RGBBlock(tMode, out, 16, 4, 4);
    EXPECT_EQ(out[0], 13 * 17);
    EXPECT_EQ(out[1], 5 * 17);

    // Punch-through, opaque flag clear, every index 2: transparent black.
    std::memset(out, 0x77, sizeof(out));
    const UInt64 punch = (UInt64(16) << 59) | (UInt64(16) << 51) | (UInt64(16) << 43) | (UInt64(0xFFFF) << 16);
    DecodeETC2PunchThroughBlock(punch, out, 16, 4, 4);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(out[i], 0) << i;
    // Same block with the flag set: opaque, modifier -2 of the base.
    DecodeETC2PunchThroughBlock(punch | (UInt64(1) << 33), out, 16, 4, 4);
    EXPECT_EQ(out[0], 132 - 2);
    EXPECT_EQ(out[3], 255);

    // EAC alpha with multiplier 0 gives the base everywhere.
    DecodeEACAlphaBlock((UInt64(0x7B) << 56) | (UInt64(0xB) << 48) | 0x123456789ABull, out, 16, 4, 4);
    for (int i = 3; i < 64; i += 4)
        EXPECT_EQ(out[i], 0x7B);
}

TEST(ETCDecompression, ImageEdgesWriteOnlyInsideTheOutput)
{
    std::vector<UInt8> blocks(4 * 8);
    for (int b = 0; b < 4; ++b)
        StoreBlock(blocks.data() + b * 8, kIndividual);
    std::vector<UInt8> out(5 * 5 * 4 + 16, 0xEE);
    DecodeETC2RGBImage(out.data(), blocks.data(), 5, 5, 5, 5);
    for (int p = 0; p < 25; ++p)
        EXPECT_EQ(out[size_t(p) * 4], 138) << p;
    for (size_t i = 100; i < out.size(); ++i)
        EXPECT_EQ(out[i], 0xEE);

    // RGBA: alpha from the first half, colour from the second.
    std::vector<UInt8> rgba(16);
    StoreBlock(rgba.data(), UInt64(0x40) << 56);
    StoreBlock(rgba.data() + 8, kIndividual);
    std::vector<UInt8> pixels(64, 0);
    DecodeETC2RGBAImage(pixels.data(), rgba.data(), 4, 4, 4, 4);
    EXPECT_EQ(pixels[0], 138);
    EXPECT_EQ(pixels[3], 0x40);
}

TEST(ImagePixelAccess, CodecsPerFormat)
{
    PixelKernels::InitTables();
    struct Case
    {
        int format;
        std::vector<UInt8> bytes;
        ColorRGBA32 expected;
    };
    const Case cases[] = {
        {1, {0x80}, {255, 255, 255, 0x80}},
        {2, {0x21, 0x43}, {0x33, 0x22, 0x11, 0x44}},  // A4 R4 G4 B4 x 17
        {13, {0x21, 0x43}, {0x44, 0x33, 0x22, 0x11}}, // R4 G4 B4 A4
        {7, {0xFF, 0xFF}, {255, 255, 255, 255}},      // repeated top bits
        {7, {0x00, 0x80}, {0x84, 0x00, 0x00, 255}},   // red 16 -> 0x84
        {5, {1, 2, 3, 4}, {2, 3, 4, 1}},
        {14, {1, 2, 3, 4}, {3, 2, 1, 4}},
        {8, {1, 2, 3}, {3, 2, 1, 255}},
    };
    for (const Case& c : cases)
    {
        const ColorRGBA f = GetImagePixel(c.bytes.data(), 1, 1, c.format, false, 0, 0);
        EXPECT_EQ(ColorRGBA32(f), c.expected) << "format " << c.format;
    }
    ColorRGBA32 wide;
    const UInt8 rgb565[2] = {0x00, 0x80};
    ASSERT_TRUE(GetImagePixels32(rgb565, 1, 1, 7, 0, 0, 1, 1, &wide));
    EXPECT_EQ(wide, ColorRGBA32(0x84, 0, 0, 255));

    // Float ARGB round trip.
    float argb[4];
    SetImagePixel(reinterpret_cast<UInt8*>(argb), 1, 1, 6, 0, 0, false, ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(argb[0], 0.4f);
    const ColorRGBA back = GetImagePixel(reinterpret_cast<UInt8*>(argb), 1, 1, 6, false, 0, 0);
    EXPECT_EQ(back, ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f));
    // Shared exponent round trip of exact values.
    UInt32 packed = 0;
    SetImagePixel(reinterpret_cast<UInt8*>(&packed), 1, 1, 22, 0, 0, false, ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f));
    const ColorRGBA shared = GetImagePixel(reinterpret_cast<UInt8*>(&packed), 1, 1, 22, false, 0, 0);
    EXPECT_EQ(shared, ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f));
}

// A NaN channel written into a packed format packs as 0, beside the other
// channels packed as they are.
TEST(ImagePixelAccess, NaNChannelsPackAsZero)
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        int format;
        UInt16 expected; // red NaN, green 1, blue NaN, alpha 1
    };
    const Case kCases[] = {
        {2, 0xF0F0},    // ARGB4444
        {7, 0x07E0},    // RGB565
        {13, 0x0F0F},   // RGBA4444
        {1002, 0x83E0}, // ARGB1555
    };
    for (const Case& c : kCases)
    {
        UInt16 packed = 0x5555;
        SetImagePixel(reinterpret_cast<UInt8*>(&packed), 1, 1, TextureFormat(c.format), 0, 0, false,
                      ColorRGBA(kNaN, 1.0f, kNaN, 1.0f));
        EXPECT_EQ(c.expected, packed) << "format " << c.format;
    }
}

TEST(ImagePixelAccess, AddressingAndBilinear)
{
    std::vector<UInt8> image(4 * 4 * 4);
    for (int i = 0; i < 16; ++i)
        image[size_t(i) * 4] = UInt8(i * 10);
    EXPECT_EQ(ColorRGBA32(GetImagePixel(image.data(), 4, 4, 4, false, -1, 0)).r, 30);
    EXPECT_EQ(ColorRGBA32(GetImagePixel(image.data(), 4, 4, 4, true, -1, 0)).r, 0);
    EXPECT_EQ(ColorRGBA32(GetImagePixel(image.data(), 4, 4, 4, false, 5, -3)).r, 10 + 10 * 4);
    EXPECT_EQ(ColorRGBA32(GetImagePixel(image.data(), 4, 4, 4, false, -2147483647 - 1, 0)).r, 0);
    // No half-texel offset: (0, 0) is pixel (0, 0).
    EXPECT_EQ(ColorRGBA32(GetImagePixelBilinear(image.data(), 4, 4, 4, true, 0, 0)).r, 0);
    const ColorRGBA mid = GetImagePixelBilinear(image.data(), 4, 4, 4, true, 0.125f, 0);
    EXPECT_NEAR(mid.r, 5.0f / 255.0f, 1e-6f);

    // Samples far beyond the image address as nearer ones would: clamped to
    // the side they lie beyond, or wrapped by the width (here to column 0).
    // A position that is not a number reads the failure colour.
    std::vector<UInt8> row(3 * 4);
    for (int i = 0; i < 3; ++i)
        row[size_t(i) * 4] = UInt8(10 + 10 * i);
    EXPECT_EQ(ColorRGBA32(GetImagePixelBilinear(row.data(), 3, 1, 4, true, 1e20f, 0)).r, 30);
    EXPECT_EQ(ColorRGBA32(GetImagePixelBilinear(row.data(), 3, 1, 4, true, -1e20f, 0)).r, 10);
    EXPECT_EQ(ColorRGBA32(GetImagePixelBilinear(row.data(), 3, 1, 4, false, 1e20f, 0)).r, 10);
    EXPECT_EQ(ColorRGBA32(GetImagePixelBilinear(row.data(), 3, 1, 4, false, -1e20f, 0)).r, 10);
    EXPECT_EQ(ColorRGBA32(GetImagePixelBilinear(row.data(), 3, 1, 4, false, std::nanf(""), 0)).r, 255);
}

TEST(ImagePixelAccess, RectangleValidationAndMessages)
{
    LogCapture log;
    std::vector<UInt8> image(4 * 4 * 4, 0);
    std::vector<ColorRGBA> colours(16, ColorRGBA(1, 0, 0, 1));
    EXPECT_FALSE(GetImagePixels(image.data(), 4, 4, 4, 3, 3, 2, 2, colours.data()));
    EXPECT_EQ(log.CountMessages("Texture rectangle is out of bounds (3 + 2 > 4)", kLogTypeError), 1);
    EXPECT_FALSE(GetImagePixels(image.data(), 4, 4, 4, 0, 0, 0, 2, colours.data()));
    EXPECT_EQ(log.CountMessages("Width and height must be positive", kLogTypeError), 1);
    // Huge script values do not wrap past the bound tests.
    EXPECT_FALSE(GetImagePixels(image.data(), 4, 4, 4, 2147483647, 0, 2147483647, 1, colours.data()));
    EXPECT_FALSE(SetImagePixels(image.data(), 4, 4, 4, 2147483647, 0, 2, 1, 16, colours.data()));
    EXPECT_FALSE(SetImagePixels(image.data(), 4, 4, 4, 0, 0, 65536, 65536, 16, colours.data()));
    EXPECT_EQ(log.CountMessages("Array size must be at least width*height", kLogTypeError), 1);

    EXPECT_FALSE(SetImagePixels(image.data(), 4, 4, 2, 0, 0, 1, 1, 1, colours.data()));
    EXPECT_FALSE(SetImagePixels(image.data(), 4, 4, 14, 0, 0, 1, 1, 1, colours.data()));
    EXPECT_EQ(log.CountMessages("needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats", kLogTypeError), 2);
    SetImagePixel(image.data(), 4, 4, 14, 0, 0, false, ColorRGBA(1, 0, 0, 1));
    EXPECT_EQ(image[2], 255);

    ASSERT_TRUE(SetImagePixels(image.data(), 4, 4, 4, 1, 1, 2, 2, 4, colours.data()));
    ColorRGBA32 read[4];
    ASSERT_TRUE(GetImagePixels32(image.data(), 4, 4, 4, 1, 1, 2, 2, read));
    EXPECT_EQ(read[3], ColorRGBA32(255, 0, 0, 255));

    // PVRTC: a part logs the Crunch message; only whole images decode.
    EXPECT_FALSE(GetImagePixels32(image.data(), 8, 8, 30, 0, 0, 4, 4, read));
    EXPECT_EQ(log.CountMessages("(such as Crunch).", kLogTypeError), 1);
    EXPECT_EQ(ColorRGBA32(GetImagePixel(image.data(), 4, 4, 10, false, 0, 0)), ColorRGBA32(255, 255, 255, 255));
}

TEST(ImagePixelAccess, ETCRegionsDecodeWholeBlocks)
{
    // 12 x 12 ETC2: block (1, 1) differs from the others.
    std::vector<UInt8> blocks(9 * 8);
    for (int b = 0; b < 9; ++b)
        StoreBlock(blocks.data() + b * 8, b == 4 ? kIndividual : 0);
    std::vector<ColorRGBA32> out(4);
    ASSERT_TRUE(GetImagePixels32(blocks.data(), 12, 12, 45, 5, 6, 2, 2, out.data()));
    for (const ColorRGBA32& c : out)
        EXPECT_EQ(c, ColorRGBA32(138, 70, 36, 255));
    EXPECT_EQ(ColorRGBA32(GetImagePixel(blocks.data(), 12, 12, 45, false, 4, 4)), ColorRGBA32(138, 70, 36, 255));
    EXPECT_EQ(ColorRGBA32(GetImagePixel(blocks.data(), 12, 12, 45, false, 3, 4)).r, 2);
}

// A 6 x 6 level stores 18 bytes (its texels' count), fewer than its four
// blocks take: the blocks it does not store read as transparent black, not
// as the bytes that follow it (here a bright block of the next level).
TEST(ImagePixelAccess, ETCRegionsReadOnlyTheBlocksTheImageStores)
{
    std::vector<UInt8> bytes(32);
    StoreBlock(bytes.data(), 0);
    StoreBlock(bytes.data() + 8, 0);
    StoreBlock(bytes.data() + 16, kIndividual);
    StoreBlock(bytes.data() + 24, kIndividual);
    for (const int format : {34, 45})
    {
        std::vector<ColorRGBA32> out(36, ColorRGBA32(1, 2, 3, 4));
        ASSERT_TRUE(GetImagePixels32(bytes.data(), 6, 6, format, 0, 0, 6, 6, out.data())) << format;
        EXPECT_EQ(ColorRGBA32(2, 2, 2, 255), out[0]) << format;
        EXPECT_EQ(ColorRGBA32(2, 2, 2, 255), out[5]) << format;
        EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), out[4 * 6]) << format;
        EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), out[35]) << format;
        EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), ColorRGBA32(GetImagePixel(bytes.data(), 6, 6, format, true, 5, 5)));
    }
}
