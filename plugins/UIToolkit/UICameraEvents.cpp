/*
 * Delivers hover, selection, tooltip and key events to game objects and keeps the static state
 * behind them. The hover, selection and tooltip setters tell the old target false, store the new
 * one, then tell it true; their messages go through SendNotification, beside the matching
 * delegate. PollKeysAndController makes the controller pointer the active one, then reads the
 * submit keys, the axes and finally the remaining keys. The control scheme follows from the last
 * key code, so SetCurrentKeyCode must run before code that depends on the scheme. Setters called
 * while no pointer is active borrow the controller pointer for their duration.
 */
#include "managed/engine/Input.h"
#include "managed/engine/Screen.h"
#include "managed/engine/Time.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIInput.h"
#include "plugins/UIToolkit/UIKeyNavigation.h"
#include "plugins/UIToolkit/UIPopupList.h"
#include "plugins/UIToolkit/UITools.h"

using DazazEngine::GameObject;

namespace ui_camera_events
{
bool Alive(DazazEngine::Object* o)
{
    // Asks the engine whether the object counts as existing instead of comparing the pointer with
    // nullptr; the setters rely on this before they message a target they stored earlier.
    return DazazEngine::Object::ObjectToBool(o);
}

bool Same(DazazEngine::Object* a, DazazEngine::Object* b)
{
    return DazazEngine::Object::ObjectEqual(a, b);
}

bool ActiveObject(GameObject* go)
{
    // Alive has to come first: it stops the member call on a null reference.
    return Alive(go) && go->get_activeInHierarchy();
}

System::Object* Boxed(bool value)
{
    return ro2ded::Box(value);
}

// Hover and selection setters may run outside event processing: they then
// borrow the controller pointer and give it back at their end.
struct TemporaryPointer
{
    bool borrowed = false;
    UICamera* previous = nullptr;

    TemporaryPointer()
    {
        // With a pointer already active nothing is borrowed, so a setter called from a listener of
        // another setter leaves the restoring to the outer one.
        if (UICamera::activePointer != nullptr)
            return;
        UICamera::EnsurePointers();
        borrowed = true;
        previous = UICamera::current;
        UICamera::activePointerId = -100;
        UICamera::activePointer = UICamera::controllerPointer;
    }
    // Listeners of the new target see the camera that renders its layer.
    void SwitchCameraTo(GameObject* target)
    {
        // During real event processing the camera in use stays as it is; it is replaced just for a
        // borrowed pointer, and not when the layer has no event camera.
        if (!borrowed || !Alive(target))
            return;
        UICamera* cam = UICamera::EventCameraForLayer(target->get_layer());
        if (cam == nullptr)
            return;
        UICamera::current = cam;
        UICamera::currentEngineCamera = cam->get_cachedCamera();
    }
    ~TemporaryPointer()
    {
        if (!borrowed)
            return;
        UICamera::current = previous;
        // The engine camera is not saved by the constructor but derived again from the restored
        // camera, and is null when there was none.
        UICamera::currentEngineCamera = Alive(previous) ? previous->get_cachedCamera() : nullptr;
        // Null is the correct value to go back to, because borrowing happens only when no pointer
        // was active.
        UICamera::activePointer = nullptr;
        UICamera::activePointerId = -100;
    }
};

void Send(GameObject* target, const char* name, System::Object* argument)
{
    UICamera::SendNotification(target, System::String::New(name), argument);
}
} // namespace ui_camera_events

void UICamera::SendNotification(GameObject* target, System::String* name, System::Object* argument)
{
    // An override replaces the delivery completely: the nesting limit, the popup redirection and
    // the copy to eventObserver all belong to DeliverNotification and do not apply to it.
    if (notifyOverride != nullptr)
    {
        notifyOverride->Invoke(target, name, argument);
        return;
    }
    DeliverNotification(target, name, argument);
}

void UICamera::add_notifyOverride(NotifyCallback* value)
{
    NotifyCallback* seen = __atomic_load_n(&notifyOverride, __ATOMIC_ACQUIRE);
    for (;;)
    {
        NotifyCallback* next = ro2ded::Combine(seen, value);
        // A failed exchange writes the chain now stored into seen, so the next pass combines with
        // that newer chain and a handler added by another thread meanwhile is not lost.
        if (__atomic_compare_exchange_n(&notifyOverride, &seen, next, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            return;
    }
}

void UICamera::remove_notifyOverride(NotifyCallback* value)
{
    NotifyCallback* seen = __atomic_load_n(&notifyOverride, __ATOMIC_ACQUIRE);
    for (;;)
    {
        NotifyCallback* next = ro2ded::Remove(seen, value);
        // As in adding, a failed exchange refreshes seen, and the removal is worked out again on
        // the current chain.
        if (__atomic_compare_exchange_n(&notifyOverride, &seen, next, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            return;
    }
}

void UICamera::DeliverNotification(GameObject* target, System::String* name, System::Object* argument)
{
    // A listener that keeps raising events nests at most 11 deliveries.
    if (notifyDepth > 10)
        return;
    // While a popup list is open under the controller, it takes the events
    // of the object it was opened from.
    if (GetControlScheme() == Controller && UIPopupList::get_isOpen() && ui_camera_events::Alive(target) &&
        ui_camera_events::Same(target, UIPopupList::current->source))
        target = UIPopupList::current->get_gameObject();
    // Tested after the popup redirection, so it is the final receiver that must be active. An
    // inactive one ends the delivery before eventObserver gets its copy.
    if (!ui_camera_events::ActiveObject(target))
        return;
    ++notifyDepth;
    target->SendMessage(name, argument, 1);
    // The comparison keeps an observer that is itself the target from receiving the same message
    // twice.
    if (ui_camera_events::Alive(eventObserver) && !ui_camera_events::Same(eventObserver, target))
        eventObserver->SendMessage(name, argument, 1);
    --notifyDepth;
}

GameObject* UICamera::get_objectUnderPointer()
{
    // During a drag the answer is the object under the dragging pointer, which can differ from
    // hoverTarget and can be null.
    if (activePointer != nullptr && activePointer->dragActive)
        return activePointer->underPointer;
    if (ui_camera_events::ActiveObject(hoverTarget))
        return hoverTarget;
    // Reading has a side effect: a hover target that is no longer active is forgotten here,
    // without an OnHover message.
    hoverTarget = nullptr;
    return nullptr;
}

bool UICamera::IsUnderPointer(GameObject* go)
{
    return ui_camera_events::Same(get_objectUnderPointer(), go);
}

void UICamera::set_objectUnderPointer(GameObject* value)
{
    if (ui_camera_events::Same(value, hoverTarget))
        return;
    // Must exist before the first notification below, so that listeners find an active pointer;
    // its destructor puts the old state back on return.
    ui_camera_events::TemporaryPointer temporary;
    SetTooltipTarget(nullptr);
    // A controller moving its hover takes the selection away.
    if (ui_camera_events::Alive(selectionTarget) && GetControlScheme() == Controller)
    {
        GameObject* old = selectionTarget;
        ui_camera_events::Send(old, "OnSelect", ui_camera_events::Boxed(false));
        if (onSelect != nullptr)
            onSelect->Invoke(old, false);
        // Cleared after the notifications, so listeners told of the loss still find the old object
        // in selectionTarget.
        selectionTarget = nullptr;
    }
    if (ui_camera_events::Alive(hoverTarget))
    {
        GameObject* old = hoverTarget;
        ui_camera_events::Send(old, "OnHover", ui_camera_events::Boxed(false));
        if (onHover != nullptr)
            onHover->Invoke(old, false);
    }
    // Changes between the two halves: listeners of the loss still see the old hover, listeners of
    // the gain already see the new one.
    hoverTarget = value;
    if (activePointer != nullptr)
        activePointer->clickPolicy = PointerState::NoClick;
    if (ui_camera_events::Alive(value))
    {
        // Done before the gain is announced, so a listener that asks for the navigation target
        // already gets the new object if it is navigable.
        FollowWithController(value);
        temporary.SwitchCameraTo(value);
        // A gain calls the delegate before the message, whereas the loss above sends the message
        // first; the selection setter keeps the same mirrored order.
        if (onHover != nullptr)
            onHover->Invoke(value, true);
        ui_camera_events::Send(value, "OnHover", ui_camera_events::Boxed(true));
    }
}

GameObject* UICamera::get_selectionTarget()
{
    if (ui_camera_events::ActiveObject(selectionTarget))
        return selectionTarget;
    selectionTarget = nullptr;
    return nullptr;
}

void UICamera::set_selectionTarget(GameObject* value)
{
    // The getter first drops an inactive selection, so assigning null then counts as no change.
    // Selecting the same object again sends no OnSelect(true), but still moves the hover and the
    // controller to it.
    if (ui_camera_events::Same(value, get_selectionTarget()))
    {
        set_objectUnderPointer(value);
        EnsurePointers();
        controllerPointer->underPointer = value;
        return;
    }
    SetTooltipTarget(nullptr);
    ui_camera_events::TemporaryPointer temporary;
    // Reset before the old object hears of its loss, so its listeners no longer see text input as
    // focused. The new value is set before OnSelect(true) for the same reason.
    textInputFocused = false;
    if (ui_camera_events::Alive(selectionTarget))
    {
        GameObject* old = selectionTarget;
        ui_camera_events::Send(old, "OnSelect", ui_camera_events::Boxed(false));
        if (onSelect != nullptr)
            onSelect->Invoke(old, false);
    }
    selectionTarget = value;
    textInputFocused = TakesTextInput(value);
    if (activePointer != nullptr)
        activePointer->clickPolicy = PointerState::NoClick;
    // On this path the hover stays where it was; just the controller follows, and only to a
    // navigable object.
    FollowWithController(value);
    if (ui_camera_events::Alive(value))
    {
        temporary.SwitchCameraTo(value);
        if (onSelect != nullptr)
            onSelect->Invoke(value, true);
        ui_camera_events::Send(value, "OnSelect", ui_camera_events::Boxed(true));
    }
}

GameObject* UICamera::get_navigationTarget()
{
    // More than a read: when the controller has no active object, this can pick one, move the
    // hover to it and so send hover events.
    EnsurePointers();
    if (ui_camera_events::ActiveObject(controllerPointer->underPointer))
        return controllerPointer->underPointer;
    // A controller pointing at nothing starts from the navigable object
    // marked to start selected, else (with nothing hovered) the first one.
    if (GetControlScheme() == Controller && ui_camera_events::Alive(current) && current->acceptController &&
        !controllerInputIgnored)
    {
        GrowableList<UIKeyNavigation*>* all = UIKeyNavigation::All();
        UIKeyNavigation* chosen = nullptr;
        for (int32_t i = 0; i < all->size && chosen == nullptr; ++i)
        {
            UIKeyNavigation* n = all->Get(i);
            if (ui_camera_events::Alive(n) && n->restriction != UIKeyNavigation::ExplicitOnly && n->startsSelected)
                chosen = n;
        }
        for (int32_t i = 0; i < all->size && chosen == nullptr && !ui_camera_events::Alive(hoverTarget); ++i)
        {
            UIKeyNavigation* n = all->Get(i);
            if (ui_camera_events::Alive(n) && n->restriction != UIKeyNavigation::ExplicitOnly)
                chosen = n;
        }
        if (chosen != nullptr)
        {
            set_objectUnderPointer(chosen->get_gameObject());
            // Reads hoverTarget back instead of using the chosen object, since a listener of the
            // hover change may have moved the hover on.
            controllerPointer->underPointer = hoverTarget;
            return controllerPointer->underPointer;
        }
    }
    controllerPointer->underPointer = nullptr;
    return nullptr;
}

void UICamera::set_navigationTarget(GameObject* value)
{
    EnsurePointers();
    GameObject* old = controllerPointer->underPointer;
    if (!ui_camera_events::Same(old, value) && ui_camera_events::Alive(old))
    {
        ui_camera_events::Send(old, "OnHover", ui_camera_events::Boxed(false));
        if (onHover != nullptr)
            onHover->Invoke(old, false);
        controllerPointer->underPointer = nullptr;
    }
    // The new value reaches controllerPointer through this call, whose FollowWithController step
    // stores it if it carries a UIKeyNavigation.
    set_objectUnderPointer(value);
}

bool UICamera::SetTooltipTarget(GameObject* value)
{
    // Same can report a stored reference as equal to null although the pointer is not. The second
    // half lets a null value through in that case, so the stale reference is cleared. An early
    // return leaves tooltipTime alone, so ClearTooltip with no tooltip shown does not cancel a
    // pending one.
    if (ui_camera_events::Same(value, tooltipTarget) && (value != nullptr || tooltipTarget == nullptr))
        return false;
    if (ui_camera_events::Alive(tooltipTarget))
    {
        GameObject* old = tooltipTarget;
        if (onTooltip != nullptr)
            onTooltip->Invoke(old, false);
        ui_camera_events::Send(old, "OnTooltip", ui_camera_events::Boxed(false));
    }
    tooltipTarget = value;
    tooltipTime = 0.0f;
    if (ui_camera_events::Alive(value))
    {
        if (onTooltip != nullptr)
            onTooltip->Invoke(value, true);
        ui_camera_events::Send(value, "OnTooltip", ui_camera_events::Boxed(true));
    }
    return true;
}

bool UICamera::get_keyEventsBlocked()
{
    // An open drop-down lives on keys and navigation, so it lifts the block.
    return blockKeyEvents && !UIPopupList::get_isOpen();
}

bool UICamera::TakesTextInput(GameObject* go)
{
    return ui_camera_events::ActiveObject(go) && DazazEngine::Object::ObjectToBool(go->GetComponent<UIInput>());
}

void UICamera::FollowWithController(GameObject* go)
{
    // Null or an object without UIKeyNavigation leaves the controller's object unchanged instead
    // of clearing it.
    if (!ui_camera_events::Alive(go) || !DazazEngine::Object::ObjectToBool(go->GetComponent<UIKeyNavigation>()))
        return;
    EnsurePointers();
    controllerPointer->underPointer = go;
}

bool UICamera::get_textInputFocused()
{
    // The flag can outlast the selection: set_objectUnderPointer clears selectionTarget without
    // touching it, and a selected object can turn inactive. Hence the second test.
    return textInputFocused && ui_camera_events::ActiveObject(selectionTarget);
}

// Control scheme.

int32_t UICamera::GetControlScheme()
{
    // Works from the last key code, not from storedScheme: 0 is touch, 330 and up is controller,
    // the rest is mouse, keyboard included. With 13 as a submit key, code 13 gives Controller if
    // the stored scheme was Controller, otherwise Mouse.
    if (currentKeyCode == 0)
        return Touch;
    if (currentKeyCode >= 330)
        return Controller;
    // A keyboard submit key used with a controller keeps the controller scheme.
    if (current != nullptr && storedScheme == Controller &&
        (currentKeyCode == current->submitKeyPrimary || currentKeyCode == current->submitKeySecondary))
        return Controller;
    return Mouse;
}

void UICamera::SetCurrentKeyCode(int32_t key)
{
    if (key == currentKeyCode)
        return;
    const int32_t previous = storedScheme;
    currentKeyCode = key;
    // GetControlScheme reads both the new key code and the old storedScheme, so the code is stored
    // before the call and the scheme after it. Going from 330 to submit key 13 therefore stays on
    // Controller and returns below without a callback.
    storedScheme = GetControlScheme();
    if (storedScheme == previous)
        return;
    ClearTooltip();
    if (storedScheme != Mouse)
    {
        if (ui_camera_events::Alive(current) && current->hideCursorOffMouse)
        {
            DazazEngine::Cursor::set_visible(false);
            DazazEngine::Cursor::set_lockState(static_cast<DazazEngine::CursorLockMode>(1));
            EnsurePointers();
            // A locking cursor jumps: that is not movement.
            mousePointers->Data()[0]->skipDeltaFrames = 2;
        }
    }
    else
    {
        // Coming back to the mouse unlocks and shows the cursor whatever hideCursorOffMouse says,
        // since the camera that hid it may no longer be current.
        DazazEngine::Cursor::set_lockState(static_cast<DazazEngine::CursorLockMode>(0));
        DazazEngine::Cursor::set_visible(true);
    }
    if (onSchemeChanged != nullptr)
        onSchemeChanged->Invoke();
}

void UICamera::SetControlScheme(int32_t scheme)
{
    if (scheme == storedScheme)
        return;
    SetCurrentKeyCode(scheme == Mouse ? 323 : scheme == Touch ? 0 : scheme == Controller ? 330 : 48);
    // SetCurrentKeyCode returns early if the code is already current, and its listeners may change
    // the scheme; this makes the requested scheme the stored one in either case.
    storedScheme = scheme;
}

int32_t UICamera::KeyDirection(int32_t up, int32_t down)
{
    // Up wins when both keys go down in one frame; with neither, the current key code stays
    // untouched.
    if (KeyDown(up))
    {
        SetCurrentKeyCode(up);
        return 1;
    }
    if (KeyDown(down))
    {
        SetCurrentKeyCode(down);
        return -1;
    }
    return 0;
}

int32_t UICamera::KeyDirection4(int32_t up1, int32_t up2, int32_t down1, int32_t down2)
{
    const int32_t keys[4] = {up1, up2, down1, down2};
    for (int32_t i = 0; i < 4; ++i)
    {
        if (KeyDown(keys[i]))
        {
            SetCurrentKeyCode(keys[i]);
            // The first two entries are the up keys, so up2 and down1 pressed together stop at
            // index 1 and return 1.
            return i < 2 ? 1 : -1;
        }
    }
    return 0;
}

int32_t UICamera::AxisDirection(System::String* axis)
{
    const float now = RealTime::real_time_unscaled_time();
    // The wait is shared by all axes. After a step at 10.0 the next is possible only later than
    // 10.25, so a held stick repeats at most about four times a second.
    if (now <= nextAxisEventTime)
        return 0;
    if (axis == nullptr || axis->get_Length() == 0)
        return 0;
    const float v = Axis(axis);
    int32_t result = 0;
    if (v > 0.75f)
        result = 1;
    else if (v < -0.75f)
        result = -1;
    else
        return 0;
    // Any axis past 0.75 counts as controller input, whatever device feeds it.
    SetCurrentKeyCode(330);
    nextAxisEventTime = now + 0.25f;
    return result;
}

// Default hooks.

bool UICamera::DefaultKeyDown(int32_t key)
{
    if (key >= 330 && controllerInputIgnored)
        return false;
    return DazazEngine::Input::GetKeyDownInt(key);
}

bool UICamera::DefaultKeyUp(int32_t key)
{
    if (key >= 330 && controllerInputIgnored)
        return false;
    return DazazEngine::Input::GetKeyUpInt(key);
}

bool UICamera::DefaultKey(int32_t key)
{
    if (key >= 330 && controllerInputIgnored)
        return false;
    return DazazEngine::Input::GetKeyInt(key);
}

float UICamera::DefaultAxis(System::String* axis)
{
    // The flag silences every axis here, while the key tests above drop only codes from 330 up.
    if (controllerInputIgnored)
        return 0.0f;
    return DazazEngine::Input::GetAxis(axis);
}

bool UICamera::KeyDown(int32_t key)
{
    // A hook replaces the default entirely, including its controllerInputIgnored test; the other
    // three wrappers work the same way.
    return keyDownHook != nullptr ? keyDownHook->Invoke(key) : DefaultKeyDown(key);
}
bool UICamera::KeyUp(int32_t key)
{
    return keyUpHook != nullptr ? keyUpHook->Invoke(key) : DefaultKeyUp(key);
}
bool UICamera::KeyHeld(int32_t key)
{
    return keyHook != nullptr ? keyHook->Invoke(key) : DefaultKey(key);
}
float UICamera::Axis(System::String* axis)
{
    return axisHook != nullptr ? axisHook->Invoke(axis) : DefaultAxis(axis);
}

PointerState* UICamera::DefaultMousePointer(int32_t button)
{
    EnsurePointers();
    return mousePointers->At(button);
}

PointerState* UICamera::DefaultTouchPointer(int32_t id, bool create)
{
    // Negative ids stand for mouse buttons: -1 is button 0, -2 is button 1, -3 is button 2.
    if (id < 0)
        return mouseHook != nullptr ? mouseHook->Invoke(-id - 1) : DefaultMousePointer(-id - 1);
    EnsurePointers();
    for (int32_t i = 0; i < activeTouchIds->get_Count(); ++i)
    {
        if (activeTouchIds->get_Item(i) == id)
            return activeTouches->get_Item(i);
    }
    if (!create)
        return nullptr;
    PointerState* touch = ro2ded::New<PointerState>();
    touch->pressTime = RealTime::real_time_unscaled_time();
    touch->beganThisFrame = true;
    // The two lists are parallel: an id and its record share one index, so they must be added to
    // and removed from together.
    activeTouches->Add(touch);
    activeTouchIds->Add(id);
    return touch;
}

void UICamera::DefaultRemoveTouch(int32_t id)
{
    EnsurePointers();
    const int32_t index = activeTouchIds->IndexOf(id);
    if (index < 0)
        return;
    activeTouchIds->RemoveAt(index);
    activeTouches->RemoveAt(index);
}

// Keyboard and controller.

void UICamera::PollKeysAndController()
{
    EnsurePointers();
    activePointerId = -100;
    activePointer = controllerPointer;
    const float now = RealTime::real_time_unscaled_time();

    bool keypadSubmit = false;
    const bool down = TestSubmitKey(&UICamera::KeyDown, keypadSubmit);
    const bool up = TestSubmitKey(&UICamera::KeyUp, keypadSubmit);
    if (down)
        controllerPointer->pressTime = now;
    // Return pressed under the mouse scheme does not act as a click here, because code 13 leaves
    // that scheme at Mouse; it can still go out as a plain key through SendKeysDown.
    if ((down || up) && GetControlScheme() == Controller)
    {
        controllerPointer->underPointer = get_navigationTarget();
        ProcessPointer(down, up);
        controllerPointer->previousUnderPointer = controllerPointer->underPointer;
    }

    int32_t lastKey = 0;
    if (acceptController && !controllerInputIgnored)
    {
        if (!get_keyEventsBlocked() && GetControlScheme() == Controller &&
            !ui_camera_events::ActiveObject(controllerPointer->underPointer))
            controllerPointer->underPointer = get_navigationTarget();
        // Vertical is read first, and a step from it starts the shared wait, so a diagonal push
        // gives a vertical move and no horizontal one.
        NavigateByAxis(verticalAxis, 273, 274, true, lastKey);
        NavigateByAxis(horizontalAxis, 275, 276, false, lastKey);
        PanByAxes();
    }

    // This check spares the walk through the whole key table in frames where no key went down.
    const bool anyDown = anyKeyDownHook != nullptr ? anyKeyDownHook->Invoke() : DazazEngine::Input::get_anyKeyDown();
    if (anyDown)
        SendKeysDown(lastKey, keypadSubmit);
    // Leaves no active pointer behind, which is what lets a later setter borrow one.
    activePointer = nullptr;
}

bool UICamera::TestSubmitKey(bool (*test)(int32_t), bool& keypadSubmit)
{
    // Keypad Enter stands for Return.
    if (submitKeyPrimary != 0 && test(submitKeyPrimary))
    {
        SetCurrentKeyCode(submitKeyPrimary);
        return true;
    }
    // Code 0 means the slot is unset and is not polled. The primary key is tested first, so it
    // wins if both match.
    if (submitKeySecondary != 0 && test(submitKeySecondary))
    {
        SetCurrentKeyCode(submitKeySecondary);
        return true;
    }
    if ((submitKeyPrimary == 13 || submitKeySecondary == 13) && test(271))
    {
        SetCurrentKeyCode(submitKeyPrimary);
        // Only ever set, never cleared here, so a match in either the down or the up pass reaches
        // SendKeysDown.
        keypadSubmit = true;
        return true;
    }
    return false;
}

void UICamera::NavigateByAxis(System::String* axis, int32_t positiveKey, int32_t negativeKey, bool resetWithoutTarget,
                              int32_t& lastKey)
{
    const int32_t d = AxisDirection(axis);
    if (d == 0)
        return;
    ClearTooltip();
    SetControlScheme(Controller);
    GameObject* target = get_navigationTarget();
    controllerPointer->underPointer = target;
    if (!ui_camera_events::Alive(target))
    {
        if (resetWithoutTarget)
            lastKey = 0;
        return;
    }
    // On the vertical axis 1 gives 273 and -1 gives 274. SendKeysDown skips this code, so an arrow
    // key that also drives the axis is not sent again as OnKey.
    lastKey = d > 0 ? positiveKey : negativeKey;
    if (onNavigate != nullptr)
        onNavigate->Invoke(target, lastKey);
    ui_camera_events::Send(target, "OnNavigate", ro2ded::Box(lastKey));
}

void UICamera::PanByAxes()
{
    auto named = [](System::String* s) { return s != nullptr && s->get_Length() > 0; };
    const float x = named(horizontalPanAxis) ? Axis(horizontalPanAxis) : 0.0f;
    const float y = named(verticalPanAxis) ? Axis(verticalPanAxis) : 0.0f;
    // There is no dead zone: any value other than zero hides the tooltip and switches to the
    // controller scheme.
    if (x == 0.0f && y == 0.0f)
        return;
    ClearTooltip();
    SetControlScheme(Controller);
    GameObject* target = get_navigationTarget();
    controllerPointer->underPointer = target;
    if (ui_camera_events::Alive(target))
    {
        const float dt = RealTime::real_time_unscaled_delta();
        // Scaled by frame time so the pan speed does not depend on frame rate: an axis held at 1
        // gives 0.02 in a 0.02 second frame, about 1 per second.
        const DazazEngine::Vector2 delta{x * dt, y * dt};
        if (onPan != nullptr)
            onPan->Invoke(target, delta);
        ui_camera_events::Send(target, "OnPan", ro2ded::Box(delta));
    }
}

void UICamera::SendKeysDown(int32_t lastKey, bool keypadSubmit)
{
    const int32_t* table = UITools::KeyCodeTable();
    for (int32_t i = 0; i < UITools::kKeyCodeCount; ++i)
    {
        const int32_t k = table[i];
        if (k == lastKey || !KeyDown(k))
            continue;
        if (k <= 322 && !acceptKeyboard)
            continue;
        // The three filters split the codes by device: up to 322 keyboard, 323 to 329 mouse, 330
        // and up controller.
        if (k >= 330 && (!acceptController || controllerInputIgnored))
            continue;
        if (k >= 323 && k <= 329 && !acceptMouse)
            continue;
        // Keypad Enter used as Return keeps Return's key code: as a keyboard
        // key it would leave the controller scheme between the press and its
        // release, and the press would never end.
        if (k != 271 || !keypadSubmit)
            SetCurrentKeyCode(k);
        // The target is read again for each key and each call, because a listener may have moved
        // the controller's object. With no target the delegate still gets the key, while
        // DeliverNotification drops the message.
        if (onKey != nullptr)
            onKey->Invoke(controllerPointer->underPointer, k);
        ui_camera_events::Send(controllerPointer->underPointer, "OnKey", ro2ded::Box(k));
    }
}
