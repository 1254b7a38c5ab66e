#pragma once

#include <vector>

#include "Runtime/Graphics/Image/ImageReference.h"

// What decoding into a texture needs of it. The 2D texture class implements
// this; tests use a small fake.
class ImageLoadTarget
{
public:
    virtual ~ImageLoadTarget() = default;

    // Copy on write: the pixel data becomes this texture's own.
    virtual void UnshareTextureData() = 0;
    virtual TextureFormat GetTextureFormat() const = 0;
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual bool HasPixelData() const = 0;
    virtual bool HasMipMap() const = 0;
    // flags: bit 0 mipmaps, bit 2 set by the decoders.
    virtual bool InitTexture(int width, int height, TextureFormat format, int flags, int imageCount) = 0;
    virtual bool GetImageReference(ImageReference& image, int imageIndex, int mipLevel) = 0;
    virtual void SetIsReadable(bool readable) = 0;
    // Rebuilds the mip chain and uploads.
    virtual void Apply() = 0;
    // Whether the device can take block-compressed format 12.
    virtual bool SupportsCompressedTarget() const = 0;
};

// Decodes PNG or JPEG data into the texture and uploads it. Data that does
// not decode leaves the 8 x 8 error image (white with a red question mark)
// and still returns true; false only when the texture cannot be set up or a
// compressed target was asked for (there is no compressor).
bool LoadImageIntoTexture(ImageLoadTarget& texture, const UInt8* data, size_t size, bool compress,
                          bool markNonReadable);

bool PrepareTextureForDecode(ImageLoadTarget& texture, TextureFormat format, int width, int height, bool compress,
                             ImageReference& image, std::vector<UInt8>& temporary);

// The error image: 8 x 8 RGB24, rows from the bottom up.
const UInt8* GetErrorImagePixels();
