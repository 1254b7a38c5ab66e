#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "plugins/UIToolkit/UIAnchoredRect.h"

// The widget pivots, numbered from the top left, row by row.
enum class UIWidgetPivot : int32_t
{
    TopLeft = 0,
    Top = 1,
    TopRight = 2,
    Left = 3,
    Center = 4,
    Right = 5,
    BottomLeft = 6,
    Bottom = 7,
    BottomRight = 8,
};

void DefineClass(ro2ded::ClassBuilder<UIWidgetPivot>& c);

// A drawn rectangle of the UI: size in pixels and a depth that orders it
// among the widgets of its panel.
struct UIWidget : UIAnchoredRect
{
    typedef UIWidgetPivot Pivot;

    UIWidgetPivot pivot = UIWidgetPivot::Center;
    int32_t width = 100;
    int32_t height = 100;
    int32_t depth = 0;
    // Scratch array returned by get_localCorners; overwritten by each call.
    System::ArrayOf<DazazEngine::Vector3>* corners = nullptr;

    int32_t get_width() { return width; }
    void set_width(int32_t value) { width = value; }
    int32_t get_height() { return height; }
    void set_height(int32_t value) { height = value; }
    int32_t get_depth() { return depth; }
    void set_depth(int32_t value) { depth = value; }
    UIWidgetPivot get_pivot() { return pivot; }
    void set_pivot(UIWidgetPivot value) { pivot = value; }
    DazazEngine::Vector2 get_pivotOffset();
    // The four corners in the widget's own space: lower left, upper left,
    // upper right, lower right.
    System::ArrayOf<DazazEngine::Vector3>* get_localCorners();

    // Finds or creates the panel that draws this widget.
    static inline ro2ded::VirtualSlot<void()> CreatePanelSlot;
    void CreatePanel() { CreatePanelSlot(this); }
    void UIWidgetCreatePanel() {}
    // Places and sizes the widget on whole pixels.
    static inline ro2ded::VirtualSlot<void()> MakePixelPerfectSlot;
    void MakePixelPerfect() { MakePixelPerfectSlot(this); }
    void UIWidgetMakePixelPerfect() {}

    static void DefineClass(ro2ded::ClassBuilder<UIWidget>& c);
};
