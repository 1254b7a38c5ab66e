/*
 * Builds small clips by hand, merges their bindings into one animation set and checks which curve
 * of each clip feeds which merged binding. MakeClip lays out a clip's values in binding order,
 * dense curves first and constants after them, so the expected indices can be counted by hand.
 * Build and Destroy hand the same CountingAllocator to the code under test, and Destroy fails if
 * any block is still allocated, so one set has to be destroyed before another is built. The clips
 * stay alive until TearDown and so outlast the sets that point to them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/ossira/BlobTransfer.h"
#include "Runtime/Animation/ossira/PredefinedNameTable.h"
#include "Runtime/Animation/ossira/ValueArray.h"
#include "Runtime/Animation/ossira/animation/AnimationSet.h"
#include "Runtime/Animation/ossira/animation/Clip.h"
#include "Runtime/Animation/ossira/animation/ClipMuscle.h"
#include "tests/support/ObjectWorld.h"

namespace animation_set_bindings_tests
{
// The animator's id is below the light's, and float bindings are expected in type id order, so the
// order of these numbers decides the float indices checked below.
const SInt32 kTransform = 4, kAnimator = 95, kLight = 108;

// Counts what is still allocated, so that a destroy that forgets a block
// shows.
class CountingAllocator : public ossira::memory::Allocator
{
public:
    void* Allocate(size_t size, size_t alignment) override
    {
        void* block = heap.Allocate(size, alignment);
        // The heap may hand out an address again after it was freed; that works here because
        // Deallocate has erased it by then.
        live.insert(block);
        return block;
    }
    void Deallocate(void* pointer) override
    {
        // erase gives 1 for a block that is still live and 0 for one already freed or never handed
        // out.
        EXPECT_EQ(1u, live.erase(pointer)) << "freed twice or never allocated";
        heap.Deallocate(pointer);
    }
    ossira::memory::OssiraAllocator heap{kMemAnimation};
    std::set<void*> live;
};

// For a transform, attribute 1 is the position, 2 the quaternion, 3 the scale and 4 the Euler
// angles, worth 3, 4, 3 and 3 values. The other bindings used here, object references included,
// take one value each.
GenericBinding Binding(UInt32 path, UInt32 attribute, SInt32 type, UInt8 customType = 0, bool pptr = false)
{
    GenericBinding binding;
    binding.path = path;
    binding.attribute = attribute;
    binding.typeID = type;
    binding.customType = customType;
    binding.isPPtrCurve = pptr ? 1 : 0;
    return binding;
}

class AnimationSetBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry&) {});
    }
    void TearDown() override
    {
        // The clips go while the object world they were created in is still running.
        clips.clear();
        StopObjectWorld();
    }
    // A clip with built data: the first `animated` values are dense curves,
    // the rest constants with the given values; `slots` of its slot table
    // name curves.
    AnimationClip* MakeClip(std::vector<GenericBinding> bindings, UInt32 animated, std::vector<float> constants,
                            std::vector<std::pair<int, SInt32>> slots = {})
    {
        clips.push_back(std::make_unique<ScopedObject<AnimationClip>>());
        AnimationClip& clip = *clips.back()->object;
        // The clip's data comes from the clip's own allocator, not from the counting one, so it
        // never shows up in `live`.
        ossira::memory::Allocator& arena = clip.GetClipAllocator();
        ossira::ClipMuscleConstant* muscle = ossira::BlobNew<ossira::ClipMuscleConstant>(arena);
        ossira::Clip* data = ossira::BlobNew<ossira::Clip>(arena);
        muscle->m_Clip = data;
        data->m_DenseClip.m_FrameCount = 2;
        data->m_DenseClip.m_CurveCount = animated;
        data->m_DenseClip.m_SampleRate = 1.0f;
        ossira::BlobArrayView<float> samples(data->m_DenseClip.m_SampleArray, data->m_DenseClip.m_SampleArraySize,
                                             &arena);
        // Two frames of `animated` curves each. The samples get no values, since the tests look at
        // indices and counts and not at sampled results.
        samples.resize(2 * animated);
        ossira::BlobArrayView<float> fixed(data->m_ConstantClip.data, data->m_ConstantClip.dataSize, &arena);
        // The constants follow the dense curves in the numbering: with 3 animated values, the
        // first constant is curve 3.
        fixed.resize(constants.size());
        for (size_t i = 0; i < constants.size(); ++i)
            fixed.data()[i] = constants[i];
        for (const auto& slot : slots)
            muscle->m_IndexArray[slot.first] = slot.second;
        muscle->m_StopTime = 1.0f;
        clip.SetMuscleClip(muscle, 256);
        // The order matters: each binding starts at the curve after the last value of the one
        // before it. A position followed by another position starts at curves 0 and 3.
        for (const GenericBinding& binding : bindings)
            clip.GetBindingConstant().genericBindings.push_back(binding);
        return &clip;
    }
    AnimationSetBindings* Build(std::vector<AnimationClip*> list)
    {
        // The array of pointers ends with this call, so nothing in the set may point into it; the
        // clips themselves live on in the fixture.
        return CreateAnimationSetBindings(list.data(), list.size(), allocator);
    }
    void Destroy(AnimationSetBindings* bindings)
    {
        DestroyAnimationSetBindings(bindings, allocator);
        EXPECT_TRUE(allocator.live.empty()) << allocator.live.size() << " blocks left";
    }
    CountingAllocator allocator;
    std::vector<std::unique_ptr<ScopedObject<AnimationClip>>> clips;
};

// Both clips turn path 7, one with four quaternion values and one with three Euler values. The set
// must hold one binding and one quaternion value for them, while each clip entry fills just the
// index table of its own form and has -1 in the other.
TEST_F(AnimationSetBindingsTest, QuaternionAndEulerCurvesOfOnePathShareOneRotation)
{
    AnimationClip* quaternion = MakeClip({Binding(7, 2, kTransform)}, 4, {});
    // The custom type carries the rotation order on top of 10, so 13 must come out as order 3.
    AnimationClip* euler = MakeClip({Binding(7, 4, kTransform, 10 + 3)}, 3, {});
    AnimationSetBindings* set = Build({quaternion, euler});
    ASSERT_NE(nullptr, set);
    ASSERT_EQ(1u, set->transformBindingCount);
    EXPECT_EQ(7u, set->transformBindings[0].path);
    EXPECT_EQ(1, set->varyingTransformCount);
    const ossira::AnimationSetClip& first = set->animationSet->m_ClipConstant[0];
    const ossira::AnimationSetClip& second = set->animationSet->m_ClipConstant[1];
    EXPECT_EQ(quaternion, first.m_Clip);
    EXPECT_EQ(0, first.m_RotationIndex[0]);
    EXPECT_EQ(-1, first.m_EulerIndex[0]);
    EXPECT_EQ(-1, second.m_RotationIndex[0]);
    EXPECT_EQ(0, second.m_EulerIndex[0]);
    EXPECT_EQ(3, second.m_RotationOrder[0]);
    const ossira::ValueArrayConstant* layout = set->animationSet->m_DynamicFullValuesConstant;
    ASSERT_EQ(1u, layout->m_Count);
    EXPECT_EQ(7u, layout->m_ValueArray[0].m_ID);
    EXPECT_EQ(UInt32(ossira::kQuaternionType), layout->m_ValueArray[0].m_Type);
    Destroy(set);
}

TEST_F(AnimationSetBindingsTest, AConstantTransformIsADefaultUntilAClipAnimatesIt)
{
    // Path 5's position is constant (1, 2, 3) in both clips; path 9's is
    // animated in the first.
    AnimationClip* a = MakeClip({Binding(9, 1, kTransform), Binding(5, 1, kTransform)}, 3, {1, 2, 3});
    AnimationClip* b = MakeClip({Binding(5, 1, kTransform)}, 0, {1, 2, 3});
    AnimationSetBindings* set = Build({a, b});
    // Path 5 occurs in both clips and still gives a single binding.
    ASSERT_EQ(2u, set->transformBindingCount);
    // Sorted by path within the position group: 5, then 9.
    EXPECT_EQ(5u, set->transformBindings[0].path);
    EXPECT_EQ(9u, set->transformBindings[1].path);
    EXPECT_EQ(2, set->varyingTransformCount) << "the animated one is last";
    // The three defaults are path 5's x, y and z, so the entry at 1 is the y value, 2.
    ASSERT_EQ(3u, set->defaultValueCount);
    EXPECT_EQ(2.0f, set->defaultValues[1]);
    // In the first clip path 9 was added first and holds curves 0 to 2, so path 5 starts at curve
    // 3. The second clip has path 5 at curve 0 and nothing for path 9, hence -1.
    EXPECT_EQ(3, set->animationSet->m_ClipConstant[0].m_PositionIndex[0]);
    EXPECT_EQ(0, set->animationSet->m_ClipConstant[0].m_PositionIndex[1]);
    EXPECT_EQ(0, set->animationSet->m_ClipConstant[1].m_PositionIndex[0]);
    EXPECT_EQ(-1, set->animationSet->m_ClipConstant[1].m_PositionIndex[1]);
    // Only the varying binding counts towards the values the clip needs.
    EXPECT_EQ(3u, set->animationSet->m_ClipConstant[0].m_TotalUsedValueCount);
    Destroy(set);

    struct Case
    {
        const char* name;
        bool animateInThird;
        std::vector<float> thirdConstant;
        // The count reaches up to the last varying binding. Path 9 is last and varies in each
        // case, so it stays 2 even where path 5 is constant; the number of defaults tells the
        // cases apart.
        SInt64 varying;
        UInt64 defaults;
    };
    const Case cases[] = {
        {"a third clip animates it", true, {}, 2, 0},
        {"a third clip holds another constant", false, {1, 2, 4}, 2, 0},
        {"a third clip holds the same constant", false, {1, 2, 3}, 2, 3},
    };
    // A constant remains a default while all clips that bind it agree on its value. One animated
    // curve, or a z of 4 instead of 3, makes path 5 vary and leaves no default.
    for (const Case& c : cases)
    {
        AnimationClip* third = c.animateInThird ? MakeClip({Binding(5, 1, kTransform)}, 3, {})
                                                : MakeClip({Binding(5, 1, kTransform)}, 0, c.thirdConstant);
        AnimationSetBindings* more = Build({a, b, third});
        EXPECT_EQ(c.varying, more->varyingTransformCount) << c.name;
        EXPECT_EQ(c.defaults, more->defaultValueCount) << c.name;
        Destroy(more);
    }
}

TEST_F(AnimationSetBindingsTest, AnimatorMuscleBindingsAreNoValuesOfTheSet)
{
    // The gravity weight is an animator binding with custom type 0 and counts as a float of the
    // set, unlike the custom type 8 binding before it.
    const UInt32 gravity = ossira::GetPredefinedNameID(ossira::kGravityWeightNameIndex);
    // Each binding takes one curve: the muscle 0, the light 1, the gravity weight 2 and the object
    // reference 3. The muscle is left out of the set but still uses up curve 0.
    AnimationClip* clip = MakeClip({Binding(0, 20, kAnimator, 8), Binding(3, 77, kLight),
                                    Binding(0, gravity, kAnimator), Binding(3, 55, kLight, 0, true)},
                                   4, {}, {{2, 1}, {30, 6}});
    AnimationSetBindings* set = Build({clip});
    ASSERT_EQ(2u, set->floatBindingCount);
    // By type id: the animator's gravity weight, then the light's property.
    EXPECT_EQ(gravity, set->floatBindings[0].attribute);
    EXPECT_EQ(77u, set->floatBindings[1].attribute);
    ASSERT_EQ(1u, set->pptrBindingCount);
    EXPECT_EQ(55u, set->pptrBindings[0].attribute);
    const ossira::AnimationSetClip& entry = set->animationSet->m_ClipConstant[0];
    // The indices are curves of the clip, not places in the sorted list: the gravity weight sorts
    // first but is read from curve 2.
    EXPECT_EQ(2, entry.m_FloatIndex[0]);
    EXPECT_EQ(1, entry.m_FloatIndex[1]);
    EXPECT_EQ(3, entry.m_PPtrIndex[0]);
    EXPECT_EQ(1, set->animationSet->m_HasRootMotion);
    EXPECT_EQ(0, set->animationSet->m_GravityWeightIndex);
    // The slot table names curve 6, beyond the four bindings.
    EXPECT_EQ(7u, entry.m_TotalUsedValueCount);
    // Two floats and one object reference; the muscle has no value here.
    EXPECT_EQ(3u, set->animationSet->m_DynamicFullValuesConstant->m_Count);
    Destroy(set);
}

TEST_F(AnimationSetBindingsTest, EmptyListsAndUnbuiltClipsGiveNoBindings)
{
    // An empty list still gives a set that has to be destroyed, with zero counts and -1 for the
    // gravity weight it lacks.
    AnimationSetBindings* empty = Build({});
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0u, empty->floatBindingCount);
    EXPECT_EQ(0u, empty->pptrBindingCount);
    EXPECT_EQ(0, empty->varyingTransformCount);
    EXPECT_EQ(0u, empty->transformBindingCount);
    EXPECT_EQ(0u, empty->defaultValueCount);
    EXPECT_EQ(0u, empty->animationSet->m_ClipCount);
    EXPECT_EQ(0u, empty->animationSet->m_DynamicFullValuesConstant->m_Count);
    EXPECT_EQ(-1, empty->animationSet->m_GravityWeightIndex);
    Destroy(empty);

    ScopedObject<AnimationClip> unbuilt;
    // The clip has a binding but was never given a muscle clip, so path 4 must not reach the set.
    unbuilt->GetBindingConstant().genericBindings.push_back(Binding(4, 1, kTransform));
    AnimationClip* built = MakeClip({Binding(8, 3, kTransform)}, 3, {});
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    ids.push_back(unbuilt->GetInstanceID());
    // No object has this id. Its entry stays in the set with a null clip, so the entries keep the
    // positions of the ids.
    ids.push_back(424242);
    ids.push_back(built->GetInstanceID());
    AnimationSetBindings* set = CreateAnimationSetBindingsFromIDs(ids, allocator);
    ASSERT_EQ(3u, set->animationSet->m_ClipCount);
    ASSERT_EQ(1u, set->transformBindingCount) << "only the built clip takes part";
    EXPECT_EQ(8u, set->transformBindings[0].path);
    EXPECT_EQ(unbuilt.object, set->animationSet->m_ClipConstant[0].m_Clip);
    // A clip that takes no part gets no index tables at all, so readers have to check the pointer
    // before they index it.
    EXPECT_EQ(nullptr, set->animationSet->m_ClipConstant[0].m_ScaleIndex);
    EXPECT_EQ(nullptr, set->animationSet->m_ClipConstant[1].m_Clip);
    EXPECT_EQ(0, set->animationSet->m_ClipConstant[2].m_ScaleIndex[0]);
    Destroy(set);
    // Destroying a null set is allowed and does nothing that the allocator would notice.
    DestroyAnimationSetBindings(nullptr, allocator);
}

// These counts are the steps by which bindings advance through a clip's curves, so a wrong one
// would shift each later binding. Attributes outside 1 to 4, zero included, count as a single
// value.
TEST(AnimationSetBindingsValueCount, TransformAttributesHaveTheirValueCounts)
{
    const std::pair<UInt32, int> cases[] = {{1, 3}, {2, 4}, {3, 3}, {4, 3}, {0, 1}, {5, 1}, {0x1234, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, GetTransformAttributeValueCount(c.first)) << c.first;
}
} // namespace animation_set_bindings_tests
