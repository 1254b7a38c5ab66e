/*
 * Scrolls a view by moving its camera over the content, and adds two small helpers. UIDragCamera
 * sits on the content and passes press, drag and wheel events to a UIDraggableCamera, which moves
 * its transform directly during a drag and from momentum in Update afterwards. A correction is
 * worked out from the content's bounds and the camera's visible rectangle, then applied at once or
 * through a spring, depending on the drag effect. A press comes first, since it measures the
 * bounds the drag relies on. UIDelayedShow is independent of these: it hides a target and shows it
 * again after a delay.
 */
#include "plugins/UIToolkit/UIDraggableCamera.h"

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Screen.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/SpringPosition.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"

using DazazEngine::Mathf;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using uitoolkit_live::Live;

namespace ui_draggable_camera_detail
{
constexpr float kMomentumBlend = 0.67f;
constexpr float kDampening = 9.0f;
constexpr float kWheelToMomentum = 20.0f;
constexpr float kWheelDecay = 20.0f;
constexpr float kCoastThreshold = 0.01f;
constexpr float kSpringStrength = 13.0f;
} // namespace ui_draggable_camera_detail

void UIDraggableCamera::Start()
{
    cam = GetComponent<DazazEngine::Camera>();
    cachedTransform = get_transform();
    root = UITools::FindInParents<UIRoot>(get_gameObject());
    // Without a root for the bounds there is nothing to limit the camera by, so the component
    // reports this and switches itself off.
    if (!Live(rootForBounds))
    {
        System::String* text = System::String::Concat(UITools::GetHierarchyPath(get_gameObject()),
                                                      System::String::New(uitoolkit::kDraggableCameraNeedsBoundsText));
        GameLog::LogErrorWithContext(text, this);
        set_enabled(false);
    }
}

// Returns how far the camera is out of place in x and y, or zero when something needed is absent
// or the root has no children. Callers subtract the result from the camera's position.
Vector3 UIDraggableCamera::CalculateConstrainOffset()
{
    if (!Live(rootForBounds) || rootForBounds->get_childCount() == 0 || !Live(cam))
        return Vector3{};
    // The camera's rectangle is in fractions of the screen: on a screen 1920 wide, a left edge of
    // 0.5 and a width of 0.5 give pixels 960 to 1920.
    const DazazEngine::Rect r = cam->CameraGetRect();
    const float w = float(DazazEngine::Screen::get_width());
    const float h = float(DazazEngine::Screen::get_height());
    const Vector3 bl = cam->CameraScreenToWorldPoint(Vector3{r.m_XMin * w, r.m_YMin * h, 0.0f});
    const Vector3 tr =
        cam->CameraScreenToWorldPoint(Vector3{(r.m_XMin + r.m_Width) * w, (r.m_YMin + r.m_Height) * h, 0.0f});
    const Vector3 mn = contentBounds.get_min();
    const Vector3 mx = contentBounds.get_max();
    const Vector2 d =
        UIMath::ConstrainRect(Vector2{mn.x, mn.y}, Vector2{mx.x, mx.y}, Vector2{bl.x, bl.y}, Vector2{tr.x, tr.y});
    return Vector3{d.x, d.y, 0.0f};
}

// Returns whether a correction was needed, not whether it is finished: in spring mode the camera
// is still out of place when this returns true.
bool UIDraggableCamera::ConstrainToBounds(bool immediate)
{
    if (!Live(cachedTransform) || !Live(rootForBounds))
        return false;
    const Vector3 offset = CalculateConstrainOffset();
    if (!(offset.Vector3LengthSquared() > 0.0f))
        return false;
    if (immediate)
        cachedTransform->TransformSetPosition(cachedTransform->TransformGetPosition() - offset);
    else
    {
        SpringPosition* sp = SpringPosition::Begin(get_gameObject(), cachedTransform->TransformGetPosition() - offset,
                                                   ui_draggable_camera_detail::kSpringStrength);
        // The spring was given a world position, so it has to work in world space; in local space
        // it would head for the wrong point under a moved or scaled parent. Unscaled time lets it
        // finish while the game is paused.
        sp->useWorldSpace = true;
        sp->useUnscaledTime = true;
    }
    return true;
}

void UIDraggableCamera::StopSpring()
{
    SpringPosition* sp = GetComponent<SpringPosition>();
    if (Live(sp))
        sp->set_enabled(false);
}

void UIDraggableCamera::Press(bool isPressed)
{
    // Reset before the check for the root, so smooth starting works for content without one too.
    if (isPressed)
        dragStarted = false;
    if (!Live(rootForBounds))
        return;
    pressed = isPressed;
    if (isPressed)
    {
        // Measured once per press, and Drag reuses it. Content that changes size during a drag is
        // not noticed until the camera coasts or is pressed again.
        contentBounds = UIMath::WorldWidgetBounds(rootForBounds);
        momentum = Vector2{0.0f, 0.0f};
        scroll = 0.0f;
        // A spring still running would pull the camera away from the finger.
        StopSpring();
    }
    else if (dragEffect == 2)
        ConstrainToBounds(false);
}

void UIDraggableCamera::Drag(Vector2 delta)
{
    // With smooth starting, the first movement after a press is swallowed: it moves nothing and
    // adds no momentum.
    if (smoothDragStart && !dragStarted)
    {
        dragStarted = true;
        return;
    }
    if (UICamera::activePointer != nullptr)
        UICamera::activePointer->clickPolicy = PointerState::ClickIfStill;
    // Turns screen pixels into interface units: with an adjustment of 2, a drag of 10 pixels
    // counts as 20 units.
    if (Live(root))
        delta = delta * root->get_pixelSizeAdjustment();
    // The camera goes against the finger, so that the content appears to follow it: at scale 1 a
    // drag of (10, 0) moves the camera by (-10, 0).
    const Vector2 offset = Vector2::Vector2ScaleOf(delta, Vector2{-scale.x, -scale.y});
    DazazEngine::Transform* t = get_transform();
    t->TransformSetLocalPosition(t->TransformGetLocalPosition() + Vector3{offset.x, offset.y, 0.0f});
    // Blending towards the sum adds 0.67 of the new share and does not replace what earlier events
    // built up, so one uneven event does not decide the glide.
    momentum = Vector2::Vector2Lerp(momentum, momentum + offset * (0.01f * momentumAmount),
                                    ui_draggable_camera_detail::kMomentumBlend);
    // Effects other than 2 hold the camera inside during the drag. Dropping the momentum at the
    // edge prevents a glide into it after release.
    if (dragEffect != 2 && ConstrainToBounds(true))
    {
        momentum = Vector2{0.0f, 0.0f};
        scroll = 0.0f;
    }
}

void UIDraggableCamera::Scroll(float delta)
{
    if (!UITools::GetActiveBehaviour(this))
        return;
    // Turning the wheel the other way takes effect at once. With a factor of 1, a scroll of 0.3
    // followed by -0.1 gives -0.1 and not 0.2.
    if (Mathf::MathfSign(scroll) != Mathf::MathfSign(delta))
        scroll = 0.0f;
    scroll += delta * scrollWheelFactor;
}

void UIDraggableCamera::Update()
{
    const float dt = RealTime::real_time_unscaled_delta();
    if (pressed)
    {
        // Drag moves the camera during a press, so spring and wheel are held off and the damped
        // distance is not used. A finger that rests before letting go thus leaves little momentum.
        StopSpring();
        scroll = 0.0f;
        UIMath::DampVelocity2(momentum, ui_draggable_camera_detail::kDampening, dt);
        return;
    }
    // The wheel uses the scale without the sign change that Drag makes: a scroll of 0.1 at scale 1
    // adds 2 to the momentum in this frame.
    momentum = momentum + scale * (scroll * ui_draggable_camera_detail::kWheelToMomentum);
    scroll = UIMath::SpringTowards(scroll, 0.0f, ui_draggable_camera_detail::kWheelDecay, dt);
    if (momentum.Vector2Length() > ui_draggable_camera_detail::kCoastThreshold)
    {
        // The call returns this frame's distance and lowers the momentum in the same go.
        const Vector2 step = UIMath::DampVelocity2(momentum, ui_draggable_camera_detail::kDampening, dt);
        DazazEngine::Transform* t = get_transform();
        t->TransformSetLocalPosition(t->TransformGetLocalPosition() + Vector3{step.x, step.y, 0.0f});
        // Measured afresh for the coasting camera, since the content may have changed since the
        // press.
        if (Live(rootForBounds))
            contentBounds = UIMath::WorldWidgetBounds(rootForBounds);
        // Effect 0 corrects at once, the others by spring. A camera that is inside needs no
        // spring, so one from an earlier frame is stopped.
        if (!ConstrainToBounds(dragEffect == 0))
            StopSpring();
        return;
    }
    // Too slow to move: the rest of the wheel input is dropped so that it cannot add up, and the
    // momentum fades out.
    scroll = 0.0f;
    UIMath::DampVelocity2(momentum, ui_draggable_camera_detail::kDampening, dt);
}

void UIDraggableCamera::DefineClass(ro2ded::ClassBuilder<UIDraggableCamera>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIDraggableCamera")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("rootForBounds", &UIDraggableCamera::rootForBounds)
        .Field("scale", &UIDraggableCamera::scale)
        .Field("scrollWheelFactor", &UIDraggableCamera::scrollWheelFactor)
        .Field("dragEffect", &UIDraggableCamera::dragEffect)
        .Field("smoothDragStart", &UIDraggableCamera::smoothDragStart)
        .Field("momentumAmount", &UIDraggableCamera::momentumAmount)
        .Field("cam", &UIDraggableCamera::cam, ro2ded::kFieldPrivate)
        .Field("cachedTransform", &UIDraggableCamera::cachedTransform, ro2ded::kFieldPrivate)
        .Field("pressed", &UIDraggableCamera::pressed, ro2ded::kFieldPrivate)
        .Field("momentum", &UIDraggableCamera::momentum, ro2ded::kFieldPrivate)
        .Field("contentBounds", &UIDraggableCamera::contentBounds, ro2ded::kFieldPrivate)
        .Field("scroll", &UIDraggableCamera::scroll, ro2ded::kFieldPrivate)
        .Field("root", &UIDraggableCamera::root, ro2ded::kFieldPrivate)
        .Field("dragStarted", &UIDraggableCamera::dragStarted, ro2ded::kFieldPrivate)
        .Method("get_currentMomentum", &UIDraggableCamera::get_currentMomentum)
        .Method("set_currentMomentum", &UIDraggableCamera::set_currentMomentum)
        .Method("Start", &UIDraggableCamera::Start)
        .Method("CalculateConstrainOffset", &UIDraggableCamera::CalculateConstrainOffset)
        .Method("ConstrainToBounds", &UIDraggableCamera::ConstrainToBounds)
        .Method("Press", &UIDraggableCamera::Press)
        .Method("Drag", &UIDraggableCamera::Drag)
        .Method("Scroll", &UIDraggableCamera::Scroll)
        .Method("Update", &UIDraggableCamera::Update);
}

void UIDragCamera::Awake()
{
    // An assigned camera is kept; the search through the parents is for an empty field.
    if (!Live(draggableCamera))
        draggableCamera = UITools::FindInParents<UIDraggableCamera>(get_gameObject());
}

void UIDragCamera::OnPress(bool isPressed)
{
    // Events are dropped while this component is inactive, even if the camera itself is active.
    if (UITools::GetActiveBehaviour(this) && Live(draggableCamera))
        draggableCamera->Press(isPressed);
}

void UIDragCamera::OnDrag(Vector2 delta)
{
    if (UITools::GetActiveBehaviour(this) && Live(draggableCamera))
        draggableCamera->Drag(delta);
}

void UIDragCamera::OnScroll(float delta)
{
    if (UITools::GetActiveBehaviour(this) && Live(draggableCamera))
        draggableCamera->Scroll(delta);
}

void UIDragCamera::DefineClass(ro2ded::ClassBuilder<UIDragCamera>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIDragCamera")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("draggableCamera", &UIDragCamera::draggableCamera)
        .Method("Awake", &UIDragCamera::Awake)
        .Method("OnPress", &UIDragCamera::OnPress)
        .Method("OnDrag", &UIDragCamera::OnDrag)
        .Method("OnScroll", &UIDragCamera::OnScroll);
}

// Arms one showing and restarts the clock, so hiding again during the wait begins the full delay
// anew.
void UIDelayedShow::Hide()
{
    if (!Live(target))
        return;
    remainingShows = 1;
    elapsed = 0.0f;
    target->get_gameObject()->SetActive(false);
}

// Counts the delay while the target is hidden. This component has to stay active itself, so the
// target should not be its own object or one above it: Update would stop and the target would stay
// hidden.
void UIDelayedShow::Update()
{
    // Lets other code ask for a hide by setting a field; clearing it first makes one request hide
    // once.
    if (hideRequested)
    {
        hideRequested = false;
        Hide();
    }
    if (!Live(target))
        return;
    DazazEngine::GameObject* go = target->get_gameObject();
    // Time runs only for a hidden target that still has a showing due.
    if (go->get_activeSelf() || remainingShows < 1)
        return;
    // Scaled time, unlike the camera's movement above, so the wait stands still while the time
    // scale is 0.
    elapsed += DazazEngine::Time::get_deltaTime();
    // The delay must be exceeded: with 0.5 and frames of 0.2, the sums are 0.2, 0.4 and 0.6, so
    // the target appears in the third frame.
    if (elapsed > delay)
    {
        go->SetActive(true);
        // Uses up the showing, so a target that other code hides later stays hidden until Hide is
        // called again.
        --remainingShows;
        elapsed = 0.0f;
    }
}

void UIDelayedShow::DefineClass(ro2ded::ClassBuilder<UIDelayedShow>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIDelayedShow")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("delay", &UIDelayedShow::delay)
        .Field("target", &UIDelayedShow::target)
        .Field("remainingShows", &UIDelayedShow::remainingShows, ro2ded::kFieldPrivate)
        .Field("elapsed", &UIDelayedShow::elapsed, ro2ded::kFieldPrivate)
        .Field("hideRequested", &UIDelayedShow::hideRequested)
        .Method("Hide", &UIDelayedShow::Hide)
        .Method("Start", &UIDelayedShow::Start)
        .Method("Update", &UIDelayedShow::Update);
}
