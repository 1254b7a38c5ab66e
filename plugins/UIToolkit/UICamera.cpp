#include "plugins/UIToolkit/UICamera.h"

#include "managed/engine/Application.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"

namespace ui_camera
{
bool Alive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}
} // namespace ui_camera

GrowableList<UICamera*>* UICamera::List()
{
    if (eventCameras == nullptr)
        eventCameras = ro2ded::New<GrowableList<UICamera*>>();
    return eventCameras;
}

DazazEngine::Camera* UICamera::get_cachedCamera()
{
    if (DazazEngine::Object::ObjectEqual(mCam, nullptr))
        mCam = get_gameObject()->GetComponent<DazazEngine::Camera>();
    return mCam;
}

int32_t UICamera::CompareByDepth(UICamera* a, UICamera* b)
{
    const float da = a->get_cachedCamera()->get_depth();
    const float db = b->get_cachedCamera()->get_depth();
    if (da < db)
        return 1;
    if (da > db)
        return -1;
    return 0;
}

void UICamera::SortEventCameras()
{
    if (depthComparison == nullptr)
        depthComparison = GrowableListCompareCallback<UICamera*>::Create(&UICamera::CompareByDepth);
    List()->Sort(depthComparison);
}

UICamera* UICamera::get_topCamera()
{
    GrowableList<UICamera*>* cameras = List();
    return cameras->size > 0 ? cameras->Get(0) : nullptr;
}

UICamera* UICamera::get_handlingCamera()
{
    GrowableList<UICamera*>* cameras = List();
    for (int32_t i = 0; i < cameras->size; ++i)
    {
        UICamera* cam = cameras->Get(i);
        if (ui_camera::Alive(cam) && cam->get_enabled() && cam->get_gameObject()->get_activeInHierarchy())
            return cam;
    }
    return nullptr;
}

DazazEngine::Camera* UICamera::get_handlingEngineCamera()
{
    UICamera* handling = get_handlingCamera();
    return handling != nullptr ? handling->get_cachedCamera() : nullptr;
}

UICamera* UICamera::EventCameraForLayer(int32_t layer)
{
    const int32_t mask = static_cast<int32_t>(1u << (static_cast<uint32_t>(layer) & 31u));
    GrowableList<UICamera*>* cameras = List();
    for (int32_t i = 0; i < cameras->size; ++i)
    {
        UICamera* cam = cameras->Get(i);
        if (!ui_camera::Alive(cam))
            continue;
        DazazEngine::Camera* engineCamera = cam->get_cachedCamera();
        if (ui_camera::Alive(engineCamera) && (engineCamera->get_cullingMask() & mask) != 0)
            return cam;
    }
    return nullptr;
}

void UICamera::OnEnable()
{
    List()->Add(this);
    SortEventCameras();
}

void UICamera::OnDisable()
{
    List()->Remove(this);
}

void UICamera::Start()
{
    SortEventCameras();
    DazazEngine::Camera* cam = get_cachedCamera();
    if (!ui_camera::Alive(cam))
        return;
    if (raycastMode != World3D && cam->get_transparencySortMode() != 2)
        cam->set_transparencySortMode(2);
    if (!DazazEngine::Application::get_isPlaying())
        return;
    if (!ui_camera::Alive(fallbackTarget))
    {
        UIRoot* root = UITools::FindInParents<UIRoot>(get_gameObject());
        fallbackTarget = root != nullptr ? root->get_gameObject() : get_gameObject();
    }
    // The engine's own mouse messages are not sent through this camera.
    cam->set_eventMask(0);
}

void UICamera::DefineClass(ro2ded::ClassBuilder<UICamera>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UICamera")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("raycastMode", &UICamera::raycastMode)
        .Field("hitCollidersDirectly", &UICamera::hitCollidersDirectly)
        .Field("receiverMask", &UICamera::receiverMask)
        .Field("processingPhase", &UICamera::processingPhase)
        .Field("debugOverlay", &UICamera::debugOverlay)
        .Field("acceptMouse", &UICamera::acceptMouse)
        .Field("acceptTouch", &UICamera::acceptTouch)
        .Field("multiTouch", &UICamera::multiTouch)
        .Field("acceptKeyboard", &UICamera::acceptKeyboard)
        .Field("acceptController", &UICamera::acceptController)
        .Field("tooltipStaysOnMove", &UICamera::tooltipStaysOnMove)
        .Field("tooltipDelaySeconds", &UICamera::tooltipDelaySeconds)
        .Field("tooltipOnLongPress", &UICamera::tooltipOnLongPress)
        .Field("mouseDragDistance", &UICamera::mouseDragDistance)
        .Field("mouseClickDistance", &UICamera::mouseClickDistance)
        .Field("touchDragDistance", &UICamera::touchDragDistance)
        .Field("touchClickDistance", &UICamera::touchClickDistance)
        .Field("raycastRange", &UICamera::raycastRange)
        .Field("submitKeyPrimary", &UICamera::submitKeyPrimary)
        .Field("submitKeySecondary", &UICamera::submitKeySecondary)
        .Field("cancelKeyPrimary", &UICamera::cancelKeyPrimary)
        .Field("cancelKeySecondary", &UICamera::cancelKeySecondary)
        .Field("hideCursorOffMouse", &UICamera::hideCursorOffMouse)
        .Field("mCam", &UICamera::mCam, ro2ded::kFieldPrivate)
        .Field("nextHoverRaycast", &UICamera::nextHoverRaycast, ro2ded::kFieldPrivate)
        .StaticField("storedScheme", &UICamera::storedScheme, ro2ded::kFieldPrivate)
        .StaticField("eventCameras", &UICamera::eventCameras)
        .StaticField("fallbackTarget", &UICamera::fallbackTarget)
        .Method("GetControlScheme", &UICamera::GetControlScheme)
        .Method("SetControlScheme", &UICamera::SetControlScheme)
        .Method("get_cachedCamera", &UICamera::get_cachedCamera)
        .Method("get_engineCamera", &UICamera::get_engineCamera)
        .Method("CompareByDepth", &UICamera::CompareByDepth)
        .Method("get_topCamera", &UICamera::get_topCamera)
        .Method("get_handlingCamera", &UICamera::get_handlingCamera)
        .Method("get_handlingEngineCamera", &UICamera::get_handlingEngineCamera)
        .Method("get_IsHandlingCamera", &UICamera::get_IsHandlingCamera)
        .Method("EventCameraForLayer", &UICamera::EventCameraForLayer)
        .Method("OnEnable", &UICamera::OnEnable)
        .Method("OnDisable", &UICamera::OnDisable)
        .Method("Start", &UICamera::Start);
}
