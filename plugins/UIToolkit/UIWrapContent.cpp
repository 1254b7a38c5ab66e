/*
 * Reuses a fixed set of child items so that a scroll view can show a long or endless list. At
 * start the children are sorted and a wrap pass runs, then OnMove is installed as the panel's
 * clip-move callback. A child more than half the total span from the view's centre jumps to the
 * other end, and UpdateItem lets a listener refill it. Sorting, placing and wrapping all depend on
 * the axis and references that CacheScrollView stores.
 */
#include "plugins/UIToolkit/UIWrapContent.h"

#include "managed/engine/Mathf.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UICamera.h"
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

// firstTime is cleared last because the wrap pass reads it to call UpdateItem even for children
// that need no move. The assignment to onClipMove replaces whatever callback the panel held.
void UIWrapContent::WrapStart()
{
    SortBasedOnScrollMovement();
    WrapContent();
    if (Live(scrollView))
    {
        UIPanel* p = scrollView->GetComponent<UIPanel>();
        if (Live(p))
            p->onClipMove = UIPanel::ClipMoveCallback::Create(this, &UIWrapContent::OnMove);
    }
    firstTime = false;
}

// The scroll view must sit on the same object as the panel, and its movement must be Horizontal or
// Vertical; any other mode returns false and leaves horizontal unchanged.
bool UIWrapContent::CacheScrollView()
{
    cachedTransform = get_transform();
    panel = UITools::FindInParents<UIPanel>(get_gameObject());
    // Without a panel there is no view to wrap in: the wrap stays inactive.
    if (!Live(panel))
        return false;
    scrollView = panel->GetComponent<UIScrollView>();
    if (!Live(scrollView))
        return false;
    if (scrollView->movement == UIScrollView::Movement::Horizontal)
        horizontal = true;
    else if (scrollView->movement == UIScrollView::Movement::Vertical)
        horizontal = false;
    else
        return false;
    return true;
}

void UIWrapContent::SortChildren(bool byName)
{
    if (!CacheScrollView())
        return;
    // Cleared only once the cache step has succeeded, so a failed call leaves the earlier list
    // intact.
    children->Clear();
    for (int32_t i = 0, count = cachedTransform->get_childCount(); i < count; ++i)
    {
        Transform* t = cachedTransform->GetChild(i);
        if (!hideInactive || t->get_gameObject()->get_activeInHierarchy())
            children->Add(t);
    }
    if (byName)
        children->Sort(UIGrid::ByName());
    else
        children->Sort(horizontal ? UIGrid::ByHorizontal() : UIGrid::ByVertical());
    ResetChildPositions();
}

void UIWrapContent::WrapResetChildPositions()
{
    for (int32_t i = 0, count = children->get_Count(); i < count; ++i)
    {
        Transform* t = children->get_Item(i);
        // Vertical lists run downward: with itemSize 100, child 2 goes to y = -200, or to x = 200
        // when horizontal.
        t->TransformSetLocalPosition(horizontal ? Vector3{float(i * itemSize), 0.0f, 0.0f}
                                                : Vector3{0.0f, -float(i * itemSize), 0.0f});
        UpdateItem(t, i);
    }
}

void UIWrapContent::WrapUpdateItem(Transform* item, int32_t index)
{
    if (onInitializeItem == nullptr)
        return;
    const Vector3 p = item->TransformGetLocalPosition();
    const bool vertical = Live(scrollView) && scrollView->movement == UIScrollView::Movement::Vertical;
    // index is the place in children, while realIndex follows the position and changes as the item
    // wraps. With itemSize 100, a vertical item at y = -300 gets -3. itemSize must not be zero.
    const int32_t realIndex = Mathf::MathfRoundToInt((vertical ? p.y : p.x) / float(itemSize));
    onInitializeItem->Invoke(item->get_gameObject(), index, realIndex);
}

void UIWrapContent::WrapWrapContent()
{
    if (!Live(panel) || !Live(scrollView))
        return;
    const int32_t n = children->get_Count();
    const float s = float(itemSize);
    const float extents = s * float(n) * 0.5f;
    const Vector3* world = panel->get_worldCorners()->Data();
    Vector3 corners[4];
    // The corners are brought into this transform's local space to be comparable with the
    // children's local positions.
    for (int32_t i = 0; i < 4; ++i)
        corners[i] = cachedTransform->TransformInverseTransformPoint(world[i]);
    const Vector3 center = (corners[0] + corners[2]) * 0.5f;
    const int axis = horizontal ? 0 : 1;
    const auto along = [axis](const Vector3& v) { return axis == 0 ? v.x : v.y; };
    bool allInRange = true;
    const float lo = along(corners[0]) - s;
    const float hi = along(corners[2]) + s;
    const Vector2 clip = panel->get_clipOffset();
    const float clipAlong = axis == 0 ? clip.x : clip.y;
    for (int32_t i = 0; i < n; ++i)
    {
        Transform* t = children->get_Item(i);
        Vector3 p = t->TransformGetLocalPosition();
        float d = along(p) - along(center);
        // Five items of size 100 give extents of 250: a child at d = 300 shifts by -500 to d =
        // -200, which keeps the even spacing.
        if (d < -extents || d > extents)
        {
            (axis == 0 ? p.x : p.y) += d < -extents ? extents * 2.0f : -extents * 2.0f;
            d = along(p) - along(center);
            const int32_t realIndex = Mathf::MathfRoundToInt(along(p) / s);
            // Equal bounds mean no limit; otherwise both ends are included. Vertical indices fall
            // going down, so twenty rows from the origin need minIndex -19 and maxIndex 0.
            if (minIndex == maxIndex || (minIndex <= realIndex && realIndex <= maxIndex))
            {
                t->TransformSetLocalPosition(p);
                UpdateItem(t, i);
            }
            else
                allInRange = false;
        }
        else if (firstTime)
            UpdateItem(t, i);
        if (cullContent)
        {
            // d was measured from the centre, but lo and hi are local positions, so the clip
            // offset less this transform's position is added before comparing.
            d += clipAlong - along(cachedTransform->TransformGetLocalPosition());
            // A held item keeps its active state, so it is not switched off in the middle of a
            // press.
            if (!UICamera::IsHeldDown(t->get_gameObject()))
                UITools::SetActiveCompatible(t->get_gameObject(), d > lo && d < hi, false);
        }
    }
    // One refused move marks an end of the list and turns keepInsidePanel on; otherwise it is off
    // and scrolling can continue.
    scrollView->keepInsidePanel = !allInRange;
    scrollView->InvalidateBounds();
}

void UIWrapContent::OnValidate()
{
    // With minIndex 5 and maxIndex 2, maxIndex becomes 5; WrapWrapContent reads equal bounds as
    // unlimited.
    if (maxIndex < minIndex)
        maxIndex = minIndex;
}

void UIWrapContent::ItemInitializer::DefineClass(ro2ded::ClassBuilder<ItemInitializer>& c)
{
    c.NestedIn<UIWrapContent>("ItemInitializer").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &ItemInitializer::Invoke);
}

void UIWrapContent::DefineClass(ro2ded::ClassBuilder<UIWrapContent>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIWrapContent")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("itemSize", &UIWrapContent::itemSize)
        .Field("cullContent", &UIWrapContent::cullContent)
        .Field("minIndex", &UIWrapContent::minIndex)
        .Field("maxIndex", &UIWrapContent::maxIndex)
        .Field("hideInactive", &UIWrapContent::hideInactive)
        .Field("onInitializeItem", &UIWrapContent::onInitializeItem)
        .Field("cachedTransform", &UIWrapContent::cachedTransform, ro2ded::kFieldFamily)
        .Field("panel", &UIWrapContent::panel, ro2ded::kFieldFamily)
        .Field("scrollView", &UIWrapContent::scrollView, ro2ded::kFieldFamily)
        .Field("horizontal", &UIWrapContent::horizontal, ro2ded::kFieldFamily)
        .Field("firstTime", &UIWrapContent::firstTime, ro2ded::kFieldFamily)
        .Field("children", &UIWrapContent::children, ro2ded::kFieldFamily)
        .Virtual("Start", StartSlot, &UIWrapContent::WrapStart)
        .Virtual("OnMove", OnMoveSlot, &UIWrapContent::WrapOnMove)
        .Virtual("SortBasedOnScrollMovement", SortBasedOnScrollMovementSlot,
                 &UIWrapContent::WrapSortBasedOnScrollMovement)
        .Virtual("SortAlphabetically", SortAlphabeticallySlot, &UIWrapContent::WrapSortAlphabetically)
        .Virtual("ResetChildPositions", ResetChildPositionsSlot, &UIWrapContent::WrapResetChildPositions)
        .Virtual("WrapContent", WrapContentSlot, &UIWrapContent::WrapWrapContent)
        .Virtual("UpdateItem", UpdateItemSlot, &UIWrapContent::WrapUpdateItem)
        .Method("CacheScrollView", &UIWrapContent::CacheScrollView)
        .Method("OnValidate", &UIWrapContent::OnValidate)
        .Method("ReleaseListeners", &UIWrapContent::ReleaseListeners)
        .Method("OnDestroy", &UIWrapContent::ReleaseListeners);
}
