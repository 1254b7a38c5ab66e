/*
 * Lays out a string with a text generator and turns the result into glyph quads for a canvas
 * graphic. Setters change the string or the font record and mark vertices, layout or both as
 * dirty. OnPopulateMeshHelperImpl then gathers the settings, runs the generator and converts its
 * positions to canvas units. Preferred sizes use the same settings through a second generator, so
 * measuring does not replace the vertices kept for drawing. Enabling starts the tracking of font
 * texture changes and disabling ends it; FontTextureChanged answers such a change, except while a
 * flag silences it during mesh building.
 */
#include "managed/engine/UI/Text.h"

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Material.h"
#include "managed/engine/Resources.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/Texture.h"
#include "managed/engine/UI/LayoutValueChecks.h"
#include "managed/engine/UI/PropertySetter.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
namespace text_detail
{
// False for null and also for an engine object that was destroyed while its pointer is still held,
// which a plain null test would miss.
bool Alive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}

// Null and a zero-length string count as the same thing, so set_text sees no change in going from
// one to the other.
bool Empty(System::String* s)
{
    return s == nullptr || s->get_Length() == 0;
}

// DefineClass passes the address of this factory, not a ready attribute object.
Ro2DedObject* NewMenu()
{
    return ro2ded::New<ComponentMenuAttribute>(System::String::New("UI/Text"));
}
} // namespace text_detail

Text::Text()
{
    // The mesh is built through the VertexHelper override below, so the base class must not take
    // its legacy path.
    set_useLegacyMeshGeneration(false);
}

// Created on first use and then kept. With 12 characters in m_Text at that moment the generator is
// constructed with 12; null or empty text takes the default constructor. Later text changes reuse
// the same generator.
TextGenerator* Text::get_cachedTextGenerator()
{
    if (m_TextCache == nullptr)
        m_TextCache = m_Text != nullptr && m_Text->get_Length() != 0 ? ro2ded::New<TextGenerator>(m_Text->get_Length())
                                                                     : ro2ded::New<TextGenerator>();
    return m_TextCache;
}

// Kept apart from the drawing generator because the preferred size methods run it with other
// extents.
TextGenerator* Text::get_cachedTextGeneratorForLayout()
{
    if (m_TextCacheForLayout == nullptr)
        m_TextCacheForLayout = ro2ded::New<TextGenerator>();
    return m_TextCacheForLayout;
}

void Text::set_font(Font* value)
{
    // Setting the font already in use returns here, so tracking is not restarted and nothing is
    // marked dirty. The null check also covers the later uses of m_FontData.
    if (DazazEngine::Object::ObjectEqual(ro2ded::NullCheck(m_FontData)->m_Font, value))
        return;
    // Untracking runs while m_Font is still the old font and tracking after the new one is stored.
    // Moving the assignment out from between them would pair one of the calls with the wrong font.
    FontUpdateTracker::UntrackText(this);
    m_FontData->m_Font = value;
    FontUpdateTracker::TrackText(this);
    SetAllDirty();
}

void Text::set_text(System::String* value)
{
    if (text_detail::Empty(value))
    {
        if (text_detail::Empty(m_Text))
            return;
        // A null argument is stored as an empty string, so this setter never puts null in m_Text.
        m_Text = System::String::New("");
        SetVerticesDirty();
        return;
    }
    // Compares content, not pointers: an equal string in another object keeps the one already held
    // and causes no rebuild.
    if (m_Text != nullptr && m_Text->Equals(value))
        return;
    m_Text = value;
    SetVerticesDirty();
    SetLayoutDirty();
}

// Defines the setters that share one pattern: an equal value returns without marking anything, a
// new one is stored and marks both vertices and layout. A setter that needs a check first or marks
// less is written by hand below.
#define DAZAZ_TEXT_FONT_SETTER(Type, Name, Field)                                                                      \
    void Text::set_##Name(Type value)                                                                                  \
    {                                                                                                                  \
        if (ro2ded::ValueEquals(ro2ded::NullCheck(m_FontData)->Field, value))                                          \
            return;                                                                                                    \
        m_FontData->Field = value;                                                                                     \
        SetVerticesDirty();                                                                                            \
        SetLayoutDirty();                                                                                              \
    }
// Each name here needs its declaration from DAZAZ_TEXT_FONT_PROPERTY in the header. That list also
// declares alignByGeometry and lineSpacing, whose setters follow separately.
DAZAZ_TEXT_FONT_SETTER(bool, supportRichText, m_RichText)
DAZAZ_TEXT_FONT_SETTER(bool, resizeTextForBestFit, m_BestFit)
DAZAZ_TEXT_FONT_SETTER(int32_t, resizeTextMinSize, m_MinSize)
DAZAZ_TEXT_FONT_SETTER(int32_t, resizeTextMaxSize, m_MaxSize)
DAZAZ_TEXT_FONT_SETTER(TextAnchor, alignment, m_Alignment)
DAZAZ_TEXT_FONT_SETTER(int32_t, fontSize, m_FontSize)
DAZAZ_TEXT_FONT_SETTER(int32_t, horizontalOverflow, m_HorizontalOverflow)
DAZAZ_TEXT_FONT_SETTER(int32_t, verticalOverflow, m_VerticalOverflow)
DAZAZ_TEXT_FONT_SETTER(FontStyle, fontStyle, m_FontStyle)
#undef DAZAZ_TEXT_FONT_SETTER

// Geometry alignment changes where glyphs sit, not the text's size.
void Text::set_alignByGeometry(bool value)
{
    if (ro2ded::NullCheck(m_FontData)->m_AlignByGeometry == value)
        return;
    m_FontData->m_AlignByGeometry = value;
    SetVerticesDirty();
}

// A spacing that is not finite would put every line after the first at NaN.
void Text::set_lineSpacing(float value)
{
    // Runs before the font record is touched, so a refused value changes neither the spacing nor
    // the dirty state.
    if (!LayoutValueIsFinite(this, "Text.lineSpacing", value))
        return;
    if (ro2ded::NullCheck(m_FontData)->m_LineSpacing == value)
        return;
    m_FontData->m_LineSpacing = value;
    SetVerticesDirty();
    SetLayoutDirty();
}

// The ratio between generator positions and canvas units. It goes into the generation settings as
// the scale, and the results are divided by it again. Without a live canvas it is 1.
float Text::get_pixelsPerUnit()
{
    Canvas* localCanvas = get_canvas();
    if (!text_detail::Alive(localCanvas))
        return 1.0f;
    Font* font = get_font();
    // The canvas scale serves a dynamic font and also a missing one; testing for life first keeps
    // get_dynamic from being called on a dead font.
    if (!text_detail::Alive(font) || font->get_dynamic())
        return localCanvas->get_scaleFactor();
    // Both sizes must be positive: one is the divisor here, and the quotient itself becomes a
    // divisor in the mesh and preferred size code.
    if (m_FontData->m_FontSize <= 0 || font->get_fontSize() <= 0)
        return 1.0f;
    // A fixed font made at size 32 and shown at size 16 gives 2, so its generated positions are
    // later halved.
    return float(font->get_fontSize()) / float(m_FontData->m_FontSize);
}

void Text::FontTextureChanged()
{
    // The flag is set while OnPopulateMeshHelperImpl reads the generator; invalidating it at that
    // point would disturb the vertices being copied.
    if (!text_detail::Alive(this) || m_DisableFontTextureRebuiltCallback)
        return;
    // Done before the activity test, so an inactive text also drops its old result but asks for no
    // rebuild.
    get_cachedTextGenerator()->TextGeneratorInvalidate();
    if (!IsActive())
        return;
    // Inside a running rebuild pass the geometry is updated at once; outside one, marking
    // everything dirty leaves the work to a later pass.
    if (CanvasUpdateRegistry::IsRebuildingGraphics() || CanvasUpdateRegistry::IsRebuildingLayout())
        UpdateGeometry();
    else
        SetAllDirty();
}

void Text::AssignDefaultFont()
{
    // Goes through set_font so that tracking and dirty marking follow the change.
    set_font(Resources::GetBuiltinResource<Font>(System::String::New("Arial.ttf")));
}

// Copies the font record, colour, pivot and scale into one settings value for either generator.
// Callers choose the extents: the drawn rect for the mesh, zero in a direction that is to be
// measured.
TextGenerationSettings Text::GetGenerationSettings(Vector2 extents)
{
    TextGenerationSettings settings{};
    FontData* data = ro2ded::NullCheck(m_FontData);
    Font* font = data->m_Font;
    // Only a live dynamic font receives the requested size and the best fit limits; for other
    // fonts these three fields keep their initial values.
    if (text_detail::Alive(font) && font->get_dynamic())
    {
        settings.fontSize = data->m_FontSize;
        settings.bestFitMinSize = data->m_MinSize;
        settings.bestFitMaxSize = data->m_MaxSize;
    }
    settings.textAnchor = data->m_Alignment;
    settings.geometryAlign = data->m_AlignByGeometry;
    // Callers must divide by the same get_pixelsPerUnit value afterwards, or the text comes out at
    // the wrong size.
    settings.scaleFactor = get_pixelsPerUnit();
    settings.color = get_color();
    settings.font = font;
    settings.pivot = get_rectTransform()->get_pivot();
    settings.richText = data->m_RichText;
    settings.lineSpacing = data->m_LineSpacing;
    settings.fontStyle = data->m_FontStyle;
    settings.bestFit = data->m_BestFit;
    settings.computeBounds = false;
    settings.horizontalMode = data->m_HorizontalOverflow;
    settings.verticalMode = data->m_VerticalOverflow;
    settings.extents = extents;
    settings.keepOutOfBounds = false;
    return settings;
}

// The table runs left to right, then top to bottom, with y at 1 for the top row. Index 5 gives {1,
// 0.5}, the middle of the right edge.
Vector2 Text::GetTextAnchorPivot(TextAnchor anchor)
{
    static const Vector2 kPivots[9] = {{0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.5f}, {0.5f, 0.5f},
                                       {1.0f, 0.5f}, {0.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}};
    const int32_t index = int32_t(anchor);
    // An anchor outside 0 to 8 yields {0, 0}, the same pivot as index 6, instead of reading past
    // the table.
    return index >= 0 && index < 9 ? kPivots[index] : Vector2{0.0f, 0.0f};
}

// The glyph texture comes from the font's material when font, material and texture are all alive.
// Otherwise m_Material is tried, and the base class answers last.
Texture* Text::get_mainTextureImpl()
{
    Font* font = get_font();
    if (text_detail::Alive(font) && text_detail::Alive(font->get_material()) &&
        text_detail::Alive(font->get_material()->MaterialGetMainTexture()))
        return font->get_material()->MaterialGetMainTexture();
    if (text_detail::Alive(m_Material))
        return m_Material->MaterialGetMainTexture();
    return Graphic::get_mainTextureImpl();
}

void Text::OnEnableImpl()
{
    MaskableGraphic::OnEnableImpl();
    // While disabled the text was not tracked and may have missed a texture change, so the old
    // generator result cannot be reused.
    get_cachedTextGenerator()->TextGeneratorInvalidate();
    FontUpdateTracker::TrackText(this);
}

void Text::OnDisableImpl()
{
    // Undoes OnEnableImpl in reverse: tracking stops before the base class is disabled.
    FontUpdateTracker::UntrackText(this);
    MaskableGraphic::OnDisableImpl();
}

void Text::UpdateGeometryImpl()
{
    // Without a live font there are no glyphs to build, so the base update is skipped altogether.
    if (text_detail::Alive(get_font()))
        Graphic::UpdateGeometryImpl();
}

void Text::OnPopulateMeshHelperImpl(VertexHelper* toFill)
{
    // Leaves before the flag below is set, so this return cannot keep the font callback switched
    // off.
    if (!text_detail::Alive(get_font()))
        return;
    // Generating text can make a dynamic font rebuild its texture, and that callback would
    // invalidate the generator in use. The flag has to stay set until the last vertex is read.
    m_DisableFontTextureRebuiltCallback = true;
    const Rect rect = get_rectTransform()->get_rect();
    const TextGenerationSettings settings = GetGenerationSettings(Vector2{rect.m_Width, rect.m_Height});
    TextGenerator* generator = get_cachedTextGenerator();
    generator->TextGeneratorPopulateLogged(m_Text, settings, get_gameObject());
    auto* verts = generator->TextGeneratorGetVerts();
    // Multiplying by this turns generator positions into canvas units; at 2 pixels per unit it is
    // 0.5.
    const float unitsPerPixel = 1.0f / get_pixelsPerUnit();
    // The generator's last quad is never drawn.
    const int32_t vertCount = verts->get_Count() - 4;
    // With no vertices the count above is -4, the loop does not run and this offset stays zero.
    Vector2 roundingOffset{0.0f, 0.0f};
    if (verts->get_Count() > 0)
    {
        // The snap is measured on the first vertex and applied to the whole text, so the spacing
        // between glyphs is kept. If PixelAdjustPoint moves x from 10.3 to 10, each vertex shifts
        // by -0.3.
        const Vector3 first = verts->get_Item(0).position;
        const Vector2 r{first.x * unitsPerPixel, first.y * unitsPerPixel};
        const Vector2 adjusted = PixelAdjustPoint(r);
        roundingOffset = Vector2{adjusted.x - r.x, adjusted.y - r.y};
    }
    // Clears even when no quad follows, so emptied text does not leave its former glyphs in the
    // helper.
    toFill->Clear();
    // Compares the squared length, which avoids a square root; the limit matches an offset of
    // about 0.00001 units, below which shifting is skipped.
    const bool shift = roundingOffset.x * roundingOffset.x + roundingOffset.y * roundingOffset.y >= 9.99999944e-11f;
    UIVertex* temp = m_TempVerts->Data();
    for (int32_t i = 0; i < vertCount; ++i)
    {
        // Cycles through 0 to 3 to fill the four-vertex buffer. With 12 generated vertices
        // vertCount is 8, and quads are added at i = 3 and i = 7.
        const int32_t slot = i & 3;
        temp[slot] = verts->get_Item(i);
        temp[slot].position.x *= unitsPerPixel;
        temp[slot].position.y *= unitsPerPixel;
        temp[slot].position.z *= unitsPerPixel;
        // The offset is already in canvas units, so it must be added after the scaling above.
        if (shift)
        {
            temp[slot].position.x += roundingOffset.x;
            temp[slot].position.y += roundingOffset.y;
        }
        if (slot == 3)
            toFill->AddUIVertexQuad(m_TempVerts);
    }
    m_DisableFontTextureRebuiltCallback = false;
}

// Zero extents set no width for the measurement. The result is divided back to canvas units: 200
// at 2 pixels per unit gives 100.
float Text::get_preferredWidthImpl()
{
    const TextGenerationSettings settings = GetGenerationSettings(Vector2{0.0f, 0.0f});
    return get_cachedTextGeneratorForLayout()->TextGeneratorGetPreferredWidth(m_Text, settings) / get_pixelsPerUnit();
}

// Height depends on where lines wrap, so the current pixel-adjusted width is passed in and only
// the vertical extent is zero.
float Text::get_preferredHeightImpl()
{
    const TextGenerationSettings settings = GetGenerationSettings(Vector2{GetPixelAdjustedRect().m_Width, 0.0f});
    return get_cachedTextGeneratorForLayout()->TextGeneratorGetPreferredHeight(m_Text, settings) / get_pixelsPerUnit();
}

// Binds names, fields and virtual slots to the members of this class. NoLayoutInput, ZeroSize and
// NoFlexibleSize each fill two slots, so changing one of them affects both the horizontal and the
// vertical side.
void Text::DefineClass(ro2ded::ClassBuilder<Text>& c)
{
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "Text")
        .Parent<MaskableGraphic>()
        .Implements<ILayoutElement>()
        .Attribute<ComponentMenuAttribute>(&text_detail::NewMenu)
        .Field("m_FontData", &Text::m_FontData, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_Text", &Text::m_Text, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .Field("m_TextCache", &Text::m_TextCache, ro2ded::kFieldPrivate)
        .Field("m_TextCacheForLayout", &Text::m_TextCacheForLayout, ro2ded::kFieldPrivate)
        .Field("m_DisableFontTextureRebuiltCallback", &Text::m_DisableFontTextureRebuiltCallback, ro2ded::kFieldFamily)
        .Field("m_TempVerts", &Text::m_TempVerts, ro2ded::kFieldPrivate)
        .Method("get_cachedTextGenerator", &Text::get_cachedTextGenerator)
        .Method("get_cachedTextGeneratorForLayout", &Text::get_cachedTextGeneratorForLayout)
        .Method("get_font", &Text::get_font)
        .Method("set_font", &Text::set_font)
        .Method("get_text", &Text::get_text)
        .Method("set_text", &Text::set_text)
        .Method("get_pixelsPerUnit", &Text::get_pixelsPerUnit)
        .Method("get_supportRichText", &Text::get_supportRichText)
        .Method("set_supportRichText", &Text::set_supportRichText)
        .Method("get_resizeTextForBestFit", &Text::get_resizeTextForBestFit)
        .Method("set_resizeTextForBestFit", &Text::set_resizeTextForBestFit)
        .Method("get_resizeTextMinSize", &Text::get_resizeTextMinSize)
        .Method("set_resizeTextMinSize", &Text::set_resizeTextMinSize)
        .Method("get_resizeTextMaxSize", &Text::get_resizeTextMaxSize)
        .Method("set_resizeTextMaxSize", &Text::set_resizeTextMaxSize)
        .Method("get_alignment", &Text::get_alignment)
        .Method("set_alignment", &Text::set_alignment)
        .Method("get_alignByGeometry", &Text::get_alignByGeometry)
        .Method("set_alignByGeometry", &Text::set_alignByGeometry)
        .Method("get_fontSize", &Text::get_fontSize)
        .Method("set_fontSize", &Text::set_fontSize)
        .Method("get_horizontalOverflow", &Text::get_horizontalOverflow)
        .Method("set_horizontalOverflow", &Text::set_horizontalOverflow)
        .Method("get_verticalOverflow", &Text::get_verticalOverflow)
        .Method("set_verticalOverflow", &Text::set_verticalOverflow)
        .Method("get_lineSpacing", &Text::get_lineSpacing)
        .Method("set_lineSpacing", &Text::set_lineSpacing)
        .Method("get_fontStyle", &Text::get_fontStyle)
        .Method("set_fontStyle", &Text::set_fontStyle)
        .Method("FontTextureChanged", &Text::FontTextureChanged)
        .Method("AssignDefaultFont", &Text::AssignDefaultFont)
        .Method("GetGenerationSettings", &Text::GetGenerationSettings)
        .Method("GetTextAnchorPivot", &Text::GetTextAnchorPivot)
        .Override(Graphic::get_mainTextureSlot, &Text::get_mainTextureImpl)
        .Override(Graphic::UpdateGeometrySlot, &Text::UpdateGeometryImpl)
        .Override(Graphic::OnPopulateMeshHelperSlot, &Text::OnPopulateMeshHelperImpl)
        .Override(EventSystems::UIBehaviour::OnEnableSlot, &Text::OnEnableImpl)
        .Override(EventSystems::UIBehaviour::OnDisableSlot, &Text::OnDisableImpl)
        .Override(ILayoutElement::CalculateLayoutInputHorizontalSlot, &Text::NoLayoutInput)
        .Override(ILayoutElement::CalculateLayoutInputVerticalSlot, &Text::NoLayoutInput)
        .Override(ILayoutElement::get_minWidthSlot, &Text::ZeroSize)
        .Override(ILayoutElement::get_minHeightSlot, &Text::ZeroSize)
        .Override(ILayoutElement::get_preferredWidthSlot, &Text::get_preferredWidthImpl)
        .Override(ILayoutElement::get_preferredHeightSlot, &Text::get_preferredHeightImpl)
        .Override(ILayoutElement::get_flexibleWidthSlot, &Text::NoFlexibleSize)
        .Override(ILayoutElement::get_flexibleHeightSlot, &Text::NoFlexibleSize)
        .Override(ILayoutElement::get_layoutPrioritySlot, &Text::ZeroPriority);
}
} // namespace DazazEngine::UI
