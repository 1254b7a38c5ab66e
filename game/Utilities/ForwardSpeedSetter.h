#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

// A component whose direction vector another component sets; what moves it
// along that direction is up to the game's scripts.
struct ForwardSpeedTarget : DazazEngine::MonoBehaviour
{
    DazazEngine::Vector3 direction{};

    static void DefineClass(ro2ded::ClassBuilder<ForwardSpeedTarget>& c);
};

// Points every ForwardSpeedTarget on its object along the object's forward
// direction at its speed, once, when it starts.
struct ForwardSpeedSetter : DazazEngine::MonoBehaviour
{
    float speed = 0.0f;

    void Start();
    void Update() {}

    static void DefineClass(ro2ded::ClassBuilder<ForwardSpeedSetter>& c);
};
