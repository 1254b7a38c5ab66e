/*
 * Reuses a fixed row or column of children for a longer list by moving children that fall behind
 * the view and binding them again. A child's local position is the one record of its data index,
 * so layout, wrapping and binding all go through DataIndexAt. Start sorts and lays out the
 * children, wraps once and then clears firstPass; after that the panel's clip moves drive
 * WrapContent. SetItemCount and the scroll methods change the count or the panel position and then
 * wrap again themselves, except for a reset, which only lays the row out from zero.
 */
#include "plugins/UIToolkit/UIRecyclingWrapContent.h"

#include <algorithm>

#include "managed/engine/Mathf.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/SpringPanel.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"

using DazazEngine::Mathf;
using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using uitoolkit_live::Live;
using Movement = UIScrollView::Movement;

// The lookup is retried when the cached view is dead, but CacheScrollView searches only while
// firstPass is set, so after Start the result can still be dead and callers have to test it.
UIScrollView* UIRecyclingWrapContent::get_scrollView()
{
    if (!Live(mScrollView))
        CacheScrollView();
    return mScrollView;
}

UIPanel* UIRecyclingWrapContent::get_panel()
{
    if (!Live(mPanel))
        CacheScrollView();
    return mPanel;
}

// Returns true only when there is a live scroll view that moves along a single axis; for other
// movements isHorizontal keeps its old value and SortChildren does nothing. The search and the
// handler installation run on each call until Start clears firstPass.
bool UIRecyclingWrapContent::CacheScrollView()
{
    if (firstPass)
    {
        cachedTransform = get_transform();
        mPanel = UITools::FindInParents<UIPanel>(get_gameObject());
        mScrollView = Live(mPanel) ? mPanel->GetComponent<UIScrollView>() : nullptr;
        if (Live(mPanel))
        {
            // Removed first, so that the handler is installed exactly once.
            mPanel->onClipMove = ro2ded::Remove(
                mPanel->onClipMove, UIPanel::ClipMoveCallback::Create(this, &UIRecyclingWrapContent::OnPanelMoved));
            mPanel->onClipMove = ro2ded::Combine(
                mPanel->onClipMove, UIPanel::ClipMoveCallback::Create(this, &UIRecyclingWrapContent::OnPanelMoved));
        }
    }
    if (!Live(mScrollView))
        return false;
    if (mScrollView->movement == Movement::Horizontal)
        isHorizontal = true;
    else if (mScrollView->movement == Movement::Vertical)
        isHorizontal = false;
    else
        return false;
    return true;
}

// Rebuilds the list from the transform's current children, so children added or removed since the
// last sort are picked up here and nowhere else.
void UIRecyclingWrapContent::SortChildren(bool byName)
{
    if (!CacheScrollView())
        return;
    children->Clear();
    for (int32_t i = 0, count = cachedTransform->get_childCount(); i < count; ++i)
        children->Add(cachedTransform->GetChild(i));
    if (byName)
        children->Sort(UIGrid::ByName());
    else
        children->Sort(isHorizontal ? UIGrid::ByHorizontal() : UIGrid::ByVertical());
    LayOutChildren();
}

// Inverse of the layout: with itemSpacing 100, x = 300 gives 3, and in a column y = -300 also
// gives 3, as columns grow downwards. Rounding absorbs small position errors. itemSpacing must not
// be 0.
int32_t UIRecyclingWrapContent::DataIndexAt(Vector3 p)
{
    return isHorizontal ? Mathf::MathfRoundToInt(p.x / float(itemSpacing))
                        : -Mathf::MathfRoundToInt(p.y / float(itemSpacing));
}

// The first child's place along the axis anchors the row, so a new sort does not move the list
// back to its start; the other axis is set to 0 for each child.
void UIRecyclingWrapContent::LayOutChildren()
{
    const int32_t n = children->get_Count();
    const Vector3 start = n > 0 ? children->get_Item(0)->TransformGetLocalPosition() : Vector3{};
    for (int32_t i = 0; i < n; ++i)
    {
        Transform* t = children->get_Item(i);
        const float offset = float(itemSpacing) * float(i);
        t->TransformSetLocalPosition(isHorizontal ? Vector3{start.x + offset, 0.0f, 0.0f}
                                                  : Vector3{0.0f, start.y - offset, 0.0f});
        // Must follow the move, because the binding reads the data index from the position.
        UpdateItem(t, i);
    }
    // What follows pulls the panel back after the data has shrunk. It relies on SetItemCount
    // storing previousItemCount only after the layout; the -1 left by a reset never counts as a
    // shrink.
    if (!limitToItemCount || itemCount == -1 || previousItemCount <= itemCount || !Live(mPanel))
        return;
    const Vector2 clip = mPanel->get_clipOffset();
    if (isHorizontal ? !(clip.x > 0.0f) : !(clip.y < 0.0f))
        return;
    // The length of the removed items. In a column at clip y -1000, going from 20 to 17 items with
    // spacing 100 gives 300, so target y is 1000 - 300 = 700: the panel's position runs opposite
    // to its clip offset.
    const float back = float(previousItemCount - itemCount) * float(itemSpacing);
    Vector3 target{-clip.x + back, -clip.y - back, 0.0f};
    const Vector3 current = mPanel->get_cachedTransform()->TransformGetLocalPosition();
    UIScrollView* sv = mScrollView;
    const Movement m = Live(sv) ? sv->movement : Movement::Horizontal;
    const bool movesX =
        m == Movement::Horizontal || m == Movement::Unrestricted || (m == Movement::Custom && sv->customAxes.x != 0.0f);
    const bool movesY =
        m == Movement::Vertical || m == Movement::Unrestricted || (m == Movement::Custom && sv->customAxes.y != 0.0f);
    // An axis the scroll view does not move keeps the panel's present position.
    if (!movesX)
        target.x = current.x;
    if (!movesY)
        target.y = current.y;
    if (target.x < 0.0f)
        target.x = 0.0f;
    else if (target.y < 0.0f)
        target.y = 0.0f;
    SpringPanel::Begin(mPanel->get_gameObject(), target, kSpringStrength);
}

// Moves each child that lies more than half the row from the view's centre by one whole row
// length. With 10 children at spacing 100 the extent is 500, so a child at -520 goes to 480 and
// takes the data index found there. An itemCount of -1 means that no count has been set yet.
void UIRecyclingWrapContent::WrapContent()
{
    if (itemCount == -1 || !Live(mPanel) || !Live(cachedTransform))
        return;
    const int32_t n = children->get_Count();
    const float extent = float(n) * float(itemSpacing) * 0.5f;
    const Vector3* world = mPanel->get_worldCorners()->Data();
    // Corners 0 and 2 are diagonal, so their midpoint is the view's centre, here in the same space
    // as the children's local positions.
    const Vector3 c0 = cachedTransform->TransformInverseTransformPoint(world[0]);
    const Vector3 c2 = cachedTransform->TransformInverseTransformPoint(world[2]);
    const Vector3 centre = (c0 + c2) * 0.5f;
    bool inRange = true;
    for (int32_t i = 0; i < n; ++i)
    {
        Transform* t = children->get_Item(i);
        Vector3 p = t->TransformGetLocalPosition();
        const float d = isHorizontal ? p.x - centre.x : p.y - centre.y;
        if (d < -extent || d > extent)
        {
            const float shift = d < -extent ? 2.0f * extent : -2.0f * extent;
            (isHorizontal ? p.x : p.y) += shift;
            const int32_t index = DataIndexAt(p);
            // A child whose new place lies outside the data stays where it is, still bound to its
            // old item, and marks that an end of the list is near.
            if (index >= 0 && index < itemCount)
            {
                t->TransformSetLocalPosition(p);
                UpdateItem(t, i);
            }
            else
                inRange = false;
        }
        else if (firstPass)
            UpdateItem(t, i);
    }
    if (Live(mScrollView))
    {
        // The view is held inside its content only when some child had no data to wrap to. In the
        // middle of the list the content's edge is not a real end, so it must not stop the scroll.
        mScrollView->keepInsidePanel = !inRange;
        mScrollView->InvalidateBounds();
    }
}

// Hands the callback the child, its place in the children list and its data index. The index may
// lie outside the data: with 5 children and 3 items, indices 3 and 4 are passed too, and those
// children are hidden afterwards.
void UIRecyclingWrapContent::WrapUpdateItem(Transform* item, int32_t wrapIndex)
{
    DazazEngine::GameObject* go = item->get_gameObject();
    if (onItemBind != nullptr && itemCount != -1)
    {
        const int32_t index = DataIndexAt(item->TransformGetLocalPosition());
        onItemBind->Invoke(go, wrapIndex, index);
        // itemCount is read again because the callback may have changed it. Without the limit the
        // child's active state is left to the callback.
        if (!limitToItemCount || itemCount == -1)
            return;
        go->SetActive(index >= 0 && index < itemCount);
    }
    else
        go->SetActive(false);
}

// firstPass is cleared last: the sort needs it to find the panel and install the handler, and
// WrapContent needs it to bind children that do not wrap.
void UIRecyclingWrapContent::WrapStartWrap()
{
    SortByScrollAxis();
    WrapContent();
    firstPass = false;
}

void UIRecyclingWrapContent::SetItemCount(int32_t count, bool resetPosition)
{
    itemCount = count;
    if (resetPosition)
    {
        for (int32_t i = 0, n = children->get_Count(); i < n; ++i)
        {
            // With the children at zero, the row laid out next starts at data index 0.
            Transform* t = children->get_Item(i);
            if (Live(t))
                t->TransformSetLocalPosition(Vector3{});
        }
        SortByScrollAxis();
        UIPanel* p = get_panel();
        if (Live(p))
        {
            p->get_cachedTransform()->TransformSetLocalPosition(Vector3{});
            p->set_clipOffset(Vector2{0.0f, 0.0f});
        }
        // Keeps the next count change from being taken for a shrink of the list just reset.
        previousItemCount = -1;
        return;
    }
    SortByScrollAxis();
    WrapContent();
    previousItemCount = count;
}

// localPosition and clipOffset must describe the same scroll position, with opposite signs. The
// animated path uses only localPosition; as the spring moves the clip, further wraps come through
// OnPanelMoved.
void UIRecyclingWrapContent::MovePanelTo(bool animated, Vector2 clipOffset, Vector3 localPosition)
{
    UIPanel* p = get_panel();
    if (!Live(p))
        return;
    if (animated)
        SpringPanel::Begin(p->get_gameObject(), localPosition, kSpringStrength);
    else
    {
        p->get_cachedTransform()->TransformSetLocalPosition(localPosition);
        p->set_clipOffset(clipOffset);
        if (Live(mScrollView))
            mScrollView->RefreshBars(false);
    }
    WrapContent();
}

void UIRecyclingWrapContent::ScrollToItem(int32_t index, bool animated)
{
    UIPanel* p = get_panel();
    if (!Live(p))
        return;
    const Vector2 clip = p->get_clipOffset();
    const Vector3 pos = p->get_cachedTransform()->TransformGetLocalPosition();
    // Item 5 at spacing 100 gives 500: clip x 500 with panel x -500 in a row, clip y -500 with
    // panel y 500 in a column.
    const float o = float(itemSpacing) * float(index);
    if (isHorizontal)
        MovePanelTo(animated, Vector2{o, clip.y}, Vector3{-o, pos.y, pos.z});
    else
        MovePanelTo(animated, Vector2{clip.x, -o}, Vector3{pos.x, o, pos.z});
}

void UIRecyclingWrapContent::ScrollToItemClamped(int32_t index, bool animated)
{
    UIPanel* p = get_panel();
    if (!Live(p))
        return;
    const Vector2 clip = p->get_clipOffset();
    const Vector3 pos = p->get_cachedTransform()->TransformGetLocalPosition();
    const Vector2 view = p->GetViewSize();
    const Vector2 soft = p->get_clipSoftness();
    // The offset at which the last item meets the far edge, plus the soft border. 20 items of 100
    // in a view of 600 with softness 10 give 1410, so index 18 stops at 1410 and not at 1800.
    const float furthest =
        float(itemCount) * float(itemSpacing) - (isHorizontal ? view.x : view.y) + (isHorizontal ? soft.x : soft.y);
    const float o = std::min(furthest, float(itemSpacing) * float(index));
    if (isHorizontal)
        MovePanelTo(animated, Vector2{o, clip.y}, Vector3{-o, pos.y, pos.z});
    else
        MovePanelTo(animated, Vector2{clip.x, -o}, Vector3{pos.x, o, pos.z});
}

void UIRecyclingWrapContent::ItemBindCallback::DefineClass(ro2ded::ClassBuilder<ItemBindCallback>& c)
{
    c.NestedIn<UIRecyclingWrapContent>("ItemBindCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &ItemBindCallback::Invoke);
}

void UIRecyclingWrapContent::DefineClass(ro2ded::ClassBuilder<UIRecyclingWrapContent>& c)
{
    // OnDestroy is registered as a second name for ReleaseListeners, so destruction drops the bind
    // callback.
    c.Name(uitoolkit::kAssembly, "", "UIRecyclingWrapContent")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("children", &UIRecyclingWrapContent::children)
        .Field("itemCount", &UIRecyclingWrapContent::itemCount)
        .Field("previousItemCount", &UIRecyclingWrapContent::previousItemCount, ro2ded::kFieldPrivate)
        .Field("limitToItemCount", &UIRecyclingWrapContent::limitToItemCount)
        .Field("itemSpacing", &UIRecyclingWrapContent::itemSpacing)
        .Field("firstPass", &UIRecyclingWrapContent::firstPass, ro2ded::kFieldFamily)
        .Field("isHorizontal", &UIRecyclingWrapContent::isHorizontal, ro2ded::kFieldFamily)
        .Field("mScrollView", &UIRecyclingWrapContent::mScrollView, ro2ded::kFieldPrivate)
        .Field("mPanel", &UIRecyclingWrapContent::mPanel, ro2ded::kFieldPrivate)
        .Field("cachedTransform", &UIRecyclingWrapContent::cachedTransform, ro2ded::kFieldFamily)
        .Field("onItemBind", &UIRecyclingWrapContent::onItemBind)
        .Virtual("Start", StartWrapSlot, &UIRecyclingWrapContent::WrapStartWrap)
        .Virtual("OnPanelMoved", OnPanelMovedSlot, &UIRecyclingWrapContent::WrapOnPanelMoved)
        .Virtual("UpdateItem", UpdateItemSlot, &UIRecyclingWrapContent::WrapUpdateItem)
        .Method("get_scrollView", &UIRecyclingWrapContent::get_scrollView)
        .Method("get_panel", &UIRecyclingWrapContent::get_panel)
        .Method("SetItemCount", &UIRecyclingWrapContent::SetItemCount)
        .Method("ScrollToItem", &UIRecyclingWrapContent::ScrollToItem)
        .Method("ScrollToItemClamped", &UIRecyclingWrapContent::ScrollToItemClamped)
        .Method("MovePanelTo", &UIRecyclingWrapContent::MovePanelTo)
        .Method("SortByScrollAxis", &UIRecyclingWrapContent::SortByScrollAxis)
        .Method("SortByName", &UIRecyclingWrapContent::SortByName)
        .Method("WrapContent", &UIRecyclingWrapContent::WrapContent)
        .Method("CacheScrollView", &UIRecyclingWrapContent::CacheScrollView)
        .Method("LayOutChildren", &UIRecyclingWrapContent::LayOutChildren)
        .Method("ReleaseListeners", &UIRecyclingWrapContent::ReleaseListeners)
        .Method("OnDestroy", &UIRecyclingWrapContent::ReleaseListeners);
}
