/*
 * Turns an object by one step per key press and can hand the same vector to the trails below it.
 * Update does the work, once a frame.
 */
#include "game/Effects/KeyRotator.h"

#include "game/Effects/TrailEmitter.h"
#include "game/Utilities/KeyDrivenComponents.h"
#include "managed/engine/Input.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/System/Array.h"

using DazazEngine::Vector3;

void KeyRotator::Update()
{
    DazazEngine::Transform* t = get_transform();
    Vector3 r{0.0f, 0.0f, 0.0f};
    // Reacts to the frame the key goes down, not while it is held. A wins when both are pressed.
    if (DazazEngine::Input::GetKeyDownInt(key_driven::kA))
        r = t->TransformGetRight() * angle;
    else if (DazazEngine::Input::GetKeyDownInt(key_driven::kD))
        r = t->TransformGetRight() * -angle;
    // No key, or an angle of zero, leaves r at zero and ends here.
    if (!Vector3::Vector3NotEqual(r, Vector3{0.0f, 0.0f, 0.0f}))
        return;
    t->TransformRotateEulerSelf(r);
    if (!propagate)
        return;
    for (TrailEmitter* trail : *GetComponentsInChildren<TrailEmitter>())
        trail->Translate(r);
}

void KeyRotator::DefineClass(ro2ded::ClassBuilder<KeyRotator>& c)
{
    c.Name("Assembly-CSharp.dll", "", "KeyRotator")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("angle", &KeyRotator::angle)
        .Field("propagate", &KeyRotator::propagate)
        .Method("Update", &KeyRotator::Update);
}
