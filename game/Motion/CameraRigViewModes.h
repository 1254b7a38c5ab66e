#pragma once

#include <cstdint>

#include "game/Motion/CameraRig.h"
#include "managed/engine/ValueTypes.h"

namespace DazazEngine
{
struct GameObject;
struct Transform;
} // namespace DazazEngine

// The camera rig's three view modes (keys 0, 1 and 2) and its constant
// input. The orbit modes turn by drags over the drag surface while the rig
// class allows drag rotation.
struct RigViewModes
{
    static constexpr const char* kDragSurfaceName = "CameraDragSurface";
    // Degrees of turn per pixel dragged.
    static constexpr float kDegreesPerPixel = 0.125f;

    // Makes the rig create these modes at keys 0, 1 and 2.
    static void Install();
};

// What the orbit modes share: the rig, the drag not yet applied, and
// hearing drags over the drag surface from Enter to Exit while the rig
// class allows drag rotation.
struct DragOrbitViewMode : System::Object
{
    using Vector2 = DazazEngine::Vector2;
    using Vector3 = DazazEngine::Vector3;

    CameraRig* rig = nullptr;
    Vector2 dragDelta{};

    int32_t MoveKind() { return 0; }
    void Exit(DazazEngine::Transform* target, DazazEngine::Transform* camera);
    void OnDrag(DazazEngine::GameObject* dragged, Vector2 delta);

protected:
    void ListenToDrags();
};

// Orbits the focus at the rig's distance and height, turned by drags and
// kept within the rig's yaw cone around its reference direction.
struct ClampedOrbitViewMode : DragOrbitViewMode
{
    static ClampedOrbitViewMode* New(CameraRig* rig);
    void Enter(DazazEngine::Transform* target, DazazEngine::Transform* camera);
    void Evaluate(DazazEngine::Transform* target, DazazEngine::Transform* camera, Vector3& position,
                  Vector3& lookAtPoint, DazazEngine::Quaternion& rotation);

    static void DefineClass(ro2ded::ClassBuilder<ClampedOrbitViewMode>& c);
};

// Orbits over the surface the target stands on, about the target's up axis.
struct SurfaceOrbitViewMode : DragOrbitViewMode
{
    static SurfaceOrbitViewMode* New(CameraRig* rig);
    // A missing target or camera fails as a null reference.
    void Enter(DazazEngine::Transform* target, DazazEngine::Transform* camera);
    void Evaluate(DazazEngine::Transform* target, DazazEngine::Transform* camera, Vector3& position,
                  Vector3& lookAtPoint, DazazEngine::Quaternion& rotation);

    static void DefineClass(ro2ded::ClassBuilder<SurfaceOrbitViewMode>& c);
};

// Looks at the focus from a fixed compass direction.
struct FixedYawViewMode : System::Object
{
    using Vector3 = DazazEngine::Vector3;

    CameraRig* rig = nullptr;
    Vector3 savedOffset{};
    float yawAngle = 273.1f;

    static FixedYawViewMode* New(CameraRig* rig);
    int32_t MoveKind() { return 0; }
    void Enter(DazazEngine::Transform* target, DazazEngine::Transform* camera);
    void Exit(DazazEngine::Transform*, DazazEngine::Transform*) {}
    void Evaluate(DazazEngine::Transform* target, DazazEngine::Transform* camera, Vector3& position,
                  Vector3& lookAtPoint, DazazEngine::Quaternion& rotation);

    static void DefineClass(ro2ded::ClassBuilder<FixedYawViewMode>& c);
};

// A rig input that ignores what it is given: (second, first).
struct ConstantRigInput : ICameraOffsetProvider
{
    float first = 0.0f;
    float second = 0.0f;

    static ConstantRigInput* New(float first, float second);
    DazazEngine::Vector2 EvaluateImpl(DazazEngine::Vector2) { return {second, first}; }

    static void DefineClass(ro2ded::ClassBuilder<ConstantRigInput>& c);
};
