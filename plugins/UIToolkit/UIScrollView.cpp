#include "plugins/UIToolkit/UIScrollView.h"

#include <cmath>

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
#include "plugins/UIToolkit/UICenterScrollViewOnChild.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIProgressBar.h"
#include "plugins/UIToolkit/UISlider.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"

using DazazEngine::Bounds;
using DazazEngine::Mathf;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;
using uitoolkit_live::Live;

namespace ui_scroll_view_detail
{
constexpr float kMomentumBlend = 0.67f;
constexpr float kRubberBandFactor = 0.5f;
constexpr float kFadeInRate = 6.0f;
constexpr float kFadeOutRate = -3.0f;
constexpr float kWheelToMotion = 0.05f;
constexpr float kWheelDecay = 20.0f;
constexpr float kMotionEnd = 0.0001f;
constexpr float kShownAsMoving = 0.01f;
constexpr float kPressedDampening = 9.0f;
constexpr float kSpringStrength = 8.0f;

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

float RoundHalfEven(float v)
{
    return Mathf::MathfRound(v);
}

void Notify(UIScrollView::Notification* n)
{
    if (n != nullptr)
        n->Invoke();
}

bool ClipsAtAll(UIPanel* p)
{
    return p->get_clipping() != UIPanelClipping::None;
}
} // namespace ui_scroll_view_detail

GrowableList<UIScrollView*>* UIScrollView::ActiveViews()
{
    if (activeViews == nullptr)
        activeViews = ro2ded::New<GrowableList<UIScrollView*>>();
    return activeViews;
}

bool UIScrollView::get_canScrollHorizontally()
{
    return movement == Movement::Horizontal || movement == Movement::Unrestricted ||
           (movement == Movement::Custom && customAxes.x != 0.0f);
}

bool UIScrollView::get_canScrollVertically()
{
    return movement == Movement::Vertical || movement == Movement::Unrestricted ||
           (movement == Movement::Custom && customAxes.y != 0.0f);
}

Bounds UIScrollView::ScrollViewGetBounds()
{
    if (!boundsValid)
    {
        boundsValid = true;
        transformCache = get_transform();
        boundsCache = UIMath::RelativeWidgetBoundsOf(transformCache);
        if (!Live(panel))
            panel = GetComponent<UIPanel>();
        if (Live(panel))
        {
            const Vector2 soft = panel->get_clipSoftness();
            Vector3 size = boundsCache.get_size();
            size.x -= 2.0f * soft.x;
            size.y -= 2.0f * soft.y;
            boundsCache.set_size(size);
        }
    }
    return boundsCache;
}

bool UIScrollView::ScrollViewNeedsHorizontalScroll()
{
    if (!Live(panel))
        panel = GetComponent<UIPanel>();
    if (!Live(panel))
        return false;
    float s = get_bounds().get_size().x;
    if (panel->get_clipping() == UIPanelClipping::SoftClip)
        s += 2.0f * panel->get_clipSoftness().x;
    return Mathf::MathfRoundToInt(s - panel->GetViewSize().x) > 0;
}

bool UIScrollView::ScrollViewNeedsVerticalScroll()
{
    if (!Live(panel))
        panel = GetComponent<UIPanel>();
    if (!Live(panel))
        return false;
    float s = get_bounds().get_size().y;
    if (panel->get_clipping() == UIPanelClipping::SoftClip)
        s += 2.0f * panel->get_clipSoftness().y;
    return Mathf::MathfRoundToInt(s - panel->GetViewSize().y) > 0;
}

bool UIScrollView::ScrollViewNeedsScroll()
{
    if (!lockWhenFits)
        return true;
    if (!Live(panel))
        panel = GetComponent<UIPanel>();
    if (!Live(panel))
        return false;
    const Vector4 clip = panel->get_finalClipRegion();
    const Bounds b = get_bounds();
    const float hx = clip.z == 0.0f ? float(DazazEngine::Screen::get_width()) : clip.z * 0.5f;
    const float hy = clip.w == 0.0f ? float(DazazEngine::Screen::get_height()) : clip.w * 0.5f;
    if (get_canScrollHorizontally() && (b.get_min().x < clip.x - hx || b.get_max().x > clip.x + hx))
        return true;
    if (get_canScrollVertically() && (b.get_min().y < clip.y - hy || b.get_max().y > clip.y + hy))
        return true;
    return false;
}

bool UIScrollView::KeepInBoundsAxes(bool instant, bool horizontal, bool vertical)
{
    if (!Live(panel))
        return false;
    const Bounds b = get_bounds();
    Vector3 c = panel->GetConstrainOffset(Vector2{b.get_min().x, b.get_min().y}, Vector2{b.get_max().x, b.get_max().y});
    if (!horizontal)
        c.x = 0.0f;
    if (!vertical)
        c.y = 0.0f;
    if (c.Vector3LengthSquared() <= 0.1f)
        return false;
    if (!instant && dragInertia == DragInertia::MomentumWithSpring)
    {
        Vector3 target = get_transform()->TransformGetLocalPosition() + c;
        target.x = ui_scroll_view_detail::RoundHalfEven(target.x);
        target.y = ui_scroll_view_detail::RoundHalfEven(target.y);
        SpringPanel::Begin(panel->get_gameObject(), target, ui_scroll_view_detail::kSpringStrength);
    }
    else
    {
        MoveBy(c);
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

void UIScrollView::StopSpring()
{
    if (keepSpring)
        return;
    SpringPanel* sp = GetComponent<SpringPanel>();
    if (Live(sp))
        sp->set_enabled(false);
}

void UIScrollView::ScrollViewRefreshBars(bool recalculateBounds)
{
    if (!Live(panel))
        return;
    const bool hasH = Live(horizontalBar);
    const bool hasV = Live(verticalBar);
    if (!hasH && !hasV)
    {
        if (recalculateBounds)
            boundsValid = false;
        return;
    }
    if (recalculateBounds)
    {
        boundsValid = false;
        moveExpected = get_needsScroll();
    }
    const Bounds b = get_bounds();
    const Vector3 mn = b.get_min();
    const Vector3 mx = b.get_max();
    const Vector4 clip = panel->get_finalClipRegion();
    const bool soft = panel->get_clipping() == UIPanelClipping::SoftClip;
    // Half the view, from a whole and even extent.
    const auto halfView = [&](float extent, float softness)
    {
        const int32_t n = Mathf::MathfRoundToInt(extent) & ~1;
        float e = ui_scroll_view_detail::RoundHalfEven(float(n) * 0.5f);
        if (soft)
            e -= softness;
        return e;
    };
    if (hasH && mx.x > mn.x)
    {
        const float e = halfView(clip.z, panel->get_clipSoftness().x);
        RefreshBar(horizontalBar, (clip.x - e) - mn.x, mx.x - (clip.x + e), mx.x - mn.x, e * 2.0f, false);
    }
    if (hasV && mx.y > mn.y)
    {
        const float e = halfView(clip.w, panel->get_clipSoftness().y);
        RefreshBar(verticalBar, (clip.y - e) - mn.y, mx.y - (clip.y + e), mx.y - mn.y, e * 2.0f, true);
    }
}

void UIScrollView::RefreshBar(UIProgressBar* bar, float contentMin, float contentMax, float contentSize, float viewSize,
                              bool inverted)
{
    // Without content there is no fraction to show: the bar stays as it is.
    if (!Live(bar) || contentSize == 0.0f)
        return;
    ignoreBarChanges = true;
    float lo, hi, pad;
    const bool overflow = viewSize < contentSize;
    if (overflow)
    {
        lo = ui_scroll_view_detail::Clamp01(contentMin / contentSize);
        hi = ui_scroll_view_detail::Clamp01(contentMax / contentSize);
    }
    else
    {
        lo = ui_scroll_view_detail::Clamp01(-contentMin / contentSize);
        hi = ui_scroll_view_detail::Clamp01(-contentMax / contentSize);
    }
    pad = lo + hi;
    const float v = lo / pad;
    float value;
    if (inverted)
        value = pad > 0.001f ? 1.0f - v : 0.0f;
    else
        value = pad > 0.001f ? v : 1.0f;
    bar->SetValue(value, true);
    if (!overflow && contentSize > 0.0f)
    {
        lo = ui_scroll_view_detail::Clamp01(lo / contentSize);
        hi = ui_scroll_view_detail::Clamp01(hi / contentSize);
        pad = lo + hi;
    }
    UIScrollBar* sb = ro2ded::As<UIScrollBar>(bar);
    if (sb != nullptr)
        sb->set_handleSize(1.0f - pad);
    ignoreBarChanges = false;
}

void UIScrollView::ScrollViewSetScrollFraction(float x, float y, bool updateBars)
{
    if (!Live(panel))
        panel = GetComponent<UIPanel>();
    if (!Live(panel))
        return;
    StopSpring();
    const Bounds b = get_bounds();
    const Vector3 mn = b.get_min();
    const Vector3 mx = b.get_max();
    if (mn.x == mx.x || mn.y == mx.y)
        return;
    Vector4 clip = panel->get_finalClipRegion();
    const float hx = clip.z * 0.5f;
    const float hy = clip.w * 0.5f;
    float left = mn.x + hx;
    float right = mx.x - hx;
    float bottom = mn.y + hy;
    float top = mx.y - hy;
    if (panel->get_clipping() == UIPanelClipping::SoftClip)
    {
        const Vector2 soft = panel->get_clipSoftness();
        left -= soft.x;
        right += soft.x;
        bottom -= soft.y;
        top += soft.y;
    }
    const float ox = Mathf::MathfLerp(left, right, x);
    const float oy = Mathf::MathfLerp(top, bottom, y);
    if (!updateBars)
    {
        DazazEngine::Transform* t = get_transform();
        Vector3 p = t->TransformGetLocalPosition();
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
    const Vector4 base = panel->get_baseClipRegion();
    panel->set_clipOffset(Vector2{clip.x - base.x, clip.y - base.y});
    if (updateBars)
        RefreshBars(dragTouchId == kNoTouch);
}

void UIScrollView::ResetPosition()
{
    if (!UITools::GetActiveBehaviour(this))
        return;
    boundsValid = false;
    const Vector2 pv = UIMath::PivotToOffset(resetPivot);
    SetScrollFraction(pv.x, 1.0f - pv.y, false);
    SetScrollFraction(pv.x, 1.0f - pv.y, true);
}

void UIScrollView::ApplyBarValues()
{
    const bool hasH = Live(horizontalBar);
    const bool hasV = Live(verticalBar);
    if (ignoreBarChanges || (!hasH && !hasV))
        return;
    ignoreBarChanges = true;
    boundsValid = false;
    const Vector2 pv = UIMath::PivotToOffset(resetPivot);
    const float x = hasH ? horizontalBar->get_value() : pv.x;
    const float y = hasV ? verticalBar->get_value() : 1.0f - pv.y;
    SetScrollFraction(x, y, false);
    RefreshBars(true);
    ignoreBarChanges = false;
}

void UIScrollView::OnBarChanged()
{
    if (ignoreBarChanges)
        return;
    ignoreBarChanges = true;
    const float x = Live(horizontalBar) ? horizontalBar->get_value() : 0.0f;
    const float y = Live(verticalBar) ? verticalBar->get_value() : 0.0f;
    SetScrollFraction(x, y, false);
    ignoreBarChanges = false;
}

void UIScrollView::ScrollViewMoveBy(Vector3 offset)
{
    DazazEngine::Transform* t = get_transform();
    t->TransformSetLocalPosition(t->TransformGetLocalPosition() + offset);
    if (Live(panel))
    {
        Vector2 clip = panel->get_clipOffset();
        clip.x -= offset.x;
        clip.y -= offset.y;
        panel->set_clipOffset(clip);
    }
    RefreshBars(false);
}

void UIScrollView::MoveByWorld(Vector3 worldOffset)
{
    DazazEngine::Transform* t = get_transform();
    const Vector3 a = t->TransformInverseTransformPoint(worldOffset);
    const Vector3 z = t->TransformInverseTransformPoint(Vector3{0.0f, 0.0f, 0.0f});
    MoveBy(a - z);
}

void UIScrollView::ReleaseNotifications()
{
    onDragStart = nullptr;
    onDragStop = nullptr;
    onMomentumStep = nullptr;
    onStopped = nullptr;
}

Vector3 UIScrollView::MovableAxes(Vector3 v)
{
    switch (movement)
    {
    case Movement::Horizontal:
        return Vector3{v.x, 0.0f, 0.0f};
    case Movement::Vertical:
        return Vector3{0.0f, v.y, 0.0f};
    case Movement::Unrestricted:
        return Vector3{v.x, v.y, 0.0f};
    case Movement::Custom:
    default:
        return Vector3{v.x * customAxes.x, v.y * customAxes.y, 0.0f};
    }
}

bool UIScrollView::CentringActive()
{
    return Live(centeringComponent) && UITools::GetActiveBehaviour(centeringComponent);
}

void UIScrollView::Press(bool pressed)
{
    if (UICamera::GetControlScheme() == UICamera::Controller)
        return;
    if (easeDragStart && pressed)
    {
        dragStarted = false;
        dragStartOffset = Vector2{0.0f, 0.0f};
    }
    if (!UITools::GetActiveBehaviour(this))
        return;
    if (!pressed && dragTouchId == UICamera::activePointerId)
        dragTouchId = kNoTouch;
    boundsValid = false;
    moveExpected = get_needsScroll();
    if (!moveExpected)
        return;
    isPressed = pressed;
    if (pressed)
    {
        momentumValue = Vector3{};
        wheelSpeed = 0.0f;
        StopSpring();
        DazazEngine::Transform* t = get_transform();
        lastPointerPos = UICamera::lastHitPoint;
        dragPlanePoint = lastPointerPos;
        dragPlaneNormal = t->TransformGetRotation() * Vector3{0.0f, 0.0f, -1.0f};
        if (Live(panel))
        {
            Vector2 clip = panel->get_clipOffset();
            clip.x = ui_scroll_view_detail::RoundHalfEven(clip.x);
            clip.y = ui_scroll_view_detail::RoundHalfEven(clip.y);
            panel->set_clipOffset(clip);
        }
        Vector3 p = t->TransformGetLocalPosition();
        p.x = ui_scroll_view_detail::RoundHalfEven(p.x);
        p.y = ui_scroll_view_detail::RoundHalfEven(p.y);
        t->TransformSetLocalPosition(p);
        if (!easeDragStart)
        {
            dragStarted = true;
            dragStartOffset = Vector2{0.0f, 0.0f};
            ui_scroll_view_detail::Notify(onDragStart);
        }
        return;
    }
    if (Live(centeringComponent))
    {
        centeringComponent->Recenter();
        return;
    }
    if (dragStarted)
    {
        if (keepInsidePanel && Live(panel) && ui_scroll_view_detail::ClipsAtAll(panel))
            KeepInBoundsAxes(dragInertia == DragInertia::None, get_canScrollHorizontally(), get_canScrollVertically());
        if (dragStarted)
            ui_scroll_view_detail::Notify(onDragStop);
    }
    if (!moveExpected)
        ui_scroll_view_detail::Notify(onStopped);
}

void UIScrollView::Drag()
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
    Vector2 pos = pointer->position;
    if (easeDragStart)
    {
        if (!dragStarted)
        {
            dragStarted = true;
            dragStartOffset = pointer->totalDelta;
            ui_scroll_view_detail::Notify(onDragStart);
        }
        pos = pos - dragStartOffset;
    }
    DazazEngine::Camera* cam = UICamera::currentEngineCamera;
    if (!Live(cam))
        return;
    const DazazEngine::Ray ray = cam->CameraScreenPointToRay(Vector3{pos.x, pos.y, 0.0f});
    Vector3 hit;
    if (!UIMath::RayHitsPlane(ray, dragPlanePoint, dragPlaneNormal, hit))
        return;
    Vector3 d = hit - lastPointerPos;
    lastPointerPos = hit;
    if (d.x != 0.0f || d.y != 0.0f || d.z != 0.0f)
    {
        DazazEngine::Transform* t = get_transform();
        d = t->TransformTransformDirection(MovableAxes(t->TransformInverseTransformDirection(d)));
    }
    if (dragInertia == DragInertia::None)
        momentumValue = Vector3{};
    else
        momentumValue = Vector3::Vector3Lerp(momentumValue, momentumValue + d * (momentumFactor * 0.01f),
                                             ui_scroll_view_detail::kMomentumBlend);
    if (rubberBandDrag && dragInertia == DragInertia::MomentumWithSpring && Live(panel))
    {
        const Bounds b = get_bounds();
        Vector3 c =
            panel->GetConstrainOffset(Vector2{b.get_min().x, b.get_min().y}, Vector2{b.get_max().x, b.get_max().y});
        if (movement == Movement::Custom)
        {
            c.x *= customAxes.x;
            c.y *= customAxes.y;
        }
        if (movement == Movement::Vertical)
            c.x = 0.0f;
        else if (movement == Movement::Horizontal)
            c.y = 0.0f;
        if (c.Vector3Length() > 1.0f)
        {
            MoveByWorld(d * ui_scroll_view_detail::kRubberBandFactor);
            momentumValue = momentumValue * 0.5f;
        }
        else
            MoveByWorld(d);
    }
    else
        MoveByWorld(d);
    if (constrainWhileDragging && keepInsidePanel && Live(panel) && ui_scroll_view_detail::ClipsAtAll(panel) &&
        dragInertia != DragInertia::MomentumWithSpring)
        KeepInBoundsAxes(true, get_canScrollHorizontally(), get_canScrollVertically());
}

void UIScrollView::Scroll(float delta)
{
    if (!UITools::GetActiveBehaviour(this) || wheelFactor == 0.0f)
        return;
    StopSpring();
    moveExpected = moveExpected || get_needsScroll();
    if (Mathf::MathfSign(wheelSpeed) != Mathf::MathfSign(delta))
        wheelSpeed = 0.0f;
    wheelSpeed += delta * wheelFactor * wheelMultiplier;
    ui_scroll_view_detail::Notify(onWheel);
}

void UIScrollView::OnPanEvent(Vector2 delta)
{
    if (Live(horizontalBar))
        horizontalBar->HandlePan(delta);
    if (Live(verticalBar))
        verticalBar->HandlePan(delta);
    if (Live(horizontalBar) || Live(verticalBar))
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

void UIScrollView::FadeBars(float dt)
{
    bool showV = false;
    bool showH = false;
    if (barVisibility != BarVisibility::WhileDragging || dragTouchId != kNoTouch ||
        momentumValue.Vector3Length() > ui_scroll_view_detail::kShownAsMoving)
    {
        showV = get_needsVerticalScroll();
        showH = get_needsHorizontalScroll();
    }
    const auto fade = [dt](UIProgressBar* bar, bool show)
    {
        if (!Live(bar))
            return;
        const float alpha = bar->get_alpha();
        const float a = ui_scroll_view_detail::Clamp01(
            alpha + dt * (show ? ui_scroll_view_detail::kFadeInRate : ui_scroll_view_detail::kFadeOutRate));
        if (a != alpha)
            bar->set_alpha(a);
    };
    fade(verticalBar, showV);
    fade(horizontalBar, showH);
}

void UIScrollView::LateUpdate()
{
    if (!DazazEngine::Application::get_isPlaying())
        return;
    const float dt = RealTime::real_time_unscaled_delta();
    if (barVisibility != BarVisibility::Always && (Live(verticalBar) || Live(horizontalBar)))
        FadeBars(dt);
    if (!moveExpected)
        return;
    if (isPressed)
    {
        wheelSpeed = 0.0f;
        UIMath::DampVelocity(momentumValue, ui_scroll_view_detail::kPressedDampening, dt);
        return;
    }
    if (momentumValue.Vector3Length() > ui_scroll_view_detail::kMotionEnd ||
        std::fabs(wheelSpeed) > ui_scroll_view_detail::kMotionEnd)
    {
        const float s = wheelSpeed * ui_scroll_view_detail::kWheelToMotion;
        Vector3 v;
        switch (movement)
        {
        case Movement::Horizontal:
            v = Vector3{s, 0.0f, 0.0f};
            break;
        case Movement::Vertical:
            v = Vector3{0.0f, s, 0.0f};
            break;
        case Movement::Unrestricted:
            v = Vector3{s, s, 0.0f};
            break;
        case Movement::Custom:
        default:
            v = Vector3{s * customAxes.x, s * customAxes.y, 0.0f};
            break;
        }
        momentumValue = momentumValue - get_transform()->TransformTransformDirection(v);
        wheelSpeed = UIMath::SpringTowards(wheelSpeed, 0.0f, ui_scroll_view_detail::kWheelDecay, dt);
        const Vector3 o = UIMath::DampVelocity(momentumValue, dampening, dt);
        MoveByWorld(o);
        if (keepInsidePanel && Live(panel) && ui_scroll_view_detail::ClipsAtAll(panel))
        {
            if (CentringActive())
            {
                if (centeringComponent->pageTurnDistance != 0.0f)
                {
                    momentumValue = Vector3{};
                    wheelSpeed = 0.0f;
                }
                else
                    centeringComponent->Recenter();
            }
            else
                KeepInBoundsAxes(false, get_canScrollHorizontally(), get_canScrollVertically());
        }
        ui_scroll_view_detail::Notify(onMomentumStep);
        return;
    }
    wheelSpeed = 0.0f;
    momentumValue = Vector3{};
    SpringPanel* sp = GetComponent<SpringPanel>();
    if (Live(sp) && sp->get_enabled())
        return;
    moveExpected = false;
    ui_scroll_view_detail::Notify(onStopped);
}

void UIScrollView::CheckBars()
{
    UIProgressBar* bars[2] = {horizontalBar, verticalBar};
    for (int i = 0; i < 2; ++i)
    {
        UIProgressBar* bar = bars[i];
        if (!Live(bar))
            continue;
        EventDelegate::Add(bar->onChange, EventDelegate::Callback::Create(this, &UIScrollView::OnBarChanged));
        // Bar components that react to being driven by a scroll view listen
        // for this; none has to.
        bar->get_gameObject()->BroadcastMessage(System::String::New(uitoolkit::kScrollBarTakenOverMessage), nullptr, 1);
        const bool needed = i == 0 ? get_needsHorizontalScroll() : get_needsVerticalScroll();
        bar->set_alpha(barVisibility == BarVisibility::Always || needed ? 1.0f : 0.0f);
    }
}

void UIScrollView::Awake()
{
    transformCache = get_transform();
    panel = GetComponent<UIPanel>();
    if (Live(panel) && panel->get_clipping() == UIPanelClipping::None)
        panel->set_clipping(UIPanelClipping::ConstrainOnly);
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
            customAxes = Vector2{x, y};
        }
        legacyScale = Vector3{};
    }
    if (resetPivot == UIWidgetPivot::TopLeft && Vector2::Vector2NotEqual(legacyResetPosition, Vector2{0.0f, 0.0f}))
    {
        resetPivot = UIMath::OffsetToPivot(Vector2{legacyResetPosition.x, 1.0f - legacyResetPosition.y});
        legacyResetPosition = Vector2{0.0f, 0.0f};
    }
}

void UIScrollView::OnEnable()
{
    ActiveViews()->Add(this);
    if (started && DazazEngine::Application::get_isPlaying())
        CheckBars();
}

void UIScrollView::Start()
{
    started = true;
    if (DazazEngine::Application::get_isPlaying())
        CheckBars();
}

void UIScrollView::OnDisable()
{
    ActiveViews()->Remove(this);
    isPressed = false;
}

void DefineClass(ro2ded::ClassBuilder<UIScrollViewMovement>& c)
{
    c.NestedIn<UIScrollView>("Movement");
    c.Value("Horizontal", UIScrollViewMovement::Horizontal);
    c.Value("Vertical", UIScrollViewMovement::Vertical);
    c.Value("Unrestricted", UIScrollViewMovement::Unrestricted);
    c.Value("Custom", UIScrollViewMovement::Custom);
}

void DefineClass(ro2ded::ClassBuilder<UIScrollViewDragInertia>& c)
{
    c.NestedIn<UIScrollView>("DragInertia");
    c.Value("None", UIScrollViewDragInertia::None);
    c.Value("Momentum", UIScrollViewDragInertia::Momentum);
    c.Value("MomentumWithSpring", UIScrollViewDragInertia::MomentumWithSpring);
}

void DefineClass(ro2ded::ClassBuilder<UIScrollViewBarVisibility>& c)
{
    c.NestedIn<UIScrollView>("BarVisibility");
    c.Value("Always", UIScrollViewBarVisibility::Always);
    c.Value("WhenScrollable", UIScrollViewBarVisibility::WhenScrollable);
    c.Value("WhileDragging", UIScrollViewBarVisibility::WhileDragging);
}

void UIScrollView::Notification::DefineClass(ro2ded::ClassBuilder<Notification>& c)
{
    c.NestedIn<UIScrollView>("Notification").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &Notification::Invoke);
}

void UIScrollView::DefineClass(ro2ded::ClassBuilder<UIScrollView>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIScrollView")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("movement", &UIScrollView::movement)
        .Field("dragInertia", &UIScrollView::dragInertia)
        .Field("keepInsidePanel", &UIScrollView::keepInsidePanel)
        .Field("constrainWhileDragging", &UIScrollView::constrainWhileDragging)
        .Field("lockWhenFits", &UIScrollView::lockWhenFits)
        .Field("easeDragStart", &UIScrollView::easeDragStart)
        .Field("rubberBandDrag", &UIScrollView::rubberBandDrag)
        .Field("wheelFactor", &UIScrollView::wheelFactor)
        .Field("momentumFactor", &UIScrollView::momentumFactor)
        .Field("dampening", &UIScrollView::dampening)
        .Field("horizontalBar", &UIScrollView::horizontalBar)
        .Field("verticalBar", &UIScrollView::verticalBar)
        .Field("barVisibility", &UIScrollView::barVisibility)
        .Field("customAxes", &UIScrollView::customAxes)
        .Field("resetPivot", &UIScrollView::resetPivot)
        .Field("onDragStart", &UIScrollView::onDragStart)
        .Field("onDragStop", &UIScrollView::onDragStop)
        .Field("onMomentumStep", &UIScrollView::onMomentumStep)
        .Field("onStopped", &UIScrollView::onStopped)
        .Field("onWheel", &UIScrollView::onWheel)
        .Field("legacyScale", &UIScrollView::legacyScale, ro2ded::kFieldPrivate)
        .Field("legacyResetPosition", &UIScrollView::legacyResetPosition, ro2ded::kFieldPrivate)
        .Field("transformCache", &UIScrollView::transformCache, ro2ded::kFieldFamily)
        .Field("panel", &UIScrollView::panel, ro2ded::kFieldFamily)
        .Field("dragPlanePoint", &UIScrollView::dragPlanePoint, ro2ded::kFieldFamily)
        .Field("dragPlaneNormal", &UIScrollView::dragPlaneNormal, ro2ded::kFieldFamily)
        .Field("lastPointerPos", &UIScrollView::lastPointerPos, ro2ded::kFieldFamily)
        .Field("isPressed", &UIScrollView::isPressed, ro2ded::kFieldFamily)
        .Field("momentum", &UIScrollView::momentumValue, ro2ded::kFieldFamily)
        .Field("wheelSpeed", &UIScrollView::wheelSpeed, ro2ded::kFieldFamily)
        .Field("boundsCache", &UIScrollView::boundsCache, ro2ded::kFieldFamily)
        .Field("boundsValid", &UIScrollView::boundsValid, ro2ded::kFieldFamily)
        .Field("moveExpected", &UIScrollView::moveExpected, ro2ded::kFieldFamily)
        .Field("ignoreBarChanges", &UIScrollView::ignoreBarChanges, ro2ded::kFieldFamily)
        .Field("dragTouchId", &UIScrollView::dragTouchId, ro2ded::kFieldFamily)
        .Field("dragStartOffset", &UIScrollView::dragStartOffset, ro2ded::kFieldFamily)
        .Field("dragStarted", &UIScrollView::dragStarted, ro2ded::kFieldFamily)
        .Field("started", &UIScrollView::started, ro2ded::kFieldFamily)
        .Field("centeringComponent", &UIScrollView::centeringComponent)
        .Field("keepSpring", &UIScrollView::keepSpring)
        .StaticField("activeViews", &UIScrollView::activeViews)
        .StaticField("wheelMultiplier", &UIScrollView::wheelMultiplier)
        .Virtual("get_bounds", getBoundsSlot, &UIScrollView::ScrollViewGetBounds)
        .Virtual("get_needsHorizontalScroll", getNeedsHorizontalScrollSlot,
                 &UIScrollView::ScrollViewNeedsHorizontalScroll)
        .Virtual("get_needsVerticalScroll", getNeedsVerticalScrollSlot, &UIScrollView::ScrollViewNeedsVerticalScroll)
        .Virtual("get_needsScroll", getNeedsScrollSlot, &UIScrollView::ScrollViewNeedsScroll)
        .Virtual("RefreshBars", RefreshBarsSlot, &UIScrollView::ScrollViewRefreshBars)
        .Virtual("SetScrollFraction", SetScrollFractionSlot, &UIScrollView::ScrollViewSetScrollFraction)
        .Virtual("MoveBy", MoveBySlot, &UIScrollView::ScrollViewMoveBy)
        .Method("get_panel", &UIScrollView::get_panel)
        .Method("get_isDragging", &UIScrollView::get_isDragging)
        .Method("get_canScrollHorizontally", &UIScrollView::get_canScrollHorizontally)
        .Method("get_canScrollVertically", &UIScrollView::get_canScrollVertically)
        .Method("get_momentum", &UIScrollView::get_momentum)
        .Method("set_momentum", &UIScrollView::set_momentum)
        .Method("KeepInBounds", &UIScrollView::KeepInBounds)
        .Method("KeepInBounds", &UIScrollView::KeepInBoundsAxes)
        .Method("StopSpring", &UIScrollView::StopSpring)
        .Method("RefreshBars", &UIScrollView::RefreshAllBars)
        .Method("RefreshBar", &UIScrollView::RefreshBar)
        .Method("InvalidateBounds", &UIScrollView::InvalidateBounds)
        .Method("ResetPosition", &UIScrollView::ResetPosition)
        .Method("ApplyBarValues", &UIScrollView::ApplyBarValues)
        .Method("OnBarChanged", &UIScrollView::OnBarChanged)
        .Method("MoveByWorld", &UIScrollView::MoveByWorld)
        .Method("ReleaseNotifications", &UIScrollView::ReleaseNotifications)
        .Method("Press", &UIScrollView::Press)
        .Method("Drag", &UIScrollView::Drag)
        .Method("Scroll", &UIScrollView::Scroll)
        .Method("OnPanEvent", &UIScrollView::OnPanEvent)
        .Method("LateUpdate", &UIScrollView::LateUpdate)
        .Method("Awake", &UIScrollView::Awake)
        .Method("OnEnable", &UIScrollView::OnEnable)
        .Method("Start", &UIScrollView::Start)
        .Method("OnDisable", &UIScrollView::OnDisable);
}
