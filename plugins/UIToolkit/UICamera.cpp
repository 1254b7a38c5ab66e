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

float PointerState::get_timeSincePress()
{
    return RealTime::real_time_unscaled_time() - pressTime;
}

bool PointerState::get_overUI()
{
    return UICamera::IsUIObject(underPointer);
}

void PointerState::DefineClass(ro2ded::ClassBuilder<PointerState>& c)
{
    c.Name(uitoolkit::kAssembly, "", "PointerState")
        .Field("keySlot", &PointerState::keySlot)
        .Field("position", &PointerState::position)
        .Field("previousPosition", &PointerState::previousPosition)
        .Field("delta", &PointerState::delta)
        .Field("totalDelta", &PointerState::totalDelta)
        .Field("pressCamera", &PointerState::pressCamera)
        .Field("previousUnderPointer", &PointerState::previousUnderPointer)
        .Field("underPointer", &PointerState::underPointer)
        .Field("pressedObject", &PointerState::pressedObject)
        .Field("draggedObject", &PointerState::draggedObject)
        .Field("pressTime", &PointerState::pressTime)
        .Field("clickTime", &PointerState::clickTime)
        .Field("clickPolicy", &PointerState::clickPolicy)
        .Field("beganThisFrame", &PointerState::beganThisFrame)
        .Field("pressActive", &PointerState::pressActive)
        .Field("dragActive", &PointerState::dragActive)
        .Field("skipDeltaFrames", &PointerState::skipDeltaFrames)
        .Method("get_timeSincePress", &PointerState::get_timeSincePress)
        .Method("get_overUI", &PointerState::get_overUI);
}

void UICamera::EnsurePointers()
{
    if (mousePointers == nullptr)
    {
        mousePointers = System::ArrayOf<PointerState*>::New(3);
        for (int32_t i = 0; i < 3; ++i)
            mousePointers->Data()[i] = ro2ded::New<PointerState>();
    }
    if (controllerPointer == nullptr)
        controllerPointer = ro2ded::New<PointerState>();
    if (activeTouches == nullptr)
        activeTouches = ro2ded::New<System::Collections::Generic::List<PointerState*>>();
    if (activeTouchIds == nullptr)
        activeTouchIds = ro2ded::New<System::Collections::Generic::List<int32_t>>();
}

void UICamera::ForgetStatics()
{
    eventCameras = nullptr;
    fallbackTarget = nullptr;
    depthComparison = nullptr;
    storedScheme = 0;
    current = nullptr;
    currentEngineCamera = nullptr;
    activePointer = nullptr;
    activePointerId = -100;
    currentKeyCode = 48;
    lastPointerPosition = {};
    lastHitPoint = {};
    eventObserver = hoverTarget = selectionTarget = tooltipTarget = nullptr;
    tooltipTime = 0.0f;
    textInputFocused = dragEventActive = false;
    tooltipsEnabled = true;
    skipUpdateProcessing = controllerInputIgnored = blockKeyEvents = false;
    mousePointers = nullptr;
    controllerPointer = nullptr;
    activeTouches = nullptr;
    activeTouchIds = nullptr;
    screenWidth = screenHeight = 0;
    touchesSeen = true;
    nextAxisEventTime = 0.0f;
    notifyDepth = 0;
}

bool UICamera::IsUIObject(DazazEngine::GameObject* go)
{
    if (!ui_camera::Alive(go) || DazazEngine::Object::ObjectEqual(go, fallbackTarget))
        return false;
    return UITools::FindInParents<UIRoot>(go) != nullptr;
}

namespace ui_camera
{
// Every pointer that can press: active touches, the mouse buttons, then the
// controller.
template <typename F> void ForEachPointer(F&& visit)
{
    UICamera::EnsurePointers();
    for (int32_t i = 0; i < UICamera::activeTouches->get_Count(); ++i)
        visit(UICamera::activeTouches->get_Item(i));
    for (PointerState* p : *UICamera::mousePointers)
        visit(p);
    visit(UICamera::controllerPointer);
}
} // namespace ui_camera

bool UICamera::IsHeldDown(DazazEngine::GameObject* go)
{
    bool held = false;
    ui_camera::ForEachPointer(
        [&](PointerState* p)
        {
            held = held || (p != nullptr && p->pressedObject != nullptr &&
                            DazazEngine::Object::ObjectEqual(p->pressedObject, go));
        });
    return held;
}

int32_t UICamera::CountInputSources()
{
    int32_t count = 0;
    ui_camera::ForEachPointer([&](PointerState* p) { count += p != nullptr && p->pressedObject != nullptr ? 1 : 0; });
    return count;
}

int32_t UICamera::get_dragSourceCount()
{
    int32_t count = 0;
    ui_camera::ForEachPointer([&](PointerState* p) { count += p != nullptr && p->draggedObject != nullptr ? 1 : 0; });
    return count;
}

bool UICamera::get_pointerOverUI()
{
    if (activePointer != nullptr)
        return activePointer->get_overUI();
    EnsurePointers();
    for (int32_t i = 0; i < activeTouches->get_Count(); ++i)
    {
        PointerState* touch = activeTouches->get_Item(i);
        if (touch != nullptr && IsUIObject(touch->pressedObject))
            return true;
    }
    if (IsUIObject(mousePointers->Data()[0]->underPointer))
        return true;
    return IsUIObject(controllerPointer->pressedObject);
}

DazazEngine::Ray UICamera::get_pointerRay()
{
    if (ui_camera::Alive(currentEngineCamera) && activePointer != nullptr)
        return currentEngineCamera->CameraScreenPointToRay(
            DazazEngine::Vector3{activePointer->position.x, activePointer->position.y, 0.0f});
    return DazazEngine::Ray{};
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
        .StaticField("current", &UICamera::current)
        .StaticField("currentEngineCamera", &UICamera::currentEngineCamera)
        .StaticField("activePointer", &UICamera::activePointer)
        .StaticField("activePointerId", &UICamera::activePointerId)
        .StaticField("currentKeyCode", &UICamera::currentKeyCode)
        .StaticField("lastHitPoint", &UICamera::lastHitPoint)
        .StaticField("hoverTarget", &UICamera::hoverTarget, ro2ded::kFieldPrivate)
        .StaticField("selectionTarget", &UICamera::selectionTarget, ro2ded::kFieldPrivate)
        .StaticField("tooltipTarget", &UICamera::tooltipTarget, ro2ded::kFieldPrivate)
        .StaticField("tooltipsEnabled", &UICamera::tooltipsEnabled)
        .StaticField("skipUpdateProcessing", &UICamera::skipUpdateProcessing)
        .StaticField("controllerInputIgnored", &UICamera::controllerInputIgnored)
        .StaticField("mousePointers", &UICamera::mousePointers)
        .StaticField("controllerPointer", &UICamera::controllerPointer)
        .StaticField("activeTouches", &UICamera::activeTouches)
        .StaticField("notifyDepth", &UICamera::notifyDepth, ro2ded::kFieldPrivate)
        .Method("IsHeldDown", &UICamera::IsHeldDown)
        .Method("CountInputSources", &UICamera::CountInputSources)
        .Method("get_dragSourceCount", &UICamera::get_dragSourceCount)
        .Method("get_pointerOverUI", &UICamera::get_pointerOverUI)
        .Method("get_pointerRay", &UICamera::get_pointerRay)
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
