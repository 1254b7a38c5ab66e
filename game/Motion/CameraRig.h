#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace DazazEngine
{
struct Transform;
}
struct CameraRig;

// Where a camera rig goes and where it looks, computed for its target.
struct ICameraMode : System::Object
{
    static inline ro2ded::VirtualSlot<int32_t()> MoveKindSlot;
    static inline ro2ded::VirtualSlot<void(DazazEngine::Transform*, DazazEngine::Transform*)> EnterSlot;
    static inline ro2ded::VirtualSlot<void(DazazEngine::Transform*, DazazEngine::Transform*)> ExitSlot;
    static inline ro2ded::VirtualSlot<void(DazazEngine::Transform*, DazazEngine::Transform*, DazazEngine::Vector3&,
                                           DazazEngine::Vector3&, DazazEngine::Quaternion&)>
        ComputeSlot;

    // 0 placed at once, 1 moved at most maxSpeed a second, else not moved.
    int32_t MoveKind() { return MoveKindSlot(this); }
    void Enter(DazazEngine::Transform* target, DazazEngine::Transform* rig) { EnterSlot(this, target, rig); }
    void Exit(DazazEngine::Transform* target, DazazEngine::Transform* rig) { ExitSlot(this, target, rig); }
    // A zero look point means none: the rotation is used then.
    void Compute(DazazEngine::Transform* target, DazazEngine::Transform* rig, DazazEngine::Vector3& position,
                 DazazEngine::Vector3& lookPoint, DazazEngine::Quaternion& rotation)
    {
        ComputeSlot(this, target, rig, position, lookPoint, rotation);
    }

    static void DefineClass(ro2ded::ClassBuilder<ICameraMode>& c);
};

// A contribution to the rig's smoothed (distance, height) offset.
struct ICameraOffsetProvider : System::Object
{
    static inline ro2ded::VirtualSlot<DazazEngine::Vector2(DazazEngine::Vector2)> EvaluateSlot;
    DazazEngine::Vector2 Evaluate(DazazEngine::Vector2 base) { return EvaluateSlot(this, base); }
    // (0, 0) plus each contribution in list order.
    static DazazEngine::Vector2 SumContributions(System::Collections::Generic::List<ICameraOffsetProvider*>* list,
                                                 DazazEngine::Vector2 input);

    static void DefineClass(ro2ded::ClassBuilder<ICameraOffsetProvider>& c);
};

// Follows a target with one of three pluggable modes (keys 0, 1, 2), adds
// the providers' smoothed offset, moves at once or at a capped speed, and
// aims. The per-frame step runs in the late update.
struct CameraRig : DazazEngine::MonoBehaviour
{
    using ModeMap = System::Collections::Generic::Dictionary<int32_t, ICameraMode*>;
    using ProviderList = System::Collections::Generic::List<ICameraOffsetProvider*>;
    // Makes the mode of one key for a rig; the camera modes' module installs
    // them. A key without one holds no mode.
    typedef ICameraMode* (*ModeMaker)(CameraRig* rig);
    static inline ModeMaker modeMakers[3] = {nullptr, nullptr, nullptr};
    static inline bool sharedFlag = false;

    bool following = false;
    float maxSpeed = 4.0f;
    float offsetSpeed = 5.0f;
    ICameraMode* currentMode = nullptr;
    int32_t currentModeKey = 0;
    ModeMap* modes = nullptr;
    ProviderList* offsetProviders = nullptr;
    DazazEngine::Transform* target = nullptr;
    DazazEngine::Vector3 offset{};
    float angle = 0.0f;
    float horizontalDistance = 0.0f;
    float height = 0.0f;
    float zoom = 1.0f;
    DazazEngine::Vector3 lookOffset{0.0f, 1.0f, 0.0f};
    DazazEngine::Vector2 smoothedOffset{};
    // The rig re-aims after every step, whatever the change of relative.
    float reaimThreshold = 0.2f;
    DazazEngine::Vector3 relative{};
    float smoothVelocity = 0.0f;
    float smoothTime = 0.0f;
    DazazEngine::Vector2 offsetGoal{};
    DazazEngine::Vector2 offsetStart{};
    float smoothProgress = 0.0f;
    DazazEngine::Vector3 desiredPosition{};
    DazazEngine::Vector3 lookPoint{};
    DazazEngine::Quaternion modeRotation{};
    float modeParam = 5.0f;

    void Awake();
    void LateUpdate();
    // The per-frame step over dt seconds.
    void Step(float dt);

    bool get_following() { return following; }
    void set_following(bool value);
    void SetTarget(DazazEngine::Transform* t);
    // KeyNotFoundException for a key without an entry, before anything changes.
    void SetMode(int32_t key);
    void ToggleMode() { SetMode(currentModeKey != 0 ? 0 : 1); }
    // Whether relative was zero (it takes the offset then).
    bool Configure(DazazEngine::Vector3 newOffset, float newAngle);
    void AddOffsetProvider(ICameraOffsetProvider* provider) { offsetProviders->Add(provider); }
    void RemoveOffsetProvider(ICameraOffsetProvider* provider) { offsetProviders->Remove(provider); }
    DazazEngine::Vector3 get_offset() { return offset; }
    void set_offset(DazazEngine::Vector3 value) { offset = value; }
    float get_angle() { return angle; }
    void set_angle(float value) { angle = value; }
    DazazEngine::Vector3 get_relative() { return relative; }
    void set_relative(DazazEngine::Vector3 value) { relative = value; }
    float GetDistance() { return horizontalDistance * zoom + smoothedOffset.x; }
    float GetHeight() { return height * zoom + smoothedOffset.y; }
    DazazEngine::Vector3 GetLookPoint();
    void Refresh();

    static void DefineClass(ro2ded::ClassBuilder<CameraRig>& c);

private:
    void SmoothOffset(float dt);
    void Move(float dt);
};
