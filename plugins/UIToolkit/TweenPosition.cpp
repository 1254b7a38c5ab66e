/*
 * Moves an object between two positions, in local or world space. Each update blends the ends and
 * hands the result to set_value, which writes the transform directly or, for an anchored rect in
 * local space, shifts the rect by the difference. Begin reads the current position as the start,
 * and that reading depends on the space chosen.
 */
#include "plugins/UIToolkit/TweenPosition.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIAnchoredRect.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Mathf;
using DazazEngine::Object;

DazazEngine::Transform* TweenPosition::get_cachedTransform()
{
    // Fetched on demand, so it works before Awake and again if the cached one is no longer usable.
    if (!Object::ObjectToBool(cachedTransform))
        cachedTransform = get_transform();
    return cachedTransform;
}

void TweenPosition::Awake()
{
    // The rect is looked up here alone; without one, set_value writes to the transform.
    rect = GetComponent<UIAnchoredRect>();
}

DazazEngine::Vector3 TweenPosition::get_value()
{
    DazazEngine::Transform* t = get_cachedTransform();
    return useWorldSpace ? t->TransformGetPosition() : t->TransformGetLocalPosition();
}

void TweenPosition::set_value(DazazEngine::Vector3 value)
{
    DazazEngine::Transform* t = get_cachedTransform();
    // An anchored rect is moved by an offset and not placed: from (10, 20) to (15, 18) is a shift
    // of 5 and -2. The z of value is not used on this path. World space bypasses the rect and sets
    // the transform.
    if (Object::ObjectToBool(rect) && rect->get_isAnchored() && !useWorldSpace)
    {
        const DazazEngine::Vector3 now = t->TransformGetLocalPosition();
        UIMath::ShiftRect(rect, value.x - now.x, value.y - now.y);
    }
    else if (useWorldSpace)
    {
        t->TransformSetPosition(value);
    }
    else
    {
        t->TransformSetLocalPosition(value);
    }
}

void TweenPosition::TweenOnUpdate(float f, bool)
{
    // Written out with no clamping, so a factor above 1 runs past the end: from 0 to 100, a factor
    // of 1.25 gives 125. Factors of 0 and 1 give the ends themselves.
    set_value(from * (1.0f - f) + to * f);
}

TweenPosition* TweenPosition::Begin(DazazEngine::GameObject* go, float duration, DazazEngine::Vector3 pos)
{
    TweenPosition* comp = UITweener::Begin<TweenPosition>(go, duration);
    if (comp == nullptr)
        return nullptr;
    // This overload leaves useWorldSpace as the component has it, and pos is taken in that same
    // space.
    comp->from = comp->get_value();
    comp->to = pos;
    comp->LandIfInstant(duration);
    return comp;
}

TweenPosition* TweenPosition::Begin(DazazEngine::GameObject* go, float duration, DazazEngine::Vector3 pos,
                                    bool worldSpace)
{
    TweenPosition* comp = UITweener::Begin<TweenPosition>(go, duration);
    if (comp == nullptr)
        return nullptr;
    // Must be set before from is read; otherwise the start could be a local position and the end a
    // world one.
    comp->useWorldSpace = worldSpace;
    comp->from = comp->get_value();
    comp->to = pos;
    comp->LandIfInstant(duration);
    return comp;
}

void TweenPosition::DefineClass(ro2ded::ClassBuilder<TweenPosition>& c)
{
    // Begin is registered twice under one name. The casts pick the overload, since its address
    // alone would be ambiguous.
    c.Name(uitoolkit::kAssembly, "", "TweenPosition")
        .Parent<UITweener>()
        .Field("from", &TweenPosition::from)
        .Field("to", &TweenPosition::to)
        .Field("useWorldSpace", &TweenPosition::useWorldSpace)
        .Override(OnUpdateSlot, &TweenPosition::TweenOnUpdate)
        .Override(SetStartToCurrentValueSlot, &TweenPosition::CaptureFrom)
        .Override(SetEndToCurrentValueSlot, &TweenPosition::CaptureTo)
        .Method("get_value", &TweenPosition::get_value)
        .Method("set_value", &TweenPosition::set_value)
        .Method("get_position", &TweenPosition::get_value)
        .Method("set_position", &TweenPosition::set_value)
        .Method("SetCurrentValueToStart", &TweenPosition::ApplyFrom)
        .Method("SetCurrentValueToEnd", &TweenPosition::ApplyTo)
        .Method("get_cachedTransform", &TweenPosition::get_cachedTransform)
        .Method("Awake", &TweenPosition::Awake)
        .Method("Begin", static_cast<TweenPosition* (*)(DazazEngine::GameObject*, float, DazazEngine::Vector3)>(
                             &TweenPosition::Begin))
        .Method("Begin", static_cast<TweenPosition* (*)(DazazEngine::GameObject*, float, DazazEngine::Vector3, bool)>(
                             &TweenPosition::Begin));
}
