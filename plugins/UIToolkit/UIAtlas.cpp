/*
 * Looks up sprites by name in an atlas, follows replacement atlases and makes the users of an
 * atlas reload after a change. Most property access goes to the end of the replacement chain
 * through Resolved, while GetSprite passes the call along link by link. Records live in the
 * sprites list, which is filled from the legacy list on demand when empty; spriteIndices maps
 * names to positions in it and is rebuilt when the entry counts differ or a scan finds a name the
 * map lacks. Swapping the material, pixel size or replacement ends in MarkChanged, which hands
 * sprites, fonts and labels their atlas or font anew. UIAtlasReference stands apart and only
 * reports its atlas to UIToolkitHost.
 */
#include "plugins/UIToolkit/UIAtlas.h"

#include <cmath>

#include "Runtime/core/log/ValueContract.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Random.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Shader.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UISpriteBase.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UIToolkitHost.h"

using DazazEngine::Mathf;
using System::String;

namespace ui_atlas
{
using NameComparison = System::Comparison<UISpriteData*>;
// Created once and kept: the sorts reuse them.
NameComparison* gPlainComparison = nullptr;
NameComparison* gNaturalComparison = nullptr;

// Accepts the ASCII digits only; digits of other scripts are compared as ordinary characters.
bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The digit run from i, parsed as the managed 32-bit parse would (wrapping
// arithmetic here, so long runs cannot overflow).
int32_t ReadNumber(String* s, int32_t& i)
{
    // The index is taken by reference and left on the first character after the run, which is how
    // the caller moves on. For "12a" from 0 the value goes 0, 1, 12 and i ends at 2.
    uint32_t value = 0;
    while (i < s->get_Length() && IsDigit(s->get_Chars(i)))
        value = value * 10u + uint32_t(s->get_Chars(i++) - u'0');
    // Values above 2147483647 turn negative in this cast: 3000000000 becomes -1294967296 and so
    // compares below 1.
    return static_cast<int32_t>(value);
}

int32_t R(float v)
{
    return Mathf::MathfRoundToInt(v);
}
} // namespace ui_atlas

// --- Sprite records ---------------------------------------------------------

UISpriteData::UISpriteData() : name(String::New(uitoolkit::kDefaultSpriteName)) {}

// The trailing underscores keep the parameters apart from the fields of the same name; without
// them each line would assign a parameter to itself.
void UISpriteData::SetRect(int32_t x_, int32_t y_, int32_t width_, int32_t height_)
{
    x = x_;
    y = y_;
    width = width_;
    height = height_;
}

// All four arguments are plain integers, so a caller using the left, right, top, bottom order of
// the fields would compile and mix up the edges.
void UISpriteData::SetPadding(int32_t left, int32_t bottom, int32_t right, int32_t top)
{
    paddingLeft = left;
    paddingBottom = bottom;
    paddingRight = right;
    paddingTop = top;
}

void UISpriteData::SetBorder(int32_t left, int32_t bottom, int32_t right, int32_t top)
{
    borderLeft = left;
    borderBottom = bottom;
    borderRight = right;
    borderTop = top;
}

void UISpriteData::CopyFrom(UISpriteData* source)
{
    // Checked before the first write, so a failing check leaves this record as it was.
    ro2ded::NullCheck(source);
    name = source->name;
    SetRect(source->x, source->y, source->width, source->height);
    // Borders have their own copy function because they can also be taken over alone, leaving
    // name, rectangle and padding untouched.
    CopyBorderFrom(source);
    paddingLeft = source->paddingLeft;
    paddingRight = source->paddingRight;
    paddingTop = source->paddingTop;
    paddingBottom = source->paddingBottom;
}

void UISpriteData::CopyBorderFrom(UISpriteData* source)
{
    ro2ded::NullCheck(source);
    borderLeft = source->borderLeft;
    borderRight = source->borderRight;
    borderTop = source->borderTop;
    borderBottom = source->borderBottom;
}

UIAtlasLegacySprite::UIAtlasLegacySprite() : name(String::New(uitoolkit::kDefaultSpriteName)) {}

// Paddings are fractions here, so even one far below a whole pixel counts, although the upgrade
// may round it to zero.
bool UIAtlasLegacySprite::get_hasPadding()
{
    return paddingLeft != 0.0f || paddingRight != 0.0f || paddingTop != 0.0f || paddingBottom != 0.0f;
}

// --- The atlas ----------------------------------------------------------------

UIAtlas* UIAtlas::Resolved()
{
    // A chain cannot close (a replacement never points back), but a bound
    // keeps a damaged scene from hanging the frame.
    UIAtlas* a = this;
    // The engine's test is used, so a replacement that has been destroyed ends the chain just as a
    // null one does.
    for (int32_t steps = 0; DazazEngine::Object::ObjectToBool(a->replacement) && steps < 1024; ++steps)
        a = a->replacement;
    // If the bound is reached, this is the atlas after 1024 steps, even if it has a replacement of
    // its own.
    return a;
}

DazazEngine::Material* UIAtlas::get_atlasMaterial()
{
    return Resolved()->material;
}

void UIAtlas::set_atlasMaterial(DazazEngine::Material* value)
{
    UIAtlas* a = Resolved();
    if (a->material == nullptr)
    {
        a->premultipliedState = 0;
        a->material = value;
        return;
    }
    // Users are refreshed twice, once with the old material still in place and once with the new
    // one. The state goes back to -1 in between, so that the next get_premultipliedAlpha looks at
    // the new material's shader instead of repeating the old answer.
    a->MarkChanged();
    a->premultipliedState = -1;
    a->material = value;
    a->MarkChanged();
}

bool UIAtlas::get_premultipliedAlpha()
{
    UIAtlas* a = Resolved();
    // -1 means not yet known; 0 and 1 are cached answers. The shader is examined once and the
    // result kept on the resolved atlas, so every atlas that leads there shares it. Without a live
    // material the test is given a null shader.
    if (a->premultipliedState == -1)
    {
        DazazEngine::Material* m = a->material;
        a->premultipliedState =
            UISpriteBase::IsPremultipliedShader(DazazEngine::Object::ObjectToBool(m) ? m->get_shader() : nullptr) ? 1
                                                                                                                  : 0;
    }
    return a->premultipliedState == 1;
}

UIAtlas::SpriteList* UIAtlas::get_spriteRecords()
{
    UIAtlas* a = Resolved();
    // An empty list may mean that the records are still in the legacy format, so they are
    // converted on first access. If that is not possible yet, the empty list is returned and the
    // next call tries again.
    if (a->sprites->get_Count() == 0)
        a->UpgradeLegacySprites();
    return a->sprites;
}

void UIAtlas::set_spriteRecords(SpriteList* value)
{
    // The list object itself is stored, not a copy, so later edits by the caller show up in the
    // atlas. It must not be null, because readers call get_Count on it unchecked.
    Resolved()->sprites = value;
}

DazazEngine::Texture* UIAtlas::get_texture()
{
    DazazEngine::Material* m = Resolved()->material;
    // Null both when there is no live material and when the material has no main texture.
    return DazazEngine::Object::ObjectToBool(m) ? m->MaterialGetMainTexture() : nullptr;
}

float UIAtlas::get_pixelSize()
{
    return Resolved()->pixelSize;
}

void UIAtlas::set_pixelSize(float value)
{
    // NaN is the one value the clamp cannot place; the old size stays.
    if (std::isnan(value))
    {
        ValueContract finite;
        finite.kind = ValueContract::kFinite;
        KeepsContract("UIAtlas.pixelSize", value, finite);
        return;
    }
    UIAtlas* a = Resolved();
    // The comparison below uses the clamped value, so a request that changes nothing skips the
    // costly MarkChanged. With the size already at 0.25, setting 0.1 clamps to 0.25 and stops
    // there.
    const float v = Mathf::MathfClamp(value, 0.25f, 4.0f);
    if (a->pixelSize != v)
    {
        a->pixelSize = v;
        a->MarkChanged();
    }
}

void UIAtlas::set_replacement(UIAtlas* value)
{
    UIAtlas* r = value;
    // An atlas cannot replace itself, so passing it in means "no replacement".
    if (r == this)
        r = nullptr;
    if (replacement == r)
        return;
    // Undoes a direct loop first: if B is already replaced by A and A is now given B, B's link is
    // cleared before A's is set. The nested call also refreshes the users of B.
    if (r != nullptr && r->replacement == this)
        r->set_replacement(nullptr);
    // Must run before the link is overwritten: AreRelated follows the current chain, and users of
    // the old replacement would no longer be found afterwards.
    if (replacement != nullptr)
        MarkChanged();
    replacement = r;
    // Reads go to the replacement from now on, so this atlas drops its own material. Clearing the
    // replacement later does not bring it back.
    if (r != nullptr)
        material = nullptr;
    // The second refresh runs with the new link in place and so reaches the users related through
    // the new chain.
    MarkChanged();
}

// Returns null for a null or empty name, an empty atlas or an unknown name. The usual path is one
// dictionary lookup; the scan at the end is a fallback.
UISpriteData* UIAtlas::GetSprite(String* name)
{
    if (DazazEngine::Object::ObjectToBool(replacement))
        return replacement->GetSprite(name);
    if (String::IsNullOrEmpty(name))
        return nullptr;
    if (sprites->get_Count() == 0)
        UpgradeLegacySprites();
    const int32_t count = sprites->get_Count();
    if (count == 0)
        return nullptr;
    // A cheap sign that records were added or removed since the map was built; it also fills the
    // map on first use.
    if (spriteIndices->get_Count() != count)
        RebuildSpriteIndices();
    int32_t index = 0;
    if (spriteIndices->TryGetValue(name, index))
    {
        // Counts can agree while positions do not. Take records A, null, B: the map holds A at 0
        // and B at 2, two entries. Remove the null record and the list also has two, yet B's
        // stored index 2 is past the end. The rebuild moves B to 1.
        if (index < 0 || index >= sprites->get_Count())
        {
            RebuildSpriteIndices();
            if (!spriteIndices->TryGetValue(name, index))
                return nullptr;
        }
        return sprites->get_Item(index);
    }
    // Reached when the counts agree but the name is missing from the map, as after a record was
    // renamed in place. A hit rebuilds the map so that the next lookup is direct; an unknown name
    // costs the full scan each time.
    for (int32_t i = 0; i < count; ++i)
    {
        UISpriteData* s = sprites->get_Item(i);
        if (s == nullptr || String::IsNullOrEmpty(s->name))
            continue;
        if (String::Equals(s->name, name))
        {
            RebuildSpriteIndices();
            return s;
        }
    }
    return nullptr;
}

void UIAtlas::RebuildSpriteIndices()
{
    // Cleared first, because names that have left the list would otherwise keep their old
    // positions.
    spriteIndices->Clear();
    for (int32_t i = 0; i < sprites->get_Count(); ++i)
    {
        UISpriteData* s = sprites->get_Item(i);
        // The dictionary refuses a null key; such a record is never found.
        if (s != nullptr && s->name != nullptr)
            spriteIndices->set_Item(s->name, i);
    }
}

// An exact sprite name is returned as it is; otherwise the argument acts as a prefix and one of
// the matching names is drawn. A null prefix matches every named record, and null comes back when
// nothing matches.
String* UIAtlas::GetRandomSpriteName(String* prefix)
{
    if (GetSprite(prefix) != nullptr)
        return prefix;
    SpriteList* records = get_spriteRecords();
    System::Collections::Generic::List<String*>* names = ro2ded::New<System::Collections::Generic::List<String*>>();
    for (int32_t i = 0; i < records->get_Count(); ++i)
    {
        UISpriteData* s = records->get_Item(i);
        if (s != nullptr && s->name != nullptr && (prefix == nullptr || s->name->StartsWith(prefix)))
            names->Add(s->name);
    }
    if (names->get_Count() == 0)
        return nullptr;
    // get_Item needs an index below the count, so this relies on the range call leaving out its
    // upper end.
    return names->get_Item(DazazEngine::Random::RandomRangeInteger(0, names->get_Count()));
}

// Builds a new list on each call, in record order, so the caller may change it without affecting
// the atlas.
GrowableList<String*>* UIAtlas::GetSpriteNames()
{
    SpriteList* records = get_spriteRecords();
    auto* names = ro2ded::New<GrowableList<String*>>();
    for (int32_t i = 0; i < records->get_Count(); ++i)
    {
        UISpriteData* s = records->get_Item(i);
        if (s != nullptr && !String::IsNullOrEmpty(s->name))
            names->Add(s->name);
    }
    return names;
}

// Search in two passes. A name equal to the text apart from case wins alone and ends the search;
// otherwise each name containing all the space-separated keywords is listed, in any order and
// ignoring case. "btn blue" finds "Blue_Btn_Large".
GrowableList<String*>* UIAtlas::GetSpriteNamesMatching(String* match)
{
    if (String::IsNullOrEmpty(match))
        return GetSpriteNames();
    SpriteList* records = get_spriteRecords();
    auto* names = ro2ded::New<GrowableList<String*>>();
    for (int32_t i = 0; i < records->get_Count(); ++i)
    {
        UISpriteData* s = records->get_Item(i);
        if (s != nullptr && !String::IsNullOrEmpty(s->name) &&
            String::CompareOrdinal(s->name->ToLowerInvariant(), match->ToLowerInvariant()) == 0)
        {
            names->Add(s->name);
            return names;
        }
    }
    System::ArrayOf<String*>* keywords = match->Split(u' ', System::StringSplitOptions::RemoveEmptyEntries);
    // Lowered once in place, since each keyword is tested against every record below.
    for (int32_t k = 0; k < keywords->get_Length(); ++k)
        keywords->Data()[k] = keywords->Data()[k]->ToLowerInvariant();
    for (int32_t i = 0; i < records->get_Count(); ++i)
    {
        UISpriteData* s = records->get_Item(i);
        if (s == nullptr || String::IsNullOrEmpty(s->name))
            continue;
        String* lower = s->name->ToLowerInvariant();
        // Starts true, so text made of spaces alone, which splits into no keywords, lists every
        // named record.
        bool all = true;
        for (int32_t k = 0; k < keywords->get_Length() && all; ++k)
            all = lower->Contains(keywords->Data()[k]);
        if (all)
            names->Add(s->name);
    }
    return names;
}

int32_t UIAtlas::CompareNames(UISpriteData* a, UISpriteData* b)
{
    String* an = a != nullptr ? a->name : nullptr;
    String* bn = b != nullptr ? b->name : nullptr;
    // A null second name is settled here: equal to another null, otherwise before the first name.
    // A null first name is left to String::Compare, which puts null before any string, so both
    // directions agree.
    if (bn == nullptr)
        return an == nullptr ? 0 : 1;
    return String::Compare(an, bn);
}

// Compares digit runs as numbers and the other characters by their UTF-16 code. "item2" against
// "item10" matches up to the digits, then 2 < 10 gives -1, whereas a plain comparison would put
// "item10" first.
int32_t UIAtlas::CompareNamesNatural(UISpriteData* a, UISpriteData* b)
{
    using namespace ui_atlas;
    String* an = a != nullptr ? a->name : nullptr;
    String* bn = b != nullptr ? b->name : nullptr;
    // The walk below reads characters from both names, so null names go to the plain order, which
    // handles them.
    if (an == nullptr || bn == nullptr)
        return CompareNames(a, b);
    int32_t i = 0, j = 0;
    while (i < an->get_Length() && j < bn->get_Length())
    {
        const char16_t ca = an->get_Chars(i), cb = bn->get_Chars(j);
        if (IsDigit(ca) && IsDigit(cb))
        {
            // Both indices move past their whole run, even when the runs differ in length, as with
            // "1" and "01".
            const int32_t na = ReadNumber(an, i), nb = ReadNumber(bn, j);
            if (na != nb)
                return na < nb ? -1 : 1;
            continue;
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // Reached when one name ends before a difference is found. The plain comparison then decides,
    // for instance "icon" before "icon2", and it also separates names whose numbers are equal but
    // written differently, such as "a1" and "a01".
    return String::Compare(an, bn);
}

void UIAtlas::SortByName()
{
    if (ui_atlas::gPlainComparison == nullptr)
        ui_atlas::gPlainComparison = ui_atlas::NameComparison::Create(&UIAtlas::CompareNames);
    // Sorts this atlas's own list in place; a replacement is not followed.
    sprites->Sort(ui_atlas::gPlainComparison);
}

void UIAtlas::SortByNameNatural()
{
    if (ui_atlas::gNaturalComparison == nullptr)
        ui_atlas::gNaturalComparison = ui_atlas::NameComparison::Create(&UIAtlas::CompareNamesNatural);
    sprites->Sort(ui_atlas::gNaturalComparison);
}

bool UIAtlas::LeadsTo(UIAtlas* atlas)
{
    if (atlas == nullptr)
        return false;
    // Starts at this atlas itself, so an atlas leads to itself. The step bound ends the walk even
    // on a chain that closes on itself.
    UIAtlas* a = this;
    for (int32_t steps = 0; a != nullptr && steps < 1024; ++steps)
    {
        if (a == atlas)
            return true;
        a = DazazEngine::Object::ObjectToBool(a->replacement) ? a->replacement : nullptr;
    }
    return false;
}

// True when one atlas can be reached from the other, in either direction. Two atlases that merely
// share a replacement are not related: with A and B both leading to C, neither walk meets the
// other. A null or destroyed atlas is related to nothing.
bool UIAtlas::AreRelated(UIAtlas* a, UIAtlas* b)
{
    if (!DazazEngine::Object::ObjectToBool(a) || !DazazEngine::Object::ObjectToBool(b))
        return false;
    return a == b || a->LeadsTo(b) || b->LeadsTo(a);
}

void UIAtlas::MarkChanged()
{
    // The replacement refreshes its users first and passes the call down its own chain. Each atlas
    // on the way repeats the three object searches below, so this is too costly to call every
    // frame.
    if (DazazEngine::Object::ObjectToBool(replacement))
        replacement->MarkChanged();
    // Sprites, fonts and labels drop what they cached from the atlas by
    // being handed null and then the same atlas (or font) again.
    System::ArrayOf<UISprite*>* list = DazazEngine::Object::FindObjectsOfType<UISprite>();
    for (int32_t i = 0; list != nullptr && i < list->get_Length(); ++i)
    {
        UISprite* sprite = list->Data()[i];
        if (sprite != nullptr && AreRelated(sprite->get_atlas(), this))
        {
            // Read before the null is set, as the sprite no longer holds the atlas after that.
            UIAtlas* atlas = sprite->get_atlas();
            sprite->set_atlas(nullptr);
            sprite->set_atlas(atlas);
        }
    }
    // Fonts are assets: inactive and unloaded-scene ones count too.
    System::ArrayOf<DazazEngine::Object*>* fonts =
        DazazEngine::Resources::FindObjectsOfTypeAll(System::Type::Of<UIFont>());
    for (int32_t i = 0; fonts != nullptr && i < fonts->get_Length(); ++i)
    {
        UIFont* font = ro2ded::Cast<UIFont>(fonts->Data()[i]);
        if (!DazazEngine::Object::ObjectToBool(font))
            continue;
        UIAtlas* atlas = font->get_atlas();
        if (AreRelated(atlas, this))
        {
            font->set_atlas(nullptr);
            font->set_atlas(atlas);
        }
    }
    // Labels come last, when the fonts they draw with have already been given their atlas again.
    System::ArrayOf<UILabel*>* labels = DazazEngine::Object::FindObjectsOfType<UILabel>();
    for (int32_t i = 0; labels != nullptr && i < labels->get_Length(); ++i)
    {
        UILabel* label = labels->Data()[i];
        if (label == nullptr)
            continue;
        UIFont* font = label->get_bitmapFont();
        if (DazazEngine::Object::ObjectToBool(font) && AreRelated(font->get_atlas(), this))
        {
            label->set_bitmapFont(nullptr);
            label->set_bitmapFont(font);
        }
    }
}

// Converts the legacy records into sprite records and returns true only if this call did so. It
// runs at most once per set of legacy records, because they are cleared at the end.
bool UIAtlas::UpgradeLegacySprites()
{
    using ui_atlas::R;
    if (DazazEngine::Object::ObjectToBool(replacement))
        return replacement->UpgradeLegacySprites();
    // Existing records are never mixed with converted ones. Without a live material nothing is
    // converted and the legacy list stays, so a later call can still do it.
    if (sprites->get_Count() != 0 || legacySprites->get_Count() == 0 || !DazazEngine::Object::ObjectToBool(material))
        return false;
    DazazEngine::Texture* tex = material->MaterialGetMainTexture();
    // 512 stands in for each side when the material has no texture, so that the conversion has a
    // size to work with.
    const int32_t w = DazazEngine::Object::ObjectToBool(tex) ? tex->get_width() : 512;
    const int32_t h = DazazEngine::Object::ObjectToBool(tex) ? tex->get_height() : 512;
    for (int32_t i = 0; i < legacySprites->get_Count(); ++i)
    {
        UIAtlasLegacySprite* old = legacySprites->get_Item(i);
        if (old == nullptr)
            continue;
        DazazEngine::Rect outer = old->outer, inner = old->inner;
        // Records already in pixels are used as they are; texture coordinates have to be scaled
        // first, since everything below works in pixels.
        if (coordinates == Coordinates::TexCoords)
        {
            outer = UIMath::ConvertToPixels(outer, w, h, true);
            inner = UIMath::ConvertToPixels(inner, w, h, true);
        }
        UISpriteData* s = ro2ded::New<UISpriteData>();
        s->name = old->name;
        s->x = R(outer.RectGetXMin());
        s->y = R(outer.RectGetYMin());
        s->width = R(outer.RectGetWidth());
        s->height = R(outer.RectGetHeight());
        // Padding is a fraction of the outer size and is turned into pixels here: 0.125 of a
        // sprite 64 wide gives 8.
        s->paddingLeft = R(old->paddingLeft * outer.RectGetWidth());
        s->paddingRight = R(old->paddingRight * outer.RectGetWidth());
        s->paddingTop = R(old->paddingTop * outer.RectGetHeight());
        s->paddingBottom = R(old->paddingBottom * outer.RectGetHeight());
        // Borders are the gaps between the outer and inner rectangles. With outer x from 10 to 74
        // and inner x from 14 to 68, the left border is 14 - 10 = 4 and the right one 74 - 68 = 6.
        s->borderLeft = R(inner.RectGetXMin() - outer.RectGetXMin());
        s->borderRight = R(outer.RectGetXMax() - inner.RectGetXMax());
        s->borderTop = R(inner.RectGetYMin() - outer.RectGetYMin());
        s->borderBottom = R(outer.RectGetYMax() - inner.RectGetYMax());
        sprites->Add(s);
    }
    // Cleared only after all records are converted; null entries were skipped and are dropped with
    // the rest.
    legacySprites->Clear();
    return true;
}

// --- The loader reference -------------------------------------------------------

void UIAtlasReference::set_atlas(UIAtlas* value)
{
    // Setting the same atlas again must not reach the host, which would otherwise see a needless
    // removal and registration.
    if (atlas == value)
        return;
    // The old atlas is released before the field is overwritten, since the field is the only
    // record here of which one was registered.
    UIToolkitHost::RemoveAtlasUser(atlas, this);
    atlas = value;
    UIToolkitHost::AddAtlasUser(atlas, this);
}

void UIAtlasReference::Awake()
{
    // Registers the atlas already in the field when the component wakes, which set_atlas has not
    // seen. OnDestroy is the counterpart.
    UIToolkitHost::AddAtlasUser(atlas, this);
}

void UIAtlasReference::OnDestroy()
{
    // Releases whatever the field holds at that moment, which set_atlas keeps in step with the
    // last registration.
    UIToolkitHost::RemoveAtlasUser(atlas, this);
}

// --- Class records ----------------------------------------------------------------

void UISpriteData::DefineClass(ro2ded::ClassBuilder<UISpriteData>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UISpriteData")
        .Field("name", &UISpriteData::name)
        .Field("x", &UISpriteData::x)
        .Field("y", &UISpriteData::y)
        .Field("width", &UISpriteData::width)
        .Field("height", &UISpriteData::height)
        .Field("borderLeft", &UISpriteData::borderLeft)
        .Field("borderRight", &UISpriteData::borderRight)
        .Field("borderTop", &UISpriteData::borderTop)
        .Field("borderBottom", &UISpriteData::borderBottom)
        .Field("paddingLeft", &UISpriteData::paddingLeft)
        .Field("paddingRight", &UISpriteData::paddingRight)
        .Field("paddingTop", &UISpriteData::paddingTop)
        .Field("paddingBottom", &UISpriteData::paddingBottom)
        .Constructor<>()
        .Method("get_hasBorder", &UISpriteData::get_hasBorder)
        .Method("get_hasPadding", &UISpriteData::get_hasPadding)
        .Method("SetRect", &UISpriteData::SetRect)
        .Method("SetPadding", &UISpriteData::SetPadding)
        .Method("SetBorder", &UISpriteData::SetBorder)
        .Method("CopyFrom", &UISpriteData::CopyFrom)
        .Method("CopyBorderFrom", &UISpriteData::CopyBorderFrom);
}

void UIAtlasLegacySprite::DefineClass(ro2ded::ClassBuilder<UIAtlasLegacySprite>& c)
{
    // Recorded under the name "LegacySprite" inside UIAtlas, although the C++ type stands on its
    // own.
    c.NestedIn<UIAtlas>("LegacySprite")
        .Parent<System::Object>()
        .Field("name", &UIAtlasLegacySprite::name)
        .Field("outer", &UIAtlasLegacySprite::outer)
        .Field("inner", &UIAtlasLegacySprite::inner)
        .Field("rotated", &UIAtlasLegacySprite::rotated)
        .Field("paddingLeft", &UIAtlasLegacySprite::paddingLeft)
        .Field("paddingRight", &UIAtlasLegacySprite::paddingRight)
        .Field("paddingTop", &UIAtlasLegacySprite::paddingTop)
        .Field("paddingBottom", &UIAtlasLegacySprite::paddingBottom)
        .Constructor<>()
        .Method("get_hasPadding", &UIAtlasLegacySprite::get_hasPadding);
}

void DefineClass(ro2ded::ClassBuilder<UIAtlasCoordinates>& c)
{
    c.NestedIn<UIAtlas>("Coordinates");
    c.Value("Pixels", UIAtlasCoordinates::Pixels);
    c.Value("TexCoords", UIAtlasCoordinates::TexCoords);
}

// The fields are recorded as private although the C++ members are public. GetSpriteNames appears
// twice on purpose: managed code sees two overloads, while the C++ side calls the one with an
// argument GetSpriteNamesMatching. Resolved and the two name comparisons are not recorded, so they
// can be reached from C++ only.
void UIAtlas::DefineClass(ro2ded::ClassBuilder<UIAtlas>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIAtlas")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("material", &UIAtlas::material, ro2ded::kFieldPrivate)
        .Field("sprites", &UIAtlas::sprites, ro2ded::kFieldPrivate)
        .Field("pixelSize", &UIAtlas::pixelSize, ro2ded::kFieldPrivate)
        .Field("replacement", &UIAtlas::replacement, ro2ded::kFieldPrivate)
        .Field("coordinates", &UIAtlas::coordinates, ro2ded::kFieldPrivate)
        .Field("legacySprites", &UIAtlas::legacySprites, ro2ded::kFieldPrivate)
        .Field("premultipliedState", &UIAtlas::premultipliedState, ro2ded::kFieldPrivate)
        .Field("spriteIndices", &UIAtlas::spriteIndices, ro2ded::kFieldPrivate)
        .Method("get_atlasMaterial", &UIAtlas::get_atlasMaterial)
        .Method("set_atlasMaterial", &UIAtlas::set_atlasMaterial)
        .Method("get_premultipliedAlpha", &UIAtlas::get_premultipliedAlpha)
        .Method("get_spriteRecords", &UIAtlas::get_spriteRecords)
        .Method("set_spriteRecords", &UIAtlas::set_spriteRecords)
        .Method("get_texture", &UIAtlas::get_texture)
        .Method("get_pixelSize", &UIAtlas::get_pixelSize)
        .Method("set_pixelSize", &UIAtlas::set_pixelSize)
        .Method("get_replacement", &UIAtlas::get_replacement)
        .Method("set_replacement", &UIAtlas::set_replacement)
        .Method("GetSprite", &UIAtlas::GetSprite)
        .Method("RebuildSpriteIndices", &UIAtlas::RebuildSpriteIndices)
        .Method("GetRandomSpriteName", &UIAtlas::GetRandomSpriteName)
        .Method("GetSpriteNames", &UIAtlas::GetSpriteNames)
        .Method("GetSpriteNames", &UIAtlas::GetSpriteNamesMatching)
        .Method("SortByName", &UIAtlas::SortByName)
        .Method("SortByNameNatural", &UIAtlas::SortByNameNatural)
        .Method("LeadsTo", &UIAtlas::LeadsTo)
        .Method("AreRelated", &UIAtlas::AreRelated)
        .Method("MarkChanged", &UIAtlas::MarkChanged)
        .Method("UpgradeLegacySprites", &UIAtlas::UpgradeLegacySprites);
}

void UIAtlasReference::DefineClass(ro2ded::ClassBuilder<UIAtlasReference>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIAtlasReference")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("atlas", &UIAtlasReference::atlas, ro2ded::kFieldPrivate)
        .Method("get_atlas", &UIAtlasReference::get_atlas)
        .Method("set_atlas", &UIAtlasReference::set_atlas)
        .Method("Awake", &UIAtlasReference::Awake)
        .Method("OnDestroy", &UIAtlasReference::OnDestroy);
}
