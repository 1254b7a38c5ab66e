#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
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

    int32_t mWidth = 100;
    int32_t mHeight = 100;
    int32_t mDepth = 0;
    UIWidgetPivot mPivot = UIWidgetPivot::Center;

    int32_t get_width() { return mWidth; }
    void set_width(int32_t value) { mWidth = value; }
    int32_t get_height() { return mHeight; }
    void set_height(int32_t value) { mHeight = value; }
    int32_t get_depth() { return mDepth; }
    void set_depth(int32_t value) { mDepth = value; }
    UIWidgetPivot get_pivot() { return mPivot; }
    void set_pivot(UIWidgetPivot value) { mPivot = value; }
    DazazEngine::Vector2 get_pivotOffset();
    // The four corners in the widget's own space: bottom left, top left,
    // top right, bottom right.
    void GetLocalCorners(DazazEngine::Vector3 corners[4]);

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
