/*
 * Turns raw touch and mouse input into PointerEventData records and runs the hover and drag steps
 * on them. GetPointerData finds or creates the record for a pointer id in m_PointerData, and the
 * touch and mouse getters then fill it with position, delta and the first raycast hit. The mouse
 * path raycasts once for the left button, copies the result to the right and middle records, and
 * stores all three in the shared m_MouseState. ProcessMoveImpl and ProcessDragImpl work on a
 * filled record, and dragging relies on press fields that were set earlier. Records live across
 * frames until RemovePointerData or ClearSelection drops them, which is what makes deltas and drag
 * state possible.
 */
#include "managed/engine/UI/EventSystems/PointerInputModule.h"

#include <string>

#include "managed/engine/Screen.h"
#include "managed/engine/UI/EventSystems/EventSystem.h"
#include "managed/engine/UI/EventSystems/ExecuteEvents.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::EventSystems
{
// Registers the class as nested in PointerInputModule, with each string giving the registered name
// of the member beside it. A renamed C++ member can keep its string, but changing the string
// changes the registered name.
void PointerInputModule::MouseButtonEventData::DefineClass(ro2ded::ClassBuilder<MouseButtonEventData>& c)
{
    c.NestedIn<PointerInputModule>("MouseButtonEventData")
        .Field("buttonState", &MouseButtonEventData::buttonState)
        .Field("buttonData", &MouseButtonEventData::buttonData)
        .Method("PressedThisFrame", &MouseButtonEventData::PressedThisFrame)
        .Method("ReleasedThisFrame", &MouseButtonEventData::ReleasedThisFrame);
}

// The two fields are registered as private, so the four accessor methods are the public way to
// reach them.
void PointerInputModule::ButtonState::DefineClass(ro2ded::ClassBuilder<ButtonState>& c)
{
    c.NestedIn<PointerInputModule>("ButtonState")
        .Field("m_Button", &ButtonState::m_Button, ro2ded::kFieldPrivate)
        .Field("m_EventData", &ButtonState::m_EventData, ro2ded::kFieldPrivate)
        .Method("get_eventData", &ButtonState::get_eventData)
        .Method("set_eventData", &ButtonState::set_eventData)
        .Method("get_button", &ButtonState::get_button)
        .Method("set_button", &ButtonState::set_button);
}

// The list starts empty; GetButtonState adds an entry the first time a button is asked for.
PointerInputModule::MouseState::MouseState()
    : m_TrackedButtons(ro2ded::New<System::Collections::Generic::List<ButtonState*>>())
{
}

// Searches the list in order and adds an entry if the button has none, so the result is not null
// and a button has at most one entry when entries come from here. Asking for Left, Right and
// Middle grows the list to three, and later calls for them reuse those entries.
PointerInputModule::ButtonState* PointerInputModule::MouseState::GetButtonState(PointerEventData::InputButton button)
{
    for (int32_t i = 0; i < m_TrackedButtons->get_Count(); ++i)
    {
        ButtonState* tracked = m_TrackedButtons->get_Item(i);
        if (tracked->m_Button == button)
            return tracked;
    }
    ButtonState* created = ro2ded::New<ButtonState>();
    created->m_Button = button;
    // A new ButtonState has a null m_EventData, and SetButtonState writes straight through that
    // pointer, so it has to be filled before the entry is handed out.
    created->m_EventData = ro2ded::New<MouseButtonEventData>();
    m_TrackedButtons->Add(created);
    return created;
}

// Overwrites the button's entry in place. The record pointer itself is stored, so later changes to
// the record show through buttonData as well.
void PointerInputModule::MouseState::SetButtonState(PointerEventData::InputButton button,
                                                    PointerEventData::FramePressState stateForMouseButton,
                                                    PointerEventData* data)
{
    ButtonState* tracked = GetButtonState(button);
    tracked->m_EventData->buttonState = stateForMouseButton;
    tracked->m_EventData->buttonData = data;
}

// GetButtonState returns a ButtonState and SetButtonState takes the button's state and record, so
// both depend on the nested classes registered above.
void PointerInputModule::MouseState::DefineClass(ro2ded::ClassBuilder<MouseState>& c)
{
    c.NestedIn<PointerInputModule>("MouseState")
        .Field("m_TrackedButtons", &MouseState::m_TrackedButtons, ro2ded::kFieldPrivate)
        .Method("GetButtonState", &MouseState::GetButtonState)
        .Method("SetButtonState", &MouseState::SetButtonState);
}

// Both objects are made once per module and then reused, so the records and button entries persist
// from frame to frame.
PointerInputModule::PointerInputModule()
    : m_PointerData(ro2ded::New<PointerMap>()), m_MouseState(ro2ded::New<MouseState>())
{
}

// Returns true only when a new record was made. An existing record gives false with data set, so a
// caller that wants to know whether anything was found must look at data, not at the result.
bool PointerInputModule::GetPointerData(int32_t id, PointerEventData*& data, bool create)
{
    if (m_PointerData->TryGetValue(id, data))
        return false;
    if (!create)
    {
        // Sets the out parameter explicitly, because GetLastPointerEventData passes it on as its
        // answer and its callers test it for null.
        data = nullptr;
        return false;
    }
    data = ro2ded::New<PointerEventData>(get_eventSystem());
    // The id in the record must match its key in the map, since RemovePointerData uses pointerId
    // to find the entry.
    data->pointerId = id;
    m_PointerData->Add(id, data);
    return true;
}

// Removes by the record's pointerId, not by comparing pointers. The next GetPointerData call with
// create set then makes a fresh record for that id.
void PointerInputModule::RemovePointerData(PointerEventData* data)
{
    m_PointerData->Remove(ro2ded::NullCheck(data)->pointerId);
}

// Fills the record of one touch and reports through the out flags whether the touch began or
// ended. A touch seen for the first time counts as pressed whatever its phase, so one that is
// first seen in phase 3 is both pressed and released in the same call.
PointerEventData* PointerInputModule::GetTouchPointerEventData(Touch input, bool& pressed, bool& released)
{
    PointerEventData* pointerData = nullptr;
    const bool created = GetPointerData(input.touchId, pointerData, true);
    // The delta below is measured from the position the record already holds, so Reset has to
    // leave that position in place.
    pointerData->Reset();
    // Phases: 0 began, 3 ended, 4 cancelled.
    pressed = created || input.phase == 0;
    // A cancelled touch is reported as released too, so press and drag state still gets wound up.
    released = input.phase == 4 || input.phase == 3;
    if (created)
        pointerData->position = input.position;
    // A press starts with no movement, even if the record holds an older position. Otherwise the
    // delta is new minus old: from (100, 200) to (110, 195) it is (10, -5). That is why position
    // is overwritten only afterwards.
    if (pressed)
        pointerData->delta = Vector2{0.0f, 0.0f};
    else
        pointerData->delta =
            Vector2{input.position.x - pointerData->position.x, input.position.y - pointerData->position.y};
    pointerData->position = input.position;
    pointerData->button = PointerEventData::InputButton::Left;
    // The raycast takes the record as its input, so position must be current before this call.
    ro2ded::NullCheck(get_eventSystem())->RaycastAll(pointerData, m_RaycastResultCache);
    pointerData->pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
    // The cache is shared by every pointer of this module, so it is emptied once the first hit has
    // been taken out.
    m_RaycastResultCache->Clear();
    return pointerData;
}

// Copies only what the mouse buttons have in common: position, movement, scroll, hit and hover
// target. Button, pointer id, press target, click count and drag state are left alone, since each
// button keeps its own.
void PointerInputModule::CopyFromTo(PointerEventData* from, PointerEventData* to)
{
    // Managed code may pass null: that raises, as any member access would.
    ro2ded::NullCheck(from);
    ro2ded::NullCheck(to)->position = from->position;
    to->delta = from->delta;
    to->scrollDelta = from->scrollDelta;
    to->pointerCurrentRaycast = from->pointerCurrentRaycast;
    to->pointerEnter = from->pointerEnter;
}

// The combined case is tested first; otherwise a button that went down and up within one frame
// would be reported as Pressed and its release would be lost.
PointerEventData::FramePressState PointerInputModule::StateForMouseButton(int32_t buttonId)
{
    const bool pressed = get_input()->GetMouseButtonDown(buttonId);
    const bool released = get_input()->GetMouseButtonUp(buttonId);
    if (pressed && released)
        return PointerEventData::FramePressState::PressedAndReleased;
    if (pressed)
        return PointerEventData::FramePressState::Pressed;
    if (released)
        return PointerEventData::FramePressState::Released;
    return PointerEventData::FramePressState::NotChanged;
}

// Refreshes the records of all three mouse buttons and returns the module's one MouseState. The
// next call overwrites the same object, so its contents describe a single frame. The id argument
// is not used here.
PointerInputModule::MouseState* PointerInputModule::GetMousePointerEventDataImpl(int32_t)
{
    PointerEventData* leftData = nullptr;
    const bool created = GetPointerData(kMouseLeftId, leftData, true);
    leftData->Reset();
    // A new record has no earlier mouse position, so it gets the current one and the first delta
    // comes out as zero while the cursor is not locked.
    if (created)
        leftData->position = get_input()->get_mousePosition();
    Vector2 pos = get_input()->get_mousePosition();
    if (Cursor::get_lockState() == CursorLockMode::Locked)
    {
        // A locked cursor points at nothing on screen, so the position is moved outside it and
        // movement is reported as zero.
        leftData->position = Vector2{-1.0f, -1.0f};
        leftData->delta = Vector2{0.0f, 0.0f};
    }
    else
    {
        // The delta needs the old position, so it is computed before position is replaced.
        leftData->delta = Vector2{pos.x - leftData->position.x, pos.y - leftData->position.y};
        leftData->position = pos;
    }
    leftData->scrollDelta = get_input()->get_mouseScrollDelta();
    leftData->button = PointerEventData::InputButton::Left;
    ro2ded::NullCheck(get_eventSystem())->RaycastAll(leftData, m_RaycastResultCache);
    leftData->pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
    m_RaycastResultCache->Clear();

    PointerEventData* rightData = nullptr;
    GetPointerData(kMouseRightId, rightData, true);
    // The right and middle buttons reuse the left button's hit instead of raycasting again.
    // CopyFromTo does not copy the button, so it is set separately after the copy.
    CopyFromTo(leftData, rightData);
    rightData->button = PointerEventData::InputButton::Right;
    PointerEventData* middleData = nullptr;
    GetPointerData(kMouseMiddleId, middleData, true);
    CopyFromTo(leftData, middleData);
    middleData->button = PointerEventData::InputButton::Middle;

    // Mouse button numbers 0, 1 and 2 are left, right and middle. The states are stored last, when
    // all three records are complete.
    m_MouseState->SetButtonState(PointerEventData::InputButton::Left, StateForMouseButton(0), leftData);
    m_MouseState->SetButtonState(PointerEventData::InputButton::Right, StateForMouseButton(1), rightData);
    m_MouseState->SetButtonState(PointerEventData::InputButton::Middle, StateForMouseButton(2), middleData);
    return m_MouseState;
}

// Looks up without creating, so asking about an unknown id gives null and leaves the map
// unchanged.
PointerEventData* PointerInputModule::GetLastPointerEventData(int32_t id)
{
    PointerEventData* data = nullptr;
    GetPointerData(id, data, false);
    return data;
}

// Compares squared lengths, which avoids a square root. With a threshold of 10, a move of (6, 8)
// gives 36 + 64 = 100 and starts the drag, while (6, 7) gives 85 and does not. Without the
// threshold, a drag starts at once.
bool PointerInputModule::ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold)
{
    if (!useDragThreshold)
        return true;
    const float dx = pressPos.x - currentPos.x;
    const float dy = pressPos.y - currentPos.y;
    return dx * dx + dy * dy >= threshold * threshold;
}

// With a locked cursor the hover target is null, so the pointer leaves whatever it was over even
// if the raycast found something.
void PointerInputModule::ProcessMoveImpl(PointerEventData* pointerEvent)
{
    GameObject* target = Cursor::get_lockState() == CursorLockMode::Locked
                             ? nullptr
                             : ro2ded::NullCheck(pointerEvent)->pointerCurrentRaycast.m_GameObject;
    HandlePointerExitAndEnter(pointerEvent, target);
}

// Does nothing unless the pointer moved, the cursor is free and the press found a drag target. The
// frame that crosses the threshold sends both the begin event and the first drag event.
void PointerInputModule::ProcessDragImpl(PointerEventData* pointerEvent)
{
    using DazazEngine::Object;
    if (!ro2ded::NullCheck(pointerEvent)->IsPointerMoving() || Cursor::get_lockState() == CursorLockMode::Locked ||
        !Object::ObjectToBool(pointerEvent->pointerDrag))
        return;
    if (!pointerEvent->dragging &&
        ShouldStartDrag(pointerEvent->pressPosition, pointerEvent->position,
                        float(ro2ded::NullCheck(get_eventSystem())->get_pixelDragThreshold()),
                        pointerEvent->useDragThreshold))
    {
        // The begin handler runs while dragging is still false; the flag is set straight
        // afterwards so that it is sent only once per drag.
        ExecuteEvents::Execute(pointerEvent->pointerDrag, pointerEvent, ExecuteEvents::get_beginDragHandler());
        pointerEvent->dragging = true;
    }
    if (pointerEvent->dragging)
    {
        // Dragging away from the pressed object ends the press: no click.
        if (!Object::ObjectEqual(pointerEvent->m_PointerPress, pointerEvent->pointerDrag))
        {
            // The pointer-up event has to go out before m_PointerPress is cleared, as that field
            // names its receiver. With the press cleared, the comparison on later frames finds
            // nothing left to cancel.
            ExecuteEvents::Execute(pointerEvent->m_PointerPress, pointerEvent, ExecuteEvents::get_pointerUpHandler());
            pointerEvent->eligibleForClick = false;
            pointerEvent->set_pointerPress(nullptr);
            pointerEvent->rawPointerPress = nullptr;
        }
        ExecuteEvents::Execute(pointerEvent->pointerDrag, pointerEvent, ExecuteEvents::get_dragHandler());
    }
}

// Answers from the hover target stored in the record, without a new raycast, so the result is as
// recent as the last pointer processing. An id with no record gives false.
bool PointerInputModule::IsPointerOverGameObjectImpl(int32_t pointerId)
{
    PointerEventData* last = GetLastPointerEventData(pointerId);
    return last != nullptr && DazazEngine::Object::ObjectToBool(last->pointerEnter);
}

// Each pointer first leaves its hover target, and only then are the records dropped, because the
// exit step needs them. The next input makes new records.
void PointerInputModule::ClearSelection()
{
    BaseEventData* baseEventData = GetBaseEventData();
    for (auto entry : *m_PointerData)
        HandlePointerExitAndEnter(entry.get_Value(), nullptr);
    m_PointerData->Clear();
    ro2ded::NullCheck(get_eventSystem())->SetSelectedGameObject(nullptr, baseEventData);
}

// Keeps the selection when the select handler found for currentOverGo is the object already
// selected. In other cases it clears the selection; selecting a new object is left to others.
void PointerInputModule::DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData* pointerEvent)
{
    GameObject* selectHandlerGO = ExecuteEvents::FindHandlerObject<ISelectHandler>(currentOverGo);
    EventSystem* events = ro2ded::NullCheck(get_eventSystem());
    if (!DazazEngine::Object::ObjectEqual(selectHandlerGO, events->get_currentSelectedGameObject()))
        events->SetSelectedGameObject(nullptr, pointerEvent);
}

// Builds a text with the module's class name and one block per record, skipping entries whose
// record is null.
System::String* PointerInputModule::ToStringImpl()
{
    std::string text = "<b>Pointer Input Module of type: </b>" +
                       std::string(ro2ded::GetClassFullName(ro2ded::GetObjectClass(this))) + "\n";
    for (auto entry : *m_PointerData)
    {
        if (entry.get_Value() == nullptr)
            continue;
        text += "<B>Pointer:</b> " + std::to_string(entry.get_Key()) + "\n";
        text += entry.get_Value()->ToString()->ToUtf8() + "\n";
    }
    return System::String::New(text);
}

// Both GetMousePointerEventData overloads are registered under one name, and their separate slots
// tell them apart. The class is abstract, so a derived module supplies the processing that calls
// these methods.
void PointerInputModule::DefineClass(ro2ded::ClassBuilder<PointerInputModule>& c)
{
    c.Name(DAZAZ_UI_ASSEMBLY, DAZAZ_EVENT_NAMESPACE, "PointerInputModule")
        .Parent<BaseInputModule>()
        .Abstract()
        .Field("m_PointerData", &PointerInputModule::m_PointerData, ro2ded::kFieldFamily)
        .Field("m_MouseState", &PointerInputModule::m_MouseState, ro2ded::kFieldPrivate)
        .Virtual("GetMousePointerEventData", GetMousePointerEventDataSlot,
                 &PointerInputModule::GetMousePointerEventDataDefaultImpl)
        .Virtual("GetMousePointerEventData", GetMousePointerEventDataIdSlot,
                 &PointerInputModule::GetMousePointerEventDataImpl)
        .Virtual("ProcessMove", ProcessMoveSlot, &PointerInputModule::ProcessMoveImpl)
        .Virtual("ProcessDrag", ProcessDragSlot, &PointerInputModule::ProcessDragImpl)
        .Override(BaseInputModule::IsPointerOverGameObjectSlot, &PointerInputModule::IsPointerOverGameObjectImpl)
        .Override(System::Object::ToStringSlot, &PointerInputModule::ToStringImpl)
        .Method("GetPointerData", &PointerInputModule::GetPointerData)
        .Method("RemovePointerData", &PointerInputModule::RemovePointerData)
        .Method("GetTouchPointerEventData", &PointerInputModule::GetTouchPointerEventData)
        .Method("CopyFromTo", &PointerInputModule::CopyFromTo)
        .Method("StateForMouseButton", &PointerInputModule::StateForMouseButton)
        .Method("GetLastPointerEventData", &PointerInputModule::GetLastPointerEventData)
        .Method("ShouldStartDrag", &PointerInputModule::ShouldStartDrag)
        .Method("ClearSelection", &PointerInputModule::ClearSelection)
        .Method("DeselectIfSelectionChanged", &PointerInputModule::DeselectIfSelectionChanged);
}
} // namespace DazazEngine::EventSystems
