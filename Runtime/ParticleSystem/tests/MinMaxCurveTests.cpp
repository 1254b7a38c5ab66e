/*
 * Checks a particle value that is a constant, a curve, or a random pick between two constants or
 * two curves, first in how it evaluates and then in how it is stored. Evaluation may use a cached
 * polynomial form in place of the keys, so the tests that edit keys call UpdatePolynomialCache
 * before they evaluate. CurveAt supplies the reference straight from the keys, which lets the two
 * paths be compared. The transfer tests turn a value into bytes or a type tree and read it back,
 * with the byte order reversed, a mode that does not exist, or the version 1 layout among the
 * inputs.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <cmath>
#include <limits>
#include <string>

#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/StoredParticleValues.h"

namespace min_max_curve_tests
{
typedef AnimationCurve::Keyframe Key;

// Replaces the keys and drops the curve's own lookup cache, so nothing worked out from the old
// keys is reused. The block's polynomial form is separate and is not rebuilt here: call
// UpdatePolynomialCache on the owning value before evaluating it. An empty list gives a curve
// without keys.
void SetKeys(MinMaxCurveBlock& block, std::initializer_list<Key> keys)
{
    block.curve.Assign(keys.begin(), keys.end());
    block.curve.InvalidateCache();
}

// The curve itself, evaluated without the polynomial form.
float CurveAt(const MinMaxCurveBlock& block, float t)
{
    // A fresh local cache keeps earlier lookups out of the result and leaves the const block
    // unchanged.
    AnimationCurve::Cache cache;
    return block.curve.Evaluate(t, &cache);
}

TEST(MinMaxCurve, DefaultIsTheConstantOneWithoutCurveBlocks)
{
    MinMaxCurve value;
    EXPECT_EQ(kMinMaxCurveConstant, value.GetMode());
    for (const float t : {0.0f, 0.5f, 1.0f})
        EXPECT_EQ(1.0f, value.Evaluate(t, 0.3f));
    // The Find accessors answer null while there is no block, whereas GetMaxCurve and GetMinCurve
    // return references and so suit modes that have one.
    EXPECT_EQ(nullptr, value.FindMaxCurve());
    EXPECT_EQ(nullptr, value.FindMinCurve());
    EXPECT_FALSE(value.IsPolynomialCacheValid());
}

TEST(MinMaxCurve, ResetToACurveGivesTheRisingLineScaled)
{
    MinMaxCurve value;
    // Reset builds the polynomial form itself, so no UpdatePolynomialCache call is needed. The
    // default curve rises from 0 to 1 and the scalar multiplies it: time 0.5 gives 0.5 * 5 = 2.5.
    value.Reset(kMinMaxCurveCurve, 5.0f);
    ASSERT_TRUE(value.IsPolynomialCacheValid());
    // A split at 1 means the first cubic covers the whole time range, since a single segment needs
    // no second one.
    EXPECT_EQ(1.0f, value.FindMaxCurve()->polynomial.splitTime);
    EXPECT_NEAR(0.0f, value.Evaluate(0.0f, 0.0f), 1e-6f);
    EXPECT_NEAR(2.5f, value.Evaluate(0.5f, 0.0f), 1e-5f);
    EXPECT_NEAR(5.0f, value.Evaluate(1.0f, 0.0f), 1e-5f);
    EXPECT_EQ(nullptr, value.FindMinCurve());
    // Back to a constant: the block stays, flattened, and no cache is valid.
    value.Reset(kMinMaxCurveConstant, 0.5f);
    ASSERT_NE(nullptr, value.FindMaxCurve());
    // The flat curve holds 1 and not 0.5, because the constant is kept in the scalar.
    EXPECT_EQ(1.0f, CurveAt(*value.FindMaxCurve(), 0.3f));
    EXPECT_FALSE(value.IsPolynomialCacheValid());
    // A constant as tiny as 1e-7 ends up in the curve itself, where 0.5 left the curve at 1. Code
    // that reads the block in constant mode must not count on finding 1 there.
    value.Reset(kMinMaxCurveConstant, 1e-7f);
    EXPECT_FLOAT_EQ(1e-7f, CurveAt(*value.FindMaxCurve(), 0.3f));
}

// A stored constant that is not finite is replaced on load, and a curve's
// evaluation follows the replacement, not the cache the bad one made.
TEST(MinMaxCurve, AReplacedStoredConstantReachesTheCurvesEvaluation)
{
    // The same NaN goes through both replacement functions, and both are expected to put 2 in its
    // place.
    for (bool finiteOnly : {true, false})
    {
        MinMaxCurve value;
        value.Reset(kMinMaxCurveCurve, 5.0f);
        value.SetScalar(std::numeric_limits<float>::quiet_NaN());
        // Rebuilding now puts the NaN into the cached form as well. A replacement that mended the
        // scalar alone would still evaluate from those coefficients; with both renewed, time 0.5
        // gives 0.5 * 2 = 1.
        value.UpdatePolynomialCache();
        if (finiteOnly)
            particle_stored_values::FiniteConstants(value, 2.0f, "test.curve");
        else
            particle_stored_values::NotNaNConstants(value, 2.0f, "test.curve");
        EXPECT_NEAR(1.0f, value.Evaluate(0.5f, 0.0f), 1e-5f) << finiteOnly;
    }
}

// The polynomial form equals the curve wherever it is valid, and shapes it
// cannot hold clear the flag so evaluation falls back to the curve.
TEST(MinMaxCurve, PolynomialCacheFollowsTheCurveOrIsCleared)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The split is the time at which the first cubic ends. Three keys split at the middle one,
    // such as 0.25, while two, one or no keys use 1. Four keys make more segments than the two
    // cubics can hold. Two keys ending at 0.9 are refused too, although a single key at 0.4 is
    // accepted. An infinite slope makes a stepped segment. For refused shapes the split column is
    // not checked.
    const struct
    {
        const char* name;
        std::initializer_list<Key> keys;
        bool valid;
        float split;
    } cases[] = {
        {"three keys", {Key(0, 0, 0, 2), Key(0.25f, 1, 0, 0), Key(1, 0, -1, 0)}, true, 0.25f},
        {"two keys", {Key(0, 1, 0, -3), Key(1, 0.5f, 2, 0)}, true, 1.0f},
        {"one key", {Key(0.4f, 0.75f)}, true, 1.0f},
        {"no keys", {}, true, 1.0f},
        {"four keys", {Key(0, 0), Key(0.2f, 1), Key(0.6f, 0), Key(1, 1)}, false, 0},
        {"last key at 0.9", {Key(0, 0), Key(0.9f, 1)}, false, 0},
        {"stepped", {Key(0, 2, 0, inf), Key(0.5f, 4, 0, 0), Key(1, 4, 0, 0)}, true, 0.5f},
    };
    for (const auto& c : cases)
    {
        MinMaxCurve value;
        value.Reset(kMinMaxCurveCurve, 3.0f);
        // Reset has already left a valid cache for the rising line. The rebuild must replace it or
        // clear the flag, or the samples below would follow the old line instead of these keys.
        SetKeys(value.GetMaxCurve(), c.keys);
        value.UpdatePolynomialCache();
        EXPECT_EQ(c.valid, value.IsPolynomialCacheValid()) << c.name;
        if (c.valid)
        {
            EXPECT_FLOAT_EQ(c.split, value.FindMaxCurve()->polynomial.splitTime) << c.name;
        }
        // The 21 samples take in both ends, and 5 / 20 and 10 / 20 give 0.25 and 0.5 exactly, so
        // the split times themselves are tested and the comparison with 0.5 below is exact.
        for (int i = 0; i <= 20; ++i)
        {
            const float t = i / 20.0f;
            // The split time itself belongs to the first cubic: a stepped
            // segment still gives its own value there.
            const bool stepEnd = std::string(c.name) == "stepped" && t == 0.5f;
            // At the end of the step the left key counts: 2 * 3 = 6, not the next key's 4 * 3 =
            // 12. At the other times the keys' own evaluation times the scalar 3 is the reference.
            const float expected = stepEnd ? 6.0f : CurveAt(*value.FindMaxCurve(), t) * 3.0f;
            EXPECT_NEAR(expected, value.Evaluate(t, 0.0f), 1e-4f) << c.name << " at " << t;
        }
    }
}

TEST(MinMaxCurve, TwoCurvesScaleBothByScalarAndTwoConstantsLerpByTheRandom)
{
    MinMaxCurve curves;
    curves.Reset(kMinMaxCurveTwoCurves, 2.0f);
    // This scalar must play no part with two curves. Both are multiplied by the scalar 2, so the
    // flat curves 1 and 3 give 2 and 6, and a random of 0.5 lands halfway at 4.
    curves.SetMinScalar(100.0f);
    SetKeys(curves.GetMinCurve(), {Key(0, 1), Key(1, 1)});
    SetKeys(curves.GetMaxCurve(), {Key(0, 3), Key(1, 3)});
    // The first pass evaluates the polynomial form. The second gives the max curve four keys of
    // the same height, which clears the flag although the min curve would still fit, so the same
    // three results must now come from the keys.
    for (const bool cached : {true, false})
    {
        if (cached)
            curves.UpdatePolynomialCache();
        else
            SetKeys(curves.GetMaxCurve(), {Key(0, 3), Key(0.5f, 3), Key(0.7f, 3), Key(1, 3)});
        if (!cached)
            curves.UpdatePolynomialCache();
        EXPECT_EQ(cached, curves.IsPolynomialCacheValid());
        EXPECT_NEAR(2.0f, curves.Evaluate(0.5f, 0.0f), 1e-5f) << cached;
        EXPECT_NEAR(6.0f, curves.Evaluate(0.5f, 1.0f), 1e-5f) << cached;
        EXPECT_NEAR(4.0f, curves.Evaluate(0.5f, 0.5f), 1e-5f) << cached;
    }

    MinMaxCurve constants;
    constants.Reset(kMinMaxCurveTwoConstants, 3.0f);
    constants.SetMinScalar(1.0f);
    // The random picks between the constants 1 and 3: 0 gives 1, 1 gives 3, and 0.5 gives 1 + (3 -
    // 1) * 0.5 = 2. The times differ between lanes but have no effect.
    const float t[4] = {0, 0.25f, 0.5f, 1}, r[4] = {0, 1, 0.5f, ParticleRandom01(77, 0xF3857F6Fu)};
    float out[4];
    constants.Evaluate4(t, r, out);
    EXPECT_EQ(1.0f, out[0]);
    EXPECT_EQ(3.0f, out[1]);
    EXPECT_EQ(2.0f, out[2]);
    // The batch and the single call must agree to the last bit for one random number, even though
    // their times, 1 and 0.9, differ.
    EXPECT_EQ(out[3], constants.Evaluate(0.9f, ParticleRandom01(77, 0xF3857F6Fu)));
}

TEST(ParticleRandom, SameSeedAndSaltDrawTheSameNumberInsideTheUnitRange)
{
    // Starting from the opposite ends lets the first draw set both bounds.
    float lowest = 1, highest = 0;
    for (UInt32 seed = 0; seed < 20000; ++seed)
    {
        // The product wraps at 32 bits. As the factor is odd, no two of the 20000 loop values wrap
        // to the same seed.
        const float r = ParticleRandom01(seed * 2654435761u, 0xF3857F6Fu);
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
        EXPECT_EQ(r, ParticleRandom01(seed * 2654435761u, 0xF3857F6Fu));
    }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LE(highest, 1.0f);
    // Staying inside the range is not enough: the draws must also come within 0.001 of both ends,
    // which a generator stuck in the middle of the range would fail.
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    // The salt changes the draw for one seed, so a single particle seed can feed several unlike
    // numbers.
    EXPECT_NE(ParticleRandom01(5, 1), ParticleRandom01(5, 2));
}

// A value as the plain writer lays it out: state, padding, the two scalars,
// then both curves (an unused one as an empty default curve).
TEST(MinMaxCurveTransfer, PlainStreamHoldsBothCurvesAndReadsBackInEveryReader)
{
    MinMaxCurve stored;
    stored.Reset(kMinMaxCurveCurve, 4.0f);
    SetKeys(stored.GetMaxCurve(), {Key(0, 0, 0, 0), Key(0.25f, 1, 0, 0), Key(1, 0.5f, 0, 0)});
    stored.UpdatePolynomialCache();
    const std::vector<UInt8> written = settings_test::WriteStructure(stored);
    // 4 (state + pad) + 8 (scalars) + two curves: count + 16 bytes a key + 3 ints.
    const size_t curveBytes = [&]
    {
        // The size of a curve without keys is measured, not written as a number, so the sum below
        // spells out just the key bytes and the value's own fields.
        AnimationCurve empty;
        return settings_test::WriteStructure(AsSerialized(empty)).size();
    }();
    // The three keys add 3 * 16 = 48 bytes to the max curve. A writer that left out the unused min
    // curve would come up short by curveBytes.
    EXPECT_EQ(4u + 8u + (curveBytes + 3 * 16) + curveBytes, written.size());

    MinMaxCurve plain;
    settings_test::ReadStructure<BinaryReadTransfer>(plain, written);
    EXPECT_EQ(kMinMaxCurveCurve, plain.GetMode());
    // The stream carries no cache flag, so a valid cache here means the reader rebuilt it after
    // loading the keys. The empty min curve in the stream must not leave a min block behind in
    // this mode.
    EXPECT_TRUE(plain.IsPolynomialCacheValid());
    EXPECT_EQ(nullptr, plain.FindMinCurve());
    // The key at 0.25 has height 1, and 1 * 4 = 4; the last key gives 0.5 * 4 = 2.
    EXPECT_NEAR(4.0f, plain.Evaluate(0.25f, 0.0f), 1e-5f);
    EXPECT_NEAR(2.0f, plain.Evaluate(1.0f, 0.0f), 1e-5f);

    MinMaxCurve tree;
    settings_test::ReadThroughTypeTree(stored, tree);
    EXPECT_EQ(kMinMaxCurveCurve, tree.GetMode());
    EXPECT_TRUE(tree.IsPolynomialCacheValid());
    EXPECT_NEAR(4.0f, tree.Evaluate(0.25f, 0.0f), 1e-5f);

    // Swapped: the same stream in the other byte order.
    std::vector<UInt8> swapped = written;
    // Reverses four bytes in place, so 0, 1, 2, 3 become 3, 2, 1, 0.
    const auto swap4 = [&](size_t at)
    { std::swap(swapped[at], swapped[at + 3]), std::swap(swapped[at + 1], swapped[at + 2]); };
    // The mode is two bytes wide, so just that pair trades places and its padding stays. From
    // offset 4 on, the stream is made of four-byte numbers, which is why the loop can go in steps
    // of four.
    std::swap(swapped[0], swapped[1]);
    for (size_t at = 4; at < swapped.size(); at += 4)
        swap4(at);
    MinMaxCurve other;
    settings_test::ReadStructure<SwappedBinaryReadTransfer>(other, swapped);
    EXPECT_EQ(kMinMaxCurveCurve, other.GetMode());
    EXPECT_NEAR(4.0f, other.Evaluate(0.25f, 0.0f), 1e-5f);
}

// A damaged stream's mode outside the four is read as a constant, with the
// stored-value line; the scalar that was stored stays.
TEST(MinMaxCurveTransfer, AStoredModeOutsideTheFourReadsAsAConstant)
{
    MinMaxCurve stored;
    stored.Reset(kMinMaxCurveConstant, 4.0f);
    // 4 comes right after the last valid mode, and 0xFFFF is the largest number the field can
    // hold.
    for (UInt16 bad : {UInt16(4), UInt16(7), UInt16(0xFFFF)})
    {
        std::vector<UInt8> written = settings_test::WriteStructure(stored);
        // The mode is the first field, so its two bytes sit at the start of the buffer, in the
        // machine's own byte order.
        std::memcpy(written.data(), &bad, sizeof(bad));
        particle_stored_values::Notes notes;
        MinMaxCurve read;
        {
            // Messages from the read go to notes while this scope is alive, and the braces end it
            // straight after the read.
            particle_stored_values::ReadingScope scope(notes);
            settings_test::ReadStructure<BinaryReadTransfer>(read, written);
        }
        EXPECT_EQ(kMinMaxCurveConstant, read.GetMode()) << bad;
        EXPECT_EQ(4.0f, read.Evaluate(0.5f, 0.5f)) << bad;
        // Asserted, not expected, because the next check indexes the first note and must not run
        // on an empty list.
        ASSERT_EQ(1u, notes.size()) << bad;
        EXPECT_EQ("MinMaxCurve.minMaxState " + std::to_string(bad) + " is not a value it can hold; 0 is used",
                  std::string(notes[0].c_str()));
    }
}

TEST(MinMaxCurveTransfer, TypeTreeNamesTheVersionTwoFieldsInOrder)
{
    MinMaxCurve value;
    TypeTree tree;
    {
        TypeTreeBuildTransfer builder(tree, 0);
        builder.TransferRoot(value);
    }
    const TypeTreeIterator root = tree.Root();
    EXPECT_EQ(2, root.Node().m_Version);
    // The plain stream holds no names, so the order of these fields matters as much as their
    // spelling.
    ASSERT_EQ(5, settings_test::CountChildren(root));
    const char* const names[] = {"minMaxState", "scalar", "minScalar", "maxCurve", "minCurve"};
    TypeTreeIterator child = root.FirstChild();
    EXPECT_STREQ("UInt16", child.Type());
    for (const char* name : names)
    {
        EXPECT_STREQ(name, child.Name()) << name;
        child = child.NextSibling();
    }
}

// Before version 2 two constants were stored as the first keys of two curves.
struct VersionOneValue
{
    UInt16 state = kMinMaxCurveTwoConstants;
    float scalar = 4.0f;
    // Must not reach the converted value: the tests expect a minimum of 2 or 0, taken from the min
    // curve, and not this 9.
    float minScalar = 9.0f;
    AnimationCurve maxCurve;
    AnimationCurve minCurve;

    // Uses the current type's name, so the reader sees an older layout of MinMaxCurve and not some
    // other type.
    static const char* GetTypeString() { return "MinMaxCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version is what tells this layout from the current one, since the five field names
        // are the same.
        transfer.SetVersion(1);
        transfer.Transfer(state, "minMaxState");
        // Pads the two-byte state so that the floats begin at offset 4.
        transfer.Align();
        transfer.Transfer(scalar, "scalar");
        transfer.Transfer(minScalar, "minScalar");
        transfer.Transfer(AsSerialized(maxCurve), "maxCurve");
        transfer.Transfer(AsSerialized(minCurve), "minCurve");
    }
};

TEST(MinMaxCurveTransfer, VersionOneConstantsComeFromTheCurvesFirstKeys)
{
    VersionOneValue old;
    const Key half(0, 0.5f), two(0, 2.0f);
    old.minCurve.Assign(&half, &half + 1);
    old.maxCurve.Assign(&two, &two + 1);
    MinMaxCurve value;
    settings_test::ReadThroughTypeTree(old, value);
    EXPECT_EQ(kMinMaxCurveTwoConstants, value.GetMode());
    // Both first keys are multiplied by the one scalar, 4: 0.5 * 4 = 2 for the minimum and 2 * 4 =
    // 8 for the maximum.
    EXPECT_EQ(2.0f, value.GetMinScalar());
    EXPECT_EQ(8.0f, value.GetScalar());

    VersionOneValue empty;
    empty.maxCurve.Assign(&two, &two + 1);
    MinMaxCurve fromEmpty;
    settings_test::ReadThroughTypeTree(empty, fromEmpty);
    // A min curve without keys yields 0, while the maximum is still 2 * 4 = 8.
    EXPECT_EQ(0.0f, fromEmpty.GetMinScalar());
    EXPECT_EQ(8.0f, fromEmpty.GetScalar());
}

TEST(MinMaxCurve, CopiesOwnTheirCurveBlocks)
{
    MinMaxCurve original;
    original.Reset(kMinMaxCurveTwoCurves, 2.0f);
    MinMaxCurve copy = original;
    ASSERT_NE(original.FindMaxCurve(), copy.FindMaxCurve());
    SetKeys(original.GetMaxCurve(), {Key(0, 5), Key(1, 5)});
    original.UpdatePolynomialCache();
    EXPECT_NEAR(10.0f, original.Evaluate(0.5f, 1.0f), 1e-5f);
    // The copy still has the rising line, 0.5 * 2 = 1, while the edited original gives 5 * 2 = 10.
    // A shared block would have changed both.
    EXPECT_NEAR(1.0f, copy.Evaluate(0.5f, 1.0f), 1e-5f);
    // Assigns over a value that already owns blocks. No cache call follows on the copy, so the
    // assignment itself has to leave it ready to evaluate.
    copy = original;
    EXPECT_NEAR(10.0f, copy.Evaluate(0.5f, 1.0f), 1e-5f);
}
} // namespace min_max_curve_tests
