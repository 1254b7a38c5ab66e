/*
 * Checks how a property sheet lays out, converts, hashes, copies and limits shader values. A sheet
 * keeps names and descriptors in parallel arrays ordered by type, while the values lie in one byte
 * block in the order they were added. Two kinds of number therefore run through the tests: a
 * position, which shifts when a property of an earlier type is added, and a byte offset, which
 * stays. DynamicPropertySheet adds a queue whose entries become searchable after CommitPending.
 * The fixture's colour space setting decides whether gamma-flagged values are converted on the way
 * in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <xxhash.h>

#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/tests/ShaderSheetTestSupport.h"
#include "tests/support/LogCapture.h"

namespace shader_property_sheet_tests
{
using shader_sheet_test::SheetTest;

class ShaderPropertySheetTest : public SheetTest
{
};

TEST_F(ShaderPropertySheetTest, PropertiesAreGroupedByTypeAndValuesKeptInOrderOfAddition)
{
    ShaderPropertySheet sheet;
    sheet.SetVector(Name("_Color"), Vector4f(1, 0, 0, 1));
    sheet.SetFloat(Name("_Cutoff"), 0.5f);
    // Entry t is where type t begins and entry t + 1 where it ends. One float gives [0, 1), one
    // vector [1, 2), and the three types after them are empty ranges at 2.
    const SInt32 expectedRanges[6] = {0, 1, 2, 2, 2, 2};
    EXPECT_EQ(std::vector<SInt32>(expectedRanges, expectedRanges + 6),
              std::vector<SInt32>(sheet.GetRanges(), sheet.GetRanges() + 6));
    // The float is at position 0 although it was set second, because floats come before vectors.
    EXPECT_STREQ("_Cutoff", FastPropertyName::GetName(sheet.GetName(0)));
    EXPECT_STREQ("_Color", FastPropertyName::GetName(sheet.GetName(1)));
    // Offsets follow the order of addition instead: the vector took bytes 0 to 15, so the float
    // starts at 16.
    EXPECT_EQ(16, sheet.FindFloatOffset(Name("_Cutoff")));
    EXPECT_EQ(0, sheet.FindVectorOffset(Name("_Color")));
    EXPECT_EQ(0.5f, sheet.GetFloat(0));
    EXPECT_TRUE(sheet.HasProperty(Name("_Color")));
    EXPECT_FALSE(sheet.HasProperty(Name("_Missing")));
    // Flag 2 adds without searching.
    sheet.SetFloat(Name("_Cutoff"), 0.25f, ShaderPropertySheet::kSetAlwaysAdd);
    // The float range now holds two entries named _Cutoff, as the search that would have found the
    // first was skipped.
    EXPECT_EQ(2, sheet.GetRangeEnd(kShaderPropFloat));
}

TEST_F(ShaderPropertySheetTest, AFloatAddedAfterVectorsGoesFirstAndNoValueMoves)
{
    ShaderPropertySheet sheet;
    sheet.SetVector(Name("_A"), Vector4f(1, 2, 3, 4));
    sheet.SetVector(Name("_B"), Vector4f(5, 6, 7, 8));
    // The setter returns the new position, which is 0 because the float range begins the sheet.
    // Both vectors move up by one, so a position kept from before this call would name the wrong
    // property.
    EXPECT_EQ(0, sheet.SetFloat(Name("_F"), 9.0f));
    EXPECT_EQ(1, sheet.FindPropertyIndex(Name("_A"), kShaderPropVector));
    EXPECT_EQ(2, sheet.FindPropertyIndex(Name("_B"), kShaderPropVector));
    // The descriptors moved together with their names but still point at the old bytes: 0 and 16
    // for the vectors, and 32 for the float added behind them.
    EXPECT_EQ(0u, ShaderPropertySheet::DescriptorOffset(sheet.GetDescriptor(1)));
    EXPECT_EQ(16u, ShaderPropertySheet::DescriptorOffset(sheet.GetDescriptor(2)));
    EXPECT_EQ(32u, ShaderPropertySheet::DescriptorOffset(sheet.GetDescriptor(0)));
    EXPECT_EQ(1, ShaderPropertySheet::DescriptorCount(sheet.GetDescriptor(0)));
    EXPECT_EQ(Vector4f(5, 6, 7, 8), sheet.GetVector(2));
    // A plain set on this sheet files the property at once, with no commit needed.
    EXPECT_FALSE(sheet.HasPendingProperties());
}

// Rebuilds the hash by hand to pin the chaining: each XXH32 result is the seed of the next. Any
// change of the seed, the order or the element sizes changes the hash of every sheet that has
// properties.
TEST_F(ShaderPropertySheetTest, HashChainsNamesThenDescriptorsThenValues)
{
    ShaderPropertySheet sheet;
    sheet.SetVector(Name("_Color"), Vector4f(1, 0.5f, 0.25f, 1));
    sheet.SetFloat(Name("_Glossiness"), 0.75f);
    // Two properties give 2 * 4 bytes of names, and the descriptors hashed next take the same
    // size.
    const UInt32 names = XXH32(sheet.GetNames().data(), 2 * 4, 0x8F37154Bu);
    const UInt32 layout = XXH32(sheet.GetDescriptors().data(), 2 * 4, names);
    const UInt32 all = XXH32(sheet.GetValues().data(), sheet.GetValues().size(), layout);
    EXPECT_EQ(all, sheet.ComputeHash());
    // The layout hash is the chain stopped before the values, so it covers names, types' offsets,
    // counts and flags but no stored number.
    EXPECT_EQ(layout, sheet.GetLayoutHash());
    // Same layout, other values: the layout hash stays.
    ShaderPropertySheet other;
    other.SetVector(Name("_Color"), Vector4f(0, 0, 0, 0));
    other.SetFloat(Name("_Glossiness"), 0.0f);
    // Only the value bytes differ here, which is enough to change the full hash.
    EXPECT_NE(all, other.ComputeHash());
    EXPECT_EQ(layout, other.GetLayoutHash());
}

TEST_F(ShaderPropertySheetTest, GammaFlaggedValuesAreStoredLinearInLinearProjects)
{
    struct Case
    {
        int colorSpace;
        float stored;
    };
    // With linear settings 0.5 is stored as ((0.5 + 0.055) / 1.055) ^ 2.4, about 0.21404. Gamma
    // settings and no settings at all both store 0.5 unchanged.
    for (const Case c : {Case{1, 0.21404f}, Case{0, 0.5f}, Case{-1, 0.5f}})
    {
        SCOPED_TRACE(c.colorSpace);
        SetColorSpace(c.colorSpace);
        ShaderPropertySheet sheet;
        const int p = sheet.SetFloat(Name("_Glossiness"), 0.5f, ShaderPropertySheet::kSetGamma);
        EXPECT_NEAR(c.stored, sheet.GetFloat(p), 1e-5f);
        // The gamma getter undoes the conversion, so a caller reads back what was set in each of
        // the three cases.
        EXPECT_NEAR(0.5f, sheet.GetGammaFloat(p), 1e-6f);
        // The flag stays: a later plain set still converts.
        sheet.SetFloat(Name("_Glossiness"), 0.5f);
        EXPECT_NEAR(c.stored, sheet.GetFloat(p), 1e-5f);

        const int v = sheet.SetVector(Name("_Tint"), Vector4f(0.5f, 0.5f, 0.5f, 0.5f), ShaderPropertySheet::kSetGamma);
        EXPECT_NEAR(c.stored, sheet.GetVector(v).x, 1e-5f);
        EXPECT_EQ(0.5f, sheet.GetVector(v).w); // alpha is never converted
    }
    // The conversions also have rules outside 0 to 1. Going to gamma clamps negatives to 0, while
    // going to linear keeps the straight 1 / 12.92 segment below zero and uses a plain 2.2 power
    // at 2.
    EXPECT_EQ(0.0f, LinearToGammaSpace(-1.0f));
    EXPECT_NEAR(-0.1f / 12.92f, GammaToLinearSpace(-0.1f), 1e-7f);
    EXPECT_NEAR(std::pow(2.0f, 2.2f), GammaToLinearSpace(2.0f), 1e-5f);
}

TEST_F(ShaderPropertySheetTest, VectorComponentsConvertAllButAlphaAndGammaFlagsStayOnEveryType)
{
    SetColorSpace(1);
    // The expected values use the same conversion function as the table needs, so this test checks
    // which components are converted and not the curve itself.
    const float linearHalf = GammaToLinearSpace(0.5f);
    struct Case
    {
        const char* name;
        bool exists;
        int component;
        int flags;
        Vector4f expected;
    };
    // A new property starts from the default (converted on gamma), an
    // existing one from its stored value; component 3 is never converted.
    const Case cases[] = {
        {"_New", false, 0, 0, Vector4f(0.25f, 0.5f, 0.5f, 0.5f)},
        {"_NewGamma", false, 0, ShaderPropertySheet::kSetGamma,
         Vector4f(GammaToLinearSpace(0.25f), linearHalf, linearHalf, 0.5f)},
        {"_NewGammaAlpha", false, 3, ShaderPropertySheet::kSetGamma, Vector4f(0.5f, 0.5f, 0.5f, 0.25f)},
        {"_Old", true, 1, 0, Vector4f(2, 0.25f, 2, 2)},
        {"_OldGamma", true, 2, ShaderPropertySheet::kSetGamma, Vector4f(2, 2, GammaToLinearSpace(0.25f), 2)},
    };
    // For _New the default (0.5, 0.5, 0.5, 0.5) gets 0.25 in component 0. For _OldGamma only the
    // written component 2 is converted, and the stored 2s are not converted again. For
    // _NewGammaAlpha the write goes to component 3 and the other three components stay at 0.5.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShaderPropertySheet sheet;
        if (c.exists)
            sheet.SetVector(Name(c.name), Vector4f(2, 2, 2, 2));
        const int p =
            sheet.SetVectorComponent(Name(c.name), c.component, Vector4f(0.5f, 0.5f, 0.5f, 0.5f), c.flags, 0.25f);
        // The read below needs a valid position, so a refused set ends the test here.
        ASSERT_GE(p, 0);
        const Vector4f v = sheet.GetVector(p);
        EXPECT_NEAR(c.expected.x, v.x, 1e-6f);
        EXPECT_NEAR(c.expected.y, v.y, 1e-6f);
        EXPECT_NEAR(c.expected.z, v.z, 1e-6f);
        EXPECT_NEAR(c.expected.w, v.w, 1e-6f);
    }

    // Matrices and buffers keep the flag (it takes part in the layout hash)
    // but their values are stored as given.
    ShaderPropertySheet sheet;
    Matrix4x4f m;
    m.SetIdentity();
    // An element off the diagonal is given a value that a conversion would visibly change to about
    // 0.214.
    m.m_Data[1] = 0.5f;
    const int mp = sheet.SetMatrix(Name("_M"), m, ShaderPropertySheet::kSetGamma);
    // Buffers are filed behind matrices, so this call leaves the matrix position mp valid for the
    // checks below.
    const int bp = sheet.SetBuffer(Name("_B"), 5, ShaderPropertySheet::kSetGamma);
    EXPECT_NE(0u, sheet.GetDescriptor(mp) & ShaderPropertySheet::kGammaBit);
    EXPECT_NE(0u, sheet.GetDescriptor(bp) & ShaderPropertySheet::kGammaBit);
    EXPECT_EQ(0.5f, reinterpret_cast<const float*>(sheet.GetValueAt(mp))[1]);
}

TEST_F(ShaderPropertySheetTest, ArraysAreCappedWithWarnings)
{
    ShaderPropertySheet sheet;
    // 2000 is above the limit of 1023 elements, the largest count the descriptor can hold.
    std::vector<float> source(2000, 3.0f);
    {
        LogCapture log;
        const int p = sheet.SetArray(Name("_Weights"), kShaderPropFloat, source.data(), 2000);
        // The warning names the requested size, not the capped one, and comes once for the call.
        EXPECT_EQ(1, log.CountMessages("Property (_Weights) exceeds maximum allowed array size (2000). Cap to (1023).",
                                       kLogTypeWarning));
        EXPECT_EQ(1023, ShaderPropertySheet::DescriptorCount(sheet.GetDescriptor(p)));
        // Storage is reserved for the capped count only: 1023 floats of 4 bytes, or 4092 bytes.
        EXPECT_EQ(1023u * 4, sheet.GetValues().size());
    }
    const float three[3] = {1, 2, 3};
    const int small = sheet.SetArray(Name("_Small"), kShaderPropFloat, three, 3);
    const float five[5] = {9, 9, 9, 9, 9};
    {
        LogCapture log;
        // The first set fixes an array's size. A longer source is cut to 3 elements, because
        // growing in place would run into the values stored behind it.
        sheet.SetArray(Name("_Small"), kShaderPropFloat, five, 5);
        EXPECT_EQ(1, log.CountMessages("Property (_Small) exceeds previous array size (5 vs 3). Cap to previous size.",
                                       kLogTypeWarning));
    }
    // 1023 + 3 elements: the second set of _Small added no storage.
    EXPECT_EQ(size_t(1026 * 4), sheet.GetValues().size());
    EXPECT_EQ(9.0f, reinterpret_cast<const float*>(sheet.GetValueAt(small))[2]);
    // An empty array is refused and, as the last check of this test shows, its name is not added
    // either.
    EXPECT_EQ(-1, sheet.SetArray(Name("_None"), kShaderPropFloat, nullptr, 0));

    // 1023 values into a property first made 10 long: 10 are copied, the
    // neighbour behind it is untouched.
    std::vector<float> many(1023, 4.0f);
    // A null source with a count of 10 still makes the property, which reserves its 40 bytes.
    const int ten = sheet.SetArray(Name("_Ten"), kShaderPropFloat, nullptr, 10);
    sheet.SetFloat(Name("_Behind"), 6.0f);
    {
        LogCapture log;
        // Returning the same position shows that the existing property was overwritten and not
        // added again.
        EXPECT_EQ(ten, sheet.SetArray(Name("_Ten"), kShaderPropFloat, many.data(), 1023));
        EXPECT_EQ(1,
                  log.CountMessages("Property (_Ten) exceeds previous array size (1023 vs 10). Cap to previous size.",
                                    kLogTypeWarning));
    }
    // The pointer is taken after the last set, since adding a property can move the value storage.
    const float* tenValues = reinterpret_cast<const float*>(sheet.GetValueAt(ten));
    EXPECT_EQ(4.0f, tenValues[9]);
    EXPECT_EQ(6.0f, sheet.GetFloat(sheet.FindPropertyIndex(Name("_Behind"), kShaderPropFloat)));
    EXPECT_FALSE(sheet.HasProperty(Name("_None")));
}

// The descriptor stores a value's byte offset in limited bits, so the sheet must refuse a property
// before its offset or size passes the limit.
TEST_F(ShaderPropertySheetTest, ValuesPastOneMebibyteAreRefused)
{
    ShaderPropertySheet sheet;
    // 16 arrays of 1023 matrices take 1047552 bytes; one more element fits,
    // a second matrix array does not.
    for (int i = 0; i < 16; ++i)
    {
        char name[32];
        snprintf(name, sizeof(name), "_Bones%d", i);
        // Each array takes 1023 * 64 = 65472 bytes, so all sixteen must succeed for the sheet to
        // be nearly full below.
        ASSERT_GE(sheet.AddArray(Name(name), kShaderPropMatrix, 1023), 0);
    }
    // Capturing starts after the fill, so the count below concerns the refused array.
    LogCapture log;
    // 1048576 - 1047552 leaves 1024 bytes, far less than the 65472 asked for.
    EXPECT_EQ(-1, sheet.AddArray(Name("_Overflow"), kShaderPropMatrix, 1023));
    // A refusal does not close the sheet: four bytes still fit into the space that is left.
    EXPECT_GE(sheet.SetFloat(Name("_StillFits"), 1.0f), 0);
    EXPECT_EQ(1, log.CountMessages("Property (_Overflow) does not fit the property sheet", kLogTypeError));
    EXPECT_FALSE(sheet.HasProperty(Name("_Overflow")));
    // Offsets below the limit stay exact.
    const int last = sheet.FindPropertyIndex(Name("_Bones15"), kShaderPropMatrix);
    // The last array starts behind fifteen others, at 15 * 65472 = 982080.
    EXPECT_EQ(15u * 1023 * 64, ShaderPropertySheet::DescriptorOffset(sheet.GetDescriptor(last)));
}

// Counts past the descriptor's ten bits are refused by every way in, so no
// count reaches the flag bits.
TEST_F(ShaderPropertySheetTest, ArrayCountsPastTheDescriptorBitsAreRefused)
{
    ShaderPropertySheet sheet;
    DynamicPropertySheet queued;
    // 1024 is the first count that needs an eleventh bit, 4096 lies well past it, and -1 would set
    // every bit if it were packed unchecked.
    for (int count : {1024, 4096, -1})
    {
        EXPECT_EQ(-1, sheet.AddNewProperty(Name("_Wide"), kShaderPropFloat, count)) << count;
        EXPECT_EQ(-1, sheet.GetOrAddProperty(Name("_Wide"), kShaderPropFloat, count, 0)) << count;
        EXPECT_EQ(-1, queued.QueueProperty(Name("_Wide"), kShaderPropFloat, count)) << count;
    }
    EXPECT_FALSE(sheet.HasProperty(Name("_Wide")));
    // Refused calls reserve no value bytes, so a failed add leaves nothing to undo.
    EXPECT_EQ(0u, sheet.GetValues().size());
    const int full = sheet.AddNewProperty(Name("_Full"), kShaderPropFloat, 1023);
    ASSERT_GE(full, 0);
    EXPECT_EQ(1023, ShaderPropertySheet::DescriptorCount(sheet.GetDescriptor(full)));
    // 1023 sets all ten count bits, which makes it the count that would show an overlap with the
    // flags.
    EXPECT_EQ(0u, sheet.GetDescriptor(full) & (ShaderPropertySheet::kGammaBit | ShaderPropertySheet::kCompanionBit));
    EXPECT_GE(queued.QueueProperty(Name("_Full"), kShaderPropFloat, 1023), 0);
}

TEST_F(ShaderPropertySheetTest, HashFlatFormCopiesAndLerp)
{
    ShaderPropertySheet empty;
    // A sheet without properties hashes to 0 rather than to the hash seed.
    EXPECT_EQ(0u, empty.ComputeHash());

    // Builds the same four properties, with the two floats added in either order, to show that the
    // hash depends on the order of addition.
    auto fill = [](ShaderPropertySheet& sheet, bool swapped)
    {
        if (swapped)
            sheet.SetFloat(FastPropertyName("_B"), 2.0f);
        sheet.SetFloat(FastPropertyName("_A"), 1.0f);
        if (!swapped)
            sheet.SetFloat(FastPropertyName("_B"), 2.0f);
        sheet.SetVector(FastPropertyName("_Color"), Vector4f(1, 2, 3, 4), ShaderPropertySheet::kSetGamma);
        sheet.SetBuffer(FastPropertyName("_Buffer"), 77);
    };
    ShaderPropertySheet a, b, c;
    fill(a, false);
    fill(b, false);
    fill(c, true);
    EXPECT_EQ(a.ComputeHash(), b.ComputeHash());
    // The sheet c holds equal names and values, but _B comes before _A in its arrays.
    EXPECT_NE(a.ComputeHash(), c.ComputeHash());
    EXPECT_NE(a.GetHash(), a.GetLayoutHash());

    // Flat form: L + 8n + 32 bytes, read back in place.
    std::vector<UInt8> flat(a.GetSerializedSize());
    // Each of the four properties costs 8 bytes, 4 for the name and 4 for the descriptor. The
    // fixed 32 bytes begin with the six 4-byte range entries.
    EXPECT_EQ(a.GetValues().size() + 8 * 4 + 32, flat.size());
    a.SerializeTo(flat.data());
    ShaderPropertySheet read;
    ASSERT_TRUE(read.DeserializeFrom(flat.data(), flat.size()));
    EXPECT_EQ(a.GetHash(), read.GetHash());
    EXPECT_EQ(a.GetLayoutHash(), read.GetLayoutHash());
    // The names are read straight from the buffer behind the 24 range bytes. The buffer must
    // therefore outlive the sheet for as long as the sheet borrows it.
    EXPECT_EQ(flat.data() + 24, reinterpret_cast<const UInt8*>(read.GetNames().data()));
    EXPECT_EQ(read.ComputeHash(), a.GetHash());
    // Growing a borrowed sheet copies it first; the buffer is left alone.
    const std::vector<UInt8> before = flat;
    // Adding a property needs room the borrowed block does not have, so the sheet moves to storage
    // of its own before it writes.
    read.SetFloat(FastPropertyName("_New"), 5.0f);
    EXPECT_EQ(before, flat);
    // Damaged flat forms are refused.
    std::vector<UInt8> bad = flat;
    // Entry 5 of the range table starts at byte 5 * 4 = 20 and holds the property count. Its low
    // byte becomes 127 where four properties exist.
    bad[20] = 0x7F; // r[5] far past the data
    EXPECT_FALSE(read.DeserializeFrom(bad.data(), bad.size()));
    // 16 bytes cannot even hold the 24-byte range table.
    EXPECT_FALSE(read.DeserializeFrom(flat.data(), 16));
    // A value that would end past the bytes (the vector's count raised).
    std::vector<UInt8> longValue = flat;
    // The index skips 24 range bytes, four names and two float descriptors, and then lands on byte
    // 3 of the vector's descriptor, where part of its count lies.
    longValue[24 + 4 * 4 + 4 * 2 + 3] |= 0x0F;
    EXPECT_FALSE(read.DeserializeFrom(longValue.data(), longValue.size()));

    ShaderPropertySheet copy(kMemTempAlloc, a);
    EXPECT_EQ(a.GetHash(), copy.ComputeHash());
    ShaderPropertySheet target;
    target.SetFloat(FastPropertyName("_Old"), 1.0f);
    // Copying replaces the content: with _Old left in place the hash could not match.
    target.CopyFrom(a);
    EXPECT_EQ(a.GetHash(), target.ComputeHash());
    target.Clear(true);
    EXPECT_EQ(0, target.GetPropertyCount());
    EXPECT_EQ(0u, target.ComputeHash());

    ShaderPropertySheet from, to, result;
    from.SetFloat(FastPropertyName("_Only"), 2.0f);
    result.Lerp(from, to, 0.25f);
    // A property missing from the target sheet counts as 0 there: 2 + (0 - 2) * 0.25 = 1.5.
    EXPECT_FLOAT_EQ(1.5f, result.GetFloat(result.FindPropertyIndex(FastPropertyName("_Only"), kShaderPropFloat)));
}

TEST_F(ShaderPropertySheetTest, CommitPendingFilesQueuedPropertiesAtTheEndOfTheirRanges)
{
    // Two floats and a texture without companions.
    DynamicPropertySheet plain;
    plain.SetFloat(Name("_F0"), 0.0f);
    plain.SetFloat(Name("_F1"), 1.0f);
    plain.SetTextureWithDimension(Name("_Tex"), 5, 2, 0);
    // Queueing already reserves the value bytes and returns their offset, which has to stay true
    // after the merge.
    const int vectorOffset = plain.QueueProperty(Name("_QueuedVector"), kShaderPropVector, 1);
    plain.QueueProperty(Name("_QueuedFloat"), kShaderPropFloat, 1);
    plain.CommitPending();
    // Three floats, one vector, no matrices, one texture and no buffers. The texture moves from
    // position 2 to 4 to make room.
    const SInt32 expected[6] = {0, 3, 4, 4, 5, 5};
    EXPECT_EQ(std::vector<SInt32>(expected, expected + 6),
              std::vector<SInt32>(plain.GetRanges(), plain.GetRanges() + 6));
    // The vector was queued first, yet the float comes before it: the merge sorts by type and puts
    // queued entries behind those already filed.
    EXPECT_EQ(Name("_QueuedFloat").index, plain.GetName(2));
    EXPECT_EQ(Name("_QueuedVector").index, plain.GetName(3));
    EXPECT_EQ(Name("_Tex").index, plain.GetName(4));
    EXPECT_EQ(vectorOffset, plain.FindVectorOffset(Name("_QueuedVector")));
    EXPECT_EQ(5, plain.GetTextureRecordAt(plain.FindTextureOffset(Name("_Tex")))->textureID);
    EXPECT_EQ(0u, plain.GetPendingCount());

    // An empty queue changes nothing; matrices alone on an empty sheet.
    plain.CommitPending();
    EXPECT_EQ(5, plain.GetPropertyCount());
    DynamicPropertySheet matrices;
    for (const char* name : {"_M0", "_M1", "_M2"})
        matrices.QueueProperty(Name(name), kShaderPropMatrix, 1);
    matrices.CommitPending();
    // The empty float and vector ranges end at 0, and the types after the matrices all begin at 3.
    const SInt32 matrixRanges[6] = {0, 0, 0, 3, 3, 3};
    EXPECT_EQ(std::vector<SInt32>(matrixRanges, matrixRanges + 6),
              std::vector<SInt32>(matrices.GetRanges(), matrices.GetRanges() + 6));
    EXPECT_EQ(Name("_M2").index, matrices.GetName(2));
    // Two matrices of 64 bytes lie in front of the third.
    EXPECT_EQ(128u, ShaderPropertySheet::DescriptorOffset(matrices.GetDescriptor(2)));
}

// Follows the append calls through both states of a name: while it is only queued, each call
// queues another entry, and once it is merged, a call without kSetAlwaysAdd writes in place.
TEST_F(ShaderPropertySheetTest, AppendingSettersOverwriteOnlyMergedNames)
{
    DynamicPropertySheet sheet;
    const FastPropertyName light = Name("_LightColor0");
    // Pending names are not searched: a second set queues a second entry.
    sheet.AppendVector(light, Vector4f(1, 0, 0, 1));
    sheet.AppendVector(light, Vector4f(0, 1, 0, 1));
    EXPECT_EQ(2u, sheet.GetPendingCount());
    EXPECT_TRUE(sheet.HasPendingProperties());
    sheet.CommitPending();
    // The merge does not join equal names, so both queued vectors are filed.
    EXPECT_EQ(2, sheet.GetRangeEnd(kShaderPropVector) - sheet.GetRangeBegin(kShaderPropVector));
    EXPECT_FALSE(sheet.HasPendingProperties());

    // After the merge the same call overwrites the first entry in place.
    const int offset = sheet.AppendVector(light, Vector4f(0, 0, 1, 1));
    EXPECT_EQ(0u, sheet.GetPendingCount());
    // The append calls return a byte offset, not a position. Searching finds the first of the two
    // equal names, and that is the one overwritten.
    EXPECT_EQ(sheet.FindVectorOffset(light), offset);
    EXPECT_EQ(Vector4f(0, 0, 1, 1), sheet.GetVector(sheet.GetRangeBegin(kShaderPropVector)));
    // The append-only flag queues even a merged name.
    sheet.AppendVector(light, Vector4f(1, 1, 1, 1), ShaderPropertySheet::kSetAlwaysAdd);
    EXPECT_EQ(1u, sheet.GetPendingCount());

    // Floats and matrices go the same way; the values sit where the offsets say.
    const int f = sheet.AppendFloat(Name("_Shininess"), 0.75f);
    Matrix4x4f m;
    m.SetIdentity();
    // These offsets are taken before the commit and compared after it, while a vector is still
    // waiting in the same queue.
    const int mo = sheet.AppendMatrix(Name("_Bone"), m);
    sheet.CommitPending();
    EXPECT_EQ(f, sheet.FindFloatOffset(Name("_Shininess")));
    EXPECT_FLOAT_EQ(0.75f, sheet.GetFloat(sheet.FindPropertyIndex(Name("_Shininess"), kShaderPropFloat)));
    EXPECT_EQ(mo, int(ShaderPropertySheet::DescriptorOffset(
                      sheet.GetDescriptor(sheet.FindPropertyIndex(Name("_Bone"), kShaderPropMatrix)))));

    // Clearing keeps the storage for the next draw.
    const size_t capacity = sheet.GetValues().capacity();
    sheet.Clear(true);
    EXPECT_EQ(0, sheet.GetPropertyCount());
    // Equal capacity means that refilling the sheet to the same size needs no new allocation.
    EXPECT_EQ(capacity, sheet.GetValues().capacity());
}

// The queue must carry the gamma flag into the final descriptor and convert the colour just as a
// direct set does.
TEST_F(ShaderPropertySheetTest, AppendedGammaColoursAreStoredLinearInALinearProject)
{
    SetColorSpace(1);
    DynamicPropertySheet sheet;
    sheet.AppendVector(Name("_Tint"), Vector4f(0.5f, 1.0f, 0.0f, 0.5f), ShaderPropertySheet::kSetGamma);
    sheet.CommitPending();
    const int p = sheet.FindPropertyIndex(Name("_Tint"), kShaderPropVector);
    EXPECT_NE(0u, sheet.GetDescriptor(p) & ShaderPropertySheet::kGammaBit);
    // 0.5 becomes about 0.214, while 1 is the same in both spaces.
    EXPECT_NEAR(0.214f, sheet.GetVector(p).x, 0.001f);
    EXPECT_FLOAT_EQ(1.0f, sheet.GetVector(p).y);
    EXPECT_FLOAT_EQ(0.5f, sheet.GetVector(p).w); // alpha is never converted
}
} // namespace shader_property_sheet_tests
