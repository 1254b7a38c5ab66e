/*
 * Declares the plain records that UI controls store, and a static tracker that tells texts about
 * rebuilt glyph textures. The records expose their fields through simple accessors and register
 * themselves with the managed type system through DefineClass. Range rules for font sizes are
 * applied when a record is loaded, not in the setters. The tracker works through static members
 * alone, so its state is shared by all texts.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Font.h"
#include "managed/engine/TextGenerator.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/HashSet.h"

namespace DazazEngine::UI
{
// Pointers to Text are all this header needs; the source file that calls its methods includes the
// full definition.
struct Text;

// The colours a selectable control fades between, with the fade's length.
struct ColorBlock
{
    Color m_NormalColor;
    Color m_HighlightedColor;
    Color m_PressedColor;
    Color m_DisabledColor;
    // The two numbers have no initializer, so a block declared without braces holds indeterminate
    // values. Start from get_defaultColorBlock or from ColorBlock{}.
    float m_ColorMultiplier;
    float m_FadeDuration;

    Color get_normalColor() const { return m_NormalColor; }
    Color get_highlightedColor() const { return m_HighlightedColor; }
    Color get_pressedColor() const { return m_PressedColor; }
    Color get_disabledColor() const { return m_DisabledColor; }
    float get_colorMultiplier() const { return m_ColorMultiplier; }
    void set_colorMultiplier(float value) { m_ColorMultiplier = value; }
    float get_fadeDuration() const { return m_FadeDuration; }
    void set_fadeDuration(float value) { m_FadeDuration = value; }
    static ColorBlock get_defaultColorBlock();
    // Colours within the engine's colour tolerance, the two numbers exactly.
    bool Equals(ColorBlock other) const;
    // Unboxes the object and defers to the typed comparison; null or another type gives false.
    bool EqualsObject(System::Object* other) const;

    static void DefineClass(ro2ded::ClassBuilder<ColorBlock>& c);
};

// The animator triggers of a selectable's four states.
struct AnimationTriggers : System::Object
{
    // A new record starts with these names; loaded data replaces them.
    System::String* m_NormalTrigger = System::String::New("Normal");
    System::String* m_HighlightedTrigger = System::String::New("Highlighted");
    System::String* m_PressedTrigger = System::String::New("Pressed");
    System::String* m_DisabledTrigger = System::String::New("Disabled");

    System::String* get_normalTrigger() { return m_NormalTrigger; }
    System::String* get_highlightedTrigger() { return m_HighlightedTrigger; }
    System::String* get_pressedTrigger() { return m_PressedTrigger; }
    System::String* get_disabledTrigger() { return m_DisabledTrigger; }

    static void DefineClass(ro2ded::ClassBuilder<AnimationTriggers>& c);
};

// The stored font settings of a text graphic. A record made by its
// constructor is all zero; the defaults come from defaultFontData.
struct FontData : System::Object
{
    // Stored sizes are kept within this.
    static constexpr int32_t kMaxFontSize = 300;

    Font* m_Font = nullptr;
    // Zero until defaults or stored data arrive; get_defaultFontData sets 14.
    int32_t m_FontSize = 0;
    FontStyle m_FontStyle = FontStyle::Normal;
    bool m_BestFit = false;
    // The lower and upper size limits lie on either side of m_FontSize once a record has been
    // loaded.
    int32_t m_MinSize = 0;
    int32_t m_MaxSize = 0;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    bool m_AlignByGeometry = false;
    bool m_RichText = false;
    int32_t m_HorizontalOverflow = 0;
    int32_t m_VerticalOverflow = 0;
    float m_LineSpacing = 0.0f;

    Font* get_font() { return m_Font; }
    void set_font(Font* value) { m_Font = value; }
    int32_t get_fontSize() { return m_FontSize; }
    // Stores the value unclamped, as the two limit setters do. A script can therefore leave the
    // sizes out of order until the next deserialization.
    void set_fontSize(int32_t value) { m_FontSize = value; }
    FontStyle get_fontStyle() { return m_FontStyle; }
    void set_fontStyle(FontStyle value) { m_FontStyle = value; }
    bool get_bestFit() { return m_BestFit; }
    void set_bestFit(bool value) { m_BestFit = value; }
    int32_t get_minSize() { return m_MinSize; }
    void set_minSize(int32_t value) { m_MinSize = value; }
    int32_t get_maxSize() { return m_MaxSize; }
    void set_maxSize(int32_t value) { m_MaxSize = value; }
    TextAnchor get_alignment() { return m_Alignment; }
    void set_alignment(TextAnchor value) { m_Alignment = value; }
    bool get_alignByGeometry() { return m_AlignByGeometry; }
    void set_alignByGeometry(bool value) { m_AlignByGeometry = value; }
    bool get_richText() { return m_RichText; }
    void set_richText(bool value) { m_RichText = value; }
    int32_t get_horizontalOverflow() { return m_HorizontalOverflow; }
    void set_horizontalOverflow(int32_t value) { m_HorizontalOverflow = value; }
    int32_t get_verticalOverflow() { return m_VerticalOverflow; }
    void set_verticalOverflow(int32_t value) { m_VerticalOverflow = value; }
    float get_lineSpacing() { return m_LineSpacing; }
    void set_lineSpacing(float value) { m_LineSpacing = value; }

    static FontData* get_defaultFontData();
    // Nothing to prepare, since the fields are serialized as they stand; the interface still needs
    // both callbacks.
    void OnBeforeSerializeImpl() {}
    void OnAfterDeserializeImpl();

    static void DefineClass(ro2ded::ClassBuilder<FontData>& c);
};

// The texts drawn with each font, told when its glyph texture is rebuilt.
struct FontUpdateTracker : System::Object
{
    typedef System::Collections::Generic::HashSet<Text*> TextSet;
    // A font has an entry while at least one text is tracked for it; the last text to leave takes
    // the entry with it.
    typedef System::Collections::Generic::Dictionary<Font*, TextSet*> TrackedMap;

    static TrackedMap* m_Tracked;
    // The one handler, so that removing it finds it.
    static Font::TextureRebuiltHandler* s_Handler;

    // Creates the map and the handler on first use.
    static TrackedMap* Tracked();
    static void TrackText(Text* t);
    static void UntrackText(Text* t);
    // Passes a rebuilt font on to the texts filed under it, through Text::FontTextureChanged.
    static void RebuildForFont(Font* f);

    static void DefineClass(ro2ded::ClassBuilder<FontUpdateTracker>& c);
};
} // namespace DazazEngine::UI
