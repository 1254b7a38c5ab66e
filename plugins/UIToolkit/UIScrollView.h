#pragma once

#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassOf.h"
#include "plugins/UIToolkit/GrowableList.h"

struct UIPanel;

// A panel's scrolled view: it moves the panel's clip offset and its bars
// follow. Scroll views being dragged are listed in activeViews.
struct UIScrollView : DazazEngine::MonoBehaviour
{
    UIPanel* panel = nullptr;
    bool isDragging = false;

    static inline GrowableList<UIScrollView*>* activeViews = nullptr;
    static GrowableList<UIScrollView*>* ActiveViews();

    // Moves the content to the bars' values.
    static inline ro2ded::VirtualSlot<void()> ApplyBarValuesSlot;
    void ApplyBarValues() { ApplyBarValuesSlot(this); }
    void ScrollViewApplyBarValues() {}
    // Brings the bars in line with the content.
    static inline ro2ded::VirtualSlot<void(bool)> RefreshBarsSlot;
    void RefreshBars(bool force) { RefreshBarsSlot(this, force); }
    void ScrollViewRefreshBars(bool) {}

    static void DefineClass(ro2ded::ClassBuilder<UIScrollView>& c);
};
