#include "plugins/UIToolkit/TweenOrthographicSize.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Mathf;
using DazazEngine::Object;

DazazEngine::Camera* TweenOrthographicSize::get_cachedCamera()
{
    if (!Object::ObjectToBool(camera))
        camera = GetComponent<DazazEngine::Camera>();
    return camera;
}

float TweenOrthographicSize::get_value()
{
    DazazEngine::Camera* cam = get_cachedCamera();
    return Object::ObjectToBool(cam) ? cam->get_orthographicSize() : 0.0f;
}

void TweenOrthographicSize::set_value(float value)
{
    DazazEngine::Camera* cam = get_cachedCamera();
    if (Object::ObjectToBool(cam))
        cam->set_orthographicSize(value);
}

void TweenOrthographicSize::TweenOnUpdate(float f, bool)
{
    set_value(from * (1.0f - f) + to * f);
}

TweenOrthographicSize* TweenOrthographicSize::Begin(DazazEngine::GameObject* go, float duration, float to)
{
    TweenOrthographicSize* comp = UITweener::Begin<TweenOrthographicSize>(go, duration);
    if (comp == nullptr)
        return nullptr;
    comp->from = comp->get_value();
    comp->to = to;
    comp->LandIfInstant(duration);
    return comp;
}

void TweenOrthographicSize::DefineClass(ro2ded::ClassBuilder<TweenOrthographicSize>& c)
{
    c.Name(uitoolkit::kAssembly, "", "TweenOrthographicSize")
        .Parent<UITweener>()
        .Field("from", &TweenOrthographicSize::from)
        .Field("to", &TweenOrthographicSize::to)
        .Override(OnUpdateSlot, &TweenOrthographicSize::TweenOnUpdate)
        .Override(SetStartToCurrentValueSlot, &TweenOrthographicSize::CaptureFrom)
        .Override(SetEndToCurrentValueSlot, &TweenOrthographicSize::CaptureTo)
        .Method("get_value", &TweenOrthographicSize::get_value)
        .Method("set_value", &TweenOrthographicSize::set_value)
        .Method("get_orthoSize", &TweenOrthographicSize::get_value)
        .Method("set_orthoSize", &TweenOrthographicSize::set_value)
        .Method("get_cachedCamera", &TweenOrthographicSize::get_cachedCamera)
        .Method("Begin", &TweenOrthographicSize::Begin);
}
