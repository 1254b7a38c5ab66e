#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace DazazEngine
{
struct Animation;
struct Animator;
struct Material;
} // namespace DazazEngine

// Small game-side components moved by their frames or by the keyboard.

// Engine key codes read here.
namespace key_driven
{
inline constexpr int32_t kSpace = 32;
inline constexpr int32_t kA = 97;
inline constexpr int32_t kD = 100;
inline constexpr int32_t kS = 115;
inline constexpr int32_t kW = 119;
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

// A wheel a drive controller turns: moving while the drive's speed is not 0.
struct DriveWheel : DazazEngine::MonoBehaviour
{
    bool moving = false;

    static void DefineClass(ro2ded::ClassBuilder<DriveWheel>& c);
};

// Drives its object with W and S (speed) and A and D (turn) while
// controlled; both ease back to 0 by their decelerations. The animator's
// flags, the wheels and a scrolled material follow the motion.
struct KeyboardDriveController : DazazEngine::MonoBehaviour
{
    static constexpr const char* kActiveParameter = "active";
    static constexpr const char* kForwardParameter = "forward";
    static constexpr const char* kReverseParameter = "reverse";

    float textureScroll = 0.0f;
    float maxSpeed = 0.0f;
    float deceleration = 0.0f;
    float acceleration = 0.0f;
    float maxTurn = 0.0f;
    float turnDeceleration = 0.0f;
    float turnAcceleration = 0.0f;
    DazazEngine::Material* material = nullptr;
    DazazEngine::Animator* animator = nullptr;
    System::Collections::Generic::List<DriveWheel*>* wheels = nullptr;
    DazazEngine::Behaviour* controlledBehaviour = nullptr;
    float speed = 0.0f;
    float turn = 0.0f;
    bool controlled = false;

    void Update();

    static void DefineClass(ro2ded::ClassBuilder<KeyboardDriveController>& c);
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
