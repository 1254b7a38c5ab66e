#include "managed/engine/UI/Slider.h"

#include <cmath>

#include "Runtime/core/log/ValueContract.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Camera.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/UI/AxisValueNavigation.h"
#include "managed/engine/UI/Image.h"
#include "managed/engine/UI/LayoutValueChecks.h"
#include "managed/engine/UI/PropertySetter.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
using EventSystems::AxisEventData;
using EventSystems::PointerEventData;

namespace slider_detail
{
bool Alive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}
float& On(Vector2& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}
float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
} // namespace slider_detail

void Slider::set_fillRect(RectTransform* value)
{
    if (PropertySetter::SetReferenceIfChanged(&m_FillRect, value))
    {
        UpdateCachedReferences();
        UpdateVisuals();
    }
}

void Slider::set_handleRect(RectTransform* value)
{
    if (PropertySetter::SetReferenceIfChanged(&m_HandleRect, value))
    {
        UpdateCachedReferences();
        UpdateVisuals();
    }
}

void Slider::set_direction(Direction value)
{
    if (PropertySetter::SetValueIfChanged(&m_Direction, value))
        UpdateVisuals();
}

// Limits that are not finite would make every normalised value NaN.
void Slider::set_minValue(float value)
{
    if (!LayoutValueIsFinite(this, "Slider.minValue", value))
        return;
    if (PropertySetter::SetValueIfChanged(&m_MinValue, value))
    {
        Set(m_Value, true);
        UpdateVisuals();
    }
}

void Slider::set_maxValue(float value)
{
    if (!LayoutValueIsFinite(this, "Slider.maxValue", value))
        return;
    if (PropertySetter::SetValueIfChanged(&m_MaxValue, value))
    {
        Set(m_Value, true);
        UpdateVisuals();
    }
}

void Slider::set_wholeNumbers(bool value)
{
    if (PropertySetter::SetValueIfChanged(&m_WholeNumbers, value))
    {
        Set(m_Value, true);
        UpdateVisuals();
    }
}

// Without an event every later change would fail at its report.
void Slider::set_onValueChanged(SliderEvent* value)
{
    ValueContract notNull;
    notNull.kind = ValueContract::kNotNull;
    if (KeepsReferenceContract("Slider.onValueChanged", value, notNull, "an event", GetInstanceID()))
        m_OnValueChanged = value;
}

float Slider::get_valueImpl()
{
    return m_WholeNumbers ? Mathf::MathfRound(m_Value) : m_Value;
}

float Slider::get_normalizedValue()
{
    if (Mathf::MathfNearlyEqual(m_MinValue, m_MaxValue))
        return 0.0f;
    return slider_detail::Clamp01((get_value() - m_MinValue) / (m_MaxValue - m_MinValue));
}

void Slider::set_normalizedValue(float value)
{
    if (!LayoutValueIsNumber(this, "Slider.normalizedValue", value))
        return;
    set_value(m_MinValue + (m_MaxValue - m_MinValue) * slider_detail::Clamp01(value));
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
    if (m_Value == newValue)
        return;
    m_Value = newValue;
    UpdateVisuals();
    if (sendCallback)
        m_OnValueChanged->Invoke(newValue);
}

void Slider::UpdateCachedReferences()
{
    using slider_detail::Alive;
    if (Alive(m_FillRect))
    {
        m_FillTransform = m_FillRect->get_transform();
        m_FillImage = m_FillRect->GetComponent<Image>();
        if (m_FillTransform->TransformGetParent() != nullptr)
            m_FillContainerRect = m_FillTransform->TransformGetParent()->GetComponent<RectTransform>();
    }
    else
    {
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
    using slider_detail::Alive;
    using slider_detail::On;
    const int32_t axis = static_cast<int32_t>(get_axis());
    if (Alive(m_FillContainerRect))
    {
        Vector2 anchorMin{0.0f, 0.0f};
        Vector2 anchorMax{1.0f, 1.0f};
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
        const float at = get_reverseValue() ? 1.0f - get_normalizedValue() : get_normalizedValue();
        On(anchorMin, axis) = at;
        On(anchorMax, axis) = at;
        m_HandleRect->set_anchorMin(anchorMin);
        m_HandleRect->set_anchorMax(anchorMax);
    }
}

void Slider::UpdateDrag(PointerEventData* eventData, Camera* cam)
{
    using slider_detail::On;
    RectTransform* clickRect =
        slider_detail::Alive(m_HandleContainerRect) ? m_HandleContainerRect : m_FillContainerRect;
    const int32_t axis = static_cast<int32_t>(get_axis());
    if (!slider_detail::Alive(clickRect))
        return;
    const Rect rect = clickRect->get_rect();
    Vector2 size{rect.m_Width, rect.m_Height};
    if (!(On(size, axis) > 0.0f))
        return;
    Vector2 localCursor{0.0f, 0.0f};
    if (!RectTransformUtility::RectTransformUtilityScreenPointToLocalPointInRectangle(clickRect, eventData->position,
                                                                                      cam, localCursor))
        return;
    localCursor.x -= rect.m_XMin + m_Offset.x;
    localCursor.y -= rect.m_YMin + m_Offset.y;
    const float val = slider_detail::Clamp01(On(localCursor, axis) / On(size, axis));
    set_normalizedValue(get_reverseValue() ? 1.0f - val : val);
}

bool Slider::MayDrag(PointerEventData* eventData)
{
    return IsActive() && IsInteractable() &&
           ro2ded::NullCheck(eventData)->button == PointerEventData::InputButton::Left;
}

// A press on the handle keeps the grabbed point under the pointer; a press
// beside it moves the value to the pointer.
void Slider::OnPointerDownImpl(PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    Selectable::OnPointerDownImpl(eventData);
    m_Offset = Vector2{0.0f, 0.0f};
    if (slider_detail::Alive(m_HandleContainerRect) &&
        RectTransformUtility::RectTransformUtilityRectangleContainsScreenPoint(m_HandleRect, eventData->position,
                                                                               eventData->get_enterEventCamera()))
    {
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
    UpdateDrag(eventData, eventData->get_pressEventCamera());
}

void Slider::OnInitializePotentialDrag(PointerEventData* eventData)
{
    ro2ded::NullCheck(eventData)->useDragThreshold = false;
}

void Slider::OnMoveImpl(AxisEventData* eventData)
{
    axis_value_navigation::Move(this, eventData);
}

Selectable* Slider::FindSelectableOnLeftImpl()
{
    return axis_value_navigation::KeepsArrowsOf(this, Axis::Horizontal) ? nullptr
                                                                        : Selectable::FindSelectableOnLeftImpl();
}
Selectable* Slider::FindSelectableOnRightImpl()
{
    return axis_value_navigation::KeepsArrowsOf(this, Axis::Horizontal) ? nullptr
                                                                        : Selectable::FindSelectableOnRightImpl();
}
Selectable* Slider::FindSelectableOnUpImpl()
{
    return axis_value_navigation::KeepsArrowsOf(this, Axis::Vertical) ? nullptr : Selectable::FindSelectableOnUpImpl();
}
Selectable* Slider::FindSelectableOnDownImpl()
{
    return axis_value_navigation::KeepsArrowsOf(this, Axis::Vertical) ? nullptr
                                                                      : Selectable::FindSelectableOnDownImpl();
}

void Slider::SetDirection(Direction direction, bool includeRectLayouts)
{
    axis_value_navigation::SetDirection(this, direction, includeRectLayouts);
}

void Slider::OnEnableImpl()
{
    Selectable::OnEnableImpl();
    UpdateCachedReferences();
    Set(m_Value, false);
    UpdateVisuals();
}

void Slider::OnAfterDeserializeImpl()
{
    Selectable::OnAfterDeserializeImpl();
    RepairStoredLayoutEnum(this, "m_Direction", m_Direction, Direction::LeftToRight, Direction::TopToBottom);
    RepairStoredLayoutValue(this, "m_MinValue", m_MinValue, 0.0f);
    RepairStoredLayoutValue(this, "m_MaxValue", m_MaxValue, 1.0f);
    RepairStoredLayoutValue(this, "m_Value", m_Value, 0.0f);
}

void Slider::OnRectTransformDimensionsChangeImpl()
{
    if (IsActive())
        UpdateVisuals();
}

// Animation wrote the anchors or the fill: report the value they now show.
void Slider::OnDidApplyAnimationPropertiesImpl()
{
    using slider_detail::Alive;
    using slider_detail::On;
    m_Value = ClampValue(m_Value);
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
            oldNormalizedValue = get_reverseValue() ? 1.0f - On(anchorMin, axis) : On(anchorMax, axis);
        }
    }
    else if (Alive(m_HandleContainerRect))
    {
        Vector2 anchorMin = m_HandleRect->get_anchorMin();
        oldNormalizedValue = get_reverseValue() ? 1.0f - On(anchorMin, axis) : On(anchorMin, axis);
    }
    UpdateVisuals();
    if (oldNormalizedValue != get_normalizedValue())
        m_OnValueChanged->Invoke(m_Value);
}

void DefineClass(ro2ded::ClassBuilder<Slider::Direction>& c)
{
    c.NestedIn<Slider>("Direction")
        .Value("LeftToRight", Slider::Direction::LeftToRight)
        .Value("RightToLeft", Slider::Direction::RightToLeft)
        .Value("BottomToTop", Slider::Direction::BottomToTop)
        .Value("TopToBottom", Slider::Direction::TopToBottom);
}

void DefineClass(ro2ded::ClassBuilder<Slider::Axis>& c)
{
    c.NestedIn<Slider>("Axis").Value("Horizontal", Slider::Axis::Horizontal).Value("Vertical", Slider::Axis::Vertical);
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
        .Method("set_fillRect", &Slider::set_fillRect)
        .Method("get_handleRect", &Slider::get_handleRect)
        .Method("set_handleRect", &Slider::set_handleRect)
        .Method("get_direction", &Slider::get_direction)
        .Method("set_direction", &Slider::set_direction)
        .Method("get_minValue", &Slider::get_minValue)
        .Method("set_minValue", &Slider::set_minValue)
        .Method("get_maxValue", &Slider::get_maxValue)
        .Method("set_maxValue", &Slider::set_maxValue)
        .Method("get_wholeNumbers", &Slider::get_wholeNumbers)
        .Method("set_wholeNumbers", &Slider::set_wholeNumbers)
        .Method("get_normalizedValue", &Slider::get_normalizedValue)
        .Method("set_normalizedValue", &Slider::set_normalizedValue)
        .Method("get_onValueChanged", &Slider::get_onValueChanged)
        .Method("set_onValueChanged", &Slider::set_onValueChanged)
        .Method("get_stepSize", &Slider::get_stepSize)
        .Method("get_axis", &Slider::get_axis)
        .Method("get_reverseValue", &Slider::get_reverseValue)
        .Method("Set", &Slider::SetValue)
        .Method("ClampValue", &Slider::ClampValue)
        .Method("UpdateCachedReferences", &Slider::UpdateCachedReferences)
        .Method("UpdateVisuals", &Slider::UpdateVisuals)
        .Method("UpdateDrag", &Slider::UpdateDrag)
        .Method("MayDrag", &Slider::MayDrag)
        .Method("SetDirection", &Slider::SetDirection)
        .Method("OnDrag", &Slider::OnDrag)
        .Method("OnInitializePotentialDrag", &Slider::OnInitializePotentialDrag)
        .Method("Rebuild", &Slider::Rebuild)
        .Method("LayoutComplete", &Slider::LayoutComplete)
        .Method("GraphicUpdateComplete", &Slider::GraphicUpdateComplete)
        .Virtual("get_value", get_valueSlot, &Slider::get_valueImpl)
        .Virtual("set_value", set_valueSlot, &Slider::set_valueImpl)
        .Virtual("Set", SetSlot, &Slider::SetImpl)
        .Override(IDragHandler::OnDragSlot, &Slider::OnDrag)
        .Override(IInitializePotentialDragHandler::OnInitializePotentialDragSlot, &Slider::OnInitializePotentialDrag)
        .Override(ICanvasElement::RebuildSlot, &Slider::Rebuild)
        .Override(ICanvasElement::get_transformSlot, &Slider::get_canvasElementTransform)
        .Override(ICanvasElement::LayoutCompleteSlot, &Slider::LayoutComplete)
        .Override(ICanvasElement::GraphicUpdateCompleteSlot, &Slider::GraphicUpdateComplete)
        .Override(ICanvasElement::IsDestroyedSlot, &Slider::IsDestroyedElement)
        .Override(Selectable::OnPointerDownSlot, &Slider::OnPointerDownImpl)
        .Override(Selectable::OnMoveSlot, &Slider::OnMoveImpl)
        .Override(Selectable::FindSelectableOnLeftSlot, &Slider::FindSelectableOnLeftImpl)
        .Override(Selectable::FindSelectableOnRightSlot, &Slider::FindSelectableOnRightImpl)
        .Override(Selectable::FindSelectableOnUpSlot, &Slider::FindSelectableOnUpImpl)
        .Override(Selectable::FindSelectableOnDownSlot, &Slider::FindSelectableOnDownImpl)
        .Override(Base::OnEnableSlot, &Slider::OnEnableImpl)
        .Override(Base::OnDisableSlot, &Slider::OnDisableImpl)
        .Override(Base::OnRectTransformDimensionsChangeSlot, &Slider::OnRectTransformDimensionsChangeImpl)
        .Override(Base::OnDidApplyAnimationPropertiesSlot, &Slider::OnDidApplyAnimationPropertiesImpl)
        .Override(ISerializationCallbackReceiver::OnBeforeSerializeSlot, &Slider::OnBeforeSerializeImpl)
        .Override(ISerializationCallbackReceiver::OnAfterDeserializeSlot, &Slider::OnAfterDeserializeImpl)
        .Constructor<>();
}
} // namespace DazazEngine::UI
