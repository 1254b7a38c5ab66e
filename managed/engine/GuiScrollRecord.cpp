/*
 * Works out how far a scroll view must move to show a target rectangle, then moves it there wholly
 * or by a limited step. Both scrolling methods go through the same offset calculation, which reads
 * the rectangles and the current scroll position but changes no field. A move updates the scroll
 * position and raises the apply flag, which stays set because nothing here clears it.
 */
#include "managed/engine/GuiScrollRecord.h"

#include <limits>

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine
{
Vector2 GuiScrollRecord::GuiScrollRecordNeededOffset(Rect target)
{
    // Shifting by the scroll position puts the window into the same content coordinates as the
    // target.
    Rect shown = visibleRect;
    shown.m_XMin += scrollPosition.x;
    shown.m_YMin += scrollPosition.y;
    // A target larger than the view is cut to its size around its centre.
    float excess = target.m_Width - visibleRect.m_Width;
    // With a view 100 wide, a target at 0 of width 140 becomes 100 wide at 20, so its centre stays
    // at 70.
    if (excess > 0.0f)
    {
        target.m_Width -= excess;
        target.m_XMin += excess * 0.5f;
    }
    excess = target.m_Height - visibleRect.m_Height;
    if (excess > 0.0f)
    {
        target.m_Height -= excess;
        target.m_YMin += excess * 0.5f;
    }
    Vector2 need{0.0f, 0.0f};
    if (target.RectGetXMax() > shown.RectGetXMax())
        need.x += target.RectGetXMax() - shown.RectGetXMax();
    else if (target.RectGetXMin() < shown.RectGetXMin())
        need.x -= shown.RectGetXMin() - target.RectGetXMin();
    if (target.RectGetYMax() > shown.RectGetYMax())
        need.y += target.RectGetYMax() - shown.RectGetYMax();
    else if (target.RectGetYMin() < shown.RectGetYMin())
        need.y -= shown.RectGetYMin() - target.RectGetYMin();
    // Widening the content to at least the view size keeps the lower clamp bound from exceeding
    // the upper one when the content is smaller than the view.
    Rect content = viewRect;
    content.m_Width = Mathf::MathfMax(viewRect.m_Width, visibleRect.m_Width);
    content.m_Height = Mathf::MathfMax(viewRect.m_Height, visibleRect.m_Height);
    need.x = Mathf::MathfClamp(need.x, content.RectGetXMin() - scrollPosition.x,
                               content.RectGetXMax() - visibleRect.m_Width - scrollPosition.x);
    need.y = Mathf::MathfClamp(need.y, content.RectGetYMin() - scrollPosition.y,
                               content.RectGetYMax() - visibleRect.m_Height - scrollPosition.y);
    return need;
}

bool GuiScrollRecord::GuiScrollRecordScrollStep(Rect target, float maxDelta)
{
    Vector2 step = GuiScrollRecordNeededOffset(target);
    if (step.Vector2LengthSquared() < 0.0001f)
        return false;
    // A zero step only asks whether scrolling is still needed: it returns true and moves nothing.
    if (maxDelta == 0.0f)
        return true;
    if (step.Vector2Length() > maxDelta)
        step = step.Vector2Normalized() * maxDelta;
    scrollPosition = scrollPosition + step;
    apply = true;
    return true;
}

void GuiScrollRecord::GuiScrollRecordScrollFully(Rect target)
{
    // No length exceeds infinity, so the step is never shortened.
    GuiScrollRecordScrollStep(target, std::numeric_limits<float>::infinity());
}

void GuiScrollRecord::DefineClass(ro2ded::ClassBuilder<GuiScrollRecord>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "GuiScrollRecord")
        .Field("position", &GuiScrollRecord::position, ro2ded::kFieldPublic)
        .Field("visibleRect", &GuiScrollRecord::visibleRect, ro2ded::kFieldPublic)
        .Field("viewRect", &GuiScrollRecord::viewRect, ro2ded::kFieldPublic)
        .Field("scrollPosition", &GuiScrollRecord::scrollPosition, ro2ded::kFieldPublic)
        .Field("apply", &GuiScrollRecord::apply, ro2ded::kFieldPublic)
        .Field("hasScrollTo", &GuiScrollRecord::hasScrollTo, ro2ded::kFieldPublic)
        .Constructor<>()
        .Method("ScrollTo", &GuiScrollRecord::GuiScrollRecordScrollFully)
        .Method("ScrollTowards", &GuiScrollRecord::GuiScrollRecordScrollStep);
}
} // namespace DazazEngine
