/*
 * Multiplies the object's forward vector by the speed once, in Start, and writes the product into
 * each ForwardSpeedTarget on the same object. A later turn of the object or change of speed
 * doesn't reach the targets.
 */
#include "game/Utilities/ForwardSpeedSetter.h"

#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"

void ForwardSpeedSetter::Start()
{
    // The speed travels in the vector's length: a forward of (0, 0, 1) at speed 3 gives (0, 0, 3).
    const DazazEngine::Vector3 direction = get_transform()->TransformGetForward() * speed;
    System::ArrayOf<ForwardSpeedTarget*>* targets = GetComponents<ForwardSpeedTarget>();
    for (int32_t i = 0; i < targets->get_Length(); ++i)
        (*targets)[i]->direction = direction;
}

void ForwardSpeedTarget::DefineClass(ro2ded::ClassBuilder<ForwardSpeedTarget>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ForwardSpeedTarget")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("direction", &ForwardSpeedTarget::direction);
}

void ForwardSpeedSetter::DefineClass(ro2ded::ClassBuilder<ForwardSpeedSetter>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ForwardSpeedSetter")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("speed", &ForwardSpeedSetter::speed)
        .Method("Start", &ForwardSpeedSetter::Start)
        .Method("Update", &ForwardSpeedSetter::Update);
}
