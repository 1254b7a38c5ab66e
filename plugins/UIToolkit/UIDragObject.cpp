/*
 * Moves a target object under a pointer and lets it glide on after release. A press fixes a plane
 * through the touched point, each drag event intersects the pointer's ray with that plane, and the
 * distance between two hits goes through Move to the target. Drags and the wheel also feed a
 * momentum, which LateUpdate turns into movement once the press is over. The bounds, kept in the
 * panel's space, decide when the target has to be brought back into view. The unrounded world
 * position is carried between moves, so code that places the target by other means has to bring it
 * up to date, as CancelMovement does.
 */
#include "plugins/UIToolkit/UIDragObject.h"

#include "managed/engine/Application.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/UIToolkit/SpringPosition.h"
#include "plugins/UIToolkit/UIAnchoredRect.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"

using DazazEngine::Mathf;
using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using uitoolkit_live::Live;

namespace ui_drag_object_detail
{
constexpr int32_t kRightButton = -2;
constexpr int32_t kMiddleButton = -3;
constexpr float kMomentumBlend = 0.67f;
constexpr float kDampening = 9.0f;
constexpr float kWheelDecay = 20.0f;
// Momentum shorter than this counts as standing still, which ends the glide.
constexpr float kMotionEnd = 0.0001f;
constexpr float kWheelStep = 0.05f;

// Rounds x and y but leaves z alone, so depth survives: (10.4, 20.6, 3.3) becomes (10, 21, 3.3).
Vector3 RoundXY(Vector3 v)
{
    return Vector3{Mathf::MathfRound(v.x), Mathf::MathfRound(v.y), v.z};
}
} // namespace ui_drag_object_detail

void UIDragObject::OnEnable()
{
    // Converts the older single factor to a vector: a factor of 2 with a drag movement of (1, 1,
    // 0) gives (2, 2, 0). Clearing the factor keeps the next enable from overwriting a
    // scrollMomentum set since.
    if (legacyScrollFactor != 0.0f)
    {
        scrollMomentum = dragMovement * legacyScrollFactor;
        legacyScrollFactor = 0.0f;
    }
    // Looked up in play mode only, so outside it enabling the object leaves the field as it was.
    if (DazazEngine::Application::get_isPlaying() && !Live(contentRect) && Live(target))
        contentRect = target->GetComponent<UIAnchoredRect>();
    targetPosition = Live(target) ? target->TransformGetPosition() : Vector3{};
}

// The search starts at the target's parent, so a panel on the target itself is not the starting
// point. Finding none switches the restriction off for good, as nothing in this class switches it
// on again.
void UIDragObject::FindPanel()
{
    panelRegion = Live(target) ? UIPanel::Find(target->TransformGetParent()) : nullptr;
    if (!Live(panelRegion))
        restrictWithinPanel = false;
}

void UIDragObject::UpdateBounds()
{
    if (!Live(panelRegion))
        return;
    Transform* pt = panelRegion->get_cachedTransform();
    if (!Live(contentRect))
    {
        bounds = UIMath::RelativeWidgetBoundsIn(pt, target);
        return;
    }
    const Vector3* corners = contentRect->get_worldCorners()->Data();
    // Seeding with the first corner and no size keeps the origin out of the box. Corners running
    // from (100, 100) to (200, 200) give a centre of (150, 150); a box grown from an empty one at
    // zero would reach back to (0, 0).
    bounds.BoundsConstruct(pt->TransformInverseTransformPoint(corners[0]), Vector3{});
    for (int i = 1; i < 4; ++i)
        bounds.Encapsulate(pt->TransformInverseTransformPoint(corners[i]));
}

void UIDragObject::OnPress(bool isPressed)
{
    if (UICamera::activePointerId == ui_drag_object_detail::kRightButton ||
        UICamera::activePointerId == ui_drag_object_detail::kMiddleButton)
        return;
    // Nearly stopped time makes drags jump; stopped time is fine.
    const float ts = DazazEngine::Time::get_timeScale();
    // A scale of 0.005 is refused, while 0 and 0.01 pass.
    if (ts > 0.0f && ts < 0.01f)
        return;
    if (!UITools::GetActiveBehaviour(this) || !Live(target))
        return;
    if (isPressed)
    {
        // A second touch during a press is ignored, so the first one keeps the target.
        if (pressed)
            return;
        touchId = UICamera::activePointerId;
        started = false;
        pressed = true;
        // Comes before the bounds are measured, because it rounds the target's position and would
        // otherwise shift the target away from them.
        CancelMovement();
        if (restrictWithinPanel)
        {
            if (!Live(panelRegion))
                FindPanel();
            // Asked again because FindPanel clears the flag when there is no panel.
            if (restrictWithinPanel)
                UpdateBounds();
        }
        CancelSpring();
        Transform* facing = nullptr;
        if (Live(panelRegion))
            facing = panelRegion->get_cachedTransform();
        else if (Live(UICamera::currentEngineCamera))
            facing = UICamera::currentEngineCamera->get_transform();
        // The normal is the panel's, or else the camera's, backward axis; with neither it is plain
        // (0, 0, -1). Fixing it at the press keeps the whole drag on one plane.
        dragPlaneNormal =
            (facing != nullptr ? facing->TransformGetRotation() : DazazEngine::Quaternion::QuaternionGetIdentity()) *
            Vector3{0.0f, 0.0f, -1.0f};
        dragPlanePoint = UICamera::lastHitPoint;
        return;
    }
    // Only the touch that began the press may end it.
    if (!pressed || touchId != UICamera::activePointerId)
        return;
    pressed = false;
    // With effect 2 the target may leave the region during the drag, so it is brought back here.
    // If that was needed, leftover momentum is dropped, or LateUpdate would push against the
    // return.
    if (restrictWithinPanel && dragEffect == 2 && Live(panelRegion) &&
        panelRegion->ConstrainTargetToBoundsWith(target, bounds, false))
        CancelMovement();
}

// The delta is ignored: movement comes from where the pointer's ray meets the drag plane, so the
// target keeps up with the pointer whatever the camera's zoom or angle.
void UIDragObject::OnDrag(Vector2)
{
    if (!pressed || touchId != UICamera::activePointerId || !UITools::GetActiveBehaviour(this) || !Live(target))
        return;
    PointerState* pointer = UICamera::activePointer;
    DazazEngine::Camera* cam = UICamera::currentEngineCamera;
    if (pointer == nullptr || !Live(cam))
        return;
    pointer->clickPolicy = PointerState::ClickIfStill;
    const DazazEngine::Ray ray = cam->CameraScreenPointToRay(Vector3{pointer->position.x, pointer->position.y, 0.0f});
    Vector3 hit;
    // On a miss lastPosition stays as it was, so the next hit covers the whole distance in one
    // step.
    if (!UIMath::RayHitsPlane(ray, dragPlanePoint, dragPlaneNormal, hit))
        return;
    Vector3 offset = hit - lastPosition;
    lastPosition = hit;
    // lastPosition may still be from an earlier drag, so the first event just records the hit.
    // Without this the target would jump by the distance between the two drags.
    if (!started)
    {
        started = true;
        offset = Vector3{};
    }
    // Scaling happens along the target's own axes. A movement of (1, 0, 0) on a target turned 90
    // degrees about z therefore lets it slide up and down in the world.
    if (offset.x != 0.0f || offset.y != 0.0f)
    {
        offset = Vector3::Vector3ScaleOf(target->TransformInverseTransformDirection(offset), dragMovement);
        offset = target->TransformTransformDirection(offset);
    }
    // Adds 0.67 of the scaled offset: with an amount of 35, an offset of 10 raises the momentum by
    // 10 * 0.35 * 0.67 = 2.345.
    if (dragEffect != 0)
        momentum = Vector3::Vector3Lerp(momentum, momentum + offset * (0.01f * momentumAmount),
                                        ui_drag_object_detail::kMomentumBlend);
    // Move rounds, so the distance really covered can differ from the offset. The bounds are
    // shifted by the measured change to stay with the target.
    const Vector3 before = target->TransformGetLocalPosition();
    Move(offset);
    if (restrictWithinPanel && Live(panelRegion))
    {
        bounds.set_center(bounds.get_center() + (target->TransformGetLocalPosition() - before));
        if (dragEffect != 2 && panelRegion->ConstrainTargetToBoundsWith(target, bounds, true))
            CancelMovement();
    }
}

void UIDragObject::Move(Vector3 worldDelta)
{
    // Scripts may call it on an object without a target.
    ro2ded::NullCheck(target);
    // Without a panel the target moves by the exact distance, with no rounding.
    if (!Live(panelRegion))
    {
        target->TransformSetPosition(target->TransformGetPosition() + worldDelta);
        return;
    }
    // The sum is kept unrounded so that slow drags are not lost. Three moves of 0.4 in an unscaled
    // parent add up to 1.2 and show as 0, 1 and 1; rounding from the shown position would stay at
    // 0.
    targetPosition = targetPosition + worldDelta;
    Transform* parent = target->TransformGetParent();
    DazazEngine::Rigidbody* body = target->GetComponent<DazazEngine::Rigidbody>();
    if (Live(parent))
    {
        // Whole units in the parent's space keep the widget on pixels.
        const Vector3 local = ui_drag_object_detail::RoundXY(parent->TransformInverseTransformPoint(targetPosition));
        // A rigidbody is placed by its world position, so the rounded local point is converted
        // back first.
        if (Live(body))
            body->set_position(parent->TransformTransformPoint(local));
        else
            target->TransformSetLocalPosition(local);
    }
    else if (Live(body))
        body->set_position(targetPosition);
    else
        target->TransformSetPosition(targetPosition);
    UIScrollView* sv = panelRegion->GetComponent<UIScrollView>();
    if (Live(sv))
        sv->RefreshBars(true);
}

void UIDragObject::LateUpdate()
{
    if (!Live(target))
        return;
    const float dt = RealTime::real_time_unscaled_delta();
    // OnScroll subtracts and so does this, so the signs cancel: a wheel step of 1 with a
    // scrollMomentum of 2 makes scroll -0.1, which adds 0.1 to the momentum. As scroll fades over
    // several frames, one step gives a soft push.
    momentum = momentum - scroll;
    scroll = UIMath::SpringTowards3(scroll, Vector3{}, ui_drag_object_detail::kWheelDecay, dt);
    if (momentum.Vector3Length() < ui_drag_object_detail::kMotionEnd)
        return;
    // OnDrag does the moving during a press, so the distance returned here is dropped. The damping
    // still matters: a pointer held still before release loses its momentum and does not fling the
    // target.
    if (pressed)
    {
        UIMath::DampVelocity(momentum, ui_drag_object_detail::kDampening, dt);
        return;
    }
    if (!Live(panelRegion))
        FindPanel();
    Move(UIMath::DampVelocity(momentum, ui_drag_object_detail::kDampening, dt));
    if (restrictWithinPanel && Live(panelRegion))
    {
        UpdateBounds();
        // Effect 0 corrects at once, the others by spring. When no correction is needed, a spring
        // left from before is stopped so that it does not pull against the glide.
        if (panelRegion->ConstrainTargetToBoundsWith(target, bounds, dragEffect == 0))
            CancelMovement();
        else
            CancelSpring();
    }
    UIMath::DampVelocity(momentum, ui_drag_object_detail::kDampening, dt);
    if (momentum.Vector3Length() < ui_drag_object_detail::kMotionEnd)
        CancelMovement();
}

void UIDragObject::OnScroll(float delta)
{
    if (UITools::GetActiveBehaviour(this))
        scroll = scroll - scrollMomentum * (delta * ui_drag_object_detail::kWheelStep);
}

// Rounds z as well, unlike Move. The position is read back after the rounding, or the next Move
// would start from the old fractional place.
void UIDragObject::CancelMovement()
{
    if (Live(target))
    {
        const Vector3 p = target->TransformGetLocalPosition();
        target->TransformSetLocalPosition(
            Vector3{Mathf::MathfRound(p.x), Mathf::MathfRound(p.y), Mathf::MathfRound(p.z)});
    }
    targetPosition = Live(target) ? target->TransformGetPosition() : Vector3{};
    momentum = Vector3{};
    scroll = Vector3{};
}

void UIDragObject::CancelSpring()
{
    if (!Live(target))
        return;
    SpringPosition* sp = target->GetComponent<SpringPosition>();
    if (Live(sp))
        sp->set_enabled(false);
}

void UIDragObject::DefineClass(ro2ded::ClassBuilder<UIDragObject>& c)
{
    // The strings are the registered names, so renaming a C++ member does not rename what is
    // looked up here; both have to be changed together.
    c.Name(uitoolkit::kAssembly, "", "UIDragObject")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("target", &UIDragObject::target)
        .Field("panelRegion", &UIDragObject::panelRegion)
        .Field("scrollMomentum", &UIDragObject::scrollMomentum)
        .Field("restrictWithinPanel", &UIDragObject::restrictWithinPanel)
        .Field("contentRect", &UIDragObject::contentRect)
        .Field("dragEffect", &UIDragObject::dragEffect)
        .Field("momentumAmount", &UIDragObject::momentumAmount)
        .Field("dragMovement", &UIDragObject::dragMovement, ro2ded::kFieldFamily)
        .Field("legacyScrollFactor", &UIDragObject::legacyScrollFactor, ro2ded::kFieldPrivate)
        .Field("dragPlanePoint", &UIDragObject::dragPlanePoint, ro2ded::kFieldPrivate)
        .Field("dragPlaneNormal", &UIDragObject::dragPlaneNormal, ro2ded::kFieldPrivate)
        .Field("targetPosition", &UIDragObject::targetPosition, ro2ded::kFieldPrivate)
        .Field("lastPosition", &UIDragObject::lastPosition, ro2ded::kFieldPrivate)
        .Field("momentum", &UIDragObject::momentum, ro2ded::kFieldPrivate)
        .Field("scroll", &UIDragObject::scroll, ro2ded::kFieldPrivate)
        .Field("bounds", &UIDragObject::bounds, ro2ded::kFieldPrivate)
        .Field("touchId", &UIDragObject::touchId, ro2ded::kFieldPrivate)
        .Field("started", &UIDragObject::started, ro2ded::kFieldPrivate)
        .Field("pressed", &UIDragObject::pressed, ro2ded::kFieldPrivate)
        .Method("get_dragMovement", &UIDragObject::get_dragMovement)
        .Method("set_dragMovement", &UIDragObject::set_dragMovement)
        .Method("OnEnable", &UIDragObject::OnEnable)
        .Method("OnDisable", &UIDragObject::OnDisable)
        .Method("FindPanel", &UIDragObject::FindPanel)
        .Method("UpdateBounds", &UIDragObject::UpdateBounds)
        .Method("OnPress", &UIDragObject::OnPress)
        .Method("OnDrag", &UIDragObject::OnDrag)
        .Method("Move", &UIDragObject::Move)
        .Method("LateUpdate", &UIDragObject::LateUpdate)
        .Method("OnScroll", &UIDragObject::OnScroll)
        .Method("CancelMovement", &UIDragObject::CancelMovement)
        .Method("CancelSpring", &UIDragObject::CancelSpring);
}
