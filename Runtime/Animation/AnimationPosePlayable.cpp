#include "Runtime/Animation/AnimationPosePlayable.h"

#include "Runtime/Animation/ossira/human/HumanBodyTables.h"

AnimationPosePlayable::AnimationPosePlayable(ScriptingClassPtr scriptClass) : AnimationPlayable(scriptClass) {}

void AnimationPosePlayable::AllocateImpl(const AnimationEvaluationConstant& constant)
{
    if (IsAllocated())
        return;
    m_StoredPose = ossira::NodeOutputCreate(constant.valueLayout, constant.rootMotion, constant.humanoid,
                                            !constant.secondPose, GetAllocator());
    AnimationPlayable::AllocateImpl(constant);
}

void AnimationPosePlayable::Deallocate()
{
    if (!IsAllocated())
        return;
    if (m_StoredPose != nullptr)
        ossira::NodeOutputDestroy(m_StoredPose, GetAllocator());
    m_StoredPose = nullptr;
    AnimationPlayable::Deallocate();
}

void AnimationPosePlayable::Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                                     AnimationNodeOutputWrapper& output)
{
    if (m_StoredPose == nullptr || output.output == nullptr)
        return;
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
        if (m_StoredPose != nullptr && output != nullptr)
            ossira::NodeOutputCopy(output, m_StoredPose, constant.rootMotion, constant.humanoid,
                                   ossira::human::HumanPoseMaskFull());
        m_Capture = 0;
    }
    AnimationPlayable::PostEvaluate(constant, output);
}
