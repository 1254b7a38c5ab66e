/*
 * Resizes a particle effect as a whole, and turns newly emitted particles to follow a target
 * transform. Both components cache arrays of the parts below their object and walk them with one
 * helper that passes over destroyed entries. EffectScaler is driven by targetScale: its Update
 * compares that with appliedScale and multiplies the parts by the ratio of the two, so the fields
 * must stay in step with what the parts hold. ParticleRotationFollow gathers its systems in Start
 * and writes to them when the target's rotation changes.
 */
#include "game/Effects/EffectScaling.h"

#include <cmath>

#include "managed/engine/LineRenderer.h"
#include "managed/engine/ParticleEmitter.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Objects.h"

using DazazEngine::Object;
using DazazEngine::ParticleSystem;
using DazazEngine::Vector3;

namespace effect_scaling
{
// Calls f on the entries that still exist. A null array counts as empty, and parts destroyed since
// they were gathered are skipped, so the cached arrays need no upkeep.
template <typename T> void ForEachLive(System::ArrayOf<T*>* parts, auto&& f)
{
    if (parts == nullptr)
        return;
    for (int32_t i = 0; i < parts->get_Length(); ++i)
        if (Object::ObjectToBool(parts->Data()[i]))
            f(parts->Data()[i]);
}
} // namespace effect_scaling

// Each array is fetched only while its field is null, so parts added below the object later are
// not picked up.
void EffectScaler::Gather()
{
    if (animators == nullptr)
        animators = GetComponentsInChildren<DazazEngine::ParticleAnimator>(true);
    if (emitters == nullptr)
        emitters = GetComponentsInChildren<DazazEngine::ParticleEmitter>(true);
    if (particleSystems == nullptr)
        particleSystems = GetComponentsInChildren<ParticleSystem>(true);
    if (trails == nullptr)
        trails = GetComponentsInChildren<DazazEngine::TrailRenderer>(true);
}

// Makes the values the parts hold now the baseline for size 1: both scales go to 1 and nothing is
// multiplied back. Live particles are cleared.
void EffectScaler::ResetScale()
{
    appliedScale = 1.0f;
    targetScale = 1.0f;
    scaleTransform = true;
    Gather();
    effect_scaling::ForEachLive(particleSystems, [](ParticleSystem* p) { p->Clear(true); });
}

void EffectScaler::Update()
{
    // Zero and negative targets are ignored, which also keeps zero out of appliedScale, the
    // divisor below.
    const float s = targetScale;
    if (s <= 0.0f)
        return;
    // The applied size stays put while the difference is within tolerance, so small steps add up:
    // from 1.0, a target of 1.005 does nothing, but a later 1.02 is applied in full.
    const float p = appliedScale;
    if (std::fabs(p - s) <= kTolerance)
        return;
    // The transform takes the absolute size, while the parts below take the ratio.
    if (scaleTransform)
        get_transform()->TransformSetLocalScale(Vector3{s, s, s});
    // Going from 1 to 2 gives 2, and from 2 to 3 gives 1.5, so a width authored as 4 becomes 8 and
    // then 12.
    const float r = s / p;
    Gather();
    effect_scaling::ForEachLive(emitters,
                                [r](DazazEngine::ParticleEmitter* e)
                                {
                                    e->set_minSize(e->get_minSize() * r);
                                    e->set_maxSize(e->get_maxSize() * r);
                                    e->set_worldVelocity(e->get_worldVelocity() * r);
                                    e->set_localVelocity(e->get_localVelocity() * r);
                                    e->set_rndVelocity(e->get_rndVelocity() * r);
                                });
    effect_scaling::ForEachLive(animators,
                                [r](DazazEngine::ParticleAnimator* a)
                                {
                                    a->set_force(a->get_force() * r);
                                    a->set_rndForce(a->get_rndForce() * r);
                                });
    effect_scaling::ForEachLive(particleSystems,
                                [r](ParticleSystem* system)
                                {
                                    // MainModule is a handle onto its system, so setters on this
                                    // local copy change the system itself.
                                    ParticleSystem::MainModule main = system->get_main();
                                    main.set_startSpeedMultiplier(main.get_startSpeedMultiplier() * r);
                                    main.set_startSizeXMultiplier(main.get_startSizeXMultiplier() * r);
                                    main.set_gravityModifierMultiplier(main.get_gravityModifierMultiplier() * r);
                                });
    effect_scaling::ForEachLive(trails,
                                [r](DazazEngine::TrailRenderer* t)
                                {
                                    t->set_startWidth(t->get_startWidth() * r);
                                    t->set_endWidth(t->get_endWidth() * r);
                                });
    // Must follow the multiplications: it records the size the parts now have, and stops the next
    // Update from scaling them again.
    appliedScale = targetScale;
}

void ParticleRotationFollow::Start()
{
    particleSystems = GetComponentsInChildren<ParticleSystem>(true);
    if (particleSystems == nullptr || particleSystems->get_Length() == 0)
        set_enabled(false);
}

void ParticleRotationFollow::Update()
{
    if (!Object::ObjectToBool(target))
        return;
    // lastEuler holds the negated angles and starts at zero, so nothing is written until the
    // target first leaves zero rotation. A changed axis takes effect with the next change of
    // rotation.
    const Vector3 e = Vector3::Vector3Negate(target->TransformGetLocalEulerAngles());
    if (e == lastEuler)
        return;
    lastEuler = e;
    // 1 picks y, 0 picks x and other values pick z. A target at 90 degrees about y gives -90 here,
    // written as about -1.571 radians.
    const float degrees = axis == 1 ? e.y : (axis == 0 ? e.x : e.z);
    effect_scaling::ForEachLive(
        particleSystems, [degrees](ParticleSystem* system)
        { system->get_main().set_startRotationZ(ParticleSystem::MinMaxCurve(degrees * kDegreesToRadians)); });
}

void EffectScaler::DefineClass(ro2ded::ClassBuilder<EffectScaler>& c)
{
    c.Name("Assembly-CSharp.dll", "", "EffectScaler")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("animators", &EffectScaler::animators, ro2ded::kFieldPrivate)
        .Field("emitters", &EffectScaler::emitters, ro2ded::kFieldPrivate)
        .Field("particleSystems", &EffectScaler::particleSystems, ro2ded::kFieldPrivate)
        .Field("trails", &EffectScaler::trails, ro2ded::kFieldPrivate)
        .Field("targetScale", &EffectScaler::targetScale)
        .Field("scaleTransform", &EffectScaler::scaleTransform)
        .Field("appliedScale", &EffectScaler::appliedScale, ro2ded::kFieldPrivate)
        .Method("SetTargetScale", &EffectScaler::SetTargetScale)
        .Method("ResetScale", &EffectScaler::ResetScale)
        .Method("Update", &EffectScaler::Update);
}

void ParticleRotationFollow::DefineClass(ro2ded::ClassBuilder<ParticleRotationFollow>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ParticleRotationFollow")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("lastEuler", &ParticleRotationFollow::lastEuler, ro2ded::kFieldPrivate)
        .Field("particleSystems", &ParticleRotationFollow::particleSystems, ro2ded::kFieldPrivate)
        .Field("axis", &ParticleRotationFollow::axis)
        .Field("target", &ParticleRotationFollow::target)
        .Method("Start", &ParticleRotationFollow::Start)
        .Method("Update", &ParticleRotationFollow::Update);
}
