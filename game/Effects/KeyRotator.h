#pragma once

#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassBuilder.h"

// Turns its object by a fixed angle about its right axis on each press of A
// (forwards) or D (backwards); with propagate, the trails among its children
// move their stored points by the same turn.
struct KeyRotator : DazazEngine::MonoBehaviour
{
    float angle = 0.0f;
    bool propagate = false;

    void Update();

    static void DefineClass(ro2ded::ClassBuilder<KeyRotator>& c);
};
