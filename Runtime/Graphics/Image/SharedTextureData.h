#pragma once

#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/core/threads/ThreadSharedObject.h"

// The CPU pixels of a texture (all images, each a full mip chain, back to
// back), shared by reference count between the main thread, the render
// thread and jobs.
class SharedTextureData : public ThreadSharedObject
{
public:
    // allocationFlags: high byte non-zero allocates image size x image count
    // plus one pixel; low byte non-zero then fills every byte with 0xCD.
    SharedTextureData(MemoryLabel label, int width, int height, TextureFormat format, SInt64 imageSize, int imageCount,
                      int mipCount, UInt32 allocationFlags);
    ~SharedTextureData() override;

    bool GetImageReference(ImageReference& image, int imageIndex, int mipLevel) const;

    UInt8* GetData() const { return m_Data; }
    size_t GetDataSize() const { return m_DataSize; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    TextureFormat GetFormat() const { return m_Format; }
    SInt64 GetImageSize() const { return m_ImageSize; }
    int GetImageCount() const { return m_ImageCount; }
    int GetMipCount() const { return m_MipCount; }

private:
    UInt8* m_Data = nullptr;
    size_t m_DataSize = 0;
    MemoryLabel m_Label;
    int m_Width;
    int m_Height;
    TextureFormat m_Format;
    SInt64 m_ImageSize;
    int m_ImageCount;
    int m_MipCount;
};

// The pixels an asynchronous upload request loaded.
struct TextureUploadData
{
    UInt8* data = nullptr;
    SInt64 imageSize = 0;
    int width = 0;
    int height = 0;
    TextureFormat format = 0;
};

// The level of one image of an upload request, without the compressed test.
ImageReference GetUploadImageReference(const TextureUploadData& upload, int imageIndex, int mipLevel);
