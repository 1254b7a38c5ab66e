#pragma once

#include "Runtime/Animation/AnimationPlayable.h"

namespace ossira
{
struct ControllerConstant;
}

struct AnimationLayerSettings
{
    // Null: the evaluation input's mask.
    const ossira::human::HumanPoseMask* humanMask = nullptr;
    float weight = 0.0f;
    UInt8 additive = 0;
};

// Stacks its inputs as layers: input 0 is the base, each further input
// overrides or adds to the layers below, limited by its value mask, its human
// mask and its root-motion permission. Without a controller constant every
// layer may write everything.
class AnimationLayerMixerPlayable : public AnimationPlayable
{
public:
    explicit AnimationLayerMixerPlayable(ScriptingClassPtr scriptClass = nullptr);
    ScriptingClassPtr GetScriptClass() const override;
    bool IsOfScriptClass(ScriptingClassPtr klass) const override;

    bool SetInputConnection(Playable* source, int port) override;
    void SetInputWeight(int port, float weight) override;
    void AllocateImpl(const AnimationEvaluationConstant& constant) override;
    void Deallocate() override;
    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                  AnimationNodeOutputWrapper& output) override;
    void CollectEventSamples(dynamic_array<AnimationEventSample>& samples, float weight) override;

    AnimationLayerSettings& GetLayerSettings(int index) { return m_LayerSettings[index]; }
    const AnimationLayerSettings& GetLayerSettings(int index) const { return m_LayerSettings[index]; }
    size_t GetLayerSettingsCount() const { return m_LayerSettings.size(); }
    // Layer index's own result of the last evaluation; null before allocation.
    ossira::PlayableNodeOutput* GetLayerOutput(int index) const
    {
        return index >= 0 && size_t(index) < m_LayerOutputs.size() ? m_LayerOutputs[index] : nullptr;
    }
    void SetLayerConstants(const ossira::ControllerConstant* constants) { m_LayerConstants = constants; }
    bool GetLayerRootMotion(int index) const { return m_LayerRootMotion != nullptr && m_LayerRootMotion[index] != 0; }
    const ossira::ValueMask* GetLayerValueMask(int index) const
    {
        return m_LayerValueMasks != nullptr ? m_LayerValueMasks[index] : nullptr;
    }

    // One layer's output S laid over the target T.
    static void BlendLayer(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                           AnimationNodeOutputWrapper& target, AnimationNodeOutputWrapper& layer, bool additive,
                           bool rootMotionAllowed, const ossira::human::HumanPoseMask* mask, float weight);

private:
    void DestroyLayerOutputs();

    dynamic_array<ossira::PlayableNodeOutput*> m_LayerOutputs{kMemDynamicArray};
    // What the layers below wrote, kept between evaluations for its layout.
    ossira::ValueArray* m_Below = nullptr;
    const ossira::ValueArrayConstant* m_BelowLayout = nullptr;
    ossira::ValueMask** m_LayerValueMasks = nullptr;
    UInt8* m_LayerRootMotion = nullptr;
    UInt32 m_LayerMaskCount = 0;
    dynamic_array<AnimationLayerSettings> m_LayerSettings{kMemDynamicArray};
    const ossira::ControllerConstant* m_LayerConstants = nullptr;
};
