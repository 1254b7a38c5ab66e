/*
 * Drives the UI from touches, or from the left mouse button played as one touch when the input
 * reports no touch support. UseFakeInput makes that choice afresh in activation, processing and
 * the debug text. UpdateModuleImpl keeps the last two mouse positions and ShouldActivateModuleImpl
 * reads their difference, so the update has to run first for movement to be seen. Both paths meet
 * in ProcessTouchPress, which gives real and faked touches the same press and release steps.
 */
#include "managed/engine/UI/EventSystems/TouchInputModule.h"

#include <string>

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/SerializationAttributes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::EventSystems
{
void TouchInputModule::UpdateModuleImpl()
{
    // The old position must be saved before the new one is read; the other way round both would be
    // equal and movement would never show.
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = get_input()->get_mousePosition();
}

bool TouchInputModule::ShouldActivateModuleImpl()
{
    if (!BaseInputModule::ShouldActivateModuleImpl())
        return false;
    // The forced flag comes after the base test, so it cannot activate a module that the base
    // class turns down.
    if (m_ForceModuleActive)
        return true;
    if (UseFakeInput())
    {
        // The squared distance is enough to tell any movement: from (10, 10) to (13, 14) it is 9 +
        // 16 = 25, which is above 0.
        const float dx = m_MousePosition.x - m_LastMousePosition.x;
        const float dy = m_MousePosition.y - m_LastMousePosition.y;
        return get_input()->GetMouseButtonDown(0) || dx * dx + dy * dy > 0.0f;
    }
    return get_input()->get_touchCount() > 0;
}

void TouchInputModule::ProcessImpl()
{
    if (UseFakeInput())
        FakeTouches();
    else
        ProcessTouchEvents();
}

void TouchInputModule::FakeTouches()
{
    MouseButtonEventData* left =
        GetMousePointerEventData(0)->GetButtonState(PointerEventData::InputButton::Left)->get_eventData();
    PointerEventData* pointer = left->buttonData;
    // On the frame of the press the movement that led up to it is dropped, so the faked touch
    // starts at rest like a finger put down.
    if (left->PressedThisFrame())
        pointer->delta = Vector2{0.0f, 0.0f};
    // Press and release are both passed on every frame, also when neither happened; the move and
    // drag below follow the press.
    ProcessTouchPress(pointer, left->PressedThisFrame(), left->ReleasedThisFrame());
    // Hover is only tracked while the button is held.
    if (get_input()->GetMouseButton(0))
    {
        ProcessMove(pointer);
        ProcessDrag(pointer);
    }
}

System::String* TouchInputModule::ToStringImpl()
{
    std::string text = UseFakeInput() ? "Input: Faked from the mouse\n" : "Input: Touch\n";
    if (UseFakeInput())
    {
        // The left button may have no pointer data yet; the text then ends after its first line.
        PointerEventData* pointer = GetLastPointerEventData(kMouseLeftId);
        if (pointer != nullptr)
            text += pointer->ToString()->ToUtf8();
    }
    else
    {
        for (auto entry : *m_PointerData)
            text += "Pointer " + std::to_string(entry.get_Key()) + ": " +
                    (entry.get_Value() != nullptr ? entry.get_Value()->ToString()->ToUtf8() : std::string("Null")) +
                    "\n";
    }
    return System::String::New(text);
}

void TouchInputModule::DefineClass(ro2ded::ClassBuilder<TouchInputModule>& c)
{
    // The former name lets data saved under "m_AllowActivationOnStandalone" load into
    // m_ForceModuleActive, the same field that both pairs of accessors use.
    c.Name(DAZAZ_UI_ASSEMBLY, DAZAZ_EVENT_NAMESPACE, "TouchInputModule")
        .Parent<PointerInputModule>()
        .Attribute<ComponentMenuAttribute>(
            []() -> Ro2DedObject*
            { return ro2ded::New<ComponentMenuAttribute>(System::String::New("Event/Touch Input Module")); })
        .Field("m_LastMousePosition", &TouchInputModule::m_LastMousePosition, ro2ded::kFieldPrivate)
        .Field("m_MousePosition", &TouchInputModule::m_MousePosition, ro2ded::kFieldPrivate)
        .Field("m_ForceModuleActive", &TouchInputModule::m_ForceModuleActive, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<Serialization::FormerlySerializedAsAttribute>(
            &Serialization::FormerName<"m_AllowActivationOnStandalone">)
        .Override(BaseInputModule::UpdateModuleSlot, &TouchInputModule::UpdateModuleImpl)
        .Override(BaseInputModule::IsModuleSupportedSlot, &TouchInputModule::IsModuleSupportedImpl)
        .Override(BaseInputModule::ShouldActivateModuleSlot, &TouchInputModule::ShouldActivateModuleImpl)
        .Override(BaseInputModule::ProcessSlot, &TouchInputModule::ProcessImpl)
        .Override(BaseInputModule::DeactivateModuleSlot, &TouchInputModule::DeactivateModuleImpl)
        .Override(System::Object::ToStringSlot, &TouchInputModule::ToStringImpl)
        .Method("get_forceModuleActive", &TouchInputModule::get_forceModuleActive)
        .Method("set_forceModuleActive", &TouchInputModule::set_forceModuleActive)
        .Method("get_allowActivationOnStandalone", &TouchInputModule::get_allowActivationOnStandalone)
        .Method("set_allowActivationOnStandalone", &TouchInputModule::set_allowActivationOnStandalone)
        .Method("UseFakeInput", &TouchInputModule::UseFakeInput);
}
} // namespace DazazEngine::EventSystems
