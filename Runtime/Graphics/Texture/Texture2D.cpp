/*
 * Keeps a 2D texture's pixels, fits them to the sizes and formats the device takes, and reads and
 * writes them in serialized files. The pixels sit in m_TexData, a reference-counted record that
 * may be shared, so code that edits them calls UnshareTextureData first. Pixels in memory go
 * through PrepareUploadData and UploadImage to UploadTexture2DData; streamed ones are described to
 * the upload manager by PrepareUpload. When the GPU size differs from the stored size, m_TexID
 * usually gets a scaled copy and m_UnscaledTexID a padded one. Textures that are not readable drop
 * their pixels after the upload.
 */
#include "Runtime/Graphics/Texture/Texture2D.h"

#include "Runtime/Graphics/Texture/AsyncUploadManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Image/ImageEncoders.h"
#include "Runtime/Graphics/Image/ImagePixelAccess.h"
#include "Runtime/Graphics/Image/MipChain.h"
#include "Runtime/Graphics/Image/SharedTextureData.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Runtime/Graphics/Texture/TextureFormatRules.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/LogMessageOnce.h"
#include "Runtime/core/strings/FormatString.h"

IMPLEMENT_REGISTER_CLASS(Texture2D, 28, kClassFlagNone);

namespace texture2d
{
// IsConsistentTexture2DData writes the same bound out as 16384. Keep the two equal, or a texture
// that InitTexture accepts would be refused when read back.
const int kMaxTextureSide = 16384;
const char* const kUnsupportedPixelFormat =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";

// Zero and negative sizes are not powers of two here, so an empty texture ends up with
// m_PowerOfTwo false.
bool IsPowerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

// Halves with rounding down and stops at 1: a side of 300 is 37 at mip 3 and 1 at mip 10. The test
// for 31 keeps large mip numbers away from the shift, which is undefined from 32 on.
int LevelSide(int size, int mip)
{
    return mip >= 31 ? 1 : std::max(1, size >> mip);
}

// DecodeReadSize and NeedsNoResize both rely on this list, so a new format made of 4x4 blocks has
// to be added here for its sizes to be rounded and checked properly.
bool IsBlockFormat4x4(TextureFormat f)
{
    return (f >= 10 && f <= 12) || (f >= 24 && f <= 29) || (f >= 34 && f <= 36) || (f >= 41 && f <= 47);
}

// The bytes the decoder reads for a level: its whole 4x4 blocks, which for
// sides that are not block multiples can be more than the level's stored size.
UInt64 DecodeReadSize(int width, int height, TextureFormat format)
{
    const UInt64 stored = GetImageByteSize(width, height, format);
    if (!IsBlockFormat4x4(format))
        return stored;
    // Sides round up to whole blocks: a 6x6 level takes 2 x 2 = 4 blocks, even if its stored size
    // is counted differently.
    const UInt64 blocks = UInt64((width + 3) / 4) * UInt64((height + 3) / 4);
    return std::max(stored, blocks * GetImageByteSize(4, 4, format));
}

// The level's pixels as RGBA32, sides raised to whole blocks (at least the
// format's smallest decodable size); false when the format has no decoder.
bool DecodeLevel(const UInt8* level, int width, int height, TextureFormat format, std::vector<UInt8>& out,
                 int& outWidth, int& outHeight)
{
    // With m = 4 a 6x3 level decodes into 8x4 pixels, with m = 8 into 8x8. Rows in the output are
    // therefore outWidth * 4 bytes apart, and a caller has to step by that and not by the level's
    // own width.
    const int m = std::max(GetMinDecompressBlockSize(format), 4);
    outWidth = (std::max(width, m) + m - 1) / m * m;
    outHeight = (std::max(height, m) + m - 1) / m * m;
    out.assign(size_t(outWidth) * outHeight * 4, 0);
    return DecompressNativeTextureFormat(format, 4, std::max(width, 1), std::max(height, 1), level, outWidth, outHeight,
                                         out.data());
}

// The layout borrows the pixels without taking a reference, so it is good only as long as the
// record lives. The const is cast away because one struct serves both as source and as
// destination.
UploadImageLayout LayoutOf(const SharedTextureData& data)
{
    UploadImageLayout layout;
    layout.data = const_cast<UInt8*>(data.GetData());
    layout.imageSize = UInt64(data.GetImageSize());
    layout.width = data.GetWidth();
    layout.height = data.GetHeight();
    layout.imageCount = data.GetImageCount();
    layout.mipCount = data.GetMipCount();
    layout.format = data.GetFormat();
    return layout;
}

// The source level that best fits a target size, within the source's levels.
int BestSourceMip(const UploadImageLayout& source, int width, int height)
{
    // The clamp keeps the answer within the levels that exist: a source with a single level gives
    // 0 for any target.
    return std::max(
        0, std::min(source.mipCount - 1, CalculateMipLevelForSize(source.width, source.height, width, height)));
}

// Images lie one after another, each with its whole mip chain. The size of a chain of 'level'
// levels is the sum of the levels before the wanted one: in an 8x8 RGBA32 texture, level 1 of
// image 1 starts at imageSize + 256.
UInt8* LevelData(const UploadImageLayout& layout, int image, int level)
{
    return layout.data + UInt64(image) * layout.imageSize +
           GetMipChainByteSize(layout.width, layout.height, layout.format, level);
}

// Blits one level of a source image into 'image' (compressed levels decode
// first); in mode 0 'image' is cut to what was copied. False when the level
// has no decoder (the image is left as it was).
bool BlitMipInto(const UploadImageLayout& source, int level, ImageReference& image, int blitMode, int index)
{
    const int w = LevelSide(source.width, level), h = LevelSide(source.height, level);
    const UInt8* levelData = LevelData(source, index, level);
    ImageReference from;
    // Declared outside the branch because 'from' points into it until the blit is done.
    std::vector<UInt8> scratch;
    if (IsCompressedTextureFormat(source.format))
    {
        int sw, sh;
        if (!DecodeLevel(levelData, w, h, source.format, scratch, sw, sh))
            return false;
        // The reference has the level's own size but the decoded stride. A 6x6 level decoded to
        // 8x8 has rows of 32 bytes, and the two surplus columns and rows stay out of the blit.
        from = ImageReference(4, w, h, sw * 4, scratch.data());
    }
    else
        from = ImageReference(source.format, w, h, w * GetBytesPerPixel(source.format), const_cast<UInt8*>(levelData));
    Texture::BlitLevelInto(from, image, blitMode);
    return true;
}

// Fills a destination level from the source mip that best fits it; a copy
// (mode 0) sits at the top left and, when asked, its last column and row
// repeat over the rest.
void BlitBestMipIntoImage(const UploadImageLayout& source, const ImageReference& destination, int blitMode, int image,
                          bool repeatBorder)
{
    // Refers to the same pixels but has its own width and height. A copy cuts these to what was
    // written, and the padding then needs both sizes: the full destination and the part already
    // filled.
    ImageReference copied = destination;
    const int level = BestSourceMip(source, destination.width, destination.height);
    if (BlitMipInto(source, level, copied, blitMode, image) && blitMode == ImageReference::kBlitCopy && repeatBorder)
        PadImageBorder(destination, copied.width, copied.height);
}

// The blocks of the source mip that best fits a width x height level; what
// they do not cover is zeroed.
void CopyBlocksFromBestMip(const UploadImageLayout& source, UInt8* destination, int width, int height, int image)
{
    const int level = BestSourceMip(source, width, height);
    CopyCompressedBlocks(source.format, LevelData(source, image, level), LevelSide(source.width, level),
                         LevelSide(source.height, level), destination, width, height, true);
}

// Compressed levels have no pixel rows to refer to, so they return false, as does a layout without
// memory. The callers then skip the level.
bool LevelReference(const UploadImageLayout& layout, int image, int level, ImageReference& out)
{
    if (IsCompressedTextureFormat(layout.format) || layout.data == nullptr)
        return false;
    TextureUploadData upload;
    upload.data = layout.data;
    upload.imageSize = SInt64(layout.imageSize);
    upload.width = layout.width;
    upload.height = layout.height;
    upload.format = layout.format;
    out = GetUploadImageReference(upload, image, level);
    return true;
}
} // namespace texture2d

// Both PrepareUpload and CreateUploadCopy take their sizes from here, which keeps streamed uploads
// and uploads from memory in step. The data pointer and image count are left for the caller to
// fill in.
void ComputeGpuImageLayout(UploadImageLayout& layout, TextureFormat format, bool mipmapped, int width, int height)
{
    layout.format = format;
    layout.width = GetGpuTextureSize(width, mipmapped, format);
    layout.height = GetGpuTextureSize(height, mipmapped, format);
    layout.mipCount = mipmapped ? GetMipLevelCount(layout.width, layout.height, 1) : 1;
    layout.imageSize = mipmapped ? GetMipChainByteSize(layout.width, layout.height, format, layout.mipCount)
                                 : GetImageByteSize(layout.width, layout.height, format);
}

// Builds each destination level from the source level nearest in size, so the source may have
// fewer mips than the copies. The scaled copy is stretched bilinearly over its whole area; the
// padded copy keeps the pixels at their own size. Callers pass null for scaled when one copy is
// enough, and the copies must hold as many images as the source.
void FillTextureUploadCopies(const UploadImageLayout& source, const UploadImageLayout* scaled,
                             const UploadImageLayout& padded, bool repeatBorder)
{
    if (source.width <= 0 || source.height <= 0 || source.data == nullptr)
        return;
    const bool compressed = IsCompressedTextureFormat(padded.format);
    for (int image = 0; image < source.imageCount; ++image)
    {
        if (scaled != nullptr)
            for (int level = 0; level < scaled->mipCount; ++level)
            {
                ImageReference target;
                if (texture2d::LevelReference(*scaled, image, level, target))
                    texture2d::BlitBestMipIntoImage(source, target, ImageReference::kBlitBilinear, image, false);
            }
        for (int level = 0; level < padded.mipCount; ++level)
        {
            ImageReference target;
            // Compressed data is moved as blocks, with no decoding, so the padded copy loses no
            // quality.
            if (compressed)
                texture2d::CopyBlocksFromBestMip(source, texture2d::LevelData(padded, image, level),
                                                 texture2d::LevelSide(padded.width, level),
                                                 texture2d::LevelSide(padded.height, level), image);
            else if (texture2d::LevelReference(padded, image, level, target))
                texture2d::BlitBestMipIntoImage(source, target, ImageReference::kBlitCopy, image, repeatBorder);
        }
    }
}

Texture2D::Texture2D(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    if (IsGfxDeviceActive())
        m_UnscaledTexID = GetRealGfxDevice().CreateTextureID();
}

Texture2D::~Texture2D()
{
    // Gives up this texture's reference only. Another holder, such as a pending device upload,
    // keeps the record alive.
    if (m_TexData != nullptr)
        ThreadSharedObject::Release(m_TexData, kMemTexture);
    m_TexData = nullptr;
}

MemoryLabel Texture2D::DataLabel() const
{
    // Textures the texture cache owns keep their pixels under its label.
    return GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture;
}

void Texture2D::Reset()
{
    Texture::Reset();
    m_ColorSpace = 0;
    m_TextureSettings.Reset();
}

TextureFormat Texture2D::GetTextureFormat() const
{
    // The record's format wins while there is one. Once the pixels are dropped after an upload,
    // the field answers, with 5 standing in for an unset -1.
    if (m_TexData != nullptr)
        return m_TexData->GetFormat();
    return m_TextureFormat == -1 ? 5 : m_TextureFormat;
}

Vector2f Texture2D::GetTexelSize() const
{
    // m_TexelSize describes the GPU size. While an unscaled texture exists, callers get the texel
    // of the original image: a 300x200 texture answers 1/300 and 1/200 whatever size m_TexID has.
    if (m_UnscaledTextureUploaded)
        return Vector2f(1.0f / float(m_Width), 1.0f / float(m_Height));
    return m_TexelSize;
}

bool Texture2D::SupportsCompressedTarget() const
{
    return GetGraphicsCaps().supportsTextureFormat[12] != 0;
}

int Texture2D::GetMipmapCount() const
{
    return HasMipMap() ? GetMipLevelCount(m_Width, m_Height, 1) : 1;
}

bool Texture2D::InitTexture(int width, int height, TextureFormat format, int flags, int imageCount, int mipCount,
                            std::intptr_t nativeTexture)
{
    // As unsigned numbers, negative sizes become huge (-1 is 4294967295), so one comparison
    // rejects both ends. Zero is allowed.
    if (UInt32(width) > UInt32(texture2d::kMaxTextureSide) || UInt32(height) > UInt32(texture2d::kMaxTextureSide))
    {
        ErrorString("Texture has out of range width / height", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorString("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    // These formats are refused outright when the device lacks them. Compressed formats it cannot
    // sample still pass, since UploadTexture2DData decodes them.
    if (format >= 15 && format <= 22 && GetGraphicsCaps().supportsTextureFormat[format] == 0)
    {
        ErrorString(FormatString("TextureFormat %d is not supported on this platform", format).c_str(),
                    GetInstanceID());
        return false;
    }
    const bool mipmapped = (flags & kMipmapMask) != 0;
    UInt64 imageSize;
    if (mipCount != -1)
        imageSize =
            mipmapped ? GetMipChainByteSize(width, height, format, mipCount) : GetImageByteSize(width, height, format);
    else if (mipmapped)
    {
        // The number of levels follows the GPU size and the bytes follow the stored size.
        // InitTextureInternal checks the count against the same GPU size.
        mipCount = GetMipLevelCount(GetGpuTextureSize(width, true, format), GetGpuTextureSize(height, true, format), 1);
        imageSize = GetMipChainByteSize(width, height, format, mipCount);
    }
    else
    {
        imageSize = GetImageByteSize(width, height, format);
        mipCount = 1;
    }
    if (imageCount < 0)
        return false;
    // Multiplied in 64 bits so the check below sees the true size. One 16384x16384 RGBA32 image
    // without mips is 1073741824 bytes; two are 2147483648, one more than an int can hold, and are
    // refused.
    const UInt64 total = UInt64(imageCount) * imageSize;
    // Image sizes are kept as int: a texture past 2 GiB is refused, not
    // wrapped to a negative size.
    if (total + UInt64(GetExtraPixelBytes(format)) > UInt64(INT32_MAX))
    {
        ErrorString(FormatString("Texture is too large: %dx%d of format %d needs %llu bytes, more than 2 GiB", width,
                                 height, int(format), static_cast<unsigned long long>(total))
                        .c_str(),
                    GetInstanceID());
        return false;
    }
    if (nativeTexture != 0 && IsGfxDeviceActive())
    {
        GetGfxDevice().RegisterNativeTexture(m_TexID, nativeTexture, kTexDim2D);
        // The flag is set only when a device took the texture. Without a device the texture gets
        // an ordinary pixel record instead.
        flags |= kNativeTexture;
    }
    return InitTextureInternal(width, height, format, SInt64(imageSize), flags, imageCount, mipCount);
}

bool Texture2D::InitTextureInternal(int width, int height, TextureFormat format, SInt64 imageSize, int flags,
                                    int imageCount, int mipCount)
{
    // This flag keeps the device texture, so the next upload goes to a texture that already
    // exists. Otherwise both sides are dropped.
    if (flags & kReleaseCpuDataOnly)
    {
        if (m_TexData != nullptr)
            ThreadSharedObject::Release(m_TexData, kMemTexture);
        m_TexData = nullptr;
    }
    else
        DeleteGpuTextureAndData();
    // Set after the old texture is gone, because DeleteGpuTexture reads the previous flags to see
    // whether a native texture has to be unregistered.
    m_InitFlags = flags;
    m_TextureDimension = kTexDim2D;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_CompleteImageSize = int(imageSize);
    m_ImageCount = imageCount;
    const bool mipmapped = (flags & kMipmapMask) != 0;
    m_GpuWidth = GetGpuTextureSize(width, mipmapped, format);
    m_GpuHeight = GetGpuTextureSize(height, mipmapped, format);
    // A count that is zero, negative or beyond the full chain of the GPU size falls back to a
    // single level.
    m_MipCount = 1;
    if (mipCount > 0 && mipCount <= GetMipLevelCount(m_GpuWidth, m_GpuHeight, 1))
        m_MipCount = mipCount;
    if (!(flags & kNativeTexture))
        m_TexData = NewWithLabel<SharedTextureData>(kMemTexture, DataLabel(), width, height, format, imageSize,
                                                    imageCount, m_MipCount, (flags & kNoFill) ? 0x0100u : 0x0101u);
    m_TexelSize = Vector2f(1.0f / float(m_GpuWidth), 1.0f / float(m_GpuHeight));
    m_PowerOfTwo = texture2d::IsPowerOfTwo(width) && texture2d::IsPowerOfTwo(height);
    // Pixels that cannot be had leave a texture without data, as a native one.
    return m_TexData != nullptr || (flags & kNativeTexture) != 0;
}

// Makes this texture the sole owner of its pixels. With a reference count of 1 nothing is copied.
// Otherwise m_TexData changes, so image references taken before the call may point at the other
// owner's pixels.
void Texture2D::UnshareTextureData()
{
    if (m_TexData == nullptr || m_TexData->GetRefCount() == 1)
        return;
    SharedTextureData* copy = NewWithLabel<SharedTextureData>(
        kMemTexture, kMemTexture, m_TexData->GetWidth(), m_TexData->GetHeight(), m_TexData->GetFormat(),
        m_TexData->GetImageSize(), m_TexData->GetImageCount(), m_TexData->GetMipCount(), 0x0100u);
    // The callers write into the data at once: a shared one would change the
    // other owner's pixels.
    RequireAllocation(copy, "a texture's own copy of its pixels");
    if (copy->GetData() != nullptr && m_TexData->GetData() != nullptr)
        std::memcpy(copy->GetData(), m_TexData->GetData(), std::min(copy->GetDataSize(), m_TexData->GetDataSize()));
    // The old record is released after the copy, since dropping the reference earlier could free
    // the bytes being read.
    ThreadSharedObject::Release(m_TexData, kMemTexture);
    m_TexData = copy;
}

bool Texture2D::GetWriteImageReference(ImageReference& image, int imageIndex, int mipLevel)
{
    if (m_TexData == nullptr)
        return false;
    // Has to come before the reference is taken, which would otherwise point into the shared
    // record.
    UnshareTextureData();
    return m_TexData->GetImageReference(image, imageIndex, mipLevel);
}

bool Texture2D::LoadRawTextureData(const UInt8* bytes, size_t length)
{
    if (m_TexData == nullptr)
        return true;
    const UInt64 whole = UInt64(m_TexData->GetImageSize()) * UInt64(m_TexData->GetImageCount());
    // At least one whole image is required; a partial one changes nothing and returns false.
    if (length < UInt64(m_TexData->GetImageSize()))
        return false;
    UnshareTextureData();
    // A texture read without its pixels (or whose pixels could not be had)
    // has less room than its images: only what it holds is written.
    const UInt64 room = m_TexData->GetData() != nullptr ? UInt64(m_TexData->GetDataSize()) : 0;
    if (room < UInt64(m_TexData->GetImageSize()))
    {
        ErrorString("Texture is not accessible.", GetInstanceID());
        return true;
    }
    // Copies the smallest of what was given, what the images need and what is allocated. With two
    // images of 100 bytes and room for both, 150 bytes given copy 150 and 500 given copy 200.
    std::memcpy(m_TexData->GetData(), bytes, size_t(std::min<UInt64>(std::min<UInt64>(length, whole), room)));
    return true;
}

bool Texture2D::ExtractImage(ImageReference& image, int blitMode, bool useMip, int imageIndex) const
{
    if (m_TexData == nullptr)
    {
        ErrorString("Texture is not accessible.", GetInstanceID());
        return false;
    }
    const SharedTextureData& data = *m_TexData;
    if (imageIndex < 0 || imageIndex >= data.GetImageCount())
        return false;
    const UploadImageLayout source = texture2d::LayoutOf(data);
    // With useMip the level nearest to the target size is read, which spares a large reduction.
    // Otherwise the full-size level is used.
    const int level = useMip ? texture2d::BestSourceMip(source, image.width, image.height) : 0;
    return texture2d::BlitMipInto(source, level, image, blitMode, imageIndex);
}

// Can be called repeatedly: the two uploaded flags say which device textures exist and are cleared
// as those are deleted. The ids stay valid, so a later upload can use them again.
void Texture2D::DeleteGpuTexture()
{
    if ((m_InitFlags & kNativeTexture) && m_TexID.IsValid() && IsGfxDeviceActive())
        GetGfxDevice().UnregisterNativeTexture(m_TexID);
    if (m_TextureUploaded)
    {
        GetGfxDevice().DeleteTexture(m_TexID);
        m_TextureUploaded = false;
    }
    if (m_UnscaledTextureUploaded)
    {
        GetGfxDevice().DeleteTexture(m_UnscaledTexID);
        m_UnscaledTextureUploaded = false;
    }
}

void Texture2D::DeleteGpuTextureAndData()
{
    if (m_TexData != nullptr)
        ThreadSharedObject::Release(m_TexData, kMemTexture);
    m_TexData = nullptr;
    DeleteGpuTexture();
}

void Texture2D::CleanupBeforeDestroy()
{
    // The device textures are deleted while their ids are still valid. After that the unscaled id
    // is given back here, and the base class does the same for m_TexID.
    DeleteGpuTexture();
    TextureIdMap::RemoveTexture(m_UnscaledTexID);
    if (m_UnscaledTexID.IsValid() && IsGfxDeviceActive())
        GetRealGfxDevice().FreeTextureID(m_UnscaledTexID);
    m_UnscaledTexID = TextureID();
    Texture::CleanupBeforeDestroy();
}

// First half of a streamed load: the request is queued here, and AwakeAfterLoad later waits for it
// through ReuploadData. Textures with pixels in memory, or with a side of 0, queue nothing.
void Texture2D::AwakeAfterLoadThreaded()
{
    // Streamed pixels go to the device through the upload manager. A read
    // texture keeps a pixel record without bytes: it has no pixels either.
    const bool hasPixels = m_TexData != nullptr && m_TexData->GetData() != nullptr;
    if (!m_StreamData.path.empty() && !hasPixels && m_Width > 0 && m_Height > 0)
        QueueStreamedUpload(1);
}

void Texture2D::PrepareUpload(void* requestPointer, int mipsToSkip)
{
    AsyncUploadRequest& r = *static_cast<AsyncUploadRequest*>(requestPointer);
    r.format = m_TextureFormat;
    r.imageDataSize = UInt64(m_CompleteImageSize);
    r.imageCount = m_ImageCount;
    r.width = r.dataWidth = m_Width;
    r.height = r.dataHeight = m_Height;
    r.dimension = kTexDim2D;
    r.mipCount = m_MipCount;
    r.mipsToSkip = mipsToSkip;
    r.hasMipMaps = m_MipCount > 1;
    if (m_TextureDimension == 1)
        m_TextureDimension = kTexDim2D;
    // With no resize the streamed bytes fit the device as they are, so neither image layout is
    // filled in and convert is not set.
    if (NeedsNoResize())
        m_TexelSize = Vector2f(1.0f / float(m_Width), 1.0f / float(m_Height));
    else
    {
        // The same copies UploadImage makes, filled by the upload job in the
        // ring: the scaled one (RGBA32 for compressed data) is the second
        // image, the padded one the first.
        const bool mips = HasMipMap();
        ComputeGpuImageLayout(r.secondImage, IsCompressedTextureFormat(m_TextureFormat) ? 4 : m_TextureFormat, mips,
                              m_Width, m_Height);
        ComputeGpuImageLayout(r.firstImage, m_TextureFormat, mips, m_Width, m_Height);
        r.firstImage.imageCount = r.secondImage.imageCount = m_ImageCount;
        // Usage mode 6 has one device texture, so the GPU size and texel size are taken from the
        // computed layout and no second target is requested.
        if (m_UsageMode == 6)
        {
            m_GpuWidth = r.secondImage.width;
            m_GpuHeight = r.secondImage.height;
        }
        // Reaching this branch does not yet mean a conversion: when the computed GPU size equals
        // the stored size, the data goes up unchanged.
        if (m_GpuWidth != m_Width || m_GpuHeight != m_Height)
        {
            r.convert = true;
            if (m_UsageMode == 6)
                m_TexelSize = Vector2f(1.0f / float(m_GpuWidth), 1.0f / float(m_GpuHeight));
            else
            {
                // Set while the upload is still pending, so that ApplySettings and
                // DeleteGpuTexture already include the second texture.
                m_UnscaledTextureUploaded = true;
                r.secondTarget = true;
                r.secondaryTextureID = m_UnscaledTexID.m_ID;
            }
        }
    }
    m_TextureUploaded = true;
}

void Texture2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Texture::AwakeAfterLoad(mode);
    // This mode bit leaves out the upload; the object's fields are loaded all the same.
    if (int(mode) & 0x20)
        return;
    // A streamed texture is finished by ReuploadData, which then returns true. The rest upload
    // from memory if they have a record.
    if (!ReuploadData() && m_TexData != nullptr)
        UploadImage();
}

bool Texture2D::ReuploadData()
{
    if (m_StreamData.path.empty())
        return false;
    // The base class registers m_TexID alone, so the id of the unscaled texture has to be added to
    // the map here, under the same condition that gives a second target.
    if ((m_Width != m_GpuWidth || m_Height != m_GpuHeight) && m_UsageMode != 6)
        TextureIdMap::UpdateTexture(m_UnscaledTexID, this);
    const bool result = Texture::ReuploadData();
    if (m_TexData != nullptr)
        ThreadSharedObject::Release(m_TexData, kMemTexture);
    // A streamed texture needs no record once its upload has been waited for. GetTextureFormat
    // then answers from m_TextureFormat.
    m_TexData = nullptr;
    return result;
}

void Texture2D::UnloadFromGpu(bool force)
{
    // ApplyFromScript marks a texture this way when it gives up the pixels. Nothing could upload
    // them again, so only a forced unload removes it from the device.
    if (m_IsUnreloadable && !force)
        return;
    DeleteGpuTexture();
}

void Texture2D::UploadToGpu()
{
    if (m_IsUnreloadable)
        return;
    // False means the pixels have to come from memory: they are present, or the texture is
    // readable.
    if (!ReloadFromFile(*this, m_TexData != nullptr, m_IsReadable))
        UploadImage();
}

// Tells SetMasterTextureLimit whether an unloaded texture could be brought back, from memory or
// from its file.
bool Texture2D::IsDataAvailable() const
{
    if (m_IsUnreloadable)
        return false;
    if (m_TexData != nullptr || m_IsReadable)
        return true;
    return IsReloadableFromFile();
}

bool Texture2D::GetQualityMipOffset() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.npotSupport == 0)
        return false;
    if (caps.npotSupport == 1 && caps.compressedTexturesNeedPowerOfTwo && IsCompressedTextureFormat(GetTextureFormat()))
        return false;
    // Whether this texture may keep sides that are not powers of two. Support level 2 allows it
    // with mips; level 1 allows it without them, and may exclude compressed formats above. At
    // level 1 a mipmapped 300x200 texture gives false and the same texture with one level gives
    // true.
    return HasMipMap() ? caps.npotSupport == 2 : caps.npotSupport >= 1;
}

void Texture2D::ApplySettings()
{
    // The clamp may change the stored settings, so it comes before they are sent. Both device
    // textures get the same values.
    TextureSettings::ClampFilterForFormat(m_TextureSettings, GetTextureFormat());
    const int colorSpace = GetActiveTextureColorSpace();
    m_TextureSettings.Apply(m_TexID, m_TextureDimension, HasMipMap(), colorSpace, GetSamplerApplyMode(), !m_PowerOfTwo);
    if (m_UnscaledTextureUploaded)
        m_TextureSettings.Apply(m_UnscaledTexID, m_TextureDimension, HasMipMap(), colorSpace, GetSamplerApplyMode(),
                                !m_PowerOfTwo);
}

void Texture2D::RebuildMipMaps()
{
    // Works when mips were asked for at creation or are present now; otherwise, or without pixels,
    // it does nothing.
    if (!((m_InitFlags & kMipmapMask) || HasMipMap()) || m_TexData == nullptr)
        return;
    const TextureFormat format = m_TexData->GetFormat();
    if (IsCompressedTextureFormat(format))
    {
        ErrorString("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    UnshareTextureData();
    // Each image has its own chain, so the lower levels are generated anew from the first level of
    // that image.
    for (int i = 0; i < m_TexData->GetImageCount(); ++i)
        GenerateMipChain(m_TexData->GetData() + UInt64(i) * UInt64(m_TexData->GetImageSize()), m_TexData->GetWidth(),
                         m_TexData->GetHeight(), 1, format);
}

void Texture2D::Apply()
{
    // The mips come first, as the upload sends all levels as they stand.
    RebuildMipMaps();
    UploadImage();
}

void Texture2D::ApplyFromScript(bool updateMipmaps, bool makeNoLongerReadable)
{
    // Cleared before the upload, because UploadImage looks at m_IsReadable at its end and then
    // drops the pixels in the same call.
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_IsUnreloadable = true;
    }
    // The mips of compressed data cannot be rebuilt, so updateMipmaps is ignored for it and the
    // levels go up as they are.
    if (IsCompressedTextureFormat(GetTextureFormat()))
        UploadNow();
    else if (updateMipmaps)
        Apply();
    else
        UploadNow();
}

bool Texture2D::NeedsNoResize() const
{
    const TextureFormat format = GetTextureFormat();
    // The low two bits are the remainder by 4: a side of 6 leaves 2 and forces a resize, even on a
    // device that takes any size.
    if (texture2d::IsBlockFormat4x4(format) && ((m_Width & 3) != 0 || (m_Height & 3) != 0))
        return false;
    return m_PowerOfTwo || GetQualityMipOffset();
}

// Returns a record with one reference for the caller, or null if the memory cannot be had. It has
// the GPU size and as many images as the source, as FillTextureUploadCopies needs.
SharedTextureData* Texture2D::CreateUploadCopy(TextureFormat format) const
{
    UploadImageLayout layout;
    ComputeGpuImageLayout(layout, format, HasMipMap(), m_Width, m_Height);
    return NewWithLabel<SharedTextureData>(kMemTexture, kMemTexture, layout.width, layout.height, format,
                                           SInt64(layout.imageSize), m_TexData->GetImageCount(), layout.mipCount,
                                           0x0101u);
}

// On success main and second each carry one reference that the caller has to give back, even when
// both are the same record. On failure both are null and nothing is held.
bool Texture2D::PrepareUploadData(SharedTextureData*& main, SharedTextureData*& second)
{
    if (m_TextureDimension == 1)
        m_TextureDimension = kTexDim2D;
    if (NeedsNoResize())
    {
        // Retained twice because the one record is returned through both pointers, and UploadImage
        // releases each.
        m_TexData->Retain();
        m_TexData->Retain();
        main = second = m_TexData;
        m_TexelSize = Vector2f(1.0f / float(m_Width), 1.0f / float(m_Height));
        return true;
    }
    const TextureFormat format = m_TexData->GetFormat();
    const bool compressed = IsCompressedTextureFormat(format);
    main = nullptr;
    // The scaled copy is left out in usage mode 6. Compressed pixels cannot be stretched, so their
    // scaled copy is RGBA32.
    if (m_UsageMode != 6)
        main = CreateUploadCopy(compressed ? 4 : format);
    second = CreateUploadCopy(format);
    // One copy may have succeeded where the other failed, so whichever exists is released before
    // giving up.
    if (second == nullptr || (m_UsageMode != 6 && main == nullptr))
    {
        if (main != nullptr)
            ThreadSharedObject::Release(main, kMemTexture);
        if (second != nullptr)
            ThreadSharedObject::Release(second, kMemTexture);
        main = second = nullptr;
        return false;
    }
    const UploadImageLayout scaled = main != nullptr ? texture2d::LayoutOf(*main) : UploadImageLayout();
    FillTextureUploadCopies(texture2d::LayoutOf(*m_TexData), main != nullptr ? &scaled : nullptr,
                            texture2d::LayoutOf(*second), false);
    if (m_UsageMode == 6)
    {
        // The padded copy takes the place of main. The stored pixels fill the second slot with a
        // reference of their own, so the caller's releases still balance.
        main = second;
        m_TexData->Retain();
        second = m_TexData;
    }
    return true;
}

void Texture2D::UploadImage()
{
    if (m_TexData == nullptr)
    {
        ErrorString("No texture data available to upload", GetInstanceID());
        return;
    }
    // An empty texture or a missing device uploads nothing and keeps the pixels, even when they
    // are not readable.
    if (m_Width == 0 || m_Height == 0 || !IsGfxDeviceActive())
        return;
    SharedTextureData* main = nullptr;
    SharedTextureData* second = nullptr;
    // Copies that cannot be had upload nothing this time; the next upload
    // tries again.
    if (!PrepareUploadData(main, second))
        return;
    // The padded copy decides the GPU size here, which also makes the comparison below treat the
    // texture as having one device texture.
    if (m_UsageMode == 6)
    {
        m_GpuWidth = main->GetWidth();
        m_GpuHeight = main->GetHeight();
        m_TexelSize = Vector2f(1.0f / float(m_GpuWidth), 1.0f / float(m_GpuHeight));
    }
    const int colorSpace = GetActiveTextureColorSpace();
    // Uses up the reference it is given. The extra one taken at its start is for the device, which
    // gives it back through ReleaseSharedTextureData; the last line releases the caller's.
    auto send = [&](SharedTextureData* copy, TextureID id, UInt32 flags)
    {
        // The device may read the pixels later (the render thread): it holds
        // a reference until the upload is done.
        copy->Retain();
        TextureUploadDescriptor upload;
        upload.texture = id;
        upload.data = copy->GetData();
        upload.dataSize = UInt64(copy->GetImageSize()) * UInt64(copy->GetImageCount());
        upload.width = copy->GetWidth();
        upload.height = copy->GetHeight();
        upload.mipCount = copy->GetMipCount();
        upload.format = copy->GetFormat();
        upload.uploadFlags = flags;
        upload.usageMode = m_UsageMode;
        upload.colorSpace = colorSpace;
        upload.masterTextureLimit = GetMasterTextureLimit();
        UploadTexture2DData(upload);
        TextureIdMap::UpdateTexture(id, this);
        const int w = copy->GetWidth(), h = copy->GetHeight();
        m_TextureSettings.Apply(id, m_TextureDimension, copy->GetMipCount() > 1, colorSpace, GetSamplerApplyMode(),
                                !texture2d::IsPowerOfTwo(w) || !texture2d::IsPowerOfTwo(h));
        GetGfxDevice().ReleaseSharedTextureData(copy);
        ThreadSharedObject::Release(copy, kMemTexture);
    };
    send(main, m_TexID, m_IsReadable ? 3u : 1u);
    m_TextureUploaded = true;
    // There is no second device texture in this case, but the reference from PrepareUploadData
    // still has to be given back.
    if (m_UsageMode == 6 || (m_Width == m_GpuWidth && m_Height == m_GpuHeight))
        ThreadSharedObject::Release(second, kMemTexture);
    else
    {
        m_UnscaledTextureUploaded = true;
        send(second, m_UnscaledTexID, 1u);
    }
    GetGfxDevice().SetTextureName(m_TexID, GetName());
    if (!m_IsReadable)
    {
        // Drops the texture's own reference. A device upload still in progress holds its own, so
        // the bytes stay until it is done.
        ThreadSharedObject::Release(m_TexData, kMemTexture);
        m_TexData = nullptr;
    }
}

void UploadTexture2DData(const TextureUploadDescriptor& d)
{
    GfxDevice& device = d.device != nullptr ? *d.device : GetGfxDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();
    // At least one level is left to upload, however high the limit is.
    int skip = std::min(d.masterTextureLimit, d.mipCount - 1);
    // Backs off until both sides of the first level kept are at least 8. A full-chain 64x64
    // texture with limit 4 would start at 4x4, so the skip drops to 3 and it starts at 8x8.
    while (skip > 0 && ((d.width >> skip) <= 7 || (d.height >> skip) <= 7))
        --skip;
    UInt64 skipped = 0;
    int width = d.width, height = d.height, levels = 0;
    auto skipLevel = [&]()
    {
        // The bytes are added before the sides are halved, since they belong to the level being
        // left out.
        skipped += GetImageByteSize(width, height, d.format);
        width = std::max(1, width >> 1);
        height = std::max(1, height >> 1);
        ++levels;
    };
    while (levels < skip)
        skipLevel();
    const int maxSize = caps.maxTextureSize > 0 ? caps.maxTextureSize : 16384;
    // Beyond the limit above, levels are skipped until the texture fits the device: 8192x8192 with
    // a maximum of 4096 loses one more level. The last level is kept in any case.
    while ((width > maxSize || height > maxSize) && levels < d.mipCount - 1)
        skipLevel();
    // Still too large with no level left to skip, as for a texture without mips. A single pixel
    // goes up instead, so the id has a texture to sample.
    if (width > maxSize || height > maxSize)
    {
        static const UInt8 kPixel[4] = {0xFF, 0x80, 0x80, 0xFF};
        device.UploadTexture2D(d.texture, kTexDim2D, kPixel, 4, 1, 1, 5, 1, d.uploadFlags, d.usageMode, d.colorSpace);
        return;
    }
    const int mipCount = d.mipCount - levels;
    // Skipped levels the data does not hold leave nothing to read.
    const bool held = d.data != nullptr && skipped <= d.dataSize;
    const UInt64 size = held ? d.dataSize - skipped : 0;
    const UInt8* data = held ? d.data + skipped : nullptr;
    if (!IsUnsupportedCompressedFormat(d.format))
    {
        device.UploadTexture2D(d.texture, kTexDim2D, data, int(size), width, height, d.format, mipCount, d.uploadFlags,
                               d.usageMode, d.colorSpace);
        return;
    }
    // The device cannot sample this format: every level decodes to RGBA32.
    PrintDecompressionWarning(d.format);
    const UInt64 decodedSize = GetMipChainByteSize(width, height, 4, mipCount);
    std::vector<UInt8> decoded(static_cast<size_t>(decodedSize));
    std::vector<UInt8> scratch;
    UInt8* out = decoded.data();
    UInt64 offset = 0;
    // Collected over the loop so that short data is reported once and not for each level.
    bool shortData = false;
    for (int i = 0; i < mipCount; ++i)
    {
        const int w = std::max(1, width >> i), h = std::max(1, height >> i);
        const UInt64 levelBytes = GetImageByteSize(w, h, d.format);
        // The decoder reads the level's whole blocks: a level the data does
        // not hold is not decoded.
        const UInt64 readBytes = texture2d::DecodeReadSize(w, h, d.format);
        // The offset is tested first so that the subtraction cannot wrap. With 40 bytes, an offset
        // of 32 and 16 to read, 16 > 8 and the level gets the fallback colour.
        const bool inside = offset <= size && readBytes <= size - offset;
        shortData |= !inside;
        int sw, sh;
        if (inside && texture2d::DecodeLevel(data + offset, w, h, d.format, scratch, sw, sh))
        {
            // Copied row by row because decoded rows cover whole blocks: a 2x2 level decoded to
            // 4x4 takes 8 of the 16 bytes in each of its first two rows.
            for (int y = 0; y < h; ++y)
                std::memcpy(out + size_t(y) * w * 4, scratch.data() + size_t(y) * sw * 4, size_t(w) * 4);
        }
        else
        {
            // No decoder: a defined colour rather than whatever the buffer held.
            for (size_t p = 0; p < size_t(w) * h; ++p)
            {
                static const UInt8 kFallback[4] = {0xFF, 0x80, 0x80, 0xFF};
                std::memcpy(out + p * 4, kFallback, 4);
            }
        }
        out += size_t(w) * h * 4;
        // Moves on by the stored size, not by readBytes, which can reach past the level. The
        // output moves on by the decoded size.
        offset += levelBytes;
    }
    if (shortData)
        ErrorString(FormatString("Texture data of %llu bytes is too short for its %d mip levels of %dx%d",
                                 (unsigned long long)size, mipCount, width, height)
                        .c_str());
    device.UploadTexture2D(d.texture, kTexDim2D, decoded.data(), int(decodedSize), width, height, 4, mipCount,
                           d.uploadFlags, d.usageMode, d.colorSpace);
}

// The stored size must be the one its width, height, format and mip count
// give, and the stored bytes all images of it (or none, when the pixels are
// streamed): a file that says otherwise is not read into any buffer.
namespace texture2d
{
bool IsConsistentTexture2DData(int width, int height, TextureFormat format, int mipCount, SInt64 imageSize,
                               int imageCount, UInt64 byteCount)
{
    // 15 levels are the full chain of the largest side, 16384 = 2 to the 14th. Negative values are
    // rejected here, before the casts below could turn them into huge ones.
    if (width < 0 || height < 0 || width > 16384 || height > 16384 || imageCount < 0 || imageSize < 0 || mipCount < 1 ||
        mipCount > 15)
        return false;
    const UInt64 total = UInt64(imageCount) * UInt64(imageSize);
    if (total + UInt64(GetExtraPixelBytes(format)) > 0x7FFFFFFFull)
        return false;
    // Zero passes because streamed textures store no bytes in line.
    if (byteCount != 0 && byteCount != total)
        return false;
    if (format == 28 || format == 29)
        return true; // the stream's own size
    // For example, a 4x4 RGBA32 texture with 3 levels has to state 64 + 16 + 4 = 84 bytes.
    const UInt64 expected =
        mipCount > 1 ? GetMipChainByteSize(width, height, format, mipCount) : GetImageByteSize(width, height, format);
    return UInt64(imageSize) == expected;
}
} // namespace texture2d

template <class TransferFunction> void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // None of the fields below refers to another object, so the remap pass needs the base class
    // and nothing more.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    else
    {
        transfer.SetVersion(2);
        if constexpr (TransferFunction::kIsReading)
            UnshareTextureData();
        // The sizes travel through locals, so values from a file can be checked before they reach
        // the fields. On writing they are filled from the pixel record.
        int width = 0, height = 0, imageSize = 0, format = 0, mipCount = 1, imageCount = 0;
        if (m_TexData != nullptr)
        {
            width = m_TexData->GetWidth();
            height = m_TexData->GetHeight();
            imageSize = int(m_TexData->GetImageSize());
            format = m_TexData->GetFormat();
            mipCount = m_TexData->GetMipCount();
            imageCount = m_TexData->GetImageCount();
        }
        // The order, names and types from here on are the file layout. Changing any of them breaks
        // reading of files already written.
        transfer.Transfer(width, "m_Width", 16);
        transfer.Transfer(height, "m_Height", 16);
        transfer.Transfer(imageSize, "m_CompleteImageSize", 16);
        transfer.Transfer(format, "m_TextureFormat", 1);
        bool oldMipFlag = false;
        if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
            oldMipFlag = transfer.IsStoredVersion(1);
        // Version 1 stored a flag in place of the level count. A set flag means the full chain,
        // counted at the GPU size as in InitTexture.
        if (oldMipFlag)
        {
            bool mipMap = false;
            transfer.Transfer(mipMap, "m_MipMap");
            mipCount = mipMap ? GetMipLevelCount(GetGpuTextureSize(width, true, format),
                                                 GetGpuTextureSize(height, true, format), 1)
                              : 1;
        }
        else
            transfer.Transfer(mipCount, "m_MipCount", 16);
        transfer.Transfer(m_IsReadable, "m_IsReadable");
        // The flag before this is a single byte; the alignment puts the next field back on its
        // boundary, on reading as on writing.
        transfer.Align();
        transfer.Transfer(imageCount, "m_ImageCount", 16);
        transfer.Transfer(m_TextureDimension, "m_TextureDimension", 1);
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        // Stored under a name that differs from the field. The name is part of the file layout, so
        // it has to stay.
        transfer.Transfer(m_UsageMode, "m_LightmapFormat");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");

        // Multiplied as unsigned because the factors come unchecked from the file, and signed
        // overflow would be undefined. When reading, the transfer then replaces the result with
        // the stored length.
        SInt32 byteCount = SInt32(UInt32(imageCount) * UInt32(imageSize));
        transfer.TransferTypeless(&byteCount, "image data");
        if constexpr (TransferFunction::kIsReading)
        {
            const bool consistent = texture2d::IsConsistentTexture2DData(width, height, format, mipCount, imageSize,
                                                                         imageCount, UInt32(byteCount));
            if (!consistent)
            {
                ErrorString(FormatString("Texture2D '%s' is corrupted: %d bytes of image data for %d image(s) of "
                                         "%d bytes (%dx%d, format %d, %d mip(s)); the texture is left empty",
                                         GetName(), byteCount, imageCount, imageSize, width, height, format, mipCount)
                                .c_str(),
                            GetInstanceID());
                // Sizes of zero make an empty texture. byteCount keeps the stored length, which is
                // still needed to get past the bytes.
                width = height = imageSize = imageCount = 0;
                mipCount = 1;
            }
            // Memory for the pixels is set aside when bytes follow, when the texture is readable
            // or when the transfer flag asks for it. Otherwise the record has sizes but no bytes,
            // which later code takes as having no pixels.
            const bool allocate = consistent && (byteCount != 0 || m_IsReadable || (transfer.GetFlags() & 1) != 0);
            m_Width = width;
            m_Height = height;
            m_TextureFormat = format;
            m_CompleteImageSize = imageSize;
            m_ImageCount = imageCount;
            m_GpuWidth = GetGpuTextureSize(width, mipCount > 1, format);
            m_GpuHeight = GetGpuTextureSize(height, mipCount > 1, format);
            m_MipCount = mipCount;
            DeleteGpuTextureAndData();
            m_TexData = NewWithLabel<SharedTextureData>(kMemTexture, DataLabel(), width, height, format, imageSize,
                                                        imageCount, mipCount, allocate ? 0x0100u : 0u);
            m_TexelSize = Vector2f(1.0f / float(m_GpuWidth), 1.0f / float(m_GpuHeight));
            m_PowerOfTwo = texture2d::IsPowerOfTwo(width) && texture2d::IsPowerOfTwo(height);
            // Pixels that cannot be had (reported by the allocator) are
            // skipped: the texture is left without data, as a native one.
            UInt8* destination = allocate && byteCount > 0 && m_TexData != nullptr ? m_TexData->GetData() : nullptr;
            // Called even without a destination: the bytes must be passed over so that
            // m_StreamData is read from the right place.
            transfer.TransferTypelessData(UInt32(byteCount), destination);
            // Pixels are read as raw bytes, so formats with values wider than a byte need their
            // byte order changed afterwards.
            bool swap = std::is_same_v<TransferFunction, SwappedBinaryReadTransfer>;
            if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
                swap = transfer.ShouldSwap();
            if (swap && destination != nullptr)
                SwapTextureDataBytes(format, destination, size_t(byteCount));
        }
        else
            transfer.TransferTypelessData(UInt32(byteCount), m_TexData != nullptr ? m_TexData->GetData() : nullptr);
        transfer.Transfer(m_StreamData, "m_StreamData");
        if constexpr (TransferFunction::kIsReading)
        {
            // File reads ask for every pixel in line, yet a build that
            // streamed them out stored none: they come from the stream, not
            // from the zeroed bytes allocated for them.
            if (byteCount == 0 && !m_IsReadable && !m_StreamData.path.empty() && m_TexData != nullptr &&
                m_TexData->GetData() != nullptr)
            {
                // The new record has the sizes but no bytes, so AwakeAfterLoadThreaded finds no
                // pixels and queues the streamed upload.
                ThreadSharedObject::Release(m_TexData, kMemTexture);
                m_TexData =
                    NewWithLabel<SharedTextureData>(kMemTexture, DataLabel(), m_Width, m_Height, m_TextureFormat,
                                                    m_CompleteImageSize, m_ImageCount, m_MipCount, 0u);
            }
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Texture2D)
