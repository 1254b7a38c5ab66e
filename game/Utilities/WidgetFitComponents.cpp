/*
 * Applies fixed settings to the widget, and for alpha also the panel, on a component's own object.
 * Each Start looks the widget up and applies the settings at once; the setters and the offset fit
 * keep the pointer so that Apply can run again, while the other screen fits look it up per call.
 * Screen fits turn screen pixels into virtual pixels with the UI root's factor and then add the
 * margin. The offset fit also records a starting position and height, which Init must capture
 * before Apply has changed them.
 */
#include "game/Utilities/WidgetFitComponents.h"

#include <cmath>

#include "managed/engine/Mathf.h"
#include "managed/engine/Screen.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UIWidget.h"

namespace widget_fit_components
{
constexpr float kMargin = 10.0f;

// Uses the engine's own object test, not a plain pointer check, because a destroyed object can
// still have a non-null wrapper.
bool Alive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}

// Gives the factor from screen pixels to virtual pixels for the root above this object: at 0.5 a
// screen 1440 pixels high counts as 720.
float Adjustment(DazazEngine::GameObject* go)
{
    return UIRoot::GetPixelSizeAdjustmentOf(go);
}
} // namespace widget_fit_components

void WidgetAlphaSetter::Start()
{
    widget = GetComponent<UIWidget>();
    panel = GetComponent<UIPanel>();
    Apply();
}

// Widget and panel are independent: either may be missing, and the other still gets the alpha.
void WidgetAlphaSetter::Apply()
{
    if (widget_fit_components::Alive(widget))
        widget->set_alpha(alpha);
    if (widget_fit_components::Alive(panel))
        panel->set_alpha(alpha);
}

void WidgetColorSetter::Start()
{
    widget = GetComponent<UIWidget>();
    Apply();
}

void WidgetColorSetter::Apply()
{
    // Unlike the alpha and size setters, which skip a missing widget, this one raises, and a
    // destroyed widget raises too.
    if (!widget_fit_components::Alive(widget))
        ro2ded::RaiseNullReferenceException();
    widget->set_color(color);
}

void WidgetSizeSetter::Start()
{
    widget = GetComponent<UIWidget>();
    Apply();
}

// Rounds to the nearest integer, so a width of 99.6 becomes 100; the screen fits below cut the
// fraction off or round up instead.
void WidgetSizeSetter::Apply()
{
    if (!widget_fit_components::Alive(widget))
        return;
    widget->set_width(DazazEngine::Mathf::MathfRoundToInt(width));
    widget->set_height(DazazEngine::Mathf::MathfRoundToInt(height));
}

// Works out the target size first, then resizes by mode. With a factor of 1 on a 1280 by 720
// screen the targets are 1290 by 730.
void ScreenFitWidget::Apply()
{
    const float screenW = static_cast<float>(DazazEngine::Screen::get_width());
    const float screenH = static_cast<float>(DazazEngine::Screen::get_height());
    UIWidget* w = GetComponent<UIWidget>();
    if (!widget_fit_components::Alive(w))
        return;
    const float a = widget_fit_components::Adjustment(get_gameObject());
    float fitW = a * screenW;
    float fitH = a * screenH;
    // This has to come before the mode's own sizing, because MakePixelPerfect may change the
    // dimensions that are set below.
    if (resetAspect)
    {
        w->keepAspectRatio = UIWidget::AspectRatioSource::Free;
        w->MakePixelPerfect();
    }
    fitW += widget_fit_components::kMargin;
    fitH += widget_fit_components::kMargin;
    if (fitMode == 0)
    {
        // The aspect is freed first so that setting one side does not drag the other along.
        // Rounding up avoids falling short of the target: 730.4 becomes 731 here but 730 in the
        // other two modes.
        w->keepAspectRatio = UIWidget::AspectRatioSource::Free;
        w->set_height(static_cast<int32_t>(std::ceil(fitH)));
        w->set_width(static_cast<int32_t>(std::ceil(fitW)));
    }
    else if (fitMode == 1)
    {
        w->MakePixelPerfect();
        // The aspect source is switched before the height is set, so that the width follows the
        // new height.
        w->keepAspectRatio = UIWidget::AspectRatioSource::BasedOnHeight;
        w->set_height(static_cast<int32_t>(fitH));
    }
    else
    {
        w->MakePixelPerfect();
        w->keepAspectRatio = UIWidget::AspectRatioSource::BasedOnWidth;
        w->set_width(static_cast<int32_t>(fitW));
    }
}

// The margin is added before the fraction is cut off, so 720.6 virtual pixels give 730. The
// widget's aspect setting is left as it is.
void ScreenFitHeight::Start()
{
    UIWidget* w = GetComponent<UIWidget>();
    if (widget_fit_components::Alive(w))
        w->set_height(static_cast<int32_t>(widget_fit_components::Adjustment(get_gameObject()) *
                                               static_cast<float>(DazazEngine::Screen::get_height()) +
                                           widget_fit_components::kMargin));
}

void ScreenFitWidth::Start()
{
    UIWidget* w = GetComponent<UIWidget>();
    if (widget_fit_components::Alive(w))
        w->set_width(static_cast<int32_t>(widget_fit_components::Adjustment(get_gameObject()) *
                                              static_cast<float>(DazazEngine::Screen::get_width()) +
                                          widget_fit_components::kMargin));
}

// Records the baseline that Apply measures from. Calling it again after Apply has moved the widget
// would take the moved position and grown height as the new baseline, and the offset would add up.
void ScreenFitOffset::Init()
{
    widget = GetComponent<UIWidget>();
    if (!widget_fit_components::Alive(widget))
        return;
    widget->keepAspectRatio = UIWidget::AspectRatioSource::BasedOnHeight;
    initialHeight = widget->get_height();
    initialLocalPosition = widget->get_transform()->TransformGetLocalPosition();
    Apply();
}

// Can be repeated without drift, since position and height are computed from the recorded baseline
// and not from the current values.
void ScreenFitOffset::Apply()
{
    if (!widget_fit_components::Alive(widget))
        return;
    // Zero at 720 virtual pixels with the default design height (720 + 10 - 730), 80 at 800, and
    // negative on lower screens, which moves the widget the other way.
    const float excess =
        widget_fit_components::Adjustment(get_gameObject()) * static_cast<float>(DazazEngine::Screen::get_height()) +
        widget_fit_components::kMargin - designHeight;
    // With an excess of 80 and both factors at 0.5 the widget moves 72 in x (0.5 * 80 * 1.8) and
    // 40 in y.
    const DazazEngine::Vector3 offset{offsetXFactor * excess * 1.8f, offsetYFactor * excess, 0.0f};
    widget->get_transform()->TransformSetLocalPosition(initialLocalPosition + offset);
    // Only the growth is truncated, toward zero: an excess of -10.5 with factor 1 takes 10 off the
    // initial height.
    widget->set_height(static_cast<int32_t>(excess * heightFactor) + initialHeight);
}

// Only stores the factors. Set before Start they are used by Init; set later they show after the
// next Apply.
void ScreenFitOffset::SetFactors(float x, float y, float h)
{
    offsetXFactor = x;
    offsetYFactor = y;
    heightFactor = h;
}

// The strings are the names published in the class record, so renaming a C++ member does not
// change them.
void WidgetAlphaSetter::DefineClass(ro2ded::ClassBuilder<WidgetAlphaSetter>& c)
{
    c.Name("Assembly-CSharp.dll", "", "WidgetAlphaSetter")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("alpha", &WidgetAlphaSetter::alpha)
        .Field("widget", &WidgetAlphaSetter::widget)
        .Field("panel", &WidgetAlphaSetter::panel)
        .Method("Start", &WidgetAlphaSetter::Start)
        .Method("Apply", &WidgetAlphaSetter::Apply);
}

void WidgetColorSetter::DefineClass(ro2ded::ClassBuilder<WidgetColorSetter>& c)
{
    c.Name("Assembly-CSharp.dll", "", "WidgetColorSetter")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("color", &WidgetColorSetter::color)
        .Field("widget", &WidgetColorSetter::widget)
        .Method("Start", &WidgetColorSetter::Start)
        .Method("Apply", &WidgetColorSetter::Apply);
}

void WidgetSizeSetter::DefineClass(ro2ded::ClassBuilder<WidgetSizeSetter>& c)
{
    c.Name("Assembly-CSharp.dll", "", "WidgetSizeSetter")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("width", &WidgetSizeSetter::width)
        .Field("height", &WidgetSizeSetter::height)
        .Field("widget", &WidgetSizeSetter::widget)
        .Method("Start", &WidgetSizeSetter::Start)
        .Method("Apply", &WidgetSizeSetter::Apply);
}

void ScreenFitWidget::DefineClass(ro2ded::ClassBuilder<ScreenFitWidget>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ScreenFitWidget")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("fitMode", &ScreenFitWidget::fitMode)
        .Field("resetAspect", &ScreenFitWidget::resetAspect)
        .Method("Start", &ScreenFitWidget::Start)
        .Method("Apply", &ScreenFitWidget::Apply);
}

void ScreenFitHeight::DefineClass(ro2ded::ClassBuilder<ScreenFitHeight>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ScreenFitHeight")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Method("Start", &ScreenFitHeight::Start);
}

void ScreenFitWidth::DefineClass(ro2ded::ClassBuilder<ScreenFitWidth>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ScreenFitWidth")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Method("Start", &ScreenFitWidth::Start);
}

// The design height is registered as a static field because all instances share it; a change
// affects each instance at its next Apply.
void ScreenFitOffset::DefineClass(ro2ded::ClassBuilder<ScreenFitOffset>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ScreenFitOffset")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("offsetXFactor", &ScreenFitOffset::offsetXFactor)
        .Field("offsetYFactor", &ScreenFitOffset::offsetYFactor)
        .Field("heightFactor", &ScreenFitOffset::heightFactor)
        .Field("widget", &ScreenFitOffset::widget)
        .Field("initialLocalPosition", &ScreenFitOffset::initialLocalPosition)
        .Field("initialHeight", &ScreenFitOffset::initialHeight)
        .StaticField("designHeight", &ScreenFitOffset::designHeight)
        .Method("Start", &ScreenFitOffset::Start)
        .Method("Init", &ScreenFitOffset::Init)
        .Method("Apply", &ScreenFitOffset::Apply)
        .Method("SetFactors", &ScreenFitOffset::SetFactors);
}
