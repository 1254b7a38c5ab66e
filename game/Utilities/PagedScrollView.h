/*
 * Declares a scroll view component that moves in whole pages. Page state sits in plain counters
 * beside the pointers to the scroll view and its grids, and the getters hand these fields out as
 * last stored, without recounting. The UI types held only by pointer are forward declared, so a
 * source that dereferences one has to include its header.
 */
#pragma once

#include <cstdint>

#include "game/Utilities/CallbackTypes.h"
#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UISprite.h"

struct UIAtlas;
struct UIGrid;
struct UIPageGrid;
struct UIScrollView;

// Turns a scroll view over a paged grid into pages: a drag snaps to whole
// pages, NextPage and PreviousPage move one, a row of indicator sprites
// shows the current page and a callback reports each page move.
struct PagedScrollView : DazazEngine::MonoBehaviour
{
    typedef System::Collections::Generic::List<UISprite*> SpriteList;

    static constexpr const char* kSelectedSprite = "page_dot_on";
    static constexpr const char* kNormalSprite = "page_dot_off";
    static constexpr const char* kIndicatorName = "PageIndicator";
    static constexpr int32_t kIndicatorDepth = 4;

    float springStrength = 8.0f;
    float pageThreshold = 0.0f;
    UIGrid* indicatorGrid = nullptr;
    UIAtlas* indicatorAtlas = nullptr;
    // Each instance makes its own strings from the constants, so changing a sprite name on one
    // view leaves the others alone.
    System::String* selectedSpriteName = System::String::New(kSelectedSprite);
    System::String* normalSpriteName = System::String::New(kNormalSprite);
    // Starts at 1 while pageCount starts at 0, so before the pages are counted the current page
    // lies above the count.
    int32_t currentPage = 1;
    int32_t pageCount = 0;
    int32_t itemsPerPage = 0;
    UIScrollView* scrollView = nullptr;
    DazazEngine::Vector3 startPanelPosition{};
    UIPageGrid* contentGrid = nullptr;
    DazazEngine::Transform* cachedTransform = nullptr;
    PageChangedCallback* onPageChanged = nullptr;
    DazazEngine::Vector2 dragStartOffset{};
    // Created with the object, unlike the pointers above, so before any indicator is built the
    // list is empty rather than null.
    SpriteList* indicators = ro2ded::New<SpriteList>();

    UIAtlas* get_indicatorAtlas() { return indicatorAtlas; }
    void set_indicatorAtlas(UIAtlas* value);
    int32_t get_currentPage() { return currentPage; }
    int32_t get_pageCount() { return pageCount; }
    int32_t get_itemsPerPage() { return itemsPerPage; }
    UIPageGrid* get_contentGrid() { return contentGrid; }
    void RefreshPageCount();
    void BuildIndicators();
    void NextPage();
    void PreviousPage();
    void GoToPage(int32_t page, bool animate);

    void Start();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void OnDragStarted();
    void OnDragFinished();

    static void DefineClass(ro2ded::ClassBuilder<PagedScrollView>& c);

private:
    void UpdateIndicators();
    void DisableSpring();
};
