/*
 * Turns presses, drags, wheel steps and bar values into motion of the scrolled content. Press
 * records the plane, pointer position and rest state that Drag works from; Scroll only adds to
 * wheelSpeed, which LateUpdate converts to momentum and then to movement. Relative moves end in
 * MoveBy, while bars and resets use SetScrollFraction, which takes positions from 0 to 1. The
 * content box is cached behind boundsValid, so code that changes the content has to clear that
 * flag before the box is read. Drag and the motion part of LateUpdate do nothing while
 * moveExpected is false.
 */
#pragma once

// The bodies of ClippedScrollView; included by the .cpp file of each class
// that derives from it, which instantiates it once.

#include <cmath>

#include "plugins/UIToolkit/ClippedScrollView.h"

#include "managed/engine/Application.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Screen.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/EventDelegate.h"
#include "plugins/UIToolkit/SpringPanel.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIProgressBar.h"
#include "plugins/UIToolkit/UISlider.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"

namespace clipped_scroll_view_detail
{
inline constexpr float kMomentumBlend = 0.67f;
inline constexpr float kRubberBandFactor = 0.5f;
// Both fade rates are alpha per second: a hidden bar is fully shown after 1/6 s and a shown one is
// gone after 1/3 s.
inline constexpr float kFadeInRate = 6.0f;
inline constexpr float kFadeOutRate = -3.0f;
inline constexpr float kWheelToMotion = 0.05f;
inline constexpr float kWheelDecay = 20.0f;
inline constexpr float kMotionEnd = 0.0001f;
// A hundred times kMotionEnd, so bars shown only while dragging start to fade while the last of
// the glide is still running.
inline constexpr float kShownAsMoving = 0.01f;
inline constexpr float kPressedDampening = 9.0f;
inline constexpr float kSpringStrength = 8.0f;

inline float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Mathf rounds halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Negating the input
// negates the result, which Press relies on when it rounds a position and its opposite clip
// offset.
inline float RoundHalfEven(float v)
{
    return DazazEngine::Mathf::MathfRound(v);
}

template <typename Notice> void Notify(Notice* n)
{
    if (n != nullptr)
        n->Invoke();
}

inline bool ClipsAtAll(UIPanel* p)
{
    return p->get_clipping() != UIPanelClipping::None;
}
} // namespace clipped_scroll_view_detail

// Created on first use. The static belongs to the template instance, so each combination of Self,
// Notice and Centring has its own list.
template <typename Self, typename Notice, typename Centring>
GrowableList<Self*>* ClippedScrollView<Self, Notice, Centring>::ActiveViews()
{
    if (activeViews == nullptr)
        activeViews = ro2ded::New<GrowableList<Self*>>();
    return activeViews;
}

template <typename Self, typename Notice, typename Centring>
bool ClippedScrollView<Self, Notice, Centring>::get_canScrollHorizontally()
{
    return movement == Movement::Horizontal || movement == Movement::Unrestricted ||
           (movement == Movement::Custom && customAxes.x != 0.0f);
}

template <typename Self, typename Notice, typename Centring>
bool ClippedScrollView<Self, Notice, Centring>::get_canScrollVertically()
{
    return movement == Movement::Vertical || movement == Movement::Unrestricted ||
           (movement == Movement::Custom && customAxes.y != 0.0f);
}

// Measures the content once and keeps the box until boundsValid is cleared. The flag is set before
// measuring, so a nested call gets the cached box and does not measure again.
template <typename Self, typename Notice, typename Centring>
DazazEngine::Bounds ClippedScrollView<Self, Notice, Centring>::ScrollViewGetBounds()
{
    if (!boundsValid)
    {
        boundsValid = true;
        transformCache = get_transform();
        boundsCache = UIMath::RelativeWidgetBoundsOf(transformCache);
        if (!uitoolkit_live::Live(panel))
            panel = GetComponent<UIPanel>();
        if (uitoolkit_live::Live(panel))
        {
            // The softness comes off both sides while the centre stays: with a softness of 10, a
            // box from -200 to 200 is cached as -190 to 190. Code that compares the box with the
            // view has to allow for this, as the two scroll tests and SetScrollFraction do for
            // SoftClip.
            const DazazEngine::Vector2 soft = panel->get_clipSoftness();
            DazazEngine::Vector3 size = boundsCache.get_size();
            size.x -= 2.0f * soft.x;
            size.y -= 2.0f * soft.y;
            boundsCache.set_size(size);
        }
    }
    return boundsCache;
}

template <typename Self, typename Notice, typename Centring>
bool ClippedScrollView<Self, Notice, Centring>::ScrollViewNeedsHorizontalScroll()
{
    if (!uitoolkit_live::Live(panel))
        panel = GetComponent<UIPanel>();
    if (!uitoolkit_live::Live(panel))
        return false;
    float s = get_bounds().get_size().x;
    // Gives back what ScrollViewGetBounds took off, so 380 counts as 400 again at a softness of
    // 10.
    if (panel->get_clipping() == UIPanelClipping::SoftClip)
        s += 2.0f * panel->get_clipSoftness().x;
    // Rounding ignores a tiny excess: content of 400.4 in a view of 400 rounds to 0 and needs no
    // scrolling, while 400.6 rounds to 1 and does.
    return DazazEngine::Mathf::MathfRoundToInt(s - panel->GetViewSize().x) > 0;
}

template <typename Self, typename Notice, typename Centring>
bool ClippedScrollView<Self, Notice, Centring>::ScrollViewNeedsVerticalScroll()
{
    if (!uitoolkit_live::Live(panel))
        panel = GetComponent<UIPanel>();
    if (!uitoolkit_live::Live(panel))
        return false;
    float s = get_bounds().get_size().y;
    if (panel->get_clipping() == UIPanelClipping::SoftClip)
        s += 2.0f * panel->get_clipSoftness().y;
    return DazazEngine::Mathf::MathfRoundToInt(s - panel->GetViewSize().y) > 0;
}

// Unless lockWhenFits is set the view can be dragged even when everything fits. Otherwise the
// content has to stick out of the clip region on an axis the movement allows; overflow on a locked
// axis does not count.
template <typename Self, typename Notice, typename Centring>
bool ClippedScrollView<Self, Notice, Centring>::ScrollViewNeedsScroll()
{
    if (!lockWhenFits)
        return true;
    if (!uitoolkit_live::Live(panel))
        panel = GetComponent<UIPanel>();
    if (!uitoolkit_live::Live(panel))
        return false;
    const DazazEngine::Vector4 clip = panel->get_finalClipRegion();
    const DazazEngine::Bounds b = get_bounds();
    // A zero clip extent means no size is set, so the whole screen width is allowed on each side
    // of the centre; a set extent is halved.
    const float hx = clip.z == 0.0f ? float(DazazEngine::Screen::get_width()) : clip.z * 0.5f;
    const float hy = clip.w == 0.0f ? float(DazazEngine::Screen::get_height()) : clip.w * 0.5f;
    if (get_canScrollHorizontally() && (b.get_min().x < clip.x - hx || b.get_max().x > clip.x + hx))
        return true;
    if (get_canScrollVertically() && (b.get_min().y < clip.y - hy || b.get_max().y > clip.y + hy))
        return true;
    return false;
}

// Brings content that has left the panel back, on the axes asked for. Returns true when a
// correction was made or a spring started, false when the content was already in place or there is
// no panel.
template <typename Self, typename Notice, typename Centring>
bool ClippedScrollView<Self, Notice, Centring>::KeepInBoundsAxes(bool instant, bool horizontal, bool vertical)
{
    if (!uitoolkit_live::Live(panel))
        return false;
    const DazazEngine::Bounds b = get_bounds();
    DazazEngine::Vector3 c = panel->GetConstrainOffset(DazazEngine::Vector2{b.get_min().x, b.get_min().y},
                                                       DazazEngine::Vector2{b.get_max().x, b.get_max().y});
    if (!horizontal)
        c.x = 0.0f;
    if (!vertical)
        c.y = 0.0f;
    // This is a squared length, so offsets up to about 0.32 units are left alone: 0.3 gives 0.09
    // and is ignored, 0.4 gives 0.16 and is corrected.
    if (c.Vector3LengthSquared() <= 0.1f)
        return false;
    // Only MomentumWithSpring eases back, towards a target in whole units. With the other inertia
    // settings the content jumps even when instant is false.
    if (!instant && dragInertia == DragInertia::MomentumWithSpring)
    {
        DazazEngine::Vector3 target = get_transform()->TransformGetLocalPosition() + c;
        target.x = clipped_scroll_view_detail::RoundHalfEven(target.x);
        target.y = clipped_scroll_view_detail::RoundHalfEven(target.y);
        SpringPanel::Begin(panel->get_gameObject(), target, clipped_scroll_view_detail::kSpringStrength);
    }
    else
    {
        MoveBy(c);
        // Speed is dropped just on the axes that were corrected, so a view stopped at its side
        // edge can still glide up or down. Without this the remaining momentum would push the
        // content out again next frame.
        if (std::fabs(c.x) > 0.01f)
            momentumValue.x = 0.0f;
        if (std::fabs(c.y) > 0.01f)
            momentumValue.y = 0.0f;
        if (std::fabs(c.z) > 0.01f)
            momentumValue.z = 0.0f;
        wheelSpeed = 0.0f;
    }
    return true;
}

// Called before input or a bar takes over the position, since a spring left running would go on
// pulling the content to its old target. keepSpring lets the spring survive these calls.
template <typename Self, typename Notice, typename Centring>
void ClippedScrollView<Self, Notice, Centring>::StopSpring()
{
    if (keepSpring)
        return;
    SpringPanel* sp = GetComponent<SpringPanel>();
    if (uitoolkit_live::Live(sp))
        sp->set_enabled(false);
}

template <typename Self, typename Notice, typename Centring>
void ClippedScrollView<Self, Notice, Centring>::ScrollViewRefreshBars(bool recalculateBounds)
{
    if (!uitoolkit_live::Live(panel))
        return;
    const bool hasH = uitoolkit_live::Live(horizontalBar);
    const bool hasV = uitoolkit_live::Live(verticalBar);
    // Without bars there is nothing to draw, but a request to recalculate must still invalidate
    // the box for its next reader. moveExpected is left as it was on this path.
    if (!hasH && !hasV)
    {
        if (recalculateBounds)
            boundsValid = false;
        return;
    }
    if (recalculateBounds)
    {
        boundsValid = false;
        // Evaluated after the flag is cleared, so the decision rests on a fresh box and not on the
        // size the content had before.
        moveExpected = get_needsScroll();
    }
    const DazazEngine::Bounds b = get_bounds();
    const DazazEngine::Vector3 mn = b.get_min();
    const DazazEngine::Vector3 mx = b.get_max();
    const DazazEngine::Vector4 clip = panel->get_finalClipRegion();
    const bool soft = panel->get_clipping() == UIPanelClipping::SoftClip;
    // Half the view, from a whole and even extent.
    const auto halfView = [&](float extent, float softness)
    {
        // Clearing the low bit drops an odd unit: an extent of 301 becomes 300 and its half is
        // 150. A softness of 10 then leaves 140 under SoftClip.
        const int32_t n = DazazEngine::Mathf::MathfRoundToInt(extent) & ~1;
        float e = clipped_scroll_view_detail::RoundHalfEven(float(n) * 0.5f);
        if (soft)
            e -= softness;
        return e;
    };
    if (hasH && mx.x > mn.x)
    {
        const float e = halfView(clip.z, panel->get_clipSoftness().x);
        // The two distances are how far the content reaches past the left and the right view edge.
        // They are negative where there is free space inside the view.
        RefreshBar(horizontalBar, (clip.x - e) - mn.x, mx.x - (clip.x + e), mx.x - mn.x, e * 2.0f, false);
    }
    if (hasV && mx.y > mn.y)
    {
        const float e = halfView(clip.w, panel->get_clipSoftness().y);
        // Distances are measured from the bottom, while a vertical bar counts from the top, hence
        // the inverted flag.
        RefreshBar(verticalBar, (clip.y - e) - mn.y, mx.y - (clip.y + e), mx.y - mn.y, e * 2.0f, true);
    }
}

template <typename Self, typename Notice, typename Centring>
void ClippedScrollView<Self, Notice, Centring>::RefreshBar(UIProgressBar* bar, float contentMin, float contentMax,
                                                           float contentSize, float viewSize, bool inverted)
{
    // Without content there is no fraction to show: the bar stays as it is.
    if (!uitoolkit_live::Live(bar) || contentSize == 0.0f)
        return;
    // SetValue can raise the bar's change event, to which CheckBars ties OnBarChanged. The flag
    // stops that echo from scrolling the view to the value just written.
    ignoreBarChanges = true;
    float lo, hi, pad;
    const bool overflow = viewSize < contentSize;
    // The hidden parts become fractions of the content. A view from -100 to 100 over content from
    // -150 to 250 hides 50 and 150 of 400: lo is 0.125, hi 0.375 and pad 0.5. The bar value is
    // then 0.25 and the handle size 0.5, which is the visible share.
    if (overflow)
    {
        lo = clipped_scroll_view_detail::Clamp01(contentMin / contentSize);
        hi = clipped_scroll_view_detail::Clamp01(contentMax / contentSize);
    }
    else
    {
        // When the content fits, the signs turn round and lo and hi measure the free space on
        // either side, so the bar shows where the content sits inside the view.
        lo = clipped_scroll_view_detail::Clamp01(-contentMin / contentSize);
        hi = clipped_scroll_view_detail::Clamp01(-contentMax / contentSize);
    }
    pad = lo + hi;
    // If neither side has anything hidden or free, this is 0 / 0 and yields NaN. The tests on pad
    // below discard it and choose a fixed end: 0 for an inverted bar, 1 for the other.
    const float v = lo / pad;
    float value;
    if (inverted)
        value = pad > 0.001f ? 1.0f - v : 0.0f;
    else
        value = pad > 0.001f ? v : 1.0f;
    bar->SetValue(value, true);
    if (!overflow && contentSize > 0.0f)
    {
        lo = clipped_scroll_view_detail::Clamp01(lo / contentSize);
        hi = clipped_scroll_view_detail::Clamp01(hi / contentSize);
        pad = lo + hi;
    }
    // Only a UIScrollBar has a handle to resize; for another kind of progress bar the cast gives
    // null and the value alone is shown.
    UIScrollBar* sb = ro2ded::As<UIScrollBar>(bar);
    if (sb != nullptr)
        sb->set_handleSize(1.0f - pad);
    ignoreBarChanges = false;
}

// Places the view at a fraction of the scroll range: x runs from left to right and y from top to
// bottom. With updateBars false both the transform and the clip move; with true the transform
// stays, the clip is set and the bars are refreshed.
template <typename Self, typename Notice, typename Centring>
void ClippedScrollView<Self, Notice, Centring>::ScrollViewSetScrollFraction(float x, float y, bool updateBars)
{
    if (!uitoolkit_live::Live(panel))
        panel = GetComponent<UIPanel>();
    if (!uitoolkit_live::Live(panel))
        return;
    StopSpring();
    const DazazEngine::Bounds b = get_bounds();
    const DazazEngine::Vector3 mn = b.get_min();
    const DazazEngine::Vector3 mx = b.get_max();
    // A box that is flat on either axis gives no usable range, so neither axis is moved.
    if (mn.x == mx.x || mn.y == mx.y)
        return;
    DazazEngine::Vector4 clip = panel->get_finalClipRegion();
    const float hx = clip.z * 0.5f;
    const float hy = clip.w * 0.5f;
    // These are the clip centres at which the view touches each content edge. Content from -150 to
    // 250 with a half view of 100 gives -50 and 150, so x = 0.25 puts the centre at 0.
    float left = mn.x + hx;
    float right = mx.x - hx;
    float bottom = mn.y + hy;
    float top = mx.y - hy;
    if (panel->get_clipping() == UIPanelClipping::SoftClip)
    {
        const DazazEngine::Vector2 soft = panel->get_clipSoftness();
        // Widens the range by the softness removed from the cached box. A box of -190 to 190 with
        // a half view of 100 and a softness of 10 gives left = -190 + 100 - 10 = -100, where the
        // view edge meets the real content edge at -200.
        left -= soft.x;
        right += soft.x;
        bottom -= soft.y;
        top += soft.y;
    }
    const float ox = DazazEngine::Mathf::MathfLerp(left, right, x);
    const float oy = DazazEngine::Mathf::MathfLerp(top, bottom, y);
    if (!updateBars)
    {
        DazazEngine::Transform* t = get_transform();
        DazazEngine::Vector3 p = t->TransformGetLocalPosition();
        if (get_canScrollHorizontally())
            p.x += clip.x - ox;
        if (get_canScrollVertically())
            p.y += clip.y - oy;
        t->TransformSetLocalPosition(p);
    }
    if (get_canScrollHorizontally())
        clip.x = ox;
    if (get_canScrollVertically())
        clip.y = oy;
    const DazazEngine::Vector4 base = panel->get_baseClipRegion();
    // The panel keeps its clip centre as an offset from the base region, so the base centre is
    // taken off the wanted one.
    panel->set_clipOffset(DazazEngine::Vector2{clip.x - base.x, clip.y - base.y});
    if (updateBars)
        RefreshBars(dragTouchId == kNoTouch);
}

// Scrolls to the end that resetPivot names. Pivot offsets count y upwards and scroll fractions
// count it downwards, so an offset of (0, 1) becomes the fraction (0, 0), the left and top ends.
template <typename Self, typename Notice, typename Centring>
void ClippedScrollView<Self, Notice, Centring>::ResetPosition()
{
    if (!UITools::GetActiveBehaviour(this))
        return;
    boundsValid = false;
    const DazazEngine::Vector2 pv = UIMath::PivotToOffset(resetPivot);
    // Two passes are needed: the first moves content and clip together, the second leaves the
    // transform alone and brings the bars up to date.
    SetScrollFraction(pv.x, 1.0f - pv.y, false);
    SetScrollFraction(pv.x, 1.0f - pv.y, true);
}

// Moves the view to what the bars show now, then refreshes them from a newly measured box. An axis
// without a bar takes its place from resetPivot, whereas OnBarChanged uses 0 for it.
template <typename Self, typename Notice, typename Centring>
void ClippedScrollView<Self, Notice, Centring>::ApplyBarValues()
{
    const bool hasH = uitoolkit_live::Live(horizontalBar);
    const bool hasV = uitoolkit_live::Live(verticalBar);
    if (ignoreBarChanges || (!hasH && !hasV))
        return;
    ignoreBarChanges = true;
    boundsValid = false;
    const DazazEngine::Vector2 pv = UIMath::PivotToOffset(resetPivot);
    const float x = hasH ? horizontalBar->get_value() : pv.x;
    const float y = hasV ? verticalBar->get_value() : 1.0f - pv.y;
    SetScrollFraction(x, y, false);
    RefreshBars(true);
    ignoreBarChanges = false;
}

// Runs when a bar reports a new value. The flag is both the guard against values written by
// RefreshBar and the lock that keeps this call from re-entering itself.
template <typename Self, typename Notice, typename Centring>
void ClippedScrollView<Self, Notice, Centring>::OnBarChanged()
{
    if (ignoreBarChanges)
        return;
    ignoreBarChanges = true;
    const float x = uitoolkit_live::Live(horizontalBar) ? horizontalBar->get_value() : 0.0f;
    const float y = uitoolkit_live::Live(verticalBar) ? verticalBar->get_value() : 0.0f;
    SetScrollFraction(x, y, false);
    ignoreBarChanges = false;
}

// Both changes must have the same size: an offset of (0, 30) raises the content by 30 and lowers
// the clip offset by 30. If only one of them changed, the window would wander with the content.
template <typename Self, typename Notice, typename Centring>
void ClippedScrollView<Self, Notice, Centring>::ScrollViewMoveBy(DazazEngine::Vector3 offset)
{
    DazazEngine::Transform* t = get_transform();
    t->TransformSetLocalPosition(t->TransformGetLocalPosition() + offset);
    if (uitoolkit_live::Live(panel))
    {
        DazazEngine::Vector2 clip = panel->get_clipOffset();
        clip.x -= offset.x;
        clip.y -= offset.y;
        panel->set_clipOffset(clip);
    }
    // Moving does not alter the content's size, so the cached box is kept and drags avoid
    // measuring on each step.
    RefreshBars(false);
}

template <typename Self, typename Notice, typename Centring>
void ClippedScrollView<Self, Notice, Centring>::MoveByWorld(DazazEngine::Vector3 worldOffset)
{
    DazazEngine::Transform* t = get_transform();
    // A point conversion includes the transform's position. Subtracting the converted origin
    // cancels it and leaves rotation and scale: without rotation, at a world scale of 0.5, an
    // offset of 10 becomes 20.
    const DazazEngine::Vector3 a = t->TransformInverseTransformPoint(worldOffset);
    const DazazEngine::Vector3 z = t->TransformInverseTransformPoint(DazazEngine::Vector3{0.0f, 0.0f, 0.0f});
    MoveBy(a - z);
}

template <typename Self, typename Notice, typename Centring>
void ClippedScrollView<Self, Notice, Centring>::ReleaseNotifications()
{
    onDragStart = nullptr;
    onDragStop = nullptr;
    onMomentumStep = nullptr;
    onStopped = nullptr;
}

// Takes a vector in the view's own axes and strips what the movement mode forbids; z is dropped in
// all modes. Custom axes act as weights, so (10, 10) with axes (1, 0.5) becomes (10, 5).
template <typename Self, typename Notice, typename Centring>
DazazEngine::Vector3 ClippedScrollView<Self, Notice, Centring>::MovableAxes(DazazEngine::Vector3 v)
{
    switch (movement)
    {
    case Movement::Horizontal:
        return DazazEngine::Vector3{v.x, 0.0f, 0.0f};
    case Movement::Vertical:
        return DazazEngine::Vector3{0.0f, v.y, 0.0f};
    case Movement::Unrestricted:
        return DazazEngine::Vector3{v.x, v.y, 0.0f};
    case Movement::Custom:
    default:
        return DazazEngine::Vector3{v.x * customAxes.x, v.y * customAxes.y, 0.0f};
    }
}

template <typename Self, typename Notice, typename Centring>
bool ClippedScrollView<Self, Notice, Centring>::CentringActive()
{
    return uitoolkit_live::Live(centeringComponent) && UITools::GetActiveBehaviour(centeringComponent);
}

// Handles both the press and the release. A press stops all running motion and records where the
// drag begins; a release hands over to centring or to the bounds correction, and LateUpdate
// carries on any glide.
template <typename Self, typename Notice, typename Centring>
void ClippedScrollView<Self, Notice, Centring>::Press(bool pressed)
{
    if (UICamera::GetControlScheme() == UICamera::Controller)
        return;
    if (easeDragStart && pressed)
    {
        dragStarted = false;
        dragStartOffset = DazazEngine::Vector2{0.0f, 0.0f};
    }
    if (!UITools::GetActiveBehaviour(this))
        return;
    // Freed ahead of the moveExpected test, so the pointer is let go even when the content no
    // longer needs scrolling. Another pointer's release leaves the id alone.
    if (!pressed && dragTouchId == UICamera::activePointerId)
        dragTouchId = kNoTouch;
    boundsValid = false;
    moveExpected = get_needsScroll();
    if (!moveExpected)
        return;
    isPressed = pressed;
    if (pressed)
    {
        momentumValue = DazazEngine::Vector3{};
        wheelSpeed = 0.0f;
        StopSpring();
        DazazEngine::Transform* t = get_transform();
        lastPointerPos = UICamera::lastHitPoint;
        // The drag plane goes through the pressed point and faces along the view's own z axis, so
        // drags on a tilted view follow its surface.
        dragPlanePoint = lastPointerPos;
        dragPlaneNormal = t->TransformGetRotation() * DazazEngine::Vector3{0.0f, 0.0f, -1.0f};
        if (uitoolkit_live::Live(panel))
        {
            DazazEngine::Vector2 clip = panel->get_clipOffset();
            // The clip offset and the local position are both rounded so they stay in step: -10.4
            // and 10.4 become -10 and 10. The drag then starts on whole units.
            clip.x = clipped_scroll_view_detail::RoundHalfEven(clip.x);
            clip.y = clipped_scroll_view_detail::RoundHalfEven(clip.y);
            panel->set_clipOffset(clip);
        }
        DazazEngine::Vector3 p = t->TransformGetLocalPosition();
        p.x = clipped_scroll_view_detail::RoundHalfEven(p.x);
        p.y = clipped_scroll_view_detail::RoundHalfEven(p.y);
        t->TransformSetLocalPosition(p);
        // Without easing the drag counts as begun at the press. With easing, the first Drag call
        // sets dragStarted and sends onDragStart.
        if (!easeDragStart)
        {
            dragStarted = true;
            dragStartOffset = DazazEngine::Vector2{0.0f, 0.0f};
            clipped_scroll_view_detail::Notify(onDragStart);
        }
        return;
    }
    // A live centring component settles the view by itself, so the bounds correction and
    // onDragStop are not reached on this path.
    if (uitoolkit_live::Live(centeringComponent))
    {
        Self::Recentre(centeringComponent);
        return;
    }
    if (dragStarted)
    {
        if (keepInsidePanel && uitoolkit_live::Live(panel) && clipped_scroll_view_detail::ClipsAtAll(panel))
            KeepInBoundsAxes(dragInertia == DragInertia::None, get_canScrollHorizontally(), get_canScrollVertically());
        if (dragStarted)
            clipped_scroll_view_detail::Notify(onDragStop);
    }
    // moveExpected was true above, so this fires only if something called during the release
    // cleared it. In the usual case LateUpdate sends onStopped when the motion ends.
    if (!moveExpected)
        clipped_scroll_view_detail::Notify(onStopped);
}

// Follows the pointer on the plane set by Press. The first pointer to drag claims dragTouchId,
// which also keeps WhileDragging bars visible and stops SetScrollFraction from measuring the box
// again.
template <typename Self, typename Notice, typename Centring> void ClippedScrollView<Self, Notice, Centring>::Drag()
{
    if (!isPressed || UICamera::GetControlScheme() == UICamera::Controller || !UITools::GetActiveBehaviour(this) ||
        !moveExpected)
        return;
    if (dragTouchId == kNoTouch)
        dragTouchId = UICamera::activePointerId;
    PointerState* pointer = UICamera::activePointer;
    if (pointer == nullptr)
        return;
    pointer->clickPolicy = PointerState::ClickIfStill;
    DazazEngine::Vector2 pos = pointer->position;
    if (easeDragStart)
    {
        if (!dragStarted)
        {
            dragStarted = true;
            // The distance already travelled is taken off later positions so the content does not
            // jump. A press at 100 whose first drag arrives at 112 has a total delta of 12, and
            // 112 - 12 is 100 again.
            dragStartOffset = pointer->totalDelta;
            clipped_scroll_view_detail::Notify(onDragStart);
        }
        pos = pos - dragStartOffset;
    }
    DazazEngine::Camera* cam = UICamera::currentEngineCamera;
    if (!uitoolkit_live::Live(cam))
        return;
    const DazazEngine::Ray ray = cam->CameraScreenPointToRay(DazazEngine::Vector3{pos.x, pos.y, 0.0f});
    DazazEngine::Vector3 hit;
    if (!UIMath::RayHitsPlane(ray, dragPlanePoint, dragPlaneNormal, hit))
        return;
    DazazEngine::Vector3 d = hit - lastPointerPos;
    lastPointerPos = hit;
    if (d.x != 0.0f || d.y != 0.0f || d.z != 0.0f)
    {
        DazazEngine::Transform* t = get_transform();
        // The axis filter works in the view's own axes, so the world step is turned into them,
        // filtered and turned back. Filtering in world space would lock the wrong direction on a
        // rotated view.
        d = t->TransformTransformDirection(MovableAxes(t->TransformInverseTransformDirection(d)));
    }
    // Each drag step adds part of itself to the momentum: at the default factor of 35 that is 0.35
    // * 0.67, so a step of 10 adds about 2.3. With no inertia the content rests as soon as the
    // pointer stops.
    if (dragInertia == DragInertia::None)
        momentumValue = DazazEngine::Vector3{};
    else
        momentumValue = DazazEngine::Vector3::Vector3Lerp(momentumValue, momentumValue + d * (momentumFactor * 0.01f),
                                                          clipped_scroll_view_detail::kMomentumBlend);
    if (rubberBandDrag && dragInertia == DragInertia::MomentumWithSpring && uitoolkit_live::Live(panel))
    {
        const DazazEngine::Bounds b = get_bounds();
        // The offset is what it would take to bring the content back inside before this step is
        // applied. Axes the movement cannot use are masked so that overflow there causes no
        // resistance.
        DazazEngine::Vector3 c = panel->GetConstrainOffset(DazazEngine::Vector2{b.get_min().x, b.get_min().y},
                                                           DazazEngine::Vector2{b.get_max().x, b.get_max().y});
        if (movement == Movement::Custom)
        {
            c.x *= customAxes.x;
            c.y *= customAxes.y;
        }
        if (movement == Movement::Vertical)
            c.x = 0.0f;
        else if (movement == Movement::Horizontal)
            c.y = 0.0f;
        // More than one unit outside, the content follows at half the pointer's step and loses
        // half its momentum each time, which gives the feel of stretching.
        if (c.Vector3Length() > 1.0f)
        {
            MoveByWorld(d * clipped_scroll_view_detail::kRubberBandFactor);
            momentumValue = momentumValue * 0.5f;
        }
        else
            MoveByWorld(d);
    }
    else
        MoveByWorld(d);
    // MomentumWithSpring is left out because an instant correction would cancel its rubber band;
    // the other settings are clamped on every step.
    if (constrainWhileDragging && keepInsidePanel && uitoolkit_live::Live(panel) &&
        clipped_scroll_view_detail::ClipsAtAll(panel) && dragInertia != DragInertia::MomentumWithSpring)
        KeepInBoundsAxes(true, get_canScrollHorizontally(), get_canScrollVertically());
}

// Stores speed without moving anything; LateUpdate does the moving. A wheelFactor of 0 turns the
// wheel off.
template <typename Self, typename Notice, typename Centring>
void ClippedScrollView<Self, Notice, Centring>::Scroll(float delta)
{
    if (!UITools::GetActiveBehaviour(this) || wheelFactor == 0.0f)
        return;
    StopSpring();
    moveExpected = moveExpected || get_needsScroll();
    // A turn in the other direction first discards the remaining speed, so the view reverses at
    // once and does not have to use up the old motion.
    if (DazazEngine::Mathf::MathfSign(wheelSpeed) != DazazEngine::Mathf::MathfSign(delta))
        wheelSpeed = 0.0f;
    // With the default factors a delta of 0.1 adds 0.1 * 0.25 * 10 = 0.25, and repeated steps the
    // same way add up.
    wheelSpeed += delta * wheelFactor * wheelMultiplier;
    static_cast<Self*>(this)->WheelStepped();
}

// Bars get the pan first, and if there is at least one live bar the view does nothing itself.
// Otherwise a single component becomes a wheel step: x for Unrestricted, and for Custom x if that
// axis is used, else y.
template <typename Self, typename Notice, typename Centring>
void ClippedScrollView<Self, Notice, Centring>::OnPanEvent(DazazEngine::Vector2 delta)
{
    if (uitoolkit_live::Live(horizontalBar))
        horizontalBar->HandlePan(delta);
    if (uitoolkit_live::Live(verticalBar))
        verticalBar->HandlePan(delta);
    if (uitoolkit_live::Live(horizontalBar) || uitoolkit_live::Live(verticalBar))
        return;
    switch (movement)
    {
    case Movement::Horizontal:
    case Movement::Unrestricted:
        Scroll(delta.x);
        break;
    case Movement::Vertical:
        Scroll(delta.y);
        break;
    case Movement::Custom:
        if (customAxes.x != 0.0f)
            Scroll(delta.x);
        else if (customAxes.y != 0.0f)
            Scroll(delta.y);
        break;
    }
}

// Moves each bar's alpha a step towards shown or hidden. Under WhileDragging a bar appears only
// while a pointer holds the view or the momentum is noticeable, and in both modes only if its axis
// needs scrolling.
template <typename Self, typename Notice, typename Centring>
void ClippedScrollView<Self, Notice, Centring>::FadeBars(float dt)
{
    bool showV = false;
    bool showH = false;
    if (barVisibility != BarVisibility::WhileDragging || dragTouchId != kNoTouch ||
        momentumValue.Vector3Length() > clipped_scroll_view_detail::kShownAsMoving)
    {
        showV = get_needsVerticalScroll();
        showH = get_needsHorizontalScroll();
    }
    const auto fade = [dt](UIProgressBar* bar, bool show)
    {
        if (!uitoolkit_live::Live(bar))
            return;
        const float alpha = bar->get_alpha();
        const float a = clipped_scroll_view_detail::Clamp01(
            alpha + dt * (show ? clipped_scroll_view_detail::kFadeInRate : clipped_scroll_view_detail::kFadeOutRate));
        if (a != alpha)
            bar->set_alpha(a);
    };
    fade(verticalBar, showV);
    fade(horizontalBar, showH);
}

// Advances fading and motion once per frame. Fading comes before the moveExpected test because
// bars still have to fade out after the content has come to rest.
template <typename Self, typename Notice, typename Centring>
void ClippedScrollView<Self, Notice, Centring>::LateUpdate()
{
    if (!DazazEngine::Application::get_isPlaying())
        return;
    const float dt = RealTime::real_time_unscaled_delta();
    if (barVisibility != BarVisibility::Always &&
        (uitoolkit_live::Live(verticalBar) || uitoolkit_live::Live(horizontalBar)))
        FadeBars(dt);
    if (!moveExpected)
        return;
    // While the pointer is held Drag does the moving, so the offset returned by DampVelocity is
    // not applied here.
    if (isPressed)
    {
        wheelSpeed = 0.0f;
        UIMath::DampVelocity(momentumValue, clipped_scroll_view_detail::kPressedDampening, dt);
        return;
    }
    if (momentumValue.Vector3Length() > clipped_scroll_view_detail::kMotionEnd ||
        std::fabs(wheelSpeed) > clipped_scroll_view_detail::kMotionEnd)
    {
        const float s = wheelSpeed * clipped_scroll_view_detail::kWheelToMotion;
        DazazEngine::Vector3 v;
        switch (movement)
        {
        case Movement::Horizontal:
            v = DazazEngine::Vector3{s, 0.0f, 0.0f};
            break;
        case Movement::Vertical:
            v = DazazEngine::Vector3{0.0f, s, 0.0f};
            break;
        case Movement::Unrestricted:
            v = DazazEngine::Vector3{s, s, 0.0f};
            break;
        case Movement::Custom:
        default:
            v = DazazEngine::Vector3{s * customAxes.x, s * customAxes.y, 0.0f};
            break;
        }
        // Wheel speed feeds the momentum in small portions: a speed of 0.25 takes 0.0125 off along
        // the view's axes this frame, and then decays towards zero itself.
        momentumValue = momentumValue - get_transform()->TransformTransformDirection(v);
        wheelSpeed = UIMath::SpringTowards(wheelSpeed, 0.0f, clipped_scroll_view_detail::kWheelDecay, dt);
        const DazazEngine::Vector3 o = UIMath::DampVelocity(momentumValue, dampening, dt);
        MoveByWorld(o);
        if (keepInsidePanel && uitoolkit_live::Live(panel) && clipped_scroll_view_detail::ClipsAtAll(panel))
        {
            if (CentringActive())
            {
                // With a non-zero page threshold the motion is stopped outright; with zero the
                // component is asked to recentre during the glide. Either way the usual bounds
                // correction is skipped, as it would compete with the centring.
                if (Self::PageThreshold(centeringComponent) != 0.0f)
                {
                    momentumValue = DazazEngine::Vector3{};
                    wheelSpeed = 0.0f;
                }
                else
                    Self::Recentre(centeringComponent);
            }
            else
                KeepInBoundsAxes(false, get_canScrollHorizontally(), get_canScrollVertically());
        }
        clipped_scroll_view_detail::Notify(onMomentumStep);
        return;
    }
    // Clears the remainder below the threshold so it cannot add to a later gesture.
    wheelSpeed = 0.0f;
    momentumValue = DazazEngine::Vector3{};
    SpringPanel* sp = GetComponent<SpringPanel>();
    // An enabled spring is still moving the content, so the end is not reported yet. Once it is
    // off, moveExpected goes false and onStopped is sent a single time for this motion.
    if (uitoolkit_live::Live(sp) && sp->get_enabled())
        return;
    moveExpected = false;
    clipped_scroll_view_detail::Notify(onStopped);
}

// Connects the live bars to OnBarChanged and gives them their first alpha without a fade. A needed
// bar starts visible even under WhileDragging, and FadeBars then hides it if nobody drags.
template <typename Self, typename Notice, typename Centring> void ClippedScrollView<Self, Notice, Centring>::CheckBars()
{
    UIProgressBar* bars[2] = {horizontalBar, verticalBar};
    for (int i = 0; i < 2; ++i)
    {
        UIProgressBar* bar = bars[i];
        if (!uitoolkit_live::Live(bar))
            continue;
        EventDelegate::Add(bar->onChange, EventDelegate::Callback::Create(this, &ClippedScrollView::OnBarChanged));
        // Bar components that react to being driven by a scroll view listen
        // for this; none has to.
        bar->get_gameObject()->BroadcastMessage(System::String::New(uitoolkit::kScrollBarTakenOverMessage), nullptr, 1);
        const bool needed = i == 0 ? get_needsHorizontalScroll() : get_needsVerticalScroll();
        bar->set_alpha(barVisibility == BarVisibility::Always || needed ? 1.0f : 0.0f);
    }
}

template <typename Self, typename Notice, typename Centring> void ClippedScrollView<Self, Notice, Centring>::Awake()
{
    transformCache = get_transform();
    panel = GetComponent<UIPanel>();
    // The bounds corrections are skipped for a panel that does not clip, so such a panel is
    // switched to a mode that passes ClipsAtAll.
    if (uitoolkit_live::Live(panel) && panel->get_clipping() == UIPanelClipping::None)
        panel->set_clipping(UIPanelClipping::ConstrainOnly);
    // Converts a non-zero legacyScale into a movement mode, replacing the one set. (1, 0), (0, 1)
    // and (1, 1) map to the fixed modes; other pairs such as (0.5, 1) become Custom with those
    // axes. Zeroing the old field marks it as converted.
    if (movement != Movement::Custom && legacyScale.Vector3LengthSquared() > 0.001f)
    {
        const float x = legacyScale.x;
        const float y = legacyScale.y;
        if (x == 1.0f && y == 0.0f)
            movement = Movement::Horizontal;
        else if (x == 0.0f && y == 1.0f)
            movement = Movement::Vertical;
        else if (x == 1.0f && y == 1.0f)
            movement = Movement::Unrestricted;
        else
        {
            movement = Movement::Custom;
            customAxes = DazazEngine::Vector2{x, y};
        }
        legacyScale = DazazEngine::Vector3{};
    }
    // The old reset position is used only while the pivot still has its default. Its y counts down
    // from the top, so (0, 1) is flipped to the offset (0, 0) before it is turned into a pivot.
    if (resetPivot == UIWidgetPivot::TopLeft &&
        DazazEngine::Vector2::Vector2NotEqual(legacyResetPosition, DazazEngine::Vector2{0.0f, 0.0f}))
    {
        resetPivot = UIMath::OffsetToPivot(DazazEngine::Vector2{legacyResetPosition.x, 1.0f - legacyResetPosition.y});
        legacyResetPosition = DazazEngine::Vector2{0.0f, 0.0f};
    }
}

template <typename Self, typename Notice, typename Centring> void ClippedScrollView<Self, Notice, Centring>::OnEnable()
{
    ActiveViews()->Add(static_cast<Self*>(this));
    // The engine calls OnEnable ahead of Start, so on the first enabling the bars are left to
    // Start; later enablings connect them here.
    if (started && DazazEngine::Application::get_isPlaying())
        CheckBars();
}

template <typename Self, typename Notice, typename Centring> void ClippedScrollView<Self, Notice, Centring>::Start()
{
    started = true;
    if (DazazEngine::Application::get_isPlaying())
        CheckBars();
}

template <typename Self, typename Notice, typename Centring> void ClippedScrollView<Self, Notice, Centring>::OnDisable()
{
    ActiveViews()->Remove(static_cast<Self*>(this));
    // No release may arrive once the view is disabled. A press left standing would keep LateUpdate
    // in its held branch after the view is enabled again.
    isPressed = false;
}
