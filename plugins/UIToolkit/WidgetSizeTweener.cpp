/*
 * Animates one whole-number size of a widget, with Self::Read and Self::Write choosing which. Each
 * update blends from and to, writes the result through the cached widget, then calls on the table
 * above.
 */
#include "plugins/UIToolkit/WidgetSizeTweener.h"

#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/UIToolkit/TweenHeight.h"
#include "plugins/UIToolkit/TweenWidth.h"
#include "plugins/UIToolkit/UITable.h"
#include "plugins/UIToolkit/UIWidget.h"

template <typename Self> UIWidget* WidgetSizeTweener<Self>::get_cachedWidget()
{
    // Looks again while the cached reference tests false; the result can still be null, so callers
    // check it.
    if (!DazazEngine::Object::ObjectToBool(widget))
        widget = this->template GetComponent<UIWidget>();
    return widget;
}

template <typename Self> int32_t WidgetSizeTweener<Self>::get_value()
{
    return Self::Read(ro2ded::NullCheck(get_cachedWidget()));
}

template <typename Self> void WidgetSizeTweener<Self>::set_value(int32_t value)
{
    Self::Write(ro2ded::NullCheck(get_cachedWidget()), value);
}

template <typename Self> void WidgetSizeTweener<Self>::TweenOnUpdate(float f, bool)
{
    // f is not clamped here: a value outside 0 to 1 overshoots the ends. From 100 to 205 at 0.25
    // gives 75 + 51.25, rounded to 126.
    set_value(DazazEngine::Mathf::MathfRoundToInt(float(this->from) * (1.0f - f) + float(this->to) * f));
    // Runs after the write, so a layout sees the new size.
    UITable::RepositionAbove(this->get_gameObject(), table, repositionTable);
}

// The start is the given widget's size.
template <typename Self> Self* WidgetSizeTweener<Self>::Begin(UIWidget* w, float duration, int32_t size)
{
    return WidgetSizeTweener::BeginOn(ro2ded::NullCheck(w)->get_gameObject(), duration, size,
                                      [w](Self*) { return Self::Read(w); });
}

template <typename Self> void WidgetSizeTweener<Self>::DefineClass(ro2ded::ClassBuilder<Self>& c)
{
    WidgetSizeTweener::ListHead(c);
    c.Field("repositionTable", &Self::repositionTable).Field("table", &Self::table, ro2ded::kFieldPrivate);
    WidgetSizeTweener::ListValue(c);
    c.Method("SetCurrentValueToStart", &Self::ApplyFrom)
        .Method("SetCurrentValueToEnd", &Self::ApplyTo)
        .Method("get_cachedWidget", &Self::get_cachedWidget)
        .Method("Begin", &Self::Begin);
}

// The template bodies live in this source file, so another Self needs its own line here to link.
template struct WidgetSizeTweener<TweenHeight>;
template struct WidgetSizeTweener<TweenWidth>;
