/*
 * Turns a rig's distance, height and look point into a camera position and aim, in three
 * interchangeable ways. Install puts one maker per mode into the rig class's static table, and the
 * registration at the end ties the modes' methods to the ICameraMode slots. In the two orbit
 * modes, OnDrag stores a pointer movement and the next Evaluate uses it up as a turn. Evaluate
 * only fills its output arguments; the camera itself is moved here only on Enter.
 */
#include "game/Motion/CameraRigViewModes.h"

#include "game/Utilities/SceneObjectHelpers.h"
#include "managed/engine/Object.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UICamera.h"

using DazazEngine::Quaternion;
using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

namespace rig_view_modes
{
constexpr Vector3 kUp{0.0f, 1.0f, 0.0f};

bool IsDragSurface(DazazEngine::GameObject* dragged)
{
    return System::String::Equals(ro2ded::NullCheck(dragged)->get_name(),
                                  System::String::New(RigViewModes::kDragSurfaceName));
}

// Turns v by the pending horizontal drag, which is used up either way.
Vector3 ApplyDrag(Vector2& dragDelta, Vector3 v)
{
    // At 0.125 degrees a pixel, an 80 pixel drag turns v by 10 degrees about the world's y axis.
    if (dragDelta.x != 0.0f)
        v = Quaternion::QuaternionEuler(0.0f, dragDelta.x * RigViewModes::kDegreesPerPixel, 0.0f) * v;
    // Without this reset the same drag would turn the camera again on the next Evaluate.
    dragDelta = Vector2{0.0f, 0.0f};
    return v;
}

// Aims at the target's own position, not at the rig's look point. The move comes first because the
// rotation depends on where the camera then stands.
void PlaceAndAim(CameraRig* rig, Transform* target, Transform* camera)
{
    const Vector3 at = target->TransformGetPosition();
    SceneObjectHelpers::SetPositionIfChanged(camera, false, at + rig->get_relative());
    camera->TransformLookAt(at);
}

template <typename Mode> ICameraMode* Make(CameraRig* rig)
{
    return ro2ded::AsInterface<ICameraMode>(Mode::New(rig));
}
} // namespace rig_view_modes

// ---- orbit modes' drags ----

void DragOrbitViewMode::ListenToDrags()
{
    if (CameraRig::sharedFlag)
        UICamera::onDrag = ro2ded::Combine(UICamera::onDrag,
                                           UICamera::PointerVectorCallback::Create(this, &DragOrbitViewMode::OnDrag));
}

void DragOrbitViewMode::Exit(Transform*, Transform*)
{
    // Remove gets a new callback with the same object and method as the one ListenToDrags added,
    // so none has to be stored.
    if (CameraRig::sharedFlag)
        UICamera::onDrag =
            ro2ded::Remove(UICamera::onDrag, UICamera::PointerVectorCallback::Create(this, &DragOrbitViewMode::OnDrag));
}

void DragOrbitViewMode::OnDrag(DazazEngine::GameObject* dragged, Vector2 delta)
{
    if (rig_view_modes::IsDragSurface(dragged))
        dragDelta = delta;
}

void RigViewModes::Install()
{
    // The index is the key given to SetMode. ToggleMode goes from 0 to 1 and from any other key
    // back to 0, so it never enters the mode at 2.
    CameraRig::modeMakers[0] = &rig_view_modes::Make<ClampedOrbitViewMode>;
    CameraRig::modeMakers[1] = &rig_view_modes::Make<SurfaceOrbitViewMode>;
    CameraRig::modeMakers[2] = &rig_view_modes::Make<FixedYawViewMode>;
}

// ---- clamped orbit ----

ClampedOrbitViewMode* ClampedOrbitViewMode::New(CameraRig* rig)
{
    auto* mode = ro2ded::New<ClampedOrbitViewMode>();
    mode->rig = rig;
    return mode;
}

void ClampedOrbitViewMode::Enter(Transform* target, Transform* camera)
{
    // With either object missing the placement is skipped, but drags are still heard.
    if (DazazEngine::Object::ObjectToBool(target) && DazazEngine::Object::ObjectToBool(camera))
        rig_view_modes::PlaceAndAim(rig, target, camera);
    ListenToDrags();
}

void ClampedOrbitViewMode::Evaluate(Transform*, Transform*, Vector3& position, Vector3& lookAtPoint,
                                    Quaternion& rotation)
{
    const Vector3 o = rig->get_relative();
    Vector3 v = rig_view_modes::ApplyDrag(dragDelta, {o.x, 0.0f, o.z});
    const Vector3 reference = rig->get_offset();
    const Vector3 r{reference.x, 0.0f, reference.z};
    const float m = rig->get_angle();
    // With a limit of 45 degrees, a direction 60 degrees from the reference is put back to 45 on
    // the same side. A limit of 0, the rig's default, takes this branch for every direction and
    // holds the camera on the reference direction.
    if (!(Vector3::Vector3Angle(v, r) < m))
    {
        // The y part of the cross product tells the side: with r along +z and v along +x it is
        // positive, and a positive turn about y leads from +z towards +x.
        const float s = Vector3::Vector3Dot(Vector3::Vector3Cross(r, v), rig_view_modes::kUp) > 0.0f ? 1.0f : -1.0f;
        v = Quaternion::QuaternionEuler(0.0f, s * m, 0.0f) * r;
    }
    const Vector3 focus = rig->GetLookPoint();
    Vector3 p = v.Vector3Normalized() * rig->GetDistance() + focus;
    // Height is added after scaling, so it does not change the horizontal distance: focus (0, 1,
    // 0), direction +z, distance 4 and height 2 give (0, 3, 4).
    p.y += rig->GetHeight();
    position = p;
    lookAtPoint = focus;
    rotation = Quaternion::identity();
}

// ---- surface orbit ----

SurfaceOrbitViewMode* SurfaceOrbitViewMode::New(CameraRig* rig)
{
    auto* mode = ro2ded::New<SurfaceOrbitViewMode>();
    mode->rig = rig;
    return mode;
}

void SurfaceOrbitViewMode::Enter(Transform* target, Transform* camera)
{
    rig_view_modes::PlaceAndAim(rig, ro2ded::NullCheck(target), ro2ded::NullCheck(camera));
    ListenToDrags();
}

void SurfaceOrbitViewMode::Evaluate(Transform* target, Transform* camera, Vector3& position, Vector3& lookAtPoint,
                                    Quaternion& rotation)
{
    const Vector3 f = rig->GetLookPoint();
    const Vector3 c = ro2ded::NullCheck(camera)->TransformGetPosition();
    const Vector3 d = f - c;
    const Vector3 up = ro2ded::NullCheck(target)->TransformGetUp();
    // Moving the camera by e brings it level with the look point along up, which leaves m only the
    // sideways part. With up (0, 1, 0), camera (3, 5, 4) and look point (0, 1, 0), e is (0, -4, 0)
    // and m becomes (0.6, 0, 0.8).
    const Vector3 e = Vector3::Vector3Project({d.x, d.y, 0.0f}, -up);
    Vector3 m = ((e + c) - rig->GetLookPoint()).Vector3Normalized();
    m = rig_view_modes::ApplyDrag(dragDelta, m);
    const Vector3 p = m * rig->GetDistance() + rig->GetLookPoint();
    // Height goes along the target's up axis here, where the other modes add it to world y.
    position = p + up * rig->GetHeight();
    lookAtPoint = target->TransformGetPosition();
    rotation = Quaternion::identity();
}

// ---- fixed yaw ----

FixedYawViewMode* FixedYawViewMode::New(CameraRig* rig)
{
    auto* mode = ro2ded::New<FixedYawViewMode>();
    mode->rig = rig;
    return mode;
}

void FixedYawViewMode::Enter(Transform*, Transform*)
{
    savedOffset = rig->get_relative();
}

void FixedYawViewMode::Evaluate(Transform*, Transform*, Vector3& position, Vector3& lookAtPoint, Quaternion& rotation)
{
    // A yaw of 0 is +z and 90 is +x, so the default 273.1 puts the camera almost straight out on
    // the -x side of the focus, whichever way the target faces.
    const Vector3 v = Quaternion::QuaternionEuler(0.0f, yawAngle, 0.0f) * Vector3{0.0f, 0.0f, 1.0f};
    const Vector3 focus = rig->GetLookPoint();
    Vector3 p = v * rig->GetDistance() + focus;
    p.y += rig->GetHeight();
    position = p;
    lookAtPoint = focus;
    rotation = Quaternion::identity();
}

// ---- constant input ----

ConstantRigInput* ConstantRigInput::New(float first, float second)
{
    // The first argument ends up as height and the second as distance: New(1, 2) contributes (2,
    // 1).
    auto* input = ro2ded::New<ConstantRigInput>();
    input->first = first;
    input->second = second;
    return input;
}

// ---- classes ----

namespace rig_view_modes
{
template <typename Mode> void DefineMode(ro2ded::ClassBuilder<Mode>& c, const char* name)
{
    c.Name("Assembly-CSharp.dll", "", name)
        .template Implements<ICameraMode>()
        .Field("rig", &Mode::rig, ro2ded::kFieldPrivate)
        .Method("New", &Mode::New)
        .Override(ICameraMode::MoveKindSlot, &Mode::MoveKind)
        .Override(ICameraMode::EnterSlot, &Mode::Enter)
        .Override(ICameraMode::ExitSlot, &Mode::Exit)
        .Override(ICameraMode::ComputeSlot, &Mode::Evaluate);
}

// DragOrbitViewMode has no class definition of its own, so its drag members are registered under
// each orbit mode.
template <typename Mode> void DefineDragMode(ro2ded::ClassBuilder<Mode>& c, const char* name)
{
    DefineMode(c, name);
    c.Field("dragDelta", &Mode::dragDelta, ro2ded::kFieldPrivate).Method("OnDrag", &Mode::OnDrag);
}
} // namespace rig_view_modes

void ClampedOrbitViewMode::DefineClass(ro2ded::ClassBuilder<ClampedOrbitViewMode>& c)
{
    rig_view_modes::DefineDragMode(c, "ClampedOrbitViewMode");
}

void SurfaceOrbitViewMode::DefineClass(ro2ded::ClassBuilder<SurfaceOrbitViewMode>& c)
{
    rig_view_modes::DefineDragMode(c, "SurfaceOrbitViewMode");
}

void FixedYawViewMode::DefineClass(ro2ded::ClassBuilder<FixedYawViewMode>& c)
{
    rig_view_modes::DefineMode(c, "FixedYawViewMode");
    c.Field("savedOffset", &FixedYawViewMode::savedOffset, ro2ded::kFieldPrivate)
        .Field("yawAngle", &FixedYawViewMode::yawAngle);
}

void ConstantRigInput::DefineClass(ro2ded::ClassBuilder<ConstantRigInput>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ConstantRigInput")
        .Parent<ICameraOffsetProvider>()
        .Field("first", &ConstantRigInput::first, ro2ded::kFieldPrivate)
        .Field("second", &ConstantRigInput::second, ro2ded::kFieldPrivate)
        .Method("New", &ConstantRigInput::New)
        .Override(ICameraOffsetProvider::EvaluateSlot, &ConstantRigInput::EvaluateImpl);
}
