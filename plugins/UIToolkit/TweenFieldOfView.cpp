#include "plugins/UIToolkit/TweenFieldOfView.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Mathf;
using DazazEngine::Object;

DazazEngine::Camera* TweenFieldOfView::get_cachedCamera()
{
    if (!Object::ObjectToBool(camera))
        camera = GetComponent<DazazEngine::Camera>();
    return camera;
}

float TweenFieldOfView::get_value()
{
    DazazEngine::Camera* cam = get_cachedCamera();
    return Object::ObjectToBool(cam) ? cam->get_fieldOfView() : 0.0f;
}

void TweenFieldOfView::set_value(float value)
{
    DazazEngine::Camera* cam = get_cachedCamera();
    if (Object::ObjectToBool(cam))
        cam->set_fieldOfView(value);
}

void TweenFieldOfView::TweenOnUpdate(float f, bool)
{
    set_value(from * (1.0f - f) + to * f);
}

TweenFieldOfView* TweenFieldOfView::Begin(DazazEngine::GameObject* go, float duration, float to)
{
    TweenFieldOfView* comp = UITweener::Begin<TweenFieldOfView>(go, duration);
    if (comp == nullptr)
        return nullptr;
    comp->from = comp->get_value();
    comp->to = to;
    comp->LandIfInstant(duration);
    return comp;
}

void TweenFieldOfView::DefineClass(ro2ded::ClassBuilder<TweenFieldOfView>& c)
{
    c.Name(uitoolkit::kAssembly, "", "TweenFieldOfView")
        .Parent<UITweener>()
        .Field("from", &TweenFieldOfView::from)
        .Field("to", &TweenFieldOfView::to)
        .Override(OnUpdateSlot, &TweenFieldOfView::TweenOnUpdate)
        .Override(SetStartToCurrentValueSlot, &TweenFieldOfView::CaptureFrom)
        .Override(SetEndToCurrentValueSlot, &TweenFieldOfView::CaptureTo)
        .Method("get_value", &TweenFieldOfView::get_value)
        .Method("set_value", &TweenFieldOfView::set_value)
        .Method("get_fov", &TweenFieldOfView::get_value)
        .Method("set_fov", &TweenFieldOfView::set_value)
        .Method("SetCurrentValueToStart", &TweenFieldOfView::ApplyFrom)
        .Method("SetCurrentValueToEnd", &TweenFieldOfView::ApplyTo)
        .Method("get_cachedCamera", &TweenFieldOfView::get_cachedCamera)
        .Method("Begin", &TweenFieldOfView::Begin);
}
