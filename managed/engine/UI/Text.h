/*
 * Declares the text element, its state and its layout answers. Font settings live in a separate
 * FontData record and are reached through generated accessors, while the string, the two
 * generators and a quad buffer belong to the element itself. The Impl methods and the small
 * constant ones are placed in base class and ILayoutElement slots by DefineClass.
 */
#pragma once

#include <cstdint>

#include "managed/engine/TextGenerator.h"
#include "managed/engine/UI/ControlRecords.h"
#include "managed/engine/UI/LayoutInterfaces.h"
#include "managed/engine/UI/MaskableGraphic.h"

namespace DazazEngine::UI
{
// The drawn text element: its string laid out by the engine's generator in
// its rect, glyph quads snapped to pixels, and a second generator for sizes.
struct Text : MaskableGraphic
{
    // The accessors go through NullCheck on this pointer, so it must be set before any font
    // property is read or written.
    FontData* m_FontData = FontData::get_defaultFontData();
    System::String* m_Text = System::String::New("");
    // Null until get_cachedTextGenerator is first called; go through that getter, not the field.
    TextGenerator* m_TextCache = nullptr;
    TextGenerator* m_TextCacheForLayout = nullptr;
    // True only while the mesh is being filled, when FontTextureChanged must do nothing.
    bool m_DisableFontTextureRebuiltCallback = false;
    // Holds exactly one quad and is reused for each quad, so its contents last only until the next
    // one is written.
    System::ArrayOf<UIVertex>* m_TempVerts = System::ArrayOf<UIVertex>::New(4);

    Text();

    TextGenerator* get_cachedTextGenerator();
    TextGenerator* get_cachedTextGeneratorForLayout();
    // May return null or a destroyed font, so callers test the result for life before using it.
    Font* get_font() { return ro2ded::NullCheck(m_FontData)->m_Font; }
    void set_font(Font* value);
    System::String* get_text() { return m_Text; }
    void set_text(System::String* value);
    float get_pixelsPerUnit();

// Defines the getter in place and only declares the setter. An entry added here also needs a
// definition in the source file, through the setter macro or by hand.
#define DAZAZ_TEXT_FONT_PROPERTY(Type, Name, Field)                                                                    \
    Type get_##Name()                                                                                                  \
    {                                                                                                                  \
        return ro2ded::NullCheck(m_FontData)->Field;                                                                   \
    }                                                                                                                  \
    void set_##Name(Type value);
    DAZAZ_TEXT_FONT_PROPERTY(bool, supportRichText, m_RichText)
    DAZAZ_TEXT_FONT_PROPERTY(bool, resizeTextForBestFit, m_BestFit)
    DAZAZ_TEXT_FONT_PROPERTY(int32_t, resizeTextMinSize, m_MinSize)
    DAZAZ_TEXT_FONT_PROPERTY(int32_t, resizeTextMaxSize, m_MaxSize)
    DAZAZ_TEXT_FONT_PROPERTY(TextAnchor, alignment, m_Alignment)
    DAZAZ_TEXT_FONT_PROPERTY(bool, alignByGeometry, m_AlignByGeometry)
    DAZAZ_TEXT_FONT_PROPERTY(int32_t, fontSize, m_FontSize)
    DAZAZ_TEXT_FONT_PROPERTY(int32_t, horizontalOverflow, m_HorizontalOverflow)
    DAZAZ_TEXT_FONT_PROPERTY(int32_t, verticalOverflow, m_VerticalOverflow)
    DAZAZ_TEXT_FONT_PROPERTY(float, lineSpacing, m_LineSpacing)
    DAZAZ_TEXT_FONT_PROPERTY(FontStyle, fontStyle, m_FontStyle)
#undef DAZAZ_TEXT_FONT_PROPERTY

    void FontTextureChanged();
    void AssignDefaultFont();
    TextGenerationSettings GetGenerationSettings(Vector2 extents);
    static Vector2 GetTextAnchorPivot(TextAnchor anchor);

    Texture* get_mainTextureImpl();
    void OnEnableImpl();
    void OnDisableImpl();
    void UpdateGeometryImpl();
    void OnPopulateMeshHelperImpl(VertexHelper* toFill);
    // Fills both layout input slots: preferred sizes are worked out when asked for, so nothing is
    // prepared ahead.
    void NoLayoutInput() {}
    // The minimum in both directions, whatever the text: a layout may shrink the element to
    // nothing.
    float ZeroSize()
    {
        return 0.0f;
    }
    // Used for flexible width and height alike, and independent of the text.
    float NoFlexibleSize()
    {
        return -1.0f;
    }
    int32_t ZeroPriority()
    {
        return 0;
    }
    float get_preferredWidthImpl();
    float get_preferredHeightImpl();

    static void DefineClass(ro2ded::ClassBuilder<Text>& c);
};
} // namespace DazazEngine::UI
