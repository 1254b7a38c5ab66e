/*
 * Supplies the shared half of a control whose value runs along one axis, as a base that takes the
 * final control type as its template argument. Shared code reaches the control's fields and its
 * Set, UpdateVisuals and UpdateCachedReferences through self(), so these are resolved at compile
 * time and need no virtual slots. Arrow keys and direction changes go on to axis_value_navigation,
 * which calls back into the getters here and into Set. The static List and Bind steps register the
 * members with the class builder when the control's own DefineClass calls them.
 */
#pragma once

#include <cstdint>

#include "managed/engine/UI/AxisValueNavigation.h"
#include "managed/engine/UI/CanvasUpdateRegistry.h"
#include "managed/engine/UI/PropertySetter.h"
#include "managed/engine/UI/Selectable.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine::UI
{
namespace axis_value_control
{
// Asks the engine's own test instead of comparing pointers, since a destroyed object can still
// have a non-null pointer.
inline bool Alive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}
// Returns a reference, so callers can assign through it. Axis 0 is x and every other number is y,
// matching the Axis enum below.
inline float& On(Vector2& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}
// -0.5 gives 0 and 1.7 gives 1. NaN fails both comparisons and comes back unchanged, so callers
// have to rule it out beforehand.
inline float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
} // namespace axis_value_control

// What the scroll bar and the slider share as selectables with a value along
// the axis of a direction: the direction and axis enums (one pair each), the
// handle and direction properties, dragging with the left button only, the
// arrow navigation, the canvas element, enabling and resizing. Self keeps
// its own fields (m_HandleRect, m_Direction and m_Value among them, where
// its stored layout has them; this adds no data), its value rules, visuals
// and drag, and lists its members in its own DefineClass, calling the List
// and Bind steps below where its list has them.
template <typename Self> struct AxisValueControl : Selectable
{
    // Each name runs from the low end of the value to the high end: with LeftToRight the right
    // arrow raises the value.
    enum class Direction : int32_t
    {
        LeftToRight = 0,
        RightToLeft = 1,
        BottomToTop = 2,
        TopToBottom = 3,
    };
    // The numbers matter: SetDirection casts the axis to int32_t as the index of the rect axis to
    // flip, 0 for x and 1 for y.
    enum class Axis : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };

    RectTransform* get_handleRect() { return self()->m_HandleRect; }
    // Cached references are refreshed before the visuals, the same order as in OnEnableImpl, so
    // drawing does not work from the old handle.
    void set_handleRect(RectTransform* value)
    {
        if (PropertySetter::SetReferenceIfChanged(&self()->m_HandleRect, value))
        {
            self()->UpdateCachedReferences();
            self()->UpdateVisuals();
        }
    }
    Direction get_direction() { return self()->m_Direction; }
    // Changes the drawing and leaves the value as it is; the rect layout is flipped by
    // SetDirection alone.
    void set_direction(Direction value)
    {
        if (PropertySetter::SetValueIfChanged(&self()->m_Direction, value))
            self()->UpdateVisuals();
    }
    Axis get_axis()
    {
        const Direction d = self()->m_Direction;
        // Any number other than the two horizontal directions counts as vertical.
        return d == Direction::LeftToRight || d == Direction::RightToLeft ? Axis::Horizontal : Axis::Vertical;
    }
    // Tells Move to swap the arrows. With TopToBottom, a value of 0.5 and a step of 0.1, the down
    // arrow gives 0.6.
    bool get_reverseValue()
    {
        const Direction d = self()->m_Direction;
        return d == Direction::RightToLeft || d == Direction::TopToBottom;
    }
    // The one-argument form notifies listeners, unlike the Set call in OnEnableImpl.
    void SetValue(float input) { self()->Set(input, true); }
    // With includeRectLayouts, LeftToRight to BottomToTop swaps the layout axes, LeftToRight to
    // RightToLeft mirrors along x, and LeftToRight to TopToBottom does both.
    void SetDirection(Direction direction, bool includeRectLayouts)
    {
        axis_value_navigation::SetDirection(self(), direction, includeRectLayouts);
    }

    bool MayDrag(EventSystems::PointerEventData* eventData)
    {
        // The event is null-checked last, so an inactive or disabled control returns false without
        // looking at it.
        return this->IsActive() && this->IsInteractable() &&
               ro2ded::NullCheck(eventData)->button == EventSystems::PointerEventData::InputButton::Left;
    }
    // With the threshold off, the handle follows the pointer from its first movement instead of
    // after a minimum distance.
    void OnInitializePotentialDrag(EventSystems::PointerEventData* eventData)
    {
        ro2ded::NullCheck(eventData)->useDragThreshold = false;
    }
    void OnMoveImpl(EventSystems::AxisEventData* eventData) { axis_value_navigation::Move(self(), eventData); }
    // Returning null makes Move find no neighbour and step the value. The base is called by its
    // qualified name, which avoids calling this override again.
    Selectable* FindSelectableOnLeftImpl()
    {
        return KeepsArrowsOf(Axis::Horizontal) ? nullptr : Selectable::FindSelectableOnLeftImpl();
    }
    Selectable* FindSelectableOnRightImpl()
    {
        return KeepsArrowsOf(Axis::Horizontal) ? nullptr : Selectable::FindSelectableOnRightImpl();
    }
    // The vertical counterpart: a horizontal control still hands up and down to the base search,
    // so the selection can leave it that way.
    Selectable* FindSelectableOnUpImpl()
    {
        return KeepsArrowsOf(Axis::Vertical) ? nullptr : Selectable::FindSelectableOnUpImpl();
    }
    Selectable* FindSelectableOnDownImpl()
    {
        return KeepsArrowsOf(Axis::Vertical) ? nullptr : Selectable::FindSelectableOnDownImpl();
    }

    // Empty defaults for the canvas element. A control that needs one declares its own, and the
    // steps below pick that up through &Self.
    void Rebuild(CanvasUpdate) {}
    void LayoutComplete() {}
    void GraphicUpdateComplete() {}
    Transform* get_canvasElementTransform() { return this->get_transform(); }
    bool IsDestroyedElement() { return this->IsDestroyed(); }

    void OnEnableImpl()
    {
        // The base goes first, then the references. Set runs the stored value through the
        // control's own rules without notifying, and the visuals are drawn even if Set changes
        // nothing.
        Selectable::OnEnableImpl();
        self()->UpdateCachedReferences();
        self()->Set(self()->m_Value, false);
        self()->UpdateVisuals();
    }
    // A resize while inactive can be skipped because OnEnableImpl redraws anyway.
    void OnRectTransformDimensionsChangeImpl()
    {
        if (this->IsActive())
            self()->UpdateVisuals();
    }

    // The steps of Self's member list, each where both lists have it.
    static void ListHandleAndDirection(ro2ded::ClassBuilder<Self>& c)
    {
        // &Self:: names the control's own version where it declares one and the shared one
        // otherwise; the later steps rely on this too.
        c.Method("get_handleRect", &Self::get_handleRect)
            .Method("set_handleRect", &Self::set_handleRect)
            .Method("get_direction", &Self::get_direction)
            .Method("set_direction", &Self::set_direction);
    }
    // The script name Set is bound to the one-argument SetValue, not to the control's two-argument
    // Set.
    static void ListStepAxisAndSet(ro2ded::ClassBuilder<Self>& c)
    {
        c.Method("get_stepSize", &Self::get_stepSize)
            .Method("get_axis", &Self::get_axis)
            .Method("get_reverseValue", &Self::get_reverseValue)
            .Method("Set", &Self::SetValue);
    }
    static void ListUpdates(ro2ded::ClassBuilder<Self>& c)
    {
        c.Method("UpdateCachedReferences", &Self::UpdateCachedReferences)
            .Method("UpdateVisuals", &Self::UpdateVisuals)
            .Method("UpdateDrag", &Self::UpdateDrag)
            .Method("MayDrag", &Self::MayDrag)
            .Method("SetDirection", &Self::SetDirection);
    }
    static void ListDragAndCanvas(ro2ded::ClassBuilder<Self>& c)
    {
        c.Method("OnDrag", &Self::OnDrag)
            .Method("OnInitializePotentialDrag", &Self::OnInitializePotentialDrag)
            .Method("Rebuild", &Self::Rebuild)
            .Method("LayoutComplete", &Self::LayoutComplete)
            .Method("GraphicUpdateComplete", &Self::GraphicUpdateComplete);
    }
    // The List steps register names; the Bind steps fill interface and base slots. The transform
    // and destroyed queries appear here under slot names that differ from their function names.
    static void BindDragAndCanvas(ro2ded::ClassBuilder<Self>& c)
    {
        using EventSystems::IDragHandler;
        using EventSystems::IInitializePotentialDragHandler;
        c.Override(IDragHandler::OnDragSlot, &Self::OnDrag)
            .Override(IInitializePotentialDragHandler::OnInitializePotentialDragSlot, &Self::OnInitializePotentialDrag)
            .Override(ICanvasElement::RebuildSlot, &Self::Rebuild)
            .Override(ICanvasElement::get_transformSlot, &Self::get_canvasElementTransform)
            .Override(ICanvasElement::LayoutCompleteSlot, &Self::LayoutComplete)
            .Override(ICanvasElement::GraphicUpdateCompleteSlot, &Self::GraphicUpdateComplete)
            .Override(ICanvasElement::IsDestroyedSlot, &Self::IsDestroyedElement);
    }
    static void BindNavigation(ro2ded::ClassBuilder<Self>& c)
    {
        c.Override(Selectable::OnMoveSlot, &Self::OnMoveImpl)
            .Override(Selectable::FindSelectableOnLeftSlot, &Self::FindSelectableOnLeftImpl)
            .Override(Selectable::FindSelectableOnRightSlot, &Self::FindSelectableOnRightImpl)
            .Override(Selectable::FindSelectableOnUpSlot, &Self::FindSelectableOnUpImpl)
            .Override(Selectable::FindSelectableOnDownSlot, &Self::FindSelectableOnDownImpl);
    }
    // OnDisableImpl is not defined in this template, so it comes from the control or from
    // Selectable.
    static void BindEnableAndResize(ro2ded::ClassBuilder<Self>& c)
    {
        typedef EventSystems::UIBehaviour Base;
        c.Override(Base::OnEnableSlot, &Self::OnEnableImpl)
            .Override(Base::OnDisableSlot, &Self::OnDisableImpl)
            .Override(Base::OnRectTransformDimensionsChangeSlot, &Self::OnRectTransformDimensionsChangeImpl);
    }

    // A friend defined in the class is found through its argument's type. Each control has its own
    // Direction type, so two controls get two separate overloads.
    friend void DefineClass(ro2ded::ClassBuilder<Direction>& c)
    {
        c.template NestedIn<Self>("Direction")
            .Value("LeftToRight", Direction::LeftToRight)
            .Value("RightToLeft", Direction::RightToLeft)
            .Value("BottomToTop", Direction::BottomToTop)
            .Value("TopToBottom", Direction::TopToBottom);
    }
    friend void DefineClass(ro2ded::ClassBuilder<Axis>& c)
    {
        c.template NestedIn<Self>("Axis").Value("Horizontal", Axis::Horizontal).Value("Vertical", Axis::Vertical);
    }

private:
    // Valid only when Self derives from AxisValueControl<Self> and the object really is a Self.
    Self* self() { return static_cast<Self*>(this); }
    bool KeepsArrowsOf(Axis axis) { return axis_value_navigation::KeepsArrowsOf(self(), axis); }
};
} // namespace DazazEngine::UI
