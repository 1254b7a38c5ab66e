/*
 * Declares a managed component driven by callbacks: the game supplies delegates that make and take
 * back GameObjects, and further delegates report scroll and layout events to it. Four nested
 * delegate types serve the seven callback fields, and the methods fall into a measuring and layout
 * group and a filling, scrolling and recycling group. Both groups work on the same fields, such as
 * the cached transforms, the view bounds and the item count. State is public so that it can be
 * reached by member pointer, while Attach, Detach and NameAfter are kept private.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Delegate.h"

// Forward declarations suffice because the header holds these types by pointer alone. Code that
// dereferences one must include its full header.
struct UIPanel;
struct UIScrollView;
struct SpringPanel;

// A vertical list under a scroll view that holds no more item objects than
// the view needs: the game's provider hands out an item per data index, the
// list names it after the index, stacks the items by their measured heights,
// adds items at the edge the content scrolls towards and hands items that
// left the view back to the game's release callback.
struct UIRefillingList : DazazEngine::MonoBehaviour
{
    // The struct passes itself to DelegateType, so delegates with equal signatures would still be
    // distinct types.
    struct ItemProvider : ro2ded::DelegateType<ItemProvider, DazazEngine::GameObject*(int32_t)>
    {
        static void DefineClass(ro2ded::ClassBuilder<ItemProvider>& c);
    };
    struct ItemRelease : ro2ded::DelegateType<ItemRelease, void(DazazEngine::GameObject*)>
    {
        static void DefineClass(ro2ded::ClassBuilder<ItemRelease>& c);
    };
    // The one signature without arguments or result; the end, top, layout and scroll reset
    // callbacks share it.
    struct Notification : ro2ded::DelegateType<Notification, void()>
    {
        static void DefineClass(ro2ded::ClassBuilder<Notification>& c);
    };
    struct ScrolledAwayCallback : ro2ded::DelegateType<ScrolledAwayCallback, void(bool)>
    {
        static void DefineClass(ro2ded::ClassBuilder<ScrolledAwayCallback>& c);
    };
    // These limits are compile-time constants, shared by all lists and not adjustable per
    // instance.
    static constexpr int32_t kMaxFillItems = 10;
    static constexpr int32_t kMaxFillPasses = 10;

    // The callbacks start out null and are assigned from outside, so test them before invoking.
    ItemProvider* itemProvider = nullptr;
    ItemRelease* itemRelease = nullptr;
    Notification* onReachedEnd = nullptr;
    Notification* onReachedTop = nullptr;
    ScrolledAwayCallback* onScrolledAway = nullptr;
    Notification* onLayoutDone = nullptr;
    Notification* onScrollReset = nullptr;
    UIScrollView* mScrollView = nullptr;
    int32_t scrollMovement = 0;
    UIPanel* mPanel = nullptr;
    DazazEngine::Transform* cachedTransform = nullptr;
    DazazEngine::Transform* scrollViewTransform = nullptr;
    SpringPanel* springPanel = nullptr;
    DazazEngine::Bounds viewBounds{};
    DazazEngine::Vector2 viewSize{0.0f, 0.0f};
    DazazEngine::Vector3 boundsMax{};
    DazazEngine::Vector3 boundsMin{};
    DazazEngine::Vector3 lastBottomAddAt{};
    DazazEngine::Vector3 lastTopAddAt{};
    // A new list counts as released, not busy and not initialised.
    bool isReleased = true;
    bool isBusy = false;
    bool mIsInitialized = false;
    int32_t mItemCount = 0;
    // Starts at -1 because 0 is a real data index and could not mean that no start is pending.
    int32_t pendingStartIndex = -1;
    DazazEngine::Vector3 restPosition{};
    int32_t mScrollAwayThreshold = 10;
    bool forceSpring = false;
    int32_t mItemSpacing = 0;

    UIScrollView* get_scrollView() { return mScrollView; }
    UIPanel* get_panel() { return mPanel; }
    bool get_isInitialized() { return mIsInitialized; }
    void set_isInitialized(bool value) { mIsInitialized = value; }
    int32_t get_itemCount() { return mItemCount; }
    int32_t get_scrollAwayThreshold() { return mScrollAwayThreshold; }
    // Stored as given, negative values included, unlike the spacing below.
    void set_scrollAwayThreshold(int32_t value) { mScrollAwayThreshold = value; }
    int32_t get_itemSpacing() { return mItemSpacing; }
    // Negative spacing becomes 0, so 12 stays 12 and -5 gives 0. Writing mItemSpacing directly
    // bypasses this clamp.
    void set_itemSpacing(int32_t value) { mItemSpacing = value > 0 ? value : 0; }

    // Measuring and layout.
    static DazazEngine::Bounds MeasureRelative(DazazEngine::Transform* relativeTo, DazazEngine::Transform* content,
                                               bool considerInactive, bool descendIntoWidgets);
    static DazazEngine::Bounds MeasureSelf(DazazEngine::Transform* t);
    static DazazEngine::Bounds MeasureSelfInactive(DazazEngine::Transform* t, bool considerInactive);
    // The data index an item's name holds; false when it holds none.
    static bool IndexOf(DazazEngine::Transform* item, int32_t& index);
    bool FindGaps(float& bottomGap, float& topGap);
    void LayOutItems(bool keepAnchor, bool downward);
    void ReleaseAllItems();
    // Drops its argument to give the release a void(bool) signature; true and false act the same.
    void ReleaseAllItemsIgnoring(bool) { ReleaseAllItems(); }
    void FillFrom(int32_t startIndex);
    void ResetScrollPosition();
    void ResetLayout();
    void NotifyScrolledAway();

    // Filling, scrolling and recycling.
    void Initialize(int32_t count);
    void SetItemCount(int32_t count);
    void StartAtIndex(int32_t index);
    void Refill(int32_t count);
    void LayOutAndFill(bool keepAnchor);
    void FillGaps(bool downward);
    // The argument is not passed on: calling this with false still runs FillGaps(true).
    void FillGapsIgnoring(bool) { FillGaps(true); }
    void FillRemainingSpace();
    bool AddItemAtEdge(bool atTop);
    void ReleaseOffscreenItems();
    void OnPanelClipMoved(UIPanel* p);
    void HandleDragStart();
    void HandleDragEnd();
    void HandleMomentumStep();
    void HandleSpringFinished();

    static void DefineClass(ro2ded::ClassBuilder<UIRefillingList>& c);

private:
    void Attach();
    void Detach();
    void NameAfter(DazazEngine::GameObject* go, int32_t index);
};
