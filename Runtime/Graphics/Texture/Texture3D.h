#pragma once

#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/math/ColorRGBA.h"

struct ColorRGBA32;

// Bytes of mip levels 0 .. mipCount-1 of a volume; 64-bit all the way.
UInt64 ComputeTexture3DSize(int mipCount, int width, int height, int depth, TextureFormat format);
// size + one pixel, 32-aligned under "Texture", filled with 0xCD when asked;
// null when the allocation fails.
UInt8* AllocateTexture3DData(UInt64 size, TextureFormat format, bool fill);

// A volume texture; level n holds max(1, depth >> n) slices.
class Texture3D : public Texture
{
    REGISTER_CLASS(Texture3D, Texture);
    DECLARE_OBJECT_SERIALIZE()

public:
    Texture3D(MemoryLabel label, ObjectCreationMode mode);
    ~Texture3D() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    size_t GetExtraMemorySize() const override { return size_t(m_DataSize); }
    bool IsDataAvailable() const override { return m_Data != nullptr || IsReloadableFromFile(); }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetLayerCount() const override { return m_Depth; }
    int GetDimension() const override { return kTexDim3D; }
    bool IsReadable() const override { return m_IsReadable; }
    void UnloadFromGpu(bool force) override;
    void UploadToGpu() override;
    bool ExtractImage(ImageReference& image, int blitMode, bool useMip, int imageIndex) const override;

    bool InitTexture(int width, int height, int depth, TextureFormat format, bool mipmapped);
    void UploadTexture();
    void Apply(bool updateMipmaps);
    void RebuildMipMaps();
    bool SetPixels(int count, const ColorRGBA* colors, int mip);
    bool SetPixels32(int count, const ColorRGBA32* colors, int mip);
    bool GetPixels(ColorRGBA* colors, int mip) const;
    bool GetPixels32(ColorRGBA32* colors, int mip) const;

    void SetReadableFromScript(bool readable)
    {
        m_IsReadable = readable;
        m_IsUnreloadable = !readable;
    }
    TextureFormat GetFormat() const { return m_Format; }
    int GetDepth() const { return m_Depth; }
    const UInt8* GetData() const { return m_Data; }
    UInt64 GetDataSize() const { return m_DataSize; }
    bool IsUploaded() const { return m_Uploaded; }

private:
    bool LevelImage(int mip, UInt8*& start, int& width, int& height, int& depth) const;
    void DeleteGpuTexture();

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
