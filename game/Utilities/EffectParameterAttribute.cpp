/*
 * Registers the attribute with the managed type system, with its public value field and the
 * constructor that fills it.
 */
#include "game/Utilities/EffectParameterAttribute.h"

#include "platform/ro2ded/ClassBuilder.h"

void EffectParameterAttribute::DefineClass(ro2ded::ClassBuilder<EffectParameterAttribute>& c)
{
    c.Name("Assembly-CSharp.dll", "", "EffectParameterAttribute")
        .Parent<DazazEngine::PropertyAttribute>()
        .Field("value", &EffectParameterAttribute::value, ro2ded::kFieldPublic)
        .Constructor<float>();
}
