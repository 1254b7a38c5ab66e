/*
 * Keeps one scroll offset and writes it, negated, to the content's local x. Scroll changes the
 * offset at once, while releasing a press only sets a flag that lets Update spring the offset
 * towards the nearest item frame by frame. Both paths end in Apply, the one place that moves the
 * content.
 */
#include "game/Utilities/UISnapScroller.h"

#include <cmath>

#include "managed/engine/Camera.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIMath.h"

using DazazEngine::Vector3;
using uitoolkit_live::Live;

namespace ui_snap_scroller_detail
{
// Closer than this the settle motion ends on the item itself.
constexpr float kSettled = 0.01f;
} // namespace ui_snap_scroller_detail

void UISnapScroller::Press(bool pressed)
{
    if (!pressed)
        settling = true;
}

void UISnapScroller::Scroll(float delta)
{
    scrolled += delta * wheelFactor;
    Apply();
}

void UISnapScroller::ResetDragState()
{
    dragObject = nullptr;
    dragCamera = nullptr;
}

float UISnapScroller::NearestItemOffset()
{
    // Without a positive spacing there is no grid to divide by, so the present offset is its own
    // target.
    if (itemSpacing <= 0.0f)
        return scrolled;
    // With a spacing of 100, an offset of 260 gives 2.6, rounds to 3 and yields 300. Halves round
    // away from zero, so 250 also goes to 300.
    return std::round(scrolled / itemSpacing) * itemSpacing;
}

void UISnapScroller::Update()
{
    if (!settling)
        return;
    // Worked out afresh each frame, so a wheel step during the motion can change the item it ends
    // on.
    float target = NearestItemOffset();
    scrolled = UIMath::SpringTowards(scrolled, target, settleStrength, DazazEngine::Time::get_deltaTime());
    if (std::fabs(target - scrolled) < ui_snap_scroller_detail::kSettled)
    {
        scrolled = target;
        settling = false;
    }
    Apply();
}

void UISnapScroller::Apply()
{
    if (!Live(content))
        return;
    // Reading the position first preserves y and z.
    Vector3 p = content->TransformGetLocalPosition();
    p.x = -scrolled;
    content->TransformSetLocalPosition(p);
}

void UISnapScroller::DefineClass(ro2ded::ClassBuilder<UISnapScroller>& c)
{
    c.Name("Assembly-CSharp.dll", "", "UISnapScroller")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("content", &UISnapScroller::content)
        .Field("itemSpacing", &UISnapScroller::itemSpacing)
        .Field("wheelFactor", &UISnapScroller::wheelFactor)
        .Field("settleStrength", &UISnapScroller::settleStrength)
        .Field("scrolled", &UISnapScroller::scrolled, ro2ded::kFieldPrivate)
        .Field("settling", &UISnapScroller::settling, ro2ded::kFieldPrivate)
        .Field("dragObject", &UISnapScroller::dragObject, ro2ded::kFieldPrivate)
        .Field("dragCamera", &UISnapScroller::dragCamera, ro2ded::kFieldPrivate)
        .Method("Press", &UISnapScroller::Press)
        .Method("Scroll", &UISnapScroller::Scroll)
        .Method("ResetDragState", &UISnapScroller::ResetDragState)
        .Method("Update", &UISnapScroller::Update);
}
