#pragma once

#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/core/object/PPtr.h"

// Six square faces of one size, format and mip count, stored as images 0-5
// of the 2D texture data and uploaded as one cube texture. Always sampled
// with clamped wrapping.
class Cubemap : public Texture2D
{
    REGISTER_CLASS(Cubemap, Texture2D);
    DECLARE_OBJECT_SERIALIZE()

public:
    Cubemap(MemoryLabel label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    int GetLayerCount() const override { return 6; }
    int GetDimension() const override { return kTexDimCUBE; }

    bool InitTexture(int width, int height, TextureFormat format, int flags, int imageCount, int mipCount,
                     std::intptr_t nativeTexture) override;
    using Texture2D::InitTexture;
    void UploadImage() override;
    void PrepareUpload(void* request, int mipsToSkip) override;
    void RebuildMipMaps() override;
    // Smooths the seams between faces over a band smoothRegionWidth pixels
    // wide, on every mip level of the readable data.
    void FixupEdges(int smoothRegionWidth);

private:
    dynamic_array<PPtr<Texture2D>> m_SourceTextures;
};

// The seam algorithm on six square float RGBA faces of side 'size'.
void FixupCubeEdges(float* faces[6], int size, int smoothRegionWidth);
