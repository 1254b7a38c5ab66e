#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/Font.h"
#include "managed/engine/Material.h"
#include "managed/engine/Texture.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/String.h"

struct BitmapFontData;
struct FontSymbol;
struct UIAtlas;
struct UISpriteData;

// The toolkit's font asset: a bitmap glyph table over a texture (its own
// material's or a sprite of an atlas), or an engine font rendered on demand.
// A font may hand everything to a replacement, carries symbols, and names a
// font whose symbols accompany dynamic text. Changes reach every active
// label that draws with a related font.
struct UIFont : DazazEngine::MonoBehaviour
{
    DazazEngine::Material* mMaterial = nullptr;
    DazazEngine::Rect mUVRect{0.0f, 0.0f, 1.0f, 1.0f};
    BitmapFontData* mFontData = nullptr;
    UIAtlas* mAtlas = nullptr;
    UIFont* mReplacement = nullptr;
    UIFont* mSymbolFont = nullptr;
    System::Collections::Generic::List<FontSymbol*>* mSymbols = nullptr;
    DazazEngine::Font* mDynamicFont = nullptr;
    int32_t mDynamicFontSize = 16;
    int32_t mDynamicFontStyle = 0;
    UISpriteData* mSprite = nullptr;
    int32_t mPremultiplied = -1;
    int32_t mPacked = -1;

    UIFont();

    // The last font of the replacement chain; a chain that loops back ends
    // at the font before the repeat.
    UIFont* FinalFont();

    BitmapFontData* get_fontData();
    void set_fontData(BitmapFontData* value);
    int32_t get_textureWidth();
    void set_textureWidth(int32_t value);
    int32_t get_textureHeight();
    void set_textureHeight(int32_t value);
    bool get_hasSymbols();
    System::Collections::Generic::List<FontSymbol*>* get_symbols();
    UIAtlas* get_atlas();
    void set_atlas(UIAtlas* value);
    DazazEngine::Material* get_material();
    void set_material(DazazEngine::Material* value);
    bool get_premultipliedAlpha() { return get_premultipliedAlphaShader(); }
    bool get_premultipliedAlphaShader();
    bool get_packedFontShader();
    DazazEngine::Texture2D* get_texture();
    DazazEngine::Rect get_uvRect();
    void set_uvRect(DazazEngine::Rect value);
    System::String* get_spriteName();
    void set_spriteName(System::String* value);
    bool get_isValid();
    int32_t get_size() { return get_defaultSize(); }
    void set_size(int32_t value) { set_defaultSize(value); }
    int32_t get_defaultSize();
    void set_defaultSize(int32_t value);
    UISpriteData* get_sprite();
    UIFont* get_replacement() { return mReplacement; }
    void set_replacement(UIFont* value);
    UIFont* get_symbolFont() { return mSymbolFont; }
    void set_symbolFont(UIFont* value);
    bool get_isDynamic();
    DazazEngine::Font* get_dynamicFont();
    void set_dynamicFont(DazazEngine::Font* value);
    int32_t get_dynamicFontStyle();
    void set_dynamicFontStyle(int32_t value);
    DazazEngine::Texture* get_dynamicTexture();

    void TrimGlyphs();
    bool RefersTo(UIFont* font);
    static bool AreRelated(UIFont* a, UIFont* b);
    void MarkAsChanged();
    void UpdateUVRect();
    FontSymbol* GetSymbol(System::String* sequence, bool createIfMissing);
    FontSymbol* MatchSymbol(System::String* text, int32_t offset, int32_t textLength);
    void AddSymbol(System::String* sequence, System::String* spriteName);
    void RemoveSymbol(System::String* sequence);
    void RenameSymbol(System::String* before, System::String* after);
    bool UsesSprite(System::String* name);

    static void DefineClass(ro2ded::ClassBuilder<UIFont>& c);

private:
    void MarkSymbolsChanged();
    void NotifyLabels();
    bool ShaderNameHas(const char* marker);
};
