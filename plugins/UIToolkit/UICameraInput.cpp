/*
 * Turns each frame's touches, mouse state and key input into press, drag, click, hover, selection
 * and tooltip events, given to listeners and sent as named messages. Update or LateUpdate runs
 * ProcessFrameInput, where a pointer source fills a PointerState, has RaycastPointer find the
 * object under it and passes it to ProcessPointer. ProcessPointer takes its record from
 * activePointer, so a source must set that, activePointerId and the key code first. Press and drag
 * state lives in the PointerState between frames, while hover, selection and tooltip are shared
 * between pointers.
 */
#include "managed/engine/Input.h"
#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/Screen.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIPopupList.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UIToolkitHost.h"
#include "plugins/UIToolkit/UITools.h"

using DazazEngine::GameObject;
using DazazEngine::Vector2;

namespace ui_camera_input
{
// A reference can be non-null after its engine object was destroyed, so liveness is asked of the
// engine and not judged from the pointer.
bool Alive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}

bool Same(DazazEngine::Object* a, DazazEngine::Object* b)
{
    return DazazEngine::Object::ObjectEqual(a, b);
}

// Limits compared with this must be squared too: (3, 4) gives 25, which stands against 5 * 5.
float SquaredLength(Vector2 v)
{
    return v.x * v.x + v.y * v.y;
}

void Send(GameObject* target, const char* name, System::Object* argument)
{
    UICamera::SendNotification(target, System::String::New(name), argument);
}

void SendBool(GameObject* target, const char* name, bool value)
{
    Send(target, name, ro2ded::Box(value));
}

void DragOver(GameObject* over, GameObject* dragged)
{
    if (UICamera::onDragOver != nullptr)
        UICamera::onDragOver->Invoke(over, dragged);
    Send(over, "OnDragOver", dragged);
}

void DragOut(GameObject* left, GameObject* dragged)
{
    if (UICamera::onDragOut != nullptr)
        UICamera::onDragOut->Invoke(left, dragged);
    Send(left, "OnDragOut", dragged);
}

void DragStart(GameObject* dragged)
{
    if (UICamera::onDragStart != nullptr)
        UICamera::onDragStart->Invoke(dragged);
    Send(dragged, "OnDragStart", nullptr);
}

void PressState(GameObject* pressed, bool state)
{
    if (UICamera::onPress != nullptr && Alive(pressed))
        UICamera::onPress->Invoke(pressed, state);
    SendBool(pressed, "OnPress", state);
}
} // namespace ui_camera_input

bool UICamera::HasEnabledCollider(GameObject* go)
{
    if (!ui_camera_input::Alive(go))
        return false;
    if (auto* collider = go->GetComponent<DazazEngine::Collider>(); ui_camera_input::Alive(collider))
        return collider->get_enabled();
    if (auto* collider = go->GetComponent<DazazEngine::Collider2D>(); ui_camera_input::Alive(collider))
        return collider->get_enabled();
    return false;
}

// Frame loop.

void UICamera::Awake()
{
    screenWidth = DazazEngine::Screen::get_width();
    screenHeight = DazazEngine::Screen::get_height();
    SetControlScheme(Touch);
    EnsurePointers();
    // Seeding the pointers with the real mouse position keeps the first measured delta from being
    // a jump from wherever the records started. EnsurePointers has to run first, since
    // mousePointers is indexed directly.
    const DazazEngine::Vector3 mouse = DazazEngine::Input::InputGetMousePosition();
    const Vector2 pos{mouse.x, mouse.y};
    mousePointers->Data()[0]->position = pos;
    for (int32_t b = 1; b < 3; ++b)
    {
        mousePointers->Data()[b]->position = pos;
        mousePointers->Data()[b]->previousPosition = pos;
    }
    lastPointerPosition = pos;
}

void UICamera::Update()
{
    if (skipUpdateProcessing)
        return;
    if (get_IsHandlingCamera() && processingPhase == InUpdate)
        ProcessFrameInput();
}

void UICamera::LateUpdate()
{
    if (!get_IsHandlingCamera())
        return;
    if (processingPhase == InLateUpdate)
        ProcessFrameInput();
    const int32_t width = DazazEngine::Screen::get_width();
    const int32_t height = DazazEngine::Screen::get_height();
    if (width != screenWidth || height != screenHeight)
    {
        screenWidth = width;
        screenHeight = height;
        UIRoot::Broadcast(System::String::New(uitoolkit::kScreenResizedMessage));
        if (screenResized != nullptr)
            screenResized->Invoke();
    }
}

void UICamera::ProcessFrameInput()
{
    EnsurePointers();
    current = this;
    UIToolkitHost::ShowDebugEvents(debugOverlay);
    // With touch accepted, the mouse is not polled here even if acceptMouse is set: PollTouches
    // does that itself on frames without touches, so touches and mouse are not both handled in one
    // frame.
    if (acceptTouch)
        PollTouches();
    else if (acceptMouse)
        PollMouse();
    if (onExtraInput != nullptr)
        onExtraInput->Invoke();
    if ((acceptKeyboard || acceptController) && !get_keyEventsBlocked() && !controllerInputIgnored)
        PollKeysAndController();
    if (acceptMouse && ui_camera_input::Alive(hoverTarget))
    {
        if (scrollAxis != nullptr && scrollAxis->get_Length() > 0)
        {
            const float v = Axis(scrollAxis);
            if (v != 0.0f)
            {
                if (onScroll != nullptr)
                    onScroll->Invoke(hoverTarget, v);
                ui_camera_input::Send(hoverTarget, "OnScroll", ro2ded::Box(v));
            }
        }
        // A tooltipTime of zero means no tooltip is pending; otherwise it is the unscaled time
        // when one is due. A hover begun at 20.0 with a delay of 1 second stores 21.0.
        if (GetControlScheme() == Mouse && tooltipsEnabled && tooltipTime != 0.0f && !UIPopupList::get_isOpen() &&
            mousePointers->Data()[0]->draggedObject == nullptr)
        {
            // Holding Shift shows the tooltip at once.
            if (tooltipTime < RealTime::real_time_unscaled_time() || KeyHeld(304) || KeyHeld(303))
            {
                activePointer = mousePointers->Data()[0];
                activePointerId = -1;
                SetTooltipTarget(hoverTarget);
            }
        }
    }
    if (ui_camera_input::Alive(tooltipTarget) && !tooltipTarget->get_activeInHierarchy())
        SetTooltipTarget(nullptr);
    else if (tooltipTarget != nullptr && !ui_camera_input::Alive(tooltipTarget))
        SetTooltipTarget(nullptr);
    current = nullptr;
    activePointerId = -100;
}

// Touches and the mouse.

void UICamera::PollTouches()
{
    const int32_t count = touchCountHook != nullptr ? touchCountHook->Invoke() : DazazEngine::Input::get_touchCount();
    const float now = RealTime::real_time_unscaled_time();
    // Every pointer source writes its key code through SetCurrentKeyCode: a
    // change of input kind changes the scheme, the cursor and tells listeners.
    for (int32_t i = 0; i < count; ++i)
    {
        TouchSample sample;
        if (touchInputHook != nullptr)
            sample = touchInputHook->Invoke(i);
        else
        {
            const DazazEngine::Touch touch = DazazEngine::Input::InputGetTouch(i);
            sample.touchId = touch.touchId;
            sample.touchPhase = touch.phase;
            sample.screenPos = touch.position;
            sample.taps = touch.tapCount;
        }
        activePointerId = multiTouch ? sample.touchId : 1;
        activePointer = touchHook != nullptr ? touchHook->Invoke(activePointerId, true)
                                             : DefaultTouchPointer(activePointerId, true);
        PointerState* pointer = activePointer;
        if (pointer == nullptr)
        {
            // A custom source that gives no record for a touch loses that touch.
            activePointerId = -100;
            continue;
        }
        // The record's own flag also counts as a press, so a touch whose phase 0 was not seen
        // still starts one. It is cleared at the end of the pass so that it does not press again
        // next frame.
        const bool pressed = sample.touchPhase == 0 || pointer->beganThisFrame;
        pointer->delta = Vector2{sample.screenPos.x - pointer->position.x, sample.screenPos.y - pointer->position.y};
        pointer->position = sample.screenPos;
        SetCurrentKeyCode(0);
        RaycastPointer(pointer);
        // RaycastPointer may have switched currentEngineCamera, so the camera that was current at
        // the press is kept and put back on later frames. A drag then stays with one camera even
        // when the finger passes over another's objects.
        if (pressed)
            pointer->pressCamera = currentEngineCamera;
        else if (ui_camera_input::Alive(pointer->pressedObject))
            currentEngineCamera = pointer->pressCamera;
        // The source has already counted a repeated tap, so clickTime is set to now; a click on
        // release in this frame then falls inside HandleRelease's 0.35-second window and also
        // counts as a double click.
        if (sample.taps > 1)
            pointer->clickTime = now;
        const bool released = sample.touchPhase == 3 || sample.touchPhase == 4;
        ProcessPointer(pressed, released);
        if (released)
        {
            if (removeTouchHook != nullptr)
                removeTouchHook->Invoke(activePointerId);
            else
                DefaultRemoveTouch(activePointerId);
        }
        pointer->beganThisFrame = false;
        pointer->previousUnderPointer = nullptr;
        activePointer = nullptr;
        if (!multiTouch)
            break;
    }
    if (count > 0)
        touchesSeen = true;
    else if (touchesSeen)
        touchesSeen = false; // the frame after the last touch leaves the mouse alone
    else if (acceptMouse)
        PollMouse();
}

// Handles the three mouse buttons as three pointers that share one position and one raycast. Order
// matters: buttons are read first because they can change the scheme, then movement and the
// raycast update the hover, and only then do presses and releases run against the object found.
void UICamera::PollMouse()
{
    EnsurePointers();
    const float now = RealTime::real_time_unscaled_time();
    bool justPressed = false;
    bool held = false;
    ReadMouseButtons(justPressed, held);
    // A button press has by now left the Touch scheme through SetCurrentKeyCode, so still being in
    // it means no button is in use; movement alone does not take over from touch.
    if (GetControlScheme() == Touch)
        return;
    PointerState* left = mousePointers->Data()[0];
    activePointer = left;
    const float m = MoveMousePointer(*left);
    bool moved = false;
    // Under another scheme the mouse takes over only by really moving. m is a squared distance, so
    // a one-pixel move gives 1 and passes, while a resting mouse gives 0.
    if (GetControlScheme() != Mouse)
    {
        if (m < 0.001f)
        {
            activePointer = nullptr;
            return;
        }
        SetCurrentKeyCode(323);
        moved = true;
    }
    else
        moved = m > 0.001f;
    // The other buttons' pointers follow the left one.
    for (int32_t b = 1; b < 3; ++b)
    {
        mousePointers->Data()[b]->position = left->position;
        mousePointers->Data()[b]->delta = left->delta;
    }
    // A held or moving mouse is raycast every frame. At rest it is raycast about every 0.02
    // seconds, which is enough to notice objects that move or appear beneath it.
    if (held || moved || nextHoverRaycast < now)
    {
        nextHoverRaycast = now + 0.02f;
        RaycastPointer(left);
        for (int32_t b = 1; b < 3; ++b)
            mousePointers->Data()[b]->underPointer = left->underPointer;
    }
    // On a frame without a raycast this is false, because the end of the method sets
    // previousUnderPointer to underPointer.
    const bool changed = !ui_camera_input::Same(left->previousUnderPointer, left->underPointer);
    const bool wasPressed = ui_camera_input::Alive(left->pressedObject);
    if (!wasPressed)
        set_objectUnderPointer(left->underPointer);
    activePointerId = -1;
    if (changed)
        SetCurrentKeyCode(323);
    if (!held && moved && (changed || !tooltipStaysOnMove))
    {
        if (tooltipTime != 0.0f)
            tooltipTime = now + tooltipDelaySeconds;
        else if (tooltipTarget != nullptr)
            SetTooltipTarget(nullptr);
    }
    if (moved && onMouseMove != nullptr)
    {
        onMouseMove->Invoke(left->delta);
        activePointer = nullptr;
    }
    // Clearing the hover before the buttons are handled lets the steps below set it again:
    // HandlePressAndDrag does so on a press when it finds no hover, and HandleRelease when the
    // hover differs from the object below.
    if (changed && (justPressed || (wasPressed && !held)))
        set_objectUnderPointer(nullptr);
    ProcessMouseButtons(now);
    if (!held && changed)
    {
        // A new hover starts the tooltip delay.
        activePointer = left;
        tooltipTime = now + tooltipDelaySeconds;
        activePointerId = -1;
        SetCurrentKeyCode(323);
        set_objectUnderPointer(left->underPointer);
    }
    activePointer = nullptr;
    for (int32_t b = 0; b < 3; ++b)
        mousePointers->Data()[b]->previousUnderPointer = left->underPointer;
}

void UICamera::ReadMouseButtons(bool& justPressed, bool& held)
{
    // The flags are only raised here, so the caller must start them at false.
    for (int32_t b = 0; b < 3; ++b)
    {
        if (DazazEngine::Input::GetMouseButtonDown(b))
        {
            SetCurrentKeyCode(323 + b);
            justPressed = true;
            held = true;
        }
        else if (DazazEngine::Input::GetMouseButton(b))
        {
            SetCurrentKeyCode(323 + b);
            held = true;
        }
    }
}

float UICamera::MoveMousePointer(PointerState& left)
{
    const DazazEngine::Vector3 mouse = DazazEngine::Input::InputGetMousePosition();
    const Vector2 pos{mouse.x, mouse.y};
    // Skipped frames report no movement but still take the new position, so a jump of the pointer,
    // such as from (10, 10) to (500, 300), is not later delivered as a drag.
    if (left.skipDeltaFrames > 0)
    {
        --left.skipDeltaFrames;
        left.delta = Vector2{0.0f, 0.0f};
    }
    else
        left.delta = Vector2{pos.x - left.position.x, pos.y - left.position.y};
    const float m = ui_camera_input::SquaredLength(left.delta);
    left.position = pos;
    lastPointerPosition = pos;
    return m;
}

void UICamera::ProcessMouseButtons(float now)
{
    // The buttons get ids -1, -2 and -3. Each goes through ProcessPointer on every frame, not only
    // when it changes, so that drags and long presses progress.
    for (int32_t b = 0; b < 3; ++b)
    {
        const bool down = DazazEngine::Input::GetMouseButtonDown(b);
        const bool up = DazazEngine::Input::GetMouseButtonUp(b);
        PointerState* pointer = mousePointers->Data()[b];
        activePointer = pointer;
        activePointerId = -1 - b;
        SetCurrentKeyCode(323 + b);
        if (down)
        {
            pointer->pressCamera = currentEngineCamera;
            pointer->pressTime = now;
        }
        else if (ui_camera_input::Alive(pointer->pressedObject))
            currentEngineCamera = pointer->pressCamera;
        ProcessPointer(down, up);
    }
}

// Lets the left button act as a single touch with id 1, whose record is in activeTouches from the
// press until the release was processed. Key code 0 is set before ProcessPointer because the
// scheme decides which click and drag distances apply.
void UICamera::PollMouseAsTouch()
{
    const bool down = DazazEngine::Input::GetMouseButtonDown(0);
    const bool up = DazazEngine::Input::GetMouseButtonUp(0);
    if (!down && !up && !DazazEngine::Input::GetMouseButton(0))
        return;
    EnsurePointers();
    PointerState* pointer = mousePointers->Data()[0];
    activePointerId = 1;
    activePointer = pointer;
    pointer->beganThisFrame = down;
    if (down)
    {
        pointer->pressTime = RealTime::real_time_unscaled_time();
        activeTouches->Add(pointer);
    }
    const DazazEngine::Vector3 mouse = DazazEngine::Input::InputGetMousePosition();
    const Vector2 pos{mouse.x, mouse.y};
    if (pointer->skipDeltaFrames > 0)
    {
        --pointer->skipDeltaFrames;
        pointer->delta = Vector2{0.0f, 0.0f};
    }
    else
        pointer->delta = Vector2{pos.x - pointer->position.x, pos.y - pointer->position.y};
    pointer->position = pos;
    RaycastPointer(pointer);
    if (down)
        pointer->pressCamera = currentEngineCamera;
    else if (ui_camera_input::Alive(pointer->pressedObject))
        currentEngineCamera = pointer->pressCamera;
    SetCurrentKeyCode(0);
    ProcessPointer(down, up);
    if (up)
        activeTouches->Remove(pointer);
    pointer->previousUnderPointer = nullptr;
    activePointer = nullptr;
}

DazazEngine::Vector2 UICamera::get_lastEventPosition()
{
    if (GetControlScheme() == Controller)
    {
        GameObject* target = get_objectUnderPointer();
        if (ui_camera_input::Alive(target))
        {
            DazazEngine::Camera* cam = UITools::CameraForLayer(target->get_layer());
            // Without a camera for its layer the pointer's position stands.
            if (ui_camera_input::Alive(cam))
            {
                const DazazEngine::Bounds bounds = UIMath::WorldWidgetBounds(target->get_transform());
                const DazazEngine::Vector3 screen = cam->CameraWorldToScreenPoint(bounds.get_center());
                return Vector2{screen.x, screen.y};
            }
        }
    }
    return lastPointerPosition;
}

// Presses, drags and clicks.

void UICamera::ProcessPointer(bool pressed, bool released)
{
    PointerState* p = activePointer;
    if (p == nullptr)
        return;
    if (released)
        tooltipTime = 0.0f;
    const int32_t scheme = GetControlScheme();
    // Every scheme but the mouse uses the touch distances, the controller included. Both are
    // squared below to match the squared lengths they are compared with.
    const float drag = scheme == Mouse ? mouseDragDistance : touchDragDistance;
    const float click = scheme == Mouse ? mouseClickDistance : touchClickDistance;
    const float d2 = drag * drag;
    const float c2 = click * click;
    // A pressed object destroyed during the press counts as no press.
    if (ui_camera_input::Alive(p->pressedObject))
    {
        // An object already held is released before the drag step, which then finds no pressed
        // object and does nothing unless there is a new press. In the other branch the order is
        // reversed, so a press and release seen in one frame can still produce a click.
        if (released)
            HandleRelease(scheme == Mouse, d2);
        HandlePressAndDrag(pressed, c2, d2);
        const float now = RealTime::real_time_unscaled_time();
        // A long press needs the pointer still over the pressed object with no drag begun. Setting
        // tooltipTime to zero makes it fire once per press, and NoClick keeps the coming release
        // from also counting as a click.
        if (now - p->pressTime > tooltipDelaySeconds && ui_camera_input::Same(p->pressedObject, p->underPointer) &&
            tooltipTime != 0.0f && !p->dragActive)
        {
            tooltipTime = 0.0f;
            p->clickPolicy = PointerState::NoClick;
            if (tooltipOnLongPress)
                SetTooltipTarget(p->pressedObject);
            ui_camera_input::Send(p->underPointer, "OnLongPress", nullptr);
        }
    }
    else if (scheme == Mouse || pressed || released)
    {
        HandlePressAndDrag(pressed, c2, d2);
        if (released)
            HandleRelease(scheme == Mouse, d2);
    }
}

void UICamera::HandlePressAndDrag(bool pressed, float clickDistanceSq, float dragDistanceSq)
{
    PointerState* p = activePointer;
    if (pressed)
    {
        if (tooltipTarget != nullptr)
            SetTooltipTarget(nullptr);
        tooltipTime = RealTime::real_time_unscaled_time() + tooltipDelaySeconds;
        p->pressActive = true;
        if (p->pressedObject != nullptr)
            ui_camera_input::PressState(p->pressedObject, false);
        if (GetControlScheme() == Mouse && get_objectUnderPointer() == nullptr &&
            ui_camera_input::Alive(p->underPointer))
            set_objectUnderPointer(p->underPointer);
        p->pressedObject = p->draggedObject = p->underPointer;
        p->clickPolicy = PointerState::ClickIfStill;
        p->totalDelta = Vector2{0.0f, 0.0f};
        p->dragActive = false;
        ui_camera_input::PressState(p->pressedObject, true);
        // The selection follows the press.
        if (!ui_camera_input::Same(selectionTarget, p->pressedObject))
        {
            // The old selection is told first, while selectionTarget still names it. When the
            // press found no object the selection becomes null, so the old one is dropped and no
            // object gets the new event.
            textInputFocused = false;
            if (ui_camera_input::Alive(selectionTarget))
            {
                GameObject* old = selectionTarget;
                ui_camera_input::SendBool(old, "OnSelect", false);
                if (onSelect != nullptr)
                    onSelect->Invoke(old, false);
            }
            selectionTarget = p->pressedObject;
            FollowWithController(p->pressedObject);
            textInputFocused = TakesTextInput(selectionTarget);
            if (ui_camera_input::Alive(selectionTarget))
            {
                if (onSelect != nullptr)
                    onSelect->Invoke(selectionTarget, true);
                ui_camera_input::SendBool(selectionTarget, "OnSelect", true);
            }
        }
        return;
    }

    // Nothing is sent for a frame with neither movement nor a change of the object below. A change
    // alone is enough, since objects can move under a resting pointer.
    if (!ui_camera_input::Alive(p->pressedObject) ||
        (p->delta.x == 0.0f && p->delta.y == 0.0f && ui_camera_input::Same(p->underPointer, p->previousUnderPointer)))
        return;
    // The sum measures displacement from the press, not path length: 10 right and 10 back gives 0.
    // The first drag event reports this sum, so movement made before the drag began is not lost.
    p->totalDelta = Vector2{p->totalDelta.x + p->delta.x, p->totalDelta.y + p->delta.y};
    const float m = ui_camera_input::SquaredLength(p->totalDelta);
    bool justStarted = false;
    if (!p->dragActive)
    {
        if (!ui_camera_input::Same(p->previousUnderPointer, p->underPointer))
        {
            // The pointer left the object before reaching the drag distance.
            p->dragActive = true;
            p->delta = p->totalDelta;
            dragEventActive = true;
            ui_camera_input::DragStart(p->draggedObject);
            ui_camera_input::DragOver(p->previousUnderPointer, p->draggedObject);
            dragEventActive = false;
        }
        else if (dragDistanceSq < m)
        {
            // With a drag distance of 40 the limit is 1600: a total of (20, 20) gives 800 and
            // waits, (30, 30) gives 1800 and starts the drag.
            p->dragActive = true;
            p->delta = p->totalDelta;
            justStarted = true;
        }
    }
    if (!p->dragActive)
        return;
    if (tooltipTarget != nullptr)
        SetTooltipTarget(nullptr);
    dragEventActive = true;
    // Taken before the callbacks below, so that a NoClick in force here is put back even if a
    // listener changes the policy during the drag.
    const int32_t policy = p->clickPolicy;
    if (justStarted)
    {
        ui_camera_input::DragStart(p->draggedObject);
        ui_camera_input::DragOver(p->underPointer, p->draggedObject);
    }
    else if (!ui_camera_input::Same(p->previousUnderPointer, p->underPointer))
    {
        ui_camera_input::DragOut(p->previousUnderPointer, p->draggedObject);
        ui_camera_input::DragOver(p->underPointer, p->draggedObject);
    }
    if (onDrag != nullptr)
        onDrag->Invoke(p->draggedObject, p->delta);
    ui_camera_input::Send(p->draggedObject, "OnDrag", ro2ded::Box(p->delta));
    p->previousUnderPointer = p->underPointer;
    dragEventActive = false;
    if (policy == PointerState::NoClick)
        p->clickPolicy = PointerState::NoClick;
    else if (clickDistanceSq < m && p->clickPolicy == PointerState::ClickIfStill)
        p->clickPolicy = PointerState::NoClick; // moved too far to click
}

void UICamera::HandleRelease(bool isMouse, float dragDistanceSq)
{
    PointerState* p = activePointer;
    p->pressActive = false;
    if (ui_camera_input::Alive(p->pressedObject))
    {
        if (p->dragActive)
        {
            // A held object is released before the drag step runs, so previousUnderPointer is
            // still the object that last got OnDragOver, even if the pointer has just reached
            // another.
            ui_camera_input::DragOut(p->previousUnderPointer, p->draggedObject);
            if (onDragEnd != nullptr)
                onDragEnd->Invoke(p->draggedObject);
            ui_camera_input::Send(p->draggedObject, "OnDragEnd", nullptr);
        }
        ui_camera_input::PressState(p->pressedObject, false);
        if (isMouse && HasEnabledCollider(p->pressedObject))
        {
            if (ui_camera_input::Same(hoverTarget, p->underPointer))
            {
                if (onHover != nullptr)
                    onHover->Invoke(p->underPointer, true);
                ui_camera_input::SendBool(p->underPointer, "OnHover", true);
            }
            else
                set_objectUnderPointer(p->underPointer);
        }
        // Chooses between click and drop. Over the dragged object, or within the drag distance
        // with clicking allowed, no OnDrop is sent even if a drag had begun. A click also needs
        // the pressed object to be the one below the pointer.
        if (ui_camera_input::Same(p->draggedObject, p->underPointer) ||
            (GetControlScheme() != Controller && p->clickPolicy != PointerState::NoClick &&
             ui_camera_input::SquaredLength(p->totalDelta) < dragDistanceSq))
        {
            if (p->clickPolicy != PointerState::NoClick && ui_camera_input::Same(p->pressedObject, p->underPointer))
            {
                SetTooltipTarget(nullptr);
                const float t = RealTime::real_time_unscaled_time();
                if (onClick != nullptr)
                    onClick->Invoke(p->pressedObject);
                ui_camera_input::Send(p->pressedObject, "OnClick", nullptr);
                // Clicks at 10.0, 10.3 and 10.5 give a double click on both the second and the
                // third, as clickTime moves on with each click: 10.3 is below 10.35 and 10.5 below
                // 10.65.
                if (t < p->clickTime + 0.35f)
                {
                    if (onDoubleClick != nullptr)
                        onDoubleClick->Invoke(p->pressedObject);
                    ui_camera_input::Send(p->pressedObject, "OnDoubleClick", nullptr);
                }
                p->clickTime = t;
            }
        }
        else if (p->dragActive)
        {
            if (onDrop != nullptr)
                onDrop->Invoke(p->underPointer, p->draggedObject);
            ui_camera_input::Send(p->underPointer, "OnDrop", p->draggedObject);
        }
    }
    // This runs even when the pressed object was destroyed. With pressedObject null,
    // ProcessPointer treats the pointer as free on the next frame.
    p->dragActive = false;
    p->pressedObject = nullptr;
    p->draggedObject = nullptr;
}
