/*
 * Keeps a number between two limits, shows it through rect anchors or an image's fill amount, and
 * turns pointer positions back into that number. The limit setters, the value setters and dragging
 * lead to SetImpl, which refuses NaN, clamps, stores, redraws and then raises the event.
 * UpdateVisuals and UpdateDrag work through container rects cached by UpdateCachedReferences, so
 * the caches must be refreshed before a newly assigned rect can be drawn. Deserialization and
 * animation write the fields without the setters, and two callbacks here check or redraw
 * afterwards.
 */
#include "managed/engine/UI/Slider.h"

#include <cmath>

#include "Runtime/core/log/ValueContract.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Camera.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/UI/Image.h"
#include "managed/engine/UI/LayoutValueChecks.h"
#include "managed/engine/UI/PropertySetter.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
using EventSystems::PointerEventData;

void Slider::set_fillRect(RectTransform* value)
{
    if (PropertySetter::SetReferenceIfChanged(&m_FillRect, value))
    {
        // The caches come first: UpdateVisuals looks at m_FillContainerRect and m_FillImage, which
        // until this call still belong to the previous rect.
        UpdateCachedReferences();
        UpdateVisuals();
    }
}

// Limits that are not finite would make every normalised value NaN.
void Slider::set_minValue(float value)
{
    if (!LayoutValueIsFinite(this, "Slider.minValue", value))
        return;
    if (PropertySetter::SetValueIfChanged(&m_MinValue, value))
    {
        // Sending the stored value through Set again applies the new limit: with 3 stored, raising
        // the minimum from 0 to 5 stores 5 and reports it to listeners.
        Set(m_Value, true);
        // SetImpl returns before drawing when the value itself stays the same, yet its place in
        // the range has moved. A value of 5 sits at 0.5 in 0 to 10, but at 0.75 in -10 to 10.
        UpdateVisuals();
    }
}

void Slider::set_maxValue(float value)
{
    if (!LayoutValueIsFinite(this, "Slider.maxValue", value))
        return;
    if (PropertySetter::SetValueIfChanged(&m_MaxValue, value))
    {
        // Lowering the maximum below the stored value changes that value and raises the event;
        // raising it normally only shifts the drawn position, which the next line takes care of.
        Set(m_Value, true);
        UpdateVisuals();
    }
}

void Slider::set_wholeNumbers(bool value)
{
    if (PropertySetter::SetValueIfChanged(&m_WholeNumbers, value))
    {
        // Turning the flag on snaps a stored 3.7 to 4 and reports it. Turning it off leaves a
        // value within the limits as it is, so no event follows.
        Set(m_Value, true);
        UpdateVisuals();
    }
}

// Without an event every later change would fail at its report.
void Slider::set_onValueChanged(SliderEvent* value)
{
    // When the contract is not kept, the present event stays in place. SetImpl and the animation
    // callback invoke m_OnValueChanged without testing it for null.
    ValueContract notNull;
    notNull.kind = ValueContract::kNotNull;
    if (KeepsReferenceContract("Slider.onValueChanged", value, notNull, "an event", GetInstanceID()))
        m_OnValueChanged = value;
}

float Slider::get_valueImpl()
{
    // Rounding on read matters because m_Value can hold a fraction that never went through
    // ClampValue, such as one restored by deserialization: a stored 2.6 reads as 3.
    return m_WholeNumbers ? Mathf::MathfRound(m_Value) : m_Value;
}

float Slider::get_normalizedValue()
{
    // Limits that nearly coincide would mean dividing by about zero, so the position is reported
    // as 0. Otherwise 5 between -10 and 10 gives 15 / 20 = 0.75.
    if (Mathf::MathfNearlyEqual(m_MinValue, m_MaxValue))
        return 0.0f;
    return axis_value_control::Clamp01((get_value() - m_MinValue) / (m_MaxValue - m_MinValue));
}

void Slider::set_normalizedValue(float value)
{
    if (!LayoutValueIsNumber(this, "Slider.normalizedValue", value))
        return;
    // The reverse of get_normalizedValue: 0.25 between 20 and 60 gives 30. The result still passes
    // through SetImpl, so with whole numbers in 0 to 10 an input of 0.33 becomes 3.3 and is stored
    // as 3.
    set_value(m_MinValue + (m_MaxValue - m_MinValue) * axis_value_control::Clamp01(value));
}

// Rounded half to even when whole numbers are asked for: 2.5 gives 2.
float Slider::ClampValue(float input)
{
    float newValue = input < m_MinValue ? m_MinValue : (input > m_MaxValue ? m_MaxValue : input);
    if (m_WholeNumbers)
        newValue = Mathf::MathfRound(newValue);
    return newValue;
}

// A NaN passes the clamp, so it is refused; an infinity clamps to a limit.
void Slider::SetImpl(float input, bool sendCallback)
{
    if (!LayoutValueIsNumber(this, "Slider.value", input))
        return;
    const float newValue = ClampValue(input);
    // The test uses the clamped and rounded value, so a drag from 3.1 to 3.4 with whole numbers
    // raises no second event. It also stops the recursion when a listener sets the value it was
    // just given.
    if (m_Value == newValue)
        return;
    // The value is stored and drawn before the event goes out, so a listener that reads the slider
    // or calls Set again works from the new state.
    m_Value = newValue;
    UpdateVisuals();
    if (sendCallback)
        m_OnValueChanged->Invoke(newValue);
}

// The containers are the parents' rects, because anchors are fractions of the parent's area. The
// image is optional, and UpdateVisuals tests it again before use.
void Slider::UpdateCachedReferences()
{
    using axis_value_control::Alive;
    if (Alive(m_FillRect))
    {
        m_FillTransform = m_FillRect->get_transform();
        m_FillImage = m_FillRect->GetComponent<Image>();
        if (m_FillTransform->TransformGetParent() != nullptr)
            m_FillContainerRect = m_FillTransform->TransformGetParent()->GetComponent<RectTransform>();
    }
    else
    {
        // A null container is how UpdateVisuals and UpdateDrag learn that this part is to be
        // skipped.
        m_FillContainerRect = nullptr;
        m_FillImage = nullptr;
    }
    if (Alive(m_HandleRect))
    {
        m_HandleTransform = m_HandleRect->get_transform();
        if (m_HandleTransform->TransformGetParent() != nullptr)
            m_HandleContainerRect = m_HandleTransform->TransformGetParent()->GetComponent<RectTransform>();
    }
    else
        m_HandleContainerRect = nullptr;
}

void Slider::UpdateVisuals()
{
    using axis_value_control::Alive;
    using axis_value_control::On;
    // The axis number picks the vector component that follows the value; the other component keeps
    // anchors 0 and 1, so the part spans its parent across the slider.
    const int32_t axis = static_cast<int32_t>(get_axis());
    if (Alive(m_FillContainerRect))
    {
        Vector2 anchorMin{0.0f, 0.0f};
        Vector2 anchorMax{1.0f, 1.0f};
        // A filled image keeps the full anchors and shows the value by its fill amount. Otherwise
        // the rect itself is cut: 0.25 gives anchors 0 to 0.25, or 0.75 to 1 when reversed.
        if (Alive(m_FillImage) && m_FillImage->get_type() == Image::Type::Filled)
            m_FillImage->set_fillAmount(get_normalizedValue());
        else if (get_reverseValue())
            On(anchorMin, axis) = 1.0f - get_normalizedValue();
        else
            On(anchorMax, axis) = get_normalizedValue();
        m_FillRect->set_anchorMin(anchorMin);
        m_FillRect->set_anchorMax(anchorMax);
    }
    if (Alive(m_HandleContainerRect))
    {
        Vector2 anchorMin{0.0f, 0.0f};
        Vector2 anchorMax{1.0f, 1.0f};
        // Both anchors get the same number, which pins the handle to one point along the axis:
        // 0.25 stays 0.25, and becomes 0.75 when reversed.
        const float at = get_reverseValue() ? 1.0f - get_normalizedValue() : get_normalizedValue();
        On(anchorMin, axis) = at;
        On(anchorMax, axis) = at;
        m_HandleRect->set_anchorMin(anchorMin);
        m_HandleRect->set_anchorMax(anchorMax);
    }
}

void Slider::UpdateDrag(PointerEventData* eventData, Camera* cam)
{
    using axis_value_control::On;
    // The handle's container is preferred, as that is the area the handle travels in; the fill's
    // container serves sliders that have no handle.
    RectTransform* clickRect =
        axis_value_control::Alive(m_HandleContainerRect) ? m_HandleContainerRect : m_FillContainerRect;
    const int32_t axis = static_cast<int32_t>(get_axis());
    if (!axis_value_control::Alive(clickRect))
        return;
    const Rect rect = clickRect->get_rect();
    Vector2 size{rect.m_Width, rect.m_Height};
    // Written as a negated test so that a NaN size is turned away along with zero and negative
    // ones, before it is used as a divisor.
    if (!(On(size, axis) > 0.0f))
        return;
    Vector2 localCursor{0.0f, 0.0f};
    if (!RectTransformUtility::RectTransformUtilityScreenPointToLocalPointInRectangle(clickRect, eventData->position,
                                                                                      cam, localCursor))
        return;
    // Measures the cursor from the rect's lower edge, less the grab offset. With m_XMin -100,
    // width 200 and a cursor at -50, this gives 50 and then 0.25; a grab offset of 10 makes it 40
    // and 0.2.
    localCursor.x -= rect.m_XMin + m_Offset.x;
    localCursor.y -= rect.m_YMin + m_Offset.y;
    const float val = axis_value_control::Clamp01(On(localCursor, axis) / On(size, axis));
    set_normalizedValue(get_reverseValue() ? 1.0f - val : val);
}

void Slider::OnPointerDownImpl(PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    Selectable::OnPointerDownImpl(eventData);
    // Cleared at each accepted press, so that a press beside the handle does not inherit the
    // offset of an earlier grab.
    m_Offset = Vector2{0.0f, 0.0f};
    if (axis_value_control::Alive(m_HandleContainerRect) &&
        RectTransformUtility::RectTransformUtilityRectangleContainsScreenPoint(m_HandleRect, eventData->position,
                                                                               eventData->get_enterEventCamera()))
    {
        // A press on the handle leaves the value alone and only records where it was gripped, so
        // the handle does not jump when the drag begins. A press elsewhere moves the value to the
        // pointer at once.
        Vector2 localMousePos{0.0f, 0.0f};
        if (RectTransformUtility::RectTransformUtilityScreenPointToLocalPointInRectangle(
                m_HandleRect, eventData->position, eventData->get_pressEventCamera(), localMousePos))
            m_Offset = localMousePos;
    }
    else
        UpdateDrag(eventData, eventData->get_pressEventCamera());
}

void Slider::OnDrag(PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    // Uses the m_Offset left by the press, which stays fixed for the whole drag.
    UpdateDrag(eventData, eventData->get_pressEventCamera());
}

// Loaded data has bypassed the setters' checks. The fallbacks equal the field initialisers, and
// neither an event nor a redraw is started here.
void Slider::OnAfterDeserializeImpl()
{
    Selectable::OnAfterDeserializeImpl();
    RepairStoredLayoutEnum(this, "m_Direction", m_Direction, Direction::LeftToRight, Direction::TopToBottom);
    RepairStoredLayoutValue(this, "m_MinValue", m_MinValue, 0.0f);
    RepairStoredLayoutValue(this, "m_MaxValue", m_MaxValue, 1.0f);
    RepairStoredLayoutValue(this, "m_Value", m_Value, 0.0f);
}

// Animation wrote the anchors or the fill: report the value they now show.
void Slider::OnDidApplyAnimationPropertiesImpl()
{
    using axis_value_control::Alive;
    using axis_value_control::On;
    // Clamped directly and not through Set, which would redraw and so overwrite the old position
    // that is read below.
    m_Value = ClampValue(m_Value);
    // Serves as the old position when neither container is alive; the comparison at the end then
    // finds no difference and no event is raised.
    float oldNormalizedValue = get_normalizedValue();
    const int32_t axis = static_cast<int32_t>(get_axis());
    if (Alive(m_FillContainerRect))
    {
        if (Alive(m_FillImage) && m_FillImage->get_type() == Image::Type::Filled)
            oldNormalizedValue = m_FillImage->get_fillAmount();
        else
        {
            Vector2 anchorMin = m_FillRect->get_anchorMin();
            Vector2 anchorMax = m_FillRect->get_anchorMax();
            // Undoes the mapping of UpdateVisuals: a reversed fill whose lower anchor is 0.75
            // stands for 0.25.
            oldNormalizedValue = get_reverseValue() ? 1.0f - On(anchorMin, axis) : On(anchorMax, axis);
        }
    }
    else if (Alive(m_HandleContainerRect))
    {
        Vector2 anchorMin = m_HandleRect->get_anchorMin();
        oldNormalizedValue = get_reverseValue() ? 1.0f - On(anchorMin, axis) : On(anchorMin, axis);
    }
    // Must come after the anchors or fill amount have been read, because it replaces them with
    // those of m_Value.
    UpdateVisuals();
    if (oldNormalizedValue != get_normalizedValue())
        m_OnValueChanged->Invoke(m_Value);
}

void Slider::SliderEvent::DefineClass(ro2ded::ClassBuilder<SliderEvent>& c)
{
    c.NestedIn<Slider>("SliderEvent").Parent<Events::DazazEvent1<float>>().Serializable().Constructor<>();
}

namespace slider_detail
{
Ro2DedObject* NewMenu()
{
    return ro2ded::New<ComponentMenuAttribute>(System::String::New("UI/Slider"));
}
} // namespace slider_detail

void Slider::DefineClass(ro2ded::ClassBuilder<Slider>& c)
{
    using EventSystems::IDragHandler;
    using EventSystems::IInitializePotentialDragHandler;
    typedef EventSystems::UIBehaviour Base;
    // The fields from m_FillImage onward carry no SerializeField: they are worked out again by
    // UpdateCachedReferences or at a press.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "Slider")
        .Parent<Selectable>()
        .Implements<IDragHandler>()
        .Implements<IInitializePotentialDragHandler>()
        .Implements<ICanvasElement>()
        .Implements<ISerializationCallbackReceiver>()
        .Attribute<ComponentMenuAttribute>(&slider_detail::NewMenu)
        .Field("m_FillRect", &Slider::m_FillRect, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_HandleRect", &Slider::m_HandleRect, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_Direction", &Slider::m_Direction, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_MinValue", &Slider::m_MinValue, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_MaxValue", &Slider::m_MaxValue, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_WholeNumbers", &Slider::m_WholeNumbers, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_Value", &Slider::m_Value, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .Field("m_OnValueChanged", &Slider::m_OnValueChanged, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_FillImage", &Slider::m_FillImage, ro2ded::kFieldPrivate)
        .Field("m_FillTransform", &Slider::m_FillTransform, ro2ded::kFieldPrivate)
        .Field("m_FillContainerRect", &Slider::m_FillContainerRect, ro2ded::kFieldPrivate)
        .Field("m_HandleTransform", &Slider::m_HandleTransform, ro2ded::kFieldPrivate)
        .Field("m_HandleContainerRect", &Slider::m_HandleContainerRect, ro2ded::kFieldPrivate)
        .Field("m_Offset", &Slider::m_Offset, ro2ded::kFieldPrivate)
        .Method("get_fillRect", &Slider::get_fillRect)
        .Method("set_fillRect", &Slider::set_fillRect);
    ListHandleAndDirection(c);
    c.Method("get_minValue", &Slider::get_minValue)
        .Method("set_minValue", &Slider::set_minValue)
        .Method("get_maxValue", &Slider::get_maxValue)
        .Method("set_maxValue", &Slider::set_maxValue)
        .Method("get_wholeNumbers", &Slider::get_wholeNumbers)
        .Method("set_wholeNumbers", &Slider::set_wholeNumbers)
        .Method("get_normalizedValue", &Slider::get_normalizedValue)
        .Method("set_normalizedValue", &Slider::set_normalizedValue)
        .Method("get_onValueChanged", &Slider::get_onValueChanged)
        .Method("set_onValueChanged", &Slider::set_onValueChanged);
    ListStepAxisAndSet(c);
    c.Method("ClampValue", &Slider::ClampValue);
    ListUpdates(c);
    ListDragAndCanvas(c);
    // These three bind the slots that the header's get_value, set_value and Set call through, so
    // an override in a derived class also takes effect for calls made inside Slider.
    c.Virtual("get_value", get_valueSlot, &Slider::get_valueImpl)
        .Virtual("set_value", set_valueSlot, &Slider::set_valueImpl)
        .Virtual("Set", SetSlot, &Slider::SetImpl);
    BindDragAndCanvas(c);
    c.Override(Selectable::OnPointerDownSlot, &Slider::OnPointerDownImpl);
    BindNavigation(c);
    BindEnableAndResize(c);
    c.Override(Base::OnDidApplyAnimationPropertiesSlot, &Slider::OnDidApplyAnimationPropertiesImpl)
        .Override(ISerializationCallbackReceiver::OnBeforeSerializeSlot, &Slider::OnBeforeSerializeImpl)
        .Override(ISerializationCallbackReceiver::OnAfterDeserializeSlot, &Slider::OnAfterDeserializeImpl)
        .Constructor<>();
}
} // namespace DazazEngine::UI
