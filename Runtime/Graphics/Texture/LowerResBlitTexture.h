#pragma once

#include "Runtime/Graphics/Texture/Texture.h"

// Stands for the display's render surface when the shell renders at a lower
// resolution and blits to the screen: the screen manager sets the surface's
// texture id, size and texel size before each copy; there are no pixels.
class LowerResBlitTexture : public Texture
{
    REGISTER_CLASS(LowerResBlitTexture, Texture);

public:
    LowerResBlitTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

    void CleanupBeforeDestroy() override;
    void ApplySettings() override {}
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetDimension() const override { return kTexDim2D; }
    void UnloadFromGpu(bool) override {}
    void UploadToGpu() override {}
    bool ExtractImage(ImageReference&, int, bool, int) const override { return false; }

    void SetTextureID(TextureID id) { m_TexID = id; }
    void SetSize(int width, int height)
    {
        m_Width = width;
        m_Height = height;
    }
    void SetTexelSize(const Vector2f& texelSize) { m_TexelSize = texelSize; }

private:
    int m_Width = 0;
    int m_Height = 0;
};
