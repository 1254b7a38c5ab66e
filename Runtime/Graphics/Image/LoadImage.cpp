/*
 * Decodes JPEG or PNG bytes into a texture and falls back to a built-in error image when that
 * fails. LoadImageIntoTexture picks the decoder by the first byte, and DecodeInto reads the size,
 * has PrepareTextureForDecode set up the texture and then decodes into the memory that it
 * returned. That memory is the texture itself, or the caller's temporary buffer when compression
 * was requested. The upload through Apply comes last.
 */
#include "Runtime/Graphics/Image/LoadImage.h"

#include <climits>
#include <cstring>

#include "Runtime/Graphics/Image/ImageDecoder.h"
#include "Runtime/Graphics/Image/MipChain.h"
#include "Runtime/core/log/LogMessage.h"

namespace loadimage
{
// Rows from the bottom up: W white, R red.
const char* const kErrorImageRows[8] = {"WWWRRWWW", "WWWRRWWW", "WWWWWWWW", "WWWRRWWW",
                                        "WWWWRRWW", "WRRWWRRW", "WRRWWRRW", "WWRRRRWW"};

// Expands the letter rows into 3 bytes per pixel: white is 255, 255, 255 and red 255, 0, 0.
struct ErrorImage
{
    UInt8 pixels[8 * 8 * 3];
    ErrorImage()
    {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                UInt8* p = pixels + (y * 8 + x) * 3;
                const bool red = kErrorImageRows[y][x] == 'R';
                p[0] = 255;
                p[1] = red ? 0 : 255;
                p[2] = red ? 0 : 255;
            }
    }
};

// A false result can leave the texture already set up with the new size and format; the caller
// then replaces it with the error image.
bool DecodeInto(ImageDecoder& decoder, ImageLoadTarget& texture, const UInt8* data, size_t size, TextureFormat format,
                bool compress, std::vector<UInt8>& temporary)
{
    MemoryImageSource source = {data, size};
    if (!decoder.SetSource(&source, MemoryImageRead))
        return false;
    ImageReference image;
    const TextureFormat target = compress ? 12 : format;
    if (!PrepareTextureForDecode(texture, target, decoder.GetWidth(), decoder.GetHeight(), compress, image, temporary))
        return false;
    if (image.data == nullptr || !decoder.Decode(image.data, image.rowBytes, true, image.format))
    {
        temporary.clear();
        return false;
    }
    return true;
}
} // namespace loadimage

// The pixels are built on the first call and live as long as the program, so callers may keep the
// pointer.
const UInt8* GetErrorImagePixels()
{
    static const loadimage::ErrorImage image;
    return image.pixels;
}

bool PrepareTextureForDecode(ImageLoadTarget& texture, TextureFormat format, int width, int height, bool compress,
                             ImageReference& image, std::vector<UInt8>& temporary)
{
    // Sizes come from the file: the pixel buffers must stay addressable.
    if (width <= 0 || height <= 0 || (long long)width * 4 * height > INT_MAX)
        return false;
    // Read before InitTexture, which sets up the texture anew; the flags passed there carry the
    // mipmap setting over.
    const bool mips = texture.HasMipMap();
    const bool sameSize =
        texture.HasPixelData() && texture.GetDataWidth() == width && texture.GetDataHeight() == height;
    if (!sameSize || texture.GetTextureFormat() != format)
    {
        if (!texture.InitTexture(width, height, format, (mips ? 1 : 0) | 4, 1))
            return false;
    }
    if (!compress)
        return texture.GetImageReference(image, 0, 0);
    // Room for the whole chain, although decoding fills the first level only: 4 x 4 with mipmaps
    // takes (16 + 4 + 1) * 4 = 84 bytes.
    const UInt64 bytes =
        mips ? GetMipChainByteSize(width, height, 4, GetMipLevelCount(width, height, 1)) : UInt64(width) * 4 * height;
    temporary.assign(size_t(bytes), 0);
    // The image points into temporary, so the vector must not be resized or destroyed while the
    // image is in use.
    image = ImageReference(4, width, height, width * 4, temporary.data());
    return true;
}

bool LoadImageIntoTexture(ImageLoadTarget& texture, const UInt8* data, size_t size, bool compress, bool markNonReadable)
{
    using namespace loadimage;
    texture.UnshareTextureData();
    compress = compress && texture.SupportsCompressedTarget();
    std::vector<UInt8> temporary;
    bool decoded = false;
    if (data != nullptr && size != 0)
    {
        if (data[0] == 0xFF)
        {
            JpegDecoder jpeg;
            decoded = DecodeInto(jpeg, texture, data, size, 3, compress, temporary);
        }
        if (!decoded && data[0] == 0x89)
        {
            PngDecoder png;
            decoded = DecodeInto(png, texture, data, size, 5, compress, temporary);
        }
    }
    if (!decoded)
    {
        // Also replaces whatever a failed decode left behind. Format 3 has 3 bytes per pixel,
        // hence the 24 bytes per row copied below.
        if (!texture.InitTexture(8, 8, 3, 0, 1))
            return false;
        ImageReference image;
        if (texture.GetImageReference(image, 0, 0) && image.data != nullptr)
            for (int y = 0; y < 8; ++y)
                std::memcpy(image.data + ptrdiff_t(y) * image.rowBytes, GetErrorImagePixels() + y * 24, 24);
        // Scripts rely on a true result here; the log says why the texture
        // shows the error image.
        WarningString("LoadImage: the data is not a PNG or JPEG image that could be decoded; the texture holds the "
                      "error image");
    }
    const TextureFormat format = texture.GetTextureFormat();
    // A texture in a block-compressed format returns here, before the readable flag changes and
    // before any upload.
    if (format == 10 || format == 11 || format == 12)
        return false;
    temporary.clear();
    temporary.shrink_to_fit();
    // Set before Apply, so that the upload already sees the flag.
    if (markNonReadable)
        texture.SetIsReadable(false);
    texture.Apply();
    return true;
}
