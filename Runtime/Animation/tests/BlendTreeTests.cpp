/*
 * Evaluates small blend trees and compares node weights, leaves and duration with values worked
 * out by hand. A BlendFixture owns the parameters, the clips and the buffers; a test builds a tree
 * in its arena or heap, sets parameters with SetFloat, calls Evaluate, then reads the result
 * through Leaves or the scratch weights. Parameter values and buffers persist between evaluations
 * of one fixture, and the buffers are sized by the first tree evaluated. In the scratch weights
 * node 0 is the root, so child i of a flat tree is found at i + 1.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ossira/animation/ClipMuscle.h"
#include "Runtime/Animation/tests/ControllerTestBuilder.h"

namespace BlendTreeTests
{
using namespace ControllerTestBuilder;

// Parameters, clips of known lengths and the evaluation buffers for one tree.
struct BlendFixture
{
    // By default clip 0 lasts 1, clip 1 lasts 2 and clip 2 lasts 4. The lengths differ, so a
    // duration shows which clips were blended.
    explicit BlendFixture(std::initializer_list<float> lengths = {1.0f, 2.0f, 4.0f})
    {
        AddParameters(constant, arena);
        // Points at the constant's own default values, so SetFloat changes what the next
        // evaluation reads through inputs.
        values = constant.m_DefaultValues.Get();
        inputs.m_Constant = constant.m_Values.Get();
        inputs.m_Values = values;
        for (float length : lengths)
        {
            clips.push_back(std::make_unique<AnimationClip>(kMemTempAlloc, kCreateObjectDefault));
            ClipMuscleConstant* muscle = BlobNew<ClipMuscleConstant>(clips.back()->GetClipAllocator());
            // Starting at 0.5 separates length from stop time: the clip of length 4 stops at 4.5,
            // and the tests expect a duration of 4.
            muscle->m_StartTime = 0.5f;
            muscle->m_StopTime = 0.5f + length;
            clips.back()->SetMuscleClip(muscle, 64);
            pointers.push_back(clips.back().get());
        }
        // Taken after the loop, since push_back may move the vector's storage and leave an earlier
        // pointer dangling.
        clipList.m_Clips = pointers.data();
        clipList.m_Count = static_cast<UInt32>(pointers.size());
    }
    ~BlendFixture()
    {
        // Runs before the unique_ptrs delete the clips. The heap member is also still alive here,
        // which the two destroy calls below need.
        for (auto& clip : clips)
            clip->CleanupBeforeDestroy();
        BlendTreeResultDestroy(result, heap);
        BlendTreeScratchDestroy(scratch, heap);
    }
    void SetFloat(const char* name, float value)
    {
        // Two steps: the name finds the entry in the value list, and the entry's m_Index gives the
        // slot in the float array. The name must be a float parameter set up by AddParameters, as
        // the result is used directly as an index.
        values->m_FloatValues[constant.m_Values->m_ValueArray[ValueConstantFind(constant.m_Values.Get(), NameID(name))]
                                  .m_Index] = value;
    }
    void Evaluate(const BlendTreeConstant* tree)
    {
        // The buffers are made once, for the node count of the first tree. A later tree may have
        // as many nodes or fewer; for a larger one, destroy both buffers and set the pointers to
        // null first.
        if (result == nullptr)
        {
            result = BlendTreeResultCreate(tree->m_NodeCount, heap);
            scratch = BlendTreeScratchCreate(tree->m_NodeCount, heap);
        }
        BlendTreeEvaluate(tree, inputs, *result, *scratch, clipList);
    }
    std::vector<BlendTreeLeafEntry> Leaves() const
    {
        std::vector<BlendTreeLeafEntry> filled;
        // Weighted leaves are packed at the front, and a clip ID of -1 ends them when fewer than
        // m_LeafCount are in use.
        for (UInt32 i = 0; i < result->m_LeafCount && result->m_Leaves[i].m_ClipID != -1; ++i)
            filled.push_back(result->m_Leaves[i]);
        return filled;
    }

    memory::ChainedAllocator arena{4096, kMemAnimation};
    memory::OssiraAllocator heap{kMemAnimation};
    ControllerConstant constant;
    ValueArray* values = nullptr;
    BlendTreeInputs inputs;
    std::vector<std::unique_ptr<AnimationClip>> clips;
    // Backs clipList.m_Clips, so it must not grow after the constructor.
    std::vector<AnimationClip*> pointers;
    BlendTreeClipList clipList;
    BlendTreeResult* result = nullptr;
    BlendTreeScratch* scratch = nullptr;
};

// A root with two clips, each weighted by its own parameter: "Speed" for clip 0 and "Blend" for
// clip 1. The root itself therefore has no blend parameter.
BlendTreeConstant* DirectTree(BlendFixture& f, bool normalized)
{
    BlendTreeConstant* tree = BlendOfClips(kBlendDirect, kBlendNoParameter, {0, 1}, f.arena);
    BlendTreeNodeConstant& root = *tree->m_NodeArray[0];
    root.m_BlendDirectData = BlobNew<BlendDirectDataConstant>(f.arena);
    Fill(root.m_BlendDirectData->m_ChildBlendEventIDArray, root.m_BlendDirectData->m_ChildBlendEventIDCount,
         {NameID("Speed"), NameID("Blend")}, f.arena);
    root.m_BlendDirectData->m_NormalizedBlendValues = normalized;
    return tree;
}

TEST(BlendTree, DirectBlendNormalisesSumsAboveOne)
{
    for (bool normalized : {true, false})
    {
        BlendFixture f;
        f.SetFloat("Speed", 0.8f);
        f.SetFloat("Blend", 0.6f);
        f.Evaluate(DirectTree(f, normalized));
        const auto leaves = f.Leaves();
        ASSERT_EQ(2u, leaves.size());
        // The weights sum to 1.4, so normalising gives 0.8 / 1.4 = 4/7 and 0.6 / 1.4 = 3/7. The
        // duration is then 10/7, against 0.8 + 1.2 = 2 without normalising.
        EXPECT_FLOAT_EQ(normalized ? 4.0f / 7.0f : 0.8f, leaves[0].m_Weight);
        EXPECT_FLOAT_EQ(normalized ? 3.0f / 7.0f : 0.6f, leaves[1].m_Weight);
        // Clip lengths 1 and 2, weighted; a total above 1 is not divided.
        EXPECT_FLOAT_EQ(leaves[0].m_Weight * 1.0f + leaves[1].m_Weight * 2.0f, f.result->m_Duration);
    }
}

TEST(BlendTree, WeightsBelowOneDivideTheDurationAndNoneGiveOne)
{
    BlendFixture f;
    BlendTreeConstant* tree = DirectTree(f, true);
    f.SetFloat("Speed", 0.25f);
    f.SetFloat("Blend", 0.25f);
    f.Evaluate(tree);
    // A total weight of 0.5 divides the weighted lengths: 0.75 / 0.5 = 1.5, the plain average of 1
    // and 2.
    EXPECT_FLOAT_EQ((0.25f * 1.0f + 0.25f * 2.0f) / 0.5f, f.result->m_Duration);
    // A negative weight counts as none. With zero for the other child no leaf is left, and the
    // duration falls back to 1 instead of dividing by zero.
    f.SetFloat("Speed", -1.0f);
    f.SetFloat("Blend", 0.0f);
    f.Evaluate(tree);
    EXPECT_TRUE(f.Leaves().empty());
    EXPECT_EQ(1.0f, f.result->m_Duration);
}

TEST(BlendTree, SingleClipTreeGivesItsClipAtFullWeight)
{
    BlendFixture f;
    BlendTreeConstant* tree = BlendTreeCreateSingleClip(2, f.heap);
    f.Evaluate(tree);
    const auto leaves = f.Leaves();
    ASSERT_EQ(1u, leaves.size());
    EXPECT_EQ(1.0f, leaves[0].m_Weight);
    EXPECT_EQ(2, leaves[0].m_ClipID);
    EXPECT_EQ(1.0f, leaves[0].m_TimeScale);
    EXPECT_EQ(0, leaves[0].m_LeafOrdinal);
    EXPECT_EQ(4.0f, f.result->m_Duration);
    // This tree came from the heap and not the arena, so it is destroyed by hand.
    BlendTreeDestroy(tree, f.heap);
}

TEST(BlendTree, OneDimensionalWeights)
{
    struct Case
    {
        std::vector<float> thresholds;
        float x;
        std::vector<float> weights;
    };
    // Below the first threshold or above the last, the end child takes everything. Between two,
    // the share is linear: 0.25 in 0 to 1 gives 0.75 and 0.25. Children with the same threshold do
    // not split it: at 1 in {0, 1, 1} both get 1.
    const Case cases[] = {
        {{0, 1}, -3.0f, {1, 0}},      {{0, 1}, 0.25f, {0.75f, 0.25f}},    {{0, 1}, 5.0f, {0, 1}},
        {{0, 1, 1}, 1.0f, {0, 1, 1}}, {{0, 1, 2}, 1.5f, {0, 0.5f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        BlendFixture f;
        BlendTreeConstant* tree = BlendOfClips(kBlend1d, NameID("Blend"), {0, 1, 2}, f.arena);
        BlendTreeNodeConstant& root = *tree->m_NodeArray[0];
        // The tree is built with three children, and cases with two thresholds drop the last. The
        // two counts have to agree, or the node is refused and its children get nothing.
        root.m_ChildCount = static_cast<UInt32>(c.thresholds.size());
        root.m_Blend1dData = BlobNew<Blend1dDataConstant>(f.arena);
        float* t = Resize(root.m_Blend1dData->m_ChildThresholdArray, root.m_Blend1dData->m_ChildThresholdCount,
                          root.m_ChildCount, f.arena);
        std::copy(c.thresholds.begin(), c.thresholds.end(), t);
        f.SetFloat("Blend", c.x);
        f.Evaluate(tree);
        for (UInt32 i = 0; i < c.weights.size(); ++i)
            EXPECT_FLOAT_EQ(c.weights[i], f.scratch->m_NodeWeights[i + 1]) << "x " << c.x << " child " << i;
    }
}

TEST(BlendTree, UnweightedLeavesKeepTheOrdinalsOfLaterLeaves)
{
    BlendFixture f;
    BlendTreeConstant* tree = BlendOfClips(kBlend1d, NameID("Blend"), {0, 1}, f.arena);
    BlendTreeNodeConstant& root = *tree->m_NodeArray[0];
    root.m_Blend1dData = BlobNew<Blend1dDataConstant>(f.arena);
    Fill(root.m_Blend1dData->m_ChildThresholdArray, root.m_Blend1dData->m_ChildThresholdCount, {0.0f, 1.0f}, f.arena);
    f.SetFloat("Blend", 1.0f);
    f.Evaluate(tree);
    const auto leaves = f.Leaves();
    ASSERT_EQ(1u, leaves.size());
    EXPECT_EQ(1, leaves[0].m_ClipID);
    // Clip 0 has weight 0 and no entry, so clip 1 moves to the front of the list but keeps ordinal
    // 1, its place among the tree's leaves.
    EXPECT_EQ(1, leaves[0].m_LeafOrdinal);
    EXPECT_EQ(2.0f, f.result->m_Duration);
    // The state's parameter missing: its children get nothing.
    root.m_BlendEventID = NameID("Missing");
    // The buffers still hold the leaf from the first evaluation, so an empty list also shows that
    // evaluating clears old results.
    f.Evaluate(tree);
    EXPECT_TRUE(f.Leaves().empty());
}

TEST(BlendTree, TwoDimensionalBlends)
{
    BlendFixture f;
    const std::initializer_list<BlendVector2> around = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}};
    // At a child's own position (the cartesian form) or at the origin with a
    // child there, that child takes everything.
    for (UInt32 type : {kBlendSimpleDirectional2d, kBlendFreeformCartesian2d})
    {
        BlendTreeConstant* tree = Blend2dTree(type, around, f.arena);
        f.result = nullptr;
        // "Speed" is the x and "Blend" the y of the blend point. This is (1, 0), the position of
        // the second child, which is node 2.
        f.SetFloat("Speed", 1.0f);
        f.SetFloat("Blend", 0.0f);
        f.Evaluate(tree);
        if (type == kBlendFreeformCartesian2d)
        {
            EXPECT_NEAR(1.0f, f.scratch->m_NodeWeights[2], 1e-5f);
        }
        f.SetFloat("Speed", 0.0f);
        f.Evaluate(tree);
        EXPECT_NEAR(1.0f, f.scratch->m_NodeWeights[1], 1e-5f) << "origin, type " << type;
        // Between children the weights add up to one.
        f.SetFloat("Speed", 0.3f);
        // (0.3, 0.4) lies inside the triangle of (0, 0), (1, 0) and (0, 1). Only sign and sum are
        // checked, as the two types may divide the weight differently.
        f.SetFloat("Blend", 0.4f);
        f.Evaluate(tree);
        float sum = 0.0f;
        for (UInt32 i = 1; i <= 4; ++i)
        {
            EXPECT_GE(f.scratch->m_NodeWeights[i], 0.0f);
            sum += f.scratch->m_NodeWeights[i];
        }
        EXPECT_NEAR(1.0f, sum, 1e-5f) << type;
        BlendTreeResultDestroy(f.result, f.heap);
        BlendTreeScratchDestroy(f.scratch, f.heap);
        // Cleared so that the next tree gets new buffers and the fixture's destructor does not
        // free these again.
        f.result = nullptr;
        f.scratch = nullptr;
    }
}

TEST(BlendTree, SimpleDirectionalChildrenOnOneLineShareLikeASingleSide)
{
    // Left and right only: the two sides' children span no triangle with a
    // blend point off their line.
    const struct
    {
        std::initializer_list<BlendVector2> positions;
        float x, y;
        // One weight for each position, in order. The point (0.5, -2) is nearer to the right
        // child, yet both still get half; with a child at the origin, that child takes it all.
        std::vector<float> weights;
    } cases[] = {
        {{{1, 0}, {-1, 0}}, 0.0f, 1.0f, {0.5f, 0.5f}},
        {{{1, 0}, {-1, 0}}, 0.5f, -2.0f, {0.5f, 0.5f}},
        {{{0, 0}, {1, 0}, {-1, 0}}, 0.2f, 1.0f, {1.0f, 0.0f, 0.0f}},
        // A triangle still blends by it.
        {{{1, 0}, {0, 1}}, 0.5f, 0.5f, {0.5f, 0.5f}},
    };
    for (const auto& c : cases)
    {
        BlendFixture f;
        BlendTreeConstant* tree = Blend2dTree(kBlendSimpleDirectional2d, c.positions, f.arena);
        f.SetFloat("Speed", c.x);
        f.SetFloat("Blend", c.y);
        f.Evaluate(tree);
        for (size_t i = 0; i < c.weights.size(); ++i)
            EXPECT_NEAR(c.weights[i], f.scratch->m_NodeWeights[i + 1], 1e-5f)
                << "child " << i << " at (" << c.x << ", " << c.y << ")";
    }
}

TEST(BlendTree, FreeformDirectionalWithNoPositiveTermsSharesEvenly)
{
    BlendFixture f;
    BlendTreeConstant* tree = Blend2dTree(kBlendFreeformDirectional2d, {{1, 0}, {0, 1}, {-1, 0}}, f.arena);
    Blend2dDataConstant& data = *tree->m_NodeArray[0]->m_Blend2dData;
    // Pair terms 1 - (dr r s + a b) / (dr^2 + a^2) with a huge inverse are
    // all negative.
    for (UInt32 k = 0; k < data.m_ChildPairVectorCount; ++k)
    {
        data.m_ChildPairVectorArray[k] = BlendVector2{0.0f, 1.0f};
        data.m_ChildPairAvgMagInvArray[k] = 1000.0f;
    }
    f.SetFloat("Speed", 2.0f);
    f.SetFloat("Blend", 0.0f);
    f.Evaluate(tree);
    for (UInt32 i = 1; i <= 3; ++i)
        EXPECT_FLOAT_EQ(1.0f / 3.0f, f.scratch->m_NodeWeights[i]);
}

TEST(BlendTree, RefusedNodesGiveTheirChildrenNothing)
{
    BlendFixture f;
    BlendTreeConstant* tree = BlendOfClips(kBlend1d, NameID("Blend"), {0, 1}, f.arena);
    BlendTreeNodeConstant& root = *tree->m_NodeArray[0];
    root.m_Blend1dData = BlobNew<Blend1dDataConstant>(f.arena);
    // One threshold for two children: validation reports it, and evaluation must still cope with
    // the tree and leave both children without weight.
    Fill(root.m_Blend1dData->m_ChildThresholdArray, root.m_Blend1dData->m_ChildThresholdCount, {0.0f}, f.arena);
    ASSERT_NE(nullptr, BlendTreeValidate(tree, 3));
    f.Evaluate(tree);
    EXPECT_TRUE(f.Leaves().empty());
    EXPECT_EQ(1.0f, f.result->m_Duration);
    // A leaf without clip and without children contributes nothing.
    BlendTreeConstant* empty = BlobNew<BlendTreeConstant>(f.arena);
    Append(empty->m_NodeArray, empty->m_NodeCount, f.arena);
    // A tree of one node, evaluated in the buffers made for the three nodes of the tree before it.
    f.Evaluate(empty);
    EXPECT_TRUE(f.Leaves().empty());
}
} // namespace BlendTreeTests
