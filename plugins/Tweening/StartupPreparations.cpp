#include "plugins/Tweening/StartupPreparations.h"

#include "managed/engine/Camera.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/Tweening/TypedTween.h"

namespace Tweening
{
using DazazEngine::Quaternion;
using DazazEngine::Vector3;

bool StartupSpecials::PrepareLookAt(RotationTween* t)
{
    ro2ded::NullCheck(t);
    DazazEngine::Transform* target = ro2ded::As<DazazEngine::Transform>(t->targetObject);
    if (target == nullptr)
        return false;
    Vector3 direction = t->finalValue - target->TransformGetPosition();
    switch (t->options.axis)
    {
    case AxisMask::X:
        direction.x = 0.0f;
        break;
    case AxisMask::Y:
        direction.y = 0.0f;
        break;
    case AxisMask::Z:
        direction.z = 0.0f;
        break;
    default:
        break;
    }
    t->finalValue = Quaternion::QuaternionLookRotationUp(direction, t->options.up).QuaternionGetEulerAngles();
    return true;
}

bool StartupSpecials::PreparePunch(PointListTween* t)
{
    ro2ded::NullCheck(t);
    Vector3 current;
    try
    {
        current = ro2ded::NullCheck(t->readValue)->Invoke();
    }
    catch (const ro2ded::ManagedException&)
    {
        return false;
    }
    t->durationIsSpeed = false;
    t->relative = false;
    t->ease = EaseKind::OutQuad;
    t->easeFunction = nullptr;
    PointArray* points = ro2ded::NullCheck(t->finalValue);
    for (Vector3& point : *points)
        point = point + current;
    return true;
}

bool StartupSpecials::PrepareShake(PointListTween* t)
{
    if (!PreparePunch(t))
        return false;
    t->ease = EaseKind::Linear;
    return true;
}

bool StartupSpecials::PrepareCameraShake(PointListTween* t)
{
    if (!PrepareShake(t))
        return false;
    System::Object* target = t->targetObject;
    if (target == nullptr || ro2ded::GetObjectClass(target) != ro2ded::ClassOf<DazazEngine::Camera>())
        return false;
    DazazEngine::Camera* camera = static_cast<DazazEngine::Camera*>(target);
    if (camera->GetCachedPtr() == nullptr)
        return false;
    const Vector3 current = ro2ded::NullCheck(t->readValue)->Invoke();
    const Quaternion q = camera->get_transform()->TransformGetLocalRotation();
    for (Vector3& point : *ro2ded::NullCheck(t->finalValue))
        point = q * (point - current) + current;
    return true;
}

void StartupSpecials::DefineClass(ro2ded::ClassBuilder<StartupSpecials>& c)
{
    c.Name(kAssembly, kNamespace, "StartupSpecials")
        .Method("PrepareLookAt", &StartupSpecials::PrepareLookAt)
        .Method("PreparePunch", &StartupSpecials::PreparePunch)
        .Method("PrepareShake", &StartupSpecials::PrepareShake)
        .Method("PrepareCameraShake", &StartupSpecials::PrepareCameraShake);
}
} // namespace Tweening
