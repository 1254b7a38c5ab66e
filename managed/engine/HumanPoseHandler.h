#pragma once

#include <cstdint>

#include "managed/engine/AnimationRecords.h"
#include "managed/engine/Object.h"

// An avatar as scripts hold it (whether it is valid and humanoid), and the
// handler that reads and writes a whole-body pose in muscle space through
// it. The handler owns its native handler: Dispose destroys it, and a
// handler never disposed is disposed by its finalizer (run on the main
// thread by the finalizer pump).
namespace DazazEngine
{
struct Transform;

struct Avatar : Object
{
    bool get_isValid();
    bool get_isHuman();
    static void DefineClass(ro2ded::ClassBuilder<Avatar>& c);
};

struct HumanPoseHandler : System::Object
{
    System::IntPtr m_Ptr;

    HumanPoseHandler() = default;
    // Checks the root first, then the avatar (present, valid, humanoid),
    // before anything is made.
    void HumanPoseHandlerConstruct(Avatar* avatar, Transform* root);
    void Dispose();
    // The pose is prepared first (a muscle array made, or one of the wrong
    // length refused); a handler without its native handler warns and
    // leaves the pose alone.
    void HumanPoseHandlerGetHumanPose(HumanPose& humanPose);
    void HumanPoseHandlerSetHumanPose(HumanPose& humanPose);
    bool Internal_GetHumanPose(Vector3& bodyPosition, Quaternion& bodyRotation, System::ArrayOf<float>* muscles);
    bool Internal_SetHumanPose(Vector3& bodyPosition, Quaternion& bodyRotation, System::ArrayOf<float>* muscles);
    void FinalizeImpl();

    static void DefineClass(ro2ded::ClassBuilder<HumanPoseHandler>& c);
};
} // namespace DazazEngine
