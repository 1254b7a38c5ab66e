#include "plugins/UIToolkit/CameraValueTweener.h"

#include "managed/engine/Camera.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/TweenFieldOfView.h"
#include "plugins/UIToolkit/TweenOrthographicSize.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

template <typename Self> DazazEngine::Camera* CameraValueTweener<Self>::get_cachedCamera()
{
    if (!DazazEngine::Object::ObjectToBool(camera))
        camera = GetComponent<DazazEngine::Camera>();
    return camera;
}

template <typename Self> float CameraValueTweener<Self>::get_value()
{
    DazazEngine::Camera* cam = get_cachedCamera();
    return DazazEngine::Object::ObjectToBool(cam) ? Self::Read(cam) : 0.0f;
}

template <typename Self> void CameraValueTweener<Self>::set_value(float value)
{
    DazazEngine::Camera* cam = get_cachedCamera();
    if (DazazEngine::Object::ObjectToBool(cam))
        Self::Write(cam, value);
}

template <typename Self> void CameraValueTweener<Self>::TweenOnUpdate(float f, bool)
{
    set_value(from * (1.0f - f) + to * f);
}

template <typename Self> Self* CameraValueTweener<Self>::Begin(DazazEngine::GameObject* go, float duration, float to)
{
    Self* comp = UITweener::Begin<Self>(go, duration);
    if (comp == nullptr)
        return nullptr;
    comp->from = comp->get_value();
    comp->to = to;
    comp->LandIfInstant(duration);
    return comp;
}

template <typename Self> void CameraValueTweener<Self>::DefineClass(ro2ded::ClassBuilder<Self>& c)
{
    typedef CameraValueTweener<Self> S;
    c.Name(uitoolkit::kAssembly, "", Self::kClassName)
        .template Parent<UITweener>()
        .Field("from", &S::from)
        .Field("to", &S::to)
        .Override(OnUpdateSlot, &S::TweenOnUpdate)
        .Override(SetStartToCurrentValueSlot, &S::CaptureFrom)
        .Override(SetEndToCurrentValueSlot, &S::CaptureTo)
        .Method("get_value", &S::get_value)
        .Method("set_value", &S::set_value)
        .Method(Self::kValueGetter, &S::get_value)
        .Method(Self::kValueSetter, &S::set_value);
    if constexpr (Self::kAppliesValues)
        c.Method("SetCurrentValueToStart", &S::ApplyFrom).Method("SetCurrentValueToEnd", &S::ApplyTo);
    c.Method("get_cachedCamera", &S::get_cachedCamera).Method("Begin", &S::Begin);
}

template struct CameraValueTweener<TweenFieldOfView>;
template struct CameraValueTweener<TweenOrthographicSize>;
