#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/CoreString.h"

class Mesh;
namespace TextRendering
{
class Font;
}

namespace TextRenderingPrivate
{
// World-space text: owns a hidden mesh filled with its text laid out through
// the text mesh cache and hands it to the MeshRenderer of its game object.
// The mesh is rebuilt when a property changes, on load and when a font
// texture is rebuilt.
class TextMesh : public Dazaz::Component
{
    REGISTER_CLASS(TextMesh, Component);
    DECLARE_OBJECT_SERIALIZE()

public:
    TextMesh(MemoryLabel label, ObjectCreationMode mode);
    ~TextMesh() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;

    // The owned mesh, made on first use.
    Mesh* GetMesh();
    // m_Font, else the built-in font.
    TextRendering::Font* GetFont() const;
    // Gives the MeshRenderer the mesh and, when its first material is
    // missing, the font's material.
    void SetupMaterial();
    void UpdateMesh();
    // Rebuilds the mesh of every text mesh (a font texture was rebuilt).
    static void RebuildAllTextMeshes();

    // "OnDidAddComponent".
    void OnDidAddComponent(Dazaz::Component* component);

    // Each setter rebuilds the mesh only when the value changes.
    const core::string& GetText() const { return m_Text; }
    void SetText(const core::string& text);
    InstanceID GetFontID() const { return m_Font.GetInstanceID(); }
    void SetFont(InstanceID font);
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size);
    int GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(int style);
    float GetOffsetZ() const { return m_OffsetZ; }
    void SetOffsetZ(float offset);
    int GetAlignment() const { return m_Alignment; }
    void SetAlignment(int alignment);
    int GetAnchor() const { return m_Anchor; }
    void SetAnchor(int anchor);
    float GetCharacterSize() const { return m_CharacterSize; }
    void SetCharacterSize(float size);
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing);
    float GetTabSize() const { return m_TabSize; }
    void SetTabSize(float size);
    bool GetRichText() const { return m_RichText; }
    void SetRichText(bool richText);
    ColorRGBA32 GetColor() const { return m_Color; }
    void SetColor(const ColorRGBA32& color);
    // Stores the values as loading does, without building the mesh: the data
    // builder writes text meshes in a process that has no fonts.
    void SetStoredValues(const core::string& text, float characterSize, int fontSize, const ColorRGBA32& color)
    {
        m_Text = text;
        m_CharacterSize = characterSize;
        m_FontSize = fontSize;
        m_Color = color;
    }

private:
    core::string m_Text;
    PPtr<TextRendering::Font> m_Font;
    float m_OffsetZ = 0.0f;
    SInt16 m_Alignment = 0;
    SInt16 m_Anchor = 0;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    SInt32 m_FontSize = 0;
    SInt32 m_FontStyle = 0;
    ColorRGBA32 m_Color{255, 255, 255, 255};
    bool m_RichText = true;
    Mesh* m_Mesh = nullptr;
};
} // namespace TextRenderingPrivate
