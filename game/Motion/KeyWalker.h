#pragma once

#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassOf.h"

namespace DazazEngine
{
struct Animator;
}

// Walks its object forward while W is held and tells two animators whether W
// and space are held.
struct KeyWalker : DazazEngine::MonoBehaviour
{
    static constexpr int32_t kWalkKey = 119; // W
    static constexpr int32_t kJumpKey = 32;  // space
    static constexpr const char* kWalkingParameter = "Walking";
    static constexpr const char* kJumpingParameter = "Jumping";

    DazazEngine::Animator* walkAnimator = nullptr;
    DazazEngine::Animator* jumpAnimator = nullptr;
    float speed = 0.0f;

    void Update();

    static void DefineClass(ro2ded::ClassBuilder<KeyWalker>& c);
};
