#pragma once

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Text/RichTextParser.h"
#include "Runtime/Text/UIVertex.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/Rectf.h"

namespace TextRendering
{
class Font;
class FontImpl;
} // namespace TextRendering

// What one layout request asks for.
struct TextLayoutSettings
{
    const char16_t* text = nullptr;
    int length = 0;
    TextRendering::Font* font = nullptr;
    ColorRGBA32 color{255, 255, 255, 255};
    // 0 means the font's size.
    int fontSize = 0;
    // A width of 0 or less disables wrapping.
    float maxWidth = 0.0f;
    float maxHeight = 3.4028235e38f;
    bool richText = false;
    // Bit 0 bold, bit 1 italic.
    int fontStyle = 0;
    // Multiplies the sizes of size tags.
    float scaleFactor = 1.0f;
    float lineSpacing = 1.0f;
    float pixelsPerPoint = 1.0f;
    // Multiplies the font size and size tags.
    float sizeScale = 1.0f;
    // 0 left, 1 centre, 2 right; other values leave lines where they are.
    int alignment = 0;
    int tabSize = 4;
    bool pixelCorrect = false;
    bool generateOutOfBounds = false;
    bool alignByGeometry = false;
};

// Lays one string out into glyph quads, four vertices per character (tag
// characters and line ends as zero-area quads), in a y-down space with lines
// aligned around x = 0. Lives for one request: construct over the output
// array (its size is the capacity), Prepare, Layout, read the results.
class TextLayoutBuilder
{
public:
    static const int kMaxMaterials = 8;
    static const int kMaxCharacters = 16382;

    struct FormatState
    {
        int style;
        ColorRGBA32 color;
        int size;
        int material;
        float quadX, quadY, quadWidth, quadHeight;
    };

    TextLayoutBuilder(const TextLayoutSettings& settings, dynamic_array<UIVertex>& output);

    // Parses tags, requests the glyphs, sets the tab width and the number of
    // characters to lay out.
    void Prepare();
    // True when all text fitted. error receives the font's static-font
    // restriction bits.
    bool Layout(unsigned* error);
    Rectf GetBounds() const;

    int GetVertexCount() const { return m_WriteCursor; }
    int GetCharacterCount() const { return m_CharacterCount; }
    int GetMaterialCount() const { return m_MaterialCount; }
    dynamic_array<UInt16>& GetIndices(int material) { return m_Indices[material]; }
    const dynamic_array<UInt16>& GetIndices(int material) const { return m_Indices[material]; }
    const dynamic_array<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    const dynamic_array<float>& GetAdvances() const { return m_Advances; }
    const dynamic_array<UILineInfo>& GetLines() const { return m_Lines; }

private:
    float Snap(float v) const;
    float Scaled(float v, float size) const;
    const FormatState& Top() const { return m_FormatStack.back(); }

    void ApplyFormatChanges(bool& failed);
    void WriteQuad(float left, float top, float right, float bottom, const Vector2f uv[4]);
    void WriteZeroQuad(float width);
    void AppendIndices(int material, int c);
    bool Glyph(UInt16 ch, unsigned* error);
    void Space(unsigned* error);
    bool Tab();
    bool NewLine();
    bool Wrap();
    void AlignLine(int first, int lastVisible, int last);
    bool FinishLine(int first, int end);
    void Move(int first, int last, float dx, float dy);

    TextLayoutSettings m_Settings;
    TextRendering::Font& m_Font;
    TextRendering::FontImpl& m_Impl;
    dynamic_array<UIVertex>& m_Output;
    int m_EffectiveFontSize;

    dynamic_array<Vector2f> m_CursorPositions;
    dynamic_array<float> m_Advances;
    dynamic_array<float> m_Sizes;
    dynamic_array<UInt16> m_Indices[kMaxMaterials];
    dynamic_array<UILineInfo> m_Lines;
    dynamic_array<FormatState> m_FormatStack;
    FormatChangeList m_Changes;
    size_t m_NextChange = 0;

    Vector3f m_Pen;
    int m_Char = 0;
    int m_LineStart = 0;
    int m_WordMark = 0;
    int m_LastVisible = -1;
    int m_PendingBreaks = 0;
    float m_LineWidth = 0.0f;
    float m_WordWidth = 0.0f;
    float m_WordStartX = 0.0f;
    float m_WidestLine = 0.0f;
    float m_MinY = 3.4028235e38f;
    float m_MaxY = 0.0f;
    float m_PreviousDescent = 0.0f;
    int m_PreviousChar = -1;
    bool m_Fits = true;
    int m_MaterialCount = 1;
    int m_CharacterCount = 0;
    int m_WriteCursor = 0;
    float m_SpaceAdvance = 0.0f;
    int m_TabWidth = 0;
    float m_TextureWidth = 0.0f;
    float m_TextureHeight = 0.0f;
};
