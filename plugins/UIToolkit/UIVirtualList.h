/*
 * Declares a list driven by delegates: one makes an item, one fills a record for a data index, one
 * gives an index its type and one releases a record. Between calls the object keeps the active
 * game objects, the pool root and a map from game objects to their records. Construct takes the
 * scroll view, the spacing and these callbacks, so it has to run before the list has anything to
 * work with. The bodies given inline are plain field reads and writes, apart from the constructor
 * that forwards to Construct.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/UIToolkit/ListItemRecord.h"

// Just pointers to these two types appear below, so a forward declaration is enough and their
// headers need not be included here.
struct UIPanel;
struct UIScrollView;

// Turns a vertical scroll view into a list of itemCount data items that
// keeps only the visible items alive: items come in types, a pooled object
// of the needed type is reused before the game is asked to create one, and
// items that leave the view go back to a hidden pool.
struct UIVirtualList : System::Object
{
    struct CreateItemCallback : ro2ded::DelegateType<CreateItemCallback, ListItemRecord*(int32_t)>
    {
        static void DefineClass(ro2ded::ClassBuilder<CreateItemCallback>& c);
    };
    // Takes an existing record and returns nothing, so an item is refilled in place and the record
    // keeps its identity.
    struct BindItemCallback : ro2ded::DelegateType<BindItemCallback, void(ListItemRecord*, int32_t)>
    {
        static void DefineClass(ro2ded::ClassBuilder<BindItemCallback>& c);
    };
    struct ReleaseRecordCallback : ro2ded::DelegateType<ReleaseRecordCallback, void(ListItemRecord*)>
    {
        static void DefineClass(ro2ded::ClassBuilder<ReleaseRecordCallback>& c);
    };
    struct ItemTypeCallback : ro2ded::DelegateType<ItemTypeCallback, int32_t(int32_t)>
    {
        static void DefineClass(ro2ded::ClassBuilder<ItemTypeCallback>& c);
    };
    struct Notification : ro2ded::DelegateType<Notification, void()>
    {
        static void DefineClass(ro2ded::ClassBuilder<Notification>& c);
    };
    struct DoneCallback : ro2ded::DelegateType<DoneCallback, void()>
    {
        static void DefineClass(ro2ded::ClassBuilder<DoneCallback>& c);
    };
    typedef System::Collections::Generic::List<DazazEngine::GameObject*> ObjectList;
    // The active list holds bare game objects, so this map is the way back from such an object to
    // its record.
    typedef System::Collections::Generic::Dictionary<DazazEngine::GameObject*, ListItemRecord*> RecordMap;
    static constexpr float kSettleStrength = 10.0f;

    UIScrollView* mScrollView = nullptr;
    UIPanel* mPanel = nullptr;
    DazazEngine::Bounds mViewBounds{};
    CreateItemCallback* createItem = nullptr;
    BindItemCallback* bindItem = nullptr;
    ReleaseRecordCallback* releaseRecord = nullptr;
    ItemTypeCallback* itemTypeOf = nullptr;
    ObjectList* activeItems = nullptr;
    DazazEngine::GameObject* poolRoot = nullptr;
    RecordMap* records = nullptr;
    int32_t mItemCount = 0;
    int32_t itemSpacing = 10;
    bool isAtEnd = false;
    int32_t scrollDirection = 0;
    Notification* onListStopped = nullptr;
    Notification* onListDragStart = nullptr;
    Notification* onListDragStop = nullptr;
    Notification* onListWheel = nullptr;

    // Leaves every pointer null and the spacing at 10; without a later Construct call there is no
    // scroll view and no callback to invoke.
    UIVirtualList() = default;
    // The scripts' constructor: the same set-up as the managed one.
    UIVirtualList(UIScrollView* scrollView, int32_t spacing, CreateItemCallback* create, BindItemCallback* bind,
                  ItemTypeCallback* typeOf, ReleaseRecordCallback* release)
    {
        Construct(scrollView, spacing, create, bind, typeOf, release);
    }
    // The type callback comes before the release callback here, while the fields stand the other
    // way round. The two are distinct delegate types, so swapped arguments do not compile.
    void Construct(UIScrollView* scrollView, int32_t spacing, CreateItemCallback* create, BindItemCallback* bind,
                   ItemTypeCallback* typeOf, ReleaseRecordCallback* release);

    UIScrollView* get_scrollView() { return mScrollView; }
    // Replaces the pointer and nothing else: Hook and Unhook are not called from here.
    void set_scrollView(UIScrollView* value) { mScrollView = value; }
    UIPanel* get_panel() { return mPanel; }
    void set_panel(UIPanel* value) { mPanel = value; }
    // Hands out a copy, so changing the result leaves the list as it was until set_viewBounds
    // stores it back.
    DazazEngine::Bounds get_viewBounds() { return mViewBounds; }
    void set_viewBounds(DazazEngine::Bounds value) { mViewBounds = value; }
    int32_t get_scrollMovement();
    int32_t get_itemCount() { return mItemCount; }
    // Stores the number without touching any item; Reload and UpdateItemCount are the separate
    // entry points that take a count.
    void set_itemCount(int32_t value) { mItemCount = value; }

    void Reload(int32_t count);
    void RefreshFrom(int32_t startIndex);
    void UpdateItemCount(int32_t count);
    void RelayoutFromFirst();
    void Dispose();

    void Hook();
    void Unhook();
    void ReleaseAllRecords();
    void AddActive(int32_t side, DazazEngine::GameObject* go);
    void RemoveEdgeItem(int32_t side);
    void Recycle(DazazEngine::GameObject* go);
    void AttachToContent(DazazEngine::GameObject* go);
    void RecycleAll();
    ListItemRecord* GetOrCreateItem(int32_t index);
    DazazEngine::Bounds ItemBoundsInView(ListItemRecord* record);
    void FillDown(int32_t startIndex, DazazEngine::Bounds region);
    void CullInvisible(DoneCallback* done);
    void SettleAtEnd();
    bool ContentShorterThanView();
    void OnPanelClipMoved(UIPanel* p);
    void HandleScrollStopped();
    void HandleDragBegan();
    void HandleDragEnded();
    void HandleWheel();

    static void DefineClass(ro2ded::ClassBuilder<UIVirtualList>& c);

private:
    ListItemRecord* RecordOf(DazazEngine::GameObject* go);
    bool IsVertical();
    bool IsDragging();
    DazazEngine::Bounds Measure(DazazEngine::Transform* t);
    // Binds the record's item to index, measures it and places its top at y.
    void Place(ListItemRecord* record, int32_t index, float y);
};
