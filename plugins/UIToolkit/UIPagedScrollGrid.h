#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/UIToolkit/UIRecycleGrid.h"

// The recycling grid in pages of columnsPerPage x rowsPerPage, side by side
// along the scroll axis with a gap between them: the view snaps to whole
// pages and onPageChanged reports the page shown.
struct UIPagedScrollGrid : UIRecycleGrid
{
    struct PageChangedCallback : ro2ded::DelegateType<PageChangedCallback, void(int32_t)>
    {
        static void DefineClass(ro2ded::ClassBuilder<PageChangedCallback>& c);
    };
    static constexpr float kFlipFactor = 0.7f;

    int32_t columnsPerPage = 5;
    int32_t rowsPerPage = 5;
    int32_t pageCount = 1;
    int32_t mItemsPerPage = 0;
    int32_t layoutRowLength = 0;
    int32_t pageGap = 10;
    DazazEngine::Vector3 pageStep{};
    float flipThreshold = 0.0f;
    DazazEngine::Vector2 pageTarget{0.0f, 0.0f};
    int32_t currentPage = 0;
    int32_t targetPage = 0;
    PageChangedCallback* onPageChanged = nullptr;

    int32_t get_itemsPerPage() { return rowsPerPage * columnsPerPage; }
    // Quotient of value by divisor as DivideWhole gives it, the remainder
    // (value - quotient x divisor) in remainder.
    static int32_t DivideWithRemainder(int32_t value, int32_t divisor, int32_t& remainder);

    void PagedStart();
    void GoToPage(int32_t page, bool animate);
    void JumpToPage(int32_t page, bool move, bool animate);

    void PagedBeforeLayout(int32_t count, int32_t startIndex);
    void PagedAfterLayout(int32_t count, int32_t startIndex);
    void PagedClear();
    float PagedComputeVisibleLines(float x);
    DazazEngine::Vector3 PagedCellPosition(int32_t column, int32_t row);
    DazazEngine::Vector3 PagedContentSize();
    void PagedOnPanelClipMoved(UIPanel* p);
    float PagedLinePosition(int32_t line);
    int32_t PagedDataToLayout(int32_t index);
    int32_t PagedLayoutToData(int32_t index);

    static void DefineClass(ro2ded::ClassBuilder<UIPagedScrollGrid>& c);
};
