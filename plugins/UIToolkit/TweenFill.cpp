/*
 * Animates a sprite's fill amount by blending two numbers on each update. The sprite is looked up
 * on the object itself at first use, children are not searched, and without one the tween runs but
 * changes nothing.
 */
#include "plugins/UIToolkit/TweenFill.h"
#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UISpriteBase.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Mathf;
using DazazEngine::Object;

void TweenFill::Cache()
{
    // Marks the search as done whatever it finds, so a missing sprite is not looked for again.
    lookedUp = true;
    sprite = GetComponent<UISpriteBase>();
}

float TweenFill::get_value()
{
    if (!lookedUp)
        Cache();
    // Without a sprite the value reads as 0, so Begin would then start from 0.
    return sprite != nullptr ? sprite->get_fillAmount() : 0.0f;
}

void TweenFill::set_value(float value)
{
    if (!lookedUp)
        Cache();
    if (sprite != nullptr)
        sprite->set_fillAmount(value);
}

void TweenFill::TweenOnUpdate(float f, bool)
{
    set_value(Mathf::MathfLerp(from, to, f));
}

TweenFill* TweenFill::Begin(DazazEngine::GameObject* go, float duration, float fill)
{
    TweenFill* comp = UITweener::Begin<TweenFill>(go, duration);
    if (comp == nullptr)
        return nullptr;
    // Continues from the fill now shown, so restarting midway causes no jump.
    comp->from = comp->get_value();
    comp->to = fill;
    comp->LandIfInstant(duration);
    return comp;
}

void TweenFill::DefineClass(ro2ded::ClassBuilder<TweenFill>& c)
{
    c.Name(uitoolkit::kAssembly, "", "TweenFill")
        .Parent<UITweener>()
        .Field("from", &TweenFill::from)
        .Field("to", &TweenFill::to)
        .Override(OnUpdateSlot, &TweenFill::TweenOnUpdate)
        .Override(SetStartToCurrentValueSlot, &TweenFill::CaptureFrom)
        .Override(SetEndToCurrentValueSlot, &TweenFill::CaptureTo)
        .Method("get_value", &TweenFill::get_value)
        .Method("set_value", &TweenFill::set_value)
        .Method("Begin", &TweenFill::Begin);
}
