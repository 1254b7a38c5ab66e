#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine
{
struct Animation;
struct Material;
} // namespace DazazEngine

// Small game-side components moved by their frames or by the keyboard.

// Engine key codes read here.
namespace key_driven
{
inline constexpr int32_t kSpace = 32;
inline constexpr int32_t kA = 97;
inline constexpr int32_t kD = 100;
} // namespace key_driven

// Moves its object forward and scrolls a material's texture, by fixed steps
// a frame.
struct ForwardScroller : DazazEngine::MonoBehaviour
{
    DazazEngine::Material* material = nullptr;
    float speed = 0.0f;
    float textureScroll = 0.0f;

    void Update();

    static void DefineClass(ro2ded::ClassBuilder<ForwardScroller>& c);
};

// Flies forward and destroys its object after its lifetime.
struct ForwardProjectile : DazazEngine::MonoBehaviour
{
    static constexpr const char* kExpireMethod = "Expire";

    float speed = 0.0f;
    float lifetime = 0.0f;

    void Start();
    void Update();
    void Expire();

    static void DefineClass(ro2ded::ClassBuilder<ForwardProjectile>& c);
};

// Turns its object by a fixed angle about its right axis on each press of A
// (forwards) or D (backwards).
struct KeyRotator : DazazEngine::MonoBehaviour
{
    float angle = 0.0f;
    bool propagate = false;

    void Update();

    static void DefineClass(ro2ded::ClassBuilder<KeyRotator>& c);
};

// On the space key, unless its animation still plays, plays it and spawns a
// prefab at the spawn point.
struct KeyLauncher : DazazEngine::MonoBehaviour
{
    DazazEngine::GameObject* prefab = nullptr;
    DazazEngine::Transform* spawnPoint = nullptr;
    DazazEngine::Animation* cachedAnimation = nullptr;

    void Start();
    void Update();

    static void DefineClass(ro2ded::ClassBuilder<KeyLauncher>& c);
};
