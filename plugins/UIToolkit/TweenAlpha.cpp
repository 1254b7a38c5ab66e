/*
 * Fades an object by blending between two alpha values and writing the result to one kind of
 * target. The target is looked up on first use and remembered; reads and writes then test rect,
 * sprite renderer and material in the same order, so they act on the same one. Begin takes the
 * current alpha as its start.
 */
#include "plugins/UIToolkit/TweenAlpha.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/SpriteRenderer.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIAnchoredRect.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Mathf;
using DazazEngine::Object;

void TweenAlpha::Cache()
{
    // Set before the search and kept even if nothing is found, so the search is not repeated on
    // each update.
    lookedUp = true;
    rect = GetComponent<UIAnchoredRect>();
    spriteRenderer = GetComponent<DazazEngine::SpriteRenderer>();
    if (rect == nullptr && spriteRenderer == nullptr)
    {
        DazazEngine::Renderer* r = GetComponent<DazazEngine::Renderer>();
        if (Object::ObjectToBool(r))
            material = r->get_material();
        // Also reached when there is a renderer but no usable material; only then are the children
        // searched.
        if (!Object::ObjectToBool(material))
            rect = GetComponentInChildren<UIAnchoredRect>();
    }
}

float TweenAlpha::get_value()
{
    if (!lookedUp)
        Cache();
    if (rect != nullptr)
        return rect->get_alpha();
    if (spriteRenderer != nullptr)
        return spriteRenderer->SpriteRendererGetColor().a;
    // With no target at all the object counts as fully opaque, and set_value does nothing.
    return Object::ObjectToBool(material) ? material->MaterialGetMainColor().a : 1.0f;
}

void TweenAlpha::set_value(float value)
{
    if (!lookedUp)
        Cache();
    if (rect != nullptr)
    {
        rect->set_alpha(value);
    }
    else if (spriteRenderer != nullptr)
    {
        // Read, change and write back, so red, green and blue keep their current values.
        DazazEngine::Color c = spriteRenderer->SpriteRendererGetColor();
        c.a = value;
        spriteRenderer->SpriteRendererSetColor(c);
    }
    else if (Object::ObjectToBool(material))
    {
        DazazEngine::Color c = material->MaterialGetMainColor();
        c.a = value;
        material->MaterialSetMainColor(c);
    }
}

void TweenAlpha::TweenOnUpdate(float f, bool)
{
    // From 1 to 0, a factor of 0.25 gives an alpha of 0.75.
    set_value(Mathf::MathfLerp(from, to, f));
}

TweenAlpha* TweenAlpha::Begin(DazazEngine::GameObject* go, float duration, float alpha)
{
    TweenAlpha* comp = UITweener::Begin<TweenAlpha>(go, duration);
    // A null from the base is passed on, so callers must test the result.
    if (comp == nullptr)
        return nullptr;
    // Starting at the present alpha lets a new fade take over from a half-finished one without a
    // jump. Both ends are set before LandIfInstant is called.
    comp->from = comp->get_value();
    comp->to = alpha;
    comp->LandIfInstant(duration);
    return comp;
}

void TweenAlpha::DefineClass(ro2ded::ClassBuilder<TweenAlpha>& c)
{
    // get_alpha and set_alpha are second names for the same pair of functions as get_value and
    // set_value.
    c.Name(uitoolkit::kAssembly, "", "TweenAlpha")
        .Parent<UITweener>()
        .Field("from", &TweenAlpha::from)
        .Field("to", &TweenAlpha::to)
        .Override(OnUpdateSlot, &TweenAlpha::TweenOnUpdate)
        .Override(SetStartToCurrentValueSlot, &TweenAlpha::CaptureFrom)
        .Override(SetEndToCurrentValueSlot, &TweenAlpha::CaptureTo)
        .Method("get_value", &TweenAlpha::get_value)
        .Method("set_value", &TweenAlpha::set_value)
        .Method("get_alpha", &TweenAlpha::get_value)
        .Method("set_alpha", &TweenAlpha::set_value)
        .Method("Begin", &TweenAlpha::Begin);
}
