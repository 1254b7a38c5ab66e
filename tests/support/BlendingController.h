#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/ossira/BlobTransfer.h"
#include "Runtime/Animation/ossira/animation/Clip.h"
#include "Runtime/Animation/ossira/animation/ClipMuscle.h"
#include "Runtime/Animation/ossira/animation/ClipValues.h"
#include "Runtime/Animation/ossira/animation/ControllerConstant.h"
#include "Runtime/Animation/tests/ControllerTestBuilder.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/math/AnimationCurve.h"

// A controller of two layers, each running its own state machine of two
// looping states "A" and "B" over one clip each; on every layer the states
// cross-fade into each other for ever (exit time 0.5, half a state long),
// and "Go" (a trigger) sends the base layer from A to B at once. The four
// clips hold `curves` dense float curves at 30 frames per second over one
// second, sampled from AnimationCurves, each curve bound to the value slot of
// its index. Run expects a started object world (the clips and controller
// are engine objects) and a graph; it evaluates the controller playable the
// way an animator does: prepare, bind what changed, evaluate into one output.
namespace blending_controller
{
constexpr UInt32 kClipCount = 4;
constexpr UInt32 kFrames = 31;

inline UInt32 Hash(const char* name)
{
    return CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
}

class BlendingController
{
public:
    BlendingController(UInt32 curves, bool crossFade = true) : m_CurveCount(curves)
    {
        m_FloatCurves.resize(curves);
        for (UInt32 c = 0; c < curves; ++c)
            m_FloatCurves[c] = SInt16(c);
        UInt32 seed = 777;
        auto next = [&seed]
        {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1 << 24) * 2.0f - 1.0f;
        };
        m_Curves.resize(kClipCount * curves);
        for (UInt32 k = 0; k < kClipCount; ++k)
        {
            for (UInt32 c = 0; c < curves; ++c)
            {
                AnimationCurve& curve = m_Curves[k * curves + c];
                for (UInt32 key = 0; key < 5; ++key)
                    curve.GetKeysForReading().push_back(AnimationCurve::Keyframe(key * 0.25f, next(), next(), next()));
                curve.InvalidateCache();
            }
            m_Clips.push_back(std::unique_ptr<AnimationClip>(static_cast<AnimationClip*>(
                Object::CreateByType(TypeOf<AnimationClip>(), kInstanceIDNone, kMemBaseObject))));
            FillClip(*m_Clips.back(), k);
        }
        m_Controller = static_cast<AnimatorController*>(
            Object::CreateByType(TypeOf<AnimatorController>(), kInstanceIDNone, kMemBaseObject));
        FillController(crossFade);

        m_Bindings.m_CurveCount = curves;
        m_Bindings.m_FloatCurves = m_FloatCurves.data();
        for (const std::unique_ptr<AnimationClip>& clip : m_Clips)
            m_Entries.push_back(AnimationClipBindingEntry{clip.get(), curves, &m_Bindings});
        m_Layout = ossira::ValueArrayConstantCreateUniform(ossira::kFloatType, curves, m_Heap);
        m_Defaults = ossira::ValueArrayCreate(m_Layout, m_Heap);
        m_Constant.valueLayout = m_Layout;
        m_Constant.defaultValues = m_Defaults;
        m_Constant.clipBindings = m_Entries.data();
        m_Constant.clipBindingCount = UInt32(m_Entries.size());
        m_Output = ossira::NodeOutputCreate(m_Layout, false, false, true, m_Heap);
    }
    ~BlendingController()
    {
        ossira::NodeOutputDestroy(m_Output, m_Heap);
        ossira::ValueArrayDestroy(m_Defaults, m_Heap);
        ossira::ValueArrayConstantDestroy(m_Layout, m_Heap);
        Object::Delete(m_Controller);
        for (std::unique_ptr<AnimationClip>& clip : m_Clips)
            Object::Delete(clip.release());
    }
    BlendingController(const BlendingController&) = delete;
    BlendingController& operator=(const BlendingController&) = delete;

    AnimatorController& Controller() { return *m_Controller; }
    AnimationClip& Clip(UInt32 k) { return *m_Clips[k]; }
    const AnimationCurve& Curve(UInt32 clip, UInt32 curve) const { return m_Curves[clip * m_CurveCount + curve]; }
    UInt32 GetCurveCount() const { return m_CurveCount; }
    const AnimationEvaluationConstant& EvaluationConstant() const { return m_Constant; }
    ossira::PlayableNodeOutput& Output() { return *m_Output; }

    // The bindings of the curves the evaluation writes (value slot i is
    // binding i): an animator parameter's binding makes that parameter
    // curve-driven. Takes effect at the next binding.
    void SetGenericBindings(const GenericBinding* bindings, UInt32 count)
    {
        m_Constant.genericBindings = bindings;
        m_Constant.genericBindingCount = count;
    }

    // Binds the clips controller lists (the same clips read back from a
    // file, say) in place of the ones made here.
    void UseClipsOf(AnimatorController& controller)
    {
        for (size_t k = 0; k < m_Entries.size() && k < controller.GetClips().size(); ++k)
            m_Entries[k].clip = controller.GetClips()[k].Get();
    }

    // The clip's stored sample at time (linear between frames, looping).
    float ClipValue(UInt32 clip, UInt32 curve, float time) const
    {
        float frame = (time - float(int(time))) * float(kFrames - 1);
        const UInt32 a = UInt32(frame);
        const float s = frame - float(a);
        const float va = Curve(clip, curve).Evaluate(float(a) / float(kFrames - 1));
        const float vb = Curve(clip, curve).Evaluate(float(a + 1) / float(kFrames - 1));
        return va + (vb - va) * s;
    }

    // The playables of the graph allocated, or bound again after a change.
    static void Bind(PlayableGraph& graph, const AnimationEvaluationConstant& constant)
    {
        ListNode<Playable>& head = graph.GetPlayables();
        for (ListNode<Playable>* node = head.next; node != &head; node = node->next)
            if (AnimationPlayable* playable = dynamic_cast<AnimationPlayable*>(node->owner))
                if (!playable->IsAllocated() || playable->GetNeedsRebindFlag())
                {
                    playable->Deallocate();
                    playable->Allocate(constant);
                }
    }

    // One animator frame of the playable: its update, then its evaluation.
    void Run(AnimatorControllerPlayable& playable, float deltaTime)
    {
        PlayableFrameInfo info{};
        info.deltaTime = deltaTime;
        playable.PrepareFrame(info);
        Evaluate(playable);
    }
    // Binds again when the playable asks for it (it is the root here), then
    // evaluates.
    void Evaluate(AnimatorControllerPlayable& playable)
    {
        if (playable.m_StateRebindRequest != 0 || !playable.IsAllocated())
        {
            Bind(*playable.GetGraph(), m_Constant);
            playable.m_StateRebindRequest = 0;
        }
        ossira::ValueMaskClear(m_Output->mask);
        AnimationEvaluationInput input;
        AnimationNodeOutputWrapper wrapper{m_Output, false};
        playable.Evaluate(m_Constant, input, wrapper);
    }

private:
    void FillClip(AnimationClip& clip, UInt32 k)
    {
        ossira::memory::Allocator& arena = clip.GetClipAllocator();
        ossira::ClipMuscleConstant* muscle = ossira::BlobNew<ossira::ClipMuscleConstant>(arena);
        ossira::Clip* data = ossira::BlobNew<ossira::Clip>(arena);
        muscle->m_Clip = data;
        data->m_DenseClip.m_FrameCount = SInt32(kFrames);
        data->m_DenseClip.m_CurveCount = m_CurveCount;
        data->m_DenseClip.m_SampleRate = float(kFrames - 1);
        ossira::BlobArrayView<float> samples(data->m_DenseClip.m_SampleArray, data->m_DenseClip.m_SampleArraySize,
                                             &arena);
        samples.resize(kFrames * m_CurveCount);
        for (UInt32 f = 0; f < kFrames; ++f)
            for (UInt32 c = 0; c < m_CurveCount; ++c)
                samples.data()[f * m_CurveCount + c] = Curve(k, c).Evaluate(float(f) / float(kFrames - 1));
        muscle->m_StartTime = 0.0f;
        muscle->m_StopTime = 1.0f;
        muscle->m_LoopTime = true;
        clip.SetMuscleClip(muscle, 256 + kFrames * m_CurveCount * 4);
    }

    void FillController(bool crossFade)
    {
        using namespace ControllerTestBuilder;
        ossira::memory::Allocator& arena = m_Controller->GetAllocator();
        ossira::ControllerConstant* constant = ossira::BlobNew<ossira::ControllerConstant>(arena);
        AddParameters(*constant, arena);
        ossira::ValueArrayConstant* values = constant->m_Values.Get();
        // "Go" replaces "Jump" as the table's trigger.
        values->m_ValueArray[3].m_ID = Hash("Go");
        for (UInt32 layer = 0; layer < 2; ++layer)
        {
            ossira::StateMachineConstant* machine =
                Append(constant->m_StateMachineArray, constant->m_StateMachineCount, arena);
            machine->m_MotionSetCount = 1;
            ossira::StateConstant* a = AddState(*machine, "A", {SingleClipTree(2 * layer, arena)}, arena);
            ossira::StateConstant* b = AddState(*machine, "B", {SingleClipTree(2 * layer + 1, arena)}, arena);
            for (ossira::StateConstant* state : {a, b})
            {
                state->m_Loop = true;
                if (!crossFade)
                    continue;
                ossira::TransitionConstant* toOther = AddTransition(
                    state->m_TransitionConstantArray, state->m_TransitionConstantCount, state == a ? 1 : 0, arena);
                toOther->m_HasExitTime = true;
                toOther->m_ExitTime = 0.5f;
                toOther->m_TransitionDuration = 0.5f;
            }
            if (layer == 0)
            {
                ossira::TransitionConstant* go =
                    AddTransition(a->m_TransitionConstantArray, a->m_TransitionConstantCount, 1, arena);
                AddCondition(go->m_ConditionConstantArray, go->m_ConditionConstantCount, ossira::kConditionIf,
                             Hash("Go"), 0.0f, arena);
                go->m_TransitionDuration = 0.0f;
                // Tested before the exit-time transition.
                std::swap(a->m_TransitionConstantArray[0],
                          a->m_TransitionConstantArray[a->m_TransitionConstantCount - 1]);
            }
            ossira::LayerConstant* entry = Append(constant->m_LayerArray, constant->m_LayerCount, arena);
            entry->m_StateMachineIndex = layer;
            entry->m_Binding = Hash(layer == 0 ? "Base" : "Over");
            entry->m_DefaultWeight = layer == 0 ? 1.0f : 0.5f;
        }
        m_Controller->SetControllerConstant(constant, 16384);
        for (const char* name : {"Speed", "Blend", "Mode", "Go", "Crouch", "Base", "Over"})
            AddToStringTable(m_Controller->GetNameTable(), name);
        for (const std::unique_ptr<AnimationClip>& clip : m_Clips)
            m_Controller->GetClips().push_back(PPtr<AnimationClip>(clip.get()));
        m_Controller->SetMultiThreadedStateMachine(true);
    }

    UInt32 m_CurveCount;
    std::vector<AnimationCurve> m_Curves;
    std::vector<std::unique_ptr<AnimationClip>> m_Clips;
    AnimatorController* m_Controller = nullptr;
    std::vector<SInt16> m_FloatCurves;
    ossira::ClipValueBinding m_Bindings;
    std::vector<AnimationClipBindingEntry> m_Entries;
    ossira::memory::OssiraAllocator m_Heap{kMemAnimation};
    ossira::ValueArrayConstant* m_Layout = nullptr;
    ossira::ValueArray* m_Defaults = nullptr;
    AnimationEvaluationConstant m_Constant;
    ossira::PlayableNodeOutput* m_Output = nullptr;
};
} // namespace blending_controller
