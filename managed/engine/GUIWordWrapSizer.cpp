/*
 * Measures word-wrapped content in two passes. The width pass asks the style for the narrowest and
 * widest width of the content; the height pass needs rect.m_Width from placement and asks for the
 * height at that width. In both, a bound of 0 means not given and is measured, while another value
 * stands.
 */
#include "managed/engine/GUIWordWrapSizer.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/GUIStyleState.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"

namespace DazazEngine
{
GUIWordWrapSizer* GUIWordWrapSizer::Make(GUIStyle* style, GUIContent* content,
                                         System::ArrayOf<GUILayoutOption*>* options)
{
    auto* sizer = ro2ded::New<GUIWordWrapSizer>();
    sizer->Init(0.0f, 0.0f, 0.0f, 0.0f, style != nullptr ? style : GUIStyle::get_none());
    sizer->m_Content = GUIContent::GUIContentCopy(content);
    sizer->ApplyOptions(options);
    // Saved apart because the height pass overwrites minHeight and maxHeight; without these
    // copies, a second pass would take its own last measurement for a bound from the options.
    sizer->m_ForcedMinHeight = sizer->minHeight;
    sizer->m_ForcedMaxHeight = sizer->maxHeight;
    return sizer;
}

void GUIWordWrapSizer::WrapCalcWidthImpl()
{
    if (minWidth != 0.0f && maxWidth != 0.0f)
        return;
    float measuredMin = 0.0f, measuredMax = 0.0f;
    get_style()->CalcMinMaxWidth(m_Content, measuredMin, measuredMax);
    if (minWidth == 0.0f)
        minWidth = measuredMin;
    if (maxWidth == 0.0f)
        maxWidth = measuredMax;
}

void GUIWordWrapSizer::WrapCalcHeightImpl()
{
    if (m_ForcedMinHeight != 0.0f && m_ForcedMaxHeight != 0.0f)
        return;
    float h = get_style()->CalcHeight(m_Content, rect.m_Width);
    // With no forced minimum, a forced maximum of 50 and a measured height of 32, the entry ranges
    // from 32 to 50.
    minHeight = m_ForcedMinHeight == 0.0f ? h : m_ForcedMinHeight;
    maxHeight = m_ForcedMaxHeight == 0.0f ? h : m_ForcedMaxHeight;
}

void GUIWordWrapSizer::DefineClass(ro2ded::ClassBuilder<GUIWordWrapSizer>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "GUIWordWrapSizer")
        .Parent<GUILayoutEntry>()
        .Field("m_Content", &GUIWordWrapSizer::m_Content, ro2ded::kFieldPrivate)
        .Field("m_ForcedMinHeight", &GUIWordWrapSizer::m_ForcedMinHeight, ro2ded::kFieldPrivate)
        .Field("m_ForcedMaxHeight", &GUIWordWrapSizer::m_ForcedMaxHeight, ro2ded::kFieldPrivate)
        .Override(GUILayoutEntry::CalcWidthSlot, &GUIWordWrapSizer::WrapCalcWidthImpl)
        .Override(GUILayoutEntry::CalcHeightSlot, &GUIWordWrapSizer::WrapCalcHeightImpl);
}
} // namespace DazazEngine
