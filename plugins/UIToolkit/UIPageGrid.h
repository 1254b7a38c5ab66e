#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/UIToolkit/UIGrid.h"
#include "plugins/UIToolkit/UIWidget.h"

struct UIPanel;

// The paged sibling of the grid: the active children fill fixed cells of
// pages of rowsPerPage x columnsPerRow, the pages side by side to the right
// or stacked downward. Lays out at start and when asked, disabled between.
struct UIPageGrid : UIGridLayout<UIPageGrid, DazazEngine::MonoBehaviour>
{
    static constexpr bool kMarksLegacySortDirty = true;
    struct RepositionCallback : ro2ded::DelegateType<RepositionCallback, void()>
    {
        static void DefineClass(ro2ded::ClassBuilder<RepositionCallback>& c);
    };

    int32_t pageDirection = 0;
    int32_t sortMode = UIGrid::kSortNone;
    UIWidgetPivot pivot = UIWidgetPivot::TopLeft;
    int32_t rowsPerPage = 1;
    int32_t columnsPerRow = 1;
    float cellWidth = 200.0f;
    float cellHeight = 200.0f;
    float pageSpacing = 0.0f;
    bool springToPlace = false;
    bool constrainToPanel = false;
    RepositionCallback* onReposition = nullptr;
    UIGrid::TransformComparison* customComparison = nullptr;
    bool mLegacySorted = false;
    bool mRepositionPending = false;
    UIPanel* mPanel = nullptr;
    bool mInitialized = false;
    int32_t childCount = 0;

    // The built-in orderings, shared with the grid.
    static int32_t SortByName(DazazEngine::Transform* a, DazazEngine::Transform* b) { return UIGrid::SortByName(a, b); }
    static int32_t SortHorizontal(DazazEngine::Transform* a, DazazEngine::Transform* b)
    {
        return UIGrid::SortHorizontal(a, b);
    }
    static int32_t SortVertical(DazazEngine::Transform* a, DazazEngine::Transform* b)
    {
        return UIGrid::SortVertical(a, b);
    }
    TransformList* GetChildList();
    void OnValidate();

    // Slots the class adds, in order.
    static inline ro2ded::VirtualSlot<void()> InitSlot;
    void Init() { InitSlot(this); }
    static inline ro2ded::VirtualSlot<void()> StartSlot;
    void Start() { StartSlot(this); }
    static inline ro2ded::VirtualSlot<void()> UpdateSlot;
    void Update() { UpdateSlot(this); }
    static inline ro2ded::VirtualSlot<void(TransformList*)> SortSlot;
    void Sort(TransformList* list) { SortSlot(this, list); }
    void PageSort(TransformList*) {}
    static inline ro2ded::VirtualSlot<void()> RepositionSlot;
    void Reposition() { RepositionSlot(this); }
    static inline ro2ded::VirtualSlot<void(TransformList*)> ResetPositionSlot;
    void ResetPosition(TransformList* list) { ResetPositionSlot(this, list); }
    void PageResetPosition(TransformList* list);

    static void DefineClass(ro2ded::ClassBuilder<UIPageGrid>& c);
};
