#pragma once

#include "managed/engine/UI/EventSystems/StandaloneInputModule.h"

namespace DazazEngine::EventSystems
{
// The older touch-only module, kept for scenes that carry it: touches as in
// the standalone module, or one touch faked from the left mouse button on a
// device without touch support. Deprecated: the standalone module handles
// touches.
struct TouchInputModule : PointerInputModule
{
    // Obsolete notices of the deprecated component and member.
    static constexpr const char* kObsolete =
        "TouchInputModule is no longer required as Touch input is now handled in StandaloneInputModule.";
    static constexpr const char* kAllowActivationOnStandaloneObsolete =
        "allowActivationOnStandalone has been deprecated. Use forceModuleActive instead (DazazUpgradable) -> "
        "forceModuleActive";
    Vector2 m_LastMousePosition{0.0f, 0.0f};
    Vector2 m_MousePosition{0.0f, 0.0f};
    bool m_ForceModuleActive = false;

    bool get_forceModuleActive() const { return m_ForceModuleActive; }
    void set_forceModuleActive(bool value) { m_ForceModuleActive = value; }
    // Deprecated name of forceModuleActive.
    bool get_allowActivationOnStandalone() const { return m_ForceModuleActive; }
    void set_allowActivationOnStandalone(bool value) { m_ForceModuleActive = value; }

    bool UseFakeInput() { return !get_input()->get_touchSupported(); }
    void UpdateModuleImpl();
    bool IsModuleSupportedImpl() { return m_ForceModuleActive || get_input()->get_touchSupported(); }
    bool ShouldActivateModuleImpl();
    void ProcessImpl();
    void DeactivateModuleImpl() { ClearSelection(); }
    System::String* ToStringImpl();

    void FakeTouches();
    void ProcessTouchEvents() { pointer_press_steps::ProcessTouches(this); }
    void ProcessTouchPress(PointerEventData* pointerEvent, bool pressed, bool released)
    {
        pointer_press_steps::TouchPress(this, pointerEvent, pressed, released);
    }

    static void DefineClass(ro2ded::ClassBuilder<TouchInputModule>& c);
};
} // namespace DazazEngine::EventSystems
