/*
 * Centres a scroll view on one child of an object, after drags and on clicks. SnapToNearestChild
 * finds and hooks the scroll view on first use, predicts where the momentum will carry the
 * content, picks a child, and hands it to CenterChildOn, which starts a panel spring and reports
 * the choice. The shared state is scrollView, which nearly every path tests first, and
 * centredChild, which the next snap compares with its own pick to detect a page swipe. The click
 * component reuses this through CenterChild, or springs the panel itself when no centring
 * component is above it.
 */
#include "plugins/UIToolkit/UICenterScrollViewOnChild.h"

#include <cmath>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIGrid.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIProgressBar.h"
#include "plugins/UIToolkit/UIRecyclingWrapContent.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"
#include "plugins/UIToolkit/UIWrapContent.h"

using DazazEngine::Transform;
using DazazEngine::Vector3;
using uitoolkit_live::Live;

namespace ui_center_on_child_detail
{
constexpr float kPickingDampening = 9.0f;
constexpr float kPickingHorizon = 2.0f;
constexpr float kPickingScale = 0.01f;
constexpr float kClickSpringStrength = 6.0f;

// Corners 0 and 2 are diagonally opposite, so their midpoint is the centre in world space, the
// same space in which the child positions are compared.
Vector3 PanelCentre(UIPanel* panel)
{
    const Vector3* corners = panel->get_worldCorners()->Data();
    return (corners[2] + corners[0]) * 0.5f;
}

// The liveness test comes first because the activity query dereferences the child. Inactive
// children never become candidates, so the snap cannot settle on a hidden one.
bool ActiveChild(Transform* child)
{
    return Live(child) && child->get_gameObject()->get_activeInHierarchy();
}
} // namespace ui_center_on_child_detail

void UICenterScrollViewOnChild::SnapToNearestChild()
{
    // The lookup and the hooks below run only while no live scroll view is held. That keeps
    // repeated snaps from combining the same drag handler into onDragStop again and again.
    if (!Live(scrollView))
    {
        scrollView = UITools::FindInParents<UIScrollView>(get_gameObject());
        if (!Live(scrollView))
        {
            System::String* text = System::String::Concat(
                System::String::Concat(UITools::ShortTypeNameOf(System::Type::Of<UICenterScrollViewOnChild>()),
                                       System::String::New(uitoolkit::kCentringNeedsScrollViewText)),
                System::String::Concat(UITools::ShortTypeNameOf(System::Type::Of<UIScrollView>()),
                                       System::String::New(uitoolkit::kCentringNeedsScrollViewTail)));
            GameLog::LogWarningWithContext(text, this);
            // Without a scroll view above it the component switches itself off, so the warning is
            // not repeated by further drags.
            set_enabled(false);
            return;
        }
        scrollView->centeringComponent = this;
        // The handler is combined with those already on onDragStop, whereas the scroll bars'
        // onDragEnd below is assigned and replaces the earlier value.
        scrollView->onDragStop =
            ro2ded::Combine(scrollView->onDragStop,
                            UIScrollView::Notification::Create(this, &UICenterScrollViewOnChild::OnDragFinished));
        if (Live(scrollView->horizontalBar))
            scrollView->horizontalBar->onDragEnd =
                UIProgressBar::DragEndCallback::Create(this, &UICenterScrollViewOnChild::OnDragFinished);
        if (Live(scrollView->verticalBar))
            scrollView->verticalBar->onDragEnd =
                UIProgressBar::DragEndCallback::Create(this, &UICenterScrollViewOnChild::OnDragFinished);
    }
    UIPanel* panel = scrollView->panel;
    Transform* t = get_transform();
    // With no panel or no children this returns early: centredChild keeps its value and
    // onChildCentred is not invoked.
    if (!Live(panel) || t->get_childCount() == 0)
        return;
    const Vector3 centre = ui_center_on_child_detail::PanelCentre(panel);
    Vector3 velocity = scrollView->get_momentum() * scrollView->momentumFactor;
    const Vector3 travel = UIMath::DampVelocity(velocity, ui_center_on_child_detail::kPickingDampening,
                                                ui_center_on_child_detail::kPickingHorizon);
    // The content is expected to move on by the scaled travel, so the child that will end at the
    // centre now lies that far on the opposite side. With a travel of 200 along x the picking
    // point is 200 * 0.01 = 2 units to the left of the centre.
    const Vector3 picking = centre - travel * ui_center_on_child_detail::kPickingScale;

    // The candidates are the grid's ordered children when a grid lays them
    // out, else the children in order; of the active ones the nearest to the
    // picking point wins, the first of equals.
    UIGrid* grid = GetComponent<UIGrid>();
    UIGrid::TransformList* candidates = ro2ded::New<UIGrid::TransformList>();
    if (Live(grid))
    {
        UIGrid::TransformList* ordered = grid->GetChildList();
        for (int32_t i = 0, n = ordered->get_Count(); i < n; ++i)
            if (ui_center_on_child_detail::ActiveChild(ordered->get_Item(i)))
                candidates->Add(ordered->get_Item(i));
    }
    else
        for (int32_t i = 0, n = t->get_childCount(); i < n; ++i)
            if (ui_center_on_child_detail::ActiveChild(t->GetChild(i)))
                candidates->Add(t->GetChild(i));
    // Ordinals from here on index the filtered list, not the transform's children. If no child is
    // active, nearest stays null and CenterChildOn clears centredChild.
    const int32_t active = candidates->get_Count();
    Transform* nearest = nullptr;
    int32_t nearestOrdinal = -1;
    float best = INFINITY;
    for (int32_t i = 0; i < active; ++i)
    {
        Transform* child = candidates->get_Item(i);
        // The squared length orders distances just as the length would, without a square root.
        const float d = (child->TransformGetPosition() - picking).Vector3LengthSquared();
        if (d < best)
        {
            best = d;
            nearest = child;
            nearestOrdinal = i;
        }
    }
    PointerState* pointer = UICamera::activePointer;
    // A page turn is considered only when the snap would fall back to the child already centred; a
    // drag that brought another child nearest has changed the page by itself. A non-null nearest
    // also guarantees at least one candidate, which the get_Item call below relies on.
    if (pageTurnDistance > 0.0f && pointer != nullptr && Live(centredChild) && nearest != nullptr &&
        nearest->get_gameObject() == centredChild)
    {
        const Vector3 delta = t->TransformGetRotation() * Vector3{pointer->totalDelta.x, pointer->totalDelta.y, 0.0f};
        float amount;
        if (scrollView->movement == UIScrollView::Movement::Horizontal)
            amount = delta.x;
        else if (scrollView->movement == UIScrollView::Movement::Vertical)
            amount = delta.y;
        else
            amount = delta.Vector3Length();
        // A wrapping list turns from either end to the other.
        const bool wraps = Live(GetComponent<UIWrapContent>()) || Live(GetComponent<UIRecyclingWrapContent>());
        // A positive amount steps back and a negative one steps forward, and an amount equal to
        // the threshold does nothing. With pageTurnDistance 50, five candidates and ordinal 0, an
        // amount of 80 gives 4 when the list wraps and stays at 0 when it does not.
        int32_t ordinal = nearestOrdinal;
        if (amount > pageTurnDistance)
            ordinal = nearestOrdinal > 0 ? nearestOrdinal - 1 : (wraps ? active - 1 : 0);
        else if (amount < -pageTurnDistance)
            ordinal = nearestOrdinal < active - 1 ? nearestOrdinal + 1 : (wraps ? 0 : active - 1);
        // The neighbour among the active candidates, so an inactive child in
        // between is never the page turned to.
        nearest = candidates->get_Item(ordinal);
    }
    CenterChildOn(nearest, centre);
}

// Uses the panel's own centre as the target point. Without a live scroll view and panel nothing
// happens at all, unlike CenterChildOn, which then clears centredChild and still notifies.
void UICenterScrollViewOnChild::CenterChild(Transform* target)
{
    if (Live(scrollView) && Live(scrollView->panel))
        CenterChildOn(target, ui_center_on_child_detail::PanelCentre(scrollView->panel));
}

// Starts a spring that brings the target to panelCenter, a world point. onChildCentred is invoked
// as the spring starts, not when it ends, and receives null if the target, view or panel is not
// live; centredChild is already updated by then.
void UICenterScrollViewOnChild::CenterChildOn(Transform* target, Vector3 panelCenter)
{
    if (Live(target) && Live(scrollView) && Live(scrollView->panel))
    {
        UIPanel* panel = scrollView->panel;
        Transform* pt = panel->get_cachedTransform();
        centredChild = target->get_gameObject();
        // Both points are taken into the panel's local space before subtracting. With the target
        // at x 300, the centre at 100 and the panel at local x -50, the offset is 200 and the
        // spring goes to -250.
        Vector3 offset = pt->TransformInverseTransformPoint(target->TransformGetPosition()) -
                         pt->TransformInverseTransformPoint(panelCenter);
        // A zero offset on an axis that cannot scroll makes the spring's goal equal to the panel's
        // present position there.
        if (!scrollView->get_canScrollHorizontally())
            offset.x = 0.0f;
        if (!scrollView->get_canScrollVertically())
            offset.y = 0.0f;
        offset.z = 0.0f;
        SpringPanel* sp =
            SpringPanel::Begin(panel->get_gameObject(), pt->TransformGetLocalPosition() - offset, springForce);
        // Assigned even when onSpringFinished is null, so a callback left on the spring by an
        // earlier use does not fire for this one.
        sp->finishedCallback = onSpringFinished;
    }
    else
        centredChild = nullptr;
    if (onChildCentred != nullptr)
        onChildCentred->Invoke(centredChild);
}

// OnDisable leaves the drag delegates attached, so this check is what keeps a disabled component
// from snapping.
void UICenterScrollViewOnChild::OnDragFinished()
{
    if (get_enabled())
        SnapToNearestChild();
}

// Before the first lookup there is no scroll view and this does nothing; Start then makes the
// first snap. On a later enable it restores the link that OnDisable removed and centres again.
void UICenterScrollViewOnChild::OnEnable()
{
    if (Live(scrollView))
    {
        scrollView->centeringComponent = this;
        SnapToNearestChild();
    }
}

// Only the view's link back to this component is cut. scrollView itself is kept, which lets
// OnEnable reconnect without another search.
void UICenterScrollViewOnChild::OnDisable()
{
    if (Live(scrollView))
        scrollView->centeringComponent = nullptr;
}

// The threshold is compared as both +distance and -distance and must exceed zero to take effect,
// so an entered -40 becomes 40 instead of turning paging off.
void UICenterScrollViewOnChild::OnValidate()
{
    pageTurnDistance = std::fabs(pageTurnDistance);
}

void UICenterScrollViewOnClick::OnClick()
{
    auto* centre = UITools::FindInParents<UICenterScrollViewOnChild>(get_gameObject());
    UIPanel* panel = UITools::FindInParents<UIPanel>(get_gameObject());
    if (Live(centre))
    {
        // A disabled centring component still ends the click here, so the panel spring below is
        // used only when there is no such component.
        if (centre->get_enabled())
            centre->CenterChild(get_transform());
        return;
    }
    if (!Live(panel) || panel->get_clipping() == UIPanelClipping::None)
        return;
    Transform* pt = panel->get_cachedTransform();
    UIScrollView* sv = panel->GetComponent<UIScrollView>();
    // Here offset is the panel's absolute goal rather than a difference: an object at local x 120
    // sends the panel to x -120.
    Vector3 offset = -pt->TransformInverseTransformPoint(get_transform()->TransformGetPosition());
    // Without a scroll view on the panel both axes follow.
    const Vector3 local = pt->TransformGetLocalPosition();
    // Because offset is an absolute goal, a locked axis takes the panel's current coordinate; a
    // zero would move the panel to its origin on that axis.
    if (Live(sv) && !sv->get_canScrollHorizontally())
        offset.x = local.x;
    if (Live(sv) && !sv->get_canScrollVertically())
        offset.y = local.y;
    SpringPanel::Begin(panel->get_gameObject(), offset, ui_center_on_child_detail::kClickSpringStrength);
}

void UICenterScrollViewOnChild::OnCenterCallback::DefineClass(ro2ded::ClassBuilder<OnCenterCallback>& c)
{
    c.NestedIn<UICenterScrollViewOnChild>("OnCenterCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &OnCenterCallback::Invoke);
}

// CenterChild is registered twice, once for the method that takes only a target and once for
// CenterChildOn, so the two are told apart by their parameters.
void UICenterScrollViewOnChild::DefineClass(ro2ded::ClassBuilder<UICenterScrollViewOnChild>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UICenterScrollViewOnChild")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("springForce", &UICenterScrollViewOnChild::springForce)
        .Field("pageTurnDistance", &UICenterScrollViewOnChild::pageTurnDistance)
        .Field("onSpringFinished", &UICenterScrollViewOnChild::onSpringFinished)
        .Field("onChildCentred", &UICenterScrollViewOnChild::onChildCentred)
        .Field("scrollView", &UICenterScrollViewOnChild::scrollView, ro2ded::kFieldPrivate)
        .Field("centredChild", &UICenterScrollViewOnChild::centredChild, ro2ded::kFieldPrivate)
        .Method("get_centredChild", &UICenterScrollViewOnChild::get_centredChild)
        .Method("SnapToNearestChild", &UICenterScrollViewOnChild::SnapToNearestChild)
        .Method("CenterChild", &UICenterScrollViewOnChild::CenterChild)
        .Method("CenterChild", &UICenterScrollViewOnChild::CenterChildOn)
        .Method("OnDragFinished", &UICenterScrollViewOnChild::OnDragFinished)
        .Method("ClearCenterCallback", &UICenterScrollViewOnChild::ClearCenterCallback)
        .Method("Start", &UICenterScrollViewOnChild::Start)
        .Method("OnEnable", &UICenterScrollViewOnChild::OnEnable)
        .Method("OnDisable", &UICenterScrollViewOnChild::OnDisable)
        .Method("OnValidate", &UICenterScrollViewOnChild::OnValidate);
}

void UICenterScrollViewOnClick::DefineClass(ro2ded::ClassBuilder<UICenterScrollViewOnClick>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UICenterScrollViewOnClick")
        .Parent<DazazEngine::MonoBehaviour>()
        .Method("OnClick", &UICenterScrollViewOnClick::OnClick);
}
