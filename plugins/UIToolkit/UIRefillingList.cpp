/*
 * Keeps only the items near the view alive in a vertical list of items of differing heights,
 * asking itemProvider for objects and handing them back through itemRelease. Each item's data
 * index is stored as its object name, and child order is list order, so the first and last child
 * tell which item comes next at either edge. Initialize prepares the panel and calls StartAtIndex,
 * which fills, lays out and closes gaps. From then on clip moves add one item at an edge, while
 * the drag, spring and momentum handlers decide when items are released and when the list springs
 * back to an end.
 */
#include "plugins/UIToolkit/UIRefillingList.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Primitives.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/SpringPanel.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::Bounds;
using DazazEngine::GameObject;
using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;
using uitoolkit_live::Live;

namespace
{
// Widens the box lo..hi by the four world corners, taken into the measuring space first so that a
// rotated or scaled widget is still enclosed.
void Grow(const DazazEngine::Matrix4x4& toLocal, System::ArrayOf<Vector3>* corners, Vector3& lo, Vector3& hi)
{
    for (int32_t i = 0; i < 4; ++i)
    {
        const Vector3 v = toLocal.Matrix4x4MultiplyPoint3x4(corners->Data()[i]);
        lo = Vector3{std::min(v.x, lo.x), std::min(v.y, lo.y), std::min(v.z, lo.z)};
        hi = Vector3{std::max(v.x, hi.x), std::max(v.y, hi.y), std::max(v.z, hi.z)};
    }
}

// The list measures by each node's own activity, not its hierarchy's, so
// that a list laid out while it is hidden still finds its items' heights;
// below the root only children active themselves are visited.
void MeasureNode(Transform* node, bool isRoot, bool considerInactive, bool descendIntoWidgets,
                 const DazazEngine::Matrix4x4& toLocal, Vector3& lo, Vector3& hi, bool& found)
{
    System::String* name = node->get_name();
    // An excluded name drops the whole subtree, not just this node.
    if (name != nullptr && ro2ded::ToUtf8(name) == uitoolkit::kBoundsExcludedName)
        return;
    // Since inactive children are filtered out before the recursion, considerInactive makes a
    // difference only for the root.
    if (!considerInactive && !node->get_gameObject()->get_activeSelf())
        return;
    if (!isRoot)
    {
        // A clipping panel below the root counts as its own clip area, as whatever lies beyond it
        // is not seen; a disabled panel hides its subtree from the measure. The root's own panel
        // is not looked at, so a root is measured by its content.
        UIPanel* p = node->GetComponent<UIPanel>();
        if (Live(p))
        {
            if (!p->get_enabled())
                return;
            if (p->get_clipping() != UIPanelClipping::None)
            {
                Grow(toLocal, p->get_worldCorners(), lo, hi);
                found = true;
                return;
            }
        }
    }
    UIWidget* w = node->GetComponent<UIWidget>();
    if (Live(w) && w->get_enabled())
    {
        Grow(toLocal, w->get_worldCorners(), lo, hi);
        found = true;
        // Stops only at a root widget: the recursion always passes true for the widgets below.
        if (!descendIntoWidgets)
            return;
    }
    for (int32_t i = 0, count = node->get_childCount(); i < count; ++i)
    {
        Transform* child = node->GetChild(i);
        if (Live(child) && child->get_gameObject()->get_activeSelf())
            MeasureNode(child, false, considerInactive, true, toLocal, lo, hi, found);
    }
}
} // namespace

// Box of the widgets under content, in the space of relativeTo. When nothing is found, the result
// is a box of size zero at the origin, so an item without widgets has height 0 in the layout.
Bounds UIRefillingList::MeasureRelative(Transform* relativeTo, Transform* content, bool considerInactive,
                                        bool descendIntoWidgets)
{
    Bounds result{};
    result.BoundsConstruct(Vector3{}, Vector3{});
    if (!Live(relativeTo) || !Live(content))
        return result;
    const DazazEngine::Matrix4x4 toLocal = relativeTo->TransformGetWorldToLocalMatrix();
    // Starts inside out, so that the first corner sets both limits.
    Vector3 lo{3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    Vector3 hi{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    bool found = false;
    MeasureNode(content, true, considerInactive, descendIntoWidgets, toLocal, lo, hi, found);
    if (!found)
        return result;
    result.BoundsConstruct((lo + hi) * 0.5f, hi - lo);
    return result;
}

// Measures in the transform's own space, so the item's position does not affect the result, and an
// inactive item measures as empty.
Bounds UIRefillingList::MeasureSelf(Transform* t)
{
    return MeasureRelative(t, t, false, true);
}

Bounds UIRefillingList::MeasureSelfInactive(Transform* t, bool considerInactive)
{
    return MeasureRelative(t, t, considerInactive, true);
}

// Reads back the index written by NameAfter. Renaming an item breaks the list, because its
// neighbours' indices are worked out from this number. A dead item or a name that is no number
// gives false, with index 0.
bool UIRefillingList::IndexOf(Transform* item, int32_t& index)
{
    index = 0;
    if (!Live(item))
        return false;
    return System::Int32::TryParse(item->get_name(), index);
}

void UIRefillingList::NameAfter(GameObject* go, int32_t index)
{
    go->set_name(System::String::New(std::to_string(index).c_str()));
}

// Attach and Detach assign the panel's clip handler outright and keep no count: one Attach ends
// any number of Detach calls, and handlers installed by others are replaced. Code that moves items
// or the panel detaches first, so that its own moves do not add items.
void UIRefillingList::Attach()
{
    if (Live(mPanel))
        mPanel->onClipMove = UIPanel::ClipMoveCallback::Create(this, &UIRefillingList::OnPanelClipMoved);
}

void UIRefillingList::Detach()
{
    if (Live(mPanel))
        mPanel->onClipMove = nullptr;
}

// Both gaps are set whatever the result. With a view from -300 to 300, clip offset 0 and content
// from -200 to 300, bottomGap is 100 and topGap 0, so there is a gap below. Content in list space
// can be compared with the view only because Initialize puts the list at the scroll view's origin.
bool UIRefillingList::FindGaps(float& bottomGap, float& topGap)
{
    const Bounds b = MeasureSelf(cachedTransform);
    const float cy = Live(mPanel) ? mPanel->get_clipOffset().y : 0.0f;
    bottomGap = b.get_min().y - viewBounds.get_min().y - cy;
    topGap = b.get_max().y - viewBounds.get_max().y - cy;
    return bottomGap > 0.0f || topGap < 0.0f;
}

// Stacks the items from an anchor, the first child when going down and the last when going up;
// with keepAnchor the chain starts from where that child is. The anchor itself is not moved.
// onLayoutDone runs after each layout, so FillGaps can raise it several times.
void UIRefillingList::LayOutItems(bool keepAnchor, bool downward)
{
    if (!Live(mPanel))
        mPanel = UITools::FindInParents<UIPanel>(get_gameObject());
    if (!Live(cachedTransform))
        cachedTransform = get_transform();
    Detach();
    const int32_t n = cachedTransform->get_childCount();
    if (n > 0)
    {
        Transform* anchor = cachedTransform->GetChild(downward ? 0 : n - 1);
        Vector3 running = keepAnchor ? anchor->TransformGetLocalPosition() : Vector3{};
        if (downward)
            for (int32_t i = 1; i < n; ++i)
            {
                // An item's position is its top edge, so the next one lies below by this item's
                // height plus spacing. Heights 80 and 50 with spacing 10 from y = 0 give -90 and
                // then -150.
                const float previous = MeasureSelf(cachedTransform->GetChild(i - 1)).get_size().y;
                running = Vector3{0.0f, running.y - previous - float(mItemSpacing), 0.0f};
                cachedTransform->GetChild(i)->TransformSetLocalPosition(running);
            }
        else
            for (int32_t i = n - 2; i >= 0; --i)
            {
                Transform* t = cachedTransform->GetChild(i);
                // Going up, the item's own height counts and not its neighbour's: above -150 an
                // item of height 50 lands at -150 + 50 + 10 = -90, the same place as on the way
                // down.
                running = Vector3{0.0f, running.y + MeasureSelf(t).get_size().y + float(mItemSpacing), 0.0f};
                t->TransformSetLocalPosition(running);
            }
    }
    // This also ends a Detach made by the caller, such as FillGaps or Refill.
    Attach();
    if (onLayoutDone != nullptr)
        onLayoutDone->Invoke();
}

// Takes child 0 each time, as the rest move down one place. itemRelease has to remove the object
// from the list before it returns, because the child count is what shows that it worked.
void UIRefillingList::ReleaseAllItems()
{
    if (itemRelease == nullptr || !Live(cachedTransform))
        return;
    // At most the children there were, and only while each release takes
    // its child away: a callback that keeps it would loop for ever.
    const int32_t initial = cachedTransform->get_childCount();
    for (int32_t i = 0; i < initial; ++i)
    {
        const int32_t before = cachedTransform->get_childCount();
        if (before == 0)
            break;
        itemRelease->Invoke(cachedTransform->GetChild(0)->get_gameObject());
        if (cachedTransform->get_childCount() >= before)
            break;
    }
}

// Creates items from startIndex until their heights exceed the view, the provider returns nothing
// or kMaxFillItems is reached. In a view of 600, items of 250 stop after the third, at 750.
// Positions are left to LayOutItems. The provider must parent the object under the list itself,
// since the layout sees only the list's children.
void UIRefillingList::FillFrom(int32_t startIndex)
{
    ReleaseAllItems();
    if (itemProvider == nullptr)
        return;
    float sum = 0.0f;
    for (int32_t k = 0; k < kMaxFillItems; ++k)
    {
        GameObject* go = itemProvider->Invoke(startIndex + k);
        if (!Live(go))
            break;
        NameAfter(go, startIndex + k);
        // Spacing is left out of the sum, so the items cover at least the view once the loop stops
        // here.
        sum += MeasureSelf(go->get_transform()).get_size().y;
        if (sum > viewSize.y)
            break;
    }
}

// Detached during the reset so that the jump adds no items. The rest position is taken afterwards,
// as it is the zero from which NotifyScrolledAway measures.
void UIRefillingList::ResetScrollPosition()
{
    Detach();
    if (Live(mScrollView))
        mScrollView->ResetPosition();
    Attach();
    if (Live(scrollViewTransform))
        restPosition = scrollViewTransform->TransformGetLocalPosition();
    NotifyScrolledAway();
    if (onScrollReset != nullptr)
        onScrollReset->Invoke();
}

void UIRefillingList::ResetLayout()
{
    // A spring still running would pull the panel away from the position reset below.
    if (Live(springPanel) && springPanel->get_enabled())
        springPanel->set_enabled(false);
    LayOutItems(false, true);
    ResetScrollPosition();
}

// Reports the state on each call, not just when it changes. With a threshold of 200 and a rest
// position of 0, a scroll view at y = 250 reports true.
void UIRefillingList::NotifyScrolledAway()
{
    if (onScrolledAway != nullptr && Live(scrollViewTransform))
        onScrolledAway->Invoke(scrollViewTransform->TransformGetLocalPosition().y - restPosition.y >
                               float(mScrollAwayThreshold));
}

// Can be called again to restart the list with another count. It leaves mIsInitialized false when
// the scroll view or panel is not found or count is 0; the scroll view is looked for on the direct
// parent only.
void UIRefillingList::Initialize(int32_t count)
{
    mIsInitialized = false;
    if (!Live(cachedTransform))
        cachedTransform = get_transform();
    if (!Live(mScrollView))
    {
        Transform* parent = cachedTransform->TransformGetParent();
        mScrollView = Live(parent) ? parent->GetComponent<UIScrollView>() : nullptr;
    }
    if (!Live(mScrollView))
        return;
    if (!Live(mPanel))
        mPanel = mScrollView->GetComponent<UIPanel>();
    if (!Live(scrollViewTransform))
        scrollViewTransform = mScrollView->get_transform();
    if (!Live(springPanel))
        springPanel = UITools::AddMissingComponent<SpringPanel>(mScrollView->get_gameObject());
    if (!Live(mPanel))
        return;
    springPanel->set_enabled(false);
    cachedTransform->TransformSetLocalPosition(Vector3{});
    scrollMovement = int32_t(mScrollView->movement);
    // The list does its own constraining at the ends, so leftover momentum, the wheel and the
    // constraint during drags are switched off.
    mScrollView->set_momentum(Vector3{});
    mScrollView->constrainWhileDragging = false;
    mScrollView->wheelFactor = 0.0f;
    // Moves the clip region's centre into the clip offset, which leaves the visible area as it
    // was. A centre y of -50 with offset 0 becomes centre 0 with offset -50. The view box can then
    // stay centred on zero, and the gap tests need to subtract only the offset.
    const Vector4 region = mPanel->get_baseClipRegion();
    mPanel->set_clipOffset(mPanel->get_clipOffset() + Vector2{region.x, region.y});
    mPanel->set_baseClipRegion(Vector4{0.0f, 0.0f, region.z, region.w});
    viewSize = mPanel->GetViewSize();
    viewBounds = Bounds{};
    viewBounds.BoundsConstruct(Vector3{}, Vector3{viewSize.x, viewSize.y, 0.0f});
    SetItemCount(count);
    // Undoes the Attach made by SetItemCount, so that the clip handler stays off while old items
    // are released.
    Detach();
    auto* dragStart = UIScrollView::Notification::Create(this, &UIRefillingList::HandleDragStart);
    auto* dragEnd = UIScrollView::Notification::Create(this, &UIRefillingList::HandleDragEnd);
    auto* momentum = UIScrollView::Notification::Create(this, &UIRefillingList::HandleMomentumStep);
    // Removed before they are combined again below, so that a second Initialize does not install
    // these handlers twice. With a count of 0 they stay removed.
    mScrollView->onDragStart = ro2ded::Remove(mScrollView->onDragStart, dragStart);
    mScrollView->onDragStop = ro2ded::Remove(mScrollView->onDragStop, dragEnd);
    mScrollView->onMomentumStep = ro2ded::Remove(mScrollView->onMomentumStep, momentum);
    ReleaseAllItems();
    mScrollView->set_enabled(count > 0);
    if (count == 0)
        return;
    // Must precede StartAtIndex, which otherwise would only store the index for later.
    mIsInitialized = true;
    StartAtIndex(pendingStartIndex == -1 ? 0 : pendingStartIndex);
    mPanel->onClipMove = ro2ded::Combine(mPanel->onClipMove,
                                         UIPanel::ClipMoveCallback::Create(this, &UIRefillingList::OnPanelClipMoved));
    mScrollView->onDragStart = ro2ded::Combine(mScrollView->onDragStart, dragStart);
    mScrollView->onDragStop = ro2ded::Combine(mScrollView->onDragStop, dragEnd);
    mScrollView->onMomentumStep = ro2ded::Combine(mScrollView->onMomentumStep, momentum);
}

// Changes only the limit and turns the clip handler on; items already shown are not rebuilt.
// Refill does both.
void UIRefillingList::SetItemCount(int32_t count)
{
    mItemCount = count;
    Attach();
}

// Before Initialize has succeeded the index is kept in pendingStartIndex, where -1 means none, and
// used once the list is ready.
void UIRefillingList::StartAtIndex(int32_t index)
{
    if (!mIsInitialized)
    {
        pendingStartIndex = index;
        return;
    }
    pendingStartIndex = -1;
    FillFrom(index);
    ResetLayout();
    FillGaps(true);
    // Needed when starting near the end: index 18 of 20 may give two items that do not fill the
    // view, with nothing left to add below.
    FillRemainingSpace();
}

// Rebuilds the shown items from the first one's index while keeping its position, so the list does
// not jump. A count of 0 means keep the present count, and a list without children is not
// refilled.
void UIRefillingList::Refill(int32_t count)
{
    if (count != 0)
        SetItemCount(count);
    Detach();
    if (Live(cachedTransform) && cachedTransform->get_childCount() > 0)
    {
        Transform* first = cachedTransform->GetChild(0);
        // Read before FillFrom, which may release this very item.
        const Vector3 p = first->TransformGetLocalPosition();
        int32_t index = 0;
        if (!IndexOf(first, index))
            index = 0;
        FillFrom(index);
        // LayOutItems does not move its anchor, so the new first item has to be put in the old
        // place here.
        if (cachedTransform->get_childCount() > 0)
            cachedTransform->GetChild(0)->TransformSetLocalPosition(p);
        LayOutItems(true, true);
        FillGaps(true);
    }
    Attach();
}

void UIRefillingList::LayOutAndFill(bool keepAnchor)
{
    LayOutItems(keepAnchor, true);
    if (keepAnchor)
        FillGaps(true);
}

// Adds items at whichever edge shows a gap until the view is covered or kMaxFillPasses is used up.
// The pass limit is what ends the loop when the data runs out, because AddItemAtEdge also returns
// true when it has nothing to add. downward chooses which end of the list stays still during the
// layouts.
void UIRefillingList::FillGaps(bool downward)
{
    Detach();
    if (!Live(cachedTransform))
        cachedTransform = get_transform();
    for (int32_t pass = 0; pass < kMaxFillPasses; ++pass)
    {
        float bottom = 0.0f, top = 0.0f;
        if (!FindGaps(bottom, top))
            break;
        if (bottom > 0.0f)
        {
            // The new item was placed by the bounds of the last clip move, which are not refreshed
            // in this loop, so the layout puts it next to its neighbour.
            if (AddItemAtEdge(false))
                LayOutItems(true, downward);
            else
                lastBottomAddAt = Vector3{};
        }
        if (top < 0.0f)
        {
            if (AddItemAtEdge(true))
                LayOutItems(true, downward);
            else
                lastTopAddAt = Vector3{};
        }
    }
    Attach();
}

// Closes a gap left below the last item. If all items are already shown, the list is simply
// shorter than the view and stays at the top.
void UIRefillingList::FillRemainingSpace()
{
    if (!Live(cachedTransform) || cachedTransform->get_childCount() >= mItemCount)
        return;
    float bottom = 0.0f, top = 0.0f;
    FindGaps(bottom, top);
    if (!(bottom > 0.0f))
        return;
    // Lowers the content until its last item meets the bottom edge, which opens the gap at the top
    // instead; FillGaps(false) then fills that with earlier items while the last one stays put.
    if (Live(mScrollView))
        mScrollView->MoveBy(Vector3{0.0f, -bottom, 0.0f});
    FillGaps(false);
}

// Adds at most one item. False means only that the content's edge is still where it was at the
// last add, so a second item would land on the first; callers then clear the mark. True covers
// both an item added and nothing to add: no list, no children, an unreadable name, the end of the
// data or no object from the provider.
bool UIRefillingList::AddItemAtEdge(bool atTop)
{
    if (!Live(cachedTransform))
        return true;
    const int32_t n = cachedTransform->get_childCount();
    if (n == 0)
        return true;
    int32_t index = 0;
    if (atTop)
    {
        if (!IndexOf(cachedTransform->GetChild(0), index) || --index < 0)
            return true;
        // A zero vector stands for no mark.
        if (lastTopAddAt != Vector3{} && lastTopAddAt == boundsMax)
            return false;
    }
    else
    {
        if (!IndexOf(cachedTransform->GetChild(n - 1), index) || ++index >= mItemCount)
            return true;
        if (lastBottomAddAt != Vector3{} && lastBottomAddAt == boundsMin)
            return false;
    }
    GameObject* go = itemProvider != nullptr ? itemProvider->Invoke(index) : nullptr;
    if (!Live(go))
        return true;
    NameAfter(go, index);
    Transform* t = go->get_transform();
    float y;
    if (atTop)
    {
        // Bounds are in scroll view space and the position is the top edge. With the content's top
        // at 300, height 80 and spacing 10, y is 390, and the item ends at 310, 10 above its
        // neighbour.
        y = boundsMax.y + MeasureSelf(t).get_size().y + float(mItemSpacing);
        t->SetAsFirstSibling();
    }
    else
    {
        // No height is needed here, as the new item hangs down from this point.
        y = boundsMin.y - float(mItemSpacing);
        t->SetAsLastSibling();
    }
    // Takes the point from the scroll view's space into the list's.
    t->TransformSetLocalPosition(Vector3{0.0f, y, 0.0f} - cachedTransform->TransformGetLocalPosition());
    // Both edges are marked whichever end was used, since the measured bounds are out of date for
    // both until the next clip move.
    lastBottomAddAt = boundsMin;
    lastTopAddAt = boundsMax;
    return true;
}

// Returns items that no longer touch the view. Without itemRelease nothing is removed.
void UIRefillingList::ReleaseOffscreenItems()
{
    if (!Live(cachedTransform) || !Live(mPanel))
        return;
    const float cy = mPanel->get_clipOffset().y;
    for (int32_t i = 0; i < cachedTransform->get_childCount();)
    {
        Transform* child = cachedTransform->GetChild(i);
        Bounds b = MeasureRelative(scrollViewTransform, child, false, true);
        Vector3 centre = b.get_center();
        // Subtracting the clip offset brings the item into the space of viewBounds, which stays
        // centred on zero.
        centre.y -= cy;
        b.set_center(centre);
        if (b.Intersects(viewBounds) || itemRelease == nullptr)
        {
            ++i;
            continue;
        }
        const int32_t before = cachedTransform->get_childCount();
        // After a release the next child takes this place, so i moves on only if the child is
        // still there.
        itemRelease->Invoke(child->get_gameObject());
        // A release that keeps its child leaves it in place.
        if (cachedTransform->get_childCount() >= before)
            ++i;
    }
}

// The list's steady state: refresh the bounds, release what is out of view and add at most one
// item where content is lacking.
void UIRefillingList::OnPanelClipMoved(UIPanel*)
{
    if (!mIsInitialized || !Live(cachedTransform) || isBusy || !Live(mScrollView) || !Live(mPanel))
        return;
    // Guards against re-entry: adding or releasing items can move the clip again while the bounds
    // are still in use.
    isBusy = true;
    const Bounds b = mScrollView->get_bounds();
    boundsMin = b.get_min();
    boundsMax = b.get_max();
    const float oy = mPanel->GetConstrainOffset(Vector2{boundsMin.x, boundsMin.y}, Vector2{boundsMax.x, boundsMax.y}).y;
    // Items are kept while the finger is down, so the dragged object is not taken away during the
    // drag.
    if (isReleased)
        ReleaseOffscreenItems();
    // An offset above 1 means that content is lacking at the top, below -1 at the bottom. Smaller
    // values count as no gap.
    if (oy > 1.0f)
    {
        if (!AddItemAtEdge(true))
            lastTopAddAt = Vector3{};
    }
    else if (oy < -1.0f)
    {
        if (!AddItemAtEdge(false))
            lastBottomAddAt = Vector3{};
    }
    else
    {
        // Centring the content on the view compares their heights alone: content of 500 in a view
        // of 600 reaches 250 against 300, so an earlier item is tried.
        Bounds content = MeasureSelf(cachedTransform);
        content.set_center(viewBounds.get_center());
        if (content.get_max().y < viewBounds.get_max().y && !AddItemAtEdge(true))
            lastTopAddAt = Vector3{};
    }
    NotifyScrolledAway();
    // The cached bounds do not know of the items just added or released.
    mScrollView->InvalidateBounds();
    isBusy = false;
}

// The drag takes over from a running spring. Attach is needed because HandleDragEnd leaves the
// clip handler off while that spring runs.
void UIRefillingList::HandleDragStart()
{
    isReleased = false;
    if (Live(springPanel))
        springPanel->set_enabled(false);
    Attach();
}

// Tells the listener when the list was pulled past its first or last item, then lets the scroll
// view bring it back. It uses the bounds from the last clip move.
void UIRefillingList::HandleDragEnd()
{
    isReleased = true;
    Attach();
    if (!Live(mPanel) || !Live(cachedTransform))
        return;
    const float oy = mPanel->GetConstrainOffset(Vector2{boundsMin.x, boundsMin.y}, Vector2{boundsMax.x, boundsMax.y}).y;
    const int32_t n = cachedTransform->get_childCount();
    int32_t index = 0;
    if (oy > 1.0f)
    {
        // No item can be added before the first one, so this is a real end and not a gap waiting
        // to be filled.
        if (n == 0 || !IndexOf(cachedTransform->GetChild(0), index) || index - 1 < 0)
        {
            // Lets HandleMomentumStep set its own target once, even with a spring already running.
            forceSpring = true;
            Detach();
            if (onReachedTop != nullptr)
                onReachedTop->Invoke();
        }
    }
    else if (oy < -1.0f)
    {
        if (n == 0 || !IndexOf(cachedTransform->GetChild(n - 1), index) || index + 1 >= mItemCount)
        {
            Detach();
            if (onReachedEnd != nullptr)
                onReachedEnd->Invoke();
        }
    }
    if (Live(mScrollView))
        mScrollView->KeepInBoundsAxes(false, scrollMovement == 0, scrollMovement == 1);
    // An enabled spring means the list is on its way back. The clip handler stays off until it
    // arrives, and HandleSpringFinished then attaches it and releases items; with no spring that
    // is done at once.
    if (Live(springPanel) && springPanel->get_enabled())
    {
        Detach();
        springPanel->finishedCallback = SpringPanel::OnFinished::Create(this, &UIRefillingList::HandleSpringFinished);
    }
    else
        HandleSpringFinished();
}

void UIRefillingList::HandleSpringFinished()
{
    Attach();
    ReleaseOffscreenItems();
}

// Springs the list back when momentum carries it past an end of the data. A gap next to any other
// item leaves the target unchanged, since there an item can still be added.
void UIRefillingList::HandleMomentumStep()
{
    float bottom = 0.0f, top = 0.0f;
    if (!FindGaps(bottom, top) || !Live(cachedTransform) || !Live(scrollViewTransform) || !Live(springPanel))
        return;
    const int32_t n = cachedTransform->get_childCount();
    if (n == 0)
        return;
    const Vector3 p = scrollViewTransform->TransformGetLocalPosition();
    float targetY = p.y;
    int32_t first = 0, last = 0;
    // With the first item 40 below the view's top, top is -40, so the scroll view moves up by 40.
    // The top is tested first, so a list shorter than the view is aligned to its top.
    if (top < 0.0f && IndexOf(cachedTransform->GetChild(0), first) && first == 0)
        targetY = p.y + std::fabs(top);
    else if (bottom > 0.0f && IndexOf(cachedTransform->GetChild(n - 1), last) && last == mItemCount - 1)
        targetY = p.y - std::fabs(bottom);
    const Vector3 target{p.x, targetY, p.z};
    // No end was passed, so a running spring is left alone.
    if ((target - p).Vector3LengthSquared() < 9.9999994e-11f)
        return;
    if (springPanel->get_enabled() && !forceSpring)
        return;
    forceSpring = false;
    springPanel->target = target;
    springPanel->set_enabled(true);
}

// Takes a data index and returns the object for it; a dead or null result tells FillFrom to stop.
void UIRefillingList::ItemProvider::DefineClass(ro2ded::ClassBuilder<ItemProvider>& c)
{
    c.NestedIn<UIRefillingList>("ItemProvider").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &ItemProvider::Invoke);
}

// Receives the object to give back, which must leave the list's children during the call.
void UIRefillingList::ItemRelease::DefineClass(ro2ded::ClassBuilder<ItemRelease>& c)
{
    c.NestedIn<UIRefillingList>("ItemRelease").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &ItemRelease::Invoke);
}

void UIRefillingList::Notification::DefineClass(ro2ded::ClassBuilder<Notification>& c)
{
    c.NestedIn<UIRefillingList>("Notification").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &Notification::Invoke);
}

void UIRefillingList::ScrolledAwayCallback::DefineClass(ro2ded::ClassBuilder<ScrolledAwayCallback>& c)
{
    c.NestedIn<UIRefillingList>("ScrolledAwayCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &ScrolledAwayCallback::Invoke);
}

void UIRefillingList::DefineClass(ro2ded::ClassBuilder<UIRefillingList>& c)
{
    // Names registered twice, such as MeasureSelf and ReleaseAllItems, are overloads that share
    // one name over different functions.
    c.Name(uitoolkit::kAssembly, "", "UIRefillingList")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("itemProvider", &UIRefillingList::itemProvider)
        .Field("itemRelease", &UIRefillingList::itemRelease)
        .Field("onReachedEnd", &UIRefillingList::onReachedEnd)
        .Field("onReachedTop", &UIRefillingList::onReachedTop)
        .Field("onScrolledAway", &UIRefillingList::onScrolledAway)
        .Field("onLayoutDone", &UIRefillingList::onLayoutDone)
        .Field("onScrollReset", &UIRefillingList::onScrollReset)
        .Field("mScrollView", &UIRefillingList::mScrollView, ro2ded::kFieldPrivate)
        .Field("scrollMovement", &UIRefillingList::scrollMovement, ro2ded::kFieldPrivate)
        .Field("mPanel", &UIRefillingList::mPanel, ro2ded::kFieldPrivate)
        .Field("cachedTransform", &UIRefillingList::cachedTransform, ro2ded::kFieldPrivate)
        .Field("scrollViewTransform", &UIRefillingList::scrollViewTransform, ro2ded::kFieldPrivate)
        .Field("springPanel", &UIRefillingList::springPanel, ro2ded::kFieldPrivate)
        .Field("viewBounds", &UIRefillingList::viewBounds, ro2ded::kFieldPrivate)
        .Field("viewSize", &UIRefillingList::viewSize, ro2ded::kFieldPrivate)
        .Field("boundsMax", &UIRefillingList::boundsMax, ro2ded::kFieldPrivate)
        .Field("boundsMin", &UIRefillingList::boundsMin, ro2ded::kFieldPrivate)
        .Field("lastBottomAddAt", &UIRefillingList::lastBottomAddAt, ro2ded::kFieldPrivate)
        .Field("lastTopAddAt", &UIRefillingList::lastTopAddAt, ro2ded::kFieldPrivate)
        .Field("isReleased", &UIRefillingList::isReleased, ro2ded::kFieldPrivate)
        .Field("isBusy", &UIRefillingList::isBusy, ro2ded::kFieldPrivate)
        .Field("mIsInitialized", &UIRefillingList::mIsInitialized, ro2ded::kFieldPrivate)
        .Field("mItemCount", &UIRefillingList::mItemCount, ro2ded::kFieldPrivate)
        .Field("pendingStartIndex", &UIRefillingList::pendingStartIndex, ro2ded::kFieldPrivate)
        .Field("restPosition", &UIRefillingList::restPosition, ro2ded::kFieldPrivate)
        .Field("mScrollAwayThreshold", &UIRefillingList::mScrollAwayThreshold, ro2ded::kFieldPrivate)
        .Field("forceSpring", &UIRefillingList::forceSpring, ro2ded::kFieldPrivate)
        .Field("mItemSpacing", &UIRefillingList::mItemSpacing, ro2ded::kFieldPrivate)
        .Method("get_scrollView", &UIRefillingList::get_scrollView)
        .Method("get_panel", &UIRefillingList::get_panel)
        .Method("get_isInitialized", &UIRefillingList::get_isInitialized)
        .Method("set_isInitialized", &UIRefillingList::set_isInitialized)
        .Method("get_itemCount", &UIRefillingList::get_itemCount)
        .Method("get_scrollAwayThreshold", &UIRefillingList::get_scrollAwayThreshold)
        .Method("set_scrollAwayThreshold", &UIRefillingList::set_scrollAwayThreshold)
        .Method("get_itemSpacing", &UIRefillingList::get_itemSpacing)
        .Method("set_itemSpacing", &UIRefillingList::set_itemSpacing)
        .Method("MeasureRelative", &UIRefillingList::MeasureRelative)
        .Method("MeasureSelf", &UIRefillingList::MeasureSelf)
        .Method("MeasureSelf", &UIRefillingList::MeasureSelfInactive)
        .Method("FindGaps", &UIRefillingList::FindGaps)
        .Method("LayOutItems", &UIRefillingList::LayOutItems)
        .Method("ReleaseAllItems", &UIRefillingList::ReleaseAllItems)
        .Method("ReleaseAllItems", &UIRefillingList::ReleaseAllItemsIgnoring)
        .Method("FillFrom", &UIRefillingList::FillFrom)
        .Method("ResetScrollPosition", &UIRefillingList::ResetScrollPosition)
        .Method("ResetLayout", &UIRefillingList::ResetLayout)
        .Method("NotifyScrolledAway", &UIRefillingList::NotifyScrolledAway)
        .Method("Initialize", &UIRefillingList::Initialize)
        .Method("SetItemCount", &UIRefillingList::SetItemCount)
        .Method("StartAtIndex", &UIRefillingList::StartAtIndex)
        .Method("Refill", &UIRefillingList::Refill)
        .Method("LayOutAndFill", &UIRefillingList::LayOutAndFill)
        // The form with an ignored argument takes a bool as the other one does:
        // a lookup by name and count finds FillGaps(downward) first, and one
        // by parameter types cannot tell them apart either; it stays for
        // callers that bind the member directly.
        .Method("FillGaps", &UIRefillingList::FillGaps)
        .Method("FillGaps", &UIRefillingList::FillGapsIgnoring)
        .Method("FillRemainingSpace", &UIRefillingList::FillRemainingSpace)
        .Method("AddItemAtEdge", &UIRefillingList::AddItemAtEdge)
        .Method("ReleaseOffscreenItems", &UIRefillingList::ReleaseOffscreenItems)
        .Method("OnPanelClipMoved", &UIRefillingList::OnPanelClipMoved)
        .Method("HandleDragStart", &UIRefillingList::HandleDragStart)
        .Method("HandleDragEnd", &UIRefillingList::HandleDragEnd)
        .Method("HandleMomentumStep", &UIRefillingList::HandleMomentumStep)
        .Method("HandleSpringFinished", &UIRefillingList::HandleSpringFinished);
}
