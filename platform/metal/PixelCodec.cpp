/*
 * Converts single texels between stored bytes and RGBA floats, and builds software fills, quad
 * draws, sample resolves and mipmaps on top of that. CodecOf reduces a format number to a short
 * description, which DecodeTexel and EncodeTexel interpret. The larger operations take a base
 * pointer from Texture::LevelBytes, step through it by row and plane sizes, and pass each colour
 * through floats, so source and target formats may differ. Nothing is kept between calls. A format
 * without a codec makes these operations return without writing and without reporting an error.
 */
#include "platform/metal/PixelCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/metal/MetalResources.h"
#include "platform/metal/MetalTypes.h"

namespace mtl
{
// These names select the draws that are carried out in software, so they must match the function
// names in the shader source exactly.
const char* const kBlitFragmentFunction = "fshader";
const char* const kClearFragmentFunction = "mtlClearFragmentShader";

namespace
{
// How one channel is stored: 1 byte for kUnorm8, 2 for kHalf, 4 for kFloat. kNone marks a format
// the codec does not handle.
enum Kind
{
    kNone,
    kUnorm8,
    kHalf,
    kFloat
};
struct Codec
{
    Kind kind = kNone;
    int channels = 0;
    // These flags change which stored channel means what, or its curve; alphaOnly means the single
    // stored channel is alpha instead of red.
    bool bgra = false, srgb = false, alphaOnly = false;
};

Codec CodecOf(std::uint32_t f)
{
    switch (f)
    {
    case PixelFormatA8Unorm:
        return {kUnorm8, 1, false, false, true};
    case PixelFormatR8Unorm:
    // Stencil reads as red in steps of 1/255, so stencil value 255 becomes 1.0.
    case PixelFormatStencil8:
        return {kUnorm8, 1};
    case PixelFormatR8Unorm_sRGB:
        return {kUnorm8, 1, false, true};
    case PixelFormatRG8Unorm:
        return {kUnorm8, 2};
    case PixelFormatRG8Unorm_sRGB:
        return {kUnorm8, 2, false, true};
    case PixelFormatRGBA8Unorm:
        return {kUnorm8, 4};
    case PixelFormatRGBA8Unorm_sRGB:
        return {kUnorm8, 4, false, true};
    case PixelFormatBGRA8Unorm:
        return {kUnorm8, 4, true};
    case PixelFormatBGRA8Unorm_sRGB:
        return {kUnorm8, 4, true, true};
    case PixelFormatR16Float:
        return {kHalf, 1};
    case PixelFormatRG16Float:
        return {kHalf, 2};
    case PixelFormatRGBA16Float:
        return {kHalf, 4};
    case PixelFormatR32Float:
    case PixelFormatDepth32Float:
        return {kFloat, 1};
    case PixelFormatRG32Float:
        return {kFloat, 2};
    case PixelFormatRGBA32Float:
        return {kFloat, 4};
    // The default Codec has kind kNone and 0 channels, which makes decoding yield opaque black and
    // encoding do nothing.
    default:
        return {};
    }
}

// Widens a half exactly, as each half value fits in a float. For example 0x3555 has exponent 13
// and mantissa 341, giving (1024 + 341) * 2^-12 = 0.333251953125.
float HalfToFloat(std::uint16_t h)
{
    const std::uint32_t sign = std::uint32_t(h & 0x8000) << 16;
    const int exponent = (h >> 10) & 0x1F;
    const std::uint32_t mantissa = h & 0x3FF;
    float value;
    // Denormals have no implicit leading bit and count in units of 2^-24, so 0x0001 is 2^-24.
    if (exponent == 0)
        value = std::ldexp(float(mantissa), -24);
    else if (exponent == 31)
        value = mantissa != 0 ? NAN : INFINITY;
    else
        value = std::ldexp(float(mantissa | 0x400), exponent - 25);
    return sign ? -value : value;
}

// Narrows to the nearest half, ties away from zero. For example 0.1 is 0.8 * 2^-3; 0.8 * 2048
// rounds to 1638, so the mantissa bits are 614, the exponent field is 11 and the result is 0x2E66.
std::uint16_t FloatToHalfRounded(float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    const std::uint16_t sign = std::uint16_t((bits >> 16) & 0x8000);
    const float a = std::fabs(f);
    if (std::isnan(f))
        return std::uint16_t(sign | 0x7E00);
    // 65520 is halfway between the largest half, 65504, and the next step, 65536. From there on
    // values round to infinity, so the code below never has to produce exponent field 31.
    if (a >= 65520.0f)
        return std::uint16_t(sign | 0x7C00);
    // Below half of the smallest denormal the result is a zero that keeps its sign.
    if (a < std::ldexp(1.0f, -24) / 2)
        return sign;
    int exponent;
    const float m = std::frexp(a, &exponent); // a = m * 2^exponent, m in [0.5, 1)
    // Rounding up to 1024 here gives 0x0400, which is the bit pattern of the smallest normal half,
    // so no carry needs handling.
    if (exponent < -13)                       // half denormal
        return std::uint16_t(sign | std::uint16_t(std::lround(std::ldexp(a, 24))));
    const std::uint32_t mantissa = std::uint32_t(std::lround(std::ldexp(m, 11))); // 1024..2048
    std::uint32_t e = std::uint32_t(exponent + 14);
    std::uint32_t mbits = mantissa - 1024;
    // Rounding carried into the next power of two: the mantissa becomes 0 and the exponent rises
    // by one.
    if (mantissa == 2048)
    {
        mbits = 0;
        ++e;
    }
    return std::uint16_t(sign | (e << 10) | mbits);
}

float ToSRGB(float linear)
{
    // Clamping first keeps negative values out of pow and limits the result to what 8 bits can
    // hold.
    linear = std::clamp(linear, 0.0f, 1.0f);
    return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}
// Needs no clamp: the sRGB formats are all 8-bit, so the input is already within 0 to 1.
float FromSRGB(float encoded)
{
    return encoded <= 0.04045f ? encoded / 12.92f : std::pow((encoded + 0.055f) / 1.055f, 2.4f);
}
} // namespace

bool IsCodecFormat(std::uint32_t format)
{
    return CodecOf(format).kind != kNone;
}

void DecodeTexel(std::uint32_t format, const std::uint8_t* texel, float rgba[4])
{
    const Codec c = CodecOf(format);
    rgba[0] = rgba[1] = rgba[2] = 0;
    rgba[3] = 1;
    // Alpha starts at 1 so that formats with fewer than four channels decode as opaque.
    float v[4] = {0, 0, 0, 1};
    for (int i = 0; i < c.channels; ++i)
    {
        if (c.kind == kUnorm8)
            v[i] = texel[i] / 255.0f;
        else if (c.kind == kHalf)
        {
            // Copied with memcpy because the texel pointer need not be aligned for 16-bit access.
            std::uint16_t h;
            std::memcpy(&h, texel + 2 * i, 2);
            v[i] = HalfToFloat(h);
        }
        else if (c.kind == kFloat)
            std::memcpy(&v[i], texel + 4 * i, 4);
    }
    if (c.alphaOnly)
    {
        rgba[3] = v[0];
        return;
    }
    // Stored order is blue, green, red, alpha; swapping the first and third gives RGBA.
    if (c.bgra)
        std::swap(v[0], v[2]);
    // Alpha is stored linearly even in sRGB formats, so only the first three channels are
    // converted.
    for (int i = 0; i < 4; ++i)
        rgba[i] = (c.srgb && i < 3) ? FromSRGB(v[i]) : v[i];
}

// Does the reverse of DecodeTexel, in reverse order: the sRGB curve first, then the move to stored
// channel order. Channels missing from writeMask keep their old bytes.
void EncodeTexel(std::uint32_t format, const float rgba[4], std::uint32_t writeMask, std::uint8_t* texel)
{
    const Codec c = CodecOf(format);
    if (c.kind == kNone)
        return;
    float v[4] = {rgba[0], rgba[1], rgba[2], rgba[3]};
    if (c.srgb)
        for (int i = 0; i < 3; ++i)
            v[i] = ToSRGB(v[i]);
    if (c.alphaOnly)
        v[0] = v[3];
    else if (c.bgra)
        std::swap(v[0], v[2]);
    for (int i = 0; i < c.channels; ++i)
    {
        // Stored channel i is RGBA channel 'r'; the write mask names red 8,
        // green 4, blue 2, alpha 1.
        const int r = c.alphaOnly ? 3 : (c.bgra && (i == 0 || i == 2)) ? 2 - i : i;
        // For BGRA, stored channel 0 is blue, so r = 2 and the test looks at mask bit 1, value 2.
        // For alpha-only formats r = 3, which tests bit 0.
        if (((writeMask >> (3 - r)) & 1) == 0)
            continue;
        // Rounds to nearest, so 0.5 * 255 = 127.5 is stored as 128.
        if (c.kind == kUnorm8)
            texel[i] = std::uint8_t(std::lround(std::clamp(v[i], 0.0f, 1.0f) * 255.0f));
        else if (c.kind == kHalf)
        {
            const std::uint16_t h = FloatToHalfRounded(v[i]);
            std::memcpy(texel + 2 * i, &h, 2);
        }
        else
            std::memcpy(texel + 4 * i, &v[i], 4);
    }
}

bool DecodeVertexColor(std::uint32_t format, const std::uint8_t* bytes, std::size_t length, std::int64_t at,
                       float rgba[4])
{
    const std::size_t size = format == 9 ? 4 : format == 27 ? 8 : format == 31 ? 16 : 0;
    // The sign is checked before the cast, as a negative offset would turn into a huge unsigned
    // one. An unhandled format, or a colour that ends past the buffer, returns false and leaves
    // rgba as it was.
    if (size == 0 || at < 0 || std::uint64_t(at) + size > length)
        return false;
    const std::uint8_t* p = bytes + at;
    for (int i = 0; i < 4; ++i)
    {
        if (format == 9)
            rgba[i] = p[i] / 255.0f;
        else if (format == 27)
        {
            std::uint16_t h;
            std::memcpy(&h, p + 2 * i, 2);
            rgba[i] = HalfToFloat(h);
        }
        else
            std::memcpy(&rgba[i], p + 4 * i, 4);
    }
    return true;
}

void FillRect(Texture& t, std::uint32_t level, std::uint32_t slice, const std::uint32_t rect[4], const float rgba[4],
              std::uint32_t writeMask)
{
    std::uint8_t* base = t.LevelBytes(level, slice);
    if (base == nullptr || !IsCodecFormat(t.pixelFormat()))
        return;
    const std::size_t bpp = GetPixelFormatLayout(t.pixelFormat()).bytesPerBlock;
    const std::size_t row = t.RowBytes(level);
    // Bytes of one whole plane; samples and depth planes follow each other at this distance. One
    // row per texel line is right because codec formats have 1 x 1 blocks.
    const std::size_t image = row * t.LevelHeight(level);
    // The far edges are cut to the level. A rect that starts at or past them writes nothing: {1,
    // 0, 4, 2} on a 4 x 4 level covers 3 x 2 pixels.
    const std::uint32_t x1 = std::min(rect[2], t.LevelWidth(level)), y1 = std::min(rect[3], t.LevelHeight(level));
    std::uint8_t texel[16];
    std::memset(texel, 0, sizeof texel);
    for (std::uint32_t z = 0; z < t.LevelDepth(level) * t.sampleCount(); ++z)
        for (std::uint32_t y = rect[1]; y < y1; ++y)
            for (std::uint32_t x = rect[0]; x < x1; ++x)
            {
                std::uint8_t* p = base + z * image + y * row + x * bpp;
                EncodeTexel(t.pixelFormat(), rgba, writeMask, p);
            }
}

void FillLevel(Texture& t, std::uint32_t level, std::uint32_t slice, const float rgba[4])
{
    const std::uint32_t rect[4] = {0, 0, t.LevelWidth(level), t.LevelHeight(level)};
    FillRect(t, level, slice, rect, rgba, 0xF);
}

namespace
{
// Reads from the first plane only, so a multisampled source gives its first sample. The caller
// must have checked that the level exists, as base is not tested here. Coordinates outside the
// level take the nearest edge texel.
void ReadTexel(const Texture& t, std::uint32_t level, std::uint32_t slice, int x, int y, float rgba[4])
{
    const std::uint8_t* base = t.LevelBytes(level, slice);
    const int w = int(t.LevelWidth(level)), h = int(t.LevelHeight(level));
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    const std::size_t bpp = GetPixelFormatLayout(t.pixelFormat()).bytesPerBlock;
    DecodeTexel(t.pixelFormat(), base + std::size_t(y) * t.RowBytes(level) + std::size_t(x) * bpp, rgba);
}
} // namespace

void DrawTexturedQuad(Texture& target, std::uint32_t level, std::uint32_t slice, const std::uint32_t rect[4],
                      const Texture& source, bool linear, std::uint32_t writeMask)
{
    std::uint8_t* base = target.LevelBytes(level, slice);
    if (base == nullptr || source.LevelBytes(0, 0) == nullptr || !IsCodecFormat(target.pixelFormat()) ||
        !IsCodecFormat(source.pixelFormat()))
        return;
    const std::uint32_t tw = target.LevelWidth(level), th = target.LevelHeight(level);
    const float sw = float(source.LevelWidth(0)), sh = float(source.LevelHeight(0));
    const std::size_t bpp = GetPixelFormatLayout(target.pixelFormat()).bytesPerBlock;
    const std::size_t image = target.RowBytes(level) * th;
    // The rect only limits which pixels are written; coordinates still follow the whole target.
    // With a source 2 wide and a target 4 wide, pixel centres x = 0 to 3 give u = -0.25, 0.25,
    // 0.75 and 1.25, where whole numbers are source texel centres.
    for (std::uint32_t y = rect[1]; y < std::min(rect[3], th); ++y)
        for (std::uint32_t x = rect[0]; x < std::min(rect[2], tw); ++x)
        {
            // The quad spans the whole target; texture coordinates run
            // 0 at the top-left to 1 at the bottom-right.
            const float u = (x + 0.5f) / float(tw) * sw - 0.5f;
            const float v = (y + 0.5f) / float(th) * sh - 0.5f;
            float out[4];
            // At u = 0.25 linear filtering mixes 75% of texel 0 with 25% of texel 1, while nearest
            // takes floor(0.75), texel 0. At u = -0.25 both linear neighbours clamp to texel 0.
            if (linear)
            {
                const int x0 = int(std::floor(u)), y0 = int(std::floor(v));
                const float fx = u - x0, fy = v - y0;
                float a[4], b[4], c[4], d[4];
                ReadTexel(source, 0, 0, x0, y0, a);
                ReadTexel(source, 0, 0, x0 + 1, y0, b);
                ReadTexel(source, 0, 0, x0, y0 + 1, c);
                ReadTexel(source, 0, 0, x0 + 1, y0 + 1, d);
                for (int i = 0; i < 4; ++i)
                    out[i] = (a[i] * (1 - fx) + b[i] * fx) * (1 - fy) + (c[i] * (1 - fx) + d[i] * fx) * fy;
            }
            else
                ReadTexel(source, 0, 0, int(std::floor(u + 0.5f)), int(std::floor(v + 0.5f)), out);
            // Each sample gets the same colour, so a later resolve returns it unchanged apart from
            // rounding.
            for (std::uint32_t s = 0; s < target.sampleCount(); ++s)
                EncodeTexel(target.pixelFormat(), out, writeMask,
                            base + s * image + y * target.RowBytes(level) + x * bpp);
        }
}

void ResolveSamples(const Texture& source, std::uint32_t level, std::uint32_t slice, Texture& resolve,
                    std::uint32_t resolveLevel, std::uint32_t resolveSlice)
{
    const std::uint8_t* from = source.LevelBytes(level, slice);
    std::uint8_t* to = resolve.LevelBytes(resolveLevel, resolveSlice);
    if (from == nullptr || to == nullptr || !IsCodecFormat(source.pixelFormat()) ||
        !IsCodecFormat(resolve.pixelFormat()))
        return;
    // Only the area both levels share is written.
    const std::uint32_t w = std::min(source.LevelWidth(level), resolve.LevelWidth(resolveLevel));
    const std::uint32_t h = std::min(source.LevelHeight(level), resolve.LevelHeight(resolveLevel));
    const std::size_t sbpp = GetPixelFormatLayout(source.pixelFormat()).bytesPerBlock;
    const std::size_t rbpp = GetPixelFormatLayout(resolve.pixelFormat()).bytesPerBlock;
    const std::size_t image = source.RowBytes(level) * source.LevelHeight(level);
    const std::uint32_t samples = source.sampleCount();
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
        {
            // The average is taken on decoded values, so sRGB samples are averaged in linear light
            // and encoded again afterwards.
            float sum[4] = {0, 0, 0, 0};
            for (std::uint32_t s = 0; s < samples; ++s)
            {
                float v[4];
                DecodeTexel(source.pixelFormat(), from + s * image + y * source.RowBytes(level) + x * sbpp, v);
                for (int i = 0; i < 4; ++i)
                    sum[i] += v[i];
            }
            for (float& v : sum)
                v /= float(samples);
            EncodeTexel(resolve.pixelFormat(), sum, 0xF, to + y * resolve.RowBytes(resolveLevel) + x * rbpp);
        }
}

void GenerateMipmaps(Texture& t)
{
    if (!IsCodecFormat(t.pixelFormat()) || t.sampleCount() != 1)
        return;
    const std::size_t bpp = GetPixelFormatLayout(t.pixelFormat()).bytesPerBlock;
    // Levels must be built in rising order, since each one reads the level just before it. The
    // loop bounds keep level and slice inside the texture, so the pointers are used without a null
    // check.
    for (std::uint32_t slice = 0; slice < t.sliceCount(); ++slice)
        for (std::uint32_t level = 1; level < t.mipmapLevelCount(); ++level)
        {
            const std::uint32_t w = t.LevelWidth(level), h = t.LevelHeight(level);
            const std::uint32_t pw = t.LevelWidth(level - 1), ph = t.LevelHeight(level - 1);
            std::uint8_t* out = t.LevelBytes(level, slice);
            for (std::uint32_t z = 0; z < t.LevelDepth(level); ++z)
                for (std::uint32_t y = 0; y < h; ++y)
                    for (std::uint32_t x = 0; x < w; ++x)
                    {
                        float sum[4] = {0, 0, 0, 0};
                        int n = 0;
                        for (std::uint32_t dy = 0; dy < 2; ++dy)
                            for (std::uint32_t dx = 0; dx < 2; ++dx)
                            {
                                // When the level above is only 1 texel wide or high, both steps
                                // land on the same texel. It is then counted twice, so the divisor
                                // stays 4.
                                const std::uint32_t sx = std::min(2 * x + dx, pw - 1),
                                                    sy = std::min(2 * y + dy, ph - 1);
                                const std::uint32_t sz = std::min(2 * z, t.LevelDepth(level - 1) - 1);
                                const std::uint8_t* p = t.LevelBytes(level - 1, slice) + sz * t.PlaneBytes(level - 1) +
                                                        sy * t.RowBytes(level - 1) + sx * bpp;
                                float v[4];
                                DecodeTexel(t.pixelFormat(), p, v);
                                for (int i = 0; i < 4; ++i)
                                    sum[i] += v[i];
                                ++n;
                            }
                        for (float& v : sum)
                            v /= float(n);
                        EncodeTexel(t.pixelFormat(), sum, 0xF,
                                    out + z * t.PlaneBytes(level) + y * t.RowBytes(level) + x * bpp);
                    }
        }
}
} // namespace mtl
