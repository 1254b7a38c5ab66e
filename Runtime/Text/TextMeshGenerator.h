#pragma once

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/math/Rectf.h"
#include "Runtime/math/Vector2f.h"

class Mesh;
namespace TextRendering
{
class Font;
}

// What a cached text mesh was laid out with.
struct TextMeshRequest
{
    const char16_t* text = nullptr;
    int length = 0;
    // None: the built-in font.
    TextRendering::Font* font = nullptr;
    // 0..8 from upper left to lower right; 9 finds a record with any anchor
    // and alignment.
    int anchor = 0;
    // 0 left, 1 centre, 2 right; 3 takes the anchor's column.
    int alignment = 0;
    bool richText = false;
    bool pixelCorrect = false;
    ColorRGBA32 color{255, 255, 255, 255};
    int fontSize = 0;
    float wrapWidth = 0.0f;
    float tabSize = 4.0f;
    float lineSpacing = 1.0f;
    float pixelsPerPoint = 1.0f;
    int fontStyle = 0;
};

// A cached, ready-to-draw text mesh: one string laid out with one set of
// settings. Records live in one process-wide cache, are shared by everyone
// drawing the same text the same way, and vanish after more than 5 frames
// unused, or all at once when a font texture is rebuilt.
class TextMeshGenerator
{
public:
    // The record for the request, laid out on a miss. Owned by the cache:
    // do not keep it beyond the current frame.
    static TextMeshGenerator* Get(const TextMeshRequest& request);
    // Destroys every record.
    static void Flush();
    // Destroys records not used for more than 5 frames; once per frame.
    static void GarbageCollect();
    static size_t GetCacheSize();
    static void CleanupCache();

    // Where the text's layout origin goes inside the rectangle.
    Vector2f GetRawTextOffset(const Rectf& rect) const;
    Vector2f GetCursorPosition(const Rectf& rect, int index) const;
    int GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const;

    Mesh* GetMesh() const { return m_Mesh; }
    InstanceID GetFont() const { return m_Font; }
    const Rectf& GetBounds() const { return m_Bounds; }
    int GetFontSize() const { return m_FontSize; }
    int GetAlignment() const { return m_Alignment; }
    const dynamic_array<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }

    ~TextMeshGenerator();

private:
    TextMeshGenerator();
    bool Matches(const TextMeshRequest& request, int size, int style) const;
    void Generate(TextRendering::Font& font);

    Mesh* m_Mesh = nullptr;
    // The mesh's id: engine shut-down destroys every object, hidden meshes
    // included, before the cache is flushed.
    InstanceID m_MeshID = kInstanceIDNone;
    InstanceID m_Font = kInstanceIDNone;
    Rectf m_Bounds;
    int m_Anchor = 0;
    bool m_PixelCorrect = false;
    float m_WrapWidth = 0.0f;
    int m_Alignment = 0;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    bool m_RichText = false;
    int m_FontSize = 0;
    float m_PixelsPerPoint = 1.0f;
    int m_FontStyle = 0;
    ColorRGBA32 m_Color;
    dynamic_array<char16_t> m_Text;
    dynamic_array<Vector2f> m_CursorPositions;
    int m_LastUsedFrame = 0;
};
