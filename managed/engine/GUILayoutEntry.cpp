/*
 * Implements the basic layout entry: a record of size limits, stretch factors and a style that
 * later receives its final rectangle. Make builds one in a fixed order: the limits first, then the
 * style, which sets the stretch factors, and last any options, which can change both. The
 * rectangle stays zero until the horizontal and vertical setters fill it in, one axis each.
 * DefineClass puts most of these steps in virtual slots, so derived entries can replace them.
 */
#include "managed/engine/GUILayoutEntry.h"

#include <string>

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/GUILayoutUtility.h"
#include "managed/engine/GUIStyleState.h"
#include "managed/engine/RectOffset.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
// A null style is replaced by the none style here. The overload with options passes the style on
// unchanged, so its callers must supply one.
GUILayoutEntry* GUILayoutEntry::Make(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style)
{
    auto* entry = ro2ded::New<GUILayoutEntry>();
    entry->Init(minWidth, maxWidth, minHeight, maxHeight, style != nullptr ? style : GUIStyle::get_none());
    return entry;
}

GUILayoutEntry* GUILayoutEntry::Make(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style,
                                     System::ArrayOf<GUILayoutOption*>* options)
{
    auto* entry = ro2ded::New<GUILayoutEntry>();
    entry->Init(minWidth, maxWidth, minHeight, maxHeight, style);
    // Must follow Init, which would otherwise overwrite the limits and stretch factors set by the
    // options.
    entry->ApplyOptions(options);
    return entry;
}

void GUILayoutEntry::Init(float minW, float maxW, float minH, float maxH, GUIStyle* style)
{
    rect = Rect{0.0f, 0.0f, 0.0f, 0.0f};
    m_Style = GUIStyle::get_none();
    minWidth = minW;
    maxWidth = maxW;
    minHeight = minH;
    maxHeight = maxH;
    // Comes last so that an override of ApplyStyleSettings finds the limits already in place.
    set_style(style);
}

void GUILayoutEntry::set_style(GUIStyle* value)
{
    m_Style = value;
    ApplyStyleSettings(value);
}

bool GUILayoutEntry::IsSpace() const
{
    // Compares identity, so a different style with equal settings is not a space. The null test
    // keeps an entry without a style from matching while s_SpaceStyle is itself null.
    return m_Style != nullptr && m_Style == GUILayoutUtility::s_SpaceStyle;
}

RectOffset* GUILayoutEntry::MarginImpl()
{
    return ro2ded::NullCheck(m_Style)->get_margin();
}

// Touches only the horizontal half of the rectangle, so widths can be settled before heights
// without disturbing them.
void GUILayoutEntry::SetHorizontalImpl(float x, float width)
{
    rect.m_XMin = x;
    rect.m_Width = width;
}

void GUILayoutEntry::SetVerticalImpl(float y, float height)
{
    rect.m_YMin = y;
    rect.m_Height = height;
}

void GUILayoutEntry::ApplyStyleSettingsImpl(GUIStyle* style)
{
    ro2ded::NullCheck(style);
    // A fixed size beats stretching: fixedWidth 120 with stretchWidth on gives 0, while fixedWidth
    // 0 with stretchWidth on gives 1.
    stretchWidth = style->get_fixedWidth() == 0.0f && style->get_stretchWidth() ? 1 : 0;
    stretchHeight = style->get_fixedHeight() == 0.0f && style->get_stretchHeight() ? 1 : 0;
    m_Style = style;
}

void GUILayoutEntry::ApplyOptionsImpl(System::ArrayOf<GUILayoutOption*>* options)
{
    if (options == nullptr)
        return;
    // The options work on this local copy of the six values, not on the entry itself.
    GUILayoutLimits limits{minWidth, maxWidth, minHeight, maxHeight, stretchWidth, stretchHeight};
    // Options before a failing one stay applied.
    struct WriteBack
    {
        GUILayoutEntry* entry;
        // A reference, so the destructor sees the changed values. limits is declared before
        // writeBack and is therefore destroyed after it.
        GUILayoutLimits& limits;
        // Runs on a normal return and also while an exception unwinds. If the second of two
        // options throws, the change made by the first still reaches the entry.
        ~WriteBack()
        {
            entry->minWidth = limits.minWidth;
            entry->maxWidth = limits.maxWidth;
            entry->minHeight = limits.minHeight;
            entry->maxHeight = limits.maxHeight;
            entry->stretchWidth = limits.stretchWidth;
            entry->stretchHeight = limits.stretchHeight;
        }
    } writeBack{this, limits};
    limits.ApplyOptions(options);
}

System::String* GUILayoutEntry::EntryToString()
{
    // A negative indent is cut to 0, since casting it to size_t would ask for a huge string.
    std::string indent(static_cast<size_t>(s_Indent > 0 ? s_Indent : 0), ' ');
    System::String* styleName = m_Style != nullptr ? m_Style->get_name() : nullptr;
    auto* args = System::ArrayOf<System::Object*>::New(12);
    System::Object** a = args->Data();
    // A missing style prints NULL, while a style without a name prints as empty text, so the two
    // can be told apart.
    a[0] = m_Style != nullptr ? static_cast<System::Object*>(styleName != nullptr ? styleName : System::String::New(""))
                              : static_cast<System::Object*>(System::String::New("NULL"));
    // Uses the object's runtime class, so a derived entry prints its own class name.
    a[1] = System::String::New(ro2ded::GetObjectClass(this)->name);
    a[2] = ro2ded::Box(rect.m_XMin);
    // The rectangle stores a width, so the right edge is computed: x 10 and width 100 print as
    // 10-110.
    a[3] = ro2ded::Box(rect.m_XMin + rect.m_Width);
    a[4] = ro2ded::Box(rect.m_YMin);
    a[5] = ro2ded::Box(rect.m_YMin + rect.m_Height);
    a[6] = ro2ded::Box(minWidth);
    a[7] = ro2ded::Box(maxWidth);
    a[8] = System::String::New(stretchWidth != 0 ? "+" : "");
    a[9] = ro2ded::Box(minHeight);
    a[10] = ro2ded::Box(maxHeight);
    a[11] = System::String::New(stretchHeight != 0 ? "+" : "");
    // The placeholders 0 to 11 match the twelve array slots by index; adding or moving a value
    // means changing both together.
    System::String* text =
        EngineFormatString(System::String::New("{0} {1} {2}-{3}, {4}-{5}   -   W: {6}-{7}{8}, H: {9}-{10}{11}"), args);
    return System::String::New(indent + text->ToUtf8());
}

void GUILayoutEntry::DefineClass(ro2ded::ClassBuilder<GUILayoutEntry>& c)
{
    // The slot constants tie each name to its place in the virtual table. Both Calc slots hold
    // CalcNothing, and EntryToString takes over the ToString slot despite its different name.
    c.Name(kEngineAssembly, kEngineNamespace, "GUILayoutEntry")
        .Field("minWidth", &GUILayoutEntry::minWidth)
        .Field("maxWidth", &GUILayoutEntry::maxWidth)
        .Field("minHeight", &GUILayoutEntry::minHeight)
        .Field("maxHeight", &GUILayoutEntry::maxHeight)
        .Field("rect", &GUILayoutEntry::rect)
        .Field("stretchWidth", &GUILayoutEntry::stretchWidth)
        .Field("stretchHeight", &GUILayoutEntry::stretchHeight)
        .Field("m_Style", &GUILayoutEntry::m_Style, ro2ded::kFieldPrivate)
        .Method("get_style", &GUILayoutEntry::get_style)
        .Method("set_style", &GUILayoutEntry::set_style)
        .Virtual("get_margin", get_marginSlot, &GUILayoutEntry::MarginImpl)
        .Virtual("CalcWidth", CalcWidthSlot, &GUILayoutEntry::CalcNothing)
        .Virtual("CalcHeight", CalcHeightSlot, &GUILayoutEntry::CalcNothing)
        .Virtual("SetHorizontal", SetHorizontalSlot, &GUILayoutEntry::SetHorizontalImpl)
        .Virtual("SetVertical", SetVerticalSlot, &GUILayoutEntry::SetVerticalImpl)
        .Virtual("ApplyStyleSettings", ApplyStyleSettingsSlot, &GUILayoutEntry::ApplyStyleSettingsImpl)
        .Virtual("ApplyOptions", ApplyOptionsSlot, &GUILayoutEntry::ApplyOptionsImpl)
        .Override(System::Object::ToStringSlot, &GUILayoutEntry::EntryToString);
}
} // namespace DazazEngine
