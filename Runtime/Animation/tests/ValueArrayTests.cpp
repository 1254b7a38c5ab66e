/*
 * Checks the value sets of the animation runtime by building small ones and comparing results with
 * hand-computed numbers. A ValueArrayConstant describes which values exist, and from it the
 * fixture creates arrays of values, masks that select values, and weights for mixing. The tests
 * first cover creation, lookup and copying, then the mix path, where weighted inputs are
 * accumulated into an output and one finishing call completes it, and last layer blending and
 * differences. Sets made through the fixture are tracked there and destroyed after the test, so a
 * test must not destroy them itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Animation/ossira/ValueArray.h"

namespace ValueArrayTests
{
using ossira::ValueArray;
using ossira::ValueArrayConstant;
using ossira::ValueConstant;
using ossira::ValueMask;
using ossira::ValueWeights;
using ossira::math::float4;

// A constant over entries owned by the fixture, and the sets built from it.
class ValueSetTest : public ::testing::Test
{
protected:
    ossira::memory::OssiraAllocator allocator{kMemAnimation};
    std::vector<ValueConstant> entries;
    ValueArrayConstant constant;
    // These three lists record what the helpers create, so that TearDown can destroy it with the
    // allocator that made it.
    std::vector<ValueArray*> arrays;
    std::vector<ValueMask*> masks;
    std::vector<ValueWeights*> weights;

    // Each entry reads as id, type, index, where the index is the slot within the array for that
    // type. Sets built earlier stay usable after a new call, but a copied constant still points
    // into this vector and needs its own entries.
    void SetEntries(std::initializer_list<ValueConstant> list)
    {
        entries = list;
        constant.m_Count = static_cast<UInt32>(entries.size());
        constant.m_ValueArray = entries.empty() ? nullptr : entries.data();
    }
    // One entry of each blended kind at index 0.
    void SetOneOfEachKind()
    {
        SetEntries({{1, ossira::kPositionType, 0},
                    {2, ossira::kQuaternionType, 0},
                    {3, ossira::kScaleType, 0},
                    {4, ossira::kFloatType, 0},
                    {5, ossira::kIntType, 0},
                    {6, ossira::kBoolType, 0}});
    }
    // The pointer is returned by value, so it stays good when a later call makes the vector grow.
    ValueArray* NewArray() { return arrays.emplace_back(ossira::ValueArrayCreate(&constant, allocator)); }
    ValueMask* NewMask(UInt8 fill)
    {
        ValueMask* mask = masks.emplace_back(ossira::ValueMaskCreate(&constant, allocator));
        ossira::ValueMaskFill(mask, fill);
        return mask;
    }
    ValueWeights* NewWeights() { return weights.emplace_back(ossira::ValueWeightsCreate(&constant, allocator)); }
    void TearDown() override
    {
        for (ValueArray* a : arrays)
            ossira::ValueArrayDestroy(a, allocator);
        for (ValueMask* m : masks)
            ossira::ValueMaskDestroy(m, allocator);
        for (ValueWeights* w : weights)
            ossira::ValueWeightsDestroy(w, allocator);
    }
};

// Compares component by component, so a quaternion and its negation count as different here
// although they are the same rotation.
void ExpectNear(const float4& expected, const float4& actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
    EXPECT_NEAR(expected.w, actual.w, tolerance);
}

// Both rounds expect the same outcome: a set is still allocated, but its counts are zero and its
// arrays null. The second round has three entries whose types get no storage in the six arrays.
TEST_F(ValueSetTest, EmptyAndStoragelessConstantsGiveSixNullArrays)
{
    for (bool storageless : {false, true})
    {
        if (storageless)
            SetEntries({{1, 2, 0}, {2, 5, 0}, {3, 10, 0}});
        else
            SetEntries({});
        ValueArray* values = NewArray();
        ASSERT_NE(nullptr, values);
        EXPECT_EQ(0u, values->m_PositionCount + values->m_QuaternionCount + values->m_ScaleCount +
                          values->m_FloatCount + values->m_IntCount + values->m_BoolCount);
        EXPECT_TRUE(values->m_PositionValues.IsNull() && values->m_QuaternionValues.IsNull() &&
                    values->m_ScaleValues.IsNull() && values->m_FloatValues.IsNull() && values->m_IntValues.IsNull() &&
                    values->m_BoolValues.IsNull());
        // Copying a set onto itself has to cope with null arrays on both sides.
        ossira::ValueArrayCopy(values, values);
    }
}

// The trigger takes index 0 and the two bools take 1 and 2 of one shared array, which is why the
// bool count is 3. Positions start at zero, rotations at identity and scales at one, with w left
// at 0 for scale.
TEST_F(ValueSetTest, CreateFillsDefaultsAndBoolsShareWithTriggers)
{
    SetEntries({{1, ossira::kTriggerType, 0},
                {2, ossira::kBoolType, 1},
                {3, ossira::kPositionType, 0},
                {4, ossira::kQuaternionType, 0},
                {5, ossira::kScaleType, 0},
                {6, ossira::kFloatType, 0},
                {7, ossira::kIntType, 0},
                {8, ossira::kBoolType, 2}});
    ValueArray* values = NewArray();
    EXPECT_EQ(3u, values->m_BoolCount);
    EXPECT_EQ(float4(0, 0, 0, 0), values->m_PositionValues[0]);
    EXPECT_EQ(float4(0, 0, 0, 1), values->m_QuaternionValues[0]);
    EXPECT_EQ(float4(1, 1, 1, 0), values->m_ScaleValues[0]);
    EXPECT_EQ(0.0f, values->m_FloatValues[0]);
    EXPECT_EQ(0, values->m_IntValues[0]);
    // The position array has to start on a 16-byte boundary.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(values->m_PositionValues.Get()) % 16);

    // A relocated copy of the block keeps resolving its arrays.
    alignas(64) UInt8 moved[512];
    // The size runs from the start of the block to one past the third bool, so it covers the
    // arrays laid out before that point. The assertion below it keeps the memcpy inside the
    // 512-byte buffer.
    const size_t size = reinterpret_cast<UInt8*>(values->m_BoolValues.Get() + 3) - reinterpret_cast<UInt8*>(values);
    ASSERT_LE(size, sizeof(moved));
    values->m_FloatValues[0] = 2.5f;
    std::memcpy(moved, values, size);
    EXPECT_EQ(2.5f, reinterpret_cast<ValueArray*>(moved)->m_FloatValues[0]);
}

// A value is reached in two steps: the id gives the entry position, and that entry's m_Index gives
// the slot in the bool array. For 0xB the search returns entry 1, whose index 1 holds true.
TEST_F(ValueSetTest, DefaultBoolTableGivesTriggerUnsetAndBoolSet)
{
    const UInt32 triggerId = 0xA, boolId = 0xB;
    SetEntries({{triggerId, ossira::kTriggerType, 0}, {boolId, ossira::kBoolType, 1}});
    ValueArray* defaults = NewArray();
    defaults->m_BoolValues[0] = false;
    defaults->m_BoolValues[1] = true;
    ValueArray* runtime = NewArray();
    ossira::ValueArrayCopy(defaults, runtime);
    EXPECT_FALSE(runtime->m_BoolValues[entries[ossira::ValueConstantFind(&constant, triggerId)].m_Index]);
    EXPECT_TRUE(runtime->m_BoolValues[entries[ossira::ValueConstantFind(&constant, boolId)].m_Index]);
}

// A null constant and an empty one, whose value array is null, both report -1. With the ids 7, 9,
// 9 the search for 9 returns position 1 and not 2, even though the types of the two entries
// differ.
TEST_F(ValueSetTest, FindTakesTheFirstOfDuplicates)
{
    EXPECT_EQ(-1, ossira::ValueConstantFind(nullptr, 1));
    SetEntries({});
    EXPECT_EQ(-1, ossira::ValueConstantFind(&constant, 1));
    SetEntries({{7, 1, 0}, {9, 1, 1}, {9, 3, 0}});
    EXPECT_EQ(1, ossira::ValueConstantFind(&constant, 9));
    EXPECT_EQ(-1, ossira::ValueConstantFind(&constant, 8));
}

TEST_F(ValueSetTest, CopiesTakeCommonPrefixMaskAndMatchingKinds)
{
    SetEntries({{1, ossira::kFloatType, 0}, {2, ossira::kFloatType, 1}, {3, ossira::kBoolType, 0}});
    ValueArray* longer = NewArray();
    longer->m_FloatValues[0] = 1;
    longer->m_FloatValues[1] = 2;
    longer->m_BoolValues[0] = true;
    ValueArrayConstant longerConstant = constant;
    std::vector<ValueConstant> longerEntries = entries;
    // The copied constant still points at the storage of the fixture's entries, which the next
    // SetEntries overwrites. Pointing it at a separate vector keeps the three-entry description
    // alive for the gather and scatter calls.
    longerConstant.m_ValueArray = longerEntries.data();

    SetEntries({{2, ossira::kFloatType, 0}, {3, ossira::kBoolType, 0}});
    ValueArray* shorter = NewArray();
    // The plain copy goes by slot and not by id. The shorter set has one float, id 2, and receives
    // slot 0 of the longer set, which is 1 and belongs to id 1.
    ossira::ValueArrayCopy(longer, shorter);
    EXPECT_EQ(1.0f, shorter->m_FloatValues[0]);
    EXPECT_TRUE(shorter->m_BoolValues[0]);

    // Masked copies never touch bools.
    shorter->m_BoolValues[0] = false;
    shorter->m_FloatValues[0] = 0;
    ValueMask* mask = NewMask(1);
    ossira::ValueArrayCopyMasked(longer, shorter, mask);
    EXPECT_EQ(1.0f, shorter->m_FloatValues[0]);
    EXPECT_FALSE(shorter->m_BoolValues[0]);

    // Gather through a map: destination 0 <- source entry 1; a kind mismatch
    // (destination 1 is a bool, source entry 0 a float) is skipped.
    shorter->m_FloatValues[0] = 0;
    const SInt32 gatherMap[] = {1, 0};
    ossira::ValueArrayGather(&longerConstant, longer, &constant, shorter, gatherMap);
    EXPECT_EQ(2.0f, shorter->m_FloatValues[0]);
    EXPECT_FALSE(shorter->m_BoolValues[0]);
    // A scatter map is indexed by source entry and names the destination entry, the reverse of the
    // gather map, and -1 drops the source. Here source entry 1 writes 2 into destination 0, and
    // source entry 2 writes the bool into destination 1.
    const SInt32 scatterMap[] = {-1, 0, 1};
    shorter->m_FloatValues[0] = 0;
    ossira::ValueArrayScatter(&longerConstant, longer, &constant, shorter, scatterMap);
    EXPECT_EQ(2.0f, shorter->m_FloatValues[0]);
    EXPECT_TRUE(shorter->m_BoolValues[0]);
}

TEST_F(ValueSetTest, MaskArithmetic)
{
    SetOneOfEachKind();
    ValueMask* mask = NewMask(0);
    ValueMask* other = NewMask(1);
    EXPECT_EQ(1u, mask->m_IntCount);
    mask->m_FloatValues[0] = 1;
    mask->m_IntValues[0] = 1;
    other->m_IntValues[0] = 0;
    // The result goes into the first mask. The float stays 1 because both sides have it, while the
    // int falls to 0 because the other mask has cleared it.
    ossira::ValueMaskAnd(mask, other);
    EXPECT_EQ(1, mask->m_FloatValues[0]);
    EXPECT_EQ(0, mask->m_IntValues[0]);
    // Inverting swaps 0 and 1, so doing it twice must restore both the set float and the unset
    // position.
    ossira::ValueMaskInvert(mask);
    ossira::ValueMaskInvert(mask);
    EXPECT_EQ(1, mask->m_FloatValues[0]);
    EXPECT_EQ(0, mask->m_PositionValues[0]);
    ossira::ValueMaskCopy(other, mask);
    EXPECT_EQ(0, other->m_IntValues[0]);
    ossira::ValueMaskClear(mask);
    EXPECT_EQ(0, mask->m_FloatValues[0]);

    // A uniform constant numbers its entries in order, so the third float has index 2. The clone
    // keeps just the first two entries. The fixture does not track these constants, so the test
    // destroys both itself.
    ossira::ValueArrayConstant* uniform = ossira::ValueArrayConstantCreateUniform(ossira::kFloatType, 3, allocator);
    EXPECT_EQ(2u, uniform->m_ValueArray[2].m_Index);
    ossira::ValueArrayConstant* clone = ossira::ValueArrayConstantClone(uniform, 2, allocator);
    EXPECT_EQ(2u, clone->m_Count);
    EXPECT_EQ(ossira::kFloatType, clone->m_ValueArray[1].m_Type);
    ossira::ValueArrayConstantDestroy(clone, allocator);
    ossira::ValueArrayConstantDestroy(uniform, allocator);
}

TEST_F(ValueSetTest, MixFillsMissingWeightFromDefaults)
{
    SetOneOfEachKind();
    ValueArray* input = NewArray();
    input->m_PositionValues[0] = float4(10, 20, 30, 0);
    input->m_FloatValues[0] = 5;
    ValueArray* defaults = NewArray();
    defaults->m_PositionValues[0] = float4(1, 2, 3, 0);
    defaults->m_FloatValues[0] = 1;
    ValueMask* inputMask = NewMask(1);
    for (bool withDefaults : {true, false})
    {
        ValueArray* output = NewArray();
        ValueMask* outputMask = NewMask(0);
        ValueWeights* outputWeights = NewWeights();
        // The two calls add up to a weight of 0.4. With defaults the missing 0.6 comes from them,
        // so x is 0.4 * 10 + 0.6 * 1 = 4.6 and the float is 0.4 * 5 + 0.6 * 1 = 2.6. Without
        // defaults the sum is left as it is, 4 and 2, and is not scaled up to full weight.
        ossira::ValueArrayAccumulate(output, outputWeights, outputMask, input, inputMask, 0.25f);
        ossira::ValueArrayAccumulate(output, outputWeights, outputMask, input, inputMask, 0.15f);
        ossira::ValueArrayFinishMix(output, outputMask, outputWeights, withDefaults ? defaults : nullptr);
        if (withDefaults)
        {
            ExpectNear(float4(4.6f, 9.2f, 13.8f, 0), output->m_PositionValues[0]);
            EXPECT_NEAR(2.6f, output->m_FloatValues[0], 1e-5f);
        }
        else
        {
            ExpectNear(float4(4, 8, 12, 0), output->m_PositionValues[0]);
            EXPECT_NEAR(2.0f, output->m_FloatValues[0], 1e-5f);
        }
    }
}

TEST_F(ValueSetTest, MixAlignsQuaternionSignsAndPicksTheHeaviestInt)
{
    SetOneOfEachKind();
    const float s = 0.70710678f;
    ValueArray* first = NewArray();
    first->m_QuaternionValues[0] = float4(0, s, 0, s);
    first->m_IntValues[0] = 3;
    ValueArray* second = NewArray();
    // The negated quaternion is the same 90 degree turn. Added without aligning the signs, the two
    // halves would cancel to zero instead of giving back the first rotation.
    second->m_QuaternionValues[0] = float4(0, -s, 0, -s);
    second->m_IntValues[0] = 7;
    ValueArray* third = NewArray();
    third->m_IntValues[0] = 9;
    ValueMask* all = NewMask(1);
    ValueMask* untouched = NewMask(0);
    ValueArray* output = NewArray();
    ValueMask* outputMask = NewMask(0);
    ValueWeights* outputWeights = NewWeights();
    ossira::ValueArrayAccumulate(output, outputWeights, outputMask, first, all, 0.5f);
    ossira::ValueArrayAccumulate(output, outputWeights, outputMask, second, all, 0.5f);
    // The ints 3 and 7 tie at 0.5 and the earlier one stays. The value 9 has the largest weight,
    // 0.9, but its mask is 0, so it takes no part in the choice.
    ossira::ValueArrayAccumulate(output, outputWeights, outputMask, third, untouched, 0.9f);
    ossira::ValueArrayFinishMix(output, outputMask, outputWeights, nullptr);
    ExpectNear(float4(0, s, 0, s), output->m_QuaternionValues[0]);
    EXPECT_EQ(3, output->m_IntValues[0]);
    // A value no input carries keeps mask 0 and is not normalised.
    EXPECT_EQ(1, outputMask->m_QuaternionValues[0]);
    ValueMask* partial = NewMask(1);
    partial->m_QuaternionValues[0] = 0;
    ValueArray* output2 = NewArray();
    // A quaternion of length 3 makes unwanted work visible: normalising would turn it into length
    // 1, and filling from the defaults would replace it with the first rotation. It must come out
    // unchanged because its mask is 0.
    output2->m_QuaternionValues[0] = float4(0, 0, 0, 3);
    ValueMask* outputMask2 = NewMask(0);
    ValueWeights* outputWeights2 = NewWeights();
    ossira::ValueArrayAccumulate(output2, outputWeights2, outputMask2, first, partial, 1.0f);
    ossira::ValueArrayFinishMix(output2, outputMask2, outputWeights2, first);
    EXPECT_EQ(0, outputMask2->m_QuaternionValues[0]);
    EXPECT_EQ(float4(0, 0, 0, 3), output2->m_QuaternionValues[0]);
}

TEST_F(ValueSetTest, LayerBlending)
{
    SetOneOfEachKind();
    const float s = 0.70710678f;
    ValueArray* defaults = NewArray();
    defaults->m_PositionValues[0] = float4(1, 1, 1, 0);
    defaults->m_FloatValues[0] = 2;
    defaults->m_IntValues[0] = 4;
    ValueArray* layer = NewArray();
    layer->m_PositionValues[0] = float4(3, 5, 7, 0);
    layer->m_QuaternionValues[0] = float4(0, 0, 2 * s, 2 * s); // unnormalised on purpose
    layer->m_FloatValues[0] = 6;
    layer->m_IntValues[0] = 8;
    ValueMask* layerMask = NewMask(1);

    // An override moves from the default toward the layer, so weight 0.5 gives x = 1 + 0.5 * (3 -
    // 1) = 2. An additive layer adds its weighted value, so the same weight gives 1 + 0.5 * 3 =
    // 2.5. Ints are not interpolated: the layer's 8 is taken at 0.51, but at exactly 0.5 the
    // default 4 stays.
    struct Case
    {
        float weight;
        bool additive;
        float4 position;
        float floatValue;
        SInt32 intValue;
    } cases[] = {
        {1.0f, false, float4(3, 5, 7, 0), 6, 8},
        {0.5f, false, float4(2, 3, 4, 0), 4, 4},
        {0.51f, false, float4(2.02f, 3.04f, 4.06f, 0), 4.04f, 8},
        {0.5f, true, float4(2.5f, 3.5f, 4.5f, 0), 5, 4},
    };
    for (const Case& c : cases)
    {
        ValueArray* output = NewArray();
        // A mask value of 1 means no layer has written the value yet, so the blend starts from the
        // defaults and not from the output's own content. Writing the value clears its mask to 0.
        ValueMask* stillDefault = NewMask(1);
        ossira::ValueArrayBlendLayer(defaults, layer, layerMask, c.additive, output, stillDefault, c.weight);
        ExpectNear(c.position, output->m_PositionValues[0]);
        EXPECT_NEAR(c.floatValue, output->m_FloatValues[0], 1e-5f) << c.weight;
        EXPECT_EQ(c.intValue, output->m_IntValues[0]) << c.weight;
        EXPECT_EQ(0, stillDefault->m_PositionValues[0]);
        if (c.weight == 1.0f && !c.additive)
        {
            // The layer's quaternion has length 2, so the exact comparison would fail if the
            // full-weight override normalised it.
            EXPECT_EQ(layer->m_QuaternionValues[0], output->m_QuaternionValues[0]); // no renormalisation
        }
    }

    // A second layer builds on what the first wrote, not on the default.
    ValueArray* output = NewArray();
    ValueMask* stillDefault = NewMask(1);
    ossira::ValueArrayBlendLayer(defaults, layer, layerMask, false, output, stillDefault, 1.0f);
    // The first call leaves 3, 5, 7 in the output and clears the mask, so the additive call gives
    // 6, 10, 14. Starting again from the defaults would have given 4, 6, 8.
    ossira::ValueArrayBlendLayer(defaults, layer, layerMask, true, output, stillDefault, 1.0f);
    ExpectNear(float4(6, 10, 14, 0), output->m_PositionValues[0]);
    // Inverted, the mask marks the values that a layer has written.
    ossira::ValueMaskInvert(stillDefault);
    EXPECT_EQ(1, stillDefault->m_FloatValues[0]);
}

TEST_F(ValueSetTest, SubtractAndWeightedDifference)
{
    SetOneOfEachKind();
    const float s = 0.70710678f;
    ValueArray* values = NewArray();
    values->m_PositionValues[0] = float4(1, 2, 3, 0);
    values->m_QuaternionValues[0] = float4(0, s, 0, s);
    values->m_ScaleValues[0] = float4(2, 2, 2, 0);
    values->m_FloatValues[0] = 4;
    values->m_IntValues[0] = 5;
    ValueArray* copy = NewArray();
    // The copy has to be made before the subtraction, which writes its result into the second set.
    // It also serves as A further down, where its float must still be 4.
    ossira::ValueArrayCopy(values, copy);
    ValueMask* all = NewMask(1);
    // Equal inputs leave zero for position, scale and float, and the identity for rotation. Ints
    // are not subtracted, so the 5 remains although the mask includes it.
    ossira::ValueArraySubtract(copy, values, all);
    EXPECT_EQ(float4(0, 0, 0, 0), values->m_PositionValues[0]);
    EXPECT_EQ(float4(0, 0, 0, 0), values->m_ScaleValues[0]);
    EXPECT_EQ(0.0f, values->m_FloatValues[0]);
    EXPECT_EQ(5, values->m_IntValues[0]);
    ExpectNear(float4(0, 0, 0, 1), values->m_QuaternionValues[0]);

    // target += w (A - B); the rotation difference has its axis scaled by w.
    ValueArray* b = NewArray();
    ValueArray* target = NewArray();
    target->m_FloatValues[0] = 1;
    // With b still at its defaults the float becomes 1 + 0.5 * (4 - 0) = 3. For the rotation,
    // halving the axis part of (0, 0.7071, 0, 0.7071) gives (0, 0.3536, 0, 0.7071), and
    // normalising that gives 0.4472 and 0.8944. This is a turn of about 53 degrees, not the 45 of
    // an even interpolation.
    ossira::ValueArrayAddWeightedDifference(copy, b, target, all, 0.5f);
    EXPECT_EQ(3.0f, target->m_FloatValues[0]);
    ExpectNear(float4(0.5f, 1, 1.5f, 0), target->m_PositionValues[0]);
    ExpectNear(float4(0, 0.4472136f, 0, 0.8944272f), target->m_QuaternionValues[0]);
}
} // namespace ValueArrayTests
