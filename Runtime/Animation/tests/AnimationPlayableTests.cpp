// The animation playable base: the recursive operations skip playables of
// other types, new inputs ask for a rebind until the next post-evaluation,
// and a completed output holds defaults wherever nothing was written.
#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace AnimationPlayableTests
{
// A leaf that reports itself as a clip playable.
class LeafPlayable : public AnimationPlayable
{
public:
    // The leaf adds itself and does not go on to inputs, so the recursion ends here.
    void CollectClipPlayables(dynamic_array<AnimationPlayable*>& list) override { list.push_back(this); }
    // The weight is stored just as it arrives, which lets a test read the product gathered on the
    // way down.
    void CollectEventSamples(dynamic_array<AnimationEventSample>& samples, float weight) override
    {
        samples.push_back(AnimationEventSample{this, weight});
    }
};

class AnimationPlayableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateDirectorManager();
        graph = GetDirectorManager().CreateGraph();
    }
    void TearDown() override { DestroyDirectorManager(); }

    // Creates a playable under the director's memory label and hands it to the graph at once, so
    // tests never delete what they make.
    template <typename T, typename... Args> T* Make(Args&&... args)
    {
        T* playable = NewWithLabel<T>(kMemDirector, std::forward<Args>(args)...);
        graph->AddPlayable(playable);
        return playable;
    }
    // Connect takes its destination as a PlayableDestination, so the playable's pointer is cast to
    // that type.
    static PlayableDestination To(Playable* playable) { return reinterpret_cast<PlayableDestination>(playable); }

    PlayableGraph* graph = nullptr;
};

TEST_F(AnimationPlayableTest, PlayablesOfOtherTypesArePassedThroughTheirFirstInput)
{
    AnimationPlayable* mixer = Make<AnimationPlayable>();
    Playable* script = Make<Playable>(nullptr, kPlayableTypeGeneric);
    Playable* emptyScript = Make<Playable>(nullptr, kPlayableTypeGeneric);
    LeafPlayable* clip = Make<LeafPlayable>();
    LeafPlayable* direct = Make<LeafPlayable>();
    // The three connections to the mixer fill its inputs in call order: the script at 0, the empty
    // script at 1 and the direct clip at 2. The clip hangs below the script, one level further
    // down.
    ASSERT_TRUE(Playable::Connect(script, To(mixer), 0, -1));
    ASSERT_TRUE(Playable::Connect(clip, To(script), 0, -1));
    ASSERT_TRUE(Playable::Connect(emptyScript, To(mixer), 0, -1));
    ASSERT_TRUE(Playable::Connect(direct, To(mixer), 0, -1));
    // Input 1 gets no weight because no animation playable lies beneath it, so it yields no
    // sample.
    mixer->SetInputWeight(0, 0.5f);
    mixer->SetInputWeight(2, 0.25f);

    EXPECT_EQ(clip, mixer->TraverseToAnimationSource(0));
    // The empty script has no input to pass through, so the search ends in null, as it does below
    // for index 3, which is past the last input.
    EXPECT_EQ(nullptr, mixer->TraverseToAnimationSource(1));
    EXPECT_EQ(direct, mixer->TraverseToAnimationSource(2));
    EXPECT_EQ(nullptr, mixer->TraverseToAnimationSource(3));

    dynamic_array<AnimationPlayable*> clips(kMemTempAlloc);
    mixer->CollectClipPlayables(clips);
    // The clips come in input order, and the branch without an animation playable leaves no null
    // entry in the list.
    ASSERT_EQ(2u, clips.size());
    EXPECT_EQ(clip, clips[0]);
    EXPECT_EQ(direct, clips[1]);
    dynamic_array<AnimationEventSample> samples(kMemTempAlloc);
    mixer->CollectEventSamples(samples, 0.8f);
    ASSERT_EQ(2u, samples.size());
    // The incoming 0.8 is multiplied by the mixer's input weight: 0.8 * 0.5 = 0.4 for the clip
    // behind the script and 0.8 * 0.25 = 0.2 for the direct one. The script in between adds no
    // further factor.
    EXPECT_FLOAT_EQ(0.4f, samples[0].weight);
    EXPECT_FLOAT_EQ(0.2f, samples[1].weight);
}

TEST_F(AnimationPlayableTest, ANewInputAsksEveryAncestorForARebindUntilPostEvaluate)
{
    AnimationPlayable* root = Make<AnimationPlayable>();
    AnimationPlayable* middle = Make<AnimationPlayable>();
    LeafPlayable* leaf = Make<LeafPlayable>();
    ASSERT_TRUE(Playable::Connect(middle, To(root), 0, -1));
    AnimationEvaluationConstant constant;
    // Clears the request left by the connection above. Without this the later checks could pass on
    // that old request instead of the new one.
    root->PostEvaluate(constant, nullptr);
    EXPECT_FALSE(root->NeedsRebind(nullptr));

    ASSERT_TRUE(Playable::Connect(leaf, To(middle), 0, -1));
    // The leaf was connected to the middle playable, yet the root two levels above it must report
    // the rebind too. The leaf gained no input and stays clear.
    EXPECT_TRUE(root->NeedsRebind(nullptr));
    EXPECT_TRUE(middle->NeedsRebind(nullptr));
    EXPECT_FALSE(leaf->NeedsRebind(nullptr));
    root->PostEvaluate(constant, nullptr);
    EXPECT_FALSE(root->NeedsRebind(nullptr));
    // A failed connection counts too.
    EXPECT_FALSE(middle->SetInputConnection(leaf, 7));
    // The call was made on the middle playable with an input index it does not have, and the
    // request still has to reach the root.
    EXPECT_TRUE(root->NeedsRebind(nullptr));
}

TEST_F(AnimationPlayableTest, AllocationFollowsTheProtocol)
{
    AnimationPlayable* playable = Make<AnimationPlayable>();
    EXPECT_EQ(kPlayableTypeAnimation, playable->GetPlayableType());
    // Starts from a known unallocated state, so the checks after Allocate show what that call did.
    playable->Deallocate();
    EXPECT_FALSE(playable->IsAllocated());
    // Raised by hand so that the check below proves Allocate lowers it.
    playable->SetNeedsRebindFlag(true);
    AnimationEvaluationConstant constant;
    playable->Allocate(constant);
    EXPECT_TRUE(playable->IsAllocated());
    EXPECT_FALSE(playable->GetNeedsRebindFlag());
    // The playable is only queued here, so it can still be read and keeps its allocation. After
    // DestroyPendingPlayables the pointer is no longer valid.
    graph->DestroyPlayable(playable->GetHandle());
    EXPECT_TRUE(playable->IsAllocated());
    graph->DestroyPendingPlayables();
}

TEST_F(AnimationPlayableTest, ACompletedOutputHoldsDefaultsWhereNothingWasWritten)
{
    ossira::memory::OssiraAllocator heap(kMemAnimation);
    ossira::ValueArrayConstant* layout = ossira::ValueArrayConstantCreateUniform(1, 3, heap);
    ossira::ValueArray* defaults = ossira::ValueArrayCreate(layout, heap);
    // The defaults become 10, 11 and 12, all different, so a value copied from the wrong index
    // would show.
    for (UInt32 i = 0; i < defaults->m_FloatCount; ++i)
        defaults->m_FloatValues[i] = 10.0f + float(i);
    ossira::PlayableNodeOutput* output = ossira::NodeOutputCreate(layout, false, false, true, heap);
    ASSERT_EQ(3u, output->values->m_FloatCount);
    AnimationEvaluationConstant constant;
    constant.valueLayout = layout;
    constant.defaultValues = defaults;
    AnimationEvaluationInput input;

    // Clearing comes first, so that the mask marks only what is written afterwards.
    AnimationPlayable::ClearOutput(constant, input, *output);
    // One value written by a playable.
    output->values->m_FloatValues[1] = 0.5f;
    // The mask entry has to be set along with the value, since it is what marks index 1 as
    // written. Without it CompleteOutput would put the default 11 over the 0.5.
    output->mask->m_FloatValues[1] = 1;
    AnimationPlayable::CompleteOutput(constant, input.state, *output);
    EXPECT_EQ(10.0f, output->values->m_FloatValues[0]);
    EXPECT_EQ(0.5f, output->values->m_FloatValues[1]);
    EXPECT_EQ(12.0f, output->values->m_FloatValues[2]);
    // Completion turns the mask around: an entry that was 0 receives its default and ends at 1,
    // while the written entry ends at 0. Afterwards a 1 therefore means the value came from the
    // defaults.
    EXPECT_EQ(1, output->mask->m_FloatValues[0]);
    EXPECT_EQ(0, output->mask->m_FloatValues[1]);

    // The same output is used again with the 0.5 and the turned mask still in it. Clearing has to
    // remove both, so that all three values end as defaults.
    AnimationPlayable::ClearOutput(constant, input, *output);
    AnimationPlayable::CompleteOutput(constant, input.state, *output);
    for (UInt32 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(10.0f + float(i), output->values->m_FloatValues[i]);
        EXPECT_EQ(1, output->mask->m_FloatValues[i]);
    }
    // The output and the defaults were created from the layout, so the layout is destroyed last.
    ossira::NodeOutputDestroy(output, heap);
    ossira::ValueArrayDestroy(defaults, heap);
    ossira::ValueArrayConstantDestroy(layout, heap);
}
} // namespace AnimationPlayableTests
