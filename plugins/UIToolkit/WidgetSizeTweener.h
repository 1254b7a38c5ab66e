#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "plugins/UIToolkit/UITweener.h"

struct UITable;
struct UIWidget;

// What the widget size tweeners share: whole-unit from and to, the widget on
// the object found once, the rounded lerp that asks the table above to lay
// out again, the capture and Begin. Self names the size: static
// Read(UIWidget*) and Write(UIWidget*, int32_t), kClassName and
// kValueGetter/kValueSetter (the script names besides get_value/set_value).
// The fields sit where each class held them.
template <typename Self> struct WidgetSizeTweener : UITweener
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
    static Self* Begin(UIWidget* widget, float duration, int32_t size);
    static void DefineClass(ro2ded::ClassBuilder<Self>& c);
};
