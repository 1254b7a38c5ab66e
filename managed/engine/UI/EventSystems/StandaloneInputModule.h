#pragma once

#include <cstdint>

#include "managed/engine/UI/EventSystems/PointerInputModule.h"

namespace DazazEngine::EventSystems
{
// The game's input module: update, navigation, submit and cancel for the
// selection, then every touch or, without touches, the mouse.
struct StandaloneInputModule : PointerInputModule
{
    // The input kind the module once had to be told; it handles mouse and
    // keyboard together now (its record carries the deprecation).
    enum class InputMode : int32_t
    {
        Mouse = 0,
    };

    float m_PrevActionTime = 0.0f;
    Vector2 m_LastMoveVector{0.0f, 0.0f};
    int32_t m_ConsecutiveMoveCount = 0;
    Vector2 m_LastMousePosition{0.0f, 0.0f};
    Vector2 m_MousePosition{0.0f, 0.0f};
    GameObject* m_CurrentFocusedGameObject = nullptr;
    System::String* m_HorizontalAxis;
    System::String* m_VerticalAxis;
    System::String* m_SubmitButton;
    System::String* m_CancelButton;
    float m_InputActionsPerSecond = 10.0f;
    float m_RepeatDelay = 0.5f;
    bool m_ForceModuleActive = false;

    StandaloneInputModule();

#define DAZAZ_STANDALONE_SETTINGS(X)                                                                                   \
    X(bool, forceModuleActive, m_ForceModuleActive)                                                                    \
    X(System::String*, horizontalAxis, m_HorizontalAxis)                                                               \
    X(System::String*, verticalAxis, m_VerticalAxis)                                                                   \
    X(System::String*, submitButton, m_SubmitButton)                                                                   \
    X(System::String*, cancelButton, m_CancelButton)
#define DAZAZ_STANDALONE_ACCESSORS(Type, Name, Field)                                                                  \
    Type get_##Name() const                                                                                            \
    {                                                                                                                  \
        return Field;                                                                                                  \
    }                                                                                                                  \
    void set_##Name(Type value)                                                                                        \
    {                                                                                                                  \
        Field = value;                                                                                                 \
    }
    DAZAZ_STANDALONE_SETTINGS(DAZAZ_STANDALONE_ACCESSORS)
#undef DAZAZ_STANDALONE_ACCESSORS
    float get_inputActionsPerSecond() const
    {
        return m_InputActionsPerSecond;
    }
    float get_repeatDelay() const
    {
        return m_RepeatDelay;
    }
    // A rate or delay that is not finite would stop held moves from
    // repeating: it is refused and the old value kept.
    void set_inputActionsPerSecond(float value);
    void set_repeatDelay(float value);
    [[deprecated("allowActivationOnMobileDevice has been deprecated. Use forceModuleActive instead (DazazUpgradable) "
                 "-> forceModuleActive")]] bool
    get_allowActivationOnMobileDevice() const
    {
        return m_ForceModuleActive;
    }
    [[deprecated("allowActivationOnMobileDevice has been deprecated. Use forceModuleActive instead (DazazUpgradable) "
                 "-> forceModuleActive")]] void
    set_allowActivationOnMobileDevice(bool value)
    {
        m_ForceModuleActive = value;
    }
    // The module handles mouse and keyboard together: always the mouse mode.
    [[deprecated(
        "Mode is no longer needed on input module as it handles both mouse and keyboard simultaneously.")]] InputMode
    get_inputMode() const
    {
        return InputMode::Mouse;
    }
    // Never consulted.
    [[deprecated("This method is no longer checked, overriding it with return true does nothing!")]] bool
    ForceAutoSelect() const
    {
        return false;
    }
    GameObject* GetCurrentFocusedGameObject() const
    {
        return m_CurrentFocusedGameObject;
    }

    // Out of focus on desktop systems the module pauses; never here.
    bool ShouldIgnoreEventsOnNoFocus();
    void UpdateModuleImpl();
    bool IsModuleSupportedImpl();
    bool ShouldActivateModuleImpl();
    void ActivateModuleImpl();
    void DeactivateModuleImpl()
    {
        ClearSelection();
    }
    void ProcessImpl();
    void OnBeforeSerializeImpl() {}
    // Stored repeat settings that are not finite are reported and replaced
    // by the defaults.
    void OnAfterDeserializeImpl();

    bool ProcessTouchEvents();
    void ProcessTouchPress(PointerEventData* pointerEvent, bool pressed, bool released);
    bool SendSubmitEventToSelectedObject();
    Vector2 GetRawMoveVector();
    bool SendMoveEventToSelectedObject();
    void ProcessMouseEvent()
    {
        ProcessMouseEvent(0);
    }
    void ProcessMouseEvent(int32_t id);
    bool SendUpdateEventToSelectedObject();
    void ProcessMousePress(MouseButtonEventData* data);

    static void DefineClass(ro2ded::ClassBuilder<StandaloneInputModule>& c);
};
void DefineClass(ro2ded::ClassBuilder<StandaloneInputModule::InputMode>& c);

namespace pointer_press_steps
{
// The press and release steps a tap and a mouse button share.
void Press(PointerInputModule* module, PointerEventData* pointerEvent, GameObject* currentOverGo, bool enterAtPress);
void Release(PointerEventData* pointerEvent, GameObject* currentOverGo);
void TouchPress(PointerInputModule* module, PointerEventData* pointerEvent, bool pressed, bool released);
// Every direct touch: press, then move and drag, or removal once it ends.
// Indirect touches are skipped.
template <typename M> void ProcessTouches(M* module)
{
    for (int32_t i = 0; i < module->get_input()->get_touchCount(); ++i)
    {
        Touch touch = module->get_input()->GetTouch(i);
        if (touch.kind == 1)
            continue;
        bool pressed = false;
        bool released = false;
        PointerEventData* pointer = module->GetTouchPointerEventData(touch, pressed, released);
        module->ProcessTouchPress(pointer, pressed, released);
        if (!released)
        {
            module->ProcessMove(pointer);
            module->ProcessDrag(pointer);
        }
        else
            module->RemovePointerData(pointer);
    }
}
} // namespace pointer_press_steps
} // namespace DazazEngine::EventSystems
