/*
 * Turns a value between 0 and 1 into handle anchors, and turns drags and held presses back into a
 * value. Input from dragging, paging and the value property meets in Set, which refuses NaN,
 * clamps, redraws the handle and tells the listeners. The track is the handle's parent, cached in
 * m_ContainerRect; drawing and dragging do nothing without it. A press starts a coroutine that
 * pages the handle, and m_PointerDownNotDragging is the shared flag by which a release, a drag or
 * disabling ends it.
 */
#include "managed/engine/UI/Scrollbar.h"

#include <cmath>

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Camera.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/UI/LayoutValueChecks.h"
#include "managed/engine/UI/PropertySetter.h"
#include "managed/engine/YieldInstructions.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
using EventSystems::PointerEventData;

// Stepped values lie on multiples of 1 / (steps - 1), halves to even.
float Scrollbar::get_value()
{
    // m_Value keeps the clamped raw input, and stepping is applied on each read. With 5 steps
    // there are 4 intervals, so a raw 0.3 becomes 1.2, rounds to 1 and reads as 0.25. A step count
    // of 1 or less, negatives included, leaves the value continuous and avoids a division by zero.
    float val = m_Value;
    if (m_NumberOfSteps > 1)
    {
        const auto intervals = static_cast<float>(m_NumberOfSteps - 1);
        val = Mathf::MathfRound(val * intervals) / intervals;
    }
    return val;
}

// A NaN passes the clamp, so it is refused; an infinity clamps to an end.
void Scrollbar::set_size(float value)
{
    if (LayoutValueIsNumber(this, "Scrollbar.size", value) &&
        PropertySetter::SetValueIfChanged(&m_Size, axis_value_control::Clamp01(value)))
        UpdateVisuals();
}

// Set re-evaluates the raw value under the new step count.
void Scrollbar::set_numberOfSteps(int32_t value)
{
    if (PropertySetter::SetValueIfChanged(&m_NumberOfSteps, value))
    {
        Set(m_Value, true);
        // Needed even after Set, which returns early if the raw value equals the stepped one. A
        // raw 0.5 reads as 0.667 with 4 steps and 0.5 with 3. Going from 4 to 3 makes Set see 0.5
        // on both sides and return, yet the handle still has to move.
        UpdateVisuals();
    }
}

// The old raw value is compared with the new stepped one.
void Scrollbar::Set(float input, bool sendCallback)
{
    // A refused NaN leaves the stored value untouched. It has to be caught here because clamping
    // would let it through to the anchors.
    if (!LayoutValueIsNumber(this, "Scrollbar.value", input))
        return;
    const float currentValue = m_Value;
    m_Value = axis_value_control::Clamp01(input);
    if (currentValue == get_value())
        return;
    // The handle is moved before listeners run, so a listener that inspects it finds it in its new
    // place. Listeners get the stepped value, not the raw one.
    UpdateVisuals();
    if (sendCallback)
        ro2ded::NullCheck(m_OnValueChanged)->Invoke(get_value());
}

// Must run again whenever the handle or its parent changes. The container stays null without a
// live handle that has a parent, and UpdateVisuals takes a live container as its sign that there
// is a handle to place.
void Scrollbar::UpdateCachedReferences()
{
    m_ContainerRect = nullptr;
    if (axis_value_control::Alive(m_HandleRect) && m_HandleRect->get_transform()->TransformGetParent() != nullptr)
        m_ContainerRect = m_HandleRect->get_transform()->TransformGetParent()->GetComponent<RectTransform>();
}

void Scrollbar::UpdateVisuals()
{
    using axis_value_control::On;
    // The old claim on the handle is dropped before the container is checked, so a bar that has
    // lost its track does not go on driving a handle.
    m_Tracker.DrivenRectTrackerClear();
    if (!axis_value_control::Alive(m_ContainerRect))
        return;
    m_Tracker.DrivenRectTrackerAdd(this, m_HandleRect, 3840);
    // The full 0..1 span is kept on the cross axis, so the handle fills the track's thickness. The
    // scrolling axis is overwritten below.
    Vector2 anchorMin{0.0f, 0.0f};
    Vector2 anchorMax{1.0f, 1.0f};
    // The value is scaled by the free part of the track so the handle stays inside it. With value
    // 0.25 and size 0.2 the movement is 0.2 and the anchors run from 0.2 to 0.4. Reversed, they
    // run from 0.6 to 0.8.
    const float movement = get_value() * (1.0f - m_Size);
    const int32_t axis = static_cast<int32_t>(get_axis());
    if (get_reverseValue())
    {
        On(anchorMin, axis) = 1.0f - movement - m_Size;
        On(anchorMax, axis) = 1.0f - movement;
    }
    else
    {
        On(anchorMin, axis) = movement;
        On(anchorMax, axis) = movement + m_Size;
    }
    m_HandleRect->set_anchorMin(anchorMin);
    m_HandleRect->set_anchorMax(anchorMax);
}

void Scrollbar::UpdateDrag(PointerEventData* eventData)
{
    if (ro2ded::NullCheck(eventData)->button != PointerEventData::InputButton::Left)
        return;
    if (!axis_value_control::Alive(m_ContainerRect))
        return;
    // A screen point that cannot be projected onto the track leaves the value as it is.
    Vector2 localCursor{0.0f, 0.0f};
    if (!RectTransformUtility::RectTransformUtilityScreenPointToLocalPointInRectangle(
            m_ContainerRect, eventData->position, eventData->get_pressEventCamera(), localCursor))
        return;
    const Rect track = m_ContainerRect->get_rect();
    // The cursor is measured from the track's low corner, less the grab offset, which gives where
    // the handle's centre should be.
    const Vector2 handleCorner{localCursor.x - m_Offset.x - track.m_XMin, localCursor.y - m_Offset.y - track.m_YMin};
    const Rect handle = m_HandleRect->get_rect();
    const Vector2 sizeDelta = m_HandleRect->get_sizeDelta();
    // Half the handle's anchored length, its size without sizeDelta, leads from the centre to the
    // low end. On a track 200 long with size 0.2 and no sizeDelta, a centre at 60 gives a corner
    // at 40.
    const Vector2 corner{handleCorner.x - (handle.m_Width - sizeDelta.x) * 0.5f,
                         handleCorner.y - (handle.m_Height - sizeDelta.y) * 0.5f};
    const float parentSize = get_axis() == Axis::Horizontal ? track.m_Width : track.m_Height;
    // The distance the low end can travel. In the same example it is 160, so a corner at 40 gives
    // 0.25, or 0.75 in a reversed direction. A handle as long as its track, or a track of no
    // length, has no travel and would mean dividing by zero.
    const float remainingSize = parentSize * (1.0f - m_Size);
    if (remainingSize <= 0.0f)
        return;
    switch (m_Direction)
    {
    case Direction::LeftToRight:
        Set(corner.x / remainingSize, true);
        break;
    case Direction::RightToLeft:
        Set(1.0f - corner.x / remainingSize, true);
        break;
    case Direction::BottomToTop:
        Set(corner.y / remainingSize, true);
        break;
    case Direction::TopToBottom:
        Set(1.0f - corner.y / remainingSize, true);
        break;
    }
}

void Scrollbar::OnBeginDrag(PointerEventData* eventData)
{
    // Cleared before any other check, so paging ends even if this drag is then refused.
    m_PointerDownNotDragging = false;
    if (!MayDrag(eventData) || !axis_value_control::Alive(m_ContainerRect))
        return;
    // A drag that starts off the handle keeps a zero offset, which brings the handle's centre to
    // the pointer. One that starts on it keeps its grab point and does not jump.
    m_Offset = Vector2{0.0f, 0.0f};
    Vector2 localMousePos{0.0f, 0.0f};
    if (RectTransformUtility::RectTransformUtilityRectangleContainsScreenPoint(m_HandleRect, eventData->position,
                                                                               eventData->get_enterEventCamera()) &&
        RectTransformUtility::RectTransformUtilityScreenPointToLocalPointInRectangle(
            m_HandleRect, eventData->position, eventData->get_pressEventCamera(), localMousePos))
    {
        const Vector2 center = m_HandleRect->get_rect().RectGetCenter();
        m_Offset = Vector2{localMousePos.x - center.x, localMousePos.y - center.y};
    }
}

void Scrollbar::OnDrag(PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    if (axis_value_control::Alive(m_ContainerRect))
        UpdateDrag(eventData);
}

void Scrollbar::OnPointerDownImpl(PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    Selectable::OnPointerDownImpl(eventData);
    // The flag must be set before the coroutine starts, because a step that finds it false ends
    // the routine.
    m_PointerDownNotDragging = true;
    m_ClickRepeatRoutine = MonoBehaviourStartCoroutine(ClickRepeatRoutine(eventData));
}

void Scrollbar::OnPointerUpImpl(PointerEventData* eventData)
{
    Selectable::OnPointerUpImpl(eventData);
    m_PointerDownNotDragging = false;
}

// Creates the routine's state only. The paging itself happens in MoveNextImpl as the coroutine is
// advanced.
System::Collections::IEnumerator* Scrollbar::ClickRepeatRoutine(PointerEventData* eventData)
{
    auto* routine = ro2ded::New<ClickRepeat>();
    routine->m_Bar = this;
    routine->m_EventData = eventData;
    return reinterpret_cast<System::Collections::IEnumerator*>(routine);
}

// One page towards the press per frame while the press is held beside the
// handle.
bool Scrollbar::ClickRepeat::MoveNextImpl()
{
    const int32_t was = m_State;
    // Marked finished before the work, so any way out other than the yield below leaves the
    // routine ended, and a further call returns false.
    m_State = -1;
    if (was != 0 && was != 1)
        return false;
    Scrollbar* bar = m_Bar;
    // A bar disabled or made inactive while the press is held pages no more.
    if (bar->m_PointerDownNotDragging && bar->IsActive() && bar->IsInteractable())
    {
        // Paging pauses once the handle lies under the pointer, but the routine keeps waiting, so
        // it resumes if the held pointer moves off the handle.
        Vector2 localMousePos{0.0f, 0.0f};
        if (!RectTransformUtility::RectTransformUtilityRectangleContainsScreenPoint(
                bar->m_HandleRect, m_EventData->position, m_EventData->get_enterEventCamera()) &&
            RectTransformUtility::RectTransformUtilityScreenPointToLocalPointInRectangle(
                bar->m_HandleRect, m_EventData->position, m_EventData->get_pressEventCamera(), localMousePos))
        {
            // The sign tells on which side of the handle's local origin the press lies. On a bar
            // that is not reversed, with value 0.5 and size 0.2, a press on the low side gives
            // 0.3. Set clamps a page that would pass an end.
            const float axisCoordinate = bar->get_axis() == Axis::Horizontal ? localMousePos.x : localMousePos.y;
            // A reversed bar's value grows away from its low end.
            if ((axisCoordinate < 0.0f) != bar->get_reverseValue())
                bar->set_value(bar->get_value() - bar->m_Size);
            else
                bar->set_value(bar->get_value() + bar->m_Size);
        }
        // Yielding until the frame's end limits paging to one step per frame.
        m_Current = ro2ded::New<WaitForEndOfFrame>();
        m_State = 1;
        return true;
    }
    bar->MonoBehaviourStopCoroutineHandle(bar->m_ClickRepeatRoutine);
    return false;
}

// The routine cannot be restarted; a new press creates a new one.
void Scrollbar::ClickRepeat::ResetImpl()
{
    ro2ded::RaiseNotSupportedException();
}

void Scrollbar::OnDisableImpl()
{
    // Its release will not reach a disabled bar.
    m_PointerDownNotDragging = false;
    m_Tracker.DrivenRectTrackerClear();
    Selectable::OnDisableImpl();
}

// Damaged scene data: a value or size that is not finite would reach the
// handle's anchors and the listeners; a size outside 0..1 is kept in it as
// the setter keeps it.
void Scrollbar::OnAfterDeserializeImpl()
{
    // The base class repairs its own stored fields first.
    Selectable::OnAfterDeserializeImpl();
    RepairStoredLayoutEnum(this, "m_Direction", m_Direction, Direction::LeftToRight, Direction::TopToBottom);
    RepairStoredLayoutValue(this, "m_Value", m_Value, 0.0f);
    // A finite size is pulled to the nearest bound, so 1.5 is replaced by 1. NaN and infinity get
    // the default 0.2, unlike in the setter, where an infinity clamps to an end.
    m_Size = CheckStoredLayoutValue(this, "m_Size", m_Size, StoredValueContract::Between(0, 1),
                                    std::isfinite(m_Size) ? axis_value_control::Clamp01(m_Size) : 0.2f);
}

void Scrollbar::ScrollbarValueEvent::DefineClass(ro2ded::ClassBuilder<ScrollbarValueEvent>& c)
{
    c.NestedIn<Scrollbar>("ScrollbarValueEvent").Parent<Events::DazazEvent1<float>>().Serializable().Constructor<>();
}

void Scrollbar::ClickRepeat::DefineClass(ro2ded::ClassBuilder<ClickRepeat>& c)
{
    typedef System::Collections::IEnumerator IEnumerator;
    // The four methods are bound to interface slots because ClickRepeatRoutine hands this object
    // out as a plain IEnumerator.
    c.NestedIn<Scrollbar>("<ClickRepeat>c__Iterator0")
        .Implements<IEnumerator>()
        .Implements<System::IDisposable>()
        .Field("<>f__this", &ClickRepeat::m_Bar, ro2ded::kFieldPrivate)
        .Field("eventData", &ClickRepeat::m_EventData, ro2ded::kFieldPrivate)
        .Field("$current", &ClickRepeat::m_Current, ro2ded::kFieldPrivate)
        .Field("$PC", &ClickRepeat::m_State, ro2ded::kFieldPrivate)
        .Override(IEnumerator::MoveNextSlot, &ClickRepeat::MoveNextImpl)
        .Override(IEnumerator::get_CurrentSlot, &ClickRepeat::get_CurrentImpl)
        .Override(IEnumerator::ResetSlot, &ClickRepeat::ResetImpl)
        .Override(System::IDisposable::DisposeSlot, &ClickRepeat::DisposeImpl);
}

namespace scrollbar_detail
{
Ro2DedObject* NewMenu()
{
    return ro2ded::New<ComponentMenuAttribute>(System::String::New("UI/Scrollbar"), 34);
}
} // namespace scrollbar_detail

void Scrollbar::DefineClass(ro2ded::ClassBuilder<Scrollbar>& c)
{
    using EventSystems::IBeginDragHandler;
    using EventSystems::IDragHandler;
    using EventSystems::IInitializePotentialDragHandler;
    // A MemberAttribute call applies to the member listed just before it, so a field and its
    // SerializeField mark have to move together.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "Scrollbar")
        .Parent<Selectable>()
        .Implements<IBeginDragHandler>()
        .Implements<IDragHandler>()
        .Implements<IInitializePotentialDragHandler>()
        .Implements<ICanvasElement>()
        .Attribute<ComponentMenuAttribute>(&scrollbar_detail::NewMenu)
        .Field("m_HandleRect", &Scrollbar::m_HandleRect, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_Direction", &Scrollbar::m_Direction, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_Value", &Scrollbar::m_Value, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_Size", &Scrollbar::m_Size, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_NumberOfSteps", &Scrollbar::m_NumberOfSteps, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_OnValueChanged", &Scrollbar::m_OnValueChanged, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_ContainerRect", &Scrollbar::m_ContainerRect, ro2ded::kFieldPrivate)
        .Field("m_Offset", &Scrollbar::m_Offset, ro2ded::kFieldPrivate)
        .Field("m_Tracker", &Scrollbar::m_Tracker, ro2ded::kFieldPrivate)
        .Field("m_PointerDownRepeat", &Scrollbar::m_ClickRepeatRoutine, ro2ded::kFieldPrivate)
        .Field("isPointerDownAndNotDragging", &Scrollbar::m_PointerDownNotDragging, ro2ded::kFieldPrivate);
    ListHandleAndDirection(c);
    // The value accessors are listed here, while the List and Bind helpers around them supply
    // groups of members not spelled out in this function.
    c.Method("get_value", &Scrollbar::get_value)
        .Method("set_value", &Scrollbar::set_value)
        .Method("get_size", &Scrollbar::get_size)
        .Method("set_size", &Scrollbar::set_size)
        .Method("get_numberOfSteps", &Scrollbar::get_numberOfSteps)
        .Method("set_numberOfSteps", &Scrollbar::set_numberOfSteps)
        .Method("get_onValueChanged", &Scrollbar::get_onValueChanged)
        .Method("set_onValueChanged", &Scrollbar::set_onValueChanged);
    ListStepAxisAndSet(c);
    c.Method("Set", &Scrollbar::Set);
    ListUpdates(c);
    c.Method("ClickRepeat", &Scrollbar::ClickRepeatRoutine).Method("OnBeginDrag", &Scrollbar::OnBeginDrag);
    ListDragAndCanvas(c);
    c.Override(IBeginDragHandler::OnBeginDragSlot, &Scrollbar::OnBeginDrag);
    BindDragAndCanvas(c);
    // Presses and releases replace the slots that Selectable declares, so calls arriving through
    // its pointer interfaces reach these versions, which call the base ones themselves.
    c.Override(Selectable::OnPointerDownSlot, &Scrollbar::OnPointerDownImpl)
        .Override(Selectable::OnPointerUpSlot, &Scrollbar::OnPointerUpImpl);
    BindNavigation(c);
    BindEnableAndResize(c);
    c.Override(ISerializationCallbackReceiver::OnAfterDeserializeSlot, &Scrollbar::OnAfterDeserializeImpl)
        .Constructor<>();
}
} // namespace DazazEngine::UI
