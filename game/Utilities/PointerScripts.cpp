/*
 * Implements small per-frame behaviours for mouse look, following the pointer, picking objects and
 * holding an object at ground height. PointerFollow and PickCursor do not show or hide anything
 * themselves; they write PointerFlag objects that other code can read, and PickCursor also marks
 * the chosen Pickable. MouseLook and GroundSnap capture state in Start that their Update relies
 * on, so Start has to run first.
 */
#include "game/Utilities/PointerScripts.h"

#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Input.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Objects.h"

using DazazEngine::Object;
using DazazEngine::Quaternion;
using DazazEngine::Transform;
using DazazEngine::Vector3;

// Only one turn is taken off, so -370 becomes -10, but 800 becomes 440 and is then cut to the
// upper limit. Exactly 360 or -360 is not wrapped.
float MouseLook::ClampAngle(float angle, float lo, float hi)
{
    if (angle < -360.0f)
        angle += 360.0f;
    if (angle > 360.0f)
        angle -= 360.0f;
    return DazazEngine::Mathf::MathfClamp(angle, lo, hi);
}

void MouseLook::Start()
{
    DazazEngine::Rigidbody* body = GetComponent<DazazEngine::Rigidbody>();
    // The body is optional. Where there is one, its rotation is frozen so that physics does not
    // turn the object against the mouse.
    if (Object::ObjectToBool(body))
        body->set_freezeRotation(true);
    // Update multiplies the accumulated angles onto this fixed rotation each frame, so rounding
    // errors do not build up in the transform. The field's initial all-zero value is not a valid
    // rotation.
    startRotation = get_transform()->TransformGetLocalRotation();
}

void MouseLook::Update()
{
    const Vector3 up{0.0f, 1.0f, 0.0f};
    // The axis points along negative X so that a growing rotationY tips the view up.
    const Vector3 pitch{-1.0f, 0.0f, 0.0f};
    Quaternion turn;
    if (axes == kBothAxes)
    {
        const float dx = DazazEngine::Input::GetAxis(System::String::New(kAxisX));
        const float dy = DazazEngine::Input::GetAxis(System::String::New(kAxisY));
        // With the default limits, 350 plus an axis value of 1 at sensitivity 15 gives 365, which
        // wraps to 5. That is the same heading, so horizontal turning has no stop.
        rotationX = ClampAngle(rotationX + dx * sensitivityX, minimumX, maximumX);
        // The default limits are narrower here: 55 plus 15 gives 70, which is held at 60.
        rotationY = ClampAngle(rotationY + dy * sensitivityY, minimumY, maximumY);
        // Yaw stands to the left of pitch, so the object pitches about its already turned sideways
        // axis. The other order would make it roll as it looks around.
        turn = startRotation * Quaternion::QuaternionAngleAxis(rotationX, up) *
               Quaternion::QuaternionAngleAxis(rotationY, pitch);
    }
    else if (axes == kHorizontal)
    {
        rotationX = ClampAngle(rotationX + DazazEngine::Input::GetAxis(System::String::New(kAxisX)) * sensitivityX,
                               minimumX, maximumX);
        turn = startRotation * Quaternion::QuaternionAngleAxis(rotationX, up);
    }
    else
    {
        rotationY = ClampAngle(rotationY + DazazEngine::Input::GetAxis(System::String::New(kAxisY)) * sensitivityY,
                               minimumY, maximumY);
        turn = startRotation * Quaternion::QuaternionAngleAxis(rotationY, pitch);
    }
    get_transform()->TransformSetLocalRotation(turn);
}

void PointerFollow::SetItems(System::Object* value)
{
    auto* list = ro2ded::As<System::Collections::Generic::List<PointerFlag*>>(value);
    // The cast gives null both for a null value and for a wrong type, so the value itself is
    // tested to tell clearing the list from a refused one.
    if (value != nullptr && list == nullptr)
    {
        GameLog::LogWarning(System::String::New("PointerFollow.items: a " +
                                                std::string(ro2ded::GetClassFullName(ro2ded::GetObjectClass(value))) +
                                                " is not a list of PointerFlag"));
        return;
    }
    items = list;
}

void PointerFollow::Update()
{
    ro2ded::NullCheck(items);
    const bool held = DazazEngine::Input::GetMouseButton(0);
    // The flags are written before the early return below, so they also go down in the frames
    // after the button is released.
    for (int32_t i = 0; i < items->get_Count(); ++i)
        ro2ded::NullCheck(items->get_Item(i))->on = held;
    if (!held)
        return;
    DazazEngine::Camera* camera = DazazEngine::Camera::get_main();
    const Vector3 p = DazazEngine::Input::InputGetMousePosition();
    // The depth is the near plane plus a small margin: a near plane of 0.3 gives 0.31. At the
    // plane itself or closer, the object could be clipped away.
    const float n = DazazEngine::Camera::get_main()->get_nearClipPlane();
    get_transform()->TransformSetPosition(camera->CameraScreenToWorldPoint(Vector3{p.x, p.y, n + 0.01f}));
}

void PickCursor::Update()
{
    DazazEngine::Camera* camera = DazazEngine::Camera::get_main();
    const DazazEngine::Ray ray = camera->CameraScreenPointToRay(DazazEngine::Input::InputGetMousePosition());
    DazazEngine::RaycastHit hit{};
    const bool found = DazazEngine::Physics::RaycastRayHitDistance(ray, hit, kPickDistance);
    // The hit lives on this stack frame, so PointAt must not keep the pointer after it returns.
    PointAt(found ? &hit : nullptr);
}

void PickCursor::PointAt(const DazazEngine::RaycastHit* hit)
{
    // With nothing under the pointer, the cursor stays where it was, and targetPosition and the
    // selection are kept.
    if (hit == nullptr)
    {
        ShowMarker(false);
        return;
    }
    DazazEngine::Collider* collider = hit->RaycastHitGetCollider();
    // The search goes to the root of the hit object, so any child collider picks the whole object.
    // A Pickable placed below the root is not found.
    Pickable* pickable = Object::ObjectToBool(collider)
                             ? collider->get_transform()->get_root()->get_gameObject()->GetComponent<Pickable>()
                             : nullptr;
    // A hit on something else records the point in targetPosition but does not move the cursor.
    if (!Object::ObjectToBool(pickable))
    {
        targetPosition = hit->RaycastHitGetPoint();
        ShowMarker(false);
        return;
    }
    targetPosition = pickable->get_transform()->TransformGetPosition();
    // Over the object that is already selected, the cursor's transform and the marker keep their
    // last state.
    if (!Object::ObjectCompareEngineObjects(pickable, selected))
    {
        ShowMarker(true);
        Transform* t = get_transform();
        // The scale is set from one rather than multiplied onto the current scale, so hovering for
        // many frames does not keep enlarging the cursor.
        t->TransformSetLocalScale(Vector3{1.0f, 1.0f, 1.0f} * hoverScale);
        t->TransformRotateAroundAxisSelf(Vector3{0.0f, 1.0f, 0.0f}, spinSpeed * DazazEngine::Time::get_deltaTime());
        t->TransformSetPosition(targetPosition);
    }
    if (DazazEngine::Input::GetMouseButtonDown(0))
    {
        // The old selection is cleared before the new one is set. On a second click on the same
        // object both are one, and the reverse order would leave it unselected. The test also
        // skips a selection that has since been destroyed.
        if (Object::ObjectToBool(selected))
            selected->selected = false;
        pickable->selected = true;
        selected = pickable;
    }
}

void PickCursor::ShowMarker(bool on)
{
    ro2ded::NullCheck(marker)->on = on;
}

void GroundSnap::Start()
{
    cachedTransform = get_transform();
}

void GroundSnap::Update()
{
    if (resetRotation)
        cachedTransform->TransformSetEulerAngles(Vector3{0.0f, 0.0f, 0.0f});
    if (snapToGround)
    {
        const Vector3 p = cachedTransform->TransformGetPosition();
        // Sets the height in world space. The next line reads back the local height this produces,
        // so the two cannot be swapped.
        cachedTransform->TransformSetPosition(Vector3{p.x, kHeight, p.z});
        // Zeroes local x and z, which centres the object on its parent. Under an unrotated,
        // unscaled parent at (5, 2, 3), local y is -1.99 and the object ends at (5, 0.01, 3).
        cachedTransform->TransformSetLocalPosition(Vector3{0.0f, cachedTransform->TransformGetLocalPosition().y, 0.0f});
    }
}

void PointerFlag::DefineClass(ro2ded::ClassBuilder<PointerFlag>& c)
{
    c.Name("Assembly-CSharp.dll", "", "PointerFlag").Constructor<>().Field("on", &PointerFlag::on);
}

void Pickable::DefineClass(ro2ded::ClassBuilder<Pickable>& c)
{
    c.Name("Assembly-CSharp.dll", "", "Pickable")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("selected", &Pickable::selected);
}

void MouseLook::DefineClass(ro2ded::ClassBuilder<MouseLook>& c)
{
    c.Name("Assembly-CSharp.dll", "", "MouseLook")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("axes", &MouseLook::axes)
        .Field("sensitivityX", &MouseLook::sensitivityX)
        .Field("sensitivityY", &MouseLook::sensitivityY)
        .Field("minimumX", &MouseLook::minimumX)
        .Field("maximumX", &MouseLook::maximumX)
        .Field("minimumY", &MouseLook::minimumY)
        .Field("maximumY", &MouseLook::maximumY)
        .Field("rotationX", &MouseLook::rotationX)
        .Field("rotationY", &MouseLook::rotationY)
        .Field("startRotation", &MouseLook::startRotation, ro2ded::kFieldPrivate)
        .Method("ClampAngle", &MouseLook::ClampAngle)
        .Method("Start", &MouseLook::Start)
        .Method("Update", &MouseLook::Update);
}

void PointerFollow::DefineClass(ro2ded::ClassBuilder<PointerFollow>& c)
{
    c.Name("Assembly-CSharp.dll", "", "PointerFollow")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("items", &PointerFollow::items)
        .Method("Start", &PointerFollow::Start)
        .Method("Update", &PointerFollow::Update);
}

void PickCursor::DefineClass(ro2ded::ClassBuilder<PickCursor>& c)
{
    c.Name("Assembly-CSharp.dll", "", "PickCursor")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("hoverScale", &PickCursor::hoverScale)
        .Field("spinSpeed", &PickCursor::spinSpeed)
        .Field("marker", &PickCursor::marker)
        .Field("selected", &PickCursor::selected)
        .Field("targetPosition", &PickCursor::targetPosition)
        .Method("Start", &PickCursor::Start)
        .Method("Update", &PickCursor::Update);
}

void GroundSnap::DefineClass(ro2ded::ClassBuilder<GroundSnap>& c)
{
    // The engine finds Start and Update by these registered names. cachedTransform is registered
    // as private, since Start fills it.
    c.Name("Assembly-CSharp.dll", "", "GroundSnap")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("snapToGround", &GroundSnap::snapToGround)
        .Field("resetRotation", &GroundSnap::resetRotation)
        .Field("cachedTransform", &GroundSnap::cachedTransform, ro2ded::kFieldPrivate)
        .Method("Start", &GroundSnap::Start)
        .Method("Update", &GroundSnap::Update);
}
