#pragma once

#include "Runtime/Graphics/Texture/LayeredTexture.h"
#include "Runtime/math/ColorRGBA.h"

struct ColorRGBA32;

// An array of cube maps of one size, format and mip count: faces stored cube
// after cube, six per cube, each face with its whole mip chain. Exists only
// on devices with cube-array support.
class CubemapArray : public LayeredTexture
{
    REGISTER_CLASS(CubemapArray, Texture);
    DECLARE_OBJECT_SERIALIZE()

public:
    CubemapArray(MemoryLabel label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    int GetDimension() const override { return kTexDimCubeArray; }
    int GetLayerCount() const override { return m_Depth * 6; }

    bool InitTexture(int width, int height, int cubemapCount, TextureFormat format, bool mipmapped);
    void UploadTexture() override;
    void AwakeAfterLoadThreaded() override;
    void PrepareUpload(void* request, int mipsToSkip) override;
    void RebuildMipMaps() override;
    // Script Apply: with makeNoLongerReadable the CPU copy goes after upload
    // and later uploads or plain unloads do nothing.
    void ApplyFromScript(bool updateMipmaps, bool makeNoLongerReadable);
    bool ValidatePixelAccess(int count, const void* buffer, int face, int element, int mip) const;
    bool SetPixels(int count, const ColorRGBA* colors, int face, int element, int mip);
    bool SetPixels32(int count, const ColorRGBA32* colors, int face, int element, int mip);
    bool GetPixels(int count, ColorRGBA* colors, int face, int element, int mip) const;
    bool GetPixels32(int count, ColorRGBA32* colors, int face, int element, int mip) const;

    int GetCubemapCount() const { return m_Depth; }
    UInt64 GetBytesPerFace() const { return m_BytesPerFace; }

private:
    UInt8* LevelStart(int face, int element, int mip, int& size) const;
    bool CheckPixelBuffer(const char* function, int count, int size) const;

    UInt64 m_BytesPerFace = 0;
};
