/*
 * Stores one evaluated pose and writes it out on each evaluation. PostEvaluate fills m_StoredPose
 * when a capture is pending, and Evaluate copies it to the output. Across a rebind, Deallocate
 * parks the pose in m_KeptPose and the next AllocateImpl copies it into the new buffer if layout,
 * flags and shape agree.
 */
#include "Runtime/Animation/AnimationPosePlayable.h"

#include "Runtime/Animation/ossira/human/HumanBodyTables.h"

AnimationPosePlayable::AnimationPosePlayable(ScriptingClassPtr scriptClass) : AnimationPlayable(scriptClass) {}

AnimationPosePlayable::~AnimationPosePlayable()
{
    FreeKeptPose();
}

void AnimationPosePlayable::BeforeDestroy()
{
    AnimationPlayable::BeforeDestroy();
    // Comes after the base step, because a Deallocate during that step would move the stored pose
    // into m_KeptPose.
    FreeKeptPose();
}

namespace pose_playable_detail
{
UInt8 LayoutFlags(const AnimationEvaluationConstant& constant)
{
    // One bit per optional part, so root motion with a second pose but no humanoid gives 1 + 4 =
    // 5.
    return UInt8((constant.rootMotion ? 1 : 0) | (constant.humanoid ? 2 : 0) | (constant.secondPose ? 4 : 0));
}

bool SameShape(const ossira::PlayableNodeOutput& a, const ossira::PlayableNodeOutput& b)
{
    const ossira::ValueArray* x = a.values;
    const ossira::ValueArray* y = b.values;
    if (x == nullptr || y == nullptr)
        return x == y;
    // The kept layout is compared only by pointer, so the counts and optional parts are checked on
    // the outputs themselves before values are copied between them.
    return x->m_PositionCount == y->m_PositionCount && x->m_QuaternionCount == y->m_QuaternionCount &&
           x->m_ScaleCount == y->m_ScaleCount && x->m_FloatCount == y->m_FloatCount && x->m_IntCount == y->m_IntCount &&
           x->m_BoolCount == y->m_BoolCount && (a.motion == nullptr) == (b.motion == nullptr) &&
           (a.humanPose == nullptr) == (b.humanPose == nullptr) &&
           (a.secondHumanPose == nullptr) == (b.secondHumanPose == nullptr);
}
} // namespace pose_playable_detail

void AnimationPosePlayable::FreeKeptPose()
{
    if (m_KeptPose != nullptr)
        ossira::NodeOutputDestroy(m_KeptPose, GetAllocator());
    m_KeptPose = nullptr;
    m_KeptLayout = nullptr;
}

void AnimationPosePlayable::AllocateImpl(const AnimationEvaluationConstant& constant)
{
    // A second allocation would overwrite m_StoredPose and lose the pose it owns.
    if (IsAllocated())
        return;
    m_StoredPose = ossira::NodeOutputCreate(constant.valueLayout, constant.rootMotion, constant.humanoid,
                                            !constant.secondPose, GetAllocator());
    const UInt8 flags = pose_playable_detail::LayoutFlags(constant);
    if (m_StoredPose != nullptr && m_KeptPose != nullptr && m_KeptLayout == constant.valueLayout &&
        m_KeptFlags == flags && pose_playable_detail::SameShape(*m_KeptPose, *m_StoredPose))
        ossira::NodeOutputCopy(m_KeptPose, m_StoredPose, constant.rootMotion, constant.humanoid,
                               ossira::human::HumanPoseMaskFull());
    // The kept pose is dropped whether or not it was copied; a pose of another shape can't be
    // carried over.
    FreeKeptPose();
    m_StoredLayout = constant.valueLayout;
    m_StoredFlags = flags;
    AnimationPlayable::AllocateImpl(constant);
}

void AnimationPosePlayable::Deallocate()
{
    // Without this return, a repeated call would free the kept pose and replace it with the null
    // m_StoredPose.
    if (!IsAllocated())
        return;
    FreeKeptPose();
    m_KeptPose = m_StoredPose;
    m_KeptLayout = m_StoredLayout;
    m_KeptFlags = m_StoredFlags;
    m_StoredPose = nullptr;
    AnimationPlayable::Deallocate();
}

void AnimationPosePlayable::Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                                     AnimationNodeOutputWrapper& output)
{
    if (m_StoredPose == nullptr || output.output == nullptr)
        return;
    // A missing mask means the whole human pose is written.
    const ossira::human::HumanPoseMask mask =
        input.humanMask != nullptr ? *input.humanMask : ossira::human::HumanPoseMaskFull();
    ossira::NodeOutputCopy(m_StoredPose, output.output, constant.rootMotion, constant.humanoid, mask);
    output.output->motionFlag = constant.rootMotion;
    output.output->humanFlag = constant.humanoid;
    if (constant.humanoid)
        output.footIK = m_FootIK != 0;
}

void AnimationPosePlayable::PostEvaluate(const AnimationEvaluationConstant& constant,
                                         ossira::PlayableNodeOutput* output)
{
    if (m_Capture != 0)
    {
        // The full mask stores the whole pose, leaving any masking to Evaluate.
        if (m_StoredPose != nullptr && output != nullptr)
            ossira::NodeOutputCopy(output, m_StoredPose, constant.rootMotion, constant.humanoid,
                                   ossira::human::HumanPoseMaskFull());
        // The request is used up even when there was nothing to copy from or to.
        m_Capture = 0;
    }
    AnimationPlayable::PostEvaluate(constant, output);
}
