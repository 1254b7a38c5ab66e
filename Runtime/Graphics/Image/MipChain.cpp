/*
 * Computes the sizes of mip chains and fills their smaller levels, copies compressed blocks
 * between images and supplies decode values for texture usage modes. Levels lie one after another
 * in memory without gaps, so the size functions and GenerateMipChain must agree on how a side
 * shrinks: halved, rounded down, at least 1. Sizes build on each other, from GetImageByteSize for
 * one image through GetMipLevelByteSize to the chain sums. GenerateMipChain makes each level from
 * the one before it and averages pairs of slices for volumes.
 */
#include "Runtime/Graphics/Image/MipChain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/PixelKernels.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/FormatString.h"

namespace mipchain
{
// Counts partly covered blocks as whole: 5 x 5 pixels with side 4 need 2 * 2 = 4 blocks.
UInt64 Blocks(int w, int h, int side)
{
    return UInt64((w + side - 1) / side) * UInt64((h + side - 1) / side);
}

// Formats 48 to 59 are two runs of six with the same block sides, so the remainder picks the side:
// 50 and 56 both give 6.
int BlockSide(int format)
{
    static const int kSides[6] = {4, 5, 6, 8, 10, 12};
    if (format >= 48 && format <= 59)
        return kSides[(format - 48) % 6];
    return 4;
}

int BlockBytes(int format)
{
    switch (format)
    {
    case 10:
    case 26:
    case 34:
    case 35:
    case 41:
    case 42:
    case 45:
    case 46:
        return 8;
    default:
        return 16;
    }
}

// Converts an sRGB value to linear: a straight segment near zero, then the 2.4 power curve.
// Exactly 1 stays 1 without rounding, and larger values follow a plain 2.2 power, so 2 gives about
// 4.59.
float ToLinear(float x)
{
    if (x <= 0.04045f)
        return x / 12.92f;
    if (x < 1.0f)
        return std::pow((x + 0.055f) / 1.055f, 2.4f);
    if (x == 1.0f)
        return 1.0f;
    return std::pow(x, 2.2f);
}

// Mean of two slices, element by element, written into the first.
void AverageSlices(UInt8* into, const UInt8* other, size_t bytes, int format)
{
    // Halves are averaged as floats and rounded back, since their bit patterns cannot be averaged
    // directly. The memcpy calls keep the access valid at any alignment.
    if (IsHalfTextureFormat(format))
    {
        for (size_t i = 0; i + 1 < bytes; i += 2)
        {
            UInt16 a, b;
            std::memcpy(&a, into + i, 2);
            std::memcpy(&b, other + i, 2);
            const UInt16 mean =
                PixelKernels::FloatToHalfRounded((PixelKernels::HalfToFloat(a) + PixelKernels::HalfToFloat(b)) * 0.5f);
            std::memcpy(into + i, &mean, 2);
        }
    }
    else if (IsFloatTextureFormat(format))
    {
        for (size_t i = 0; i + 3 < bytes; i += 4)
        {
            float a, b;
            std::memcpy(&a, into + i, 4);
            std::memcpy(&b, other + i, 4);
            const float mean = (a + b) * 0.5f;
            std::memcpy(into + i, &mean, 4);
        }
    }
    else
    {
        // The sum is formed as an int, so it cannot overflow a byte; the half is cut off, and 10
        // and 13 give 11.
        for (size_t i = 0; i < bytes; ++i)
            into[i] = UInt8((into[i] + other[i]) >> 1);
    }
}
} // namespace mipchain

// Halves the longest side until it reaches 1, so shorter sides stay at 1 for the last levels. 5 x
// 3 x 1 runs through 5, 2, 1 and has 3 levels.
int GetMipLevelCount(int width, int height, int depth)
{
    int size = std::max(width, std::max(height, depth));
    if (size <= 0)
        return 0;
    int levels = 1;
    while (size > 1)
    {
        size >>= 1;
        ++levels;
    }
    return levels;
}

UInt64 GetImageByteSize(int w, int h, TextureFormat format)
{
    using namespace mipchain;
    if (w <= 0 || h <= 0)
        return 0;
    // Pixel count with sides below 4 counted as 4, so the smallest levels still take a full block:
    // 1 x 1 at 4 bits per pixel is 16 * 4 / 8 = 8 bytes.
    const UInt64 g = UInt64(std::max(w, 4)) * UInt64(std::max(h, 4));
    switch (format)
    {
    case 10:
    case 26:
    case 35:
        return Blocks(w, h, 4) * 8;
    case 11:
    case 12:
    case 24:
    case 25:
    case 27:
    case 36:
    case 48:
    case 54:
        return Blocks(w, h, 4) * 16;
    // 2 bits per pixel with a minimum of 16 x 8, so even 1 x 1 takes 32 bytes; the next pair
    // reaches the same 32 bytes with 4 bits and 8 x 8.
    case 30:
    case 31:
        return (UInt64(std::max(w, 16)) * UInt64(std::max(h, 8)) * 2 + 7) / 8;
    case 32:
    case 33:
        return (UInt64(std::max(w, 8)) * UInt64(std::max(h, 8)) * 4 + 7) / 8;
    case 34:
    case 41:
    case 42:
    case 45:
    case 46:
    case 60:
        return (g * 4 + 7) / 8;
    case 43:
    case 44:
    case 47:
    case 61:
        return g;
    case 21:
        return UInt64(w) * UInt64(h) * 2;
    case 49:
    case 55:
        return Blocks(w, h, 5) * 16;
    case 50:
    case 56:
        return Blocks(w, h, 6) * 16;
    case 51:
    case 57:
        return Blocks(w, h, 8) * 16;
    case 52:
    case 58:
        return Blocks(w, h, 10) * 16;
    case 53:
    case 59:
        return Blocks(w, h, 12) * 16;
    default:
        return UInt64(h) * UInt64(w) * UInt64(GetBytesFromTextureFormat(format));
    }
}

// Compressed chains do not shrink by a quarter per level at the end: a 4 x 4 image in format 12
// takes 16 bytes for each of its 3 levels, 48 in all.
UInt64 GetMipChainByteSize(int width, int height, TextureFormat format, int levelCount)
{
    if (width == 0 || height == 0)
        return 0;
    UInt64 total = 0;
    for (int i = 0; i < levelCount; ++i)
        total += GetMipLevelByteSize(width, height, format, i);
    return total;
}

UInt64 GetFullMipChainByteSize(int width, int height, TextureFormat format)
{
    return GetMipChainByteSize(width, height, format, GetMipLevelCount(width, height, 1));
}

UInt64 GetMipLevelByteSize(int width, int height, TextureFormat format, int level)
{
    // Shifting an int by 32 or more is undefined, and from level 31 on the result is 1 anyway.
    const int w = level >= 31 ? 1 : std::max(width >> level, 1);
    const int h = level >= 31 ? 1 : std::max(height >> level, 1);
    return GetImageByteSize(w, h, format);
}

// The buffer must already have room for the full chain. Formats that are not addressable per pixel
// are left alone, as are chains of a single level.
void GenerateMipChain(UInt8* data, int width, int height, int depth, TextureFormat format)
{
    if (width == 0 || height == 0)
    {
        WarningString(
            FormatString("Invalid width (%d) or height (%d) used for creating mipmaps.", width, height).c_str());
        return;
    }
    const int n = GetMipLevelCount(width, height, depth);
    if (n < 2 || data == nullptr || !IsAddressableTextureFormat(format))
        return;
    const int bpp = GetBytesFromTextureFormat(format);
    UInt8* scratch = nullptr;
    int w = width, h = height, d = std::max(depth, 1);
    UInt8* level = data;
    for (int i = 0; i < n - 1; ++i)
    {
        const int w2 = std::max(w / 2, 1), h2 = std::max(h / 2, 1), d2 = std::max(d / 2, 1);
        // The next level starts right behind this one, whose size includes all its slices.
        UInt8* next = level + size_t(w) * h * d * bpp;
        if (d < 2)
        {
            ImageReference from(format, w, h, w * bpp, level);
            ImageReference to(format, w2, h2, w2 * bpp, next);
            to.BlitImage(from, ImageReference::kBlitBilinear);
        }
        else
        {
            // Allocated once, at the first volume level. Later levels are smaller, so the same
            // slice buffer fits them all.
            if (scratch == nullptr)
                scratch =
                    static_cast<UInt8*>(AllocateWithLabel(size_t(bpp) * (1 + size_t(w2) * h2), 16, kMemTempAlloc));
            // Out of memory (the allocator reported it): the smaller levels
            // keep what they hold.
            if (scratch == nullptr)
                break;
            const size_t sliceBytes = size_t(w) * h * bpp;
            const size_t slice2Bytes = size_t(w2) * h2 * bpp;
            ImageReference scratchRef(format, w2, h2, w2 * bpp, scratch);
            // Each output slice is the mean of input slices 2j and 2j + 1, both scaled down first.
            // With an odd depth the last slice is not used: 5 slices give 2, made from slices 0 to
            // 3.
            for (int j = 0; j < d2; ++j)
            {
                ImageReference to(format, w2, h2, w2 * bpp, next + j * slice2Bytes);
                to.BlitImage(ImageReference(format, w, h, w * bpp, level + size_t(2 * j) * sliceBytes),
                             ImageReference::kBlitBilinear);
                scratchRef.BlitImage(ImageReference(format, w, h, w * bpp, level + size_t(2 * j + 1) * sliceBytes),
                                     ImageReference::kBlitBilinear);
                mipchain::AverageSlices(to.data, scratch, slice2Bytes, format);
            }
        }
        // The level just written becomes the source of the next one.
        level = next;
        w = w2;
        h = h2;
        d = d2;
    }
    if (scratch != nullptr)
        FreeWithLabel(scratch, kMemTempAlloc);
}

// Works in whole blocks, so both images must share the format and start on a block boundary. The
// destination needs at least as many block rows as the source; extra source columns are cut off,
// and the buffers must not overlap.
void CopyCompressedBlocks(TextureFormat format, const UInt8* source, int sourceWidth, int sourceHeight,
                          UInt8* destination, int destinationWidth, int destinationHeight, bool zeroRest)
{
    using namespace mipchain;
    const int s = BlockSide(format);
    const int b = BlockBytes(format);
    const int rows = (sourceHeight + s - 1) / s;
    const size_t sourceRow = size_t((sourceWidth + s - 1) / s) * b;
    const size_t destRow = size_t((destinationWidth + s - 1) / s) * b;
    const size_t copy = std::min(sourceRow, destRow);
    for (int r = 0; r < rows; ++r)
    {
        std::memcpy(destination + r * destRow, source + r * sourceRow, copy);
        // A source 6 wide with 8-byte blocks of side 4 fills 16 bytes of a row; in a destination
        // 16 wide the other 16 are cleared.
        if (zeroRest && destRow > copy)
            std::memset(destination + r * destRow + copy, 0, destRow - copy);
    }
    if (zeroRest)
    {
        const int destRows = (destinationHeight + s - 1) / s;
        for (int r = rows; r < destRows; ++r)
            std::memset(destination + r * destRow, 0, destRow);
    }
}

void ExpandDXT1BlocksToDXT5(const UInt8* source, int sourceWidth, int sourceHeight, UInt8* destination,
                            int destinationWidth)
{
    const int blocksX = (sourceWidth + 3) / 4;
    const int blocksY = (sourceHeight + 3) / 4;
    const size_t sourceRow = size_t(blocksX) * 8;
    // The row step follows the destination width, so the blocks can be placed in a wider image.
    // Each 8-byte block becomes 16 bytes.
    const size_t destRow = size_t((destinationWidth + 3) / 4) * 16;
    for (int y = 0; y < blocksY; ++y)
        for (int x = 0; x < blocksX; ++x)
        {
            UInt8* block = destination + y * destRow + x * 16;
            // Eight bytes of 0xFF form a DXT5 alpha block with both end values 255 and every index
            // 7, which decodes to 255: fully opaque. The colour half is copied as it is.
            std::memset(block, 0xFF, 8);
            std::memcpy(block + 8, source + y * sourceRow + x * 8, 8);
        }
}

TextureDecodeValues GetTextureDecodeValues(int usageMode, int srgbFlag)
{
    switch (usageMode)
    {
    case 1:
    case 7:
        // 4.594794 is 2 to the power 2.2, the multiplier 2 carried over to linear values;
        // 34.493244 below is 5 to the same power.
        return srgbFlag == 0 ? TextureDecodeValues{2, 1, 0, 0} : TextureDecodeValues{4.594794f, 1, 0, 0};
    case 2:
    case 5:
        return srgbFlag == 0 ? TextureDecodeValues{5, 1, 0, 1} : TextureDecodeValues{34.493244f, 2.2f, 0, 1};
    case 4:
        return {2, 1, -1, 0};
    default:
        return {1, 1, 0, 0};
    }
}

TextureDecodeValues GetTextureDecodeValuesForValue(int usageMode, int srgbFlag, int activeColorSpace, float value)
{
    using namespace mipchain;
    // Only usage 0, and usages 2 and 5 without the sRGB flag, use this; the other cases go by
    // srgbFlag or ignore the value.
    const float s = activeColorSpace == 1 ? ToLinear(value) : value;
    switch (usageMode)
    {
    case 0:
        return {s, 1, 0, 0};
    case 1:
    case 7:
        // Doubled before the conversion, so a value of 1 gives ToLinear(2), about 4.594794, and
        // agrees with GetTextureDecodeValues.
        return {srgbFlag == 0 ? 2 * value : ToLinear(2 * value), 1, 0, 0};
    case 2:
    case 5:
        return srgbFlag == 0 ? TextureDecodeValues{5 * s, 1, 0, 1}
                             : TextureDecodeValues{ToLinear(value) * 34.493244f, 2.2f, 0, 1};
    case 4:
        return {2, 1, -1, 0};
    default:
        return {1, 1, 0, 0};
    }
}
