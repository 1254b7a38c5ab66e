/*
 * Creates Metal textures and fills them from the caller's bytes, either whole or one rectangle at
 * a time. A format the device lacks, or one the pixel format lookup changes, is converted on the
 * CPU before it is written. UploadTexture picks the formats, works out how many levels to keep,
 * reuses or recreates the native texture registered for the id, then walks slices, levels and
 * depth layers through the source data. UploadTextureSubData2D writes only into a texture that
 * already exists, and makes the same kind of format choice for its rectangle.
 */
#include "Runtime/GfxDevice/metal/MetalTextures.h"

#include <algorithm>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/MetalFrameCounters.h"
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"
#include "platform/metal/MetalDescriptors.h"
#include "platform/metal/MetalDevice.h"
#include "platform/metal/MetalResources.h"

namespace metal_texture_upload
{
// Halves the largest side until it reaches 1: 256 gives 9 levels and 6 gives 3 (6, 3, 1). Sizes of
// 1 or less give 1.
int MipCount(int width, int height, int depth)
{
    int size = std::max(std::max(width, height), depth);
    int count = 1;
    while (size > 1)
    {
        size >>= 1;
        ++count;
    }
    return count;
}

bool IsPVRTC(int format)
{
    return format >= 30 && format <= 33;
}

// Uncompressed formats are never reported as lacking. For compressed ones the lookup's changed
// format is thrown away, as only a pixel format of 0 matters here. The range test must stay before
// the caps table is indexed.
bool DeviceLacks(int format)
{
    if (!IsCompressedTextureFormat(format))
        return false;
    int convertTo = format;
    const GraphicsCaps& caps = GetGraphicsCaps();
    return GetMetalPixelFormatForTexture(format, false, convertTo) == 0 || format >= kTextureFormatCount ||
           !caps.supportsTextureFormat[format];
}

// Gives the smallest side a level may have in this format. The cube and cube array test has to
// come first, since formats 32 and 33 would otherwise match the later test and get 8 instead of
// 16.
int MinimumMipSize(int dimension, int uploadFormat)
{
    if ((dimension == 4 || dimension == 6) && (uploadFormat == 32 || uploadFormat == 33))
        return 16;
    if (uploadFormat == 30 || uploadFormat == 31)
        return 16;
    if (uploadFormat == 32 || uploadFormat == 33 || uploadFormat == 60 || uploadFormat == 61)
        return 8;
    return IsCompressedTextureFormat(uploadFormat) ? 4 : 1;
}

// The formats of an upload: the one the texture is made and written in and
// its pixel format.
void UploadFormats(int format, int colorSpace, int& uploadFormat, int& pixelFormat)
{
    const bool sRGB = colorSpace == 1;
    if (DeviceLacks(format))
    {
        PrintDecompressionWarning(format);
        // Upload format 4 is what the decoder in Convert produces, so the pixel format is set
        // directly here and depends only on the colour space.
        uploadFormat = 4;
        pixelFormat = sRGB ? 71 : 70;
        if (format == 24 && GetGraphicsCaps().supportsTextureFormat[17])
        {
            uploadFormat = 17;
            int unused = 17;
            pixelFormat = GetMetalPixelFormatForTexture(17, sRGB, unused);
        }
        return;
    }
    // The callers preset uploadFormat to the texture's own format, so a different value after this
    // lookup means the pixels need converting.
    pixelFormat = GetMetalPixelFormatForTexture(format, sRGB, uploadFormat);
}

// One level of 'format' from 'source' into 'to' in 'uploadFormat'; false when
// it has no decoder or conversion.
bool Convert(int format, int uploadFormat, int width, int height, const UInt8* source, UInt8* to)
{
    if (IsCompressedTextureFormat(format))
    {
        // The decoder writes RGBA32.
        if (uploadFormat != 4)
            return false;
        return DecompressNativeTextureFormat(format, uploadFormat, width, height, source, width, height, to);
    }
    // The const is cast away only because ImageReference takes a writable pointer; this image is
    // the source of the blit.
    ImageReference from(format, width, height, GetRowBytesFromWidthAndFormat(width, format),
                        const_cast<UInt8*>(source));
    ImageReference into(uploadFormat, width, height, GetRowBytesFromWidthAndFormat(width, uploadFormat), to);
    if (from.data == nullptr || into.data == nullptr)
        return false;
    into.BlitImage(from, ImageReference::kBlitCopy);
    return true;
}
} // namespace metal_texture_upload

// Returns the bytes of one image, or 0 for an empty size. Called with a height of 1 it also
// supplies the row pitch for uploads.
UInt64 CalculateMetalImageSize(int width, int height, int format)
{
    if (width <= 0 || height <= 0)
        return 0;
    if (IsCompressedTextureFormat(format))
    {
        const UInt64 decoded = GetDecompressSourceByteSize(format, width, height);
        if (decoded != 0)
            return decoded;
        // Without a size from the decoder, rows are counted in blocks of 4 lines, rounded up: a
        // height of 10 makes 3 block rows.
        return UInt64(GetRowBytesFromWidthAndFormat(width, format)) * UInt64((height + 3) / 4);
    }
    return UInt64(GetRowBytesFromWidthAndFormat(width, format)) * UInt64(height);
}

// Both the creation of a texture and the walk through its data use this count, so the two always
// agree.
int CalculateMetalUploadLevels(int dimension, int uploadFormat, int width, int height, int depth, int mipCount)
{
    using namespace metal_texture_upload;
    const int minimum = MinimumMipSize(dimension, uploadFormat);
    // The number of levels below the format's minimum size: a minimum of 1 gives 0, 4 gives 2, 8
    // gives 3 and 16 gives 4.
    const int k = MipCount(minimum, minimum, 1) - 1;
    // A 256x256 texture with 9 levels and a minimum of 4 keeps 7, ending at 4x4. At least one
    // level remains even when mipCount is no larger than k.
    const int allowed = mipCount > k ? mipCount - k : 1;
    return std::min(MipCount(width, height, depth), allowed);
}

void MetalTextures::UploadTexture(TextureID id, int dimension, int format, const UInt8* data, UInt64 dataSize,
                                  UInt64 sliceStride, int width, int height, int depth, int mipCount, int colorSpace)
{
    using namespace metal_texture_upload;
    if (width <= 0 || height <= 0 || depth <= 0 || id.m_ID == 0)
        return;
    int uploadFormat = format, pixelFormat = 0;
    UploadFormats(format, colorSpace, uploadFormat, pixelFormat);
    if (pixelFormat == 0)
    {
        ErrorString(FormatString("Metal: texture format %d cannot be uploaded", format).c_str());
        return;
    }
    const bool arrayed = dimension == 5 || dimension == 6;
    // For arrays, depth is the element count and must not lengthen the mip chain, so 1 is passed
    // instead.
    const int levels =
        CalculateMetalUploadLevels(dimension, uploadFormat, width, height, arrayed ? 1 : depth, mipCount);
    const UInt32 type = dimension == 3   ? mtl::TextureType3D
                        : dimension == 4 ? mtl::TextureTypeCube
                        : dimension == 5 ? mtl::TextureType2DArray
                        : dimension == 6 ? mtl::TextureTypeCubeArray
                                         : mtl::TextureType2D;

    mtl::Texture* texture = GetMetalNativeTexture(id);
    // A texture of another size, format or level count is made anew.
    if (texture != nullptr &&
        (texture->width() != UInt32(width) || texture->height() != UInt32(height) ||
         texture->pixelFormat() != UInt32(pixelFormat) || texture->mipmapLevelCount() != UInt32(levels) ||
         texture->textureType() != type || texture->depth() != UInt32(arrayed ? 1 : depth) ||
         texture->arrayLength() != UInt32(arrayed ? depth : 1)))
        texture = nullptr;
    if (texture == nullptr)
    {
        mtl::Ref<mtl::TextureDescriptor> d = mtl::Ref<mtl::TextureDescriptor>::Adopt(
            static_cast<mtl::TextureDescriptor*>(GetMetalClasses().textureDescriptor->alloc_init()));
        d->width = UInt32(width);
        d->height = UInt32(height);
        d->depth = UInt32(arrayed ? 1 : depth);
        d->pixelFormat = UInt32(pixelFormat);
        d->arrayLength = UInt32(arrayed ? depth : 1);
        d->mipmapLevelCount = UInt32(levels);
        if (GetGraphicsCaps().metal.metalTextureUsage)
            d->usage = 21;
        d->textureType = type;
        mtl::Device* device = GetMetalDeviceObject();
        mtl::Texture* made = device != nullptr ? device->newTextureWithDescriptor(d.get()) : nullptr;
        if (made == nullptr)
        {
            // The old texture no longer matches what was asked for, so the id is dropped rather
            // than left pointing at it.
            UnregisterMetalNativeTexture(id);
            return;
        }
        RegisterMetalNativeTexture(id, made);
        // Registering took its own reference, so the one from creation is given back here. The raw
        // pointer stays usable below through the registered reference.
        made->release();
        texture = made;
    }
    // Null data is a valid request for a texture without contents.
    if (data == nullptr)
        return;

    // A cube counts 6 slices and a cube array 6 per element: a depth of 2 means an arrayLength of
    // 2 but 12 slices to fill. A 3D texture is one slice whose layers are walked by z.
    const int slices = dimension == 5 ? depth : dimension == 6 ? 6 * depth : dimension == 4 ? 6 : 1;
    const int levelDepth = arrayed ? 1 : depth;
    const bool converting = uploadFormat != format;
    const bool pvrtc = IsPVRTC(uploadFormat);
    std::vector<UInt8> buffer;
    for (int s = 0; s < slices; ++s)
    {
        // Each slice starts at a multiple of sliceStride; inside it, levels and layers follow one
        // another without gaps.
        UInt64 at = sliceStride * UInt64(s);
        // Sized for level 0, the largest, and then shared by the smaller levels.
        if (converting)
            buffer.assign(size_t(CalculateMetalImageSize(width, height, uploadFormat)), 0);
        for (int m = 0; m < levels; ++m)
        {
            const int w = std::max(width >> m, 1), h = std::max(height >> m, 1);
            const int layers = std::max(levelDepth >> m, 1);
            // Metal expects 0 for both the row and image pitch of PVRTC data.
            const size_t rowBytes = pvrtc ? 0 : size_t(CalculateMetalImageSize(w, 1, uploadFormat));
            const size_t imageBytes = pvrtc ? 0 : size_t(CalculateMetalImageSize(w, h, uploadFormat));
            // The step through the source is measured in the caller's format, while the pitches
            // above are in the upload format.
            const UInt64 advance = CalculateMetalImageSize(w, h, format);
            for (int z = 0; z < layers; ++z)
            {
                // The caller's data must hold every level it is read for.
                if (advance == 0 || at + advance > dataSize)
                {
                    ErrorString(FormatString("Metal: texture data of %llu bytes is too short for its levels",
                                             (unsigned long long)dataSize)
                                    .c_str());
                    return;
                }
                const UInt8* from = data + at;
                if (converting)
                {
                    // Clearing first keeps pixels of the previous image from being uploaded if the
                    // conversion fails, because the write below still takes place.
                    std::fill(buffer.begin(), buffer.end(), UInt8(0));
                    if (!Convert(format, uploadFormat, w, h, from, buffer.data()))
                        ErrorString(FormatString("Metal: texture format %d could not be converted", format).c_str());
                    from = buffer.data();
                }
                mtl::Region region;
                region.origin = {0, 0, UInt32(z)};
                region.size = {UInt32(w), UInt32(h), 1};
                texture->replaceRegion(region, UInt32(m), UInt32(s), from, rowBytes, imageBytes);
                at += advance;
            }
        }
    }
}

// Returns true only once the rectangle has been handed to the texture; each refusal happens before
// anything is written.
bool MetalTextures::UploadTextureSubData2D(TextureID id, const UInt8* data, UInt64 dataSize, int mipLevel, int x, int y,
                                           int width, int height, int format, int colorSpace)
{
    using namespace metal_texture_upload;
    mtl::Texture* texture = GetMetalNativeTexture(id);
    if (texture == nullptr || data == nullptr)
        return false;
    // The sums are 64-bit so that large int values cannot wrap past the test. Level 2 of a 64 wide
    // texture is 16 wide, so x = 12 with width 8 ends at 20 and is refused.
    if (mipLevel < 0 || UInt32(mipLevel) >= texture->mipmapLevelCount() || x < 0 || y < 0 || width <= 0 ||
        height <= 0 || UInt64(x) + UInt64(width) > std::max<UInt64>(texture->width() >> mipLevel, 1) ||
        UInt64(y) + UInt64(height) > std::max<UInt64>(texture->height() >> mipLevel, 1))
    {
        ErrorString("Metal: texture sub-image lies outside its level");
        return false;
    }
    if (CalculateMetalImageSize(width, height, format) > dataSize)
    {
        ErrorString("Metal: texture sub-image data is too short");
        return false;
    }
    int uploadFormat = format;
    int pixelFormat = 0;
    if (DeviceLacks(format))
    {
        uploadFormat = 4;
        pixelFormat = colorSpace == 1 ? 71 : 70;
    }
    else
        pixelFormat = GetMetalPixelFormatForTexture(format, colorSpace == 1, uploadFormat);
    mtl::Region region;
    region.origin = {UInt32(x), UInt32(y), 0};
    region.size = {UInt32(width), UInt32(height), 1};
    // The caller's bytes already have the right layout and go in without a copy.
    if (uploadFormat == format)
    {
        texture->replaceRegion(region, UInt32(mipLevel), data, size_t(CalculateMetalImageSize(width, 1, format)));
        return true;
    }
    // The texture holds decoded or converted pixels: the rectangle is
    // written in its format, never as the caller's bytes.
    std::vector<UInt8> converted(size_t(CalculateMetalImageSize(width, height, uploadFormat)), 0);
    // The pixel format must match the texture's exactly, since replaceRegion stores the bytes as
    // they are and would not translate them.
    if (pixelFormat != int(texture->pixelFormat()) ||
        !Convert(format, uploadFormat, width, height, data, converted.data()))
    {
        ErrorString(
            FormatString("Metal: texture sub-image of format %d cannot be converted for its texture", format).c_str());
        return false;
    }
    texture->replaceRegion(region, UInt32(mipLevel), converted.data(),
                           size_t(CalculateMetalImageSize(width, 1, uploadFormat)));
    return true;
}
