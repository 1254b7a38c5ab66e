/*
 * Checks the rules that follow from a texture format's number and the device's capabilities: sizes
 * on the GPU, format families, bytes per pixel, block sizes, warnings and byte swapping. Most
 * checks run over tables of cases and print the failing one. The capabilities are global and the
 * tested functions read them without a parameter, so they are set before a call and reset at the
 * end of the test. Warnings are gathered through a console hook that appends to one global list,
 * which has to be cleared before use.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/TextureFormatRules.h"
#include "Runtime/core/log/LogMessage.h"

namespace texture_format_rules_tests
{
// Global because the hook is a plain function and has no object to store its lines in.
std::vector<std::string> gConsole;

bool KeepConsoleLine(int, const char* format, va_list args)
{
    // A longer line would be cut to 511 characters by vsnprintf; the expected warnings are far
    // shorter.
    char line[512];
    vsnprintf(line, sizeof(line), format, args);
    gConsole.push_back(line);
    return false;
}

void SetCaps(int npot, bool compressedNeedsPOT)
{
    // The reset comes first, so a case differs from the defaults in these two fields and keeps
    // nothing of the case before it.
    ResetGraphicsCaps();
    GetGraphicsCaps().npotSupport = npot;
    GetGraphicsCaps().compressedTexturesNeedPowerOfTwo = compressedNeedsPOT;
}
} // namespace texture_format_rules_tests

using namespace texture_format_rules_tests;

TEST(TextureFormatRules, GpuSizeOfOneDimension)
{
    struct Case
    {
        // As the cases show for size 100: 0 rounds up to 128 even without mips, 1 rounds up only
        // with mips, and 2 keeps 100 either way.
        int npot;
        // With this set, 20 in the compressed format 34 becomes 32 at npot 1, where it otherwise
        // stays 20. At npot 2, 24 in format 48 stays 24 in spite of it.
        bool compressedNeedsPOT;
        int size;
        bool mipmapped;
        // Formats made of blocks can round a size by themselves: 6 in format 10 becomes 8 even at
        // npot 2, because 6 is not a whole number of 4-pixel blocks.
        int format;
        // A size of 0 must stay 0 and not be rounded up to the smallest power of two or to a
        // block.
        int expected;
    };
    const Case cases[] = {
        {1, false, 100, false, 4, 100}, {0, false, 100, false, 4, 128}, {2, false, 100, false, 4, 100},
        {1, false, 100, true, 4, 128},  {2, false, 100, true, 4, 100},  {1, false, 6, false, 10, 8},
        {2, false, 6, false, 10, 8},    {2, false, 20, false, 34, 20},  {1, true, 20, false, 34, 32},
        {1, false, 20, false, 34, 20},  {0, false, 0, false, 4, 0},     {0, false, 0, true, 10, 0},
        {1, true, 100, false, 32, 128}, {1, false, 60, true, 4, 64},    {2, true, 24, false, 48, 24},
    };
    for (const Case& c : cases)
    {
        SetCaps(c.npot, c.compressedNeedsPOT);
        EXPECT_EQ(GetGpuTextureSize(c.size, c.mipmapped, c.format), c.expected)
            << "npot " << c.npot << " size " << c.size << " mips " << c.mipmapped << " format " << c.format;
    }
    ResetGraphicsCaps();
}

TEST(TextureFormatRules, FormatSetsAndSizes)
{
    // These are the numbers just outside the valid runs, such as 0, 28 and 64, and two far
    // outside, -1 and 1000, which must be answered as well.
    for (int f : {0, 28, 29, 37, 38, 39, 40, 64, -1, 1000})
        EXPECT_FALSE(IsValidTextureFormat(f)) << f;
    for (int f : {1, 27, 30, 36, 41, 59, 60, 61, 63})
        EXPECT_TRUE(IsValidTextureFormat(f)) << f;
    EXPECT_FALSE(IsCompressedTextureFormat(60));
    EXPECT_FALSE(IsCompressedTextureFormat(61));
    // 0 is the answer both for a valid format without a size per pixel, such as 60, and for an
    // invalid one, such as 64. A caller that divides by the result has to check for it.
    EXPECT_EQ(GetBytesPerPixel(60), 0);
    EXPECT_EQ(GetBytesPerPixel(6), 16);
    EXPECT_EQ(GetBytesPerPixel(23), 12);
    EXPECT_EQ(GetBytesPerPixel(62), 2);
    EXPECT_EQ(GetBytesPerPixel(64), 0);
    EXPECT_EQ(GetExtraPixelBytes(4), 4);
    EXPECT_EQ(GetExtraPixelBytes(10), 0);
    EXPECT_TRUE(HasAlphaTextureFormat(9));
    EXPECT_TRUE(HasAlphaTextureFormat(36));
    EXPECT_TRUE(HasAlphaTextureFormat(61));
    EXPECT_FALSE(HasAlphaTextureFormat(27));
    EXPECT_TRUE(IsHDRTextureFormat(24));
    EXPECT_FALSE(IsHDRTextureFormat(21));
    const int minimums[][2] = {{30, 16}, {31, 16}, {32, 8}, {61, 8}, {34, 4}, {10, 4}, {27, 4},
                               {28, 1},  {48, 1},  {4, 1},  {47, 4}, {24, 4}, {36, 4}};
    for (const auto& m : minimums)
        EXPECT_EQ(GetMinDecompressBlockSize(m[0]), m[1]) << m[0];
    EXPECT_EQ(GetTextureBlockAlignment(29), 4);
    EXPECT_EQ(GetTextureBlockAlignment(30), 1);
    // The larger of the two level differences wins: the width goes from 256 to 64 in 2 halvings,
    // the height from 256 to 128 in 1.
    EXPECT_EQ(CalculateMipLevelForSize(256, 256, 64, 128), 2);
    // A texture smaller than the wanted size gives level 0, not the -2 that the logarithms alone
    // would give.
    EXPECT_EQ(CalculateMipLevelForSize(64, 64, 256, 256), 0);
    EXPECT_EQ(CalculateMipLevelForSize(100, 60, 0, 1), 7); // fl(0) is -1
    EXPECT_TRUE(IsDepthRenderTextureFormat(3));
    EXPECT_FALSE(IsDepthRenderTextureFormat(2));
    EXPECT_TRUE(IsFloatRenderTextureFormat(22));
    EXPECT_FALSE(IsFloatRenderTextureFormat(16));
    EXPECT_TRUE(IsValidReadPixelsFormat(1, 11));
    EXPECT_FALSE(IsValidReadPixelsFormat(1, 17));
    EXPECT_FALSE(IsValidReadPixelsFormat(14, 8));
}

TEST(TextureFormatRules, DecompressionWarningsNameTheFormatFamily)
{
    SetConsoleHook(&KeepConsoleLine);
    gConsole.clear();
    // The order matches the expected list below. 60 is valid but belongs to no named family, so
    // its warning falls back to the number.
    for (int f : {11, 31, 34, 36, 42, 47, 59, 24, 27, 29, 60})
        PrintDecompressionWarning(f);
    // Removed before the comparison, so that later console output is not added to the list.
    SetConsoleHook(nullptr);
    const std::vector<std::string> expected = {
        "WARNING: DXT texture format is not supported, decompressing texture\n",
        "WARNING: PVRTC texture format is not supported, decompressing texture\n",
        "WARNING: ETC texture format is not supported, decompressing texture\n",
        "WARNING: ATC texture format is not supported, decompressing texture\n",
        "WARNING: EAC texture format is not supported, decompressing texture\n",
        "WARNING: ETC2 texture format is not supported, decompressing texture\n",
        "WARNING: ASTC texture format is not supported, decompressing texture\n",
        "WARNING: BC6H/BC7 texture format is not supported, decompressing texture\n",
        "WARNING: BC4/BC5 texture format is not supported, decompressing texture\n",
        "WARNING: Crunch texture format is not supported, decompressing texture\n",
        "WARNING: Compressed texture format (60) is not supported, decompressing texture\n"};
    EXPECT_EQ(gConsole, expected);

    ResetGraphicsCaps();
    // Format 48 is compressed but marked as supported, 32 is compressed and not marked, and 4 is
    // not compressed. Only the second counts as unsupported.
    GetGraphicsCaps().supportsTextureFormat[48] = 1;
    EXPECT_FALSE(IsUnsupportedCompressedFormat(48));
    EXPECT_TRUE(IsUnsupportedCompressedFormat(32));
    EXPECT_FALSE(IsUnsupportedCompressedFormat(4));
    ResetGraphicsCaps();
}

TEST(TextureFormatRules, SwappedStreamsReverseSixteenAndThirtyTwoBitUnits)
{
    const std::vector<UInt8> original = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case
    {
        int format;
        std::vector<UInt8> expected;
    };
    // The unit is the stored word, not the pixel: format 6 has 16 bytes per pixel but is reversed
    // in groups of 4. Formats 4 and 20 must come back unchanged.
    const Case cases[] = {{2, {2, 1, 4, 3, 6, 5, 8, 7}},
                          {7, {2, 1, 4, 3, 6, 5, 8, 7}},
                          {13, {2, 1, 4, 3, 6, 5, 8, 7}},
                          {6, {4, 3, 2, 1, 8, 7, 6, 5}},
                          {4, original},
                          {20, original}};
    for (const Case& c : cases)
    {
        std::vector<UInt8> bytes = original;
        SwapTextureDataBytes(c.format, bytes.data(), bytes.size());
        EXPECT_EQ(bytes, c.expected) << c.format;
    }
}
