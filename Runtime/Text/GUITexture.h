#pragma once

#include "Runtime/Text/GUIElement.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/math/ColorRGBA.h"

class Material;
class Texture;

// A texture drawn in screen space at its transform's position read as
// viewport coordinates, grown by its pixel inset; borders keep their pixel
// size when the rectangle is stretched.
class GUITexture : public GUIElement
{
    REGISTER_CLASS(GUITexture, GUIElement);
    DECLARE_OBJECT_SERIALIZE()

public:
    GUITexture(MemoryLabel label, ObjectCreationMode mode);
    ~GUITexture() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void RenderGUIElement(const Rectf& cameraRect, ShaderPassContext& context) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    // The material of "Hidden/Internal-GUITexture" every element draws with,
    // made on first use; null without the shader.
    static Material* GetSharedMaterial();

    void SetTexture(Texture* texture);
    Texture* GetTexture() const { return m_Texture.Get(); }
    void SetColor(const ColorRGBA& color);
    const ColorRGBA& GetColor() const { return m_Color; }

    // The scale this element samples "_MainTex" with, which keeps a
    // power-of-two padded texture to its data.
    const float* GetSheetScale() const { return m_SheetScale; }

    Rectf m_PixelInset{0.0f, 0.0f, 0.0f, 0.0f};
    int m_LeftBorder = 0;
    int m_RightBorder = 0;
    int m_TopBorder = 0;
    int m_BottomBorder = 0;

private:
    void BuildSheet();

    PPtr<Texture> m_Texture;
    ColorRGBA m_Color{0.5f, 0.5f, 0.5f, 0.5f};
    int m_TextureWidth = 0;
    int m_TextureHeight = 0;
    int m_TextureMipOffset = 0;
    InstanceID m_SheetTexture = kInstanceIDNone;
    float m_SheetScale[2] = {1.0f, 1.0f};
};
