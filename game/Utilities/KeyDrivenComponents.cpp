#include "game/Utilities/KeyDrivenComponents.h"

#include "managed/engine/Animation.h"
#include "managed/engine/Input.h"
#include "managed/engine/Material.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/System/String.h"

using DazazEngine::Object;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

void ForwardScroller::Update()
{
    DazazEngine::Transform* t = get_transform();
    t->TransformSetPosition(t->TransformGetPosition() + t->TransformGetForward() * speed);
    Vector2 offset = ro2ded::NullCheck(material)->MaterialGetMainTextureOffset();
    offset.x += textureScroll;
    material->MaterialSetMainTextureOffset(offset);
}

void ForwardProjectile::Start()
{
    Invoke(System::String::New(kExpireMethod), lifetime);
}

void ForwardProjectile::Update()
{
    DazazEngine::Transform* t = get_transform();
    t->TransformSetPosition(t->TransformGetPosition() +
                            t->TransformGetForward() * (speed * DazazEngine::Time::get_deltaTime()));
}

void ForwardProjectile::Expire()
{
    Object::ObjectDestroy(get_gameObject());
}

void KeyRotator::Update()
{
    DazazEngine::Transform* t = get_transform();
    Vector3 r{0.0f, 0.0f, 0.0f};
    if (DazazEngine::Input::GetKeyDownInt(key_driven::kA))
        r = t->TransformGetRight() * angle;
    else if (DazazEngine::Input::GetKeyDownInt(key_driven::kD))
        r = t->TransformGetRight() * -angle;
    if (Vector3::Vector3NotEqual(r, Vector3{0.0f, 0.0f, 0.0f}))
        t->TransformRotateEulerSelf(r);
}

void KeyLauncher::Start()
{
    cachedAnimation = GetComponent<DazazEngine::Animation>();
}

void KeyLauncher::Update()
{
    if (ro2ded::NullCheck(cachedAnimation)->get_isPlaying())
        return;
    if (!DazazEngine::Input::GetKeyDownInt(key_driven::kSpace))
        return;
    cachedAnimation->Play();
    Object::ObjectInstantiateAt(prefab, ro2ded::NullCheck(spawnPoint)->TransformGetPosition(),
                                spawnPoint->TransformGetRotation());
}

void ForwardScroller::DefineClass(ro2ded::ClassBuilder<ForwardScroller>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ForwardScroller")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("material", &ForwardScroller::material)
        .Field("speed", &ForwardScroller::speed)
        .Field("textureScroll", &ForwardScroller::textureScroll)
        .Method("Update", &ForwardScroller::Update);
}

void ForwardProjectile::DefineClass(ro2ded::ClassBuilder<ForwardProjectile>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ForwardProjectile")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("speed", &ForwardProjectile::speed)
        .Field("lifetime", &ForwardProjectile::lifetime)
        .Method("Start", &ForwardProjectile::Start)
        .Method("Update", &ForwardProjectile::Update)
        .Method(kExpireMethod, &ForwardProjectile::Expire);
}

void KeyRotator::DefineClass(ro2ded::ClassBuilder<KeyRotator>& c)
{
    c.Name("Assembly-CSharp.dll", "", "KeyRotator")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("angle", &KeyRotator::angle)
        .Field("propagate", &KeyRotator::propagate)
        .Method("Update", &KeyRotator::Update);
}

void KeyLauncher::DefineClass(ro2ded::ClassBuilder<KeyLauncher>& c)
{
    c.Name("Assembly-CSharp.dll", "", "KeyLauncher")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("prefab", &KeyLauncher::prefab)
        .Field("spawnPoint", &KeyLauncher::spawnPoint)
        .Field("cachedAnimation", &KeyLauncher::cachedAnimation, ro2ded::kFieldPrivate)
        .Method("Start", &KeyLauncher::Start)
        .Method("Update", &KeyLauncher::Update);
}
