/*
 * Turns pointer input into values for sliders and scroll bars, and draws the scroll bar's handle.
 * At start the slider attaches press and drag handlers to its background and, where there is one,
 * to a separate thumb; each handler first takes the current camera and then converts the pointer
 * position to a value. The scroll bar builds on this with a handle of variable size, so it
 * replaces both the conversion from position to value and the drawing, and these two must stay
 * inverses of each other. Settings saved in the older layout are converted once and then marked as
 * migrated.
 */
#include "plugins/UIToolkit/UISlider.h"

#include "managed/engine/Mathf.h"
#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIEventListener.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::GameObject;
using DazazEngine::Mathf;
using DazazEngine::Object;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;
using uitoolkit_live::Live;
using FillDirection = UIProgressBar::FillDirection;
using LegacyDirection = UISlider::LegacyDirection;

namespace ui_slider_detail
{
// Accepts a 3D or a 2D collider and asks only whether one exists; get_hasActiveCollider is the
// test that looks at the enabled state.
bool HasAnyCollider(GameObject* go)
{
    return Live(go->GetComponent<DazazEngine::Collider>()) || Live(go->GetComponent<DazazEngine::Collider2D>());
}

// The migrated direction of older data: sliders fill upwards, scroll bars
// downwards unless inverted.
FillDirection MigratedDirection(LegacyDirection legacy, bool inverted, bool verticalRunsDown)
{
    if (legacy == LegacyDirection::Horizontal)
        return inverted ? FillDirection::RightToLeft : FillDirection::LeftToRight;
    // Either flag alone means down, both together cancel out. A slider (false) that is inverted
    // gives TopToBottom; a scroll bar (true) gives TopToBottom when plain and BottomToTop when
    // inverted.
    bool down = inverted != verticalRunsDown;
    return down ? FillDirection::TopToBottom : FillDirection::BottomToTop;
}
} // namespace ui_slider_detail
using namespace ui_slider_detail;

bool UISlider::get_hasActiveCollider()
{
    // A 3D collider decides alone when present: if it is disabled the answer is false, even with
    // an enabled 2D collider beside it.
    auto* collider = GetComponent<DazazEngine::Collider>();
    if (Live(collider))
        return collider->get_enabled();
    auto* collider2d = GetComponent<DazazEngine::Collider2D>();
    return Live(collider2d) && collider2d->get_enabled();
}

// The handlers call this before ScreenToValue and give up on false. Scheme 2, the one
// UISchemeVisibility treats as the controller, has no pointer position to convert.
bool UISlider::TakePointerCamera()
{
    if (UICamera::GetControlScheme() == 2)
        return false;
    cachedCamera = UICamera::currentEngineCamera;
    return true;
}

void UISlider::OnBackgroundPress(GameObject*, bool pressed)
{
    if (!TakePointerCamera())
        return;
    // Runs for press and release alike, so the value is already final when onDragEnd is raised.
    set_value(ScreenToValue(UICamera::get_lastEventPosition()));
    if (!pressed && onDragEnd != nullptr)
        onDragEnd->Invoke();
}

void UISlider::OnBackgroundDrag(GameObject*, Vector2)
{
    if (!TakePointerCamera())
        return;
    set_value(ScreenToValue(UICamera::get_lastEventPosition()));
}

void UISlider::OnThumbPress(GameObject*, bool pressed)
{
    if (!TakePointerCamera())
        return;
    // Remembers how far the value lies from the pointer, so that grabbing the thumb off centre
    // does not make it jump. With value 0.5 and the pointer at 0.45 the offset is 0.05, and
    // dragging to 0.6 gives 0.65. Without a foreground the offset is 0.
    if (pressed)
        dragOffset = Live(foreground) ? get_value() - ScreenToValue(UICamera::get_lastEventPosition()) : 0.0f;
    else if (onDragEnd != nullptr)
        onDragEnd->Invoke();
}

void UISlider::OnThumbDrag(GameObject*, Vector2)
{
    if (!TakePointerCamera())
        return;
    set_value(dragOffset + ScreenToValue(UICamera::get_lastEventPosition()));
}

void UISlider::ListenAsThumb(GameObject* go)
{
    UIEventListener* listener = UIEventListener::Get(go);
    // Combined, not assigned, so handlers that others put on the same listener survive.
    listener->onPress =
        ro2ded::Combine(listener->onPress, UIEventListener::BoolDelegate::Create(this, &UISlider::OnThumbPress));
    listener->onDrag =
        ro2ded::Combine(listener->onDrag, UIEventListener::VectorDelegate::Create(this, &UISlider::OnThumbDrag));
}

void UISlider::SliderOnBarStart()
{
    GameObject* target = get_gameObject();
    // A background without a collider cannot receive the pointer, so the bar's own object listens
    // instead.
    if (Live(background) && HasAnyCollider(background->get_gameObject()))
        target = background->get_gameObject();
    UIEventListener* listener = UIEventListener::Get(target);
    listener->onPress =
        ro2ded::Combine(listener->onPress, UIEventListener::BoolDelegate::Create(this, &UISlider::OnBackgroundPress));
    listener->onDrag =
        ro2ded::Combine(listener->onDrag, UIEventListener::VectorDelegate::Create(this, &UISlider::OnBackgroundDrag));
    // A thumb that is also the foreground is left out: ScrollBarOnBarStart adds the foreground
    // itself, and listening twice would run each handler twice per event.
    if (Live(thumbTransform) && HasAnyCollider(thumbTransform->get_gameObject()) &&
        (!Live(foreground) || Object::ObjectNotEqual(thumbTransform, foreground->get_cachedTransform())))
        ListenAsThumb(thumbTransform->get_gameObject());
}

void UISlider::SliderHandlePan(Vector2 delta)
{
    if (get_enabled() && get_hasActiveCollider())
        BaseHandlePan(delta);
}

void UISlider::SliderMigrateSettings()
{
    // The marker makes a second call harmless; otherwise the old raw value would overwrite the
    // present one.
    if (legacyDirection == LegacyDirection::Migrated)
        return;
    rawValue = legacyRawValue;
    if (Live(legacyForeground))
        foreground = legacyForeground->GetComponent<UIWidget>();
    if (legacyDirection == LegacyDirection::Horizontal || legacyDirection == LegacyDirection::Vertical)
        fillDirection = MigratedDirection(legacyDirection, legacyInverted, false);
    legacyDirection = LegacyDirection::Migrated;
}

void UIScrollBar::ScrollBarMigrateSettings()
{
    // The scroll bar has its own marker and old value, and does not run the slider's migration.
    // Only legacyInverted is shared. The true passed below makes a plain vertical bar run
    // downwards.
    if (legacyScrollDirection == LegacyDirection::Migrated)
        return;
    rawValue = legacyScrollValue;
    if (legacyScrollDirection == LegacyDirection::Horizontal || legacyScrollDirection == LegacyDirection::Vertical)
        fillDirection = MigratedDirection(legacyScrollDirection, legacyInverted, true);
    legacyScrollDirection = LegacyDirection::Migrated;
}

void UIScrollBar::ScrollBarOnBarStart()
{
    SliderOnBarStart();
    if (!Live(foreground))
        return;
    GameObject* handle = foreground->get_gameObject();
    if (Object::ObjectEqual(handle, get_gameObject()) || !HasAnyCollider(handle))
        return;
    ListenAsThumb(handle);
    // The handle's drawn area changes with value and size, and its box collider has to follow for
    // the handle to stay grabbable.
    foreground->autoResizeBoxCollider = true;
}

void UIScrollBar::set_handleSize(float v)
{
    // Clamped before the comparison, so setting 1.4 on a handle of size 1 counts as no change.
    v = Mathf::MathfClampUnit(v);
    if (v == handleSize)
        return;
    handleSize = v;
    isDirty = true;
    if (!UITools::GetActiveBehaviour(this))
        return;
    // During another bar's or this bar's change notice current is set, and no nested notice is
    // raised.
    if (current == nullptr && onChange != nullptr)
        NotifyChange();
    RefreshVisuals();
}

float UIScrollBar::ScrollBarLocalToValue(Vector2 p)
{
    if (!Live(foreground))
        return BaseLocalToValue(p);
    // The handle's centre can travel only from half a handle inside one end to half a handle
    // inside the other. On a bar from x 0 to 200 with size 0.2, h is 0.1, lo 20 and hi 180, so x
    // 60 gives 40 / 160 = 0.25, or 0.75 when inverted.
    float h = Mathf::MathfClampUnit(handleSize) * 0.5f;
    auto* corners = foreground->get_localCorners();
    const Vector3* c = corners->Data();
    float lo, hi, q;
    if (get_isHorizontal())
    {
        lo = Mathf::MathfLerp(c[0].x, c[2].x, h);
        hi = Mathf::MathfLerp(c[0].x, c[2].x, 1.0f - h);
        q = p.x;
    }
    else
    {
        lo = Mathf::MathfLerp(c[0].y, c[1].y, h);
        hi = Mathf::MathfLerp(c[3].y, c[2].y, 1.0f - h);
        q = p.y;
    }
    float span = hi - lo;
    // A handle that fills the bar has no room to move, so the value stays and the division by zero
    // is avoided.
    if (span == 0.0f)
        return get_value();
    // Not clamped here: in the example above, x 0 gives -0.125.
    return get_isInverted() ? (hi - q) / span : (q - lo) / span;
}

void UIScrollBar::ScrollBarRefreshVisuals()
{
    if (!Live(foreground))
    {
        BaseRefreshVisuals();
        return;
    }
    isDirty = false;
    float h = Mathf::MathfClampUnit(handleSize) * 0.5f;
    // The inverse of ScrollBarLocalToValue. Size 0.2 and value 0.25 give centre 0.3 and the range
    // 0.2 to 0.4, mirrored to 0.6 to 0.8 when inverted; 0.3 of a 200 wide bar is the x 60 used
    // there.
    float centre = Mathf::MathfLerp(h, 1.0f - h, get_value());
    float a = centre - h;
    float b = centre + h;
    Vector4 region;
    if (get_isHorizontal())
        region = get_isInverted() ? Vector4{1.0f - b, 0.0f, 1.0f - a, 1.0f} : Vector4{a, 0.0f, b, 1.0f};
    else
        region = get_isInverted() ? Vector4{0.0f, 1.0f - b, 1.0f, 1.0f - a} : Vector4{0.0f, a, 1.0f, b};
    foreground->set_drawRegion(region);
    if (Live(thumbTransform))
    {
        // Read after the new region is set, so the middle is that of the handle as now drawn. It
        // is in the foreground's local space and is converted to world space for PlaceThumb.
        Vector4 d = foreground->get_drawingDimensions();
        Vector3 mid{Mathf::MathfLerp(d.x, d.z, 0.5f), Mathf::MathfLerp(d.y, d.w, 0.5f), 0.0f};
        PlaceThumb(foreground->get_cachedTransform()->TransformTransformPoint(mid));
    }
}

void DefineClass(ro2ded::ClassBuilder<UISliderLegacyDirection>& c)
{
    c.NestedIn<UISlider>("LegacyDirection");
    c.Value("Horizontal", UISliderLegacyDirection::Horizontal);
    c.Value("Vertical", UISliderLegacyDirection::Vertical);
    // Registered like a real direction because the legacy fields store it as their mark of a
    // finished migration.
    c.Value("Migrated", UISliderLegacyDirection::Migrated);
}

void UISlider::DefineClass(ro2ded::ClassBuilder<UISlider>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UISlider")
        .Parent<UIProgressBar>()
        .Field("legacyForeground", &UISlider::legacyForeground)
        .Field("legacyRawValue", &UISlider::legacyRawValue)
        .Field("legacyDirection", &UISlider::legacyDirection)
        .Field("legacyInverted", &UISlider::legacyInverted)
        .Method("get_hasActiveCollider", &UISlider::get_hasActiveCollider)
        .Method("OnBackgroundPress", &UISlider::OnBackgroundPress)
        .Method("OnBackgroundDrag", &UISlider::OnBackgroundDrag)
        .Method("OnThumbPress", &UISlider::OnThumbPress)
        .Method("OnThumbDrag", &UISlider::OnThumbDrag)
        .Method("get_valueAlias", &UISlider::get_valueAlias)
        .Method("set_valueAlias", &UISlider::set_valueAlias)
        .Method("get_invertedAlias", &UISlider::get_invertedAlias)
        .Method("set_invertedAlias", &UISlider::set_invertedAlias)
        .Override(MigrateSettingsSlot, &UISlider::SliderMigrateSettings)
        .Override(OnBarStartSlot, &UISlider::SliderOnBarStart)
        .Override(HandlePanSlot, &UISlider::SliderHandlePan);
}

void UIScrollBar::DefineClass(ro2ded::ClassBuilder<UIScrollBar>& c)
{
    // HandlePan is not overridden here, so scroll bars keep the slider's check for an enabled
    // collider.
    c.Name(uitoolkit::kAssembly, "", "UIScrollBar")
        .Parent<UISlider>()
        .Field("handleSize", &UIScrollBar::handleSize, ro2ded::kFieldFamily)
        .Field("legacyScrollValue", &UIScrollBar::legacyScrollValue)
        .Field("legacyScrollDirection", &UIScrollBar::legacyScrollDirection)
        .Method("get_handleSize", &UIScrollBar::get_handleSize)
        .Method("set_handleSize", &UIScrollBar::set_handleSize)
        .Method("get_valueAlias", &UIScrollBar::get_valueAlias)
        .Method("set_valueAlias", &UIScrollBar::set_valueAlias)
        .Override(MigrateSettingsSlot, &UIScrollBar::ScrollBarMigrateSettings)
        .Override(OnBarStartSlot, &UIScrollBar::ScrollBarOnBarStart)
        .Override(LocalToValueSlot, &UIScrollBar::ScrollBarLocalToValue)
        .Override(RefreshVisualsSlot, &UIScrollBar::ScrollBarRefreshVisuals);
}
