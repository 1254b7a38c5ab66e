#pragma once

#include <cstdint>
#include <vector>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/UIToolkit/UIGrid.h"

struct UIPanel;
struct UIScrollView;
struct UIWidget;

// Shows a long list of data items in a clipped scroll view with only the
// cells that fit in view plus extraLines: as the panel's clip offset moves
// past a line, the line at the far end moves to the near end and is filled
// with the next items through onFillItem. Its layout and index rules are
// virtual, for paged and other subclasses.
struct UIRecycleGrid : DazazEngine::MonoBehaviour
{
    typedef UIGrid::TransformList TransformList;
    struct FillItemCallback : ro2ded::DelegateType<FillItemCallback, void(int32_t, int32_t)>
    {
        static void DefineClass(ro2ded::ClassBuilder<FillItemCallback>& c);
    };
    static constexpr float kSpringStrength = 10.0f;

    int32_t extraLines = 1;
    float visibleMargin = 0.5f;
    int32_t lineCount = 1;
    int32_t itemWidth = 100;
    int32_t itemHeight = 100;
    int32_t itemCount = -1;
    bool alignLastPage = true;
    FillItemCallback* onFillItem = nullptr;
    TransformList* cells = ro2ded::New<TransformList>();
    DazazEngine::Transform* content = nullptr;
    UIScrollView* scrollView = nullptr;
    UIPanel* panel = nullptr;
    UIWidget* background = nullptr;
    int32_t movement = 0;
    DazazEngine::Vector2 visibleSize{0.0f, 0.0f};
    int32_t visibleLines = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t head = 0;
    int32_t tail = 0;
    int32_t firstIndex = 0;
    int32_t lastIndex = 0;
    float firstEdge = 0.0f;
    float lastEdge = 0.0f;
    DazazEngine::Vector3 origin{};
    DazazEngine::Vector3 jumpTarget{};
    DazazEngine::Vector2 springTarget{0.0f, 0.0f};
    float shiftThreshold = 0.0f;
    DazazEngine::Vector2 lastClipOffset{0.0f, 0.0f};
    int32_t cellCount = 0;

    // Whole times |d| fits into |v|, negative when the signs differ; 0 for
    // d = 0.
    static int32_t DivideWhole(int32_t value, int32_t divisor);
    static int32_t DivideUp(int32_t value, int32_t divisor);

    void add_onFillItem(FillItemCallback* value) { onFillItem = ro2ded::Combine(onFillItem, value); }
    void remove_onFillItem(FillItemCallback* value) { onFillItem = ro2ded::Remove(onFillItem, value); }
    bool get_isHorizontal() const { return movement == 0; }
    int32_t get_ringLines() const { return visibleLines + extraLines; }

    void Start();
    // The scroll view above, its panel, the view size and the axis; false
    // (and an error) when either is missing.
    bool FindScrollView();
    int32_t Init(int32_t count, int32_t startIndex, bool spring);
    void Setup(FillItemCallback* callback, UIWidget* backgroundWidget);
    void JumpToIndex(int32_t index, bool spring);
    void RefreshCells(int32_t mode, int32_t index);
    bool IsIndexVisible(int32_t dataIndex);
    int32_t FindCell(int32_t dataIndex);
    int32_t FindFirstVisible();
    void ReleaseAll();
    // The layout index a cell shows, from the ring's head and first index.
    int32_t CellLayoutIndex(int32_t cellIndex);

    // Slots the class adds, in order.
    static inline ro2ded::VirtualSlot<void(int32_t, int32_t)> BeforeLayoutSlot;
    void BeforeLayout(int32_t count, int32_t startIndex) { BeforeLayoutSlot(this, count, startIndex); }
    void GridBeforeLayout(int32_t, int32_t) {}
    static inline ro2ded::VirtualSlot<void(int32_t, int32_t)> AfterLayoutSlot;
    void AfterLayout(int32_t count, int32_t startIndex) { AfterLayoutSlot(this, count, startIndex); }
    void GridAfterLayout(int32_t, int32_t) {}
    static inline ro2ded::VirtualSlot<void()> ClearSlot;
    void Clear() { ClearSlot(this); }
    void GridClear() {}
    static inline ro2ded::VirtualSlot<float(float)> ComputeVisibleLinesSlot;
    float ComputeVisibleLines(float x) { return ComputeVisibleLinesSlot(this, x); }
    float GridComputeVisibleLines(float x);
    static inline ro2ded::VirtualSlot<DazazEngine::Vector3(int32_t, int32_t)> CellPositionSlot;
    DazazEngine::Vector3 CellPosition(int32_t column, int32_t row) { return CellPositionSlot(this, column, row); }
    DazazEngine::Vector3 GridCellPosition(int32_t column, int32_t row);
    static inline ro2ded::VirtualSlot<DazazEngine::Vector3()> ContentSizeSlot;
    DazazEngine::Vector3 ContentSize() { return ContentSizeSlot(this); }
    DazazEngine::Vector3 GridContentSize();
    static inline ro2ded::VirtualSlot<void(int32_t, int32_t)> UpdateCellSlot;
    void UpdateCell(int32_t cellIndex, int32_t dataIndex) { UpdateCellSlot(this, cellIndex, dataIndex); }
    void GridUpdateCell(int32_t cellIndex, int32_t dataIndex);
    static inline ro2ded::VirtualSlot<void(UIPanel*)> OnPanelClipMovedSlot;
    void OnPanelClipMoved(UIPanel* p) { OnPanelClipMovedSlot(this, p); }
    void GridOnPanelClipMoved(UIPanel* p);
    static inline ro2ded::VirtualSlot<float(int32_t)> LinePositionSlot;
    float LinePosition(int32_t line) { return LinePositionSlot(this, line); }
    float GridLinePosition(int32_t line);
    static inline ro2ded::VirtualSlot<int32_t(int32_t)> DataToLayoutSlot;
    int32_t DataToLayout(int32_t index) { return DataToLayoutSlot(this, index); }
    int32_t GridDataToLayout(int32_t index) { return index; }
    static inline ro2ded::VirtualSlot<int32_t(int32_t)> LayoutToDataSlot;
    int32_t LayoutToData(int32_t index) { return LayoutToDataSlot(this, index); }
    int32_t GridLayoutToData(int32_t index) { return index; }

    // Steps for subclasses: the shown lines and the ring one line back or on.
    void StepIndicesBack();
    void StepIndicesForward();
    void StepRingBack();
    void StepRingForward();

    static void DefineClass(ro2ded::ClassBuilder<UIRecycleGrid>& c);

protected:
    void Reset();
    void ApplyBackground();
    void CollectCells();
    void ComputeEdges();
    DazazEngine::Vector3 LayoutPosition(int32_t layoutIndex);
    void Subscribe();
    // Cells to refill after a shift, as (cell, layout index), in order.
    typedef std::vector<std::pair<int32_t, int32_t>> PairList;
    void ShiftUp(float t, PairList& pairs);
    void ShiftDown(float t, PairList& pairs);
    void ShiftLeft(float t, PairList& pairs);
    void ShiftRight(float t, PairList& pairs);
    void PlacePairs(const PairList& pairs);
    void Reserve(PairList& pairs);
};
