#pragma once

#include "Runtime/Graphics/Texture/LayeredTexture.h"
#include "Runtime/math/ColorRGBA.h"

struct ColorRGBA32;

// Bytes of mip levels 0 .. mipCount-1 of a volume; 64-bit all the way.
UInt64 ComputeTexture3DSize(int mipCount, int width, int height, int depth, TextureFormat format);
// size + one pixel, 32-aligned under "Texture", filled with 0xCD when asked;
// null when the allocation fails.
UInt8* AllocateTexture3DData(UInt64 size, TextureFormat format, bool fill);

// A volume texture; level n holds max(1, depth >> n) slices.
class Texture3D : public LayeredTexture
{
    REGISTER_CLASS(Texture3D, Texture);
    DECLARE_OBJECT_SERIALIZE()

public:
    Texture3D(MemoryLabel label, ObjectCreationMode mode);

    int GetDimension() const override { return kTexDim3D; }

    bool InitTexture(int width, int height, int depth, TextureFormat format, bool mipmapped);
    void UploadTexture() override;
    void RebuildMipMaps() override;
    void PrepareUpload(void* request, int levelCount) override;
    bool SetPixels(int count, const ColorRGBA* colors, int mip);
    bool SetPixels32(int count, const ColorRGBA32* colors, int mip);
    bool GetPixels(ColorRGBA* colors, int mip) const;
    bool GetPixels32(ColorRGBA32* colors, int mip) const;

private:
    bool LevelImage(int mip, UInt8*& start, int& width, int& height, int& depth) const;
};
