#pragma once

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Text/GUIElement.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/math/Vector2f.h"
#include "Runtime/math/Vector3f.h"

class Material;
class TextMeshGenerator;
namespace TextRendering
{
class Font;
}

namespace TextRenderingPrivate
{
// Legacy screen-space text at its transform's position read as viewport
// coordinates. It owns no geometry: every draw asks the text mesh cache for
// the mesh of its current settings, so setting a field needs no further step.
class GUIText : public GUIElement
{
    REGISTER_CLASS(GUIText, GUIElement);
    DECLARE_OBJECT_SERIALIZE()

public:
    GUIText(MemoryLabel label, ObjectCreationMode mode);
    ~GUIText() override;

    void Reset() override;
    void RenderGUIElement(const Rectf& cameraRect, ShaderPassContext& context) override;
    // Reads the screen size; the camera rectangle is not used.
    Rectf GetScreenRect(const Rectf& cameraRect) override;
    Rectf GetScreenRect() { return GetScreenRect(Rectf()); }

    // Both present or both none; missing ones fall back to the built-in font
    // and its material.
    bool GetFontAndMaterial(TextRendering::Font*& font, Material*& material);

    // Fields, set as they are (the next draw picks them up).
    core::string m_Text;
    SInt16 m_Alignment = 0;
    SInt16 m_Anchor = 0;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    bool m_PixelCorrect = true;
    bool m_RichText = true;
    Vector2f m_PixelOffset{0.0f, 0.0f};
    SInt32 m_FontSize = 0;
    SInt32 m_FontStyle = 0;
    ColorRGBA32 m_Color{255, 255, 255, 255};
    PPtr<TextRendering::Font> m_Font;
    PPtr<Material> m_Material;

private:
    // The cached mesh of the current settings and the origin offset of its
    // block; null without text or font.
    TextMeshGenerator* GetGenerator(TextRendering::Font& font, Vector2f& offset);
    // Lossy scale times the font's pixel scale and 0.05, y flipped.
    Vector3f GetTextScale(const TextRendering::Font& font) const;
};
} // namespace TextRenderingPrivate
