/*
 * Copies, converts, scales, flips and clears pixels through image references that do not own their
 * memory. Blit is the centre: it rejects empty images and unknown formats, then picks a plain row
 * copy, FloatPath, row conversion or ScaleInteger. The placed and flipped variants only build
 * adjusted references, with moved data pointers or negative row strides, and pass them on to it.
 * Scaling steps through the source in 16.16 fixed point set up by Steps, and mixed formats go
 * through scratch rows or a temporary image.
 */
#include "Runtime/Graphics/Image/ImageBlit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image/PixelKernels.h"
#include "Runtime/core/log/LogMessage.h"

namespace imageblit
{
bool Empty(const ImageReference& image)
{
    return image.width <= 0 || image.height <= 0 || image.data == nullptr;
}

// Widened before multiplying so that large images do not overflow int. rowBytes may be negative,
// which is what flipped views rely on.
UInt8* Row(const ImageReference& image, int y)
{
    return image.data + ptrdiff_t(y) * image.rowBytes;
}

// Gives 0 for a format that is neither described nor 1001; callers use that as "unknown".
int PixelBytes(int format)
{
    const PixelKernels::FormatDesc* desc = PixelKernels::GetFormatDesc(format);
    if (desc != nullptr)
        return desc->bytes;
    return format == 1001 ? 1 : 0;
}

// True for described formats of a kind other than integer. A format without a description counts
// as not float.
bool IsFloatish(int format)
{
    const PixelKernels::FormatDesc* desc = PixelKernels::GetFormatDesc(format);
    return desc != nullptr && desc->kind != PixelKernels::kPixelInteger;
}

void LogUnsupported(int from, int to)
{
    char message[128];
    std::snprintf(message, sizeof(message), "Image conversion from format %d to format %d is not supported", from, to);
    ErrorString(message);
}

// 16.16 start and step along one axis for source size s and destination d.
void Steps(int mode, int s, int d, UInt32& start, UInt32& step)
{
    // Bilinear positions are those of the left or upper of two blended pixels, hence the half
    // pixel (0x8000) taken off when shrinking. From 4 to 2 the step is 0x20000 and the start
    // 0x8000, so the samples lie at 0.5 and 2.5.
    if (mode == 2)
    {
        if (d < s)
        {
            step = UInt32((UInt64(s) << 16) / UInt64(d));
            start = step / 2 - 0x8000;
        }
        else
        {
            // Enlarging stretches first pixel to first and last to last: from 2 to 4 the step is
            // 0x10000 / 3 = 0x5555. A destination of one pixel would otherwise divide by zero.
            step = UInt32(((UInt64(s) << 16) - 0x10000) / UInt64(d > 1 ? d - 1 : 1));
            start = 0;
        }
    }
    else
    {
        // Point sampling takes the centre of each step: from 4 to 2 it starts at 0x10000 with step
        // 0x20000 and reads pixels 1 and 3.
        step = UInt32((UInt64(s) << 16) / UInt64(d));
        start = step / 2;
    }
}

// The working format of an integer scaling blit; 0 when there is none.
int WorkingFormat(const ImageReference& s, const ImageReference& d, int mode)
{
    if (s.format == d.format)
        return s.format;
    // Converts whichever rows are narrower: after scaling when the width shrinks, before it
    // otherwise.
    if (mode == 1)
        return d.width < s.width ? s.format : d.format;
    // For bilinear, the first entry that is one of the two formats wins, so at least one of the
    // conversions is saved. Source 7 with destination 4 works in 4.
    static const int kOrder[] = {5, 1000, 14, 4, 3, 8, 7, 2, 13, 1, 1001};
    for (int f : kOrder)
        if (f == s.format || f == d.format)
            return f;
    return 0;
}

void ScaleInteger(const ImageReference& s, const ImageReference& d, int mode)
{
    int w = WorkingFormat(s, d, mode);
    // Point scaling only needs a pixel size of 1 to 4 bytes, while bilinear needs a scaler for the
    // format itself. Failing that, the work is done in format 5, with conversions on both sides
    // where needed.
    const bool hasKernel =
        w != 0 && (mode == 1 ? PixelBytes(w) >= 1 && PixelBytes(w) <= 4 : PixelKernels::HasBilinearScaler(w));
    if (!hasKernel)
        w = 5;
    const int wb = PixelBytes(w);
    PixelConverter in(s.format, w);
    PixelConverter out(w, d.format);
    // Checked before any row is written, so an unsupported pair leaves the destination untouched.
    if (!in.IsValid() || !out.IsValid())
    {
        LogUnsupported(s.format, d.format);
        return;
    }
    const bool convertIn = w != s.format;
    const bool convertOut = w != d.format;
    const int scratchPixels = std::max(s.width, d.width) + 1;
    // One allocation holds three rows: two converted source rows and one scaled row awaiting
    // conversion. Each is sized for the wider image, since source rows and result rows share the
    // layout.
    std::vector<UInt8> rows(size_t(scratchPixels) * wb * 3, 0);
    UInt8* row0 = rows.data();
    UInt8* row1 = row0 + size_t(scratchPixels) * wb;
    UInt8* result = row1 + size_t(scratchPixels) * wb;

    UInt32 xStart, xStep, yStart, yStep;
    Steps(mode, s.width, d.width, xStart, xStep);
    Steps(mode, s.height, d.height, yStart, yStep);
    // The source row numbers now in row0 and row1, with -1 for none. They spare converting a row
    // again when several output rows use it.
    int held0 = -1, held1 = -1;
    UInt32 p = yStart;
    for (int y = 0; y < d.height; ++y, p += yStep)
    {
        int r = int(p >> 16);
        if (r >= s.height)
            r = s.height - 1;
        // On the last source row both inputs are the same row, so the blend weight has no effect
        // there and nothing past the image is read.
        const int r1 = r + 1 < s.height ? r + 1 : r;
        const UInt8* src0 = Row(s, r);
        const UInt8* src1 = Row(s, r1);
        if (convertIn)
        {
            if (held0 != r)
            {
                // Moving down one source row turns the old lower row into the new upper one. The
                // pointers and their numbers must be swapped together, or the cache would describe
                // the wrong buffer.
                if (held1 == r)
                    std::swap(row0, row1), std::swap(held0, held1);
                else
                {
                    in.Convert(row0, Row(s, r), s.width);
                    held0 = r;
                }
            }
            if (mode == 2 && held1 != r1)
            {
                in.Convert(row1, Row(s, r1), s.width);
                held1 = r1;
            }
            src0 = row0;
            // Point mode never fills row1, so it must not be handed on.
            src1 = mode == 2 ? row1 : row0;
        }
        // Without a final conversion the scaler writes directly into the destination row.
        UInt8* target = convertOut ? result : Row(d, y);
        if (mode == 1)
            PixelKernels::PointScaleRow(wb, target, src0, d.width, xStart, xStep, s.width);
        else
            PixelKernels::BilinearScaleRow(w, target, src0, src1, d.width, xStart, xStep, p & 0xFFFF, s.width);
        if (convertOut)
            out.Convert(Row(d, y), result, d.width);
    }
}

// A temporary owned pixel buffer with a reference over it.
struct TempImage
{
    std::vector<UInt8> pixels;
    ImageReference ref;
    TempImage(int format, int width, int height)
    {
        const int bytes = PixelBytes(format);
        pixels.resize(size_t(width) * height * bytes + 16);
        ref.format = format;
        ref.width = width;
        ref.height = height;
        ref.rowBytes = width * bytes;
        ref.data = pixels.data();
    }
};

// Expects at least one float side. BilinearFloat needs equal formats on both sides, which decides
// the order of scaling and conversion below.
void FloatPath(const ImageReference& s, const ImageReference& d, int mode)
{
    // Both scaling modes are served by BilinearFloat here, so point mode also filters.
    const bool scaled = (s.width != d.width || s.height != d.height) && (mode == 1 || mode == 2);
    const bool sf = IsFloatish(s.format);
    const bool df = IsFloatish(d.format);
    if (sf && df)
    {
        if (scaled)
        {
            ImageBlit::BilinearFloat(s, d);
            return;
        }
        const int w = std::min(s.width, d.width);
        const int h = std::min(s.height, d.height);
        for (int y = 0; y < h; ++y)
            PixelKernels::ConvertFloatRow(s.format, d.format, Row(d, y), Row(s, y), w);
        return;
    }
    if (sf)
    {
        if (!PixelKernels::IsIntegerKernelFormat(d.format))
        {
            LogUnsupported(s.format, d.format);
            return;
        }
        if (!scaled)
        {
            ImageBlit::FloatToInteger(s, d);
            return;
        }
        // Scales in the float format first and reduces to bytes last, so the filter works on
        // unrounded values. The temporary therefore has the destination's size.
        TempImage temp(s.format, d.width, d.height);
        ImageBlit::BilinearFloat(s, temp.ref);
        ImageBlit::FloatToInteger(temp.ref, d);
        return;
    }
    if (!PixelKernels::IsIntegerKernelFormat(s.format))
    {
        LogUnsupported(s.format, d.format);
        return;
    }
    if (!scaled)
    {
        ImageBlit::IntegerToFloat(s, d);
        return;
    }
    // The reverse order: widen to the float format at source size, then scale.
    TempImage temp(d.format, s.width, s.height);
    ImageBlit::IntegerToFloat(s, temp.ref);
    ImageBlit::BilinearFloat(temp.ref, d);
}

// Shares the pixels and changes only the view. With height 4 and rowBytes 64, data moves on by 192
// and the stride becomes -64, so row 3 is the original row 0. Empty images pass through unchanged
// for Blit to reject.
ImageReference FlippedView(const ImageReference& image)
{
    ImageReference flipped = image;
    if (!Empty(image))
    {
        flipped.data = Row(image, image.height - 1);
        flipped.rowBytes = -image.rowBytes;
    }
    return flipped;
}
} // namespace imageblit

PixelConverter::PixelConverter(int from, int to) : m_From(from), m_To(to)
{
    // Conversions to luminance read the tables.
    PixelKernels::InitTables();
    m_Valid = PixelKernels::IsIntegerKernelFormat(from) && PixelKernels::IsIntegerKernelFormat(to);
}

// Does nothing, and reports nothing, for an invalid pair; callers that want an error must test
// IsValid first.
void PixelConverter::Convert(UInt8* dst, const UInt8* src, int count)
{
    if (m_Valid)
        PixelKernels::ConvertIntegerRow(m_From, m_To, dst, src, count);
}

namespace ImageBlit
{
using namespace imageblit;

void Blit(const ImageReference& s, const ImageReference& d, int mode)
{
    PixelKernels::InitTables();
    if (Empty(s) || Empty(d))
        return;
    if (PixelKernels::GetFormatDesc(s.format) == nullptr && s.format != 1001)
        return LogUnsupported(s.format, d.format);
    if (PixelKernels::GetFormatDesc(d.format) == nullptr && d.format != 1001)
        return LogUnsupported(s.format, d.format);
    // Any mode other than 1 and 2 never scales: differing sizes then touch just the area common to
    // both, counted from row 0 and pixel 0.
    const bool scaled = (s.width != d.width || s.height != d.height) && (mode == 1 || mode == 2);
    const bool sameFormat = s.format == d.format;
    if (!scaled && sameFormat)
    {
        const size_t bytes = size_t(std::min(s.width, d.width)) * PixelBytes(s.format);
        const int h = std::min(s.height, d.height);
        // memmove, as the two rows may overlap in memory.
        for (int y = 0; y < h; ++y)
            std::memmove(Row(d, y), Row(s, y), bytes);
        return;
    }
    // Must precede the integer paths, whose converters accept only formats with integer kernels.
    if (IsFloatish(s.format) || IsFloatish(d.format))
        return FloatPath(s, d, mode);
    if (!scaled)
    {
        PixelConverter converter(s.format, d.format);
        if (!converter.IsValid())
            return LogUnsupported(s.format, d.format);
        const int w = std::min(s.width, d.width);
        const int h = std::min(s.height, d.height);
        for (int y = 0; y < h; ++y)
            converter.Convert(Row(d, y), Row(s, y), w);
        return;
    }
    ScaleInteger(s, d, mode);
}

void BlitAt(const ImageReference& source, const ImageReference& destination, int x, int y)
{
    if (Empty(source) || Empty(destination))
        return;
    const int sw = std::max(source.width, 0), sh = std::max(source.height, 0);
    // 64-bit sums keep x + width from overflowing for extreme positions.
    const long long x0 = std::max<long long>(0, x), y0 = std::max<long long>(0, y);
    const long long x1 = std::min<long long>(destination.width, (long long)x + sw);
    const long long y1 = std::min<long long>(destination.height, (long long)y + sh);
    if (x1 <= x0 || y1 <= y0)
        return;
    ImageReference d = destination;
    d.width = int(x1 - x0);
    d.height = int(y1 - y0);
    d.data = Row(destination, int(y0)) + x0 * PixelBytes(destination.format);
    ImageReference s = source;
    s.width = d.width;
    s.height = d.height;
    // Skips the source part cut off at the left or top. With x = -3, a source 10 wide and a
    // destination 5 wide, pixels 3 to 7 land at 0 to 4. Each offset uses its own image's pixel
    // size, as the formats may differ.
    s.data = Row(source, int(y0 - y)) + (x0 - x) * PixelBytes(source.format);
    Blit(s, d, kBlitCopy);
}

void BlitFlipped(const ImageReference& source, const ImageReference& destination, int mode)
{
    Blit(FlippedView(source), destination, mode);
}

void BlitAtFlipped(const ImageReference& source, const ImageReference& destination, int x, int y)
{
    // The flip comes before the clipping, so y = -1 drops the source's last row, which is the
    // first of the flipped view.
    BlitAt(FlippedView(source), destination, x, y);
}

void FlipVertically(const ImageReference& image)
{
    if (Empty(image))
        return;
    const size_t bytes = size_t(image.width) * PixelBytes(image.format);
    if (bytes == 0)
        return;
    std::vector<UInt8> temp(bytes);
    // Swaps rows from both ends inwards through one spare row; the middle row of an odd height
    // stays put.
    for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom)
    {
        std::memcpy(temp.data(), Row(image, top), bytes);
        std::memcpy(Row(image, top), Row(image, bottom), bytes);
        std::memcpy(Row(image, bottom), temp.data(), bytes);
    }
}

void Clear(const ImageReference& image, UInt32 colour, int flags)
{
    if (Empty(image))
        return;
    const PixelKernels::FormatDesc* desc = PixelKernels::GetFormatDesc(image.format);
    if (desc == nullptr)
        return LogUnsupported(image.format, image.format);
    if (desc->kind != PixelKernels::kPixelInteger)
    {
        ErrorString("Clearing float images not supported in player");
        return;
    }
    // Channel bytes in mask order a, r, g, b.
    const UInt32 bytes[4] = {colour >> 24, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF};
    UInt32 packed = 0, mask = 0;
    for (int c = 0; c < 4; ++c)
    {
        const UInt32 m = desc->mask[c];
        // A format without this channel has an empty mask, for which __builtin_ctz is undefined.
        if (m == 0)
            continue;
        const int shift = __builtin_ctz(m);
        const int bits = __builtin_popcount(m);
        // Keeps the top bits of the byte and moves them to the channel's place: 200 under mask
        // 0xF800 becomes 25 << 11 = 0xC800. This counts on masks of contiguous bits, at most 8
        // long.
        packed |= ((bytes[c] >> (8 - bits)) << shift) & m;
        if ((c == 0 && (flags & 2)) || (c != 0 && (flags & 1)))
            mask |= m;
    }
    for (int y = 0; y < image.height; ++y)
        PixelKernels::FillRow(desc->bytes, Row(image, y), image.width, packed & mask, mask);
}

// Goes through format 5 one row at a time and covers only the common area, without scaling. The
// destination needs integer kernels, which FloatPath checks beforehand; otherwise Convert leaves
// the rows as they were.
void FloatToInteger(const ImageReference& s, const ImageReference& d)
{
    const int w = std::min(s.width, d.width);
    const int h = std::min(s.height, d.height);
    PixelConverter converter(5, d.format);
    std::vector<UInt8> row(size_t(w) * 4 + 4);
    for (int y = 0; y < h; ++y)
    {
        if (d.format == 5)
            PixelKernels::ConvertFloatToARGB32Row(s.format, Row(d, y), Row(s, y), w);
        else
        {
            PixelKernels::ConvertFloatToARGB32Row(s.format, row.data(), Row(s, y), w);
            converter.Convert(Row(d, y), row.data(), w);
        }
    }
}

void IntegerToFloat(const ImageReference& s, const ImageReference& d)
{
    const int w = std::min(s.width, d.width);
    const int h = std::min(s.height, d.height);
    PixelConverter converter(s.format, 5);
    std::vector<UInt8> row(size_t(w) * 4 + 4);
    for (int y = 0; y < h; ++y)
    {
        // Rows already in format 5 are read in place, without the scratch copy.
        const UInt8* argb = Row(s, y);
        if (s.format != 5)
        {
            converter.Convert(row.data(), Row(s, y), w);
            argb = row.data();
        }
        PixelKernels::ConvertARGB32ToFloatRow(d.format, Row(d, y), argb, w);
    }
}

// Both images must be non-empty, since Steps divides by the destination size.
void BilinearFloat(const ImageReference& s, const ImageReference& d)
{
    if (s.format != d.format)
    {
        ErrorString("Bilinear floating-point blitter is not supported for different pixel formats");
        return;
    }
    UInt32 xStart, xStep, yStart, yStep;
    Steps(2, s.width, d.width, xStart, xStep);
    Steps(2, s.height, d.height, yStart, yStep);
    UInt32 p = yStart;
    for (int y = 0; y < d.height; ++y, p += yStep)
    {
        int r = int(p >> 16);
        if (r >= s.height)
            r = s.height - 1;
        const int r1 = r + 1 < s.height ? r + 1 : r;
        // The fraction of the row position becomes a weight from 0 up to but not including 1:
        // 0x8000 gives 0.5.
        PixelKernels::BilinearFloatRow(s.format, Row(d, y), Row(s, r), Row(s, r1), d.width, xStart, xStep,
                                       float(p & 0xFFFF) * (1.0f / 65536.0f), s.width);
    }
}
} // namespace ImageBlit
