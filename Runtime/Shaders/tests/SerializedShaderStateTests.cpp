/*
 * Checks how a pass's serialized render state is stored and read back. MakeState fills a state
 * with values unlike the defaults, the transfer helpers send it through the plain, byte-swapped
 * and type-checked readers, and ExpectSameState compares the results. Further tests pin the byte
 * layout of a new state, read a record of the first version, and cover tag maps, whose names are
 * stored as text but held as ids. Property names and tags need their registries, so the fixture
 * sets up both before each test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/SerializedShaderState.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/tests/ShaderTransferTestSupport.h"

namespace serialized_shader_state_tests
{
using namespace ShaderForm;
using namespace shader_transfer_test;

class SerializedShaderStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FastPropertyName::InitializeNameTable();
        RegisterBuiltinShaderTags();
    }
    // Tag ids depend on registration order, so the registry is dropped to keep one test's tags
    // from shifting the ids in the next. The property name table stays.
    void TearDown() override { DestroyShaderTagRegistry(); }
};

SerializedShaderState MakeState()
{
    SerializedShaderState state;
    state.m_Name = "Pass state";
    state.rtBlend[0].srcBlend.val = 5;
    state.rtBlend[0].destBlend.val = 10;
    // Only a name is set, on a target other than 0, so a reader that mixes up targets or drops
    // names is caught.
    state.rtBlend[3].colMask.name = FastPropertyName("_ColorMask3");
    state.rtSeparateBlend = true;
    state.zTest.name = FastPropertyName("_ZTest");
    state.zWrite.val = 1;
    state.culling.val = 2;
    state.offsetUnits.val = -1;
    state.stencilOpBack.comp.val = 8;
    state.stencilRef.name = FastPropertyName("_StencilRef");
    state.fogColor.y.val = 0.5f;
    state.fogColor.name = FastPropertyName("_FogTint");
    state.fogMode = 3;
    state.gpuProgramID = 77;
    // Matched without regard to case, so this is the builtin light mode tag with id 1. The
    // "Custom" pair below covers tags that are registered on first use.
    state.m_Tags.tags[GetShaderTagID("LIGHTMODE")] = GetShaderTagID("FORWARDBASE");
    state.m_Tags.tags[GetShaderTagID("Custom")] = GetShaderTagID("Value");
    state.m_LOD = 300;
    state.lighting = true;
    return state;
}

void ExpectFloatValue(const SerializedShaderFloatValue& expected, const SerializedShaderFloatValue& actual)
{
    // A value is either a constant or taken from a named property, so both parts have to survive
    // the transfer.
    EXPECT_EQ(expected.val, actual.val);
    EXPECT_EQ(expected.name.index, actual.name.index);
}

void ExpectSameState(const SerializedShaderState& a, const SerializedShaderState& b)
{
    EXPECT_EQ(a.m_Name, b.m_Name);
    for (int i = 0; i < 8; ++i)
    {
        ExpectFloatValue(a.rtBlend[i].srcBlend, b.rtBlend[i].srcBlend);
        ExpectFloatValue(a.rtBlend[i].destBlend, b.rtBlend[i].destBlend);
        ExpectFloatValue(a.rtBlend[i].srcBlendAlpha, b.rtBlend[i].srcBlendAlpha);
        ExpectFloatValue(a.rtBlend[i].destBlendAlpha, b.rtBlend[i].destBlendAlpha);
        ExpectFloatValue(a.rtBlend[i].blendOp, b.rtBlend[i].blendOp);
        ExpectFloatValue(a.rtBlend[i].blendOpAlpha, b.rtBlend[i].blendOpAlpha);
        ExpectFloatValue(a.rtBlend[i].colMask, b.rtBlend[i].colMask);
    }
    EXPECT_EQ(a.rtSeparateBlend, b.rtSeparateBlend);
    ExpectFloatValue(a.zTest, b.zTest);
    ExpectFloatValue(a.zWrite, b.zWrite);
    ExpectFloatValue(a.culling, b.culling);
    ExpectFloatValue(a.offsetUnits, b.offsetUnits);
    ExpectFloatValue(a.stencilOpBack.comp, b.stencilOpBack.comp);
    ExpectFloatValue(a.stencilRef, b.stencilRef);
    ExpectFloatValue(a.fogColor.y, b.fogColor.y);
    EXPECT_EQ(a.fogColor.name.index, b.fogColor.name.index);
    EXPECT_EQ(a.fogMode, b.fogMode);
    EXPECT_EQ(a.gpuProgramID, b.gpuProgramID);
    EXPECT_EQ(a.m_Tags.tags, b.m_Tags.tags);
    EXPECT_EQ(a.m_LOD, b.m_LOD);
    EXPECT_EQ(a.lighting, b.lighting);
}

TEST_F(SerializedShaderStateTest, StateRoundTripsThroughEveryBackend)
{
    SerializedShaderState state = MakeState();

    SerializedShaderState plain;
    // The same state goes through three readers, each into a fresh object, so no result can hide
    // behind values left by another.
    ReadPlain(WriteLittleEndian(state), plain);
    ExpectSameState(state, plain);

    SerializedShaderState swapped;
    ReadSwapped(state, swapped);
    ExpectSameState(state, swapped);

    SerializedShaderState checked;
    ReadChecked(state, checked);
    ExpectSameState(state, checked);

    VisitReferences(state);
    // Visiting must not change the state. The comparison with a second MakeState works because
    // registering the same names and tags again yields the same ids.
    ExpectSameState(MakeState(), state);
}

TEST_F(SerializedShaderStateTest, NewStateHasTheDocumentedLayoutAndDefaults)
{
    SerializedShaderState state;
    // A float value takes 4 + 16 = 20 bytes, so the blend states alone fill 8 targets * 7 values *
    // 20 = 1120 bytes.
    const dynamic_array<UInt8> bytes = WriteLittleEndian(state);
    // Every float value is 4 bytes plus "<noninit>" padded (16); the two bools
    // are followed by padding to 4.
    EXPECT_EQ(1724u, bytes.size());
    // The empty m_Name is just a 4-byte length. The first blend value therefore starts at byte 4,
    // the length of its property name at 8 and the text at 12.
    float srcBlend = 0;
    std::memcpy(&srcBlend, bytes.data() + 4, 4);
    EXPECT_EQ(1.0f, srcBlend);
    SInt32 length = 0;
    std::memcpy(&length, bytes.data() + 8, 4);
    EXPECT_EQ(9, length);
    EXPECT_EQ(0, std::memcmp(bytes.data() + 12, "<noninit>", 9));
    SInt32 fogMode = 0, gpuProgramID = 0;
    // Counted back from the end, which puts fogMode at byte 1704 and gpuProgramID at 1708. A field
    // added after them moves these offsets.
    std::memcpy(&fogMode, bytes.data() + 1724 - 20, 4);
    std::memcpy(&gpuProgramID, bytes.data() + 1724 - 16, 4);
    EXPECT_EQ(-1, fogMode);
    EXPECT_EQ(-1, gpuProgramID);
    // The last target is checked too: it must have the default colour mask 15 and no property
    // name.
    EXPECT_EQ(15.0f, state.rtBlend[7].colMask.val);
    EXPECT_EQ(-1, state.rtBlend[7].colMask.name.index);
}

// The first record version: one blend state for the pass, no per-target
// blends, no fog mode or program id.
struct StoredStateVersion1
{
    static const char* GetTypeString() { return "SerializedShaderState"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Marks the stored record as the first version, which makes the reader take the old,
        // single set of blend fields.
        transfer.SetVersion(1);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(srcBlend, "srcBlend");
        transfer.Transfer(destBlend, "destBlend");
        transfer.Transfer(colMask, "colMask");
        transfer.Transfer(zTest, "zTest");
        transfer.Transfer(m_LOD, "m_LOD");
    }
    core::string m_Name{"old"};
    // All differ from the current defaults (1, 0 and 15 for the blend fields), so a value that was
    // not carried over is noticed.
    SerializedShaderFloatValue srcBlend{5}, destBlend{10}, colMask{7};
    SerializedShaderFloatValue zTest{4};
    SInt32 m_LOD = 200;
};

TEST_F(SerializedShaderStateTest, VersionOneBlendGoesToTargetZeroAndTheRestKeepDefaults)
{
    StoredStateVersion1 stored;
    stored.zTest.name = FastPropertyName("_ZTestMode");
    SerializedShaderState state;
    // Set beforehand so that the later check proves that reading an old record clears it.
    state.rtSeparateBlend = true;
    ReadChecked(stored, state);

    EXPECT_EQ("old", state.m_Name);
    EXPECT_EQ(5.0f, state.rtBlend[0].srcBlend.val);
    EXPECT_EQ(10.0f, state.rtBlend[0].destBlend.val);
    // The old record has no separate alpha blend, so this keeps its default and does not copy the
    // stored 5.
    EXPECT_EQ(1.0f, state.rtBlend[0].srcBlendAlpha.val);
    EXPECT_EQ(7.0f, state.rtBlend[0].colMask.val);
    EXPECT_FALSE(state.rtSeparateBlend);
    for (int i = 1; i < 8; ++i)
    {
        const SerializedShaderRTBlendState& blend = state.rtBlend[i];
        const float values[7] = {blend.srcBlend.val,       blend.destBlend.val, blend.srcBlendAlpha.val,
                                 blend.destBlendAlpha.val, blend.blendOp.val,   blend.blendOpAlpha.val,
                                 blend.colMask.val};
        // Defaults in the order of the array above: source 1, destination 0, the same for alpha,
        // both blend operations 0, and mask 15.
        const float expected[7] = {1, 0, 1, 0, 0, 0, 15};
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(expected[k], values[k]) << i << " " << k;
    }
    EXPECT_EQ(4.0f, state.zTest.val);
    EXPECT_EQ(FastPropertyName("_ZTestMode").index, state.zTest.name.index);
    EXPECT_EQ(-1, state.zWrite.name.index);
    EXPECT_EQ(-1, state.fogMode);
    EXPECT_EQ(-1, state.gpuProgramID);
    EXPECT_EQ(200, state.m_LOD);
    EXPECT_TRUE(state.m_Tags.tags.empty());
}

// A stored tag map: names in byte order, pairs as stored.
struct StoredTags
{
    static const char* GetTypeString() { return "SerializedTagMap"; }
    // Stored as a list of pairs rather than a map, so a test can hold repeated names.
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.Transfer(tags, "tags"); }
    SerializedTagPairs tags;
};

TEST_F(SerializedShaderStateTest, TagNamesWithOneIdKeepTheLaterValueAndAbsentTagsStayEmpty)
{
    StoredTags stored;
    // All three names mean tag id 1. "LIGHTMODE" is applied first and sets ForwardAdd, then
    // "LightMode" overrides it with ShadowCaster; the repeated "LightMode" is ignored because its
    // exact text was already taken.
    stored.tags.push_back(SerializedTagPair{"LightMode", "ShadowCaster"});
    stored.tags.push_back(SerializedTagPair{"LIGHTMODE", "ForwardAdd"});
    stored.tags.push_back(SerializedTagPair{"LightMode", "Ignored"});
    SerializedTagMap map;
    ReadChecked(stored, map);
    ASSERT_EQ(1u, map.tags.size());
    // "LIGHTMODE" sorts before "LightMode", so the latter's first value stays.
    EXPECT_EQ(GetShaderTagID("SHADOWCASTER"), map.tags[kShaderTagLightMode]);

    // Written in ascending order of the name texts.
    SerializedTagMap written;
    // "Queue" is builtin id 8 and "Alpha" gets a later id, so sorting by id would put them the
    // other way round.
    written.tags[GetShaderTagID("Queue")] = GetShaderTagID("Geometry");
    written.tags[GetShaderTagID("Alpha")] = GetShaderTagID("Yes");
    const SerializedTagPairs pairs = written.ToStoredPairs();
    ASSERT_EQ(2u, pairs.size());
    EXPECT_EQ("Alpha", pairs[0].first);
    // The text comes back as it was first registered, by the builtin tags in capitals, not as
    // spelled in this test.
    EXPECT_EQ("QUEUE", pairs[1].first);
}
} // namespace serialized_shader_state_tests
