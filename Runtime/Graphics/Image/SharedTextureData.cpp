/*
 * Allocates a texture's pixel buffer and turns an image index and mip level into a view of that
 * buffer. Owned pixels and upload requests share one address calculation, LevelReference, which
 * checks nothing. GetImageReference tests the buffer, format and ranges before calling it.
 * GetUploadImageReference goes straight to it, so its caller must pass indices that lie inside the
 * upload.
 */
#include "Runtime/Graphics/Image/SharedTextureData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Graphics/Image/MipChain.h"

namespace sharedtexturedata
{
ImageReference LevelReference(UInt8* data, SInt64 imageSize, int width, int height, TextureFormat format,
                              int imageIndex, int mipLevel)
{
    // Skips the whole images before this one, then the levels before this one, in 64 bits so that
    // large arrays don't wrap.
    const UInt64 offset = UInt64(imageIndex) * UInt64(imageSize) + GetMipChainByteSize(width, height, format, mipLevel);
    // A 256 x 64 image at level 7 gives 2 x 1. Shifting an int by 32 or more is undefined, hence
    // the cut-off.
    const int w = mipLevel >= 31 ? 1 : std::max(1, width >> mipLevel);
    const int h = mipLevel >= 31 ? 1 : std::max(1, height >> mipLevel);
    return ImageReference(format, w, h, GetRowBytesFromWidthAndFormat(w, format), data + offset);
}
} // namespace sharedtexturedata

SharedTextureData::SharedTextureData(MemoryLabel label, int width, int height, TextureFormat format, SInt64 imageSize,
                                     int imageCount, int mipCount, UInt32 allocationFlags)
    : m_Label(label), m_Width(width), m_Height(height), m_Format(format), m_ImageSize(imageSize),
      m_ImageCount(imageCount), m_MipCount(mipCount)
{
    // Leaves null data and size 0, which GetImageReference answers with false.
    if ((allocationFlags & 0xFF00) == 0 || imageSize < 0 || imageCount < 0)
        return;
    m_DataSize = size_t(imageSize) * size_t(imageCount) + size_t(GetBytesFromTextureFormat(format));
    m_Data = static_cast<UInt8*>(AllocateWithLabel(m_DataSize, 16, m_Label));
    // Out of memory (the allocator reported it): data of no bytes.
    if (m_Data == nullptr)
    {
        m_DataSize = 0;
        return;
    }
    if ((allocationFlags & 0xFF) != 0)
        std::memset(m_Data, 0xCD, m_DataSize);
}

SharedTextureData::~SharedTextureData()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, m_Label);
}

bool SharedTextureData::GetImageReference(ImageReference& image, int imageIndex, int mipLevel) const
{
    if (m_Data == nullptr || IsCompressedTextureFormat(m_Format))
        return false;
    // A level outside the pixels would read past them.
    if (imageIndex < 0 || imageIndex >= m_ImageCount || mipLevel < 0 || mipLevel >= std::max(m_MipCount, 1))
        return false;
    image = sharedtexturedata::LevelReference(m_Data, m_ImageSize, m_Width, m_Height, m_Format, imageIndex, mipLevel);
    return true;
}

ImageReference GetUploadImageReference(const TextureUploadData& upload, int imageIndex, int mipLevel)
{
    return sharedtexturedata::LevelReference(upload.data, upload.imageSize, upload.width, upload.height, upload.format,
                                             imageIndex, mipLevel);
}
