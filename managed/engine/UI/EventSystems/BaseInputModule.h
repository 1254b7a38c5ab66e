#pragma once

#include <cstdint>

#include "managed/engine/Input.h"
#include "managed/engine/UI/EventSystems/EventData.h"

namespace DazazEngine::EventSystems
{
// The input a module reads; each query forwards to the engine's input so a
// subclass can replace any of them.
struct BaseInput : UIBehaviour
{
    static inline ro2ded::VirtualSlot<System::String*()> get_compositionStringSlot;
    static inline ro2ded::VirtualSlot<int32_t()> get_imeCompositionModeSlot;
    static inline ro2ded::VirtualSlot<void(int32_t)> set_imeCompositionModeSlot;
    static inline ro2ded::VirtualSlot<Vector2()> get_compositionCursorPosSlot;
    static inline ro2ded::VirtualSlot<void(Vector2)> set_compositionCursorPosSlot;
    static inline ro2ded::VirtualSlot<bool()> get_mousePresentSlot;
    static inline ro2ded::VirtualSlot<bool(int32_t)> GetMouseButtonDownSlot;
    static inline ro2ded::VirtualSlot<bool(int32_t)> GetMouseButtonUpSlot;
    static inline ro2ded::VirtualSlot<bool(int32_t)> GetMouseButtonSlot;
    static inline ro2ded::VirtualSlot<Vector2()> get_mousePositionSlot;
    static inline ro2ded::VirtualSlot<Vector2()> get_mouseScrollDeltaSlot;
    static inline ro2ded::VirtualSlot<bool()> get_touchSupportedSlot;
    static inline ro2ded::VirtualSlot<int32_t()> get_touchCountSlot;
    static inline ro2ded::VirtualSlot<Touch(int32_t)> GetTouchSlot;
    static inline ro2ded::VirtualSlot<float(System::String*)> GetAxisRawSlot;
    static inline ro2ded::VirtualSlot<bool(System::String*)> GetButtonDownSlot;

    System::String* get_compositionString() { return get_compositionStringSlot(this); }
    int32_t get_imeCompositionMode() { return get_imeCompositionModeSlot(this); }
    void set_imeCompositionMode(int32_t value) { set_imeCompositionModeSlot(this, value); }
    Vector2 get_compositionCursorPos() { return get_compositionCursorPosSlot(this); }
    void set_compositionCursorPos(Vector2 value) { set_compositionCursorPosSlot(this, value); }
    bool get_mousePresent() { return get_mousePresentSlot(this); }
    bool GetMouseButtonDown(int32_t button) { return GetMouseButtonDownSlot(this, button); }
    bool GetMouseButtonUp(int32_t button) { return GetMouseButtonUpSlot(this, button); }
    bool GetMouseButton(int32_t button) { return GetMouseButtonSlot(this, button); }
    Vector2 get_mousePosition() { return get_mousePositionSlot(this); }
    Vector2 get_mouseScrollDelta() { return get_mouseScrollDeltaSlot(this); }
    bool get_touchSupported() { return get_touchSupportedSlot(this); }
    int32_t get_touchCount() { return get_touchCountSlot(this); }
    Touch GetTouch(int32_t index) { return GetTouchSlot(this, index); }
    float GetAxisRaw(System::String* axisName) { return GetAxisRawSlot(this, axisName); }
    bool GetButtonDown(System::String* buttonName) { return GetButtonDownSlot(this, buttonName); }

    System::String* get_compositionStringImpl() { return Input::get_compositionString(); }
    int32_t get_imeCompositionModeImpl() { return Input::get_imeCompositionMode(); }
    void set_imeCompositionModeImpl(int32_t value) { Input::set_imeCompositionMode(value); }
    Vector2 get_compositionCursorPosImpl() { return Input::InputGetCompositionCursorPos(); }
    void set_compositionCursorPosImpl(Vector2 value) { Input::InputSetCompositionCursorPos(value); }
    bool get_mousePresentImpl() { return Input::get_mousePresent(); }
    bool GetMouseButtonDownImpl(int32_t button) { return Input::GetMouseButtonDown(button); }
    bool GetMouseButtonUpImpl(int32_t button) { return Input::GetMouseButtonUp(button); }
    bool GetMouseButtonImpl(int32_t button) { return Input::GetMouseButton(button); }
    Vector2 get_mousePositionImpl();
    Vector2 get_mouseScrollDeltaImpl() { return Input::InputGetMouseScrollDelta(); }
    bool get_touchSupportedImpl() { return Input::get_touchSupported(); }
    int32_t get_touchCountImpl() { return Input::get_touchCount(); }
    Touch GetTouchImpl(int32_t index) { return Input::InputGetTouch(index); }
    float GetAxisRawImpl(System::String* axisName) { return Input::GetAxisRaw(axisName); }
    bool GetButtonDownImpl(System::String* buttonName) { return Input::GetButtonDown(buttonName); }

    static void DefineClass(ro2ded::ClassBuilder<BaseInput>& c);
};

// The base of every input module: its event system, its input, its cached
// event records and the shared pointer algorithms.
struct BaseInputModule : UIBehaviour
{
    typedef System::Collections::Generic::List<RaycastResult> ResultList;

    ResultList* m_RaycastResultCache = nullptr;
    AxisEventData* m_AxisEventData = nullptr;
    EventSystem* m_EventSystem = nullptr;
    BaseEventData* m_BaseEventData = nullptr;
    BaseInput* m_DefaultInput = nullptr;

    BaseInputModule();

    static inline ro2ded::VirtualSlot<void()> ProcessSlot;
    static inline ro2ded::VirtualSlot<AxisEventData*(float, float, float)> GetAxisEventDataSlot;
    static inline ro2ded::VirtualSlot<BaseEventData*()> GetBaseEventDataSlot;
    static inline ro2ded::VirtualSlot<bool(int32_t)> IsPointerOverGameObjectSlot;
    static inline ro2ded::VirtualSlot<bool()> ShouldActivateModuleSlot;
    static inline ro2ded::VirtualSlot<void()> DeactivateModuleSlot;
    static inline ro2ded::VirtualSlot<void()> ActivateModuleSlot;
    static inline ro2ded::VirtualSlot<void()> UpdateModuleSlot;
    static inline ro2ded::VirtualSlot<bool()> IsModuleSupportedSlot;

    void Process() { ProcessSlot(this); }
    AxisEventData* GetAxisEventData(float x, float y, float moveDeadZone)
    {
        return GetAxisEventDataSlot(this, x, y, moveDeadZone);
    }
    BaseEventData* GetBaseEventData() { return GetBaseEventDataSlot(this); }
    bool IsPointerOverGameObject(int32_t pointerId) { return IsPointerOverGameObjectSlot(this, pointerId); }
    bool ShouldActivateModule() { return ShouldActivateModuleSlot(this); }
    void DeactivateModule() { DeactivateModuleSlot(this); }
    void ActivateModule() { ActivateModuleSlot(this); }
    void UpdateModule() { UpdateModuleSlot(this); }
    bool IsModuleSupported() { return IsModuleSupportedSlot(this); }

    AxisEventData* GetAxisEventDataImpl(float x, float y, float moveDeadZone);
    BaseEventData* GetBaseEventDataImpl();
    bool IsPointerOverGameObjectImpl(int32_t) { return false; }
    bool ShouldActivateModuleImpl();
    bool IsModuleSupportedImpl() { return true; }
    void OnEnableImpl();
    void OnDisableImpl();

    BaseInput* get_input();
    EventSystem* get_eventSystem() const { return m_EventSystem; }

    static RaycastResult FindFirstRaycast(ResultList* candidates);
    static MoveDirection DetermineMoveDirection(float x, float y) { return DetermineMoveDirection(x, y, 0.6f); }
    static MoveDirection DetermineMoveDirection(float x, float y, float deadZone);
    static GameObject* FindCommonRoot(GameObject* g1, GameObject* g2);
    void HandlePointerExitAndEnter(PointerEventData* currentPointerData, GameObject* newEnterTarget);

    static void DefineClass(ro2ded::ClassBuilder<BaseInputModule>& c);
};
} // namespace DazazEngine::EventSystems
