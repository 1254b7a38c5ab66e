/*
 * Keeps the shared state of the UI event system: the list of event cameras, the pointers for
 * mouse, touch and controller, and the hooks that supply input. Cameras add themselves to the list
 * in OnEnable and leave it in OnDisable; the list is sorted with the greatest depth first, so the
 * lookups simply take the first entry that fits. The pointer queries walk the states that
 * EnsurePointers creates on demand, and ForgetStatics drops all of this so that it is built anew
 * on next use. The rest registers the classes, delegates and members with the managed runtime by
 * name.
 */
#include "plugins/UIToolkit/UICamera.h"

#include "managed/engine/Application.h"
#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsComponents.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/ObsoleteAttribute.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"

namespace ui_camera
{
// Asks the engine's own conversion instead of comparing with nullptr, because a pointer to a
// destroyed engine object can still be non-null.
bool Alive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}
} // namespace ui_camera

// Creates the list on first use and again after ForgetStatics has cleared it, so code here goes
// through this method and does not read eventCameras directly.
GrowableList<UICamera*>* UICamera::List()
{
    if (eventCameras == nullptr)
        eventCameras = ro2ded::New<GrowableList<UICamera*>>();
    return eventCameras;
}

// Uses the unscaled clock, so slowing or pausing the game time does not stretch a press. pressTime
// has to be taken from the same clock for the difference to mean anything.
float PointerState::get_timeSincePress()
{
    return RealTime::real_time_unscaled_time() - pressTime;
}

// Looks at what is under the pointer now, not at what was pressed: a drag that began on a button
// and has moved off the UI gives false.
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

// Can be called any number of times: each part is created only where it is still null, so existing
// pointers and touches are kept. Code that reads the pointer arrays or touch lists calls this
// first.
void UICamera::EnsurePointers()
{
    if (mousePointers == nullptr)
    {
        // The null array also serves as the mark that the hooks have not been set up yet. Once it
        // exists, this whole block is skipped, so the defaults are installed once per life of the
        // array.
        mousePointers = System::ArrayOf<PointerState*>::New(3);
        for (int32_t i = 0; i < 3; ++i)
            mousePointers->Data()[i] = ro2ded::New<PointerState>();
        // The class start-up: scripts read the default hooks and may replace
        // them; a hook set to null later still reads as its default.
        if (keyDownHook == nullptr)
            keyDownHook = KeyQuery::Create(&UICamera::DefaultKeyDown);
        // Each hook is tested by itself, so one that a script assigned before the first call
        // survives while its neighbours get their defaults.
        if (keyUpHook == nullptr)
            keyUpHook = KeyQuery::Create(&UICamera::DefaultKeyUp);
        if (keyHook == nullptr)
            keyHook = KeyQuery::Create(&UICamera::DefaultKey);
        if (axisHook == nullptr)
            axisHook = AxisQuery::Create(&UICamera::DefaultAxis);
        if (mouseHook == nullptr)
            mouseHook = MousePointerQuery::Create(&UICamera::DefaultMousePointer);
        if (touchHook == nullptr)
            touchHook = TouchPointerQuery::Create(&UICamera::DefaultTouchPointer);
        // The last hook with a default. anyKeyDownHook, touchCountHook and touchInputHook are not
        // filled in here and stay null until something assigns them.
        if (removeTouchHook == nullptr)
            removeTouchHook = RemoveTouchCallback::Create(&UICamera::DefaultRemoveTouch);
    }
    // Tested outside the block above, so the controller pointer and the two touch lists are each
    // replaced on their own if they are ever null.
    if (controllerPointer == nullptr)
        controllerPointer = ro2ded::New<PointerState>();
    if (activeTouches == nullptr)
        activeTouches = ro2ded::New<System::Collections::Generic::List<PointerState*>>();
    if (activeTouchIds == nullptr)
        activeTouchIds = ro2ded::New<System::Collections::Generic::List<int32_t>>();
}

// Puts the static state back to its starting values, so that nothing from an earlier run, such as
// a pointer to an old object, is carried over. A static added to the class needs a line here as
// well. The objects themselves are not destroyed; only the references are dropped.
void UICamera::ForgetStatics()
{
    eventCameras = nullptr;
    fallbackTarget = nullptr;
    // Cleared along with the list; SortEventCameras creates the delegate again when it is next
    // needed.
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
    // This flag and touchesSeen go back to true, unlike the other flags here, which go back to
    // false.
    tooltipsEnabled = true;
    skipUpdateProcessing = controllerInputIgnored = blockKeyEvents = false;
    // Has to be cleared together with the hooks further down: EnsurePointers installs default
    // hooks only while this array is null, so clearing the hooks alone would leave them without
    // their defaults.
    mousePointers = nullptr;
    controllerPointer = nullptr;
    activeTouches = nullptr;
    activeTouchIds = nullptr;
    screenWidth = screenHeight = 0;
    touchesSeen = true;
    nextAxisEventTime = 0.0f;
    notifyDepth = 0;
    lastRaycastHit = {};
    scratchHit = {};
    hitList = nullptr;
    rayHitObject = nullptr;
    // Listeners that scripts have attached go as well, so they must subscribe again after a reset.
    onClick = onDoubleClick = onDragStart = onDragEnd = nullptr;
    onHover = onPress = onSelect = onTooltip = nullptr;
    onScroll = nullptr;
    onDrag = onPan = nullptr;
    onDragOver = onDragOut = onDrop = nullptr;
    onKey = onNavigate = nullptr;
    onMouseMove = nullptr;
    onExtraInput = nullptr;
    onSchemeChanged = nullptr;
    screenResized = nullptr;
    notifyOverride = nullptr;
    keyDownHook = keyUpHook = keyHook = nullptr;
    axisHook = nullptr;
    anyKeyDownHook = nullptr;
    mouseHook = nullptr;
    touchHook = nullptr;
    removeTouchHook = nullptr;
    touchCountHook = nullptr;
    touchInputHook = nullptr;
}

// An object counts as UI when a UIRoot is found by searching up from it. The fallback target is
// ruled out before that search, because Start may have chosen the UIRoot's own object for it, and
// the fallback is not to count as a UI hit. Null and destroyed objects give false.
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
    // The touch lists and pointers may still be null here, on first use or after ForgetStatics,
    // and the loops below dereference them.
    UICamera::EnsurePointers();
    // Entries are passed on as they are, null included, so each visitor makes its own null test.
    // There is no early exit; a visitor is called for every pointer.
    for (int32_t i = 0; i < UICamera::activeTouches->get_Count(); ++i)
        visit(UICamera::activeTouches->get_Item(i));
    for (PointerState* p : *UICamera::mousePointers)
        visit(p);
    visit(UICamera::controllerPointer);
}
} // namespace ui_camera

// True if at least one touch, mouse button or controller pointer has its press on this object.
bool UICamera::IsHeldDown(DazazEngine::GameObject* go)
{
    bool held = false;
    ui_camera::ForEachPointer(
        [&](PointerState* p)
        {
            // The null test on pressedObject comes first so that asking about a null object does
            // not match every idle pointer. Starting with held keeps a match found earlier, as the
            // walk carries on after it.
            held = held || (p != nullptr && p->pressedObject != nullptr &&
                            DazazEngine::Object::ObjectEqual(p->pressedObject, go));
        });
    return held;
}

// Counts pressing pointers, not distinct objects: two fingers on one button and a mouse button
// held on another give 3.
int32_t UICamera::CountInputSources()
{
    int32_t count = 0;
    ui_camera::ForEachPointer([&](PointerState* p) { count += p != nullptr && p->pressedObject != nullptr ? 1 : 0; });
    return count;
}

// Works like CountInputSources but on draggedObject, so a pointer that is pressed and has not
// begun to drag is left out.
int32_t UICamera::get_dragSourceCount()
{
    int32_t count = 0;
    ui_camera::ForEachPointer([&](PointerState* p) { count += p != nullptr && p->draggedObject != nullptr ? 1 : 0; });
    return count;
}

// While an active pointer is set, its answer is final, even when it is false. Otherwise the
// sources are tried in turn, and they do not follow the same test: touches and the controller need
// a press that began on UI, while the mouse counts by merely hovering over it.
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
    // Only the first mouse slot is asked; the other two do not affect the result.
    if (IsUIObject(mousePointers->Data()[0]->underPointer))
        return true;
    return IsUIObject(controllerPointer->pressedObject);
}

// Gives the ray through the active pointer's screen position. Without a live current camera or an
// active pointer it returns a default-built Ray, so a caller that must tell the two cases apart
// has to check those statics itself.
DazazEngine::Ray UICamera::get_pointerRay()
{
    if (ui_camera::Alive(currentEngineCamera) && activePointer != nullptr)
        return currentEngineCamera->CameraScreenPointToRay(
            DazazEngine::Vector3{activePointer->position.x, activePointer->position.y, 0.0f});
    return DazazEngine::Ray{};
}

DazazEngine::Camera* UICamera::get_cachedCamera()
{
    // The engine's comparison also treats a destroyed camera as null, so a stale cache is looked
    // up again. If the object has no Camera, the result stays null and the lookup is repeated on
    // each call.
    if (DazazEngine::Object::ObjectEqual(mCam, nullptr))
        mCam = get_gameObject()->GetComponent<DazazEngine::Camera>();
    return mCam;
}

// Sorts in descending order of depth: for a at depth 0 and b at depth 5 it returns 1, which puts b
// in front. Equal depths return 0, so this comparison does not settle their order. The other
// lookups depend on this direction.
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

// Depth is read only during the sort. Changing a camera's depth later leaves the list in its old
// order until this runs again, which here happens in OnEnable and Start.
void UICamera::SortEventCameras()
{
    if (depthComparison == nullptr)
        depthComparison = GrowableListCompareCallback<UICamera*>::Create(&UICamera::CompareByDepth);
    List()->Sort(depthComparison);
}

// Returns the first entry as it stands, with no test that it is alive or active;
// get_handlingCamera makes those tests. An empty list gives null.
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
        // The order of the tests matters, as the later ones call into the camera. With entries at
        // depths 10, 5 and 1, where the first is on an inactive object, the one at depth 5 is
        // returned.
        if (ui_camera::Alive(cam) && cam->get_enabled() && cam->get_gameObject()->get_activeInHierarchy())
            return cam;
    }
    return nullptr;
}

// Null can mean that no camera is handling events, or that the handling one has no Camera
// component.
DazazEngine::Camera* UICamera::get_handlingEngineCamera()
{
    UICamera* handling = get_handlingCamera();
    return handling != nullptr ? handling->get_cachedCamera() : nullptr;
}

// Finds the first camera, in list order, whose culling mask includes the layer. With several
// candidates the one sorted first wins, so a layer drawn by cameras at depths 1 and 3 resolves to
// the one at 3. Null means that no listed camera draws it.
UICamera* UICamera::EventCameraForLayer(int32_t layer)
{
    // Layer 5 gives 32. The shift is done unsigned and on the low five bits only, so layer 31
    // reaches the top bit without signed overflow, and a layer of 33 acts like 1 instead of being
    // undefined.
    const int32_t mask = static_cast<int32_t>(1u << (static_cast<uint32_t>(layer) & 31u));
    GrowableList<UICamera*>* cameras = List();
    for (int32_t i = 0; i < cameras->size; ++i)
    {
        UICamera* cam = cameras->Get(i);
        // Unlike get_handlingCamera, this does not ask whether the camera is enabled; it relies on
        // OnDisable having taken disabled ones off the list.
        if (!ui_camera::Alive(cam))
            continue;
        DazazEngine::Camera* engineCamera = cam->get_cachedCamera();
        // Compared with != 0 and not > 0, because the mask for layer 31 is negative as an int32_t.
        if (ui_camera::Alive(engineCamera) && (engineCamera->get_cullingMask() & mask) != 0)
            return cam;
    }
    return nullptr;
}

void UICamera::OnEnable()
{
    // The new camera is added first and sorted into place afterwards; the lookups read the list
    // from the front, so an unsorted entry could be passed over.
    List()->Add(this);
    SortEventCameras();
}

void UICamera::OnDisable()
{
    // Undoes the Add in OnEnable, so the lookups above no longer find this camera. No sort
    // follows.
    List()->Remove(this);
}

void UICamera::Start()
{
    // Sorted again although OnEnable has done so, which picks up depths changed between the two
    // calls.
    SortEventCameras();
    DazazEngine::Camera* cam = get_cachedCamera();
    if (!ui_camera::Alive(cam))
        return;
    // Cameras in World3D mode keep the sort mode they have. The others are set to 2, and the
    // getter is asked first so that a camera already at that value is not written to.
    if (raycastMode != World3D && cam->get_transparencySortMode() != 2)
        cam->set_transparencySortMode(2);
    // Outside play mode the method ends here: the sorting above still applies, but the fallback
    // target and the camera's event mask are left untouched.
    if (!DazazEngine::Application::get_isPlaying())
        return;
    // The fallback target is shared by all event cameras. The first one to start sets it, and
    // later ones leave it alone for as long as that object is alive.
    if (!ui_camera::Alive(fallbackTarget))
    {
        // Prefers the object of the UIRoot found by searching up from this camera; a camera
        // outside such a hierarchy uses its own object.
        UIRoot* root = UITools::FindInParents<UIRoot>(get_gameObject());
        fallbackTarget = root != nullptr ? root->get_gameObject() : get_gameObject();
    }
    // The engine's own mouse messages are not sent through this camera.
    cam->set_eventMask(0);
}

void TouchSample::DefineClass(ro2ded::ClassBuilder<TouchSample>& c)
{
    c.Name(uitoolkit::kAssembly, "", "TouchSample")
        .Field("touchId", &TouchSample::touchId)
        .Field("touchPhase", &TouchSample::touchPhase)
        .Field("screenPos", &TouchSample::screenPos)
        .Field("taps", &TouchSample::taps);
}

// Fails by design on every call: the struct cannot be converted to a native layout because of its
// 'hit' field. The parameters are unnamed as they are never read.
void DepthEntry::MarshalToNative(const DepthEntry*, void*)
{
    ro2ded::RaiseMarshalDirectiveException("Cannot marshal field 'hit' of type 'DepthEntry'.");
}

void DepthEntry::MarshalFromNative(const void*, DepthEntry*)
{
    // Raises the same exception for the other direction; passing null is fine because the callee
    // ignores its arguments.
    MarshalToNative(nullptr, nullptr);
}

void DepthEntry::DefineClass(ro2ded::ClassBuilder<DepthEntry>& c)
{
    c.Name(uitoolkit::kAssembly, "", "DepthEntry")
        .Field("depth", &DepthEntry::depth)
        .Field("hit", &DepthEntry::hit)
        .Field("point", &DepthEntry::point)
        .Field("target", &DepthEntry::target);
}

// Writes the DefineClass body for one delegate type nested in UICamera. The name is used twice, as
// the C++ type and, through #Name, as the registered string, so the two cannot drift apart. Invoke
// is the one method registered.
#define UI_CAMERA_DELEGATE_CLASS(Name)                                                                                 \
    void UICamera::Name::DefineClass(ro2ded::ClassBuilder<Name>& c)                                                    \
    {                                                                                                                  \
        c.NestedIn<UICamera>(#Name).Parent<System::MulticastDelegate>().Sealed();                                      \
        c.AddFlags(ro2ded::kClassDelegate);                                                                            \
        c.Method("Invoke", &Name::Invoke);                                                                             \
    }
// One line for each delegate type. There is no semicolon, since the expansion is a complete
// function definition. A new delegate that declares DefineClass needs its line here, or the
// definition is absent at link time.
UI_CAMERA_DELEGATE_CLASS(PointerBoolCallback)
UI_CAMERA_DELEGATE_CLASS(PointerFloatCallback)
UI_CAMERA_DELEGATE_CLASS(AnyKeyQuery)
UI_CAMERA_DELEGATE_CLASS(AxisQuery)
UI_CAMERA_DELEGATE_CLASS(KeyQuery)
UI_CAMERA_DELEGATE_CLASS(MousePointerQuery)
UI_CAMERA_DELEGATE_CLASS(TouchSampleQuery)
UI_CAMERA_DELEGATE_CLASS(TouchCountQuery)
UI_CAMERA_DELEGATE_CLASS(TouchPointerQuery)
UI_CAMERA_DELEGATE_CLASS(PointerKeyCallback)
UI_CAMERA_DELEGATE_CLASS(MoveCallback)
UI_CAMERA_DELEGATE_CLASS(PointerObjectCallback)
UI_CAMERA_DELEGATE_CLASS(ExtraInputCallback)
UI_CAMERA_DELEGATE_CLASS(SchemeChangedCallback)
UI_CAMERA_DELEGATE_CLASS(ScreenResizedCallback)
UI_CAMERA_DELEGATE_CLASS(RemoveTouchCallback)
UI_CAMERA_DELEGATE_CLASS(PointerVectorCallback)
UI_CAMERA_DELEGATE_CLASS(PointerCallback)
UI_CAMERA_DELEGATE_CLASS(NotifyCallback)
#undef UI_CAMERA_DELEGATE_CLASS

RO2DED_DEPRECATED_USE_BEGIN
void UICamera::DefineClass(ro2ded::ClassBuilder<UICamera>& c)
{
    // Registers UICamera's members under the names given as strings, so renaming a C++ member does
    // not rename it for managed code unless its string changes too. KeyDirection4 is registered as
    // a second overload of KeyDirection. MemberAttribute applies to the Method just before it, so
    // each obsolete notice has to stay directly below its own method. Some statics, such as
    // activeTouchIds and depthComparison, are not registered, and notifyOverride appears only
    // through its add and remove methods.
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
        .Field("horizontalAxis", &UICamera::horizontalAxis)
        .Field("verticalAxis", &UICamera::verticalAxis)
        .Field("horizontalPanAxis", &UICamera::horizontalPanAxis)
        .Field("verticalPanAxis", &UICamera::verticalPanAxis)
        .Field("scrollAxis", &UICamera::scrollAxis)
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
        .StaticField("lastRaycastHit", &UICamera::lastRaycastHit)
        .StaticField("rayHitObject", &UICamera::rayHitObject)
        .StaticField("eventObserver", &UICamera::eventObserver)
        .StaticField("onClick", &UICamera::onClick)
        .StaticField("onDoubleClick", &UICamera::onDoubleClick)
        .StaticField("onHover", &UICamera::onHover)
        .StaticField("onPress", &UICamera::onPress)
        .StaticField("onSelect", &UICamera::onSelect)
        .StaticField("onScroll", &UICamera::onScroll)
        .StaticField("onDrag", &UICamera::onDrag)
        .StaticField("onDragStart", &UICamera::onDragStart)
        .StaticField("onDragOver", &UICamera::onDragOver)
        .StaticField("onDragOut", &UICamera::onDragOut)
        .StaticField("onDragEnd", &UICamera::onDragEnd)
        .StaticField("onDrop", &UICamera::onDrop)
        .StaticField("onKey", &UICamera::onKey)
        .StaticField("onNavigate", &UICamera::onNavigate)
        .StaticField("onPan", &UICamera::onPan)
        .StaticField("onTooltip", &UICamera::onTooltip)
        .StaticField("onMouseMove", &UICamera::onMouseMove)
        .StaticField("onExtraInput", &UICamera::onExtraInput)
        .StaticField("onSchemeChanged", &UICamera::onSchemeChanged)
        .StaticField("screenResized", &UICamera::screenResized)
        .StaticField("keyDownHook", &UICamera::keyDownHook)
        .StaticField("keyUpHook", &UICamera::keyUpHook)
        .StaticField("keyHook", &UICamera::keyHook)
        .StaticField("axisHook", &UICamera::axisHook)
        .StaticField("anyKeyDownHook", &UICamera::anyKeyDownHook)
        .StaticField("mouseHook", &UICamera::mouseHook)
        .StaticField("touchHook", &UICamera::touchHook)
        .StaticField("removeTouchHook", &UICamera::removeTouchHook)
        .StaticField("touchCountHook", &UICamera::touchCountHook)
        .StaticField("touchInputHook", &UICamera::touchInputHook)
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
        .Method("Start", &UICamera::Start)
        .Method("Awake", &UICamera::Awake)
        .Method("Update", &UICamera::Update)
        .Method("LateUpdate", &UICamera::LateUpdate)
        .Method("ProcessFrameInput", &UICamera::ProcessFrameInput)
        .Method("PollTouches", &UICamera::PollTouches)
        .Method("PollMouse", &UICamera::PollMouse)
        .Method("ProcessPointer", &UICamera::ProcessPointer)
        .Method("PollKeysAndController", &UICamera::PollKeysAndController)
        .Method("get_currentKeyCode", &UICamera::get_currentKeyCode)
        .Method("SetCurrentKeyCode", &UICamera::SetCurrentKeyCode)
        .Method("KeyDirection", &UICamera::KeyDirection)
        .Method("KeyDirection", &UICamera::KeyDirection4)
        .Method("AxisDirection", &UICamera::AxisDirection)
        .Method("get_keyEventsBlocked", &UICamera::get_keyEventsBlocked)
        .Method("set_keyEventsBlocked", &UICamera::set_keyEventsBlocked)
        .Method("Raycast", &UICamera::Raycast)
        .Method("RaycastPointer", &UICamera::RaycastPointer)
        .Method("IsPointVisible", &UICamera::IsPointVisible)
        .Method("IsEntryVisible", &UICamera::IsEntryVisible)
        .Method("FindBodyOwner", &UICamera::FindBodyOwner)
        .Method("FindBody2DOwner", &UICamera::FindBody2DOwner)
        .Method("CompareHitDepth", &UICamera::CompareHitDepth)
        .Method("HasEnabledCollider", &UICamera::HasEnabledCollider)
        .Method("SendNotification", &UICamera::SendNotification)
        .Method("DeliverNotification", &UICamera::DeliverNotification)
        .Method("add_notifyOverride", &UICamera::add_notifyOverride)
        .Method("remove_notifyOverride", &UICamera::remove_notifyOverride)
        .Method("get_objectUnderPointer", &UICamera::get_objectUnderPointer)
        .Method("set_objectUnderPointer", &UICamera::set_objectUnderPointer)
        .Method("IsUnderPointer", &UICamera::IsUnderPointer)
        .Method("get_selectionTarget", &UICamera::get_selectionTarget)
        .Method("set_selectionTarget", &UICamera::set_selectionTarget)
        .Method("get_navigationTarget", &UICamera::get_navigationTarget)
        .Method("set_navigationTarget", &UICamera::set_navigationTarget)
        .Method("get_tooltipTarget", &UICamera::get_tooltipTarget)
        .Method("SetTooltipTarget", &UICamera::SetTooltipTarget)
        .Method("ClearTooltip", &UICamera::ClearTooltip)
        .Method("CancelPendingTooltip", &UICamera::CancelPendingTooltip)
        .Method("get_textInputFocused", &UICamera::get_textInputFocused)
        .Method("get_lastEventPosition", &UICamera::get_lastEventPosition)
        .Method("set_lastEventPosition", &UICamera::set_lastEventPosition)
        .Method("get_lastPointerPosition", &UICamera::get_lastPointerPosition)
        .MemberAttribute<System::ObsoleteAttribute>(
            &System::ObsoleteNotice<"Use lastEventPosition instead. It handles controller input properly.">)
        .Method("set_lastPointerPosition", &UICamera::set_lastPointerPosition)
        .MemberAttribute<System::ObsoleteAttribute>(
            &System::ObsoleteNotice<"Use lastEventPosition instead. It handles controller input properly.">)
        .Method("get_pressedSourceCount", &UICamera::get_pressedSourceCount)
        .MemberAttribute<System::ObsoleteAttribute>(
            &System::ObsoleteNotice<"Use either 'CountInputSources()' or 'activeTouches.Count'">)
        .Method("get_legacyDragFlag", &UICamera::get_legacyDragFlag)
        .MemberAttribute<System::ObsoleteAttribute>(
            &System::ObsoleteNotice<"Use new OnDragStart / OnDragOver / OnDragOut / OnDragEnd events instead">)
        .Method("get_eventObserver", &UICamera::get_eventObserver)
        .MemberAttribute<System::ObsoleteAttribute>(
            &System::ObsoleteNotice<"Use delegates instead such as UICamera.onClick, UICamera.onHover, etc.">)
        .Method("set_eventObserver", &UICamera::set_eventObserver)
        .MemberAttribute<System::ObsoleteAttribute>(
            &System::ObsoleteNotice<"Use delegates instead such as UICamera.onClick, UICamera.onHover, etc.">)
        .Method("PollMouseAsTouch", &UICamera::PollMouseAsTouch);
}
// The pair of macros encloses just DefineClass, the one function here that names the methods
// carrying obsolete notices.
RO2DED_DEPRECATED_USE_END
