/*
 * Plays the texture in image loading tests. A loader asks for storage through InitTexture and
 * writes through the reference from GetImageReference; the test then reads pixels, format, size
 * and call counts from the public fields.
 */
#pragma once

#include <vector>

#include "Runtime/Graphics/Image/LoadImage.h"
#include "Runtime/Graphics/Image/MipChain.h"

// A texture for the decoders: one image with an optional mip chain in a
// vector; records what the load did to it.
class FakeLoadTarget : public ImageLoadTarget
{
public:
    std::vector<UInt8> pixels;
    TextureFormat format = 4;
    int width = 0, height = 0;
    bool mips = false;
    bool readable = true;
    bool compressedSupported = false;
    int applyCount = 0;
    int initCount = 0;
    int unshareCount = 0;
    // Larger textures are refused, as a device without the memory would.
    long long maxPixels = 1 << 24;

    void UnshareTextureData() override { ++unshareCount; }
    TextureFormat GetTextureFormat() const override { return format; }
    int GetDataWidth() const override { return width; }
    int GetDataHeight() const override { return height; }
    bool HasPixelData() const override { return !pixels.empty(); }
    bool HasMipMap() const override { return mips; }
    bool InitTexture(int w, int h, TextureFormat f, int flags, int imageCount) override
    {
        ++initCount;
        // A refused call is counted but changes nothing else, so the old image stays. The product
        // is taken in 64 bits: 100000 x 100000 is 10^10, past a 32-bit int.
        if ((long long)w * h > maxPixels)
            return false;
        const int levels = (flags & 1) ? GetMipLevelCount(w, h, 1) : 1;
        pixels.assign(size_t(GetMipChainByteSize(w, h, f, levels)), 0);
        width = w;
        height = h;
        format = f;
        return true;
    }
    bool GetImageReference(ImageReference& image, int, int) override
    {
        // The first level, whatever indices are asked for. The pointer holds until the next
        // InitTexture, whose assign may move the vector's storage.
        image = ImageReference(format, width, height, GetRowBytesFromWidthAndFormat(width, format), pixels.data());
        return image.data != nullptr;
    }
    void SetIsReadable(bool r) override { readable = r; }
    void Apply() override { ++applyCount; }
    bool SupportsCompressedTarget() const override { return compressedSupported; }

    bool HoldsErrorImage() const
    {
        // Format and size are tested first, so the comparison of 8 x 8 x 3 = 192 bytes runs only
        // for an image of that shape.
        return format == 3 && width == 8 && height == 8 &&
               std::equal(pixels.begin(), pixels.begin() + 192, GetErrorImagePixels());
    }
};
