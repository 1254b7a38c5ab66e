/*
 * Adapts a Texture to the interface property sheets read from, by forwarding each query to the
 * texture at the moment it is asked. It caches nothing, so the answers follow the texture's
 * current state, and the stored and the current texture ID are the same here.
 */
#pragma once

#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

// A texture as property sheets bind it; lives on the caller's stack for
// the one binding call.
class TextureSheetBinding : public ShaderSheetTexture
{
public:
    explicit TextureSheetBinding(const Texture& texture) : m_Texture(texture) {}

    SInt32 GetTextureID() const override { return SInt32(m_Texture.GetTextureID().m_ID); }
    SInt32 GetStoredTextureID() const override { return SInt32(m_Texture.GetTextureID().m_ID); }
    int GetDimension() const override { return m_Texture.GetDimension(); }
    int GetRenderTargetValue() const override { return m_Texture.GetRenderTargetValue(); }
    float GetTexelSizeX() const override { return m_Texture.GetTexelSize().x; }
    float GetTexelSizeY() const override { return m_Texture.GetTexelSize().y; }
    int GetGpuWidth() const override { return m_Texture.GetGpuWidth(); }
    int GetGpuHeight() const override { return m_Texture.GetGpuHeight(); }
    int GetDataWidth() const override { return m_Texture.GetDataWidth(); }
    int GetDataHeight() const override { return m_Texture.GetDataHeight(); }
    int GetUsageMode() const override { return m_Texture.GetUsageMode(); }
    int GetColorSpace() const override { return m_Texture.GetActiveTextureColorSpace(); }

private:
    // A reference, not a copy: the texture must outlive the binding object, and nothing here keeps
    // it alive.
    const Texture& m_Texture;
};
