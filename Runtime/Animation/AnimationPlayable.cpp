/*
 * Gives animation nodes their default behaviour, which is mostly to pass a call on to the nearest
 * animation playable behind each input port, as found by TraverseToAnimationSource. Collected
 * items go into the caller's list, while answers to queries are combined on the way back up.
 * Connecting an input raises m_BindingsChanged, NeedsRebind reports it through the tree, and
 * PostEvaluate lowers it. ClearOutput empties an output, and CompleteOutput fills the values
 * nobody wrote and scales the motion by time.
 */
#include "Runtime/Animation/AnimationPlayable.h"

#include "Runtime/Animation/AnimationScriptingClasses.h"

#include "Runtime/Animation/ossira/HumanPoseMask.h"

AnimationPlayable::AnimationPlayable(ScriptingClassPtr scriptClass)
    : Playable(scriptClass, kPlayableTypeAnimation), m_Allocator(kMemAnimation)
{
}

AnimationPlayable::~AnimationPlayable()
{
    // Nothing in the animation playables registers anything under the id.
    m_RegistrationID = 0;
}

bool AnimationPlayable::SetInputConnection(Playable* source, int port)
{
    bool result = Playable::SetInputConnection(source, port);
    // Raised whatever the base call returned.
    m_BindingsChanged = 1;
    return result;
}

void AnimationPlayable::BeforeDestroy()
{
    // Done here rather than in the destructor, where a virtual call would no longer reach a
    // derived class's Deallocate.
    Deallocate();
    Playable::BeforeDestroy();
}

AnimationPlayable* AnimationPlayable::TraverseToAnimationSource(int port) const
{
    if (port < 0 || port >= GetInputCount())
        return nullptr;
    Playable* current = GetInputSource(port);
    // Playables of other types are passed through by their first input only. The marker test must
    // come before the calls on current, because a marker isn't a playable to call into.
    while (current != nullptr && !IsOutputMarker(current) && !current->IsDestroyed() &&
           current->GetPlayableType() != kPlayableTypeAnimation)
        current = current->GetInputCount() > 0 ? current->GetInputSource(0) : nullptr;
    if (current == nullptr || IsOutputMarker(current) || current->IsDestroyed())
        return nullptr;
    // A playable of the animation type that is not one of these (a script
    // class can claim any type) ends the path too.
    return dynamic_cast<AnimationPlayable*>(current);
}

void AnimationPlayable::Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                                 AnimationNodeOutputWrapper& output)
{
    // Port weights play no part and all sources get the same output, so a node that blends must
    // override this.
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* source = TraverseToAnimationSource(i))
            source->Evaluate(constant, input, output);
}

void AnimationPlayable::CollectClips(dynamic_array<AnimationClip*>& clips)
{
    // The node adds nothing itself, and a source behind two ports is visited twice.
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* source = TraverseToAnimationSource(i))
            source->CollectClips(clips);
}

ScriptingClassPtr AnimationPlayable::GetScriptClass() const
{
    return GetAnimationScriptingClasses().animationPlayable;
}

bool AnimationPlayable::IsOfScriptClass(ScriptingClassPtr klass) const
{
    // The qualified call bypasses the override above and compares with the class Playable itself
    // reports.
    return (klass != nullptr && klass == GetAnimationScriptingClasses().animationPlayable) ||
           klass == Playable::GetScriptClass();
}

void AnimationPlayable::PostEvaluate(const AnimationEvaluationConstant& constant, ossira::PlayableNodeOutput* output)
{
    m_BindingsChanged = 0;
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* source = TraverseToAnimationSource(i))
            source->PostEvaluate(constant, output);
}

void AnimationPlayable::CollectEventSamples(dynamic_array<AnimationEventSample>& samples, float weight)
{
    // Weights multiply down the tree: 0.5 passed in and a port weight of 0.4 give the source 0.2.
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* source = TraverseToAnimationSource(i))
            source->CollectEventSamples(samples, weight * GetConnections()->inputs[i].weight);
}

void AnimationPlayable::NotifyInputs(void* argument)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* source = TraverseToAnimationSource(i))
            source->NotifyInputs(argument);
}

void AnimationPlayable::CollectClipPlayables(dynamic_array<AnimationPlayable*>& list)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* source = TraverseToAnimationSource(i))
            source->CollectClipPlayables(list);
}

void AnimationPlayable::CollectDependencies(dynamic_array<AnimationPlayable*>& list)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* source = TraverseToAnimationSource(i))
            source->CollectDependencies(list);
}

void AnimationPlayable::AllocateImpl(const AnimationEvaluationConstant& constant)
{
    (void)constant;
    // m_BindingsChanged stays as it is; PostEvaluate clears that one.
    m_Allocated = 1;
    m_NeedsRebind = 0;
}

bool AnimationPlayable::NeedsRebind(void* context)
{
    bool result = m_BindingsChanged != 0;
    // The source is asked before the || so that a true result doesn't cut the walk short and each
    // source gets the call.
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* source = TraverseToAnimationSource(i))
            result = source->NeedsRebind(context) || result;
    return result;
}

bool AnimationPlayable::QueryInputs(void* context)
{
    bool result = false;
    // As in NeedsRebind, no source is skipped once one has answered true.
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* source = TraverseToAnimationSource(i))
            result = source->QueryInputs(context) || result;
    return result;
}

void AnimationPlayable::ClearOutput(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                                    ossira::PlayableNodeOutput& output)
{
    (void)input;
    ossira::ValueMaskClear(output.mask);
    if (constant.rootMotion || constant.humanoid)
        ossira::NodeOutputReset(&output, constant.humanoid);
}

void AnimationPlayable::CompleteOutput(const AnimationEvaluationConstant& constant,
                                       const AnimationEvaluationState& state, ossira::PlayableNodeOutput& output)
{
    // Inverting turns "written" into "still missing": 1, 0, 1 becomes 0, 1, 0, and only the middle
    // value takes its default. The mask stays inverted afterwards.
    ossira::ValueMaskInvert(output.mask);
    if (constant.defaultValues != nullptr)
        ossira::ValueArrayCopyMasked(constant.defaultValues, output.values, output.mask);
    if (!(constant.rootMotion || constant.humanoid) || output.motion == nullptr)
        return;
    ossira::MotionBlendRecord& motion = *output.motion;
    // Stored before the raw-motion return, so it is set in both cases.
    motion.motionScalar = state.timeFactor;
    if (state.keepRawMotion)
        return;
    for (ossira::math::float4* vector : {&motion.velocity, &motion.angularVelocity})
    {
        // A time factor of 0 gives zero motion instead of a division by zero. Otherwise a
        // component of 3 at factor 0.5 becomes 6, and w is left alone.
        if (state.timeFactor == 0.0f)
            *vector = ossira::math::float4(0.0f, 0.0f, 0.0f, 0.0f);
        else
        {
            vector->x /= state.timeFactor;
            vector->y /= state.timeFactor;
            vector->z /= state.timeFactor;
        }
    }
}
