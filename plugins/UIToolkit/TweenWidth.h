#pragma once

#include "plugins/UIToolkit/WidgetSizeTweener.h"

// Animates the width of the widget on its object, in whole units.
struct TweenWidth : WidgetSizeTweener<TweenWidth>
{
    static constexpr const char* kClassName = "TweenWidth";
    static constexpr const char* kValueGetter = "get_width";
    static constexpr const char* kValueSetter = "set_width";
    static int32_t Read(UIWidget* widget);
    static void Write(UIWidget* widget, int32_t value);
};
