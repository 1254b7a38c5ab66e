#pragma once

#include "plugins/UIToolkit/WidgetSizeTweener.h"

// Animates the height of the widget on its object, in whole units.
struct TweenHeight : WidgetSizeTweener<TweenHeight>
{
    static constexpr const char* kClassName = "TweenHeight";
    static constexpr const char* kValueGetter = "get_height";
    static constexpr const char* kValueSetter = "set_height";
    static int32_t Read(UIWidget* widget);
    static void Write(UIWidget* widget, int32_t value);
};
