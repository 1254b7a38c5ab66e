#include "plugins/UIToolkit/WidgetSizeTweener.h"

#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/UIToolkit/TweenHeight.h"
#include "plugins/UIToolkit/TweenWidth.h"
#include "plugins/UIToolkit/UITable.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UIWidget.h"

template <typename Self> UIWidget* WidgetSizeTweener<Self>::get_cachedWidget()
{
    if (!DazazEngine::Object::ObjectToBool(widget))
        widget = GetComponent<UIWidget>();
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
    set_value(DazazEngine::Mathf::MathfRoundToInt(float(from) * (1.0f - f) + float(to) * f));
    UITable::RepositionAbove(get_gameObject(), table, repositionTable);
}

template <typename Self> Self* WidgetSizeTweener<Self>::Begin(UIWidget* w, float duration, int32_t size)
{
    Self* comp = UITweener::Begin<Self>(ro2ded::NullCheck(w)->get_gameObject(), duration);
    if (comp == nullptr)
        return nullptr;
    comp->from = Self::Read(w);
    comp->to = size;
    comp->LandIfInstant(duration);
    return comp;
}

template <typename Self> void WidgetSizeTweener<Self>::DefineClass(ro2ded::ClassBuilder<Self>& c)
{
    typedef WidgetSizeTweener<Self> S;
    c.Name(uitoolkit::kAssembly, "", Self::kClassName)
        .template Parent<UITweener>()
        .Field("from", &S::from)
        .Field("to", &S::to)
        .Field("repositionTable", &S::repositionTable)
        .Field("table", &S::table, ro2ded::kFieldPrivate)
        .Override(OnUpdateSlot, &S::TweenOnUpdate)
        .Override(SetStartToCurrentValueSlot, &S::CaptureFrom)
        .Override(SetEndToCurrentValueSlot, &S::CaptureTo)
        .Method("get_value", &S::get_value)
        .Method("set_value", &S::set_value)
        .Method(Self::kValueGetter, &S::get_value)
        .Method(Self::kValueSetter, &S::set_value)
        .Method("SetCurrentValueToStart", &S::ApplyFrom)
        .Method("SetCurrentValueToEnd", &S::ApplyTo)
        .Method("get_cachedWidget", &S::get_cachedWidget)
        .Method("Begin", &S::Begin);
}

template struct WidgetSizeTweener<TweenHeight>;
template struct WidgetSizeTweener<TweenWidth>;
