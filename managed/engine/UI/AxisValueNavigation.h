#pragma once

#include <cstdint>

#include "managed/engine/RectTransform.h"
#include "managed/engine/UI/EventSystems/EventData.h"
#include "managed/engine/UI/Selectable.h"
#include "platform/ro2ded/ManagedException.h"

// What the scroll bar and the slider share as controls with a value along one
// axis of a direction: the arrows of that axis step the value (unless a
// selectable lies that way), automatic navigation leaves those arrows to the
// control, and a new direction can flip the control's rect layout with it.
// Control has get_axis(), get_reverseValue(), get_stepSize(), get_value(),
// Set(value, notify), set_direction(Direction) and a nested Axis enum.
namespace DazazEngine::UI::axis_value_navigation
{
// No neighbour that way; a destroyed explicit neighbour counts as none.
inline bool None(Selectable* neighbour)
{
    return !DazazEngine::Object::ObjectToBool(neighbour);
}

template <typename Control> void Move(Control* control, EventSystems::AxisEventData* eventData)
{
    typedef typename Control::Axis Axis;
    if (!control->IsActive() || !control->IsInteractable())
    {
        control->Selectable::OnMoveImpl(eventData);
        return;
    }
    const bool horizontal = control->get_axis() == Axis::Horizontal;
    const bool reverse = control->get_reverseValue();
    const float step = control->get_stepSize();
    // Towards the value's end goes up; a reversed control turns the arrows.
    const auto stepBy = [&](bool towardsEnd)
    { control->Set(towardsEnd != reverse ? control->get_value() + step : control->get_value() - step, true); };
    switch (ro2ded::NullCheck(eventData)->get_moveDir())
    {
    case EventSystems::MoveDirection::Left:
        if (horizontal && None(control->FindSelectableOnLeft()))
            stepBy(false);
        else
            control->Selectable::OnMoveImpl(eventData);
        break;
    case EventSystems::MoveDirection::Right:
        if (horizontal && None(control->FindSelectableOnRight()))
            stepBy(true);
        else
            control->Selectable::OnMoveImpl(eventData);
        break;
    case EventSystems::MoveDirection::Up:
        if (!horizontal && None(control->FindSelectableOnUp()))
            stepBy(true);
        else
            control->Selectable::OnMoveImpl(eventData);
        break;
    case EventSystems::MoveDirection::Down:
        if (!horizontal && None(control->FindSelectableOnDown()))
            stepBy(false);
        else
            control->Selectable::OnMoveImpl(eventData);
        break;
    default:
        break;
    }
}

// True when automatic navigation leaves the arrows of this axis to the
// control (it finds no neighbour that way).
template <typename Control> bool KeepsArrowsOf(Control* control, typename Control::Axis axis)
{
    return control->m_Navigation.m_Mode == NavigationMode::Automatic && control->get_axis() == axis;
}

template <typename Control>
void SetDirection(Control* control, typename Control::Direction direction, bool includeRectLayouts)
{
    const auto oldAxis = control->get_axis();
    const bool oldReverse = control->get_reverseValue();
    control->set_direction(direction);
    if (!includeRectLayouts)
        return;
    auto* rect = ro2ded::As<RectTransform>(control->get_transform());
    if (control->get_axis() != oldAxis)
        RectTransformUtility::RectTransformUtilityFlipLayoutAxes(rect, true, true);
    if (control->get_reverseValue() != oldReverse)
        RectTransformUtility::RectTransformUtilityFlipLayoutOnAxis(rect, static_cast<int32_t>(control->get_axis()),
                                                                   true, true);
}
} // namespace DazazEngine::UI::axis_value_navigation
