#include "plugins/UIToolkit/TweenWidth.h"
#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/UIToolkit/UITable.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::Mathf;
using DazazEngine::Object;

UIWidget* TweenWidth::get_cachedWidget()
{
    if (!Object::ObjectToBool(widget))
        widget = GetComponent<UIWidget>();
    return widget;
}

int32_t TweenWidth::get_value()
{
    return ro2ded::NullCheck(get_cachedWidget())->get_width();
}

void TweenWidth::set_value(int32_t value)
{
    ro2ded::NullCheck(get_cachedWidget())->set_width(value);
}

void TweenWidth::TweenOnUpdate(float f, bool)
{
    set_value(Mathf::MathfRoundToInt(float(from) * (1.0f - f) + float(to) * f));
    UITable::RepositionAbove(get_gameObject(), table, repositionTable);
}

TweenWidth* TweenWidth::Begin(UIWidget* w, float duration, int32_t width)
{
    TweenWidth* comp = UITweener::Begin<TweenWidth>(ro2ded::NullCheck(w)->get_gameObject(), duration);
    if (comp == nullptr)
        return nullptr;
    comp->from = w->get_width();
    comp->to = width;
    comp->LandIfInstant(duration);
    return comp;
}

void TweenWidth::DefineClass(ro2ded::ClassBuilder<TweenWidth>& c)
{
    c.Name(uitoolkit::kAssembly, "", "TweenWidth")
        .Parent<UITweener>()
        .Field("from", &TweenWidth::from)
        .Field("to", &TweenWidth::to)
        .Field("repositionTable", &TweenWidth::repositionTable)
        .Field("table", &TweenWidth::table, ro2ded::kFieldPrivate)
        .Override(OnUpdateSlot, &TweenWidth::TweenOnUpdate)
        .Override(SetStartToCurrentValueSlot, &TweenWidth::CaptureFrom)
        .Override(SetEndToCurrentValueSlot, &TweenWidth::CaptureTo)
        .Method("get_value", &TweenWidth::get_value)
        .Method("set_value", &TweenWidth::set_value)
        .Method("get_width", &TweenWidth::get_value)
        .Method("set_width", &TweenWidth::set_value)
        .Method("SetCurrentValueToStart", &TweenWidth::ApplyFrom)
        .Method("SetCurrentValueToEnd", &TweenWidth::ApplyTo)
        .Method("get_cachedWidget", &TweenWidth::get_cachedWidget)
        .Method("Begin", &TweenWidth::Begin);
}
