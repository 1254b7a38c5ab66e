/*
 * Declares a texture made of 2D slices whose public pixel methods address one level of one slice
 * by element and mip.
 */
#pragma once

#include "Runtime/Graphics/Texture/LayeredTexture.h"
#include "Runtime/math/ColorRGBA.h"

struct ColorRGBA32;

// A stack of equally sized 2D slices sampled by index; each slice holds its
// whole mip chain.
class Texture2DArray : public LayeredTexture
{
    REGISTER_CLASS(Texture2DArray, Texture);
    DECLARE_OBJECT_SERIALIZE()

public:
    Texture2DArray(MemoryLabel label, ObjectCreationMode mode);

    int GetDimension() const override { return kTexDim2DArray; }

    bool InitTexture(int width, int height, int depth, TextureFormat format, bool mipmapped);
    void UploadTexture() override;
    void RebuildMipMaps() override;
    void PrepareUpload(void* request, int levelCount) override;
    bool SetPixels(int count, const ColorRGBA* colors, int element, int mip);
    bool SetPixels32(int count, const ColorRGBA32* colors, int element, int mip);
    bool GetPixels(int length, ColorRGBA* colors, int element, int mip) const;
    bool GetPixels32(int length, ColorRGBA32* colors, int element, int mip) const;

    UInt64 GetSliceSize() const { return m_SliceSize; }

private:
    // Does no range checks and needs data to be present; call CheckLevel first. width and height
    // receive the level's size.
    UInt8* LevelStart(int element, int mip, int& width, int& height) const;
    bool CheckLevel(int element, int mip) const;
    bool CheckPixelBuffer(const char* function, int length, int width, int height) const;

    // Bytes from one slice to the next in the CPU buffer, mips included; 0 while no in-line pixels
    // have been set up.
    UInt64 m_SliceSize = 0;
};
