#pragma once

#include "Runtime/Graphics/Texture/Texture.h"

struct ColorRGBA32;

// What 2D arrays and volumes have in common: one block of CPU pixel data
// of width x height x depth with its mip levels, uploaded whole, and freed
// after upload unless the texture stays readable.
class LayeredTexture : public Texture
{
public:
    LayeredTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}
    ~LayeredTexture() override;

    void CleanupBeforeDestroy() override;
    // Streamed pixels (no in-line data) go to the device through the upload
    // manager.
    void AwakeAfterLoadThreaded() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    size_t GetExtraMemorySize() const override { return size_t(m_DataSize); }
    bool IsDataAvailable() const override { return m_Data != nullptr || IsReloadableFromFile(); }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetLayerCount() const override { return m_Depth; }
    bool IsReadable() const override { return m_IsReadable; }
    void UnloadFromGpu(bool force) override;
    void UploadToGpu() override;
    // Level 0 of the first slice.
    bool ExtractImage(ImageReference& image, int blitMode, bool useMip, int imageIndex) const override;

    virtual void UploadTexture() = 0;
    virtual void RebuildMipMaps() = 0;
    void Apply(bool updateMipmaps);

    void SetReadableFromScript(bool readable)
    {
        m_IsReadable = readable;
        m_IsUnreloadable = !readable;
    }
    TextureFormat GetFormat() const { return m_Format; }
    int GetDepth() const { return m_Depth; }
    const UInt8* GetData() const { return m_Data; }
    // The CPU pixels for in-place changes (GPU copies mirrored on the CPU).
    UInt8* GetWritableData() { return m_Data; }
    UInt64 GetDataSize() const { return m_DataSize; }
    bool IsUploaded() const { return m_Uploaded; }

protected:
    void DeleteGpuTexture();
    // Replaces the data and the layout in one step, so a failed creation
    // leaves the texture as it was.
    void AdoptData(int width, int height, int depth, TextureFormat format, int mipCount, UInt8* data, UInt64 size);
    // A new block of size bytes filled with 0xFF, adopted as above; false
    // (and the texture unchanged) when it cannot be allocated.
    bool AdoptFilledData(int width, int height, int depth, TextureFormat format, int mipCount, UInt64 size);
    void ReportCorruptedData(const char* typeName, int byteCount, int width, int height, int depth, int format,
                             int mipCount, UInt32 dataSize) const;
    // After the device holds the pixels: register, apply the sampler state
    // and drop the CPU copy of a texture that is not readable.
    void FinishUpload();
    // Copies count 32-bit colours into a level of width x rows pixels.
    bool BlitPixels32(int count, const ColorRGBA32* colors, UInt8* level, int width, int rows, int rowBytes);

    int m_Width = 0;
    int m_Height = 0;
    int m_Depth = 0;
    TextureFormat m_Format = 5;
    UInt8* m_Data = nullptr;
    UInt64 m_DataSize = 0;
    bool m_Uploaded = false;
    bool m_IsReadable = true;
    bool m_IsUnreloadable = false;
};
