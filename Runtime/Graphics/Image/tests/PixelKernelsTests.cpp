#include <gtest/gtest.h>
#include <limits>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Image/PixelKernels.h"
#include "Runtime/math/HalfConversionTables.h"
#include "tests/support/LogCapture.h"

namespace pixelkernelstests
{
ImageReference Ref(int format, int width, int height, std::vector<UInt8>& pixels)
{
    const int bytes = PixelKernels::GetFormatDesc(format) ? PixelKernels::GetFormatDesc(format)->bytes : 1;
    pixels.resize(size_t(width) * height * bytes);
    return ImageReference(format, width, height, width * bytes, pixels.data());
}

std::vector<UInt8> ConvertOne(int from, int to, std::vector<UInt8> source)
{
    PixelKernels::InitTables();
    std::vector<UInt8> out(16, 0);
    PixelConverter converter(from, to);
    EXPECT_TRUE(converter.IsValid());
    converter.Convert(out.data(), source.data(), 1);
    return out;
}
} // namespace pixelkernelstests

using namespace pixelkernelstests;

TEST(PixelKernels, IntegerConversionsWidenByRepeatingTopBitsAndNarrowByCutting)
{
    struct Case
    {
        int from, to;
        std::vector<UInt8> source;
        std::vector<UInt8> expected;
    };
    const Case cases[] = {
        {7, 5, {0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF}},
        {7, 5, {0x00, 0x00}, {0xFF, 0x00, 0x00, 0x00}},
        {1002, 5, {0x00, 0x80}, {0xC0, 0x00, 0x00, 0x00}}, // alpha bit alone
        {5, 2, {0x7F, 0x7F, 0x7F, 0x7F}, {0x77, 0x77}},    // top nibbles
        {3, 1001, {255, 255, 255}, {254}},                 // 76 + 149 + 29
        {1, 5, {0x42}, {0x42, 0, 0, 0}},                   // alpha only
        {5, 1, {0x42, 1, 2, 3}, {0x42}},
        {5, 14, {1, 2, 3, 4}, {4, 3, 2, 1}},       // reversed bytes
        {5, 4, {1, 2, 3, 4}, {2, 3, 4, 1}},        // alpha to the end
        {2, 7, {0x00, 0x0F}, {0x00, 0xF8}},        // 4 -> 5 bits: 15 -> 31 red
        {1001, 2, {0x80}, {0x88, 0xF8}},           // R = G = B = L, alpha max
        {3, 13, {0x10, 0x20, 0x30}, {0x3F, 0x12}}, // alpha max in the low nibble
    };
    for (const Case& c : cases)
    {
        const std::vector<UInt8> out = ConvertOne(c.from, c.to, c.source);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(out[i], c.expected[i]) << c.from << " -> " << c.to << " byte " << i;
    }
    EXPECT_FALSE(PixelConverter(62, 5).IsValid());
    EXPECT_FALSE(PixelConverter(5, 63).IsValid());
}

TEST(PixelKernels, FloatAndHalfConversions)
{
    PixelKernels::InitTables();
    // Float red to ARGB: clamped, rounded, absent channels 255.
    const float values[2] = {-0.5f, 0.5f};
    UInt8 argb[8];
    PixelKernels::ConvertFloatToARGB32Row(18, argb, reinterpret_cast<const UInt8*>(values), 2);
    EXPECT_EQ(argb[0], 255);
    EXPECT_EQ(argb[1], 0);
    EXPECT_EQ(argb[2], 255);
    EXPECT_EQ(argb[3], 255);
    EXPECT_EQ(argb[5], 128);
    // Not-a-number texels (damaged float data) read as 0, in both converters.
    const float nans[2] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN()};
    PixelKernels::ConvertFloatToARGB32Row(18, argb, reinterpret_cast<const UInt8*>(nans), 2);
    EXPECT_EQ(argb[1], 0);
    EXPECT_EQ(argb[5], 0);
    EXPECT_EQ(ColorRGBA32::ToByte(std::numeric_limits<float>::quiet_NaN()), 0);

    struct HalfCase
    {
        float value;
        UInt16 half;
    };
    const HalfCase halves[] = {{65504.0f, 0x7BFF}, {65520.0f, 0x7C00},       {-0.0f, 0x0000}, {1.0f, 0x3C00},
                               {-2.0f, 0xC000},    {5.96046448e-8f, 0x0001}, {1e-9f, 0x0000}, {-65520.0f, 0xFC00}};
    for (const HalfCase& c : halves)
        EXPECT_EQ(PixelKernels::FloatToHalfRounded(c.value), c.half) << c.value;
    EXPECT_EQ(PixelKernels::HalfToFloat(0x0001), 5.96046448e-8f);
    EXPECT_EQ(PixelKernels::HalfToFloat(0x7BFF), 65504.0f);

    // Half R to half RGBA: the added channels are one.
    const UInt16 red = 0x3800;
    UInt16 rgba[4];
    PixelKernels::ConvertFloatRow(15, 17, reinterpret_cast<UInt8*>(rgba), reinterpret_cast<const UInt8*>(&red), 1);
    EXPECT_EQ(rgba[0], 0x3800);
    EXPECT_EQ(rgba[1], 0x3C00);
    EXPECT_EQ(rgba[2], 0x3C00);
    EXPECT_EQ(rgba[3], 0x3C00);
}

// The converters read the engine's half tables: every half reads as its
// table entry, and floats round as the table's fast path does, except that a
// not-a-number with a payload below the half's bits stays one.
TEST(PixelKernels, HalfConversionsFollowTheSharedTables)
{
    for (UInt32 h = 0; h < 65536; ++h)
    {
        UInt32 bits;
        const float f = PixelKernels::HalfToFloat(UInt16(h));
        std::memcpy(&bits, &f, 4);
        ASSERT_EQ(gHalfToFloatTable[h], bits) << h;
    }
    for (UInt32 bits = 0; bits < 0xFFFFFFFFu - 0x3FFFu; bits += 0x3FFF)
    {
        float f;
        std::memcpy(&f, &bits, 4);
        if (f != f)
            continue;
        ASSERT_EQ(FloatToHalfFast(f), PixelKernels::FloatToHalfRounded(f)) << bits;
    }
    const UInt32 lowPayloadNaN = 0x7F800001u;
    float nan;
    std::memcpy(&nan, &lowPayloadNaN, 4);
    EXPECT_EQ(0x7C00, FloatToHalfFast(nan));
    EXPECT_EQ(0x7E00, PixelKernels::FloatToHalfRounded(nan));
    EXPECT_EQ(0x7C00, PixelKernels::FloatToHalfRounded(std::numeric_limits<float>::infinity()));
}

TEST(PixelKernels, ScalerStepsAndSamples)
{
    PixelKernels::InitTables();
    // Mode 1, width 3 -> 6: columns 0, 0, 1, 1, 2, 2.
    {
        std::vector<UInt8> s = {10, 20, 30}, d;
        ImageReference src(1, 3, 1, 3, s.data());
        ImageReference dst = Ref(1, 6, 1, d);
        ImageBlit::Blit(src, dst, 1);
        EXPECT_EQ(d, (std::vector<UInt8>{10, 10, 20, 20, 30, 30}));
    }
    // Mode 2, width 4 -> 2: step 0x20000 from 0x8000, halfway between columns.
    {
        std::vector<UInt8> s = {0, 100, 200, 250}, d;
        ImageReference src(1, 4, 1, 4, s.data());
        ImageReference dst = Ref(1, 2, 1, d);
        ImageBlit::Blit(src, dst, 2);
        EXPECT_EQ(d[0], 50);
        EXPECT_EQ(d[1], 225);
    }
    // Mode 2, width 2 -> 4: step 0x5555 from 0; the last sample is column 0
    // at a fraction just below one (bits 8-15 = 0xFF).
    {
        std::vector<UInt8> s = {0, 255}, d;
        ImageReference src(1, 2, 1, 2, s.data());
        ImageReference dst = Ref(1, 4, 1, d);
        ImageBlit::Blit(src, dst, 2);
        EXPECT_EQ(d[0], 0);
        EXPECT_EQ(d[1], (255 * 0x55) >> 8);
        EXPECT_EQ(d[2], (255 * 0xAA) >> 8);
        EXPECT_EQ(d[3], (255 * 0xFF) >> 8);
    }
}

TEST(ImageBlit, CopiesConvertsAndScales)
{
    PixelKernels::InitTables();
    // Same format, mode 0: the top-left 2 x 2 of a 4 x 4.
    std::vector<UInt8> s(16), d(4, 0);
    for (int i = 0; i < 16; ++i)
        s[size_t(i)] = UInt8(i);
    ImageBlit::Blit(ImageReference(1, 4, 4, 4, s.data()), ImageReference(1, 2, 2, 2, d.data()), 0);
    EXPECT_EQ(d, (std::vector<UInt8>{0, 1, 4, 5}));

    // Mode 2 from 565 to 4444 with a size change filters in 565 and converts
    // each row: a white 565 source gives white 4444 pixels.
    std::vector<UInt8> white(8, 0xFF), out(4 * 2 * 2, 0);
    ImageBlit::Blit(ImageReference(7, 2, 2, 4, white.data()), ImageReference(2, 4, 2, 8, out.data()), 2);
    for (UInt8 b : out)
        EXPECT_EQ(b, 0xFF);

    // A float image scaled with mode 1 is filtered, not point sampled; one
    // row high to four rows gives four equal rows.
    float row[2] = {0.0f, 1.0f};
    float scaled[4 * 3];
    ImageBlit::Blit(ImageReference(18, 2, 1, 8, reinterpret_cast<UInt8*>(row)),
                    ImageReference(18, 3, 4, 12, reinterpret_cast<UInt8*>(scaled)), 1);
    EXPECT_FLOAT_EQ(scaled[1], 0.5f);
    for (int y = 1; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(scaled[y * 3 + x], scaled[x]);

    // Half RGBA scaled bilinearly: interpolated in float, truncated back.
    const UInt16 halfRow[8] = {0x0000, 0x0000, 0x0000, 0x3C00, 0x3C00, 0x3C00, 0x3C00, 0x3C00};
    UInt16 halfOut[12] = {};
    ImageBlit::Blit(ImageReference(17, 2, 1, 16, reinterpret_cast<UInt8*>(const_cast<UInt16*>(halfRow))),
                    ImageReference(17, 3, 1, 24, reinterpret_cast<UInt8*>(halfOut)), 2);
    EXPECT_EQ(halfOut[4], 0x3800); // 0.5
    EXPECT_EQ(halfOut[8], 0x3C00);
    EXPECT_EQ(halfOut[7], 0x3C00);

    // Integer to float and back.
    UInt8 rgba[4] = {255, 0, 51, 255};
    float f[4];
    ImageBlit::Blit(ImageReference(4, 1, 1, 4, rgba), ImageReference(20, 1, 1, 16, reinterpret_cast<UInt8*>(f)), 0);
    EXPECT_FLOAT_EQ(f[0], 1.0f);
    EXPECT_NEAR(f[2], 0.2f, 1e-6f);
}

TEST(ImageBlit, FlipClearAndErrors)
{
    std::vector<UInt8> rows = {1, 1, 2, 2, 3, 3};
    ImageReference image(1, 2, 3, 2, rows.data());
    ImageBlit::FlipVertically(image);
    EXPECT_EQ(rows, (std::vector<UInt8>{3, 3, 2, 2, 1, 1}));

    // Alpha-only clear of RGBA32 with alpha 0x80 and blue 0xFF.
    std::vector<UInt8> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    ImageBlit::Clear(ImageReference(4, 2, 1, 8, pixels.data()), 0x80FF0000u, 2);
    EXPECT_EQ(pixels, (std::vector<UInt8>{1, 2, 3, 0x80, 5, 6, 7, 0x80}));
    // Colour channels of 565: red 0xFF green 0 blue 0x80.
    UInt8 rgb565[2] = {0, 0};
    ImageBlit::Clear(ImageReference(7, 1, 1, 2, rgb565), 0xFF8000FFu, 1);
    EXPECT_EQ(rgb565[0] | (rgb565[1] << 8), (31 << 11) | 16);
    // 24-bit pixels.
    UInt8 rgb[3] = {9, 9, 9};
    ImageBlit::Clear(ImageReference(3, 1, 1, 3, rgb), 0x00030201u, 1);
    EXPECT_EQ(rgb[0], 1);
    EXPECT_EQ(rgb[2], 3);

    LogCapture log;
    float f[4] = {1, 2, 3, 4};
    ImageBlit::Clear(ImageReference(20, 1, 1, 16, reinterpret_cast<UInt8*>(f)), 0, 3);
    EXPECT_EQ(log.CountMessages("Clearing float images not supported in player", kLogTypeError), 1);
    EXPECT_EQ(f[0], 1.0f);

    float a[4] = {}, b[8] = {};
    ImageBlit::BilinearFloat(ImageReference(20, 1, 1, 16, reinterpret_cast<UInt8*>(a)),
                             ImageReference(19, 1, 1, 8, reinterpret_cast<UInt8*>(b)));
    EXPECT_EQ(log.CountMessages("Bilinear floating-point blitter is not supported for different pixel formats",
                                kLogTypeError),
              1);

    // A format with a layout but no converter is refused, nothing written.
    UInt8 rg[2] = {1, 2};
    UInt8 argb[4] = {0, 0, 0, 0};
    ImageBlit::Blit(ImageReference(62, 1, 1, 2, rg), ImageReference(5, 1, 1, 4, argb), 0);
    EXPECT_EQ(argb[1], 0);
    EXPECT_EQ(log.CountMessages("from format 62 to format 5 is not supported", kLogTypeError), 1);
}

TEST(ImageBlit, BlitAtClipsToTheOverlap)
{
    std::vector<UInt8> s = {1, 2, 3, 4}, d(9, 0);
    ImageReference source(1, 2, 2, 2, s.data());
    ImageReference dest(1, 3, 3, 3, d.data());
    ImageBlit::BlitAt(source, dest, 2, -1);
    EXPECT_EQ(d, (std::vector<UInt8>{0, 0, 3, 0, 0, 0, 0, 0, 0}));
    ImageBlit::BlitAt(source, dest, 5, 5);
    EXPECT_EQ(d[0], 0);
    ImageBlit::BlitAtFlipped(source, dest, 0, 1);
    EXPECT_EQ(d, (std::vector<UInt8>{0, 0, 3, 3, 4, 0, 1, 2, 0}));
}
