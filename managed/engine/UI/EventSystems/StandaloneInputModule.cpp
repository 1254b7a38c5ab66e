/*
 * Drives the event system from keyboard or gamepad axes, mouse and touch. On each ProcessImpl call
 * the selected object gets its update event first, then navigation events if nothing used the
 * update, and then pointer input is handled, with touch taking priority over the mouse. Mouse and
 * touch presses share the Press and Release steps, which keep their state in the PointerEventData
 * record. Axis repeat is timed through the last move's time, direction and count. When the
 * application has lost focus, some operating system families make the module skip its update,
 * activation and processing.
 */
#include "managed/engine/UI/EventSystems/StandaloneInputModule.h"

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/SystemInfo.h"
#include "managed/engine/Time.h"
#include "managed/engine/UI/EventSystems/EventSystem.h"
#include "managed/engine/UI/EventSystems/ExecuteEvents.h"
#include "managed/engine/UI/LayoutValueChecks.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/ObsoleteAttribute.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::EventSystems
{
namespace pointer_press_steps
{
// Starts a press: resets the press state, updates selection and hover, sends pointer-down, counts
// clicks and picks the drag target. enterAtPress is true for touch, where no hover step has run
// before the finger lands; the mouse passes false because ProcessMove handles its hover.
void Press(PointerInputModule* module, PointerEventData* pointerEvent, GameObject* currentOverGo, bool enterAtPress)
{
    using DazazEngine::Object;
    pointerEvent->eligibleForClick = true;
    pointerEvent->delta = Vector2{0.0f, 0.0f};
    pointerEvent->dragging = false;
    pointerEvent->useDragThreshold = true;
    // ProcessDragImpl measures the drag threshold from this point, so it must hold the position of
    // the press, not a later one.
    pointerEvent->pressPosition = pointerEvent->position;
    // Keeps the hit from the moment of the press, since pointerCurrentRaycast is replaced on each
    // refresh.
    pointerEvent->pointerPressRaycast = pointerEvent->pointerCurrentRaycast;
    // Runs before the pointer-down handlers, so a selection made by one of them is not cleared
    // here.
    module->DeselectIfSelectionChanged(currentOverGo, pointerEvent);
    if (enterAtPress && !Object::ObjectEqual(pointerEvent->pointerEnter, currentOverGo))
    {
        module->HandlePointerExitAndEnter(pointerEvent, currentOverGo);
        pointerEvent->pointerEnter = currentOverGo;
    }
    // The object that handled pointer-down becomes the pressed object, which may be a parent of
    // the one that was hit.
    GameObject* newPressed =
        ExecuteEvents::ExecuteUpward(currentOverGo, pointerEvent, ExecuteEvents::get_pointerDownHandler());
    // An object that only handles clicks would not answer pointer-down. Recording its click
    // handler as pressed lets Release find a match and send the click.
    if (!Object::ObjectToBool(newPressed))
        newPressed = ExecuteEvents::FindHandlerObject<IPointerClickHandler>(currentOverGo);
    const float time = Time::get_unscaledTime();
    // Pressing the same object again within 0.3 seconds raises the click count. Presses at 10.0,
    // 10.2 and 10.6 seconds give counts of 1, 2 and 1, as the last gap is 0.4. Unscaled time keeps
    // this independent of the game's time scale.
    if (Object::ObjectEqual(newPressed, pointerEvent->lastPress))
    {
        // The earlier clickTime is needed here, so it may be overwritten only after this
        // subtraction.
        const float diffTime = time - pointerEvent->clickTime;
        pointerEvent->clickCount = diffTime < 0.3f ? pointerEvent->clickCount + 1 : 1;
        pointerEvent->clickTime = time;
    }
    else
        pointerEvent->clickCount = 1;
    // lastPress has been compared by now, so the new pressed object can be stored without
    // affecting the click count.
    pointerEvent->set_pointerPress(newPressed);
    pointerEvent->rawPointerPress = currentOverGo;
    pointerEvent->clickTime = time;
    // A drag target may be found even if nothing handled the press. It is told about a possible
    // drag right away, while the begin event waits for ProcessDragImpl to see enough movement.
    pointerEvent->pointerDrag = ExecuteEvents::FindHandlerObject<IDragHandler>(currentOverGo);
    if (Object::ObjectToBool(pointerEvent->pointerDrag))
        ExecuteEvents::Execute(pointerEvent->pointerDrag, pointerEvent, ExecuteEvents::get_initializePotentialDrag());
}

// Ends a press in a fixed order: pointer-up, then click or drop, then end-drag. The fields naming
// the receivers are cleared only after their events have been sent.
void Release(PointerEventData* pointerEvent, GameObject* currentOverGo)
{
    using DazazEngine::Object;
    ExecuteEvents::Execute(pointerEvent->m_PointerPress, pointerEvent, ExecuteEvents::get_pointerUpHandler());
    GameObject* clickHandler = ExecuteEvents::FindHandlerObject<IPointerClickHandler>(currentOverGo);
    // A click needs the click handler under the pointer to be the pressed object, and the press
    // must still be eligible. ProcessDragImpl removes eligibility when the dragged object differs
    // from the pressed one; if they are the same, a click can still follow a drag. A release that
    // clicks does not also drop.
    if (Object::ObjectEqual(pointerEvent->m_PointerPress, clickHandler) && pointerEvent->eligibleForClick)
        ExecuteEvents::Execute(pointerEvent->m_PointerPress, pointerEvent, ExecuteEvents::get_pointerClickHandler());
    else if (Object::ObjectToBool(pointerEvent->pointerDrag) && pointerEvent->dragging)
        ExecuteEvents::ExecuteUpward(currentOverGo, pointerEvent, ExecuteEvents::get_dropHandler());
    // Cleared before the end-drag event, so its handler already sees the press as finished.
    pointerEvent->eligibleForClick = false;
    pointerEvent->set_pointerPress(nullptr);
    pointerEvent->rawPointerPress = nullptr;
    // The drop above went to the object under the pointer, while this goes to the object being
    // dragged. The dragging flag is still set during both.
    if (Object::ObjectToBool(pointerEvent->pointerDrag) && pointerEvent->dragging)
        ExecuteEvents::Execute(pointerEvent->pointerDrag, pointerEvent, ExecuteEvents::get_endDragHandler());
    // Reset even if no drag took place, so that ProcessDragImpl finds no target until the next
    // press.
    pointerEvent->dragging = false;
    pointerEvent->pointerDrag = nullptr;
}

// Handles press and release independently, as one touch can report both in a single frame. The
// press then runs first and sets up the fields that the release reads.
void TouchPress(PointerInputModule* module, PointerEventData* pointerEvent, bool pressed, bool released)
{
    GameObject* currentOverGo = ro2ded::NullCheck(pointerEvent)->pointerCurrentRaycast.m_GameObject;
    if (pressed)
        Press(module, pointerEvent, currentOverGo, true);
    if (released)
    {
        // Release leaves pointerEnter alone, so the hover target is still known for the exit event
        // that follows.
        Release(pointerEvent, currentOverGo);
        // The finger left: the first object from the hover target upward
        // that handles exit gets it.
        ExecuteEvents::ExecuteUpward(pointerEvent->pointerEnter, pointerEvent, ExecuteEvents::get_pointerExitHandler());
        pointerEvent->pointerEnter = nullptr;
    }
}
} // namespace pointer_press_steps

// These are the default input names; they are serialized fields, so stored settings can replace
// them.
StandaloneInputModule::StandaloneInputModule()
    : m_HorizontalAxis(System::String::New("Horizontal")), m_VerticalAxis(System::String::New("Vertical")),
      m_SubmitButton(System::String::New("Submit")), m_CancelButton(System::String::New("Cancel"))
{
}

// A value that fails the finite check is not stored and the previous rate stays in force. The rate
// is used as a divisor when axis repeats are timed.
void StandaloneInputModule::set_inputActionsPerSecond(float value)
{
    if (UI::LayoutValueIsFinite(this, "StandaloneInputModule.inputActionsPerSecond", value))
        m_InputActionsPerSecond = value;
}

// Keeps the old delay if the new one is not finite, because it is added to the time of the last
// move.
void StandaloneInputModule::set_repeatDelay(float value)
{
    if (UI::LayoutValueIsFinite(this, "StandaloneInputModule.repeatDelay", value))
        m_RepeatDelay = value;
}

// The setters check only values assigned through them, so values loaded from storage are checked
// here, with 10 and 0.5 passed as the replacement values.
void StandaloneInputModule::OnAfterDeserializeImpl()
{
    UI::RepairStoredLayoutValue(this, "m_InputActionsPerSecond", m_InputActionsPerSecond, 10.0f);
    UI::RepairStoredLayoutValue(this, "m_RepeatDelay", m_RepeatDelay, 0.5f);
}

// Losing focus matters only for the three operating system families listed; on others the module
// keeps working in the background.
bool StandaloneInputModule::ShouldIgnoreEventsOnNoFocus()
{
    if (!ro2ded::NullCheck(get_eventSystem())->get_focusLost())
        return false;
    const int32_t family = SystemInfo::get_operatingSystemFamily();
    return family == 2 || family == 3 || family == 1;
}

// Shifts the current mouse position into the previous one, so ShouldActivateModuleImpl can detect
// movement between two updates. The order matters: reading the new position first would make both
// equal.
void StandaloneInputModule::UpdateModuleImpl()
{
    if (ShouldIgnoreEventsOnNoFocus())
        return;
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = get_input()->get_mousePosition();
}

// One of the three is enough: being forced, a mouse being present, or touch being supported.
bool StandaloneInputModule::IsModuleSupportedImpl()
{
    return m_ForceModuleActive || get_input()->get_mousePresent() || get_input()->get_touchSupported();
}

// Asks for activation on any sign of use: a submit or cancel press, a non-zero axis, mouse
// movement, a left press or a touch. The base class check comes first, and even
// m_ForceModuleActive cannot override it.
bool StandaloneInputModule::ShouldActivateModuleImpl()
{
    if (!BaseInputModule::ShouldActivateModuleImpl())
        return false;
    BaseInput* in = get_input();
    // Movement is tested by squared length, so direction does not matter: going from (10, 10) to
    // (10, 12) gives 4 and counts, while a still mouse gives 0.
    const float dx = m_MousePosition.x - m_LastMousePosition.x;
    const float dy = m_MousePosition.y - m_LastMousePosition.y;
    return m_ForceModuleActive || in->GetButtonDown(m_SubmitButton) || in->GetButtonDown(m_CancelButton) ||
           !Mathf::MathfNearlyEqual(in->GetAxisRaw(m_HorizontalAxis), 0.0f) ||
           !Mathf::MathfNearlyEqual(in->GetAxisRaw(m_VerticalAxis), 0.0f) || dx * dx + dy * dy > 0.0f ||
           in->GetMouseButtonDown(0) || in->get_touchCount() > 0;
}

// Prepares the module to take over input and makes sure something is selected if possible.
void StandaloneInputModule::ActivateModuleImpl()
{
    if (ShouldIgnoreEventsOnNoFocus())
        return;
    // Both positions get the current mouse position, so movement made before activation is not
    // taken for new movement.
    m_MousePosition = get_input()->get_mousePosition();
    m_LastMousePosition = get_input()->get_mousePosition();
    EventSystem* events = ro2ded::NullCheck(get_eventSystem());
    GameObject* toSelect = events->get_currentSelectedGameObject();
    // The current selection is kept if there is one; the event system's first choice is only a
    // fallback.
    if (!DazazEngine::Object::ObjectToBool(toSelect))
        toSelect = events->get_firstSelectedGameObject();
    events->SetSelectedGameObject(toSelect, GetBaseEventData());
}

// Runs one round of input, with selection events before pointer events. A used event holds back
// the later navigation events, but pointer input is processed either way.
void StandaloneInputModule::ProcessImpl()
{
    if (ShouldIgnoreEventsOnNoFocus())
        return;
    bool usedEvent = SendUpdateEventToSelectedObject();
    // Switching navigation events off stops move, submit and cancel only; the update event has
    // already been sent.
    if (get_eventSystem()->get_sendNavigationEvents())
    {
        // Submit and cancel are tried only if neither the update nor the move event was used, so a
        // single round does not both move the selection and submit it.
        if (!usedEvent)
            usedEvent |= SendMoveEventToSelectedObject();
        if (!usedEvent)
            SendSubmitEventToSelectedObject();
    }
    // The mouse is skipped while touches exist, which avoids handling the same contact twice where
    // touches also produce mouse input.
    if (!ProcessTouchEvents() && get_input()->get_mousePresent())
        ProcessMouseEvent();
}

// The result depends on the number of touches, not on whether any of them hit an object.
bool StandaloneInputModule::ProcessTouchEvents()
{
    pointer_press_steps::ProcessTouches(this);
    return get_input()->get_touchCount() > 0;
}

void StandaloneInputModule::ProcessTouchPress(PointerEventData* pointerEvent, bool pressed, bool released)
{
    pointer_press_steps::TouchPress(this, pointerEvent, pressed, released);
}

// Submit and cancel share one event data object. If both buttons go down in the same frame, both
// events are sent, and the result tells whether the shared data ended up used.
bool StandaloneInputModule::SendSubmitEventToSelectedObject()
{
    GameObject* selected = get_eventSystem()->get_currentSelectedGameObject();
    if (!DazazEngine::Object::ObjectToBool(selected))
        return false;
    BaseEventData* data = GetBaseEventData();
    if (get_input()->GetButtonDown(m_SubmitButton))
        ExecuteEvents::Execute(selected, data, ExecuteEvents::get_submitHandler());
    if (get_input()->GetButtonDown(m_CancelButton))
        ExecuteEvents::Execute(selected, data, ExecuteEvents::get_cancelHandler());
    return data->get_used();
}

// Reads both axes and rounds an axis to full strength in the frame its button goes down. An axis
// that has only risen to 0.3 becomes 1, and -0.05 becomes -1, so a quick tap is not too weak to
// count as a move. An axis at exactly zero stays zero.
Vector2 StandaloneInputModule::GetRawMoveVector()
{
    Vector2 move{get_input()->GetAxisRaw(m_HorizontalAxis), get_input()->GetAxisRaw(m_VerticalAxis)};
    if (get_input()->GetButtonDown(m_HorizontalAxis))
    {
        if (move.x < 0.0f)
            move.x = -1.0f;
        if (move.x > 0.0f)
            move.x = 1.0f;
    }
    if (get_input()->GetButtonDown(m_VerticalAxis))
    {
        if (move.y < 0.0f)
            move.y = -1.0f;
        if (move.y > 0.0f)
            move.y = 1.0f;
    }
    return move;
}

// Sends a move event to the selected object, with a longer wait before the first repeat than
// between later ones. Returns true only if a move was sent or tried and its data was used.
bool StandaloneInputModule::SendMoveEventToSelectedObject()
{
    const float time = Time::get_unscaledTime();
    Vector2 movement = GetRawMoveVector();
    if (Mathf::MathfNearlyEqual(movement.x, 0.0f) && Mathf::MathfNearlyEqual(movement.y, 0.0f))
    {
        // Letting go of the axes ends the run, so the next push starts counting from zero.
        m_ConsecutiveMoveCount = 0;
        return false;
    }
    // A fresh press always moves.
    bool allow = get_input()->GetButtonDown(m_HorizontalAxis);
    if (!allow)
        allow = get_input()->GetButtonDown(m_VerticalAxis);
    // The dot product is positive when the new direction is less than 90 degrees from the last.
    // After (1, 0), a push of (0.8, 0.6) gives 0.8 and is similar, while (0, 1) gives 0 and is
    // not.
    const bool similarDir = movement.x * m_LastMoveVector.x + movement.y * m_LastMoveVector.y > 0.0f;
    if (!allow)
    {
        // After exactly one move in this direction the repeat delay applies, and after that the
        // action rate. With a delay of 0.5 and a rate of 10, holding from second 2.0 moves at
        // once, again just after 2.5, and then about every 0.1 seconds.
        if (similarDir && m_ConsecutiveMoveCount == 1)
            allow = time > m_PrevActionTime + m_RepeatDelay;
        else
            allow = time > m_PrevActionTime + 1.0f / m_InputActionsPerSecond;
    }
    if (!allow)
        return false;
    AxisEventData* axisEventData = GetAxisEventData(movement.x, movement.y, 0.6f);
    // An input that maps to no direction sends nothing and resets the count. The time and
    // direction of the last move are then left as they were.
    if (axisEventData->moveDir != MoveDirection::None)
    {
        ExecuteEvents::Execute(get_eventSystem()->get_currentSelectedGameObject(), axisEventData,
                               ExecuteEvents::get_moveHandler());
        // The reset comes before the increment, so a change of direction leaves the count at 1 and
        // the longer repeat delay applies again.
        if (!similarDir)
            m_ConsecutiveMoveCount = 0;
        ++m_ConsecutiveMoveCount;
        // Stored only when a move was sent, since the waits above are measured from the last real
        // move.
        m_PrevActionTime = time;
        m_LastMoveVector = movement;
    }
    else
        m_ConsecutiveMoveCount = 0;
    return axisEventData->get_used();
}

// Refreshes the mouse records once and then handles left, right and middle in turn. Only the left
// record goes through ProcessMove, because hover belongs to the pointer and not to each button.
void StandaloneInputModule::ProcessMouseEvent(int32_t id)
{
    MouseState* mouseData = GetMousePointerEventData(id);
    MouseButtonEventData* leftButtonData =
        mouseData->GetButtonState(PointerEventData::InputButton::Left)->get_eventData();
    // Updated from the left button's hit, which the other two buttons share.
    m_CurrentFocusedGameObject = leftButtonData->buttonData->pointerCurrentRaycast.m_GameObject;
    // The press has to come before the drag step, which reads the press position and drag target
    // that it sets. A release likewise clears the drag target first, so no drag event follows it
    // in this frame.
    ProcessMousePress(leftButtonData);
    ProcessMove(leftButtonData->buttonData);
    ProcessDrag(leftButtonData->buttonData);
    MouseButtonEventData* right = mouseData->GetButtonState(PointerEventData::InputButton::Right)->get_eventData();
    ProcessMousePress(right);
    ProcessDrag(right->buttonData);
    MouseButtonEventData* middle = mouseData->GetButtonState(PointerEventData::InputButton::Middle)->get_eventData();
    ProcessMousePress(middle);
    ProcessDrag(middle->buttonData);
    Vector2 scroll = leftButtonData->buttonData->scrollDelta;
    // The squared length covers both scroll axes, so sideways scrolling is delivered as well. The
    // event uses the left record, where the scroll amount was read.
    if (!Mathf::MathfNearlyEqual(scroll.x * scroll.x + scroll.y * scroll.y, 0.0f))
    {
        GameObject* scrollHandler = ExecuteEvents::FindHandlerObject<IScrollHandler>(
            leftButtonData->buttonData->pointerCurrentRaycast.m_GameObject);
        ExecuteEvents::ExecuteUpward(scrollHandler, leftButtonData->buttonData, ExecuteEvents::get_scrollHandler());
    }
}

// Called first in each processing round. With no selected object it returns false, so navigation
// is not held back.
bool StandaloneInputModule::SendUpdateEventToSelectedObject()
{
    GameObject* selected = get_eventSystem()->get_currentSelectedGameObject();
    if (!DazazEngine::Object::ObjectToBool(selected))
        return false;
    BaseEventData* data = GetBaseEventData();
    ExecuteEvents::Execute(selected, data, ExecuteEvents::get_updateSelectedHandler());
    return data->get_used();
}

// Applies the shared press and release steps to one mouse button. Both checks run, because a
// button can go down and up in the same frame.
void StandaloneInputModule::ProcessMousePress(MouseButtonEventData* data)
{
    PointerEventData* pointerEvent = ro2ded::NullCheck(data)->buttonData;
    GameObject* currentOverGo = pointerEvent->pointerCurrentRaycast.m_GameObject;
    if (data->PressedThisFrame())
        pointer_press_steps::Press(this, pointerEvent, currentOverGo, false);
    if (data->ReleasedThisFrame())
    {
        pointer_press_steps::Release(pointerEvent, currentOverGo);
        // Rebuild hover for the object now under the pointer.
        if (!DazazEngine::Object::ObjectEqual(currentOverGo, pointerEvent->pointerEnter))
        {
            // Passing null first makes the pointer leave its old target completely, and the second
            // call then enters the new one from scratch.
            HandlePointerExitAndEnter(pointerEvent, nullptr);
            HandlePointerExitAndEnter(pointerEvent, currentOverGo);
        }
    }
}

// Registers the nested enum with its single Mouse value and marks it obsolete.
void DefineClass(ro2ded::ClassBuilder<StandaloneInputModule::InputMode>& c)
{
    c.NestedIn<StandaloneInputModule>("InputMode")
        .Attribute<System::ObsoleteAttribute>(
            &System::ObsoleteNotice<
                "Mode is no longer needed on input module as it handles both mouse and keyboard simultaneously.">)
        .Value("Mouse", StandaloneInputModule::InputMode::Mouse);
}

// This marker pairs with the one after the function. The body between them refers to members that
// it registers as obsolete, such as the inputMode getter.
RO2DED_DEPRECATED_USE_BEGIN
void StandaloneInputModule::DefineClass(ro2ded::ClassBuilder<StandaloneInputModule>& c)
{
    // A MemberAttribute call follows the field or method it describes, so those pairs must stay
    // together when entries are added or moved. The former name given for m_ForceModuleActive lets
    // data saved under that name still load.
    c.Name(DAZAZ_UI_ASSEMBLY, DAZAZ_EVENT_NAMESPACE, "StandaloneInputModule")
        .Parent<PointerInputModule>()
        .Implements<ISerializationCallbackReceiver>()
        .Attribute<ComponentMenuAttribute>(
            []() -> Ro2DedObject*
            { return ro2ded::New<ComponentMenuAttribute>(System::String::New("Event/Standalone Input Module")); })
        .Field("m_PrevActionTime", &StandaloneInputModule::m_PrevActionTime, ro2ded::kFieldPrivate)
        .Field("m_LastMoveVector", &StandaloneInputModule::m_LastMoveVector, ro2ded::kFieldPrivate)
        .Field("m_ConsecutiveMoveCount", &StandaloneInputModule::m_ConsecutiveMoveCount, ro2ded::kFieldPrivate)
        .Field("m_LastMousePosition", &StandaloneInputModule::m_LastMousePosition, ro2ded::kFieldPrivate)
        .Field("m_MousePosition", &StandaloneInputModule::m_MousePosition, ro2ded::kFieldPrivate)
        .Field("m_CurrentFocusedGameObject", &StandaloneInputModule::m_CurrentFocusedGameObject, ro2ded::kFieldPrivate)
        .Field("m_HorizontalAxis", &StandaloneInputModule::m_HorizontalAxis, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_VerticalAxis", &StandaloneInputModule::m_VerticalAxis, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_SubmitButton", &StandaloneInputModule::m_SubmitButton, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_CancelButton", &StandaloneInputModule::m_CancelButton, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_InputActionsPerSecond", &StandaloneInputModule::m_InputActionsPerSecond, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_RepeatDelay", &StandaloneInputModule::m_RepeatDelay, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_ForceModuleActive", &StandaloneInputModule::m_ForceModuleActive, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<Serialization::FormerlySerializedAsAttribute>(
            &Serialization::FormerName<"m_AllowActivationOnMobileDevice">)
        .Override(BaseInputModule::UpdateModuleSlot, &StandaloneInputModule::UpdateModuleImpl)
        .Override(BaseInputModule::IsModuleSupportedSlot, &StandaloneInputModule::IsModuleSupportedImpl)
        .Override(BaseInputModule::ShouldActivateModuleSlot, &StandaloneInputModule::ShouldActivateModuleImpl)
        .Override(BaseInputModule::ActivateModuleSlot, &StandaloneInputModule::ActivateModuleImpl)
        .Override(BaseInputModule::DeactivateModuleSlot, &StandaloneInputModule::DeactivateModuleImpl)
        .Override(BaseInputModule::ProcessSlot, &StandaloneInputModule::ProcessImpl)
        .Override(ISerializationCallbackReceiver::OnBeforeSerializeSlot, &StandaloneInputModule::OnBeforeSerializeImpl)
        .Override(ISerializationCallbackReceiver::OnAfterDeserializeSlot,
                  &StandaloneInputModule::OnAfterDeserializeImpl);
// Expands to one getter and setter registration per entry of the settings list. Only the name is
// used here; the type and field parameters are there to fit the shape of the list.
#define DAZAZ_STANDALONE_METHODS(Type, Name, Field)                                                                    \
    c.Method("get_" #Name, &StandaloneInputModule::get_##Name).Method("set_" #Name, &StandaloneInputModule::set_##Name);
    // A setting added to the list is registered here without further edits. The action rate and
    // repeat delay are registered by hand below, as their setters check the value.
    DAZAZ_STANDALONE_SETTINGS(DAZAZ_STANDALONE_METHODS)
#undef DAZAZ_STANDALONE_METHODS
    c.Method("get_inputActionsPerSecond", &StandaloneInputModule::get_inputActionsPerSecond)
        .Method("set_inputActionsPerSecond", &StandaloneInputModule::set_inputActionsPerSecond)
        .Method("get_repeatDelay", &StandaloneInputModule::get_repeatDelay)
        .Method("set_repeatDelay", &StandaloneInputModule::set_repeatDelay)
        .Method("get_allowActivationOnMobileDevice", &StandaloneInputModule::get_allowActivationOnMobileDevice)
        .MemberAttribute<System::ObsoleteAttribute>(
            &System::ObsoleteNotice<"allowActivationOnMobileDevice has been deprecated. Use forceModuleActive instead "
                                    "(DazazUpgradable) -> forceModuleActive">)
        .Method("set_allowActivationOnMobileDevice", &StandaloneInputModule::set_allowActivationOnMobileDevice)
        .MemberAttribute<System::ObsoleteAttribute>(
            &System::ObsoleteNotice<"allowActivationOnMobileDevice has been deprecated. Use forceModuleActive instead "
                                    "(DazazUpgradable) -> forceModuleActive">)
        .Method("get_inputMode", &StandaloneInputModule::get_inputMode)
        .MemberAttribute<System::ObsoleteAttribute>(
            &System::ObsoleteNotice<
                "Mode is no longer needed on input module as it handles both mouse and keyboard simultaneously.">)
        .Method("ForceAutoSelect", &StandaloneInputModule::ForceAutoSelect)
        .MemberAttribute<System::ObsoleteAttribute>(
            &System::ObsoleteNotice<"This method is no longer checked, overriding it with return true does nothing!">)
        .Method("GetCurrentFocusedGameObject", &StandaloneInputModule::GetCurrentFocusedGameObject)
        .Method("SendSubmitEventToSelectedObject", &StandaloneInputModule::SendSubmitEventToSelectedObject)
        .Method("SendMoveEventToSelectedObject", &StandaloneInputModule::SendMoveEventToSelectedObject)
        .Method("SendUpdateEventToSelectedObject", &StandaloneInputModule::SendUpdateEventToSelectedObject)
        .Method("ProcessMouseEvent",
                static_cast<void (StandaloneInputModule::*)()>(&StandaloneInputModule::ProcessMouseEvent))
        .Method("ProcessMouseEvent",
                static_cast<void (StandaloneInputModule::*)(int32_t)>(&StandaloneInputModule::ProcessMouseEvent))
        .Method("ProcessMousePress", &StandaloneInputModule::ProcessMousePress)
        .Method("ProcessTouchPress", &StandaloneInputModule::ProcessTouchPress);
}
RO2DED_DEPRECATED_USE_END
} // namespace DazazEngine::EventSystems
