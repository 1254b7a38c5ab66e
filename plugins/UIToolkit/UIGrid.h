#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/UIToolkit/UIGridLayout.h"
#include "plugins/UIToolkit/UIWidget.h"

struct UIPanel;

// Places the children of its object in fixed-size cells, a row (or column)
// of at most maxPerLine cells after another, optionally sorted or springing
// into place, then shifts the block so that its pivot sits at the origin.
// Lays out at start and when asked, and is disabled in between.
struct UIGrid : UIGridLayout<UIGrid, UIWidgetContainer>
{
    static constexpr bool kMarksLegacySortDirty = false;
    typedef System::Comparison<DazazEngine::Transform*> TransformComparison;
    struct RepositionCallback : ro2ded::DelegateType<RepositionCallback, void()>
    {
        static void DefineClass(ro2ded::ClassBuilder<RepositionCallback>& c);
    };

    static constexpr int32_t kHorizontal = 0;
    static constexpr int32_t kVertical = 1;
    static constexpr int32_t kCellSnap = 2;
    static constexpr int32_t kSortNone = 0;
    static constexpr int32_t kSortByName = 1;
    static constexpr int32_t kSortHorizontal = 2;
    static constexpr int32_t kSortVertical = 3;
    static constexpr float kSpringStrength = 15.0f;

    int32_t arrangement = kHorizontal;
    int32_t sortMode = kSortNone;
    UIWidgetPivot pivot = UIWidgetPivot::TopLeft;
    int32_t maxPerLine = 0;
    float cellWidth = 200.0f;
    float cellHeight = 200.0f;
    bool springToPlace = false;
    bool hideInactive = false;
    bool constrainToPanel = false;
    RepositionCallback* onReposition = nullptr;
    TransformComparison* customComparison = nullptr;
    bool mLegacySorted = false;
    bool mRepositionPending = false;
    UIPanel* mPanel = nullptr;
    bool mInitialized = false;

    // The built-in orderings, made once and shared by every layout that
    // sorts the way the grid does.
    static inline TransformComparison* byName = nullptr;
    static inline TransformComparison* byHorizontal = nullptr;
    static inline TransformComparison* byVertical = nullptr;
    static int32_t SortByName(DazazEngine::Transform* a, DazazEngine::Transform* b);
    static int32_t SortHorizontal(DazazEngine::Transform* a, DazazEngine::Transform* b);
    static int32_t SortVertical(DazazEngine::Transform* a, DazazEngine::Transform* b);
    static TransformComparison* ByName();
    static TransformComparison* ByHorizontal();
    static TransformComparison* ByVertical();
    static void ForgetStatics();
    // Float order in which NaN comes before every number.
    static int32_t CompareFloats(float a, float b);
    // Shifts every child by (-fx, -fy); a child with a spring has its
    // target shifted instead.
    static void ShiftChildren(DazazEngine::Transform* t, float fx, float fy);
    // Moves t to target, through a spring when asked and far enough away.
    // springEvenWhenThere: a spring starts even for a child already at its
    // place (the page grid's rule); the grid leaves such a child alone.
    static void PlaceChild(DazazEngine::Transform* t, DazazEngine::Vector3 target, bool spring,
                           bool springEvenWhenThere = false);
    // Keeps t inside the panel and refreshes the panel's scroll bars.
    static void ConstrainIn(UIPanel* panel, DazazEngine::Transform* t);

    TransformList* GetChildList();
    TransformList* GetOrderedChildren() { return GetChildList(); }

    // Slots the class adds, in order.
    static inline ro2ded::VirtualSlot<void()> InitSlot;
    void Init() { InitSlot(this); }
    static inline ro2ded::VirtualSlot<void(TransformList*)> SortSlot;
    void Sort(TransformList* list) { SortSlot(this, list); }
    void GridSort(TransformList*) {}
    static inline ro2ded::VirtualSlot<void()> RepositionSlot;
    void Reposition() { RepositionSlot(this); }
    static inline ro2ded::VirtualSlot<void(TransformList*)> ResetPositionSlot;
    void ResetPosition(TransformList* list) { ResetPositionSlot(this, list); }
    void GridResetPosition(TransformList* list);

    void Start() { LayoutStart(); }
    void Update() { LayoutUpdate(); }
    void OnValidate();

    static void DefineClass(ro2ded::ClassBuilder<UIGrid>& c);
};
