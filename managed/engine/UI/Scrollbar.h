/*
 * Declares a bar whose stored value and size are turned into handle anchors, together with the
 * coroutine object that pages it while a press is held. Changing the value, size or step count
 * through its setter redraws the handle when needed; writing the fields directly does not.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Events/GenericEvents.h"
#include "managed/engine/UI/AxisValueControl.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/IDisposable.h"

namespace DazazEngine
{
struct Coroutine;
}

namespace DazazEngine::UI
{
// A selectable whose 0..1 value places a handle of a given fractional
// length inside its parent track, optionally in evenly spaced steps.
struct Scrollbar : AxisValueControl<Scrollbar>
{
    // Listeners receive the value as get_value reports it, after stepping.
    struct ScrollbarValueEvent : Events::DazazEvent1<float>
    {
        static void DefineClass(ro2ded::ClassBuilder<ScrollbarValueEvent>& c);
    };

    // While a press on the track is held, pages the handle towards it once
    // per frame.
    struct ClickRepeat : System::Object
    {
        // The bar being paged; its flag is read again at each step.
        Scrollbar* m_Bar = nullptr;
        EventSystems::PointerEventData* m_EventData = nullptr;
        // What the coroutine is currently waiting for.
        System::Object* m_Current = nullptr;
        int32_t m_State = 0; // -1 finished, 0 not started, 1 waiting for the frame's end
        bool MoveNextImpl();
        System::Object* get_CurrentImpl() { return m_Current; }
        void ResetImpl();
        // Marks the routine finished, so the next MoveNextImpl returns false without touching the
        // bar.
        void DisposeImpl() { m_State = -1; }
        static void DefineClass(ro2ded::ClassBuilder<ClickRepeat>& c);
    };

    RectTransform* m_HandleRect = nullptr;
    Direction m_Direction = Direction::LeftToRight;
    float m_Value = 0.0f;
    float m_Size = 0.2f;
    // Values of 0 and 1 both mean a continuous bar.
    int32_t m_NumberOfSteps = 0;
    ScrollbarValueEvent* m_OnValueChanged = ro2ded::New<ScrollbarValueEvent>();
    // The handle's parent, cached by UpdateCachedReferences; null means there is no track to work
    // with.
    RectTransform* m_ContainerRect = nullptr;
    // Pointer position relative to the handle's centre when a drag began.
    Vector2 m_Offset{0.0f, 0.0f};
    DrivenRectTracker m_Tracker{};
    Coroutine* m_ClickRepeatRoutine = nullptr;
    // True from an accepted press until a release, a drag or disabling; paging depends on it.
    bool m_PointerDownNotDragging = false;

    float get_value();
    void set_value(float value) { Set(value, true); }
    float get_size() { return m_Size; }
    void set_size(float value);
    int32_t get_numberOfSteps() { return m_NumberOfSteps; }
    void set_numberOfSteps(int32_t value);
    ScrollbarValueEvent* get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(ScrollbarValueEvent* value) { m_OnValueChanged = value; }
    // With 5 steps this is 0.25. A continuous bar has no natural step, so 0.1 is used.
    float get_stepSize() { return m_NumberOfSteps > 1 ? 1.0f / static_cast<float>(m_NumberOfSteps - 1) : 0.1f; }

    void Set(float input, bool sendCallback);
    void UpdateCachedReferences();
    void UpdateVisuals();
    void UpdateDrag(EventSystems::PointerEventData* eventData);
    System::Collections::IEnumerator* ClickRepeatRoutine(EventSystems::PointerEventData* eventData);

    void OnBeginDrag(EventSystems::PointerEventData* eventData);
    void OnDrag(EventSystems::PointerEventData* eventData);
    void OnPointerDownImpl(EventSystems::PointerEventData* eventData);
    void OnPointerUpImpl(EventSystems::PointerEventData* eventData);

    void OnDisableImpl();
    void OnAfterDeserializeImpl();

    static void DefineClass(ro2ded::ClassBuilder<Scrollbar>& c);
};
} // namespace DazazEngine::UI
