/*
 * Shows a long list of items with a small, fixed set of child transforms that are moved and
 * refilled as the panel scrolls. Init works out the grid and the ring of lines, Setup then
 * collects the children and listens to the panel, and each clip move shifts whole lines from one
 * end of the ring to the other. The shifts only record pairs of cell and layout index; PlacePairs
 * afterwards moves and fills those cells. head and tail name positions in the ring, firstIndex and
 * lastIndex the matching places in the layout, and the two pairs must always step together.
 */
#include "plugins/UIToolkit/UIRecycleGrid.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/SpringPanel.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using uitoolkit_live::Live;

namespace ui_recycle_grid_detail
{
// v mod n in 0 .. n - 1.
inline int32_t Wrap(int32_t v, int32_t n)
{
    // A count of zero or less gives 0, which keeps the remainder below from dividing by zero.
    if (n <= 0)
        return 0;
    // The remainder takes the sign of v, so negative results are lifted by n: Wrap(-1, 5) gets -1
    // and returns 4.
    const int32_t r = v % n;
    return r < 0 ? r + n : r;
}
} // namespace ui_recycle_grid_detail

// Divides towards zero, so -7 by 2 gives -3, and a zero divisor gives 0. The work is done in 64
// bits because the magnitude of INT32_MIN does not fit in 32; INT32_MIN by -1 is clamped to
// INT32_MAX.
int32_t UIRecycleGrid::DivideWhole(int32_t value, int32_t divisor)
{
    if (divisor == 0)
        return 0;
    const int64_t q = std::llabs(int64_t(value)) / std::llabs(int64_t(divisor));
    const int64_t signedQ = (value < 0) != (divisor < 0) ? -q : q;
    return int32_t(std::clamp<int64_t>(signedQ, INT32_MIN, INT32_MAX));
}

// For a positive divisor this rounds up: 10 by 4 gives 2 with 2 left over, so 3. A negative value
// needs no step, as cutting towards zero has already rounded it up.
int32_t UIRecycleGrid::DivideUp(int32_t value, int32_t divisor)
{
    const int32_t q = DivideWhole(value, divisor);
    const int64_t remainder = int64_t(value) - int64_t(q) * int64_t(divisor);
    return remainder > 0 ? q + 1 : q;
}

// Caches what the layout depends on. The panel must sit on the same object as the scroll view.
// Init skips this call while scrollView is live, so visibleSize and movement keep the values read
// here until the references are dropped.
bool UIRecycleGrid::FindScrollView()
{
    content = get_transform();
    scrollView = UITools::FindInParents<UIScrollView>(get_transform());
    panel = Live(scrollView) ? scrollView->GetComponent<UIPanel>() : nullptr;
    if (!Live(scrollView) || !Live(panel))
    {
        GameLog::LogError(System::String::New(uitoolkit::kRecycleGridNeedsScrollViewText));
        return false;
    }
    visibleSize = panel->GetViewSize();
    movement = int32_t(scrollView->movement);
    return true;
}

void UIRecycleGrid::Start()
{
    // Without a scroll view and its panel there is nothing to recycle in.
    if (!FindScrollView())
        return;
    // An itemCount of -1 stands for one item per existing child.
    Init(itemCount == -1 ? content->get_childCount() : itemCount, 0, false);
    // Both arguments are stored as they are, so a callback or background meant to last has to be
    // given in a Setup call made after Start.
    Setup(nullptr, nullptr);
}

// Returns how many cells the ring needs. Children are looked for before FindScrollView can set
// content, so a first call on a grid that has not started only computes numbers; the caller can
// then create the children and call Setup. With children present the cells are also rebuilt, and a
// startIndex of -1 returns to the item that was first in view.
int32_t UIRecycleGrid::Init(int32_t count, int32_t startIndex, bool spring)
{
    int32_t firstVisible = -1;
    const bool hasChildren = Live(content) && content->get_childCount() > 0;
    // Must run before any field changes, because it reads the old head, firstIndex, columns and
    // cells.
    if (hasChildren)
        firstVisible = FindFirstVisible();
    else if (cells->get_Count() > 0)
        Clear();
    if (!Live(scrollView) && !FindScrollView())
        return 0;
    itemCount = count;
    BeforeLayout(count, startIndex);
    // Centre of the first cell, measured from the centre of the view, so that the cell touches the
    // view's left and top edges. A 400 by 300 view with 100 by 50 items gives (-150, 125).
    origin = Vector3{(float(itemWidth) - visibleSize.x) * 0.5f, (visibleSize.y - float(itemHeight)) * 0.5f, 0.0f};
    head = 0;
    // The base version hands its argument back unchanged; its real work is to set visibleLines,
    // which JumpToIndex uses.
    shiftThreshold = ComputeVisibleLines(get_isHorizontal() ? origin.x : origin.y);
    if (get_isHorizontal())
    {
        // In a horizontal grid head and tail are ring columns and firstIndex and lastIndex are
        // layout columns. With 10 items in 3 rows there are 4 columns, and a ring of 5 lines has
        // 15 cells and a tail of 4.
        rows = lineCount;
        columns = DivideUp(itemCount, rows);
        cellCount = rows * get_ringLines();
        tail = get_ringLines() - 1;
    }
    else
    {
        // In a vertical grid all four name the first cell of a row, so they are multiples of
        // columns. Four columns and a ring of 6 lines give 24 cells and a tail of 20.
        columns = lineCount;
        rows = DivideUp(itemCount, columns);
        cellCount = columns * get_ringLines();
        tail = cellCount - columns;
    }
    firstIndex = head;
    lastIndex = tail;
    if (hasChildren)
    {
        Reset();
        JumpToIndex(startIndex == -1 ? firstVisible : startIndex, spring);
    }
    AfterLayout(count, startIndex);
    return cellCount;
}

// Expects Init to have run, since the cells are placed from its columns, origin and ring.
// CollectCells puts the clip offset back to zero when there are cells, so a closing jump whose
// target is zero takes the refresh path and fills them.
void UIRecycleGrid::Setup(FillItemCallback* callback, UIWidget* backgroundWidget)
{
    onFillItem = callback;
    background = backgroundWidget;
    ApplyBackground();
    CollectCells();
    Subscribe();
    JumpToIndex(0, false);
}

void UIRecycleGrid::Subscribe()
{
    if (!Live(panel))
        return;
    // Removed first, so that one clip move runs the handler once.
    auto* handler = UIPanel::ClipMoveCallback::Create(this, &UIRecycleGrid::OnPanelClipMoved);
    panel->onClipMove = ro2ded::Remove(panel->onClipMove, handler);
    panel->onClipMove = ro2ded::Combine(panel->onClipMove, handler);
}

void UIRecycleGrid::Reset()
{
    // Detached first, so the handler is not attached while CollectCells resets the clip offset and
    // the cells. This empties the whole delegate, so other listeners on the panel have to
    // subscribe again.
    if (Live(panel))
        panel->onClipMove = nullptr;
    ApplyBackground();
    CollectCells();
    RefreshCells(1, 0);
    Subscribe();
}

void UIRecycleGrid::ApplyBackground()
{
    if (!Live(background))
        return;
    const Vector3 size = ContentSize();
    background->set_width(int32_t(size.x));
    background->set_height(int32_t(size.y));
    // Read back after setting, so the position follows the size the widget reports.
    const float w = float(background->get_width());
    const float h = float(background->get_height());
    // Lines up the top left corners of background and view for a centred pivot. A 300 high view
    // with a 1000 high background gives y = -350, which puts the top edge at 150, the top of the
    // view.
    background->get_transform()->TransformSetLocalPosition(
        Vector3{-(visibleSize.x - w) * 0.5f, (visibleSize.y - h) * 0.5f, 0.0f});
}

// Layout indices run row by row in both directions of scrolling: index 6 with 4 columns is column
// 2, row 1. The result leaves out origin, which callers add.
Vector3 UIRecycleGrid::LayoutPosition(int32_t layoutIndex)
{
    if (columns <= 0)
        return CellPosition(0, 0);
    return CellPosition(layoutIndex % columns, layoutIndex / columns);
}

// Rebuilds the cell list in child order and places each cell as if head and firstIndex were 0, the
// state Init leaves. It only hides cells past the last item; showing and filling the others is
// left to RefreshCells.
void UIRecycleGrid::CollectCells()
{
    cells = ro2ded::New<TransformList>();
    if (Live(content))
        for (int32_t i = 0, count = content->get_childCount(); i < count; ++i)
            cells->Add(content->GetChild(i));
    const int32_t n = cells->get_Count();
    if (n > 0 && Live(panel))
    {
        panel->set_clipOffset(Vector2{0.0f, 0.0f});
        panel->get_cachedTransform()->TransformSetLocalPosition(Vector3{});
        content->TransformSetLocalPosition(Vector3{});
    }
    // Children are stored by ring row, so a horizontal grid wraps after the ring's length, not
    // after columns. With a ring of 5, child 7 is column 2 of row 1.
    const int32_t rowLength = get_isHorizontal() ? get_ringLines() : columns;
    for (int32_t i = 0; i < n && rowLength > 0; ++i)
    {
        const int32_t column = i % rowLength;
        const int32_t row = i / rowLength;
        cells->get_Item(i)->TransformSetLocalPosition(origin + CellPosition(column, row));
        // Passing itemCount as the data index is the way to hide a cell, since UpdateCell
        // deactivates anything at or past the end.
        if (column + columns * row >= itemCount)
            UpdateCell(i, itemCount);
    }
    ComputeEdges();
}

// Gives the outer edges of the lines held by the ring, without origin, so they compare directly
// with the clip offset. With 4 columns, 50 high items, firstIndex 8 and lastIndex 28, the edges
// are -100 and -400.
void UIRecycleGrid::ComputeEdges()
{
    if (get_isHorizontal())
    {
        firstEdge = CellPosition(firstIndex, 0).x;
        lastEdge = CellPosition(lastIndex, 0).x + float(itemWidth);
    }
    else if (columns > 0)
    {
        firstEdge = CellPosition(firstIndex % columns, firstIndex / columns).y;
        lastEdge = CellPosition(lastIndex % columns, lastIndex / columns).y - float(itemHeight);
    }
}

// Turns a cell's place in the ring into the layout index it should show, by its distance from
// head. With 4 columns, a ring of 6 and head and firstIndex both 8, cell 1 is in ring row 0, which
// is 4 rows past head, so it shows row 6 and index 25. The result can lie past itemCount.
int32_t UIRecycleGrid::CellLayoutIndex(int32_t cellIndex)
{
    using ui_recycle_grid_detail::Wrap;
    const int32_t ring = get_ringLines();
    if (get_isHorizontal())
    {
        if (ring <= 0)
            return -1;
        const int32_t ringColumn = cellIndex % ring;
        const int32_t row = cellIndex / ring;
        return firstIndex + Wrap(ringColumn - head, ring) + columns * row;
    }
    if (columns <= 0)
        return -1;
    const int32_t ringRow = cellIndex / columns;
    const int32_t column = cellIndex % columns;
    const int32_t dataRow = firstIndex / columns + Wrap(ringRow - head / columns, ring);
    return dataRow * columns + column;
}

// Reverses CellLayoutIndex: in the same example index 25 leads back to cell 1. Gives -1 when the
// ring does not hold the index or no child exists for the cell.
int32_t UIRecycleGrid::FindCell(int32_t dataIndex)
{
    using ui_recycle_grid_detail::Wrap;
    if (columns <= 0 || dataIndex < 0)
        return -1;
    const int32_t ring = get_ringLines();
    int32_t cell;
    if (get_isHorizontal())
    {
        const int32_t column = dataIndex % columns;
        const int32_t row = dataIndex / columns;
        if (column < firstIndex || column > lastIndex || row >= lineCount)
            return -1;
        cell = Wrap(head + column - firstIndex, ring) + row * ring;
    }
    else
    {
        // lastIndex is the first index of the last row, so the rest of that row is added to the
        // upper bound.
        if (dataIndex < firstIndex || dataIndex > lastIndex + columns - 1)
            return -1;
        const int32_t ringRow = Wrap(head / columns + dataIndex / columns - firstIndex / columns, ring);
        cell = ringRow * columns + dataIndex % columns;
    }
    return cell < cells->get_Count() ? cell : -1;
}

bool UIRecycleGrid::IsIndexVisible(int32_t dataIndex)
{
    const int32_t cell = FindCell(dataIndex);
    if (cell < 0 || !Live(panel))
        return false;
    // The view's centre is at the clip offset in the content's space.
    const Vector3 p = cells->get_Item(cell)->TransformGetLocalPosition();
    const Vector2 c = panel->get_clipOffset();
    // The margin counts in items. With a 300 high view, 50 high items and a margin of 0.5, a
    // vertical cell counts as visible while its centre is less than 175 from the view's centre.
    if (get_isHorizontal())
        return std::fabs(p.x - c.x) - visibleMargin * float(itemWidth) < visibleSize.x * 0.5f;
    return std::fabs(p.y - c.y) - visibleMargin * float(itemHeight) < visibleSize.y * 0.5f;
}

int32_t UIRecycleGrid::FindFirstVisible()
{
    if (itemCount <= 0)
        return -1;
    for (int32_t cell = 0, n = std::min(cells->get_Count(), cellCount); cell < n; ++cell)
    {
        // Starting at head makes a vertical grid walk in layout order, so the first hit is the
        // lowest visible index.
        const int32_t index = CellLayoutIndex((head + cell) % std::max(cellCount, 1));
        if (index >= 0 && index < itemCount && IsIndexVisible(index))
            return index;
    }
    return -1;
}

// Mode 1 updates all cells and ignores index, mode 0 updates the one cell holding index, if any,
// and other modes do nothing.
void UIRecycleGrid::RefreshCells(int32_t mode, int32_t index)
{
    if (mode == 1)
    {
        for (int32_t cell = 0, n = std::min(cells->get_Count(), cellCount); cell < n; ++cell)
            UpdateCell(cell, LayoutToData(CellLayoutIndex(cell)));
    }
    else if (mode == 0)
    {
        const int32_t cell = FindCell(index);
        if (cell >= 0)
            UpdateCell(cell, index);
    }
}

void UIRecycleGrid::GridUpdateCell(int32_t cellIndex, int32_t dataIndex)
{
    if (cellIndex < 0 || cellIndex >= cells->get_Count())
        return;
    DazazEngine::GameObject* go = cells->get_Item(cellIndex)->get_gameObject();
    if (dataIndex >= itemCount || dataIndex < 0)
    {
        go->SetActive(false);
        return;
    }
    // Activated before the callback runs, so the callback works on an active object. Without a
    // callback the cell is shown with its old content.
    go->SetActive(true);
    if (onFillItem != nullptr)
        onFillItem->Invoke(cellIndex, dataIndex);
}

float UIRecycleGrid::GridComputeVisibleLines(float x)
{
    const float size = get_isHorizontal() ? visibleSize.x : visibleSize.y;
    const float item = float(get_isHorizontal() ? itemWidth : itemHeight);
    // Rounded up so that a partly shown line counts: a 300 high view with 70 high items has 5. An
    // item size of zero gives 0 instead of a division by zero.
    visibleLines = item > 0.0f ? int32_t(std::ceil(size / item)) : 0;
    return x;
}

Vector3 UIRecycleGrid::GridCellPosition(int32_t column, int32_t row)
{
    // Rows grow downwards, so y is negative: row 3 of 50 high items is at -150.
    return Vector3{float(column) * float(itemWidth), -float(row) * float(itemHeight), 0.0f};
}

Vector3 UIRecycleGrid::GridContentSize()
{
    return Vector3{float(columns) * float(itemWidth), float(rows) * float(itemHeight), 0.0f};
}

float UIRecycleGrid::GridLinePosition(int32_t line)
{
    return get_isHorizontal() ? float(line) * float(itemWidth) : -float(line) * float(itemHeight);
}

// Both ends move by the same step, a column or a whole row, so the span between them stays
// constant.
void UIRecycleGrid::StepIndicesBack()
{
    const int32_t step = get_isHorizontal() ? 1 : columns;
    firstIndex -= step;
    lastIndex -= step;
}

void UIRecycleGrid::StepIndicesForward()
{
    const int32_t step = get_isHorizontal() ? 1 : columns;
    firstIndex += step;
    lastIndex += step;
}

// The line at the tail becomes the new head and the one before it the new tail. With 4 columns and
// 24 cells, head 0 and tail 20 become 20 and 16, and a tail of 0 wraps to 20.
void UIRecycleGrid::StepRingBack()
{
    head = tail;
    if (get_isHorizontal())
    {
        if (--tail < 0)
            tail = get_ringLines() - 1;
    }
    else if ((tail -= columns) < 0)
        tail = cellCount - columns;
}

// The reverse of StepRingBack: the old head line becomes the tail, and a head of 20 in 24 cells
// wraps to 0.
void UIRecycleGrid::StepRingForward()
{
    tail = head;
    if (get_isHorizontal())
    {
        if (++head >= get_ringLines())
            head = 0;
    }
    else if ((head += columns) >= cellCount)
        head = 0;
}

// A shift fills at most the ring's cells: one allocation for the pass.
void UIRecycleGrid::Reserve(PairList& pairs)
{
    if (pairs.capacity() == 0)
        pairs.reserve(size_t(std::max(cellCount, 0)));
}

// The lines ahead of the view are refilled once the view has scrolled a
// whole line, so the extra lines wait beyond the edge the view moves to.
void UIRecycleGrid::ShiftDown(float t, PairList& pairs)
{
    Reserve(pairs);
    // The first test asks whether the next row has at least one item. With 30 items in 4 columns,
    // lastIndex 24 may go on to 28, where the two places past the end get hidden, and then stops.
    while (lastIndex < itemCount - columns && lastEdge > t - visibleSize.y - float(itemHeight))
    {
        // The order matters: lastIndex must already name the new row while head still names the
        // old line being reused. Only after the pairs are recorded does the ring turn.
        StepIndicesForward();
        for (int32_t i = 0; i < columns; ++i)
            pairs.emplace_back(head + i, lastIndex + i);
        StepRingForward();
        // The loop tests these edges, so they have to follow each step. With 50 high items, a 300
        // high view and t = -100, an edge of -400 moves to -450 and the loop ends.
        ComputeEdges();
    }
}

void UIRecycleGrid::ShiftUp(float t, PairList& pairs)
{
    Reserve(pairs);
    while (firstIndex >= columns && firstEdge < t)
    {
        StepIndicesBack();
        // Mirrors ShiftDown: the tail line is reused for the row in front, so it is read before
        // StepRingBack moves tail.
        for (int32_t i = 0; i < columns; ++i)
            pairs.emplace_back(tail + i, firstIndex + i);
        StepRingBack();
        ComputeEdges();
    }
}

void UIRecycleGrid::ShiftRight(float t, PairList& pairs)
{
    Reserve(pairs);
    const int32_t ring = get_ringLines();
    while (lastIndex < columns - 1 && lastEdge < t + visibleSize.x + float(itemWidth))
    {
        StepIndicesForward();
        for (int32_t r = 0; r < lineCount; ++r)
            pairs.emplace_back(head + r * ring, lastIndex + columns * r);
        StepRingForward();
        ComputeEdges();
    }
}

void UIRecycleGrid::ShiftLeft(float t, PairList& pairs)
{
    Reserve(pairs);
    const int32_t ring = get_ringLines();
    // Stops at column 0 or once the first edge is no longer right of t.
    while (firstIndex > 0 && firstEdge > t)
    {
        StepIndicesBack();
        for (int32_t r = 0; r < lineCount; ++r)
            pairs.emplace_back(tail + r * ring, firstIndex + columns * r);
        StepRingBack();
        ComputeEdges();
    }
}

void UIRecycleGrid::PlacePairs(const PairList& pairs)
{
    // A scroll across more lines than the ring holds fills each cell once,
    // with its final index.
    const size_t start = pairs.size() > size_t(std::max(cellCount, 0)) ? pairs.size() - size_t(cellCount) : 0;
    // Skipping the older pairs works because the last cellCount of them are one full turn of the
    // ring, each cell once. With 24 cells and 40 pairs the loop starts at 16.
    for (size_t i = start; i < pairs.size(); ++i)
    {
        const auto [cell, index] = pairs[i];
        if (cell < 0 || cell >= cells->get_Count())
            continue;
        cells->get_Item(cell)->TransformSetLocalPosition(origin + LayoutPosition(index));
        UpdateCell(cell, LayoutToData(index));
    }
}

// Shifts in one direction at most per move, and only when the view has passed the first edge or
// come within a line of the last. The guard keeps the index arithmetic below away from zero
// columns or an empty ring.
void UIRecycleGrid::GridOnPanelClipMoved(UIPanel* p)
{
    if (!Live(p) || columns <= 0 || get_ringLines() <= 0)
        return;
    const Vector2 c = p->get_clipOffset();
    PairList pairs;
    if (get_isHorizontal())
    {
        const float t = LinePosition(DivideWhole(int32_t(c.x), itemWidth));
        if (firstIndex > 0 && c.x < firstEdge)
            ShiftLeft(t, pairs);
        else if (lastIndex < columns - 1 && lastEdge < c.x + visibleSize.x + float(itemWidth))
            ShiftRight(t, pairs);
    }
    else
    {
        const float t = LinePosition(DivideWhole(int32_t(-c.y), itemHeight));
        if (firstIndex >= columns && c.y > firstEdge)
            ShiftUp(t, pairs);
        else if (lastIndex < itemCount - columns && lastEdge > c.y - visibleSize.y - float(itemHeight))
            ShiftDown(t, pairs);
    }
    PlacePairs(pairs);
    lastClipOffset = c;
}

void UIRecycleGrid::JumpToIndex(int32_t index, bool spring)
{
    const int32_t b = DataToLayout(index);
    // An index outside the list leaves the view where it is.
    if (b < 0 || b >= itemCount || columns <= 0 || !Live(scrollView) || !Live(panel))
        return;
    scrollView->StopSpring();
    jumpTarget = Vector3{};
    springTarget = Vector2{0.0f, 0.0f};
    const int32_t column = b % columns;
    const int32_t row = b / columns;
    const Vector3 p = CellPosition(column, row);
    if (!get_isHorizontal())
    {
        jumpTarget.y = p.y;
        if (alignLastPage)
        {
            // Near the end the target row goes to the bottom of the view instead of the top. With
            // 40 items in 4 columns, 50 high, and 6 visible lines in a 300 high view, row 8 starts
            // from -400 and gains 250, so the view begins at -150 and ends with row 8.
            const int32_t last = DivideWhole(itemCount - 1, columns);
            const int32_t v = visibleLines;
            if ((0 < last - v && last - v < row) || v >= last)
                jumpTarget.y += visibleSize.y - float(itemHeight);
        }
        // A target above the first row is held at the top. Otherwise the panel's position is the
        // opposite of the clip offset: row 3 of 50 high items has clip -150 and position 150.
        if (jumpTarget.y > 0.0f)
            jumpTarget.y = springTarget.y = 0.0f;
        else
            springTarget.y = -jumpTarget.y;
    }
    else
    {
        jumpTarget.x = p.x;
        if (alignLastPage)
        {
            const int32_t k = b % columns;
            const int32_t u = visibleLines < columns ? columns - visibleLines : columns;
            if (0 < u && u < k)
                jumpTarget.x = (origin.x + float(columns - 1) * float(itemWidth)) - (visibleSize.x - float(itemWidth));
        }
        if (jumpTarget.x < 0.0f)
            jumpTarget.x = springTarget.x = 0.0f;
        else
            springTarget.x = -jumpTarget.x;
    }
    SpringPanel* running = panel->GetComponent<SpringPanel>();
    // A spring still running would go on moving the panel away from the new target.
    if (Live(running))
        running->set_enabled(false);
    const Vector2 clip = panel->get_clipOffset();
    // With the clip offset already as far out as the target there is no move to refill the cells,
    // so they are refreshed directly.
    if (clip.x * clip.x + clip.y * clip.y == jumpTarget.x * jumpTarget.x + jumpTarget.y * jumpTarget.y)
    {
        RefreshCells(1, 0);
        return;
    }
    if (spring)
    {
        SpringPanel::Begin(panel->get_gameObject(), Vector3{springTarget.x, springTarget.y, 0.0f}, kSpringStrength);
        return;
    }
    // Position and clip offset change together with opposite signs, so the content moves while the
    // clipped window stays in place.
    panel->get_cachedTransform()->TransformSetLocalPosition(Vector3{springTarget.x, springTarget.y, 0.0f});
    panel->set_clipOffset(Vector2{jumpTarget.x, jumpTarget.y});
    if (scrollView->get_canScrollHorizontally() || scrollView->get_canScrollVertically())
        scrollView->Press(false);
}

void UIRecycleGrid::ReleaseAll()
{
    if (Live(panel))
        panel->onClipMove = nullptr;
    onFillItem = nullptr;
    // An empty list, not null, so later counts of the cells still work. With scrollView null, the
    // next Init looks up the scroll view and panel again.
    cells = ro2ded::New<TransformList>();
    content = nullptr;
    panel = nullptr;
    scrollView = nullptr;
}

void UIRecycleGrid::FillItemCallback::DefineClass(ro2ded::ClassBuilder<FillItemCallback>& c)
{
    c.NestedIn<UIRecycleGrid>("FillItemCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &FillItemCallback::Invoke);
}

// Each Virtual entry ties a slot to the Grid body that serves as the default. The layout code
// calls the slot methods, so a derived class can change positions, index mapping or filling
// without touching the ring logic.
void UIRecycleGrid::DefineClass(ro2ded::ClassBuilder<UIRecycleGrid>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIRecycleGrid")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("extraLines", &UIRecycleGrid::extraLines)
        .Field("visibleMargin", &UIRecycleGrid::visibleMargin)
        .Field("lineCount", &UIRecycleGrid::lineCount)
        .Field("itemWidth", &UIRecycleGrid::itemWidth)
        .Field("itemHeight", &UIRecycleGrid::itemHeight)
        .Field("itemCount", &UIRecycleGrid::itemCount)
        .Field("alignLastPage", &UIRecycleGrid::alignLastPage)
        .Field("onFillItem", &UIRecycleGrid::onFillItem, ro2ded::kFieldPrivate)
        .Field("cells", &UIRecycleGrid::cells, ro2ded::kFieldFamily)
        .Field("content", &UIRecycleGrid::content, ro2ded::kFieldFamily)
        .Field("scrollView", &UIRecycleGrid::scrollView, ro2ded::kFieldFamily)
        .Field("panel", &UIRecycleGrid::panel, ro2ded::kFieldFamily)
        .Field("background", &UIRecycleGrid::background, ro2ded::kFieldFamily)
        .Field("movement", &UIRecycleGrid::movement, ro2ded::kFieldFamily)
        .Field("visibleSize", &UIRecycleGrid::visibleSize, ro2ded::kFieldFamily)
        .Field("visibleLines", &UIRecycleGrid::visibleLines, ro2ded::kFieldFamily)
        .Field("columns", &UIRecycleGrid::columns, ro2ded::kFieldFamily)
        .Field("rows", &UIRecycleGrid::rows, ro2ded::kFieldFamily)
        .Field("head", &UIRecycleGrid::head, ro2ded::kFieldFamily)
        .Field("tail", &UIRecycleGrid::tail, ro2ded::kFieldFamily)
        .Field("firstIndex", &UIRecycleGrid::firstIndex, ro2ded::kFieldFamily)
        .Field("lastIndex", &UIRecycleGrid::lastIndex, ro2ded::kFieldFamily)
        .Field("firstEdge", &UIRecycleGrid::firstEdge, ro2ded::kFieldFamily)
        .Field("lastEdge", &UIRecycleGrid::lastEdge, ro2ded::kFieldFamily)
        .Field("origin", &UIRecycleGrid::origin, ro2ded::kFieldFamily)
        .Field("jumpTarget", &UIRecycleGrid::jumpTarget, ro2ded::kFieldFamily)
        .Field("springTarget", &UIRecycleGrid::springTarget, ro2ded::kFieldFamily)
        .Field("shiftThreshold", &UIRecycleGrid::shiftThreshold, ro2ded::kFieldFamily)
        .Field("lastClipOffset", &UIRecycleGrid::lastClipOffset, ro2ded::kFieldFamily)
        .Field("cellCount", &UIRecycleGrid::cellCount, ro2ded::kFieldFamily)
        .Virtual("BeforeLayout", BeforeLayoutSlot, &UIRecycleGrid::GridBeforeLayout)
        .Virtual("AfterLayout", AfterLayoutSlot, &UIRecycleGrid::GridAfterLayout)
        .Virtual("Clear", ClearSlot, &UIRecycleGrid::GridClear)
        .Virtual("ComputeVisibleLines", ComputeVisibleLinesSlot, &UIRecycleGrid::GridComputeVisibleLines)
        .Virtual("CellPosition", CellPositionSlot, &UIRecycleGrid::GridCellPosition)
        .Virtual("ContentSize", ContentSizeSlot, &UIRecycleGrid::GridContentSize)
        .Virtual("UpdateCell", UpdateCellSlot, &UIRecycleGrid::GridUpdateCell)
        .Virtual("OnPanelClipMoved", OnPanelClipMovedSlot, &UIRecycleGrid::GridOnPanelClipMoved)
        .Virtual("LinePosition", LinePositionSlot, &UIRecycleGrid::GridLinePosition)
        .Virtual("DataToLayout", DataToLayoutSlot, &UIRecycleGrid::GridDataToLayout)
        .Virtual("LayoutToData", LayoutToDataSlot, &UIRecycleGrid::GridLayoutToData)
        .Method("add_onFillItem", &UIRecycleGrid::add_onFillItem)
        .Method("remove_onFillItem", &UIRecycleGrid::remove_onFillItem)
        .Method("Start", &UIRecycleGrid::Start)
        .Method("Init", &UIRecycleGrid::Init)
        .Method("Setup", &UIRecycleGrid::Setup)
        .Method("JumpToIndex", &UIRecycleGrid::JumpToIndex)
        .Method("RefreshCells", &UIRecycleGrid::RefreshCells)
        .Method("IsIndexVisible", &UIRecycleGrid::IsIndexVisible)
        .Method("FindCell", &UIRecycleGrid::FindCell)
        .Method("ReleaseAll", &UIRecycleGrid::ReleaseAll);
}
