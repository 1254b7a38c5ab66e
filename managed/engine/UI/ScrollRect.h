/*
 * Holds the settings and running state of a scrolling view and declares the operations on them.
 * Simple settings are stored by inline setters that do nothing else, while the setters for the
 * viewport, the bars, their visibility and their spacing have bodies of their own elsewhere. Both
 * per-axis position setters meet in SetNormalizedPosition, which dispatches through a virtual
 * slot, as SetContentAnchoredPosition does for moves of the content. Canvas, layout and
 * serialization callbacks that need no work are empty inline bodies.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Events/GenericEvents.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/UI/CanvasUpdateRegistry.h"
#include "managed/engine/UI/EventSystems/EventData.h"
#include "managed/engine/UI/EventSystems/UIBehaviour.h"
#include "managed/engine/UI/LayoutInterfaces.h"
#include "managed/engine/UI/Scrollbar.h"
#include "platform/ro2ded/System/Array.h"

namespace DazazEngine::UI
{
// Moves a content rectangle inside a viewport by drags, the wheel, inertia
// and two optional linked bars, springing back or clamping at the edges.
struct ScrollRect : EventSystems::UIBehaviour
{
    // Elastic is the value a new instance starts with, not the zero value Unrestricted, so zeroed
    // storage and a constructed object differ in behaviour.
    enum class MovementType : int32_t
    {
        Unrestricted = 0,
        Elastic = 1,
        Clamped = 2,
    };
    // The last two values both hide a bar automatically. Code that asks whether a bar may hide has
    // to accept both, not AutoHide alone.
    enum class ScrollbarVisibility : int32_t
    {
        Permanent = 0,
        AutoHide = 1,
        AutoHideAndExpandViewport = 2,
    };
    // Listeners receive one Vector2, so both axes are reported in a single call.
    struct ScrollRectEvent : Events::DazazEvent1<Vector2>
    {
        static void DefineClass(ro2ded::ClassBuilder<ScrollRectEvent>& c);
    };

    // Subclasses may replace how a move of the content is applied.
    static inline ro2ded::VirtualSlot<void(Vector2)> SetContentAnchoredPositionSlot;
    // The second argument is the axis: 0 for horizontal, 1 for vertical. A replacement has to
    // handle both, since the two property setters share this slot.
    static inline ro2ded::VirtualSlot<void(float, int32_t)> SetNormalizedPositionSlot;

    RectTransform* m_Content = nullptr;
    bool m_Horizontal = true;
    bool m_Vertical = true;
    MovementType m_MovementType = MovementType::Elastic;
    float m_Elasticity = 0.1f;
    bool m_Inertia = true;
    float m_DecelerationRate = 0.135f;
    float m_ScrollSensitivity = 1.0f;
    // The viewport as assigned, null by default. The rectangle behind get_viewRect is a separate
    // field, m_ViewRect, so the two must not be taken for one another.
    RectTransform* m_Viewport = nullptr;
    Scrollbar* m_HorizontalScrollbar = nullptr;
    Scrollbar* m_VerticalScrollbar = nullptr;
    ScrollbarVisibility m_HorizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
    ScrollbarVisibility m_VerticalScrollbarVisibility = ScrollbarVisibility::Permanent;
    float m_HorizontalScrollbarSpacing = 0.0f;
    float m_VerticalScrollbarSpacing = 0.0f;
    // Each instance creates its own event, so listeners can be added straight after construction.
    // The setter stores whatever it is given, null included.
    ScrollRectEvent* m_OnValueChanged = ro2ded::New<ScrollRectEvent>();

    Vector2 m_DragStartCursor{0.0f, 0.0f};
    Vector2 m_ContentStartPosition{0.0f, 0.0f};
    RectTransform* m_ViewRect = nullptr;
    Bounds m_ContentBounds{};
    Bounds m_ViewBounds{};
    Vector2 m_Velocity{0.0f, 0.0f};
    bool m_Dragging = false;
    Vector2 m_PrevPosition{0.0f, 0.0f};
    Bounds m_PrevContentBounds{};
    Bounds m_PrevViewBounds{};
    bool m_HasRebuiltLayout = false;
    bool m_HScrollbarExpand = false;
    bool m_VScrollbarExpand = false;
    float m_HScrollbarHeight = 0.0f;
    float m_VScrollbarWidth = 0.0f;
    RectTransform* m_Rect = nullptr;
    RectTransform* m_HorizontalScrollbarRect = nullptr;
    RectTransform* m_VerticalScrollbarRect = nullptr;
    DrivenRectTracker m_Tracker{};
    // Room for four vectors is allocated once with the instance. Its contents belong to whichever
    // step filled it last, so a reference to it should not be kept.
    System::ArrayOf<Vector3>* m_Corners = System::ArrayOf<Vector3>::New(4);

    RectTransform* get_content() { return m_Content; }
    // Stores the reference without marking the layout dirty. The same holds for the inline setters
    // below, down to the scroll sensitivity.
    void set_content(RectTransform* value) { m_Content = value; }
    bool get_horizontal() { return m_Horizontal; }
    void set_horizontal(bool value) { m_Horizontal = value; }
    bool get_vertical() { return m_Vertical; }
    void set_vertical(bool value) { m_Vertical = value; }
    MovementType get_movementType() { return m_MovementType; }
    void set_movementType(MovementType value) { m_MovementType = value; }
    float get_elasticity() { return m_Elasticity; }
    void set_elasticity(float value) { m_Elasticity = value; }
    bool get_inertia() { return m_Inertia; }
    void set_inertia(bool value) { m_Inertia = value; }
    float get_decelerationRate() { return m_DecelerationRate; }
    void set_decelerationRate(float value) { m_DecelerationRate = value; }
    float get_scrollSensitivity() { return m_ScrollSensitivity; }
    void set_scrollSensitivity(float value) { m_ScrollSensitivity = value; }
    RectTransform* get_viewport() { return m_Viewport; }
    // Not inline, unlike the setters above: a change of viewport involves more than storing the
    // pointer.
    void set_viewport(RectTransform* value);
    Scrollbar* get_horizontalScrollbar() { return m_HorizontalScrollbar; }
    void set_horizontalScrollbar(Scrollbar* value);
    Scrollbar* get_verticalScrollbar() { return m_VerticalScrollbar; }
    void set_verticalScrollbar(Scrollbar* value);
    ScrollbarVisibility get_horizontalScrollbarVisibility() { return m_HorizontalScrollbarVisibility; }
    void set_horizontalScrollbarVisibility(ScrollbarVisibility value);
    ScrollbarVisibility get_verticalScrollbarVisibility() { return m_VerticalScrollbarVisibility; }
    void set_verticalScrollbarVisibility(ScrollbarVisibility value);
    float get_horizontalScrollbarSpacing() { return m_HorizontalScrollbarSpacing; }
    void set_horizontalScrollbarSpacing(float value);
    float get_verticalScrollbarSpacing() { return m_VerticalScrollbarSpacing; }
    void set_verticalScrollbarSpacing(float value);
    ScrollRectEvent* get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(ScrollRectEvent* value) { m_OnValueChanged = value; }
    Vector2 get_velocity() { return m_Velocity; }
    void set_velocity(Vector2 value) { m_Velocity = value; }
    // Each axis is computed on request by its own getter: x is the horizontal position, y the
    // vertical one.
    Vector2 get_normalizedPosition()
    {
        return Vector2{get_horizontalNormalizedPosition(), get_verticalNormalizedPosition()};
    }
    void set_normalizedPosition(Vector2 value);
    float get_horizontalNormalizedPosition();
    // Axis 0 of the shared virtual setter. An override of SetNormalizedPositionSlot therefore also
    // sees values assigned through this property.
    void set_horizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    float get_verticalNormalizedPosition();
    void set_verticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    RectTransform* get_viewRect();
    RectTransform* get_rectTransform();
    bool get_hScrollingNeeded();
    bool get_vScrollingNeeded();

    // Clears the velocity alone. The content stays where it is, and a drag in progress is not
    // ended because m_Dragging is left as it was.
    void StopMovement() { m_Velocity = Vector2{0.0f, 0.0f}; }
    bool IsActiveImpl();
    void Rebuild(CanvasUpdate executing);
    // Rebuild is the canvas callback with a body of its own. The two completion callbacks are
    // required by the interface but have nothing to do here.
    void LayoutComplete() {}
    void GraphicUpdateComplete() {}
    Transform* get_canvasElementTransform() { return get_transform(); }
    bool IsDestroyedElement() { return IsDestroyed(); }
    void UpdateCachedData();
    void UpdateBounds();
    Bounds GetBounds();
    // contentSize and contentPos are taken by non-const reference, so results come back through
    // the caller's own variables. Pass copies if the originals are still needed.
    static void AdjustBounds(const Bounds& viewBounds, Vector2 contentPivot, Vector3& contentSize, Vector3& contentPos);
    Vector2 CalculateOffset(Vector2 delta);
    // Call this and not the Impl method, which would bypass a subclass that has replaced the slot.
    void SetContentAnchoredPosition(Vector2 position) { SetContentAnchoredPositionSlot(this, position); }
    void SetContentAnchoredPositionImpl(Vector2 position);
    void SetNormalizedPosition(float value, int32_t axis) { SetNormalizedPositionSlot(this, value, axis); }
    void SetNormalizedPositionImpl(float value, int32_t axis);
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    void UpdatePrevData();
    void UpdateScrollbars(Vector2 offset);
    void UpdateScrollbarVisibility();
    // Static, so it knows nothing of the instance: the caller supplies the need, the enabled flag,
    // the mode and the bar for one axis at a time.
    static void UpdateOneScrollbarVisibility(bool xScrollingNeeded, bool xAxisEnabled,
                                             ScrollbarVisibility scrollbarVisibility, Scrollbar* scrollbar);
    void UpdateScrollbarLayout();
    void SetDirty();
    void SetDirtyCaching();
    void EnsureLayoutHasRebuilt();
    static float RubberDelta(float overStretching, float viewSize);

    void OnInitializePotentialDrag(EventSystems::PointerEventData* eventData);
    void OnBeginDrag(EventSystems::PointerEventData* eventData);
    void OnDrag(EventSystems::PointerEventData* eventData);
    void OnEndDrag(EventSystems::PointerEventData* eventData);
    void OnScroll(EventSystems::PointerEventData* data);
    void LateUpdate();

    // The two calculation passes leave nothing behind, because this component reports constants
    // and not sizes measured from its content.
    void CalculateLayoutInputHorizontal() {}
    void CalculateLayoutInputVertical() {}
    float get_noPreference() { return -1.0f; }
    int32_t get_layoutPriority() { return -1; }
    void SetLayoutHorizontal();
    void SetLayoutVertical();

    void OnEnableImpl();
    void OnDisableImpl();
    // A resize uses SetDirty, not the separate SetDirtyCaching.
    void OnRectTransformDimensionsChangeImpl() { SetDirty(); }
    void OnBeforeSerializeImpl() {}
    void OnAfterDeserializeImpl();

    static void DefineClass(ro2ded::ClassBuilder<ScrollRect>& c);
};
// An enum cannot have member functions, so the descriptions of the two enums are free overloads
// chosen by the builder's type argument.
void DefineClass(ro2ded::ClassBuilder<ScrollRect::MovementType>& c);
void DefineClass(ro2ded::ClassBuilder<ScrollRect::ScrollbarVisibility>& c);
} // namespace DazazEngine::UI
