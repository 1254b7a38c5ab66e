#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

// Moves its object towards a target position over time.
struct SpringPosition : DazazEngine::MonoBehaviour
{
    DazazEngine::Vector3 target{};
    float strength = 10.0f;
    bool worldSpace = false;
    bool ignoreTimeScale = false;

    // Starts (or retargets) the spring on go.
    static SpringPosition* Begin(DazazEngine::GameObject* go, DazazEngine::Vector3 pos, float strength);

    static void DefineClass(ro2ded::ClassBuilder<SpringPosition>& c);
};
