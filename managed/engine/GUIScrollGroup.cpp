/*
 * Sizes and places the content of a scrolling layout group. The calculation passes keep the
 * content's own size in the calc fields and report a smaller request to the parent; the placement
 * passes compare the space granted with those fields and lay the children out at full size when it
 * falls short. The passes depend on each other: width calculation, width placement, height
 * calculation, height placement. Width placement decides needsHorizontalScrollbar, which both
 * height passes read.
 */
#include "managed/engine/GUIScrollGroup.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/GUIStyleState.h"
#include "managed/engine/RectOffset.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"

namespace DazazEngine
{
namespace
{
// The room a view asks its parent for when its content may scroll.
constexpr float kScrollViewMinimum = 32.0f;

// A horizontal bar costs its height plus the gap above it: a fixed height of 15 and a top margin
// of 4 take 19. The style must be assigned before a pass needs its room.
float HorizontalBarRoom(GUIStyle* bar)
{
    ro2ded::NullCheck(bar);
    return bar->get_fixedHeight() + static_cast<float>(bar->get_margin()->get_top());
}

float VerticalBarRoom(GUIStyle* bar)
{
    ro2ded::NullCheck(bar);
    return bar->get_fixedWidth() + static_cast<float>(bar->get_margin()->get_left());
}
} // namespace

GUIScrollGroup* GUIScrollGroup::Make()
{
    auto* group = ro2ded::New<GUIScrollGroup>();
    group->InitGroup();
    return group;
}

void GUIScrollGroup::ScrollCalcWidthImpl()
{
    // On entry these hold the limits asked of the view itself. They are set aside and zeroed so
    // that the group calculation measures the content alone.
    float origMin = minWidth, origMax = maxWidth;
    if (allowHorizontalScroll)
        minWidth = maxWidth = 0.0f;
    GroupCalcWidthImpl();
    calcMinWidth = minWidth;
    calcMaxWidth = maxWidth;
    if (allowHorizontalScroll)
    {
        // An explicit minimum wins; otherwise the request is capped. With no minimum set, content
        // 500 wide asks for 32, while content 20 wide still asks for 20.
        if (minWidth > kScrollViewMinimum || origMin != 0.0f)
            minWidth = origMin != 0.0f ? origMin : kScrollViewMinimum;
        if (origMax != 0.0f)
        {
            // An explicit maximum also turns stretching off, so that the view does not grow past
            // it.
            maxWidth = origMax;
            stretchWidth = 0;
        }
    }
}

void GUIScrollGroup::ScrollCalcHeightImpl()
{
    float origMin = minHeight, origMax = maxHeight;
    if (allowVerticalScroll)
        minHeight = maxHeight = 0.0f;
    GroupCalcHeightImpl();
    // Recorded before the bar's room is added, because placement compares these with a height from
    // which that room has already been taken.
    calcMinHeight = minHeight;
    calcMaxHeight = maxHeight;
    if (needsHorizontalScrollbar)
    {
        float room = HorizontalBarRoom(horizontalScrollbar);
        minHeight += room;
        maxHeight += room;
    }
    if (allowVerticalScroll)
    {
        if (minHeight > kScrollViewMinimum || origMin != 0.0f)
            minHeight = origMin != 0.0f ? origMin : kScrollViewMinimum;
        if (origMax != 0.0f)
        {
            maxHeight = origMax;
            stretchHeight = 0;
        }
    }
}

void GUIScrollGroup::ScrollSetHorizontalImpl(float x, float width)
{
    float actual = width;
    if (needsVerticalScrollbar)
        actual -= VerticalBarRoom(verticalScrollbar);
    // The content overflows. With 200 granted and a content minimum of 500, the children are
    // spread over 500, clientWidth becomes 500 and the view's own rect stays 200 wide. An exact
    // fit is not an overflow.
    if (allowHorizontalScroll && actual < calcMinWidth)
    {
        needsHorizontalScrollbar = true;
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
        GroupSetHorizontalImpl(x, calcMinWidth);
        // The group placement ran with the content's width, so the outer width is put back.
        rect.m_Width = width;
        clientWidth = calcMinWidth;
        return;
    }
    needsHorizontalScrollbar = false;
    if (allowHorizontalScroll)
    {
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
    }
    GroupSetHorizontalImpl(x, actual);
    rect.m_Width = width;
    clientWidth = actual;
}

void GUIScrollGroup::ScrollSetVerticalImpl(float y, float height)
{
    float actual = height;
    if (needsHorizontalScrollbar)
        actual -= HorizontalBarRoom(horizontalScrollbar);
    if (allowVerticalScroll && actual < calcMinHeight)
    {
        if (!needsHorizontalScrollbar && !needsVerticalScrollbar)
        {
            // A vertical bar now takes room at the right, which may make the
            // content need a horizontal one too.
            clientWidth = rect.m_Width - VerticalBarRoom(verticalScrollbar);
            // Never narrower than the content's minimum: a 200 wide view with a bar taking 19
            // leaves 181, but a content minimum of 190 raises it to 190.
            if (clientWidth < calcMinWidth)
                clientWidth = calcMinWidth;
            float outer = rect.m_Width;
            SetHorizontal(rect.m_XMin, clientWidth);
            // Content may grow taller when narrowed, so the heights are measured again, and
            // calcMinHeight below is the new value.
            CalcHeight();
            rect.m_Width = outer;
        }
        // The view's limits are swapped for the content's during placement, then restored.
        float savedMin = minHeight, savedMax = maxHeight;
        minHeight = calcMinHeight;
        maxHeight = calcMaxHeight;
        GroupSetVerticalImpl(y, calcMinHeight);
        minHeight = savedMin;
        maxHeight = savedMax;
        rect.m_Height = height;
        clientHeight = calcMinHeight;
        return;
    }
    if (allowVerticalScroll)
    {
        minHeight = calcMinHeight;
        maxHeight = calcMaxHeight;
    }
    GroupSetVerticalImpl(y, actual);
    rect.m_Height = height;
    clientHeight = actual;
}

void GUIScrollGroup::DefineClass(ro2ded::ClassBuilder<GUIScrollGroup>& c)
{
    // The overrides call the Group...Impl bodies directly; going through the slots there would
    // lead back into the same override.
    c.Name(kEngineAssembly, kEngineNamespace, "GUIScrollGroup")
        .Parent<GUILayoutGroup>()
        .Field("calcMinWidth", &GUIScrollGroup::calcMinWidth)
        .Field("calcMaxWidth", &GUIScrollGroup::calcMaxWidth)
        .Field("calcMinHeight", &GUIScrollGroup::calcMinHeight)
        .Field("calcMaxHeight", &GUIScrollGroup::calcMaxHeight)
        .Field("clientWidth", &GUIScrollGroup::clientWidth)
        .Field("clientHeight", &GUIScrollGroup::clientHeight)
        .Field("allowHorizontalScroll", &GUIScrollGroup::allowHorizontalScroll)
        .Field("allowVerticalScroll", &GUIScrollGroup::allowVerticalScroll)
        .Field("needsHorizontalScrollbar", &GUIScrollGroup::needsHorizontalScrollbar)
        .Field("needsVerticalScrollbar", &GUIScrollGroup::needsVerticalScrollbar)
        .Field("horizontalScrollbar", &GUIScrollGroup::horizontalScrollbar)
        .Field("verticalScrollbar", &GUIScrollGroup::verticalScrollbar)
        .Override(GUILayoutEntry::CalcWidthSlot, &GUIScrollGroup::ScrollCalcWidthImpl)
        .Override(GUILayoutEntry::CalcHeightSlot, &GUIScrollGroup::ScrollCalcHeightImpl)
        .Override(GUILayoutEntry::SetHorizontalSlot, &GUIScrollGroup::ScrollSetHorizontalImpl)
        .Override(GUILayoutEntry::SetVerticalSlot, &GUIScrollGroup::ScrollSetVerticalImpl);
}
} // namespace DazazEngine
