/*
 * Blends the values, root motion and human poses of several inputs, one per layer, on top of each
 * other in port order. AllocateImpl prepares an output buffer, a value mask and a root motion
 * permission for each layer, taken from the controller's layer constants where there are some.
 * Evaluate lets each input write into its own buffer, narrows the result by the layer's masks and
 * has BlendLayer merge it into the shared output. The per-layer arrays and m_LayerSettings are
 * indexed by input port, so their sizes must follow the input count. CollectEventSamples passes
 * the layers' clip events on with scaled weights.
 */
#include "Runtime/Animation/AnimationLayerMixerPlayable.h"

#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/ossira/AvatarConstant.h"
#include "Runtime/Animation/ossira/SkeletonMask.h"
#include "Runtime/Animation/ossira/animation/ControllerConstant.h"
#include "Runtime/Animation/ossira/human/HumanBodyTables.h"
#include "Runtime/Animation/ossira/human/HumanPoseOperations.h"
#include "Runtime/Animation/ossira/skeleton/Skeleton.h"

namespace layer_mixer_detail
{
// The hand bits of a human mask.
const UInt32 kLeftHandBit = 60;
const UInt32 kRightHandBit = 61;

// The mask is three 32-bit words, so bit must be below 96. Bit 60 gives word 60 / 32 = 1 and
// position 60 % 32 = 28, which clears bit 28 of word1.
void ClearMaskBit(ossira::human::HumanPoseMask& mask, UInt32 bit)
{
    UInt32* words[3] = {&mask.word0, &mask.word1, &mask.word2};
    *words[bit / 32] &= ~(1u << (bit % 32));
}

// Each value type has its own byte array, so an index means something only together with its type.
// Null for an unknown type or an index past the array; the caller skips such values.
UInt8* MaskEntry(ossira::ValueMask* mask, UInt32 type, UInt32 index)
{
    switch (type)
    {
    case ossira::kFloatType:
        return index < mask->m_FloatCount ? &mask->m_FloatValues[index] : nullptr;
    case ossira::kIntType:
        return index < mask->m_IntCount ? &mask->m_IntValues[index] : nullptr;
    case ossira::kPositionType:
        return index < mask->m_PositionCount ? &mask->m_PositionValues[index] : nullptr;
    case ossira::kQuaternionType:
        return index < mask->m_QuaternionCount ? &mask->m_QuaternionValues[index] : nullptr;
    case ossira::kScaleType:
        return index < mask->m_ScaleCount ? &mask->m_ScaleValues[index] : nullptr;
    default:
        return nullptr;
    }
}

// Floats pass whatever the mask says, and a missing or empty mask lets everything through.
// Otherwise one element of positive weight with the value's ID is enough, so a value the mask does
// not name is blocked. A value with ID 0 passes as soon as any element has a positive weight.
bool ValueAllowed(const ossira::skeleton::SkeletonMask* mask, const ossira::ValueConstant& value)
{
    if (mask == nullptr || mask->m_Count == 0 || value.m_Type == ossira::kFloatType)
        return true;
    for (UInt32 e = 0; e < mask->m_Count; ++e)
    {
        const ossira::skeleton::SkeletonMaskElement& element = mask->m_Data.Get()[e];
        if (element.m_Weight > 0.0f && (value.m_ID == 0 || element.m_PathHash == value.m_ID))
            return true;
    }
    return false;
}

// Unlike ValueAllowed, the first element that names the bone decides, even when its weight is 0. A
// missing or empty mask permits root motion on every layer.
bool RootMotionAllowed(const ossira::skeleton::SkeletonMask* mask, UInt32 rootNode, UInt32 layer)
{
    if (mask == nullptr || mask->m_Count == 0)
        return true;
    for (UInt32 e = 0; e < mask->m_Count; ++e)
    {
        const ossira::skeleton::SkeletonMaskElement& element = mask->m_Data.Get()[e];
        if (element.m_PathHash == rootNode)
            return element.m_Weight > 0.0f;
    }
    // A mask that does not name the root motion bone leaves it to the base.
    return layer == 0;
}
} // namespace layer_mixer_detail

AnimationLayerMixerPlayable::AnimationLayerMixerPlayable(ScriptingClassPtr scriptClass) : AnimationPlayable(scriptClass)
{
}

// Keeps one settings entry per input once the base class has accepted the connection. Evaluate
// gives up when there are fewer settings than inputs.
bool AnimationLayerMixerPlayable::SetInputConnection(Playable* source, int port)
{
    const bool result = AnimationPlayable::SetInputConnection(source, port);
    if (result)
        m_LayerSettings.resize_initialized(size_t(GetInputCount()), AnimationLayerSettings());
    return result;
}

// The weight is held twice: Evaluate blends with the one in the connection, while the copy in
// m_LayerSettings decides whether CollectEventSamples visits the layer.
void AnimationLayerMixerPlayable::SetInputWeight(int port, float weight)
{
    AnimationPlayable::SetInputWeight(port, weight);
    // Kept also when negative, which the port ignores: it stops the layer's events.
    if (port >= 0 && size_t(port) < m_LayerSettings.size())
        m_LayerSettings[port].weight = weight;
}

// Clearing the list matters as much as freeing the outputs: its size tells AllocateImpl whether to
// rebuild and Evaluate whether the layers are ready.
void AnimationLayerMixerPlayable::DestroyLayerOutputs()
{
    for (ossira::PlayableNodeOutput* output : m_LayerOutputs)
        if (output != nullptr)
            ossira::NodeOutputDestroy(output, GetAllocator());
    m_LayerOutputs.clear();
}

void AnimationLayerMixerPlayable::AllocateImpl(const AnimationEvaluationConstant& constant)
{
    if (IsAllocated())
        return;
    const UInt32 n = UInt32(GetInputCount());
    // Only grows the list, as entries up to n - 1 are written below. Settings made before
    // allocation are kept.
    if (m_LayerSettings.size() < n)
        m_LayerSettings.resize_initialized(n, AnimationLayerSettings());
    if (m_LayerOutputs.size() != n)
    {
        DestroyLayerOutputs();
        for (UInt32 i = 0; i < n; ++i)
            m_LayerOutputs.push_back(ossira::NodeOutputCreate(constant.valueLayout, constant.rootMotion,
                                                              constant.humanoid, !constant.secondPose, GetAllocator()));
    }
    m_LayerMaskCount = 0;
    m_LayerValueMasks = nullptr;
    m_LayerRootMotion = nullptr;
    if (n != 0)
    {
        ossira::memory::Allocator& allocator = GetAllocator();
        m_LayerValueMasks =
            static_cast<ossira::ValueMask**>(allocator.Allocate(sizeof(ossira::ValueMask*) * n, alignof(void*)));
        m_LayerRootMotion = static_cast<UInt8*>(allocator.Allocate(n, 1));
        // If either array could not be allocated, m_LayerMaskCount stays 0 and the loops below,
        // which are bounded by it, do nothing.
        if (m_LayerValueMasks != nullptr && m_LayerRootMotion != nullptr)
        {
            m_LayerMaskCount = n;
            for (UInt32 i = 0; i < n; ++i)
            {
                m_LayerValueMasks[i] = nullptr;
                m_LayerRootMotion[i] = 0;
            }
        }
        const UInt32 controllerLayers = m_LayerConstants != nullptr ? m_LayerConstants->m_LayerCount : 0;
        for (UInt32 i = 0; i < m_LayerMaskCount; ++i)
        {
            // Start from the defaults, so a value its source never writes still holds something
            // defined.
            if (m_LayerOutputs[i] != nullptr && constant.defaultValues != nullptr)
                ossira::ValueArrayCopy(constant.defaultValues, m_LayerOutputs[i]->values);
            ossira::ValueMask* mask =
                constant.valueLayout != nullptr ? ossira::ValueMaskCreate(constant.valueLayout, allocator) : nullptr;
            m_LayerValueMasks[i] = mask;
            // Inputs beyond the controller's layers are unrestricted. With three inputs and two
            // controller layers, input 2 gets a full value mask and root motion permission 1, and
            // its humanMask setting is left as it was.
            if (m_LayerConstants == nullptr || i >= controllerLayers)
            {
                if (mask != nullptr)
                    ossira::ValueMaskFill(mask, 1);
                m_LayerRootMotion[i] = 1;
                continue;
            }
            const ossira::LayerConstant* layer = m_LayerConstants->m_LayerArray.Get()[i].Get();
            // Points into the controller's constants and is not owned, so those must outlive its
            // use in Evaluate.
            m_LayerSettings[i].humanMask = &layer->m_BodyMask;
            const ossira::skeleton::SkeletonMask* skeletonMask = layer->m_SkeletonMask.Get();
            if (mask != nullptr)
                for (UInt32 v = 0; v < constant.valueLayout->m_Count; ++v)
                {
                    const ossira::ValueConstant& value = constant.valueLayout->m_ValueArray.Get()[v];
                    if (UInt8* entry = layer_mixer_detail::MaskEntry(mask, value.m_Type, value.m_Index))
                        *entry = layer_mixer_detail::ValueAllowed(skeletonMask, value) ? 1 : 0;
                }
        }
        // The root motion permission of every controller layer.
        UInt32 rootNode = 0;
        const ossira::AvatarConstant* avatar = constant.avatar;
        // Without a usable root motion bone, rootNode stays 0 and is looked up in the masks as
        // that.
        if (avatar != nullptr && avatar->m_RootMotionBoneIndex != -1 && avatar->m_AvatarSkeleton.Get() != nullptr &&
            UInt32(avatar->m_RootMotionBoneIndex) < avatar->m_AvatarSkeleton->m_Count)
            rootNode = avatar->m_AvatarSkeleton->m_ID.Get()[avatar->m_RootMotionBoneIndex];
        // Both limits are needed: there can be more controller layers than inputs, or fewer.
        // Inputs past the controller's layers keep the 1 set above.
        for (UInt32 j = 0; j < controllerLayers && j < m_LayerMaskCount; ++j)
        {
            const ossira::LayerConstant* layer = m_LayerConstants->m_LayerArray.Get()[j].Get();
            m_LayerRootMotion[j] =
                layer_mixer_detail::RootMotionAllowed(layer->m_SkeletonMask.Get(), rootNode, j) ? 1 : 0;
        }
    }
    AnimationPlayable::AllocateImpl(constant);
}

// m_Below is created by Evaluate, which does not require an allocated node, so it is freed before
// the IsAllocated check. The layer settings survive, so weights and flags still apply after the
// next allocation.
void AnimationLayerMixerPlayable::Deallocate()
{
    if (m_Below != nullptr)
        ossira::ValueArrayDestroy(m_Below, GetAllocator());
    m_Below = nullptr;
    m_BelowLayout = nullptr;
    if (!IsAllocated())
        return;
    ossira::memory::Allocator& allocator = GetAllocator();
    for (UInt32 i = 0; i < m_LayerMaskCount; ++i)
        if (m_LayerValueMasks[i] != nullptr)
            ossira::ValueMaskDestroy(m_LayerValueMasks[i], allocator);
    // Checked one by one, since one of the two arrays may have been allocated when the other
    // failed.
    if (m_LayerRootMotion != nullptr)
        allocator.Deallocate(m_LayerRootMotion);
    if (m_LayerValueMasks != nullptr)
        allocator.Deallocate(m_LayerValueMasks);
    m_LayerRootMotion = nullptr;
    m_LayerValueMasks = nullptr;
    m_LayerMaskCount = 0;
    DestroyLayerOutputs();
    AnimationPlayable::Deallocate();
}

// Merges one evaluated layer into the target: values first, then the motion record, then the human
// poses. The caller has already narrowed the layer's value mask and decided about root motion;
// weight is expected to be positive, as Evaluate skips the others.
void AnimationLayerMixerPlayable::BlendLayer(const AnimationEvaluationConstant& constant,
                                             const AnimationEvaluationInput& input, AnimationNodeOutputWrapper& target,
                                             AnimationNodeOutputWrapper& layer, bool additive, bool rootMotionAllowed,
                                             const ossira::human::HumanPoseMask* mask, float weight)
{
    ossira::PlayableNodeOutput* out = target.output;
    ossira::PlayableNodeOutput* source = layer.output;
    const ossira::human::HumanPoseMask full = ossira::human::HumanPoseMaskFull();
    if (mask == nullptr)
        mask = input.humanMask != nullptr ? input.humanMask : &full;
    target.footIK = target.footIK || layer.footIK;
    // The input's override goes before the constant's defaults. With neither, the values are not
    // blended at all, but motion and pose still are.
    const ossira::ValueArray* defaults =
        input.defaultOverride != nullptr ? input.defaultOverride : constant.defaultValues;
    if (defaults != nullptr)
        ossira::ValueArrayBlendLayer(defaults, source->values, source->mask, additive, out->values, out->mask, weight);
    // An additive layer leaves the target's motion record alone; its human pose is still added
    // below.
    if (!additive && (constant.rootMotion || constant.humanoid) && out->motion != nullptr && source->motion != nullptr)
        ossira::MotionRecordBlend(*out->motion, *source->motion, constant.rootMotion && rootMotionAllowed,
                                  constant.humanoid, *mask, weight);
    if (!constant.humanoid || out->humanPose == nullptr || source->humanPose == nullptr)
        return;
    // Work on a copy, because the hand bits are cleared per avatar while the caller's mask must
    // stay as it is.
    ossira::human::HumanPoseMask local = *mask;
    const ossira::human::Human* human = constant.avatar != nullptr ? constant.avatar->m_Human.Get() : nullptr;
    if (human == nullptr || !human->m_HasLeftHand)
        layer_mixer_detail::ClearMaskBit(local, layer_mixer_detail::kLeftHandBit);
    if (human == nullptr || !human->m_HasRightHand)
        layer_mixer_detail::ClearMaskBit(local, layer_mixer_detail::kRightHandBit);
    // Both functions take the same arguments, so one call form serves the additive and the
    // override case for either pose.
    auto blend = additive ? ossira::human::HumanPoseAddLayer : ossira::human::HumanPoseBlendLayer;
    blend(*out->humanPose, *source->humanPose, local, weight);
    if (out->secondHumanPose != nullptr && source->secondHumanPose != nullptr && local.Test(0))
        blend(*out->secondHumanPose, *source->secondHumanPose, local, weight);
}

// The output's value mask has two meanings here. While layers are blended a set entry means not
// yet written; on return it means written, so the inversions must stay paired with the code
// between them.
void AnimationLayerMixerPlayable::Evaluate(const AnimationEvaluationConstant& constant,
                                           const AnimationEvaluationInput& input, AnimationNodeOutputWrapper& wrapper)
{
    ossira::PlayableNodeOutput* out = wrapper.output;
    const int count = GetInputCount();
    // Every layer below reads its settings by port, so too few entries would be read past the end.
    if (out == nullptr || size_t(count) > m_LayerSettings.size())
        return;
    const bool layersReady = IsAllocated() && m_LayerOutputs.size() == size_t(count);
    const ossira::human::HumanPoseMask full = ossira::human::HumanPoseMaskFull();
    // A single override layer has nothing below it, so its source writes straight into the
    // caller's output, without blending and without applying the port's weight. The value mask
    // keeps its written meaning throughout this branch.
    if (count == 1 && m_LayerSettings[0].additive == 0)
    {
        AnimationEvaluationInput layerInput = input;
        if (m_LayerSettings[0].humanMask != nullptr)
            layerInput.humanMask = m_LayerSettings[0].humanMask;
        layerInput.additive = false;
        ossira::PlayableNodeOutput* layerOutput = layersReady ? m_LayerOutputs[0] : nullptr;
        // The layer's buffer holds the defaults after AllocateImpl and later the result stored by
        // NodeOutputCopy below, so the source sees its own previous result as the values below it.
        layerInput.valuesBelow = layerOutput != nullptr ? layerOutput->values : nullptr;
        if (AnimationPlayable* source = TraverseToAnimationSource(0))
            source->Evaluate(constant, layerInput, wrapper);
        if (const ossira::ValueMask* mask = GetLayerValueMask(0); mask != nullptr && m_LayerMaskCount > 0)
            ossira::ValueMaskAnd(out->mask, mask);
        const ossira::human::HumanPoseMask& humanMask = layerInput.humanMask != nullptr ? *layerInput.humanMask : full;
        if (constant.humanoid && out->humanPose != nullptr)
            ossira::human::HumanPoseApplyMask(*out->humanPose, humanMask);
        if (layerOutput != nullptr)
            ossira::NodeOutputCopy(out, layerOutput, constant.rootMotion, constant.humanoid, humanMask);
        return;
    }

    // A set mask bit means no layer has written the value yet.
    ossira::ValueMaskFill(out->mask, 1);
    if (constant.rootMotion || constant.humanoid)
        ossira::NodeOutputReset(out, constant.humanoid);
    // Kept between evaluations and rebuilt only when the layout changes, as an array made for
    // another layout would not match the output's. If it cannot be created, the layer loop is
    // skipped.
    if (m_Below == nullptr || m_BelowLayout != constant.valueLayout)
    {
        if (m_Below != nullptr)
            ossira::ValueArrayDestroy(m_Below, GetAllocator());
        m_Below =
            constant.valueLayout != nullptr ? ossira::ValueArrayCreate(constant.valueLayout, GetAllocator()) : nullptr;
        m_BelowLayout = m_Below != nullptr ? constant.valueLayout : nullptr;
    }
    ossira::ValueArray* below = m_Below;
    // Values no layer has written yet show later sources what the output held on entry.
    if (below != nullptr)
        ossira::ValueArrayCopy(out->values, below);
    for (int i = 0; layersReady && below != nullptr && i < count; ++i)
    {
        const float weight = GetConnections()->inputs[i].weight;
        AnimationPlayable* source = TraverseToAnimationSource(i);
        ossira::PlayableNodeOutput* layerOutput = m_LayerOutputs[i];
        // Written as a negated comparison so that a NaN weight is skipped as well.
        if (!(weight > 0.0f) || source == nullptr || layerOutput == nullptr)
            continue;
        const AnimationLayerSettings& settings = m_LayerSettings[i];
        const bool additive = settings.additive != 0;
        // The layer's own mask goes before the one handed in, and full is the last resort. It is a
        // copy because it may be replaced further down, after the source has used it through
        // layerInput.
        ossira::human::HumanPoseMask localMask = settings.humanMask != nullptr
                                                     ? *settings.humanMask
                                                     : (input.humanMask != nullptr ? *input.humanMask : full);

        // Inverted for a moment, the mask selects what earlier layers have written, and only those
        // values are copied into below. If layer 0 wrote value 5, layer 1 finds the blended value
        // 5 there. The second inversion restores the meaning BlendLayer works with.
        ossira::ValueMaskInvert(out->mask);
        ossira::ValueArrayCopyMasked(out->values, below, out->mask);
        ossira::ValueMaskInvert(out->mask);

        AnimationEvaluationInput layerInput = input;
        layerInput.humanMask = &localMask;
        layerInput.additive = additive;
        layerInput.valuesBelow = below;
        AnimationNodeOutputWrapper layer{layerOutput, false};
        source->Evaluate(constant, layerInput, layer);

        const bool wroteMotion = layerOutput->motionFlag;
        // The constant's flag overrides the layer's permission but not the need for motion. A
        // source that wrote motion on a layer with permission 0 is allowed when the flag is set;
        // one that wrote none is refused by the next line even then.
        bool r = (wroteMotion && GetLayerRootMotion(i)) || constant.allLayersRootMotion;
        const bool rootMotionAllowed = r && wroteMotion;
        wrapper.footIK = wrapper.footIK || layer.footIK;
        // Takes away what the layer's mask forbids before blending, so a blocked value counts as
        // not written by this layer.
        if (const ossira::ValueMask* mask = GetLayerValueMask(i))
            ossira::ValueMaskAnd(layerOutput->mask, mask);
        // Without a human pose from the source, the layer's buffer may hold an older one;
        // replacing the mask keeps that out of the blend.
        if (!layerOutput->humanFlag)
            localMask = ossira::human::HumanPoseMask();
        BlendLayer(constant, input, wrapper, layer, additive, rootMotionAllowed, &localMask, weight);
        // The output reports motion or a human pose as soon as one blended layer had it.
        out->motionFlag = out->motionFlag || layerOutput->motionFlag;
        out->humanFlag = out->humanFlag || layerOutput->humanFlag;
    }
    // Back to the meaning the caller expects: an entry still set, written by no layer, becomes 0,
    // and a written one becomes 1.
    ossira::ValueMaskInvert(out->mask);
}

// The stored weight only opens or closes the layer; the samples are scaled by the port's weight. A
// passed weight of 0.5 on a port of 0.5 gives 0.25. After SetInputWeight with -1 the port keeps
// its old weight, but the layer's events stop.
void AnimationLayerMixerPlayable::CollectEventSamples(dynamic_array<AnimationEventSample>& samples, float weight)
{
    for (int i = 0; i < GetInputCount() && size_t(i) < m_LayerSettings.size(); ++i)
        if (m_LayerSettings[i].weight > 0.0f)
            if (AnimationPlayable* source = TraverseToAnimationSource(i))
                source->CollectEventSamples(samples, weight * GetConnections()->inputs[i].weight);
}

ScriptingClassPtr AnimationLayerMixerPlayable::GetScriptClass() const
{
    return GetAnimationScriptingClasses().animationLayerMixerPlayable;
}

// The null check keeps a null klass from matching when the managed class itself was not found.
bool AnimationLayerMixerPlayable::IsOfScriptClass(ScriptingClassPtr klass) const
{
    return (klass != nullptr && klass == GetAnimationScriptingClasses().animationLayerMixerPlayable) ||
           AnimationPlayable::IsOfScriptClass(klass);
}
