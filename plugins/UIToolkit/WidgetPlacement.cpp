/*
 * Sets the pivot and local position of the widget on this object from the shared mode, once at
 * Start and again whenever Apply is called. Changing the mode alone moves nothing.
 */
#include "plugins/UIToolkit/WidgetPlacement.h"

#include "managed/engine/Screen.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::Vector3;

void WidgetPlacement::Apply()
{
    const int32_t mode = placementMode;
    if (mode != kCentred && mode != kTopLeft)
        return;
    UIWidget* widget = GetComponent<UIWidget>();
    if (!DazazEngine::Object::ObjectToBool(widget))
        return;
    // The pivot goes first: its own position correction is then overwritten.
    if (mode == kCentred)
    {
        widget->set_pivot(UIWidgetPivot::Center);
        get_transform()->TransformSetLocalPosition(Vector3{0.0f, 120.0f, 0.0f});
        return;
    }
    // Scales the pixel counts below; the margin of 10 is added after scaling, so it stays the same
    // at each adjustment.
    const float a = UIRoot::GetPixelSizeAdjustmentOf(get_gameObject());
    const int32_t w = DazazEngine::Screen::get_width();
    const int32_t h = DazazEngine::Screen::get_height();
    // Integer halves drop the odd pixel. At 1280x720 with an adjustment of 0.5, x is -320 + 10 =
    // -310 and y is 180 - 10 = 170.
    const float x = a * static_cast<float>(-w / 2) + 10.0f;
    const float y = a * static_cast<float>(h / 2) - 10.0f;
    widget->set_pivot(UIWidgetPivot::TopLeft);
    get_transform()->TransformSetLocalPosition(Vector3{x, y, 0.0f});
}

void WidgetPlacement::DefineClass(ro2ded::ClassBuilder<WidgetPlacement>& c)
{
    c.Name(uitoolkit::kAssembly, "", "WidgetPlacement")
        .Parent<DazazEngine::MonoBehaviour>()
        .StaticField("placementMode", &WidgetPlacement::placementMode)
        .Method("Start", &WidgetPlacement::Start)
        .Method("Apply", &WidgetPlacement::Apply)
        .Method("Refresh", &WidgetPlacement::Refresh);
}
