/*
 * Converts, scales and fills single rows of pixels. Integer formats pass through four bytes in the
 * order a, r, g, b, and float and half formats through four floats in the order r, g, b, a, so a
 * new format needs an unpack and a pack case but no code per pair. Scaling walks the source with
 * 16.16 fixed-point positions, blending in the pixel's own format where it can. InitTables must
 * run before rows are packed to format 1001, whose brightness comes from shared tables.
 */
#include "Runtime/Graphics/Image/PixelKernels.h"

#include <cstring>
#include <mutex>

#include "Runtime/math/FloatToHalfTables.h"
#include "Runtime/math/HalfConversionTables.h"

namespace PixelKernels
{
namespace pixelkernels
{
// Brightness share of each channel value, filled by InitTables. Until then the entries are zero
// and format 1001 would pack to black.
int g_LumR[256];
int g_LumG[256];
int g_LumB[256];
std::once_flag g_TablesOnce;

// One to three bytes are put together lowest byte first; four are copied in the machine's own
// order. Neither way needs an aligned pointer.
inline UInt32 ReadWord(const UInt8* p, int bytes)
{
    switch (bytes)
    {
    case 1:
        return p[0];
    case 2:
        return UInt32(p[0]) | (UInt32(p[1]) << 8);
    case 3:
        return UInt32(p[0]) | (UInt32(p[1]) << 8) | (UInt32(p[2]) << 16);
    default:
        UInt32 v;
        std::memcpy(&v, p, 4);
        return v;
    }
}

// Counterpart of ReadWord. Bits above the pixel size are dropped, and no byte past the pixel is
// touched, which matters for 3-byte pixels at the end of a row.
inline void WriteWord(UInt8* p, int bytes, UInt32 v)
{
    switch (bytes)
    {
    case 1:
        p[0] = UInt8(v);
        break;
    case 2:
        p[0] = UInt8(v);
        p[1] = UInt8(v >> 8);
        break;
    case 3:
        p[0] = UInt8(v);
        p[1] = UInt8(v >> 8);
        p[2] = UInt8(v >> 16);
        break;
    default:
        std::memcpy(p, &v, 4);
        break;
    }
}

// Repeats the 4 bits in both halves of the byte, so 15 * 17 = 255 and the full range is reached.
inline UInt8 Widen4(UInt32 x)
{
    return UInt8(x * 17);
}
// Refills the low bits from the top ones: 31 gives 248 + 7 = 255 and 16 gives 128 + 4 = 132.
// Shifting alone would stop at 248.
inline UInt8 Widen5(UInt32 x)
{
    return UInt8((x << 3) | (x >> 2));
}
inline UInt8 Widen6(UInt32 x)
{
    return UInt8((x << 2) | (x >> 4));
}

// One pixel of an integer kernel format to bytes a, r, g, b.
inline void UnpackARGB(int format, const UInt8* s, UInt8* o)
{
    switch (format)
    {
    case 1001:
        o[0] = 255;
        o[1] = o[2] = o[3] = s[0];
        break;
    // Alpha only: the colour reads as black.
    case 1:
        o[0] = s[0];
        o[1] = o[2] = o[3] = 0;
        break;
    case 7:
    {
        const UInt32 w = ReadWord(s, 2);
        o[0] = 255;
        o[1] = Widen5(w >> 11);
        o[2] = Widen6((w >> 5) & 63);
        o[3] = Widen5(w & 31);
        break;
    }
    case 3:
        o[0] = 255;
        o[1] = s[0];
        o[2] = s[1];
        o[3] = s[2];
        break;
    case 1002:
    {
        const UInt32 w = ReadWord(s, 2);
        const UInt32 a = w >> 15;
        // A set alpha bit becomes 128 + 64 = 192, whose top bit packs back to 1.
        o[0] = UInt8((a << 7) | (a << 6));
        o[1] = Widen5((w >> 10) & 31);
        o[2] = Widen5((w >> 5) & 31);
        o[3] = Widen5(w & 31);
        break;
    }
    case 2:
    {
        const UInt32 w = ReadWord(s, 2);
        o[0] = Widen4(w >> 12);
        o[1] = Widen4((w >> 8) & 15);
        o[2] = Widen4((w >> 4) & 15);
        o[3] = Widen4(w & 15);
        break;
    }
    // Already stored as a, r, g, b, so the bytes are copied unchanged.
    case 5:
        std::memcpy(o, s, 4);
        break;
    case 8:
        o[0] = 255;
        o[1] = s[2];
        o[2] = s[1];
        o[3] = s[0];
        break;
    case 1000:
        o[0] = s[0];
        o[1] = s[3];
        o[2] = s[2];
        o[3] = s[1];
        break;
    case 13:
    {
        const UInt32 w = ReadWord(s, 2);
        o[0] = Widen4(w & 15);
        o[1] = Widen4(w >> 12);
        o[2] = Widen4((w >> 8) & 15);
        o[3] = Widen4((w >> 4) & 15);
        break;
    }
    case 14:
        o[0] = s[3];
        o[1] = s[2];
        o[2] = s[1];
        o[3] = s[0];
        break;
    // Any format without a case of its own is read as format 4, so callers must check with
    // IsIntegerKernelFormat first.
    default: // 4
        o[0] = s[3];
        o[1] = s[0];
        o[2] = s[1];
        o[3] = s[2];
        break;
    }
}

// Bytes a, r, g, b to one pixel; narrowing keeps the top bits.
inline void PackARGB(int format, const UInt8* i, UInt8* d)
{
    switch (format)
    {
    // The table entries are cut to whole numbers one by one, so white gives 76 + 149 + 29 = 254.
    // The sum therefore always fits in a byte.
    case 1001:
        d[0] = UInt8(g_LumR[i[1]] + g_LumG[i[2]] + g_LumB[i[3]]);
        break;
    case 1:
        d[0] = i[0];
        break;
    // Narrowing cuts off the low bits without rounding: red 200 is stored as 200 >> 3 = 25 and
    // reads back as 200 + 6 = 206.
    case 7:
        WriteWord(d, 2, (UInt32(i[1] >> 3) << 11) | (UInt32(i[2] >> 2) << 5) | UInt32(i[3] >> 3));
        break;
    case 3:
        d[0] = i[1];
        d[1] = i[2];
        d[2] = i[3];
        break;
    case 1002:
        WriteWord(d, 2,
                  (UInt32(i[0] >> 7) << 15) | (UInt32(i[1] >> 3) << 10) | (UInt32(i[2] >> 3) << 5) | UInt32(i[3] >> 3));
        break;
    case 2:
        WriteWord(d, 2,
                  (UInt32(i[0] >> 4) << 12) | (UInt32(i[1] >> 4) << 8) | (UInt32(i[2] >> 4) << 4) | UInt32(i[3] >> 4));
        break;
    case 5:
        std::memcpy(d, i, 4);
        break;
    case 8:
        d[0] = i[3];
        d[1] = i[2];
        d[2] = i[1];
        break;
    case 1000:
        d[0] = i[0];
        d[1] = i[3];
        d[2] = i[2];
        d[3] = i[1];
        break;
    case 13:
        WriteWord(d, 2,
                  (UInt32(i[1] >> 4) << 12) | (UInt32(i[2] >> 4) << 8) | (UInt32(i[3] >> 4) << 4) | UInt32(i[0] >> 4));
        break;
    case 14:
        d[0] = i[3];
        d[1] = i[2];
        d[2] = i[1];
        d[3] = i[0];
        break;
    default: // 4
        d[0] = i[1];
        d[1] = i[2];
        d[2] = i[3];
        d[3] = i[0];
        break;
    }
}

// Must match the number of bytes that UnpackARGB and PackARGB touch, because the row loops use it
// as the step.
inline int IntegerBytes(int format)
{
    switch (format)
    {
    case 1001:
    case 1:
        return 1;
    case 7:
    case 1002:
    case 2:
    case 13:
        return 2;
    case 3:
    case 8:
        return 3;
    default:
        return 4;
    }
}

// Channels r, g, b, a of a float or half pixel; absent channels are 1.
inline void UnpackFloat(int format, const UInt8* s, float* o)
{
    // Set first, so that formats with fewer channels overwrite just the ones they have: format 18
    // reads as r, 1, 1, 1.
    o[0] = o[1] = o[2] = o[3] = 1.0f;
    switch (format)
    {
    case 15:
    case 16:
    case 17:
    {
        const int n = format == 15 ? 1 : format == 16 ? 2 : 4;
        for (int c = 0; c < n; ++c)
        {
            UInt16 h;
            std::memcpy(&h, s + c * 2, 2);
            o[c] = HalfToFloat(h);
        }
        break;
    }
    // Alpha is stored first here, so the channels are turned round to r, g, b, a; PackFloat
    // reverses this.
    case 6:
    {
        float argb[4];
        std::memcpy(argb, s, 16);
        o[0] = argb[1];
        o[1] = argb[2];
        o[2] = argb[3];
        o[3] = argb[0];
        break;
    }
    default:
    {
        const int n = format == 18 ? 1 : format == 19 ? 2 : format == 23 ? 3 : 4;
        std::memcpy(o, s, size_t(n) * 4);
        break;
    }
    }
}

// Truncate matters for the half formats only: it selects FloatToHalf instead of
// FloatToHalfRounded. Channels that the target lacks are dropped.
template <bool Truncate> inline void PackFloat(int format, const float* i, UInt8* d)
{
    switch (format)
    {
    case 15:
    case 16:
    case 17:
    {
        const int n = format == 15 ? 1 : format == 16 ? 2 : 4;
        for (int c = 0; c < n; ++c)
        {
            const UInt16 h = Truncate ? FloatToHalf(i[c]) : FloatToHalfRounded(i[c]);
            std::memcpy(d + c * 2, &h, 2);
        }
        break;
    }
    case 6:
    {
        const float argb[4] = {i[3], i[0], i[1], i[2]};
        std::memcpy(d, argb, 16);
        break;
    }
    default:
    {
        const int n = format == 18 ? 1 : format == 19 ? 2 : format == 23 ? 3 : 4;
        std::memcpy(d, i, size_t(n) * 4);
        break;
    }
    }
}

// The default covers formats 6 and 20, both with four floats. The values must agree with what
// UnpackFloat reads.
inline int FloatBytes(int format)
{
    switch (format)
    {
    case 15:
        return 2;
    case 16:
    case 18:
        return 4;
    case 17:
    case 19:
        return 8;
    case 23:
        return 12;
    default:
        return 16;
    }
}

inline UInt8 UnitToByte(float v)
{
    // Not-a-number (damaged float texels) reads as 0 like values below 0.
    if (!(v >= 0.0f))
        return 0;
    // Clamping comes before the conversion, since a large float does not fit an int. The added
    // half rounds to nearest: 0.5 gives 128.
    if (v > 1.0f)
        return 255;
    return UInt8(int(v * 255.0f + 0.5f));
}

// Bilinear interpolation of n-bit fields with weights of the given bit count:
// horizontal, then vertical, each truncating.
template <int Bits> inline UInt32 Lerp(UInt32 a, UInt32 b, UInt32 w)
{
    // With 5 bits, values 10 and 20 and weight 8, this is (10 * 24 + 20 * 8) >> 5 = 12. The weight
    // must not exceed 1 << Bits, or the first factor would wrap around.
    return (a * ((1u << Bits) - w) + b * w) >> Bits;
}

// GetFormatDesc finds entries by position, so inserting or moving one means changing its indices
// too. The masks apply to the pixel read as a little-endian word; float and half formats have
// none.
const FormatDesc kFormatDescs[] = {
    // kind, bytes, masks a r g b
    {kPixelInteger, 1, {0xFF, 0, 0, 0}},                      // 1
    {kPixelInteger, 2, {0xF000, 0x0F00, 0x00F0, 0x000F}},     // 2
    {kPixelInteger, 3, {0, 0xFF, 0xFF00, 0xFF0000}},          // 3
    {kPixelInteger, 4, {0xFF000000, 0xFF, 0xFF00, 0xFF0000}}, // 4
    {kPixelInteger, 4, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}}, // 5
    {kPixelFloat, 16, {0, 0, 0, 0}},                          // 6
    {kPixelInteger, 2, {0, 0xF800, 0x07E0, 0x001F}},          // 7
    {kPixelInteger, 3, {0, 0xFF0000, 0xFF00, 0xFF}},          // 8
    {kPixelInteger, 2, {0x000F, 0xF000, 0x0F00, 0x00F0}},     // 13
    {kPixelInteger, 4, {0xFF000000, 0xFF0000, 0xFF00, 0xFF}}, // 14
    {kPixelHalf, 2, {0, 0, 0, 0}},                            // 15
    {kPixelHalf, 4, {0, 0, 0, 0}},                            // 16
    {kPixelHalf, 8, {0, 0, 0, 0}},                            // 17
    {kPixelFloat, 4, {0, 0, 0, 0}},                           // 18
    {kPixelFloat, 8, {0, 0, 0, 0}},                           // 19
    {kPixelFloat, 16, {0, 0, 0, 0}},                          // 20
    {kPixelFloat, 12, {0, 0, 0, 0}},                          // 23
    {kPixelInteger, 2, {0, 0xFF00, 0x00FF, 0}},               // 62
    {kPixelInteger, 1, {0, 0xFF, 0, 0}},                      // 63
    {kPixelInteger, 4, {0xFF, 0xFF000000, 0xFF0000, 0xFF00}}, // 1000
    {kPixelInteger, 2, {0x8000, 0x7C00, 0x03E0, 0x001F}},     // 1002
};
} // namespace pixelkernels

using namespace pixelkernels;

// Formats 1 to 8 sit at 0 to 7, and 13 to 20 at 8 to 15, hence the two subtractions. The null
// result must be checked: 1001, for one, has a row kernel but no description.
const FormatDesc* GetFormatDesc(int format)
{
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
        return &kFormatDescs[format - 1];
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
        return &kFormatDescs[format - 5];
    case 23:
        return &kFormatDescs[16];
    case 62:
        return &kFormatDescs[17];
    case 63:
        return &kFormatDescs[18];
    case 1000:
        return &kFormatDescs[19];
    case 1002:
        return &kFormatDescs[20];
    default:
        return nullptr;
    }
}

void InitTables()
{
    // Threads that arrive during the first call wait until the tables are filled; later calls
    // return at once.
    std::call_once(g_TablesOnce,
                   []
                   {
                       for (int i = 0; i < 256; ++i)
                       {
                           g_LumR[i] = int(i * 0.299);
                           g_LumG[i] = int(i * 0.587);
                           g_LumB[i] = int(i * 0.114);
                       }
                       FloatToHalfTables::Init();
                   });
}

// Narrower than the table above: 62 and 63 are described as integer formats but have no case in
// UnpackARGB and PackARGB, so they must be refused here.
bool IsIntegerKernelFormat(int format)
{
    switch (format)
    {
    case 1001:
    case 1:
    case 7:
    case 3:
    case 1002:
    case 2:
    case 5:
    case 8:
    case 1000:
    case 13:
    case 14:
    case 4:
        return true;
    default:
        return false;
    }
}

float HalfToFloat(UInt16 half)
{
    if (!gHalfTablesInitialized)
        InitHalfTables();
    return HalfToFloatFast(half);
}

UInt16 FloatToHalfRounded(float value)
{
    if (!gHalfTablesInitialized)
        InitHalfTables();
    const UInt16 half = FloatToHalfFast(value);
    // A not-a-number whose payload lies below the bits a half keeps would
    // come out as infinity: pixels keep it a not-a-number.
    if ((half & 0x7FFF) == 0x7C00 && value != value)
        return UInt16(half | 0x200);
    return half;
}

void ConvertIntegerRow(int from, int to, UInt8* dst, const UInt8* src, int count)
{
    const int fromBytes = IntegerBytes(from);
    const int toBytes = IntegerBytes(to);
    // The same format needs no unpacking, and memmove allows the rows to overlap.
    if (from == to)
    {
        std::memmove(dst, src, size_t(count) * fromBytes);
        return;
    }
    UInt8 argb[4];
    for (int i = 0; i < count; ++i)
    {
        // The pixel is held in argb before anything is written, so a row can be converted in place
        // if the target pixels are not larger than the source pixels.
        UnpackARGB(from, src + i * fromBytes, argb);
        PackARGB(to, argb, dst + i * toBytes);
    }
}

// Both formats must be float or half. Going from 18 to 20 yields r, 1, 1, 1, because absent
// channels read as 1.
void ConvertFloatRow(int from, int to, UInt8* dst, const UInt8* src, int count)
{
    const int fromBytes = FloatBytes(from);
    const int toBytes = FloatBytes(to);
    float rgba[4];
    for (int i = 0; i < count; ++i)
    {
        UnpackFloat(from, src + i * fromBytes, rgba);
        PackFloat<false>(to, rgba, dst + i * toBytes);
    }
}

void ConvertARGB32ToFloatRow(int to, UInt8* dst, const UInt8* src, int count)
{
    const int toBytes = FloatBytes(to);
    // About 1 / 255, so bytes 0 to 255 map to the range from 0 to 1.
    const float k = 0.003921569f;
    for (int i = 0; i < count; ++i)
    {
        const UInt8* s = src + i * 4;
        // The source has alpha in its first byte, while PackFloat expects it last.
        const float rgba[4] = {s[1] * k, s[2] * k, s[3] * k, s[0] * k};
        PackFloat<false>(to, rgba, dst + i * toBytes);
    }
}

void ConvertFloatToARGB32Row(int from, UInt8* dst, const UInt8* src, int count)
{
    const int fromBytes = FloatBytes(from);
    float rgba[4];
    for (int i = 0; i < count; ++i)
    {
        UnpackFloat(from, src + i * fromBytes, rgba);
        UInt8* d = dst + i * 4;
        // Alpha goes back to the first byte. Formats without alpha read as 1 and give 255.
        d[0] = UnitToByte(rgba[3]);
        d[1] = UnitToByte(rgba[0]);
        d[2] = UnitToByte(rgba[1]);
        d[3] = UnitToByte(rgba[2]);
    }
}

// Positions are 16.16 fixed point: a start of 0x8000 and a step of 0x18000 visit 0.5, 2.0 and 3.5,
// which picks pixels 0, 2 and 3. Positions past the end repeat the last pixel, so srcWidth must be
// at least 1.
void PointScaleRow(int bytesPerPixel, UInt8* dst, const UInt8* src, int count, UInt32 start, UInt32 step, int srcWidth)
{
    UInt32 x = start;
    for (int i = 0; i < count; ++i, x += step)
    {
        int c = int(x >> 16);
        if (c >= srcWidth)
            c = srcWidth - 1;
        std::memcpy(dst + i * bytesPerPixel, src + c * bytesPerPixel, size_t(bytesPerPixel));
    }
}

// Format 1002 has no case in BilinearScaleRow: the default there would blend its two bytes
// separately, although the green field spans both.
bool HasBilinearScaler(int format)
{
    return IsIntegerKernelFormat(format) && format != 1002;
}

void BilinearScaleRow(int format, UInt8* dst, const UInt8* src0, const UInt8* src1, int count, UInt32 start,
                      UInt32 step, UInt32 fraction, int srcWidth)
{
    // The high 16 bits of x are the source column and the low 16 the weight of its right
    // neighbour. In the same way, fraction is the 16-bit weight of src1 against src0.
    UInt32 x = start;
    const int last = srcWidth - 1;
    switch (format)
    {
    case 7:
    case 2:
    case 13:
    {
        // Packed 16-bit pixels: 5/6/5 fields with 5-bit weights, or four
        // 4-bit fields with 4-bit weights.
        const bool is565 = format == 7;
        // Keeps the top bits of the 16-bit fraction: 0x8000, one half, becomes 16 of 32 or 8 of
        // 16.
        const UInt32 fy = is565 ? (fraction >> 11) & 31 : (fraction >> 12) & 15;
        for (int i = 0; i < count; ++i, x += step)
        {
            int c = int(x >> 16);
            if (c > last)
                c = last;
            // The last pixel is its own neighbour, so nothing is read beyond the row.
            const int n = c < last ? c + 1 : c;
            const UInt32 fx = is565 ? (x >> 11) & 31 : (x >> 12) & 15;
            const UInt32 p00 = ReadWord(src0 + c * 2, 2), p01 = ReadWord(src0 + n * 2, 2);
            const UInt32 p10 = ReadWord(src1 + c * 2, 2), p11 = ReadWord(src1 + n * 2, 2);
            UInt32 out = 0;
            if (is565)
            {
                static const int kShift[3] = {11, 5, 0};
                static const UInt32 kMask[3] = {31, 63, 31};
                for (int f = 0; f < 3; ++f)
                {
                    const int s = kShift[f];
                    const UInt32 m = kMask[f];
                    const UInt32 h0 = Lerp<5>((p00 >> s) & m, (p01 >> s) & m, fx);
                    const UInt32 h1 = Lerp<5>((p10 >> s) & m, (p11 >> s) & m, fx);
                    out |= Lerp<5>(h0, h1, fy) << s;
                }
            }
            else
            {
                // The four fields are blended alike, so where alpha sits does not matter and
                // formats 2 and 13 share this loop.
                for (int s = 0; s < 16; s += 4)
                {
                    const UInt32 h0 = Lerp<4>((p00 >> s) & 15, (p01 >> s) & 15, fx);
                    const UInt32 h1 = Lerp<4>((p10 >> s) & 15, (p11 >> s) & 15, fx);
                    out |= Lerp<4>(h0, h1, fy) << s;
                }
            }
            WriteWord(dst + i * 2, 2, out);
        }
        return;
    }
    case 5:
    case 1000:
    case 14:
    case 4:
    {
        // Two channels per multiplication: each 8-bit channel sits in its own
        // 16-bit lane, so a weight of at most 256 cannot carry into the next.
        const UInt32 fy = (fraction >> 8) & 0xFF;
        for (int i = 0; i < count; ++i, x += step)
        {
            int c = int(x >> 16);
            if (c > last)
                c = last;
            const int n = c < last ? c + 1 : c;
            const UInt32 fx = (x >> 8) & 0xFF;
            const UInt32 p00 = ReadWord(src0 + c * 4, 4), p01 = ReadWord(src0 + n * 4, 4);
            const UInt32 p10 = ReadWord(src1 + c * 4, 4), p11 = ReadWord(src1 + n * 4, 4);
            auto lanes = [](UInt32 a, UInt32 b, UInt32 w, UInt32 shift)
            {
                const UInt32 la = (a >> shift) & 0x00FF00FF, lb = (b >> shift) & 0x00FF00FF;
                // A lane holds at most 255 * 256 = 65280, which fits in 16 bits. The mask then
                // removes the bits that the shift brought down from the upper lane.
                return ((la * (256 - w) + lb * w) >> 8) & 0x00FF00FF;
            };
            const UInt32 lo = lanes(lanes(p00, p01, fx, 0), lanes(p10, p11, fx, 0), fy, 0);
            // The inner calls move the odd bytes down into the lanes, so the vertical blend needs
            // no further shift; the bytes return to their place when the halves are joined.
            const UInt32 hi = lanes(lanes(p00, p01, fx, 8), lanes(p10, p11, fx, 8), fy, 0);
            WriteWord(dst + i * 4, 4, lo | (hi << 8));
        }
        return;
    }
    default:
    {
        // 8-bit channels: 1001 and 1 (one byte), 3 and 8 (three bytes).
        const int n8 = IntegerBytes(format);
        const UInt32 fy = (fraction >> 8) & 0xFF;
        for (int i = 0; i < count; ++i, x += step)
        {
            int c = int(x >> 16);
            if (c > last)
                c = last;
            const int n = c < last ? c + 1 : c;
            const UInt32 fx = (x >> 8) & 0xFF;
            for (int k = 0; k < n8; ++k)
            {
                // Blends across within each row first and then between the rows, cutting off the
                // fraction both times, like the packed cases above.
                const UInt32 h0 = Lerp<8>(src0[c * n8 + k], src0[n * n8 + k], fx);
                const UInt32 h1 = Lerp<8>(src1[c * n8 + k], src1[n * n8 + k], fx);
                dst[i * n8 + k] = UInt8(Lerp<8>(h0, h1, fy));
            }
        }
        return;
    }
    }
}

// Here fraction is a float from 0 to 1, and the horizontal weight keeps all 16 bits of the
// position.
void BilinearFloatRow(int format, UInt8* dst, const UInt8* src0, const UInt8* src1, int count, UInt32 start,
                      UInt32 step, float fraction, int srcWidth)
{
    const int bytes = FloatBytes(format);
    const int last = srcWidth - 1;
    const float fy = fraction;
    UInt32 x = start;
    for (int i = 0; i < count; ++i, x += step)
    {
        int c = int(x >> 16);
        if (c > last)
            c = last;
        const int n = c < last ? c + 1 : c;
        const float fx = float(x & 0xFFFF) * (1.0f / 65536.0f);
        float p00[4], p01[4], p10[4], p11[4], out[4];
        UnpackFloat(format, src0 + c * bytes, p00);
        UnpackFloat(format, src0 + n * bytes, p01);
        UnpackFloat(format, src1 + c * bytes, p10);
        UnpackFloat(format, src1 + n * bytes, p11);
        // All four channels are blended whatever the format; absent ones are 1 on every corner and
        // are dropped again when packing.
        for (int k = 0; k < 4; ++k)
            out[k] = (1.0f - fy) * ((1.0f - fx) * p00[k] + fx * p01[k]) + fy * ((1.0f - fx) * p10[k] + fx * p11[k]);
        // Halves are written with the truncating conversion here, unlike in the row converters.
        PackFloat<true>(format, out, dst + i * bytes);
    }
}

// Replaces the bits under the mask and keeps the others: value 0x0F00 with mask 0x0F00 turns
// 0x1234 into 0x1F34. The value must have no bits outside the mask, as they would be mixed into
// the kept ones. Pixels may be 1 to 4 bytes.
void FillRow(int bytesPerPixel, UInt8* row, int count, UInt32 value, UInt32 mask)
{
    const UInt32 keep = ~mask;
    for (int i = 0; i < count; ++i)
    {
        UInt8* p = row + i * bytesPerPixel;
        WriteWord(p, bytesPerPixel, value | (ReadWord(p, bytesPerPixel) & keep));
    }
}
} // namespace PixelKernels
