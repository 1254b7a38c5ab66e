// The layer mixer: the single-layer shortcut, override and additive layers
// over the lower layers' result, the event weights of its layers, and the
// root-motion permission its controller's skeleton masks give.
#include <gtest/gtest.h>

#include <array>

#include "Runtime/Animation/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Animation/ossira/AvatarConstant.h"
#include "Runtime/Animation/ossira/SkeletonMask.h"
#include "Runtime/Animation/ossira/animation/ControllerConstant.h"
#include "Runtime/Animation/ossira/skeleton/Skeleton.h"
#include "Runtime/Animation/tests/ConstantAnimationPlayable.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace AnimationLayerMixerPlayableTests
{
// Builds a small graph by hand: constant leaves feed a layer mixer, which is evaluated against a
// two-float value set whose defaults are 10 and 11. Tests add layers first, adjust weights or
// layer settings next, and then evaluate, because the first evaluation allocates the mixer.
// Results are read from the shared output, where a value counts as written only if its mask entry
// is 1. The last cases inspect event samples, the root-motion flags derived from skeleton masks,
// and a clip mixer nested as a layer.
class AnimationLayerMixerPlayableTest : public ::testing::Test
{
protected:
    // The defaults are distinct and not 0, so a blend that falls back on them shows up in the
    // result. The constant only borrows the layout and the defaults, which therefore have to live
    // as long as evaluations run.
    void SetUp() override
    {
        CreateDirectorManager();
        graph = GetDirectorManager().CreateGraph();
        layout = ossira::ValueArrayConstantCreateUniform(1, 2, heap);
        defaults = ossira::ValueArrayCreate(layout, heap);
        defaults->m_FloatValues[0] = 10.0f;
        defaults->m_FloatValues[1] = 11.0f;
        constant.valueLayout = layout;
        constant.defaultValues = defaults;
        output = ossira::NodeOutputCreate(layout, false, false, true, heap);
        mixer = Make<AnimationLayerMixerPlayable>();
    }
    // The layout goes last because the defaults and the output were both created from it.
    void TearDown() override
    {
        ossira::NodeOutputDestroy(output, heap);
        DestroyDirectorManager();
        ossira::ValueArrayDestroy(defaults, heap);
        ossira::ValueArrayConstantDestroy(layout, heap);
    }
    template <typename T, typename... Args> T* Make(Args&&... args)
    {
        T* playable = NewWithLabel<T>(kMemDirector, std::forward<Args>(args)...);
        graph->AddPlayable(playable);
        return playable;
    }
    // Connecting with port -1 appends a new input, so the layer just added is at GetInputCount() -
    // 1. With second left at -1 the leaf writes value 0 only, and mask entry 1 stays 0.
    ConstantAnimationPlayable* AddLayer(float value, float weight, float second = -1.0f)
    {
        ConstantAnimationPlayable* leaf = Make<ConstantAnimationPlayable>(value, second);
        EXPECT_TRUE(Playable::Connect(leaf, reinterpret_cast<PlayableDestination>(mixer), 0, -1));
        mixer->SetInputWeight(mixer->GetInputCount() - 1, weight);
        return leaf;
    }
    // Allocation happens once, on the first call, so layers must be connected before it. The
    // output starts at -1 and -2 with a cleared mask, which makes an unwritten value easy to tell
    // from a blended one.
    void Evaluate()
    {
        if (!mixer->IsAllocated())
            mixer->Allocate(constant);
        output->values->m_FloatValues[0] = -1.0f;
        output->values->m_FloatValues[1] = -2.0f;
        ossira::ValueMaskClear(output->mask);
        AnimationEvaluationInput input;
        AnimationNodeOutputWrapper wrapper{output, false};
        mixer->Evaluate(constant, input, wrapper);
    }

    ossira::memory::OssiraAllocator heap{kMemAnimation};
    ossira::ValueArrayConstant* layout = nullptr;
    ossira::ValueArray* defaults = nullptr;
    AnimationEvaluationConstant constant;
    PlayableGraph* graph = nullptr;
    ossira::PlayableNodeOutput* output = nullptr;
    AnimationLayerMixerPlayable* mixer = nullptr;
};

TEST_F(AnimationLayerMixerPlayableTest, ASingleLayerAppliesInFullWhateverItsPortWeight)
{
    // The port weight is 0, so a weighted blend would leave the mask empty. The expected 2 shows
    // that the weight is not read on this path.
    ConstantAnimationPlayable* leaf = AddLayer(2.0f, 0.0f);
    Evaluate();
    EXPECT_EQ(2.0f, output->values->m_FloatValues[0]);
    EXPECT_EQ(1, output->mask->m_FloatValues[0]);
    EXPECT_EQ(0, output->mask->m_FloatValues[1]);
    EXPECT_FALSE(leaf->m_LastAdditive);
}

TEST_F(AnimationLayerMixerPlayableTest, ASingleAdditiveLayerTakesTheGeneralPath)
{
    ConstantAnimationPlayable* leaf = AddLayer(2.0f, 1.0f);
    mixer->GetLayerSettings(0).additive = 1;
    Evaluate();
    EXPECT_TRUE(leaf->m_LastAdditive);
    // Added at full weight to the default: 10 + 1 * 2 = 12. The override shortcut would have given
    // 2.
    EXPECT_EQ(12.0f, output->values->m_FloatValues[0]);
    EXPECT_EQ(1, output->mask->m_FloatValues[0]);
    EXPECT_EQ(0, output->mask->m_FloatValues[1]);
}

TEST_F(AnimationLayerMixerPlayableTest, UpperLayersOverrideOrAddToTheLowerLayers)
{
    struct Case
    {
        const char* name;
        float baseWeight;
        float upperWeight;
        bool additive;
        float expected0;
        float expected1;
        UInt8 mask1;
    };
    // Value 0 is 2 in the base and 4 in the upper layer. Half override gives 0.5 * 2 + 0.5 * 4 =
    // 3, additive gives 2 + 4 = 6, and without a base 0.5 * 4 + 0.5 * 10 = 7. Only the base writes
    // value 1, so its 3 survives in the first three rows.
    const Case cases[] = {
        {"override full", 1.0f, 1.0f, false, 4.0f, 3.0f, 1},
        {"override half", 1.0f, 0.5f, false, 3.0f, 3.0f, 1},
        {"additive full", 1.0f, 1.0f, true, 6.0f, 3.0f, 1},
        // Nothing below: half of the layer, half of the default.
        {"override half over nothing", 0.0f, 0.5f, false, 7.0f, -2.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row needs a mixer with no inputs, so the fixture is rebuilt. Tearing down first
        // keeps the calls paired with the framework's own SetUp before the test and TearDown after
        // it.
        TearDown();
        SetUp();
        AddLayer(2.0f, c.baseWeight, 3.0f);
        AddLayer(4.0f, c.upperWeight);
        mixer->GetLayerSettings(1).additive = c.additive ? 1 : 0;
        Evaluate();
        EXPECT_FLOAT_EQ(c.expected0, output->values->m_FloatValues[0]);
        EXPECT_EQ(1, output->mask->m_FloatValues[0]);
        EXPECT_EQ(c.mask1, output->mask->m_FloatValues[1]);
        if (c.mask1)
        {
            EXPECT_FLOAT_EQ(c.expected1, output->values->m_FloatValues[1]);
        }
    }
}

TEST_F(AnimationLayerMixerPlayableTest, ANegativeWeightStopsALayersEventsButNotItsPort)
{
    ConstantAnimationPlayable* base = AddLayer(1.0f, 1.0f);
    AddLayer(2.0f, 0.5f);
    // The negative value is stored in the layer's settings only. The port keeps its last weight,
    // 0.5.
    mixer->SetInputWeight(1, -1.0f);
    EXPECT_EQ(0.5f, mixer->GetInputWeight(1));
    EXPECT_EQ(-1.0f, mixer->GetLayerSettings(1).weight);
    dynamic_array<AnimationEventSample> samples(kMemTempAlloc);
    // The base layer's sample carries the incoming weight times its own, 0.5 * 1 = 0.5. The upper
    // layer yields no sample.
    mixer->CollectEventSamples(samples, 0.5f);
    ASSERT_EQ(1u, samples.size());
    EXPECT_EQ(base, samples[0].playable);
    EXPECT_FLOAT_EQ(0.5f, samples[0].weight);
}

TEST_F(AnimationLayerMixerPlayableTest, AMaskWithoutTheRootMotionBoneLeavesRootMotionToTheBaseLayer)
{
    // Avatar nodes 0 and 1; node 1 (id 77) is the root motion bone.
    std::array<UInt32, 2> ids = {0, 77};
    ossira::Skeleton skeleton;
    skeleton.m_Count = 2;
    skeleton.m_ID = ids.data();
    ossira::AvatarConstant avatar;
    avatar.m_AvatarSkeleton = &skeleton;
    avatar.m_RootMotionBoneIndex = 1;
    // Id 5 belongs to neither avatar node, so this mask has an entry but does not cover the root
    // motion bone.
    ossira::skeleton::SkeletonMaskElement other{5, 1.0f};
    ossira::skeleton::SkeletonMaskElement root{77, 1.0f};
    ossira::skeleton::SkeletonMask withoutRoot;
    withoutRoot.m_Count = 1;
    withoutRoot.m_Data = &other;
    ossira::skeleton::SkeletonMask withRoot;
    withRoot.m_Count = 1;
    withRoot.m_Data = &root;
    std::array<ossira::LayerConstant, 4> layers;
    layers[0].m_SkeletonMask = &withoutRoot;
    layers[1].m_SkeletonMask = &withoutRoot;
    layers[2].m_SkeletonMask = &withRoot;
    std::array<ossira::OffsetPtr<ossira::LayerConstant>, 4> layerArray;
    for (size_t i = 0; i < layers.size(); ++i)
        layerArray[i] = &layers[i];
    ossira::ControllerConstant controller;
    controller.m_LayerCount = 4;
    controller.m_LayerArray = layerArray.data();
    constant.avatar = &avatar;
    mixer->SetLayerConstants(&controller);
    for (int i = 0; i < 4; ++i)
        AddLayer(1.0f, 1.0f);
    // Allocation resolves the bone index to id 77 and looks for that id in each layer's mask.
    // Layer 0 is permitted although its mask lacks the bone, layer 1 is refused for the same mask,
    // and layer 2 has the bone.
    mixer->Allocate(constant);
    EXPECT_TRUE(mixer->GetLayerRootMotion(0));
    EXPECT_FALSE(mixer->GetLayerRootMotion(1));
    EXPECT_TRUE(mixer->GetLayerRootMotion(2));
    // No skeleton mask at all.
    EXPECT_TRUE(mixer->GetLayerRootMotion(3));
    // The settings point into the layer constant itself, so the controller's data must outlive
    // their use.
    EXPECT_EQ(&layers[1].m_BodyMask, mixer->GetLayerSettings(1).humanMask);
    mixer->Deallocate();
    EXPECT_FALSE(mixer->GetLayerRootMotion(0));
}

TEST_F(AnimationLayerMixerPlayableTest, ClipMixerAndLayerMixerYieldWeightedValues)
{
    AnimationMixerPlayable* blend = Make<AnimationMixerPlayable>();
    ConstantAnimationPlayable* a = Make<ConstantAnimationPlayable>(2.0f);
    ConstantAnimationPlayable* b = Make<ConstantAnimationPlayable>(4.0f);
    ASSERT_TRUE(Playable::Connect(a, reinterpret_cast<PlayableDestination>(blend), 0, -1));
    ASSERT_TRUE(Playable::Connect(b, reinterpret_cast<PlayableDestination>(blend), 0, -1));
    blend->SetInputWeight(0, 0.3f);
    blend->SetInputWeight(1, 0.2f);
    ASSERT_TRUE(Playable::Connect(blend, reinterpret_cast<PlayableDestination>(mixer), 0, -1));
    mixer->SetInputWeight(0, 1.0f);
    Evaluate();
    // The inner weights add up to 0.5, and the inner mixer fills the other half with the default:
    // 0.6 + 0.8 + 5 = 6.4. As a single layer it then passes through unchanged.
    EXPECT_NEAR(0.3f * 2.0f + 0.2f * 4.0f + 0.5f * 10.0f, output->values->m_FloatValues[0], 1e-5f);
    EXPECT_EQ(1, output->mask->m_FloatValues[0]);
    EXPECT_EQ(0, output->mask->m_FloatValues[1]);
}
} // namespace AnimationLayerMixerPlayableTests
