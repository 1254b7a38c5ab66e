/*
 * Adds pages to the recycling grid by translating between page order and layout order and by
 * adding the page gaps to positions and sizes. PagedBeforeLayout derives the values that the other
 * overrides read, so it has to run first. A page change has two stages: JumpToPage records the
 * target, and PagedOnPanelClipMoved makes it the current page once the clip offset has come close
 * enough. Movement 0 is horizontal and 1 vertical; other values mostly pass through without page
 * handling.
 */
#include "plugins/UIToolkit/UIPagedScrollGrid.h"

#include <algorithm>
#include <cmath>

#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Vector2;
using DazazEngine::Vector3;
using uitoolkit_live::Live;

int32_t UIPagedScrollGrid::DivideWithRemainder(int32_t value, int32_t divisor, int32_t& remainder)
{
    const int32_t q = DivideWhole(value, divisor);
    // The product is taken in 64 bits so that it cannot overflow. A divisor of 0 makes it 0, which
    // leaves the value itself as the remainder.
    remainder = int32_t(int64_t(value) - int64_t(q) * int64_t(divisor));
    return q;
}

void UIPagedScrollGrid::PagedStart()
{
    if (!FindScrollView())
        return;
    const int32_t perLine = get_isHorizontal() ? rowsPerPage : columnsPerPage;
    // A pageCount of -1 asks for the number to be taken from the content: 20 children at 5 per
    // line give 4.
    const int32_t n = pageCount == -1 ? DivideWhole(content->get_childCount(), perLine) : pageCount;
    Init(n, 0, false);
    Setup(nullptr, nullptr);
}

void UIPagedScrollGrid::PagedBeforeLayout(int32_t, int32_t startIndex)
{
    mItemsPerPage = get_itemsPerPage();
    layoutRowLength = pageCount * columnsPerPage;
    // The default gap of 10 gives a threshold of 7.
    flipThreshold = kFlipFactor * float(pageGap);
    pageTarget = Vector2{0.0f, 0.0f};
    currentPage = 0;
    targetPage = 0;
    if (0 < startIndex && startIndex < itemCount)
    {
        // With move false this only records the target page and its position; nothing scrolls.
        // Start index 25 with 25 items per page selects page 1.
        JumpToPage(DivideWhole(startIndex, mItemsPerPage), false, true);
        // Made equal at once, so the clip handler does not take the start page for a page change.
        // PagedAfterLayout reports it instead, under the same condition.
        currentPage = targetPage;
    }
    alignLastPage = false;
    if (movement == 0)
    {
        lineCount = rowsPerPage;
        pageStep = Vector3{float(pageGap), 0.0f, 0.0f};
    }
    else if (movement == 1)
    {
        lineCount = columnsPerPage;
        pageStep = Vector3{0.0f, -float(pageGap), 0.0f};
    }
}

void UIPagedScrollGrid::PagedAfterLayout(int32_t, int32_t startIndex)
{
    if (0 < startIndex && startIndex < itemCount && onPageChanged != nullptr)
        onPageChanged->Invoke(currentPage);
}

// Subscribers are dropped after the base has cleared, so they must be set again before the next
// use.
void UIPagedScrollGrid::PagedClear()
{
    GridClear();
    onPageChanged = nullptr;
}

// Items are counted page by page, but a horizontal layout counts along rows that cross all pages.
// With 3 columns, 2 rows and 2 pages, item 4 has p = 0, row = 1, col = 1 and lands at 1 + 3 * (0 +
// 1 * 2) = 7. Vertical pages follow each other in the same order as the rows, so there the index
// is returned unchanged.
int32_t UIPagedScrollGrid::PagedDataToLayout(int32_t i)
{
    if (movement != 0 || i < 0 || i > itemCount || columnsPerPage <= 0)
        return i;
    const int32_t perPage = get_itemsPerPage();
    const int32_t p = DivideWhole(i, perPage);
    const int32_t k = i - p * perPage;
    const int32_t row = k / columnsPerPage;
    const int32_t col = k % columnsPerPage;
    return col + columnsPerPage * (p + row * pageCount);
}

// Inverse of PagedDataToLayout: with the same 3 x 2 cells and 2 pages, slot 7 gives row 1, g = 1,
// p = 0, col = 1 and so item 0 + 3 + 1 = 4. A positive row length also means that columnsPerPage
// is not 0 as a divisor.
int32_t UIPagedScrollGrid::PagedLayoutToData(int32_t j)
{
    const int32_t rowLength = pageCount * columnsPerPage;
    if (movement != 0 || j < 0 || j > itemCount || rowLength <= 0)
        return j;
    const int32_t row = j / rowLength;
    const int32_t g = j % rowLength;
    const int32_t p = g / columnsPerPage;
    const int32_t col = g - p * columnsPerPage;
    return p * get_itemsPerPage() + row * columnsPerPage + col;
}

// Adds one page step for each whole page before the cell: column 5 with 5 columns per page and a
// gap of 10 moves 10 to the right. The vertical step is negative because rows run downward.
Vector3 UIPagedScrollGrid::PagedCellPosition(int32_t column, int32_t row)
{
    Vector3 p = GridCellPosition(column, row);
    if (movement == 0 && column != 0)
        p = p + pageStep * float(DivideWhole(column, columnsPerPage));
    else if (movement == 1 && row != 0)
        p = p + pageStep * float(DivideWhole(row, rowsPerPage));
    return p;
}

Vector3 UIPagedScrollGrid::PagedContentSize()
{
    const Vector3 size{float(columns) * float(itemWidth), itemCount == 0 ? 0.0f : float(rows) * float(itemHeight),
                       0.0f};
    // There is one gap fewer than there are pages. The sign is flipped for vertical movement,
    // where pageStep.y is negative, so the gaps enlarge the height: 3 pages with a gap of 10 add
    // 20.
    return size + pageStep * (float(pageCount - 1) * (movement == 1 ? -1.0f : 1.0f));
}

// Sets visibleLines and returns the part of a cell left over. A view 640 wide with 5 columns of
// 100 and a gap of 10 spans one whole page of 510, so 630 is shown: 6 whole cells and a rest of
// 30, which makes 7 lines.
float UIPagedScrollGrid::PagedComputeVisibleLines(float x)
{
    if (movement != 0 && movement != 1)
        return x;
    const bool horizontal = movement == 0;
    const int32_t view = int32_t(horizontal ? visibleSize.x : visibleSize.y);
    const int32_t cell = horizontal ? itemWidth : itemHeight;
    const int32_t page = (horizontal ? columnsPerPage : rowsPerPage) * cell + pageGap;
    // The view less the gaps of the whole pages it spans.
    const float shown = float(view - DivideWhole(view, page) * pageGap);
    const float rest = cell != 0 ? std::fmod(shown, float(cell)) : 0.0f;
    visibleLines = DivideWhole(int32_t(shown), cell) + (rest > 0.0f ? 1 : 0);
    return rest;
}

// Adds to the plain line position the gaps in front of the page that holds lastIndex; on the first
// page that is nothing.
float UIPagedScrollGrid::PagedLinePosition(int32_t line)
{
    const float b = GridLinePosition(line);
    if (columns <= 0)
        return b;
    const int32_t column = lastIndex % columns;
    const int32_t row = lastIndex / columns;
    if (movement == 0 && 0 < column && column < columns)
        return b + pageStep.x * float(DivideWhole(column, columnsPerPage));
    if (movement == 1 && 0 < row && row < rows)
        return b + pageStep.y * float(DivideWhole(row, rowsPerPage));
    return b;
}

void UIPagedScrollGrid::JumpToPage(int32_t page, bool move, bool animate)
{
    const int32_t first = get_itemsPerPage() * page;
    const int32_t layout = DataToLayout(first);
    const int32_t column = columns > 0 ? layout % columns : 0;
    const int32_t row = columns > 0 ? layout / columns : 0;
    const Vector3 p = CellPosition(column, row);
    pageTarget = Vector2{p.x, p.y};
    // Stored before the move, since the clip handler compares the clip offset with this target
    // while the view travels.
    targetPage = page;
    if (move)
        JumpToIndex(first, animate);
}

// A page out of range is ignored without a callback. Asking for the page already shown refreshes
// its cells instead of moving.
void UIPagedScrollGrid::GoToPage(int32_t page, bool animate)
{
    if (page < 0 || page >= pageCount)
        return;
    if (page == currentPage)
        RefreshCells(1, 0);
    else
        JumpToPage(page, true, animate);
    // Passes currentPage, which the clip handler moves on to the target when the clip arrives
    // there.
    if (onPageChanged != nullptr)
        onPageChanged->Invoke(currentPage);
}

// Three cases: close to the target means arrived, and a change is reported once; farther away with
// a target still pending means a jump is under way and is left alone; farther away with no pending
// target means the view was pulled off its page, and a jump to the neighbour on that side begins.
void UIPagedScrollGrid::PagedOnPanelClipMoved(UIPanel* p)
{
    GridOnPanelClipMoved(p);
    if (!Live(p) || (movement != 0 && movement != 1))
        return;
    const Vector2 clip = p->get_clipOffset();
    const bool horizontal = movement == 0;
    const float a = horizontal ? pageTarget.x : pageTarget.y;
    const float c = horizontal ? clip.x : clip.y;
    const float e = std::fabs(a - c);
    if (e <= flipThreshold)
    {
        if (currentPage != targetPage)
        {
            currentPage = targetPage;
            if (onPageChanged != nullptr)
                onPageChanged->Invoke(currentPage);
        }
        return;
    }
    if (currentPage != targetPage)
        return;
    // A lower clip offset leads to the previous page horizontally, a higher one vertically,
    // because later pages lie at smaller y.
    const int32_t direction = (horizontal ? c < a : c > a) ? -1 : 1;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires, when there are no pages.
    const int32_t next = std::clamp(currentPage + direction, 0, std::max(pageCount - 1, 0));
    if (next != currentPage)
        JumpToPage(next, true, true);
}

void UIPagedScrollGrid::PageChangedCallback::DefineClass(ro2ded::ClassBuilder<PageChangedCallback>& c)
{
    c.NestedIn<UIPagedScrollGrid>("PageChangedCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &PageChangedCallback::Invoke);
}

// PagedStart is registered under the name Start, and the Override lines put the paged versions in
// place of the parent grid's.
void UIPagedScrollGrid::DefineClass(ro2ded::ClassBuilder<UIPagedScrollGrid>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIPagedScrollGrid")
        .Parent<UIRecycleGrid>()
        .Field("columnsPerPage", &UIPagedScrollGrid::columnsPerPage)
        .Field("rowsPerPage", &UIPagedScrollGrid::rowsPerPage)
        .Field("pageCount", &UIPagedScrollGrid::pageCount)
        .Field("mItemsPerPage", &UIPagedScrollGrid::mItemsPerPage, ro2ded::kFieldPrivate)
        .Field("layoutRowLength", &UIPagedScrollGrid::layoutRowLength, ro2ded::kFieldPrivate)
        .Field("pageGap", &UIPagedScrollGrid::pageGap)
        .Field("pageStep", &UIPagedScrollGrid::pageStep, ro2ded::kFieldPrivate)
        .Field("flipThreshold", &UIPagedScrollGrid::flipThreshold, ro2ded::kFieldPrivate)
        .Field("pageTarget", &UIPagedScrollGrid::pageTarget, ro2ded::kFieldPrivate)
        .Field("currentPage", &UIPagedScrollGrid::currentPage, ro2ded::kFieldPrivate)
        .Field("targetPage", &UIPagedScrollGrid::targetPage, ro2ded::kFieldPrivate)
        .Field("onPageChanged", &UIPagedScrollGrid::onPageChanged)
        .Override(BeforeLayoutSlot, &UIPagedScrollGrid::PagedBeforeLayout)
        .Override(AfterLayoutSlot, &UIPagedScrollGrid::PagedAfterLayout)
        .Override(ClearSlot, &UIPagedScrollGrid::PagedClear)
        .Override(ComputeVisibleLinesSlot, &UIPagedScrollGrid::PagedComputeVisibleLines)
        .Override(CellPositionSlot, &UIPagedScrollGrid::PagedCellPosition)
        .Override(ContentSizeSlot, &UIPagedScrollGrid::PagedContentSize)
        .Override(OnPanelClipMovedSlot, &UIPagedScrollGrid::PagedOnPanelClipMoved)
        .Override(LinePositionSlot, &UIPagedScrollGrid::PagedLinePosition)
        .Override(DataToLayoutSlot, &UIPagedScrollGrid::PagedDataToLayout)
        .Override(LayoutToDataSlot, &UIPagedScrollGrid::PagedLayoutToData)
        .Method("get_itemsPerPage", &UIPagedScrollGrid::get_itemsPerPage)
        .Method("DivideWithRemainder", &UIPagedScrollGrid::DivideWithRemainder)
        .Method("Start", &UIPagedScrollGrid::PagedStart)
        .Method("GoToPage", &UIPagedScrollGrid::GoToPage)
        .Method("JumpToPage", &UIPagedScrollGrid::JumpToPage);
}
