#include "plugins/UIToolkit/TweenHeight.h"
#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/UIToolkit/UITable.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::Mathf;
using DazazEngine::Object;

UIWidget* TweenHeight::get_cachedWidget()
{
    if (!Object::ObjectToBool(widget))
        widget = GetComponent<UIWidget>();
    return widget;
}

int32_t TweenHeight::get_value()
{
    return ro2ded::NullCheck(get_cachedWidget())->get_height();
}

void TweenHeight::set_value(int32_t value)
{
    ro2ded::NullCheck(get_cachedWidget())->set_height(value);
}

void TweenHeight::TweenOnUpdate(float f, bool)
{
    set_value(Mathf::MathfRoundToInt(float(from) * (1.0f - f) + float(to) * f));
    UITable::RepositionAbove(get_gameObject(), table, repositionTable);
}

TweenHeight* TweenHeight::Begin(UIWidget* w, float duration, int32_t height)
{
    TweenHeight* comp = UITweener::Begin<TweenHeight>(ro2ded::NullCheck(w)->get_gameObject(), duration);
    if (comp == nullptr)
        return nullptr;
    comp->from = w->get_height();
    comp->to = height;
    comp->LandIfInstant(duration);
    return comp;
}

void TweenHeight::DefineClass(ro2ded::ClassBuilder<TweenHeight>& c)
{
    c.Name(uitoolkit::kAssembly, "", "TweenHeight")
        .Parent<UITweener>()
        .Field("from", &TweenHeight::from)
        .Field("to", &TweenHeight::to)
        .Field("repositionTable", &TweenHeight::repositionTable)
        .Field("table", &TweenHeight::table, ro2ded::kFieldPrivate)
        .Override(OnUpdateSlot, &TweenHeight::TweenOnUpdate)
        .Override(SetStartToCurrentValueSlot, &TweenHeight::CaptureFrom)
        .Override(SetEndToCurrentValueSlot, &TweenHeight::CaptureTo)
        .Method("get_value", &TweenHeight::get_value)
        .Method("set_value", &TweenHeight::set_value)
        .Method("get_height", &TweenHeight::get_value)
        .Method("set_height", &TweenHeight::set_value)
        .Method("SetCurrentValueToStart", &TweenHeight::ApplyFrom)
        .Method("SetCurrentValueToEnd", &TweenHeight::ApplyTo)
        .Method("get_cachedWidget", &TweenHeight::get_cachedWidget)
        .Method("Begin", &TweenHeight::Begin);
}
