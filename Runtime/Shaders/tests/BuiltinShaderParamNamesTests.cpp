/*
 * Checks the tables that turn builtin shader parameter names into indices and back, and the
 * default value block laid out by those indices. The find functions map a text to an index, the
 * name functions map the index back to one text, and the array size functions tell how many
 * indices an array takes. The tables sit in one shared object made by Build and reached through
 * Get. The last test reads the raw block that InitBuiltinValueBlock fills, with vectors first,
 * then matrices, then texture entries.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Shaders/BuiltinShaderParamNames.h"

namespace builtin_shader_param_names_tests
{
// One lookup to try: the find function is part of the row, so a single loop covers all four
// tables.
struct LookupCase
{
    bool (*find)(const char*, int&);
    const char* name;
    int index;
};

TEST(BuiltinShaderParamNames, NamesAliasesAndArraysFindTheirIndices)
{
    // An array is found by its bare name as well as by its elements: "dazaz_WorldToShadow" gives
    // 6, and the older spelling "_World2Shadow2" gives 6 + 2 = 8. The same text may have a
    // different index in another table, so each row names its table.
    const LookupCase cases[] = {
        {&FindBuiltinInstanceMatrix, "_Object2World", 0},
        {&FindBuiltinInstanceMatrix, "dazaz_MatrixVP", 5},
        {&FindBuiltinMatrix, "_World2Shadow2", 8},
        {&FindBuiltinMatrix, "dazaz_WorldToShadow", 6},
        {&FindBuiltinMatrix, "dazaz_ProbeVolumeWorldToObject", 18},
        {&FindBuiltinVector, "dazaz_LightColor", 0},
        {&FindBuiltinVector, "glstate_light3_spotDirection", 19},
        {&FindBuiltinVector, "_Time", 73},
        {&FindBuiltinVector, "dazaz_CameraWorldClipPlanes5", 92},
        {&FindBuiltinVector, "_ProjectionParams", 38},
        {&FindBuiltinVector, "dazaz LightIndicesOffsetAndCount", 113},
        {&FindBuiltinTexture, "white", 0},
        {&FindBuiltinTexture, "greyscaleRamp", 6},
        {&FindBuiltinTexture, "dazaz_ProbeVolumeSH", 22},
    };
    for (const LookupCase& c : cases)
    {
        // Starts at a value no table uses, so a find that returns true without storing an index
        // fails the comparison.
        int index = -7;
        EXPECT_TRUE(c.find(c.name, index)) << c.name;
        EXPECT_EQ(c.index, index) << c.name;
    }
    // A failed find must leave the caller's index alone. The misses cover wrong case, a mere
    // prefix of "white" and the empty text.
    int untouched = -7;
    EXPECT_FALSE(FindBuiltinVector("dazaz_lightcolor0", untouched));
    EXPECT_FALSE(FindBuiltinTexture("whit", untouched));
    EXPECT_FALSE(FindBuiltinMatrix("", untouched));
    EXPECT_EQ(-7, untouched);
}

// Walks each table by index and looks up the printed name, which proves that no two indices print
// the same name and that no alias hides one.
TEST(BuiltinShaderParamNames, EveryNameFindsItsOwnIndex)
{
    for (int i = 0; i < BuiltinShaderParamNames::kVectorCount; ++i)
    {
        int index = -1;
        ASSERT_TRUE(FindBuiltinVector(BuiltinVectorName(i), index)) << i;
        EXPECT_EQ(i, index);
    }
    for (int i = 0; i < BuiltinShaderParamNames::kMatrixCount; ++i)
    {
        int index = -1;
        ASSERT_TRUE(FindBuiltinMatrix(BuiltinMatrixName(i), index)) << i;
        EXPECT_EQ(i, index);
    }
    for (int i = 0; i < BuiltinShaderParamNames::kTextureCount; ++i)
    {
        int index = -1;
        ASSERT_TRUE(FindBuiltinTexture(BuiltinTextureName(i), index)) << i;
        EXPECT_EQ(i, index);
    }
    // There are more keys than indices because several texts share an index: 137 vector keys lead
    // to 114 indices, and both "dazaz_LightColor" and "dazaz_LightColor0" lead to 0. A new alias
    // changes these sums but not the counts.
    EXPECT_EQ(114 + 16 + 7, int(BuiltinShaderParamNames::Get()->vectors.size()));
    EXPECT_EQ(19 + 17 + 1, int(BuiltinShaderParamNames::Get()->matrices.size()));
}

TEST(BuiltinShaderParamNames, ArraySizesSitAtTheFirstIndex)
{
    // The size is reported at an array's first index, and later elements report 1. The six clip
    // planes start at 87, so plane 5 is 87 + 5 = 92, the index looked up in the first test.
    EXPECT_EQ(8, BuiltinVectorArraySize(0));
    EXPECT_EQ(1, BuiltinVectorArraySize(1));
    EXPECT_EQ(4, BuiltinVectorArraySize(47));
    EXPECT_EQ(6, BuiltinVectorArraySize(87));
    EXPECT_EQ(1, BuiltinVectorArraySize(113));
    EXPECT_EQ(4, BuiltinMatrixArraySize(6));
    EXPECT_EQ(1, BuiltinMatrixArraySize(7));
}

TEST(BuiltinShaderParamNames, NamesPastTheEndAreNoninit)
{
    // Valid indices end at count - 1, so 114, 19 and 23 are the first ones outside their tables; a
    // negative index gets the same answer.
    EXPECT_STREQ("<noninit>", BuiltinVectorName(114));
    EXPECT_STREQ("<noninit>", BuiltinMatrixName(19));
    EXPECT_STREQ("<noninit>", BuiltinTextureName(23));
    EXPECT_STREQ("<noninit>", BuiltinVectorName(-1));
    EXPECT_STREQ("dazaz_StereoScaleOffset", BuiltinVectorName(112));
}

TEST(BuiltinShaderParamNames, NamesByIndexAndTableSizes)
{
    struct Case
    {
        const char* (*name)(int);
        int index;
        const char* expected;
    };
    // Shaders bind these by name: the spelling must match byte for byte.
    const Case cases[] = {
        {&BuiltinVectorName, 113, "dazaz LightIndicesOffsetAndCount"},
        {&BuiltinVectorName, 0, "dazaz_LightColor0"},
        {&BuiltinVectorName, 114, "<noninit>"},
        {&BuiltinMatrixName, 8, "dazaz_WorldToShadow2"},
        {&BuiltinMatrixName, 18, "dazaz_ProbeVolumeWorldToObject"},
        {&BuiltinMatrixName, 19, "<noninit>"},
        {&BuiltinTextureName, 22, "dazaz_ProbeVolumeSH"},
        {&BuiltinTextureName, 23, "<noninit>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(0, std::strcmp(c.expected, c.name(c.index))) << c.expected;
    // May be called when the object already exists, so this test does not depend on which one ran
    // before it.
    BuiltinShaderParamNames::Build();
    EXPECT_EQ(114, int(BuiltinShaderParamNames::kVectorCount));
    EXPECT_EQ(19, int(BuiltinShaderParamNames::kMatrixCount));
    EXPECT_EQ(23, int(BuiltinShaderParamNames::kTextureCount));
    EXPECT_EQ(23, int(BuiltinShaderParamNames::Get()->textures.size()));
    EXPECT_EQ(6 + 2, int(BuiltinShaderParamNames::Get()->instanceMatrices.size()));
}

TEST(BuiltinShaderParamNames, BuildingTwiceKeepsTheFirstObject)
{
    BuiltinShaderParamNames::Build();
    BuiltinShaderParamNames* first = BuiltinShaderParamNames::Get();
    BuiltinShaderParamNames::Build();
    // The second Build must not replace the object, or pointers taken from Get earlier would no
    // longer lead to the current tables.
    EXPECT_EQ(first, BuiltinShaderParamNames::Get());
}

TEST(BuiltinShaderParamNames, ValueBlockStartsWithLightPositionsStereoAndTextureDefaults)
{
    UInt8 block[kBuiltinValueBlockSize];
    // Filled with a nonzero pattern so that the zeros expected below can only come from
    // InitBuiltinValueBlock.
    std::memset(block, 0xAB, sizeof(block));
    InitBuiltinValueBlock(block);
    const float* vectors = reinterpret_cast<const float*>(block);
    // A vector takes four floats, so vector i starts at float i * 4. Vectors 8 to 15 follow the
    // eight light colours; the first and last of them are checked for x = 1, and vector 16 must be
    // zero again.
    EXPECT_EQ(1.0f, vectors[8 * 4]);
    EXPECT_EQ(1.0f, vectors[15 * 4]);
    EXPECT_EQ(0.0f, vectors[15 * 4 + 1]);
    EXPECT_EQ(0.0f, vectors[16 * 4]);
    EXPECT_EQ(1.0f, vectors[112 * 4 + 1]);
    EXPECT_EQ(0.0f, vectors[112 * 4 + 2]);
    const float* matrices = reinterpret_cast<const float*>(block + kBuiltinValueBlockMatrixOffset);
    for (int i = 0; i < 19 * 16; ++i)
        ASSERT_EQ(0.0f, matrices[i]);
    for (int t = 0; t < 23; ++t)
    {
        SInt32 entry[5];
        // Texture entries follow 114 vectors of 16 bytes and 19 matrices of 64 bytes: 1824 + 1216
        // = 3040. Each entry is five 32-bit integers, hence the step of 20.
        std::memcpy(entry, block + 3040 + t * 20, sizeof(entry));
        EXPECT_EQ(0, entry[0]);
        EXPECT_EQ(0, entry[1]);
        EXPECT_EQ(1, entry[2]);
        EXPECT_EQ(0, entry[3]);
        EXPECT_EQ(-1, entry[4]);
    }
}
} // namespace builtin_shader_param_names_tests
