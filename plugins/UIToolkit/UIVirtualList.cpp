/*
 * Shows a long list in a scroll view with objects for only a window of its items. Construct
 * prepares the view, an inactive pool and the event hooks; Reload, RefreshFrom and
 * RelayoutFromFirst empty the window and lay it out again through FillDown. While scrolling, the
 * clip-move handler adds an item at the edge where a gap opens and moves items outside the view
 * into the pool, from which GetOrCreateItem takes objects of the right type before creating new
 * ones. activeItems is kept in list order, top item first, and records maps every known object,
 * active or pooled, to its data.
 */
#include "plugins/UIToolkit/UIVirtualList.h"

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/SpringPanel.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"

using DazazEngine::Bounds;
using DazazEngine::GameObject;
using DazazEngine::Mathf;
using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;
using uitoolkit_live::Live;

void UIVirtualList::Construct(UIScrollView* scrollView, int32_t spacing, CreateItemCallback* create,
                              BindItemCallback* bind, ItemTypeCallback* typeOf, ReleaseRecordCallback* release)
{
    // Created before the check on the scroll view, so the other methods find valid containers even
    // when construction stops early.
    activeItems = ro2ded::New<ObjectList>();
    records = ro2ded::New<RecordMap>();
    itemSpacing = 10;
    if (!Live(scrollView))
        return;
    mScrollView = scrollView;
    mPanel = scrollView->GetComponent<UIPanel>();
    Transform* svt = scrollView->get_transform();
    if (Live(mPanel))
    {
        // Read before the offset and position are cleared below. Adding the local position moves
        // the clip rectangle into the space of the scroll view's parent, where mViewBounds stays
        // fixed while the content scrolls.
        const Vector4 r = mPanel->get_finalClipRegion();
        const Vector3 centre = Vector3{r.x, r.y, 0.0f} + svt->TransformGetLocalPosition();
        mViewBounds = Bounds{};
        mViewBounds.BoundsConstruct(centre, Vector3{r.z, r.w, 0.0f});
        // Moves the old position into the base clip region, so the visible window stays in place
        // when the transform goes to zero: a region centred on (0, 0) with the view at (50, -20)
        // becomes one centred on (50, -20).
        mPanel->set_clipOffset(Vector2{0.0f, 0.0f});
        mPanel->set_baseClipRegion(Vector4{centre.x, centre.y, r.z, r.w});
    }
    svt->TransformSetLocalPosition(Vector3{});
    // The list does its own settling in SettleAtEnd, because the content bounds cover just the
    // window of live items and not the whole list.
    scrollView->keepInsidePanel = false;
    scrollView->lockWhenFits = false;
    // Leftover children would count in every measurement of the content.
    UITools::DestroyChildren(svt);
    mItemCount = 0;
    itemSpacing = spacing;
    createItem = create;
    bindItem = bind;
    itemTypeOf = typeOf;
    releaseRecord = release;
    Hook();
    Transform* parent = svt->TransformGetParent();
    // The pool sits beside the scroll view, not under it, so pooled objects do not enlarge the
    // measured content; being inactive, it also hides them.
    poolRoot = UITools::CreateChild(Live(parent) ? parent->get_gameObject() : nullptr);
    poolRoot->set_name(System::String::New(uitoolkit::kVirtualListPoolName));
    poolRoot->SetActive(false);
}

int32_t UIVirtualList::get_scrollMovement()
{
    return int32_t(ro2ded::NullCheck(mScrollView)->movement);
}

bool UIVirtualList::IsVertical()
{
    // Items are laid out for vertical movement alone: with any other movement FillDown places
    // nothing and the clip-move handler adds nothing.
    return Live(mScrollView) && mScrollView->movement == UIScrollView::Movement::Vertical;
}

bool UIVirtualList::IsDragging()
{
    return Live(mScrollView) && mScrollView->get_isDragging();
}

Bounds UIVirtualList::Measure(Transform* t)
{
    return UIMath::RelativeWidgetBoundsOf(t);
}

// Gives null for a null object, for one the list does not know, and before the map exists; callers
// must check.
ListItemRecord* UIVirtualList::RecordOf(GameObject* go)
{
    ListItemRecord* record = nullptr;
    if (go == nullptr || records == nullptr || !records->TryGetValue(go, record))
        return nullptr;
    return record;
}

void UIVirtualList::Hook()
{
    // Combine keeps handlers that others have attached to the same events.
    if (Live(mPanel))
        mPanel->onClipMove = ro2ded::Combine(mPanel->onClipMove,
                                             UIPanel::ClipMoveCallback::Create(this, &UIVirtualList::OnPanelClipMoved));
    if (!Live(mScrollView))
        return;
    mScrollView->onStopped = ro2ded::Combine(
        mScrollView->onStopped, UIScrollView::Notification::Create(this, &UIVirtualList::HandleScrollStopped));
    mScrollView->onDragStart = ro2ded::Combine(
        mScrollView->onDragStart, UIScrollView::Notification::Create(this, &UIVirtualList::HandleDragBegan));
    mScrollView->onDragStop = ro2ded::Combine(
        mScrollView->onDragStop, UIScrollView::Notification::Create(this, &UIVirtualList::HandleDragEnded));
    mScrollView->onWheel =
        ro2ded::Combine(mScrollView->onWheel, UIScrollView::Notification::Create(this, &UIVirtualList::HandleWheel));
}

// The delegates built here are new objects, but removal matches on target and method, so they take
// out those added by Hook. It needs mPanel and mScrollView, so it must run before they are
// cleared.
void UIVirtualList::Unhook()
{
    if (Live(mPanel))
        mPanel->onClipMove = ro2ded::Remove(mPanel->onClipMove,
                                            UIPanel::ClipMoveCallback::Create(this, &UIVirtualList::OnPanelClipMoved));
    if (!Live(mScrollView))
        return;
    mScrollView->onStopped = ro2ded::Remove(
        mScrollView->onStopped, UIScrollView::Notification::Create(this, &UIVirtualList::HandleScrollStopped));
    mScrollView->onDragStart = ro2ded::Remove(
        mScrollView->onDragStart, UIScrollView::Notification::Create(this, &UIVirtualList::HandleDragBegan));
    mScrollView->onDragStop = ro2ded::Remove(mScrollView->onDragStop,
                                             UIScrollView::Notification::Create(this, &UIVirtualList::HandleDragEnded));
    mScrollView->onWheel =
        ro2ded::Remove(mScrollView->onWheel, UIScrollView::Notification::Create(this, &UIVirtualList::HandleWheel));
}

// Returns a record for index with its object out of the pool, or null when no item can be had. The
// caller still has to bind, measure and position it and add it to activeItems.
ListItemRecord* UIVirtualList::GetOrCreateItem(int32_t index)
{
    int32_t type = -1;
    if (itemTypeOf != nullptr)
        type = itemTypeOf->Invoke(index);
    // -1 means "no item": it comes from the type callback, or stands when there is no such
    // callback.
    if (type == -1)
        return nullptr;
    if (Live(poolRoot))
    {
        Transform* pool = poolRoot->get_transform();
        for (int32_t i = 0, count = pool->get_childCount(); i < count; ++i)
        {
            GameObject* go = pool->GetChild(i)->get_gameObject();
            ListItemRecord* record = RecordOf(go);
            if (record != nullptr && record->itemType == type)
            {
                record->dataIndex = index;
                // Reparenting takes the object out of the pool and changes its child count, so the
                // loop must return straight after.
                AttachToContent(go);
                return record;
            }
        }
    }
    if (createItem == nullptr)
        return nullptr;
    // A fresh object does not go through AttachToContent and keeps the parent the callback gave
    // it. Its itemType is not written here either, and later reuse matches on that value.
    ListItemRecord* record = createItem->Invoke(index);
    if (record == nullptr || record->mGameObject == nullptr)
        return nullptr;
    // Every object has one record: a second one would leave the first
    // record's object unreachable from the pool.
    if (records->ContainsKey(record->mGameObject))
    {
        GameLog::LogError(System::String::New(uitoolkit::kVirtualListKnownItemText));
        return nullptr;
    }
    record->dataIndex = index;
    records->Add(record->mGameObject, record);
    return record;
}

// The record stays in the map, which is how GetOrCreateItem later recognises the pooled object and
// its type.
void UIVirtualList::Recycle(GameObject* go)
{
    if (Live(go) && Live(poolRoot))
        go->get_transform()->TransformSetParent(poolRoot->get_transform());
    // Needed for CullInvisible, which recycles objects still in the list; after RemoveEdgeItem it
    // finds nothing to remove.
    activeItems->Remove(go);
}

void UIVirtualList::AttachToContent(GameObject* go)
{
    if (Live(go) && Live(mScrollView))
        go->get_transform()->TransformSetParent(mScrollView->get_transform());
}

// Side 0 is the top of the list and any other value the bottom. Adding at the matching side keeps
// dataIndex ascending, which the scroll handler relies on when it reads the first and last
// entries.
void UIVirtualList::AddActive(int32_t side, GameObject* go)
{
    if (side == 0)
        activeItems->Insert(0, go);
    else
        activeItems->Add(go);
}

void UIVirtualList::RemoveEdgeItem(int32_t side)
{
    const int32_t n = activeItems->get_Count();
    if (n == 0)
        return;
    const int32_t at = side == 0 ? 0 : n - 1;
    GameObject* go = activeItems->get_Item(at);
    activeItems->RemoveAt(at);
    Recycle(go);
}

void UIVirtualList::RecycleAll()
{
    // The count is taken once, because each pass shortens the list.
    for (int32_t i = 0, n = activeItems->get_Count(); i < n; ++i)
        RemoveEdgeItem(1);
}

// Item bounds are relative to the item itself; adding the item's and the scroll view's local
// positions brings them into the space of mViewBounds. An item centred on its origin at y -300, in
// a view scrolled to 250, ends up at -50.
Bounds UIVirtualList::ItemBoundsInView(ListItemRecord* record)
{
    Transform* t = record->mGameObject->get_transform();
    Bounds b = Measure(t);
    b.set_center(b.get_center() + mScrollView->get_transform()->TransformGetLocalPosition() +
                 t->TransformGetLocalPosition());
    return b;
}

// Binds before measuring, since the new content can change the item's size. The stored bounds are
// used later to place the neighbour below.
void UIVirtualList::Place(ListItemRecord* record, int32_t index, float y)
{
    if (bindItem != nullptr)
        bindItem->Invoke(record, index);
    Transform* t = record->mGameObject->get_transform();
    record->bounds = Measure(t);
    t->TransformSetLocalPosition(Vector3{0.0f, y, 0.0f});
}

// Lays items downwards from the top of region until the view is covered or the items run out. It
// appends to activeItems, so callers recycle the old window first.
void UIVirtualList::FillDown(int32_t startIndex, Bounds region)
{
    if (!Live(mScrollView) || !Live(mPanel))
        return;
    // A running spring would keep moving the content towards a target that belonged to the old
    // layout.
    mScrollView->StopSpring();
    if (!IsVertical())
        return;
    float y = region.get_max().y;
    // y is the top edge of the next item. With the region's top at 300, the view's bottom at -300,
    // items 100 high and spacing 10, y runs 300, 190, 80, -30, -140, -250 and stops at -360, after
    // six items.
    for (int32_t index = startIndex; y > mViewBounds.get_min().y && index < mItemCount; ++index)
    {
        ListItemRecord* record = GetOrCreateItem(index);
        // A missing item ends the fill instead of being skipped, so the window stays a run of
        // consecutive indices.
        if (record == nullptr)
            break;
        if (bindItem != nullptr)
            bindItem->Invoke(record, index);
        Transform* t = record->mGameObject->get_transform();
        record->bounds = Measure(t);
        // Subtracting the bounds' top puts the item's upper edge, not its origin, at y: an item
        // 100 high centred on its origin has its top at 50, so for y 300 and no softness it goes
        // to 250.
        t->TransformSetLocalPosition(
            Vector3{0.0f, y - record->bounds.get_max().y - mPanel->get_clipSoftness().y, 0.0f});
        AddActive(1, record->mGameObject);
        y -= record->bounds.get_size().y + float(itemSpacing);
    }
}

void UIVirtualList::RefreshFrom(int32_t startIndex)
{
    // Recycling comes first, so if resetting the panel raises the clip-move event, the handler
    // finds no active items and returns.
    RecycleAll();
    if (Live(mPanel))
    {
        mPanel->get_cachedTransform()->TransformSetLocalPosition(Vector3{});
        mPanel->set_clipOffset(Vector2{0.0f, 0.0f});
    }
    if (mItemCount >= 0)
        FillDown(startIndex, mViewBounds);
}

void UIVirtualList::Reload(int32_t count)
{
    // -1 keeps the present count and just rebuilds from the top. Any other negative count is
    // stored, and RefreshFrom then leaves the list empty.
    if (count != -1)
        mItemCount = count;
    RefreshFrom(0);
}

void UIVirtualList::UpdateItemCount(int32_t count)
{
    if (count < 0)
        return;
    // Unlike Reload, this keeps the first shown item. When nothing is shown, only the count is
    // stored and a Reload is needed to fill the view.
    mItemCount = count;
    RelayoutFromFirst();
}

void UIVirtualList::RelayoutFromFirst()
{
    if (activeItems->get_Count() == 0 || !Live(mScrollView) || !Live(mPanel))
        return;
    ListItemRecord* first = RecordOf(activeItems->get_Item(0));
    if (first == nullptr)
    {
        GameLog::LogError(System::String::New(uitoolkit::kVirtualListUnknownItemText));
        return;
    }
    // Measured while the items are still under the scroll view; after RecycleAll there would be no
    // content to take the top edge from.
    Bounds b = Measure(mScrollView->get_transform());
    Vector3 centre = b.get_center();
    UIPanel* viewPanel = mScrollView->get_panel();
    // The added softness cancels the one FillDown subtracts from each item's position.
    centre.y = centre.y - (Live(viewPanel) ? viewPanel->get_clipOffset().y : 0.0f) + mPanel->get_clipSoftness().y;
    b.set_center(centre);
    const int32_t start = first->dataIndex;
    RecycleAll();
    FillDown(start, b);
}

// Runs whenever the panel's clip area moves, and adds at most one item per call, so a long scroll
// fills up over several events.
void UIVirtualList::OnPanelClipMoved(UIPanel*)
{
    if (!Live(mScrollView) || !Live(mPanel) || mItemCount == 0)
        return;
    const Bounds b = Measure(mScrollView->get_transform());
    const Vector3 lo = b.get_min(), hi = b.get_max();
    const float oy = mPanel->GetConstrainOffset(Vector2{lo.x, lo.y}, Vector2{hi.x, hi.y}).y;
    const bool vertical = IsVertical();
    // The sign tells where the content fails to cover the view: -1 asks for an item after the
    // last, 1 for one before the first. Offsets within one unit, such as 0.5, count as no gap,
    // which avoids reacting to rounding.
    scrollDirection = vertical ? (oy < -1.0f ? -1 : (oy > 1.0f ? 1 : 0)) : 0;
    const int32_t n = activeItems->get_Count();
    if (n == 0)
        return;
    GameObject* firstObject = activeItems->get_Item(0);
    GameObject* lastObject = activeItems->get_Item(n - 1);
    ListItemRecord* first = RecordOf(firstObject);
    ListItemRecord* last = RecordOf(lastObject);
    if (first == nullptr || last == nullptr)
        return;
    if (scrollDirection == -1)
    {
        const int32_t lastIndex = last->dataIndex;
        ListItemRecord* record = lastIndex < mItemCount - 1 && vertical ? GetOrCreateItem(lastIndex + 1) : nullptr;
        if (record != nullptr)
        {
            // Uses the height stored when the last item was placed: with that item at -250, 100
            // high and spacing 10, the next goes to -360.
            const float y = lastObject->get_transform()->TransformGetLocalPosition().y - last->bounds.get_size().y -
                            float(itemSpacing);
            Place(record, lastIndex + 1, y);
            AddActive(1, record->mGameObject);
        }
        // lastIndex was read before the append, so adding the final item does not yet count as the
        // end. With 50 items, adding item 49 below item 48 leaves this false until the next event.
        isAtEnd = lastIndex == mItemCount - 1;
    }
    else if (scrollDirection == 1)
    {
        const int32_t firstIndex = first->dataIndex;
        ListItemRecord* record = firstIndex > 0 && vertical ? GetOrCreateItem(firstIndex - 1) : nullptr;
        if (record != nullptr)
        {
            // Does not go through Place, because the position depends on the new item's own
            // height, known only after binding and measuring: above a first item at 0, with
            // spacing 10, an item 80 high goes to 90.
            if (bindItem != nullptr)
                bindItem->Invoke(record, firstIndex - 1);
            Transform* t = record->mGameObject->get_transform();
            record->bounds = Measure(t);
            const float y = firstObject->get_transform()->TransformGetLocalPosition().y + float(itemSpacing) +
                            record->bounds.get_size().y;
            t->TransformSetLocalPosition(Vector3{0.0f, y, 0.0f});
            AddActive(0, record->mGameObject);
        }
        isAtEnd = firstIndex == 0;
    }
    else
        isAtEnd = first->dataIndex == 0 || last->dataIndex == mItemCount - 1;
    const bool dragging = IsDragging();
    if (scrollDirection != 0)
    {
        // Items are culled during a drag away from the ends, or at rest without a gap. At an end
        // the content is pulled back instead, and only once the drag is over.
        if (dragging && !isAtEnd)
            CullInvisible(nullptr);
        else if (!dragging && isAtEnd)
            SettleAtEnd();
    }
    else if (!dragging)
        CullInvisible(nullptr);
}

void UIVirtualList::CullInvisible(DoneCallback* done)
{
    // Walks a copy, because Recycle removes entries from activeItems during the loop.
    System::ArrayOf<GameObject*>* items = activeItems->ToArray();
    const int32_t n = items->get_Length();
    for (int32_t i = 0; i < n; ++i)
    {
        GameObject* go = items->Data()[i];
        ListItemRecord* record = RecordOf(go);
        if (record != nullptr && !ItemBoundsInView(record).Intersects(mViewBounds))
            Recycle(go);
        // Called once, after the last item has been handled; with no active items it is not
        // called.
        if (done != nullptr && i == n - 1)
            done->Invoke();
    }
}

// Compares the objects now under the scroll view, not all mItemCount items, with the view's size
// along the scroll axis. Other movement modes count as not shorter.
bool UIVirtualList::ContentShorterThanView()
{
    if (!Live(mScrollView))
        return false;
    const Bounds b = Measure(mScrollView->get_transform());
    if (mScrollView->movement == UIScrollView::Movement::Vertical)
        return b.get_size().y < mViewBounds.get_size().y;
    if (mScrollView->movement == UIScrollView::Movement::Horizontal)
        return b.get_size().x < mViewBounds.get_size().x;
    return false;
}

// Brings the content back to rest after it was pulled past an end. Short content springs to the
// top of the view; longer content is left to the scroll view's own bounds logic.
void UIVirtualList::SettleAtEnd()
{
    if (activeItems->get_Count() == 0 || IsDragging() || !isAtEnd || !Live(mPanel))
        return;
    if (ContentShorterThanView())
    {
        if (!IsVertical())
            return;
        Transform* svt = mScrollView->get_transform();
        Bounds b = Measure(svt);
        Vector3 centre = b.get_center();
        // Taking off the clip offset turns the content's bounds into view coordinates, so they can
        // be compared with mViewBounds.
        centre.y -= mPanel->get_clipOffset().y;
        b.set_center(centre);
        // The distance from the content's top to the view's top, less the softness: tops at 300
        // and 100 with softness 10 give a move of 190.
        const float dy = mViewBounds.get_max().y - b.get_max().y - mPanel->get_clipSoftness().y;
        Vector3 target = svt->TransformGetLocalPosition() + Vector3{0.0f, dy, 0.0f};
        // Rounded so that the spring comes to rest on whole units.
        target.x = Mathf::MathfRound(target.x);
        target.y = Mathf::MathfRound(target.y);
        SpringPanel::Begin(mPanel->get_gameObject(), target, kSettleStrength);
        return;
    }
    mScrollView->KeepInBoundsAxes(false, true, true);
}

void UIVirtualList::HandleDragBegan()
{
    // Otherwise a settling spring would pull against the drag.
    if (Live(mScrollView))
        mScrollView->StopSpring();
    if (onListDragStart != nullptr)
        onListDragStart->Invoke();
}

void UIVirtualList::HandleDragEnded()
{
    // Settling starts before listeners are told, so a listener sees the spring already under way.
    SettleAtEnd();
    if (onListDragStop != nullptr)
        onListDragStop->Invoke();
}

void UIVirtualList::HandleScrollStopped()
{
    if (onListStopped != nullptr)
        onListStopped->Invoke();
}

void UIVirtualList::HandleWheel()
{
    // Content that fits has nowhere to scroll, so any spring is stopped and the content is settled
    // again if it is at an end.
    if (ContentShorterThanView())
    {
        mScrollView->StopSpring();
        SettleAtEnd();
    }
    if (onListWheel != nullptr)
        onListWheel->Invoke();
}

void UIVirtualList::ReleaseAllRecords()
{
    if (releaseRecord == nullptr || records == nullptr)
        return;
    // Covers pooled items as well as visible ones, since records keeps both.
    for (auto entry : *records)
        releaseRecord->Invoke(entry.get_Value());
}

void UIVirtualList::Dispose()
{
    // The order matters: Unhook needs the panel and scroll view, and the release pass needs its
    // callback and the map, all of which are cleared below. On a second call releaseRecord is
    // null, so no record is released twice.
    Unhook();
    ReleaseAllRecords();
    mItemCount = 0;
    mScrollView = nullptr;
    mPanel = nullptr;
    createItem = nullptr;
    bindItem = nullptr;
    itemTypeOf = nullptr;
    releaseRecord = nullptr;
    onListStopped = nullptr;
    onListDragStart = nullptr;
    onListDragStop = nullptr;
    onListWheel = nullptr;
    if (records != nullptr)
        records->Clear();
}

// Writes the class registration for one nested delegate type: a sealed multicast delegate with an
// Invoke method. Type must be a member of UIVirtualList that declares DefineClass.
#define UI_VIRTUAL_LIST_DELEGATE(Type, Name)                                                                           \
    void UIVirtualList::Type::DefineClass(ro2ded::ClassBuilder<Type>& c)                                               \
    {                                                                                                                  \
        c.NestedIn<UIVirtualList>(Name).Parent<System::MulticastDelegate>().Sealed();                                  \
        c.AddFlags(ro2ded::kClassDelegate);                                                                            \
        c.Method("Invoke", &Type::Invoke);                                                                             \
    }
UI_VIRTUAL_LIST_DELEGATE(CreateItemCallback, "CreateItemCallback")
UI_VIRTUAL_LIST_DELEGATE(BindItemCallback, "BindItemCallback")
UI_VIRTUAL_LIST_DELEGATE(ReleaseRecordCallback, "ReleaseRecordCallback")
UI_VIRTUAL_LIST_DELEGATE(ItemTypeCallback, "ItemTypeCallback")
UI_VIRTUAL_LIST_DELEGATE(Notification, "Notification")
UI_VIRTUAL_LIST_DELEGATE(DoneCallback, "DoneCallback")
#undef UI_VIRTUAL_LIST_DELEGATE

void UIVirtualList::DefineClass(ro2ded::ClassBuilder<UIVirtualList>& c)
{
    // The registered names are plain strings, so renaming a member does not change them. The
    // scroll and drag handlers are not listed, as Hook binds them by member pointer.
    c.Name(uitoolkit::kAssembly, "", "UIVirtualList")
        .Parent<System::Object>()
        .Field("mScrollView", &UIVirtualList::mScrollView, ro2ded::kFieldPrivate)
        .Field("mPanel", &UIVirtualList::mPanel, ro2ded::kFieldPrivate)
        .Field("mViewBounds", &UIVirtualList::mViewBounds, ro2ded::kFieldPrivate)
        .Field("createItem", &UIVirtualList::createItem, ro2ded::kFieldPrivate)
        .Field("bindItem", &UIVirtualList::bindItem, ro2ded::kFieldPrivate)
        .Field("releaseRecord", &UIVirtualList::releaseRecord, ro2ded::kFieldPrivate)
        .Field("itemTypeOf", &UIVirtualList::itemTypeOf, ro2ded::kFieldPrivate)
        .Field("activeItems", &UIVirtualList::activeItems, ro2ded::kFieldPrivate)
        .Field("poolRoot", &UIVirtualList::poolRoot, ro2ded::kFieldPrivate)
        .Field("records", &UIVirtualList::records, ro2ded::kFieldPrivate)
        .Field("mItemCount", &UIVirtualList::mItemCount, ro2ded::kFieldPrivate)
        .Field("itemSpacing", &UIVirtualList::itemSpacing, ro2ded::kFieldPrivate)
        .Field("isAtEnd", &UIVirtualList::isAtEnd, ro2ded::kFieldPrivate)
        .Field("scrollDirection", &UIVirtualList::scrollDirection, ro2ded::kFieldPrivate)
        .Field("onListStopped", &UIVirtualList::onListStopped)
        .Field("onListDragStart", &UIVirtualList::onListDragStart)
        .Field("onListDragStop", &UIVirtualList::onListDragStop)
        .Field("onListWheel", &UIVirtualList::onListWheel)
        .ConstructorBody(&UIVirtualList::Construct)
        .Method("get_scrollView", &UIVirtualList::get_scrollView)
        .Method("set_scrollView", &UIVirtualList::set_scrollView)
        .Method("get_panel", &UIVirtualList::get_panel)
        .Method("set_panel", &UIVirtualList::set_panel)
        .Method("get_viewBounds", &UIVirtualList::get_viewBounds)
        .Method("set_viewBounds", &UIVirtualList::set_viewBounds)
        .Method("get_scrollMovement", &UIVirtualList::get_scrollMovement)
        .Method("get_itemCount", &UIVirtualList::get_itemCount)
        .Method("set_itemCount", &UIVirtualList::set_itemCount)
        .Method("Reload", &UIVirtualList::Reload)
        .Method("RefreshFrom", &UIVirtualList::RefreshFrom)
        .Method("UpdateItemCount", &UIVirtualList::UpdateItemCount)
        .Method("RelayoutFromFirst", &UIVirtualList::RelayoutFromFirst)
        .Method("Dispose", &UIVirtualList::Dispose);
}
