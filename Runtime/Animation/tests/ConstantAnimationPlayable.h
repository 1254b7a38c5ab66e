/*
 * Provides a playable with fixed output, so blend tests can work out results by hand; its public
 * fields set the flags it reports and keep the additive flag it was last given.
 */
#pragma once

#include "Runtime/Animation/AnimationPlayable.h"

// A leaf for blend tests: writes value 0 (and optionally value 1), reports
// root motion when asked, and touches nothing else.
class ConstantAnimationPlayable : public AnimationPlayable
{
public:
    // A negative second, the default, means that value 1 and its mask byte are left as they were.
    explicit ConstantAnimationPlayable(float value, float second = -1.0f) : m_Value(value), m_Second(second) {}
    void Evaluate(const AnimationEvaluationConstant&, const AnimationEvaluationInput& input,
                  AnimationNodeOutputWrapper& output) override
    {
        m_LastAdditive = input.additive;
        output.output->values->m_FloatValues[0] = m_Value;
        output.output->mask->m_FloatValues[0] = 1;
        if (m_Second >= 0.0f)
        {
            output.output->values->m_FloatValues[1] = m_Second;
            output.output->mask->m_FloatValues[1] = 1;
        }
        output.output->motionFlag = m_WritesMotion;
        output.footIK = m_FootIK;
    }
    void CollectEventSamples(dynamic_array<AnimationEventSample>& samples, float weight) override
    {
        // Records this node with the weight that reached it, so tests can check how weights are
        // passed down.
        samples.push_back(AnimationEventSample{this, weight});
    }
    float m_Value;
    float m_Second;
    bool m_FootIK = false;
    bool m_WritesMotion = false;
    bool m_LastAdditive = false;
};
