/*
 * Drives UI input from whichever event system is current: each Update ticks the collected input
 * modules, chooses the active one and lets it process input. UpdateModules rebuilds the module
 * list, and ChangeEventModule pairs deactivation with activation when the choice changes.
 * Selection changes pass through SetSelectedGameObject, which sends deselect and select events
 * under a re-entrancy guard. RaycastAll offers one result list to the active raycasters and sorts
 * it with RaycastComparer. Enabling and disabling maintain the shared s_Current pointer, which
 * decides whose Update does anything.
 */
#include "managed/engine/UI/EventSystems/EventSystem.h"

#include <cmath>
#include <string>

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Debug.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/SortingLayer.h"
#include "managed/engine/UI/EventSystems/ExecuteEvents.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/ObsoleteAttribute.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::EventSystems
{
namespace event_system_detail
{
// Compares instead of subtracting, because a difference can overflow: for a = -2147483648 and b =
// 1 this gives -1, while a - b does not fit in int32_t.
int32_t CompareInts(int32_t a, int32_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// NaN orders before every number and equals NaN.
int32_t CompareFloats(float a, float b)
{
    const bool aNaN = std::isnan(a);
    const bool bNaN = std::isnan(b);
    // Without this branch a NaN would fail both tests below and compare equal to every number.
    // Then 1 would equal NaN and NaN would equal 2 while 1 is less than 2, an inconsistent order
    // that a sort cannot rely on.
    if (aNaN || bNaN)
        return aNaN == bNaN ? 0 : (aNaN ? -1 : 1);
    return a < b ? -1 : (a > b ? 1 : 0);
}
} // namespace event_system_detail

// Shared by all event systems. Enabling fills it when it is null or destroyed, disabling clears it
// if it points at the disabled system, and set_current replaces it at any time.
EventSystem* EventSystem::s_Current = nullptr;

// The list exists from construction on, so Update can loop over it before UpdateModules has ever
// run.
EventSystem::EventSystem() : m_SystemInputModules(ro2ded::New<ModuleList>()) {}

// Created on the first call and then reused, so callers share one record, and whatever a handler
// leaves in it is still there at the next use.
BaseEventData* EventSystem::get_baseEventDataCache()
{
    if (m_DummyData == nullptr)
        m_DummyData = ro2ded::New<BaseEventData>(this);
    return m_DummyData;
}

// Update works from this snapshot and does not collect modules itself, so a module that becomes
// active later is not considered until this runs again.
void EventSystem::UpdateModules()
{
    m_SystemInputModules->Clear();
    GetComponents<BaseInputModule>(m_SystemInputModules);
    // Walks backwards so that RemoveAt shifts only entries already checked. With A, B, C and B
    // inactive, removing index 1 moves C there, and the loop goes on to index 0 without skipping
    // anything.
    for (int32_t i = m_SystemInputModules->get_Count() - 1; i >= 0; --i)
    {
        BaseInputModule* module = m_SystemInputModules->get_Item(i);
        if (!DazazEngine::Object::ObjectToBool(module) || !module->IsActive())
            m_SystemInputModules->RemoveAt(i);
    }
}

// Sends deselect to the old object, stores the new one, then sends select to it, passing the same
// event record to both. A null argument clears the selection. A nested call made by a handler
// during these events is logged and dropped, so the outer change always completes as requested.
void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData* pointer)
{
    if (m_SelectionGuard)
    {
        // Null needs its own text here, because ToString cannot be called through a null pointer.
        std::string name = selected != nullptr ? selected->ToString()->ToUtf8() : std::string("Null");
        Debug::DebugLogError(
            System::String::New("Attempting to select " + name + " while already selecting an object."));
        return;
    }
    // Raised before any event goes out, since the handlers may call back into this method.
    // get_alreadySelecting lets them find out beforehand.
    m_SelectionGuard = true;
    if (DazazEngine::Object::ObjectEqual(selected, m_CurrentSelected))
    {
        // Selecting the object that is already selected sends no events, but the guard must still
        // be lowered, or every later selection would be refused.
        m_SelectionGuard = false;
        return;
    }
    ExecuteEvents::Execute(m_CurrentSelected, pointer, ExecuteEvents::get_deselectHandler());
    // Stored between the two events: a deselect handler still reads the old object from
    // get_currentSelectedGameObject, while a select handler reads the new one.
    m_CurrentSelected = selected;
    ExecuteEvents::Execute(m_CurrentSelected, pointer, ExecuteEvents::get_selectHandler());
    m_SelectionGuard = false;
}

// A negative result puts lhs first. Keys are tried in turn and the first that differs decides:
// camera depth, sort priority and render priority when the modules differ, then sorting layer,
// sorting order, depth, distance and index. Higher values come first for all of them except
// distance and index, where lower values do.
int32_t EventSystem::RaycastComparer(RaycastResult lhs, RaycastResult rhs)
{
    using namespace event_system_detail;
    using DazazEngine::Object;
    if (!Object::ObjectEqual(lhs.module, rhs.module))
    {
        // These checks also cover the plain uses of both modules further down in this block.
        Camera* lhsCamera = ro2ded::NullCheck(lhs.module)->get_eventCamera();
        Camera* rhsCamera = ro2ded::NullCheck(rhs.module)->get_eventCamera();
        // Cameras decide only when both exist and their depths differ. With depth 1 for lhs and 0
        // for rhs the result is -1, so lhs comes first. Otherwise the module priorities are tried
        // next.
        if (Object::ObjectToBool(lhsCamera) && Object::ObjectToBool(rhsCamera) &&
            lhsCamera->get_depth() != rhsCamera->get_depth())
            return lhsCamera->get_depth() < rhsCamera->get_depth() ? 1 : -1;
        if (lhs.module->get_sortOrderPriority() != rhs.module->get_sortOrderPriority())
            return CompareInts(rhs.module->get_sortOrderPriority(), lhs.module->get_sortOrderPriority());
        if (lhs.module->get_renderOrderPriority() != rhs.module->get_renderOrderPriority())
            return CompareInts(rhs.module->get_renderOrderPriority(), lhs.module->get_renderOrderPriority());
    }
    // Layer IDs only tell whether the layers differ. The ranking comes from the values looked up
    // for them.
    if (lhs.sortingLayer != rhs.sortingLayer)
        return CompareInts(SortingLayer::GetLayerValueFromID(rhs.sortingLayer),
                           SortingLayer::GetLayerValueFromID(lhs.sortingLayer));
    // The arguments are swapped to sort in descending order: lhs 5 against rhs 2 calls
    // CompareInts(2, 5), which gives -1 and puts lhs first.
    if (lhs.sortingOrder != rhs.sortingOrder)
        return CompareInts(rhs.sortingOrder, lhs.sortingOrder);
    if (lhs.depth != rhs.depth)
        return CompareInts(rhs.depth, lhs.depth);
    // Not swapped, so the nearer hit wins: 1.5 sorts before 3. A NaN distance sorts before any
    // number, and two NaN distances fall through to the index.
    if (CompareFloats(lhs.distance, rhs.distance) != 0)
        return CompareFloats(lhs.distance, rhs.distance);
    return CompareFloats(lhs.index, rhs.index);
}

// Reuses the caller's list and clears it first, so hits from an earlier call are lost. A null list
// fails the check before any raycaster runs.
void EventSystem::RaycastAll(PointerEventData* eventData, ResultList* raycastResults)
{
    ro2ded::NullCheck(raycastResults)->Clear();
    System::Collections::Generic::List<BaseRaycaster*>* raycasters = RaycasterManager::GetRaycasters();
    for (int32_t i = 0; i < raycasters->get_Count(); ++i)
    {
        BaseRaycaster* raycaster = raycasters->get_Item(i);
        // Null or destroyed raycasters are skipped before IsActive is called on them.
        if (!DazazEngine::Object::ObjectToBool(raycaster))
            continue;
        if (raycaster->IsActive())
            raycaster->Raycast(eventData, raycastResults);
    }
    // Built on the first call and kept for later ones, so a raycast does not create a new delegate
    // each time.
    static System::Comparison<RaycastResult>* comparer =
        System::Comparison<RaycastResult>::Create(&EventSystem::RaycastComparer);
    raycastResults->Sort(comparer);
}

// The answer comes from the current input module. Without a live one no pointer counts as being
// over an object.
bool EventSystem::IsPointerOverGameObject(int32_t pointerId)
{
    if (!DazazEngine::Object::ObjectToBool(m_CurrentInputModule))
        return false;
    return m_CurrentInputModule->IsPointerOverGameObject(pointerId);
}

// The old module is deactivated before the new one is activated, and the field changes last, so
// get_currentInputModule still returns the old module during both calls. A null module just leaves
// the system without a current one. Passing the module that is already current calls neither
// method.
void EventSystem::ChangeEventModule(BaseInputModule* module)
{
    if (m_CurrentInputModule == module)
        return;
    if (DazazEngine::Object::ObjectToBool(m_CurrentInputModule))
        m_CurrentInputModule->DeactivateModule();
    if (DazazEngine::Object::ObjectToBool(module))
        module->ActivateModule();
    m_CurrentInputModule = module;
}

void EventSystem::OnEnableImpl()
{
    NoMessage();
    // A live current system is not displaced: a second one enabled beside it stays idle, because
    // its Update returns early.
    if (!DazazEngine::Object::ObjectToBool(s_Current))
        s_Current = this;
}

void EventSystem::OnDisableImpl()
{
    if (DazazEngine::Object::ObjectToBool(m_CurrentInputModule))
    {
        // The module is told to deactivate while it is still the current one, and only then
        // dropped.
        m_CurrentInputModule->DeactivateModule();
        m_CurrentInputModule = nullptr;
    }
    // Disabling a system that is not current leaves the pointer alone. When it is cleared here, it
    // stays null until some system is enabled or set_current is called.
    if (s_Current == this)
        s_Current = nullptr;
    NoMessage();
}

// Runs in a fixed order: tick the listed modules, pick a module that asks to be active, fall back
// to a supported one if there is none, then process. Systems other than the current one do
// nothing.
void EventSystem::Update()
{
    using DazazEngine::Object;
    if (s_Current != this)
        return;
    // Live modules are ticked whether or not they are current, and before the choice below, which
    // may depend on what they gather here.
    for (int32_t i = 0; i < m_SystemInputModules->get_Count(); ++i)
    {
        BaseInputModule* module = m_SystemInputModules->get_Item(i);
        if (Object::ObjectToBool(module))
            module->UpdateModule();
    }
    // A module switched to in this frame does not process until a later one.
    bool changed = false;
    // List order is the priority: the first supported module that asks for activation wins. The
    // search also stops if that is the current module, so later ones cannot take over. If none
    // asks, the current module stays.
    for (int32_t i = 0; i < m_SystemInputModules->get_Count(); ++i)
    {
        BaseInputModule* module = m_SystemInputModules->get_Item(i);
        if (module->IsModuleSupported() && module->ShouldActivateModule())
        {
            if (m_CurrentInputModule != module)
            {
                ChangeEventModule(module);
                changed = true;
            }
            break;
        }
    }
    // A destroyed current module counts as none: it neither keeps the place
    // nor processes.
    if (!Object::ObjectToBool(m_CurrentInputModule))
    {
        // The fallback does not ask ShouldActivateModule, so one supported module in the list is
        // enough to fill the place.
        for (int32_t i = 0; i < m_SystemInputModules->get_Count(); ++i)
        {
            BaseInputModule* module = m_SystemInputModules->get_Item(i);
            if (module->IsModuleSupported())
            {
                ChangeEventModule(module);
                changed = true;
                break;
            }
        }
    }
    if (!changed && Object::ObjectToBool(m_CurrentInputModule))
        m_CurrentInputModule->Process();
}

// With nothing selected and no module the text is the bold label followed by Null, three line
// breaks and "No module".
System::String* EventSystem::ToStringImpl()
{
    std::string text = "<b>Selected:</b>";
    text += m_CurrentSelected != nullptr ? m_CurrentSelected->ToString()->ToUtf8() : std::string("Null");
    text += "\n\n\n";
    text += m_CurrentInputModule != nullptr ? m_CurrentInputModule->ToString()->ToUtf8() : std::string("No module");
    return System::String::New(text);
}

// The registration takes the address of get_lastSelectedGameObject, which is marked deprecated,
// hence the bracketing macros around the function.
RO2DED_DEPRECATED_USE_BEGIN
void EventSystem::DefineClass(ro2ded::ClassBuilder<EventSystem>& c)
{
    // MemberAttribute applies to the member registered just before it, so the order of this chain
    // matters: SerializeField lands on m_FirstSelected, m_SendNavigationEvents and
    // m_DragThreshold. Overloads share one registered name but need distinct C++ functions, as
    // with SetSelectedGameObject and SetSelectedGameObjectDefault.
    c.Name(DAZAZ_UI_ASSEMBLY, DAZAZ_EVENT_NAMESPACE, "EventSystem")
        .Parent<UIBehaviour>()
        .Attribute<ComponentMenuAttribute>(
            []() -> Ro2DedObject*
            { return ro2ded::New<ComponentMenuAttribute>(System::String::New("Event/Event System")); })
        .Field("m_SystemInputModules", &EventSystem::m_SystemInputModules, ro2ded::kFieldPrivate)
        .Field("m_CurrentInputModule", &EventSystem::m_CurrentInputModule, ro2ded::kFieldPrivate)
        .Field("m_FirstSelected", &EventSystem::m_FirstSelected, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<Serialization::FormerlySerializedAsAttribute>(&Serialization::FormerName<"m_Selected">)
        .Field("m_SendNavigationEvents", &EventSystem::m_SendNavigationEvents, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_DragThreshold", &EventSystem::m_DragThreshold, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_CurrentSelected", &EventSystem::m_CurrentSelected, ro2ded::kFieldPrivate)
        .Field("m_FocusLost", &EventSystem::m_FocusLost, ro2ded::kFieldPrivate)
        .Field("m_SelectionGuard", &EventSystem::m_SelectionGuard, ro2ded::kFieldPrivate)
        .Field("m_DummyData", &EventSystem::m_DummyData, ro2ded::kFieldPrivate)
        .StaticField("current", &EventSystem::s_Current, ro2ded::kFieldPrivate)
        .Method("get_current", &EventSystem::get_current)
        .Method("set_current", &EventSystem::set_current)
        .Method("get_sendNavigationEvents", &EventSystem::get_sendNavigationEvents)
        .Method("set_sendNavigationEvents", &EventSystem::set_sendNavigationEvents)
        .Method("get_pixelDragThreshold", &EventSystem::get_pixelDragThreshold)
        .Method("set_pixelDragThreshold", &EventSystem::set_pixelDragThreshold)
        .Method("get_currentInputModule", &EventSystem::get_currentInputModule)
        .Method("get_firstSelectedGameObject", &EventSystem::get_firstSelectedGameObject)
        .Method("set_firstSelectedGameObject", &EventSystem::set_firstSelectedGameObject)
        .Method("get_currentSelectedGameObject", &EventSystem::get_currentSelectedGameObject)
        .Method("get_lastSelectedGameObject", &EventSystem::get_lastSelectedGameObject)
        .MemberAttribute<System::ObsoleteAttribute>(
            &System::ObsoleteNotice<"lastSelectedGameObject is no longer supported">)
        .Method("get_alreadySelecting", &EventSystem::get_alreadySelecting)
        .Method("get_focusLost", &EventSystem::get_focusLost)
        .Method("get_baseEventDataCache", &EventSystem::get_baseEventDataCache)
        .Method("UpdateModules", &EventSystem::UpdateModules)
        .Method("SetSelectedGameObject", &EventSystem::SetSelectedGameObject)
        .Method("SetSelectedGameObject", &EventSystem::SetSelectedGameObjectDefault)
        .Method("RaycastComparer", &EventSystem::RaycastComparer)
        .Method("RaycastAll", &EventSystem::RaycastAll)
        .Method("IsPointerOverGameObject", &EventSystem::IsPointerOverGameObject)
        .Method("IsPointerOverGameObject", &EventSystem::IsPointerOverGameObjectDefault)
        .Method("ChangeEventModule", &EventSystem::ChangeEventModule)
        .Method("Update", &EventSystem::Update)
        .Method("OnApplicationFocus", &EventSystem::OnApplicationFocus)
        .Override(UIBehaviour::OnEnableSlot, &EventSystem::OnEnableImpl)
        .Override(UIBehaviour::OnDisableSlot, &EventSystem::OnDisableImpl)
        .Override(System::Object::ToStringSlot, &EventSystem::ToStringImpl);
}
RO2DED_DEPRECATED_USE_END
} // namespace DazazEngine::EventSystems
