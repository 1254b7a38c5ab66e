/*
 * Fills a texture's pixels in memory through a callback. All checks come before the first
 * callback, so a refused texture keeps its pixel values.
 */
#include "Runtime/IMGUI/FillGeneratedTexture.h"

#include "Runtime/Graphics/Image/SharedTextureData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureFormatRules.h"

bool FillGeneratedTexture(Texture2D& texture, GUITextureGenerator generator)
{
    if (generator == nullptr)
        return false;
    // Must come before the data pointer is fetched, so that the writes land in this texture's own
    // copy.
    texture.UnshareTextureData();
    SharedTextureData* data = texture.GetTextureData();
    if (data == nullptr || data->GetData() == nullptr)
        return false;
    const int width = texture.GetDataWidth();
    const int height = texture.GetDataHeight();
    const int bytesPerPixel = GetBytesPerPixel(texture.GetTextureFormat());
    // Block-compressed formats have no addressable pixels; the rows must lie
    // inside the image data whatever the size fields say.
    if (width <= 0 || height <= 0 || bytesPerPixel <= 0)
        return false;
    // Computed in 64 bits so that large sizes cannot wrap past the check. A 4 x 2 image at 4 bytes
    // per pixel has 16-byte rows and needs 32 bytes; larger data is accepted.
    const UInt64 rowBytes = UInt64(width) * UInt64(bytesPerPixel);
    if (rowBytes * UInt64(height) > data->GetDataSize())
        return false;
    UInt8* pixels = data->GetData();
    for (int y = 0; y < height; ++y)
    {
        UInt8* row = pixels + rowBytes * UInt64(y);
        for (int x = 0; x < width; ++x)
            generator(&texture, row + size_t(x) * size_t(bytesPerPixel), x, y, width, height);
    }
    return true;
}
