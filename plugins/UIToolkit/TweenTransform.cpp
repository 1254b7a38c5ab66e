/*
 * Blends a whole placement, world position, world rotation and local scale, towards a target
 * transform. Begin stores the two transforms, with a null start meaning the object's own
 * placement. Each update reads the live transforms again, so a target that moves during the tween
 * is followed. On the finishing update the object can also become a child of the target.
 */
#include "plugins/UIToolkit/TweenTransform.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Mathf;
using DazazEngine::Object;

void TweenTransform::TweenOnUpdate(float f, bool isFinished)
{
    using DazazEngine::Quaternion;
    // Without a target nothing is written, and the start placement is not captured yet either.
    if (!Object::ObjectToBool(to))
        return;
    // The start is captured once, together with the transform reference, and before the writes
    // below. Captured on every update, it would follow the object's own movement.
    if (!Object::ObjectToBool(cachedTransform))
    {
        cachedTransform = get_transform();
        startPosition = cachedTransform->TransformGetPosition();
        startRotation = cachedTransform->TransformGetRotation();
        startScale = cachedTransform->TransformGetLocalScale();
    }
    // All three start values are read before the first write, so moving the object cannot disturb
    // them when from is the same transform or hangs below it.
    const bool hasFrom = Object::ObjectToBool(from);
    const DazazEngine::Vector3 p0 = hasFrom ? from->TransformGetPosition() : startPosition;
    const DazazEngine::Vector3 s0 = hasFrom ? from->TransformGetLocalScale() : startScale;
    const Quaternion r0 = hasFrom ? from->TransformGetRotation() : startRotation;
    // With x going from 2 to 10, an f of 0.25 gives 2 * 0.75 + 10 * 0.25 = 4.
    cachedTransform->TransformSetPosition(p0 * (1.0f - f) + to->TransformGetPosition() * f);
    cachedTransform->TransformSetLocalScale(s0 * (1.0f - f) + to->TransformGetLocalScale() * f);
    cachedTransform->TransformSetRotation(Quaternion::QuaternionSlerp(r0, to->TransformGetRotation(), f));
    // Depends on isFinished alone, not on f, and comes after the placement is written.
    if (reparentOnFinish && isFinished)
        cachedTransform->TransformSetParent(to);
}

TweenTransform* TweenTransform::Begin(DazazEngine::GameObject* go, float duration, DazazEngine::Transform* to)
{
    return Begin(go, duration, nullptr, to);
}

TweenTransform* TweenTransform::Begin(DazazEngine::GameObject* go, float duration, DazazEngine::Transform* from,
                                      DazazEngine::Transform* to)
{
    TweenTransform* comp = UITweener::Begin<TweenTransform>(go, duration);
    if (comp == nullptr)
        return nullptr;
    comp->from = from;
    comp->to = to;
    comp->LandIfInstant(duration);
    return comp;
}

void TweenTransform::DefineClass(ro2ded::ClassBuilder<TweenTransform>& c)
{
    using Transform = DazazEngine::Transform;
    using GameObject = DazazEngine::GameObject;
    // Begin is overloaded, so each registration needs a cast to pick its signature.
    c.Name(uitoolkit::kAssembly, "", "TweenTransform")
        .Parent<UITweener>()
        .Field("from", &TweenTransform::from)
        .Field("to", &TweenTransform::to)
        .Field("reparentOnFinish", &TweenTransform::reparentOnFinish)
        .Override(OnUpdateSlot, &TweenTransform::TweenOnUpdate)
        .Method("Begin", static_cast<TweenTransform* (*)(GameObject*, float, Transform*)>(&TweenTransform::Begin))
        .Method("Begin",
                static_cast<TweenTransform* (*)(GameObject*, float, Transform*, Transform*)>(&TweenTransform::Begin));
}
