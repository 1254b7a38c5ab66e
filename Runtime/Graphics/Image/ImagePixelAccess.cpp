/*
 * Reads and writes pixels of raw texture data, one at a time, blended between neighbours, or as
 * rectangles. Decode, Decode32 and Encode convert a single pixel at a byte pointer by its format.
 * Block-compressed data first goes through DecompressImageRegion into a temporary RGBA buffer,
 * which is then read in image coordinates. Uncompressed rows are taken as tightly packed, width
 * times the pixel size. Coordinates of single pixels are wrapped or clamped, while rectangles must
 * lie inside the image. Unsupported formats are logged through ErrorString, and the call gives
 * false, opaque white or no write.
 */
#include "Runtime/Graphics/Image/ImagePixelAccess.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Runtime/Graphics/Image/ETCDecompression.h"
#include "Runtime/Graphics/Image/MipChain.h"
#include "Runtime/Graphics/Image/PixelKernels.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/math/PackRGB9E5.h"

namespace imagepixelaccess
{
const char* const kReadUnsupported = "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, "
                                     "RGBAFloat, RGBAHalf or one of supported compressed formats.";
const char* const kWriteUnsupported =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
const char* const kNotPartial = "Cannot access pixel data of compressed texture formats which cannot be partially "
                                "decompressed (such as Crunch).";

// Format 1002 is written by Encode as one 16-bit word, so its size is given here as 2.
int PixelBytes(TextureFormat format)
{
    return format == 1002 ? 2 : GetBytesFromTextureFormat(format);
}

bool IsPartiallyDecompressible(TextureFormat format)
{
    return format == 34 || (format >= 45 && format <= 59);
}

// With size 4, wrapping turns 5 into 1 and -1 into 3, since -1 % 4 is -1 and 4 is added; clamping
// turns them into 3 and 0. A size below 1 gives 0, which avoids a division by zero.
int Address(int value, int size, bool clamp)
{
    if (size < 1)
        return 0;
    if (value >= 0 && value < size)
        return value;
    if (clamp)
        return std::clamp(value, 0, size - 1);
    const int m = value % size;
    return m < 0 ? m + size : m;
}

// A whole-numbered sample position as an index that addresses the same
// pixels: positions beyond what an int holds are reduced first (wrapped by
// the size, or held just outside the side they lie beyond), since converting
// them is undefined.
int SampleIndex(float position, int size, bool clamp)
{
    // The limit is 2^30, so the caller can still add 1 to the index without overflow. NaN has to
    // be ruled out before the call, as GetImagePixelBilinear does.
    if (position >= -1073741824.0f && position <= 1073741824.0f)
        return int(position);
    // When clamping, Address later turns -1 into the first pixel and size into the last. Adding 1
    // for the neighbour still lands on the same edge.
    if (clamp || size < 1)
        return position < 0.0f ? -1 : size;
    // fmod is exact and keeps the sign, and its result is smaller than size, so the cast is
    // defined: 2147483648 with size 3 gives 2. Address adds size to a negative result.
    return int(std::fmod(double(position), double(size)));
}

float Half(const UInt8* p, int index)
{
    UInt16 h;
    std::memcpy(&h, p + index * 2, 2);
    return PixelKernels::HalfToFloat(h);
}

float Float(const UInt8* p, int index)
{
    float f;
    std::memcpy(&f, p + index * 4, 4);
    return f;
}

// Channels of the half and float formats: R, RG, RGB (float only) or RGBA.
int HalfChannelCount(TextureFormat format)
{
    return format == 15 ? 1 : format == 16 ? 2 : 4;
}

int FloatChannelCount(TextureFormat format)
{
    return format == 18 ? 1 : format == 19 ? 2 : format == 23 ? 3 : 4;
}

// The first n channels read from p; the channels the format lacks are 1.
template <float (*Read)(const UInt8*, int)> ColorRGBA Channels(const UInt8* p, int n)
{
    ColorRGBA c(1, 1, 1, 1);
    for (int i = 0; i < n; ++i)
        c[i] = Read(p, i);
    return c;
}

// Takes the low byte first, whatever the byte order of the machine; PutWord is the inverse.
UInt32 Word(const UInt8* p)
{
    return UInt32(p[0]) | (UInt32(p[1]) << 8);
}

// Decodes one pixel; false for a format without a decode rule.
bool Decode(const UInt8* p, TextureFormat format, ColorRGBA& c)
{
    // On false, c is left unchanged. Formats 1000 and 1002 have a rule in Encode but none here.
    const float k = 1.0f / 255.0f;
    switch (format)
    {
    case 1:
        c = ColorRGBA(1, 1, 1, p[0] * k);
        return true;
    case 2:
    {
        const UInt32 w = Word(p);
        // The word 0xF842 gives alpha 15/15, red 8/15, green 4/15 and blue 2/15.
        c = ColorRGBA(((w >> 8) & 15) / 15.0f, ((w >> 4) & 15) / 15.0f, (w & 15) / 15.0f, (w >> 12) / 15.0f);
        return true;
    }
    case 3:
        c = ColorRGBA(p[0] * k, p[1] * k, p[2] * k, 1);
        return true;
    case 4:
        c = ColorRGBA(p[0] * k, p[1] * k, p[2] * k, p[3] * k);
        return true;
    case 5:
        c = ColorRGBA(p[1] * k, p[2] * k, p[3] * k, p[0] * k);
        return true;
    case 6:
        c = ColorRGBA(Float(p, 1), Float(p, 2), Float(p, 3), Float(p, 0));
        return true;
    case 7:
    {
        const UInt32 w = Word(p);
        // Fields of 5, 6 and 5 bits are each divided by their largest value, so a full field gives
        // 1: 0xF800 is pure red.
        c = ColorRGBA((w >> 11) / 31.0f, ((w >> 5) & 63) / 63.0f, (w & 31) / 31.0f, 1);
        return true;
    }
    case 8:
        c = ColorRGBA(p[2] * k, p[1] * k, p[0] * k, 1);
        return true;
    case 13:
    {
        const UInt32 w = Word(p);
        c = ColorRGBA((w >> 12) / 15.0f, ((w >> 8) & 15) / 15.0f, ((w >> 4) & 15) / 15.0f, (w & 15) / 15.0f);
        return true;
    }
    case 14:
        c = ColorRGBA(p[2] * k, p[1] * k, p[0] * k, p[3] * k);
        return true;
    case 15:
    case 16:
    case 17:
        c = Channels<Half>(p, HalfChannelCount(format));
        return true;
    case 18:
    case 19:
    case 20:
    case 23:
        c = Channels<Float>(p, FloatChannelCount(format));
        return true;
    case 22:
    {
        UInt32 packed;
        std::memcpy(&packed, p, 4);
        DecodeRGB9E5(packed, c.r, c.g, c.b);
        c.a = 1;
        return true;
    }
    default:
        return false;
    }
}

// Byte colours of the 8-bit and packed formats, exact (no float round trip).
bool Decode32(const UInt8* p, TextureFormat format, ColorRGBA32& c)
{
    switch (format)
    {
    case 1:
        c = ColorRGBA32(255, 255, 255, p[0]);
        return true;
    case 2:
    {
        const UInt32 w = Word(p);
        // Multiplying by 17 repeats the four bits in both halves of the byte: 8 becomes 136 (0x88)
        // and 15 becomes 255.
        c = ColorRGBA32(UInt8(((w >> 8) & 15) * 17), UInt8(((w >> 4) & 15) * 17), UInt8((w & 15) * 17),
                        UInt8((w >> 12) * 17));
        return true;
    }
    case 3:
        c = ColorRGBA32(p[0], p[1], p[2], 255);
        return true;
    case 4:
        c = ColorRGBA32(p[0], p[1], p[2], p[3]);
        return true;
    case 5:
        c = ColorRGBA32(p[1], p[2], p[3], p[0]);
        return true;
    case 7:
    {
        const UInt32 w = Word(p), r = w >> 11, g = (w >> 5) & 63, b = w & 31;
        // The top bits are repeated at the bottom so that the full byte range is reached: red 31
        // gives 248 | 7 = 255, and red 16 gives 128 | 4 = 132.
        c = ColorRGBA32(UInt8((r << 3) | (r >> 2)), UInt8((g << 2) | (g >> 4)), UInt8((b << 3) | (b >> 2)), 255);
        return true;
    }
    case 8:
        c = ColorRGBA32(p[2], p[1], p[0], 255);
        return true;
    case 13:
    {
        const UInt32 w = Word(p);
        c = ColorRGBA32(UInt8((w >> 12) * 17), UInt8(((w >> 8) & 15) * 17), UInt8(((w >> 4) & 15) * 17),
                        UInt8((w & 15) * 17));
        return true;
    }
    case 14:
        c = ColorRGBA32(p[2], p[1], p[0], p[3]);
        return true;
    default:
    {
        ColorRGBA f;
        if (!Decode(p, format, f))
            return false;
        c = ColorRGBA32(f);
        return true;
    }
    }
}

// NaN gives 0: it would reach the packing below as an undefined conversion.
float Clamp01(float v)
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

UInt32 Field(float v, float scale)
{
    // Adding 0.5 rounds to the nearest step, and the clamp keeps the result inside its bit field:
    // at scale 31, 0.5 gives 16 and anything from 1 up gives 31.
    return UInt32(Clamp01(v) * scale + 0.5f);
}

void PutHalf(UInt8* p, int index, float v)
{
    const UInt16 h = PixelKernels::FloatToHalfRounded(v);
    std::memcpy(p + index * 2, &h, 2);
}

void PutWord(UInt8* p, UInt32 w)
{
    p[0] = UInt8(w);
    p[1] = UInt8(w >> 8);
}

// Encodes one pixel; false for a format without an encode rule.
bool Encode(UInt8* p, TextureFormat format, const ColorRGBA& c)
{
    // The byte formats below store b, while the packed and float ones start from c and so lose
    // nothing to a byte conversion first. Where Decode reads the same format, the channel order
    // must match.
    const ColorRGBA32 b(c);
    switch (format)
    {
    case 1:
        p[0] = b.a;
        return true;
    case 2:
        PutWord(p, (Field(c.a, 15) << 12) | (Field(c.r, 15) << 8) | (Field(c.g, 15) << 4) | Field(c.b, 15));
        return true;
    case 3:
        p[0] = b.r, p[1] = b.g, p[2] = b.b;
        return true;
    case 4:
        p[0] = b.r, p[1] = b.g, p[2] = b.b, p[3] = b.a;
        return true;
    case 5:
        p[0] = b.a, p[1] = b.r, p[2] = b.g, p[3] = b.b;
        return true;
    case 6:
    {
        const float argb[4] = {c.a, c.r, c.g, c.b};
        std::memcpy(p, argb, 16);
        return true;
    }
    case 7:
        PutWord(p, (Field(c.r, 31) << 11) | (Field(c.g, 63) << 5) | Field(c.b, 31));
        return true;
    case 8:
        p[0] = b.b, p[1] = b.g, p[2] = b.r;
        return true;
    case 13:
        PutWord(p, (Field(c.r, 15) << 12) | (Field(c.g, 15) << 8) | (Field(c.b, 15) << 4) | Field(c.a, 15));
        return true;
    case 14:
        p[0] = b.b, p[1] = b.g, p[2] = b.r, p[3] = b.a;
        return true;
    case 1000:
        p[0] = b.a, p[1] = b.b, p[2] = b.g, p[3] = b.r;
        return true;
    case 1002:
        // Alpha has a single bit, set from 0.5 upwards. Opaque red gives 0x8000 | 0x7C00 = 0xFC00.
        PutWord(p,
                (UInt32(Clamp01(c.a) + 0.5f) << 15) | (Field(c.r, 31) << 10) | (Field(c.g, 31) << 5) | Field(c.b, 31));
        return true;
    case 15:
    case 16:
    case 17:
    {
        const int n = HalfChannelCount(format);
        for (int i = 0; i < n; ++i)
            PutHalf(p, i, c[i]);
        return true;
    }
    case 18:
    case 19:
    case 20:
    case 23:
    {
        // Copies the leading channels in one go, which relies on r, g, b and a lying next to each
        // other as floats: format 19 copies 8 bytes and format 23 copies 12.
        std::memcpy(p, &c.r, size_t(FloatChannelCount(format)) * 4);
        return true;
    }
    case 22:
    {
        const UInt32 packed = PackRGB9E5(c.r, c.g, c.b);
        std::memcpy(p, &packed, 4);
        return true;
    }
    default:
        return false;
    }
}

// Formats GetImagePixel can answer: the decode table, the ETC family and
// ASTC (each of whose blocks decodes alone).
bool HasDecodeRule(TextureFormat format)
{
    // GetImagePixelBilinear asks this first, so that an unsupported format is logged once and not
    // for each of its four samples. The list has to be kept in step with Decode and
    // IsPartiallyDecompressible.
    switch (format)
    {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 22:
    case 23:
    case 34:
    case 45:
    case 46:
    case 47:
        return true;
    default:
        return format >= 48 && format <= 59;
    }
}

// ReadRect decodes these pixel by pixel. Each one needs a rule in Decode, because the rectangle
// converters ignore its result. The list is shorter than Decode's own: format 8, for example, can
// be read singly but not by rectangle.
bool DirectlyReadable(TextureFormat format)
{
    switch (format)
    {
    case 1:
    case 3:
    case 4:
    case 5:
    case 7:
    case 14:
    case 17:
    case 20:
    case 22:
        return true;
    default:
        return false;
    }
}

// Each format here needs a rule in Encode, since SetImagePixels does not look at Encode's result.
// Format 14, for example, can be written through SetImagePixel but not by rectangle.
bool RectWritable(TextureFormat format)
{
    switch (format)
    {
    case 1:
    case 3:
    case 4:
    case 5:
    case 7:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 22:
        return true;
    default:
        return false;
    }
}

// The bounds tests of the rectangle reads, in 64 bits so that huge script
// values cannot wrap; the last failing test's text is the one logged.
bool CheckReadRect(int x, int y, int rectWidth, int rectHeight, int width, int height)
{
    if (rectWidth <= 0 || rectHeight <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    char message[255];
    message[0] = 0;
    if (x < 0)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", y);
    if ((long long)x + rectWidth > width)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", x, rectWidth,
                      width);
    if ((long long)y + rectHeight > height)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", y, rectHeight,
                      height);
    if (message[0] != 0)
    {
        ErrorString(message);
        return false;
    }
    return true;
}

template <typename Color, typename Convert>
bool ReadRect(const UInt8* data, int width, int height, TextureFormat format, int x, int y, int rectWidth,
              int rectHeight, Color* destination, Convert convert)
{
    // destination must have room for rectWidth * rectHeight colours, which are written row after
    // row without gaps. convert decides whether they are float or byte colours.
    if (!CheckReadRect(x, y, rectWidth, rectHeight, width, height))
        return false;
    if (DirectlyReadable(format))
    {
        const int bpp = PixelBytes(format);
        const size_t rowBytes = size_t(width) * bpp;
        for (int j = 0; j < rectHeight; ++j)
        {
            const UInt8* row = data + (size_t(y) + j) * rowBytes + size_t(x) * bpp;
            for (int i = 0; i < rectWidth; ++i)
                convert(row + size_t(i) * bpp, format, destination[size_t(j) * rectWidth + i]);
        }
        return true;
    }
    // Formats 30 to 33 are accepted only when the rectangle is the whole image, since
    // DecompressImageRegion decodes them in full.
    const bool wholeOnly = (format >= 30 && format <= 33) || (format >= 48 && format <= 59);
    if (IsPartiallyDecompressible(format) ||
        (wholeOnly && x == 0 && y == 0 && rectWidth == width && rectHeight == height))
    {
        DecompressedRegion region;
        if (!DecompressImageRegion(data, width, height, format, x, y, rectWidth, rectHeight, region))
        {
            ErrorString(kReadUnsupported);
            return false;
        }
        for (int j = 0; j < rectHeight; ++j)
            for (int i = 0; i < rectWidth; ++i)
            {
                const ColorRGBA32 c = region.Pixel(x + i, y + j);
                // Decompressed texels are passed on as a format 4 pixel, so the same converter
                // serves both paths.
                UInt8 rgba[4] = {c.r, c.g, c.b, c.a};
                convert(rgba, 4, destination[size_t(j) * rectWidth + i]);
            }
        return true;
    }
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(kNotPartial);
        return false;
    }
    ErrorString(kReadUnsupported);
    return false;
}
} // namespace imagepixelaccess

using namespace imagepixelaccess;

DecompressedRegion::~DecompressedRegion()
{
    // The label must be the one DecompressImageRegion allocates the buffer with.
    if (buffer != nullptr)
        FreeWithLabel(buffer, kMemTempAlloc);
}

ColorRGBA32 DecompressedRegion::Pixel(int px, int py) const
{
    // px and py are image coordinates and must lie inside the region. With origin (4, 8) and width
    // 8, pixel (6, 9) is found at byte (1 * 8 + 2) * 4 = 40.
    const UInt8* p = buffer + (size_t(py - originY) * width + size_t(px - originX)) * 4;
    return ColorRGBA32(p[0], p[1], p[2], p[3]);
}

bool DecompressTextureBlocks(const UInt8* data, int width, int height, TextureFormat format, UInt8* rgbaOutput)
{
    // Decodes whole images only, so rgbaOutput must hold width * height * 4 bytes.
    if (!((format >= 30 && format <= 33) || (format >= 48 && format <= 59)))
        return false;
    return DecompressNativeTextureFormat(format, kTexFormatRGBA32, width, height, data, width, height, rgbaOutput);
}

bool DecompressImageRegion(const UInt8* data, int width, int height, TextureFormat format, int x, int y, int rectWidth,
                           int rectHeight, DecompressedRegion& region)
{
    // The region must come in without a buffer, because the pointer is overwritten. Once
    // allocated, the buffer is freed by the region's destructor, also when decoding fails.
    if (data == nullptr || width <= 0 || height <= 0)
        return false;
    if (format >= 48 && format <= 59)
    {
        // Each ASTC block decodes alone: only the blocks under the region.
        static const int kSides[6] = {4, 5, 6, 8, 10, 12};
        // The same six block sizes serve two runs of formats, 48 to 53 and 54 to 59: format 56
        // gives index 8 % 6 = 2, a side of 6.
        const int s = kSides[(format - 48) % 6];
        const int blocksPerRow = (width + s - 1) / s;
        const int blockRows = (height + s - 1) / s;
        const int bx0 = std::clamp(x, 0, width - 1) / s;
        const int by0 = std::clamp(y, 0, height - 1) / s;
        // Rounds the far edge up to a whole block, with at least one block and none past the
        // image. For width 100, side 6, x = 10 and rectWidth = 5, blocks 1 and 2 are taken,
        // covering pixels 6 to 17.
        const int bx1 = std::clamp((x + rectWidth + s - 1) / s, bx0 + 1, blocksPerRow);
        const int by1 = std::clamp((y + rectHeight + s - 1) / s, by0 + 1, blockRows);
        const int columns = bx1 - bx0;
        const int rows = by1 - by0;
        dynamic_array<UInt8> blocks(kMemTempAlloc);
        blocks.resize_uninitialized(size_t(columns) * rows * 16);
        // Packs the needed 16-byte blocks together, so that the decoder can treat them as a small
        // image of their own.
        for (int by = 0; by < rows; ++by)
            std::memcpy(blocks.data() + size_t(by) * columns * 16, data + (size_t(by0 + by) * blocksPerRow + bx0) * 16,
                        size_t(columns) * 16);
        region.blockSize = s;
        region.originX = bx0 * s;
        region.originY = by0 * s;
        region.width = columns * s;
        region.height = rows * s;
        region.buffer =
            static_cast<UInt8*>(AllocateWithLabel(size_t(region.width) * region.height * 4, 16, kMemTempAlloc));
        if (region.buffer == nullptr)
            return false;
        return DecompressAstc(blocks.data(), region.width, region.height, region.width, region.height, region.buffer, s,
                              s);
    }
    if (format >= 30 && format <= 33)
    {
        // Decoded in full, whatever the rectangle. The origin is not set here, so Pixel finds the
        // right texel only if the region came in with origin (0, 0).
        region.buffer = static_cast<UInt8*>(AllocateWithLabel(size_t(width) * height * 4, 16, kMemTempAlloc));
        if (region.buffer == nullptr)
            return false;
        region.width = width;
        region.height = height;
        return DecompressTextureBlocks(data, width, height, format, region.buffer);
    }
    if (format != 34 && !(format >= 45 && format <= 47))
        return false;
    const int s = 4;
    // Widens the rectangle to whole 4 x 4 blocks: x = 5 with rectWidth = 6 becomes 4 up to 12.
    // Unlike the ASTC branch this clamps nothing, so the rectangle has to lie inside the image.
    const int x0 = x / s * s, y0 = y / s * s;
    const int x1 = (x + rectWidth + s - 1) / s * s, y1 = (y + rectHeight + s - 1) / s * s;
    region.blockSize = s;
    region.originX = x0;
    region.originY = y0;
    region.width = x1 - x0;
    region.height = y1 - y0;
    region.buffer = static_cast<UInt8*>(AllocateWithLabel(size_t(region.width) * region.height * 4, 16, kMemTempAlloc));
    if (region.buffer == nullptr)
        return false;
    // Format 47 stores 8 bytes of alpha followed by 8 of colour; the others use one 8-byte block.
    const int blockBytes = format == 47 ? 16 : 8;
    const int blocksPerRow = (width + 3) / 4;
    const int pitch = region.width * 4;
    // An image whose sides are not multiples of 4 stores fewer bytes than
    // its blocks take (its byte size counts the texels): blocks past what
    // it stores read as transparent black instead of the bytes behind it.
    const UInt64 stored = GetImageByteSize(width, height, format);
    for (int by = y0 / 4; by < y1 / 4; ++by)
        for (int bx = x0 / 4; bx < x1 / 4; ++bx)
        {
            const UInt64 offset = (UInt64(by) * blocksPerRow + bx) * blockBytes;
            UInt8* out = region.buffer + size_t(by * 4 - y0) * pitch + size_t(bx * 4 - x0) * 4;
            if (offset + blockBytes > stored)
            {
                for (int row = 0; row < 4; ++row)
                    std::memset(out + size_t(row) * pitch, 0, 16);
                continue;
            }
            const UInt8* block = data + offset;
            UInt64 v = 0, alpha = 0;
            // Joins the bytes with the first one at the top of the 64-bit value. For format 47 the
            // colour starts at byte 8.
            for (int i = 0; i < 8; ++i)
                v = (v << 8) | block[format == 47 ? 8 + i : i];
            if (format == 46)
                DecodeETC2PunchThroughBlock(v, out, pitch, 4, 4);
            else if (format == 47)
            {
                for (int i = 0; i < 8; ++i)
                    alpha = (alpha << 8) | block[i];
                DecodeETC2ColorBlockNoAlpha(v, out, pitch, 4, 4);
                DecodeEACAlphaBlock(alpha, out, pitch, 4, 4);
            }
            else
                DecodeETC2RGBBlock(v, out, pitch, 4, 4);
        }
    return true;
}

ColorRGBA GetImagePixel(const UInt8* data, int width, int height, TextureFormat format, bool clamp, int x, int y)
{
    const ColorRGBA failure(1, 1, 1, 1);
    if (data == nullptr)
        return failure;
    x = Address(x, width, clamp);
    y = Address(y, height, clamp);
    if (IsPartiallyDecompressible(format))
    {
        // Decodes the block around the pixel again on each call. For many neighbouring pixels
        // ReadRect does less work, as it decodes a block once per rectangle.
        DecompressedRegion region;
        if (!DecompressImageRegion(data, width, height, format, x, y, 1, 1, region))
        {
            ErrorString(kReadUnsupported);
            return failure;
        }
        return region.Pixel(x, y).ToColorRGBA();
    }
    ColorRGBA c;
    // The compressed test comes first, so that such data is not addressed as if it had a size per
    // pixel.
    if (IsCompressedTextureFormat(format) || !Decode(data + (size_t(y) * width + x) * PixelBytes(format), format, c))
    {
        ErrorString(kReadUnsupported);
        return failure;
    }
    return c;
}

void SetImagePixel(UInt8* data, int width, int height, TextureFormat format, int x, int y, bool clamp,
                   const ColorRGBA& color)
{
    if (data == nullptr || width < 1 || height < 1)
        return;
    x = Address(x, width, clamp);
    y = Address(y, height, clamp);
    const int bpp = PixelBytes(format);
    // A size of 0 is refused before an address is formed, and Encode writes nothing for a format
    // it has no rule for.
    if (bpp == 0 || !Encode(data + (size_t(y) * width + x) * bpp, format, color))
        ErrorString(kWriteUnsupported);
}

ColorRGBA GetImagePixelBilinear(const UInt8* data, int width, int height, TextureFormat format, bool clamp, float u,
                                float v)
{
    const ColorRGBA failure(1, 1, 1, 1);
    if (data == nullptr || !HasDecodeRule(format))
    {
        ErrorString(kReadUnsupported);
        return failure;
    }
    const float fu = u * width, fv = v * height;
    // NaN or infinity from u or v would make the conversion to int undefined; the answer is white,
    // without a message.
    if (!std::isfinite(fu) || !std::isfinite(fv))
        return failure;
    // No half-pixel offset is applied: with width 4, u = 0.375 gives 1.5, an equal mix of pixels 1
    // and 2. Rounding down instead of towards zero keeps the fraction right below zero: -0.25
    // splits into -1 and 0.75.
    const float floorU = std::floor(fu), floorV = std::floor(fv);
    const float fx = fu - floorU, fy = fv - floorV;
    const int X = SampleIndex(floorU, width, clamp), Y = SampleIndex(floorV, height, clamp);
    const ColorRGBA c00 = GetImagePixel(data, width, height, format, clamp, X, Y);
    const ColorRGBA c10 = GetImagePixel(data, width, height, format, clamp, X + 1, Y);
    const ColorRGBA c01 = GetImagePixel(data, width, height, format, clamp, X, Y + 1);
    const ColorRGBA c11 = GetImagePixel(data, width, height, format, clamp, X + 1, Y + 1);
    // Blends along x in both rows, then between the rows; the four weights add up to 1.
    return (c00 * (1 - fx) + c10 * fx) * (1 - fy) + (c01 * (1 - fx) + c11 * fx) * fy;
}

bool GetImagePixels(const UInt8* data, int width, int height, TextureFormat format, int x, int y, int rectWidth,
                    int rectHeight, ColorRGBA* destination)
{
    return ReadRect(data, width, height, format, x, y, rectWidth, rectHeight, destination,
                    [](const UInt8* p, TextureFormat f, ColorRGBA& out) { Decode(p, f, out); });
}

bool GetImagePixels32(const UInt8* data, int width, int height, TextureFormat format, int x, int y, int rectWidth,
                      int rectHeight, ColorRGBA32* destination)
{
    return ReadRect(data, width, height, format, x, y, rectWidth, rectHeight, destination,
                    [](const UInt8* p, TextureFormat f, ColorRGBA32& out) { Decode32(p, f, out); });
}

bool SetImagePixels(UInt8* data, int width, int height, TextureFormat format, int x, int y, int rectWidth,
                    int rectHeight, int arrayLength, const ColorRGBA* source)
{
    // All the checks come before the first write, so a refused call leaves the image unchanged.
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(kWriteUnsupported);
        return false;
    }
    if (rectWidth <= 0 || rectHeight <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // Compared in 64 bits: 65536 x 65536 is 4294967296, which would not fit in an int.
    if ((long long)arrayLength < (long long)rectWidth * rectHeight)
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    if (x < 0 || y < 0 || (long long)x + rectWidth > width || (long long)y + rectHeight > height)
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    if (!RectWritable(format) || data == nullptr)
    {
        ErrorString(kWriteUnsupported);
        return false;
    }
    const int bpp = PixelBytes(format);
    for (int j = 0; j < rectHeight; ++j)
    {
        UInt8* row = data + (size_t(y) + j) * width * bpp + size_t(x) * bpp;
        for (int i = 0; i < rectWidth; ++i)
            Encode(row + size_t(i) * bpp, format, source[size_t(j) * rectWidth + i]);
    }
    return true;
}

void DecodeRGB9E5(UInt32 packed, float& r, float& g, float& b)
{
    // Three 9-bit mantissas share the exponent in the top 5 bits; 24 is the exponent bias of 15
    // plus the 9 mantissa bits. For 0x80000100 the exponent is 16, the scale 2^-8 and red 256 /
    // 256 = 1.
    const float scale = std::ldexp(1.0f, int(packed >> 27) - 24);
    r = float(packed & 511) * scale;
    g = float((packed >> 9) & 511) * scale;
    b = float((packed >> 18) & 511) * scale;
}
