#pragma once

#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/math/ColorRGBA.h"

struct ColorRGBA32;

// A stack of equally sized 2D slices sampled by index; each slice holds its
// whole mip chain.
class Texture2DArray : public Texture
{
    REGISTER_CLASS(Texture2DArray, Texture);
    DECLARE_OBJECT_SERIALIZE()

public:
    Texture2DArray(MemoryLabel label, ObjectCreationMode mode);
    ~Texture2DArray() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    size_t GetExtraMemorySize() const override { return size_t(m_DataSize); }
    bool IsDataAvailable() const override { return m_Data != nullptr || IsReloadableFromFile(); }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetLayerCount() const override { return m_Depth; }
    int GetDimension() const override { return kTexDim2DArray; }
    bool IsReadable() const override { return m_IsReadable; }
    void UnloadFromGpu(bool force) override;
    void UploadToGpu() override;
    bool ExtractImage(ImageReference& image, int blitMode, bool useMip, int imageIndex) const override;

    bool InitTexture(int width, int height, int depth, TextureFormat format, bool mipmapped);
    void UploadTexture();
    void Apply(bool updateMipmaps);
    void RebuildMipMaps();
    bool SetPixels(int count, const ColorRGBA* colors, int element, int mip);
    bool SetPixels32(int count, const ColorRGBA32* colors, int element, int mip);
    bool GetPixels(int length, ColorRGBA* colors, int element, int mip) const;
    bool GetPixels32(int length, ColorRGBA32* colors, int element, int mip) const;

    void SetReadableFromScript(bool readable)
    {
        m_IsReadable = readable;
        m_IsUnreloadable = !readable;
    }
    TextureFormat GetFormat() const { return m_Format; }
    int GetDepth() const { return m_Depth; }
    const UInt8* GetData() const { return m_Data; }
    UInt64 GetDataSize() const { return m_DataSize; }
    UInt64 GetSliceSize() const { return m_SliceSize; }
    bool IsUploaded() const { return m_Uploaded; }

private:
    UInt8* LevelStart(int element, int mip, int& width, int& height) const;
    bool CheckLevel(int element, int mip) const;
    void DeleteGpuTexture();

    int m_Width = 0;
    int m_Height = 0;
    int m_Depth = 0;
    TextureFormat m_Format = 5;
    UInt8* m_Data = nullptr;
    UInt64 m_DataSize = 0;
    UInt64 m_SliceSize = 0;
    bool m_Uploaded = false;
    bool m_IsReadable = true;
    bool m_IsUnreloadable = false;
};
