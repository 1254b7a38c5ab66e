#pragma once

#include <climits>
#include <cstdint>

#include "managed/engine/UI/EventSystems/EventData.h"

namespace DazazEngine::EventSystems
{
// The base of every raycaster: registered while enabled, asked by the event
// system for the hits under a pointer.
struct BaseRaycaster : UIBehaviour
{
    typedef System::Collections::Generic::List<RaycastResult> ResultList;

    static inline ro2ded::VirtualSlot<void(PointerEventData*, ResultList*)> RaycastSlot;
    static inline ro2ded::VirtualSlot<Camera*()> get_eventCameraSlot;
    static inline ro2ded::VirtualSlot<int32_t()> get_prioritySlot;
    static inline ro2ded::VirtualSlot<int32_t()> get_sortOrderPrioritySlot;
    static inline ro2ded::VirtualSlot<int32_t()> get_renderOrderPrioritySlot;

    void Raycast(PointerEventData* eventData, ResultList* resultAppendList)
    {
        RaycastSlot(this, eventData, resultAppendList);
    }
    Camera* get_eventCamera() { return get_eventCameraSlot(this); }
    [[deprecated("Please use sortOrderPriority and renderOrderPriority")]] int32_t get_priority()
    {
        return get_prioritySlot(this);
    }
    int32_t get_sortOrderPriority() { return get_sortOrderPrioritySlot(this); }
    int32_t get_renderOrderPriority() { return get_renderOrderPrioritySlot(this); }

    int32_t get_priorityImpl() { return 0; }
    int32_t get_sortOrderPriorityImpl() { return INT32_MIN; }
    int32_t get_renderOrderPriorityImpl() { return INT32_MIN; }
    void OnEnableImpl();
    void OnDisableImpl();
    System::String* ToStringImpl();

    static void DefineClass(ro2ded::ClassBuilder<BaseRaycaster>& c);
};

// The raycasters enabled now, in the order they were enabled.
struct RaycasterManager : System::Object
{
    static System::Collections::Generic::List<BaseRaycaster*>* s_Raycasters;

    static void AddRaycaster(BaseRaycaster* baseRaycaster);
    static void RemoveRaycasters(BaseRaycaster* baseRaycaster);
    // The list itself: callers iterate it and leave it unchanged.
    static System::Collections::Generic::List<BaseRaycaster*>* GetRaycasters();

    static void DefineClass(ro2ded::ClassBuilder<RaycasterManager>& c);
};
} // namespace DazazEngine::EventSystems
