/*
 * Shows a long list through a small pool of items that are moved and refilled as the view scrolls.
 * SetData picks the container and pool for the source's template key, has LayoutPass measure the
 * panel, then places the first items at once or in batches that Update continues. When the panel's
 * clip moves, Recycle shifts items that left the window by one window extent and fills them for
 * their new index. An item's index is not stored: it is worked out from its local position, so
 * whatever moves an item also changes which entry it stands for.
 */
#include "game/Utilities/RecyclingListView.h"

#include <algorithm>
#include <cmath>

#include "Runtime/core/log/ValueContract.h"
#include "managed/engine/Object.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::GameObject;
using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;
using uitoolkit_live::Live;

namespace recycling_list_view_detail
{
constexpr float kPageSpringStrength = 8.0f;
constexpr const char* kContainerPattern = "items_{0}";
} // namespace recycling_list_view_detail

GameObject* ListDataSource::CreateItem(GameObject* parent)
{
    return factory != nullptr ? factory->Invoke(templateKey, parent) : nullptr;
}

// Without these, PlaceItem can only reuse pooled items, and moved items are no longer filled.
void ListDataSource::ClearCallbacks()
{
    factory = nullptr;
    recycle = nullptr;
    fill = nullptr;
}

// Works out how many lines are kept and the world range they may occupy. The cell length must be
// above zero because it divides here; SetData refuses cell sizes below 1.
void ListWindowLayout::ComputeWindow(float viewLength, int32_t cellLength, int32_t lineLength, int32_t itemCount,
                                     float worldAt, float cellWorld)
{
    const float cell = float(cellLength);
    // A rest of up to a tenth of a cell is not worth a line of its own.
    const float rest = std::fmod(viewLength, cell);
    // With cells of 100, a view of 405 leaves a rest of 5 and counts as 400, so 4 cells; a view of
    // 450 leaves 50 and needs 5.
    const float used = rest <= cell / 10.0f ? viewLength - rest : viewLength;
    const int32_t c = int32_t(std::ceil(used / cell));
    // The two lines beyond those that fill the view are a reserve for scrolling, so 4 cells in
    // view make 6 lines.
    visibleLines = c + 2;
    // Rounds up, so 10 items in lines of 3 need 4 lines. A line length of zero gives no lines
    // instead of a division by zero.
    totalLines = lineLength > 0 ? (itemCount + lineLength - 1) / lineLength : 0;
    if (vertical)
    {
        // A vertical list grows downwards, so the range reaches c cells below the start and one
        // above. These limits are in world units, whereas windowExtent below is in the list's
        // local units.
        windowLow = worldAt - cellWorld * float(c);
        windowHigh = worldAt + cellWorld;
    }
    else
    {
        // A horizontal list grows to the right, so the longer side of the range lies there.
        windowLow = worldAt - cellWorld;
        windowHigh = worldAt + cellWorld * float(c);
    }
    visibleCount = visibleLines * lineLength;
    windowExtent = visibleLines * cellLength;
}

// Vertical lists fill a row before going down, horizontal ones a column before going right. With
// cells of 100 by 50 and lines of 3, index 7 lies at (100, -100) in a vertical list and at (200,
// -50) in a horizontal one.
Vector3 ListWindowLayout::PositionOf(int32_t i, int32_t cellWidth, int32_t cellHeight, int32_t lineLength) const
{
    if (vertical)
        return Vector3{float(cellWidth * (i % lineLength)), -float(cellHeight * (i / lineLength)), 0.0f};
    return Vector3{float(cellWidth * (i / lineLength)), -float(cellHeight * (i % lineLength)), 0.0f};
}

// The reverse of PositionOf for positions on the grid: (100, -100) with cells of 100 by 50 and
// lines of 3 gives 1 + 6 = 7. A position above or left of the start returns false and leaves index
// untouched. There is no upper limit here, so callers that need one compare with the item count
// themselves.
bool ListWindowLayout::IndexOf(Vector3 p, int32_t cellWidth, int32_t cellHeight, int32_t lineLength,
                               int32_t& index) const
{
    if (p.y > 0.0f || p.x < 0.0f)
        return false;
    const float w = float(cellWidth);
    const float h = float(cellHeight);
    const float n = float(lineLength);
    // Floored after multiplying by the line length, as stored lists expect.
    if (vertical)
        index = int32_t(std::floor(p.x / w)) + int32_t(std::floor(std::fabs(p.y) / h * n));
    else
        index = int32_t(std::floor(p.x / w * n)) + int32_t(std::floor(std::fabs(p.y) / h));
    return true;
}

// World positions only decide the direction: an item above the centre of a vertical list goes
// down, any other goes up. The offset itself is in local units and a whole number of lines, which
// keeps a moved item on the grid.
Vector3 ListWindowLayout::WrapOffset(Vector3 world, Vector3 centre) const
{
    const Vector3 v = world - centre;
    const float e = float(windowExtent);
    if (vertical)
        return Vector3{0.0f, v.y > 0.0f ? -e : e, 0.0f};
    return Vector3{v.x > 0.0f ? -e : e, 0.0f, 0.0f};
}

// An item exactly on a limit still counts as inside.
bool ListWindowLayout::IsOutside(Vector3 world) const
{
    const float a = vertical ? world.y : world.x;
    return a < windowLow || a > windowHigh;
}

// Combine returns the joined delegate, so the result has to be stored back.
void RecyclingListView::AddPageChanged(PageChanged* handler)
{
    pageChanged = ro2ded::Combine(pageChanged, handler);
}

void RecyclingListView::RemovePageChanged(PageChanged* handler)
{
    pageChanged = ro2ded::Remove(pageChanged, handler);
}

// Asks the scroll view for its direction, not layoutType. Scrolling follows this answer and
// placement follows layoutType, so the two need to agree.
bool RecyclingListView::IsVerticalScroll()
{
    return Live(scrollView) && scrollView->movement == UIScrollView::Movement::Vertical;
}

// Connects the list to the nearest scroll view above it. Without one it stops before creating
// anything, and SetData tries again on its next call.
void RecyclingListView::Bind()
{
    scrollView = UITools::FindInParents<UIScrollView>(get_gameObject());
    if (!Live(scrollView))
        return;
    panel = scrollView->GetComponent<UIPanel>();
    // This widget stands for the size of the whole list, since the pooled items cover only a part
    // of it. LayoutPass sizes it and ScrollTo takes its limits from it.
    contentWidget = UITools::AddChild<UIWidget>(scrollView->get_gameObject());
    // The clip callback is assigned and replaces what was there, while the drag notifications
    // below are added to handlers already present.
    if (Live(panel))
        panel->onClipMove = UIPanel::ClipMoveCallback::Create(this, &RecyclingListView::Recycle);
    scrollView->onDragStart = ro2ded::Combine(
        scrollView->onDragStart, UIScrollView::Notification::Create(this, &RecyclingListView::OnDragBegan));
    scrollView->onDragStop = ro2ded::Combine(scrollView->onDragStop,
                                             UIScrollView::Notification::Create(this, &RecyclingListView::SnapToPage));
}

// Clearing scrollView is what makes the next SetData bind again. The content widget was created by
// Bind and is destroyed here with its object.
void RecyclingListView::Unbind()
{
    if (Live(panel))
        panel->onClipMove = nullptr;
    scrollView = nullptr;
    panel = nullptr;
    if (Live(contentWidget))
        DazazEngine::Object::DestroyImmediate(contentWidget->get_gameObject(), false);
    contentWidget = nullptr;
}

// Shows a source in one of the two layouts. A refused value or a missing scroll view or panel
// returns before data is replaced, so the previous list stays as it was.
void RecyclingListView::SetData(ListDataSource* source, int32_t type)
{
    if (source == nullptr)
        return;
    // Only the two layouts exist, and the window divides by the cell sizes:
    // anything else is refused before the list changes.
    const ValueContract layouts = ValueContract::Range(kVertical, kHorizontal);
    const ValueContract positive = ValueContract::Range(1.0, INFINITY);
    const ValueContract count = ValueContract::Range(0.0, INFINITY);
    if (!KeepsContract("RecyclingListView.SetData", type, layouts) ||
        !KeepsContract("RecyclingListView.cellWidth", cellWidth, positive) ||
        !KeepsContract("RecyclingListView.cellHeight", cellHeight, positive) ||
        !KeepsContract("ListDataSource.itemCount", source->itemCount, count))
        return;
    if (!Live(scrollView))
        Bind();
    if (!Live(scrollView) || !Live(panel))
        return;
    // Must run while data is still the old source. Only a different template key hides the old
    // container; with the same key the container and its items are used again.
    if (data != nullptr && Live(currentContainer) && !System::String::Equals(data->templateKey, source->templateKey))
        currentContainer->SetActive(false);
    data = source;
    layoutType = type;
    // Containers and pools are looked up with a key that is never null.
    System::String* key = data->templateKey != nullptr ? data->templateKey : System::String::New("");
    GameObject* container = nullptr;
    // An entry whose object has been destroyed counts as missing and is overwritten.
    if (!containers->TryGetValue(key, container) || !Live(container))
    {
        container = UITools::CreateChild(get_gameObject());
        container->set_name(System::String::Format(System::String::New(recycling_list_view_detail::kContainerPattern),
                                                   static_cast<System::Object*>(key)));
        container->get_transform()->TransformSetPosition(get_transform()->TransformGetPosition());
        containers->set_Item(key, container);
    }
    currentContainer = container;
    currentContainer->SetActive(true);
    ItemList* pool = nullptr;
    if (pools->TryGetValue(key, pool))
    {
        // Drops items destroyed since the pool was last used. It runs backwards because removing
        // an entry moves the later ones down.
        for (int32_t i = pool->get_Count() - 1; i >= 0; --i)
            if (!Live(pool->get_Item(i)))
                pool->RemoveAt(i);
    }
    else
    {
        // The key is also kept in a list, which lets Clear walk all pools by index.
        pool = ro2ded::New<ItemList>();
        pools->set_Item(key, pool);
        poolKeys->Add(key);
    }
    items = pool;
    // Needs data and layoutType in place, and must precede filling, which depends on the visible
    // count and the cell positions it computes.
    LayoutPass();
    // Cancels a stepwise fill still running for the previous data. A running StepFill also
    // recognises by this value that a callback has replaced its list.
    fillTotal = -1;
    if (data->itemsPerStep <= 0)
        FillAtOnce();
    else
    {
        // Reused items are hidden first, because each batch shows its own items and the rest would
        // still display old content.
        for (int32_t i = 0, n = items->get_Count(); i < n; ++i)
            items->get_Item(i)->SetActive(false);
        fillTotal = std::min(data->itemCount, layout.visibleCount);
        fillPlaced = 0;
        // The first batch is placed within this call; Update continues only if frames are to pass
        // in between.
        StepFill();
    }
}

// Measures the panel, puts the list at its starting corner and computes the window. It needs a
// live scroll view and panel and a source, which SetData has checked.
void RecyclingListView::LayoutPass()
{
    // In the clip region z is the width and w the height. Both are raised to at least one cell, so
    // a panel smaller than a cell is enlarged.
    Vector4 clip = panel->get_baseClipRegion();
    clip.z = std::max(clip.z, float(cellWidth));
    clip.w = std::max(clip.w, float(cellHeight));
    panel->set_baseClipRegion(clip);
    // The reference point for scrolling: ScrollTo and ScrollToIndex compute their targets from it.
    // It is taken again on each SetData.
    panelStart = scrollView->get_transform()->TransformGetLocalPosition();
    const Vector3* corners = panel->get_worldCorners()->Data();
    for (int32_t i = 0; i < 4; ++i)
        panelCorners->Data()[i] = corners[i];
    // Corners 0 and 2 lie diagonally opposite, so their mean is the middle of the panel.
    centre = (corners[0] + corners[2]) * 0.5f;
    panelSize = Vector2{clip.z, clip.w};
    Transform* t = get_transform();
    // The corner is a world position while the source's offsets are local units, so the offset is
    // added in a second step.
    t->TransformSetPosition(corners[1]);
    t->TransformSetLocalPosition(t->TransformGetLocalPosition() +
                                 Vector3{float(data->offsetX), float(data->offsetY), 0.0f});
    layout = ListWindowLayout{};
    layout.vertical = layoutType == kVertical;
    // Counts a line length below one as one, since positions and indices divide by it.
    const int32_t line = std::max(1, lineLength);
    // The cell size is converted to world units through the transform, because Recycle compares
    // world positions with the window. Without it, a scaled list would recycle at the wrong
    // places.
    if (layout.vertical)
        layout.ComputeWindow(panelSize.y, cellHeight, line, data->itemCount, t->TransformGetPosition().y,
                             t->TransformTransformVector(Vector3{0.0f, float(cellHeight), 0.0f}).y);
    else
        layout.ComputeWindow(panelSize.x, cellWidth, line, data->itemCount, t->TransformGetPosition().x,
                             t->TransformTransformVector(Vector3{float(cellWidth), 0.0f, 0.0f}).x);
    // The content is sized by whole lines: 4 lines of cells 50 high make 200, even if the last
    // line is not full.
    if (Live(contentWidget))
    {
        contentWidget->set_pivot(UIWidgetPivot::TopLeft);
        contentWidget->get_transform()->TransformSetPosition(corners[1]);
        if (layout.vertical)
            contentWidget->set_height(layout.totalLines * cellHeight);
        else
            contentWidget->set_width(layout.totalLines * cellWidth);
    }
}

// During a fill the index serves both as the pool slot and as the entry to show. Existing items
// are used first; beyond them the factory makes new ones, which join the pool.
void RecyclingListView::PlaceItem(int32_t index)
{
    GameObject* item = nullptr;
    if (index < items->get_Count())
    {
        item = items->get_Item(index);
        item->get_transform()->TransformSetParent(currentContainer->get_transform());
        item->SetActive(true);
    }
    else
    {
        item = data->factory != nullptr ? data->factory->Invoke(data->templateKey, currentContainer) : nullptr;
        // If no item comes back, the pool does not grow and fill is not called for this index.
        if (!Live(item))
            return;
        items->Add(item);
    }
    // Set before the fill callback, so a callback that looks up this index finds the item.
    item->get_transform()->TransformSetLocalPosition(
        layout.PositionOf(index, cellWidth, cellHeight, std::max(1, lineLength)));
    if (data->fill != nullptr)
        data->fill->Invoke(item, index);
}

void RecyclingListView::FillAtOnce()
{
    // Never more than the window holds, however long the list is.
    const int32_t n = std::min(data->itemCount, layout.visibleCount);
    for (int32_t i = 0; i < n; ++i)
        PlaceItem(i);
    // Hides what a longer list left in the pool: with 12 pooled and 8 needed, slots 8 to 11 go
    // inactive.
    for (int32_t i = n, count = items->get_Count(); i < count; ++i)
        if (Live(items->get_Item(i)))
            items->get_Item(i)->SetActive(false);
}

void RecyclingListView::StepFill()
{
    // Batches follow each other at once unless frames are to pass between
    // them; a fill callback that set new data has ended this fill.
    while (fillTotal >= 0 && data != nullptr)
    {
        // With 10 items and 4 per step the batches end at 4, 8 and 10. At least one item is taken
        // each time, so the loop advances even if a callback sets the step to zero.
        const int32_t end = std::min(fillTotal, fillPlaced + std::max(1, data->itemsPerStep));
        // The total is tested before every item because a fill callback may call SetData or Clear,
        // which set it to -1. The counter goes up before PlaceItem runs, so the callback already
        // sees the next index in it.
        while (fillTotal >= 0 && fillPlaced < end)
            PlaceItem(fillPlaced++);
        if (fillTotal < 0)
            return;
        if (fillPlaced >= fillTotal)
        {
            fillTotal = -1;
            return;
        }
        // With no frames to wait, the outer loop goes straight on to the next batch and the fill
        // ends within this call.
        if (data->framesBetweenSteps > 0)
        {
            fillWait = data->framesBetweenSteps;
            return;
        }
    }
}

void RecyclingListView::Update()
{
    if (fillTotal < 0)
        return;
    // A wait of 2 lets two updates pass; the third places the next batch.
    if (fillWait > 0)
    {
        --fillWait;
        return;
    }
    StepFill();
}

// Runs when the panel's clip moves. Items inside the window are left alone, so the cost of filling
// arises only for those that change their entry.
void RecyclingListView::Recycle(UIPanel*)
{
    if (data == nullptr)
        return;
    const int32_t line = std::max(1, lineLength);
    for (int32_t i = 0, n = items->get_Count(); i < n; ++i)
    {
        GameObject* item = items->get_Item(i);
        if (!Live(item))
            continue;
        Transform* t = item->get_transform();
        const Vector3 world = t->TransformGetPosition();
        if (!layout.IsOutside(world))
            continue;
        // With cells 50 high, one per line and an extent of 300, item 0 leaving at the top moves
        // from 0 to -300 and becomes index 6.
        const Vector3 local = t->TransformGetLocalPosition() + layout.WrapOffset(world, centre);
        int32_t index = 0;
        // A move past either end of the list is dropped: the item keeps its place and entry, and
        // is tried again at the next clip move.
        if (!layout.IndexOf(local, cellWidth, cellHeight, line, index) || index >= data->itemCount)
            continue;
        t->TransformSetLocalPosition(local);
        if (data->fill != nullptr)
            data->fill->Invoke(item, index);
    }
}

// Remembers where the drag started, so that SnapToPage can tell its direction and length.
void RecyclingListView::OnDragBegan()
{
    if (Live(scrollView))
        dragStart = scrollView->get_transform()->TransformGetLocalPosition();
}

void RecyclingListView::SnapToPage()
{
    if (pageSize <= 0 || !Live(scrollView))
        return;
    const Vector3 here = scrollView->get_transform()->TransformGetLocalPosition();
    const bool v = IsVerticalScroll();
    const float d = v ? here.y - dragStart.y : here.x - dragStart.x;
    const float page = float(pageSize);
    // fmod keeps the sign of the distance, so the rest is made positive before it is taken from
    // the page. With pages of 300, a drag of 120 is extended by 180 to 300, and one of -120 by
    // -180 to -300.
    const float m = std::fmod(d, page);
    const float step = (d < 0.0f ? -1.0f : 1.0f) * (page - std::fabs(m));
    Vector3 target = here;
    (v ? target.y : target.x) += step;
    // ScrollTo limits the target, so a snap at the end of the list needs no check here.
    ScrollTo(nullptr, target.x, target.y, target.z, recycling_list_view_detail::kPageSpringStrength);
}

// Limits the target along the scroll direction, reports the page and starts the spring. Does
// nothing without a live scroll view and panel, in which case onFinished is not called either.
void RecyclingListView::ScrollTo(SpringPanel::OnFinished* onFinished, float x, float y, float z, float strength)
{
    if (!Live(scrollView) || !Live(panel))
        return;
    const bool v = IsVerticalScroll();
    const float contentW = Live(contentWidget) ? float(contentWidget->get_width()) : 0.0f;
    const float contentH = Live(contentWidget) ? float(contentWidget->get_height()) : 0.0f;
    if (v)
    {
        // Scrolling down a vertical list raises its y. From a start of 0, with content of 1000 in
        // a panel of 400, y may run from 0 to 600.
        y = std::max(y, panelStart.y);
        y = std::min(y, panelStart.y + contentH - panelSize.y);
    }
    else
    {
        // Scrolling right lowers x, so the same sizes give -600 to 0. The start is applied last
        // and wins when the content is narrower than the panel.
        x = std::max(x, panelStart.x + panelSize.x - contentW);
        x = std::min(x, panelStart.x);
    }
    // Handlers hear the page when the scroll begins, computed from the limited target. With pages
    // of 300, an offset of 450 or 600 reports 2. Horizontal offsets are zero or negative, so their
    // pages are too: -600 reports -2.
    if (pageSize > 0 && pageChanged != nullptr)
    {
        const float along = v ? y - panelStart.y : x - panelStart.x;
        pageChanged->Invoke(int32_t(std::ceil(along / float(pageSize))));
    }
    SpringPanel* sp = SpringPanel::Begin(panel->get_gameObject(), Vector3{x, y, z}, strength);
    // Assigned even when null, so a callback from an earlier scroll does not fire for this one.
    sp->finishedCallback = onFinished;
}

// Scrolls until the given entry is in view, at the start of the panel, in its middle for alignment
// 1 or at its end for alignment 2. An index outside the list is ignored without calling
// onFinished.
void RecyclingListView::ScrollToIndex(int32_t index, int32_t alignment, IndexFinished* onFinished, float strength)
{
    if (data == nullptr || index < 0 || index >= data->itemCount || !Live(panel))
        return;
    const bool v = IsVerticalScroll();
    const Vector4 clip = panel->get_baseClipRegion();
    const bool fits = Live(contentWidget) &&
                      (v ? float(contentWidget->get_height()) < clip.w : float(contentWidget->get_width()) < clip.z);
    // Content shorter than the panel has nowhere to scroll, so the callback runs at once.
    if (fits)
    {
        if (onFinished != nullptr)
            onFinished->Invoke(index, FindItem(index));
        return;
    }
    Vector3 p = layout.PositionOf(index, cellWidth, cellHeight, std::max(1, lineLength));
    // The free space beside one cell. With a panel 400 high and cells of 50 it is 350, so entry 20
    // in lines of one, at -1000, gets the target 650 for alignment 2 and 825 for alignment 1,
    // against 1000 with none.
    const Vector3 align{float(cellWidth) - panelSize.x, panelSize.y - float(cellHeight), 0.0f};
    if (alignment == 2)
        p = p + align;
    else if (alignment == 1)
        p = p + align * 0.5f;
    // The view moves against the entry's position, hence the subtraction; the other axis stays at
    // its start.
    const Vector3 target = v ? Vector3{panelStart.x, panelStart.y - p.y, panelStart.z}
                             : Vector3{panelStart.x - p.x, panelStart.y, panelStart.z};
    // The spring's callback carries no arguments, so index and handler are kept here. A second
    // call before the first scroll ends replaces both.
    finishIndex = index;
    indexFinished = onFinished;
    ScrollTo(SpringPanel::OnFinished::Create(this, &RecyclingListView::OnIndexScrollFinished), target.x, target.y,
             target.z, strength);
}

// FindItem gives null when no pooled item stands at that index, so the handler must accept a null
// item.
void RecyclingListView::OnIndexScrollFinished()
{
    if (indexFinished != nullptr)
        indexFinished->Invoke(finishIndex, FindItem(finishIndex));
}

void RecyclingListView::SetItemCount(int32_t count)
{
    if (data == nullptr || !Live(scrollView))
        return;
    // A negative count would be kept by the data and size the content below
    // nothing; it is refused before anything changes.
    const ValueContract counts = ValueContract::Range(0.0, INFINITY);
    if (!KeepsContract("RecyclingListView.SetItemCount", count, counts))
        return;
    Transform* st = scrollView->get_transform();
    const Vector3 d = st->TransformGetLocalPosition() - panelStart;
    const int32_t perStep = data->itemsPerStep;
    // Zero makes SetData place the items in one go instead of in batches; the source's own step is
    // put back afterwards.
    data->itemsPerStep = 0;
    data->itemCount = count;
    SetData(data, layoutType);
    data->itemsPerStep = perStep;
    st->TransformSetLocalPosition(st->TransformGetLocalPosition() + d);
    if (Live(panel))
    {
        Vector2 clip = panel->get_clipOffset();
        clip.x -= d.x;
        clip.y -= d.y;
        panel->set_clipOffset(clip);
    }
    scrollView->Press(false);
}

// Passes a null fill on, and RefreshItem then uses the source's own.
void RecyclingListView::RefreshAll(ListDataSource::Fill* fill)
{
    for (int32_t i = 0, n = items->get_Count(); i < n; ++i)
        RefreshItem(items->get_Item(i), fill);
}

// Takes the entry from where the item stands now. True means that an index was found, even if
// there was no callback to run.
bool RecyclingListView::RefreshItem(GameObject* item, ListDataSource::Fill* fill)
{
    if (!Live(item) || data == nullptr)
        return false;
    if (fill == nullptr)
        fill = data->fill;
    int32_t index = 0;
    if (!layout.IndexOf(item->get_transform()->TransformGetLocalPosition(), cellWidth, cellHeight,
                        std::max(1, lineLength), index))
        return false;
    if (fill != nullptr)
        fill->Invoke(item, index);
    return true;
}

// Returns false for an entry that no pooled item stands for, which is normal for entries scrolled
// far out of view.
bool RecyclingListView::RefreshIndex(int32_t index, ListDataSource::Fill* fill)
{
    if (data == nullptr)
        return false;
    GameObject* item = FindItem(index);
    if (item == nullptr)
        return false;
    if (fill == nullptr)
        fill = data->fill;
    if (fill != nullptr)
        fill->Invoke(item, index);
    return true;
}

// Compares the index derived from each live item's position, since slot and entry differ once
// items have been recycled. The search is linear, but only over the pool.
GameObject* RecyclingListView::FindItem(int32_t index)
{
    for (int32_t i = 0, n = items->get_Count(); i < n; ++i)
    {
        GameObject* item = items->get_Item(i);
        int32_t at = 0;
        if (Live(item) &&
            layout.IndexOf(item->get_transform()->TransformGetLocalPosition(), cellWidth, cellHeight,
                           std::max(1, lineLength), at) &&
            at == index)
            return item;
    }
    return nullptr;
}

// Gives back the items of every template used so far, not only the current one, through the
// current source's recycle callback; the key tells the callback which template an item belongs to.
void RecyclingListView::Clear()
{
    if (data == nullptr)
        return;
    for (int32_t k = 0, nk = poolKeys->get_Count(); k < nk; ++k)
    {
        System::String* key = poolKeys->get_Item(k);
        ItemList* pool = nullptr;
        if (!pools->TryGetValue(key, pool))
            continue;
        for (int32_t i = 0, n = pool->get_Count(); i < n; ++i)
        {
            GameObject* item = pool->get_Item(i);
            // Detached first, so the item no longer depends on its container. The callback below
            // also receives destroyed items and must cope with them.
            if (Live(item))
                item->get_transform()->TransformSetParent(nullptr);
            if (data->recycle != nullptr)
                data->recycle->Invoke(key, item);
        }
    }
    pools->Clear();
    poolKeys->Clear();
    // The old list went out with the pools. A new empty one keeps the loops over items valid until
    // the next SetData.
    items = ro2ded::New<ItemList>();
    // Comes after the loop, which still needs the recycle callback. The source itself stays in
    // data.
    data->ClearCallbacks();
    pageChanged = nullptr;
    fillTotal = -1;
}

// The callback types are all registered alike: sealed, derived from MulticastDelegate, flagged as
// delegates and called through Invoke.
void ListDataSource::Factory::DefineClass(ro2ded::ClassBuilder<Factory>& c)
{
    c.NestedIn<ListDataSource>("Factory").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &Factory::Invoke);
}

void ListDataSource::Recycle::DefineClass(ro2ded::ClassBuilder<Recycle>& c)
{
    c.NestedIn<ListDataSource>("Recycle").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &Recycle::Invoke);
}

void ListDataSource::Fill::DefineClass(ro2ded::ClassBuilder<Fill>& c)
{
    c.NestedIn<ListDataSource>("Fill").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &Fill::Invoke);
}

void ListDataSource::DefineClass(ro2ded::ClassBuilder<ListDataSource>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ListDataSource")
        .Constructor<>()
        .Field("itemCount", &ListDataSource::itemCount)
        .Field("templateKey", &ListDataSource::templateKey)
        .Field("offsetX", &ListDataSource::offsetX)
        .Field("offsetY", &ListDataSource::offsetY)
        .Field("factory", &ListDataSource::factory)
        .Field("recycle", &ListDataSource::recycle)
        .Field("fill", &ListDataSource::fill)
        .Field("itemsPerStep", &ListDataSource::itemsPerStep)
        .Field("framesBetweenSteps", &ListDataSource::framesBetweenSteps)
        .Method("CreateItem", &ListDataSource::CreateItem)
        .Method("ClearCallbacks", &ListDataSource::ClearCallbacks);
}

void RecyclingListView::PageChanged::DefineClass(ro2ded::ClassBuilder<PageChanged>& c)
{
    c.NestedIn<RecyclingListView>("PageChanged").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &PageChanged::Invoke);
}

void RecyclingListView::IndexFinished::DefineClass(ro2ded::ClassBuilder<IndexFinished>& c)
{
    c.NestedIn<RecyclingListView>("IndexFinished").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &IndexFinished::Invoke);
}

// The computed layout is not registered as a field; LayoutPass rebuilds it on every SetData that
// is accepted.
void RecyclingListView::DefineClass(ro2ded::ClassBuilder<RecyclingListView>& c)
{
    c.Name("Assembly-CSharp.dll", "", "RecyclingListView")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("scrollView", &RecyclingListView::scrollView)
        .Field("panel", &RecyclingListView::panel)
        .Field("data", &RecyclingListView::data)
        .Field("layoutType", &RecyclingListView::layoutType)
        .Field("panelCorners", &RecyclingListView::panelCorners)
        .Field("centre", &RecyclingListView::centre)
        .Field("panelSize", &RecyclingListView::panelSize)
        .Field("containers", &RecyclingListView::containers)
        .Field("currentContainer", &RecyclingListView::currentContainer)
        .Field("pools", &RecyclingListView::pools)
        .Field("poolKeys", &RecyclingListView::poolKeys, ro2ded::kFieldPrivate)
        .Field("items", &RecyclingListView::items)
        .Field("contentWidget", &RecyclingListView::contentWidget)
        .Field("panelStart", &RecyclingListView::panelStart)
        .Field("cellWidth", &RecyclingListView::cellWidth)
        .Field("cellHeight", &RecyclingListView::cellHeight)
        .Field("lineLength", &RecyclingListView::lineLength)
        .Field("pageSize", &RecyclingListView::pageSize)
        .Field("pageChanged", &RecyclingListView::pageChanged)
        .Field("dragStart", &RecyclingListView::dragStart)
        .Field("fillPlaced", &RecyclingListView::fillPlaced, ro2ded::kFieldPrivate)
        .Field("fillTotal", &RecyclingListView::fillTotal, ro2ded::kFieldPrivate)
        .Field("fillWait", &RecyclingListView::fillWait, ro2ded::kFieldPrivate)
        .Field("finishIndex", &RecyclingListView::finishIndex, ro2ded::kFieldPrivate)
        .Field("indexFinished", &RecyclingListView::indexFinished, ro2ded::kFieldPrivate)
        .Method("AddPageChanged", &RecyclingListView::AddPageChanged)
        .Method("RemovePageChanged", &RecyclingListView::RemovePageChanged)
        .Method("Bind", &RecyclingListView::Bind)
        .Method("Unbind", &RecyclingListView::Unbind)
        .Method("SetData", &RecyclingListView::SetData)
        .Method("ScrollTo", &RecyclingListView::ScrollTo)
        .Method("ScrollToIndex", &RecyclingListView::ScrollToIndex)
        .Method("SetItemCount", &RecyclingListView::SetItemCount)
        .Method("RefreshAll", &RecyclingListView::RefreshAll)
        .Method("RefreshItem", &RecyclingListView::RefreshItem)
        .Method("RefreshIndex", &RecyclingListView::RefreshIndex)
        .Method("FindItem", &RecyclingListView::FindItem)
        .Method("Clear", &RecyclingListView::Clear)
        .Method("Update", &RecyclingListView::Update);
}
