/*
 * Reads and writes the CPU copy of a 2D texture's pixels, held in m_TexData, and also fills it
 * from the active render target, encodes it to image formats and sets it up again at another size.
 * Single-pixel and block getters pass CheckPixelAccess and CheckImageIndex, then take the level's
 * address from Level. Writers go through GetWriteImageReference, except SetPixels, which unshares
 * the data itself before writing. GetPixels32 stands apart, as it also decodes compressed levels
 * in software. No setter here calls for an upload to the device.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Image/ImageEncoders.h"
#include "Runtime/Graphics/Image/ImagePixelAccess.h"
#include "Runtime/Graphics/Image/MipChain.h"
#include "Runtime/Graphics/Image/SharedTextureData.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureFormatRules.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/LogMessageOnce.h"
#include "Runtime/core/strings/FormatString.h"

namespace texture2dpixelaccess
{
const char* const kUnsupportedFormat =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";

// Shifting a 32-bit int by 32 or more is undefined, and a positive int shifted by 31 is already 0,
// so large mips go straight to 1. A size of 5 gives 2 at mip 1 and 1 at mip 3.
int Side(int size, int mip)
{
    return mip >= 31 ? 1 : std::max(1, size >> mip);
}

// The level's first byte and size; null without data.
const UInt8* Level(const SharedTextureData* data, int image, int mip, int& width, int& height)
{
    width = Side(data->GetWidth(), mip);
    height = Side(data->GetHeight(), mip);
    if (data->GetData() == nullptr)
        return nullptr;
    // Images lie GetImageSize() bytes apart, and the chain size of the first mip levels is the
    // offset of level mip. image and mip are not checked here; the callers do that.
    return data->GetData() + UInt64(image) * UInt64(data->GetImageSize()) +
           GetMipChainByteSize(data->GetWidth(), data->GetHeight(), data->GetFormat(), mip);
}
} // namespace texture2dpixelaccess

// A true result guarantees non-null data with non-zero sides, so callers use m_TexData without
// another test. m_IsReadable does not decide the result; it only picks the message when data is
// missing.
bool Texture2D::CheckPixelAccess() const
{
    // Streamed pixels (no CPU copy) read as "no data".
    const bool hasData = m_TexData != nullptr && m_TexData->GetData() != nullptr;
    if (hasData && m_TexData->GetWidth() != 0 && m_TexData->GetHeight() != 0)
        return true;
    // Reported through LogMessageOnce, as a loop over SetPixel or GetPixel comes through here for
    // every pixel.
    if (hasData)
        LogMessageOnce(FormatString("Texture '%s' is degenerate (dimensions %dx%d)", GetName(), m_TexData->GetWidth(),
                                    m_TexData->GetHeight())
                           .c_str(),
                       kLogModeError, GetInstanceID());
    else if (m_IsReadable)
        LogMessageOnce(FormatString("Texture '%s' has no data", GetName()).c_str(), kLogModeError, GetInstanceID());
    else
        LogMessageOnce(FormatString("Texture '%s' is not readable, the texture memory can not be accessed from "
                                    "scripts. You can make the texture readable in the Texture Import Settings.",
                                    GetName())
                           .c_str(),
                       kLogModeError, GetInstanceID());
    return false;
}

int Texture2D::CheckImageIndex(int image, const char* what) const
{
    // Without data the count is 0, so every index is refused.
    const int count = m_TexData != nullptr ? m_TexData->GetImageCount() : 0;
    if (image >= 0 && image < count)
        return true;
    ErrorString(FormatString("%s called on an undefined image (valid values are 0 - %d", what, count - 1).c_str(),
                GetInstanceID());
    return false;
}

// Writes to mip 0 only; lower levels keep their old pixels until they are rebuilt.
void Texture2D::SetPixel(int image, int x, int y, const ColorRGBA& color)
{
    if (!CheckPixelAccess() || !CheckImageIndex(image, "SetPixel"))
        return;
    ImageReference level;
    if (!GetWriteImageReference(level, image, 0))
    {
        ErrorString(IsCompressedTextureFormat(GetTextureFormat()) ? texture2dpixelaccess::kUnsupportedFormat
                                                                  : "Unable to retrieve image reference",
                    GetInstanceID());
        return;
    }
    SetImagePixel(level.data, level.width, level.height, level.format, x, y, m_TextureSettings.wrapMode == 1, color);
}

// Returns opaque white when the access or index check fails, so the color alone does not tell a
// failure from a white pixel.
ColorRGBA Texture2D::GetPixel(int image, int x, int y) const
{
    const ColorRGBA white(1, 1, 1, 1);
    if (!CheckPixelAccess() || !CheckImageIndex(image, "GetPixel"))
        return white;
    int w, h;
    const UInt8* level = texture2dpixelaccess::Level(m_TexData, image, 0, w, h);
    return GetImagePixel(level, w, h, m_TexData->GetFormat(), m_TextureSettings.wrapMode == 1, x, y);
}

ColorRGBA Texture2D::GetPixelBilinear(int image, float u, float v) const
{
    const ColorRGBA white(1, 1, 1, 1);
    if (!CheckPixelAccess() || !CheckImageIndex(image, "GetPixelBilinear"))
        return white;
    int w, h;
    const UInt8* level = texture2dpixelaccess::Level(m_TexData, image, 0, w, h);
    return GetImagePixelBilinear(level, w, h, m_TexData->GetFormat(), m_TextureSettings.wrapMode == 1, u, v);
}

// An empty block returns before the checks, so it logs nothing even on a texture without data.
void Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, int count, const ColorRGBA* colors, int mip,
                          int image)
{
    if (blockWidth == 0 || blockHeight == 0)
        return;
    if (!CheckPixelAccess())
        return;
    if (mip < 0 || mip >= m_TexData->GetMipCount())
    {
        ErrorString("Invalid mip level", GetInstanceID());
        return;
    }
    if (!CheckImageIndex(image, "SetPixels"))
        return;
    // Must run before the level's address is taken: the pointer below is written through, and an
    // address taken earlier could still point into data shared with other holders.
    UnshareTextureData();
    int w, h;
    UInt8* level = const_cast<UInt8*>(texture2dpixelaccess::Level(m_TexData, image, mip, w, h));
    SetImagePixels(level, w, h, m_TexData->GetFormat(), x, y, blockWidth, blockHeight, count, colors);
}

// An empty block counts as success and leaves colors untouched. No buffer length is passed in, so
// the caller must provide room for blockWidth * blockHeight colors.
bool Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight, int mip, int image, ColorRGBA* colors) const
{
    if (blockWidth == 0 || blockHeight == 0)
        return true;
    if (!CheckPixelAccess())
        return false;
    if (mip < 0 || mip >= m_TexData->GetMipCount())
    {
        ErrorString("Invalid mip level", GetInstanceID());
        return false;
    }
    if (!CheckImageIndex(image, "GetPixels"))
        return false;
    int w, h;
    const UInt8* level = texture2dpixelaccess::Level(m_TexData, image, mip, w, h);
    return GetImagePixels(level, w, h, m_TexData->GetFormat(), x, y, blockWidth, blockHeight, colors);
}

bool Texture2D::GetPixelBlock32(int x, int y, int blockWidth, int blockHeight, int mip, int image,
                                ColorRGBA32* colors) const
{
    if (blockWidth == 0 || blockHeight == 0)
        return true;
    if (!CheckPixelAccess())
        return false;
    if (mip < 0 || mip >= m_TexData->GetMipCount())
    {
        ErrorString("Invalid mip level", GetInstanceID());
        return false;
    }
    if (!CheckImageIndex(image, "GetPixels"))
        return false;
    int w, h;
    const UInt8* level = texture2dpixelaccess::Level(m_TexData, image, mip, w, h);
    return GetImagePixels32(level, w, h, m_TexData->GetFormat(), x, y, blockWidth, blockHeight, colors);
}

bool Texture2D::GetPixels32(int mip, ColorRGBA32* colors, int length) const
{
    if (m_TexData == nullptr || colors == nullptr)
        return false;
    const SharedTextureData& data = *m_TexData;
    if (data.GetWidth() == 0 || data.GetHeight() == 0)
    {
        ErrorString(FormatString("GetPixels32 called on a degenerate image (dimensions %dx%d)", data.GetWidth(),
                                 data.GetHeight())
                        .c_str());
        return false;
    }
    // The max lets mip 0 through even if the mip count is 0.
    if (mip < 0 || mip >= std::max(1, data.GetMipCount()))
        return false;
    const TextureFormat format = data.GetFormat();
    ImageReference level;
    if (data.GetImageReference(level, 0, mip))
    {
        if (SInt64(length) < SInt64(level.width) * level.height)
        {
            ErrorString(FormatString("GetPixels32 failed: insufficent pixel buffer size (%d), must be at least %d x %d",
                                     length, level.width, level.height)
                            .c_str());
            return false;
        }
        ImageReference target(4, level.width, level.height, level.width * 4, reinterpret_cast<UInt8*>(colors));
        ImageBlit::Blit(level, target, ImageBlit::kBlitCopy);
        return true;
    }
    if (!IsCompressedTextureFormat(format))
        return false;
    const int m = GetMinDecompressBlockSize(format);
    // A compressed level is returned with at least m pixels per side: with m = 4, mip 3 of a 16 x
    // 16 texture is 2 x 2 but comes out as 4 x 4, so colors needs 16 entries, not 4.
    const int w = std::max(data.GetWidth() >> mip, m), h = std::max(data.GetHeight() >> mip, m);
    if (SInt64(length) < SInt64(w) * h)
    {
        ErrorString(FormatString("GetPixels32 failed: insufficent pixel buffer size (%d), must be at least %d x %d",
                                 length, w, h)
                        .c_str());
        return false;
    }
    int lw, lh;
    const UInt8* source = texture2dpixelaccess::Level(m_TexData, 0, mip, lw, lh);
    if (source == nullptr)
        return false;
    // The decoder reads the level as w x h, which can hold more blocks than
    // the level stores (a 2 bpp PVRTC level is stored at least 16 x 8, not
    // 16 x 16): then it reads only the rows stored, or the level at its own
    // size; a level whose data is still short is refused, never read past.
    const UInt64 levelStart = UInt64(source - data.GetData());
    // Limits the level to the bytes left in the image. The test for a start past the image's end
    // comes first, because the unsigned subtraction would wrap to a huge value.
    const UInt64 stored = data.GetImageCount() < 1 || UInt64(data.GetImageSize()) < levelStart
                              ? 0
                              : std::min(UInt64(data.GetImageSize()) - levelStart,
                                         GetMipLevelByteSize(data.GetWidth(), data.GetHeight(), format, mip));
    int sw = w, sh = h;
    // In the 2 bpp example above, 16 x 16 needs 64 bytes but 32 are stored. A level 4 rows high
    // gives sh = max(4, 8) = 8, and 16 x 8 needs exactly 32.
    if (GetDecompressSourceByteSize(format, sw, sh) > stored)
        sh = std::max(lh, h / 2);
    if (GetDecompressSourceByteSize(format, sw, sh) > stored)
    {
        sw = lw;
        sh = lh;
    }
    if (GetDecompressSourceByteSize(format, sw, sh) > stored)
    {
        ErrorString(FormatString("GetPixels32 failed: mip %d of the texture holds %llu bytes, fewer than its %d x %d "
                                 "pixels need",
                                 mip, static_cast<unsigned long long>(stored), lw, lh)
                        .c_str(),
                    GetInstanceID());
        return false;
    }
    bool decoded;
    // Decoding directly into colors needs the source to fill w x h and both sides to be multiples
    // of m; otherwise the decoder works in an aligned temporary.
    if (sw == w && sh == h && w % m == 0 && h % m == 0)
        decoded = DecompressNativeTextureFormat(format, 4, w, h, source, w, h, reinterpret_cast<UInt8*>(colors));
    else
    {
        // Whatever the level does not cover stays transparent black.
        const int tw = (w + m - 1) / m * m, th = (h + m - 1) / m * m;
        // Sides round up to multiples of m: w = 10 and m = 4 give tw = 12. The vector starts
        // zeroed, which supplies the transparent black.
        std::vector<UInt8> temporary(size_t(tw) * th * 4);
        decoded = DecompressNativeTextureFormat(format, 4, sw, sh, source, tw, th, temporary.data());
        // The widths can differ, so rows are copied one at a time, 40 of every 48 bytes in that
        // example.
        if (decoded)
            for (int y = 0; y < h; ++y)
                std::memcpy(reinterpret_cast<UInt8*>(colors) + size_t(y) * w * 4, temporary.data() + size_t(y) * tw * 4,
                            size_t(w) * 4);
    }
    // A format without a software decoder leaves the buffer as it was: that
    // is a failure, not pixels.
    if (!decoded)
        ErrorString(texture2dpixelaccess::kUnsupportedFormat, GetInstanceID());
    return decoded;
}

// count must match the level exactly; a mismatch returns without a log. The reference is fetched
// first because its size is needed for the comparison.
void Texture2D::SetAllPixels32(int mip, const ColorRGBA32* colors, int count)
{
    ImageReference level;
    if (!GetWriteImageReference(level, 0, mip) || SInt64(count) != SInt64(level.width) * level.height)
        return;
    ImageReference source(4, level.width, level.height, level.width * 4,
                          reinterpret_cast<UInt8*>(const_cast<ColorRGBA32*>(colors)));
    ImageBlit::Blit(source, level, ImageBlit::kBlitCopy);
}

// All or nothing: a block that crosses the level's edge is dropped without a log, not clipped.
// colors is tightly packed, blockWidth pixels per row.
void Texture2D::SetBlockOfPixels32(int x, int y, int blockWidth, int blockHeight, const ColorRGBA32* colors, int mip)
{
    if (blockWidth <= 0 || blockHeight <= 0)
        return;
    ImageReference level;
    if (!GetWriteImageReference(level, 0, mip))
        return;
    // The widened sums cannot wrap: x = 2147483647 with a width of 1 would overflow an int, but
    // here gives 2147483648 and is refused.
    if (x < 0 || y < 0 || SInt64(x) + blockWidth > level.width || SInt64(y) + blockHeight > level.height)
        return;
    ImageReference source(4, blockWidth, blockHeight, blockWidth * 4,
                          reinterpret_cast<UInt8*>(const_cast<ColorRGBA32*>(colors)));
    ImageBlit::BlitAt(source, level, x, y);
}

// Copies a rectangle of the active color surface into mip 0 of an image. The destination corner
// must lie inside the texture, while the rectangle is clipped to fit.
void Texture2D::ReadPixels(int image, int sourceX, int sourceY, int width, int height, int destX, int destY, int flags)
{
    if (destX < 0 || destY < 0 || destX >= m_Width || destY >= m_Height)
    {
        ErrorString("Trying to read pixels out of bounds", GetInstanceID());
        return;
    }
    if (width < 0 || height < 0)
    {
        ErrorString(width < 0 ? "Negative read pixels rectangle width" : "Negative read pixels rectangle height",
                    GetInstanceID());
        return;
    }
    GfxDevice& device = GetGfxDevice();
    const RenderSurfaceHandle target = device.GetActiveRenderColorSurface(0);
    if (!device.IsInsideFrame() && (!target.IsValid() || target.object->backBuffer))
        ErrorString("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.",
                    GetInstanceID());
    if (m_TexData == nullptr || image < 0 || image >= m_TexData->GetImageCount())
    {
        ErrorString(FormatString("ReadPixels called on undefined image %d (valid values are 0 - %d", image,
                                 m_TexData != nullptr ? m_TexData->GetImageCount() - 1 : -1)
                        .c_str(),
                    GetInstanceID());
        return;
    }
    if (!IsValidReadPixelsFormat(GetTextureFormat(), device.GetRenderer()))
    {
        ErrorString("Unsupported texture format for ReadPixels - needs to be RGBA32, ARGB32, RGB24, RGBAFloat or "
                    "RGBAHalf",
                    GetInstanceID());
        return;
    }
    ImageReference level;
    if (!GetWriteImageReference(level, image, 0))
    {
        ErrorString("Unable to retrieve image reference", GetInstanceID());
        return;
    }
    // Cutting off the part left of the source shortens the rectangle and leaves destX alone:
    // sourceX = -10 with width 100 becomes 0 with width 90.
    if (sourceX < 0)
    {
        width += sourceX;
        sourceX = 0;
    }
    if (sourceY < 0)
    {
        height += sourceY;
        sourceY = 0;
    }
    // With a 256 wide texture and destX = 200, at most 56 columns remain.
    width = std::min(width, m_Width - destX);
    height = std::min(height, m_Height - destY);
    if (width <= 0 || height <= 0)
        return;
    device.ReadbackImage(level, sourceX, sourceY, width, height, destX, destY);
    // The low byte of flags asks for a vertical flip, the next byte for new mips, so 0x0101 asks
    // for both. Clipping to the rectangle keeps the flip from moving pixels around it.
    if (flags & 0xFF)
        ImageBlit::FlipVertically(level.ClipImage(destX, destY, width, height));
    // Must come after the flip, or the lower mips would be built from rows in the wrong order.
    if ((flags & 0xFF00) && ((m_InitFlags & kMipmapMask) || m_MipCount > 1))
        RebuildMipMaps();
}

// Encodes mip 0 of image 0. kind 0 is PNG, 1 is JPG and anything else is treated as EXR; flags
// reaches the JPG and EXR encoders but not the PNG one.
bool Texture2D::EncodeTo(dynamic_array<UInt8>& output, int kind, int flags)
{
    const TextureFormat format = GetTextureFormat();
    if (IsCompressedTextureFormat(format))
    {
        ErrorString("Unsupported texture format - Texture2D::EncodeTo functions do not support compressed texture "
                    "formats.",
                    GetInstanceID());
        return false;
    }
    ImageReference image;
    if (!GetWriteImageReference(image, 0, 0))
    {
        ErrorString("Unable to retrieve image reference", GetInstanceID());
        return false;
    }
    bool ok;
    const char* name;
    if (kind == 0)
    {
        name = "PNG";
        ok = EncodeImageToPNG(image, output);
    }
    else if (kind == 1)
    {
        name = "JPG";
        ok = EncodeImageToJPG(image, output, flags);
    }
    else
    {
        if (!(format == 6 || (format >= 15 && format <= 20) || format == 22 || format == 23))
        {
            ErrorString("Unsupported texture format - Texture2D::EncodeToEXR needs an uncompressed HDR texture format.",
                        GetInstanceID());
            return false;
        }
        name = "EXR";
        ok = EncodeImageToEXR(image, output, flags);
    }
    if (!ok)
        ErrorString(FormatString("Failed to encode to %s", name).c_str(), GetInstanceID());
    return ok;
}

// The compression test concerns the requested format, not the current one, so a readable
// compressed texture can still be taken to an uncompressed format. The result is InitTexture's.
bool Texture2D::Resize(int width, int height, TextureFormat format, bool mipmapped)
{
    if (!m_IsReadable)
    {
        ErrorString("Texture is not readable.", GetInstanceID());
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        ErrorString("Can't resize to a compressed texture format", GetInstanceID());
        return false;
    }
    return InitTexture(width, height, format, mipmapped ? kMipmapMask : 0, 1, -1, 0);
}

void Texture2D::Compress(bool highQuality)
{
    (void)highQuality;
    if (!m_IsReadable)
        ErrorString(FormatString("Texture '%s' is not readable, Compress will not work. You can make the texture "
                                 "readable in the Texture Import Settings.",
                                 GetName())
                        .c_str(),
                    GetInstanceID());
}
