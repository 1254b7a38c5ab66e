#include "managed/engine/UI/EventSystems/EventData.h"

#include <string>

#include "managed/engine/Camera.h"
#include "managed/engine/UI/EventSystems/BaseRaycaster.h"
#include "managed/engine/UI/EventSystems/EventSystem.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::EventSystems
{
namespace event_data_detail
{
std::string Text(System::Object* value)
{
    if (value == nullptr)
        return "Null";
    System::String* text = value->ToString();
    return text != nullptr ? text->ToUtf8() : std::string();
}
std::string Text(Vector2 value)
{
    return value.Vector2ToString()->ToUtf8();
}
std::string Text(Vector3 value)
{
    return value.Vector3ToString()->ToUtf8();
}
std::string Text(bool value)
{
    return value ? "True" : "False";
}
template <typename N> std::string Number(N value)
{
    return ro2ded::NullCheck(ro2ded::Box(value))->ToString()->ToUtf8();
}
} // namespace event_data_detail

bool RaycastResult::get_isValid() const
{
    return DazazEngine::Object::ObjectToBool(module) && DazazEngine::Object::ObjectToBool(m_GameObject);
}

System::String* RaycastResult::ToString() const
{
    using namespace event_data_detail;
    if (!get_isValid())
        return System::String::New("");
    BaseRaycaster* raycaster = module;
    std::string text = "Name: " + Text(m_GameObject) + "\n";
    text += "module: " + Text(raycaster) + "\n";
    text += "distance: " + Number(distance) + "\n";
    text += "index: " + Number(index) + "\n";
    text += "depth: " + Number(depth) + "\n";
    text += "worldNormal: " + Text(worldNormal) + "\n";
    text += "worldPosition: " + Text(worldPosition) + "\n";
    text += "screenPosition: " + Text(screenPosition) + "\n";
    text += "module.sortOrderPriority: " + Number(raycaster->get_sortOrderPriority()) + "\n";
    text += "module.renderOrderPriority: " + Number(raycaster->get_renderOrderPriority()) + "\n";
    text += "sortingLayer: " + Number(sortingLayer) + "\n";
    text += "sortingOrder: " + Number(sortingOrder);
    return System::String::New(text);
}

void RaycastResult::DefineClass(ro2ded::ClassBuilder<RaycastResult>& c)
{
    c.Name(DAZAZ_UI_ASSEMBLY, DAZAZ_EVENT_NAMESPACE, "RaycastResult")
        .Field("m_GameObject", &RaycastResult::m_GameObject, ro2ded::kFieldPrivate)
        .Field("module", &RaycastResult::module)
        .Field("distance", &RaycastResult::distance)
        .Field("index", &RaycastResult::index)
        .Field("depth", &RaycastResult::depth)
        .Field("sortingLayer", &RaycastResult::sortingLayer)
        .Field("sortingOrder", &RaycastResult::sortingOrder)
        .Field("worldPosition", &RaycastResult::worldPosition)
        .Field("worldNormal", &RaycastResult::worldNormal)
        .Field("screenPosition", &RaycastResult::screenPosition)
        .Method("get_gameObject", &RaycastResult::get_gameObject)
        .Method("set_gameObject", &RaycastResult::set_gameObject)
        .Method("get_isValid", &RaycastResult::get_isValid)
        .Method("Clear", &RaycastResult::Clear)
        .Override(System::Object::ToStringSlot, &RaycastResult::ToString);
}

void DefineClass(ro2ded::ClassBuilder<MoveDirection>& c)
{
    c.Name(DAZAZ_UI_ASSEMBLY, DAZAZ_EVENT_NAMESPACE, "MoveDirection")
        .Value("Left", MoveDirection::Left)
        .Value("Up", MoveDirection::Up)
        .Value("Right", MoveDirection::Right)
        .Value("Down", MoveDirection::Down)
        .Value("None", MoveDirection::None);
}

void AbstractEventData::DefineClass(ro2ded::ClassBuilder<AbstractEventData>& c)
{
    c.Name(DAZAZ_UI_ASSEMBLY, DAZAZ_EVENT_NAMESPACE, "AbstractEventData")
        .Abstract()
        .Field("m_Used", &AbstractEventData::m_Used, ro2ded::kFieldFamily)
        .Virtual("Reset", ResetSlot, &AbstractEventData::ResetImpl)
        .Virtual("Use", UseSlot, &AbstractEventData::UseImpl)
        .Virtual("get_used", get_usedSlot, &AbstractEventData::get_usedImpl);
}

void BaseEventData::set_selectedObject(GameObject* value)
{
    ro2ded::NullCheck(m_EventSystem)->SetSelectedGameObject(value, this);
}

void BaseEventData::DefineClass(ro2ded::ClassBuilder<BaseEventData>& c)
{
    c.Name(DAZAZ_UI_ASSEMBLY, DAZAZ_EVENT_NAMESPACE, "BaseEventData")
        .Parent<AbstractEventData>()
        .Field("m_EventSystem", &BaseEventData::m_EventSystem, ro2ded::kFieldPrivate | ro2ded::kFieldInitOnly)
        .Constructor<EventSystem*>()
        .Method("set_selectedObject", &BaseEventData::set_selectedObject);
}

void AxisEventData::DefineClass(ro2ded::ClassBuilder<AxisEventData>& c)
{
    c.Name(DAZAZ_UI_ASSEMBLY, DAZAZ_EVENT_NAMESPACE, "AxisEventData")
        .Parent<BaseEventData>()
        .Constructor<EventSystem*>()
        .Method("get_moveVector", &AxisEventData::get_moveVector)
        .Method("set_moveVector", &AxisEventData::set_moveVector)
        .Method("get_moveDir", &AxisEventData::get_moveDir)
        .Method("set_moveDir", &AxisEventData::set_moveDir);
}

PointerEventData::PointerEventData(EventSystem* eventSystem)
    : BaseEventData(eventSystem), hovered(ro2ded::New<System::Collections::Generic::List<GameObject*>>())
{
}

void PointerEventData::set_pointerPress(GameObject* value)
{
    if (DazazEngine::Object::ObjectEqual(m_PointerPress, value))
        return;
    lastPress = m_PointerPress;
    m_PointerPress = value;
}

Camera* PointerEventData::get_enterEventCamera() const
{
    BaseRaycaster* module = pointerCurrentRaycast.module;
    return DazazEngine::Object::ObjectToBool(module) ? module->get_eventCamera() : nullptr;
}

Camera* PointerEventData::get_pressEventCamera() const
{
    BaseRaycaster* module = pointerPressRaycast.module;
    return DazazEngine::Object::ObjectToBool(module) ? module->get_eventCamera() : nullptr;
}

System::String* PointerEventData::ToStringImpl()
{
    using namespace event_data_detail;
    std::string text = "<b>Position</b>: " + Text(position) + "\n";
    text += "<b>delta</b>: " + Text(delta) + "\n";
    text += "<b>eligibleForClick</b>: " + Text(eligibleForClick) + "\n";
    text += "<b>pointerEnter</b>: " + Text(pointerEnter) + "\n";
    text += "<b>pointerPress</b>: " + Text(m_PointerPress) + "\n";
    text += "<b>lastPointerPress</b>: " + Text(lastPress) + "\n";
    text += "<b>pointerDrag</b>: " + Text(pointerDrag) + "\n";
    text += "<b>Use Drag Threshold</b>: " + Text(useDragThreshold) + "\n";
    text += "<b>Current Raycast:</b>\n";
    text += pointerCurrentRaycast.ToString()->ToUtf8() + "\n";
    text += "<b>Press Raycast:</b>\n";
    text += pointerPressRaycast.ToString()->ToUtf8();
    return System::String::New(text);
}

void PointerEventData::DefineClass(ro2ded::ClassBuilder<PointerEventData>& c)
{
    c.Name(DAZAZ_UI_ASSEMBLY, DAZAZ_EVENT_NAMESPACE, "PointerEventData")
        .Parent<BaseEventData>()
        .Constructor<EventSystem*>()
        .Field("m_PointerPress", &PointerEventData::m_PointerPress, ro2ded::kFieldPrivate)
        .Field("hovered", &PointerEventData::hovered)
        .Method("get_pointerEnter", &PointerEventData::get_pointerEnter)
        .Method("set_pointerEnter", &PointerEventData::set_pointerEnter)
        .Method("get_lastPress", &PointerEventData::get_lastPress)
        .Method("get_rawPointerPress", &PointerEventData::get_rawPointerPress)
        .Method("set_rawPointerPress", &PointerEventData::set_rawPointerPress)
        .Method("get_pointerDrag", &PointerEventData::get_pointerDrag)
        .Method("set_pointerDrag", &PointerEventData::set_pointerDrag)
        .Method("get_pointerCurrentRaycast", &PointerEventData::get_pointerCurrentRaycast)
        .Method("set_pointerCurrentRaycast", &PointerEventData::set_pointerCurrentRaycast)
        .Method("get_pointerPressRaycast", &PointerEventData::get_pointerPressRaycast)
        .Method("set_pointerPressRaycast", &PointerEventData::set_pointerPressRaycast)
        .Method("get_pointerPress", &PointerEventData::get_pointerPress)
        .Method("set_pointerPress", &PointerEventData::set_pointerPress)
        .Method("IsPointerMoving", &PointerEventData::IsPointerMoving);
#define DAZAZ_REGISTER_POINTER_ACCESSORS(Type, Name)                                                                   \
    c.Method("get_" #Name, &PointerEventData::get_##Name).Method("set_" #Name, &PointerEventData::set_##Name);
    DAZAZ_POINTER_VALUE_FIELDS(DAZAZ_REGISTER_POINTER_ACCESSORS)
#undef DAZAZ_REGISTER_POINTER_ACCESSORS
    c.Method("get_enterEventCamera", &PointerEventData::get_enterEventCamera)
        .Method("get_pressEventCamera", &PointerEventData::get_pressEventCamera)
        .Override(System::Object::ToStringSlot, &PointerEventData::ToStringImpl);
}

void DefineClass(ro2ded::ClassBuilder<PointerEventData::InputButton>& c)
{
    c.NestedIn<PointerEventData>("InputButton")
        .Value("Left", PointerEventData::InputButton::Left)
        .Value("Right", PointerEventData::InputButton::Right)
        .Value("Middle", PointerEventData::InputButton::Middle);
}

void DefineClass(ro2ded::ClassBuilder<PointerEventData::FramePressState>& c)
{
    c.NestedIn<PointerEventData>("FramePressState")
        .Value("Pressed", PointerEventData::FramePressState::Pressed)
        .Value("Released", PointerEventData::FramePressState::Released)
        .Value("PressedAndReleased", PointerEventData::FramePressState::PressedAndReleased)
        .Value("NotChanged", PointerEventData::FramePressState::NotChanged);
}
} // namespace DazazEngine::EventSystems
