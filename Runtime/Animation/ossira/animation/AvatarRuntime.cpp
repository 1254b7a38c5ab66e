/*
 * Creates and frees the records used to evaluate an avatar, and turns blended motion and a human
 * pose into a moved avatar and a skeleton pose. AvatarComputeBodyAndPivot corrects the step's
 * velocity, which AvatarIntegrateMotion later applies to the avatar transform. For humanoids,
 * AvatarRetargetAndIK fills the workspace pose, AvatarSolveIK bends it toward the goals, and
 * AvatarWriteSkeletonPose maps it onto the avatar's skeleton. AvatarMemory carries the avatar
 * transform, the pivot and the feet from one step to the next, while the workspace holds results
 * within a step.
 */
#include "Runtime/Animation/ossira/animation/AvatarRuntime.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Runtime/Animation/ossira/human/HumanIK.h"
#include "Runtime/Animation/ossira/human/HumanPoseOperations.h"
#include "Runtime/Animation/ossira/human/HumanRetarget.h"
#include "Runtime/Animation/ossira/math/VectorOps.h"

namespace ossira
{
using math::float4;
using math::xform;

namespace avatar_runtime_detail
{
// Raises the alignment to at least 16 bytes, so a type that asks for 8 gets 16 and one that asks
// for 32 keeps 32. Returns null when the allocation fails.
template <class T> T* New(memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(T), alignof(T) < 16 ? 16 : alignof(T));
    return memory == nullptr ? nullptr : new (memory) T();
}

// Takes the pointer by reference and nulls it, so deleting through the same variable twice does
// nothing the second time.
template <class T> void Delete(T*& record, memory::Allocator& allocator)
{
    if (record == nullptr)
        return;
    record->~T();
    allocator.Deallocate(record);
    record = nullptr;
}

// Null means either a count of zero or a failed allocation. The entries are not initialized, so
// the caller must fill them before use.
SInt32* NewIndexArray(UInt32 count, memory::Allocator& allocator)
{
    return count == 0 ? nullptr : static_cast<SInt32*>(allocator.Allocate(sizeof(SInt32) * count, 4));
}

void DestroyPose(SkeletonPose*& pose, memory::Allocator& allocator)
{
    if (pose != nullptr)
        DestroySkeletonPose(pose, allocator);
    pose = nullptr;
}

// (A ∘ B) with A = (t, q, s): t + rotate(q, s ∘ B.t), q ⊗ B.q, s ∘ B.s.
xform Compose(const xform& a, const xform& b)
{
    xform r;
    r.t = math::vec3(a.t) + quatMulVec(a.q, math::mul3(a.s, b.t));
    r.q = math::quatMul(a.q, b.q);
    r.s = math::mul3(a.s, b.s);
    return r;
}

// Scale lanes below 1e-9 in magnitude count as 1.
xform Inverse(const xform& x)
{
    xform r;
    const float4 one(1.0f, 1.0f, 1.0f, 0.0f);
    r.s = math::safeDivide3(one, x.s);
    r.q = math::quatConj(x.q);
    r.t = math::mul3(r.s, quatMulVec(r.q, -math::vec3(x.t)));
    return r;
}

// Factor from the normalized units of humanoid motion to the avatar's size; other avatars use
// their motion unscaled.
float HumanScale(const AvatarConstant* constant)
{
    return AvatarIsHumanoid(constant) ? constant->m_Human->m_Scale : 1.0f;
}

// Leaves the goal transforms in place and drops just their influence, so a goal acts in the next
// solve only if something raises its weight again.
void ClearGoalWeights(human::HumanPose& pose)
{
    for (human::HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
        goal.m_HintWeightT = 0.0f;
    }
    pose.m_LookAtWeight = float4(0.0f, 0.0f, 0.0f, 0.0f);
}

bool PoseFits(const SkeletonPose* pose, const Skeleton* skeleton)
{
    return pose != nullptr && skeleton != nullptr && pose->m_Count >= skeleton->m_Count;
}

// The three angles of a rotation (2 atan of the half-angle tangents) and back.
float4 RotationToAngles(const float4& r)
{
    // Keeps a half turn, where w is near 0, from dividing by zero; the angle then comes out close
    // to pi. For a turn of 90 degrees about x, x / w is 1 and the result is 2 * atan(1) = 1.5708.
    const float w = std::fabs(r.w) < 1e-6f ? 1e-6f : r.w;
    return float4(2.0f * std::atan(r.x / w), 2.0f * std::atan(r.y / w), 2.0f * std::atan(r.z / w), 0.0f);
}

// Brings an angle into the range from -pi up to, but not including, pi: 1.5 pi becomes -0.5 pi.
float WrapAngle(float angle)
{
    const float pi = 3.14159265f;
    return angle - 2.0f * pi * std::floor((angle + pi) / (2.0f * pi));
}

// Rebuilds the quaternion from its ratios x/w, y/w and z/w by setting w to 1 and normalizing.
// Unchanged angles from RotationToAngles give the same rotation back, possibly with the opposite
// sign.
float4 AnglesToRotation(const float4& angles)
{
    return math::quatNormalize(float4(std::tan(WrapAngle(angles.x) * 0.5f), std::tan(WrapAngle(angles.y) * 0.5f),
                                      std::tan(WrapAngle(angles.z) * 0.5f), 1.0f));
}

// A speed at or below low counts as standing still, above high it doubles.
float Allowance(float speed, float low, float high)
{
    // The negated test also sends a NaN speed to 0. With limits 0.1 and 1, speeds of 0.05, 0.5 and
    // 2 give 0, 0.5 and 4.
    if (!(speed > low))
        return 0.0f;
    return speed > high ? 2.0f * speed : speed;
}
} // namespace avatar_runtime_detail

bool AvatarIsHumanoid(const AvatarConstant* constant)
{
    return constant != nullptr && !constant->m_Human.IsNull() && !constant->m_Human->m_Skeleton.IsNull() &&
           constant->m_Human->m_Skeleton->m_Count > 0;
}

// The record refers to the skeletons, poses and human passed in without taking them over; it owns
// just the index arrays built here. A failed array allocation still returns the record, with that
// map left unset.
AvatarConstant* AvatarConstantBuild(Skeleton* skeleton, SkeletonPose* skeletonPose, SkeletonPose* defaultPose,
                                    human::Human* human, Skeleton* rootMotionSkeleton, SInt32 rootMotionBoneIndex,
                                    const xform& rootMotionBoneX, memory::Allocator& allocator)
{
    using namespace avatar_runtime_detail;
    AvatarConstant* constant = New<AvatarConstant>(allocator);
    if (constant == nullptr)
        return nullptr;
    constant->m_AvatarSkeleton = skeleton;
    constant->m_AvatarSkeletonPose = skeletonPose;
    constant->m_DefaultPose = defaultPose;
    constant->m_Human = human;
    constant->m_RootMotionSkeleton = rootMotionSkeleton;
    constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
    constant->m_RootMotionBoneX = rootMotionBoneX;
    const Skeleton* humanSkeleton = human == nullptr ? nullptr : human->m_Skeleton.Get();
    if (humanSkeleton != nullptr && skeleton != nullptr)
    {
        // The forward map gives the avatar node for each human node. The reverse map has one entry
        // per avatar node and is derived from the forward one, so it is built second.
        SInt32* map = NewIndexArray(humanSkeleton->m_Count, allocator);
        SInt32* reverse = NewIndexArray(skeleton->m_Count, allocator);
        if (map != nullptr)
        {
            SkeletonBuildIndexArray(map, humanSkeleton, skeleton);
            constant->m_HumanSkeletonIndexArray = map;
            constant->m_HumanSkeletonIndexCount = humanSkeleton->m_Count;
        }
        if (map != nullptr && reverse != nullptr)
        {
            SkeletonBuildReverseIndexArray(reverse, map, humanSkeleton, skeleton);
            constant->m_HumanSkeletonReverseIndexArray = reverse;
            constant->m_HumanSkeletonReverseIndexCount = skeleton->m_Count;
        }
    }
    else if (human == nullptr && rootMotionBoneIndex != -1 && rootMotionSkeleton != nullptr && skeleton != nullptr)
    {
        SInt32* map = NewIndexArray(rootMotionSkeleton->m_Count, allocator);
        if (map != nullptr)
        {
            SkeletonBuildIndexArray(map, rootMotionSkeleton, skeleton);
            constant->m_RootMotionSkeletonIndexArray = map;
            constant->m_RootMotionSkeletonIndexCount = rootMotionSkeleton->m_Count;
        }
    }
    return constant;
}

// Frees the index arrays and the record itself. The skeletons, poses and human it refers to stay
// with their owner.
void AvatarConstantRelease(AvatarConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    for (OffsetPtr<SInt32>* array : {&constant->m_HumanSkeletonIndexArray, &constant->m_HumanSkeletonReverseIndexArray,
                                     &constant->m_RootMotionSkeletonIndexArray})
        if (!array->IsNull())
            allocator.Deallocate(array->Get());
    constant->~AvatarConstant();
    allocator.Deallocate(constant);
}

AvatarEvalInput* AvatarEvalInputCreate(memory::Allocator& allocator)
{
    return avatar_runtime_detail::New<AvatarEvalInput>(allocator);
}

void AvatarEvalInputDestroy(AvatarEvalInput* input, memory::Allocator& allocator)
{
    // This nulls the local parameter alone, so callers must drop their own pointer.
    avatar_runtime_detail::Delete(input, allocator);
}

AvatarMemory* AvatarMemoryCreate(memory::Allocator& allocator)
{
    AvatarMemory* memory = avatar_runtime_detail::New<AvatarMemory>(allocator);
    if (memory != nullptr)
    {
        // Places the pivot midway between the feet until foot speeds are known. With m_FirstEval
        // set, the pivot correction and the foot speed limit are skipped, as there is no earlier
        // step to compare with.
        memory->m_PivotWeight = 0.5f;
        memory->m_FirstEval = true;
        memory->m_SkeletonPoseOutputReady = false;
    }
    return memory;
}

void AvatarMemoryDestroy(AvatarMemory* memory, memory::Allocator& allocator)
{
    avatar_runtime_detail::Delete(memory, allocator);
}

// Returns the record without poses for an avatar that is not humanoid. The humanoid steps test
// m_BodySkeletonPoseLocal and do nothing when it is null.
AvatarWorkspace* AvatarWorkspaceCreate(const AvatarConstant* constant, memory::Allocator& allocator)
{
    AvatarWorkspace* workspace = avatar_runtime_detail::New<AvatarWorkspace>(allocator);
    if (workspace == nullptr || !AvatarIsHumanoid(constant) || constant->m_AvatarSkeleton.IsNull())
        return workspace;
    const Skeleton* skeleton = constant->m_Human->m_Skeleton.Get();
    workspace->m_BodySkeletonPoseLocal = CreateSkeletonPose(skeleton, allocator);
    workspace->m_BodySkeletonPoseGlobal = CreateSkeletonPose(skeleton, allocator);
    workspace->m_BodySkeletonPoseScratch = CreateSkeletonPose(skeleton, allocator);
    return workspace;
}

void AvatarWorkspaceDestroy(AvatarWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // The poses go first, because the pointers to them live in the record.
    avatar_runtime_detail::DestroyPose(workspace->m_BodySkeletonPoseLocal, allocator);
    avatar_runtime_detail::DestroyPose(workspace->m_BodySkeletonPoseGlobal, allocator);
    avatar_runtime_detail::DestroyPose(workspace->m_BodySkeletonPoseScratch, allocator);
    avatar_runtime_detail::Delete(workspace, allocator);
}

AvatarOutput* AvatarOutputCreate(const AvatarConstant* constant, bool skipTransformPose, memory::Allocator& allocator)
{
    using namespace avatar_runtime_detail;
    AvatarOutput* output = New<AvatarOutput>(allocator);
    if (output == nullptr || constant == nullptr)
        return output;
    const bool humanoid = AvatarIsHumanoid(constant);
    const Skeleton* skeleton = constant->m_AvatarSkeleton.Get();
    const bool nodes = skeleton != nullptr && skeleton->m_Count > 0;
    // A humanoid needs this pose even when transforms are skipped, because AvatarWriteSkeletonPose
    // writes its result there. The matrix pose is made just when transforms are wanted.
    if (nodes && (!skipTransformPose || humanoid))
        output->m_SkeletonPoseOutput = CreateSkeletonPose(skeleton, allocator);
    if (nodes && !skipTransformPose)
        output->m_SkeletonMatrixPose = CreateSkeletonAffinePose(skeleton, allocator);
    if (humanoid)
    {
        output->m_HumanPose = New<human::HumanPose>(allocator);
        output->m_SecondHumanPose = New<human::HumanPose>(allocator);
        if (output->m_HumanPose != nullptr)
            human::HumanPoseInit(*output->m_HumanPose);
        if (output->m_SecondHumanPose != nullptr)
            human::HumanPoseInit(*output->m_SecondHumanPose);
    }
    return output;
}

// Overwrites the pointers without freeing what they held, so an output that is already bound must
// go through AvatarOutputUnbindValues first.
void AvatarOutputBindValues(AvatarOutput* output, bool motion, const ValueArrayConstant* values,
                            memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    if (motion)
    {
        output->m_MotionOutput = avatar_runtime_detail::New<MotionBlendRecord>(allocator);
        if (output->m_MotionOutput != nullptr)
            MotionRecordReset(*output->m_MotionOutput);
    }
    if (values != nullptr)
    {
        output->m_Values = ValueArrayCreate(values, allocator);
        output->m_Mask = ValueMaskCreate(values, allocator);
    }
}

// Nulls each pointer it frees, which allows a later bind and lets AvatarOutputDestroy call it
// again on an unbound output.
void AvatarOutputUnbindValues(AvatarOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    avatar_runtime_detail::Delete(output->m_MotionOutput, allocator);
    if (output->m_Values != nullptr)
        ValueArrayDestroy(output->m_Values, allocator);
    if (output->m_Mask != nullptr)
        ValueMaskDestroy(output->m_Mask, allocator);
    output->m_Values = nullptr;
    output->m_Mask = nullptr;
}

void AvatarOutputDestroy(AvatarOutput* output, memory::Allocator& allocator)
{
    using namespace avatar_runtime_detail;
    if (output == nullptr)
        return;
    AvatarOutputUnbindValues(output, allocator);
    DestroyPose(output->m_SkeletonPoseOutput, allocator);
    if (output->m_SkeletonMatrixPose != nullptr)
        DestroySkeletonPose(output->m_SkeletonMatrixPose, allocator);
    output->m_SkeletonMatrixPose = nullptr;
    Delete(output->m_SecondHumanPose, allocator);
    Delete(output->m_HumanPose, allocator);
    Delete(output, allocator);
}

// The flag survives steps of zero length and falls at the first step with time in it; nothing here
// raises it again. Steps of 0, 0 and 0.02 seconds leave it true, true and false.
void AvatarFirstEvalUpdate(AvatarMemory& memory, const AvatarEvalInput& input)
{
    memory.m_FirstEval = memory.m_FirstEval && input.m_DeltaTime == 0.0f;
}

float4 MotionDeltaPosition(const MotionBlendRecord& motion)
{
    return math::vec3(motion.velocity) * motion.deltaTime;
}

float4 MotionDeltaRotation(const MotionBlendRecord& motion)
{
    const float4 omega = math::vec3(motion.angularVelocity) * motion.deltaTime;
    const float angle = math::length3(omega);
    // Without rotation there is no axis to divide by, so the identity is returned; the negated
    // test catches NaN as well.
    if (!(angle > 0.0f))
        return float4(0.0f, 0.0f, 0.0f, 1.0f);
    // Dividing by the angle makes omega a unit axis in the same step. An angular velocity of pi
    // about y over 0.5 seconds is an angle of 1.5708, giving y = w = 0.7071.
    const float s = std::sin(angle * 0.5f) / angle;
    return float4(omega.x * s, omega.y * s, omega.z * s, std::cos(angle * 0.5f));
}

xform MotionDeltaX(const MotionBlendRecord& motion)
{
    xform delta;
    delta.t = MotionDeltaPosition(motion);
    delta.q = MotionDeltaRotation(motion);
    delta.s = math::float3(1.0f, 1.0f, 1.0f, 1.0f);
    return delta;
}

// Must run before AvatarIntegrateMotion: it reads the avatar transform as it was at the start of
// the step, and it rewrites the velocity that the integration uses.
void AvatarComputeBodyAndPivot(const AvatarConstant* constant, const AvatarEvalInput& input, AvatarMemory& memory,
                               AvatarWorkspace& workspace, AvatarOutput& output)
{
    using namespace avatar_runtime_detail;
    if (!AvatarIsHumanoid(constant) || output.m_MotionOutput == nullptr || output.m_HumanPose == nullptr)
        return;
    MotionBlendRecord& motion = *output.m_MotionOutput;
    const human::HumanPose& pose = *output.m_HumanPose;
    const float t = motion.deltaTime;
    float4 d = MotionDeltaPosition(motion);
    const float4 dq = MotionDeltaRotation(motion);
    xform delta;
    delta.t = d;
    delta.q = dq;
    delta.s = math::float3(1.0f, 1.0f, 1.0f, 1.0f);

    // 1: foot speeds.
    const float left = t > 0.0f ? math::length3(motion.leftFootX.t) / t : 0.0f;
    const float right = t > 0.0f ? math::length3(motion.rightFootX.t) / t : 0.0f;

    // 2: keep the planted foot where it was.
    if (!memory.m_FirstEval)
    {
        // Moves the foot goal by the body's step and then takes out the foot's own movement, which
        // gives the place a planted foot would have.
        const float4 leftFoot =
            Compose(Compose(delta, pose.m_GoalArray[human::kLeftFootGoal].m_X), Inverse(motion.leftFootX)).t;
        const float4 rightFoot =
            Compose(Compose(delta, pose.m_GoalArray[human::kRightFootGoal].m_X), Inverse(motion.rightFootX)).t;
        // The weight runs from 0 at the left foot to 1 at the right foot.
        const float4 predicted =
            math::vec3(leftFoot) + (math::vec3(rightFoot) - math::vec3(leftFoot)) * memory.m_PivotWeight;
        float4 correction = math::vec3(memory.m_Pivot) - predicted;
        // Scales x and z alone; the vertical part of the correction goes in full.
        const float horizontal = input.m_FeetPivotActive * motion.pivotScale;
        correction.x *= horizontal;
        correction.z *= horizontal;
        d = d + quatMulVec(dq, correction);
        // Written back so that AvatarIntegrateMotion moves the avatar by the same corrected
        // distance. A step of zero length has no velocity and stores zero.
        motion.velocity = t > 0.0f ? d * (1.0f / t) : float4(0.0f, 0.0f, 0.0f, 0.0f);
    }

    // 3: the new pivot between the goals, weighted toward the slower foot.
    const float w = left + right > 0.0f ? std::clamp(left / (left + right), 0.0f, 1.0f) - 0.5f : 0.0f;
    memory.m_PivotWeight = w * motion.pivotScale + 0.5f;
    const float4 leftGoal = math::vec3(pose.m_GoalArray[human::kLeftFootGoal].m_X.t);
    const float4 rightGoal = math::vec3(pose.m_GoalArray[human::kRightFootGoal].m_X.t);
    memory.m_Pivot = leftGoal + (rightGoal - leftGoal) * memory.m_PivotWeight;

    // 4: this frame's body transform.
    const xform& avatarX = memory.m_AvatarX;
    // The motion is in normalized human units up to this point; the human's scale is applied as it
    // enters the avatar's space.
    workspace.m_BodyX.t =
        math::vec3(avatarX.t) + quatMulVec(avatarX.q, math::mul3(d * HumanScale(constant), avatarX.s));
    workspace.m_BodyX.q = math::quatMul(avatarX.q, dq);
    workspace.m_BodyX.s = avatarX.s;
}

void AvatarIntegrateMotion(const AvatarConstant* constant, const AvatarEvalInput&, AvatarOutput& output,
                           AvatarMemory& memory)
{
    if (constant == nullptr || output.m_MotionOutput == nullptr)
        return;
    const MotionBlendRecord& motion = *output.m_MotionOutput;
    const float4 d = MotionDeltaPosition(motion) * avatar_runtime_detail::HumanScale(constant);
    xform& avatarX = memory.m_AvatarX;
    // The translation must use the rotation from before the step, so it comes ahead of the update
    // of avatarX.q.
    avatarX.t = math::vec3(avatarX.t) + quatMulVec(avatarX.q, math::mul3(d, avatarX.s));
    avatarX.q = math::quatMul(avatarX.q, MotionDeltaRotation(motion));
}

// Takes 0 for the left foot and 1 for the right, and uses the number directly as the index of the
// goal. The weights are raised to 1 even without stabilizing, so that AvatarSolveIK reaches for
// the goal.
void AvatarAdjustFootGoal(int foot, const AvatarConstant* constant, const AvatarEvalInput& input, AvatarMemory& memory,
                          AvatarWorkspace& workspace, AvatarOutput& output)
{
    using namespace avatar_runtime_detail;
    if (!AvatarIsHumanoid(constant) || output.m_HumanPose == nullptr || foot < 0 || foot > 1)
        return;
    human::HumanGoal& goal = output.m_HumanPose->m_GoalArray[foot];
    xform& footX = foot == 0 ? memory.m_LeftFootX : memory.m_RightFootX;
    goal.m_WeightT = 1.0f;
    goal.m_WeightR = 1.0f;

    // 2: a speed limit; a step of no length has no speed to limit by.
    const MotionBlendRecord* motion = output.m_MotionOutput;
    const float t = motion == nullptr ? 0.0f : motion->deltaTime;
    if (input.m_StabilizeFeet && !memory.m_FirstEval && t > 0.0f)
    {
        const float* speeds = foot == 0 ? motion->leftFootSpeeds : motion->rightFootSpeeds;
        const xform& avatarX = memory.m_AvatarX;
        const xform& body = workspace.m_BodyX;
        // The step from the foot's last frame to the new goal, expressed in that last frame, where
        // it can be shortened without changing direction.
        float4 D = quatMulVec(math::quatConj(footX.q), math::vec3(goal.m_X.t) - math::vec3(footX.t));
        const float H = math::length3(D);
        if (H > 0.0f)
        {
            // The foot may move as fast as the body plus the foot speed recorded in the motion.
            // The body's share is its distance from avatarX, so avatarX must not yet include this
            // step.
            const float v = Allowance(
                math::length3(quatMulVec(math::quatConj(avatarX.q), math::vec3(body.t) - math::vec3(avatarX.t))) / t +
                    speeds[0],
                0.1f, 1.0f);
            // Shortens the step to the allowed speed. A distance of 0.1 in 0.02 seconds is a speed
            // of 5; if body and foot speeds add up to 1.5, the allowance is 3, the factor 0.6 and
            // the step 0.06. An allowance of 0 holds the foot in place.
            D = D * (std::min(v, H / t) / (H / t));
        }
        float4 J = RotationToAngles(math::quatMul(math::quatConj(footX.q), goal.m_X.q));
        const float O = math::length3(J);
        if (O > 0.0f)
        {
            // The same limit for turning, with thresholds in radians per second that equal about
            // 10 and 100 degrees.
            const float u = Allowance(
                math::length3(RotationToAngles(math::quatMul(math::quatConj(avatarX.q), body.q))) / t + speeds[1],
                0.17453292f, 1.7453293f);
            J = J * (std::min(u, O / t) / (O / t));
        }
        xform moved;
        moved.t = math::vec3(footX.t) + quatMulVec(footX.q, math::mul3(D, footX.s));
        moved.q = math::quatMul(footX.q, AnglesToRotation(J));
        moved.s = footX.s;
        // footX refers into AvatarMemory, so the limited frame replaces the remembered one as well
        // as the goal.
        footX = moved;
        goal.m_X = moved;
    }

    // 3: feet spacing, horizontal only.
    const human::Human* human = constant->m_Human.Get();
    // Left is negative and right positive along the goal's own z axis: scale 1 and spacing 0.1
    // give -0.1 and 0.1. The y part is dropped after the rotation, so the foot keeps its height.
    const float side = (foot == 0 ? -1.0f : 1.0f) * human->m_Scale * human->m_FeetSpacing;
    const float4 offset = quatMulVec(goal.m_X.q, float4(0.0f, 0.0f, side, 0.0f));
    goal.m_X.t = math::vec3(goal.m_X.t) + math::mul3(memory.m_AvatarX.s, float4(offset.x, 0.0f, offset.z, 0.0f));
}

// With secondPose set, the second pose is replaced by a copy of the human pose and no muscle pose
// is passed. Otherwise the second pose is used as the caller left it, and the human pose supplies
// the muscles.
void AvatarRetargetAndIK(const AvatarConstant* constant, const AvatarEvalInput& input, AvatarOutput& output,
                         AvatarMemory& memory, AvatarWorkspace& workspace, bool secondPose)
{
    if (!AvatarIsHumanoid(constant) || output.m_HumanPose == nullptr || output.m_SecondHumanPose == nullptr ||
        workspace.m_BodySkeletonPoseLocal == nullptr)
        return;
    const xform avatarX = memory.m_AvatarX;
    human::HumanPose scratch;
    human::HumanPoseInit(scratch);
    const human::HumanPose* musclePose = nullptr;
    if (secondPose)
        *output.m_SecondHumanPose = *output.m_HumanPose;
    else
    {
        // A copy is needed because m_HumanPose is itself an argument of the same RetargetTo call.
        scratch = *output.m_HumanPose;
        musclePose = &scratch;
    }
    human::RetargetTo(constant->m_Human.Get(), *output.m_SecondHumanPose, musclePose, avatarX, *output.m_HumanPose,
                      workspace.m_BodySkeletonPoseLocal, workspace.m_BodySkeletonPoseGlobal);
    // Must come before the feet are adjusted, because AvatarAdjustFootGoal raises the weights that
    // the solver looks for.
    avatar_runtime_detail::ClearGoalWeights(*output.m_HumanPose);
    if (input.m_AdjustFeetGoals)
    {
        AvatarAdjustFootGoal(0, constant, input, memory, workspace, output);
        AvatarAdjustFootGoal(1, constant, input, memory, workspace, output);
    }
}

// Expects the local pose that AvatarRetargetAndIK left in the workspace. The global pose is
// computed just when a goal has weight or hints are wanted.
void AvatarSolveIK(const AvatarConstant* constant, const AvatarEvalInput&, AvatarOutput& output, AvatarMemory& memory,
                   AvatarWorkspace& workspace, bool hints)
{
    if (!AvatarIsHumanoid(constant) || output.m_HumanPose == nullptr || workspace.m_BodySkeletonPoseLocal == nullptr)
        return;
    const human::Human* human = constant->m_Human.Get();
    human::HumanPose& pose = *output.m_HumanPose;
    bool needed = pose.m_LookAtWeight.x > 0.0f || pose.m_LookAtWeight.y > 0.0f || pose.m_LookAtWeight.z > 0.0f ||
                  pose.m_LookAtWeight.w > 0.0f;
    for (const human::HumanGoal& goal : pose.m_GoalArray)
        needed = needed || goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f || goal.m_HintWeightT > 0.0f;
    SkeletonPose* local = workspace.m_BodySkeletonPoseLocal;
    SkeletonPose* global = workspace.m_BodySkeletonPoseGlobal;
    // Set even when nothing is solved, because AvatarWriteSkeletonPose reads the body frame from
    // this node.
    local->m_X[0] = pose.m_RootX;
    if (needed || hints)
    {
        SkeletonPoseComputeGlobal(human->m_Skeleton.Get(), local, global);
        if (hints)
            for (UInt32 goal = 0; goal < human::kLastGoal; ++goal)
                pose.m_GoalArray[goal].m_HintT = human::HumanGoalHintPosition(human, global, goal);
        if (needed)
            human::HumanGoalIK(human, pose, local, global, workspace.m_BodySkeletonPoseScratch);
    }
    // Remembered whether or not the solver ran, as the next step's foot limit measures from these
    // frames. The weights are then cleared so that they last for one solve.
    memory.m_LeftFootX = pose.m_GoalArray[human::kLeftFootGoal].m_X;
    memory.m_RightFootX = pose.m_GoalArray[human::kRightFootGoal].m_X;
    avatar_runtime_detail::ClearGoalWeights(pose);
}

// Run after AvatarSolveIK. Avatar nodes without a human counterpart keep the transforms of the
// stored avatar pose, apart from node 0, which takes bodyX.
void AvatarWriteSkeletonPose(const AvatarConstant* constant, const AvatarEvalInput&, AvatarOutput& output,
                             const xform& bodyX, AvatarWorkspace& workspace)
{
    using namespace avatar_runtime_detail;
    if (!AvatarIsHumanoid(constant) || workspace.m_BodySkeletonPoseLocal == nullptr ||
        output.m_SkeletonPoseOutput == nullptr)
        return;
    const human::Human* human = constant->m_Human.Get();
    const Skeleton* humanSkeleton = human->m_Skeleton.Get();
    const Skeleton* skeleton = constant->m_AvatarSkeleton.Get();
    SkeletonPose* solved = workspace.m_BodySkeletonPoseGlobal;
    SkeletonPose* out = output.m_SkeletonPoseOutput;
    if (!PoseFits(constant->m_AvatarSkeletonPose.Get(), skeleton) || !PoseFits(out, skeleton))
        return;
    // Despite its field name, the global buffer holds local transforms from here on. Working on a
    // copy leaves the local pose as it was before the twist solve.
    SkeletonPoseCopy(workspace.m_BodySkeletonPoseLocal, solved);
    human::HumanTwistSolve(human, solved, workspace.m_BodySkeletonPoseScratch);
    // The whole pose is copied before the mapped nodes are overwritten, so the early returns below
    // still leave a complete pose.
    SkeletonPoseCopy(constant->m_AvatarSkeletonPose.Get(), out);
    out->m_X[0] = bodyX;

    // Stored maps may be short or name no node: only nodes that exist are
    // written.
    const UInt32 count = std::min(constant->m_HumanSkeletonIndexCount, humanSkeleton->m_Count);
    const SInt32* map = constant->m_HumanSkeletonIndexArray.Get();
    if (count == 0 || map == nullptr)
        return;
    const SInt32 r = map[0];
    if (r < 0 || static_cast<UInt32>(r) >= skeleton->m_Count)
        return;
    // The human's root node holds the solved body frame; the avatar node it
    // stands for keeps its place, and the human nodes below it are expressed
    // relative to that node's global transform.
    xform rootGlobal = out->m_X[r];
    // Walks up to the root, putting each parent's transform in front; a negative parent ends the
    // chain. Node 0 already holds bodyX, so the result includes it.
    for (SInt32 a = skeleton->m_Node[r].m_ParentId; a >= 0; a = skeleton->m_Node[a].m_ParentId)
        rootGlobal = xformMul(out->m_X[a], rootGlobal);
    for (UInt32 i = 1; i < count; ++i)
    {
        const SInt32 node = map[i];
        if (node < 0 || static_cast<UInt32>(node) >= skeleton->m_Count)
            continue;
        // Children of the human root are carried through the solved body frame and then made
        // relative to the avatar node. With translations alone, a solved root at height 1.2, a
        // child offset of 0.1 and an avatar node at 1.0 give a local height of 0.3. Deeper nodes
        // keep their local transforms.
        if (humanSkeleton->m_Node[i].m_ParentId == 0)
            out->m_X[node] = xformInvMul(rootGlobal, xformMul(solved->m_X[0], solved->m_X[i]));
        else
            out->m_X[node] = solved->m_X[i];
    }
}
} // namespace ossira
