/*
 * Polls two keys each frame, mirrors them into animator parameters and moves the object along its
 * own forward axis.
 */
#include "game/Motion/KeyWalker.h"

#include "managed/engine/Animator.h"
#include "managed/engine/Input.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

void KeyWalker::Update()
{
    const bool walking = DazazEngine::Input::GetKeyInt(kWalkKey);
    // Written every frame, false included, so that releasing the key ends the animation. Both
    // animators are required, even when no key is held.
    ro2ded::NullCheck(walkAnimator)->SetBool(System::String::New(kWalkingParameter), walking);
    const bool jumping = DazazEngine::Input::GetKeyInt(kJumpKey);
    ro2ded::NullCheck(jumpAnimator)->SetBool(System::String::New(kJumpingParameter), jumping);
    if (!walking)
        return;
    DazazEngine::Transform* t = get_transform();
    // Scaling by the frame time makes the pace independent of frame rate: speed 3 over 0.02 s
    // moves 0.06 units.
    t->TransformSetPosition(t->TransformGetPosition() +
                            t->TransformGetForward() * (speed * DazazEngine::Time::get_deltaTime()));
}

void KeyWalker::DefineClass(ro2ded::ClassBuilder<KeyWalker>& c)
{
    c.Name("Assembly-CSharp.dll", "", "KeyWalker")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("walkAnimator", &KeyWalker::walkAnimator)
        .Field("jumpAnimator", &KeyWalker::jumpAnimator)
        .Field("speed", &KeyWalker::speed)
        .Method("Update", &KeyWalker::Update);
}
