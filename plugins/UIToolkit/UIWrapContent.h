#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/UIToolkit/UIGrid.h"

struct UIPanel;
struct UIScrollView;

// A few children under a scroll view serve a long or endless list: laid out
// at equal spacing, a child that scrolls more than half the list length out
// of view jumps to the other end and is told its new place; children far
// outside the view may be deactivated.
struct UIWrapContent : DazazEngine::MonoBehaviour
{
    typedef UIGrid::TransformList TransformList;
    struct ItemInitializer : ro2ded::DelegateType<ItemInitializer, void(DazazEngine::GameObject*, int32_t, int32_t)>
    {
        static void DefineClass(ro2ded::ClassBuilder<ItemInitializer>& c);
    };

    int32_t itemSize = 100;
    bool cullContent = true;
    int32_t minIndex = 0;
    int32_t maxIndex = 0;
    bool hideInactive = false;
    ItemInitializer* onInitializeItem = nullptr;
    DazazEngine::Transform* cachedTransform = nullptr;
    UIPanel* panel = nullptr;
    UIScrollView* scrollView = nullptr;
    bool horizontal = false;
    bool firstTime = true;
    TransformList* children = ro2ded::New<TransformList>();

    bool CacheScrollView();
    void OnValidate();
    void ReleaseListeners() { onInitializeItem = nullptr; }

    // Slots the class adds, in order.
    static inline ro2ded::VirtualSlot<void()> StartSlot;
    void Start() { StartSlot(this); }
    void WrapStart();
    static inline ro2ded::VirtualSlot<void(UIPanel*)> OnMoveSlot;
    void OnMove(UIPanel* p) { OnMoveSlot(this, p); }
    void WrapOnMove(UIPanel*) { WrapContent(); }
    static inline ro2ded::VirtualSlot<void()> SortBasedOnScrollMovementSlot;
    void SortBasedOnScrollMovement() { SortBasedOnScrollMovementSlot(this); }
    void WrapSortBasedOnScrollMovement() { SortChildren(false); }
    static inline ro2ded::VirtualSlot<void()> SortAlphabeticallySlot;
    void SortAlphabetically() { SortAlphabeticallySlot(this); }
    void WrapSortAlphabetically() { SortChildren(true); }
    static inline ro2ded::VirtualSlot<void()> ResetChildPositionsSlot;
    void ResetChildPositions() { ResetChildPositionsSlot(this); }
    void WrapResetChildPositions();
    static inline ro2ded::VirtualSlot<void()> WrapContentSlot;
    void WrapContent() { WrapContentSlot(this); }
    void WrapWrapContent();
    static inline ro2ded::VirtualSlot<void(DazazEngine::Transform*, int32_t)> UpdateItemSlot;
    void UpdateItem(DazazEngine::Transform* item, int32_t index) { UpdateItemSlot(this, item, index); }
    void WrapUpdateItem(DazazEngine::Transform* item, int32_t index);

    static void DefineClass(ro2ded::ClassBuilder<UIWrapContent>& c);

private:
    void SortChildren(bool byName);
};
