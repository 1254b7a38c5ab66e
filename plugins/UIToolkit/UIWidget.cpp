#include "plugins/UIToolkit/UIWidget.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

DazazEngine::Vector2 UIWidget::get_pivotOffset()
{
    return UIMath::PivotToOffset(pivot);
}

System::ArrayOf<DazazEngine::Vector3>* UIWidget::get_localCorners()
{
    if (corners == nullptr)
        corners = System::ArrayOf<DazazEngine::Vector3>::New(4);
    const DazazEngine::Vector2 offset = get_pivotOffset();
    const float x0 = -offset.x * static_cast<float>(width);
    const float y0 = -offset.y * static_cast<float>(height);
    const float x1 = x0 + static_cast<float>(width);
    const float y1 = y0 + static_cast<float>(height);
    DazazEngine::Vector3* c = corners->Data();
    c[0] = DazazEngine::Vector3{x0, y0, 0.0f};
    c[1] = DazazEngine::Vector3{x0, y1, 0.0f};
    c[2] = DazazEngine::Vector3{x1, y1, 0.0f};
    c[3] = DazazEngine::Vector3{x1, y0, 0.0f};
    return corners;
}

void UIWidget::DefineClass(ro2ded::ClassBuilder<UIWidget>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIWidget")
        .Parent<UIAnchoredRect>()
        .Field("pivot", &UIWidget::pivot, ro2ded::kFieldFamily)
        .Field("width", &UIWidget::width, ro2ded::kFieldFamily)
        .Field("height", &UIWidget::height, ro2ded::kFieldFamily)
        .Field("depth", &UIWidget::depth, ro2ded::kFieldFamily)
        .Field("corners", &UIWidget::corners, ro2ded::kFieldPrivate)
        .Method("get_width", &UIWidget::get_width)
        .Method("set_width", &UIWidget::set_width)
        .Method("get_height", &UIWidget::get_height)
        .Method("set_height", &UIWidget::set_height)
        .Method("get_depth", &UIWidget::get_depth)
        .Method("set_depth", &UIWidget::set_depth)
        .Method("get_pivot", &UIWidget::get_pivot)
        .Method("set_pivot", &UIWidget::set_pivot)
        .Method("get_pivotOffset", &UIWidget::get_pivotOffset)
        .Method("get_localCorners", &UIWidget::get_localCorners)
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
