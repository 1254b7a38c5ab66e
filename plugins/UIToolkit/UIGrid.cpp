/*
 * Lays out a transform's children in rows or columns, or snaps each to the nearest cell.
 * GetChildList gathers and sorts the children; GridResetPosition turns such a list into cell
 * positions, hands each to PlaceChild, which sets it or starts a spring, and finally moves the
 * whole block to suit the pivot. The built-in sort delegates are static, made on first use and
 * shared by the grids.
 */
#include "plugins/UIToolkit/UIGrid.h"

#include <algorithm>
#include <cmath>

#include "managed/engine/Application.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/SpringPosition.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIMath.h"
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

// Gives sorting a consistent order even with NaN, for which all three plain comparisons are false.
// NaN against 3 yields -1, and 3 against NaN yields 1.
int32_t UIGrid::CompareFloats(float a, float b)
{
    if (a < b)
        return -1;
    if (a > b)
        return 1;
    if (a == b)
        return 0;
    // At least one is NaN: NaN sorts first, two NaNs are equal.
    const bool an = std::isnan(a);
    const bool bn = std::isnan(b);
    return an == bn ? 0 : (an ? -1 : 1);
}

// Names compare as text, not as numbers, so "Item 10" comes before "Item 2".
int32_t UIGrid::SortByName(Transform* a, Transform* b)
{
    return System::String::Compare(ro2ded::NullCheck(a)->get_name(), ro2ded::NullCheck(b)->get_name());
}

int32_t UIGrid::SortHorizontal(Transform* a, Transform* b)
{
    return CompareFloats(a->TransformGetLocalPosition().x, b->TransformGetLocalPosition().x);
}

// The arguments are swapped so that higher children come first. For a at y 0 and b at y -50 this
// compares -50 with 0 and returns -1, putting a first, which matches rows being laid out
// downwards.
int32_t UIGrid::SortVertical(Transform* a, Transform* b)
{
    return CompareFloats(b->TransformGetLocalPosition().y, a->TransformGetLocalPosition().y);
}

UIGrid::TransformComparison* UIGrid::ByName()
{
    if (byName == nullptr)
        byName = TransformComparison::Create(&UIGrid::SortByName);
    return byName;
}

UIGrid::TransformComparison* UIGrid::ByHorizontal()
{
    if (byHorizontal == nullptr)
        byHorizontal = TransformComparison::Create(&UIGrid::SortHorizontal);
    return byHorizontal;
}

UIGrid::TransformComparison* UIGrid::ByVertical()
{
    if (byVertical == nullptr)
        byVertical = TransformComparison::Create(&UIGrid::SortVertical);
    return byVertical;
}

// Drops the cached delegates; the next ByName, ByHorizontal or ByVertical call creates its own
// again.
void UIGrid::ForgetStatics()
{
    byName = nullptr;
    byHorizontal = nullptr;
    byVertical = nullptr;
}

void UIGrid::ShiftChildren(Transform* t, float fx, float fy)
{
    for (int32_t i = 0, count = t->get_childCount(); i < count; ++i)
    {
        Transform* child = t->GetChild(i);
        SpringPosition* sp = child->GetComponent<SpringPosition>();
        // A spring carries its child to the target, so the offset goes into the target; moving
        // only the position would be undone as the spring runs.
        if (Live(sp))
        {
            sp->target.x -= fx;
            sp->target.y -= fy;
        }
        else
        {
            Vector3 p = child->TransformGetLocalPosition();
            p.x -= fx;
            p.y -= fy;
            child->TransformSetLocalPosition(p);
        }
    }
}

void UIGrid::PlaceChild(Transform* t, Vector3 target, bool spring, bool springEvenWhenThere)
{
    // Springs run only in play mode; otherwise the child jumps straight to its place. The limit is
    // a squared length, so 0.0001 means a distance of 0.01: a child 0.005 away is simply set,
    // unless springEvenWhenThere is true.
    if (spring && DazazEngine::Application::get_isPlaying() &&
        (springEvenWhenThere || (target - t->TransformGetLocalPosition()).Vector3LengthSquared() >= 0.0001f))
    {
        SpringPosition* sp = SpringPosition::Begin(t->get_gameObject(), target, kSpringStrength);
        sp->refreshScrollView = true;
        sp->useUnscaledTime = true;
    }
    else
        t->TransformSetLocalPosition(target);
}

void UIGrid::ConstrainIn(UIPanel* panel, Transform* t)
{
    if (!Live(panel))
        return;
    // The bars are refreshed after the constraint so that they take in any move it made.
    panel->ConstrainTargetToBounds(t, true);
    UIScrollView* sv = panel->GetComponent<UIScrollView>();
    if (Live(sv))
        sv->RefreshBars(true);
}

// Builds a new list on each call, so a caller may change it without affecting the grid.
UIGrid::TransformList* UIGrid::GetChildList()
{
    Transform* t = get_transform();
    auto* list = ro2ded::New<TransformList>();
    for (int32_t i = 0, count = t->get_childCount(); i < count; ++i)
    {
        Transform* child = t->GetChild(i);
        // Tests the child's own active flag, not that of its parents, so a grid under an inactive
        // parent still lists its children.
        if (!hideInactive || (Live(child) && child->get_gameObject()->get_activeSelf()))
            list->Add(child);
    }
    // Snapping works from where each child already lies, so order has no bearing on it and sorting
    // is skipped.
    if (sortMode == kSortNone || arrangement == kCellSnap)
        return list;
    if (sortMode == kSortByName)
        list->Sort(ByName());
    else if (sortMode == kSortHorizontal)
        list->Sort(ByHorizontal());
    else if (sortMode == kSortVertical)
        list->Sort(ByVertical());
    else if (customComparison != nullptr)
        list->Sort(customComparison);
    else
        Sort(list);
    return list;
}

// Here x counts along a line and y counts lines. With horizontal arrangement, maxPerLine 3 and
// cells of 100 by 50, the fifth child has x 1 and y 1 and lands at (100, -50). Each child keeps
// its own z.
void UIGrid::GridResetPosition(TransformList* list)
{
    mRepositionPending = false;
    int32_t x = 0, y = 0, maxX = 0, maxY = 0;
    for (int32_t i = 0, count = list->get_Count(); i < count; ++i)
    {
        Transform* t = list->get_Item(i);
        Vector3 p = t->TransformGetLocalPosition();
        Vector3 target;
        if (arrangement == kCellSnap)
        {
            // A cell size of zero or less leaves that axis alone, which also avoids dividing by
            // zero. With width 100, an x of 130 snaps to 100.
            if (cellWidth > 0.0f)
                p.x = cellWidth * Mathf::MathfRound(p.x / cellWidth);
            if (cellHeight > 0.0f)
                p.y = cellHeight * Mathf::MathfRound(p.y / cellHeight);
            target = p;
        }
        else if (arrangement == kHorizontal)
            target = Vector3{cellWidth * float(x), -cellHeight * float(y), p.z};
        else
            target = Vector3{cellWidth * float(y), -cellHeight * float(x), p.z};
        PlaceChild(t, target, springToPlace);
        // Taken before x advances, so the maxima are indices of cells in use, not counts.
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        // The increment must happen on every pass, so it stands first in the condition. A
        // maxPerLine of zero or less never wraps and gives one endless line.
        if (++x >= maxPerLine && maxPerLine > 0)
        {
            x = 0;
            ++y;
        }
    }
    // Cells already run right and down from the origin, so this pivot needs no shift.
    if (pivot == UIWidgetPivot::TopLeft)
        return;
    const Vector2 po = UIMath::PivotToOffset(pivot);
    // The extent runs between the outermost cell origins. Three columns of width 100 give ex 2;
    // with po.x 0.5, fx is 100 and columns at 0, 100, 200 move to -100, 0, 100. Two rows of height
    // 50 with po.y 0.5 give fy -25, so 0 and -50 become 25 and -25.
    const float ex = float(arrangement == kHorizontal ? maxX : maxY);
    const float ey = float(arrangement == kHorizontal ? maxY : maxX);
    const float fx = Mathf::MathfLerp(0.0f, cellWidth * ex, po.x);
    const float fy = Mathf::MathfLerp(-cellHeight * ey, 0.0f, po.y);
    ShiftChildren(get_transform(), fx, fy);
}

// Applies edited settings at once outside play mode; during play a changed value waits for some
// other call to Reposition.
void UIGrid::OnValidate()
{
    if (!DazazEngine::Application::get_isPlaying() && UITools::GetActiveBehaviour(this))
        Reposition();
}

void UIGrid::RepositionCallback::DefineClass(ro2ded::ClassBuilder<RepositionCallback>& c)
{
    c.NestedIn<UIGrid>("RepositionCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &RepositionCallback::Invoke);
}

// The four virtual entries bind to slots, so a derived class can replace a step such as Sort and
// the calls here reach its version. AddChild is registered twice because two native functions
// serve as overloads of one managed name.
void UIGrid::DefineClass(ro2ded::ClassBuilder<UIGrid>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIGrid")
        .Parent<UIWidgetContainer>()
        .Field("arrangement", &UIGrid::arrangement)
        .Field("sortMode", &UIGrid::sortMode)
        .Field("pivot", &UIGrid::pivot)
        .Field("maxPerLine", &UIGrid::maxPerLine)
        .Field("cellWidth", &UIGrid::cellWidth)
        .Field("cellHeight", &UIGrid::cellHeight)
        .Field("springToPlace", &UIGrid::springToPlace)
        .Field("hideInactive", &UIGrid::hideInactive)
        .Field("constrainToPanel", &UIGrid::constrainToPanel)
        .Field("onReposition", &UIGrid::onReposition)
        .Field("customComparison", &UIGrid::customComparison)
        .Field("mLegacySorted", &UIGrid::mLegacySorted, ro2ded::kFieldPrivate)
        .Field("mRepositionPending", &UIGrid::mRepositionPending, ro2ded::kFieldFamily)
        .Field("mPanel", &UIGrid::mPanel, ro2ded::kFieldFamily)
        .Field("mInitialized", &UIGrid::mInitialized, ro2ded::kFieldFamily)
        .StaticField("byName", &UIGrid::byName, ro2ded::kFieldPrivate)
        .StaticField("byHorizontal", &UIGrid::byHorizontal, ro2ded::kFieldPrivate)
        .StaticField("byVertical", &UIGrid::byVertical, ro2ded::kFieldPrivate)
        .Virtual("Init", InitSlot, &UIGrid::LayoutInit)
        .Virtual("Sort", SortSlot, &UIGrid::GridSort)
        .Virtual("Reposition", RepositionSlot, &UIGrid::LayoutReposition)
        .Virtual("ResetPosition", ResetPositionSlot, &UIGrid::GridResetPosition)
        .Method("set_repositionNow", &UIGrid::set_repositionNow)
        .Method("GetChildList", &UIGrid::GetChildList)
        .Method("GetChild", &UIGrid::GetChild)
        .Method("GetIndex", &UIGrid::GetIndex)
        .Method("AddChild", &UIGrid::AddChild)
        .Method("AddChild", &UIGrid::AddChildFlag)
        .Method("RemoveChild", &UIGrid::RemoveChild)
        .Method("ConstrainWithinPanel", &UIGrid::ConstrainWithinPanel)
        .Method("SortByName", &UIGrid::SortByName)
        .Method("SortHorizontal", &UIGrid::SortHorizontal)
        .Method("SortVertical", &UIGrid::SortVertical)
        .Method("Start", &UIGrid::Start)
        .Method("Update", &UIGrid::Update)
        .Method("OnValidate", &UIGrid::OnValidate)
        .Method("OnDestroy", &UIGrid::OnDestroy);
}
