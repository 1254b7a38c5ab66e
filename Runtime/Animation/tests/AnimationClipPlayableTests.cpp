// The clip playable: what it writes with and without clip data, the
// progress and window flags its advances set, and the event windows it
// reports.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipPlayable.h"
#include "Runtime/Animation/ossira/BlobTransfer.h"
#include "Runtime/Animation/ossira/animation/Clip.h"
#include "Runtime/Animation/ossira/animation/ClipMuscle.h"
#include "Runtime/Animation/ossira/animation/ClipValues.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace AnimationClipPlayableTests
{
// Two float values; value 0 follows the clip's only curve, a dense one of
// two frames (2 at 0 s, 4 at 0.1 s), value 1 is not animated.
class AnimationClipPlayableTest : public ::testing::Test
{
protected:
    // Every source of a value has its own numbers: 10 and 11 are the defaults, 20 and 21 the
    // values below, 2 to 4 the clip's samples. A result therefore tells where it came from.
    void SetUp() override
    {
        CreateDirectorManager();
        graph = GetDirectorManager().CreateGraph();
        layout = ossira::ValueArrayConstantCreateUniform(1, 2, heap);
        defaults = ossira::ValueArrayCreate(layout, heap);
        below = ossira::ValueArrayCreate(layout, heap);
        defaults->m_FloatValues[0] = 10.0f;
        defaults->m_FloatValues[1] = 11.0f;
        below->m_FloatValues[0] = 20.0f;
        below->m_FloatValues[1] = 21.0f;
        clip = std::make_unique<AnimationClip>(kMemTempAlloc, kCreateObjectDefault);
        // One curve for two values: floatCurves holds a curve index for each value, and -1 marks
        // value 1 as having none.
        binding.m_CurveCount = 1;
        binding.m_FloatCurves = floatCurves;
        // The entry ties the clip to its bindings. The constant keeps plain pointers to the entry,
        // the layout and the defaults, so these must live as long as the playable is evaluated.
        entry.clip = clip.get();
        entry.curveCount = 1;
        entry.bindings = &binding;
        constant.valueLayout = layout;
        constant.defaultValues = defaults;
        constant.clipBindings = &entry;
        constant.clipBindingCount = 1;
        // The fixture keeps a plain pointer and never frees the playable itself. It is added to
        // the graph, and TearDown destroys the director manager as a whole.
        playable = NewWithLabel<AnimationClipPlayable>(kMemDirector);
        graph->AddPlayable(playable);
        playable->SetClip(clip.get());
        output = ossira::NodeOutputCreate(layout, true, false, true, heap);
    }
    // The order matters: the playable refers to the clip, so the director goes before the clip is
    // cleaned up. The value arrays were created from the layout, so the layout goes last.
    void TearDown() override
    {
        ossira::NodeOutputDestroy(output, heap);
        DestroyDirectorManager();
        // Cleans the clip up but does not free it. The unique pointer does that when SetUp assigns
        // a new clip or the fixture ends.
        clip->CleanupBeforeDestroy();
        ossira::ValueArrayDestroy(below, heap);
        ossira::ValueArrayDestroy(defaults, heap);
        ossira::ValueArrayConstantDestroy(layout, heap);
    }
    // Builds clip data with one dense curve of two frames. At 10 frames per second the samples
    // span 0.1 s; the stop time is given separately and may be longer or zero.
    void GiveClipData(float stopTime, bool loop)
    {
        // All parts are allocated in the clip's own arena, so the test has nothing to free and the
        // data lives with the clip.
        ossira::memory::Allocator& arena = clip->GetClipAllocator();
        ossira::ClipMuscleConstant* muscle = ossira::BlobNew<ossira::ClipMuscleConstant>(arena);
        ossira::Clip* data = ossira::BlobNew<ossira::Clip>(arena);
        muscle->m_Clip = data;
        data->m_DenseClip.m_FrameCount = 2;
        data->m_DenseClip.m_CurveCount = 1;
        data->m_DenseClip.m_SampleRate = 10.0f;
        // The view works on the stored pointer and size fields: its resize allocates in the arena
        // and updates both.
        ossira::BlobArrayView<float> samples(data->m_DenseClip.m_SampleArray, data->m_DenseClip.m_SampleArraySize,
                                             &arena);
        samples.resize(2);
        samples.data()[0] = 2.0f;
        samples.data()[1] = 4.0f;
        muscle->m_StartTime = 0.0f;
        muscle->m_StopTime = stopTime;
        muscle->m_LoopTime = loop;
        clip->SetMuscleClip(muscle, 256);
    }
    // The clip hands its built data out as constant. Tests that need a special slot or pose change
    // it through here, after GiveClipData and before Allocate.
    ossira::ClipMuscleConstant* Muscle() { return const_cast<ossira::ClipMuscleConstant*>(clip->GetMuscleClip()); }
    void AddEvent(float time)
    {
        AnimationEvent event;
        event.time = time;
        event.functionName = "Step";
        clip->AddEvent(event);
    }
    // Evaluates once at the playable's current time. By default the pose is not additive and -1
    // asks for no match target.
    void EvaluateOnce(bool additive = false, SInt32 matchTarget = -1, float targetTime = 0.0f)
    {
        AnimationEvaluationInput input;
        input.additive = additive;
        input.state.matchTarget = matchTarget;
        input.state.targetNormalizedTime = targetTime;
        input.valuesBelow = below;
        // The mask is cleared first so that its marks come from this evaluation alone. Values,
        // motion and pose are not cleared and keep what the last call left.
        ossira::ValueMaskClear(output->mask);
        AnimationNodeOutputWrapper wrapper{output, false};
        playable->Evaluate(constant, input, wrapper);
        footIK = wrapper.footIK;
    }
    dynamic_array<AnimationEventSample> Samples(float weight = 1.0f)
    {
        dynamic_array<AnimationEventSample> samples(kMemTempAlloc);
        playable->CollectEventSamples(samples, weight);
        return samples;
    }

    ossira::memory::OssiraAllocator heap{kMemAnimation};
    ossira::ValueArrayConstant* layout = nullptr;
    ossira::ValueArray* defaults = nullptr;
    ossira::ValueArray* below = nullptr;
    std::unique_ptr<AnimationClip> clip;
    const SInt16 floatCurves[2] = {0, -1};
    ossira::ClipValueBinding binding;
    AnimationClipBindingEntry entry;
    AnimationEvaluationConstant constant;
    PlayableGraph* graph = nullptr;
    AnimationClipPlayable* playable = nullptr;
    ossira::PlayableNodeOutput* output = nullptr;
    bool footIK = false;
};

// A clip without built data still allocates. With write defaults on it marks nothing; with the
// switch off it passes on the values below, 20 and 21, and marks both.
TEST_F(AnimationClipPlayableTest, WithoutClipDataNothingOrEverythingIsWritten)
{
    playable->Allocate(constant);
    EXPECT_TRUE(playable->IsAllocated());
    EXPECT_EQ(nullptr, playable->GetClipConstant());
    EvaluateOnce();
    EXPECT_EQ(0, output->mask->m_FloatValues[0]);
    EXPECT_EQ(0, output->mask->m_FloatValues[1]);
    // The wrapper went in with the flag false, so the evaluation itself raised it, even without
    // clip data.
    EXPECT_TRUE(footIK);

    playable->m_WriteDefaultValues = 0;
    EvaluateOnce();
    for (UInt32 i = 0; i < 2; ++i)
    {
        EXPECT_EQ(1, output->mask->m_FloatValues[i]);
        EXPECT_EQ(20.0f + float(i), output->values->m_FloatValues[i]);
    }
}

TEST_F(AnimationClipPlayableTest, WithoutAClipNothingIsAllocated)
{
    playable->SetClip(nullptr);
    playable->Allocate(constant);
    EXPECT_FALSE(playable->IsAllocated());
}

// At 0.05 s the time is halfway between the frames 2 and 4, which gives 3 for value 0. Value 1 has
// no curve and depends on the switch.
TEST_F(AnimationClipPlayableTest, SamplesTheClipAndFillsUnanimatedValuesByTheWriteDefaultsSwitch)
{
    GiveClipData(0.1f, false);
    constant.rootMotion = true;
    playable->Allocate(constant);
    ASSERT_NE(nullptr, playable->GetClipConstant());
    playable->SetTime(0.05);
    EvaluateOnce();
    EXPECT_NEAR(3.0f, output->values->m_FloatValues[0], 1e-5f);
    EXPECT_EQ(1, output->mask->m_FloatValues[0]);
    EXPECT_EQ(0, output->mask->m_FloatValues[1]);
    // A generic animator without a root-motion bone keeps full gravity.
    EXPECT_EQ(1.0f, output->motion->gravityWeight);

    playable->m_WriteDefaultValues = 0;
    EvaluateOnce();
    EXPECT_EQ(1, output->mask->m_FloatValues[1]);
    // The filler is 21 from the values below and not the default 11.
    EXPECT_EQ(21.0f, output->values->m_FloatValues[1]);

    playable->Deallocate();
    EXPECT_EQ(nullptr, playable->GetClipConstant());
}

TEST_F(AnimationClipPlayableTest, SettingTheSameClipAgainAsksForNoRebind)
{
    // The flag is lowered first, so the final true can only come from the change to another clip.
    playable->SetNeedsRebindFlag(false);
    playable->SetClip(clip.get());
    EXPECT_FALSE(playable->GetNeedsRebindFlag());
    AnimationClip other(kMemTempAlloc, kCreateObjectDefault);
    playable->SetClip(&other);
    EXPECT_TRUE(playable->GetNeedsRebindFlag());
    // The second clip lives on the stack, so the playable has to let go of it before it is cleaned
    // up and destroyed.
    playable->SetClip(nullptr);
    other.CleanupBeforeDestroy();
}

TEST_F(AnimationClipPlayableTest, AdvancesSetProgressAndTheFirstFrameFlag)
{
    GiveClipData(1.0f, false);
    AddEvent(0.5f);
    playable->Allocate(constant);
    // An advance by zero does not count as a start: progress stays 0 and no window is reported,
    // although the clip has an event.
    playable->AdvanceTime(0.0);
    EXPECT_EQ(0u, playable->m_Progress);
    EXPECT_TRUE(Samples().empty());

    // The first real advance opens its window at -1e-6 instead of 0, so that time 0 itself lies
    // inside it.
    playable->AdvanceTime(0.25);
    EXPECT_EQ(1u, playable->m_Progress);
    EXPECT_EQ(1u, playable->GetClipFlags());
    dynamic_array<AnimationEventSample> samples = Samples();
    ASSERT_EQ(1u, samples.size());
    EXPECT_FLOAT_EQ(0.25f, samples[0].time);
    EXPECT_EQ(-1e-6f, samples[0].previousTime);
    EXPECT_EQ(1, samples[0].fire);
    EXPECT_EQ(clip.get(), samples[0].clip);

    // From the second advance on, the window starts where the last one ended, here at 0.25, and
    // the first-frame flag gives way to 0x80.
    playable->AdvanceTime(0.25);
    EXPECT_EQ(2u, playable->m_Progress);
    EXPECT_EQ(0x80u, playable->GetClipFlags());
    samples = Samples();
    ASSERT_EQ(1u, samples.size());
    EXPECT_FLOAT_EQ(0.25f, samples[0].previousTime);
    // Weight 0 without a window flag reports nothing.
    EXPECT_TRUE(Samples(0.0f).empty());
}

TEST_F(AnimationClipPlayableTest, EventWindowsFollowLoopsAndZeroLengths)
{
    struct Case
    {
        const char* name;
        float length;
        bool loop;
        double from;
        double to;
        float expectedPrevious;
        float expectedTime;
    };
    // Each loop gained adds one length to the end of the window. From 0.5 to 2.75 two loops are
    // gained, so the end is 2.75 + 2 = 4.75; from 0.5 to 1.25 it is 1.25 + 1 = 2.25.
    const Case cases[] = {
        // Two loops gained widen the window by two lengths.
        {"two loops", 1.0f, true, 0.5, 2.75, 0.5f, 4.75f},
        {"one loop", 1.0f, true, 0.5, 1.25, 0.5f, 2.25f},
        // A length-0 clip divides the raw times by 1.
        {"length zero", 0.0f, false, 0.5, 0.75, 0.5f, 0.75f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case needs a fresh clip and playable, so the fixture is rebuilt by hand. The pairs
        // stay balanced with the set-up and tear-down the framework runs around the test.
        TearDown();
        SetUp();
        GiveClipData(c.length, c.loop);
        AddEvent(0.0f);
        playable->Allocate(constant);
        // Progress 2 is the state after the second advance. It keeps the special start of the
        // first window out of these cases.
        playable->m_Progress = 2;
        playable->SetTime(c.from);
        // The zero advance makes the current time the previous one, and the next SetTime moves the
        // end alone. Together they set both ends of the window exactly.
        playable->AdvanceTime(0.0);
        playable->SetTime(c.to);
        playable->SetClipFlags(0x80);
        dynamic_array<AnimationEventSample> samples = Samples();
        ASSERT_EQ(1u, samples.size());
        EXPECT_FLOAT_EQ(c.expectedPrevious, samples[0].previousTime);
        EXPECT_FLOAT_EQ(c.expectedTime, samples[0].time);
    }
}

TEST_F(AnimationClipPlayableTest, AZeroLengthClipEvaluatesAtNormalizedTimeZero)
{
    GiveClipData(0.0f, false);
    playable->Allocate(constant);
    // Time 5 over length 0 must not become a division by zero; the clip is read at its start,
    // where the curve is 2.
    playable->SetTime(5.0);
    EvaluateOnce();
    EXPECT_NEAR(2.0f, output->values->m_FloatValues[0], 1e-5f);
}
TEST_F(AnimationClipPlayableTest, AnAdditiveHumanoidPoseIsTheDifferenceToTheReferencePose)
{
    GiveClipData(0.1f, false);
    // The clip's curve drives the first body muscle; its reference pose holds 0.5.
    Muscle()->m_IndexArray[ossira::kBodyMuscleSlot] = 0;
    ossira::BlobArrayView<float> reference(Muscle()->m_ValueArrayReferencePose,
                                           Muscle()->m_ValueArrayReferencePoseCount, &clip->GetClipAllocator());
    reference.resize(1);
    reference.data()[0] = 0.5f;
    constant.humanoid = true;
    // The default output is replaced by one with a human pose, and the old one must be freed here
    // because TearDown destroys whatever the member holds then.
    ossira::NodeOutputDestroy(output, heap);
    output = ossira::NodeOutputCreate(layout, false, true, true, heap);
    playable->Allocate(constant);
    playable->SetTime(0.05);

    EvaluateOnce(false);
    EXPECT_NEAR(3.0f, output->humanPose->m_DoFArray[0], 1e-5f);

    // The goal is filled with other numbers first, so the checks below prove that the additive
    // pass resets the goals to no offset and no rotation. The muscle gives 3 - 0.5 = 2.5.
    output->humanPose->m_GoalArray[0].m_X.t = ossira::math::float3(1.0f, 2.0f, 3.0f);
    EvaluateOnce(true);
    EXPECT_NEAR(2.5f, output->humanPose->m_DoFArray[0], 1e-5f);
    for (const ossira::human::HumanGoal& goal : output->humanPose->m_GoalArray)
    {
        EXPECT_EQ(0.0f, goal.m_X.t.x);
        EXPECT_EQ(1.0f, goal.m_X.q.w);
    }
}
TEST_F(AnimationClipPlayableTest, AMatchTargetIsTheRootAtTheTargetTime)
{
    GiveClipData(0.1f, false);
    Muscle()->m_IndexArray[ossira::kRootSlot] = 0;
    constant.rootMotion = true;
    playable->Allocate(constant);
    playable->SetTime(0.05);
    EvaluateOnce();
    EXPECT_EQ(0.0f, output->motion->targetX.t.x);
    // The playable stays at 0.05 s in both calls. The results differ through the target time in
    // the input state, 0 for the clip's start and 1 for its end.
    EvaluateOnce(false, 0, 0.0f);
    const float atStart = output->motion->targetX.t.x;
    EvaluateOnce(false, 0, 1.0f);
    const float atEnd = output->motion->targetX.t.x;
    // The root curve rises from 2 to 4 over the clip.
    EXPECT_NEAR(2.0f, atEnd - atStart, 1e-4f);
}
} // namespace AnimationClipPlayableTests
