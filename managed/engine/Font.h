#pragma once

#include <cstdint>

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
struct CharacterInfo
{
    int32_t index;
    Rect uv;
    Rect vert;
    float advance;
    int32_t size;
    FontStyle style;
    bool flipped;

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
