/*
 * Declares the shared base for modules that process touch and mouse pointers. Records are kept per
 * pointer id in one map, while the nested types tie each mouse button to its state for the frame
 * and its record. Four operations go through virtual slots, so a derived class can replace them,
 * and the Impl methods hold the behaviour registered by default. A module fetches records, handles
 * presses, and then calls ProcessMove and ProcessDrag with the same records.
 */
#pragma once

#include <cstdint>

#include "managed/engine/UI/EventSystems/BaseInputModule.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"

namespace DazazEngine::EventSystems
{
// The base of the pointer modules: one record per pointer id, the records of
// touches and of the three mouse buttons, and the move and drag processing
// that runs after a module's press processing.
struct PointerInputModule : BaseInputModule
{
    // The mouse buttons share m_PointerData with touches, which use their touchId as key. Negative
    // ids keep the two apart as long as touch ids are not negative.
    static constexpr int32_t kMouseLeftId = -1;
    static constexpr int32_t kMouseRightId = -2;
    static constexpr int32_t kMouseMiddleId = -3;

    // What one mouse button did this frame, with its record.
    struct MouseButtonEventData : System::Object
    {
        // SetButtonState overwrites this default, so it is visible only on an entry that
        // GetButtonState has created and nobody has filled yet.
        PointerEventData::FramePressState buttonState = PointerEventData::FramePressState::Pressed;
        PointerEventData* buttonData = nullptr;

        // PressedAndReleased counts here and in ReleasedThisFrame, so a click that fits within one
        // frame triggers both the press and the release steps.
        bool PressedThisFrame() const
        {
            return buttonState == PointerEventData::FramePressState::Pressed ||
                   buttonState == PointerEventData::FramePressState::PressedAndReleased;
        }
        bool ReleasedThisFrame() const
        {
            return buttonState == PointerEventData::FramePressState::Released ||
                   buttonState == PointerEventData::FramePressState::PressedAndReleased;
        }
        static void DefineClass(ro2ded::ClassBuilder<MouseButtonEventData>& c);
    };

    // Links one button to its data. MouseState searches by m_Button, so changing the button of a
    // tracked entry changes which lookups find it.
    struct ButtonState : System::Object
    {
        PointerEventData::InputButton m_Button = PointerEventData::InputButton::Left;
        // Null until GetButtonState or the setter fills it.
        MouseButtonEventData* m_EventData = nullptr;

        MouseButtonEventData* get_eventData() const { return m_EventData; }
        void set_eventData(MouseButtonEventData* value) { m_EventData = value; }
        PointerEventData::InputButton get_button() const { return m_Button; }
        void set_button(PointerEventData::InputButton value) { m_Button = value; }
        static void DefineClass(ro2ded::ClassBuilder<ButtonState>& c);
    };

    // Holds the button entries of one module and is updated in place for each mouse refresh.
    struct MouseState : System::Object
    {
        System::Collections::Generic::List<ButtonState*>* m_TrackedButtons;

        MouseState();
        ButtonState* GetButtonState(PointerEventData::InputButton button);
        void SetButtonState(PointerEventData::InputButton button, PointerEventData::FramePressState stateForMouseButton,
                            PointerEventData* data);
        static void DefineClass(ro2ded::ClassBuilder<MouseState>& c);
    };

    typedef System::Collections::Generic::Dictionary<int32_t, PointerEventData*> PointerMap;

    // Keyed by touch id or by one of the mouse constants above; each record's pointerId repeats
    // its key.
    PointerMap* m_PointerData;
    MouseState* m_MouseState;

    PointerInputModule();

    // Each slot serves one signature, which is why the two mouse getters need one each.
    static inline ro2ded::VirtualSlot<MouseState*()> GetMousePointerEventDataSlot;
    static inline ro2ded::VirtualSlot<MouseState*(int32_t)> GetMousePointerEventDataIdSlot;
    static inline ro2ded::VirtualSlot<void(PointerEventData*)> ProcessMoveSlot;
    static inline ro2ded::VirtualSlot<void(PointerEventData*)> ProcessDragSlot;

    // These wrappers call through the slots and so reach an override. Calling an Impl method
    // directly would bypass it.
    MouseState* GetMousePointerEventData() { return GetMousePointerEventDataSlot(this); }
    MouseState* GetMousePointerEventData(int32_t id) { return GetMousePointerEventDataIdSlot(this, id); }
    void ProcessMove(PointerEventData* pointerEvent) { ProcessMoveSlot(this, pointerEvent); }
    void ProcessDrag(PointerEventData* pointerEvent) { ProcessDragSlot(this, pointerEvent); }

    // Forwards through the id slot, so overriding only the version with an id also changes the one
    // without.
    MouseState* GetMousePointerEventDataDefaultImpl() { return GetMousePointerEventData(0); }
    MouseState* GetMousePointerEventDataImpl(int32_t id);
    void ProcessMoveImpl(PointerEventData* pointerEvent);
    void ProcessDragImpl(PointerEventData* pointerEvent);
    bool IsPointerOverGameObjectImpl(int32_t pointerId);
    System::String* ToStringImpl();

    // The result says whether a record was created, not whether one was found.
    bool GetPointerData(int32_t id, PointerEventData*& data, bool create);
    void RemovePointerData(PointerEventData* data);
    PointerEventData* GetTouchPointerEventData(Touch input, bool& pressed, bool& released);
    static void CopyFromTo(PointerEventData* from, PointerEventData* to);
    PointerEventData::FramePressState StateForMouseButton(int32_t buttonId);
    PointerEventData* GetLastPointerEventData(int32_t id);
    static bool ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold);
    void ClearSelection();
    void DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData* pointerEvent);

    static void DefineClass(ro2ded::ClassBuilder<PointerInputModule>& c);
};
} // namespace DazazEngine::EventSystems
