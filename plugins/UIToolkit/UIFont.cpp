/*
 * Implements a font that is backed by an atlas sprite, by its own material or by a dynamic font,
 * or that merely stands in for another font through mReplacement. Most accessors first go to the
 * end of the replacement chain with FinalFont and read or write there. The sprite, UV rectangle
 * and shader answers are worked out when first needed and kept; changes go through MarkAsChanged,
 * which drops the sprite, refreshes related labels and resets the symbols. Setters therefore store
 * the new value first and notify afterwards.
 */
#include "plugins/UIToolkit/UIFont.h"

#include <algorithm>
#include <vector>

#include "managed/engine/Mathf.h"
#include "managed/engine/Shader.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/BitmapFontData.h"
#include "plugins/UIToolkit/FontSymbol.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Object;
using DazazEngine::Rect;
using SymbolList = System::Collections::Generic::List<FontSymbol*>;

namespace ui_font
{
// Engine objects are tested through ObjectToBool rather than by comparing the pointer with null;
// plain data such as BitmapFontData and UISpriteData is compared directly.
bool Alive(Object* o)
{
    return Object::ObjectToBool(o);
}

// The chain from font through its replacements, each font once: a chain
// that loops back ends before the repeat instead of running forever.
std::vector<UIFont*> Chain(UIFont* font)
{
    std::vector<UIFont*> chain;
    for (UIFont* f = font; f != nullptr;)
    {
        // With A replaced by B and B by A, the chain from A is A, B and the chain from B is B, A.
        if (std::find(chain.begin(), chain.end(), f) != chain.end())
            break;
        chain.push_back(f);
        // A replacement that fails the liveness test ends the chain, and the font before it counts
        // as the last one.
        f = Alive(f->mReplacement) ? f->mReplacement : nullptr;
    }
    return chain;
}
} // namespace ui_font

// A new font owns an empty record and symbol list. The record does not stay guaranteed, since
// set_replacement drops it, which is why the methods below test mFontData for null.
UIFont::UIFont() : mFontData(ro2ded::New<BitmapFontData>()), mSymbols(ro2ded::New<SymbolList>()) {}

UIFont* UIFont::FinalFont()
{
    // Asked for on every glyph and symbol lookup: a font without a
    // replacement answers itself without building the chain.
    if (!ui_font::Alive(mReplacement))
        return this;
    // The chain holds at least this font, so back is valid. In a loop the result depends on the
    // start: for A and B replacing each other, A answers B and B answers A.
    return ui_font::Chain(this).back();
}

BitmapFontData* UIFont::get_fontData()
{
    return FinalFont()->mFontData;
}

void UIFont::set_fontData(BitmapFontData* value)
{
    FinalFont()->mFontData = value;
}

int32_t UIFont::get_textureWidth()
{
    BitmapFontData* d = get_fontData();
    // Without a record the size reads as 1 rather than 0, so it still works as a divisor.
    return d != nullptr ? d->texWidth : 1;
}

void UIFont::set_textureWidth(int32_t value)
{
    if (BitmapFontData* d = get_fontData())
        d->texWidth = value;
}

int32_t UIFont::get_textureHeight()
{
    BitmapFontData* d = get_fontData();
    return d != nullptr ? d->texHeight : 1;
}

void UIFont::set_textureHeight(int32_t value)
{
    if (BitmapFontData* d = get_fontData())
        d->texHeight = value;
}

bool UIFont::get_hasSymbols()
{
    SymbolList* symbols = get_symbols();
    return symbols != nullptr && symbols->get_Count() > 0;
}

SymbolList* UIFont::get_symbols()
{
    return FinalFont()->mSymbols;
}

UIAtlas* UIFont::get_atlas()
{
    return FinalFont()->mAtlas;
}

void UIFont::set_atlas(UIAtlas* value)
{
    UIFont* f = FinalFont();
    if (Object::ObjectEqual(f->mAtlas, value))
        return;
    // -1 means not yet determined; the shader answer belonged to the old atlas or material.
    f->mPremultiplied = -1;
    f->mAtlas = value;
    // mAtlas is already set at this point, because get_sprite searches f->mAtlas. Clearing the
    // atlas leaves the material taken from it in mMaterial.
    if (ui_font::Alive(value))
    {
        f->mMaterial = value->get_atlasMaterial();
        f->get_sprite();
    }
    // Comes last: it forgets the cached sprite, so the next get_sprite looks in the new atlas, and
    // labels refresh with the new state in place.
    f->MarkAsChanged();
}

// Picks the source in a fixed order: the atlas material, then the font's own material, then that
// of the dynamic font, and null if none is alive.
DazazEngine::Material* UIFont::get_material()
{
    UIFont* f = FinalFont();
    if (ui_font::Alive(f->mAtlas))
        return f->mAtlas->get_atlasMaterial();
    if (ui_font::Alive(f->mMaterial))
    {
        if (ui_font::Alive(f->mDynamicFont))
        {
            DazazEngine::Material* fontMaterial = f->mDynamicFont->get_material();
            // A dynamic font draws its glyphs into its own texture, so a custom material is given
            // that texture on each call. Skipped when both are the same material, which already
            // has it.
            if (ui_font::Alive(fontMaterial) && Object::ObjectNotEqual(fontMaterial, f->mMaterial))
                f->mMaterial->MaterialSetMainTexture(fontMaterial->MaterialGetMainTexture());
        }
        return f->mMaterial;
    }
    return ui_font::Alive(f->mDynamicFont) ? f->mDynamicFont->get_material() : nullptr;
}

void UIFont::set_material(DazazEngine::Material* value)
{
    UIFont* f = FinalFont();
    if (Object::ObjectEqual(f->mMaterial, value))
        return;
    f->mPremultiplied = -1;
    f->mMaterial = value;
    f->MarkAsChanged();
}

// False when the material or its shader is missing, so the callers store a plain no in those cases
// as well.
bool UIFont::ShaderNameHas(const char* marker)
{
    DazazEngine::Material* m = get_material();
    if (!ui_font::Alive(m))
        return false;
    DazazEngine::Shader* s = m->get_shader();
    return ui_font::Alive(s) && s->get_name()->Contains(System::String::New(marker));
}

bool UIFont::get_premultipliedAlphaShader()
{
    UIFont* f = FinalFont();
    // With an atlas the answer is the atlas's own and is not cached here; the cache serves fonts
    // that bring their own material.
    if (ui_font::Alive(f->mAtlas))
        return f->mAtlas->get_premultipliedAlpha();
    // -1 stands for unknown, 0 for no and 1 for yes, so the shader name is searched once until a
    // setter puts -1 back.
    if (f->mPremultiplied != -1)
        return f->mPremultiplied == 1;
    f->mPremultiplied = f->ShaderNameHas(uitoolkit::kPremultipliedShaderMarker) ? 1 : 0;
    return f->mPremultiplied == 1;
}

bool UIFont::get_packedFontShader()
{
    UIFont* f = FinalFont();
    // A font drawn from an atlas never counts as packed, and the cached answer is left alone.
    if (ui_font::Alive(f->mAtlas))
        return false;
    if (f->mPacked != -1)
        return f->mPacked == 1;
    f->mPacked = f->ShaderNameHas(uitoolkit::kPackedShaderMarker) ? 1 : 0;
    return f->mPacked == 1;
}

DazazEngine::Texture2D* UIFont::get_texture()
{
    DazazEngine::Material* m = get_material();
    if (!ui_font::Alive(m))
        return nullptr;
    DazazEngine::Texture* t = m->MaterialGetMainTexture();
    // The types are compared for identity, so a texture of another kind, such as a render texture,
    // gives null and the cast below holds.
    if (t == nullptr || t->GetType() != System::Type::Of<DazazEngine::Texture2D>())
        return nullptr;
    return static_cast<DazazEngine::Texture2D*>(t);
}

Rect UIFont::get_uvRect()
{
    UIFont* f = FinalFont();
    // get_sprite must run before mUVRect is read, because finding the sprite is what fills in the
    // rectangle. Without an atlas or sprite the font covers the whole texture, 0 to 1 both ways.
    if (ui_font::Alive(f->mAtlas) && f->get_sprite() != nullptr)
        return f->mUVRect;
    return Rect{0.0f, 0.0f, 1.0f, 1.0f};
}

void UIFont::set_uvRect(Rect value)
{
    UIFont* f = FinalFont();
    // While a sprite exists the rectangle is derived from it by UpdateUVRect, so a value from
    // outside is ignored.
    if (f->get_sprite() != nullptr)
        return;
    const Rect& r = f->mUVRect;
    if (r.m_XMin != value.m_XMin || r.m_YMin != value.m_YMin || r.m_Width != value.m_Width ||
        r.m_Height != value.m_Height)
    {
        f->mUVRect = value;
        f->MarkAsChanged();
    }
}

System::String* UIFont::get_spriteName()
{
    // A font whose record went with an earlier replacement reads as unnamed.
    BitmapFontData* d = get_fontData();
    return d != nullptr ? d->textureName : System::String::Empty();
}

void UIFont::set_spriteName(System::String* value)
{
    UIFont* f = FinalFont();
    BitmapFontData* d = f->mFontData;
    if (d == nullptr || System::String::Equals(d->textureName, value))
        return;
    d->textureName = value;
    // Forgets the cached sprite, without which get_sprite would go on returning the one found
    // under the old name.
    f->MarkAsChanged();
}

bool UIFont::get_isValid()
{
    // Judges this font's own data and does not follow the replacement, unlike most accessors here.
    return ui_font::Alive(mDynamicFont) || (mFontData != nullptr && mFontData->IsValid());
}

int32_t UIFont::get_defaultSize()
{
    UIFont* f = FinalFont();
    // The record's charSize counts only for a bitmap font that has a record; a dynamic font and a
    // font without a record use mDynamicFontSize.
    if (f->get_isDynamic() || f->mFontData == nullptr)
        return f->mDynamicFontSize;
    return f->mFontData->charSize;
}

void UIFont::set_defaultSize(int32_t value)
{
    // Writes the dynamic size only, so a bitmap font with a record goes on reporting its charSize.
    FinalFont()->mDynamicFontSize = value;
}

// Finds the atlas sprite by the record's texture name, then by the font object's own name, and
// keeps it until MarkAsChanged clears it. The first successful search also sets the UV rectangle
// and may trim the glyphs.
UISpriteData* UIFont::get_sprite()
{
    UIFont* f = FinalFont();
    if (f->mSprite != nullptr)
        return f->mSprite;
    System::String* name = f->mFontData != nullptr ? f->mFontData->textureName : nullptr;
    // An empty name also covers an earlier failed search, since the failure branch below erases
    // the name.
    if (!ui_font::Alive(f->mAtlas) || System::String::IsNullOrEmpty(name))
        return nullptr;
    f->mSprite = f->mAtlas->GetSprite(name);
    if (f->mSprite == nullptr)
        f->mSprite = f->mAtlas->GetSprite(f->get_name());
    // UpdateUVRect reads mSprite, so the sprite has to be stored first. On failure the name is
    // cleared, which keeps later calls from searching the atlas again until a new name is set.
    if (f->mSprite != nullptr)
        f->UpdateUVRect();
    else
        f->mFontData->textureName = nullptr;
    f->MarkSymbolsChanged();
    return f->mSprite;
}

void UIFont::set_replacement(UIFont* value)
{
    // A font cannot replace itself; asking for that is taken as removing the replacement.
    UIFont* rep = value == this ? nullptr : value;
    if (Object::ObjectEqual(mReplacement, rep))
        return;
    // If the new replacement points back at this font, its link is cut first, so two fonts cannot
    // end up replacing each other. Longer loops are not cut here; Chain ends them when walking.
    if (rep != nullptr && Object::ObjectEqual(rep->mReplacement, this))
        rep->set_replacement(nullptr);
    // Notifies while the old link still stands, so the fonts of the old chain and the labels
    // related to them are told. The call at the end does the same for the new chain.
    if (mReplacement != nullptr)
        MarkAsChanged();
    mReplacement = rep;
    // A font that stands in for another gives up its own sources. Removing the replacement later
    // does not bring them back.
    if (rep != nullptr)
    {
        mPremultiplied = -1;
        mMaterial = nullptr;
        mFontData = nullptr;
        mDynamicFont = nullptr;
    }
    MarkAsChanged();
}

void UIFont::set_symbolFont(UIFont* value)
{
    UIFont* font = value == this ? nullptr : value;
    // Passing the font itself changes nothing and keeps the current symbol font, whereas null
    // removes it.
    if (value == this || Object::ObjectEqual(mSymbolFont, font))
        return;
    mSymbolFont = font;
    MarkAsChanged();
}

bool UIFont::get_isDynamic()
{
    return ui_font::Alive(FinalFont()->mDynamicFont);
}

DazazEngine::Font* UIFont::get_dynamicFont()
{
    return FinalFont()->mDynamicFont;
}

void UIFont::set_dynamicFont(DazazEngine::Font* value)
{
    UIFont* f = FinalFont();
    if (Object::ObjectEqual(f->mDynamicFont, value))
        return;
    // The stored material went with the old font, so it is cleared, and get_material then falls
    // back to the new font's material. set_material notifies on its own if it changed something,
    // in addition to the call below.
    if (f->mDynamicFont != nullptr)
        f->set_material(nullptr);
    f->mDynamicFont = value;
    f->MarkAsChanged();
}

int32_t UIFont::get_dynamicFontStyle()
{
    return FinalFont()->mDynamicFontStyle;
}

void UIFont::set_dynamicFontStyle(int32_t value)
{
    UIFont* f = FinalFont();
    if (f->mDynamicFontStyle == value)
        return;
    f->mDynamicFontStyle = value;
    f->MarkAsChanged();
}

DazazEngine::Texture* UIFont::get_dynamicTexture()
{
    UIFont* f = FinalFont();
    if (!ui_font::Alive(f->mDynamicFont))
        return nullptr;
    DazazEngine::Material* m = f->mDynamicFont->get_material();
    return ui_font::Alive(m) ? m->MaterialGetMainTexture() : nullptr;
}

// Cuts the glyphs to the part of the sprite that was really packed, after UpdateUVRect has set
// mUVRect to the sprite's full size including its padding.
void UIFont::TrimGlyphs()
{
    if (!ui_font::Alive(mAtlas) || mSprite == nullptr || mFontData == nullptr)
        return;
    DazazEngine::Texture* atlasTexture = mAtlas->get_texture();
    DazazEngine::Texture2D* tex = get_texture();
    if (!ui_font::Alive(atlasTexture) || !ui_font::Alive(tex))
        return;
    const Rect px = UIMath::ConvertToPixels(mUVRect, tex->get_width(), tex->get_height(), true);
    const float sx = static_cast<float>(mSprite->x), sy = static_cast<float>(mSprite->y);
    const float sw = static_cast<float>(mSprite->width), sh = static_cast<float>(mSprite->height);
    using DazazEngine::Mathf;
    // The sprite's edges are taken relative to the padded rectangle. For a sprite at x 12, width
    // 50, left padding 2, the padded rectangle starts at 10, so xMin is 12 - 10 = 2 and xMax is 12
    // + 50 - 10 = 52. Rounding absorbs small errors from the trip through texture coordinates.
    const int32_t xMin = Mathf::MathfRoundToInt(sx - px.m_XMin);
    const int32_t yMin = Mathf::MathfRoundToInt(sy - px.m_YMin);
    const int32_t xMax = Mathf::MathfRoundToInt(sx + sw - px.m_XMin);
    const int32_t yMax = Mathf::MathfRoundToInt(sy + sh - px.m_YMin);
    mFontData->Trim(xMin, yMin, xMax, yMax);
}

bool UIFont::RefersTo(UIFont* font)
{
    if (font == nullptr)
        return false;
    // The chain begins with this font, so a font refers to itself as well as to its replacements.
    for (UIFont* f : ui_font::Chain(this))
    {
        if (f == font)
            return true;
    }
    return false;
}

bool UIFont::AreRelated(UIFont* a, UIFont* b)
{
    if (a == nullptr || b == nullptr)
        return false;
    // Two dynamic fonts also count as related when their first font names are equal, even if
    // neither refers to the other. Both get_dynamicFont results are alive here because
    // get_isDynamic has just tested them.
    if (a->get_isDynamic() && b->get_isDynamic())
    {
        System::ArrayOf<System::String*>* na = a->get_dynamicFont()->get_fontNames();
        System::ArrayOf<System::String*>* nb = b->get_dynamicFont()->get_fontNames();
        if (na != nullptr && nb != nullptr && na->get_Length() > 0 && nb->get_Length() > 0 &&
            System::String::Equals(na->Data()[0], nb->Data()[0]))
            return true;
    }
    return a == b || a->RefersTo(b) || b->RefersTo(a);
}

void UIFont::MarkSymbolsChanged()
{
    if (mSymbols == nullptr)
        return;
    for (int32_t i = 0; i < mSymbols->get_Count(); ++i)
    {
        if (FontSymbol* s = mSymbols->get_Item(i))
            s->MarkAsChanged();
    }
}

// Searches all labels the engine can find, so one change costs a full scan for each font in the
// chain. Disabled labels and those on inactive objects are passed over.
void UIFont::NotifyLabels()
{
    System::ArrayOf<UILabel*>* labels = Object::FindObjectsOfType<UILabel>();
    if (labels == nullptr)
        return;
    for (UILabel* label : *labels)
    {
        if (!ui_font::Alive(label) || !label->get_enabled() || !label->get_gameObject()->get_activeInHierarchy())
            continue;
        UIFont* font = label->get_bitmapFont();
        if (!AreRelated(font, this))
            continue;
        // Assigning the font a label already has would look like no change, so it goes through
        // null first. font was read beforehand because the label has lost it by the second call.
        label->set_bitmapFont(nullptr);
        label->set_bitmapFont(font);
    }
}

void UIFont::MarkAsChanged()
{
    // The replacements first, deepest first, each font once even when the
    // chain loops.
    std::vector<UIFont*> chain = ui_font::Chain(this);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        UIFont* f = *it;
        // Cleared before the labels are told, so a label that asks for the sprite during the
        // refresh gets a new lookup instead of the old one.
        f->mSprite = nullptr;
        f->NotifyLabels();
        f->MarkSymbolsChanged();
    }
}

void UIFont::UpdateUVRect()
{
    if (!ui_font::Alive(mAtlas) || mSprite == nullptr)
        return;
    DazazEngine::Texture* tex = mAtlas->get_texture();
    if (!ui_font::Alive(tex))
        return;
    const UISpriteData* s = mSprite;
    // The rectangle covers the sprite as it was before its transparent border was cut off. With x
    // 12, width 50, left padding 2 and right padding 3, it starts at 10 and is 55 wide.
    const Rect px{static_cast<float>(s->x - s->paddingLeft), static_cast<float>(s->y - s->paddingTop),
                  static_cast<float>(s->width + s->paddingLeft + s->paddingRight),
                  static_cast<float>(s->height + s->paddingTop + s->paddingBottom)};
    mUVRect = UIMath::ConvertToTexCoords(px, tex->get_width(), tex->get_height());
    // Without padding the packed sprite is complete and no glyph needs cutting. TrimGlyphs reads
    // mUVRect, so it has to follow the assignment above.
    if (s->paddingLeft != 0 || s->paddingRight != 0 || s->paddingTop != 0 || s->paddingBottom != 0)
        TrimGlyphs();
}

// Compares the whole sequence and returns the first match. With createIfMissing the result is
// never null, and a new symbol has its sequence set but still needs a sprite name.
FontSymbol* UIFont::GetSymbol(System::String* sequence, bool createIfMissing)
{
    if (mSymbols == nullptr)
        mSymbols = ro2ded::New<SymbolList>();
    for (int32_t i = 0; i < mSymbols->get_Count(); ++i)
    {
        FontSymbol* s = mSymbols->get_Item(i);
        if (s != nullptr && System::String::Equals(s->sequence, sequence))
            return s;
    }
    if (!createIfMissing)
        return nullptr;
    auto* s = ro2ded::New<FontSymbol>();
    s->sequence = sequence;
    mSymbols->Add(s);
    return s;
}

// Finds the symbol that starts exactly at offset, or null. When several fit, the earliest in the
// list wins rather than the longest, so the order of mSymbols matters.
FontSymbol* UIFont::MatchSymbol(System::String* text, int32_t offset, int32_t textLength)
{
    if (text == nullptr || mSymbols == nullptr || offset < 0 || offset >= text->get_Length())
        return nullptr;
    // Never read past the text, whatever length the caller passes.
    textLength = std::min(textLength, text->get_Length());
    const char16_t first = text->GetChars()[offset];
    // A quick way out for ordinary characters. It also means that a symbol can match only if its
    // sequence begins with one of the two prefix characters.
    if (first != uitoolkit::kSymbolPrefixes[0][0] && first != uitoolkit::kSymbolPrefixes[1][0])
        return nullptr;
    // With offset 3 and textLength 10, rest is 7 and a symbol of length 8 is skipped. If
    // textLength is not above offset, rest is zero or negative and no symbol fits.
    const int32_t rest = textLength - offset;
    for (int32_t i = 0; i < mSymbols->get_Count(); ++i)
    {
        FontSymbol* s = mSymbols->get_Item(i);
        if (s == nullptr)
            continue;
        const int32_t len = s->Length();
        if (len == 0 || len > rest)
            continue;
        if (text->View().substr(static_cast<size_t>(offset), static_cast<size_t>(len)) != s->sequence->View())
            continue;
        // Checked last, after the text matches; a symbol that does not validate against the atlas
        // is passed over and the search goes on.
        if (s->Validate(get_atlas()))
            return s;
    }
    return nullptr;
}

void UIFont::AddSymbol(System::String* sequence, System::String* spriteName)
{
    // An existing sequence gets the new sprite name instead of a second entry, so adding twice
    // does not create duplicates.
    GetSymbol(sequence, true)->spriteName = spriteName;
    MarkAsChanged();
}

void UIFont::RemoveSymbol(System::String* sequence)
{
    if (FontSymbol* s = GetSymbol(sequence, false))
        get_symbols()->Remove(s);
    // Notifies even when no such symbol was found.
    MarkAsChanged();
}

void UIFont::RenameSymbol(System::String* before, System::String* after)
{
    if (FontSymbol* s = GetSymbol(before, false))
    {
        s->sequence = after;
        // The stored length belonged to the old sequence, and MatchSymbol relies on Length fitting
        // the text it compares.
        s->length = 0;
    }
    MarkAsChanged();
}

bool UIFont::UsesSprite(System::String* name)
{
    if (System::String::IsNullOrEmpty(name))
        return false;
    // The font's own sprite is checked first, then the sprites of its symbols, both at the end of
    // the replacement chain.
    if (System::String::Equals(name, get_spriteName()))
        return true;
    SymbolList* symbols = get_symbols();
    for (int32_t i = 0; symbols != nullptr && i < symbols->get_Count(); ++i)
    {
        FontSymbol* s = symbols->get_Item(i);
        if (s != nullptr && System::String::Equals(name, s->spriteName))
            return true;
    }
    return false;
}

void UIFont::DefineClass(ro2ded::ClassBuilder<UIFont>& c)
{
    // The fields are registered as private under their C++ names, including the cached values
    // mSprite, mPremultiplied and mPacked. Names and member pointers are paired by hand, so a
    // renamed member needs its string checked as well.
    c.Name(uitoolkit::kAssembly, "", "UIFont")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("mMaterial", &UIFont::mMaterial, ro2ded::kFieldPrivate)
        .Field("mUVRect", &UIFont::mUVRect, ro2ded::kFieldPrivate)
        .Field("mFontData", &UIFont::mFontData, ro2ded::kFieldPrivate)
        .Field("mAtlas", &UIFont::mAtlas, ro2ded::kFieldPrivate)
        .Field("mReplacement", &UIFont::mReplacement, ro2ded::kFieldPrivate)
        .Field("mSymbolFont", &UIFont::mSymbolFont, ro2ded::kFieldPrivate)
        .Field("mSymbols", &UIFont::mSymbols, ro2ded::kFieldPrivate)
        .Field("mDynamicFont", &UIFont::mDynamicFont, ro2ded::kFieldPrivate)
        .Field("mDynamicFontSize", &UIFont::mDynamicFontSize, ro2ded::kFieldPrivate)
        .Field("mDynamicFontStyle", &UIFont::mDynamicFontStyle, ro2ded::kFieldPrivate)
        .Field("mSprite", &UIFont::mSprite, ro2ded::kFieldPrivate)
        .Field("mPremultiplied", &UIFont::mPremultiplied, ro2ded::kFieldPrivate)
        .Field("mPacked", &UIFont::mPacked, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_fontData", &UIFont::get_fontData)
        .Method("set_fontData", &UIFont::set_fontData)
        .Method("get_textureWidth", &UIFont::get_textureWidth)
        .Method("set_textureWidth", &UIFont::set_textureWidth)
        .Method("get_textureHeight", &UIFont::get_textureHeight)
        .Method("set_textureHeight", &UIFont::set_textureHeight)
        .Method("get_hasSymbols", &UIFont::get_hasSymbols)
        .Method("get_symbols", &UIFont::get_symbols)
        .Method("get_atlas", &UIFont::get_atlas)
        .Method("set_atlas", &UIFont::set_atlas)
        .Method("get_material", &UIFont::get_material)
        .Method("set_material", &UIFont::set_material)
        .Method("get_premultipliedAlpha", &UIFont::get_premultipliedAlpha)
        .Method("get_premultipliedAlphaShader", &UIFont::get_premultipliedAlphaShader)
        .Method("get_packedFontShader", &UIFont::get_packedFontShader)
        .Method("get_texture", &UIFont::get_texture)
        .Method("get_uvRect", &UIFont::get_uvRect)
        .Method("set_uvRect", &UIFont::set_uvRect)
        .Method("get_spriteName", &UIFont::get_spriteName)
        .Method("set_spriteName", &UIFont::set_spriteName)
        .Method("get_isValid", &UIFont::get_isValid)
        .Method("get_size", &UIFont::get_size)
        .Method("set_size", &UIFont::set_size)
        .Method("get_defaultSize", &UIFont::get_defaultSize)
        .Method("set_defaultSize", &UIFont::set_defaultSize)
        .Method("get_sprite", &UIFont::get_sprite)
        .Method("get_replacement", &UIFont::get_replacement)
        .Method("set_replacement", &UIFont::set_replacement)
        .Method("get_symbolFont", &UIFont::get_symbolFont)
        .Method("set_symbolFont", &UIFont::set_symbolFont)
        .Method("get_isDynamic", &UIFont::get_isDynamic)
        .Method("get_dynamicFont", &UIFont::get_dynamicFont)
        .Method("set_dynamicFont", &UIFont::set_dynamicFont)
        .Method("get_dynamicFontStyle", &UIFont::get_dynamicFontStyle)
        .Method("set_dynamicFontStyle", &UIFont::set_dynamicFontStyle)
        .Method("get_dynamicTexture", &UIFont::get_dynamicTexture)
        .Method("TrimGlyphs", &UIFont::TrimGlyphs)
        .Method("RefersTo", &UIFont::RefersTo)
        .Method("AreRelated", &UIFont::AreRelated)
        .Method("MarkAsChanged", &UIFont::MarkAsChanged)
        .Method("UpdateUVRect", &UIFont::UpdateUVRect)
        .Method("GetSymbol", &UIFont::GetSymbol)
        .Method("MatchSymbol", &UIFont::MatchSymbol)
        .Method("AddSymbol", &UIFont::AddSymbol)
        .Method("RemoveSymbol", &UIFont::RemoveSymbol)
        .Method("RenameSymbol", &UIFont::RenameSymbol)
        .Method("UsesSprite", &UIFont::UsesSprite);
}
