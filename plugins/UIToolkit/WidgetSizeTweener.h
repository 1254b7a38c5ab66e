#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "plugins/UIToolkit/FromToTweener.h"

struct UITable;
struct UIWidget;

// What the widget size tweeners share: whole-unit from and to, the widget on
// the object found once, the rounded lerp that asks the table above to lay
// out again, and Begin. Self names the size: static Read(UIWidget*) and
// Write(UIWidget*, int32_t), and the names FromToTweener asks for. The
// fields sit where each class held them.
template <typename Self> struct WidgetSizeTweener : FromToTweener<Self, int32_t>
{
    static constexpr int32_t kStart = 100;
    bool repositionTable = false;
    UITable* table = nullptr;
    UIWidget* widget = nullptr;

    int32_t get_value();
    void set_value(int32_t value);
    void TweenOnUpdate(float f, bool isFinished);
    UIWidget* get_cachedWidget();
    static Self* Begin(UIWidget* widget, float duration, int32_t size);
    static void DefineClass(ro2ded::ClassBuilder<Self>& c);
};
