#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "plugins/UIToolkit/UITweener.h"

struct UITable;

struct UIWidget;

// Animates the width of the widget on its object, in whole units.
struct TweenWidth : UITweener
{
    int32_t from = 100;
    int32_t to = 100;
    bool repositionTable = false;
    UITable* table = nullptr;
    UIWidget* widget = nullptr;

    int32_t get_value();
    void set_value(int32_t value);
    void TweenOnUpdate(float f, bool isFinished);
    void CaptureFrom() { from = get_value(); }
    void CaptureTo() { to = get_value(); }
    void ApplyFrom() { set_value(from); }
    void ApplyTo() { set_value(to); }

    UIWidget* get_cachedWidget();
    static TweenWidth* Begin(UIWidget* widget, float duration, int32_t width);
    static void DefineClass(ro2ded::ClassBuilder<TweenWidth>& c);
};
