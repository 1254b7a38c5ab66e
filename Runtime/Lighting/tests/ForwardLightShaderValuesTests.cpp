/*
 * Checks the values that the light setup functions write for shaders: vectors, matrices and
 * textures in BuiltinShaderParamValues, and the enabled bits of a keyword set. The fixture points
 * a LightPassState at its own values and keywords, a test runs one setup function, and Vector
 * looks the results up by shader name. Blocks for the forward and vertex-lit passes come from
 * AssignObjectLights, so those tests follow a light from its record to the shader. Some checks
 * read what an earlier call left behind, so the order of calls within a test matters.
 */
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Lighting/ForwardLightShaderValues.h"
#include "Runtime/Lighting/RendererLightingState.h"
#include "Runtime/Lighting/tests/ForwardLightingTestSupport.h"
#include "Runtime/Lighting/tests/LightingTestSupport.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "tests/support/LogCapture.h"

namespace ForwardLightShaderValuesTestsDetail
{
// Remembers the last rectangle, so the tests can read the pixel values that would have gone to the
// device.
class ScissorDevice : public FakeGfxDevice
{
public:
    void SetScissorRect(const GfxRect& rect) override
    {
        scissor = rect;
        enabled = true;
    }
    void DisableScissor() override { enabled = false; }
    GfxRect scissor;
    bool enabled = false;
};

const float* Vector(const BuiltinShaderParamValues& values, const char* name)
{
    int index = -1;
    EXPECT_TRUE(FindBuiltinVector(name, index)) << name;
    // An unknown name is reported by the expectation above but does not end the test, so index 0
    // stands in for -1 and avoids a read before the array.
    return values.vectors[index < 0 ? 0 : index];
}

void ExpectVector(const float* v, float x, float y, float z, float w)
{
    EXPECT_NEAR(x, v[0], 1e-5f);
    EXPECT_NEAR(y, v[1], 1e-5f);
    EXPECT_NEAR(z, v[2], 1e-5f);
    EXPECT_NEAR(w, v[3], 1e-5f);
}

// These numbers index the keyword set directly and have to agree with those used by the setup
// functions. A mismatch would make the tests look at a different keyword.
enum
{
    kSpot = 0,
    kDirectional = 1,
    kPoint = 3,
    kShadowsDepth = 5,
    kShadowsScreen = 6,
    kShadowsCube = 7,
    kShadowsSoft = 8,
    kSplitSpheres = 9,
    kLightmapOn = 11,
    kDirLightmap = 12,
    kDynamicLightmapOn = 13,
    kShadowMixing = 14,
    kShadowMask = 15,
    kVertexLight = 20
};
} // namespace ForwardLightShaderValuesTestsDetail
using namespace ForwardLightShaderValuesTestsDetail;

class LightShaderValuesTest : public ForwardLightingTest
{
protected:
    // The state holds only pointers to the fixture's members. Each test gets a new fixture, but
    // calls within one test build on the same values and keywords.
    LightShaderValuesTest()
    {
        state.builtins = &builtins;
        state.keywords = &keywords;
    }
    BuiltinShaderParamValues builtins;
    ShaderKeywordSet keywords;
    LightPassState state;
};

TEST_F(LightShaderValuesTest, EightLightValuesForPointSpotAndDirectionalLights)
{
    SharedLightData* point = MakeLight(kLightPoint, Vector3f(1, 2, 3), 4.0f);
    SharedLightData* spot = MakeLight(kLightSpot, Vector3f(0, 0, 5), 2.0f);
    SharedLightData* sun = MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    int view = -1;
    ASSERT_TRUE(FindBuiltinMatrix("dazaz_MatrixV", view));
    // The view matrix shifts z by -1, so the checks show that positions are given in view space:
    // the point light at (1, 2, 3) arrives as (1, 2, 2).
    builtins.matrices[view].SetTranslate(Vector3f(0, 0, -1));

    const LightShadingData records[3] = {point->m_ShadingData, spot->m_ShadingData, sun->m_ShadingData};
    SetupVertexLights(3, records, state);
    ExpectVector(Vector(builtins, "dazaz_LightPosition0"), 1, 2, 2, 1);
    ExpectVector(Vector(builtins, "dazaz_SpotDirection0"), 0, 0, 1, 0);
    // The third component is 25 over the squared range and the fourth the squared range, 16 for a
    // range of 4. A point light has no cone and gets -1 and 1 in the first two.
    ExpectVector(Vector(builtins, "dazaz_LightAtten0"), -1, 1, 25.0f / 16.0f, 16.0f);
    // The spot angle of 30 degrees in radians. The cone terms use the cosines of 15 and 7.5
    // degrees, about 0.966 and 0.991, and the inverse of their difference is about 39.2.
    const float a = 30.0f / 360.0f * 2.0f * 3.1415927f;
    ExpectVector(Vector(builtins, "dazaz_LightAtten1"), std::cos(a / 2), 1.0f / (std::cos(a / 4) - std::cos(a / 2)),
                 25.0f / 4.0f, 4.0f);
    ExpectVector(Vector(builtins, "dazaz_SpotDirection1"), 0, 0, -1, 0);
    // The directional light's (direction, 0) position turns into -direction.
    ExpectVector(Vector(builtins, "dazaz_LightPosition2"), 0, 0, -1, 0);
    // The slot after the last light is filled with a neutral direction and black, so a shader that
    // loops over more slots adds no light from it.
    ExpectVector(Vector(builtins, "dazaz_LightPosition3"), 0, 0, 1, 0);
    ExpectVector(Vector(builtins, "dazaz_LightColor3"), 0, 0, 0, 0);
    ExpectVector(Vector(builtins, "dazaz_VertexLightParams"), 3, 0, 1, 0);
    // One spot light among the three is enough to choose the spot keyword, and the point keyword
    // then stays off. With only a point light the choice is reversed, so the earlier keyword has
    // to be cleared.
    EXPECT_TRUE(keywords.IsEnabled(kSpot));
    EXPECT_FALSE(keywords.IsEnabled(kPoint));

    SetupVertexLights(1, records, state);
    EXPECT_FALSE(keywords.IsEnabled(kSpot));
    EXPECT_TRUE(keywords.IsEnabled(kPoint));
    SetupVertexLights(1, records + 2, state);
    EXPECT_FALSE(keywords.IsEnabled(kPoint));
}

TEST_F(LightShaderValuesTest, BasePassFourLightVectorsMainLightAndKeywords)
{
    SharedLightData* sun = MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    SharedLightData* near = MakeLight(kLightPoint, Vector3f(1, 2, 3), 2.0f);
    AddRecord(sun);
    AddRecord(near);
    list.hasMainLight = true;
    dynamic_array<UInt8> buffer;
    ObjectLightingInputs settings;
    // A limit of 0 keeps the point light out of the pixel lights, so it becomes the single vertex
    // light of the base pass.
    settings.pixelLightLimit = 0;
    const ObjectLightEntry entries[2] = {{0, 2}, {1, 1}};
    AssignObjectLights(buffer, entries, 2, list, ObjectLightingNode(), false, settings, 0.0f);
    const ObjectLightAssignment& block = *reinterpret_cast<const ObjectLightAssignment*>(buffer.data());
    ASSERT_EQ(1, block.vertexLightCount);

    SetupForwardBaseLights(block, state, LightTextureFallbacks());
    // Each vector holds one coordinate of four lights. Light 0 fills the first component, and the
    // unused places get position 0 and attenuation 1.
    ExpectVector(Vector(builtins, "dazaz_4LightPosX0"), 1, 0, 0, 0);
    ExpectVector(Vector(builtins, "dazaz_4LightPosY0"), 2, 0, 0, 0);
    ExpectVector(Vector(builtins, "dazaz_4LightAtten0"), 25.0f / 4.0f, 1, 1, 1);
    const ColorRGBA c = near->m_ShadingData.color;
    ExpectVector(Vector(builtins, "dazaz_LightColor0"), c.r, c.g, c.b, c.a);
    EXPECT_TRUE(keywords.IsEnabled(kVertexLight));
    EXPECT_TRUE(keywords.IsEnabled(kDirectional));
    ExpectVector(Vector(builtins, "_WorldSpaceLightPos0"), 0, 0, -1, 0);

    // No vertex lights: the keyword goes, the four-light vectors stay; no
    // main light zeroes its position and colour.
    list.Clear();
    AddRecord(near);
    buffer.clear();
    settings.flags = ObjectLightingInputs::kDropNonPixelLights;
    // The count of 0 gives a block without lights, although the list still holds a record.
    AssignObjectLights(buffer, entries + 1, 0, list, ObjectLightingNode(), false, settings, 0.0f);
    SetupForwardBaseLights(*reinterpret_cast<const ObjectLightAssignment*>(buffer.data()), state,
                           LightTextureFallbacks());
    EXPECT_FALSE(keywords.IsEnabled(kVertexLight));
    ExpectVector(Vector(builtins, "dazaz_4LightPosX0"), 1, 0, 0, 0);
    ExpectVector(Vector(builtins, "_WorldSpaceLightPos0"), 0, 0, 0, 0);
    ExpectVector(Vector(builtins, "_LightColor0"), 0, 0, 0, 0);
}

TEST_F(LightShaderValuesTest, AddPassLightMatrixAndUnknownTypes)
{
    SharedLightData* point = MakeLight(kLightPoint, Vector3f(1, 2, 3), 4.0f);
    // The last argument scales the colour, alpha included, as the check on _LightColor0 shows.
    SetupForwardAddLight(*point, state, point->m_CookieBinding, LightTextureFallbacks(), 0.5f);
    ExpectVector(Vector(builtins, "_WorldSpaceLightPos0"), 1, 2, 3, 1);
    const ColorRGBA c = point->m_ShadingData.color;
    ExpectVector(Vector(builtins, "_LightColor0"), c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a * 0.5f);
    EXPECT_TRUE(keywords.IsEnabled(kPoint));
    int worldToLight = -1;
    ASSERT_TRUE(FindBuiltinMatrix("dazaz_WorldToLight", worldToLight));
    // The point lies 2 units from the light along x, and a range of 4 maps that to 0.5 in light
    // space.
    const Vector3f mapped = builtins.matrices[worldToLight].MultiplyPoint3(Vector3f(3, 2, 3));
    EXPECT_NEAR(0.5f, mapped.x, 1e-6f);

    // A directional light without cookie leaves the matrix as it was.
    SharedLightData* sun = MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    // The function may leave its output untouched, so it is given a copy of the previous matrix,
    // and the bytes are then compared with the original.
    Matrix4x4f kept = builtins.matrices[worldToLight];
    CalculateWorldToLightMatrix(*sun, kept);
    EXPECT_EQ(0, std::memcmp(&kept, &builtins.matrices[worldToLight], sizeof(kept)));

    const Vector4f before = point->m_ShadingData.position;
    // No light type has this number, so FillShadingData must log one error and leave the earlier
    // position in place.
    point->m_Type = 9;
    LogCapture log;
    point->FillShadingData();
    EXPECT_EQ(1, log.CountMessages("Unsupported light type", kLogTypeError));
    EXPECT_EQ(before.x, point->m_ShadingData.position.x);
}

TEST_F(LightShaderValuesTest, ScissorRectanglesRoundToPixels)
{
    ScissorDevice device;
    // In a viewport 100 by 50 at (10, 20), x is 10 + 25 = 35, y is 20 + 5 = 25, and the height
    // 0.333 * 50 = 16.65 rounds to 17. The second rectangle covers the whole viewport, so these
    // results also prove that the first one was used.
    const Rectf rects[2] = {Rectf(0.25f, 0.1f, 0.5f, 0.333f), Rectf(0, 0, 1, 1)};
    SetLightScissorRect(rects, false, Rectf(10, 20, 100, 50), true, device);
    EXPECT_EQ(35, device.scissor.x);
    EXPECT_EQ(25, device.scissor.y);
    EXPECT_EQ(50, device.scissor.width);
    EXPECT_EQ(17, device.scissor.height);
    // With false the viewport's origin is left out, so x and y drop from 35 and 25 to 25 and 5.
    SetLightScissorRect(rects, false, Rectf(10, 20, 100, 50), false, device);
    EXPECT_EQ(25, device.scissor.x);
    EXPECT_EQ(5, device.scissor.y);
    SetScissorEnabled(false, GfxRect(), device);
    EXPECT_FALSE(device.enabled);
}

TEST_F(LightShaderValuesTest, LightmapKeywordsAndSlots)
{
    ShaderPassContext context;
    // Keywords go to the pass context and textures to the builtin values, so the checks below look
    // in two places.
    LightingStateTarget target{&context, &builtins};
    const LightmapTable::StaticEntry entries[3] = {{21, 22, 23}, {31, 32, 33}, {41, 42, 43}};
    LightmapTable table;
    table.staticEntries = entries;
    table.staticCount = 3;
    table.dynamicDirectionality = 1;
    int lightmap = -1, direction = -1;
    ASSERT_TRUE(FindBuiltinTexture("dazaz_Lightmap", lightmap));
    ASSERT_TRUE(FindBuiltinTexture("dazaz_LightmapInd", direction));

    // Static index 1 selects the entry {31, 32, 33}: the first goes to the lightmap slot, the
    // second to the direction slot. The dynamic index 0xFFFF means that there is no dynamic
    // lightmap.
    SetupLightmaps(table, 1, 0xFFFF, target);
    EXPECT_TRUE(context.keywords.IsEnabled(kLightmapOn));
    EXPECT_TRUE(context.keywords.IsEnabled(kDirLightmap));
    EXPECT_FALSE(context.keywords.IsEnabled(kDynamicLightmapOn));
    EXPECT_EQ(31, builtins.textures[lightmap].textureID);
    EXPECT_EQ(32, builtins.textures[direction].textureID);
    EXPECT_EQ(2, builtins.textures[lightmap].dimension);

    // An index past the table binds nothing but keeps the keyword.
    SetupLightmaps(table, 5, 0xFFFF, target);
    EXPECT_TRUE(context.keywords.IsEnabled(kLightmapOn));
    EXPECT_EQ(0, builtins.textures[lightmap].textureID);
    EXPECT_EQ(0, builtins.textures[direction].textureID);

    // A marker value. 0xFFFE also counts as having no static lightmap, and then the keywords go
    // off but the slot is not written, so 77 must survive.
    builtins.textures[lightmap].textureID = 77;
    SetupLightmaps(table, 0xFFFE, 0xFFFF, target);
    EXPECT_FALSE(context.keywords.IsEnabled(kLightmapOn));
    EXPECT_FALSE(context.keywords.IsEnabled(kDirLightmap));
    EXPECT_FALSE(context.keywords.IsEnabled(kDynamicLightmapOn));
    EXPECT_EQ(77, builtins.textures[lightmap].textureID);

    // In this mode the directional keyword stays off even though dynamicDirectionality is still 1.
    // The dynamic index is now 0, a valid one, which turns on its keyword.
    table.lightmapsMode = 2;
    SetupLightmaps(table, 0, 0, target);
    EXPECT_FALSE(context.keywords.IsEnabled(kDirLightmap));
    EXPECT_TRUE(context.keywords.IsEnabled(kDynamicLightmapOn));

    // Dimension checks against the slot's expected dimension.
    BuiltinShaderParamValues::TexEnv slot = builtins.textures[lightmap];
    slot.declaredDimension = 2;
    LogCapture log;
    SetBuiltinTexture(slot, 5, 4, 9, "dazaz_Lightmap");
    EXPECT_EQ(1, log.CountMessages(
                     "Error assigning cubemap texture to 2D texture property 'dazaz_Lightmap': Dimensions must match",
                     kLogTypeError));
    // The mismatch is only reported: the texture and its render target value are stored all the
    // same.
    EXPECT_EQ(5, slot.textureID);
    EXPECT_EQ(9, slot.renderTargetValue);
    // Neither clearing the slot with texture 0 nor a declared dimension of 1 may report a
    // mismatch, so the log still holds just the one message at the end.
    SetBuiltinTexture(slot, 0, 0, 0, "dazaz_Lightmap");
    slot.declaredDimension = 1;
    SetBuiltinTexture(slot, 5, 3, 0, "dazaz_Lightmap");
    EXPECT_EQ(1, int(log.messages.size()));
}

TEST_F(LightShaderValuesTest, ShadowKeywordsShadowMaskAndProbeUse)
{
    // Soft shadows need both shadowType 2 and the soft flag; the first three cases leave out one
    // or neither. Screen wins over the light type, and without it a point light takes the cube
    // keyword and the others depth. Split spheres appear only for the directional light that has
    // shadows and projection 1.
    struct Case
    {
        int lightType, shadowType, projection;
        bool screen, soft;
        int chosen;
        bool softOn, split;
    } cases[] = {
        {kLightPoint, 1, 0, true, true, kShadowsScreen, false, false},
        {kLightPoint, 2, 0, false, true, kShadowsCube, true, false},
        {kLightSpot, 2, 0, false, false, kShadowsDepth, false, false},
        {kLightDirectional, 1, 1, true, true, kShadowsScreen, false, true},
        {kLightDirectional, 0, 1, false, true, kShadowsDepth, false, false},
    };
    for (const Case& c : cases)
    {
        ShaderKeywordSet set;
        SetShadowKeywords(set, c.lightType, c.shadowType, c.projection, c.screen, c.soft);
        // Checks all three keywords, not just the chosen one, since exactly one of them may be on.
        for (int k : {kShadowsScreen, kShadowsCube, kShadowsDepth})
            EXPECT_EQ(k == c.chosen, set.IsEnabled(k)) << c.lightType << " " << k;
        EXPECT_EQ(c.softOn, set.IsEnabled(kShadowsSoft));
        EXPECT_EQ(c.split, set.IsEnabled(kSplitSpheres));
        ClearShadowKeywords(set);
        EXPECT_TRUE(set.IsEmpty());
    }

    ShaderPassContext context;
    LightingStateTarget target{&context, &builtins};
    const LightmapTable::StaticEntry entries[1] = {{1, 2, 3}};
    LightmapTable table;
    table.staticEntries = entries;
    table.staticCount = 1;
    int maskSlot = -1;
    ASSERT_TRUE(FindBuiltinTexture("dazaz_ShadowMask", maskSlot));
    SharedLightData* masked = MakeLight(kLightPoint, Vector3f(0, 0, 0));
    // Bit 4 turns on shadow mixing and bit 8 the shadow mask. With both set, channel 2 puts the 1
    // into the third component of the selector.
    masked->lightmappingMask = 8 | 4;
    masked->occlusionMaskChannel = 2;
    SetupLightShadowMask(true, *masked, table, 0, 0xFFFF, target);
    EXPECT_TRUE(context.keywords.IsEnabled(kShadowMask));
    EXPECT_TRUE(context.keywords.IsEnabled(kShadowMixing));
    EXPECT_EQ(3, builtins.textures[maskSlot].textureID);
    ExpectVector(Vector(builtins, "dazaz_OcclusionMaskSelector"), 0, 0, 1, 0);

    SharedLightData* mixed = MakeLight(kLightPoint, Vector3f(0, 0, 0));
    mixed->lightmappingMask = 4;
    mixed->occlusionMaskChannel = 2;
    SetupLightShadowMask(true, *mixed, table, 0, 0xFFFF, target);
    EXPECT_FALSE(context.keywords.IsEnabled(kShadowMask));
    EXPECT_TRUE(context.keywords.IsEnabled(kShadowMixing));
    // Without bit 8 the channel is ignored: it is still 2, but the selector falls back to the
    // first component.
    ExpectVector(Vector(builtins, "dazaz_OcclusionMaskSelector"), 1, 0, 0, 0);

    RenderNode node;
    // Puts usage 1 into its bit field. The first flag of NodeUsesLightProbes governs this usage,
    // the second one governs probes supplied with the node.
    node.rendererFlags = 1u << RenderNode::kLightProbeUsageShift;
    EXPECT_TRUE(NodeUsesLightProbes(node, true, false));
    EXPECT_FALSE(NodeUsesLightProbes(node, false, true));
    // The assignment replaces all flags, so the usage set above is gone and only the supplied
    // probes can give true.
    node.rendererFlags = RenderNode::kProbesSuppliedBit;
    EXPECT_TRUE(NodeUsesLightProbes(node, false, true));
    // A node with a lightmap must not use probes as well, whatever the two flags say.
    node.lightmapIndex[0] = 3;
    EXPECT_FALSE(NodeUsesLightProbes(node, true, true));
}

TEST_F(LightShaderValuesTest, VertexLitLightsScaleByFadeAndOcclusion)
{
    // The record's fade of 0.5 has to reach the shader colour. It scales red, green and blue only,
    // and alpha is written as 1.
    AddRecord(MakeLight(kLightPoint, Vector3f(1, 0, 0), 2.0f)).fade = 0.5f;
    AddRecord(MakeLight(kLightSpot, Vector3f(0, 1, 0), 2.0f));
    dynamic_array<UInt8> buffer;
    ObjectLightingInputs settings;
    settings.flags = ObjectLightingInputs::kVertexLit;
    const ObjectLightEntry entries[2] = {{0, 2}, {1, 1}};
    AssignObjectLights(buffer, entries, 2, list, ObjectLightingNode(), false, settings, 0.0f);
    SetupVertexLitLights(*reinterpret_cast<const ObjectLightAssignment*>(buffer.data()), state);
    const ColorRGBA c = lights[0]->m_ShadingData.color;
    ExpectVector(Vector(builtins, "dazaz_LightColor0"), c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, 1.0f);
    ExpectVector(Vector(builtins, "dazaz_VertexLightParams"), 2, 0, 1, 0);
    EXPECT_TRUE(keywords.IsEnabled(kSpot));
}

TEST_F(LightingTest, ShadingColourFollowsTheGammaColourSpace)
{
    PlayerSettings* player = CreateObject<PlayerSettings>();
    // 0 selects the gamma colour space, in which the shading colour is converted; with 1 further
    // down the 2.0 arrives unchanged.
    player->m_ActiveColorSpace = 0;
    SetManagerPtrInContext(kPlayerSettings, player);
    SharedLightData* light = NewWithLabel<SharedLightData>(kMemRenderer, kMemRenderer);
    // Each channel hits another part of the conversion: 2.0 is above 1 and uses the power 1 / 2.2,
    // 0.5 the sRGB curve, and 0.001 its linear start with factor 12.92. Alpha is not converted.
    light->m_FinalColor = ColorRGBA(2.0f, 0.5f, 0.001f, 0.25f);
    light->FillShadingData();
    EXPECT_FLOAT_EQ(std::pow(2.0f, 0.45454547f), light->m_ShadingData.color.r);
    EXPECT_FLOAT_EQ(1.055f * std::pow(0.5f, 0.41666667f) - 0.055f, light->m_ShadingData.color.g);
    EXPECT_FLOAT_EQ(12.92f * 0.001f, light->m_ShadingData.color.b);
    EXPECT_FLOAT_EQ(0.25f, light->m_ShadingData.color.a);
    player->m_ActiveColorSpace = 1;
    light->FillShadingData();
    EXPECT_FLOAT_EQ(2.0f, light->m_ShadingData.color.r);
    ThreadSharedObject::Release(light, kMemRenderer);
    // The context must let go of the settings before they are deleted, or later tests would find a
    // dangling pointer there.
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    Object::Delete(player);
}
