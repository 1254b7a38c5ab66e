/*
 * Supplies the shared groundwork for input modules: reusable event data, access to the input
 * source, and the hover tracking that turns a change of pointer target into exit and enter events.
 * Enabling a module looks up the event system on its object and tells it to refresh its modules;
 * disabling uses that same stored reference to tell it again. Hover state lives in the pointer
 * data, not in the module, as the current target plus the list of objects that have been entered.
 * The static helpers work only on their arguments.
 */
#include "managed/engine/UI/EventSystems/BaseInputModule.h"

#include <cmath>

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Transform.h"
#include "managed/engine/UI/EventSystems/EventSystem.h"
#include "managed/engine/UI/EventSystems/ExecuteEvents.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Type.h"

namespace DazazEngine::EventSystems
{
// Screen position arrives as three components; z is dropped.
Vector2 BaseInput::get_mousePositionImpl()
{
    Vector3 position = Input::InputGetMousePosition();
    return {position.x, position.y};
}

// The strings are the names under which the runtime knows these members. Each entry ties a slot to
// its default body, which lets a subclass replace a single query and keep the rest.
void BaseInput::DefineClass(ro2ded::ClassBuilder<BaseInput>& c)
{
    c.Name(DAZAZ_UI_ASSEMBLY, DAZAZ_EVENT_NAMESPACE, "BaseInput")
        .Parent<UIBehaviour>()
        .Virtual("get_compositionString", get_compositionStringSlot, &BaseInput::get_compositionStringImpl)
        .Virtual("get_imeCompositionMode", get_imeCompositionModeSlot, &BaseInput::get_imeCompositionModeImpl)
        .Virtual("set_imeCompositionMode", set_imeCompositionModeSlot, &BaseInput::set_imeCompositionModeImpl)
        .Virtual("get_compositionCursorPos", get_compositionCursorPosSlot, &BaseInput::get_compositionCursorPosImpl)
        .Virtual("set_compositionCursorPos", set_compositionCursorPosSlot, &BaseInput::set_compositionCursorPosImpl)
        .Virtual("get_mousePresent", get_mousePresentSlot, &BaseInput::get_mousePresentImpl)
        .Virtual("GetMouseButtonDown", GetMouseButtonDownSlot, &BaseInput::GetMouseButtonDownImpl)
        .Virtual("GetMouseButtonUp", GetMouseButtonUpSlot, &BaseInput::GetMouseButtonUpImpl)
        .Virtual("GetMouseButton", GetMouseButtonSlot, &BaseInput::GetMouseButtonImpl)
        .Virtual("get_mousePosition", get_mousePositionSlot, &BaseInput::get_mousePositionImpl)
        .Virtual("get_mouseScrollDelta", get_mouseScrollDeltaSlot, &BaseInput::get_mouseScrollDeltaImpl)
        .Virtual("get_touchSupported", get_touchSupportedSlot, &BaseInput::get_touchSupportedImpl)
        .Virtual("get_touchCount", get_touchCountSlot, &BaseInput::get_touchCountImpl)
        .Virtual("GetTouch", GetTouchSlot, &BaseInput::GetTouchImpl)
        .Virtual("GetAxisRaw", GetAxisRawSlot, &BaseInput::GetAxisRawImpl)
        .Virtual("GetButtonDown", GetButtonDownSlot, &BaseInput::GetButtonDownImpl);
}

BaseInputModule::BaseInputModule() : m_RaycastResultCache(ro2ded::New<ResultList>()) {}

// Returns the same object on every call, so a caller must finish with it before asking again: a
// second call overwrites the direction the first one returned. The event system is handed over
// only when the object is first made.
AxisEventData* BaseInputModule::GetAxisEventDataImpl(float x, float y, float moveDeadZone)
{
    if (m_AxisEventData == nullptr)
        m_AxisEventData = ro2ded::New<AxisEventData>(get_eventSystem());
    // The object may still carry state from its last use, so it is reset before the new values go
    // in.
    m_AxisEventData->Reset();
    m_AxisEventData->moveVector = {x, y};
    m_AxisEventData->moveDir = DetermineMoveDirection(x, y, moveDeadZone);
    return m_AxisEventData;
}

// Shares one object between calls in the same way as the axis version, so the result should not be
// kept.
BaseEventData* BaseInputModule::GetBaseEventDataImpl()
{
    if (m_BaseEventData == nullptr)
        m_BaseEventData = ro2ded::New<BaseEventData>(get_eventSystem());
    m_BaseEventData->Reset();
    return m_BaseEventData;
}

bool BaseInputModule::ShouldActivateModuleImpl()
{
    return get_enabled() && ro2ded::NullCheck(get_gameObject())->get_activeInHierarchy();
}

// The lookup has to come before UpdateModules, which is called on its result. It is repeated at
// every enable, and a missing event system fails at the null check.
void BaseInputModule::OnEnableImpl()
{
    NoMessage();
    m_EventSystem = GetComponent<EventSystem>();
    ro2ded::NullCheck(m_EventSystem)->UpdateModules();
}

void BaseInputModule::OnDisableImpl()
{
    // Relies on the reference stored by OnEnableImpl, so a disable without an earlier enable would
    // fail at the null check.
    ro2ded::NullCheck(m_EventSystem)->UpdateModules();
    NoMessage();
}

// Finds the input source on first use and keeps it. The test is for a live object, not just a
// non-null pointer, so a source that has since been destroyed is looked up again.
BaseInput* BaseInputModule::get_input()
{
    if (!DazazEngine::Object::ObjectToBool(m_DefaultInput))
    {
        System::ArrayOf<BaseInput*>* inputs = GetComponents<BaseInput>();
        for (int32_t i = 0; inputs != nullptr && i < inputs->get_Length(); ++i)
        {
            BaseInput* candidate = inputs->Data()[i];
            // A subclass replaces queries on purpose: only a plain one is taken.
            if (DazazEngine::Object::ObjectToBool(candidate) &&
                ro2ded::GetObjectClass(candidate) == ro2ded::ClassOf<BaseInput>())
            {
                m_DefaultInput = candidate;
                break;
            }
        }
        // No plain BaseInput was found, so one is added. It will be found again by the search if
        // the cached reference is ever lost.
        if (!DazazEngine::Object::ObjectToBool(m_DefaultInput))
            m_DefaultInput = ro2ded::NullCheck(get_gameObject())->AddComponent<BaseInput>();
    }
    return m_DefaultInput;
}

// Returns the first entry whose object still exists, in the order the caller supplied; nothing is
// sorted here. With no such entry the result is a default one, so callers should test its
// m_GameObject.
RaycastResult BaseInputModule::FindFirstRaycast(ResultList* candidates)
{
    for (int32_t i = 0; i < ro2ded::NullCheck(candidates)->get_Count(); ++i)
    {
        RaycastResult result = candidates->get_Item(i);
        if (DazazEngine::Object::ObjectToBool(result.m_GameObject))
            return result;
    }
    return RaycastResult();
}

// Compares squared lengths, which avoids a square root. With a dead zone of 0.5, (0.25, 0) gives
// 0.0625 against 0.25 and yields None, while (0.5, 0) gives 0.25, which is not less, and yields
// Right.
MoveDirection BaseInputModule::DetermineMoveDirection(float x, float y, float deadZone)
{
    if (x * x + y * y < deadZone * deadZone)
        return MoveDirection::None;
    if (std::fabs(x) > std::fabs(y))
        return x > 0.0f ? MoveDirection::Right : MoveDirection::Left;
    // Equal magnitudes also end up here, so a perfect diagonal counts as vertical: (0.5, 0.5)
    // gives Up.
    return y > 0.0f ? MoveDirection::Up : MoveDirection::Down;
}

// Climbs from g1 and, at each step, scans the whole parent chain of g2, so the first match is the
// nearest shared ancestor. Each object counts as its own ancestor: for a parent and its child the
// answer is the parent. Separate hierarchies, or a missing object on either side, give null.
GameObject* BaseInputModule::FindCommonRoot(GameObject* g1, GameObject* g2)
{
    using DazazEngine::Object;
    if (!Object::ObjectToBool(g1) || !Object::ObjectToBool(g2))
        return nullptr;
    for (Transform* t1 = g1->get_transform(); Object::ObjectToBool(t1); t1 = t1->TransformGetParent())
    {
        for (Transform* t2 = g2->get_transform(); Object::ObjectToBool(t2); t2 = t2->TransformGetParent())
        {
            if (Object::ObjectEqual(t1, t2))
                return t1->get_gameObject();
        }
    }
    return nullptr;
}

// Sends events only to the objects whose hover state changes. Moving from C in A/B/C to D in A/D,
// the common root is A: C and then B get an exit, D gets an enter, and A hears nothing.
void BaseInputModule::HandlePointerExitAndEnter(PointerEventData* currentPointerData, GameObject* newEnterTarget)
{
    using DazazEngine::Object;
    PointerEventData* pointer = ro2ded::NullCheck(currentPointerData);
    // The hovered list is a public field that managed code may have cleared.
    ro2ded::NullCheck(pointer->hovered);
    // With one end missing there is no pair of chains to compare, so everything recorded as
    // hovered is told to exit. The list is used because a destroyed target has no parents left to
    // climb. If there is a new target, control carries on below and enters its chain.
    if (!Object::ObjectToBool(newEnterTarget) || !Object::ObjectToBool(pointer->pointerEnter))
    {
        for (int32_t i = 0; i < pointer->hovered->get_Count(); ++i)
            ExecuteEvents::Execute(pointer->hovered->get_Item(i), pointer, ExecuteEvents::get_pointerExitHandler());
        pointer->hovered->Clear();
        if (!Object::ObjectToBool(newEnterTarget))
        {
            pointer->pointerEnter = nullptr;
            return;
        }
    }
    if (Object::ObjectEqual(pointer->pointerEnter, newEnterTarget) && Object::ObjectToBool(newEnterTarget))
        return;
    GameObject* commonRoot = FindCommonRoot(pointer->pointerEnter, newEnterTarget);
    if (Object::ObjectToBool(pointer->pointerEnter))
    {
        // Runs from the old target upwards and stops short of the common root, which stays
        // hovered. Without a common root it goes all the way to the top.
        for (Transform* t = pointer->pointerEnter->get_transform(); Object::ObjectToBool(t);
             t = t->TransformGetParent())
        {
            if (Object::ObjectToBool(commonRoot) && Object::ObjectEqual(commonRoot->get_transform(), t))
                break;
            GameObject* exited = t->get_gameObject();
            ExecuteEvents::Execute(exited, pointer, ExecuteEvents::get_pointerExitHandler());
            pointer->hovered->Remove(exited);
        }
    }
    // Updated between the two loops, so exit handlers still see the old target in the pointer data
    // and enter handlers see the new one.
    pointer->pointerEnter = newEnterTarget;
    if (Object::ObjectToBool(newEnterTarget))
    {
        // Stops at the common root because it was already entered. When the pointer moves from a
        // child to its parent, the root is the new target itself and no enter is sent.
        for (Transform* t = newEnterTarget->get_transform();
             Object::ObjectToBool(t) && !Object::ObjectEqual(t->get_gameObject(), commonRoot);
             t = t->TransformGetParent())
        {
            GameObject* entered = t->get_gameObject();
            ExecuteEvents::Execute(entered, pointer, ExecuteEvents::get_pointerEnterHandler());
            pointer->hovered->Add(entered);
        }
    }
}

// The required EventSystem component is what OnEnableImpl looks up on the same object.
// DetermineMoveDirection is overloaded, so the casts pick which version each entry registers.
void BaseInputModule::DefineClass(ro2ded::ClassBuilder<BaseInputModule>& c)
{
    c.Name(DAZAZ_UI_ASSEMBLY, DAZAZ_EVENT_NAMESPACE, "BaseInputModule")
        .Parent<UIBehaviour>()
        .Abstract()
        .Attribute<ComponentRequirementAttribute>(
            []() -> Ro2DedObject*
            { return ro2ded::New<ComponentRequirementAttribute>(System::Type::Of<EventSystem>()); })
        .Field("m_RaycastResultCache", &BaseInputModule::m_RaycastResultCache, ro2ded::kFieldFamily)
        .Field("m_AxisEventData", &BaseInputModule::m_AxisEventData, ro2ded::kFieldPrivate)
        .Field("m_EventSystem", &BaseInputModule::m_EventSystem, ro2ded::kFieldPrivate)
        .Field("m_BaseEventData", &BaseInputModule::m_BaseEventData, ro2ded::kFieldPrivate)
        .Field("m_DefaultInput", &BaseInputModule::m_DefaultInput, ro2ded::kFieldPrivate)
        .AbstractMethod("Process", ProcessSlot)
        .Virtual("GetAxisEventData", GetAxisEventDataSlot, &BaseInputModule::GetAxisEventDataImpl)
        .Virtual("GetBaseEventData", GetBaseEventDataSlot, &BaseInputModule::GetBaseEventDataImpl)
        .Virtual("IsPointerOverGameObject", IsPointerOverGameObjectSlot, &BaseInputModule::IsPointerOverGameObjectImpl)
        .Virtual("ShouldActivateModule", ShouldActivateModuleSlot, &BaseInputModule::ShouldActivateModuleImpl)
        .Virtual("DeactivateModule", DeactivateModuleSlot, &BaseInputModule::NoMessage)
        .Virtual("ActivateModule", ActivateModuleSlot, &BaseInputModule::NoMessage)
        .Virtual("UpdateModule", UpdateModuleSlot, &BaseInputModule::NoMessage)
        .Virtual("IsModuleSupported", IsModuleSupportedSlot, &BaseInputModule::IsModuleSupportedImpl)
        .Override(UIBehaviour::OnEnableSlot, &BaseInputModule::OnEnableImpl)
        .Override(UIBehaviour::OnDisableSlot, &BaseInputModule::OnDisableImpl)
        .Method("get_input", &BaseInputModule::get_input)
        .Method("get_eventSystem", &BaseInputModule::get_eventSystem)
        .Method("FindFirstRaycast", &BaseInputModule::FindFirstRaycast)
        .Method("DetermineMoveDirection",
                static_cast<MoveDirection (*)(float, float)>(&BaseInputModule::DetermineMoveDirection))
        .Method("DetermineMoveDirection",
                static_cast<MoveDirection (*)(float, float, float)>(&BaseInputModule::DetermineMoveDirection))
        .Method("FindCommonRoot", &BaseInputModule::FindCommonRoot)
        .Method("HandlePointerExitAndEnter", &BaseInputModule::HandlePointerExitAndEnter);
}
} // namespace DazazEngine::EventSystems
