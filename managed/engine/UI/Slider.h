/*
 * Declares the slider's settings, its cached scene objects and the slots through which its value
 * is read and written. A write runs from set_value through its slot to set_valueImpl, then to Set
 * and SetImpl, so replacing Set alone also catches plain assignments. Reads go through a slot as
 * well, while the limits are read straight from their fields.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Events/GenericEvents.h"
#include "managed/engine/UI/AxisValueControl.h"

namespace DazazEngine::UI
{
// A selectable holding a value between a minimum and a maximum, shown by
// the anchors of a fill rect and a handle rect inside their parents.
struct Slider : AxisValueControl<Slider>
{
    struct SliderEvent : Events::DazazEvent1<float>
    {
        static void DefineClass(ro2ded::ClassBuilder<SliderEvent>& c);
    };

    RectTransform* m_FillRect = nullptr;
    RectTransform* m_HandleRect = nullptr;
    Direction m_Direction = Direction::LeftToRight;
    float m_MinValue = 0.0f;
    float m_MaxValue = 1.0f;
    bool m_WholeNumbers = false;
    // Can briefly lie outside the limits or hold a fraction after loading or animation; get_value
    // rounds it when whole numbers are on.
    float m_Value = 0.0f;
    // Created with the slider, so there is an event to invoke before anyone assigns one.
    SliderEvent* m_OnValueChanged = ro2ded::New<SliderEvent>();
    Image* m_FillImage = nullptr;
    Transform* m_FillTransform = nullptr;
    RectTransform* m_FillContainerRect = nullptr;
    Transform* m_HandleTransform = nullptr;
    RectTransform* m_HandleContainerRect = nullptr;
    // The grip point in the handle's local coordinates, or zero when the press missed the handle.
    Vector2 m_Offset{0.0f, 0.0f};

    static inline ro2ded::VirtualSlot<float()> get_valueSlot;
    static inline ro2ded::VirtualSlot<void(float)> set_valueSlot;
    static inline ro2ded::VirtualSlot<void(float, bool)> SetSlot;
    float get_value() { return get_valueSlot(this); }
    void set_value(float value) { set_valueSlot(this, value); }
    void Set(float input, bool sendCallback) { SetSlot(this, input, sendCallback); }

    RectTransform* get_fillRect() { return m_FillRect; }
    void set_fillRect(RectTransform* value);
    float get_minValue() { return m_MinValue; }
    void set_minValue(float value);
    float get_maxValue() { return m_MaxValue; }
    void set_maxValue(float value);
    bool get_wholeNumbers() { return m_WholeNumbers; }
    void set_wholeNumbers(bool value);
    float get_normalizedValue();
    void set_normalizedValue(float value);
    SliderEvent* get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(SliderEvent* value);
    // A tenth of the range, so 0 to 50 steps by 5; whole numbers step by 1 whatever the range.
    float get_stepSize() { return m_WholeNumbers ? 1.0f : (m_MaxValue - m_MinValue) * 0.1f; }

    float get_valueImpl();
    // Assignment reports the change; Set with false as its second argument is the quiet way.
    void set_valueImpl(float value) { Set(value, true); }
    void SetImpl(float input, bool sendCallback);
    float ClampValue(float input);
    void UpdateCachedReferences();
    void UpdateVisuals();
    void UpdateDrag(EventSystems::PointerEventData* eventData, Camera* cam);

    void OnPointerDownImpl(EventSystems::PointerEventData* eventData);
    void OnDrag(EventSystems::PointerEventData* eventData);

    void OnDisableImpl() { Selectable::OnDisableImpl(); }
    void OnDidApplyAnimationPropertiesImpl();
    void OnBeforeSerializeImpl() {}
    void OnAfterDeserializeImpl();

    static void DefineClass(ro2ded::ClassBuilder<Slider>& c);
};
} // namespace DazazEngine::UI
