#pragma once

#include "Runtime/Graphics/Image/LoadImage.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/ColorRGBA.h"

struct ColorRGBA32;

// The texture every sprite, atlas, font page, lightmap and model map is made
// of: CPU pixels (all images with their mip chains) shared with the render
// thread, the GPU copies made from them, pixel access for scripts.
class Texture2D : public Texture, public ImageLoadTarget
{
    REGISTER_CLASS(Texture2D, Texture);
    DECLARE_OBJECT_SERIALIZE()

public:
    enum InitFlags
    {
        kMipmapMask = 1 << 0,
        kNoFill = 1 << 2,
        kReleaseCpuDataOnly = 1 << 3,
        kNativeTexture = 1 << 4,
    };

    Texture2D(MemoryLabel label, ObjectCreationMode mode);
    ~Texture2D() override;

    static void InitializeClass() {}
    static void CleanupClass() {}

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadThreaded() override;
    void Reset() override;
    size_t GetExtraMemorySize() const override { return sizeof(Texture2D); }

    // Texture
    void ApplySettings() override;
    TextureID GetTextureID() const override { return m_UnscaledTextureUploaded ? m_UnscaledTexID : m_TexID; }
    int GetGpuWidth() const override { return m_GpuWidth; }
    int GetGpuHeight() const override { return m_GpuHeight; }
    Vector2f GetTexelSize() const override;
    bool GetQualityMipOffset() const override;
    bool IsDataAvailable() const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetDimension() const override { return m_TextureDimension; }
    bool ReuploadData() override;
    bool IsReadable() const override { return m_IsReadable; }
    void UnloadFromGpu(bool force) override;
    void UploadToGpu() override;
    bool HasMipMap() const override { return m_MipCount > 1; }
    bool ExtractImage(ImageReference& image, int blitMode, bool useMip, int imageIndex) const override;
    void PrepareUpload(void* request, int mipsToSkip) override;

    virtual void UploadImage();
    virtual TextureFormat GetStoredFormat() const { return m_TextureFormat; }
    virtual bool InitTexture(int width, int height, TextureFormat format, int flags, int imageCount, int mipCount,
                             std::intptr_t nativeTexture);
    virtual void Apply() override;
    virtual void UploadNow() { UploadImage(); }
    virtual void RebuildMipMaps();

    // ImageLoadTarget
    void UnshareTextureData() override;
    TextureFormat GetTextureFormat() const override;
    bool HasPixelData() const override { return m_TexData != nullptr; }
    bool InitTexture(int width, int height, TextureFormat format, int flags, int imageCount) override
    {
        return InitTexture(width, height, format, flags, imageCount, -1, 0);
    }
    bool GetImageReference(ImageReference& image, int imageIndex, int mipLevel) override
    {
        return GetWriteImageReference(image, imageIndex, mipLevel);
    }
    void SetIsReadable(bool readable) override { m_IsReadable = readable; }
    // GPU contents that CPU data cannot recreate: never unloaded from the
    // GPU, no CPU data reported.
    void SetIsUnreloadable(bool unreloadable) { m_IsUnreloadable = unreloadable; }
    bool SupportsCompressedTarget() const override;

    bool InitTextureInternal(int width, int height, TextureFormat format, SInt64 imageSize, int flags, int imageCount,
                             int mipCount);
    bool GetWriteImageReference(ImageReference& image, int imageIndex, int mipLevel);
    int GetMipmapCount() const;
    bool LoadRawTextureData(const UInt8* bytes, size_t length);
    void ApplyFromScript(bool updateMipmaps, bool makeNoLongerReadable);
    void DeleteGpuTexture();
    void DeleteGpuTextureAndData();

    // Pixel access (image 0 for a plain texture).
    bool CheckPixelAccess() const;
    void SetPixel(int image, int x, int y, const ColorRGBA& color);
    ColorRGBA GetPixel(int image, int x, int y) const;
    ColorRGBA GetPixelBilinear(int image, float u, float v) const;
    void SetPixels(int x, int y, int blockWidth, int blockHeight, int count, const ColorRGBA* colors, int mip,
                   int image);
    bool GetPixels(int x, int y, int blockWidth, int blockHeight, int mip, int image, ColorRGBA* colors) const;
    bool GetPixelBlock32(int x, int y, int blockWidth, int blockHeight, int mip, int image, ColorRGBA32* colors) const;
    bool GetPixels32(int mip, ColorRGBA32* colors, int length) const;
    void SetAllPixels32(int mip, const ColorRGBA32* colors, int count);
    void SetBlockOfPixels32(int x, int y, int blockWidth, int blockHeight, const ColorRGBA32* colors, int mip);
    void ReadPixels(int image, int sourceX, int sourceY, int width, int height, int destX, int destY, int flags);
    bool EncodeTo(dynamic_array<UInt8>& output, int kind, int flags);
    bool EncodeToPNG(dynamic_array<UInt8>& output) { return EncodeTo(output, 0, 0); }
    bool EncodeToJPG(dynamic_array<UInt8>& output, int quality) { return EncodeTo(output, 1, quality); }
    bool EncodeToEXR(dynamic_array<UInt8>& output, int flags) { return EncodeTo(output, 2, flags); }
    bool Resize(int width, int height, TextureFormat format, bool mipmapped);
    void Compress(bool highQuality);

    SharedTextureData* GetTextureData() const { return m_TexData; }
    TextureID GetUnscaledTextureID() const { return m_UnscaledTexID; }
    bool IsUploaded() const { return m_TextureUploaded; }
    bool IsUnscaledInUse() const { return m_UnscaledTextureUploaded; }
    int GetImageCount() const { return m_ImageCount; }

protected:
    bool NeedsNoResize() const;
    SharedTextureData* CreateUploadCopy(TextureFormat format) const;
    // False, with nothing made, when an upload copy cannot be had.
    bool PrepareUploadData(SharedTextureData*& main, SharedTextureData*& second);
    int CheckImageIndex(int image, const char* what) const;
    MemoryLabel DataLabel() const;

    int m_TextureDimension = 0;
    int m_Width = 0;
    int m_Height = 0;
    TextureFormat m_TextureFormat = -1;
    int m_CompleteImageSize = 0;
    int m_ImageCount = 0;
    int m_GpuWidth = 0;
    int m_GpuHeight = 0;
    int m_InitFlags = 0;
    bool m_PowerOfTwo = true;
    bool m_TextureUploaded = false;
    bool m_UnscaledTextureUploaded = false;
    bool m_IsReadable = true;
    bool m_IsUnreloadable = false;
    TextureID m_UnscaledTexID;
};

// Sends one mip chain to the device: skips the master texture limit's top
// levels (never below 8 pixels) and levels above the device maximum, falls
// back to a single pixel when nothing fits, and decodes formats the device
// cannot sample into RGBA32.
struct TextureUploadDescriptor
{
    TextureID texture;
    const UInt8* data = nullptr;
    UInt64 dataSize = 0;
    int width = 0;
    int height = 0;
    int mipCount = 1;
    TextureFormat format = 4;
    UInt32 uploadFlags = 1;
    int usageMode = 0;
    int colorSpace = 0;
    int masterTextureLimit = 0;
    // The device that uploads; null: the current one. Code running device
    // commands (the render thread) passes the real device.
    GfxDevice* device = nullptr;
};
void UploadTexture2DData(const TextureUploadDescriptor& descriptor);

class GfxDevice;
struct UploadImageLayout;
// The GPU size, level count and bytes per image of a copy of a width x
// height image in a format (data pointer and image count untouched).
void ComputeGpuImageLayout(UploadImageLayout& layout, TextureFormat format, bool mipmapped, int width, int height);
// Fills the upload copies of a source chain, image by image and level by
// level from the source's best-fitting level: the scaled copy (when given)
// resampled bilinearly, the padded copy unscaled at its top left, the rest
// repeating the last column and row when asked (compressed formats copy
// whole blocks and zero the rest).
void FillTextureUploadCopies(const UploadImageLayout& source, const UploadImageLayout* scaled,
                             const UploadImageLayout& padded, bool repeatBorder);
