#pragma once

#include "Runtime/Animation/ossira/memory/Allocator.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector3f.h"

class Avatar;
class Transform;
struct AvatarBindings;
namespace ossira
{
struct AvatarConstant;
template <typename T> struct SkeletonPoseT;
namespace math
{
struct xform;
}
typedef SkeletonPoseT<math::xform> SkeletonPose;
} // namespace ossira

// Reads and writes a humanoid's pose in muscle space: a human avatar bound
// to the transforms under a root. Muscles are 95 floats: 55 body values,
// then 20 for the left hand and 20 for the right. Without a human avatar or
// a root the handler stays empty and both calls answer false.
class HumanPoseHandler
{
public:
    static constexpr int kMuscleCount = 95;

    HumanPoseHandler(Avatar* avatar, Transform* root);
    virtual ~HumanPoseHandler();

    bool IsBound() const { return m_AvatarConstant != nullptr; }
    bool GetHumanPose(Vector3f& bodyPosition, Quaternionf& bodyRotation, float* muscles);
    bool SetHumanPose(const Vector3f& bodyPosition, const Quaternionf& bodyRotation, const float* muscles);

private:
    ossira::memory::OssiraAllocator m_Allocator;
    const ossira::AvatarConstant* m_AvatarConstant = nullptr;
    Transform* m_Root = nullptr;
    AvatarBindings* m_AvatarBindings = nullptr;
    ossira::SkeletonPose* m_AvatarPose = nullptr;
    ossira::SkeletonPose* m_AvatarWorkPose = nullptr;
    ossira::SkeletonPose* m_HumanPose = nullptr;
    ossira::SkeletonPose* m_HumanWorkPose1 = nullptr;
    ossira::SkeletonPose* m_HumanWorkPose2 = nullptr;
    ossira::SkeletonPose* m_HumanWorkPose3 = nullptr;
    ossira::SkeletonPose* m_HumanWorkPose4 = nullptr;
};
