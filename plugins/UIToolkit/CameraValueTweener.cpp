/*
 * Drives one float of a camera from a tween. TweenOnUpdate mixes from and to and passes the result
 * to set_value, which fetches the cached camera and calls Self::Write; get_value takes the same
 * route to Self::Read. Without a live camera, reads give 0 and writes do nothing.
 */
#include "plugins/UIToolkit/CameraValueTweener.h"

#include "managed/engine/Camera.h"
#include "plugins/UIToolkit/TweenFieldOfView.h"
#include "plugins/UIToolkit/TweenOrthographicSize.h"

template <typename Self> DazazEngine::Camera* CameraValueTweener<Self>::get_cachedCamera()
{
    // A destroyed camera also tests false, so a stale cache is looked up again.
    if (!DazazEngine::Object::ObjectToBool(camera))
        camera = this->template GetComponent<DazazEngine::Camera>();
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
    // With from 60, to 40 and f 0.25 this writes 45 + 10 = 55.
    set_value(this->from * (1.0f - f) + this->to * f);
}

template <typename Self> Self* CameraValueTweener<Self>::Begin(DazazEngine::GameObject* go, float duration, float to)
{
    return CameraValueTweener::BeginOn(go, duration, to, [](Self* comp) { return comp->get_value(); });
}

template <typename Self> void CameraValueTweener<Self>::DefineClass(ro2ded::ClassBuilder<Self>& c)
{
    CameraValueTweener::ListHead(c);
    CameraValueTweener::ListValue(c);
    if constexpr (Self::kAppliesValues)
        c.Method("SetCurrentValueToStart", &Self::ApplyFrom).Method("SetCurrentValueToEnd", &Self::ApplyTo);
    c.Method("get_cachedCamera", &Self::get_cachedCamera).Method("Begin", &Self::Begin);
}

// The bodies exist only in this .cpp, so a further Self needs its own line here to link.
template struct CameraValueTweener<TweenFieldOfView>;
template struct CameraValueTweener<TweenOrthographicSize>;
