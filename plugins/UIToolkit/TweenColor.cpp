/*
 * Tints an object by blending two colours and writing the result to a widget, sprite renderer,
 * material or light. The first access searches for that target and keeps it; later reads and
 * writes go straight to it. Begin takes the current colour as the start, and the update slot feeds
 * each blended colour to set_value. A light is also switched on or off according to how bright the
 * colour is.
 */
#include "plugins/UIToolkit/TweenColor.h"
#include "managed/engine/Light.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/SpriteRenderer.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::Mathf;
using DazazEngine::Object;

namespace tween_color
{
// A light whose colour channels sum to no more than this is switched off.
constexpr float kLitSum = 0.01f;
} // namespace tween_color

// Stops at the first hit, so at most one of the four target fields ends up set. The order in which
// get_value and set_value test them therefore does not change the outcome.
void TweenColor::Cache()
{
    lookedUp = true;
    widget = GetComponent<UIWidget>();
    if (widget != nullptr)
        return;
    spriteRenderer = GetComponent<DazazEngine::SpriteRenderer>();
    if (spriteRenderer != nullptr)
        return;
    DazazEngine::Renderer* r = GetComponent<DazazEngine::Renderer>();
    // A renderer ends the search even if it yields no usable material; reads then give opaque
    // black and writes do nothing. TweenAlpha differs here and goes on to the children.
    if (Object::ObjectToBool(r))
    {
        material = r->get_material();
        return;
    }
    light = GetComponent<DazazEngine::Light>();
    if (!Object::ObjectToBool(light))
    {
        // Leaves a plain null behind before falling back to a widget among the children, which may
        // be missing too.
        light = nullptr;
        widget = GetComponentInChildren<UIWidget>();
    }
}

DazazEngine::Color TweenColor::get_value()
{
    if (!lookedUp)
        Cache();
    if (widget != nullptr)
        return widget->get_color();
    if (Object::ObjectToBool(material))
        return material->MaterialGetMainColor();
    if (spriteRenderer != nullptr)
        return spriteRenderer->SpriteRendererGetColor();
    if (Object::ObjectToBool(light))
        return light->get_color();
    // No usable target: opaque black, not the white that from and to start with.
    return DazazEngine::Color{0.0f, 0.0f, 0.0f, 1.0f};
}

void TweenColor::set_value(DazazEngine::Color value)
{
    if (!lookedUp)
        Cache();
    if (widget != nullptr)
        widget->set_color(value);
    else if (Object::ObjectToBool(material))
        material->MaterialSetMainColor(value);
    else if (spriteRenderer != nullptr)
        spriteRenderer->SpriteRendererSetColor(value);
    else if (Object::ObjectToBool(light))
    {
        // Alpha plays no part in the switch: (0.003, 0.003, 0.003) sums to 0.009 and turns the
        // light off, (0.02, 0, 0) turns it on. Each write sets the enabled state, so a light
        // disabled elsewhere comes back on with a bright enough colour.
        light->set_color(value);
        // A light tinted to black is switched off.
        light->set_enabled(value.r + value.g + value.b > tween_color::kLitSum);
    }
}

void TweenColor::TweenOnUpdate(float f, bool)
{
    set_value(DazazEngine::Color::Lerp(from, to, f));
}

TweenColor* TweenColor::Begin(DazazEngine::GameObject* go, float duration, DazazEngine::Color color)
{
    TweenColor* comp = UITweener::Begin<TweenColor>(go, duration);
    if (comp == nullptr)
        return nullptr;
    // Read before the tween changes anything, so the tint carries on from the colour now shown.
    comp->from = comp->get_value();
    comp->to = color;
    comp->LandIfInstant(duration);
    return comp;
}

void TweenColor::DefineClass(ro2ded::ClassBuilder<TweenColor>& c)
{
    // The names are easy to mix up: SetCurrentValueToStart writes from to the object, while the
    // SetStartToCurrentValue slot reads the object's colour into from. The End pair works the same
    // way with to.
    c.Name(uitoolkit::kAssembly, "", "TweenColor")
        .Parent<UITweener>()
        .Field("from", &TweenColor::from)
        .Field("to", &TweenColor::to)
        .Override(OnUpdateSlot, &TweenColor::TweenOnUpdate)
        .Override(SetStartToCurrentValueSlot, &TweenColor::CaptureFrom)
        .Override(SetEndToCurrentValueSlot, &TweenColor::CaptureTo)
        .Method("get_value", &TweenColor::get_value)
        .Method("set_value", &TweenColor::set_value)
        .Method("get_color", &TweenColor::get_value)
        .Method("set_color", &TweenColor::set_value)
        .Method("SetCurrentValueToStart", &TweenColor::ApplyFrom)
        .Method("SetCurrentValueToEnd", &TweenColor::ApplyTo)
        .Method("Begin", &TweenColor::Begin);
}
