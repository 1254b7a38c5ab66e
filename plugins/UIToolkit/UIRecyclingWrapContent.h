#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/UIToolkit/UIGrid.h"

struct UIPanel;
struct UIScrollView;

// A fixed set of children under a scroll view shows itemCount data items:
// laid out in a row or column, a child falling more than half the row's
// length behind the view's centre jumps to the other end and is bound to
// the data index of its new place; children outside the data are hidden.
struct UIRecyclingWrapContent : DazazEngine::MonoBehaviour
{
    typedef UIGrid::TransformList TransformList;
    struct ItemBindCallback : ro2ded::DelegateType<ItemBindCallback, void(DazazEngine::GameObject*, int32_t, int32_t)>
    {
        static void DefineClass(ro2ded::ClassBuilder<ItemBindCallback>& c);
    };
    static constexpr float kSpringStrength = 6.0f;

    TransformList* children = ro2ded::New<TransformList>();
    int32_t itemCount = -1;
    int32_t previousItemCount = -1;
    bool limitToItemCount = true;
    int32_t itemSpacing = 100;
    bool firstPass = true;
    bool isHorizontal = false;
    UIScrollView* mScrollView = nullptr;
    UIPanel* mPanel = nullptr;
    DazazEngine::Transform* cachedTransform = nullptr;
    ItemBindCallback* onItemBind = nullptr;

    UIScrollView* get_scrollView();
    UIPanel* get_panel();
    void SetItemCount(int32_t count, bool resetPosition);
    void ScrollToItem(int32_t index, bool animated);
    void ScrollToItemClamped(int32_t index, bool animated);
    void MovePanelTo(bool animated, DazazEngine::Vector2 clipOffset, DazazEngine::Vector3 localPosition);
    void SortByScrollAxis() { SortChildren(false); }
    void SortByName() { SortChildren(true); }
    void WrapContent();
    bool CacheScrollView();
    void LayOutChildren();
    void ReleaseListeners() { onItemBind = nullptr; }
    // The data index a child at p shows.
    int32_t DataIndexAt(DazazEngine::Vector3 p);

    // Slots the class adds, in order.
    static inline ro2ded::VirtualSlot<void()> StartWrapSlot;
    void StartWrap() { StartWrapSlot(this); }
    void WrapStartWrap();
    static inline ro2ded::VirtualSlot<void(UIPanel*)> OnPanelMovedSlot;
    void OnPanelMoved(UIPanel* p) { OnPanelMovedSlot(this, p); }
    void WrapOnPanelMoved(UIPanel*) { WrapContent(); }
    static inline ro2ded::VirtualSlot<void(DazazEngine::Transform*, int32_t)> UpdateItemSlot;
    void UpdateItem(DazazEngine::Transform* item, int32_t wrapIndex) { UpdateItemSlot(this, item, wrapIndex); }
    void WrapUpdateItem(DazazEngine::Transform* item, int32_t wrapIndex);

    static void DefineClass(ro2ded::ClassBuilder<UIRecyclingWrapContent>& c);

private:
    void SortChildren(bool byName);
};
