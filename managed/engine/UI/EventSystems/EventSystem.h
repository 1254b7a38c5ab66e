/*
 * Declares the event system component with its input modules, selection, settings and the static
 * pointer to the current system. Most accessors are plain reads and writes; the cached event
 * record is the one created on demand. The methods ending in Default supply a missing argument and
 * forward to the full version.
 */
#pragma once

#include <cstdint>

#include "managed/engine/UI/EventSystems/BaseInputModule.h"
#include "managed/engine/UI/EventSystems/BaseRaycaster.h"

namespace DazazEngine::EventSystems
{
// Runs UI input for a scene: picks one input module a frame, owns the
// selection and gathers and sorts the raycast hits of every raycaster.
struct EventSystem : UIBehaviour
{
    typedef System::Collections::Generic::List<RaycastResult> ResultList;
    typedef System::Collections::Generic::List<BaseInputModule*> ModuleList;

    // Filled by UpdateModules with the modules active at that moment. Entries may have been
    // destroyed since.
    ModuleList* m_SystemInputModules = nullptr;
    BaseInputModule* m_CurrentInputModule = nullptr;
    // This class only stores the object and does not select it by itself.
    GameObject* m_FirstSelected = nullptr;
    bool m_SendNavigationEvents = true;
    int32_t m_DragThreshold = 5;
    GameObject* m_CurrentSelected = nullptr;
    bool m_FocusLost = false;
    // True while SetSelectedGameObject is sending its events; nested selection attempts are
    // refused during that time.
    bool m_SelectionGuard = false;
    // Stays null until get_baseEventDataCache is first called.
    BaseEventData* m_DummyData = nullptr;

    static EventSystem* s_Current;

    EventSystem();

    static EventSystem* get_current() { return s_Current; }
    static void set_current(EventSystem* value) { s_Current = value; }
    bool get_sendNavigationEvents() const { return m_SendNavigationEvents; }
    void set_sendNavigationEvents(bool value) { m_SendNavigationEvents = value; }
    int32_t get_pixelDragThreshold() const { return m_DragThreshold; }
    void set_pixelDragThreshold(int32_t value) { m_DragThreshold = value; }
    BaseInputModule* get_currentInputModule() const { return m_CurrentInputModule; }
    GameObject* get_firstSelectedGameObject() const { return m_FirstSelected; }
    void set_firstSelectedGameObject(GameObject* value) { m_FirstSelected = value; }
    GameObject* get_currentSelectedGameObject() const { return m_CurrentSelected; }
    // Returns null whatever was selected before; kept so that callers of the old property still
    // build.
    [[deprecated("lastSelectedGameObject is no longer supported")]] GameObject* get_lastSelectedGameObject() const
    {
        return nullptr;
    }
    bool get_alreadySelecting() const { return m_SelectionGuard; }
    bool get_focusLost() const { return m_FocusLost; }
    BaseEventData* get_baseEventDataCache();

    void UpdateModules();
    void SetSelectedGameObject(GameObject* selected, BaseEventData* pointer);
    // Passes the shared cached record, so handlers of successive calls receive the same object.
    void SetSelectedGameObjectDefault(GameObject* selected)
    {
        SetSelectedGameObject(selected, get_baseEventDataCache());
    }
    static int32_t RaycastComparer(RaycastResult lhs, RaycastResult rhs);
    void RaycastAll(PointerEventData* eventData, ResultList* raycastResults);
    bool IsPointerOverGameObject(int32_t pointerId);
    // Uses pointer id -1 when the caller names none.
    bool IsPointerOverGameObjectDefault() { return IsPointerOverGameObject(-1); }
    void ChangeEventModule(BaseInputModule* module);

    void OnEnableImpl();
    void OnDisableImpl();
    void Update();
    // Stores the inverse: hasFocus false makes get_focusLost return true.
    void OnApplicationFocus(bool hasFocus) { m_FocusLost = !hasFocus; }
    System::String* ToStringImpl();

    static void DefineClass(ro2ded::ClassBuilder<EventSystem>& c);
};
} // namespace DazazEngine::EventSystems
