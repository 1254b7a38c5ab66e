/*
 * Answers questions about texture formats by number, through range tests and one 64-entry table,
 * and derives sizes and mip levels from them. The functions keep no state; GetGpuTextureSize and
 * IsUnsupportedCompressedFormat also consult the device capabilities, so their answers vary with
 * the device. The format ranges are spelled out separately in several functions, so a new format
 * number has to be considered in each of them. SwapTextureDataBytes is the one function that
 * changes data, in the caller's buffer.
 */
#include "Runtime/Graphics/Texture/TextureFormatRules.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/core/log/LogMessage.h"

namespace textureformatrules
{
const SInt32 kBytesPerPixel[64] = {0, 1,  2, 3, 4, 4, 16, 2, 3, 2, 0, 0, 0, 2, 4, 2, 4, 8, 4, 8, 16, 2,
                                   4, 12, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0,
                                   0, 0,  0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1};

// Subtracting 1 first keeps exact powers unchanged; the shifts then copy the top bit into every
// lower bit, and adding 1 carries to the next power. 100 becomes 99, then 127, then 128, while 64
// stays 64. The result fits an int for sizes up to 2^30.
int NextPowerOfTwo(int size)
{
    if (size <= 0)
        return 0;
    UInt32 v = UInt32(size) - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return int(v + 1);
}

// Narrows the value to its top four bits, then looks them up: 1000 shifts by 8 to 3, and 8 +
// kLog[3] gives 9. Zero gives -1.
int FloorLog2(int value)
{
    static const int kLog[16] = {-1, 0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3};
    UInt32 v = UInt32(value);
    int result = 0;
    if (v >> 16)
    {
        v >>= 16;
        result += 16;
    }
    if (v >> 8)
    {
        v >>= 8;
        result += 8;
    }
    if (v >> 4)
    {
        v >>= 4;
        result += 4;
    }
    return result + kLog[v];
}

bool InRange(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}
} // namespace textureformatrules

bool IsValidTextureFormat(TextureFormat format)
{
    using textureformatrules::InRange;
    return InRange(format, 1, 27) || InRange(format, 30, 36) || InRange(format, 41, 63);
}

bool IsHDRTextureFormat(TextureFormat format)
{
    return format == 6 || (format >= 15 && format <= 20) || format == 22 || format == 23 || format == 24;
}

int GetBytesPerPixel(TextureFormat format)
{
    return format >= 0 && format < 64 ? textureformatrules::kBytesPerPixel[format] : 0;
}

int GetExtraPixelBytes(TextureFormat format)
{
    return IsCompressedTextureFormat(format) ? 0 : GetBytesPerPixel(format);
}

int GetTextureBlockAlignment(TextureFormat format)
{
    using textureformatrules::InRange;
    return InRange(format, 10, 12) || InRange(format, 24, 29) || InRange(format, 34, 36) || InRange(format, 41, 47) ? 4
                                                                                                                    : 1;
}

// Kept apart from GetTextureBlockAlignment because the answers differ: formats 30 and 31 give 16
// here and 1 there.
int GetMinDecompressBlockSize(TextureFormat format)
{
    using textureformatrules::InRange;
    if (format == 30 || format == 31)
        return 16;
    if (format == 32 || format == 33 || format == 60 || format == 61)
        return 8;
    if (InRange(format, 34, 36) || InRange(format, 41, 47) || InRange(format, 10, 12) || InRange(format, 24, 27))
        return 4;
    return 1;
}

int GetGpuTextureSize(int size, bool mipmapped, TextureFormat format)
{
    using namespace textureformatrules;
    const GraphicsCaps& caps = GetGraphicsCaps();
    bool powerOfTwoForCompressed = false;
    if (InRange(format, 10, 12) || InRange(format, 24, 29))
    {
        // Rounds up to a whole 4-pixel block: 5 becomes 8 and 8 stays 8.
        size = (size + 3) & ~3;
        powerOfTwoForCompressed = true;
    }
    else
    {
        if (InRange(format, 34, 36) || InRange(format, 41, 47))
            size = (size + 3) & ~3;
        // Formats 30 to 33 take the power-of-two rule without the rounding to multiples of 4.
        powerOfTwoForCompressed = InRange(format, 30, 36) || InRange(format, 41, 59);
    }
    if (powerOfTwoForCompressed && caps.npotSupport < 2 && caps.compressedTexturesNeedPowerOfTwo)
        size = NextPowerOfTwo(size);
    // With npotSupport 1 a side of 100 stays 100 without mipmaps and becomes 128 with them.
    const bool keepNPOT = mipmapped ? caps.npotSupport == 2 : caps.npotSupport > 0;
    return keepNPOT ? size : NextPowerOfTwo(size);
}

bool IsUnsupportedCompressedFormat(TextureFormat format)
{
    if (!IsCompressedTextureFormat(format))
        return false;
    // The range test must come before the lookup, as the format indexes the capability array; a
    // compressed format outside it counts as unsupported.
    return format < 0 || format >= kTextureFormatCount || GetGraphicsCaps().supportsTextureFormat[format] == 0;
}

// The axis that needs more halvings decides: 1024x256 to 256x128 needs 2 for the width and 1 for
// the height, so level 2 is chosen. A larger destination gives level 0.
int CalculateMipLevelForSize(int srcWidth, int srcHeight, int dstWidth, int dstHeight)
{
    using textureformatrules::FloorLog2;
    const int byWidth = FloorLog2(srcWidth) - FloorLog2(dstWidth);
    const int byHeight = FloorLog2(srcHeight) - FloorLog2(dstHeight);
    const int level = byWidth > byHeight ? byWidth : byHeight;
    return level > 0 ? level : 0;
}

bool IsDepthRenderTextureFormat(int format)
{
    return format == 1 || format == 3;
}

// These are render texture format numbers, a different numbering from TextureFormat. Both depth
// formats, 1 and 3, count as float.
bool IsFloatRenderTextureFormat(int format)
{
    switch (format)
    {
    case 1:
    case 2:
    case 3:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 22:
        return true;
    default:
        return false;
    }
}

bool IsValidReadPixelsFormat(TextureFormat format, int rendererId)
{
    switch (format)
    {
    case 3:
    case 4:
    case 5:
    case 6:
    case 17:
    case 20:
        return true;
    case 1:
        return rendererId == 8 || rendererId == 11 || rendererId == 16;
    default:
        return false;
    }
}

void SwapTextureDataBytes(TextureFormat format, UInt8* bytes, size_t length)
{
    if (bytes == nullptr)
        return;
    if (format == 2 || format == 7 || format == 13)
    {
        // Adding to i instead of subtracting from the unsigned length keeps a length of 0 from
        // wrapping round. A trailing odd byte stays as it is: of 5 bytes, two pairs are swapped.
        for (size_t i = 0; i + 1 < length; i += 2)
        {
            const UInt8 t = bytes[i];
            bytes[i] = bytes[i + 1];
            bytes[i + 1] = t;
        }
    }
    else if (format == 6)
    {
        for (size_t i = 0; i + 3 < length; i += 4)
        {
            UInt8 t = bytes[i];
            bytes[i] = bytes[i + 3];
            bytes[i + 3] = t;
            t = bytes[i + 1];
            bytes[i + 1] = bytes[i + 2];
            bytes[i + 2] = t;
        }
    }
}
