#include "game/Utilities/GameScrollView.h"

#include <cmath>

#include "game/Utilities/CenteringWrapList.h"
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

using DazazEngine::Bounds;
using DazazEngine::Mathf;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;
using uitoolkit_live::Live;

namespace game_scroll_view_detail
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

void Notify(GameScrollView::Notification* n)
{
    if (n != nullptr)
        n->Invoke();
}

bool ClipsAtAll(UIPanel* p)
{
    return p->get_clipping() != UIPanelClipping::None;
}
} // namespace game_scroll_view_detail

GrowableList<GameScrollView*>* GameScrollView::EnabledViews()
{
    if (enabledViews == nullptr)
        enabledViews = ro2ded::New<GrowableList<GameScrollView*>>();
    return enabledViews;
}

bool GameScrollView::CanMoveAlongX()
{
    return moveAxes == Movement::Horizontal || moveAxes == Movement::Unrestricted ||
           (moveAxes == Movement::Custom && customAxisFactors.x != 0.0f);
}

bool GameScrollView::CanMoveAlongY()
{
    return moveAxes == Movement::Vertical || moveAxes == Movement::Unrestricted ||
           (moveAxes == Movement::Custom && customAxisFactors.y != 0.0f);
}

Bounds GameScrollView::ScrollViewContentBounds()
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

bool GameScrollView::ScrollViewExceedsX()
{
    if (!Live(panel))
        panel = GetComponent<UIPanel>();
    if (!Live(panel))
        return false;
    float s = GetContentBounds().get_size().x;
    if (panel->get_clipping() == UIPanelClipping::SoftClip)
        s += 2.0f * panel->get_clipSoftness().x;
    return Mathf::MathfRoundToInt(s - panel->GetViewSize().x) > 0;
}

bool GameScrollView::ScrollViewExceedsY()
{
    if (!Live(panel))
        panel = GetComponent<UIPanel>();
    if (!Live(panel))
        return false;
    float s = GetContentBounds().get_size().y;
    if (panel->get_clipping() == UIPanelClipping::SoftClip)
        s += 2.0f * panel->get_clipSoftness().y;
    return Mathf::MathfRoundToInt(s - panel->GetViewSize().y) > 0;
}

bool GameScrollView::ScrollViewExceeds()
{
    if (!lockWhenContentFits)
        return true;
    if (!Live(panel))
        panel = GetComponent<UIPanel>();
    if (!Live(panel))
        return false;
    const Vector4 clip = panel->get_finalClipRegion();
    const Bounds b = GetContentBounds();
    const float hx = clip.z == 0.0f ? float(DazazEngine::Screen::get_width()) : clip.z * 0.5f;
    const float hy = clip.w == 0.0f ? float(DazazEngine::Screen::get_height()) : clip.w * 0.5f;
    if (CanMoveAlongX() && (b.get_min().x < clip.x - hx || b.get_max().x > clip.x + hx))
        return true;
    if (CanMoveAlongY() && (b.get_min().y < clip.y - hy || b.get_max().y > clip.y + hy))
        return true;
    return false;
}

bool GameScrollView::ConstrainToView(bool instant, bool horizontal, bool vertical)
{
    if (!Live(panel))
        return false;
    const Bounds b = GetContentBounds();
    Vector3 c = panel->GetConstrainOffset(Vector2{b.get_min().x, b.get_min().y}, Vector2{b.get_max().x, b.get_max().y});
    if (!horizontal)
        c.x = 0.0f;
    if (!vertical)
        c.y = 0.0f;
    if (c.Vector3LengthSquared() <= 0.1f)
        return false;
    if (!instant && releaseEffect == DragInertia::MomentumWithSpring)
    {
        Vector3 target = get_transform()->TransformGetLocalPosition() + c;
        target.x = game_scroll_view_detail::RoundHalfEven(target.x);
        target.y = game_scroll_view_detail::RoundHalfEven(target.y);
        SpringPanel::Begin(panel->get_gameObject(), target, game_scroll_view_detail::kSpringStrength);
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

void GameScrollView::StopSpring()
{
    if (keepSpringOnInput)
        return;
    SpringPanel* sp = GetComponent<SpringPanel>();
    if (Live(sp))
        sp->set_enabled(false);
}

void GameScrollView::ScrollViewRefreshBars(bool recalculateBounds)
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
        moveExpected = ContentExceedsView();
    }
    const Bounds b = GetContentBounds();
    const Vector3 mn = b.get_min();
    const Vector3 mx = b.get_max();
    const Vector4 clip = panel->get_finalClipRegion();
    const bool soft = panel->get_clipping() == UIPanelClipping::SoftClip;
    // Half the view, from a whole and even extent.
    const auto halfView = [&](float extent, float softness)
    {
        const int32_t n = Mathf::MathfRoundToInt(extent) & ~1;
        float e = game_scroll_view_detail::RoundHalfEven(float(n) * 0.5f);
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

void GameScrollView::RefreshBar(UIProgressBar* bar, float contentMin, float contentMax, float contentSize,
                                float viewSize, bool inverted)
{
    // Without content there is no fraction to show: the bar stays as it is.
    if (!Live(bar) || contentSize == 0.0f)
        return;
    ignoreBarChanges = true;
    float lo, hi, pad;
    const bool overflow = viewSize < contentSize;
    if (overflow)
    {
        lo = game_scroll_view_detail::Clamp01(contentMin / contentSize);
        hi = game_scroll_view_detail::Clamp01(contentMax / contentSize);
    }
    else
    {
        lo = game_scroll_view_detail::Clamp01(-contentMin / contentSize);
        hi = game_scroll_view_detail::Clamp01(-contentMax / contentSize);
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
        lo = game_scroll_view_detail::Clamp01(lo / contentSize);
        hi = game_scroll_view_detail::Clamp01(hi / contentSize);
        pad = lo + hi;
    }
    UIScrollBar* sb = ro2ded::As<UIScrollBar>(bar);
    if (sb != nullptr)
        sb->set_handleSize(1.0f - pad);
    ignoreBarChanges = false;
}

void GameScrollView::ScrollViewScrollToFraction(float x, float y, bool updateBars)
{
    if (!Live(panel))
        panel = GetComponent<UIPanel>();
    if (!Live(panel))
        return;
    StopSpring();
    const Bounds b = GetContentBounds();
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
        if (CanMoveAlongX())
            p.x += clip.x - ox;
        if (CanMoveAlongY())
            p.y += clip.y - oy;
        t->TransformSetLocalPosition(p);
    }
    if (CanMoveAlongX())
        clip.x = ox;
    if (CanMoveAlongY())
        clip.y = oy;
    const Vector4 base = panel->get_baseClipRegion();
    panel->set_clipOffset(Vector2{clip.x - base.x, clip.y - base.y});
    if (updateBars)
        RefreshBars(dragTouchId == kNoTouch);
}

void GameScrollView::ResetToAnchor()
{
    if (!UITools::GetActiveBehaviour(this))
        return;
    boundsValid = false;
    const Vector2 pv = UIMath::PivotToOffset(resetAnchor);
    ScrollToFraction(pv.x, 1.0f - pv.y, false);
    ScrollToFraction(pv.x, 1.0f - pv.y, true);
}

void GameScrollView::ApplyBarValues()
{
    const bool hasH = Live(horizontalBar);
    const bool hasV = Live(verticalBar);
    if (ignoreBarChanges || (!hasH && !hasV))
        return;
    ignoreBarChanges = true;
    boundsValid = false;
    const Vector2 pv = UIMath::PivotToOffset(resetAnchor);
    const float x = hasH ? horizontalBar->get_value() : pv.x;
    const float y = hasV ? verticalBar->get_value() : 1.0f - pv.y;
    ScrollToFraction(x, y, false);
    RefreshBars(true);
    ignoreBarChanges = false;
}

void GameScrollView::OnBarChanged()
{
    if (ignoreBarChanges)
        return;
    ignoreBarChanges = true;
    const float x = Live(horizontalBar) ? horizontalBar->get_value() : 0.0f;
    const float y = Live(verticalBar) ? verticalBar->get_value() : 0.0f;
    ScrollToFraction(x, y, false);
    ignoreBarChanges = false;
}

void GameScrollView::ScrollViewMoveBy(Vector3 offset)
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

void GameScrollView::MoveByWorld(Vector3 worldOffset)
{
    DazazEngine::Transform* t = get_transform();
    const Vector3 a = t->TransformInverseTransformPoint(worldOffset);
    const Vector3 z = t->TransformInverseTransformPoint(Vector3{0.0f, 0.0f, 0.0f});
    MoveBy(a - z);
}

void GameScrollView::ClearCallbacks()
{
    onDragBegin = nullptr;
    onDragEnd = nullptr;
    onMomentumStep = nullptr;
    onCameToRest = nullptr;
}

Vector3 GameScrollView::MovableAxes(Vector3 v)
{
    switch (moveAxes)
    {
    case Movement::Horizontal:
        return Vector3{v.x, 0.0f, 0.0f};
    case Movement::Vertical:
        return Vector3{0.0f, v.y, 0.0f};
    case Movement::Unrestricted:
        return Vector3{v.x, v.y, 0.0f};
    case Movement::Custom:
    default:
        return Vector3{v.x * customAxisFactors.x, v.y * customAxisFactors.y, 0.0f};
    }
}

bool GameScrollView::CentringActive()
{
    return Live(centringList) && UITools::GetActiveBehaviour(centringList);
}

void GameScrollView::OnPressInput(bool pressed)
{
    if (UICamera::GetControlScheme() == UICamera::Controller)
        return;
    if (ignoreStartTravel && pressed)
    {
        dragStarted = false;
        dragStartOffset = Vector2{0.0f, 0.0f};
    }
    if (!UITools::GetActiveBehaviour(this))
        return;
    if (!pressed && dragTouchId == UICamera::activePointerId)
        dragTouchId = kNoTouch;
    boundsValid = false;
    moveExpected = ContentExceedsView();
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
            clip.x = game_scroll_view_detail::RoundHalfEven(clip.x);
            clip.y = game_scroll_view_detail::RoundHalfEven(clip.y);
            panel->set_clipOffset(clip);
        }
        Vector3 p = t->TransformGetLocalPosition();
        p.x = game_scroll_view_detail::RoundHalfEven(p.x);
        p.y = game_scroll_view_detail::RoundHalfEven(p.y);
        t->TransformSetLocalPosition(p);
        if (!ignoreStartTravel)
        {
            dragStarted = true;
            dragStartOffset = Vector2{0.0f, 0.0f};
            game_scroll_view_detail::Notify(onDragBegin);
        }
        return;
    }
    if (Live(centringList))
    {
        centringList->Recentre();
        return;
    }
    if (dragStarted)
    {
        if (keepInsideView && Live(panel) && game_scroll_view_detail::ClipsAtAll(panel))
            ConstrainToView(releaseEffect == DragInertia::None, CanMoveAlongX(), CanMoveAlongY());
        if (dragStarted)
            game_scroll_view_detail::Notify(onDragEnd);
    }
    if (!moveExpected)
        game_scroll_view_detail::Notify(onCameToRest);
}

void GameScrollView::OnDragInput()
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
    if (ignoreStartTravel)
    {
        if (!dragStarted)
        {
            dragStarted = true;
            dragStartOffset = pointer->totalDelta;
            game_scroll_view_detail::Notify(onDragBegin);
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
    if (releaseEffect == DragInertia::None)
        momentumValue = Vector3{};
    else
        momentumValue = Vector3::Vector3Lerp(momentumValue, momentumValue + d * (momentumScale * 0.01f),
                                             game_scroll_view_detail::kMomentumBlend);
    if (halveOvershoot && releaseEffect == DragInertia::MomentumWithSpring && Live(panel))
    {
        const Bounds b = GetContentBounds();
        Vector3 c =
            panel->GetConstrainOffset(Vector2{b.get_min().x, b.get_min().y}, Vector2{b.get_max().x, b.get_max().y});
        if (moveAxes == Movement::Custom)
        {
            c.x *= customAxisFactors.x;
            c.y *= customAxisFactors.y;
        }
        if (moveAxes == Movement::Vertical)
            c.x = 0.0f;
        else if (moveAxes == Movement::Horizontal)
            c.y = 0.0f;
        if (c.Vector3Length() > 1.0f)
        {
            MoveByWorld(d * game_scroll_view_detail::kRubberBandFactor);
            momentumValue = momentumValue * 0.5f;
        }
        else
            MoveByWorld(d);
    }
    else
        MoveByWorld(d);
    if (constrainWhileDragging && keepInsideView && Live(panel) && game_scroll_view_detail::ClipsAtAll(panel) &&
        releaseEffect != DragInertia::MomentumWithSpring)
        ConstrainToView(true, CanMoveAlongX(), CanMoveAlongY());
}

void GameScrollView::OnWheelInput(float delta)
{
    if (!UITools::GetActiveBehaviour(this) || wheelSensitivity == 0.0f)
        return;
    StopSpring();
    moveExpected = moveExpected || ContentExceedsView();
    if (Mathf::MathfSign(wheelSpeed) != Mathf::MathfSign(delta))
        wheelSpeed = 0.0f;
    wheelSpeed += delta * wheelSensitivity * wheelMultiplier;
}

void GameScrollView::OnPanInput(Vector2 delta)
{
    if (Live(horizontalBar))
        horizontalBar->HandlePan(delta);
    if (Live(verticalBar))
        verticalBar->HandlePan(delta);
    if (Live(horizontalBar) || Live(verticalBar))
        return;
    switch (moveAxes)
    {
    case Movement::Horizontal:
    case Movement::Unrestricted:
        OnWheelInput(delta.x);
        break;
    case Movement::Vertical:
        OnWheelInput(delta.y);
        break;
    case Movement::Custom:
        if (customAxisFactors.x != 0.0f)
            OnWheelInput(delta.x);
        else if (customAxisFactors.y != 0.0f)
            OnWheelInput(delta.y);
        break;
    }
}

void GameScrollView::FadeBars(float dt)
{
    bool showV = false;
    bool showH = false;
    if (barVisibility != BarVisibility::WhileDragging || dragTouchId != kNoTouch ||
        momentumValue.Vector3Length() > game_scroll_view_detail::kShownAsMoving)
    {
        showV = ContentExceedsViewY();
        showH = ContentExceedsViewX();
    }
    const auto fade = [dt](UIProgressBar* bar, bool show)
    {
        if (!Live(bar))
            return;
        const float alpha = bar->get_alpha();
        const float a = game_scroll_view_detail::Clamp01(
            alpha + dt * (show ? game_scroll_view_detail::kFadeInRate : game_scroll_view_detail::kFadeOutRate));
        if (a != alpha)
            bar->set_alpha(a);
    };
    fade(verticalBar, showV);
    fade(horizontalBar, showH);
}

void GameScrollView::LateUpdate()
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
        UIMath::DampVelocity(momentumValue, game_scroll_view_detail::kPressedDampening, dt);
        return;
    }
    if (momentumValue.Vector3Length() > game_scroll_view_detail::kMotionEnd ||
        std::fabs(wheelSpeed) > game_scroll_view_detail::kMotionEnd)
    {
        const float s = wheelSpeed * game_scroll_view_detail::kWheelToMotion;
        Vector3 v;
        switch (moveAxes)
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
            v = Vector3{s * customAxisFactors.x, s * customAxisFactors.y, 0.0f};
            break;
        }
        momentumValue = momentumValue - get_transform()->TransformTransformDirection(v);
        wheelSpeed = UIMath::SpringTowards(wheelSpeed, 0.0f, game_scroll_view_detail::kWheelDecay, dt);
        const Vector3 o = UIMath::DampVelocity(momentumValue, momentumDamping, dt);
        MoveByWorld(o);
        if (keepInsideView && Live(panel) && game_scroll_view_detail::ClipsAtAll(panel))
        {
            if (CentringActive())
            {
                if (centringList->pageFlipThreshold != 0.0f)
                {
                    momentumValue = Vector3{};
                    wheelSpeed = 0.0f;
                }
                else
                    centringList->Recentre();
            }
            else
                ConstrainToView(false, CanMoveAlongX(), CanMoveAlongY());
        }
        game_scroll_view_detail::Notify(onMomentumStep);
        return;
    }
    wheelSpeed = 0.0f;
    momentumValue = Vector3{};
    SpringPanel* sp = GetComponent<SpringPanel>();
    if (Live(sp) && sp->get_enabled())
        return;
    moveExpected = false;
    game_scroll_view_detail::Notify(onCameToRest);
}

void GameScrollView::CheckBars()
{
    UIProgressBar* bars[2] = {horizontalBar, verticalBar};
    for (int i = 0; i < 2; ++i)
    {
        UIProgressBar* bar = bars[i];
        if (!Live(bar))
            continue;
        EventDelegate::Add(bar->onChange, EventDelegate::Callback::Create(this, &GameScrollView::OnBarChanged));
        // Bar components that react to being driven by a scroll view listen
        // for this; none has to.
        bar->get_gameObject()->BroadcastMessage(System::String::New(uitoolkit::kScrollBarTakenOverMessage), nullptr, 1);
        const bool needed = i == 0 ? ContentExceedsViewX() : ContentExceedsViewY();
        bar->set_alpha(barVisibility == BarVisibility::Always || needed ? 1.0f : 0.0f);
    }
}

void GameScrollView::Awake()
{
    transformCache = get_transform();
    panel = GetComponent<UIPanel>();
    if (Live(panel) && panel->get_clipping() == UIPanelClipping::None)
        panel->set_clipping(UIPanelClipping::ConstrainOnly);
    if (moveAxes != Movement::Custom && legacyAxisVector.Vector3LengthSquared() > 0.001f)
    {
        const float x = legacyAxisVector.x;
        const float y = legacyAxisVector.y;
        if (x == 1.0f && y == 0.0f)
            moveAxes = Movement::Horizontal;
        else if (x == 0.0f && y == 1.0f)
            moveAxes = Movement::Vertical;
        else if (x == 1.0f && y == 1.0f)
            moveAxes = Movement::Unrestricted;
        else
        {
            moveAxes = Movement::Custom;
            customAxisFactors = Vector2{x, y};
        }
        legacyAxisVector = Vector3{};
    }
    if (resetAnchor == UIWidgetPivot::TopLeft && Vector2::Vector2NotEqual(legacyResetPosition, Vector2{0.0f, 0.0f}))
    {
        resetAnchor = UIMath::OffsetToPivot(Vector2{legacyResetPosition.x, 1.0f - legacyResetPosition.y});
        legacyResetPosition = Vector2{0.0f, 0.0f};
    }
}

void GameScrollView::OnEnable()
{
    EnabledViews()->Add(this);
    if (started && DazazEngine::Application::get_isPlaying())
        CheckBars();
}

void GameScrollView::Start()
{
    started = true;
    if (DazazEngine::Application::get_isPlaying())
        CheckBars();
}

void GameScrollView::OnDisable()
{
    EnabledViews()->Remove(this);
    isPressed = false;
}

void GameScrollView::Notification::DefineClass(ro2ded::ClassBuilder<Notification>& c)
{
    c.NestedIn<GameScrollView>("Notification").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &Notification::Invoke);
}

void GameScrollView::DefineClass(ro2ded::ClassBuilder<GameScrollView>& c)
{
    c.Name("Assembly-CSharp.dll", "", "GameScrollView")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("moveAxes", &GameScrollView::moveAxes)
        .Field("releaseEffect", &GameScrollView::releaseEffect)
        .Field("keepInsideView", &GameScrollView::keepInsideView)
        .Field("constrainWhileDragging", &GameScrollView::constrainWhileDragging)
        .Field("lockWhenContentFits", &GameScrollView::lockWhenContentFits)
        .Field("ignoreStartTravel", &GameScrollView::ignoreStartTravel)
        .Field("halveOvershoot", &GameScrollView::halveOvershoot)
        .Field("wheelSensitivity", &GameScrollView::wheelSensitivity)
        .Field("momentumScale", &GameScrollView::momentumScale)
        .Field("momentumDamping", &GameScrollView::momentumDamping)
        .Field("horizontalBar", &GameScrollView::horizontalBar)
        .Field("verticalBar", &GameScrollView::verticalBar)
        .Field("barVisibility", &GameScrollView::barVisibility)
        .Field("customAxisFactors", &GameScrollView::customAxisFactors)
        .Field("resetAnchor", &GameScrollView::resetAnchor)
        .Field("onDragBegin", &GameScrollView::onDragBegin)
        .Field("onDragEnd", &GameScrollView::onDragEnd)
        .Field("onMomentumStep", &GameScrollView::onMomentumStep)
        .Field("onCameToRest", &GameScrollView::onCameToRest)
        .Field("legacyAxisVector", &GameScrollView::legacyAxisVector)
        .Field("legacyResetPosition", &GameScrollView::legacyResetPosition)
        .Field("centringList", &GameScrollView::centringList)
        .Field("keepSpringOnInput", &GameScrollView::keepSpringOnInput)
        .Field("transformCache", &GameScrollView::transformCache, ro2ded::kFieldPrivate)
        .Field("panel", &GameScrollView::panel, ro2ded::kFieldPrivate)
        .Field("dragPlanePoint", &GameScrollView::dragPlanePoint, ro2ded::kFieldPrivate)
        .Field("dragPlaneNormal", &GameScrollView::dragPlaneNormal, ro2ded::kFieldPrivate)
        .Field("lastPointerPos", &GameScrollView::lastPointerPos, ro2ded::kFieldPrivate)
        .Field("isPressed", &GameScrollView::isPressed, ro2ded::kFieldPrivate)
        .Field("momentum", &GameScrollView::momentumValue, ro2ded::kFieldPrivate)
        .Field("wheelSpeed", &GameScrollView::wheelSpeed, ro2ded::kFieldPrivate)
        .Field("boundsCache", &GameScrollView::boundsCache, ro2ded::kFieldPrivate)
        .Field("boundsValid", &GameScrollView::boundsValid, ro2ded::kFieldPrivate)
        .Field("moveExpected", &GameScrollView::moveExpected, ro2ded::kFieldPrivate)
        .Field("ignoreBarChanges", &GameScrollView::ignoreBarChanges, ro2ded::kFieldPrivate)
        .Field("dragTouchId", &GameScrollView::dragTouchId, ro2ded::kFieldPrivate)
        .Field("dragStartOffset", &GameScrollView::dragStartOffset, ro2ded::kFieldPrivate)
        .Field("dragStarted", &GameScrollView::dragStarted, ro2ded::kFieldPrivate)
        .Field("started", &GameScrollView::started, ro2ded::kFieldPrivate)
        .StaticField("enabledViews", &GameScrollView::enabledViews)
        .StaticField("wheelMultiplier", &GameScrollView::wheelMultiplier)
        .Virtual("GetContentBounds", GetContentBoundsSlot, &GameScrollView::ScrollViewContentBounds)
        .Virtual("ContentExceedsViewX", ContentExceedsViewXSlot, &GameScrollView::ScrollViewExceedsX)
        .Virtual("ContentExceedsViewY", ContentExceedsViewYSlot, &GameScrollView::ScrollViewExceedsY)
        .Virtual("ContentExceedsView", ContentExceedsViewSlot, &GameScrollView::ScrollViewExceeds)
        .Virtual("RefreshBars", RefreshBarsSlot, &GameScrollView::ScrollViewRefreshBars)
        .Virtual("ScrollToFraction", ScrollToFractionSlot, &GameScrollView::ScrollViewScrollToFraction)
        .Virtual("MoveBy", MoveBySlot, &GameScrollView::ScrollViewMoveBy)
        .Method("GetPanel", &GameScrollView::GetPanel)
        .Method("IsDragging", &GameScrollView::IsDragging)
        .Method("CanMoveAlongX", &GameScrollView::CanMoveAlongX)
        .Method("CanMoveAlongY", &GameScrollView::CanMoveAlongY)
        .Method("get_Momentum", &GameScrollView::get_Momentum)
        .Method("set_Momentum", &GameScrollView::set_Momentum)
        .Method("MarkBoundsDirty", &GameScrollView::MarkBoundsDirty)
        .Method("StopSpring", &GameScrollView::StopSpring)
        .Method("ClearCallbacks", &GameScrollView::ClearCallbacks)
        .Method("ConstrainToView", &GameScrollView::ConstrainToViewBoth)
        .Method("ConstrainToView", &GameScrollView::ConstrainToView)
        .Method("RefreshBars", &GameScrollView::RefreshAllBars)
        .Method("ResetToAnchor", &GameScrollView::ResetToAnchor)
        .Method("ApplyBarValues", &GameScrollView::ApplyBarValues)
        .Method("OnBarChanged", &GameScrollView::OnBarChanged)
        .Method("MoveByWorld", &GameScrollView::MoveByWorld)
        .Method("OnPressInput", &GameScrollView::OnPressInput)
        .Method("OnDragInput", &GameScrollView::OnDragInput)
        .Method("OnWheelInput", &GameScrollView::OnWheelInput)
        .Method("OnPanInput", &GameScrollView::OnPanInput)
        .Method("LateUpdate", &GameScrollView::LateUpdate)
        .Method("Awake", &GameScrollView::Awake)
        .Method("OnEnable", &GameScrollView::OnEnable)
        .Method("Start", &GameScrollView::Start)
        .Method("OnDisable", &GameScrollView::OnDisable);
}
