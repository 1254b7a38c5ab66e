/*
 * Places the active children of an object in the cells of fixed-size pages. GetChildList gathers
 * and orders the children, and PageResetPosition takes such a list and turns each index into a
 * page, a row and a column. Both read the public layout fields afresh on each call, so a script
 * can change them between layouts. A pivot other than the top left adds one shift of the children
 * after they are placed.
 */
#include "plugins/UIToolkit/UIPageGrid.h"

#include <algorithm>
#include <climits>

#include "managed/engine/Application.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"

using DazazEngine::Mathf;
using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using uitoolkit_live::Live;

// Builds a new list on each call and refreshes childCount as a side effect. Children that are
// inactive in the hierarchy are left out, so they take up no cell.
UIPageGrid::TransformList* UIPageGrid::GetChildList()
{
    Transform* t = get_transform();
    auto* list = ro2ded::New<TransformList>();
    for (int32_t i = 0, count = t->get_childCount(); i < count; ++i)
    {
        Transform* child = t->GetChild(i);
        if (Live(child) && child->get_gameObject()->get_activeInHierarchy())
            list->Add(child);
    }
    // Holds the number of children that take part in the layout, which can be lower than the
    // transform's own child count.
    childCount = list->get_Count();
    if (sortMode == UIGrid::kSortByName)
        list->Sort(UIGrid::ByName());
    else if (sortMode == UIGrid::kSortHorizontal)
        list->Sort(UIGrid::ByHorizontal());
    else if (sortMode == UIGrid::kSortVertical)
        list->Sort(UIGrid::ByVertical());
    else if (sortMode != UIGrid::kSortNone)
    {
        // Reached for a sortMode other than none and the three built-in ones. A script's
        // comparison wins over the virtual Sort. PageSort, the version registered here, is empty,
        // so without an override the list stays in child order.
        if (customComparison != nullptr)
            list->Sort(customComparison);
        else
            Sort(list);
    }
    return list;
}

void UIPageGrid::OnValidate()
{
    // The counts are raised to at least 1 before the layout below reads them.
    rowsPerPage = std::max(rowsPerPage, 1);
    columnsPerRow = std::max(columnsPerRow, 1);
    // While playing, the values are clamped but the children are not moved from here.
    if (!DazazEngine::Application::get_isPlaying() && UITools::GetActiveBehaviour(this))
        Reposition();
}

// Walks the list once, keeping row and col as the position inside the current page while page is
// worked out from the index. With 2 rows, 3 columns, cells 200 wide, no spacing and pages side by
// side, index 7 is on page 7 / 6 = 1 at column 1, row 0, so x = 200 * 1 + 200 * (1 * 3) = 800 and
// y = 0.
void UIPageGrid::PageResetPosition(TransformList* list)
{
    mRepositionPending = false;
    int32_t row = 0, col = 0, maxRow = 0, maxCol = 0;
    // Scripts may set the counts to anything: the product is taken wide.
    const int64_t perPage = int64_t(rowsPerPage) * int64_t(columnsPerRow);
    for (int32_t i = 0, count = list->get_Count(); i < count; ++i)
    {
        // A count of 0 makes perPage 0; all children then count as being on page 0 instead of
        // dividing by zero.
        const int64_t page = perPage != 0 ? int64_t(i) / perPage : 0;
        float x, y;
        if (pageDirection == 0)
        {
            x = cellWidth * float(col) + (cellWidth + pageSpacing) * float(page * columnsPerRow);
            y = -(cellHeight * float(row));
        }
        else
        {
            x = cellWidth * float(col);
            y = -(cellHeight * float(row) + (cellHeight + pageSpacing) * float(page * rowsPerPage));
        }
        UIGrid::PlaceChild(list->get_Item(i), Vector3{x, y, 0.0f}, springToPlace, true);
        maxRow = std::max(maxRow, row);
        maxCol = std::max(maxCol, col);
        // With a column count below 1 the column does not wrap and the children run on in one row.
        if (++col >= columnsPerRow && columnsPerRow >= 1)
        {
            col = 0;
            // The row returns to 0 at the end of a page because the page term in x or y already
            // carries the offset of the pages before.
            if (++row >= rowsPerPage && rowsPerPage >= 1)
                row = 0;
        }
    }
    // Cells run right and down from the origin, so a top left pivot is already in place.
    if (pivot == UIWidgetPivot::TopLeft)
        return;
    const Vector2 po = UIMath::PivotToOffset(pivot);
    const float ex = float(pageDirection == 0 ? maxRow : maxCol);
    const float ey = float(pageDirection == 0 ? maxCol : maxRow);
    const float fx = Mathf::MathfLerp(0.0f, cellWidth * ex, po.x);
    const float fy = Mathf::MathfLerp(-cellHeight * ey, 0.0f, po.y);
    UIGrid::ShiftChildren(get_transform(), fx, fy);
}

void UIPageGrid::RepositionCallback::DefineClass(ro2ded::ClassBuilder<RepositionCallback>& c)
{
    c.NestedIn<UIPageGrid>("RepositionCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &RepositionCallback::Invoke);
}

// The Virtual lines stand in the order in which the class declares its slots. The three built-in
// orderings are registered from the grid's functions, so both classes share one implementation.
void UIPageGrid::DefineClass(ro2ded::ClassBuilder<UIPageGrid>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIPageGrid")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("pageDirection", &UIPageGrid::pageDirection)
        .Field("sortMode", &UIPageGrid::sortMode)
        .Field("pivot", &UIPageGrid::pivot)
        .Field("rowsPerPage", &UIPageGrid::rowsPerPage)
        .Field("columnsPerRow", &UIPageGrid::columnsPerRow)
        .Field("cellWidth", &UIPageGrid::cellWidth)
        .Field("cellHeight", &UIPageGrid::cellHeight)
        .Field("pageSpacing", &UIPageGrid::pageSpacing)
        .Field("springToPlace", &UIPageGrid::springToPlace)
        .Field("constrainToPanel", &UIPageGrid::constrainToPanel)
        .Field("onReposition", &UIPageGrid::onReposition)
        .Field("customComparison", &UIPageGrid::customComparison)
        .Field("mLegacySorted", &UIPageGrid::mLegacySorted, ro2ded::kFieldPrivate)
        .Field("mRepositionPending", &UIPageGrid::mRepositionPending, ro2ded::kFieldFamily)
        .Field("mPanel", &UIPageGrid::mPanel, ro2ded::kFieldFamily)
        .Field("mInitialized", &UIPageGrid::mInitialized, ro2ded::kFieldFamily)
        .Field("childCount", &UIPageGrid::childCount)
        .Virtual("Init", InitSlot, &UIPageGrid::LayoutInit)
        .Virtual("Start", StartSlot, &UIPageGrid::LayoutStart)
        .Virtual("Update", UpdateSlot, &UIPageGrid::LayoutUpdate)
        .Virtual("Sort", SortSlot, &UIPageGrid::PageSort)
        .Virtual("Reposition", RepositionSlot, &UIPageGrid::LayoutReposition)
        .Virtual("ResetPosition", ResetPositionSlot, &UIPageGrid::PageResetPosition)
        .Method("set_repositionNow", &UIPageGrid::set_repositionNow)
        .Method("GetChildList", &UIPageGrid::GetChildList)
        .Method("GetChild", &UIPageGrid::GetChild)
        .Method("GetIndex", &UIPageGrid::GetIndex)
        .Method("AddChild", &UIPageGrid::AddChild)
        .Method("AddChild", &UIPageGrid::AddChildFlag)
        .Method("RemoveChild", &UIPageGrid::RemoveChild)
        .Method("ConstrainWithinPanel", &UIPageGrid::ConstrainWithinPanel)
        .Method("SortByName", &UIGrid::SortByName)
        .Method("SortHorizontal", &UIGrid::SortHorizontal)
        .Method("SortVertical", &UIGrid::SortVertical)
        .Method("OnValidate", &UIPageGrid::OnValidate)
        .Method("OnDestroy", &UIPageGrid::OnDestroy);
}
