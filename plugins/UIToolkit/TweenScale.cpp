/*
 * Drives the local scale of a transform and can have a table laid out again as the size changes.
 * Begin takes the current scale as the start and the given one as the end; each update blends the
 * two, writes the result through the cached transform and then hands the object to UITable. The
 * transform is looked up on first use.
 */
#include "plugins/UIToolkit/TweenScale.h"
#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UITable.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Mathf;
using DazazEngine::Object;

DazazEngine::Transform* TweenScale::get_cachedTransform()
{
    if (!Object::ObjectToBool(cachedTransform))
        cachedTransform = get_transform();
    return cachedTransform;
}

DazazEngine::Vector3 TweenScale::get_value()
{
    return get_cachedTransform()->TransformGetLocalScale();
}

void TweenScale::set_value(DazazEngine::Vector3 value)
{
    get_cachedTransform()->TransformSetLocalScale(value);
}

void TweenScale::TweenOnUpdate(float f, bool)
{
    // The blend does not clamp f: from 1 to 2, an f of 1.2 gives 1 * -0.2 + 2 * 1.2 = 2.2, so an
    // overshooting factor overshoots the scale too.
    set_value(from * (1.0f - f) + to * f);
    // Follows the write so that the layout works with this update's scale. The flag is passed on,
    // not tested here.
    UITable::RepositionAbove(get_gameObject(), table, repositionTable);
}

TweenScale* TweenScale::Begin(DazazEngine::GameObject* go, float duration, DazazEngine::Vector3 scale)
{
    TweenScale* comp = UITweener::Begin<TweenScale>(go, duration);
    if (comp == nullptr)
        return nullptr;
    // Read before any new scale is written, so the tween starts from what is on screen.
    comp->from = comp->get_value();
    comp->to = scale;
    comp->LandIfInstant(duration);
    return comp;
}

void TweenScale::DefineClass(ro2ded::ClassBuilder<TweenScale>& c)
{
    c.Name(uitoolkit::kAssembly, "", "TweenScale")
        .Parent<UITweener>()
        .Field("from", &TweenScale::from)
        .Field("to", &TweenScale::to)
        .Field("repositionTable", &TweenScale::repositionTable)
        .Field("table", &TweenScale::table, ro2ded::kFieldPrivate)
        .Override(OnUpdateSlot, &TweenScale::TweenOnUpdate)
        .Override(SetStartToCurrentValueSlot, &TweenScale::CaptureFrom)
        .Override(SetEndToCurrentValueSlot, &TweenScale::CaptureTo)
        .Method("get_value", &TweenScale::get_value)
        .Method("set_value", &TweenScale::set_value)
        .Method("get_scale", &TweenScale::get_value)
        .Method("set_scale", &TweenScale::set_value)
        .Method("SetCurrentValueToStart", &TweenScale::ApplyFrom)
        .Method("SetCurrentValueToEnd", &TweenScale::ApplyTo)
        .Method("get_cachedTransform", &TweenScale::get_cachedTransform)
        .Method("Begin", &TweenScale::Begin);
}
