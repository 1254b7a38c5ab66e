#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/UIToolkit/UIGrid.h"
#include "plugins/UIToolkit/UIWidget.h"

struct UIPanel;

enum class UITableDirection : int32_t
{
    Down = 0,
    Up = 1,
};
void DefineClass(ro2ded::ClassBuilder<UITableDirection>& c);

enum class UITableSorting : int32_t
{
    None = 0,
    Alphabetic = 1,
    Horizontal = 2,
    Vertical = 3,
    Custom = 4,
};
void DefineClass(ro2ded::ClassBuilder<UITableSorting>& c);

// Arranges the children in rows and columns sized to the children's own
// widget bounds (each column as wide as its widest cell, each row as tall as
// its tallest), aligned in their cells by one pivot and shifted as a whole
// by another. Lays out at start and when asked, disabled in between.
struct UITable : DazazEngine::MonoBehaviour
{
    typedef UITableDirection Direction;
    typedef UITableSorting Sorting;
    typedef UIGrid::TransformList TransformList;
    struct RepositionCallback : ro2ded::DelegateType<RepositionCallback, void()>
    {
        static void DefineClass(ro2ded::ClassBuilder<RepositionCallback>& c);
    };

    int32_t columns = 0;
    Direction direction = Direction::Down;
    Sorting sorting = Sorting::None;
    UIWidgetPivot pivot = UIWidgetPivot::TopLeft;
    UIWidgetPivot cellAlignment = UIWidgetPivot::TopLeft;
    bool hideInactive = true;
    bool keepWithinPanel = false;
    DazazEngine::Vector2 cellPadding{0.0f, 0.0f};
    RepositionCallback* onReposition = nullptr;
    UIGrid::TransformComparison* onCustomSort = nullptr;
    UIPanel* panel = nullptr;
    bool initDone = false;
    bool repositionPending = false;

    void set_repositionNow(bool value);
    // What tweens and dropped items call: the same as repositionNow.
    void RequestReposition(bool value) { set_repositionNow(value); }
    TransformList* GetChildList();
    // For components that resize an item of a table: asks the table above go
    // (found once into cached) to lay out again; with no table there, turns
    // enabled off for good so that the search is not repeated.
    static void RepositionAbove(DazazEngine::GameObject* go, UITable*& cached, bool& enabled);
    void ReleaseListeners() { onReposition = nullptr; }
    void OnValidate();

    // Slots the class adds, in order.
    static inline ro2ded::VirtualSlot<void(TransformList*)> SortSlot;
    void Sort(TransformList* list) { SortSlot(this, list); }
    void TableSort(TransformList* list);
    static inline ro2ded::VirtualSlot<void()> StartSlot;
    void Start() { StartSlot(this); }
    void TableStart();
    static inline ro2ded::VirtualSlot<void()> InitSlot;
    void Init() { InitSlot(this); }
    void TableInit();
    static inline ro2ded::VirtualSlot<void()> LateUpdateSlot;
    void LateUpdate() { LateUpdateSlot(this); }
    void TableLateUpdate();
    static inline ro2ded::VirtualSlot<void()> RepositionSlot;
    void Reposition() { RepositionSlot(this); }
    void TableReposition();

    static void DefineClass(ro2ded::ClassBuilder<UITable>& c);

private:
    void LayOut(TransformList* children);
};
