#pragma once

#include <cstdint>

#include "managed/engine/Events/DazazEvent.h"
#include "managed/engine/UI/Selectable.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/IDisposable.h"

namespace DazazEngine::UI
{
// The control that raises its click event on a left click or a submit.
struct Button : Selectable
{
    struct ButtonClickedEvent : Events::DazazEvent0
    {
        static void DefineClass(ro2ded::ClassBuilder<ButtonClickedEvent>& c);
    };

    // Shows the pressed state for the fade duration in real time, then the
    // state the button is in by then.
    struct FinishSubmit : System::Object
    {
        Button* m_Button = nullptr;
        float m_FadeTime = 0.0f;
        float m_ElapsedTime = 0.0f;
        int32_t m_State = 0; // -1 finished, 0 not started, 1 waiting a frame
        bool MoveNextImpl();
        System::Object* get_CurrentImpl() { return nullptr; }
        void ResetImpl();
        void DisposeImpl() { m_State = -1; }
        static void DefineClass(ro2ded::ClassBuilder<FinishSubmit>& c);
    };

    ButtonClickedEvent* m_OnClick = ro2ded::New<ButtonClickedEvent>();

    ButtonClickedEvent* get_onClick() { return m_OnClick; }
    void set_onClick(ButtonClickedEvent* value) { m_OnClick = value; }
    void Press();
    void OnPointerClick(EventSystems::PointerEventData* eventData);
    void OnSubmit(EventSystems::BaseEventData* eventData);
    System::Collections::IEnumerator* OnFinishSubmit();

    static void DefineClass(ro2ded::ClassBuilder<Button>& c);
};
} // namespace DazazEngine::UI
