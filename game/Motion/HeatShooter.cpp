/*
 * Launches a cloned projectile and an effect per shot, and keeps a heat value that Fire raises and
 * the frame update lowers. The two meet only in heat: UpdateWith compares it with overheatAt and
 * passes the answer to the indicator. The flash is switched on by Fire and off by a delayed
 * HideFlash.
 */
#include "game/Motion/HeatShooter.h"

#include <algorithm>

#include "managed/engine/Physics.h"
#include "managed/engine/Random.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

using DazazEngine::Object;
using DazazEngine::Random;

void HeatShooter::Update()
{
    UpdateWith(DazazEngine::Time::get_deltaTime());
}

void HeatShooter::UpdateWith(float deltaTime)
{
    // Reports the heat as it stood before this frame's cooling, including shots fired since the
    // last update.
    ro2ded::NullCheck(indicator)->overheated = heat > overheatAt;
    // Cools, then caps, then stops at zero. With heatCap 10 and a step of 0.02 s, heat 12 becomes
    // 10 and heat 0.01 becomes 0. Fire adds without a limit, so heat may exceed the cap until this
    // line runs.
    heat = std::max(0.0f, std::min(heat - deltaTime, heatCap));
}

void HeatShooter::Fire()
{
    ro2ded::NullCheck(flash)->SetActive(true);
    // The method is found by its name, so kHideFlashName has to equal the name HideFlash is
    // registered under in DefineClass.
    Invoke(System::String::New(kHideFlashName), kFlashSeconds);
    heat += heatPerShot;
    DazazEngine::Transform* from = ro2ded::NullCheck(muzzle);
    Object* clone = Object::ObjectInstantiateAt(ro2ded::NullCheck(projectile)->get_gameObject(),
                                                from->TransformGetPosition(), from->TransformGetRotation());
    auto* body = ro2ded::Cast<DazazEngine::GameObject>(clone)->GetComponent<DazazEngine::Rigidbody>();
    // Shots leave along the muzzle's right axis, not its forward one. The random push has length
    // 0.25, so at launchSpeed 20 the speed stays between 19.75 and 20.25. The projectile must
    // carry a Rigidbody, or the null check raises.
    ro2ded::NullCheck(body)->set_velocity(from->TransformGetRight() * launchSpeed +
                                          Random::RandomOnUnitSphere() * 0.25f);
    body->set_angularVelocity(Random::RandomOnUnitSphere() * launchSpeed);
    DazazEngine::Transform* effectAt = ro2ded::NullCheck(effectPoint);
    Object::ObjectInstantiateAt(effectPrefab, effectAt->TransformGetPosition(), effectAt->TransformGetRotation());
}

void HeatShooter::HideFlash()
{
    ro2ded::NullCheck(flash)->SetActive(false);
}

void OverheatIndicator::DefineClass(ro2ded::ClassBuilder<OverheatIndicator>& c)
{
    c.Name("Assembly-CSharp.dll", "", "OverheatIndicator")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("overheated", &OverheatIndicator::overheated);
}

void HeatShooter::DefineClass(ro2ded::ClassBuilder<HeatShooter>& c)
{
    c.Name("Assembly-CSharp.dll", "", "HeatShooter")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("muzzle", &HeatShooter::muzzle)
        .Field("launchSpeed", &HeatShooter::launchSpeed)
        .Field("projectile", &HeatShooter::projectile)
        .Field("effectPoint", &HeatShooter::effectPoint)
        .Field("effectPrefab", &HeatShooter::effectPrefab)
        .Field("overheatAt", &HeatShooter::overheatAt)
        .Field("heatCap", &HeatShooter::heatCap)
        .Field("heatPerShot", &HeatShooter::heatPerShot)
        .Field("indicator", &HeatShooter::indicator)
        .Field("flash", &HeatShooter::flash)
        .Field("heat", &HeatShooter::heat)
        .Method("Update", &HeatShooter::Update)
        .Method("Fire", &HeatShooter::Fire)
        .Method("HideFlash", &HeatShooter::HideFlash);
}
