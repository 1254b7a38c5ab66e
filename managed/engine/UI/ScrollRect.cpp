/*
 * Moves a content rect within a viewport in answer to drags, the wheel, scrollbars, inertia and
 * code, and lays out up to two scrollbars. UpdateBounds measures both rects in viewport space;
 * offsets, normalized positions and handle sizes come from those bounds, so they must be fresh
 * before use. A layout rebuild calls Rebuild before and after the SetLayout methods. LateUpdate
 * then applies elastic return or inertia and reports changes. A drag just sets the position; its
 * speed is measured in LateUpdate against the values UpdatePrevData saved.
 */
#include "managed/engine/UI/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "managed/engine/Application.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Canvas.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/Time.h"
#include "managed/engine/UI/LayoutRebuilder.h"
#include "managed/engine/UI/LayoutValueChecks.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
using EventSystems::PointerEventData;

namespace scroll_rect_detail
{
bool Alive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}
// Axis 0 is x and other values mean y, here and in On.
float Get(Vector3 v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}
// Returns a reference, so that code working on an axis number can write through it as well as
// read.
float& On(Vector2& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}
float& On(Vector3& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}
// Bounds are built from a centre and a size, so the rect's centre is passed and not its corner.
// The depth is 0.
Bounds BoundsOf(Rect r)
{
    Bounds b{};
    const Vector2 c = r.RectGetCenter();
    b.BoundsConstruct(Vector3{c.x, c.y, 0.0f}, Vector3{r.m_Width, r.m_Height, 0.0f});
    return b;
}
// Critically damped smoothing towards target; velocity is carried in and out.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed, float deltaTime)
{
    // The floor keeps omega finite when the smoothing time is 0; the movement is then nearly
    // immediate.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // The polynomial approximates e to the power x, so exp is close to e to the power -x without a
    // call to the exponential function. At x = 0.1 it is 1 / 1.105035, about 0.905.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    // With an infinite maxSpeed, which is what LateUpdate passes, this clamp changes nothing.
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    // From 0 towards 100 at rest, with smoothTime 0.1 and deltaTime 0.01: omega is 20, change
    // -100, temp -20 and exp about 0.819. The output is 100 - 120 * 0.819, about 1.7, and the
    // velocity about 328, so the start is gentle and the speed builds up.
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // The two sides agree when the step has reached or passed the goal, whichever direction it
    // came from; the output then stops exactly on originalTo.
    if ((originalTo - current > 0.0f) == (output > originalTo))
    {
        output = originalTo;
        currentVelocity = (output - originalTo) / deltaTime;
    }
    return output;
}
} // namespace scroll_rect_detail

void ScrollRect::set_viewport(RectTransform* value)
{
    m_Viewport = value;
    SetDirtyCaching();
}

namespace scroll_rect_detail
{
// Moves this component's listener from the old bar to the new one, and either may be missing.
// Removal is given a newly made delegate, which relies on delegates being equal when target and
// method are the same. The field comes in by reference, so the store reaches the member itself.
template <void (ScrollRect::*Listener)(float)> void Relink(ScrollRect* self, Scrollbar*& field, Scrollbar* value)
{
    if (scroll_rect_detail::Alive(field))
        ro2ded::NullCheck(field->get_onValueChanged())
            ->RemoveListenerAction(Events::EventAction1<float>::Create(self, Listener));
    field = value;
    if (scroll_rect_detail::Alive(field))
        ro2ded::NullCheck(field->get_onValueChanged())
            ->AddListener(Events::EventAction1<float>::Create(self, Listener));
}
} // namespace scroll_rect_detail

void ScrollRect::set_horizontalScrollbar(Scrollbar* value)
{
    // A bar's value and the normalized position are the same number from 0 to 1, so the position
    // setter can itself serve as the listener.
    scroll_rect_detail::Relink<&ScrollRect::SetHorizontalNormalizedPosition>(this, m_HorizontalScrollbar, value);
    SetDirtyCaching();
}

void ScrollRect::set_verticalScrollbar(Scrollbar* value)
{
    scroll_rect_detail::Relink<&ScrollRect::SetVerticalNormalizedPosition>(this, m_VerticalScrollbar, value);
    SetDirtyCaching();
}

void ScrollRect::set_horizontalScrollbarVisibility(ScrollbarVisibility value)
{
    m_HorizontalScrollbarVisibility = value;
    // The visibility mode feeds the expand flags that UpdateCachedData works out, so a plain
    // layout mark would leave them out of date.
    SetDirtyCaching();
}

void ScrollRect::set_verticalScrollbarVisibility(ScrollbarVisibility value)
{
    m_VerticalScrollbarVisibility = value;
    SetDirtyCaching();
}

void ScrollRect::set_horizontalScrollbarSpacing(float value)
{
    m_HorizontalScrollbarSpacing = value;
    // The spacing is read directly during layout and is not part of the cached data, so SetDirty
    // is enough.
    SetDirty();
}

void ScrollRect::set_verticalScrollbarSpacing(float value)
{
    m_VerticalScrollbarSpacing = value;
    SetDirty();
}

// The axes are independent: each call moves its own coordinate and refreshes the bounds first.
void ScrollRect::set_normalizedPosition(Vector2 value)
{
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

namespace scroll_rect_detail
{
float NormalizedOn(ScrollRect* self, int32_t axis)
{
    // The result is 0 when the low edges of content and viewport meet and 1 when the high edges
    // do. Content from -200 to 200 in a viewport from -100 to 100 gives (-100 + 200) / (400 - 200)
    // = 0.5.
    self->UpdateBounds();
    const Vector3 contentMin = self->m_ContentBounds.get_min();
    const Vector3 viewMin = self->m_ViewBounds.get_min();
    const float contentSize = Get(self->m_ContentBounds.get_size(), axis);
    const float viewSize = Get(self->m_ViewBounds.get_size(), axis);
    // With no hidden length there is nothing to divide by, so the answer is one of the two ends,
    // depending on whether the content starts below the viewport's low edge.
    if (contentSize <= viewSize)
        return Get(viewMin, axis) > Get(contentMin, axis) ? 1.0f : 0.0f;
    return (Get(viewMin, axis) - Get(contentMin, axis)) / (contentSize - viewSize);
}
} // namespace scroll_rect_detail

float ScrollRect::get_horizontalNormalizedPosition()
{
    return scroll_rect_detail::NormalizedOn(this, 0);
}

float ScrollRect::get_verticalNormalizedPosition()
{
    return scroll_rect_detail::NormalizedOn(this, 1);
}

// Cached once; only a destroyed or missing rectangle is looked up again.
RectTransform* ScrollRect::get_viewRect()
{
    if (!scroll_rect_detail::Alive(m_ViewRect))
        m_ViewRect = m_Viewport;
    // Without a viewport of its own the view is the component's own rect.
    if (!scroll_rect_detail::Alive(m_ViewRect))
        m_ViewRect = ro2ded::As<RectTransform>(get_transform());
    return m_ViewRect;
}

RectTransform* ScrollRect::get_rectTransform()
{
    if (!scroll_rect_detail::Alive(m_Rect))
        m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

bool ScrollRect::get_hScrollingNeeded()
{
    // Outside play mode scrolling counts as needed, so that hiding bars stay visible while a scene
    // is edited. The 0.01 of slack keeps rounding from showing a bar when both sizes are meant to
    // be equal.
    if (Application::get_isPlaying())
        return m_ContentBounds.get_size().x > m_ViewBounds.get_size().x + 0.01f;
    return true;
}

bool ScrollRect::get_vScrollingNeeded()
{
    // Content 100.005 high in a viewport 100 high thus needs no bar.
    if (Application::get_isPlaying())
        return m_ContentBounds.get_size().y > m_ViewBounds.get_size().y + 0.01f;
    return true;
}

bool ScrollRect::IsActiveImpl()
{
    // A view without content counts as inactive. OnBeginDrag, OnDrag and OnScroll test this first,
    // which is why they can use m_Content without a check of their own.
    return UIBehaviour::IsActiveImpl() && scroll_rect_detail::Alive(m_Content);
}

void ScrollRect::Rebuild(CanvasUpdate executing)
{
    // The expand flags and bar sizes have to be ready before the layout pass, since
    // SetLayoutHorizontal reads them.
    if (executing == CanvasUpdate::Prelayout)
        UpdateCachedData();
    if (executing == CanvasUpdate::PostLayout)
    {
        // The order matters: the handles need the bounds as the layout left them, and the previous
        // values are saved last, so that LateUpdate does not take the layout's own changes for
        // scrolling and report them.
        UpdateBounds();
        UpdateScrollbars(Vector2{0.0f, 0.0f});
        UpdatePrevData();
        // From here until OnDisableImpl clears the flag, EnsureLayoutHasRebuilt no longer forces a
        // canvas update.
        m_HasRebuiltLayout = true;
    }
}

void ScrollRect::UpdateCachedData()
{
    Transform* t = get_transform();
    m_HorizontalScrollbarRect = scroll_rect_detail::Alive(m_HorizontalScrollbar)
                                    ? ro2ded::As<RectTransform>(m_HorizontalScrollbar->get_transform())
                                    : nullptr;
    m_VerticalScrollbarRect = scroll_rect_detail::Alive(m_VerticalScrollbar)
                                  ? ro2ded::As<RectTransform>(m_VerticalScrollbar->get_transform())
                                  : nullptr;
    // False when the component's own rect serves as the view, for a transform is not its own
    // parent; neither bar can then expand the viewport.
    const bool viewIsChild = get_viewRect()->TransformGetParent() == t;
    // A missing bar counts as a child, so that it does not keep the other one from expanding.
    const bool hIsChild =
        !scroll_rect_detail::Alive(m_HorizontalScrollbarRect) || m_HorizontalScrollbarRect->TransformGetParent() == t;
    const bool vIsChild =
        !scroll_rect_detail::Alive(m_VerticalScrollbarRect) || m_VerticalScrollbarRect->TransformGetParent() == t;
    // The layout code places the viewport and the bars by anchors and insets that presume one
    // common parent. If one of them sits elsewhere in the hierarchy, both expand flags stay false
    // and the layout leaves all three rects alone.
    const bool allAreChildren = viewIsChild && hIsChild && vIsChild;
    m_HScrollbarExpand = allAreChildren && scroll_rect_detail::Alive(m_HorizontalScrollbarRect) &&
                         m_HorizontalScrollbarVisibility == ScrollbarVisibility::AutoHideAndExpandViewport;
    m_VScrollbarExpand = allAreChildren && scroll_rect_detail::Alive(m_VerticalScrollbarRect) &&
                         m_VerticalScrollbarVisibility == ScrollbarVisibility::AutoHideAndExpandViewport;
    // What is stored is each bar's thickness, the room it takes from the viewport: the height of
    // the horizontal bar and the width of the vertical one.
    m_HScrollbarHeight =
        scroll_rect_detail::Alive(m_HorizontalScrollbarRect) ? m_HorizontalScrollbarRect->get_rect().m_Height : 0.0f;
    m_VScrollbarWidth =
        scroll_rect_detail::Alive(m_VerticalScrollbarRect) ? m_VerticalScrollbarRect->get_rect().m_Width : 0.0f;
}

void ScrollRect::UpdateBounds()
{
    m_ViewBounds = scroll_rect_detail::BoundsOf(get_viewRect()->get_rect());
    m_ContentBounds = GetBounds();
    // Without content GetBounds has returned an empty box, and there is no pivot to adjust it by.
    if (!scroll_rect_detail::Alive(m_Content))
        return;
    Vector3 contentSize = m_ContentBounds.get_size();
    Vector3 contentPos = m_ContentBounds.get_center();
    // AdjustBounds changes size and centre through references, hence the two local copies that are
    // written back afterwards.
    AdjustBounds(m_ViewBounds, m_Content->get_pivot(), contentSize, contentPos);
    m_ContentBounds.set_size(contentSize);
    m_ContentBounds.set_center(contentPos);
}

// The content's corners in viewport space.
Bounds ScrollRect::GetBounds()
{
    Bounds bounds{};
    if (!scroll_rect_detail::Alive(m_Content))
        return bounds;
    m_Content->RectTransformGetWorldCorners(m_Corners);
    // Going from world space into the viewport's local space lets content with a scale or rotation
    // of its own still yield an upright box there.
    const Matrix4x4 toLocal = get_viewRect()->TransformGetWorldToLocalMatrix();
    constexpr float kMax = std::numeric_limits<float>::max();
    // The limits start the wrong way round, so that the first corner replaces both.
    Vector3 vMin{kMax, kMax, kMax};
    Vector3 vMax{-kMax, -kMax, -kMax};
    for (int32_t j = 0; j < 4; ++j)
    {
        const Vector3 v = toLocal.Matrix4x4MultiplyPoint3x4((*m_Corners)[j]);
        vMin = Vector3::Vector3Min(v, vMin);
        vMax = Vector3::Vector3Max(v, vMax);
    }
    // Starts as a point at the low corner and grows to take in the high one, which gives the box
    // between them.
    bounds.BoundsConstruct(vMin, Vector3{0.0f, 0.0f, 0.0f});
    bounds.Encapsulate(vMax);
    return bounds;
}

// Content smaller than the viewport counts as viewport-sized, grown away
// from its pivot.
void ScrollRect::AdjustBounds(const Bounds& viewBounds, Vector2 contentPivot, Vector3& contentSize, Vector3& contentPos)
{
    const Vector3 excess = viewBounds.get_size() - contentSize;
    if (excess.x > 0.0f)
    {
        // The centre moves by half the excess at pivot 0 or 1 and not at all at 0.5. Content from
        // 0 to 100 with pivot 0 in a viewport 200 wide: the centre goes from 50 to 100 and the
        // size to 200, so the low edge stays at 0.
        contentPos.x -= excess.x * (contentPivot.x - 0.5f);
        contentSize.x = viewBounds.get_size().x;
    }
    if (excess.y > 0.0f)
    {
        // With a pivot of 1 the top edge stays where it is and the added room lies below it.
        contentPos.y -= excess.y * (contentPivot.y - 0.5f);
        contentSize.y = viewBounds.get_size().y;
    }
}

// Horizontally the low edge is tested first, vertically the high edge.
Vector2 ScrollRect::CalculateOffset(Vector2 delta)
{
    Vector2 offset{0.0f, 0.0f};
    // The result is the correction that, added to a move by delta, puts the content's edge back on
    // the viewport's. Unrestricted movement has no edges to keep, so it is zero.
    if (m_MovementType == MovementType::Unrestricted)
        return offset;
    const Vector3 cMin3 = m_ContentBounds.get_min();
    const Vector3 cMax3 = m_ContentBounds.get_max();
    const Vector3 vMin = m_ViewBounds.get_min();
    const Vector3 vMax = m_ViewBounds.get_max();
    Vector2 min{cMin3.x, cMin3.y};
    Vector2 max{cMax3.x, cMax3.y};
    if (m_Horizontal)
    {
        min.x += delta.x;
        max.x += delta.x;
        // In a viewport from 0 to 200 with content from 0 to 400, a delta of 30 puts the low edge
        // at 30 and gives -30; a delta of -250 puts the high edge at 150 and gives 50.
        // UpdateBounds has made the content at least as large as the viewport, so one edge at most
        // can lie inside.
        if (min.x > vMin.x)
            offset.x = vMin.x - min.x;
        else if (max.x < vMax.x)
            offset.x = vMax.x - max.x;
    }
    // An axis that is switched off keeps an offset of 0, wherever the content stands on it.
    if (m_Vertical)
    {
        min.y += delta.y;
        max.y += delta.y;
        if (max.y < vMax.y)
            offset.y = vMax.y - max.y;
        else if (min.y > vMin.y)
            offset.y = vMin.y - min.y;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPositionImpl(Vector2 position)
{
    const Vector2 current = ro2ded::NullCheck(m_Content)->get_anchoredPosition();
    // A switched-off axis keeps its present coordinate whatever the caller asks, so drag, wheel
    // and inertia code need not filter it themselves.
    if (!m_Horizontal)
        position.x = current.x;
    if (!m_Vertical)
        position.y = current.y;
    if (position != current)
    {
        // The move and the new bounds belong together: an offset or normalized position worked out
        // from the old bounds would describe the place the content has just left.
        m_Content->set_anchoredPosition(position);
        UpdateBounds();
    }
}

// A change of at most 0.01 moves nothing.
void ScrollRect::SetNormalizedPositionImpl(float value, int32_t axis)
{
    // Before the first layout the sizes may not be worked out yet, and the hidden length would
    // come out wrong.
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float hiddenLength = scroll_rect_detail::Get(m_ContentBounds.get_size(), axis) -
                               scroll_rect_detail::Get(m_ViewBounds.get_size(), axis);
    // Where the content's low edge has to lie. With the viewport's low edge at -100, a hidden
    // length of 200 and a value of 0.5 it is -200.
    const float contentBoundsMinPosition = scroll_rect_detail::Get(m_ViewBounds.get_min(), axis) - value * hiddenLength;
    Vector3 localPosition = ro2ded::NullCheck(m_Content)->TransformGetLocalPosition();
    // The local position shifts by the distance from the present low edge to the wanted one: from
    // -100 to -200 it changes by -100.
    const float newLocalPosition = scroll_rect_detail::On(localPosition, axis) + contentBoundsMinPosition -
                                   scroll_rect_detail::Get(m_ContentBounds.get_min(), axis);
    // The threshold also ends the round trip with the scrollbars: UpdateScrollbars sets a bar's
    // value, the bar may call back here, and the position it asks for is the one the content
    // already has.
    if (std::fabs(scroll_rect_detail::On(localPosition, axis) - newLocalPosition) > 0.01f)
    {
        scroll_rect_detail::On(localPosition, axis) = newLocalPosition;
        m_Content->TransformSetLocalPosition(localPosition);
        // Without this, inertia would carry the content away from the position just asked for. The
        // other axis keeps its speed.
        scroll_rect_detail::On(m_Velocity, axis) = 0.0f;
        UpdateBounds();
    }
}

void ScrollRect::UpdatePrevData()
{
    // Position and both bounds are saved at the same moment, because LateUpdate compares all three
    // to find changes and takes the drag's speed from the position.
    m_PrevPosition = scroll_rect_detail::Alive(m_Content) ? m_Content->get_anchoredPosition() : Vector2{0.0f, 0.0f};
    m_PrevViewBounds = m_ViewBounds;
    m_PrevContentBounds = m_ContentBounds;
}

// An elastic over-stretch shrinks the handle by the stretched distance.
void ScrollRect::UpdateScrollbars(Vector2 offset)
{
    if (scroll_rect_detail::Alive(m_HorizontalScrollbar))
    {
        const float contentWidth = m_ContentBounds.get_size().x;
        // A viewport of 200 over content of 400 gives a handle of 0.5; stretched 50 beyond the
        // edge it is 150 / 400 = 0.375. Empty content gets a full-length handle in place of a
        // division by zero.
        m_HorizontalScrollbar->set_size(
            contentWidth > 0.0f
                ? Mathf::MathfClampUnit((m_ViewBounds.get_size().x - std::fabs(offset.x)) / contentWidth)
                : 1.0f);
        // Set after the size. The getter refreshes the bounds again, so the value matches where
        // the content is now.
        m_HorizontalScrollbar->set_value(get_horizontalNormalizedPosition());
    }
    if (scroll_rect_detail::Alive(m_VerticalScrollbar))
    {
        const float contentHeight = m_ContentBounds.get_size().y;
        m_VerticalScrollbar->set_size(
            contentHeight > 0.0f
                ? Mathf::MathfClampUnit((m_ViewBounds.get_size().y - std::fabs(offset.y)) / contentHeight)
                : 1.0f);
        m_VerticalScrollbar->set_value(get_verticalNormalizedPosition());
    }
}

void ScrollRect::UpdateScrollbarVisibility()
{
    UpdateOneScrollbarVisibility(get_vScrollingNeeded(), m_Vertical, m_VerticalScrollbarVisibility,
                                 m_VerticalScrollbar);
    UpdateOneScrollbarVisibility(get_hScrollingNeeded(), m_Horizontal, m_HorizontalScrollbarVisibility,
                                 m_HorizontalScrollbar);
}

// Despite their names, the first two arguments describe whichever axis the bar belongs to.
void ScrollRect::UpdateOneScrollbarVisibility(bool xScrollingNeeded, bool xAxisEnabled,
                                              ScrollbarVisibility scrollbarVisibility, Scrollbar* scrollbar)
{
    if (!scroll_rect_detail::Alive(scrollbar))
        return;
    // A permanent bar goes by whether its axis is switched on, the two hiding modes by whether the
    // content is larger than the viewport.
    const bool shown = scrollbarVisibility == ScrollbarVisibility::Permanent ? xAxisEnabled : xScrollingNeeded;
    GameObject* go = scrollbar->get_gameObject();
    // SetActive is called just on a real change, as this runs every frame from LateUpdate.
    if (go->get_activeSelf() != shown)
        go->SetActive(shown);
}

void ScrollRect::SetDirty()
{
    // Marks made while inactive can be dropped, since OnEnableImpl registers for a rebuild in any
    // case.
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void ScrollRect::SetDirtyCaching()
{
    if (!IsActive())
        return;
    // Registering as a canvas element brings a Rebuild call before the layout, and with it
    // UpdateCachedData. Changes to the viewport, a bar or its visibility need this; for others
    // SetDirty will do.
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(reinterpret_cast<ICanvasElement*>(this));
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void ScrollRect::EnsureLayoutHasRebuilt()
{
    // During a layout rebuild the update is already under way, and forcing the canvases from
    // within it would start it over inside itself.
    if (!m_HasRebuiltLayout && !CanvasUpdateRegistry::IsRebuildingLayout())
        Canvas::CanvasForceUpdate();
}

float ScrollRect::RubberDelta(float overStretching, float viewSize)
{
    // The pull grows ever more slowly and stays below viewSize, keeping the sign of the stretch.
    // Dragged 100 beyond the edge of a viewport 200 wide: 100 * 0.55 / 200 = 0.275, then (1 - 1 /
    // 1.275) * 200, about 43.
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           Mathf::MathfSign(overStretching);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData* eventData)
{
    if (ro2ded::NullCheck(eventData)->button != PointerEventData::InputButton::Left)
        return;
    // A press stops a view that is still coasting, even when no drag follows.
    m_Velocity = Vector2{0.0f, 0.0f};
}

void ScrollRect::OnBeginDrag(PointerEventData* eventData)
{
    if (ro2ded::NullCheck(eventData)->button != PointerEventData::InputButton::Left)
        return;
    if (!IsActive())
        return;
    UpdateBounds();
    m_DragStartCursor = Vector2{0.0f, 0.0f};
    RectTransformUtility::RectTransformUtilityScreenPointToLocalPointInRectangle(
        get_viewRect(), eventData->position, eventData->get_pressEventCamera(), m_DragStartCursor);
    // Saved along with the cursor's start: OnDrag adds the whole travel since then to this
    // position and not step by step, so the content stays under the cursor when it comes back from
    // beyond an edge.
    m_ContentStartPosition = m_Content->get_anchoredPosition();
    m_Dragging = true;
}

void ScrollRect::OnDrag(PointerEventData* eventData)
{
    if (ro2ded::NullCheck(eventData)->button != PointerEventData::InputButton::Left)
        return;
    if (!IsActive())
        return;
    Vector2 localCursor{0.0f, 0.0f};
    // A cursor position that cannot be placed on the viewport's plane leaves the content where it
    // is.
    if (!RectTransformUtility::RectTransformUtilityScreenPointToLocalPointInRectangle(
            get_viewRect(), eventData->position, eventData->get_pressEventCamera(), localCursor))
        return;
    UpdateBounds();
    Vector2 position = m_ContentStartPosition + (localCursor - m_DragStartCursor);
    // CalculateOffset works from the current bounds, so it is given the difference between the
    // wanted position and the present one, not the position itself.
    const Vector2 offset = CalculateOffset(position - m_Content->get_anchoredPosition());
    // This puts the content exactly on the edge, which is the end result for clamped movement.
    position = position + offset;
    if (m_MovementType == MovementType::Elastic)
    {
        // From the edge the content follows by the damped distance. Dragged 100 too far in a
        // viewport of 200, the offset is -100 and RubberDelta about -43, so taking it away leaves
        // the content 43 beyond the edge.
        if (offset.x != 0.0f)
            position.x -= RubberDelta(offset.x, m_ViewBounds.get_size().x);
        if (offset.y != 0.0f)
            position.y -= RubberDelta(offset.y, m_ViewBounds.get_size().y);
    }
    // Goes through the virtual slot, so a derived class that overrides the move also sees drags.
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData* eventData)
{
    if (ro2ded::NullCheck(eventData)->button != PointerEventData::InputButton::Left)
        return;
    // The velocity is kept, so that LateUpdate can go on with inertia or the elastic return. There
    // is no IsActive test here, so a drag also ends on a view that has become inactive meanwhile.
    m_Dragging = false;
}

// One-axis views take the larger wheel component; the wheel is not
// attenuated at the edges.
void ScrollRect::OnScroll(PointerEventData* data)
{
    if (!IsActive())
        return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    Vector2 delta = ro2ded::NullCheck(data)->scrollDelta;
    // Turning the wheel up gives a positive y, but showing what lies above means moving the
    // content down.
    delta.y *= -1.0f;
    if (m_Vertical && !m_Horizontal)
    {
        // The x part is taken over with its own sign: a wheel delta of (3, 1) is (3, -1) by now
        // and becomes (0, 3).
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (m_Horizontal && !m_Vertical)
    {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0.0f;
    }
    const Vector2 current = m_Content->get_anchoredPosition();
    Vector2 position = current + delta * m_ScrollSensitivity;
    // Elastic movement may step past the edge here; LateUpdate springs it back.
    if (m_MovementType == MovementType::Clamped)
        position = position + CalculateOffset(position - current);
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::LateUpdate()
{
    if (!scroll_rect_detail::Alive(m_Content))
        return;
    EnsureLayoutHasRebuilt();
    UpdateScrollbarVisibility();
    UpdateBounds();
    // Unscaled time keeps the view moving while the game's time is paused or slowed.
    const float deltaTime = Time::get_unscaledDeltaTime();
    // A delta of zero asks how far the content is out of place as it stands.
    Vector2 offset = CalculateOffset(Vector2{0.0f, 0.0f});
    const Vector2 zero{0.0f, 0.0f};
    // During a drag the position belongs to OnDrag, so neither spring nor inertia touches it.
    if (!m_Dragging && (offset != zero || m_Velocity != zero))
    {
        const Vector2 anchored = m_Content->get_anchoredPosition();
        Vector2 position = anchored;
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            // On an axis that is out of place the spring takes over from inertia. The other axis
            // can go on coasting in the same frame.
            if (m_MovementType == MovementType::Elastic && scroll_rect_detail::On(offset, axis) != 0.0f)
            {
                float speed = scroll_rect_detail::On(m_Velocity, axis);
                // A copy, because On needs a variable it can refer to and anchored is const.
                Vector2 from = anchored;
                scroll_rect_detail::On(position, axis) = scroll_rect_detail::SmoothDamp(
                    scroll_rect_detail::On(from, axis),
                    scroll_rect_detail::On(from, axis) + scroll_rect_detail::On(offset, axis), speed, m_Elasticity,
                    std::numeric_limits<float>::infinity(), deltaTime);
                // Less than one unit a second counts as standing still, which brings the slow tail
                // of the movement to an end.
                if (std::fabs(speed) < 1.0f)
                    speed = 0.0f;
                scroll_rect_detail::On(m_Velocity, axis) = speed;
            }
            else if (m_Inertia)
            {
                // Raising the rate to the power of the frame time makes the decay the same at all
                // frame rates: at 0.135 a speed of 1000 is down to 135 after one second, whether
                // in 30 steps or in 60.
                scroll_rect_detail::On(m_Velocity, axis) *= Mathf::MathfPow(m_DecelerationRate, deltaTime);
                if (std::fabs(scroll_rect_detail::On(m_Velocity, axis)) < 1.0f)
                    scroll_rect_detail::On(m_Velocity, axis) = 0.0f;
                scroll_rect_detail::On(position, axis) += scroll_rect_detail::On(m_Velocity, axis) * deltaTime;
            }
            else
            {
                scroll_rect_detail::On(m_Velocity, axis) = 0.0f;
            }
        }
        if (m_Velocity != zero)
        {
            if (m_MovementType == MovementType::Clamped)
            {
                // Inertia may have carried the proposed position past an edge; the offset for that
                // place brings it back onto the edge within the same frame.
                offset = CalculateOffset(position - m_Content->get_anchoredPosition());
                position = position + offset;
            }
            SetContentAnchoredPosition(position);
        }
    }
    // A frame that took no time tells nothing of the drag's speed; dividing
    // by it would leave a NaN velocity that later moves would carry on.
    if (m_Dragging && m_Inertia && deltaTime > 0.0f)
    {
        // A move of 5 units in a frame of 0.02 seconds is a speed of 250.
        const Vector2 newVelocity = (m_Content->get_anchoredPosition() - m_PrevPosition) * (1.0f / deltaTime);
        // Blending evens out jerky frames. At 0.02 seconds the weight is 0.2, so from rest the 250
        // counts as 50 at first, and the speed at release reflects the last few frames instead of
        // one.
        m_Velocity = Vector2::Vector2Lerp(m_Velocity, newVelocity, deltaTime * 10.0f);
    }
    // A change of size counts as well as a move, because it alters the handle sizes and the
    // normalized position even when the content stays put.
    if (m_ViewBounds != m_PrevViewBounds || m_ContentBounds != m_PrevContentBounds ||
        m_Content->get_anchoredPosition() != m_PrevPosition)
    {
        UpdateScrollbars(offset);
        ro2ded::NullCheck(m_OnValueChanged)->Invoke(get_normalizedPosition());
        // Saved after the listeners have run, so a move made by one of them does not raise the
        // event again in the next frame.
        UpdatePrevData();
    }
}

namespace scroll_rect_detail
{
void RecomputeBounds(ScrollRect* self)
{
    // UpdateBounds without AdjustBounds: small content keeps its own size, and the
    // scrolling-needed tests compare the sizes as the layout left them.
    self->m_ViewBounds = BoundsOf(self->get_viewRect()->get_rect());
    self->m_ContentBounds = self->GetBounds();
}
} // namespace scroll_rect_detail

// Hidden bars give their room to the viewport; a vertical bar that fitted
// before the horizontal one took its room is fitted again.
void ScrollRect::SetLayoutHorizontal()
{
    // Clears the claims on the bars as well as the viewport; UpdateScrollbarLayout adds those for
    // the bars again in the vertical pass.
    m_Tracker.DrivenRectTrackerClear();
    RectTransform* view = get_viewRect();
    if (m_HScrollbarExpand || m_VScrollbarExpand)
    {
        m_Tracker.DrivenRectTrackerAdd(this, view, 16134);
        // The viewport is first stretched to full size with no room set aside, to find out whether
        // the content would fit without bars.
        view->set_anchorMin(Vector2{0.0f, 0.0f});
        view->set_anchorMax(Vector2{1.0f, 1.0f});
        view->set_sizeDelta(Vector2{0.0f, 0.0f});
        view->set_anchoredPosition(Vector2{0.0f, 0.0f});
        // Rebuilt at once because the content's size may depend on the viewport's, and the bounds
        // read next must belong to the size just set.
        LayoutRebuilder::ForceRebuildLayoutImmediate(get_content());
        scroll_rect_detail::RecomputeBounds(this);
    }
    if (m_VScrollbarExpand && get_vScrollingNeeded())
    {
        // A bar 20 wide with a spacing of 5 gives a sizeDelta of -25, which makes the viewport 25
        // narrower.
        view->set_sizeDelta(Vector2{-(m_VScrollbarWidth + m_VerticalScrollbarSpacing), view->get_sizeDelta().y});
        // Content such as wrapped text may grow taller in the narrower viewport, so it is laid out
        // and measured again.
        LayoutRebuilder::ForceRebuildLayoutImmediate(get_content());
        scroll_rect_detail::RecomputeBounds(this);
    }
    // Tested after the vertical bar has taken its width, which may be what makes the content too
    // wide: 190 fits into 200 but not into the 175 left beside the bar.
    if (m_HScrollbarExpand && get_hScrollingNeeded())
    {
        view->set_sizeDelta(Vector2{view->get_sizeDelta().x, -(m_HScrollbarHeight + m_HorizontalScrollbarSpacing)});
        scroll_rect_detail::RecomputeBounds(this);
    }
    // An x of 0 says that the vertical bar was not needed earlier, a y below 0 that the horizontal
    // bar has since taken its height. Content 190 high fits a viewport of 200, but not the 175
    // left above a horizontal bar that takes 25.
    if (m_VScrollbarExpand && get_vScrollingNeeded() && view->get_sizeDelta().x == 0.0f &&
        view->get_sizeDelta().y < 0.0f)
        view->set_sizeDelta(Vector2{-(m_VScrollbarWidth + m_VerticalScrollbarSpacing), view->get_sizeDelta().y});
}

void ScrollRect::SetLayoutVertical()
{
    // The bars are placed by the bounds the horizontal pass left; the bounds are then measured
    // again for the steps that follow the layout.
    UpdateScrollbarLayout();
    scroll_rect_detail::RecomputeBounds(this);
}

// Each bar spans the component less the other bar and its spacing.
void ScrollRect::UpdateScrollbarLayout()
{
    // The flag tested is the other bar's: the horizontal bar's length varies just when the
    // vertical bar can give up its room.
    if (m_VScrollbarExpand && scroll_rect_detail::Alive(m_HorizontalScrollbar))
    {
        m_Tracker.DrivenRectTrackerAdd(this, m_HorizontalScrollbarRect, 5378);
        RectTransform* bar = m_HorizontalScrollbarRect;
        // The y parts are read back and written unchanged, so the bar's height and place across
        // its length stay as set in the scene.
        bar->set_anchorMin(Vector2{0.0f, bar->get_anchorMin().y});
        bar->set_anchorMax(Vector2{1.0f, bar->get_anchorMax().y});
        bar->set_anchoredPosition(Vector2{0.0f, bar->get_anchoredPosition().y});
        // While the vertical bar is shown, the horizontal one stops short of it and the corner
        // between them stays free; otherwise it runs the full width.
        if (get_vScrollingNeeded())
            bar->set_sizeDelta(Vector2{-(m_VScrollbarWidth + m_VerticalScrollbarSpacing), bar->get_sizeDelta().y});
        else
            bar->set_sizeDelta(Vector2{0.0f, bar->get_sizeDelta().y});
    }
    // The same with the axes exchanged: here the x parts are kept and the bar's height is driven.
    if (m_HScrollbarExpand && scroll_rect_detail::Alive(m_VerticalScrollbar))
    {
        m_Tracker.DrivenRectTrackerAdd(this, m_VerticalScrollbarRect, 10756);
        RectTransform* bar = m_VerticalScrollbarRect;
        bar->set_anchorMin(Vector2{bar->get_anchorMin().x, 0.0f});
        bar->set_anchorMax(Vector2{bar->get_anchorMax().x, 1.0f});
        bar->set_anchoredPosition(Vector2{bar->get_anchoredPosition().x, 0.0f});
        // In a component 600 high, a horizontal bar of 20 with a spacing of 5 leaves the vertical
        // bar 575.
        if (get_hScrollingNeeded())
            bar->set_sizeDelta(Vector2{bar->get_sizeDelta().x, -(m_HScrollbarHeight + m_HorizontalScrollbarSpacing)});
        else
            bar->set_sizeDelta(Vector2{bar->get_sizeDelta().x, 0.0f});
    }
}

void ScrollRect::OnEnableImpl()
{
    // The listeners are attached while the view is enabled and taken off in OnDisableImpl, so a
    // disabled view does not follow its bars.
    if (scroll_rect_detail::Alive(m_HorizontalScrollbar))
        ro2ded::NullCheck(m_HorizontalScrollbar->get_onValueChanged())
            ->AddListener(Events::EventAction1<float>::Create(this, &ScrollRect::SetHorizontalNormalizedPosition));
    if (scroll_rect_detail::Alive(m_VerticalScrollbar))
        ro2ded::NullCheck(m_VerticalScrollbar->get_onValueChanged())
            ->AddListener(Events::EventAction1<float>::Create(this, &ScrollRect::SetVerticalNormalizedPosition));
    // Brings the Rebuild calls that fill the cached bar data and set m_HasRebuiltLayout.
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(reinterpret_cast<ICanvasElement*>(this));
}

void ScrollRect::OnDisableImpl()
{
    // Removed from the registry so that no pending rebuild reaches a view that is switched off.
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(reinterpret_cast<ICanvasElement*>(this));
    if (scroll_rect_detail::Alive(m_HorizontalScrollbar))
        ro2ded::NullCheck(m_HorizontalScrollbar->get_onValueChanged())
            ->RemoveListenerAction(
                Events::EventAction1<float>::Create(this, &ScrollRect::SetHorizontalNormalizedPosition));
    if (scroll_rect_detail::Alive(m_VerticalScrollbar))
        ro2ded::NullCheck(m_VerticalScrollbar->get_onValueChanged())
            ->RemoveListenerAction(
                Events::EventAction1<float>::Create(this, &ScrollRect::SetVerticalNormalizedPosition));
    // Sizes may change while the view is off, so its next use has to wait for a new layout.
    m_HasRebuiltLayout = false;
    m_Tracker.DrivenRectTrackerClear();
    // Otherwise the content would go on coasting when the view is enabled again.
    m_Velocity = Vector2{0.0f, 0.0f};
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

// Damaged scene data: a rate below 0 or a number that is not finite would
// make the velocity or the content position NaN on the first move.
void ScrollRect::OnAfterDeserializeImpl()
{
    // A stored enum can hold a number that matches no enumerator; the first and last enumerators
    // are passed as the accepted range.
    RepairStoredLayoutEnum(this, "m_MovementType", m_MovementType, MovementType::Unrestricted, MovementType::Clamped,
                           MovementType::Elastic);
    RepairStoredLayoutEnum(this, "m_HorizontalScrollbarVisibility", m_HorizontalScrollbarVisibility,
                           ScrollbarVisibility::Permanent, ScrollbarVisibility::AutoHideAndExpandViewport);
    RepairStoredLayoutEnum(this, "m_VerticalScrollbarVisibility", m_VerticalScrollbarVisibility,
                           ScrollbarVisibility::Permanent, ScrollbarVisibility::AutoHideAndExpandViewport);
    RepairStoredLayoutValue(this, "m_Elasticity", m_Elasticity, 0.1f);
    // A rate of 0 is allowed and stops the content within one frame. A negative one is not,
    // because a negative number raised to a fractional power is NaN.
    m_DecelerationRate =
        CheckStoredLayoutValue(this, "m_DecelerationRate", m_DecelerationRate, StoredValueContract::AtLeast(0), 0.135f);
    RepairStoredLayoutValue(this, "m_ScrollSensitivity", m_ScrollSensitivity, 1.0f);
    RepairStoredLayoutValue(this, "m_HorizontalScrollbarSpacing", m_HorizontalScrollbarSpacing, 0.0f);
    RepairStoredLayoutValue(this, "m_VerticalScrollbarSpacing", m_VerticalScrollbarSpacing, 0.0f);
}

void DefineClass(ro2ded::ClassBuilder<ScrollRect::MovementType>& c)
{
    c.NestedIn<ScrollRect>("MovementType")
        .Value("Unrestricted", ScrollRect::MovementType::Unrestricted)
        .Value("Elastic", ScrollRect::MovementType::Elastic)
        .Value("Clamped", ScrollRect::MovementType::Clamped);
}

void DefineClass(ro2ded::ClassBuilder<ScrollRect::ScrollbarVisibility>& c)
{
    c.NestedIn<ScrollRect>("ScrollbarVisibility")
        .Value("Permanent", ScrollRect::ScrollbarVisibility::Permanent)
        .Value("AutoHide", ScrollRect::ScrollbarVisibility::AutoHide)
        .Value("AutoHideAndExpandViewport", ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
}

void ScrollRect::ScrollRectEvent::DefineClass(ro2ded::ClassBuilder<ScrollRectEvent>& c)
{
    // A named, serializable closed form of the event, so that m_OnValueChanged can be stored with
    // the scene. Its argument is the normalized position.
    c.NestedIn<ScrollRect>("ScrollRectEvent").Parent<Events::DazazEvent1<Vector2>>().Serializable().Constructor<>();
}

namespace scroll_rect_detail
{
Ro2DedObject* NewMenu()
{
    return ro2ded::New<ComponentMenuAttribute>(System::String::New("UI/Scroll Rect"), 37);
}
} // namespace scroll_rect_detail

void ScrollRect::DefineClass(ro2ded::ClassBuilder<ScrollRect>& c)
{
    using EventSystems::IBeginDragHandler;
    using EventSystems::IDragHandler;
    using EventSystems::IEndDragHandler;
    using EventSystems::IInitializePotentialDragHandler;
    using EventSystems::IScrollHandler;
    typedef EventSystems::UIBehaviour Base;
    typedef ScrollRect S;
    // The handler and layout functions are registered twice, by name as methods and as overrides
    // that fill the interface slots, and both entries must point to the same function. Fields
    // followed by SerializeField are stored settings; those from m_DragStartCursor on are run-time
    // state. The six size queries of ILayoutElement share get_noPreference.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "ScrollRect")
        .Parent<Base>()
        .Implements<IInitializePotentialDragHandler>()
        .Implements<IBeginDragHandler>()
        .Implements<IEndDragHandler>()
        .Implements<IDragHandler>()
        .Implements<IScrollHandler>()
        .Implements<ICanvasElement>()
        .Implements<ILayoutElement>()
        .Implements<ILayoutController>()
        .Implements<ISerializationCallbackReceiver>()
        .Attribute<ComponentMenuAttribute>(&scroll_rect_detail::NewMenu)
        .Field("m_Content", &S::m_Content, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_Horizontal", &S::m_Horizontal, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_Vertical", &S::m_Vertical, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_MovementType", &S::m_MovementType, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_Elasticity", &S::m_Elasticity, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_Inertia", &S::m_Inertia, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_DecelerationRate", &S::m_DecelerationRate, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_ScrollSensitivity", &S::m_ScrollSensitivity, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_Viewport", &S::m_Viewport, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_HorizontalScrollbar", &S::m_HorizontalScrollbar, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_VerticalScrollbar", &S::m_VerticalScrollbar, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_HorizontalScrollbarVisibility", &S::m_HorizontalScrollbarVisibility, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_VerticalScrollbarVisibility", &S::m_VerticalScrollbarVisibility, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_HorizontalScrollbarSpacing", &S::m_HorizontalScrollbarSpacing, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_VerticalScrollbarSpacing", &S::m_VerticalScrollbarSpacing, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_OnValueChanged", &S::m_OnValueChanged, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_DragStartCursor", &S::m_DragStartCursor, ro2ded::kFieldPrivate)
        .Field("m_ContentStartPosition", &S::m_ContentStartPosition, ro2ded::kFieldFamily)
        .Field("m_ViewRect", &S::m_ViewRect, ro2ded::kFieldPrivate)
        .Field("m_ContentBounds", &S::m_ContentBounds, ro2ded::kFieldFamily)
        .Field("m_ViewBounds", &S::m_ViewBounds, ro2ded::kFieldPrivate)
        .Field("m_Velocity", &S::m_Velocity, ro2ded::kFieldPrivate)
        .Field("m_Dragging", &S::m_Dragging, ro2ded::kFieldPrivate)
        .Field("m_PrevPosition", &S::m_PrevPosition, ro2ded::kFieldPrivate)
        .Field("m_PrevContentBounds", &S::m_PrevContentBounds, ro2ded::kFieldPrivate)
        .Field("m_PrevViewBounds", &S::m_PrevViewBounds, ro2ded::kFieldPrivate)
        .Field("m_HasRebuiltLayout", &S::m_HasRebuiltLayout, ro2ded::kFieldPrivate)
        .Field("m_HScrollbarExpand", &S::m_HScrollbarExpand, ro2ded::kFieldPrivate)
        .Field("m_VScrollbarExpand", &S::m_VScrollbarExpand, ro2ded::kFieldPrivate)
        .Field("m_HScrollbarHeight", &S::m_HScrollbarHeight, ro2ded::kFieldPrivate)
        .Field("m_VScrollbarWidth", &S::m_VScrollbarWidth, ro2ded::kFieldPrivate)
        .Field("m_Rect", &S::m_Rect, ro2ded::kFieldPrivate)
        .Field("m_HorizontalScrollbarRect", &S::m_HorizontalScrollbarRect, ro2ded::kFieldPrivate)
        .Field("m_VerticalScrollbarRect", &S::m_VerticalScrollbarRect, ro2ded::kFieldPrivate)
        .Field("m_Tracker", &S::m_Tracker, ro2ded::kFieldPrivate)
        .Field("m_Corners", &S::m_Corners, ro2ded::kFieldPrivate)
        .Method("get_content", &S::get_content)
        .Method("set_content", &S::set_content)
        .Method("get_horizontal", &S::get_horizontal)
        .Method("set_horizontal", &S::set_horizontal)
        .Method("get_vertical", &S::get_vertical)
        .Method("set_vertical", &S::set_vertical)
        .Method("get_movementType", &S::get_movementType)
        .Method("set_movementType", &S::set_movementType)
        .Method("get_elasticity", &S::get_elasticity)
        .Method("set_elasticity", &S::set_elasticity)
        .Method("get_inertia", &S::get_inertia)
        .Method("set_inertia", &S::set_inertia)
        .Method("get_decelerationRate", &S::get_decelerationRate)
        .Method("set_decelerationRate", &S::set_decelerationRate)
        .Method("get_scrollSensitivity", &S::get_scrollSensitivity)
        .Method("set_scrollSensitivity", &S::set_scrollSensitivity)
        .Method("get_viewport", &S::get_viewport)
        .Method("set_viewport", &S::set_viewport)
        .Method("get_horizontalScrollbar", &S::get_horizontalScrollbar)
        .Method("set_horizontalScrollbar", &S::set_horizontalScrollbar)
        .Method("get_verticalScrollbar", &S::get_verticalScrollbar)
        .Method("set_verticalScrollbar", &S::set_verticalScrollbar)
        .Method("get_horizontalScrollbarVisibility", &S::get_horizontalScrollbarVisibility)
        .Method("set_horizontalScrollbarVisibility", &S::set_horizontalScrollbarVisibility)
        .Method("get_verticalScrollbarVisibility", &S::get_verticalScrollbarVisibility)
        .Method("set_verticalScrollbarVisibility", &S::set_verticalScrollbarVisibility)
        .Method("get_horizontalScrollbarSpacing", &S::get_horizontalScrollbarSpacing)
        .Method("set_horizontalScrollbarSpacing", &S::set_horizontalScrollbarSpacing)
        .Method("get_verticalScrollbarSpacing", &S::get_verticalScrollbarSpacing)
        .Method("set_verticalScrollbarSpacing", &S::set_verticalScrollbarSpacing)
        .Method("get_onValueChanged", &S::get_onValueChanged)
        .Method("set_onValueChanged", &S::set_onValueChanged)
        .Method("get_viewRect", &S::get_viewRect)
        .Method("get_velocity", &S::get_velocity)
        .Method("set_velocity", &S::set_velocity)
        .Method("get_rectTransform", &S::get_rectTransform)
        .Method("Rebuild", &S::Rebuild)
        .Method("LayoutComplete", &S::LayoutComplete)
        .Method("GraphicUpdateComplete", &S::GraphicUpdateComplete)
        .Method("UpdateCachedData", &S::UpdateCachedData)
        .Method("StopMovement", &S::StopMovement)
        .Method("OnScroll", &S::OnScroll)
        .Method("OnInitializePotentialDrag", &S::OnInitializePotentialDrag)
        .Method("OnBeginDrag", &S::OnBeginDrag)
        .Method("OnEndDrag", &S::OnEndDrag)
        .Method("OnDrag", &S::OnDrag)
        .Virtual("SetContentAnchoredPosition", SetContentAnchoredPositionSlot, &S::SetContentAnchoredPositionImpl)
        .Method("LateUpdate", &S::LateUpdate)
        .Method("UpdatePrevData", &S::UpdatePrevData)
        .Method("UpdateScrollbars", &S::UpdateScrollbars)
        .Method("get_normalizedPosition", &S::get_normalizedPosition)
        .Method("set_normalizedPosition", &S::set_normalizedPosition)
        .Method("get_horizontalNormalizedPosition", &S::get_horizontalNormalizedPosition)
        .Method("set_horizontalNormalizedPosition", &S::set_horizontalNormalizedPosition)
        .Method("get_verticalNormalizedPosition", &S::get_verticalNormalizedPosition)
        .Method("set_verticalNormalizedPosition", &S::set_verticalNormalizedPosition)
        .Method("SetHorizontalNormalizedPosition", &S::SetHorizontalNormalizedPosition)
        .Method("SetVerticalNormalizedPosition", &S::SetVerticalNormalizedPosition)
        .Virtual("SetNormalizedPosition", SetNormalizedPositionSlot, &S::SetNormalizedPositionImpl)
        .Method("RubberDelta", &S::RubberDelta)
        .Method("UpdateBounds", &S::UpdateBounds)
        .Method("AdjustBounds", &S::AdjustBounds)
        .Method("GetBounds", &S::GetBounds)
        .Method("CalculateOffset", &S::CalculateOffset)
        .Method("SetDirty", &S::SetDirty)
        .Method("SetDirtyCaching", &S::SetDirtyCaching)
        .Method("get_hScrollingNeeded", &S::get_hScrollingNeeded)
        .Method("get_vScrollingNeeded", &S::get_vScrollingNeeded)
        .Method("CalculateLayoutInputHorizontal", &S::CalculateLayoutInputHorizontal)
        .Method("CalculateLayoutInputVertical", &S::CalculateLayoutInputVertical)
        .Method("SetLayoutHorizontal", &S::SetLayoutHorizontal)
        .Method("SetLayoutVertical", &S::SetLayoutVertical)
        .Method("UpdateScrollbarVisibility", &S::UpdateScrollbarVisibility)
        .Method("UpdateOneScrollbarVisibility", &S::UpdateOneScrollbarVisibility)
        .Method("UpdateScrollbarLayout", &S::UpdateScrollbarLayout)
        .Method("EnsureLayoutHasRebuilt", &S::EnsureLayoutHasRebuilt)
        .Override(IInitializePotentialDragHandler::OnInitializePotentialDragSlot, &S::OnInitializePotentialDrag)
        .Override(IBeginDragHandler::OnBeginDragSlot, &S::OnBeginDrag)
        .Override(IEndDragHandler::OnEndDragSlot, &S::OnEndDrag)
        .Override(IDragHandler::OnDragSlot, &S::OnDrag)
        .Override(IScrollHandler::OnScrollSlot, &S::OnScroll)
        .Override(ICanvasElement::RebuildSlot, &S::Rebuild)
        .Override(ICanvasElement::get_transformSlot, &S::get_canvasElementTransform)
        .Override(ICanvasElement::LayoutCompleteSlot, &S::LayoutComplete)
        .Override(ICanvasElement::GraphicUpdateCompleteSlot, &S::GraphicUpdateComplete)
        .Override(ICanvasElement::IsDestroyedSlot, &S::IsDestroyedElement)
        .Override(ILayoutElement::CalculateLayoutInputHorizontalSlot, &S::CalculateLayoutInputHorizontal)
        .Override(ILayoutElement::CalculateLayoutInputVerticalSlot, &S::CalculateLayoutInputVertical)
        .Override(ILayoutElement::get_minWidthSlot, &S::get_noPreference)
        .Override(ILayoutElement::get_preferredWidthSlot, &S::get_noPreference)
        .Override(ILayoutElement::get_flexibleWidthSlot, &S::get_noPreference)
        .Override(ILayoutElement::get_minHeightSlot, &S::get_noPreference)
        .Override(ILayoutElement::get_preferredHeightSlot, &S::get_noPreference)
        .Override(ILayoutElement::get_flexibleHeightSlot, &S::get_noPreference)
        .Override(ILayoutElement::get_layoutPrioritySlot, &S::get_layoutPriority)
        .Override(ILayoutController::SetLayoutHorizontalSlot, &S::SetLayoutHorizontal)
        .Override(ILayoutController::SetLayoutVerticalSlot, &S::SetLayoutVertical)
        .Override(Base::IsActiveSlot, &S::IsActiveImpl)
        .Override(Base::OnEnableSlot, &S::OnEnableImpl)
        .Override(Base::OnDisableSlot, &S::OnDisableImpl)
        .Override(Base::OnRectTransformDimensionsChangeSlot, &S::OnRectTransformDimensionsChangeImpl)
        .Override(ISerializationCallbackReceiver::OnBeforeSerializeSlot, &S::OnBeforeSerializeImpl)
        .Override(ISerializationCallbackReceiver::OnAfterDeserializeSlot, &S::OnAfterDeserializeImpl)
        .Constructor<>();
}
} // namespace DazazEngine::UI
