#pragma once

#include "Runtime/Animation/ossira/AvatarConstant.h"
#include "Runtime/Animation/ossira/AvatarMemory.h"
#include "Runtime/Animation/ossira/PlayableNodeOutput.h"

// The per-instance records an animator keeps around its avatar constant and
// the per-frame avatar steps that use them.
namespace ossira
{
struct AvatarEvalInput
{
    float m_DeltaTime = 0.0f;
    SInt32 m_TargetIndex = -1;
    float m_TargetTime = 1.0f;
    // Scales the horizontal part of the feet pivot correction.
    float m_FeetPivotActive = 1.0f;
    // Limits how fast the feet goals move.
    bool m_StabilizeFeet = false;
    // The animator leaves the second human pose out of its evaluation.
    bool m_SkipSecondHumanPose = false;
    bool m_LayersAffectMassCenter = false;
    // Feet goals are adjusted (spacing, speed limit) after retargeting.
    bool m_AdjustFeetGoals = false;
};

struct AvatarWorkspace
{
    // Local pose, its global form and scratch, all of the human skeleton.
    SkeletonPose* m_BodySkeletonPoseLocal = nullptr;
    SkeletonPose* m_BodySkeletonPoseGlobal = nullptr;
    SkeletonPose* m_BodySkeletonPoseScratch = nullptr;
    math::xform m_BodyX;
    bool m_IKHintsRequested = false;
    bool m_IKPassRequested = false;
};

struct AvatarOutput
{
    ValueArray* m_Values = nullptr;
    ValueMask* m_Mask = nullptr;
    SkeletonPose* m_SkeletonPoseOutput = nullptr;
    SkeletonAffinePose* m_SkeletonMatrixPose = nullptr;
    MotionBlendRecord* m_MotionOutput = nullptr;
    human::HumanPose* m_SecondHumanPose = nullptr;
    human::HumanPose* m_HumanPose = nullptr;
};

// A constant referring to the given parts (none copied) with its index maps.
AvatarConstant* AvatarConstantBuild(Skeleton* skeleton, SkeletonPose* skeletonPose, SkeletonPose* defaultPose,
                                    human::Human* human, Skeleton* rootMotionSkeleton, SInt32 rootMotionBoneIndex,
                                    const math::xform& rootMotionBoneX, memory::Allocator& allocator);
void AvatarConstantRelease(AvatarConstant* constant, memory::Allocator& allocator);
// The avatar has a human whose skeleton has nodes.
bool AvatarIsHumanoid(const AvatarConstant* constant);

AvatarEvalInput* AvatarEvalInputCreate(memory::Allocator& allocator);
void AvatarEvalInputDestroy(AvatarEvalInput* input, memory::Allocator& allocator);
AvatarMemory* AvatarMemoryCreate(memory::Allocator& allocator);
void AvatarMemoryDestroy(AvatarMemory* memory, memory::Allocator& allocator);
AvatarWorkspace* AvatarWorkspaceCreate(const AvatarConstant* constant, memory::Allocator& allocator);
void AvatarWorkspaceDestroy(AvatarWorkspace* workspace, memory::Allocator& allocator);
AvatarOutput* AvatarOutputCreate(const AvatarConstant* constant, bool skipTransformPose, memory::Allocator& allocator);
void AvatarOutputBindValues(AvatarOutput* output, bool motion, const ValueArrayConstant* values,
                            memory::Allocator& allocator);
void AvatarOutputUnbindValues(AvatarOutput* output, memory::Allocator& allocator);
void AvatarOutputDestroy(AvatarOutput* output, memory::Allocator& allocator);

// The memory leaves its first-evaluation state with the first step of
// non-zero length.
void AvatarFirstEvalUpdate(AvatarMemory& memory, const AvatarEvalInput& input);

math::float4 MotionDeltaPosition(const MotionBlendRecord& motion);
math::float4 MotionDeltaRotation(const MotionBlendRecord& motion);
math::xform MotionDeltaX(const MotionBlendRecord& motion);

void AvatarComputeBodyAndPivot(const AvatarConstant* constant, const AvatarEvalInput& input, AvatarMemory& memory,
                               AvatarWorkspace& workspace, AvatarOutput& output);
void AvatarIntegrateMotion(const AvatarConstant* constant, const AvatarEvalInput& input, AvatarOutput& output,
                           AvatarMemory& memory);
void AvatarRetargetAndIK(const AvatarConstant* constant, const AvatarEvalInput& input, AvatarOutput& output,
                         AvatarMemory& memory, AvatarWorkspace& workspace, bool secondPose);
void AvatarSolveIK(const AvatarConstant* constant, const AvatarEvalInput& input, AvatarOutput& output,
                   AvatarMemory& memory, AvatarWorkspace& workspace, bool hints);
void AvatarWriteSkeletonPose(const AvatarConstant* constant, const AvatarEvalInput& input, AvatarOutput& output,
                             const math::xform& bodyX, AvatarWorkspace& workspace);
void AvatarAdjustFootGoal(int foot, const AvatarConstant* constant, const AvatarEvalInput& input, AvatarMemory& memory,
                          AvatarWorkspace& workspace, AvatarOutput& output);
} // namespace ossira
