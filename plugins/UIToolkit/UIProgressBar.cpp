/*
 * Holds a bar's value as a fraction from 0 to 1 and draws it through a foreground widget and a
 * thumb. SetValue stores the unrounded fraction, and get_value rounds it to the nearest step,
 * which is what gets drawn and compared. Changes to the value redraw at once after Start, while
 * swapping a widget only marks the bar dirty for the next Update. Input comes back the other way:
 * a screen point is cast onto the bar's plane and turned into a fraction, and a pan adds its delta
 * to the unrounded one. Listeners run with the static `current` pointing at the bar that changed.
 */
#include "plugins/UIToolkit/UIProgressBar.h"

#include <cmath>

#include "Runtime/core/log/ValueContract.h"
#include "managed/engine/Application.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UISpriteBase.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::Mathf;
using DazazEngine::Object;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;
using uitoolkit_live::Live;

namespace ui_progress_bar_detail
{
Vector3 Midpoint(Vector3 a, Vector3 b)
{
    return Vector3::Vector3Lerp(a, b, 0.5f);
}

// Widget alpha drives whether its collider takes touches.
void SetWidgetAlpha(UIWidget* w, float value)
{
    w->set_alpha(value);
    // The alpha is read back from the widget, not taken from the argument. At or under 0.001 the
    // widget stops taking touches. A 2D collider is looked for only when there is no 3D one.
    bool visible = w->get_alpha() > 0.001f;
    auto* collider = w->GetComponent<DazazEngine::Collider>();
    if (Live(collider))
    {
        collider->set_enabled(visible);
        return;
    }
    auto* collider2d = w->GetComponent<DazazEngine::Collider2D>();
    if (Live(collider2d))
        collider2d->set_enabled(visible);
}
} // namespace ui_progress_bar_detail
using namespace ui_progress_bar_detail;

DazazEngine::Transform* UIProgressBar::get_cachedTransform()
{
    // Fetched again when the cached object is no longer live, not only when it was never set.
    if (!Live(cachedTransform))
        cachedTransform = get_transform();
    return cachedTransform;
}

// Looked up by this object's layer. While the cached camera lives, a later change of layer has no
// effect on it.
DazazEngine::Camera* UIProgressBar::get_cachedCamera()
{
    if (!Live(cachedCamera))
        cachedCamera = UITools::CameraForLayer(get_gameObject()->get_layer());
    return cachedCamera;
}

void UIProgressBar::set_foreground(UIWidget* value)
{
    if (Object::ObjectNotEqual(foreground, value))
    {
        foreground = value;
        // The redraw waits for the next Update, so setting both widgets in one frame costs one
        // refresh.
        isDirty = true;
    }
}

void UIProgressBar::set_background(UIWidget* value)
{
    if (Object::ObjectNotEqual(background, value))
    {
        background = value;
        isDirty = true;
    }
}

void UIProgressBar::set_fillDirection(FillDirection value)
{
    if (fillDirection == value)
        return;
    fillDirection = value;
    // Before Start nothing is drawn; Start does the first refresh with whatever direction is set
    // by then.
    if (isStarted)
        RefreshVisuals();
}

float UIProgressBar::get_value()
{
    // Fewer than two steps means a continuous bar, and this also keeps the division below away
    // from zero. With stepCount 5 there are four intervals: 0.6 gives 2.4, rounds to 2 and returns
    // 0.5, and 0.625 gives 2.5 and also returns 0.5.
    if (stepCount < 2)
        return rawValue;
    // nearbyint rounds halves to the even neighbour in the default mode.
    float steps = static_cast<float>(stepCount - 1);
    return std::nearbyint(rawValue * steps) / steps;
}

namespace
{
// The clamp lets a NaN through, and a NaN fraction never compares equal
// again: refuse it and keep the value shown.
bool IsAFraction(float v)
{
    static constexpr ValueContract kNotNaN{ValueContract::kNotNaN};
    return KeepsContract("UIProgressBar.value", v, kNotNaN);
}
} // namespace

// Refuses NaN, clamps, stores, then redraws and notifies only if the stepped value moved. Before
// Start the value is stored silently.
void UIProgressBar::SetValue(float v, bool notify)
{
    if (!IsAFraction(v))
        return;
    v = Mathf::MathfClampUnit(v);
    if (v == rawValue)
        return;
    float before = get_value();
    // Stored even when the visible step stays the same. With stepCount 5, going from 0.5 to 0.6
    // keeps 0.6 here but neither redraws nor calls listeners.
    rawValue = v;
    if (!isStarted || before == get_value())
        return;
    RefreshVisuals();
    if (notify && UITools::GetActiveBehaviour(this) && EventDelegate::IsValid(onChange))
        NotifyChange();
}

// Listeners can find the sender in `current` while they run. Start reads it too: a bar started
// from inside another bar's listener sends no first notification.
void UIProgressBar::NotifyChange()
{
    current = this;
    EventDelegate::Execute(onChange);
    current = nullptr;
}

bool UIProgressBar::get_isHorizontal()
{
    return fillDirection == FillDirection::LeftToRight || fillDirection == FillDirection::RightToLeft;
}

bool UIProgressBar::get_isInverted()
{
    return fillDirection == FillDirection::RightToLeft || fillDirection == FillDirection::TopToBottom;
}

// The foreground's alpha stands for the whole bar, then the background's; a bar with neither reads
// as opaque.
float UIProgressBar::get_alpha()
{
    if (Live(foreground))
        return foreground->get_alpha();
    if (Live(background))
        return background->get_alpha();
    return 1.0f;
}

void UIProgressBar::set_alpha(float value)
{
    if (Live(foreground))
        SetWidgetAlpha(foreground, value);
    if (Live(background))
        SetWidgetAlpha(background, value);
    if (Live(thumbTransform))
    {
        auto* w = thumbTransform->GetComponent<UIWidget>();
        if (Live(w))
            SetWidgetAlpha(w, value);
    }
}

void UIProgressBar::BaseRefreshVisuals()
{
    // Cleared first, so a change made during the refresh marks the bar dirty again and isn't lost.
    isDirty = false;
    bool hide = false;
    float v = get_value();
    bool horizontal = get_isHorizontal();
    bool inverted = get_isInverted();
    if (Live(foreground))
    {
        auto* sprite = ro2ded::As<UISpriteBase>(foreground);
        if (sprite != nullptr && sprite->get_drawMode() == UISpriteBase::DrawMode::Filled)
        {
            using Shape = UISpriteBase::FillShape;
            // Only the straight fill shapes follow the bar's direction. Any other shape keeps its
            // own setting and takes just the fill amount.
            if (sprite->get_fillShape() == Shape::Horizontal || sprite->get_fillShape() == Shape::Vertical)
            {
                sprite->set_fillShape(horizontal ? Shape::Horizontal : Shape::Vertical);
                sprite->set_fillReversed(inverted);
            }
            sprite->set_fillAmount(v);
        }
        else
        {
            // Fractions of the widget as left, bottom, right, top. At v = 0.25 LeftToRight shows 0
            // to 0.25 across, and RightToLeft shows 0.75 to 1.
            Vector4 region{0.0f, 0.0f, v, 1.0f};
            switch (fillDirection)
            {
            case FillDirection::RightToLeft:
                region = {1.0f - v, 0.0f, 1.0f, 1.0f};
                break;
            case FillDirection::BottomToTop:
                region = {0.0f, 0.0f, 1.0f, v};
                break;
            case FillDirection::TopToBottom:
                region = {0.0f, 1.0f - v, 1.0f, 1.0f};
                break;
            default:
                break;
            }
            foreground->set_drawRegion(region);
            // Enabled here because an earlier refresh near zero may have switched it off. The
            // matching switch-off waits until the thumb has been placed from this widget's
            // corners.
            foreground->set_enabled(true);
            hide = v < 0.001f;
        }
    }
    if (Live(thumbTransform) && (Live(foreground) || Live(background)))
    {
        UIWidget* w = Live(foreground) ? foreground : background;
        auto* local = w->get_localCorners();
        Vector4 border = w->get_border();
        Vector3 c[4];
        // Copied, so that the border insets below don't change the widget's own corner array. The
        // corners run bottom left, top left, top right, bottom right, and the border holds left,
        // bottom, right, top.
        for (int32_t i = 0; i < 4; ++i)
            c[i] = local->Data()[i];
        c[0].x += border.x;
        c[1].x += border.x;
        c[2].x -= border.z;
        c[3].x -= border.z;
        c[0].y += border.y;
        c[3].y += border.y;
        c[1].y -= border.w;
        c[2].y -= border.w;
        DazazEngine::Transform* t = w->get_cachedTransform();
        for (Vector3& corner : c)
            corner = t->TransformTransformPoint(corner);
        // The thumb travels along the centre line between the inset edges: left to right, or
        // bottom to top. An inverted bar measures from the far end, so v = 0.25 puts the thumb at
        // 0.75 of the way.
        Vector3 start = horizontal ? Midpoint(c[0], c[1]) : Midpoint(c[0], c[3]);
        Vector3 end = horizontal ? Midpoint(c[2], c[3]) : Midpoint(c[1], c[2]);
        PlaceThumb(Vector3::Vector3Lerp(start, end, inverted ? 1.0f - v : v));
    }
    if (hide)
        foreground->set_enabled(false);
}

// Under a parent the thumb snaps to whole local units with z at 0. Without one it takes the world
// position unrounded. Both paths skip the write when it would hardly move.
void UIProgressBar::PlaceThumb(Vector3 worldPosition)
{
    DazazEngine::Transform* parent = thumbTransform->TransformGetParent();
    if (Live(parent))
    {
        Vector3 p = parent->TransformInverseTransformPoint(worldPosition);
        p = {std::nearbyint(p.x), std::nearbyint(p.y), 0.0f};
        if (Vector3::Vector3Distance(thumbTransform->TransformGetLocalPosition(), p) > 0.001f)
            thumbTransform->TransformSetLocalPosition(p);
    }
    else if (Vector3::Vector3Distance(thumbTransform->TransformGetPosition(), worldPosition) > 0.00001f)
    {
        thumbTransform->TransformSetPosition(worldPosition);
    }
}

// Casts a ray through the screen point onto the plane the bar lies in, so a tilted bar works too.
// With no camera, or a ray that misses the plane, the current stepped value comes back and nothing
// jumps.
float UIProgressBar::ScreenToValue(Vector2 screenPoint)
{
    DazazEngine::Camera* camera = get_cachedCamera();
    if (!Live(camera))
        return get_value();
    DazazEngine::Transform* t = get_cachedTransform();
    Vector3 normal = t->TransformGetRotation() * Vector3{0.0f, 0.0f, -1.0f};
    Vector3 origin = t->TransformGetPosition();
    DazazEngine::Ray ray = camera->CameraScreenPointToRay(Vector3{screenPoint.x, screenPoint.y, 0.0f});
    Vector3 hit;
    if (!UIMath::RayHitsPlane(ray, origin, normal, hit))
        return get_value();
    Vector3 local = t->TransformInverseTransformPoint(hit);
    return LocalToValue(Vector2{local.x, local.y});
}

// Measures the point along the foreground, from corner 0 to the opposite corner 2. On a horizontal
// bar from -100 to 100, x = 50 gives 150 / 200 = 0.75, or 0.25 when inverted. Points beyond the
// ends give results outside 0 to 1; SetValue clamps those.
float UIProgressBar::BaseLocalToValue(Vector2 p)
{
    if (!Live(foreground))
        return get_value();
    auto* corners = foreground->get_localCorners();
    Vector3 bottomLeft = corners->Data()[0];
    Vector3 size = corners->Data()[2] - bottomLeft;
    float extent = get_isHorizontal() ? size.x : size.y;
    // A foreground without extent along the bar maps nowhere: keep the value.
    if (extent == 0.0f)
        return get_value();
    float f = get_isHorizontal() ? (p.x - bottomLeft.x) / extent : (p.y - bottomLeft.y) / extent;
    return get_isInverted() ? 1.0f - f : f;
}

// Adds the pan, already in fractions of the bar, to the unrounded value, so small moves add up on
// a stepped bar. With stepCount 5, two pans of 0.1 from 0.5 go through 0.6, still shown as 0.5, to
// 0.7, shown as 0.75.
void UIProgressBar::BaseHandlePan(Vector2 delta)
{
    if (!get_enabled())
        return;
    float v;
    switch (fillDirection)
    {
    case FillDirection::LeftToRight:
        v = rawValue + delta.x;
        break;
    case FillDirection::RightToLeft:
        v = rawValue - delta.x;
        break;
    case FillDirection::BottomToTop:
        v = rawValue + delta.y;
        break;
    case FillDirection::TopToBottom:
        v = rawValue - delta.y;
        break;
    default:
        return;
    }
    v = Mathf::MathfClampUnit(v);
    // SetValue has the same check, but the direct write to rawValue below would get past it. The
    // clamp alone doesn't stop a NaN.
    if (!IsAFraction(v))
        return;
    SetValue(v, true);
    rawValue = v;
}

void UIProgressBar::Start()
{
    if (isStarted)
        return;
    // Raised before the hooks run, so that values they set are drawn and a second call returns at
    // once.
    isStarted = true;
    MigrateSettings();
    if (DazazEngine::Application::get_isPlaying())
    {
        if (Live(background))
            background->autoResizeBoxCollider = true;
        OnBarStart();
        // Tells listeners the starting value, which SetValue kept quiet about before Start. This
        // happens only in play mode.
        if (current == nullptr && onChange != nullptr)
            NotifyChange();
    }
    RefreshVisuals();
}

void UIProgressBar::Update()
{
    if (isDirty)
        RefreshVisuals();
}

// Brings edited fields back into range: a stepCount of -3 becomes 0 and 25 becomes 20. The
// settings are migrated first, so values taken over from them are clamped as well. An inactive bar
// is only clamped, neither migrated nor redrawn.
void UIProgressBar::OnValidate()
{
    bool active = UITools::GetActiveBehaviour(this);
    if (active)
    {
        MigrateSettings();
        isDirty = true;
    }
    rawValue = Mathf::MathfClampUnit(rawValue);
    stepCount = stepCount < 0 ? 0 : (stepCount > 20 ? 20 : stepCount);
    if (active)
        RefreshVisuals();
}

void UIProgressBar::ReleaseListeners()
{
    // Empties the list but keeps the object, so onChange itself doesn't become null here.
    if (onChange != nullptr)
        onChange->Clear();
    onDragEnd = nullptr;
}

void DefineClass(ro2ded::ClassBuilder<UIProgressBarFillDirection>& c)
{
    c.NestedIn<UIProgressBar>("FillDirection");
    c.Value("LeftToRight", UIProgressBarFillDirection::LeftToRight);
    c.Value("RightToLeft", UIProgressBarFillDirection::RightToLeft);
    c.Value("BottomToTop", UIProgressBarFillDirection::BottomToTop);
    c.Value("TopToBottom", UIProgressBarFillDirection::TopToBottom);
}

void UIProgressBar::DragEndCallback::DefineClass(ro2ded::ClassBuilder<DragEndCallback>& c)
{
    c.NestedIn<UIProgressBar>("DragEndCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &DragEndCallback::Invoke);
}

// Registers the fields and methods by name. The Base methods are bound to virtual slots under
// names without the prefix, so they are the defaults that a derived bar replaces by overriding the
// slot.
void UIProgressBar::DefineClass(ro2ded::ClassBuilder<UIProgressBar>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIProgressBar")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("onDragEnd", &UIProgressBar::onDragEnd)
        .Field("thumbTransform", &UIProgressBar::thumbTransform)
        .Field("background", &UIProgressBar::background, ro2ded::kFieldFamily)
        .Field("foreground", &UIProgressBar::foreground, ro2ded::kFieldFamily)
        .Field("rawValue", &UIProgressBar::rawValue, ro2ded::kFieldFamily)
        .Field("fillDirection", &UIProgressBar::fillDirection, ro2ded::kFieldFamily)
        .Field("isStarted", &UIProgressBar::isStarted, ro2ded::kFieldFamily)
        .Field("cachedTransform", &UIProgressBar::cachedTransform, ro2ded::kFieldFamily)
        .Field("isDirty", &UIProgressBar::isDirty, ro2ded::kFieldFamily)
        .Field("cachedCamera", &UIProgressBar::cachedCamera, ro2ded::kFieldFamily)
        .Field("dragOffset", &UIProgressBar::dragOffset, ro2ded::kFieldFamily)
        .Field("stepCount", &UIProgressBar::stepCount)
        .Field("onChange", &UIProgressBar::onChange)
        .StaticField("current", &UIProgressBar::current)
        .Method("get_cachedTransform", &UIProgressBar::get_cachedTransform)
        .Method("get_cachedCamera", &UIProgressBar::get_cachedCamera)
        .Method("get_foreground", &UIProgressBar::get_foreground)
        .Method("set_foreground", &UIProgressBar::set_foreground)
        .Method("get_background", &UIProgressBar::get_background)
        .Method("set_background", &UIProgressBar::set_background)
        .Method("get_fillDirection", &UIProgressBar::get_fillDirection)
        .Method("set_fillDirection", &UIProgressBar::set_fillDirection)
        .Method("get_value", &UIProgressBar::get_value)
        .Method("set_value", &UIProgressBar::set_value)
        .Method("SetValue", &UIProgressBar::SetValue)
        .Method("get_alpha", &UIProgressBar::get_alpha)
        .Method("set_alpha", &UIProgressBar::set_alpha)
        .Method("get_isHorizontal", &UIProgressBar::get_isHorizontal)
        .Method("get_isInverted", &UIProgressBar::get_isInverted)
        .Method("ScreenToValue", &UIProgressBar::ScreenToValue)
        .Method("PlaceThumb", &UIProgressBar::PlaceThumb)
        .Method("Start", &UIProgressBar::Start)
        .Method("Update", &UIProgressBar::Update)
        .Method("OnValidate", &UIProgressBar::OnValidate)
        .Method("ReleaseListeners", &UIProgressBar::ReleaseListeners)
        .Method("OnDestroy", &UIProgressBar::OnDestroy)
        .Virtual("MigrateSettings", MigrateSettingsSlot, &UIProgressBar::BaseMigrateSettings)
        .Virtual("OnBarStart", OnBarStartSlot, &UIProgressBar::BaseOnBarStart)
        .Virtual("LocalToValue", LocalToValueSlot, &UIProgressBar::BaseLocalToValue)
        .Virtual("RefreshVisuals", RefreshVisualsSlot, &UIProgressBar::BaseRefreshVisuals)
        .Virtual("HandlePan", HandlePanSlot, &UIProgressBar::BaseHandlePan);
}
