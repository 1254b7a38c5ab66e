#include "plugins/UIToolkit/UIWidget.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

DazazEngine::Vector2 UIWidget::get_pivotOffset()
{
    return UIMath::PivotToOffset(mPivot);
}

void UIWidget::GetLocalCorners(DazazEngine::Vector3 corners[4])
{
    const DazazEngine::Vector2 offset = get_pivotOffset();
    const float x0 = -offset.x * static_cast<float>(mWidth);
    const float y0 = -offset.y * static_cast<float>(mHeight);
    const float x1 = x0 + static_cast<float>(mWidth);
    const float y1 = y0 + static_cast<float>(mHeight);
    corners[0] = DazazEngine::Vector3{x0, y0, 0.0f};
    corners[1] = DazazEngine::Vector3{x0, y1, 0.0f};
    corners[2] = DazazEngine::Vector3{x1, y1, 0.0f};
    corners[3] = DazazEngine::Vector3{x1, y0, 0.0f};
}

void UIWidget::DefineClass(ro2ded::ClassBuilder<UIWidget>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIWidget")
        .Parent<UIAnchoredRect>()
        .Field("mWidth", &UIWidget::mWidth, ro2ded::kFieldFamily)
        .Field("mHeight", &UIWidget::mHeight, ro2ded::kFieldFamily)
        .Field("mDepth", &UIWidget::mDepth, ro2ded::kFieldFamily)
        .Field("mPivot", &UIWidget::mPivot, ro2ded::kFieldFamily)
        .Method("get_width", &UIWidget::get_width)
        .Method("set_width", &UIWidget::set_width)
        .Method("get_height", &UIWidget::get_height)
        .Method("set_height", &UIWidget::set_height)
        .Method("get_depth", &UIWidget::get_depth)
        .Method("set_depth", &UIWidget::set_depth)
        .Method("get_pivot", &UIWidget::get_pivot)
        .Method("set_pivot", &UIWidget::set_pivot)
        .Method("get_pivotOffset", &UIWidget::get_pivotOffset)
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
