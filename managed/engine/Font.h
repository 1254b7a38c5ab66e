#pragma once

#include <cstdint>

#include "Runtime/core/log/ValueContract.h"
#include "managed/engine/Material.h"
#include "managed/engine/Object.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/String.h"

// Fonts as scripts see them: creation from installed typefaces, character
// requests into the font texture, per-character metrics, and the notice that
// a dynamic font's texture was rebuilt (the engine calls
// InvokeTextureRebuilt_Internal by name).
namespace DazazEngine
{
enum class FontStyle : int32_t
{
    Normal = 0,
    Bold = 1,
    Italic = 2,
    BoldAndItalic = 3,
};
void DefineClass(ro2ded::ClassBuilder<FontStyle>& c);

// One character's metrics, as the engine fills it (52 bytes in arrays).
// One glyph: its image in the font texture (uv), its quad relative to the
// pen (vert: x the left edge, y the top, a negative height for a glyph that
// extends downwards) and the pen's advance. A flipped image is stored
// rotated, so two of its corners swap roles.
struct CharacterInfo
{
    int32_t index;
    Rect uv;
    Rect vert;
    float width;
    int32_t size;
    FontStyle style;
    bool flipped;

    // Integer metrics; float to int truncates toward zero, and a NaN or a
    // value beyond int32 (a script may set the fields) saturates.
    int32_t CharacterInfoGetAdvance() const { return SaturateToInt32(width); }
    void CharacterInfoSetAdvance(int32_t v) { width = float(v); }
    int32_t CharacterInfoGetVertWidth() const { return SaturateToInt32(vert.m_Width); }
    void CharacterInfoSetVertWidth(int32_t v) { vert.m_Width = float(v); }
    int32_t CharacterInfoGetVertHeight() const { return SaturateToInt32(-vert.m_Height); }
    void CharacterInfoSetVertHeight(int32_t v)
    {
        const float before = vert.m_Height;
        vert.m_Height = -float(v);
        vert.m_YMin += before - vert.m_Height;
    }
    int32_t CharacterInfoGetVertLeft() const { return SaturateToInt32(vert.m_XMin); }
    // Moves the quad: the width stays.
    void CharacterInfoSetVertLeft(int32_t v) { vert.m_XMin = float(v); }
    int32_t CharacterInfoGetMinY() const { return SaturateToInt32(vert.m_YMin + vert.m_Height); }
    void CharacterInfoSetMinY(int32_t v) { vert.m_Height = float(v) - vert.m_YMin; }
    int32_t CharacterInfoGetMaxY() const { return SaturateToInt32(vert.m_YMin); }
    void CharacterInfoSetMaxY(int32_t v)
    {
        const float before = vert.m_YMin;
        vert.m_YMin = float(v);
        vert.m_Height += before - vert.m_YMin;
    }
    int32_t CharacterInfoGetMinX() const { return SaturateToInt32(vert.m_XMin); }
    // Keeps the right edge.
    void CharacterInfoSetMinX(int32_t v)
    {
        const float before = vert.m_XMin;
        vert.m_XMin = float(v);
        vert.m_Width += before - vert.m_XMin;
    }
    int32_t CharacterInfoGetMaxX() const { return SaturateToInt32(vert.m_XMin + vert.m_Width); }
    void CharacterInfoSetMaxX(int32_t v) { vert.m_Width = float(v) - vert.m_XMin; }

    // Corners of the stored texture rectangle, whatever flipped says; each
    // setter keeps the opposite corner.
    Vector2 CharacterInfoGetStoredUvBottomLeft() const { return {uv.m_XMin, uv.m_YMin}; }
    void CharacterInfoSetStoredUvBottomLeft(Vector2 p);
    Vector2 CharacterInfoGetStoredUvBottomRight() const { return {uv.m_XMin + uv.m_Width, uv.m_YMin}; }
    void CharacterInfoSetStoredUvBottomRight(Vector2 p);
    Vector2 CharacterInfoGetStoredUvTopRight() const { return {uv.m_XMin + uv.m_Width, uv.m_YMin + uv.m_Height}; }
    void CharacterInfoSetStoredUvTopRight(Vector2 p);
    Vector2 CharacterInfoGetStoredUvTopLeft() const { return {uv.m_XMin, uv.m_YMin + uv.m_Height}; }
    void CharacterInfoSetStoredUvTopLeft(Vector2 p);
    // Corners of the glyph as displayed.
    Vector2 CharacterInfoGetUvBottomLeft() const { return CharacterInfoGetStoredUvBottomLeft(); }
    void CharacterInfoSetUvBottomLeft(Vector2 p) { CharacterInfoSetStoredUvBottomLeft(p); }
    Vector2 CharacterInfoGetUvBottomRight() const
    {
        return flipped ? CharacterInfoGetStoredUvTopLeft() : CharacterInfoGetStoredUvBottomRight();
    }
    void CharacterInfoSetUvBottomRight(Vector2 p)
    {
        if (flipped)
            CharacterInfoSetStoredUvTopLeft(p);
        else
            CharacterInfoSetStoredUvBottomRight(p);
    }
    Vector2 CharacterInfoGetUvTopRight() const { return CharacterInfoGetStoredUvTopRight(); }
    void CharacterInfoSetUvTopRight(Vector2 p) { CharacterInfoSetStoredUvTopRight(p); }
    Vector2 CharacterInfoGetUvTopLeft() const
    {
        return flipped ? CharacterInfoGetStoredUvBottomRight() : CharacterInfoGetStoredUvTopLeft();
    }
    void CharacterInfoSetUvTopLeft(Vector2 p)
    {
        if (flipped)
            CharacterInfoSetStoredUvBottomRight(p);
        else
            CharacterInfoSetStoredUvTopLeft(p);
    }

    static void DefineClass(ro2ded::ClassBuilder<CharacterInfo>& c);
};
static_assert(sizeof(CharacterInfo) == 52, "a character record is 52 bytes");

struct Font : Object
{
    struct FontRebuildCallback : ro2ded::DelegateType<FontRebuildCallback, void()>
    {
        static void DefineClass(ro2ded::ClassBuilder<FontRebuildCallback>& c);
    };
    struct TextureRebuiltHandler : ro2ded::DelegateType<TextureRebuiltHandler, void(Font*)>
    {
        static void DefineClass(ro2ded::ClassBuilder<TextureRebuiltHandler>& c);
    };

    FontRebuildCallback* m_RebuildCallback = nullptr;

    static inline TextureRebuiltHandler* textureRebuilt = nullptr;

    // A font without a name.
    Font();
    explicit Font(System::String* name);
    // Dynamic, over the named typefaces.
    Font(System::ArrayOf<System::String*>* names, int32_t size);

    static System::ArrayOf<System::String*>* GetOSInstalledFontNames();
    static Font* FontCreateFromSystemFont(System::String* name, int32_t size);
    static Font* FontCreateFromSystemFont(System::ArrayOf<System::String*>* names, int32_t size);
    static void FontAddTextureRebuilt(TextureRebuiltHandler* handler);
    static void FontRemoveTextureRebuilt(TextureRebuiltHandler* handler);
    // Called by the engine after it rebuilt a dynamic font's texture.
    static void InvokeTextureRebuilt_Internal(Font* font);
    static int32_t FontMaxVertexCount(System::String* text);

    Material* get_material();
    void set_material(Material* value);
    System::ArrayOf<System::String*>* get_fontNames();
    void set_fontNames(System::ArrayOf<System::String*>* value);
    System::ArrayOf<CharacterInfo>* get_characterInfo();
    void set_characterInfo(System::ArrayOf<CharacterInfo>* value);
    bool get_dynamic();
    int32_t get_ascent();
    int32_t get_lineHeight();
    int32_t get_fontSize();
    bool HasCharacter(char16_t c);

    void RequestCharactersInTexture(System::String* characters, int32_t size, FontStyle style);
    void RequestCharactersInTexture(System::String* characters, int32_t size)
    {
        RequestCharactersInTexture(characters, size, FontStyle::Normal);
    }
    void RequestCharactersInTexture(System::String* characters)
    {
        RequestCharactersInTexture(characters, 0, FontStyle::Normal);
    }
    bool GetCharacterInfo(char16_t ch, CharacterInfo& info, int32_t size, FontStyle style);
    bool GetCharacterInfo(char16_t ch, CharacterInfo& info, int32_t size)
    {
        return GetCharacterInfo(ch, info, size, FontStyle::Normal);
    }
    bool GetCharacterInfo(char16_t ch, CharacterInfo& info) { return GetCharacterInfo(ch, info, 0, FontStyle::Normal); }

    static void DefineClass(ro2ded::ClassBuilder<Font>& c);
};
} // namespace DazazEngine
