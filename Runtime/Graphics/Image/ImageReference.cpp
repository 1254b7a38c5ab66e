#include "Runtime/Graphics/Image/ImageReference.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Image/ImageResize.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace imagereference
{
bool HasPixels(int width, int height, int format)
{
    return width >= 1 && height >= 1 && IsAddressableTextureFormat(format);
}

// rowBytes x height plus 16 zeroed bytes, aligned to 16, label NewDelete.
UInt8* AllocateImageBuffer(int width, int height, int format)
{
    if (!HasPixels(width, height, format))
        return nullptr;
    const size_t size = size_t(width) * GetBytesFromTextureFormat(format) * size_t(height);
    UInt8* buffer = static_cast<UInt8*>(AllocateWithLabel(size + 16, 16, kMemNewDelete));
    // Out of memory (the allocator reported it): no buffer, as for no pixels.
    if (buffer == nullptr)
        return nullptr;
    std::memset(buffer + size, 0, 16);
    return buffer;
}

void FreeImageBuffer(UInt8* buffer)
{
    if (buffer != nullptr)
        FreeWithLabel(buffer, kMemNewDelete);
}

long long Need(int height, int rowBytes, int format)
{
    return (long long)height * rowBytes + GetBytesFromTextureFormat(format);
}
} // namespace imagereference

ImageReference ImageReference::ClipImage(int x, int y, int clipWidth, int clipHeight) const
{
    if (data == nullptr)
        return ImageReference(format, 0, 0, 0, nullptr);
    const long long x0 = x < 0 ? 0 : std::min(x, width);
    const long long y0 = y < 0 ? 0 : std::min(y, height);
    long long w = std::min<long long>(x0 + clipWidth, width) - x0;
    long long h = std::min<long long>(y0 + clipHeight, height) - y0;
    if (w <= 0)
        w = 0;
    if (h <= 0)
        h = 0;
    UInt8* start = data + x0 * GetBytesFromTextureFormat(format) + y0 * rowBytes;
    return ImageReference(format, int(w), int(h), rowBytes, start);
}

void ImageReference::BlitImage(const ImageReference& source, int mode)
{
    if (data == nullptr || source.data == nullptr)
        return;
    if (mode == kBlitHighQuality)
        ResizeImageHighQuality(source, *this);
    else
        ImageBlit::Blit(source, *this, mode);
}

void ImageReference::BlitImage(int x, int y, const ImageReference& source)
{
    if (data == nullptr || source.data == nullptr)
        return;
    ImageBlit::BlitAt(source, *this, x, y);
}

void ImageReference::FlipImageY()
{
    if (data != nullptr)
        ImageBlit::FlipVertically(*this);
}

void ImageReference::ClearImage(const ColorRGBA32& color, int clearMode)
{
    if (data != nullptr)
        ImageBlit::Clear(*this, color.AsUInt32(), clearMode);
}

Image::Image(int w, int h, TextureFormat f)
{
    format = f;
    width = w;
    height = h;
    rowBytes = w * GetBytesFromTextureFormat(f);
    data = imagereference::AllocateImageBuffer(w, h, f);
}

Image::Image(const Image& other) : ImageReference()
{
    SetImage(other, false);
}

Image& Image::operator=(const Image& other)
{
    SetImage(other, false);
    return *this;
}

Image::~Image()
{
    imagereference::FreeImageBuffer(data);
}

void Image::SetImage(int w, int h, TextureFormat f, bool shrinkAllowed)
{
    const long long oldNeed = imagereference::Need(height, rowBytes, format);
    format = f;
    width = w;
    height = h;
    rowBytes = w * GetBytesFromTextureFormat(f);
    const long long newNeed = imagereference::Need(height, rowBytes, format);
    const bool keep = data != nullptr && imagereference::HasPixels(w, h, f) &&
                      (shrinkAllowed ? oldNeed == newNeed : oldNeed >= newNeed);
    if (keep)
        return;
    imagereference::FreeImageBuffer(data);
    data = imagereference::AllocateImageBuffer(w, h, f);
}

void Image::SetImage(const ImageReference& source, bool shrinkAllowed)
{
    if (&source == this)
        return;
    SetImage(source.width, source.height, source.format, shrinkAllowed);
    if (data != nullptr && source.data != nullptr)
        ImageBlit::Blit(source, *this, kBlitCopy);
}

void Image::ReformatImage(const ImageReference& source, int w, int h, TextureFormat f, int mode)
{
    UInt8* buffer = imagereference::AllocateImageBuffer(w, h, f);
    // Out of memory: the image stays as it was.
    if (buffer == nullptr && imagereference::HasPixels(w, h, f))
        return;
    ImageReference target(f, w, h, w * GetBytesFromTextureFormat(f), buffer);
    target.BlitImage(source, mode);
    imagereference::FreeImageBuffer(data);
    format = f;
    width = w;
    height = h;
    rowBytes = w * GetBytesFromTextureFormat(f);
    data = buffer;
}

void Image::ReformatImage(int w, int h, TextureFormat f, int mode)
{
    if (w == width && h == height && f == format)
        return;
    const ImageReference self = *this;
    ReformatImage(self, w, h, f, mode);
}

void PadImageBorder(const ImageReference& image, int validWidth, int validHeight)
{
    if (image.data == nullptr || validWidth < 1 || validHeight < 1)
        return;
    const int n = GetBytesFromTextureFormat(image.format);
    validWidth = std::min(validWidth, image.width);
    validHeight = std::min(validHeight, image.height);
    for (int r = 0; r < validHeight; ++r)
    {
        UInt8* row = image.data + ptrdiff_t(r) * image.rowBytes;
        for (int x = validWidth; x < image.width; ++x)
            std::memcpy(row + x * n, row + (validWidth - 1) * n, size_t(n));
    }
    const UInt8* lastRow = image.data + ptrdiff_t(validHeight - 1) * image.rowBytes;
    for (int r = validHeight; r < image.height; ++r)
    {
        UInt8* row = image.data + ptrdiff_t(r) * image.rowBytes;
        std::memcpy(row, lastRow, size_t(validWidth) * n);
        for (int x = validWidth; x < image.width; ++x)
            std::memcpy(row + x * n, lastRow + (validWidth - 1) * n, size_t(n));
    }
}
