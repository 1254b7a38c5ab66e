#include "managed/engine/UI/EventSystems/BaseRaycaster.h"

#include <string>

#include "managed/engine/Camera.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/ObsoleteAttribute.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::EventSystems
{
void BaseRaycaster::OnEnableImpl()
{
    NoMessage();
    RaycasterManager::AddRaycaster(this);
}

void BaseRaycaster::OnDisableImpl()
{
    RaycasterManager::RemoveRaycasters(this);
    NoMessage();
}

System::String* BaseRaycaster::ToStringImpl()
{
    auto text = [](System::Object* value) -> std::string
    { return value != nullptr ? value->ToString()->ToUtf8() : std::string("Null"); };
    std::string result = "Name: " + text(get_gameObject()) + "\n";
    result += "eventCamera: " + text(get_eventCamera()) + "\n";
    result += "sortOrderPriority: " + std::to_string(get_sortOrderPriority()) + "\n";
    result += "renderOrderPriority: " + std::to_string(get_renderOrderPriority());
    return System::String::New(result);
}

void BaseRaycaster::DefineClass(ro2ded::ClassBuilder<BaseRaycaster>& c)
{
    c.Name(DAZAZ_UI_ASSEMBLY, DAZAZ_EVENT_NAMESPACE, "BaseRaycaster")
        .Parent<UIBehaviour>()
        .Abstract()
        .AbstractMethod("Raycast", RaycastSlot)
        .AbstractMethod("get_eventCamera", get_eventCameraSlot)
        .Virtual("get_priority", get_prioritySlot, &BaseRaycaster::get_priorityImpl)
        .MemberAttribute<System::ObsoleteAttribute>(
            &System::ObsoleteNotice<"Please use sortOrderPriority and renderOrderPriority">)
        .Virtual("get_sortOrderPriority", get_sortOrderPrioritySlot, &BaseRaycaster::get_sortOrderPriorityImpl)
        .Virtual("get_renderOrderPriority", get_renderOrderPrioritySlot, &BaseRaycaster::get_renderOrderPriorityImpl)
        .Override(UIBehaviour::OnEnableSlot, &BaseRaycaster::OnEnableImpl)
        .Override(UIBehaviour::OnDisableSlot, &BaseRaycaster::OnDisableImpl)
        .Override(System::Object::ToStringSlot, &BaseRaycaster::ToStringImpl);
}

System::Collections::Generic::List<BaseRaycaster*>* RaycasterManager::s_Raycasters = nullptr;

System::Collections::Generic::List<BaseRaycaster*>* RaycasterManager::GetRaycasters()
{
    if (s_Raycasters == nullptr)
        s_Raycasters = ro2ded::New<System::Collections::Generic::List<BaseRaycaster*>>();
    return s_Raycasters;
}

void RaycasterManager::AddRaycaster(BaseRaycaster* baseRaycaster)
{
    System::Collections::Generic::List<BaseRaycaster*>* raycasters = GetRaycasters();
    if (!raycasters->Contains(baseRaycaster))
        raycasters->Add(baseRaycaster);
}

void RaycasterManager::RemoveRaycasters(BaseRaycaster* baseRaycaster)
{
    GetRaycasters()->Remove(baseRaycaster);
}

void RaycasterManager::DefineClass(ro2ded::ClassBuilder<RaycasterManager>& c)
{
    c.Name(DAZAZ_UI_ASSEMBLY, DAZAZ_EVENT_NAMESPACE, "RaycasterManager")
        .Abstract()
        .Sealed()
        .StaticField("s_Raycasters", &RaycasterManager::s_Raycasters, ro2ded::kFieldPrivate)
        .Method("AddRaycaster", &RaycasterManager::AddRaycaster)
        .Method("RemoveRaycasters", &RaycasterManager::RemoveRaycasters)
        .Method("GetRaycasters", &RaycasterManager::GetRaycasters);
}
} // namespace DazazEngine::EventSystems
