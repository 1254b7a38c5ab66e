/*
 * Lays out a grid of equally sized buttons as a single layout entry. In the layout event a sizer
 * is built from the contents, the column count, the button style and the options, and is added to
 * the current top-level group; later events read back the rectangle placed for it. The size of one
 * button is settled first, then multiplied by columns and rows, and the gaps are added, which
 * gives the limits of the whole grid.
 */
#include "managed/engine/GUIGridSizer.h"

#include <algorithm>

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Event.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/GUILayoutGroup.h"
#include "managed/engine/GUILayoutUtility.h"
#include "managed/engine/GUIStyleState.h"
#include "managed/engine/RectOffset.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"

namespace DazazEngine
{
int32_t GUIGridSizer::get_rows() const
{
    // Guards the division below. Make never gets here without columns, since it returns before
    // asking for the rows.
    if (m_XCount == 0)
        ro2ded::RaiseInvalidOperationException("A grid needs at least one column.");
    // A remainder adds one partly filled row: 7 buttons in 3 columns give 2 + 1 = 3 rows, while 6
    // buttons give exactly 2.
    return m_Count / m_XCount + (m_Count % m_XCount != 0 ? 1 : 0);
}

GUIGridSizer* GUIGridSizer::Make(System::ArrayOf<GUIContent*>* contents, int32_t xCount, GUIStyle* buttonStyle,
                                 System::ArrayOf<GUILayoutOption*>* options)
{
    auto* sizer = ro2ded::New<GUIGridSizer>();
    // The limits start at zero, which the tests further down read as "no limit given".
    sizer->Init(0.0f, 0.0f, 0.0f, 0.0f, GUIStyle::get_none());
    ro2ded::NullCheck(contents);
    sizer->m_Count = contents->get_Length();
    // No columns at all below one (the grid control reports it): a negative
    // count would size the buttons and rows negative.
    sizer->m_XCount = std::max(xCount, 0);
    sizer->ApplyStyleSettings(buttonStyle);
    sizer->ApplyOptions(options);
    // The limits stay as the style and the options left them. Going on without columns would make
    // get_rows raise.
    if (xCount <= 0 || contents->get_Length() == 0)
        return sizer;
    RectOffset* margin = buttonStyle->get_margin();
    int32_t rows = sizer->get_rows();
    // Facing margins overlap, so a gap is the larger of the two, and there is one gap fewer than
    // there are columns: margins of 4 and 6 with 3 columns give 6 * 2 = 12.
    float hSpacing = static_cast<float>(std::max(margin->get_left(), margin->get_right()) * (xCount - 1));
    float vSpacing = static_cast<float>(std::max(margin->get_top(), margin->get_bottom()) * (rows - 1));
    if (buttonStyle->get_fixedWidth() != 0.0f)
        sizer->m_MinButtonWidth = sizer->m_MaxButtonWidth = buttonStyle->get_fixedWidth();
    if (buttonStyle->get_fixedHeight() != 0.0f)
        sizer->m_MinButtonHeight = sizer->m_MaxButtonHeight = buttonStyle->get_fixedHeight();
    // Still -1 means that the style fixes no width. The gaps come off before the rest is shared
    // out: a minimum of 312 with gaps of 12 over 3 columns leaves 100 for each button.
    if (sizer->m_MinButtonWidth == -1.0f)
    {
        if (sizer->minWidth != 0.0f)
            sizer->m_MinButtonWidth = (sizer->minWidth - hSpacing) / static_cast<float>(xCount);
        if (sizer->maxWidth != 0.0f)
            sizer->m_MaxButtonWidth = (sizer->maxWidth - hSpacing) / static_cast<float>(xCount);
    }
    if (sizer->m_MinButtonHeight == -1.0f)
    {
        if (sizer->minHeight != 0.0f)
            sizer->m_MinButtonHeight = (sizer->minHeight - vSpacing) / static_cast<float>(rows);
        if (sizer->maxHeight != 0.0f)
            sizer->m_MaxButtonHeight = (sizer->maxHeight - vSpacing) / static_cast<float>(rows);
    }
    // The contents are measured only while some bound is still open. The largest width and height
    // found serve all buttons.
    if (sizer->m_MinButtonWidth == -1.0f || sizer->m_MaxButtonWidth == -1.0f || sizer->m_MinButtonHeight == -1.0f ||
        sizer->m_MaxButtonHeight == -1.0f)
    {
        float tempW = 0.0f, tempH = 0.0f;
        for (int32_t i = 0; i < contents->get_Length(); ++i)
        {
            Vector2 size = buttonStyle->CalcSize(contents->At(i));
            tempW = std::max(tempW, size.x);
            tempH = std::max(tempH, size.y);
        }
        // The minimum is settled before the maximum and is held to a maximum already known:
        // content 80 wide under a maximum of 60 gives 60.
        if (sizer->m_MinButtonWidth == -1.0f)
            sizer->m_MinButtonWidth =
                sizer->m_MaxButtonWidth != -1.0f ? std::min(tempW, sizer->m_MaxButtonWidth) : tempW;
        if (sizer->m_MaxButtonWidth == -1.0f)
            sizer->m_MaxButtonWidth =
                sizer->m_MinButtonWidth != -1.0f ? std::max(tempW, sizer->m_MinButtonWidth) : tempW;
        if (sizer->m_MinButtonHeight == -1.0f)
            sizer->m_MinButtonHeight =
                sizer->m_MaxButtonHeight != -1.0f ? std::min(tempH, sizer->m_MaxButtonHeight) : tempH;
        // The entry's own maximum height, not the measured one.
        if (sizer->m_MaxButtonHeight == -1.0f)
            sizer->m_MaxButtonHeight = sizer->m_MinButtonHeight != -1.0f
                                           ? std::max(sizer->maxHeight, sizer->m_MinButtonHeight)
                                           : sizer->maxHeight;
    }
    // Reverses the sharing out above: 3 buttons of 100 plus gaps of 12 make 312 again.
    sizer->minWidth = sizer->m_MinButtonWidth * static_cast<float>(xCount) + hSpacing;
    sizer->maxWidth = sizer->m_MaxButtonWidth * static_cast<float>(xCount) + hSpacing;
    sizer->minHeight = sizer->m_MinButtonHeight * static_cast<float>(rows) + vSpacing;
    sizer->maxHeight = sizer->m_MaxButtonHeight * static_cast<float>(rows) + vSpacing;
    return sizer;
}

Rect GUIGridSizer::GetRect(System::ArrayOf<GUIContent*>* contents, int32_t xCount, GUIStyle* style,
                           System::ArrayOf<GUILayoutOption*>* options)
{
    GUILayoutUtility::EnsureStatics();
    const EventType type = ro2ded::NullCheck(Event::get_current())->get_type();
    if (type == EventType::Layout)
    {
        ro2ded::NullCheck(GUILayoutUtility::current->topLevel)->Add(Make(contents, xCount, style, options));
        return Rect{0.0f, 0.0f, 0.0f, 0.0f};
    }
    if (type == EventType::Used)
        return s_DummyRect;
    return ro2ded::NullCheck(GUILayoutUtility::current->topLevel)->GetNext()->rect;
}

void GUIGridSizer::DefineClass(ro2ded::ClassBuilder<GUIGridSizer>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "GUIGridSizer")
        .Parent<GUILayoutEntry>()
        .Field("m_Count", &GUIGridSizer::m_Count, ro2ded::kFieldPrivate)
        .Field("m_XCount", &GUIGridSizer::m_XCount, ro2ded::kFieldPrivate)
        .Field("m_MinButtonWidth", &GUIGridSizer::m_MinButtonWidth, ro2ded::kFieldPrivate)
        .Field("m_MaxButtonWidth", &GUIGridSizer::m_MaxButtonWidth, ro2ded::kFieldPrivate)
        .Field("m_MinButtonHeight", &GUIGridSizer::m_MinButtonHeight, ro2ded::kFieldPrivate)
        .Field("m_MaxButtonHeight", &GUIGridSizer::m_MaxButtonHeight, ro2ded::kFieldPrivate)
        .Method("get_rows", &GUIGridSizer::get_rows)
        .Method("GetRect", &GUIGridSizer::GetRect);
}
} // namespace DazazEngine
