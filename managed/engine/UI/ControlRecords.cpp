/*
 * Implements the stored settings of UI controls and the bookkeeping that links fonts to the texts
 * drawn with them. The colour, trigger and font records are mostly data: their code supplies
 * defaults, comparison, repair after loading, and registration that also accepts former field
 * names. The tracker keeps a map from font to a set of texts and holds one subscription to the
 * font rebuild event while that map has entries. A rebuild event then goes through the map to each
 * text of that font.
 */
#include "managed/engine/UI/ControlRecords.h"

#include <algorithm>

#include "Runtime/core/log/StoredValueCheck.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/UI/Text.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
namespace control_records_detail
{
// Compares the squared distance over all four channels with a small limit, so no square root is
// needed. One channel off by 0.000005 gives 2.5e-11 and counts as equal; one off by 1/255 gives
// about 1.5e-5 and does not. The relation is not transitive: two steps of 0.000008 each pass,
// while their sum, 0.000016, gives 2.56e-10 and fails. A NaN channel makes the result false.
bool ColorsEqual(Color a, Color b)
{
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 9.9999994e-11f;
}

// Attaches one former stored name to the member defined last.
template <typename T> void FormerName(ro2ded::ClassBuilder<T>& c, Ro2DedObject* (*make)())
{
    c.AddAttribute(&ro2ded::ClassOf<Serialization::FormerlySerializedAsAttribute>, make, true);
}

// FormerName takes a plain function pointer, which cannot carry a string along, so each former
// name needs a function of its own.
#define DAZAZ_FORMER_NAME(Function, Text)                                                                              \
    Ro2DedObject* Function()                                                                                           \
    {                                                                                                                  \
        return ro2ded::New<Serialization::FormerlySerializedAsAttribute>(System::String::New(Text));                   \
    }
// These texts are matched against names in older saved data, so their exact spelling has to stay.
DAZAZ_FORMER_NAME(NormalColor, "normalColor")
DAZAZ_FORMER_NAME(HighlightedColor, "highlightedColor")
DAZAZ_FORMER_NAME(SelectedColor, "m_SelectedColor")
DAZAZ_FORMER_NAME(PressedColor, "pressedColor")
DAZAZ_FORMER_NAME(DisabledColor, "disabledColor")
DAZAZ_FORMER_NAME(FadeDuration, "fadeDuration")
DAZAZ_FORMER_NAME(NormalTrigger, "normalTrigger")
DAZAZ_FORMER_NAME(HighlightedTrigger, "highlightedTrigger")
DAZAZ_FORMER_NAME(SelectedTrigger, "m_SelectedTrigger")
DAZAZ_FORMER_NAME(PressedTrigger, "pressedTrigger")
DAZAZ_FORMER_NAME(DisabledTrigger, "disabledTrigger")
DAZAZ_FORMER_NAME(FontName, "font")
DAZAZ_FORMER_NAME(FontSize, "fontSize")
DAZAZ_FORMER_NAME(FontStyleName, "fontStyle")
DAZAZ_FORMER_NAME(Alignment, "alignment")
DAZAZ_FORMER_NAME(RichText, "richText")
#undef DAZAZ_FORMER_NAME
} // namespace control_records_detail

ColorBlock ColorBlock::get_defaultColorBlock()
{
    // Value initialization zeroes the block first; the multiplier and the duration would stay 0 if
    // they were not set below.
    ColorBlock block{};
    block.m_NormalColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    // The float divisor matters: 245 / 255 in integers would be 0, while here it is about 0.961.
    block.m_HighlightedColor = Color{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1.0f};
    block.m_PressedColor = Color{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1.0f};
    // The same grey as the pressed colour, about 0.784, but with an alpha of about 0.502, so a
    // disabled control looks half transparent.
    block.m_DisabledColor = Color{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 128 / 255.0f};
    block.m_ColorMultiplier = 1.0f;
    block.m_FadeDuration = 0.1f;
    return block;
}

bool ColorBlock::Equals(ColorBlock other) const
{
    using control_records_detail::ColorsEqual;
    // Stops at the first difference. The multiplier and the duration get no tolerance, so values
    // that differ only by rounding make the blocks unequal.
    return ColorsEqual(m_NormalColor, other.m_NormalColor) &&
           ColorsEqual(m_HighlightedColor, other.m_HighlightedColor) &&
           ColorsEqual(m_PressedColor, other.m_PressedColor) && ColorsEqual(m_DisabledColor, other.m_DisabledColor) &&
           m_ColorMultiplier == other.m_ColorMultiplier && m_FadeDuration == other.m_FadeDuration;
}

bool ColorBlock::EqualsObject(System::Object* other) const
{
    // The class has to match exactly before the boxed data is read as a ColorBlock; null and boxes
    // of other types compare unequal.
    if (other == nullptr || other->klass != ro2ded::ClassOf<ColorBlock>())
        return false;
    return Equals(*static_cast<const ColorBlock*>(ro2ded::ValueData(other)));
}

void ColorBlock::DefineClass(ro2ded::ClassBuilder<ColorBlock>& c)
{
    using namespace control_records_detail;
    // Spells out the signature of the typed comparison, which is registered as Equals next to the
    // override that takes an object.
    typedef bool (ColorBlock::*TypedEquals)(ColorBlock) const;
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "ColorBlock")
        .Serializable()
        .Field("m_NormalColor", &ColorBlock::m_NormalColor, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>();
    // Has to come straight after the field it belongs to, since the attribute goes to the member
    // defined last. That is why the chain of calls is broken up here and below.
    FormerName(c, &NormalColor);
    c.Field("m_HighlightedColor", &ColorBlock::m_HighlightedColor, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>();
    FormerName(c, &HighlightedColor);
    // The highlighted colour accepts two former names, so data saved with a separate selected
    // colour loads into this field.
    FormerName(c, &SelectedColor);
    c.Field("m_PressedColor", &ColorBlock::m_PressedColor, ro2ded::kFieldPrivate).MemberAttribute<SerializeField>();
    FormerName(c, &PressedColor);
    c.Field("m_DisabledColor", &ColorBlock::m_DisabledColor, ro2ded::kFieldPrivate).MemberAttribute<SerializeField>();
    FormerName(c, &DisabledColor);
    c.Field("m_ColorMultiplier", &ColorBlock::m_ColorMultiplier, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_FadeDuration", &ColorBlock::m_FadeDuration, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>();
    FormerName(c, &FadeDuration);
    c.Method("get_normalColor", &ColorBlock::get_normalColor)
        .Method("get_highlightedColor", &ColorBlock::get_highlightedColor)
        .Method("get_pressedColor", &ColorBlock::get_pressedColor)
        .Method("get_disabledColor", &ColorBlock::get_disabledColor)
        .Method("get_colorMultiplier", &ColorBlock::get_colorMultiplier)
        .Method("set_colorMultiplier", &ColorBlock::set_colorMultiplier)
        .Method("get_fadeDuration", &ColorBlock::get_fadeDuration)
        .Method("set_fadeDuration", &ColorBlock::set_fadeDuration)
        .Method("get_defaultColorBlock", &ColorBlock::get_defaultColorBlock)
        .Method("Equals", static_cast<TypedEquals>(&ColorBlock::Equals))
        .Override(System::Object::EqualsSlot, &ColorBlock::EqualsObject);
}

// Registers the four trigger names in the same pattern as ColorBlock: each field is followed at
// once by its former names. There is no separate selected trigger, so its stored name is attached
// to the highlighted one.
void AnimationTriggers::DefineClass(ro2ded::ClassBuilder<AnimationTriggers>& c)
{
    using namespace control_records_detail;
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "AnimationTriggers")
        .Serializable()
        .Field("m_NormalTrigger", &AnimationTriggers::m_NormalTrigger, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>();
    FormerName(c, &NormalTrigger);
    c.Field("m_HighlightedTrigger", &AnimationTriggers::m_HighlightedTrigger, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>();
    FormerName(c, &HighlightedTrigger);
    FormerName(c, &SelectedTrigger);
    c.Field("m_PressedTrigger", &AnimationTriggers::m_PressedTrigger, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>();
    FormerName(c, &PressedTrigger);
    c.Field("m_DisabledTrigger", &AnimationTriggers::m_DisabledTrigger, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>();
    FormerName(c, &DisabledTrigger);
    c.Method("get_normalTrigger", &AnimationTriggers::get_normalTrigger)
        .Method("get_highlightedTrigger", &AnimationTriggers::get_highlightedTrigger)
        .Method("get_pressedTrigger", &AnimationTriggers::get_pressedTrigger)
        .Method("get_disabledTrigger", &AnimationTriggers::get_disabledTrigger)
        .Constructor<>();
}

FontData* FontData::get_defaultFontData()
{
    // The constructor leaves the numbers at zero, so the useful defaults are written here. The
    // font itself stays null and is left for the caller to assign.
    auto* data = ro2ded::New<FontData>();
    data->m_FontSize = 14;
    data->m_LineSpacing = 1.0f;
    data->m_FontStyle = FontStyle::Normal;
    data->m_BestFit = false;
    // The defaults already satisfy the order that loading enforces: 10 <= 14 <= 40.
    data->m_MinSize = 10;
    data->m_MaxSize = 40;
    data->m_Alignment = TextAnchor::UpperLeft;
    data->m_HorizontalOverflow = 0;
    data->m_VerticalOverflow = 0;
    data->m_RichText = true;
    data->m_AlignByGeometry = false;
    return data;
}

// Brings loaded sizes into range and order, whatever the stored data held. Afterwards 0 <=
// m_MinSize <= m_FontSize <= m_MaxSize <= kMaxFontSize holds.
void FontData::OnAfterDeserializeImpl()
{
    // The font size goes first because it bounds the other two, and std::clamp requires its lower
    // bound not to exceed its upper one. A stored size of 500 with limits 20 and 40 becomes 300
    // with limits 20 and 300; a size of 14 with limits 20 and 10 becomes 14 for all three.
    m_FontSize = std::clamp(m_FontSize, 0, kMaxFontSize);
    m_MinSize = std::clamp(m_MinSize, 0, m_FontSize);
    m_MaxSize = std::clamp(m_MaxSize, m_FontSize, kMaxFontSize);
    // A spacing that is not finite would place every line of the text at no
    // number.
    m_LineSpacing =
        StoredValueCheck::Finite(StoredValueSite(core::string(), "FontData"), "m_LineSpacing", m_LineSpacing, 1.0f);
}

void FontData::DefineClass(ro2ded::ClassBuilder<FontData>& c)
{
    using namespace control_records_detail;
    // The fields are stored directly, while the receiver interface gives OnAfterDeserializeImpl
    // its chance to correct them after loading. As in the other records, each former name follows
    // the field it belongs to.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "FontData")
        .Serializable()
        .Implements<ISerializationCallbackReceiver>()
        .Field("m_Font", &FontData::m_Font, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>();
    FormerName(c, &FontName);
    c.Field("m_FontSize", &FontData::m_FontSize, ro2ded::kFieldPrivate).MemberAttribute<SerializeField>();
    FormerName(c, &FontSize);
    c.Field("m_FontStyle", &FontData::m_FontStyle, ro2ded::kFieldPrivate).MemberAttribute<SerializeField>();
    FormerName(c, &FontStyleName);
    c.Field("m_BestFit", &FontData::m_BestFit, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_MinSize", &FontData::m_MinSize, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_MaxSize", &FontData::m_MaxSize, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_Alignment", &FontData::m_Alignment, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>();
    FormerName(c, &Alignment);
    c.Field("m_AlignByGeometry", &FontData::m_AlignByGeometry, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_RichText", &FontData::m_RichText, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>();
    FormerName(c, &RichText);
    c.Field("m_HorizontalOverflow", &FontData::m_HorizontalOverflow, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_VerticalOverflow", &FontData::m_VerticalOverflow, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_LineSpacing", &FontData::m_LineSpacing, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Method("get_font", &FontData::get_font)
        .Method("set_font", &FontData::set_font)
        .Method("get_fontSize", &FontData::get_fontSize)
        .Method("set_fontSize", &FontData::set_fontSize)
        .Method("get_fontStyle", &FontData::get_fontStyle)
        .Method("set_fontStyle", &FontData::set_fontStyle)
        .Method("get_bestFit", &FontData::get_bestFit)
        .Method("set_bestFit", &FontData::set_bestFit)
        .Method("get_minSize", &FontData::get_minSize)
        .Method("set_minSize", &FontData::set_minSize)
        .Method("get_maxSize", &FontData::get_maxSize)
        .Method("set_maxSize", &FontData::set_maxSize)
        .Method("get_alignment", &FontData::get_alignment)
        .Method("set_alignment", &FontData::set_alignment)
        .Method("get_alignByGeometry", &FontData::get_alignByGeometry)
        .Method("set_alignByGeometry", &FontData::set_alignByGeometry)
        .Method("get_richText", &FontData::get_richText)
        .Method("set_richText", &FontData::set_richText)
        .Method("get_horizontalOverflow", &FontData::get_horizontalOverflow)
        .Method("set_horizontalOverflow", &FontData::set_horizontalOverflow)
        .Method("get_verticalOverflow", &FontData::get_verticalOverflow)
        .Method("set_verticalOverflow", &FontData::set_verticalOverflow)
        .Method("get_lineSpacing", &FontData::get_lineSpacing)
        .Method("set_lineSpacing", &FontData::set_lineSpacing)
        .Method("get_defaultFontData", &FontData::get_defaultFontData)
        .Override(ISerializationCallbackReceiver::OnBeforeSerializeSlot, &FontData::OnBeforeSerializeImpl)
        .Override(ISerializationCallbackReceiver::OnAfterDeserializeSlot, &FontData::OnAfterDeserializeImpl)
        .Constructor<>();
}

FontUpdateTracker::TrackedMap* FontUpdateTracker::m_Tracked = nullptr;
Font::TextureRebuiltHandler* FontUpdateTracker::s_Handler = nullptr;

FontUpdateTracker::TrackedMap* FontUpdateTracker::Tracked()
{
    // The map and the handler are created together, so testing the map covers both. Code that uses
    // s_Handler has to call this first.
    if (m_Tracked == nullptr)
    {
        m_Tracked = ro2ded::New<TrackedMap>();
        s_Handler = Font::TextureRebuiltHandler::ForNativeFunction(&FontUpdateTracker::RebuildForFont);
    }
    return m_Tracked;
}

// Files the text under the font it has now and subscribes to the rebuild event when the first font
// arrives. Calling it again for the same text and font changes nothing.
void FontUpdateTracker::TrackText(Text* t)
{
    Font* font = t->get_font();
    // A text without a live font has no glyph texture to watch.
    if (!DazazEngine::Object::ObjectToBool(font))
        return;
    TrackedMap* tracked = Tracked();
    TextSet* exists = nullptr;
    if (!tracked->TryGetValue(font, exists))
    {
        // Tested before the new font is added: afterwards the count would be at least 1 and the
        // subscription would not be made.
        if (tracked->get_Count() == 0)
            Font::FontAddTextureRebuilt(s_Handler);
        exists = ro2ded::New<TextSet>();
        tracked->Add(font, exists);
    }
    // The set holds a text once, so one rebuild notifies it once.
    if (!exists->Contains(t))
        exists->Add(t);
}

// Undoes TrackText. The set is found through the text's current font, so this has to run before
// the font is changed; otherwise the text stays filed under the old one.
void FontUpdateTracker::UntrackText(Text* t)
{
    Font* font = t->get_font();
    if (!DazazEngine::Object::ObjectToBool(font))
        return;
    TrackedMap* tracked = Tracked();
    TextSet* texts = nullptr;
    if (!tracked->TryGetValue(font, texts))
        return;
    texts->Remove(t);
    // Empty sets are not kept, so the number of entries equals the number of fonts in use. With
    // two texts on one font and one on another, the subscription ends when the third text is
    // removed.
    if (texts->get_Count() == 0)
    {
        tracked->Remove(font);
        // Removes the same delegate object that was added, which is what lets the event find it.
        if (tracked->get_Count() == 0)
            Font::FontRemoveTextureRebuilt(s_Handler);
    }
}

void FontUpdateTracker::RebuildForFont(Font* f)
{
    TextSet* texts = nullptr;
    // The event also reports fonts that no tracked text uses; those are ignored.
    if (!Tracked()->TryGetValue(f, texts))
        return;
    for (Text* text : *texts)
        text->FontTextureChanged();
}

void FontUpdateTracker::DefineClass(ro2ded::ClassBuilder<FontUpdateTracker>& c)
{
    // Abstract and sealed together describe a class that can be neither instantiated nor derived
    // from, fitting its purely static members.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "FontUpdateTracker")
        .Abstract()
        .Sealed()
        .StaticField("m_Tracked", &FontUpdateTracker::m_Tracked, ro2ded::kFieldPrivate)
        .StaticField("s_Handler", &FontUpdateTracker::s_Handler, ro2ded::kFieldPrivate)
        .Method("TrackText", &FontUpdateTracker::TrackText)
        .Method("UntrackText", &FontUpdateTracker::UntrackText)
        .Method("RebuildForFont", &FontUpdateTracker::RebuildForFont);
}
} // namespace DazazEngine::UI
