#include "plugins/UIToolkit/UIWidget.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

void UIWidget::DefineClass(ro2ded::ClassBuilder<UIWidget>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIWidget")
        .Parent<UIAnchoredRect>()
        .Field("mWidth", &UIWidget::mWidth, ro2ded::kFieldFamily)
        .Field("mHeight", &UIWidget::mHeight, ro2ded::kFieldFamily)
        .Field("mDepth", &UIWidget::mDepth, ro2ded::kFieldFamily)
        .Method("get_width", &UIWidget::get_width)
        .Method("set_width", &UIWidget::set_width)
        .Method("get_height", &UIWidget::get_height)
        .Method("set_height", &UIWidget::set_height)
        .Method("get_depth", &UIWidget::get_depth)
        .Method("set_depth", &UIWidget::set_depth)
        .Virtual("CreatePanel", CreatePanelSlot, &UIWidget::UIWidgetCreatePanel)
        .Virtual("MakePixelPerfect", MakePixelPerfectSlot, &UIWidget::UIWidgetMakePixelPerfect);
}

void DefineClass(ro2ded::ClassBuilder<UIWidgetPivot>& c)
{
    static const char* const kNames[] = {"TopLeft", "Top",        "TopRight", "Left",       "Center",
                                         "Right",   "BottomLeft", "Bottom",   "BottomRight"};
    c.NestedIn<UIWidget>("Pivot");
    for (int32_t i = 0; i < 9; ++i)
        c.Value(kNames[i], static_cast<UIWidgetPivot>(i));
}
