/*
 * Drives the local rotation of a transform from two sets of Euler angles. Begin obtains the
 * tweener, takes the current rotation as the start and the given one as the end; each update then
 * turns the angles and the factor f into a quaternion and writes it with set_value. Reads and
 * writes both go through get_cachedTransform, so the transform is looked up on first use.
 * DefineClass binds the update and the two captures to slots of the base tweener.
 */
#include "plugins/UIToolkit/TweenRotation.h"
#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Mathf;
using DazazEngine::Object;

DazazEngine::Transform* TweenRotation::get_cachedTransform()
{
    // Looks the transform up again whenever the cached reference fails the object test, not just
    // the first time.
    if (!Object::ObjectToBool(cachedTransform))
        cachedTransform = get_transform();
    return cachedTransform;
}

DazazEngine::Quaternion TweenRotation::get_value()
{
    return get_cachedTransform()->TransformGetLocalRotation();
}

void TweenRotation::set_value(DazazEngine::Quaternion value)
{
    get_cachedTransform()->TransformSetLocalRotation(value);
}

void TweenRotation::TweenOnUpdate(float f, bool)
{
    using DazazEngine::Quaternion;
    // Angle by angle takes the long way when it is asked to: 350 to 10
    // passes 180.
    set_value(useSlerp
                  ? Quaternion::QuaternionSlerp(Quaternion::QuaternionEulerFromVector(from),
                                                Quaternion::QuaternionEulerFromVector(to), f)
                  : Quaternion::QuaternionEuler(Mathf::MathfLerp(from.x, to.x, f), Mathf::MathfLerp(from.y, to.y, f),
                                                Mathf::MathfLerp(from.z, to.z, f)));
}

TweenRotation* TweenRotation::Begin(DazazEngine::GameObject* go, float duration, DazazEngine::Quaternion rot)
{
    TweenRotation* comp = UITweener::Begin<TweenRotation>(go, duration);
    if (comp == nullptr)
        return nullptr;
    // A quaternion keeps no count of full turns, so 370 degrees ends up as the same turn as 10. A
    // longer spin has to be set in from and to directly.
    comp->from = comp->get_value().QuaternionGetEulerAngles();
    comp->to = rot.QuaternionGetEulerAngles();
    // Comes after both ends are set, since a landing depends on them.
    comp->LandIfInstant(duration);
    return comp;
}

void TweenRotation::DefineClass(ro2ded::ClassBuilder<TweenRotation>& c)
{
    c.Name(uitoolkit::kAssembly, "", "TweenRotation")
        .Parent<UITweener>()
        .Field("from", &TweenRotation::from)
        .Field("to", &TweenRotation::to)
        .Field("useSlerp", &TweenRotation::useSlerp)
        .Override(OnUpdateSlot, &TweenRotation::TweenOnUpdate)
        .Override(SetStartToCurrentValueSlot, &TweenRotation::CaptureFrom)
        .Override(SetEndToCurrentValueSlot, &TweenRotation::CaptureTo)
        .Method("get_value", &TweenRotation::get_value)
        .Method("set_value", &TweenRotation::set_value)
        .Method("get_rotation", &TweenRotation::get_value)
        .Method("set_rotation", &TweenRotation::set_value)
        .Method("SetCurrentValueToStart", &TweenRotation::ApplyFrom)
        .Method("SetCurrentValueToEnd", &TweenRotation::ApplyTo)
        .Method("get_cachedTransform", &TweenRotation::get_cachedTransform)
        .Method("Begin", &TweenRotation::Begin);
}
