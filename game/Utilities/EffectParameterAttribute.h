#pragma once

#include "managed/engine/EngineAttributes.h"

// Marks an image effect's field with a number given where it is declared.
struct EffectParameterAttribute : DazazEngine::PropertyAttribute
{
    float value = 0.0f;

    explicit EffectParameterAttribute(float v) : value(v) {}

    static void DefineClass(ro2ded::ClassBuilder<EffectParameterAttribute>& c);
};
